// The message box's look: the information mark and the lines on white, and
// the OK button on a grey strip along the bottom, right-aligned.
#include "platform/linux/ui/canvas.h"
#include "platform/linux/ui/message_box.h"

#include <algorithm>

static const int MARGIN = 16;
static const int MARK_SIZE = 32;
static const int MARK_GAP = 12;     // between the mark and the text
static const int BAND_PADDING = 11;
static const int BUTTON_WIDTH = 88;
static const int BUTTON_HEIGHT = 26;
static const int MIN_WIDTH = 240;
static const int CAPTION_ROOM = 96;  // beyond the caption: the title bar's buttons

static const COLORREF PAGE = RGB(255, 255, 255);
static const COLORREF BAND = RGB(240, 240, 240);
static const COLORREF BAND_EDGE = RGB(223, 223, 223);
static const COLORREF TEXT = RGB(0, 0, 0);
static const COLORREF BUTTON_FACE = RGB(225, 225, 225);
static const COLORREF BUTTON_PUSHED = RGB(204, 228, 247);
static const COLORREF BUTTON_EDGE = RGB(0, 120, 215);  // the default button's

static const UINT LINE_FORMAT = DT_SINGLELINE | DT_NOPREFIX | DT_LEFT | DT_TOP;

MessageBoxLayout LayOutMessageBox(const std::vector<WideText> &lines, bool mark,
                                  const WideText &caption, HFONT font)
{
    static const WCHAR sample[] = {'A', 'g', 0};
    const int lineHeight = MeasureText(font, sample, -1, LINE_FORMAT).cy;
    int widest = 0;
    for (const WideText &line : lines)
        widest = std::max<int>(widest, MeasureText(font, line.c_str(), (int)line.size(),
                                                   LINE_FORMAT).cx);
    const int textHeight = lineHeight * (int)lines.size();
    const int contentHeight = std::max(textHeight, mark ? MARK_SIZE : 0);
    const int textLeft = MARGIN + (mark ? MARK_SIZE + MARK_GAP : 0);

    MessageBoxLayout layout;
    const int captionWidth =
        MeasureText(font, caption.c_str(), (int)caption.size(), LINE_FORMAT).cx + CAPTION_ROOM;
    layout.width = std::max({MIN_WIDTH, textLeft + widest + MARGIN, captionWidth,
                             BUTTON_WIDTH + 2 * BAND_PADDING});
    layout.mark = mark ? RECT{MARGIN, MARGIN, MARGIN + MARK_SIZE, MARGIN + MARK_SIZE} : RECT{};
    // A short text sits level with the middle of the mark.
    int y = MARGIN + (contentHeight - textHeight) / 2;
    for (size_t i = 0; i < lines.size(); i++, y += lineHeight)
        layout.lines.push_back(RECT{textLeft, y, layout.width - MARGIN, y + lineHeight});
    const int bandTop = MARGIN + contentHeight + MARGIN;
    layout.height = bandTop + BUTTON_HEIGHT + 2 * BAND_PADDING;
    layout.band = RECT{0, bandTop, layout.width, layout.height};
    layout.button = RECT{layout.width - BAND_PADDING - BUTTON_WIDTH, bandTop + BAND_PADDING,
                         layout.width - BAND_PADDING, bandTop + BAND_PADDING + BUTTON_HEIGHT};
    return layout;
}

static void PaintButton(Canvas *canvas, const RECT &button, bool pushed, HFONT font)
{
    static const WCHAR ok[] = {'O', 'K', 0};
    FillCanvasRect(canvas, button, pushed ? BUTTON_PUSHED : BUTTON_FACE);
    FrameCanvasRect(canvas, button, BUTTON_EDGE);
    RECT inner = button;
    InflateRect(&inner, -1, -1);
    FrameCanvasRect(canvas, inner, BUTTON_EDGE);
    DrawCanvasText(canvas, font, ok, 2, button, DT_SINGLELINE | DT_CENTER | DT_VCENTER, TEXT);
}

void PaintMessageBox(HDC windowDc, const std::vector<WideText> &lines,
                     const MessageBoxLayout &layout, bool buttonPushed, HFONT font)
{
    Canvas canvas;
    if (!OpenCanvas(&canvas, layout.width, layout.height))
        return;
    FillCanvasRect(&canvas, RECT{0, 0, layout.width, layout.height}, PAGE);
    if (!IsRectEmpty(&layout.mark))
        DrawCanvasShape(&canvas, layout.mark, ShadeInformationMark, nullptr);
    for (size_t i = 0; i < lines.size() && i < layout.lines.size(); i++)
        DrawCanvasText(&canvas, font, lines[i].c_str(), (int)lines[i].size(), layout.lines[i],
                       LINE_FORMAT, TEXT);
    FillCanvasRect(&canvas, layout.band, BAND);
    FillCanvasRect(&canvas, RECT{0, layout.band.top, layout.width, layout.band.top + 1}, BAND_EDGE);
    PaintButton(&canvas, layout.button, buttonPushed, font);
    PresentCanvas(&canvas, windowDc);
    CloseCanvas(&canvas);
}
