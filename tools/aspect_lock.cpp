// Prints the rectangle the gadget makes of a proposed one while the user
// drags a sizing edge or corner, with the gadget's own arithmetic: used to
// check a drag on a real display.
//   aspect-lock EDGE LEFT TOP RIGHT BOTTOM   (EDGE: WMSZ_* value, 1 to 8)
#include "app/shell.h"

#include <cstdio>
#include <cstdlib>

int main(int argc, char **argv)
{
    EnsureExtendedPrecision();
    if (argc != 6) {
        fprintf(stderr, "usage: aspect-lock EDGE LEFT TOP RIGHT BOTTOM\n");
        return 2;
    }
    long edge = strtol(argv[1], nullptr, 10);
    if (edge < 1 || edge > 8) {
        fprintf(stderr, "aspect-lock: the edge is 1 to 8, not %s\n", argv[1]);
        return 2;
    }
    RECT r;
    SetRect(&r, atoi(argv[2]), atoi(argv[3]), atoi(argv[4]), atoi(argv[5]));
    LockAspectRatio((WPARAM)edge, &r);
    printf("%ld %ld %ld %ld\n", (long)r.left, (long)r.top, (long)r.right, (long)r.bottom);
    return 0;
}
