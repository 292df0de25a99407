// A real 32-bit top-down DIB section in a memory device context, made through
// the platform's GDI, standing in as hdcback for drawing tests.
#pragma once

#include "render/render.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

struct Dib {
    HDC dc = nullptr;
    HBITMAP bitmap = nullptr;
    HGDIOBJ original = nullptr;
    uint32_t *bits = nullptr;
    int width = 0, height = 0;

    Dib(int w, int h) : width(w), height(h)
    {
        BITMAPINFO info;
        memset(&info, 0, sizeof info);
        info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        info.bmiHeader.biWidth = w;
        info.bmiHeader.biHeight = -h;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        HDC screen = GetDC(nullptr);
        void *pixels = nullptr;
        bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &pixels, nullptr, 0);
        dc = CreateCompatibleDC(screen);
        ReleaseDC(nullptr, screen);
        bits = (uint32_t *)pixels;
        original = SelectObject(dc, bitmap);
        SelectObject(dc, GetStockObject(NULL_PEN));
    }
    ~Dib()
    {
        SelectObject(dc, original);
        SelectObject(dc, GetStockObject(BLACK_PEN));
        SelectObject(dc, GetStockObject(WHITE_BRUSH));
        DeleteDC(dc);
        DeleteObject(bitmap);
    }
    Dib(const Dib &) = delete;
    Dib &operator=(const Dib &) = delete;

    void Clear(uint32_t pixel)
    {
        GdiFlush();
        for (int i = 0; i < width * height; i++)
            bits[i] = pixel;
    }
    uint32_t At(int x, int y) const
    {
        GdiFlush();
        return bits[(size_t)y * width + x];
    }
    bool SameAs(const Dib &other) const
    {
        GdiFlush();
        return width == other.width && height == other.height &&
               memcmp(bits, other.bits, (size_t)width * height * 4) == 0;
    }
};
