// The X cursors that stand for the system's cursors: the desktop's cursor
// theme by name where one is installed, else the core X cursor font. The
// theme library is loaded when first needed, so that the program neither
// builds against it nor fails to start without it.
#include "platform/linux/x11/x11.h"

#include <X11/cursorfont.h>

#include <dlfcn.h>

typedef Cursor (*LoadThemeCursor)(Display *display, const char *name);

struct CursorNames {
    int shape;            // an IDC_* number
    const char *names[2];  // theme names, the current one first
    unsigned glyph;       // the X cursor font's nearest glyph
};

static const CursorNames CURSORS[] = {
    {32512, {"left_ptr", "default"}, XC_left_ptr},                             // IDC_ARROW
    {32642, {"nwse-resize", "bottom_right_corner"}, XC_bottom_right_corner},  // IDC_SIZENWSE
    {32643, {"nesw-resize", "bottom_left_corner"}, XC_bottom_left_corner},    // IDC_SIZENESW
    {32644, {"ew-resize", "sb_h_double_arrow"}, XC_sb_h_double_arrow},        // IDC_SIZEWE
    {32645, {"ns-resize", "sb_v_double_arrow"}, XC_sb_v_double_arrow},        // IDC_SIZENS
};

static LoadThemeCursor ThemeLoader()
{
    static bool tried;
    static LoadThemeCursor load;
    if (!tried) {
        tried = true;
        void *library = dlopen("libXcursor.so.1", RTLD_LAZY | RTLD_LOCAL);
        if (library)
            load = (LoadThemeCursor)dlsym(library, "XcursorLibraryLoadCursor");
    }
    return load;
}

static Cursor EmptyCursor()
{
    static char empty[1] = {0};
    Pixmap pixmap = XCreateBitmapFromData(x11.display, x11.root, empty, 1, 1);
    XColor black{};
    Cursor cursor = XCreatePixmapCursor(x11.display, pixmap, pixmap, &black, &black, 0, 0);
    XFreePixmap(x11.display, pixmap);
    return cursor;
}

Cursor CreateX11Cursor(int shape)
{
    // No cursor: an empty one, as SetCursor(NULL) hides it.
    if (shape == 0)
        return EmptyCursor();
    const CursorNames *entry = &CURSORS[0];
    for (const CursorNames &c : CURSORS)
        if (c.shape == shape)
            entry = &c;
    if (LoadThemeCursor load = ThemeLoader()) {
        for (const char *name : entry->names) {
            Cursor cursor = load(x11.display, name);
            if (cursor)
                return cursor;
        }
    }
    return XCreateFontCursor(x11.display, entry->glyph);
}
