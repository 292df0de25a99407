// Which window manager runs: the name on the check window it announces on
// the root, which names itself too while that manager lives (a stale
// property from one that ended points elsewhere or nowhere).
#include "platform/linux/x11/x11.h"

#include <X11/Xatom.h>

static ::Window CheckWindowOn(::Window window)
{
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char *data = nullptr;
    TrapErrors();
    const int status = XGetWindowProperty(x11.display, window,
                                          x11.atoms[ATOM_NET_SUPPORTING_WM_CHECK], 0, 1, False,
                                          XA_WINDOW, &type, &format, &count, &after, &data);
    const bool failed = UntrapErrors() != 0 || status != Success;
    ::Window check = None;
    if (!failed && data && type == XA_WINDOW && format == 32 && count == 1)
        check = (::Window) * (unsigned long *)data;
    if (data)
        XFree(data);
    return check;
}

static std::string WindowManagerName()
{
    if (x11.lost)
        return {};
    const ::Window check = CheckWindowOn(x11.root);
    if (check == None || CheckWindowOn(check) != check)
        return {};
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char *data = nullptr;
    TrapErrors();
    const int status = XGetWindowProperty(x11.display, check, x11.atoms[ATOM_NET_WM_NAME], 0,
                                          256, False, x11.atoms[ATOM_UTF8_STRING], &type,
                                          &format, &count, &after, &data);
    const bool failed = UntrapErrors() != 0 || status != Success;
    std::string name;
    if (!failed && data && format == 8)
        name.assign((const char *)data, count);
    if (data)
        XFree(data);
    return name;
}

// Asked at every placement of a window, a drag's moves among them: the
// answer is kept until the root's check property changes (events.cpp).
static int underWeston = -1;

bool X11UnderWeston()
{
    if (underWeston < 0)
        underWeston = WindowManagerName() == "Weston WM";
    return underWeston == 1;
}

void ForgetX11WindowManager()
{
    underWeston = -1;
}
