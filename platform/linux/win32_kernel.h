// The kernel subset: private-profile settings files and code-page text.
#pragma once

#include "win32_types.h"

UINT GetPrivateProfileIntA(LPCSTR section, LPCSTR key, INT defaultValue, LPCSTR path);
