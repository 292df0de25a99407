// X events turned into what the window manager core understands: uncovered
// areas, moves and resizes by the window manager, close requests, focus,
// mouse and keys, and changes of the monitors.
#include "platform/linux/user/keysym_keys.h"
#include "platform/linux/x11/x11.h"

#include <X11/XKBlib.h>
#include <X11/extensions/Xrandr.h>

#include <algorithm>

static WPARAM KeysOf(unsigned state)
{
    WPARAM keys = 0;
    if (state & Button1Mask)
        keys |= MK_LBUTTON;
    if (state & Button3Mask)
        keys |= MK_RBUTTON;
    if (state & ShiftMask)
        keys |= MK_SHIFT;
    if (state & ControlMask)
        keys |= MK_CONTROL;
    if (state & Button2Mask)
        keys |= MK_MBUTTON;
    return keys;
}

// Client coordinates of a pointer event, from its root position and where
// the layer has the window: while the server has yet to carry out a move the
// layer asked for, the event's own coordinates are relative to the old place,
// and a window dragged by the pointer would shake.
static POINT ClientPoint(const X11Window *xw, int rootX, int rootY)
{
    const RECT &r = xw->host->rect;
    return POINT{rootX - x11.primary.left - r.left, rootY - x11.primary.top - r.top};
}

static void OnButton(X11Window *xw, const XButtonEvent &e, bool press)
{
    NoteX11Pointer(e.x_root, e.y_root, true);
    const POINT p = ClientPoint(xw, e.x_root, e.y_root);
    // X reports the button state before the event; Windows after it.
    WPARAM keys = KeysOf(e.state);
    UINT message;
    WPARAM bit;
    switch (e.button) {
    case Button1: message = press ? WM_LBUTTONDOWN : WM_LBUTTONUP; bit = MK_LBUTTON; break;
    case Button2: message = press ? WM_MBUTTONDOWN : WM_MBUTTONUP; bit = MK_MBUTTON; break;
    case Button3: message = press ? WM_RBUTTONDOWN : WM_RBUTTONUP; bit = MK_RBUTTON; break;
    case Button4:
    case Button5:
        if (press)
            CoreMouseInput(xw->host->hwnd, WM_MOUSEWHEEL, p.x, p.y, keys,
                           e.button == Button4 ? 120 : -120);
        return;
    default: return;
    }
    keys = press ? keys | bit : keys & ~bit;
    CoreMouseInput(xw->host->hwnd, message, p.x, p.y, keys, 0);
}

static void OnKey(X11Window *xw, XKeyEvent &e, bool press)
{
    char text[8] = {0};
    KeySym typed;
    int length = XLookupString(&e, text, sizeof text, &typed, nullptr);
    // The key itself, whatever the modifiers make it type.
    UINT vk = VirtualKeyOfKeysym((uint32_t)XLookupKeysym(&e, 0));
    if (!vk)
        vk = VirtualKeyOfKeysym((uint32_t)typed);
    if (!vk)
        return;
    char character = length == 1 && (unsigned char)text[0] < 0x80 ? text[0] : 0;
    CoreKeyInput(xw->host->hwnd, press, (e.state & Mod1Mask) != 0, vk, (e.keycode - 8) & 0xFF,
                 character);
}

static void OnExpose(X11Window *xw, const XExposeEvent &e)
{
    RECT area{e.x, e.y, e.x + e.width, e.y + e.height};
    RECT &run = xw->exposed;
    UnionRect(&run, &run, &area);
    // The last of a run says all that was uncovered.
    if (e.count == 0) {
        RECT uncovered = run;
        SetRectEmpty(&run);
        ResendX11Area(xw, &uncovered);
        CoreExposed(xw->host->hwnd, &uncovered);
    }
}

// The pointer leaves a window for the root at a point still inside the
// window: no X window is under it any more, as under XWayland when it moves
// onto the compositor's own surfaces (a panel, the desktop). A grab cannot
// follow it there, nor see the clicks it makes there: for the layer, the
// grab is broken. (Leaving for a window mapped over it is another detail,
// and leaving for the root of a plain X server is from a point outside.)
// XWayland sends the same leave when the pointer passes from one of our
// windows to another, the enter of the other coming after it: the server,
// asked where the pointer is, tells the two apart.
static void OnLeave(X11Window *xw, const XCrossingEvent &e)
{
    const RECT r = X11RootRect(xw->host);
    if (e.mode == NotifyNormal && e.detail == NotifyAncestor && e.x_root >= r.left &&
        e.x_root < r.right && e.y_root >= r.top && e.y_root < r.bottom)
        NoteX11LeftForRoot(SystemMonotonicMs());
}

static void OnFocus(X11Window *xw, const XFocusChangeEvent &e, bool in)
{
    // Grabs and pointer-following focus are not the window gaining or
    // losing the keyboard.
    if ((e.mode != NotifyNormal && e.mode != NotifyWhileGrabbed) || e.detail == NotifyPointer)
        return;
    CoreFocusChanged(xw->host->hwnd, in);
}

void HandleX11Event(XEvent &event)
{
    if (HandleX11TrayEvent(event) || HandleX11ScaleEvent(event) || HandleX11PresentEvent(event))
        return;
    if (x11.randr && (event.type == x11.randrEventBase + RRScreenChangeNotify ||
                      event.type == x11.randrEventBase + RRNotify)) {
        XRRUpdateConfiguration(&event);
        x11.monitorsStale = true;
        return;
    }
    if (event.type == PropertyNotify && event.xproperty.window == x11.root) {
        if (event.xproperty.atom == x11.atoms[ATOM_NET_WORKAREA] ||
            event.xproperty.atom == x11.atoms[ATOM_NET_CURRENT_DESKTOP])
            RefreshX11WorkArea();
        if (event.xproperty.atom == x11.atoms[ATOM_NET_SUPPORTING_WM_CHECK]) {
            ForgetX11WindowManager();
            CoreWindowManagerChanged();
        }
        return;
    }
    if (event.type == MappingNotify) {
        XRefreshKeyboardMapping(&event.xmapping);
        return;
    }
    X11Window *xw = FindX11Window(event.xany.window);
    if (!xw)
        return;
    switch (event.type) {
    case Expose: OnExpose(xw, event.xexpose); break;
    case ConfigureNotify: OnX11Configure(xw, event.xconfigure); break;
    case ReparentNotify: OnX11Reparent(xw, event.xreparent); break;
    case MapNotify: NoteX11Mapped(xw); break;
    case ButtonPress: OnButton(xw, event.xbutton, true); break;
    case ButtonRelease: OnButton(xw, event.xbutton, false); break;
    case MotionNotify: {
        NoteX11Pointer(event.xmotion.x_root, event.xmotion.y_root, false);
        const POINT p = ClientPoint(xw, event.xmotion.x_root, event.xmotion.y_root);
        CoreMouseInput(xw->host->hwnd, WM_MOUSEMOVE, p.x, p.y, KeysOf(event.xmotion.state), 0);
        break;
    }
    case KeyPress: OnKey(xw, event.xkey, true); break;
    case KeyRelease: OnKey(xw, event.xkey, false); break;
    case LeaveNotify: OnLeave(xw, event.xcrossing); break;
    case FocusIn: OnFocus(xw, event.xfocus, true); break;
    case FocusOut: OnFocus(xw, event.xfocus, false); break;
    case ClientMessage:
        if (event.xclient.message_type == x11.atoms[ATOM_WM_PROTOCOLS] &&
            (Atom)event.xclient.data.l[0] == x11.atoms[ATOM_WM_DELETE_WINDOW])
            CoreCloseRequested(xw->host->hwnd);
        break;
    default: break;
    }
}
