// A window's buffers and what each lacks of the picture: tested alone.
#include "platform/linux/wayland/buffer_ring.h"

BufferChoice ChooseBuffer(const BufferSlot *slots, size_t count, int width, int height, bool *drop)
{
    int free = -1, empty = -1;
    for (size_t i = 0; i < count; i++) {
        const BufferSlot &s = slots[i];
        drop[i] = s.made && !s.busy && (s.width != width || s.height != height);
        if (s.made && !s.busy && !drop[i] && free < 0)
            free = (int)i;
        if ((!s.made || drop[i]) && empty < 0)
            empty = (int)i;
    }
    if (free >= 0)
        return BufferChoice{free, false};
    return BufferChoice{empty, empty >= 0};
}

static RECT Union(const RECT &a, const RECT &b)
{
    if (a.right <= a.left || a.bottom <= a.top)
        return b;
    if (b.right <= b.left || b.bottom <= b.top)
        return a;
    return RECT{a.left < b.left ? a.left : b.left, a.top < b.top ? a.top : b.top,
                a.right > b.right ? a.right : b.right, a.bottom > b.bottom ? a.bottom : b.bottom};
}

RECT TakeBufferForCommit(BufferSlot *slots, size_t count, int chosen, const RECT &changed)
{
    BufferSlot &taken = slots[chosen];
    const RECT all{0, 0, taken.width, taken.height};
    RECT copy = Union(taken.stale, changed);
    // Within the picture.
    copy = RECT{copy.left > 0 ? copy.left : 0, copy.top > 0 ? copy.top : 0,
                copy.right < all.right ? copy.right : all.right,
                copy.bottom < all.bottom ? copy.bottom : all.bottom};
    if (copy.right <= copy.left || copy.bottom <= copy.top)
        copy = RECT{};
    taken.stale = RECT{};
    taken.busy = true;
    for (size_t i = 0; i < count; i++)
        if ((int)i != chosen && slots[i].made)
            slots[i].stale = Union(slots[i].stale, changed);
    return copy;
}
