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
    WaylandWindow *w = b->owner;
    w->slots[b->index].busy = false;
    // A picture held back because every buffer was held goes now.
    if (w->pacing.pending && !w->frame)
        Commit(w);
}

static const wl_buffer_listener BUFFER_LISTENER = {.release = OnRelease};

static void FreeBuffer(WaylandWindow *w, int index)
{
    WaylandBuffer &b = w->buffers[index];
    if (b.buffer) {
        // The compositor may hold it still: it keeps what it copied or
        // mapped itself, and nothing more is written here.
        wl_buffer_destroy(b.buffer);
        munmap(b.pixels, b.bytes);
    }
    b = WaylandBuffer{};
    w->slots[index] = BufferSlot{};
}

void FreeWaylandBuffers(WaylandWindow *w)
{
    for (int i = 0; i < 3; i++)
        FreeBuffer(w, i);
}

static bool MakeBuffer(WaylandWindow *w, int index, int width, int height)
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
    WaylandBuffer &b = w->buffers[index];
    b = WaylandBuffer{w, index, nullptr, (uint32_t *)memory, bytes};
    b.buffer = wl_shm_pool_create_buffer(pool, 0, width, height, width * 4, WL_SHM_FORMAT_ARGB8888);
    wl_shm_pool_destroy(pool);
    wl_buffer_add_listener(b.buffer, &BUFFER_LISTENER, &b);
    w->slots[index] = BufferSlot{true, false, width, height, RECT{0, 0, width, height}};
    return true;
}

// A buffer of the picture's size that the compositor does not hold, made
// where needed; -1 when all are held (the release brings the picture).
static int FreeBufferFor(WaylandWindow *w)
{
    bool drop[3];
    const BufferChoice choice = ChooseBuffer(w->slots, 3, w->window->width, w->window->height, drop);
    for (int i = 0; i < 3; i++)
        if (drop[i])
            FreeBuffer(w, i);
    if (choice.make && !MakeBuffer(w, choice.slot, w->window->width, w->window->height))
        return -1;
    return choice.slot;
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
    // The compositor's frame is the pace: a picture that came meanwhile goes now.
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
    const int slot = FreeBufferFor(w);
    if (slot < 0)
        return;
    WaylandBuffer *b = &w->buffers[slot];
    const RECT all{0, 0, window->width, window->height};
    const RECT copy = TakeBufferForCommit(w->slots, 3, slot, w->changed);
    CopyRows(b->pixels, window->pixels, window->width, copy);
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
    for (BufferSlot &slot : w->slots)
        if (slot.made)
            slot.stale = all;
    PacePicture(&w->pacing, NowUs());
    Commit(w);
    return !w->pacing.pending;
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
