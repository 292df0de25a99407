// frame-count: counts what reaches the screen of an X display for a number
// of seconds, as the server sees it: every drawing request on any window
// damages the root window's area, and the DAMAGE extension reports each one
// with the server's time. A frame is a burst of such reports, a new one
// starting when more than FRAME_GAP_MS have passed since the last report.
// Nothing runs in the program being measured, and it costs that program
// nothing: the counting happens in the server and in this client.
//
// usage: frame-count SECONDS
// prints: "reports N frames M"
#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>

#include <poll.h>
#include <time.h>

#include <cstdio>
#include <cstdlib>

static const unsigned long FRAME_GAP_MS = 2;

static double Seconds()
{
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return (double)now.tv_sec + (double)now.tv_nsec / 1e9;
}

int main(int argc, char **argv)
{
    const double duration = argc == 2 ? atof(argv[1]) : 0.0;
    if (duration <= 0) {
        fputs("usage: frame-count SECONDS\n", stderr);
        return 2;
    }
    Display *display = XOpenDisplay(nullptr);
    if (!display) {
        fputs("frame-count: cannot open the display\n", stderr);
        return 1;
    }
    int eventBase, errorBase;
    if (!XDamageQueryExtension(display, &eventBase, &errorBase)) {
        fputs("frame-count: the display has no DAMAGE extension\n", stderr);
        return 1;
    }
    // Raw rectangles: one report per damaged rectangle of every request,
    // never merged with the ones before.
    XDamageCreate(display, DefaultRootWindow(display), XDamageReportRawRectangles);
    XSync(display, False);

    unsigned long reports = 0, frames = 0;
    Time last = 0;
    const double end = Seconds() + duration;
    for (;;) {
        while (XPending(display)) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type != eventBase + XDamageNotify)
                continue;
            const XDamageNotifyEvent &damage = (const XDamageNotifyEvent &)event;
            if (reports == 0 || damage.timestamp - last > FRAME_GAP_MS)
                frames++;
            last = damage.timestamp;
            reports++;
        }
        const double left = end - Seconds();
        if (left <= 0)
            break;
        pollfd connection{ConnectionNumber(display), POLLIN, 0};
        poll(&connection, 1, (int)(left * 1000) + 1);
    }
    printf("reports %lu frames %lu\n", reports, frames);
    XCloseDisplay(display);
    return 0;
}
