// The desktop's scale for the layer's own menus, message boxes and tray
// icons, read when the display opens and again whenever a source of it
// changes: the resource database on the root window (xrdb), and the
// XSETTINGS manager's settings (the manager may change them, go away, or
// give way to another, which announces itself with MANAGER on the root).
#include "platform/linux/x11/desktop_scale_parse.h"
#include "platform/linux/x11/x11.h"

#include <X11/Xatom.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

// More than any desktop's resources; what lies beyond is not read.
static const long MOST_PROPERTY_LONGS = 1L << 18;

struct ScaleWatch {
    Display *display;  // the connection the atoms were interned on
    Atom selection;    // _XSETTINGS_S<screen>
    Atom settings;     // _XSETTINGS_SETTINGS, on the manager's window
    Atom manager;
    ::Window owner;    // the XSETTINGS manager's window, or None
    double scale;
};

static ScaleWatch watch{nullptr, None, None, None, None, 1};

// A property's bytes (8-bit format only); empty when the window or the
// property is not there.
static std::vector<unsigned char> ReadBytes(::Window window, Atom property, Atom type)
{
    Atom actual = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char *data = nullptr;
    TrapErrors();
    const int status = XGetWindowProperty(x11.display, window, property, 0, MOST_PROPERTY_LONGS,
                                          False, type, &actual, &format, &count, &after, &data);
    const bool failed = UntrapErrors() != 0 || status != Success;
    std::vector<unsigned char> bytes;
    if (!failed && data && format == 8)
        bytes.assign(data, data + count);
    if (data)
        XFree(data);
    return bytes;
}

// The events of a window not ours are asked for on top of what this client
// already takes from it (the tray may watch the same window).
static bool Watch(::Window window, long events)
{
    TrapErrors();
    XWindowAttributes attributes;
    if (XGetWindowAttributes(x11.display, window, &attributes))
        XSelectInput(x11.display, window, attributes.your_event_mask | events);
    return UntrapErrors() == 0;
}

static void FindSettingsManager()
{
    watch.owner = XGetSelectionOwner(x11.display, watch.selection);
    if (watch.owner != None && !Watch(watch.owner, PropertyChangeMask | StructureNotifyMask))
        watch.owner = None;
}

static double ReadScale()
{
    const std::vector<unsigned char> resources =
        ReadBytes(x11.root, XA_RESOURCE_MANAGER, XA_STRING);
    const double xftDpi = XftDpiOfResources((const char *)resources.data(), resources.size());
    int32_t settingsDpi = 0;
    bool haveSettingsDpi = false;
    if (watch.owner != None) {
        const std::vector<unsigned char> settings =
            ReadBytes(watch.owner, watch.settings, AnyPropertyType);
        haveSettingsDpi =
            XSettingsInteger(settings.data(), settings.size(), "Xft/DPI", &settingsDpi);
    }
    return ChooseDesktopScale(xftDpi, haveSettingsDpi, settingsDpi, getenv("GDK_SCALE"));
}

static void Refresh()
{
    const double scale = ReadScale();
    if (scale == watch.scale)
        return;
    watch.scale = scale;
    RescaleX11TrayIcons();
}

void WatchX11DesktopScale()
{
    if (x11.lost)
        return;
    Display *d = x11.display;
    char selection[40];
    snprintf(selection, sizeof selection, "_XSETTINGS_S%d", x11.screen);
    watch = ScaleWatch{d, XInternAtom(d, selection, False),
                       XInternAtom(d, "_XSETTINGS_SETTINGS", False),
                       XInternAtom(d, "MANAGER", False), None, 1};
    // The root's property changes are taken already (the work area); a new
    // manager's announcement comes as a structure event.
    Watch(x11.root, PropertyChangeMask | StructureNotifyMask);
    FindSettingsManager();
    watch.scale = ReadScale();
}

double X11UiScale()
{
    return watch.scale;
}

bool HandleX11ScaleEvent(const XEvent &event)
{
    if (watch.display != x11.display || x11.lost)
        return false;
    switch (event.type) {
    case PropertyNotify:
        if ((event.xproperty.window == x11.root && event.xproperty.atom == XA_RESOURCE_MANAGER) ||
            (event.xproperty.window == watch.owner && watch.owner != None &&
             event.xproperty.atom == watch.settings)) {
            Refresh();
            return true;
        }
        return false;
    case ClientMessage:
        if (event.xclient.window == x11.root && event.xclient.message_type == watch.manager &&
            (Atom)event.xclient.data.l[1] == watch.selection) {
            FindSettingsManager();
            Refresh();
            return true;
        }
        return false;
    case DestroyNotify:
        if (watch.owner != None && event.xdestroywindow.window == watch.owner) {
            // Another manager may have taken over already.
            FindSettingsManager();
            Refresh();
            return true;
        }
        return false;
    default: return false;
    }
}
