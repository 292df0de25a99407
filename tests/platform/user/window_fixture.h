// The window manager over the headless front end: a test window class whose
// procedure logs every message it gets, a fixture that makes such windows,
// and bitmaps to present from. Shared by the window manager's tests.
#pragma once

#include "platform/linux/headless/headless.h"
#include "platform/winapi.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

inline const char CLASS_NAME[] = "WindowTestClass";

// Every message a test window gets, described as "NAME details".
inline std::vector<std::string> logged;
// Lets a test answer a message itself; returns true when it did.
inline std::function<bool(HWND, UINT, WPARAM, LPARAM, LRESULT *)> handler;

inline std::string Describe(UINT m, WPARAM w, LPARAM l)
{
    auto xy = [](LPARAM p) {
        return std::to_string(GET_X_LPARAM(p)) + "," + std::to_string(GET_Y_LPARAM(p));
    };
    switch (m) {
    case WM_NCCREATE: return "WM_NCCREATE";
    case WM_CREATE: return "WM_CREATE";
    case WM_DESTROY: return "WM_DESTROY";
    case WM_NCDESTROY: return "WM_NCDESTROY";
    case WM_GETMINMAXINFO: return "WM_GETMINMAXINFO";
    case WM_SIZE: return "WM_SIZE " + std::to_string(w) + " " + std::to_string(LOWORD(l)) + "x" +
                         std::to_string(HIWORD(l));
    case WM_MOVE: return "WM_MOVE " + xy(l);
    case WM_SHOWWINDOW: return "WM_SHOWWINDOW " + std::to_string(w);
    case WM_WINDOWPOSCHANGING: return "WM_WINDOWPOSCHANGING";
    case WM_WINDOWPOSCHANGED: return "WM_WINDOWPOSCHANGED";
    case WM_ACTIVATE: return "WM_ACTIVATE " + std::to_string(LOWORD(w));
    case WM_SETFOCUS: return "WM_SETFOCUS";
    case WM_KILLFOCUS: return "WM_KILLFOCUS";
    case WM_ERASEBKGND: return "WM_ERASEBKGND";
    case WM_PAINT: return "WM_PAINT";
    case WM_TIMER: return "WM_TIMER " + std::to_string(w);
    case WM_CLOSE: return "WM_CLOSE";
    case WM_NCHITTEST: return "WM_NCHITTEST " + xy(l);
    case WM_SETCURSOR: return "WM_SETCURSOR " + std::to_string(LOWORD(l)) + " " + std::to_string(HIWORD(l));
    case WM_MOUSEMOVE: return "WM_MOUSEMOVE " + std::to_string(w) + " " + xy(l);
    case WM_LBUTTONDOWN: return "WM_LBUTTONDOWN " + std::to_string(w) + " " + xy(l);
    case WM_LBUTTONUP: return "WM_LBUTTONUP " + std::to_string(w) + " " + xy(l);
    case WM_LBUTTONDBLCLK: return "WM_LBUTTONDBLCLK " + std::to_string(w) + " " + xy(l);
    case WM_RBUTTONDOWN: return "WM_RBUTTONDOWN " + std::to_string(w) + " " + xy(l);
    case 0x00A1: return "WM_NCLBUTTONDOWN " + std::to_string(w) + " " + xy(l);
    case WM_SYSCOMMAND: return "WM_SYSCOMMAND " + std::to_string(w);
    case WM_CAPTURECHANGED: return "WM_CAPTURECHANGED";
    case WM_KEYDOWN: return "WM_KEYDOWN " + std::to_string(w);
    case WM_KEYUP: return "WM_KEYUP " + std::to_string(w);
    case WM_CHAR: return "WM_CHAR " + std::to_string(w);
    default: return "message " + std::to_string(m);
    }
}

inline LRESULT CALLBACK Recorder(HWND hwnd, UINT m, WPARAM w, LPARAM l)
{
    logged.push_back(Describe(m, w, l));
    LRESULT result;
    if (handler && handler(hwnd, m, w, l, &result))
        return result;
    return DefWindowProcA(hwnd, m, w, l);
}

inline WNDCLASSEXA TestClass(const char *name, UINT style = 0)
{
    WNDCLASSEXA wc{};
    wc.cbSize = sizeof wc;
    wc.style = style;
    wc.lpfnWndProc = Recorder;
    wc.hCursor = LoadCursorA(nullptr, IDC_SIZEWE);
    wc.lpszClassName = name;
    return wc;
}

class WindowTest : public testing::Test {
protected:
    void SetUp() override
    {
        HeadlessStart(1280, 1024);
        logged.clear();
        handler = nullptr;
        WNDCLASSEXA wc = TestClass(CLASS_NAME);
        ASSERT_NE(RegisterClassExA(&wc), 0);
    }
    void TearDown() override
    {
        handler = nullptr;
        HeadlessReset();
    }

    // A hidden 298 x 100 pop-up tool window at 10, 20, as the gadget makes.
    HWND Make(DWORD exStyle = WS_EX_TOOLWINDOW, DWORD style = WS_POPUP, const char *cls = CLASS_NAME)
    {
        return CreateWindowExA(exStyle, cls, "test", style, 10, 20, 298, 100, nullptr, nullptr,
                               GetModuleHandleA(nullptr), nullptr);
    }
    // Made, shown, painted, and the log cleared.
    HWND MakeShown(DWORD exStyle = WS_EX_TOOLWINDOW)
    {
        HWND hwnd = Make(exStyle);
        ShowWindow(hwnd, SW_SHOWNORMAL);
        UpdateWindow(hwnd);
        logged.clear();
        return hwnd;
    }
    static void Pump(uint64_t ms) { HeadlessPumpFor(ms); }
};

using Log = std::vector<std::string>;

// The test window answers WM_PAINT with BeginPaint and EndPaint into ps.
inline void PaintInto(PAINTSTRUCT *ps)
{
    handler = [ps](HWND h, UINT m, WPARAM, LPARAM, LRESULT *result) {
        if (m != WM_PAINT)
            return false;
        BeginPaint(h, ps);
        EndPaint(h, ps);
        *result = 0;
        return true;
    };
}

inline std::string Text(const RECT &r)
{
    return std::to_string(r.left) + "," + std::to_string(r.top) + "-" + std::to_string(r.right) +
           "," + std::to_string(r.bottom);
}

struct Dib {
    HDC dc;
    HBITMAP bitmap;
    HGDIOBJ original;
    uint32_t *bits;
    int width, height;
    Dib(int w, int h) : width(w), height(h)
    {
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        info.bmiHeader.biWidth = w;
        info.bmiHeader.biHeight = -h;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        void *pixels = nullptr;
        bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &pixels, nullptr, 0);
        bits = (uint32_t *)pixels;
        dc = CreateCompatibleDC(nullptr);
        original = SelectObject(dc, bitmap);
    }
    ~Dib()
    {
        SelectObject(dc, original);
        DeleteDC(dc);
        DeleteObject(bitmap);
    }
    uint32_t &At(int x, int y) { return bits[(size_t)y * width + x]; }
    // A different value in every pixel, alpha included.
    void Pattern()
    {
        for (int y = 0; y < height; y++)
            for (int x = 0; x < width; x++)
                At(x, y) = 0x10000000u * (uint32_t)((x + y) % 15) + (uint32_t)(y << 12 | x);
    }
};

inline HWND MakeSized(DWORD exStyle, int w, int h)
{
    HWND hwnd = CreateWindowExA(exStyle, CLASS_NAME, "", WS_POPUP, 0, 0, w, h, nullptr, nullptr,
                                nullptr, nullptr);
    ShowWindow(hwnd, SW_SHOWNORMAL);
    return hwnd;
}
