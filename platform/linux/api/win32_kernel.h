// The kernel subset: module path, priorities, clock, private-profile files.
#pragma once

#include "platform/linux/api/win32_types.h"

#define NORMAL_PRIORITY_CLASS 0x00000020
#define THREAD_PRIORITY_NORMAL 0

HMODULE GetModuleHandleA(LPCSTR name);
DWORD GetModuleFileNameA(HMODULE module, LPSTR path, DWORD size);
HANDLE GetCurrentProcess(void);
HANDLE GetCurrentThread(void);
BOOL SetPriorityClass(HANDLE process, DWORD priorityClass);
BOOL SetThreadPriority(HANDLE thread, int priority);

DWORD GetTickCount(void);
void GetLocalTime(LPSYSTEMTIME time);

UINT GetPrivateProfileIntA(LPCSTR section, LPCSTR key, INT defaultValue, LPCSTR path);
BOOL WritePrivateProfileStringA(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR path);
