#include "tools/image_write.h"

#include <vector>

uint8_t Unpremultiply(uint32_t channel, uint32_t alpha)
{
    if (alpha == 0)
        return 0;
    uint32_t straight = (channel * 255 + alpha / 2) / alpha;
    return (uint8_t)(straight > 255 ? 255 : straight);
}

bool WriteBgra(FILE *file, const BufferImage &image)
{
    size_t count = (size_t)image.width * image.height;
    return fwrite(image.pixels, 4, count, file) == count;
}

static void PutLittle(std::vector<uint8_t> &out, uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; i++)
        out.push_back((uint8_t)(value >> (8 * i)));
}

// A 32-bit BMP with a BITMAPV4 header, so that viewers honour the alpha of a
// translucent frame; an opaque frame is written with alpha 255.
bool WriteBmp(FILE *file, const BufferImage &image)
{
    const uint32_t headerBytes = 14 + 108;
    const uint32_t imageBytes = (uint32_t)image.width * (uint32_t)image.height * 4;
    std::vector<uint8_t> header;
    header.push_back('B');
    header.push_back('M');
    PutLittle(header, headerBytes + imageBytes, 4);
    PutLittle(header, 0, 4);
    PutLittle(header, headerBytes, 4);
    PutLittle(header, 108, 4);
    PutLittle(header, (uint32_t)image.width, 4);
    PutLittle(header, (uint32_t)-image.height, 4);  // top-down
    PutLittle(header, 1, 2);
    PutLittle(header, 32, 2);
    PutLittle(header, 3, 4);  // bit fields
    PutLittle(header, imageBytes, 4);
    PutLittle(header, 2835, 4);
    PutLittle(header, 2835, 4);
    PutLittle(header, 0, 4);
    PutLittle(header, 0, 4);
    PutLittle(header, 0x00FF0000, 4);
    PutLittle(header, 0x0000FF00, 4);
    PutLittle(header, 0x000000FF, 4);
    PutLittle(header, 0xFF000000, 4);
    PutLittle(header, 0x73524742, 4);  // sRGB
    for (int i = 0; i < 12; i++)
        PutLittle(header, 0, 4);
    if (fwrite(header.data(), 1, header.size(), file) != header.size())
        return false;
    std::vector<uint32_t> row((size_t)image.width);
    for (int y = 0; y < image.height; y++) {
        const uint32_t *source = image.pixels + (size_t)y * image.width;
        for (int x = 0; x < image.width; x++) {
            uint32_t p = source[x];
            uint32_t a = p >> 24;
            if (!image.premultipliedAlpha) {
                row[x] = p | 0xFF000000u;
            } else {
                row[x] = (a << 24) | ((uint32_t)Unpremultiply((p >> 16) & 0xFF, a) << 16) |
                         ((uint32_t)Unpremultiply((p >> 8) & 0xFF, a) << 8) |
                         Unpremultiply(p & 0xFF, a);
            }
        }
        if (fwrite(row.data(), 4, row.size(), file) != row.size())
            return false;
    }
    return true;
}
