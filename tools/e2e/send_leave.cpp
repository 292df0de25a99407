// Sends X window WINDOW the LeaveNotify that XWayland sends as its pointer
// leaves a surface: towards the root (detail NotifyAncestor, mode
// NotifyNormal) at root point X, Y, wherever the server's pointer is. A
// plain X server never sends it at a point inside the window, so the
// tests of what a client makes of it send it themselves, to the client
// that made the window (an empty event mask). With MS X2 Y2 the pointer
// then goes to root point X2, Y2 MS milliseconds after the event, as
// XWayland's goes onto the next surface after its leave.
//   send-leave WINDOW X Y [MS X2 Y2]
#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

int main(int argc, char **argv)
{
    if (argc != 4 && argc != 7) {
        fprintf(stderr, "usage: send-leave WINDOW X Y [MS X2 Y2]\n");
        return 2;
    }
    Display *display = XOpenDisplay(nullptr);
    if (!display) {
        fprintf(stderr, "send-leave: cannot open the display\n");
        return 2;
    }
    const Window window = strtoul(argv[1], nullptr, 0);
    const int x = atoi(argv[2]), y = atoi(argv[3]);
    Window child;
    int windowX = 0, windowY = 0;
    XTranslateCoordinates(display, DefaultRootWindow(display), window, x, y, &windowX, &windowY,
                          &child);
    XEvent event{};
    XCrossingEvent &leave = event.xcrossing;
    leave.type = LeaveNotify;
    leave.window = window;
    leave.root = DefaultRootWindow(display);
    leave.subwindow = None;
    leave.time = CurrentTime;
    leave.x = windowX;
    leave.y = windowY;
    leave.x_root = x;
    leave.y_root = y;
    leave.mode = NotifyNormal;
    leave.detail = NotifyAncestor;
    leave.same_screen = True;
    const Status sent = XSendEvent(display, window, False, 0, &event);
    XSync(display, False);
    if (sent && argc == 7) {
        usleep((useconds_t)atoi(argv[4]) * 1000);
        XWarpPointer(display, None, DefaultRootWindow(display), 0, 0, 0, 0, atoi(argv[5]),
                     atoi(argv[6]));
        XSync(display, False);
    }
    XCloseDisplay(display);
    if (!sent) {
        fprintf(stderr, "send-leave: the server did not take the event\n");
        return 1;
    }
    return 0;
}
