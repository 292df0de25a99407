// The process entry on Linux: opens the display, then runs the gadget's
// WinMain as Windows would start it.
#include "host.h"
#include "win32_kernel.h"

#include <cstdio>

int main()
{
    std::string failure;
    if (!OpenX11Host(&failure)) {
        fprintf(stderr, "daywane: %s\n", failure.c_str());
        return 1;
    }
    static char commandLine[] = "";
    return WinMain(GetModuleHandleA(nullptr), nullptr, commandLine, SW_SHOWNORMAL);
}
