// A small XSETTINGS manager for the end-to-end tests: owns _XSETTINGS_S0,
// announces itself with MANAGER, and holds a theme name, a colour and
// Xft/DPI in its _XSETTINGS_SETTINGS property, as a desktop's settings
// daemon does. Each line read from standard input is a new Xft/DPI (in
// 1024ths of a dot per inch); at the end of input it lets go and exits.
//   xsettings-manager [--msb-first]
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

static bool msbfirst;

static void Put16(std::vector<unsigned char> &out, uint32_t value)
{
    if (msbfirst) {
        out.push_back((unsigned char)(value >> 8));
        out.push_back((unsigned char)value);
    } else {
        out.push_back((unsigned char)value);
        out.push_back((unsigned char)(value >> 8));
    }
}

static void Put32(std::vector<unsigned char> &out, uint32_t value)
{
    for (int i = 0; i < 4; i++)
        out.push_back((unsigned char)(value >> (msbfirst ? 24 - 8 * i : 8 * i)));
}

static void PutPadded(std::vector<unsigned char> &out, const std::string &text)
{
    out.insert(out.end(), text.begin(), text.end());
    while (out.size() % 4)
        out.push_back(0);
}

static void PutHeader(std::vector<unsigned char> &out, unsigned type, const std::string &name,
                      uint32_t serial)
{
    out.push_back((unsigned char)type);
    out.push_back(0);
    Put16(out, (uint32_t)name.size());
    PutPadded(out, name);
    Put32(out, serial);
}

static std::vector<unsigned char> Settings(uint32_t serial, int32_t dpi)
{
    std::vector<unsigned char> out;
    out.push_back(msbfirst ? 1 : 0);
    out.insert(out.end(), 3, 0);
    Put32(out, serial);
    Put32(out, 3);
    PutHeader(out, 1, "Net/ThemeName", 0);  // a string
    Put32(out, 7);
    PutPadded(out, "Adwaita");
    PutHeader(out, 2, "Gtk/Color", 0);  // a colour: red, blue, green, alpha
    for (int i = 0; i < 4; i++)
        Put16(out, 0x8000);
    PutHeader(out, 0, "Xft/DPI", serial);
    Put32(out, (uint32_t)dpi);
    return out;
}

int main(int argc, char **argv)
{
    msbfirst = argc > 1 && strcmp(argv[1], "--msb-first") == 0;
    Display *d = XOpenDisplay(nullptr);
    if (!d) {
        fprintf(stderr, "xsettings-manager: cannot open the display\n");
        return 2;
    }
    const int screen = DefaultScreen(d);
    const Window root = RootWindow(d, screen);
    char name[40];
    snprintf(name, sizeof name, "_XSETTINGS_S%d", screen);
    const Atom selection = XInternAtom(d, name, False);
    const Atom property = XInternAtom(d, "_XSETTINGS_SETTINGS", False);
    const Window window = XCreateSimpleWindow(d, root, -1, -1, 1, 1, 0, 0, 0);
    XSetSelectionOwner(d, selection, window, CurrentTime);
    if (XGetSelectionOwner(d, selection) != window) {
        fprintf(stderr, "xsettings-manager: another manager holds %s\n", name);
        return 1;
    }
    XEvent announce{};
    announce.xclient.type = ClientMessage;
    announce.xclient.window = root;
    announce.xclient.message_type = XInternAtom(d, "MANAGER", False);
    announce.xclient.format = 32;
    announce.xclient.data.l[0] = CurrentTime;
    announce.xclient.data.l[1] = (long)selection;
    announce.xclient.data.l[2] = (long)window;
    XSendEvent(d, root, False, StructureNotifyMask, &announce);
    XFlush(d);
    uint32_t serial = 0;
    char line[64];
    while (fgets(line, sizeof line, stdin)) {
        const std::vector<unsigned char> bytes = Settings(serial++, (int32_t)atol(line));
        XChangeProperty(d, window, property, property, 8, PropModeReplace, bytes.data(),
                        (int)bytes.size());
        XSync(d, False);
        printf("set %s", line);
        fflush(stdout);
    }
    XDestroyWindow(d, window);
    XCloseDisplay(d);
    return 0;
}
