// Cursors from the desktop's cursor theme (XCURSOR_THEME, XCURSOR_SIZE), by
// the names the X11 front end asks its theme for, and the older names of
// libwayland-cursor's own where no theme is installed; drawn at the scale
// of the window under the pointer, so that they are as large as elsewhere
// on the desktop and crisp.
#include "platform/linux/wayland/input_state.h"

#include <wayland-cursor.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>

static const int DEFAULT_CURSOR_SIZE = 24;
static const int LARGEST_CURSOR_SIZE = 256;

struct CursorNames {
    int shape;             // an IDC_* number
    const char *names[3];  // the current name first
};

static const CursorNames CURSORS[] = {
    {32512, {"left_ptr", "default", nullptr}},                             // IDC_ARROW
    {32642, {"nwse-resize", "bottom_right_corner", "size_fdiag"}},        // IDC_SIZENWSE
    {32643, {"nesw-resize", "bottom_left_corner", "size_bdiag"}},         // IDC_SIZENESW
    {32644, {"ew-resize", "sb_h_double_arrow", "right_side"}},            // IDC_SIZEWE
    {32645, {"ns-resize", "sb_v_double_arrow", "bottom_side"}},           // IDC_SIZENS
};

// The arrow until the core asks for another.
static int wantedshape = 32512;
static int shownshape = -1;
static uint32_t shownserial;
static int shownscale;
static wl_surface *cursorsurface;
static std::map<int, wl_cursor_theme *> themes;  // by scale

static int ThemeSize()
{
    const char *text = getenv("XCURSOR_SIZE");
    const int size = text ? atoi(text) : 0;
    return size > 0 && size <= LARGEST_CURSOR_SIZE ? size : DEFAULT_CURSOR_SIZE;
}

static wl_cursor_theme *ThemeAt(int scale)
{
    auto found = themes.find(scale);
    if (found != themes.end())
        return found->second;
    wl_cursor_theme *theme =
        wayland.shm ? wl_cursor_theme_load(getenv("XCURSOR_THEME"), ThemeSize() * scale, wayland.shm)
                    : nullptr;
    themes[scale] = theme;
    return theme;
}

static wl_cursor *CursorOf(wl_cursor_theme *theme, int shape)
{
    const CursorNames *entry = &CURSORS[0];
    for (const CursorNames &c : CURSORS)
        if (c.shape == shape)
            entry = &c;
    for (const char *name : entry->names)
        if (name)
            if (wl_cursor *cursor = wl_cursor_theme_get_cursor(theme, name))
                return cursor;
    // A shape the theme lacks shows the arrow rather than nothing.
    return entry == &CURSORS[0] ? nullptr : CursorOf(theme, CURSORS[0].shape);
}

static void Show(int shape, uint32_t serial, int scale)
{
    wl_pointer *pointer = waylandSeat.pointer;
    if (!pointer || wayland.lost)
        return;
    shownshape = shape;
    shownserial = serial;
    shownscale = scale;
    // No cursor: hidden, as SetCursor(NULL) hides it.
    wl_cursor_theme *theme = shape ? ThemeAt(scale) : nullptr;
    wl_cursor *cursor = theme ? CursorOf(theme, shape) : nullptr;
    wl_cursor_image *image = cursor && cursor->image_count > 0 ? cursor->images[0] : nullptr;
    wl_buffer *buffer = image ? wl_cursor_image_get_buffer(image) : nullptr;
    if (!buffer) {
        wl_pointer_set_cursor(pointer, serial, nullptr, 0, 0);
        return;
    }
    if (!cursorsurface)
        cursorsurface = wl_compositor_create_surface(wayland.compositor);
    if (!cursorsurface)
        return;
    wl_surface_set_buffer_scale(cursorsurface, scale);
    wl_surface_attach(cursorsurface, buffer, 0, 0);
    wl_surface_damage_buffer(cursorsurface, 0, 0, (int32_t)image->width, (int32_t)image->height);
    wl_surface_commit(cursorsurface);
    wl_pointer_set_cursor(pointer, serial, cursorsurface, (int32_t)image->hotspot_x / scale,
                          (int32_t)image->hotspot_y / scale);
}

static int ScaleUnderPointer()
{
    WaylandWindow *w = WaylandPointerFocus();
    const double scale = w ? WaylandWindowScale(w) : 1;
    return std::max(1, (int)std::ceil(scale - 1e-6));
}

void WaylandSetCursor(int shape)
{
    wantedshape = shape;
}

void WaylandApplyCursor()
{
    // The compositor takes a cursor only from the client whose surface has
    // the pointer, naming the enter that gave it.
    if (!WaylandPointerFocus())
        return;
    const uint32_t serial = WaylandPointerEnterSerial();
    const int scale = ScaleUnderPointer();
    if (wantedshape != shownshape || serial != shownserial || scale != shownscale)
        Show(wantedshape, serial, scale);
}

void WaylandShowCursorOnEnter()
{
    // Each surface entered starts with no cursor of ours.
    shownshape = -1;
    WaylandApplyCursor();
}

void WaylandFreeCursors()
{
    for (auto &[scale, theme] : themes)
        if (theme)
            wl_cursor_theme_destroy(theme);
    themes.clear();
    if (cursorsurface)
        wl_surface_destroy(cursorsurface);
    cursorsurface = nullptr;
    shownshape = -1;
}
