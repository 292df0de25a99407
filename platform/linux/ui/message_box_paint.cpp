// The message box's look: the information mark and the lines on white, and
// the OK button on a grey strip along the bottom, right-aligned.
#include "platform/linux/ui/canvas.h"
#include "platform/linux/ui/message_box.h"
#include "platform/linux/ui/ui_scale.h"

#include <algorithm>

// Lengths at 96 dpi; the desktop's scale multiplies them all.
static const int MARGIN = 16;
static const int MARK_SIZE = 32;
static const int MARK_GAP = 12;     // between the mark and the text
static const int BAND_PADDING = 11;
static const int BUTTON_WIDTH = 88;
static const int BUTTON_HEIGHT = 26;
static const int MIN_WIDTH = 240;
static const int CAPTION_ROOM = 96;  // beyond the caption: the title bar's buttons
static const int LINE = 1;           // the band's top edge, the button's two frames

static const COLORREF PAGE = RGB(255, 255, 255);
static const COLORREF BAND = RGB(240, 240, 240);
static const COLORREF BAND_EDGE = RGB(223, 223, 223);
static const COLORREF TEXT = RGB(0, 0, 0);
static const COLORREF BUTTON_FACE = RGB(225, 225, 225);
static const COLORREF BUTTON_PUSHED = RGB(204, 228, 247);
static const COLORREF BUTTON_EDGE = RGB(0, 120, 215);  // the default button's

static const UINT LINE_FORMAT = DT_SINGLELINE | DT_NOPREFIX | DT_LEFT | DT_TOP;

MessageBoxLayout LayOutMessageBox(const std::vector<WideText> &lines, bool mark,
                                  const WideText &caption, HFONT font, double scale)
{
    static const WCHAR sample[] = {'A', 'g', 0};
    auto at = [scale](int pixels) { return ScaleUiLength(pixels, scale); };
    const int margin = at(MARGIN), markSize = at(MARK_SIZE), bandPadding = at(BAND_PADDING);
    const int buttonWidth = at(BUTTON_WIDTH), buttonHeight = at(BUTTON_HEIGHT);
    const int lineHeight = MeasureText(font, sample, -1, LINE_FORMAT).cy;
    int widest = 0;
    for (const WideText &line : lines)
        widest = std::max<int>(widest, MeasureText(font, line.c_str(), (int)line.size(),
                                                   LINE_FORMAT).cx);
    const int textHeight = lineHeight * (int)lines.size();
    const int contentHeight = std::max(textHeight, mark ? markSize : 0);
    const int textLeft = margin + (mark ? markSize + at(MARK_GAP) : 0);

    MessageBoxLayout layout;
    layout.scale = scale;
    const int captionWidth =
        MeasureText(font, caption.c_str(), (int)caption.size(), LINE_FORMAT).cx + at(CAPTION_ROOM);
    layout.width = std::max({at(MIN_WIDTH), textLeft + widest + margin, captionWidth,
                             buttonWidth + 2 * bandPadding});
    layout.mark = mark ? RECT{margin, margin, margin + markSize, margin + markSize} : RECT{};
    // A short text sits level with the middle of the mark.
    int y = margin + (contentHeight - textHeight) / 2;
    for (size_t i = 0; i < lines.size(); i++, y += lineHeight)
        layout.lines.push_back(RECT{textLeft, y, layout.width - margin, y + lineHeight});
    const int bandTop = margin + contentHeight + margin;
    layout.height = bandTop + buttonHeight + 2 * bandPadding;
    layout.band = RECT{0, bandTop, layout.width, layout.height};
    layout.button = RECT{layout.width - bandPadding - buttonWidth, bandTop + bandPadding,
                         layout.width - bandPadding, bandTop + bandPadding + buttonHeight};
    return layout;
}

static void PaintButton(Canvas *canvas, const RECT &button, bool pushed, HFONT font, int line)
{
    static const WCHAR ok[] = {'O', 'K', 0};
    FillCanvasRect(canvas, button, pushed ? BUTTON_PUSHED : BUTTON_FACE);
    // The default button's double frame.
    FrameCanvasRect(canvas, button, BUTTON_EDGE, 2 * line);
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
    const int line = ScaleUiLength(LINE, layout.scale);
    FillCanvasRect(&canvas, layout.band, BAND);
    FillCanvasRect(&canvas, RECT{0, layout.band.top, layout.width, layout.band.top + line},
                   BAND_EDGE);
    PaintButton(&canvas, layout.button, buttonPushed, font, line);
    PresentCanvas(&canvas, windowDc);
    CloseCanvas(&canvas);
}
