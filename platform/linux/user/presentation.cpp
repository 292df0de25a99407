// What front ends share in showing pictures: pacing them to the display's
// refresh.
#include "platform/linux/user/presentation.h"

void PacePicture(PicturePacing *pacing, uint64_t now)
{
    if (!pacing->pending)
        pacing->pendingSince = now;
    pacing->pending = true;
}

bool PictureDue(const PicturePacing *pacing, uint64_t now, uint64_t period)
{
    return pacing->pending && (!pacing->shown || now - pacing->lastShown >= period);
}

bool PictureOverdue(const PicturePacing *pacing, uint64_t now, uint64_t period)
{
    return PictureDue(pacing, now, period) && now + 1000 >= pacing->pendingSince + period;
}

void PictureShown(PicturePacing *pacing, uint64_t now)
{
    pacing->pending = false;
    pacing->shown = true;
    pacing->lastShown = now;
}

int64_t PacedWaitMs(const PicturePacing *pacing, uint64_t now, uint64_t period, int64_t timeoutMs)
{
    if (!pacing->pending)
        return timeoutMs;
    if (PictureDue(pacing, now, period))
        return 0;
    // Woken as late as the picture may wait (a millisecond to spare for the
    // wait's own granularity), so that a tick coming before then shows it
    // without a wake-up of its own; never before a refresh has passed.
    const uint64_t earliest = pacing->lastShown + period;
    const uint64_t latest = pacing->pendingSince + period;
    uint64_t at = latest > earliest + 1000 ? latest - 1000 : earliest;
    const int64_t ms = (int64_t)((at - now + 999) / 1000);
    return timeoutMs < 0 || ms < timeoutMs ? ms : timeoutMs;
}
