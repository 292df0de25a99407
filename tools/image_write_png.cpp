// PNG through libpng: RGB for an opaque frame, straight RGBA for a
// translucent one.
#include "tools/image_write.h"

#include <png.h>

#include <csetjmp>
#include <vector>

bool WritePng(FILE *file, const BufferImage &image)
{
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png)
        return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    const int channels = image.premultipliedAlpha ? 4 : 3;
    std::vector<png_byte> row((size_t)image.width * channels);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, (png_uint_32)image.width, (png_uint_32)image.height, 8,
                 channels == 4 ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < image.height; y++) {
        const uint32_t *source = image.pixels + (size_t)y * image.width;
        png_byte *out = row.data();
        for (int x = 0; x < image.width; x++) {
            uint32_t p = source[x];
            uint32_t a = p >> 24;
            uint32_t r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
            if (channels == 4) {
                *out++ = Unpremultiply(r, a);
                *out++ = Unpremultiply(g, a);
                *out++ = Unpremultiply(b, a);
                *out++ = (png_byte)a;
            } else {
                *out++ = (png_byte)r;
                *out++ = (png_byte)g;
                *out++ = (png_byte)b;
            }
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}
