// Rectangle helpers, with Win32's right- and bottom-exclusive edges.
#include "platform/linux/api/win32_gdi.h"

BOOL SetRect(LPRECT rect, int left, int top, int right, int bottom)
{
    if (!rect)
        return FALSE;
    rect->left = left;
    rect->top = top;
    rect->right = right;
    rect->bottom = bottom;
    return TRUE;
}

BOOL SetRectEmpty(LPRECT rect)
{
    return SetRect(rect, 0, 0, 0, 0);
}

BOOL InflateRect(LPRECT rect, int dx, int dy)
{
    if (!rect)
        return FALSE;
    rect->left -= dx;
    rect->top -= dy;
    rect->right += dx;
    rect->bottom += dy;
    return TRUE;
}

BOOL OffsetRect(LPRECT rect, int dx, int dy)
{
    if (!rect)
        return FALSE;
    rect->left += dx;
    rect->top += dy;
    rect->right += dx;
    rect->bottom += dy;
    return TRUE;
}

BOOL IsRectEmpty(const RECT *rect)
{
    return !rect || rect->right <= rect->left || rect->bottom <= rect->top;
}

BOOL IntersectRect(LPRECT dest, const RECT *a, const RECT *b)
{
    if (!dest || !a || !b)
        return FALSE;
    RECT result;
    result.left = a->left > b->left ? a->left : b->left;
    result.top = a->top > b->top ? a->top : b->top;
    result.right = a->right < b->right ? a->right : b->right;
    result.bottom = a->bottom < b->bottom ? a->bottom : b->bottom;
    if (result.right <= result.left || result.bottom <= result.top) {
        SetRectEmpty(dest);
        return FALSE;
    }
    *dest = result;
    return TRUE;
}

// The smallest rectangle holding both; an empty one adds nothing.
BOOL UnionRect(LPRECT dest, const RECT *a, const RECT *b)
{
    if (!dest || !a || !b)
        return FALSE;
    if (IsRectEmpty(a) || IsRectEmpty(b)) {
        const RECT *other = IsRectEmpty(a) ? b : a;
        if (IsRectEmpty(other)) {
            SetRectEmpty(dest);
            return FALSE;
        }
        *dest = *other;
        return TRUE;
    }
    RECT result;
    result.left = a->left < b->left ? a->left : b->left;
    result.top = a->top < b->top ? a->top : b->top;
    result.right = a->right > b->right ? a->right : b->right;
    result.bottom = a->bottom > b->bottom ? a->bottom : b->bottom;
    *dest = result;
    return TRUE;
}

BOOL EqualRect(const RECT *a, const RECT *b)
{
    return a && b && a->left == b->left && a->top == b->top && a->right == b->right &&
           a->bottom == b->bottom;
}
