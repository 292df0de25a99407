// Saves what KWin shows on all its outputs as a PNG, through KWin's own
// org.kde.KWin.ScreenShot2 D-Bus interface (CaptureWorkspace): the
// compositor's picture, X11 and Wayland windows alike.
//   kwin-screenshot OUT.png
//
// KWin answers with the image's width, height, stride and QImage format and
// writes the raw pixels into the pipe it is handed, possibly after the reply
// and in more bytes than a pipe holds: a thread drains the pipe while the
// call waits. KWin serves the call only to a program whose desktop file
// names org.kde.KWin.ScreenShot2 in X-KDE-DBUS-Restricted-Interfaces, found
// by the absolute path of the caller's executable;
// KWIN_WAYLAND_NO_PERMISSION_CHECKS does not lift this.
#include <fcntl.h>
#include <png.h>
#include <systemd/sd-bus.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <thread>
#include <vector>

namespace {

// The QImage::Format values KWin may use for a screen capture.
enum QtFormat : uint32_t {
    kRgb32 = 4,
    kArgb32 = 5,
    kArgb32Premultiplied = 6,
    kRgbx8888 = 16,
    kRgba8888 = 17,
    kRgba8888Premultiplied = 18,
};

bool known_format(uint32_t f)
{
    return f == kRgb32 || f == kArgb32 || f == kArgb32Premultiplied || f == kRgbx8888 ||
           f == kRgba8888 || f == kRgba8888Premultiplied;
}

struct Image {
    uint32_t width = 0, height = 0, stride = 0, format = 0;
};

void drain(int fd, std::vector<unsigned char> *data)
{
    unsigned char chunk[1 << 16];
    for (;;) {
        ssize_t n = read(fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        data->insert(data->end(), chunk, chunk + n);
    }
}

int read_image(sd_bus_message *reply, Image *image)
{
    int r = sd_bus_message_enter_container(reply, 'a', "{sv}");
    while (r >= 0 && (r = sd_bus_message_enter_container(reply, 'e', "sv")) > 0) {
        const char *key;
        if ((r = sd_bus_message_read(reply, "s", &key)) < 0)
            break;
        uint32_t *slot = strcmp(key, "width") == 0    ? &image->width
                         : strcmp(key, "height") == 0 ? &image->height
                         : strcmp(key, "stride") == 0 ? &image->stride
                         : strcmp(key, "format") == 0 ? &image->format
                                                      : nullptr;
        r = slot ? sd_bus_message_read(reply, "v", "u", slot) : sd_bus_message_skip(reply, "v");
        if (r >= 0)
            r = sd_bus_message_exit_container(reply);
    }
    return r;
}

// One pixel as R, G, B from either byte order Qt uses.
void to_rgb(const unsigned char *in, uint32_t format, unsigned char *out)
{
    if (format >= kRgbx8888) {
        memcpy(out, in, 3);
    } else {  // 0xAARRGGBB in the host's order
        uint32_t v;
        memcpy(&v, in, 4);
        out[0] = (unsigned char)(v >> 16);
        out[1] = (unsigned char)(v >> 8);
        out[2] = (unsigned char)v;
    }
}

bool write_png(const char *path, const Image &image, const unsigned char *pixels)
{
    FILE *f = fopen(path, "wb");
    if (!f)
        return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    std::vector<unsigned char> row(size_t(image.width) * 3);
    if (!png || !info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        fclose(f);
        return false;
    }
    png_init_io(png, f);
    png_set_IHDR(png, info, image.width, image.height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (uint32_t y = 0; y < image.height; ++y) {
        const unsigned char *in = pixels + size_t(y) * image.stride;
        for (uint32_t x = 0; x < image.width; ++x)
            to_rgb(in + size_t(x) * 4, image.format, row.data() + size_t(x) * 3);
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return fclose(f) == 0;
}

}  // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        fprintf(stderr, "usage: kwin-screenshot OUT.png\n");
        return 2;
    }
    sd_bus *bus = nullptr;
    if (sd_bus_open_user(&bus) < 0) {  // DBUS_SESSION_BUS_ADDRESS
        fprintf(stderr, "kwin-screenshot: no session bus\n");
        return 1;
    }
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) < 0)
        return 1;
    std::vector<unsigned char> pixels;
    std::thread reader(drain, fds[0], &pixels);

    sd_bus_message *call = nullptr, *reply = nullptr;
    sd_bus_error error = SD_BUS_ERROR_NULL;
    int r = sd_bus_message_new_method_call(bus, &call, "org.kde.KWin", "/org/kde/KWin/ScreenShot2",
                                           "org.kde.KWin.ScreenShot2", "CaptureWorkspace");
    if (r >= 0)
        r = sd_bus_message_append(call, "a{sv}", 2, "include-cursor", "b", 0,
                                  "native-resolution", "b", 1);
    if (r >= 0)
        r = sd_bus_message_append(call, "h", fds[1]);  // sd-bus sends a duplicate
    if (r >= 0)
        r = sd_bus_call(bus, call, 10 * 1000 * 1000, &error, &reply);
    sd_bus_message_unref(call);  // it held a duplicate of the write end
    close(fds[1]);               // now KWin's copy alone keeps the pipe open
    Image image;
    bool ok = r >= 0 && read_image(reply, &image) >= 0 && image.width && image.height;
    if (r < 0)
        fprintf(stderr, "kwin-screenshot: CaptureWorkspace: %s\n",
                error.message ? error.message : strerror(-r));
    else if (!ok)
        fprintf(stderr, "kwin-screenshot: the reply lacks the image's size\n");
    sd_bus_error_free(&error);
    sd_bus_message_unref(reply);
    sd_bus_flush_close_unref(bus);
    // The reader ends when KWin lets go of its copy, refused call or not.
    reader.join();
    close(fds[0]);
    if (!ok)
        return 1;

    if (!known_format(image.format)) {
        fprintf(stderr, "kwin-screenshot: unexpected QImage format %u\n", image.format);
        return 1;
    }
    if (image.stride < image.width * 4 || pixels.size() < size_t(image.stride) * image.height) {
        fprintf(stderr, "kwin-screenshot: short image: %zu bytes for %ux%u, stride %u\n",
                pixels.size(), image.width, image.height, image.stride);
        return 1;
    }
    if (!write_png(argv[1], image, pixels.data())) {
        perror(argv[1]);
        return 1;
    }
    return 0;
}
