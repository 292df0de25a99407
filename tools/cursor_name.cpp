// Prints the name of the cursor the X server shows now (as the cursor theme
// named it; empty for an unnamed one): lets the end-to-end tests see which
// cursor the gadget chose under the pointer.
#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>

#include <cstdio>

int main()
{
    Display *display = XOpenDisplay(nullptr);
    if (!display) {
        fprintf(stderr, "cursor-name: cannot open the display\n");
        return 2;
    }
    int event, error;
    if (!XFixesQueryExtension(display, &event, &error)) {
        fprintf(stderr, "cursor-name: the server has no XFIXES\n");
        return 2;
    }
    XFixesCursorImage *image = XFixesGetCursorImage(display);
    if (!image) {
        fprintf(stderr, "cursor-name: no cursor image\n");
        return 2;
    }
    printf("%s\n", image->name ? image->name : "");
    XFree(image);
    XCloseDisplay(display);
    return 0;
}
