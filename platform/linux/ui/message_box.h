// The message box's window: its layout and picture, and what an open box
// shows, shared by the code that runs it and the code that draws it.
#pragma once

#include "platform/linux/api/win32_user.h"

#include <string>
#include <vector>

typedef std::basic_string<WCHAR> WideText;

struct MessageBoxLayout {
    RECT mark;  // the information mark; empty without one
    std::vector<RECT> lines;
    RECT band;  // the strip along the bottom that holds the button
    RECT button;
    int width;
    int height;
    double scale;  // the desktop's, which font was made at
};

MessageBoxLayout LayOutMessageBox(const std::vector<WideText> &lines, bool mark,
                                  const WideText &caption, HFONT font, double scale);
void PaintMessageBox(HDC windowDc, const std::vector<WideText> &lines,
                     const MessageBoxLayout &layout, bool buttonPushed, HFONT font);
