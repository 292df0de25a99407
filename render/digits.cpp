// Seven-segment digits: the segments' outlines and which of them each digit
// lights, and where a cell's corners fall in pixels. The cells themselves are
// drawn from digit_cells.cpp.
#include "render/render.h"

const double SEGMENT_TABLE[7][6][2] = {
    // upper left
    {{0.539527, 0.515587}, {0.227046, 1.307499}, {0.227046, 4.331506},
     {0.566197, 4.782797}, {1.179608, 4.249396}, {1.206278, 1.235678}},
    // upper right
    {{4.993428, 0.462247}, {4.353346, 1.155668}, {4.326676, 4.249396},
     {4.993428, 4.729457}, {5.400409, 4.384846}, {5.420149, 0.888968}},
    // lower left
    {{0.539527, 4.889477}, {0.166146, 5.342868}, {0.173706, 8.603546},
     {0.379506, 9.316708}, {1.181708, 8.603546}, {1.179608, 5.449549}},
    // lower right
    {{4.966758, 4.889477}, {4.353346, 5.422879}, {4.339066, 8.603546},
     {4.940087, 9.503399}, {5.347068, 8.603546}, {5.366809, 5.342868}},
    // top
    {{1.315059, 0.166146}, {0.619537, 0.435576}, {1.315059, 1.174148},
     {4.166656, 1.209008}, {4.913417, 0.435576}, {4.339066, 0.166146}},
    // middle
    {{1.261719, 4.331506}, {0.646207, 4.862807}, {1.261719, 5.339508},
     {4.285726, 5.339508}, {4.913417, 4.809467}, {4.285726, 4.331506}},
    // bottom
    {{1.208378, 8.710227}, {0.539527, 9.343378}, {1.208378, 9.718229},
     {4.232386, 9.718229}, {4.806737, 9.530069}, {4.232386, 8.710227}},
};

// The seven is the hooked one with the upper-left segment.
const uint8_t DIGIT_SEGMENTS[10] = {
    0x5F,  // 0: 0 1 2 3 4 6
    0x0A,  // 1: 1 3
    0x76,  // 2: 1 2 4 5 6
    0x7A,  // 3: 1 3 4 5 6
    0x2B,  // 4: 0 1 3 5
    0x79,  // 5: 0 3 4 5 6
    0x7D,  // 6: 0 2 3 4 5 6
    0x1B,  // 7: 0 1 3 4
    0x7F,  // 8: all
    0x7B,  // 9: 0 1 3 4 5 6
};

static int32_t Truncate(ext value)
{
    return (int32_t)(int64_t)value;
}

void DigitSegmentPoints(int32_t x, int32_t y, double scale, POINT points[7][6])
{
    for (int segment = 0; segment < 7; segment++) {
        for (int vertex = 0; vertex < 6; vertex++) {
            const double *v = SEGMENT_TABLE[segment][vertex];
            points[segment][vertex].x = Truncate((ext)v[0] * (ext)scale + (ext)x);
            points[segment][vertex].y = Truncate((ext)v[1] * (ext)scale + (ext)y);
        }
    }
}

void RecordDigitCall(int32_t x, int32_t y, double scale, uint32_t value, HGDIOBJ brush)
{
    if (!framecallrecorder || framecallrecorder->count >= FRAME_CALL_CAPACITY)
        return;
    FrameCallRecord &r = framecallrecorder->calls[framecallrecorder->count++];
    r = FrameCallRecord{};
    r.kind = FrameCallRecord::DIGIT;
    r.x = x;
    r.y = y;
    r.scale = scale;
    r.value = value;
    r.brush = brush;
}
