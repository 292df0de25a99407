// zone-watch: converts the time as the gadget does at each frame, every 10
// ms, and prints a line whenever local time stands at a new offset from UTC:
//   OFFSET_SECONDS YYYY-MM-DDTHH:MM:SS SECONDS_LEFT
// until it is ended. The end-to-end test of a zone changed under a running
// process reads it.
#include "base/base.h"
#include "render/render.h"

#include <climits>
#include <cstdio>
#include <unistd.h>

static int64_t SecondsOf(const FILETIME &time)
{
    return (int64_t)(TicksOf(time) / TICKS_PER_SECOND);
}

int main()
{
    DayClock clock{};
    int64_t shown = INT64_MIN;
    for (;;) {
        FILETIME now, local;
        GetSystemTimeAsFileTime(&now);
        DayPosition position;
        if (LocateInDay(&clock, &now, &position) &&
            SystemTimeToFileTime(&position.local, &local)) {
            const int64_t offset = SecondsOf(local) - SecondsOf(now);
            if (offset != shown) {
                const SYSTEMTIME &t = position.local;
                printf("%+lld %04u-%02u-%02uT%02u:%02u:%02u %d\n", (long long)offset, t.wYear,
                       t.wMonth, t.wDay, t.wHour, t.wMinute, t.wSecond, position.secondsLeft);
                fflush(stdout);
                shown = offset;
            }
        }
        usleep(10000);
    }
}
