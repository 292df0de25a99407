// The process: its one module (the executable), pseudo-handles and priorities.
#include "platform/linux/api/win32_kernel.h"

#include <cstring>
#include <string>
#include <unistd.h>

static int modulemarker;

static HMODULE ThisModule()
{
    return (HMODULE)&modulemarker;
}

// The pseudo-handles Windows gives for the current process and thread.
static HANDLE const CURRENT_PROCESS = (HANDLE)(intptr_t)-1;
static HANDLE const CURRENT_THREAD = (HANDLE)(intptr_t)-2;

HMODULE GetModuleHandleA(LPCSTR name)
{
    return name ? nullptr : ThisModule();
}

static bool ExecutablePath(std::string *path)
{
    std::string buffer(256, '\0');
    for (;;) {
        ssize_t n = readlink("/proc/self/exe", buffer.data(), buffer.size());
        if (n < 0)
            return false;
        if ((size_t)n < buffer.size()) {
            path->assign(buffer.data(), (size_t)n);
            return true;
        }
        if (buffer.size() >= 1 << 20)
            return false;
        buffer.resize(buffer.size() * 2);
    }
}

DWORD GetModuleFileNameA(HMODULE module, LPSTR path, DWORD size)
{
    std::string exe;
    if ((module && module != ThisModule()) || !path || size == 0 || !ExecutablePath(&exe))
        return 0;
    // A buffer too small gets what fits with its terminating zero, and the
    // call returns the buffer's size.
    if (exe.size() >= size) {
        memcpy(path, exe.data(), size - 1);
        path[size - 1] = 0;
        return size;
    }
    memcpy(path, exe.c_str(), exe.size() + 1);
    return (DWORD)exe.size();
}

HANDLE GetCurrentProcess(void)
{
    return CURRENT_PROCESS;
}

HANDLE GetCurrentThread(void)
{
    return CURRENT_THREAD;
}

// Only the normal priorities are offered: the gadget asks for nothing else.
BOOL SetPriorityClass(HANDLE process, DWORD priorityClass)
{
    return process == CURRENT_PROCESS && priorityClass == NORMAL_PRIORITY_CLASS;
}

BOOL SetThreadPriority(HANDLE thread, int priority)
{
    return thread == CURRENT_THREAD && priority == THREAD_PRIORITY_NORMAL;
}
