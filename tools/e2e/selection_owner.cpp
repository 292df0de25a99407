// Prints the window that owns an X selection ("0x..." on standard output)
// and exits 0, or exits 1 when nobody owns it. A notification area owns
// _NET_SYSTEM_TRAY_Sn while it takes icons, a compositing manager
// _NET_WM_CM_Sn; no stock command-line tool asks this.
//   selection-owner SELECTION
#include <X11/Xlib.h>

#include <cstdio>

int main(int argc, char **argv)
{
    if (argc != 2) {
        fprintf(stderr, "usage: selection-owner SELECTION\n");
        return 2;
    }
    Display *display = XOpenDisplay(nullptr);
    if (!display) {
        fprintf(stderr, "selection-owner: cannot open the display\n");
        return 2;
    }
    Window owner = XGetSelectionOwner(display, XInternAtom(display, argv[1], False));
    if (owner != None)
        printf("0x%lx\n", owner);
    XCloseDisplay(display);
    return owner != None ? 0 : 1;
}
