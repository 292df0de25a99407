// The headless front end: windows kept in memory, a clock that moves only
// when told, and input that tests inject.
#include "base/base.h"
#include "platform/linux/api/win32_kernel.h"
#include "platform/linux/headless/headless.h"
#include "platform/linux/headless/shell_ui.h"
#include "platform/linux/host.h"
#include "platform/linux/user/session_end.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <map>
#include <poll.h>

struct HeadlessRecord {
    FrontEndWindow *window;
    HeadlessWindowState state;
    HeadlessPicture picture;
};

static int screenwidth, screenheight;
static std::vector<HeadlessMonitor> monitors;
static uint64_t ticks;
static int64_t utcms;  // UTC as milliseconds since 1601-01-01
static std::map<HWND, HeadlessRecord> records;
static int cursorshape;
static HWND pointergrab;
static POINT pointer;
static double uiscale = 1;

// A test whose loop would dispatch for ever (a window that never validates,
// say) stops here instead of hanging.
static const unsigned MAX_DISPATCHES_PER_PUMP = 1000000;

// Input queued for modal loops, and how long waits have gone without any.
struct ScriptedStep {
    HWND hwnd;
    HeadlessStep step;
};
static std::deque<ScriptedStep> script;
static uint64_t stepms;
static bool stepdue;     // nextstep holds the time the next step comes
static uint64_t nextstep;
static uint64_t idlewaited;
static const uint64_t MAX_IDLE_WAIT_MS = 60000;
// On the real clock, the longest a wait sleeps before its caller looks again.
static const int REAL_WAIT_MS = 100;

// A window manager that leaves placements undone (HeadlessIgnorePlacements),
// and the drags handed to it.
static bool ignoreplacements;
static bool managertakesdrags;
static HeadlessManagerDrag managerdrag;

// The display "went away" (HeadlessLoseDisplay): it is told nothing more.
static bool displaylost;
static bool lossdelivered;

// The clock follows the system's (HeadlessFollowRealTime) from lastreal on.
static bool realtime;
static uint64_t lastreal;

static void AdvanceClock(uint64_t ms);

static void FollowRealClock()
{
    if (!realtime)
        return;
    const uint64_t now = SystemMonotonicMs();
    AdvanceClock(now - lastreal);
    lastreal = now;
}

static uint64_t Now()
{
    FollowRealClock();
    return ticks;
}

static void SystemTime(FILETIME *out)
{
    *out = FileTimeOf((uint64_t)utcms * TICKS_PER_MS);
}

// Local time minus UTC, in the process's zone, at a UTC instant.
static int64_t OffsetMsAt(int64_t utc)
{
    const FILETIME utcTime = FileTimeOf((uint64_t)utc * TICKS_PER_MS);
    FILETIME localTime;
    SYSTEMTIME utcFields, localFields;
    if (!FileTimeToSystemTime(&utcTime, &utcFields) ||
        !SystemTimeToTzSpecificLocalTime(nullptr, &utcFields, &localFields) ||
        !SystemTimeToFileTime(&localFields, &localTime))
        return 0;
    return (int64_t)(TicksOf(localTime) / TICKS_PER_MS) - utc;
}

// The UTC instant a local time names: of two, the first; where the clocks skip
// it, the instant it would be had they not changed yet. Zones change at most
// once within a day either side here.
static int64_t UtcFromLocal(int64_t local)
{
    const int64_t DAY_MS = 86400000;
    const int64_t offsets[2] = {OffsetMsAt(local - DAY_MS), OffsetMsAt(local + DAY_MS)};
    int64_t found = INT64_MAX;
    for (int64_t offset : offsets)
        if (OffsetMsAt(local - offset) == offset && local - offset < found)
            found = local - offset;
    return found != INT64_MAX ? found : local - offsets[0];
}

static int64_t MsOf(const SYSTEMTIME &time)
{
    FILETIME t;
    if (!SystemTimeToFileTime(&time, &t)) {
        fprintf(stderr, "headless: %04u-%02u-%02u %02u:%02u:%02u.%03u is no time\n", time.wYear,
                time.wMonth, time.wDay, time.wHour, time.wMinute, time.wSecond,
                time.wMilliseconds);
        abort();
    }
    return (int64_t)(TicksOf(t) / TICKS_PER_MS);
}

static void ScreenSize(int *width, int *height)
{
    *width = screenwidth;
    *height = screenheight;
}

static int Monitors(FrontEndMonitor *out, int capacity)
{
    for (size_t i = 0; i < monitors.size() && (int)i < capacity; i++)
        out[i] = FrontEndMonitor{monitors[i].area, monitors[i].work, monitors[i].primary};
    return (int)monitors.size();
}

static HeadlessRecord *Find(HWND hwnd)
{
    auto found = records.find(hwnd);
    return found == records.end() ? nullptr : &found->second;
}

static bool RecordCreation(FrontEndWindow *window)
{
    HeadlessRecord record{};
    record.window = window;
    record.state.exists = true;
    record.state.rect = window->rect;
    record.state.topmost = window->topmost;
    records[window->hwnd] = record;
    return true;
}

static void RecordDestruction(FrontEndWindow *window)
{
    records.erase(window->hwnd);
    if (pointergrab == window->hwnd)
        pointergrab = nullptr;
}

static void RecordPlacement(FrontEndWindow *window)
{
    if (displaylost)
        return;
    HeadlessWindowState &state = Find(window->hwnd)->state;
    state.placements++;
    if (ignoreplacements)
        return;
    state.rect = window->rect;
    CorePlacementAnswered(window->hwnd, true);
}

static bool SettlePlacement(FrontEndWindow *window, RECT *shown)
{
    if (displaylost)
        return false;
    HeadlessWindowState &state = Find(window->hwnd)->state;
    state.settles++;
    *shown = state.rect;
    return true;
}

static bool MoveSizeByManager(FrontEndWindow *window, int edge, POINT press, POINT minSize,
                              POINT maxSize)
{
    if (displaylost || !managertakesdrags)
        return false;
    // The manager takes the pointer: the layer's grab goes.
    pointergrab = nullptr;
    managerdrag = HeadlessManagerDrag{window->hwnd, edge,          press,
                                      minSize,      maxSize, managerdrag.count + 1};
    return true;
}

static void RecordVisibility(FrontEndWindow *window)
{
    if (displaylost)
        return;
    Find(window->hwnd)->state.visible = window->visible;
}

static void RecordTopmost(FrontEndWindow *window)
{
    if (displaylost)
        return;
    Find(window->hwnd)->state.topmost = window->topmost;
}

static void RecordRaise(FrontEndWindow *window)
{
    if (displaylost)
        return;
    Find(window->hwnd)->state.raises++;
}

static void RecordPresentation(FrontEndWindow *window, const RECT *area)
{
    if (displaylost)
        return;
    HeadlessPicture &picture = Find(window->hwnd)->picture;
    const uint64_t now = Now();
    if (picture.presentations > 0 && now - picture.presentedAt > picture.longestGap)
        picture.longestGap = now - picture.presentedAt;
    picture.presentedAt = now;
    picture.width = window->width;
    picture.height = window->height;
    picture.pixels.assign(window->pixels, window->pixels + (size_t)window->width * window->height);
    picture.presentations++;
    picture.lastArea = *area;
}

static void SetCursorShape(int shape)
{
    cursorshape = shape;
}

static void CapturePointer(FrontEndWindow *window)
{
    pointergrab = window ? window->hwnd : nullptr;
}

static void CursorPos(POINT *point)
{
    *point = pointer;
}

static double UiScale()
{
    return uiscale;
}

static void AdvanceClock(uint64_t ms)
{
    ticks += ms;
    utcms += (int64_t)ms;
}

static void DeliverStep(const ScriptedStep &scripted)
{
    HeadlessRecord *record = Find(scripted.hwnd);
    if (!record)
        return;  // the window is gone, and what was meant for it with it
    const HeadlessStep &step = scripted.step;
    if (step.message == 0) {
        record->state.rect = step.placed;
        CoreMovedOrResized(scripted.hwnd, &step.placed);
        return;
    }
    if (step.message == WM_KEYDOWN || step.message == WM_KEYUP) {
        CoreKeyInput(scripted.hwnd, step.message == WM_KEYDOWN, false, step.virtualKey, 0, 0);
        return;
    }
    pointer = POINT{step.x, step.y};
    const RECT &rect = record->window->rect;
    CoreMouseInput(scripted.hwnd, step.message, step.x - rect.left, step.y - rect.top, step.keys,
                   0);
}

// Waits until the next scripted step or the timeout, whichever is first.
static void WaitForStep(int64_t timeoutMs)
{
    if (!stepdue) {
        nextstep = ticks + stepms;
        stepdue = true;
    }
    if (timeoutMs >= 0 && ticks + (uint64_t)timeoutMs < nextstep) {
        AdvanceClock((uint64_t)timeoutMs);
        return;
    }
    AdvanceClock(nextstep > ticks ? nextstep - ticks : 0);
    ScriptedStep next = script.front();
    script.pop_front();
    stepdue = false;
    idlewaited = 0;
    DeliverStep(next);
}

// The core's session bus connections are served at every wait, without
// waiting: the virtual clock does not wait for real time. Tests that await
// the bus poll it themselves (HeadlessServeBus).
static void ServeCore(int realTimeoutMs)
{
    static std::vector<pollfd> fds;
    fds.resize(CoreDescriptorCount());
    int64_t due = realTimeoutMs;
    fds.resize(CoreDescriptors(fds.data(), &due));
    if (!fds.empty() || due > 0)
        poll(fds.data(), fds.size(), due < 0 || due > realTimeoutMs ? realTimeoutMs : (int)due);
    CoreDescriptorsReady(fds.data(), fds.size());
}

static void Wait(int64_t timeoutMs)
{
    ServeCore(0);
    // As the X11 front end's wait: a session-end signal or the lost display.
    if (SessionEndSignalled() || (displaylost && !lossdelivered)) {
        lossdelivered = displaylost;
        CoreEndSession();
        return;
    }
    if (HeadlessModalWait(timeoutMs))
        return;
    if (timeoutMs == 0)
        return;
    if (realtime) {
        // Time passes as it does: the bus is what may come meanwhile.
        ServeCore(timeoutMs < 0 || timeoutMs > REAL_WAIT_MS ? REAL_WAIT_MS : (int)timeoutMs);
        FollowRealClock();
        return;
    }
    if (!script.empty()) {
        WaitForStep(timeoutMs);
        return;
    }
    if (timeoutMs < 0) {
        fprintf(stderr, "headless: GetMessageA would wait for ever: nothing is queued and no "
                        "timer is set\n");
        abort();
    }
    idlewaited += (uint64_t)timeoutMs;
    if (idlewaited > MAX_IDLE_WAIT_MS) {
        fprintf(stderr, "headless: a loop has waited a minute of virtual time for input that "
                        "nobody queued (HeadlessQueueInput)\n");
        abort();
    }
    AdvanceClock((uint64_t)timeoutMs);
}

// A number of its own for each window, as a display gives.
static uint32_t WindowId(FrontEndWindow *window)
{
    return (uint32_t)(uintptr_t)window->hwnd;
}

static void DesktopToScreen(POINT *point)
{
    (void)point;  // the virtual desktop is the screen
}

static const FrontEnd HEADLESS = {
    .now = Now,
    .systemTime = SystemTime,
    .screenSize = ScreenSize,
    .monitors = Monitors,
    .createWindow = RecordCreation,
    .destroyWindow = RecordDestruction,
    .placeWindow = RecordPlacement,
    .settlePlacement = SettlePlacement,
    .moveSizeByManager = MoveSizeByManager,
    .showWindow = RecordVisibility,
    .setTopmost = RecordTopmost,
    .raiseWindow = RecordRaise,
    .present = RecordPresentation,
    .resizePicture = CoreResizePicture,
    .writePicture = CoreWritePicture,
    .setCursor = SetCursorShape,
    .capturePointer = CapturePointer,
    .cursorPos = CursorPos,
    .wait = Wait,
    .grabKeyboard = HeadlessGrabKeyboard,
    .uiScale = UiScale,
    .addTrayIcon = HeadlessAddTrayIcon,
    .removeTrayIcon = HeadlessRemoveTrayIcon,
    .windowId = WindowId,
    .desktopToScreen = DesktopToScreen,
};

void HeadlessReset()
{
    ResetWindowManager();
    ResetHeadlessShell();
    ChooseSessionBus("");
    records.clear();
    realtime = false;
    ticks = 0;
    utcms = UtcFromLocal(MsOf(SYSTEMTIME{2000, 1, 6, 1, 0, 0, 0, 0}));
    cursorshape = 0;
    pointergrab = nullptr;
    pointer = POINT{};
    uiscale = 1;
    script.clear();
    stepdue = false;
    idlewaited = 0;
    displaylost = lossdelivered = false;
    ignoreplacements = false;
    managertakesdrags = true;
    managerdrag = HeadlessManagerDrag{};
}

void HeadlessStart(int screenWidth, int screenHeight)
{
    ResetWindowManager();
    UseFrontEnd(&HEADLESS);
    screenwidth = screenWidth;
    screenheight = screenHeight;
    const RECT screen{0, 0, screenWidth, screenHeight};
    monitors = {HeadlessMonitor{screen, screen, true}};
    HeadlessReset();
}

uint64_t HeadlessNow()
{
    return ticks;
}

void HeadlessSetTickCount(uint64_t ms)
{
    ticks = ms;
}

void HeadlessSetLocalTime(const SYSTEMTIME &time)
{
    utcms = UtcFromLocal(MsOf(time));
}

void HeadlessSetSystemTime(const SYSTEMTIME &time)
{
    utcms = MsOf(time);
}

void HeadlessAdvance(uint64_t ms)
{
    AdvanceClock(ms);
}

void HeadlessFollowRealTime()
{
    FollowRealClock();
    realtime = true;
    lastreal = SystemMonotonicMs();
    // Gaps are measured on the real clock only, from now.
    for (auto &record : records) {
        record.second.picture.longestGap = 0;
        record.second.picture.presentedAt = ticks;
    }
}

bool HeadlessPumpUntil(uint64_t until, int *quitCode)
{
    unsigned dispatched = 0;
    idlewaited = 0;
    for (;;) {
        MSG msg;
        // A handler may let time pass; past `until` the pump stops.
        while (Now() <= until && PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT) {
                if (quitCode)
                    *quitCode = (int)msg.wParam;
                return true;
            }
            if (++dispatched > MAX_DISPATCHES_PER_PUMP) {
                fprintf(stderr, "headless: message 0x%04x keeps coming back; the pump gives up\n",
                        msg.message);
                abort();
            }
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
        // The clock stops at the next timer, or the next check of a
        // placement the display left unanswered.
        uint64_t due, check;
        bool timed = NextTimerDue(&due);
        if (NextPlacementCheck(&check) && (!timed || check < due)) {
            due = check;
            timed = true;
        }
        if (Now() >= until)
            return false;
        if (realtime) {
            const uint64_t next = timed && due < until ? due : until;
            if (next > ticks)
                ServeCore((int)std::min<uint64_t>(next - ticks, REAL_WAIT_MS));
            continue;
        }
        if (timed && due <= until && due > ticks) {
            AdvanceClock(due - ticks);
            continue;
        }
        AdvanceClock(until - ticks);
    }
}

bool HeadlessPumpFor(uint64_t ms, int *quitCode)
{
    return HeadlessPumpUntil(ticks + ms, quitCode);
}

void HeadlessMouse(HWND hwnd, UINT message, int x, int y, WPARAM keys, int wheelDelta)
{
    HeadlessRecord *record = Find(hwnd);
    if (!record)
        return;
    pointer = POINT{record->window->rect.left + x, record->window->rect.top + y};
    CoreMouseInput(hwnd, message, x, y, keys, wheelDelta);
}

void HeadlessKey(HWND hwnd, bool down, UINT virtualKey, char character)
{
    CoreKeyInput(hwnd, down, false, virtualKey, 0, character);
}

void HeadlessCloseRequest(HWND hwnd)
{
    CoreCloseRequested(hwnd);
}

void HeadlessUserPlace(HWND hwnd, const RECT &rect)
{
    HeadlessRecord *record = Find(hwnd);
    if (!record)
        return;
    record->state.rect = rect;
    CoreMovedOrResized(hwnd, &rect);
}

void HeadlessIgnorePlacements(bool ignore, bool takesDrags)
{
    ignoreplacements = ignore;
    managertakesdrags = takesDrags;
}

HeadlessManagerDrag HeadlessManagerDrags()
{
    return managerdrag;
}

void HeadlessFocus(HWND hwnd, bool focused)
{
    CoreFocusChanged(hwnd, focused);
}

void HeadlessBreakCapture()
{
    pointergrab = nullptr;
    CoreCaptureBroken();
}

void HeadlessExpose(HWND hwnd, const RECT &area)
{
    CoreExposed(hwnd, &area);
}

HeadlessWindowState HeadlessWindow(HWND hwnd)
{
    HeadlessRecord *record = Find(hwnd);
    if (!record)
        return HeadlessWindowState{};
    HeadlessWindowState state = record->state;
    state.exStyle = record->window->exStyle;
    return state;
}

HeadlessPicture HeadlessPresented(HWND hwnd)
{
    HeadlessRecord *record = Find(hwnd);
    return record ? record->picture : HeadlessPicture{};
}

int HeadlessCursorShape()
{
    return cursorshape;
}

HWND HeadlessPointerGrab()
{
    return pointergrab;
}

void HeadlessQueueInput(HWND hwnd, const std::vector<HeadlessStep> &steps, uint64_t stepMs)
{
    for (const HeadlessStep &step : steps)
        script.push_back(ScriptedStep{hwnd, step});
    stepms = stepMs;
    idlewaited = 0;
}

size_t HeadlessQueuedInput()
{
    return script.size();
}

void SetHeadlessPointer(POINT screen)
{
    pointer = screen;
}

void HeadlessSetUiScale(double scale)
{
    uiscale = scale;
}

void HeadlessSetMonitors(const std::vector<HeadlessMonitor> &list)
{
    monitors = list;
    for (const HeadlessMonitor &m : monitors) {
        if (m.primary) {
            screenwidth = m.area.right - m.area.left;
            screenheight = m.area.bottom - m.area.top;
        }
    }
    CoreDisplayChanged();
}

void HeadlessLoseDisplay()
{
    displaylost = true;
}

void HeadlessUseSessionBus(const char *address)
{
    ChooseSessionBus(address ? address : "");
}

void HeadlessServeBus(int realMs)
{
    ServeCore(realMs);
}
