// Showing a window's pictures. The picture is the core's; a commit copies
// what changed since a buffer was last brought up to date into one the
// compositor does not hold (a third is made when both others are held),
// attaches it with the damage, and asks for a frame callback. The next
// picture goes when that callback is done, so that the compositor's pace is
// the pictures' pace: at most one a frame, none while it sends none (the
// surface hidden), and the one then committed is the newest.
#include "platform/linux/wayland/wayland.h"

#include <cstring>
#include <ctime>
#include <sys/mman.h>
#include <unistd.h>

static uint64_t NowUs()
{
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return (uint64_t)now.tv_sec * 1000000 + (uint64_t)now.tv_nsec / 1000;
}

static void Commit(WaylandWindow *w);

static void OnRelease(void *data, wl_buffer *)
{
    WaylandBuffer *b = (WaylandBuffer *)data;
    b->busy = false;
    // A picture held back because every buffer was held goes now.
    WaylandWindow *w = b->owner;
    if (w->pacing.pending && !w->frame)
        Commit(w);
}

static const wl_buffer_listener BUFFER_LISTENER = {.release = OnRelease};

static void FreeBuffer(WaylandBuffer *b)
{
    if (!b->buffer)
        return;
    // The compositor may hold it still: it keeps what it copied or mapped
    // itself, and nothing more is written here.
    wl_buffer_destroy(b->buffer);
    munmap(b->pixels, b->bytes);
    *b = WaylandBuffer{};
}

void FreeWaylandBuffers(WaylandWindow *w)
{
    for (WaylandBuffer &b : w->buffers)
        FreeBuffer(&b);
}

static bool MakeBuffer(WaylandWindow *w, WaylandBuffer *b, int width, int height)
{
    const size_t bytes = (size_t)width * (size_t)height * 4;
    const int fd = memfd_create("daywane-picture", MFD_CLOEXEC);
    if (fd < 0)
        return false;
    void *memory = MAP_FAILED;
    if (ftruncate(fd, (off_t)bytes) == 0)
        memory = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (memory == MAP_FAILED) {
        close(fd);
        return false;
    }
    wl_shm_pool *pool = wl_shm_create_pool(wayland.shm, fd, (int32_t)bytes);
    close(fd);
    *b = WaylandBuffer{};
    b->buffer = wl_shm_pool_create_buffer(pool, 0, width, height, width * 4,
                                          WL_SHM_FORMAT_ARGB8888);
    wl_shm_pool_destroy(pool);
    wl_buffer_add_listener(b->buffer, &BUFFER_LISTENER, b);
    b->owner = w;
    b->pixels = (uint32_t *)memory;
    b->bytes = bytes;
    b->width = width;
    b->height = height;
    b->stale = RECT{0, 0, width, height};
    return true;
}

// A buffer of the picture's size that the compositor does not hold, made
// where needed; null when all are held (the release brings the picture).
static WaylandBuffer *FreeBufferFor(WaylandWindow *w)
{
    const int width = w->window->width, height = w->window->height;
    for (WaylandBuffer &b : w->buffers)
        if (b.buffer && !b.busy && (b.width != width || b.height != height))
            FreeBuffer(&b);
    for (WaylandBuffer &b : w->buffers)
        if (b.buffer && !b.busy)
            return &b;
    for (WaylandBuffer &b : w->buffers)
        if (!b.buffer)
            return MakeBuffer(w, &b, width, height) ? &b : nullptr;
    return nullptr;
}

static void CopyRows(uint32_t *to, const uint32_t *from, int width, const RECT &area)
{
    for (LONG y = area.top; y < area.bottom; y++)
        memcpy(to + (size_t)y * width + area.left, from + (size_t)y * width + area.left,
               (size_t)(area.right - area.left) * 4);
}

// The buffer scale or viewport that shows the picture's pixels one for one;
// true when the surface's size on the desktop changes with it.
static bool ApplyScale(WaylandWindow *w)
{
    const SurfaceScale scale =
        ChooseSurfaceScale(w->window->width, w->window->height, w->output ? w->output->scale : 1,
                           w->preferredScale, wayland.viewporter != nullptr);
    bool changed = false;
    if (scale.bufferScale != w->bufferScale) {
        wl_surface_set_buffer_scale(w->surface, scale.bufferScale);
        w->bufferScale = scale.bufferScale;
        changed = true;
    }
    if (scale.viewport && !w->viewport)
        w->viewport = wp_viewporter_get_viewport(wayland.viewporter, w->surface);
    if (scale.viewport && (!w->viewported || w->viewWidth != scale.logicalWidth ||
                           w->viewHeight != scale.logicalHeight)) {
        wp_viewport_set_destination(w->viewport, scale.logicalWidth, scale.logicalHeight);
        changed = true;
    } else if (!scale.viewport && w->viewported) {
        wp_viewport_set_destination(w->viewport, -1, -1);
        changed = true;
    }
    w->viewported = scale.viewport;
    w->viewWidth = scale.logicalWidth;
    w->viewHeight = scale.logicalHeight;
    return changed;
}

static void OnFrameDone(void *data, wl_callback *callback, uint32_t)
{
    WaylandWindow *w = (WaylandWindow *)data;
    if (callback != w->frame)
        return;
    wl_callback_destroy(callback);
    w->frame = nullptr;
    w->framesDone++;
    // The pace the compositor shows the surface at, from callbacks that
    // followed one another (a quiet spell between them is no frame).
    const uint64_t now = NowUs();
    const uint64_t since = now - w->lastFrameUs;
    if (w->lastFrameUs && since < 200000)
        w->framePeriodUs = w->framePeriodUs > 0 ? w->framePeriodUs * 0.9 + since * 0.1 : since;
    w->lastFrameUs = now;
    if (w->pacing.pending)
        Commit(w);
}

static const wl_callback_listener FRAME_LISTENER = {.done = OnFrameDone};

// The newest picture, what changed of it, on a buffer free to take it.
static void Commit(WaylandWindow *w)
{
    FrontEndWindow *window = w->window;
    if (wayland.lost || !w->configured || !window->pixels || window->width <= 0 ||
        window->height <= 0)
        return;
    WaylandBuffer *b = FreeBufferFor(w);
    if (!b)
        return;
    const RECT all{0, 0, window->width, window->height};
    RECT copy;
    UnionRect(&copy, &b->stale, &w->changed);
    if (IntersectRect(&copy, &copy, &all))
        CopyRows(b->pixels, window->pixels, window->width, copy);
    SetRectEmpty(&b->stale);
    for (WaylandBuffer &other : w->buffers)
        if (&other != b && other.buffer)
            UnionRect(&other.stale, &other.stale, &w->changed);
    RECT damage = w->changed;
    if (ApplyScale(w))
        damage = all;
    SetRectEmpty(&w->changed);
    wl_surface_attach(w->surface, b->buffer, 0, 0);
    if (IntersectRect(&damage, &damage, &all))
        wl_surface_damage_buffer(w->surface, damage.left, damage.top, RectWidth(damage),
                                 RectHeight(damage));
    w->frame = wl_surface_frame(w->surface);
    wl_callback_add_listener(w->frame, &FRAME_LISTENER, w);
    if (w->configurePending && w->layerSurface)
        zwlr_layer_surface_v1_ack_configure(w->layerSurface, w->configureSerial);
    w->configurePending = false;
    wl_surface_commit(w->surface);
    b->busy = true;
    w->commits++;
    PictureShown(&w->pacing, NowUs());
}

void WaylandPresent(WaylandWindow *w, const RECT *area)
{
    UnionRect(&w->changed, &w->changed, area);
    PacePicture(&w->pacing, NowUs());
    if (!w->frame)
        Commit(w);
}

bool WaylandAttachFirstPicture(WaylandWindow *w)
{
    if (w->frame) {
        wl_callback_destroy(w->frame);
        w->frame = nullptr;
    }
    const RECT all{0, 0, w->window->width, w->window->height};
    UnionRect(&w->changed, &w->changed, &all);
    for (WaylandBuffer &b : w->buffers)
        UnionRect(&b.stale, &b.stale, &all);
    PacePicture(&w->pacing, NowUs());
    const uint64_t before = w->commits;
    Commit(w);
    return w->commits != before;
}

void CommitWaylandState(WaylandWindow *w)
{
    if (wayland.lost)
        return;
    if (w->configurePending && w->layerSurface && w->configured) {
        zwlr_layer_surface_v1_ack_configure(w->layerSurface, w->configureSerial);
        w->configurePending = false;
    }
    wl_surface_commit(w->surface);
}

void PresentWayland(FrontEndWindow *window, const RECT *area)
{
    WaylandWindow *w = (WaylandWindow *)window->native;
    if (wayland.lost || !w)
        return;
    WaylandPresent(w, area);
}
