// daywane-snapshot: renders one frame of the gadget for a given size, local
// time and options into a back buffer and writes it out.
#include "render/render.h"
#include "tools/image_write.h"
#include "tools/snapshot_options.h"

#include <cstdio>
#include <cstring>
#include <vector>

#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#endif

static const char USAGE[] =
    "usage: daywane-snapshot [--size WxH] [--date YYYY-MM-DD] [--time HH:MM:SS.mmm]\n"
    "                        [--daystart HH:MM[:SS]] [--dayend HH:MM[:SS]]\n"
    "                        [--centiseconds on|off] [--translucent ALPHA]\n"
    "                        [--format png|bmp|bgra] --output FILE\n"
    "The date and time are local, in the system's time zone (TZ, where set): a time\n"
    "the clocks show twice is taken the first time, one they skip is refused.\n"
    "--daystart and --dayend draw the day of those times, as the settings file's\n"
    "keys of the same names choose it (dayend 24:00 ends it at midnight).\n";

static FILE *OpenOutput(const std::string &name)
{
    if (name == "-") {
#if defined(_WIN32)
        _setmode(_fileno(stdout), _O_BINARY);
#endif
        return stdout;
    }
    return fopen(name.c_str(), "wb");
}

static bool WriteImage(const SnapshotOptions &options, const BufferImage &image)
{
    FILE *file = OpenOutput(options.output);
    if (!file) {
        fprintf(stderr, "daywane-snapshot: cannot write %s: %s\n", options.output.c_str(),
                strerror(errno));
        return false;
    }
    bool written = false;
    switch (options.format) {
    case SnapshotFormat::BGRA: written = WriteBgra(file, image); break;
    case SnapshotFormat::BMP: written = WriteBmp(file, image); break;
    case SnapshotFormat::PNG: written = WritePng(file, image); break;
    }
    written = (fflush(file) == 0) && written;
    if (file != stdout)
        written = (fclose(file) == 0) && written;
    if (!written)
        fprintf(stderr, "daywane-snapshot: writing %s failed\n", options.output.c_str());
    return written;
}

int main(int argc, char **argv)
{
    EnsureExtendedPrecision();
    SnapshotOptions options;
    std::string error;
    if (!ParseSnapshotOptions(argc, argv, &options, &error)) {
        fprintf(stderr, "daywane-snapshot: %s\n%s", error.c_str(), USAGE);
        return 2;
    }

    const bool translucent = options.translucentAlpha != 0;
    FrameInputs frame;
    if (!BeginWindowlessFrames(options.width, options.height, options.centiseconds, translucent,
                               (uint8_t)(translucent ? options.translucentAlpha : 255), &frame)) {
        fprintf(stderr, "daywane-snapshot: cannot make a %d x %d buffer\n", options.width,
                options.height);
        return 1;
    }
    frame.position = options.position;
    RenderFrame(&frame);
    GdiFlush();

    // Rows of the DIB are the stride apart; the image is written packed.
    std::vector<uint32_t> packed((size_t)options.width * options.height);
    for (int y = 0; y < options.height; y++)
        memcpy(&packed[(size_t)y * options.width],
               (const uint8_t *)dibbits + (size_t)y * dibinfo.dsBm.bmWidthBytes,
               (size_t)options.width * 4);
    BufferImage image{packed.data(), options.width, options.height, translucent};
    bool written = WriteImage(options, image);
    EndWindowlessFrames(&frame);
    return written ? 0 : 1;
}
