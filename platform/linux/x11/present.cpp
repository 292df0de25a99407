// Showing a window's picture: through a shared-memory image where MIT-SHM
// works (a local server), through XPutImage otherwise.
#include "platform/linux/x11/x11.h"

#include <cstdlib>
#include <cstring>
#include <sys/ipc.h>
#include <sys/shm.h>

static bool LittleEndian()
{
    const uint16_t probe = 1;
    return *(const uint8_t *)&probe == 1;
}

// Whether image pixels are our pixels as they are: 32 bits, 0xAARRGGBB in
// the host's byte order.
static bool SameLayout(const XImage *image)
{
    return image->bits_per_pixel == 32 && image->red_mask == 0xFF0000 &&
           image->green_mask == 0xFF00 && image->blue_mask == 0xFF &&
           image->byte_order == (LittleEndian() ? LSBFirst : MSBFirst);
}

void FreeX11Image(X11Window *xw)
{
    if (!xw->image)
        return;
    if (xw->shared) {
        // A server that went away holds the segment no longer.
        if (!x11.lost) {
            XShmDetach(x11.display, &xw->segment);
            XSync(x11.display, False);
        }
        shmdt(xw->segment.shmaddr);
        xw->image->data = nullptr;
    }
    XDestroyImage(xw->image);
    xw->image = nullptr;
    xw->shared = false;
}

static XImage *CreateSharedImage(X11Window *xw, int width, int height)
{
    XShmSegmentInfo &segment = xw->segment;
    XImage *image = XShmCreateImage(x11.display, x11.visual, (unsigned)x11.depth, ZPixmap,
                                    nullptr, &segment, (unsigned)width, (unsigned)height);
    if (!image)
        return nullptr;
    segment.shmid = shmget(IPC_PRIVATE, (size_t)image->bytes_per_line * (size_t)height,
                           IPC_CREAT | 0600);
    if (segment.shmid < 0) {
        XDestroyImage(image);
        return nullptr;
    }
    segment.shmaddr = image->data = (char *)shmat(segment.shmid, nullptr, 0);
    segment.readOnly = False;
    bool attached = false;
    if (segment.shmaddr != (char *)-1) {
        TrapErrors();
        XShmAttach(x11.display, &segment);
        attached = UntrapErrors() == 0;
    }
    // The segment goes when both sides have let go of it.
    shmctl(segment.shmid, IPC_RMID, nullptr);
    if (!attached) {
        if (segment.shmaddr != (char *)-1)
            shmdt(segment.shmaddr);
        image->data = nullptr;
        XDestroyImage(image);
        return nullptr;
    }
    return image;
}

static XImage *CreatePlainImage(int width, int height)
{
    XImage *image = XCreateImage(x11.display, x11.visual, (unsigned)x11.depth, ZPixmap, 0,
                                 nullptr, (unsigned)width, (unsigned)height, 32, 0);
    if (!image)
        return nullptr;
    image->data = (char *)calloc((size_t)image->bytes_per_line * (size_t)height, 1);
    if (!image->data) {
        XDestroyImage(image);
        return nullptr;
    }
    return image;
}

static bool EnsureImage(X11Window *xw, int width, int height)
{
    if (xw->image && xw->image->width == width && xw->image->height == height)
        return true;
    FreeX11Image(xw);
    if (x11.shm) {
        xw->image = CreateSharedImage(xw, width, height);
        xw->shared = xw->image != nullptr;
        // A server that cannot share memory with us (a remote one) never will.
        if (!xw->image)
            x11.shm = false;
    }
    if (!xw->image)
        xw->image = CreatePlainImage(width, height);
    return xw->image != nullptr;
}

static void CopyIntoImage(const HostWindow *window, XImage *image, const RECT &area)
{
    bool same = SameLayout(image);
    for (LONG y = area.top; y < area.bottom; y++) {
        const uint32_t *from = window->pixels + (size_t)y * window->width;
        if (same) {
            uint32_t *to = (uint32_t *)(image->data + (size_t)y * image->bytes_per_line);
            memcpy(to + area.left, from + area.left, (size_t)(area.right - area.left) * 4);
        } else {
            for (LONG x = area.left; x < area.right; x++)
                XPutPixel(image, (int)x, (int)y, PixelToVisual(image, from[x], x11.argb));
        }
    }
}

void PresentX11(HostWindow *window, const RECT *area)
{
    X11Window *xw = (X11Window *)window->native;
    // An unmapped window shows nothing; it is painted again when it is mapped.
    if (x11.lost || !xw || !window->visible || !window->pixels)
        return;
    if (!EnsureImage(xw, window->width, window->height))
        return;
    CopyIntoImage(window, xw->image, *area);
    int x = (int)area->left, y = (int)area->top;
    unsigned w = (unsigned)(area->right - area->left), h = (unsigned)(area->bottom - area->top);
    if (xw->shared) {
        // The round trip goes out with the put, so the server is woken once,
        // and the image is free again when it returns.
        XShmPutImage(x11.display, xw->window, xw->gc, xw->image, x, y, x, y, w, h, False);
        XSync(x11.display, False);
        return;
    }
    XPutImage(x11.display, xw->window, xw->gc, xw->image, x, y, x, y, w, h);
    XFlush(x11.display);
}
