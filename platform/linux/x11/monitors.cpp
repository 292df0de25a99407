// The monitors: from XRandR's monitor list (1.5), else its CRTCs that show
// something, else the whole screen; the primary among them; and the work
// area the window manager leaves to windows (_NET_WORKAREA), cut to each.
// The layer's screen coordinates have the primary monitor's corner at 0, 0.
#include "platform/linux/x11/x11.h"

#include <X11/Xatom.h>
#include <X11/extensions/Xrandr.h>

#include <vector>

struct RootMonitor {
    RECT area;  // root coordinates
    bool primary;
};

static std::vector<RootMonitor> monitors;
static RECT workarea;  // root coordinates; empty when the manager gives none

// What each CRTC shows, and how many times a second.
struct CrtcRate {
    RECT area;  // root coordinates
    double rate;  // 0 where its mode does not say
};
static std::vector<CrtcRate> rates;
static const double UNKNOWN_RATE = 60;

static void ReadRandrMonitors()
{
    int count = 0;
    XRRMonitorInfo *info = XRRGetMonitors(x11.display, x11.root, True, &count);
    for (int i = 0; info && i < count; i++) {
        if (info[i].width <= 0 || info[i].height <= 0)
            continue;
        monitors.push_back(RootMonitor{RECT{info[i].x, info[i].y, info[i].x + info[i].width,
                                            info[i].y + info[i].height},
                                       info[i].primary != 0});
    }
    if (info)
        XRRFreeMonitors(info);
}

static void ReadCrtcs()
{
    Display *d = x11.display;
    XRRScreenResources *resources = XRRGetScreenResourcesCurrent(d, x11.root);
    if (!resources)
        return;
    RRCrtc primary = None;
    if (RROutput output = XRRGetOutputPrimary(d, x11.root)) {
        if (XRROutputInfo *info = XRRGetOutputInfo(d, resources, output)) {
            primary = info->crtc;
            XRRFreeOutputInfo(info);
        }
    }
    for (int i = 0; i < resources->ncrtc; i++) {
        XRRCrtcInfo *info = XRRGetCrtcInfo(d, resources, resources->crtcs[i]);
        if (info && info->mode != None && info->width > 0 && info->height > 0)
            monitors.push_back(RootMonitor{RECT{info->x, info->y, info->x + (LONG)info->width,
                                                info->y + (LONG)info->height},
                                           resources->crtcs[i] == primary});
        if (info)
            XRRFreeCrtcInfo(info);
    }
    XRRFreeScreenResources(resources);
}

// A mode's refresh: its pixel clock over the pixels of a whole frame, the
// blanking included; 0 for a mode without timings (a virtual screen's).
static double ModeRate(const XRRModeInfo &mode)
{
    if (!mode.dotClock || !mode.hTotal || !mode.vTotal)
        return 0;
    double lines = (double)mode.vTotal;
    if (mode.modeFlags & RR_DoubleScan)
        lines *= 2;
    if (mode.modeFlags & RR_Interlace)
        lines /= 2;
    return (double)mode.dotClock / ((double)mode.hTotal * lines);
}

static void ReadRates()
{
    rates.clear();
    if (!x11.randr)
        return;
    Display *d = x11.display;
    XRRScreenResources *resources = XRRGetScreenResourcesCurrent(d, x11.root);
    if (!resources)
        return;
    for (int i = 0; i < resources->ncrtc; i++) {
        XRRCrtcInfo *info = XRRGetCrtcInfo(d, resources, resources->crtcs[i]);
        if (info && info->mode != None && info->width > 0 && info->height > 0) {
            double rate = 0;
            for (int m = 0; m < resources->nmode; m++)
                if (resources->modes[m].id == info->mode)
                    rate = ModeRate(resources->modes[m]);
            rates.push_back(CrtcRate{RECT{info->x, info->y, info->x + (LONG)info->width,
                                          info->y + (LONG)info->height},
                                     rate});
        }
        if (info)
            XRRFreeCrtcInfo(info);
    }
    XRRFreeScreenResources(resources);
}

double X11RefreshRate(const RECT &rootRect)
{
    double rate = 0;
    int64_t most = 0;
    for (const CrtcRate &crtc : rates) {
        RECT shared;
        if (!IntersectRect(&shared, &crtc.area, &rootRect))
            continue;
        const int64_t area = (int64_t)(shared.right - shared.left) * (shared.bottom - shared.top);
        if (area > most) {
            most = area;
            rate = crtc.rate;
        }
    }
    return rate > 0 ? rate : UNKNOWN_RATE;
}

static long CardinalProperty(Atom property, long index, long fallback)
{
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char *data = nullptr;
    long value = fallback;
    if (XGetWindowProperty(x11.display, x11.root, property, index, 1, False, XA_CARDINAL, &type,
                           &format, &count, &after, &data) == Success &&
        data && type == XA_CARDINAL && format == 32 && count == 1)
        value = *(long *)data;
    if (data)
        XFree(data);
    return value;
}

// The work area of the desktop shown: four cardinals a desktop.
static void ReadWorkArea()
{
    SetRectEmpty(&workarea);
    const long desktop = CardinalProperty(x11.atoms[ATOM_NET_CURRENT_DESKTOP], 0, 0);
    const Atom property = x11.atoms[ATOM_NET_WORKAREA];
    const long x = CardinalProperty(property, desktop * 4, -1);
    const long y = CardinalProperty(property, desktop * 4 + 1, -1);
    const long w = CardinalProperty(property, desktop * 4 + 2, 0);
    const long h = CardinalProperty(property, desktop * 4 + 3, 0);
    if (x >= 0 && y >= 0 && w > 0 && h > 0)
        workarea = RECT{(LONG)x, (LONG)y, (LONG)(x + w), (LONG)(y + h)};
}

bool RefreshX11Monitors()
{
    const std::vector<RootMonitor> before = monitors;
    monitors.clear();
    Display *d = x11.display;
    if (x11.randr && x11.randrMinor >= 5)
        ReadRandrMonitors();
    if (monitors.empty() && x11.randr)
        ReadCrtcs();
    if (monitors.empty())
        monitors.push_back(RootMonitor{
            RECT{0, 0, DisplayWidth(d, x11.screen), DisplayHeight(d, x11.screen)}, true});
    // With no primary named, the first monitor is the primary one.
    bool primary = false;
    for (const RootMonitor &m : monitors)
        primary = primary || m.primary;
    if (!primary)
        monitors[0].primary = true;
    for (const RootMonitor &m : monitors)
        if (m.primary)
            x11.primary = m.area;
    ReadWorkArea();
    ReadRates();
    if (before.size() != monitors.size())
        return true;
    for (size_t i = 0; i < monitors.size(); i++)
        if (!EqualRect(&before[i].area, &monitors[i].area) ||
            before[i].primary != monitors[i].primary)
            return true;
    return false;
}

void RefreshX11WorkArea()
{
    ReadWorkArea();
}

int X11Monitors(FrontEndMonitor *out, int capacity)
{
    const int count = (int)monitors.size();
    for (int i = 0; i < count && i < capacity; i++) {
        RECT work;
        if (IsRectEmpty(&workarea) || !IntersectRect(&work, &monitors[i].area, &workarea))
            work = monitors[i].area;
        RECT area = monitors[i].area;
        OffsetRect(&area, -x11.primary.left, -x11.primary.top);
        OffsetRect(&work, -x11.primary.left, -x11.primary.top);
        out[i] = FrontEndMonitor{area, work, monitors[i].primary};
    }
    return count;
}
