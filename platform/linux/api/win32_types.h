// Basic Win32 types, laid out as the Win32 ABI documents them
// (LONG and DWORD are 32 bits; handles are pointer-sized).
#pragma once

#include <cstddef>
#include <cstdint>

typedef int BOOL;
typedef unsigned char BYTE;
typedef uint16_t WORD;
typedef uint32_t DWORD;
typedef int32_t LONG;
typedef uint32_t ULONG;
typedef unsigned int UINT;
typedef int INT;
typedef uintptr_t WPARAM;
typedef intptr_t LPARAM;
typedef intptr_t LRESULT;
typedef intptr_t INT_PTR;
typedef uintptr_t UINT_PTR;
typedef intptr_t LONG_PTR;
typedef uintptr_t ULONG_PTR;
typedef DWORD COLORREF;
typedef uint16_t ATOM;
typedef char CHAR;
typedef wchar_t WCHAR_NATIVE;
typedef uint16_t WCHAR;
typedef const char *LPCSTR;
typedef char *LPSTR;
typedef const WCHAR *LPCWSTR;
typedef WCHAR *LPWSTR;
typedef void *LPVOID;
typedef const void *LPCVOID;
typedef void *HANDLE;

#define DAYWANE_DECLARE_HANDLE(name) \
    struct name##__ { int unused; };  \
    typedef struct name##__ *name

DAYWANE_DECLARE_HANDLE(HWND);
DAYWANE_DECLARE_HANDLE(HINSTANCE);
DAYWANE_DECLARE_HANDLE(HDC);
DAYWANE_DECLARE_HANDLE(HBITMAP);
DAYWANE_DECLARE_HANDLE(HBRUSH);
DAYWANE_DECLARE_HANDLE(HPEN);
DAYWANE_DECLARE_HANDLE(HFONT);
DAYWANE_DECLARE_HANDLE(HMENU);
DAYWANE_DECLARE_HANDLE(HICON);
DAYWANE_DECLARE_HANDLE(HCURSOR_);
DAYWANE_DECLARE_HANDLE(HRGN);
DAYWANE_DECLARE_HANDLE(HMONITOR);
typedef HICON HCURSOR;
typedef HINSTANCE HMODULE;
typedef void *HGDIOBJ;

#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif

#define WINAPI
#define CALLBACK
#define APIENTRY

#define MAX_PATH 260

#define LOWORD(l) ((WORD)(((DWORD_PTR_)(l)) & 0xffff))
#define HIWORD(l) ((WORD)((((DWORD_PTR_)(l)) >> 16) & 0xffff))
typedef uintptr_t DWORD_PTR_;
#define LOBYTE(w) ((BYTE)(((DWORD_PTR_)(w)) & 0xff))
#define RGB(r, g, b) \
    ((COLORREF)(((BYTE)(r) | ((WORD)((BYTE)(g)) << 8)) | (((DWORD)(BYTE)(b)) << 16)))
#define GetRValue(c) (LOBYTE(c))
#define GetGValue(c) (LOBYTE(((WORD)(c)) >> 8))
#define GetBValue(c) (LOBYTE((c) >> 16))
#define MAKEINTRESOURCEA(i) ((LPSTR)((ULONG_PTR)((WORD)(i))))

struct POINT {
    LONG x;
    LONG y;
};
typedef POINT *LPPOINT;

struct SIZE {
    LONG cx;
    LONG cy;
};

struct RECT {
    LONG left;
    LONG top;
    LONG right;
    LONG bottom;
};
typedef RECT *LPRECT;
typedef const RECT *LPCRECT;

struct SYSTEMTIME {
    WORD wYear;
    WORD wMonth;
    WORD wDayOfWeek;
    WORD wDay;
    WORD wHour;
    WORD wMinute;
    WORD wSecond;
    WORD wMilliseconds;
};
typedef SYSTEMTIME *LPSYSTEMTIME;

// 100-nanosecond intervals since 1601-01-01 00:00 UTC, in two halves.
struct FILETIME {
    DWORD dwLowDateTime;
    DWORD dwHighDateTime;
};
typedef FILETIME *LPFILETIME;

// A zone as Windows describes one: UTC = local time + Bias (+ StandardBias or
// DaylightBias), in minutes. StandardDate and DaylightDate give the change to
// each as a rule: wYear 0, the wDay'th (5: the last) wDayOfWeek of wMonth at
// the local time before the change; wMonth 0 means no daylight saving time.
struct TIME_ZONE_INFORMATION {
    LONG Bias;
    WCHAR StandardName[32];
    SYSTEMTIME StandardDate;
    LONG StandardBias;
    WCHAR DaylightName[32];
    SYSTEMTIME DaylightDate;
    LONG DaylightBias;
};
