// The headless front end's stand-ins for the keyboard grab and the
// notification area, and the hook through which a test answers a popup menu
// or a message box; shared by front_end.cpp and shell_ui.cpp.
#pragma once

#include "platform/linux/host.h"

void HeadlessGrabKeyboard(FrontEndWindow *window);
bool HeadlessAddTrayIcon(FrontEndTrayIcon *icon);
void HeadlessRemoveTrayIcon(FrontEndTrayIcon *icon);

// Called as the front end is asked to wait. While a menu or a message box
// runs its loop, the test's handler (if it set one) is asked for input
// first; true means it brought some, and the wait is over without the clock
// moving.
bool HeadlessModalWait(int64_t timeoutMs);

// Forgets the icons, the grab and the handler.
void ResetHeadlessShell();

// Where the pointer is, for GetCursorPos (front_end.cpp).
void SetHeadlessPointer(POINT screen);
