// A pixel buffer standing in for the back buffer, with guard pixels around
// the area under test so that a write outside a rectangle shows.
#pragma once

#include "render/render.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

class PixelBuffer : public testing::Test {
protected:
    static constexpr uint32_t GUARD = 0xDEADBEEF;
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;

    void Allocate(int w, int h)
    {
        width = w;
        height = h;
        pixels.assign((size_t)w * h, GUARD);
        dibbits = pixels.data();
        memset(&dibinfo, 0, sizeof dibinfo);
        dibinfo.dsBm.bmWidth = w;
        dibinfo.dsBm.bmHeight = h;
        dibinfo.dsBm.bmWidthBytes = w * 4;
    }
    uint32_t At(int x, int y) const { return pixels[(size_t)y * width + x]; }
    void Set(int x, int y, uint32_t p) { pixels[(size_t)y * width + x] = p; }

    // Every pixel outside rect still holds the guard value.
    void ExpectUntouchedOutside(const RECT &rect) const
    {
        for (int y = 0; y < height; y++)
            for (int x = 0; x < width; x++) {
                bool inside = x >= rect.left && x < rect.right && y >= rect.top && y < rect.bottom;
                if (!inside) {
                    ASSERT_EQ(At(x, y), GUARD) << "written outside at " << x << "," << y;
                }
            }
    }
};
