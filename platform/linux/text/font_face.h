// A font object's face at its size, and the glyphs drawn with it so far.
#pragma once

#include "platform/linux/gdi/gdi_object.h"

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

struct TextGlyph {
    int advance;  // pixels from this pen position to the next
    int left;     // first coverage column, right of the pen position
    int top;      // first coverage row, above the baseline
    int width;
    int height;
    std::vector<uint8_t> coverage;  // 0 (none) to 255 (full), row by row
};

struct FT_FaceRec_;
struct FT_StreamRec_;

struct TextFace {
    FT_FaceRec_ *face;  // null when no usable font was found
    FT_StreamRec_ *file;  // what the face reads its font file through
    int ascent;         // the cell is ascent + descent pixels high
    int descent;
    int emboldenPixels;  // synthetic bold: extra width of each stroke
    int underlineOffset;  // rows between the baseline and the underline
    int underlineThickness;
    std::unordered_map<uint32_t, TextGlyph> glyphs;
};

// The font's face, found and loaded on its first use; null when there is no
// usable font at all.
TextFace *FaceOfFont(GdiFont *font);
// Rendered on first use, then kept for as long as the font.
const TextGlyph &GlyphOf(TextFace *face, uint32_t codePoint);
// Called as the font object is destroyed (through its releaseFace).
void ReleaseFontFace(GdiFont *font);
// Faces loaded and not yet released.
size_t LoadedFaceCount();
