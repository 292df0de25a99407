// The notification area on X: the freedesktop system tray protocol. The
// tray owns the _NET_SYSTEM_TRAY_S<screen> selection; each icon is a window
// of ours, created on the tray's visual, that the tray embeds by XEmbed
// when asked to dock it. A tray that goes away takes no icon with it: the
// icons wait, and dock again when a tray announces itself.
#include "platform/linux/host.h"
#include "platform/linux/ui/icon_pixels.h"
#include "platform/linux/ui/ui_scale.h"
#include "platform/linux/x11/x11.h"

#include <X11/Xatom.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

static const long SYSTEM_TRAY_REQUEST_DOCK = 0;
static const long XEMBED_VERSION = 0;
static const long XEMBED_MAPPED = 1 << 0;
// The size asked of the tray at 96 dpi, which it may not give.
static const int ASKED_SIZE = 22;
// What a translucent icon is blended over when the tray's background
// cannot be read.
static const uint32_t FALLBACK_BACKGROUND = 0x808080;

struct X11TrayIcon {
    FrontEndTrayIcon *host;
    ::Window window;  // None while no tray holds the icon
    Visual *visual;
    int depth;
    Colormap colormap;
    bool ownColormap;
    bool alpha;  // the tray composites the icon's alpha
    GC gc;
    int width;
    int height;
};

struct TrayAtoms {
    Display *display;  // the connection they were interned on
    Atom selection;
    Atom opcode;
    Atom manager;
    Atom xembedInfo;
    Atom visual;
};

static TrayAtoms atoms;
static ::Window manager;  // the tray the icons dock into, or None
static std::vector<X11TrayIcon *> icons;

static void PrepareAtoms()
{
    if (atoms.display == x11.display)
        return;
    Display *d = x11.display;
    char selection[40];
    snprintf(selection, sizeof selection, "_NET_SYSTEM_TRAY_S%d", x11.screen);
    atoms.selection = XInternAtom(d, selection, False);
    atoms.opcode = XInternAtom(d, "_NET_SYSTEM_TRAY_OPCODE", False);
    atoms.manager = XInternAtom(d, "MANAGER", False);
    atoms.xembedInfo = XInternAtom(d, "_XEMBED_INFO", False);
    atoms.visual = XInternAtom(d, "_NET_SYSTEM_TRAY_VISUAL", False);
    atoms.display = d;
    // A tray that starts later says so to whoever listens on the root window.
    XWindowAttributes root;
    XGetWindowAttributes(d, x11.root, &root);
    XSelectInput(d, x11.root, root.your_event_mask | StructureNotifyMask);
}

// The tray's selection owner, watched so that its end is noticed; None when
// there is no tray.
static ::Window FindTray()
{
    ::Window owner = XGetSelectionOwner(x11.display, atoms.selection);
    if (owner == None)
        return None;
    TrapErrors();
    XSelectInput(x11.display, owner, StructureNotifyMask);
    return UntrapErrors() == 0 ? owner : None;
}

// The visual the tray asks for, where it names one; the screen's otherwise.
static void ChooseVisual(X11TrayIcon *icon, ::Window tray)
{
    Display *d = x11.display;
    icon->visual = DefaultVisual(d, x11.screen);
    icon->depth = DefaultDepth(d, x11.screen);
    icon->colormap = DefaultColormap(d, x11.screen);
    icon->ownColormap = false;
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char *data = nullptr;
    TrapErrors();
    int status = XGetWindowProperty(d, tray, atoms.visual, 0, 1, False, XA_VISUALID, &type,
                                    &format, &count, &after, &data);
    bool failed = UntrapErrors() != 0;
    if (!failed && status == Success && data && type == XA_VISUALID && format == 32 && count == 1) {
        XVisualInfo wanted{};
        wanted.visualid = (VisualID)*(unsigned long *)data;
        wanted.screen = x11.screen;
        int found = 0;
        XVisualInfo *info = XGetVisualInfo(d, VisualIDMask | VisualScreenMask, &wanted, &found);
        if (info && found > 0 && info->visual != icon->visual) {
            icon->visual = info->visual;
            icon->depth = info->depth;
            icon->colormap = XCreateColormap(d, x11.root, info->visual, AllocNone);
            icon->ownColormap = true;
        }
        if (info)
            XFree(info);
    }
    if (data)
        XFree(data);
    icon->alpha = icon->depth == 32;
}

static int AskedSize()
{
    return ScaleUiLength(ASKED_SIZE, DesktopUiScale());
}

// Embedders that size an icon by what it asks read the normal hints;
// without them some give it a single pixel's width.
static void SetSizeHints(X11TrayIcon *icon)
{
    XSizeHints hints{};
    hints.flags = PMinSize | PBaseSize;
    hints.min_width = hints.base_width = AskedSize();
    hints.min_height = hints.base_height = AskedSize();
    XSetWMNormalHints(x11.display, icon->window, &hints);
}

static void SetIconProperties(X11TrayIcon *icon)
{
    Display *d = x11.display;
    long info[2] = {XEMBED_VERSION, XEMBED_MAPPED};
    XChangeProperty(d, icon->window, atoms.xembedInfo, atoms.xembedInfo, 32, PropModeReplace,
                    (unsigned char *)info, 2);
    // Trays that show a tooltip take it from the name.
    const char *tip = icon->host->tip ? icon->host->tip : "";
    XStoreName(d, icon->window, tip);
    XChangeProperty(d, icon->window, x11.atoms[ATOM_NET_WM_NAME], x11.atoms[ATOM_UTF8_STRING], 8,
                    PropModeReplace, (const unsigned char *)tip, (int)strlen(tip));
    XClassHint classHint{(char *)"daywane", (char *)"Daywane"};
    XSetClassHint(d, icon->window, &classHint);
    SetSizeHints(icon);
}

static void Undock(X11TrayIcon *icon)
{
    if (!icon->window)
        return;
    if (!x11.lost) {
        XFreeGC(x11.display, icon->gc);
        XDestroyWindow(x11.display, icon->window);
        if (icon->ownColormap)
            XFreeColormap(x11.display, icon->colormap);
        XFlush(x11.display);
    }
    icon->window = None;
    icon->gc = nullptr;
    icon->ownColormap = false;
}

static bool Dock(X11TrayIcon *icon, ::Window tray)
{
    Display *d = x11.display;
    ChooseVisual(icon, tray);
    XSetWindowAttributes attributes{};
    unsigned long mask = CWBorderPixel | CWEventMask | CWColormap;
    attributes.colormap = icon->colormap;
    attributes.border_pixel = 0;
    attributes.event_mask = ExposureMask | StructureNotifyMask | ButtonPressMask |
                            ButtonReleaseMask | PointerMotionMask;
    if (icon->alpha) {
        attributes.background_pixel = 0;  // transparent until drawn
        mask |= CWBackPixel;
    } else {
        // The tray's own background shows through around the icon.
        attributes.background_pixmap = ParentRelative;
        mask |= CWBackPixmap;
    }
    icon->width = icon->height = AskedSize();
    icon->window = XCreateWindow(d, x11.root, 0, 0, (unsigned)icon->width,
                                 (unsigned)icon->height, 0, icon->depth, InputOutput,
                                 icon->visual, mask, &attributes);
    if (!icon->window)
        return false;
    icon->gc = XCreateGC(d, icon->window, 0, nullptr);
    SetIconProperties(icon);
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = tray;
    event.xclient.message_type = atoms.opcode;
    event.xclient.format = 32;
    event.xclient.data.l[0] = CurrentTime;
    event.xclient.data.l[1] = SYSTEM_TRAY_REQUEST_DOCK;
    event.xclient.data.l[2] = (long)icon->window;
    TrapErrors();
    XSendEvent(d, tray, False, NoEventMask, &event);
    if (UntrapErrors() != 0) {
        Undock(icon);
        return false;
    }
    return true;
}

// With no tray yet the icon waits: trays often start after the programs
// that put icons in them, and announce themselves when they do.
bool AddX11TrayIcon(FrontEndTrayIcon *host)
{
    if (x11.lost)
        return false;
    PrepareAtoms();
    X11TrayIcon *icon = new X11TrayIcon{};
    icon->host = host;
    host->native = icon;
    icons.push_back(icon);
    ::Window tray = FindTray();
    if (tray != None) {
        manager = tray;
        Dock(icon, tray);
    }
    return true;
}

void RemoveX11TrayIcon(FrontEndTrayIcon *host)
{
    X11TrayIcon *icon = (X11TrayIcon *)host->native;
    if (!icon)
        return;
    Undock(icon);
    icons.erase(std::find(icons.begin(), icons.end(), icon));
    delete icon;
    host->native = nullptr;
}

static void OnTrayGone()
{
    manager = None;
    for (X11TrayIcon *icon : icons)
        Undock(icon);
}

static void OnTrayArrived()
{
    ::Window tray = FindTray();
    if (tray == None || tray == manager)
        return;
    OnTrayGone();
    manager = tray;
    for (X11TrayIcon *icon : icons)
        if (!icon->window)
            Dock(icon, tray);
}

// The tray decides the size of a docked icon, and draws it again at any size
// it gives; what the icon asks follows the desktop.
void RescaleX11TrayIcons()
{
    if (x11.lost)
        return;
    for (X11TrayIcon *icon : icons)
        if (icon->window)
            SetSizeHints(icon);
    XFlush(x11.display);
}

// What lies under the icon: the tray's background, as the window shows it
// once cleared; null where the server cannot give it.
static XImage *Background(X11TrayIcon *icon)
{
    XClearWindow(x11.display, icon->window);
    TrapErrors();
    XImage *below = XGetImage(x11.display, icon->window, 0, 0, (unsigned)icon->width,
                              (unsigned)icon->height, AllPlanes, ZPixmap);
    if (UntrapErrors() != 0 && below) {
        XDestroyImage(below);
        below = nullptr;
    }
    return below;
}

// The icon at the size the tray gave, square and centred.
static void Draw(X11TrayIcon *icon)
{
    if (x11.lost || !icon->window || icon->width <= 0 || icon->height <= 0)
        return;
    Display *d = x11.display;
    const int w = icon->width, h = icon->height;
    std::vector<uint32_t> pixels((size_t)w * h);
    if (!icon->host->icon || !DrawIconPixels(icon->host->icon, w, h, pixels.data())) {
        XClearWindow(d, icon->window);
        return;
    }
    XImage *below = icon->alpha ? nullptr : Background(icon);
    XImage *image = XCreateImage(d, icon->visual, (unsigned)icon->depth, ZPixmap, 0, nullptr,
                                 (unsigned)w, (unsigned)h, 32, 0);
    if (image)
        image->data = (char *)calloc((size_t)image->bytes_per_line * h, 1);
    if (image && image->data) {
        for (int y = 0; y < h; y++) {
            for (int x = 0; x < w; x++) {
                uint32_t pixel = pixels[(size_t)y * w + x];
                if (!icon->alpha) {
                    uint32_t under = below ? PixelFromVisual(below, XGetPixel(below, x, y))
                                           : FALLBACK_BACKGROUND;
                    pixel = CompositeOver(under, pixel);
                }
                XPutPixel(image, x, y, PixelToVisual(image, pixel, icon->alpha));
            }
        }
        XPutImage(d, icon->window, icon->gc, image, 0, 0, 0, 0, (unsigned)w, (unsigned)h);
    }
    if (image)
        XDestroyImage(image);
    if (below)
        XDestroyImage(below);
    XFlush(d);
}

static X11TrayIcon *IconOf(::Window window)
{
    for (X11TrayIcon *icon : icons)
        if (icon->window && icon->window == window)
            return icon;
    return nullptr;
}

static void OnButton(X11TrayIcon *icon, const XButtonEvent &e, bool press)
{
    UINT message;
    switch (e.button) {
    case Button1: message = press ? WM_LBUTTONDOWN : WM_LBUTTONUP; break;
    case Button2: message = press ? WM_MBUTTONDOWN : WM_MBUTTONUP; break;
    case Button3: message = press ? WM_RBUTTONDOWN : WM_RBUTTONUP; break;
    default: return;  // the wheel means nothing to an icon
    }
    NoteX11Pointer(e.x_root, e.y_root, true);
    CoreTrayMouse(icon->host->owner, icon->host->id, message,
                  POINT{e.x_root - x11.primary.left, e.y_root - x11.primary.top});
}

bool HandleX11TrayEvent(XEvent &event)
{
    if (atoms.display != x11.display)
        return false;
    if (event.type == ClientMessage && event.xclient.window == x11.root &&
        event.xclient.message_type == atoms.manager &&
        (Atom)event.xclient.data.l[1] == atoms.selection) {
        OnTrayArrived();
        return true;
    }
    if (event.type == DestroyNotify && manager != None && event.xdestroywindow.window == manager) {
        OnTrayGone();
        // A tray that took over at once is there already.
        OnTrayArrived();
        return true;
    }
    X11TrayIcon *icon = IconOf(event.xany.window);
    if (!icon)
        return false;
    switch (event.type) {
    case Expose:
        if (event.xexpose.count == 0)
            Draw(icon);
        break;
    case ConfigureNotify:
        icon->width = event.xconfigure.width;
        icon->height = event.xconfigure.height;
        Draw(icon);
        break;
    case DestroyNotify:
        // Destroyed with a tray that kept it from no harm: nothing of the
        // window is left to free but what is ours alone.
        if (event.xdestroywindow.window == icon->window) {
            XFreeGC(x11.display, icon->gc);
            if (icon->ownColormap)
                XFreeColormap(x11.display, icon->colormap);
            icon->window = None;
            icon->gc = nullptr;
            icon->ownColormap = false;
        }
        break;
    case ReparentNotify:
        // Let go by a tray on its way out: back on the root window it would
        // show as a stray window of its own.
        if (event.xreparent.parent == x11.root)
            Undock(icon);
        break;
    case ButtonPress: OnButton(icon, event.xbutton, true); break;
    case ButtonRelease: OnButton(icon, event.xbutton, false); break;
    case MotionNotify:
        NoteX11Pointer(event.xmotion.x_root, event.xmotion.y_root, false);
        CoreTrayMouse(icon->host->owner, icon->host->id, WM_MOUSEMOVE,
                      POINT{event.xmotion.x_root - x11.primary.left,
                            event.xmotion.y_root - x11.primary.top});
        break;
    default: break;
    }
    return true;
}
