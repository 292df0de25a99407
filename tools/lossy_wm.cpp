// A window manager that loses the first map request it is sent, as one
// starting at the same moment as a client may; every later request it
// carries out. For the end-to-end test of a window shown again.
#include <X11/Xlib.h>

#include <cstdio>

int main()
{
    Display *display = XOpenDisplay(nullptr);
    if (!display) {
        fprintf(stderr, "lossy-wm: no display\n");
        return 1;
    }
    const Window root = DefaultRootWindow(display);
    XSelectInput(display, root, SubstructureRedirectMask | SubstructureNotifyMask);
    XSync(display, False);
    printf("ready\n");
    fflush(stdout);
    bool lost = false;
    for (;;) {
        XEvent event;
        XNextEvent(display, &event);
        if (event.type == MapRequest) {
            if (!lost) {
                lost = true;
                printf("lost a map request\n");
                fflush(stdout);
                continue;
            }
            XMapWindow(display, event.xmaprequest.window);
        } else if (event.type == ConfigureRequest) {
            const XConfigureRequestEvent &r = event.xconfigurerequest;
            XWindowChanges changes{r.x, r.y, r.width, r.height, r.border_width, r.above, r.detail};
            XConfigureWindow(display, r.window, (unsigned)r.value_mask, &changes);
        }
    }
}
