// Display rendering: the proportional layout, the back buffer with its fonts,
// the direct pixel fills and the seven-segment digits. Everything draws into
// the back buffer only, never onto the screen.
#pragma once

#include "platform/winapi.h"

#include <cstdint>

// ---- Layout -------------------------------------------------------------
// Proportions of the picture, as fractions of the client width unless noted.
constexpr double DIGIT_WIDTH = 5.5;     // digit cell width, digit units
constexpr double DIGIT_HEIGHT = 10.0;   // digit cell height, digit units
constexpr double DIGIT_GAP = 0.2;       // gap between digits, fraction of DIGIT_WIDTH
constexpr double FRAME_MARGIN = 0.005;
constexpr double PANEL_MARGIN = 0.01;
constexpr double CAPTION_HEIGHT = 0.06;
constexpr double CAPTION_PAD_X = 0.05;
constexpr double CAPTION_PAD_Y = 0.01;

// Layout arithmetic runs with a 64-bit significand; only digitScale and the
// steps of the aspect ratio are rounded to double.
typedef long double ext;

// Width of the whole digit row in digit units (about 39.05), never rounded to
// a double: a double 39.05 moves digits by a pixel at some widths.
ext DigitRowUnits();

struct Layout {
    RECT clientRect;
    RECT captionRect;
    RECT captionTextRect;
    RECT panelRect;
    RECT barRect;  // cut to the fraction of the day left
    RECT digitRect;
    RECT labelRect;  // the seconds label's shadow; the label itself is moved by (-1, -1)
    double digitScale;
    ext digitPitch;
    POINT digitOrigin[5];  // large digits, slot 0 (ten-thousands) to 4 (units)
    POINT digitShadowOrigin[5];
    POINT smallOrigin[2];  // half-size digits, slot 0 (tenths) and 1 (hundredths)
    POINT smallShadowOrigin[2];
    int captionFontHeight;
    int secFontHeight;
};

// The whole layout for a client of width x height with secondsLeft (1 to
// daySeconds) whole seconds left in a day of daySeconds.
void ComputeLayout(int width, int height, int secondsLeft, Layout *layout,
                   int daySeconds = 86400);
int CaptionFontHeight(int width);
int SecFontHeight(int width);
// Client height over client width that resizing keeps, about 0.338.
double ComputeAspectRatio();

// ---- Back buffer --------------------------------------------------------
extern HDC hdcback;
extern void *dibbits;
extern DIBSECTION dibinfo;
extern HBITMAP hbmporg;
extern HFONT hfontorg;
extern HBRUSH hbrushorg;
extern HPEN hpenorg;
extern HFONT hcaptionfont;
extern HFONT hsecfont;

// Builds the buffer of a given size; nothing for an empty size.
void BuildBackBuffer(int width, int height);
void DestroyBackBuffer();

// ---- Pixel fills --------------------------------------------------------
// Colours are GDI values 0x00BBGGRR; pixels are 0xAARRGGBB. None of them clip.
void FillBevel(const RECT *rect, int32_t band, COLORREF topLeft, COLORREF bottomRight,
               COLORREF face);
void FillGradient(const RECT *rect, COLORREF topLeft, COLORREF topRight, COLORREF bottomLeft,
                  COLORREF bottomRight);
void ApplyAlpha(const RECT *rect, uint32_t alpha, int32_t opaque);
// The same, leaving alone the pixels of rect inside any of the holes (buffer
// coordinates, empty ones ignored): those a frame paints over afterwards.
void FillBevelAround(const RECT *rect, const RECT *holes, int holeCount, int32_t band,
                     COLORREF topLeft, COLORREF bottomRight, COLORREF face);
void ApplyAlphaAround(const RECT *rect, const RECT *holes, int holeCount, uint32_t alpha,
                      int32_t opaque);
// rect's pixels, row by row from the top, into pixels (rect's size) or back.
void CopyPixelsOut(const RECT *rect, uint32_t *pixels);
void CopyPixelsIn(const RECT *rect, const uint32_t *pixels);
uint32_t ColourToPixel(COLORREF colour);
// Runs of pixels along a row of the back buffer: count pixels from the
// start'th of the buffer (rows of its stride, top first). FillRuns fills them.
struct PixelRun {
    uint32_t start;
    uint32_t count;
};
PixelRun RunAt(int32_t x, int32_t y, int32_t count);
void FillRuns(const PixelRun *runs, size_t count, uint32_t pixel);

// ---- Seven-segment digits -----------------------------------------------
// Outline of each segment in digit units: 7 segments x 6 vertices x (x, y).
extern const double SEGMENT_TABLE[7][6][2];
// Lit segments of each digit, bit n for segment n of SEGMENT_TABLE.
extern const uint8_t DIGIT_SEGMENTS[10];
// The 42 outline points of a digit cell at (x, y), truncated to pixels.
void DigitSegmentPoints(int32_t x, int32_t y, double scale, POINT points[7][6]);
// Draws value (0 to 9) with its cell's top-left corner at (x, y), scale
// pixels per digit unit, with the brush selected in hdcback.
void DrawDigit(int32_t x, int32_t y, double scale, uint32_t value);
// The same digit in the back buffer, in the colour of brush (recorded as
// the brush it was drawn with): its pixels as GDI fills its segments, kept
// per cell until the buffer is rebuilt.
void FillDigit(int32_t x, int32_t y, double scale, uint32_t value, HBRUSH brush,
               COLORREF colour);

// ---- Bar colour cycle ---------------------------------------------------
constexpr double HUE_PERIOD = 15000.0;            // milliseconds per turn
constexpr double HUE_CORNER_STEP = 1.0 / 6.0;     // between neighbouring corners

// Strength of one channel at hue position x: rises over the first sixth of a
// turn, stays full to the half, falls until two thirds, then stays off.
ext HueRamp(double x);
// The fully saturated colour at hue position h, as a GDI colour.
COLORREF HueColour(ext hue);
// Top-left, top-right, bottom-left and bottom-right colours of the bar with
// msLeft milliseconds left in the day.
void ComputeBarColours(int32_t msLeft, COLORREF corners[4]);

// ---- Frame composition --------------------------------------------------
// The fixed colours of the picture, as GDI values. The digits and the seconds
// label are drawn in the LED colours: lit segments and their shadow.
constexpr COLORREF LED_COLOUR = 0xFFFFFF;
constexpr COLORREF LED_SHADOW_COLOUR = 0x808080;
constexpr COLORREF CLIENT_BEVEL_LIGHT = 0x808080;
constexpr COLORREF CLIENT_BEVEL_DARK = 0x404040;
constexpr COLORREF CLIENT_FACE = 0x606060;
constexpr COLORREF PANEL_BEVEL_DARK = 0x101010;  // top and left: the panel is sunk
constexpr COLORREF PANEL_BEVEL_LIGHT = 0xC0C0C0;
constexpr COLORREF PANEL_FACE = 0x101010;
constexpr COLORREF CAPTION_STRIP_TOP = 0xFFFFFF;
constexpr COLORREF CAPTION_STRIP_BOTTOM = 0x202020;
constexpr COLORREF CAPTION_TEXT = 0x000000;
constexpr COLORREF CAPTION_TEXT_HIGHLIGHT = 0xD0D0D0;

// Shift-JIS (code page 932) texts of the picture.
extern const char CAPTION_FORMAT[];  // "%d年%d月%d日終了迄あと": year, month, day
extern const char SECONDS_LABEL[];   // "秒"

// Whole seconds left until midnight by the wall clock, the second in progress
// counted: 1 to 86400.
int32_t SecondsLeft(const SYSTEMTIME *time);

// ---- The local day --------------------------------------------------------
// Where an instant stands in its local day, in time that really passes: the
// day runs from the first instant with its date to the first with the next.
// That is 86400 seconds, and the wall clock's reckoning, on every day but
// those on which the zone's offset changes (82800 and 90000 where the clocks
// go an hour forward or back).
struct DayPosition {
    SYSTEMTIME local;     // the local date and time shown
    int32_t secondsLeft;  // whole seconds to the next local midnight, the one in progress counted
    int32_t msLeft;       // milliseconds to it
    int32_t daySeconds;   // the day's length
};

// The wall clock's day of 86400 seconds.
DayPosition WallClockPosition(const SYSTEMTIME *local);

// Turns UTC instants into positions in one zone. It converts once a second,
// not per frame, and keeps the bounds of the local day until the date
// changes or they are no longer where the zone puts them, as when the zone
// itself changes. Zero-initialise it, then set zone.
struct DayClock {
    const TIME_ZONE_INFORMATION *zone;  // null: the system's
    bool known;
    int64_t second;       // the last UTC second converted, in seconds since 1601
    SYSTEMTIME local;     // its local time
    int64_t dayStart;     // the bounds of its local day, likewise
    int64_t dayEnd;
};
// False when the zone gives no local time for the instant.
bool LocateInDay(DayClock *clock, const FILETIME *utc, DayPosition *position);
// The instant a local date and time names in the clock's zone: of two (an
// hour the clocks repeat), the first. A time the clocks skip has none;
// UNKNOWN where the zone cannot be read around it.
enum class Resolution { FOUND, SKIPPED, UNKNOWN };
Resolution ResolveLocalTime(const DayClock *clock, const SYSTEMTIME *local, FILETIME *utc);
// Now, in the system's zone; the wall clock's day of the local time if the
// zone cannot be read.
DayPosition CurrentDayPosition(DayClock *clock);
// The first instant, in seconds since 1601, at which the clock's zone shows
// local (its milliseconds aside) or a later time: of two, the first; for a
// time the clocks skip, the first after the gap, as the day's own midnight
// is found. False where the zone cannot be read around it.
bool FirstInstantFrom(const DayClock *clock, const SYSTEMTIME *local, int64_t *second);

// ---- The day the user chooses -------------------------------------------
// A range of local time in place of midnight to midnight: from start to end
// of each date, or, when end is at or before start, from start of one date
// to end of the next. Times of day are seconds since midnight.
struct DayRange {
    bool chosen;    // false: the midnight day
    int32_t start;  // 0 to 86399
    int32_t end;    // 0 to 86400 (24:00)
};
constexpr int32_t TIME_NOT_GIVEN = -1;
// "HH:MM" or "HH:MM:SS" (a one-digit hour too), 00:00 to 23:59:59, or 24:00
// (24:00:00) where it may end the day. False for anything else.
bool ParseTimeOfDay(const char *text, bool endOfDay, int32_t *seconds);
// The range of two times (TIME_NOT_GIVEN: 00:00 for the start, 24:00 for the
// end); not chosen where they make the whole day: 00:00 to 24:00, or two
// equal times.
DayRange MakeDayRange(int32_t start, int32_t end);

// Where instants stand in the ranges of one zone. Inside one: the seconds
// and milliseconds left to its end, its true length as the day's, and the
// date it began on as the date shown. Between two: nothing left (the
// centiseconds at 0 too), and the range that ended, its length and date.
// It works the bounds out once a second. Zero-initialise it, then set
// day.zone.
struct RangeClock {
    DayClock day;
    bool known;
    int64_t second;  // the last UTC second located, in seconds since 1601
    DayRange range;  // that it was located in
    bool inside;
    int64_t end;     // the range's end: the seconds left are counted to it
    int32_t length;  // the range's true length, in seconds
    SYSTEMTIME date; // the date the range began on
};
// False when the zone gives no local time for the instant.
bool LocateInRange(RangeClock *clock, const DayRange *range, const FILETIME *utc,
                   DayPosition *position);
// The ranges of the wall clock: local time as if in a zone without offset or
// changes, for where the zone cannot be read; the wall clock's midnight day
// if not even that can be worked out.
DayPosition WallClockRangePosition(const DayRange *range, const SYSTEMTIME *local);
// Now, in the system's zone; by the wall clock if the zone cannot be read.
DayPosition CurrentRangePosition(RangeClock *clock, const DayRange *range);

// The seconds label at labelRect (its shadow's place), and the caption strip
// with the date's caption at textRect; the strip's pixels are kept for the
// frames after.
void DrawSecondsLabel(const RECT *labelRect);
void DrawCaptionStrip(const RECT *strip, const RECT *textRect, const SYSTEMTIME *date);
// What frames keep from one to the next goes with the buffer it was made for.
void ForgetDigitCells();
void ForgetCaptionStrip();

// What a frame draws, filled by its caller for each frame: the shell from
// its window and options, the windowless frames below from theirs.
struct FrameInputs {
    DayPosition position;
    int width, height;  // the client area laid out; what passes the buffer is cut off
    bool centiseconds;  // the two half-size digits, else the seconds label
    bool translucent;   // the alpha pass: the panel at alpha, the rest opaque
    uint8_t alpha;
    // Of the LED colours: each digit is recorded with its brush, drawn in its
    // colour, and the face's brush is left selected.
    HBRUSH ledBrush, ledShadowBrush;
};

// Draws the complete picture into the back buffer; true when it is ready for
// presentation, false (nothing drawn) without a buffer.
bool RenderFrame(const FrameInputs *frame);

// Tests observe a frame's drawing calls through this recorder; null, the
// frame records nothing.
struct FrameCallRecord {
    enum { DIGIT, TEXT } kind;
    int32_t x, y;  // digit origin
    double scale;
    uint32_t value;
    HGDIOBJ brush;  // selected when the digit was drawn
    RECT rect;      // text rectangle
    UINT format;
    COLORREF textColour;
    HGDIOBJ font;
};
constexpr int FRAME_CALL_CAPACITY = 32;  // more than a frame makes
struct FrameCallRecorder {
    FrameCallRecord calls[FRAME_CALL_CAPACITY];
    int count;
};
extern FrameCallRecorder *framecallrecorder;
// Records a digit drawn, when a recorder is set and has room.
void RecordDigitCall(int32_t x, int32_t y, double scale, uint32_t value, HGDIOBJ brush);

// ---- Frames without a window --------------------------------------------
// A width x height back buffer and the LED brushes, as the shell makes them
// for its window, and frame's inputs for that size, the options given and
// those brushes (its position is the caller's), for drawing frames without
// a window: the snapshot tool, benchmarks and tests. False when no buffer
// was made.
bool BeginWindowlessFrames(int width, int height, bool centiseconds, bool translucent,
                           uint8_t alpha, FrameInputs *frame);
// Lets the buffer and frame's brushes go.
void EndWindowlessFrames(FrameInputs *frame);
