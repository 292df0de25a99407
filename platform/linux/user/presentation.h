// Pacing a window's pictures to the display's refresh, which every front
// end on a real display does alike: the first picture, and the first after
// a quiet spell, is shown at once, and each no later than one refresh after
// it came. A front end keeps one PicturePacing per window
// (zero-initialised), times in microseconds.
#pragma once

#include <cstdint>

struct PicturePacing {
    bool pending;           // a picture came that is not shown yet
    bool shown;             // one was shown: lastShown holds
    uint64_t pendingSince;  // when the oldest of those not shown came
    uint64_t lastShown;
};

void PacePicture(PicturePacing *pacing, uint64_t now);  // a picture came
// It may be shown now: a refresh has passed since the last (or none was).
bool PictureDue(const PicturePacing *pacing, uint64_t now, uint64_t period);
// It must be shown now: it waited as long as it may, but for a millisecond.
bool PictureOverdue(const PicturePacing *pacing, uint64_t now, uint64_t period);
void PictureShown(PicturePacing *pacing, uint64_t now);
// How long a wait may last, at most timeoutMs (negative: without end), so
// that a picture not shown is shown in time: 0 when it is due now.
int64_t PacedWaitMs(const PicturePacing *pacing, uint64_t now, uint64_t period,
                    int64_t timeoutMs);
