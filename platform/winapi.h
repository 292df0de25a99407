// The one header through which app/ and render/ reach the operating system.
// On Windows it is the real API; elsewhere it is our own implementation of
// the subset the gadget uses, with the same names and semantics.
#pragma once

#if defined(_WIN32)
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#include <shellapi.h>
#else
#include "linux/api/win32_gdi.h"
#include "linux/api/win32_kernel.h"
#include "linux/api/win32_shell.h"
#include "linux/api/win32_text.h"
#include "linux/api/win32_types.h"
#include "linux/api/win32_user.h"
#endif

#include "extras.h"
