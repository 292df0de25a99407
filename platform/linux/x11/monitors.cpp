// The monitors: the primary one, from XRandR where there is one, else the
// whole screen.
#include "platform/linux/x11/x11.h"

#include <X11/extensions/Xrandr.h>

void RefreshPrimaryMonitor()
{
    Display *d = x11.display;
    x11.primary = RECT{0, 0, DisplayWidth(d, x11.screen), DisplayHeight(d, x11.screen)};
    if (!x11.randr)
        return;
    XRRScreenResources *resources = XRRGetScreenResourcesCurrent(d, x11.root);
    if (!resources)
        return;
    RROutput primary = XRRGetOutputPrimary(d, x11.root);
    RRCrtc crtc = None;
    if (primary) {
        XRROutputInfo *output = XRRGetOutputInfo(d, resources, primary);
        if (output) {
            crtc = output->crtc;
            XRRFreeOutputInfo(output);
        }
    }
    // With no primary output, the first monitor that shows something.
    for (int i = 0; !crtc && i < resources->ncrtc; i++) {
        XRRCrtcInfo *info = XRRGetCrtcInfo(d, resources, resources->crtcs[i]);
        if (info && info->mode != None && info->width > 0)
            crtc = resources->crtcs[i];
        if (info)
            XRRFreeCrtcInfo(info);
    }
    if (crtc) {
        XRRCrtcInfo *info = XRRGetCrtcInfo(d, resources, crtc);
        if (info && info->width > 0 && info->height > 0)
            x11.primary = RECT{info->x, info->y, info->x + (LONG)info->width,
                               info->y + (LONG)info->height};
        if (info)
            XRRFreeCrtcInfo(info);
    }
    XRRFreeScreenResources(resources);
}
