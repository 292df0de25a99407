// The popup menu's look: a light grey panel with a thin border, one row an
// item, a tick for a checked item, and the highlighted row in blue with white
// text. The mnemonic letters are always underlined.
#include "platform/linux/ui/canvas.h"
#include "platform/linux/ui/menu_window.h"
#include "platform/linux/ui/ui_scale.h"

#include <algorithm>
#include <cstdint>

// Lengths at 96 dpi; the desktop's scale multiplies them all.
static const int BORDER = 1;
static const int PADDING = 3;        // between the border and the rows
static const int ROW_MARGIN = 8;     // a row's height beyond the text's
static const int CHECK_COLUMN = 28;  // left of the text, where the tick goes
static const int TEXT_END_GAP = 28;  // right of the longest text
static const int MIN_WIDTH = 120;
static const int TICK_ROW_ROOM = 6;     // the tick is this much shorter than its row
static const int TICK_COLUMN_ROOM = 8;  // and this much narrower than its column

struct MenuMetrics {
    int border, padding, rowMargin, checkColumn, textEndGap, minWidth, tickRowRoom,
        tickColumnRoom;
};

static MenuMetrics MetricsAt(double scale)
{
    auto at = [scale](int pixels) { return ScaleUiLength(pixels, scale); };
    return MenuMetrics{at(BORDER),       at(PADDING),  at(ROW_MARGIN),    at(CHECK_COLUMN),
                       at(TEXT_END_GAP), at(MIN_WIDTH), at(TICK_ROW_ROOM), at(TICK_COLUMN_ROOM)};
}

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

MenuLayout LayOutMenu(const std::vector<MenuItem> &items, HFONT font, double scale)
{
    static const WCHAR sample[] = {'A', 'g', 0};
    const MenuMetrics m = MetricsAt(scale);
    const int rowHeight = MeasureText(font, sample, -1, TEXT_FORMAT).cy + m.rowMargin;
    int widest = 0;
    for (const MenuItem &item : items)
        widest = std::max<int>(widest, MeasureText(font, item.text.c_str(),
                                                   (int)item.text.size(), TEXT_FORMAT).cx);
    MenuLayout layout;
    layout.scale = scale;
    const int inset = m.border + m.padding;
    layout.width = std::max(m.minWidth, 2 * inset + m.checkColumn + widest + m.textEndGap);
    int y = inset;
    for (size_t i = 0; i < items.size(); i++, y += rowHeight)
        layout.items.push_back(RECT{inset, y, layout.width - inset, y + rowHeight});
    layout.height = y + inset;
    return layout;
}

// Any point, the whole range of a LONG (a notification area's click
// reported on the bus may be anything): the sums are taken wider.
static LONG PlaceAlong(LONG requested, LONG menu, LONG screen)
{
    const int64_t last = std::max<int64_t>((int64_t)screen - menu, 0);
    return (LONG)std::clamp<int64_t>(requested, 0, last);
}

POINT PlaceMenu(POINT requested, SIZE menu, SIZE screen)
{
    return POINT{PlaceAlong(requested.x, menu.cx, screen.cx),
                 PlaceAlong(requested.y, menu.cy, screen.cy)};
}

static void PaintItem(Canvas *canvas, const MenuItem &item, const RECT &row, bool highlighted,
                      HFONT font, const MenuMetrics &m)
{
    const bool enabled = IsItemEnabled(item);
    COLORREF ink = enabled ? TEXT : GRAYED_TEXT;
    if (highlighted) {
        FillCanvasRect(canvas, row, HIGHLIGHT);
        ink = enabled ? HIGHLIGHT_TEXT : PANEL;
    }
    if (item.state & MF_CHECKED) {
        const int side =
            std::min<int>(row.bottom - row.top - m.tickRowRoom, m.checkColumn - m.tickColumnRoom);
        const int left = row.left + (m.checkColumn - side) / 2;
        const int top = row.top + (row.bottom - row.top - side) / 2;
        DrawCanvasShape(canvas, RECT{left, top, left + side, top + side}, ShadeTick, &ink);
    }
    RECT text{row.left + m.checkColumn, row.top, row.right, row.bottom};
    DrawCanvasText(canvas, font, item.text.c_str(), (int)item.text.size(), text, TEXT_FORMAT, ink);
}

void PaintMenu(HDC windowDc, const std::vector<MenuItem> &items, const MenuLayout &layout,
               int highlighted, HFONT font)
{
    Canvas canvas;
    if (!OpenCanvas(&canvas, layout.width, layout.height))
        return;
    const MenuMetrics m = MetricsAt(layout.scale);
    const RECT whole{0, 0, layout.width, layout.height};
    FillCanvasRect(&canvas, whole, PANEL);
    FrameCanvasRect(&canvas, whole, EDGE, m.border);
    for (size_t i = 0; i < items.size() && i < layout.items.size(); i++)
        PaintItem(&canvas, items[i], layout.items[i], (int)i == highlighted, font, m);
    PresentCanvas(&canvas, windowDc);
    CloseCanvas(&canvas);
}
