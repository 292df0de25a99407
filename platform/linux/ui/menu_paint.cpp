// The popup menu's look: a light grey panel with a thin border, one row an
// item, a tick for a checked item, and the highlighted row in blue with white
// text. The mnemonic letters are always underlined.
#include "platform/linux/ui/canvas.h"
#include "platform/linux/ui/menu_window.h"

#include <algorithm>

static const int BORDER = 1;
static const int PADDING = 3;        // between the border and the rows
static const int ROW_MARGIN = 8;     // a row's height beyond the text's
static const int CHECK_COLUMN = 28;  // left of the text, where the tick goes
static const int TEXT_END_GAP = 28;  // right of the longest text
static const int MIN_WIDTH = 120;

static const COLORREF PANEL = RGB(242, 242, 242);
static const COLORREF EDGE = RGB(150, 150, 150);
static const COLORREF TEXT = RGB(0, 0, 0);
static const COLORREF GRAYED_TEXT = RGB(150, 150, 150);
static const COLORREF HIGHLIGHT = RGB(0, 96, 200);
static const COLORREF HIGHLIGHT_TEXT = RGB(255, 255, 255);

static const UINT TEXT_FORMAT = DT_SINGLELINE | DT_VCENTER | DT_LEFT;

bool IsItemEnabled(const MenuItem &item)
{
    return !(item.state & (MF_GRAYED | MF_DISABLED));
}

WCHAR MnemonicOf(const MenuItem &item)
{
    const auto &text = item.text;
    for (size_t i = 0; i + 1 < text.size(); i++) {
        if (text[i] != '&')
            continue;
        if (text[i + 1] != '&')
            return text[i + 1];
        i++;  // "&&" is a plain '&'
    }
    return 0;
}

MenuLayout LayOutMenu(const std::vector<MenuItem> &items, HFONT font)
{
    static const WCHAR sample[] = {'A', 'g', 0};
    const int rowHeight = MeasureText(font, sample, -1, TEXT_FORMAT).cy + ROW_MARGIN;
    int widest = 0;
    for (const MenuItem &item : items)
        widest = std::max<int>(widest, MeasureText(font, item.text.c_str(),
                                                   (int)item.text.size(), TEXT_FORMAT).cx);
    MenuLayout layout;
    layout.width = std::max(MIN_WIDTH, 2 * (BORDER + PADDING) + CHECK_COLUMN + widest + TEXT_END_GAP);
    int y = BORDER + PADDING;
    for (size_t i = 0; i < items.size(); i++, y += rowHeight)
        layout.items.push_back(
            RECT{BORDER + PADDING, y, layout.width - BORDER - PADDING, y + rowHeight});
    layout.height = y + PADDING + BORDER;
    return layout;
}

POINT PlaceMenu(POINT requested, SIZE menu, SIZE screen)
{
    POINT at = requested;
    if (at.x + menu.cx > screen.cx)
        at.x = screen.cx - menu.cx;
    if (at.y + menu.cy > screen.cy)
        at.y = screen.cy - menu.cy;
    at.x = std::max<LONG>(at.x, 0);
    at.y = std::max<LONG>(at.y, 0);
    return at;
}

static void PaintItem(Canvas *canvas, const MenuItem &item, const RECT &row, bool highlighted,
                      HFONT font)
{
    const bool enabled = IsItemEnabled(item);
    COLORREF ink = enabled ? TEXT : GRAYED_TEXT;
    if (highlighted) {
        FillCanvasRect(canvas, row, HIGHLIGHT);
        ink = enabled ? HIGHLIGHT_TEXT : PANEL;
    }
    if (item.state & MF_CHECKED) {
        const int side = std::min<int>(row.bottom - row.top - 6, CHECK_COLUMN - 8);
        const int left = row.left + (CHECK_COLUMN - side) / 2;
        const int top = row.top + (row.bottom - row.top - side) / 2;
        DrawCanvasShape(canvas, RECT{left, top, left + side, top + side}, ShadeTick, &ink);
    }
    RECT text{row.left + CHECK_COLUMN, row.top, row.right, row.bottom};
    DrawCanvasText(canvas, font, item.text.c_str(), (int)item.text.size(), text, TEXT_FORMAT, ink);
}

void PaintMenu(HDC windowDc, const std::vector<MenuItem> &items, const MenuLayout &layout,
               int highlighted, HFONT font)
{
    Canvas canvas;
    if (!OpenCanvas(&canvas, layout.width, layout.height))
        return;
    const RECT whole{0, 0, layout.width, layout.height};
    FillCanvasRect(&canvas, whole, PANEL);
    FrameCanvasRect(&canvas, whole, EDGE);
    for (size_t i = 0; i < items.size() && i < layout.items.size(); i++)
        PaintItem(&canvas, items[i], layout.items[i], (int)i == highlighted, font);
    PresentCanvas(&canvas, windowDc);
    CloseCanvas(&canvas);
}
