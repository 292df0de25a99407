// Showing a window's pictures. The core draws each window's picture in
// memory this front end gives it: where MIT-SHM works (a local server) and
// the visual takes our pixels as they are, a shared-memory image that the
// server reads itself, so a picture is copied once, by the core, and never
// again. The core says what changed; what reaches the server is the newest
// picture, at most once per refresh of the monitor the window is on, and of
// it only the part that changed since the last it was sent. The server says
// with a completion event when it is done reading; a picture written before
// then is written into a second image brought up to date, so that nothing
// waits for the server and nothing it reads changes under it. Without shared
// memory the pixels go by XPutImage.
#include "platform/linux/user/presentation.h"
#include "platform/linux/x11/x11.h"

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <sys/ipc.h>
#include <sys/mman.h>
#include <sys/shm.h>
#include <unordered_map>

namespace {

struct Picture {
    uint32_t *pixels;     // width x height, rows of width pixels
    XImage *image;        // over pixels, where the visual takes them as they are
    XShmSegmentInfo segment;
    bool shared;          // pixels are a shared-memory segment the server reads
    bool busy;            // the server may still be reading them
    uint64_t busySince;
    RECT behind;          // where it differs from the window's picture
};

// A window's pictures: [current] is the one the core draws in.
struct Presentation {
    int width, height;
    Picture pictures[2];
    int current;
    XImage *converted;    // for a visual of other pixels: what is sent
    PicturePacing pacing;
    RECT changed;         // what the core changed since the last sent
    RECT resend;          // what the server lost from the screen
};

std::unordered_map<FrontEndWindow *, Presentation> presentations;

// A completion that never comes (a server that dropped it) must not stop
// the pictures for good: after this long the image is taken back.
const uint64_t LONGEST_BUSY_US = 1000000;

uint64_t NowUs()
{
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return (uint64_t)now.tv_sec * 1000000 + (uint64_t)now.tv_nsec / 1000;
}

bool LittleEndian()
{
    const uint16_t probe = 1;
    return *(const uint8_t *)&probe == 1;
}

// Whether image pixels are our pixels as they are, rows of width pixels:
// 32 bits, 0xAARRGGBB in the host's byte order.
bool SameLayout(const XImage *image)
{
    return image->bits_per_pixel == 32 && image->red_mask == 0xFF0000 &&
           image->green_mask == 0xFF00 && image->blue_mask == 0xFF &&
           image->byte_order == (LittleEndian() ? LSBFirst : MSBFirst) &&
           image->bytes_per_line == image->width * 4;
}

size_t Bytes(int width, int height)
{
    return (size_t)width * (size_t)height * 4;
}

// A shared-memory image over zeroed pixels of its own, or false.
bool MakeSharedPicture(Picture *p, int width, int height)
{
    XImage *image = XShmCreateImage(x11.display, x11.visual, (unsigned)x11.depth, ZPixmap,
                                    nullptr, &p->segment, (unsigned)width, (unsigned)height);
    if (!image)
        return false;
    if (!SameLayout(image)) {
        XDestroyImage(image);
        return false;
    }
    p->segment.shmid = shmget(IPC_PRIVATE, Bytes(width, height), IPC_CREAT | 0600);
    if (p->segment.shmid < 0) {
        XDestroyImage(image);
        return false;
    }
    p->segment.shmaddr = image->data = (char *)shmat(p->segment.shmid, nullptr, 0);
    p->segment.readOnly = False;
    bool attached = false;
    if (p->segment.shmaddr != (char *)-1) {
        TrapErrors();
        XShmAttach(x11.display, &p->segment);
        attached = UntrapErrors() == 0;
    }
    // The segment goes when both sides have let go of it.
    shmctl(p->segment.shmid, IPC_RMID, nullptr);
    if (!attached) {
        if (p->segment.shmaddr != (char *)-1)
            shmdt(p->segment.shmaddr);
        image->data = nullptr;
        XDestroyImage(image);
        return false;
    }
    p->image = image;
    p->pixels = (uint32_t *)image->data;
    p->shared = true;
    return true;
}

// Pixels in memory of their own, mapped so that they give their pages back
// when freed; with an image over them where the visual takes them as they are.
bool MakePlainPicture(Picture *p, int width, int height)
{
    void *memory = mmap(nullptr, Bytes(width, height), PROT_READ | PROT_WRITE,
                        MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (memory == MAP_FAILED)
        return false;
    p->pixels = (uint32_t *)memory;
    if (x11.lost)
        return true;
    XImage *image = XCreateImage(x11.display, x11.visual, (unsigned)x11.depth, ZPixmap, 0,
                                 (char *)memory, (unsigned)width, (unsigned)height, 32, 0);
    if (image && !SameLayout(image)) {
        image->data = nullptr;
        XDestroyImage(image);
        image = nullptr;
    }
    p->image = image;
    return true;
}

bool MakePicture(Picture *p, int width, int height)
{
    *p = Picture{};
    if (!x11.lost && x11.shm) {
        if (MakeSharedPicture(p, width, height))
            return true;
        // A server that cannot share memory with us (a remote one) never will.
        x11.shm = false;
        *p = Picture{};
    }
    return MakePlainPicture(p, width, height);
}

void FreePicture(Picture *p, int width, int height)
{
    if (!p->pixels)
        return;
    if (p->shared) {
        // A server that went away holds the segment no longer.
        if (!x11.lost) {
            XShmDetach(x11.display, &p->segment);
            XSync(x11.display, False);
        }
        shmdt(p->segment.shmaddr);
    } else {
        munmap(p->pixels, Bytes(width, height));
    }
    if (p->image) {
        p->image->data = nullptr;
        XDestroyImage(p->image);
    }
    *p = Picture{};
}

void FreePictures(Presentation *p)
{
    for (Picture &picture : p->pictures)
        FreePicture(&picture, p->width, p->height);
    if (p->converted)
        XDestroyImage(p->converted);
    p->converted = nullptr;
}

bool Free(const Picture &picture, uint64_t now)
{
    return !picture.busy || now - picture.busySince >= LONGEST_BUSY_US;
}

void CopyRows(uint32_t *to, const uint32_t *from, int width, const RECT &area)
{
    for (LONG y = area.top; y < area.bottom; y++)
        memcpy(to + (size_t)y * width + area.left, from + (size_t)y * width + area.left,
               (size_t)(area.right - area.left) * 4);
}

// The image sent for area of a picture: its own, or its pixels in the
// visual's terms.
XImage *ImageToSend(Presentation *p, const Picture &picture, const RECT &area)
{
    if (picture.image)
        return picture.image;
    if (!p->converted) {
        p->converted = XCreateImage(x11.display, x11.visual, (unsigned)x11.depth, ZPixmap, 0,
                                    nullptr, (unsigned)p->width, (unsigned)p->height, 32, 0);
        if (!p->converted)
            return nullptr;
        p->converted->data = (char *)calloc((size_t)p->converted->bytes_per_line, (size_t)p->height);
        if (!p->converted->data) {
            XDestroyImage(p->converted);
            p->converted = nullptr;
            return nullptr;
        }
    }
    for (LONG y = area.top; y < area.bottom; y++)
        for (LONG x = area.left; x < area.right; x++)
            XPutPixel(p->converted, (int)x, (int)y,
                      PixelToVisual(p->converted, picture.pixels[(size_t)y * p->width + x],
                                    x11.argb));
    return p->converted;
}

bool Showable(const FrontEndWindow *window)
{
    return !x11.lost && window->native && window->visible && window->pixels;
}

uint64_t Period(const FrontEndWindow *window)
{
    return (uint64_t)(1e6 / X11RefreshRate(X11RootRect(window)) + 0.5);
}

// Sends the newest picture: what changed since the last sent, and what the
// server lost from the screen.
void Send(FrontEndWindow *window, Presentation *p, uint64_t now)
{
    PictureShown(&p->pacing, now);
    RECT send = p->changed;
    UnionRect(&send, &send, &p->resend);
    SetRectEmpty(&p->changed);
    SetRectEmpty(&p->resend);
    const RECT all{0, 0, p->width, p->height};
    if (!IntersectRect(&send, &send, &all))
        return;
    X11Window *xw = (X11Window *)window->native;
    Picture &picture = p->pictures[p->current];
    XImage *image = ImageToSend(p, picture, send);
    if (!image)
        return;
    const int x = (int)send.left, y = (int)send.top;
    const unsigned w = (unsigned)(send.right - send.left), h = (unsigned)(send.bottom - send.top);
    if (picture.shared) {
        XShmPutImage(x11.display, xw->window, xw->gc, image, x, y, x, y, w, h, True);
        picture.busy = true;
        picture.busySince = now;
    } else {
        XPutImage(x11.display, xw->window, xw->gc, image, x, y, x, y, w, h);
    }
    // The wait that follows sends the request: once a wait, however many windows.
}

}  // namespace

void ResizeX11Picture(FrontEndWindow *window, int width, int height)
{
    Presentation &p = presentations[window];
    Picture fresh{};
    if (width > 0 && height > 0 && MakePicture(&fresh, width, height) && window->pixels) {
        // What both sizes share is kept; the rest starts transparent black.
        const int rows = height < p.height ? height : p.height;
        const int columns = width < p.width ? width : p.width;
        for (int y = 0; y < rows; y++)
            memcpy(fresh.pixels + (size_t)y * width, window->pixels + (size_t)y * p.width,
                   (size_t)columns * 4);
    }
    FreePictures(&p);
    window->pixels = fresh.pixels;
    if (!fresh.pixels) {
        presentations.erase(window);
        return;
    }
    const PicturePacing pacing = p.pacing;
    p = Presentation{};
    p.width = width;
    p.height = height;
    p.pictures[0] = fresh;
    // A shared image refers to its segment by address: the one it now has.
    if (fresh.shared)
        fresh.image->obdata = (XPointer)&p.pictures[0].segment;
    p.pacing = pacing;
    // A window of a new size shows nothing of the old until it is sent whole.
    p.resend = RECT{0, 0, width, height};
}

void WriteX11Picture(FrontEndWindow *window, const RECT *area)
{
    auto found = presentations.find(window);
    if (found == presentations.end())
        return;
    Presentation &p = found->second;
    const uint64_t now = NowUs();
    const int other = 1 - p.current;
    if (!Free(p.pictures[p.current], now)) {
        // The server may be reading this one: write the other, made current first.
        Picture &spare = p.pictures[other];
        if (!spare.pixels) {
            if (!MakePicture(&spare, p.width, p.height))
                return;  // no memory: the picture is written where it is
            spare.behind = RECT{0, 0, p.width, p.height};
        }
        if (!Free(spare, now))
            return;
        CopyRows(spare.pixels, p.pictures[p.current].pixels, p.width, spare.behind);
        SetRectEmpty(&spare.behind);
        p.current = other;
        window->pixels = spare.pixels;
    }
    if (p.pictures[1 - p.current].pixels)
        UnionRect(&p.pictures[1 - p.current].behind, &p.pictures[1 - p.current].behind, area);
}

void PresentX11(FrontEndWindow *window, const RECT *area)
{
    auto found = presentations.find(window);
    if (found == presentations.end())
        return;
    // What a window not shown yet changes goes out once it is.
    Presentation &p = found->second;
    UnionRect(&p.changed, &p.changed, area);
    const uint64_t now = NowUs();
    PacePicture(&p.pacing, now);
    if (Showable(window) && PictureDue(&p.pacing, now, Period(window)))
        Send(window, &p, now);
}

void ResendX11Area(X11Window *xw, const RECT *area)
{
    auto found = presentations.find(xw->host);
    if (found == presentations.end())
        return;
    // The picture is the same, but the screen lost it: it goes as a new one.
    UnionRect(&found->second.resend, &found->second.resend, area);
    PacePicture(&found->second.pacing, NowUs());
}

int64_t PresentDueX11(int64_t timeoutMs)
{
    const uint64_t now = NowUs();
    for (auto &[window, p] : presentations) {
        // A window not shown waits for its Expose, whatever it changed.
        if (!p.pacing.pending || !Showable(window))
            continue;
        const uint64_t period = Period(window);
        // A wait that returns at once comes between messages, before a
        // paint that may bring a newer picture: only one that may wait no
        // longer goes then.
        if (timeoutMs == 0 ? PictureOverdue(&p.pacing, now, period)
                           : PictureDue(&p.pacing, now, period))
            Send(window, &p, now);
        if (p.pacing.pending)
            timeoutMs = PacedWaitMs(&p.pacing, now, period, timeoutMs);
    }
    return timeoutMs;
}

bool HandleX11PresentEvent(const XEvent &event)
{
    if (!x11.shmEventBase || event.type != x11.shmEventBase + ShmCompletion)
        return false;
    const XShmCompletionEvent &done = (const XShmCompletionEvent &)event;
    for (auto &[window, p] : presentations)
        for (Picture &picture : p.pictures)
            if (picture.shared && picture.segment.shmseg == done.shmseg)
                picture.busy = false;
    return true;
}
