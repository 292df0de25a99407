// The text subset: code-page conversion and single-line text drawing.
#pragma once

#include "platform/linux/api/win32_gdi.h"

#define CP_ACP 0  // UTF-8 here: Linux has no per-system ANSI code page
#define CP_UTF8 65001

#define MB_PRECOMPOSED 0x00000001
#define MB_ERR_INVALID_CHARS 0x00000008

// Decodes src (srcLength bytes, or up to and including its terminating zero
// when srcLength is negative) into UTF-16. With dstLength 0 it only counts.
// Supported: 932 (Shift-JIS as Windows defines it), CP_UTF8 and CP_ACP.
int MultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR src, int srcLength, LPWSTR dst,
                        int dstLength);

#define DT_TOP 0x00000000
#define DT_LEFT 0x00000000
#define DT_CENTER 0x00000001
#define DT_RIGHT 0x00000002
#define DT_VCENTER 0x00000004
#define DT_BOTTOM 0x00000008
#define DT_SINGLELINE 0x00000020
#define DT_NOCLIP 0x00000100
#define DT_CALCRECT 0x00000400
#define DT_NOPREFIX 0x00000800
#define DT_HIDEPREFIX 0x00100000

// Draws text (length UTF-16 units, or zero-terminated when negative) in the
// device context's font and text colour. Lines break at CR, LF and CR LF
// unless DT_SINGLELINE; there is no word wrapping. Returns the text's height,
// or with DT_VCENTER / DT_BOTTOM the offset from rect->top to its bottom.
int DrawTextW(HDC hdc, LPCWSTR text, int length, LPRECT rect, UINT format);
BOOL GetTextExtentPoint32W(HDC hdc, LPCWSTR text, int length, SIZE *size);
