// Internal model of windows, shared by the window-manager files. A window is
// reached only through its handle: every call looks it up again after any
// message it sent, since a window procedure may destroy the window.
#pragma once

#include "base/base.h"
#include "platform/linux/api/win32_user.h"
#include "platform/linux/host.h"

#include <string>

// Win32 values the layer uses internally but the gadget does not name.
#define WS_CHILD 0x40000000L
#define WS_CLIPSIBLINGS 0x04000000L
#define WS_THICKFRAME 0x00040000L
#define SWP_NOCLIENTSIZE 0x0800
#define SWP_NOCLIENTMOVE 0x1000
#define WA_INACTIVE 0
#define WA_ACTIVE 1
#define HTNOWHERE 0
#define HTLEFT 10
#define HTBOTTOMRIGHT 17
#define WM_NCMOUSEMOVE 0x00A0
#define WM_NCLBUTTONDOWN 0x00A1
#define WM_SYSCHAR 0x0106
#define SC_SIZE 0xF000
#define SC_MOVE 0xF010
#define SC_CLOSE 0xF060
#define ENDSESSION_CRITICAL 0x40000000

struct WindowClass {
    std::string name;
    ATOM atom;
    UINT style;
    WNDPROC proc;
    HINSTANCE instance;
    HCURSOR cursor;
    HBRUSH background;
};

// Placements asked of the front end that it has not answered yet.
struct PlacementWait {
    bool pending;
    bool heard;        // the display said something of the window since
    uint64_t since;    // the oldest unanswered request, or the last word since
    RECT before;       // where the window was when the first of them was asked
    RECT asked;        // the latest of them
};

struct Window {
    FrontEndWindow host;  // hwnd, placement, visibility and the picture
    const WindowClass *windowClass;
    WNDPROC proc;
    DWORD style;
    std::string title;
    bool destroying;
    // The update region, kept as its bounding box in client coordinates.
    RECT invalid;
    bool erasePending;    // WM_ERASEBKGND is still to be sent
    bool eraseUnhandled;  // it was sent and returned 0: the next paint erases
    bool internalPaint;   // RDW_INTERNALPAINT without an update region
    PlacementWait placement;
};

// The live window behind a handle, or null for null, stale or foreign ones.
Window *LookupWindow(HWND hwnd);
// The live windows, oldest first; null past the last.
HWND WindowAt(size_t index);
LRESULT CallWindow(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
const WindowClass *FindWindowClass(LPCSTR nameOrAtom);
// Registers one of the layer's own window classes (menus, message boxes) on
// first use; false if the name is taken by a class with another procedure.
bool EnsureLayerWindowClass(LPCSTR name, WNDPROC proc);
void ResetWindowClasses();

// Placement: applies a WINDOWPOS the way SetWindowPos does; fromFrontEnd says the
// front end already shows it (the window manager moved or sized the window).
BOOL ApplyWindowPos(HWND hwnd, WINDOWPOS pos, bool fromFrontEnd);
BOOL ShowWindowCommand(HWND hwnd, bool show, bool activate);
// The window where the display shows it (screen coordinates), with the
// messages of a move or size the window manager made.
BOOL ApplyShownRect(HWND hwnd, const RECT &shown);
// Answers to placements (placement_answers.cpp): a request about to go to
// the front end, from where the window was; the display's news of the
// window (a place it reports that is not what was asked); the follow-up of
// requests left unanswered, due at NextPlacementCheck; and what that taught
// of the window manager: that it leaves the program's own moves undone.
void NotePlacementRequested(Window *window, const RECT &before);
void NotePlacementNews(Window *window, const RECT &shown);
void CheckPlacements();
bool ManagerIgnoresMoves();
void ResetPlacementAnswers();

// Activation and keyboard focus (one window at a time).
void ActivateWindow(HWND hwnd);
void DeactivateWindow(HWND hwnd);
HWND ActiveWindow();
void ResetActivation();

// Queue parts.
void DropQueuedMessages(HWND hwnd);
void ResetMessageQueue();
// Whether PostQuitMessage was called and its WM_QUIT not yet retrieved.
bool QuitPending();
// Input waiting in the queue for retrieval; true when one was taken.
bool TakeInput(HWND filter, UINT first, UINT last, bool remove, MSG *out);
void DropInput(HWND hwnd);
void ResetInput();
// The character of the key message retrieved last, if msg is that message.
char TranslatedCharacter(const MSG *msg);
// Where the pointer was last seen, in screen coordinates.
POINT LastPointerPosition();
// The pointer (screen coordinates) and the MK_* buttons as of the mouse
// message retrieved last: the state its handler reasons about.
struct RetrievedMouse {
    POINT screen;
    WPARAM buttons;
};
RetrievedMouse RetrievedMouseState();
bool MessageInRange(UINT message, UINT first, UINT last);
bool WindowMatchesFilter(HWND hwnd, HWND filter);

// Timers.
bool TakeDueTimer(HWND filter, bool remove, uint64_t now, MSG *out);
bool TimerHasProc(HWND hwnd, UINT_PTR id, TIMERPROC proc);
void KillWindowTimers(HWND hwnd);
void ResetTimers();

// Painting.
void InvalidateClient(Window *window, const RECT *area, bool erase);
bool NeedsPaint(const Window *window);
// Sends WM_ERASEBKGND now for a pending erase (as the system does when it
// shows or grows a window).
void EraseNow(HWND hwnd);

// Device contexts of windows.
HDC CreateWindowDc(HWND hwnd, const RECT *clip);
void ReleaseWindowDcs(HWND hwnd);
void FillWindowRect(HDC hdc, const RECT *area, COLORREF colour);

// The window's picture.
void ResizeSurface(Window *window);
void FreeSurface(Window *window);
void PresentSurface(Window *window, const RECT *area);
// The picture's pixels, to change area of them (window coordinates).
uint32_t *WriteSurface(Window *window, const RECT *area);
// Forces the picture opaque (a window that stops being layered).
void MakeSurfaceOpaque(Window *window);

// Cursor and capture.
void ReleaseCaptureOf(HWND hwnd);
void ResetCursorState();
// Where a click that reached the layer by another way than the display
// happened (a notification area on the session bus): GetCursorPos gives it
// until the display next reports the pointer, which it may not know to be
// there.
void SetReportedCursorPos(POINT screen);
void ForgetReportedCursorPos();
// The cursor the system shows over a hit-test code.
LPCSTR CursorForHit(int hit);

// The system's modal move (SC_MOVE) or size (SC_SIZE + a WMSZ_* edge) loop,
// run by the default handling of WM_SYSCOMMAND until the button goes up.
LRESULT RunMoveSizeLoop(HWND hwnd, WPARAM command);

uint64_t NowMs();
