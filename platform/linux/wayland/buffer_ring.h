// Which of a window's shared-memory buffers takes the next picture, and
// what of the picture must be copied into it, with nothing of Wayland in
// it: a buffer the compositor holds is never written, one of another size
// is let go once free, and each buffer keeps the area where it differs from
// the picture, so that a commit copies what changed since that buffer was
// last brought up to date, and no more.
#pragma once

#include "platform/linux/api/win32_types.h"

#include <cstddef>

struct BufferSlot {
    bool made;        // a buffer exists in this slot
    bool busy;        // the compositor holds it
    int width, height;
    RECT stale;       // where it differs from the picture
};

// For a picture of width x height: slots to let go (drop[i], free and of
// another size), and the slot to draw in: a free one, else an empty one to
// make (make), else -1 when every slot is held.
struct BufferChoice {
    int slot;
    bool make;
};
BufferChoice ChooseBuffer(const BufferSlot *slots, size_t count, int width, int height, bool *drop);

// The chosen slot gets changed: what to copy into it (its stale area and
// changed, within the picture), and the others now lag by changed. A slot
// just made differs everywhere. The chosen slot is held from then on.
RECT TakeBufferForCommit(BufferSlot *slots, size_t count, int chosen, const RECT &changed);
