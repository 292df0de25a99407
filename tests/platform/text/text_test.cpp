// Text in our layer: Shift-JIS and UTF-8 decoding, font matching, and glyphs
// drawn into a DIB section.
#include "platform/linux/text/font_face.h"
#include "tests/support/dib_fixture.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>
#include <vector>

// Every allocation through operator new in this program, so that a test can
// tell that a call allocated nothing. GCC cannot see that these new and
// delete are a pair.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
static size_t allocations;

void *operator new(size_t size)
{
    allocations++;
    if (void *p = malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}
void operator delete(void *p) noexcept
{
    free(p);
}
void operator delete(void *p, size_t) noexcept
{
    free(p);
}

namespace {

LPCWSTR Wide(const char16_t *text)
{
    return (LPCWSTR)text;
}

std::u16string Decode(UINT codePage, const std::string &bytes, int length)
{
    WCHAR out[128];
    int count = MultiByteToWideChar(codePage, 0, bytes.data(), length, out, 128);
    return std::u16string((const char16_t *)out, count > 0 ? (size_t)count : 0);
}

std::u16string Decode(UINT codePage, const std::string &bytes)
{
    return Decode(codePage, bytes, (int)bytes.size());
}

// ---- Code pages ---------------------------------------------------------

TEST(MultiByteToWideChar, DecodesShiftJisAsWindowsCodePage932)
{
    const struct {
        std::string bytes;
        std::u16string text;
    } cases[] = {
        {"%d\x94N%d\x8c\x8e%d\x93\xfa\x8fI\x97\xb9\x96\x98\x82\xa0\x82\xc6",
         u"%d年%d月%d日終了迄あと"},
        {"\x95\x62", u"秒"},
        // 0x5C here is the trail byte of 表, not a backslash.
        {"\x8d\xc5\x91O\x96\xca\x82\xc9\x95\x5c\x8e\xa6(&S)", u"最前面に表示(&S)"},
        {"\\~", u"\\~"},                  // not the yen sign and overline of plain Shift-JIS
        {"\x81\x5f\x81\x60", u"＼～"},    // Microsoft's mappings, not U+005C U+301C
        {"\x87\x40\xed\x40", u"①纊"},    // NEC and IBM extensions
        {"\xb1\xdd\xdf", u"ｱﾝﾟ"},         // half-width katakana
        {"\xf0\x40", u"\uE000"},           // user-defined area
    };
    for (const auto &c : cases)
        EXPECT_EQ(Decode(932, c.bytes), c.text) << c.bytes;
}

TEST(MultiByteToWideChar, ReplacesUndefinedShiftJisAsWindowsDoes)
{
    const struct {
        std::string bytes;
        int length;
        std::u16string text;
    } cases[] = {
        {"\x81 ", 2, u"・"},              // a lead byte takes any next byte with it
        {"\x85\x40", 2, u"・"},           // an unassigned pair
        {"A\x81", 2, u"A・"},             // a lead byte at the end
        {"\x81", -1, std::u16string(u"・\0", 2)},  // but not the terminating zero
        {"\x80\xa0\xfd\xfe\xff", 5, u"\u0080\uF8F0\uF8F1\uF8F2\uF8F3"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Decode(932, c.bytes, c.length), c.text) << c.bytes;
    WCHAR out[4];
    EXPECT_EQ(MultiByteToWideChar(932, MB_ERR_INVALID_CHARS, "\x85\x40", 2, out, 4), 0);
    EXPECT_EQ(MultiByteToWideChar(932, MB_ERR_INVALID_CHARS, "\x95\x62", 2, out, 4), 1);
}

TEST(MultiByteToWideChar, DecodesUtf8WithOneReplacementPerMalformedPart)
{
    const struct {
        std::string bytes;
        std::u16string text;
    } cases[] = {
        {"A\xc3\xa9", u"Aé"},
        {"\xe5\xb9\xb4", u"年"},
        {"\xf0\x9f\x98\x80", u"\U0001F600"},          // a surrogate pair
        {"\xc0\x80", u"\uFFFD\uFFFD"},                // overlong
        {"\xe0\x80\xaf", u"\uFFFD\uFFFD\uFFFD"},      // overlong
        {"\xed\xa0\x80", u"\uFFFD\uFFFD\uFFFD"},      // an encoded surrogate
        {"\xf4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},  // beyond U+10FFFF
        {"\xe2\x82" "A", u"\uFFFDA"},                 // cut short
        {"A\xf0\x9f\x98", u"A\uFFFD"},                // cut short at the end
        {"\x80\xbf", u"\uFFFD\uFFFD"},                // stray continuations
    };
    for (const auto &c : cases) {
        EXPECT_EQ(Decode(CP_UTF8, c.bytes), c.text) << c.bytes;
        EXPECT_EQ(Decode(CP_ACP, c.bytes), c.text) << "the ANSI code page is UTF-8";
    }
    WCHAR out[4];
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, "\xc0\x80", 2, out, 4), 0);
}

TEST(MultiByteToWideChar, FollowsTheWin32LengthRules)
{
    WCHAR out[8];
    const auto fill = [&] {
        for (WCHAR &unit : out)
            unit = 0xBEEF;
    };
    // -1: up to and including the terminating zero, which is counted.
    EXPECT_EQ(MultiByteToWideChar(932, 0, "\x95\x62", -1, nullptr, 0), 2);
    fill();
    ASSERT_EQ(MultiByteToWideChar(932, 0, "\x95\x62", -1, out, 2), 2);
    EXPECT_EQ(out[0], 0x79D2);
    EXPECT_EQ(out[1], 0);
    // An explicit length: no terminator, and a zero inside is a character.
    EXPECT_EQ(MultiByteToWideChar(932, 0, "\x95\x62", 2, out, 8), 1);
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, "a\0b", 3, out, 8), 3);
    // Counting writes nothing.
    fill();
    EXPECT_EQ(MultiByteToWideChar(932, 0, "abc", -1, out, 0), 4);
    EXPECT_EQ(out[0], 0xBEEF);
    // Too small a buffer fails, even by half a surrogate pair.
    EXPECT_EQ(MultiByteToWideChar(932, 0, "abc", -1, out, 3), 0);
    EXPECT_EQ(MultiByteToWideChar(932, 0, "abc", -1, out, 4), 4);
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, "\xf0\x9f\x98\x80", 4, out, 1), 0);
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, "\xf0\x9f\x98\x80", 4, out, 2), 2);
    // Nothing to do, or nothing to do it with.
    EXPECT_EQ(MultiByteToWideChar(932, 0, "abc", 0, out, 8), 0);
    EXPECT_EQ(MultiByteToWideChar(932, 0, nullptr, -1, out, 8), 0);
    EXPECT_EQ(MultiByteToWideChar(932, 0, "abc", -1, out, -1), 0);
    EXPECT_EQ(MultiByteToWideChar(932, 0, "abc", -1, nullptr, 8), 0);
    EXPECT_EQ(MultiByteToWideChar(437, 0, "abc", -1, out, 8), 0) << "an unsupported code page";
}

// ---- Fonts --------------------------------------------------------------

struct Font {
    HFONT handle;
    Font(int height, int weight, DWORD pitchAndFamily, DWORD charSet = SHIFTJIS_CHARSET)
        : handle(CreateFontA(height, 0, 0, 0, weight, 0, 0, 0, charSet,
                             OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                             pitchAndFamily, nullptr))
    {
    }
    ~Font() { DeleteObject(handle); }
    Font(const Font &) = delete;
    Font &operator=(const Font &) = delete;

    TextFace *Face() const { return FaceOfFont((GdiFont *)handle); }
};

const DWORD GOTHIC = FIXED_PITCH | FF_MODERN;
const DWORD MINCHO = FIXED_PITCH | FF_ROMAN;

TEST(TextFonts, FixedPitchRequestsGetTheJapaneseGothicAndMinchoFaces)
{
    const struct {
        DWORD pitchAndFamily;
        int weight;
        const char *family;
        bool embolden;
    } cases[] = {
        {GOTHIC, FW_NORMAL, "IPAGothic", false},
        {MINCHO, FW_NORMAL, "IPAMincho", false},
        {MINCHO, FW_BOLD, "IPAMincho", true},  // the face has no bold of its own
        {GOTHIC, 600, "IPAGothic", true},
        {GOTHIC, 599, "IPAGothic", false},
    };
    for (const auto &c : cases) {
        Font font(20, c.weight, c.pitchAndFamily);
        TextFace *face = font.Face();
        ASSERT_NE(face, nullptr);
        EXPECT_STREQ(((FT_Face)face->face)->family_name, c.family) << c.weight;
        EXPECT_EQ(face->emboldenPixels > 0, c.embolden) << c.family << " " << c.weight;
    }
}

TEST(TextFonts, FixedPitchWinsOverAProportionalFamily)
{
    Dib dib(8, 8);
    for (DWORD charSet : {(DWORD)DEFAULT_CHARSET, (DWORD)SHIFTJIS_CHARSET})
        for (DWORD family : {FF_ROMAN, FF_SWISS, FF_DONTCARE}) {
            Font font(20, FW_NORMAL, FIXED_PITCH | family, charSet);
            HGDIOBJ previous = SelectObject(dib.dc, font.handle);
            SIZE narrow{}, wide{};
            ASSERT_TRUE(GetTextExtentPoint32W(dib.dc, Wide(u"i"), 1, &narrow));
            ASSERT_TRUE(GetTextExtentPoint32W(dib.dc, Wide(u"W"), 1, &wide));
            EXPECT_GT(narrow.cx, 0);
            EXPECT_EQ(narrow.cx, wide.cx) << "charset " << charSet << ", family " << family;
            SelectObject(dib.dc, previous);
        }
}

TEST(TextFonts, TheCellHeightIsThePositiveHeightAsked)
{
    Dib dib(8, 8);
    const struct {
        int height, weight;
        DWORD pitchAndFamily;
        int cellLow, cellHigh;
    } cases[] = {
        {37, FW_BOLD, MINCHO, 37, 37},
        {37, FW_NORMAL, GOTHIC, 37, 37},
        {13, FW_NORMAL, MINCHO, 13, 13},
        {1, FW_NORMAL, GOTHIC, 1, 1},
        {0, FW_NORMAL, GOTHIC, 16, 16},  // the default size
        {-20, FW_NORMAL, GOTHIC, 21, 24},  // an em of 20 plus the internal leading
    };
    for (const auto &c : cases) {
        Font font(c.height, c.weight, c.pitchAndFamily);
        HGDIOBJ previous = SelectObject(dib.dc, font.handle);
        SIZE size{};
        ASSERT_TRUE(GetTextExtentPoint32W(dib.dc, Wide(u"秒"), 1, &size));
        EXPECT_GE(size.cy, c.cellLow) << c.height;
        EXPECT_LE(size.cy, c.cellHigh) << c.height;
        RECT rect = {0, 0, 8, 8};
        EXPECT_EQ(DrawTextW(dib.dc, Wide(u"秒"), -1, &rect, DT_SINGLELINE), size.cy) << c.height;
        SelectObject(dib.dc, previous);
    }
}

TEST(TextFonts, DeletingAFontReleasesItsFace)
{
    const size_t before = LoadedFaceCount();
    {
        Dib dib(40, 40);
        HFONT font = CreateFontA(20, 0, 0, 0, FW_BOLD, 0, 0, 0, SHIFTJIS_CHARSET, 0, 0, 0, MINCHO,
                                 nullptr);
        HGDIOBJ previous = SelectObject(dib.dc, font);
        RECT rect = {0, 0, 40, 40};
        ASSERT_GT(DrawTextW(dib.dc, Wide(u"秒"), -1, &rect, DT_SINGLELINE), 0);
        EXPECT_EQ(LoadedFaceCount(), before + 1);
        EXPECT_TRUE(DeleteObject(font));
        EXPECT_EQ(LoadedFaceCount(), before + 1) << "still selected, still in use";
        SelectObject(dib.dc, previous);
        EXPECT_EQ(LoadedFaceCount(), before);
        // A font never drawn with has nothing to release.
        EXPECT_TRUE(DeleteObject(CreateFontA(20, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, nullptr)));
    }
    EXPECT_EQ(LoadedFaceCount(), before);
}

// Runs check in a fresh process whose fontconfig knows only the fonts that
// body names, to draw where fewer fonts are installed than here.
void RunWithFontConfig(const char *name, const char *body, void (*check)())
{
    const std::string path = testing::TempDir() + name;
    FILE *file = fopen(path.c_str(), "w");
    ASSERT_NE(file, nullptr);
    fprintf(file, "<?xml version=\"1.0\"?>\n<fontconfig>%s</fontconfig>\n", body);
    fclose(file);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            setenv("FONTCONFIG_FILE", path.c_str(), 1);
            check();
            exit(testing::Test::HasFailure() ? 1 : 0);
        },
        testing::ExitedWithCode(0), "");
    remove(path.c_str());
}

TEST(TextFontsDeathTest, WithoutAnyFontNothingIsDrawnAndNothingFails)
{
    RunWithFontConfig("no-fonts.conf", "", [] {
        Dib dib(40, 40);
        Font font(20, FW_NORMAL, GOTHIC);
        SelectObject(dib.dc, font.handle);
        RECT rect = {0, 0, 40, 40};
        EXPECT_EQ(DrawTextW(dib.dc, Wide(u"秒"), -1, &rect, DT_SINGLELINE), 0);
        SIZE size;
        EXPECT_FALSE(GetTextExtentPoint32W(dib.dc, Wide(u"秒"), 1, &size));
        for (int i = 0; i < 40 * 40; i++)
            ASSERT_EQ(dib.bits[i], 0u);
    });
}

TEST(TextFontsDeathTest, WithoutAJapaneseFontAnotherFaceDraws)
{
    RunWithFontConfig("latin-fonts.conf", "<dir>/usr/share/fonts/truetype/dejavu</dir>", [] {
        Dib dib(60, 40);
        Font font(20, FW_NORMAL, GOTHIC);
        SelectObject(dib.dc, font.handle);
        SetBkMode(dib.dc, TRANSPARENT);
        SetTextColor(dib.dc, 0xFFFFFF);
        RECT rect = {0, 0, 60, 40};
        EXPECT_EQ(DrawTextW(dib.dc, Wide(u"12秒"), -1, &rect, DT_SINGLELINE), 20);
        int inked = 0;
        for (int i = 0; i < 60 * 40; i++)
            inked += dib.bits[i] != 0;
        EXPECT_GT(inked, 20);
    });
}

// ---- Drawing ------------------------------------------------------------

// A background whose alpha byte is set, so that text's alpha of 0 shows.
const uint32_t GUARD = 0xA55A6B7C;

struct Ink {
    int count = 0;
    int left = INT32_MAX, top = INT32_MAX, right = INT32_MIN, bottom = INT32_MIN;
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
};

Ink InkOf(const Dib &dib)
{
    Ink ink;
    for (int y = 0; y < dib.height; y++)
        for (int x = 0; x < dib.width; x++)
            if (dib.At(x, y) != GUARD) {
                ink.count++;
                ink.left = std::min(ink.left, x);
                ink.top = std::min(ink.top, y);
                ink.right = std::max(ink.right, x + 1);
                ink.bottom = std::max(ink.bottom, y + 1);
            }
    return ink;
}

// dib equals reference moved by (dx, dy), the uncovered part background.
bool IsShifted(const Dib &dib, const Dib &reference, int dx, int dy)
{
    for (int y = 0; y < dib.height; y++)
        for (int x = 0; x < dib.width; x++) {
            const int sx = x - dx, sy = y - dy;
            const bool inside = sx >= 0 && sy >= 0 && sx < reference.width && sy < reference.height;
            if (dib.At(x, y) != (inside ? reference.At(sx, sy) : GUARD))
                return false;
        }
    return true;
}

class TextDrawing : public testing::Test {
protected:
    Font gothic{24, FW_NORMAL, GOTHIC};
    int cell = 0;

    // A cleared DIB with the Gothic font, transparent, in colour.
    void Prepare(Dib &dib, COLORREF colour = 0x000000)
    {
        dib.Clear(GUARD);
        SelectObject(dib.dc, gothic.handle);
        SetBkMode(dib.dc, TRANSPARENT);
        SetTextColor(dib.dc, colour);
        SIZE size;
        ASSERT_TRUE(GetTextExtentPoint32W(dib.dc, Wide(u"年"), 1, &size));
        cell = size.cy;
    }
    int Draw(Dib &dib, const char16_t *text, RECT rect, UINT format = DT_SINGLELINE)
    {
        return DrawTextW(dib.dc, Wide(text), -1, &rect, format);
    }
    SIZE Extent(Dib &dib, const char16_t *text)
    {
        SIZE size{};
        GetTextExtentPoint32W(dib.dc, Wide(text), (int)std::char_traits<char16_t>::length(text),
                              &size);
        return size;
    }
};

TEST_F(TextDrawing, TransparentTextTouchesOnlyItsClipRectangle)
{
    Dib dib(120, 60);
    Prepare(dib);
    // Narrower and lower than the text, so that clipping has work to do.
    const RECT rect = {10, 10, 50, 28};
    Draw(dib, u"年月日", rect);
    int inside = 0;
    for (int y = 0; y < dib.height; y++)
        for (int x = 0; x < dib.width; x++) {
            const uint32_t pixel = dib.At(x, y);
            if (x < rect.left || x >= rect.right || y < rect.top || y >= rect.bottom) {
                ASSERT_EQ(pixel, GUARD) << "outside at " << x << "," << y;
            } else if (pixel != GUARD) {
                inside++;
                ASSERT_EQ(pixel >> 24, 0u) << "alpha at " << x << "," << y;
            }
        }
    EXPECT_GT(inside, 40);

    Dib unclipped(120, 60);
    Prepare(unclipped);
    Draw(unclipped, u"年月日", rect, DT_SINGLELINE | DT_NOCLIP);
    const Ink ink = InkOf(unclipped);
    EXPECT_GT(ink.right, rect.right) << "without clipping the text runs past the rectangle";
    EXPECT_GT(ink.bottom, rect.bottom);

    // A rectangle beyond the bitmap on every side draws only into the bitmap.
    Dib small(20, 12);
    Prepare(small);
    Draw(small, u"年月日", {-30, -8, 200, 100}, DT_SINGLELINE);
    EXPECT_GT(InkOf(small).count, 0);
}

TEST_F(TextDrawing, GlyphCoverageBlendsTheTextColourOverEachPixel)
{
    Dib dib(40, 40);
    const COLORREF colour = RGB(0x12, 0xC4, 0x56);
    Prepare(dib, colour);
    const int x0 = 3, y0 = 5;
    Draw(dib, u"年", {x0, y0, 40, 40});

    TextFace *face = gothic.Face();
    const TextGlyph &glyph = GlyphOf(face, U'年');
    const int left = x0 + glyph.left, top = y0 + face->ascent - glyph.top;
    int full = 0, partial = 0;
    for (int y = 0; y < dib.height; y++)
        for (int x = 0; x < dib.width; x++) {
            const int gx = x - left, gy = y - top;
            int c = 0;
            if (gx >= 0 && gy >= 0 && gx < glyph.width && gy < glyph.height)
                c = glyph.coverage[(size_t)gy * glyph.width + gx];
            uint32_t want = GUARD;
            if (c) {
                const int r = 0x5A + (0x12 - 0x5A) * c / 255;
                const int g = 0x6B + (0xC4 - 0x6B) * c / 255;
                const int b = 0x7C + (0x56 - 0x7C) * c / 255;
                want = (uint32_t)(r << 16 | g << 8 | b);
                (c == 255 ? full : partial)++;
            }
            ASSERT_EQ(dib.At(x, y), want) << x << "," << y << " coverage " << c;
        }
    EXPECT_GT(full, 10) << "fully covered pixels are exactly the colour, 0x0012C456";
    EXPECT_GT(partial, 10) << "anti-aliased edges";
}

TEST_F(TextDrawing, CharactersDrawAsTheirOwnShapes)
{
    // Each text against all later ones; the last two may look alike, as a
    // face without U+FFFD draws it as its missing glyph.
    const char16_t *texts[] = {u"年", u"月", u"日", u"年月日", u"\uFFFD\uFFFD\uFFFD",
                               u"\U0010FFFD\U0010FFFD\U0010FFFD"};
    const int count = sizeof texts / sizeof texts[0];
    std::vector<std::unique_ptr<Dib>> drawn;
    for (const char16_t *text : texts) {
        drawn.push_back(std::make_unique<Dib>(100, 40));
        Prepare(*drawn.back());
        Draw(*drawn.back(), text, {2, 2, 100, 40});
        EXPECT_GT(InkOf(*drawn.back()).count, 0) << "something drawn";
    }
    for (int i = 0; i < count - 2; i++)
        for (int j = i + 1; j < count; j++)
            EXPECT_FALSE(drawn[i]->SameAs(*drawn[j])) << "texts " << i << " and " << j;

    // Shapes as the characters have them: one stroke across, one down.
    Dib across(40, 40), down(40, 40);
    Prepare(across);
    Prepare(down);
    Draw(across, u"一", {2, 2, 40, 40});
    Draw(down, u"｜", {2, 2, 40, 40});
    const Ink a = InkOf(across), d = InkOf(down);
    EXPECT_GT(a.Width(), 4 * a.Height());
    EXPECT_GT(d.Height(), 4 * d.Width());
}

TEST_F(TextDrawing, VerticalCentringPutsTheCellWhereGdiDoes)
{
    Dib reference(100, 100);
    Prepare(reference);
    const int referenceTop = 30;
    EXPECT_EQ(Draw(reference, u"年月", {0, referenceTop, 100, 100}, DT_SINGLELINE | DT_NOCLIP),
              cell);
    ASSERT_EQ(cell, 24);
    // Room to spare, odd room, none, and too little (rounded down, as GDI
    // rounds the cell's top).
    for (int height : {60, 61, 24, 21, 20}) {
        Dib dib(100, 100);
        Prepare(dib);
        const int rectTop = 20;
        RECT rect = {0, rectTop, 100, rectTop + height};
        const int room = height - cell;
        const int offset = room >= 0 ? room / 2 : -((1 - room) / 2);
        const UINT format = DT_SINGLELINE | DT_VCENTER | DT_NOCLIP;
        EXPECT_EQ(DrawTextW(dib.dc, Wide(u"年月"), -1, &rect, format), offset + cell)
            << "the offset from the top to the text's bottom, for height " << height;
        EXPECT_TRUE(IsShifted(dib, reference, 0, rectTop + offset - referenceTop)) << height;
        const Ink ink = InkOf(dib);
        EXPECT_GE(ink.top, rectTop + offset - 1) << height;
        EXPECT_LE(ink.bottom, rectTop + offset + cell + 1) << height;
    }
}

TEST_F(TextDrawing, HorizontalAlignmentAndMeasuring)
{
    Dib reference(120, 40);
    Prepare(reference);
    Draw(reference, u"年12", {0, 0, 120, 40});
    const SIZE size = Extent(reference, u"年12");
    EXPECT_EQ(size.cy, cell);
    EXPECT_GT(size.cx, 0);

    Dib measured(120, 40);
    Prepare(measured);
    RECT rect = {7, 5, 99, 9};
    EXPECT_EQ(DrawTextW(measured.dc, Wide(u"年12"), -1, &rect, DT_SINGLELINE | DT_CALCRECT), cell);
    EXPECT_EQ(rect.left, 7);
    EXPECT_EQ(rect.top, 5);
    EXPECT_EQ(rect.right, 7 + size.cx);
    EXPECT_EQ(rect.bottom, 5 + cell);
    EXPECT_EQ(InkOf(measured).count, 0) << "measuring draws nothing";

    const struct {
        UINT format;
        int right;
        int shift;
    } cases[] = {
        {DT_CENTER, 101, (101 - (int)size.cx) / 2},
        {DT_CENTER, 100, (100 - (int)size.cx) / 2},
        {DT_RIGHT, 101, 101 - (int)size.cx},
    };
    for (const auto &c : cases) {
        Dib dib(120, 40);
        Prepare(dib);
        Draw(dib, u"年12", {0, 0, c.right, 40}, DT_SINGLELINE | c.format);
        EXPECT_TRUE(IsShifted(dib, reference, c.shift, 0)) << c.format << " " << c.right;
    }
}

TEST_F(TextDrawing, OpaqueTextFillsItsBoxWithTheBackground)
{
    Dib dib(100, 50);
    Prepare(dib);
    SetBkMode(dib.dc, OPAQUE);
    const RECT rect = {5, 6, 95, 45};
    Draw(dib, u"秒", rect);
    const SIZE size = Extent(dib, u"秒");
    const RECT box = {5, 6, 5 + size.cx, 6 + size.cy};
    int white = 0;
    for (int y = 0; y < dib.height; y++)
        for (int x = 0; x < dib.width; x++) {
            const uint32_t pixel = dib.At(x, y);
            if (x < box.left || x >= box.right || y < box.top || y >= box.bottom) {
                ASSERT_EQ(pixel, GUARD) << x << "," << y;
                continue;
            }
            white += pixel == 0x00FFFFFF;
            // Black over white: greys only.
            ASSERT_EQ(pixel >> 24, 0u);
            ASSERT_EQ(pixel & 0xFF, pixel >> 8 & 0xFF);
            ASSERT_EQ(pixel & 0xFF, pixel >> 16 & 0xFF);
        }
    EXPECT_EQ(dib.At(box.left, box.top), 0x00FFFFFFu);
    EXPECT_EQ(dib.At(box.right - 1, box.bottom - 1), 0x00FFFFFFu);
    EXPECT_LT(white, size.cx * size.cy) << "the character is drawn over the box";
}

TEST_F(TextDrawing, AmpersandsMarkMnemonicsUnlessTurnedOff)
{
    Dib dib(120, 40);
    Prepare(dib);
    const auto width = [&](const char16_t *text, UINT format) {
        RECT rect = {0, 0, 120, 40};
        DrawTextW(dib.dc, Wide(text), -1, &rect, DT_SINGLELINE | DT_CALCRECT | format);
        return rect.right;
    };
    EXPECT_EQ(width(u"表示(&S)", 0), width(u"表示(S)", 0));
    EXPECT_EQ(width(u"a&&b", 0), width(u"a&b", DT_NOPREFIX));
    EXPECT_EQ(width(u"ab&", 0), width(u"ab&", DT_NOPREFIX)) << "a last & stands as it is";
    EXPECT_GT(width(u"a&b", DT_NOPREFIX), width(u"ab", 0));

    Dib plain(60, 40), marked(60, 40), hidden(60, 40);
    for (Dib *d : {&plain, &marked, &hidden})
        Prepare(*d);
    Draw(plain, u"S", {0, 0, 60, 40});
    Draw(marked, u"&S", {0, 0, 60, 40});
    Draw(hidden, u"&S", {0, 0, 60, 40}, DT_SINGLELINE | DT_HIDEPREFIX);
    EXPECT_TRUE(hidden.SameAs(plain));
    // The underline: extra ink below the baseline and within the cell, the
    // glyph's width across. Row ascent is the first below the baseline.
    const int baseline = gothic.Face()->ascent;
    int extraRows = 0;
    for (int y = 0; y < 40; y++) {
        int extra = 0;
        for (int x = 0; x < 60; x++)
            if (marked.At(x, y) != plain.At(x, y))
                extra++;
        if (extra) {
            EXPECT_GE(y, baseline) << "underline above the baseline";
            EXPECT_LT(y, cell) << "underline below the cell";
            EXPECT_EQ(extra, Extent(plain, u"S").cx);
            extraRows++;
        }
    }
    EXPECT_GE(extraRows, 1);
}

TEST_F(TextDrawing, LinesBreakAtLineEndsUnlessSingleLine)
{
    Dib dib(100, 120);
    Prepare(dib);
    const struct {
        const char16_t *text;
        UINT format;
        int lines;
    } cases[] = {
        {u"年\n月", 0, 2},         {u"年\r\n月", 0, 2}, {u"年\r月\n\n日", 0, 4},
        {u"年\n", 0, 1},           {u"", 0, 1},         {u"", DT_SINGLELINE, 1},
        {u"年\n月", DT_SINGLELINE, 1},
    };
    for (const auto &c : cases) {
        RECT rect = {0, 0, 100, 120};
        EXPECT_EQ(DrawTextW(dib.dc, Wide(c.text), -1, &rect, c.format | DT_CALCRECT),
                  c.lines * cell)
            << c.lines;
    }
    // The second line sits one cell below the first.
    Dib twoLines(60, 60), first(60, 60);
    Prepare(twoLines);
    Prepare(first);
    Draw(twoLines, u"年\r\n月", {0, 0, 60, 60}, 0);
    Draw(first, u"年", {0, 0, 60, 60}, 0);
    Draw(first, u"月", {0, cell, 60, 60}, 0);
    EXPECT_TRUE(twoLines.SameAs(first));
}

TEST_F(TextDrawing, DrawingTheSameTextAgainAllocatesNothing)
{
    Dib dib(200, 40);
    Prepare(dib);
    const char *caption = "2026\x94N12\x8c\x8e" "20\x93\xfa\x8fI\x97\xb9\x96\x98\x82\xa0\x82\xc6";
    const auto drawCaption = [&] {
        WCHAR wide[64];
        ASSERT_GT(MultiByteToWideChar(932, 0, caption, -1, wide, 64), 0);
        RECT rect = {0, 0, 200, 40};
        DrawTextW(dib.dc, wide, -1, &rect, DT_SINGLELINE | DT_VCENTER);
    };
    drawCaption();
    const size_t glyphs = gothic.Face()->glyphs.size();
    EXPECT_GE(glyphs, 10u);
    const size_t before = allocations;
    drawCaption();
    EXPECT_EQ(allocations, before);
    EXPECT_EQ(gothic.Face()->glyphs.size(), glyphs);
}

}  // namespace
