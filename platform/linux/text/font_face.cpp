// FreeType faces sized as GDI sizes fonts, and their glyph caches.
#include "platform/linux/text/font_face.h"
#include "platform/linux/text/font_match.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_TRUETYPE_TABLES_H

#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// lfHeight 0 asks for the default size.
static const int64_t DEFAULT_CELL_HEIGHT = 16;

static size_t loadedfaces;

static FT_Library Library()
{
    static FT_Library library;
    static const bool ready = FT_Init_FreeType(&library) == 0;
    return ready ? library : nullptr;
}

static int64_t RoundedRatio(int64_t value, int64_t numerator, int64_t denominator)
{
    return (value * numerator + denominator / 2) / denominator;
}

// The face's extent above and below the baseline in font units: the
// Windows metrics where the face has them, as GDI uses.
static void VerticalExtent(FT_Face face, int64_t *above, int64_t *below)
{
    const TT_OS2 *os2 = (const TT_OS2 *)FT_Get_Sfnt_Table(face, FT_SFNT_OS2);
    if (os2 && os2->version != 0xFFFF && os2->usWinAscent + os2->usWinDescent > 0) {
        *above = os2->usWinAscent;
        *below = os2->usWinDescent;
    } else {
        *above = face->ascender;
        *below = -(int64_t)face->descender;
    }
    if (*above + *below <= 0) {
        *above = face->units_per_EM;
        *below = 0;
    }
}

// The face gives the underline's centre; the line is kept inside the cell.
static void PlaceUnderline(TextFace *text, int64_t ppem)
{
    FT_Face face = text->face;
    const int64_t thickness = RoundedRatio(face->underline_thickness, ppem, face->units_per_EM);
    text->underlineThickness = thickness < 1 ? 1 : (int)thickness;
    const int64_t top = -(int64_t)face->underline_position - face->underline_thickness / 2;
    const int64_t offset = RoundedRatio(top, ppem, face->units_per_EM);
    const int64_t lowest = text->descent - text->underlineThickness;
    text->underlineOffset = (int)(offset > lowest ? lowest : offset);
    if (text->underlineOffset < 0)
        text->underlineOffset = 0;
}

// A positive height is the cell's (ascent + descent), a negative one the em's.
static bool SizeFace(TextFace *text, LONG requestedHeight, bool embolden)
{
    FT_Face face = text->face;
    const int64_t unitsPerEm = face->units_per_EM;
    int64_t above, below;
    VerticalExtent(face, &above, &below);
    int64_t height = requestedHeight == 0 ? DEFAULT_CELL_HEIGHT : requestedHeight;
    int64_t ppem;
    if (height > 0) {
        ppem = RoundedRatio(height, unitsPerEm, above + below);
        text->ascent = (int)RoundedRatio(height, above, above + below);
        text->descent = (int)(height - text->ascent);
    } else {
        ppem = -height;
        text->ascent = (int)RoundedRatio(ppem, above, unitsPerEm);
        text->descent = (int)RoundedRatio(ppem, below, unitsPerEm);
    }
    if (ppem < 1)
        ppem = 1;
    if (ppem > 0xFFFF || FT_Set_Pixel_Sizes(face, 0, (FT_UInt)ppem) != 0)
        return false;
    if (embolden) {
        // Strokes a twenty-fourth of the em wider, and at least a pixel.
        const int64_t strength = RoundedRatio(ppem, 1, 24);
        text->emboldenPixels = strength < 1 ? 1 : (int)strength;
    }
    PlaceUnderline(text, ppem);
    return true;
}

// Font files are read rather than mapped: a face reads its tables once and
// every glyph once, so a mapping would only keep the pages it touched
// resident (about a megabyte of a Japanese font) long after.
static unsigned long ReadFontFile(FT_Stream stream, unsigned long offset, unsigned char *buffer,
                                  unsigned long count)
{
    const int fd = (int)stream->descriptor.value;
    // A count of zero asks whether the offset can be sought to.
    if (count == 0)
        return offset <= stream->size ? 0 : 1;
    unsigned long done = 0;
    while (done < count) {
        const ssize_t got = pread(fd, buffer + done, count - done, (off_t)(offset + done));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        done += (unsigned long)got;
    }
    return done;
}

static void CloseFontFile(FT_Stream stream)
{
    close((int)stream->descriptor.value);
}

// The stream record stays the face's until the face is done with.
static bool OpenFace(FT_Library library, const FontFile &file, TextFace *text)
{
    const int fd = open(file.path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat status;
    if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode) || status.st_size <= 0 ||
        (uint64_t)status.st_size > ULONG_MAX) {
        close(fd);
        return false;
    }
    FT_Stream stream = text->file = new FT_StreamRec{};
    stream->size = (unsigned long)status.st_size;
    stream->descriptor.value = fd;
    stream->read = ReadFontFile;
    stream->close = CloseFontFile;
    FT_Open_Args args{};
    args.flags = FT_OPEN_STREAM;
    args.stream = stream;
    // FreeType closes the stream, through CloseFontFile, even when it fails.
    return FT_Open_Face(library, &args, file.index, &text->face) == 0;
}

static void CloseFace(TextFace *text)
{
    if (text->face)
        FT_Done_Face(text->face);
    text->face = nullptr;
    delete text->file;
    text->file = nullptr;
}

static bool LoadFace(TextFace *text, const LOGFONTA &request)
{
    FontFile file;
    FT_Library library = Library();
    if (!library || !FindFontFile(request, &file))
        return false;
    if (!OpenFace(library, file, text)) {
        text->face = nullptr;
        return false;
    }
    FT_Face face = text->face;
    if (!FT_IS_SCALABLE(face))
        return false;
    return SizeFace(text, request.lfHeight, file.embolden);
}

TextFace *FaceOfFont(GdiFont *font)
{
    if (!font->face) {
        TextFace *text = new TextFace{};
        loadedfaces++;
        if (!LoadFace(text, font->attributes))
            CloseFace(text);
        // Kept even without a face, so that a missing font is looked for once.
        font->face = text;
        font->releaseFace = ReleaseFontFace;
    }
    TextFace *text = (TextFace *)font->face;
    return text->face ? text : nullptr;
}

// Gray coverage rows copied top row first, whichever way FreeType stored them.
static void CopyCoverage(const FT_Bitmap &bitmap, TextGlyph *glyph)
{
    glyph->width = (int)bitmap.width;
    glyph->height = (int)bitmap.rows;
    glyph->coverage.resize((size_t)bitmap.width * bitmap.rows);
    const int pitch = bitmap.pitch < 0 ? -bitmap.pitch : bitmap.pitch;
    for (unsigned row = 0; row < bitmap.rows; row++) {
        const unsigned stored = bitmap.pitch < 0 ? bitmap.rows - 1 - row : row;
        const unsigned char *source = bitmap.buffer + (size_t)stored * pitch;
        for (unsigned column = 0; column < bitmap.width; column++)
            glyph->coverage[(size_t)row * bitmap.width + column] = source[column];
    }
}

static TextGlyph RenderGlyph(TextFace *text, uint32_t codePoint)
{
    TextGlyph glyph{};
    FT_Face face = text->face;
    // A character the face lacks draws as its missing-glyph shape, glyph 0.
    const FT_UInt index = FT_Get_Char_Index(face, codePoint);
    // Outlines always, so that every size is anti-aliased and emboldened alike.
    if (FT_Load_Glyph(face, index, FT_LOAD_NO_BITMAP) != 0)
        return glyph;
    FT_GlyphSlot slot = face->glyph;
    if (slot->format != FT_GLYPH_FORMAT_OUTLINE)
        return glyph;
    if (text->emboldenPixels)
        FT_Outline_EmboldenXY(&slot->outline, (FT_Pos)text->emboldenPixels * 64, 0);
    glyph.advance = (int)((slot->advance.x + 32) >> 6) + text->emboldenPixels;
    if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0 ||
        slot->bitmap.pixel_mode != FT_PIXEL_MODE_GRAY)
        return glyph;
    glyph.left = slot->bitmap_left;
    glyph.top = slot->bitmap_top;
    CopyCoverage(slot->bitmap, &glyph);
    return glyph;
}

const TextGlyph &GlyphOf(TextFace *text, uint32_t codePoint)
{
    auto found = text->glyphs.find(codePoint);
    if (found != text->glyphs.end())
        return found->second;
    return text->glyphs.emplace(codePoint, RenderGlyph(text, codePoint)).first->second;
}

void ReleaseFontFace(GdiFont *font)
{
    TextFace *text = (TextFace *)font->face;
    if (!text)
        return;
    CloseFace(text);
    delete text;
    font->face = nullptr;
    loadedfaces--;
}

size_t LoadedFaceCount()
{
    return loadedfaces;
}
