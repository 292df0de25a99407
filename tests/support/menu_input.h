// Input to the layer's popup menu as a user gives it on the headless front
// end: keys, and clicks at the centre of an item.
#pragma once

#include "platform/linux/headless/headless.h"

#include <string>

typedef std::basic_string<WCHAR> Wide;

inline Wide W(const char *ascii)
{
    Wide text;
    for (const char *c = ascii; *c; c++)
        text.push_back((WCHAR)(unsigned char)*c);
    return text;
}

inline POINT Centre(const RECT &r)
{
    return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

inline void Key(const HeadlessMenuState &m, UINT vk, char character = 0)
{
    HeadlessKey(m.hwnd, true, vk, character);
    HeadlessKey(m.hwnd, false, vk, 0);
}

inline void ClickItem(const HeadlessMenuState &m, int index, UINT down = WM_LBUTTONDOWN,
                      UINT up = WM_LBUTTONUP)
{
    POINT c = Centre(m.items[index].rect);
    HeadlessMouse(m.hwnd, WM_MOUSEMOVE, c.x, c.y);
    HeadlessMouse(m.hwnd, down, c.x, c.y);
    HeadlessMouse(m.hwnd, up, c.x, c.y);
}
