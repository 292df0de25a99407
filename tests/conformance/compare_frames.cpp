// Compares two raw frames (bgra) of the same size and options pixel by
// pixel, leaving out where text is drawn: the caption text and, without
// centiseconds, the seconds label, whose fonts legitimately differ between
// platforms. With --static the panel's interior (bar and digits, which move
// with time) is left out too, and with --rgb the alpha byte, so that a
// screenshot can be held against a snapshot. Exits 0 when the rest is
// identical.
#include "render/render.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

static bool ReadFrame(const char *path, size_t bytes, std::vector<uint8_t> *out)
{
    FILE *file = fopen(path, "rb");
    if (!file) {
        fprintf(stderr, "compare-frames: cannot read %s\n", path);
        return false;
    }
    out->resize(bytes);
    size_t got = fread(out->data(), 1, bytes, file);
    bool extra = fgetc(file) != EOF;
    fclose(file);
    if (got != bytes || extra) {
        fprintf(stderr, "compare-frames: %s is not %zu bytes\n", path, bytes);
        return false;
    }
    return true;
}

static bool Inside(const RECT &r, int x, int y)
{
    return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

int main(int argc, char **argv)
{
    bool onlyStatic = false, ignoreAlpha = false;
    while (argc > 6) {
        if (!strcmp(argv[argc - 1], "--static"))
            onlyStatic = true;
        else if (!strcmp(argv[argc - 1], "--rgb"))
            ignoreAlpha = true;
        else
            break;
        argc--;
    }
    if (argc != 6) {
        fprintf(stderr,
                "usage: compare-frames WIDTH HEIGHT on|off A.bgra B.bgra [--static] [--rgb]\n");
        return 2;
    }
    EnsureExtendedPrecision();
    const int W = atoi(argv[1]), H = atoi(argv[2]);
    const bool centiseconds = !strcmp(argv[3], "on");
    std::vector<uint8_t> a, b;
    const size_t bytes = (size_t)W * H * 4;
    if (W < 1 || H < 1 || !ReadFrame(argv[4], bytes, &a) || !ReadFrame(argv[5], bytes, &b))
        return 2;
    Layout layout;
    ComputeLayout(W, H, 86400, &layout);
    RECT caption = layout.captionTextRect;
    caption.right++;
    caption.bottom++;
    RECT label = layout.labelRect;
    label.left--;
    label.top--;
    RECT interior = layout.panelRect;
    InflateRect(&interior, -1, -1);
    long differing = 0;
    for (int y = 0; y < H; y++)
        for (int x = 0; x < W; x++) {
            if (Inside(caption, x, y) || (!centiseconds && Inside(label, x, y)) ||
                (onlyStatic && Inside(interior, x, y)))
                continue;
            size_t at = ((size_t)y * W + x) * 4;
            if (memcmp(&a[at], &b[at], ignoreAlpha ? 3 : 4) != 0) {
                if (differing++ < 5)
                    fprintf(stderr, "compare-frames: pixel (%d, %d) differs\n", x, y);
            }
        }
    if (differing) {
        fprintf(stderr, "compare-frames: %ld pixels differ outside the text\n", differing);
        return 1;
    }
    return 0;
}
