// The application shell: its process-wide state beyond what frames are made
// from (app/state.h), and its functions. The window procedure owns it.
#pragma once

#include "app/state.h"
#include "platform/winapi.h"
#include "render/render.h"

#include <cstdint>

#define TID_MAIN 1
#define NIID_MAIN 0
#define WM_TRAYNOTIFY (WM_USER + 1)
#define IDM_CLOSE 0
#define IDM_STAYONTOP 1
#define IDM_TRANSPARENT 2
#define IDM_MILLISECONDS 3
#define IDM_ABOUT 4
#define ALPHA_TRANSLUCENT 178

// Beside what frames are made from (app/state.h).
extern HINSTANCE hinstance;
extern char inipath[MAX_PATH];
extern HMENU hpopupmenu;
extern bool stayontop;
extern uint8_t alphatarget;
extern uint32_t lasttick;

// ---- Start-up -----------------------------------------------------------
bool InitApplication();
bool CreateMainWindow();
// The settings path for an executable: the file name's extension replaced by
// ".ini", or ".ini" appended to a name without one. False when the result
// would not fit in size bytes.
bool SettingsPathFromModulePath(const char *modulePath, char *settingsPath, size_t size);

// ---- Window procedure and frame cycle -----------------------------------
LRESULT CALLBACK MainWindowProc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam);
// One tick of the frame cycle: the fade step, render pacing, a frame.
void OnTimerTick(HWND hwnd);
// What the window's frame at position draws: its client area, the options
// and the fade as they stand, and the LED brushes.
FrameInputs WindowFrame(HWND hwnd, const DayPosition *position);
// Builds the back buffer for the window's client area (or, while the window
// is being created, the stored size) and writes the "Rect: ..." trace line.
void CreateBackBuffer();

// ---- Settings -----------------------------------------------------------
// Reads the three options, the window rectangle (screen coordinates) and
// the day chosen.
void ReadSettings(RECT *window);
// Writes the window's rectangle and the three options.
void WriteSettings(HWND hwnd);

// ---- The day the user chose ---------------------------------------------
// The range of daystart and dayend; not chosen, the midnight day.
extern DayRange dayrange;
// Reads the two keys; a value that is no time of day is taken as missing,
// and said on standard error, once until it changes.
void ReadChosenDay();
// Called every tick: once a second, reads the two keys again if the file's
// write time or size has changed. A file that is gone or cannot be read
// keeps the range.
void FollowChosenDayEdits();

// ---- Keeping the window reachable ---------------------------------------
// A window is reachable when a part of it this size (or all of a smaller
// one) lies in the work area of a monitor.
#define REACHABLE_WIDTH 32
#define REACHABLE_HEIGHT 16
// Moves an unreachable window onto the nearest monitor, inside its work
// area (its top-left corner there if it is larger); true when it moved. A
// reachable window stays exactly where it is.
bool MoveOntoMonitor(RECT *window);

// ---- Tray icon, popup menu and commands ---------------------------------
// The message a taskbar that starts (or starts again) sends to every
// top-level window: its icons are gone, and each program adds its own again.
extern UINT wmtaskbarcreated;
void AddTrayIcon(HWND hwnd);
void CreateTrayIconAndMenu(HWND hwnd);
void RemoveTrayIcon(HWND hwnd);
// The Shift-JIS text of a menu item, or null for an id the menu lacks.
const char *MenuItemText(UINT id);
// Sets or clears the check mark of one menu item, named by its command id.
BOOL SetMenuCheck(HMENU menu, UINT id, BYTE checked);
LRESULT OnCommand(HWND hwnd, WPARAM wparam, LPARAM lparam);
LRESULT OnTrayNotify(HWND hwnd, WPARAM wparam, LPARAM lparam);
// Opens the popup menu at the cursor; a chosen item arrives as WM_COMMAND.
void OpenPopupMenu(HWND hwnd);

// ---- Moving and resizing by mouse ---------------------------------------
#define GRIP_SIZE 4
#define MIN_TRACK_SIZE 10
// 0 to 8: the corners and edges column by column from the top left, 8 the body.
UINT HitTestZone(int32_t x, int32_t y);
void ShowZoneCursor(LPARAM point);
void StartMoveOrSize(HWND hwnd, LPARAM point);
void SetMinimumTrackingSize(MINMAXINFO *info);
// Trims a proposed window rectangle to the aspect ratio, keeping the edges
// opposite to the dragged ones in place.
void LockAspectRatio(WPARAM edge, RECT *rect);
