// Window classes: registered by name, found by name (case-insensitively, as
// Windows compares class names) or by the atom registration returned.
#include "platform/linux/user/window_object.h"

#include <cstring>
#include <memory>
#include <strings.h>
#include <vector>

// Windows gives string atoms from 0xC000 up.
static const ATOM FIRST_ATOM = 0xC000;
static std::vector<std::unique_ptr<WindowClass>> classes;

// A class name of at most this many characters, as for atoms on Windows.
static const size_t MAX_CLASS_NAME = 255;

static bool IsIntegerAtom(LPCSTR name)
{
    return (uintptr_t)name < 0x10000;
}

const WindowClass *FindWindowClass(LPCSTR nameOrAtom)
{
    if (!nameOrAtom)
        return nullptr;
    for (const auto &c : classes) {
        if (IsIntegerAtom(nameOrAtom) ? c->atom == (ATOM)(uintptr_t)nameOrAtom
                                      : strcasecmp(c->name.c_str(), nameOrAtom) == 0)
            return c.get();
    }
    return nullptr;
}

bool EnsureLayerWindowClass(LPCSTR name, WNDPROC proc)
{
    const WindowClass *existing = FindWindowClass(name);
    if (existing)
        return existing->proc == proc;
    WNDCLASSEXA wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = proc;
    wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    wc.lpszClassName = name;
    return RegisterClassExA(&wc) != 0;
}

ATOM RegisterClassExA(const WNDCLASSEXA *wc)
{
    if (!wc || wc->cbSize != sizeof(WNDCLASSEXA) || !wc->lpfnWndProc)
        return 0;
    if (!wc->lpszClassName || IsIntegerAtom(wc->lpszClassName) || !wc->lpszClassName[0])
        return 0;
    if (strlen(wc->lpszClassName) > MAX_CLASS_NAME || FindWindowClass(wc->lpszClassName))
        return 0;
    if (wc->cbClsExtra < 0 || wc->cbWndExtra < 0 || classes.size() >= 0x3FFF)
        return 0;
    auto c = std::make_unique<WindowClass>();
    c->name = wc->lpszClassName;
    c->atom = (ATOM)(FIRST_ATOM + classes.size());
    c->style = wc->style;
    c->proc = wc->lpfnWndProc;
    c->instance = wc->hInstance;
    c->cursor = wc->hCursor;
    c->background = wc->hbrBackground;
    ATOM atom = c->atom;
    classes.push_back(std::move(c));
    return atom;
}

void ResetWindowClasses()
{
    classes.clear();
}
