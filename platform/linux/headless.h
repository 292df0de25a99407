// A front end with no display, for tests: a virtual primary monitor, a
// virtual clock, injected input, and a record of what each window was told
// and last showed.
#pragma once

#include "win32_user.h"

#include <cstdint>
#include <vector>

// Selects the headless front end after destroying whatever the window manager
// holds. The clock starts at tick count 0 and local time 2000-01-01
// 00:00:00.000, a Saturday.
void HeadlessStart(int screenWidth, int screenHeight);
// Destroys every window, class, timer and queued message, forgets what was
// presented and sets the clock back to its start.
void HeadlessReset();

// The virtual clock: GetTickCount gives its low 32 bits. Local time moves on
// with it; setting one does not change the other.
uint64_t HeadlessNow();
void HeadlessSetTickCount(uint64_t ms);
void HeadlessSetLocalTime(const SYSTEMTIME &time);
// Lets time pass without running the queue, as a slow handler or a late
// message loop would.
void HeadlessAdvance(uint64_t ms);
// Dispatches messages (through TranslateMessage) until the clock reaches
// `until`, jumping at once to each timer's due time. Stops at WM_QUIT and
// returns true then, with its exit code.
bool HeadlessPumpUntil(uint64_t until, int *quitCode = nullptr);
bool HeadlessPumpFor(uint64_t ms, int *quitCode = nullptr);

// Input as a display would bring it, at client coordinates; keys is the MK_*
// state after the event.
void HeadlessMouse(HWND hwnd, UINT message, int x, int y, WPARAM keys = 0, int wheelDelta = 0);
void HeadlessKey(HWND hwnd, bool down, UINT virtualKey, char character = 0);
// The window manager's doing: a close request, a move or resize, focus, and
// an uncovered area.
void HeadlessCloseRequest(HWND hwnd);
void HeadlessUserPlace(HWND hwnd, const RECT &rect);
void HeadlessFocus(HWND hwnd, bool focused);
void HeadlessExpose(HWND hwnd, const RECT &area);

// What the front end was last told of a window.
struct HeadlessWindowState {
    bool exists = false;
    RECT rect{};
    bool visible = false;
    bool topmost = false;
    DWORD exStyle = 0;
    unsigned placements = 0;  // times the layer placed it after creating it
    unsigned raises = 0;
};
HeadlessWindowState HeadlessWindow(HWND hwnd);

// The picture a window presented last, by BitBlt or UpdateLayeredWindow
// (premultiplied 0xAARRGGBB), and how many presentations there were.
struct HeadlessPicture {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;
    unsigned presentations = 0;
    RECT lastArea{};  // client area the last presentation changed
    uint32_t At(int x, int y) const { return pixels[(size_t)y * width + x]; }
};
HeadlessPicture HeadlessPresented(HWND hwnd);

// The cursor shown (an IDC_* number, 0 for none) and the window holding the
// pointer grab.
int HeadlessCursorShape();
HWND HeadlessPointerGrab();
