// What the gadget needs from its platform that neither Windows nor our own
// layer provides under a Win32 name.
#pragma once

#include <cstddef>
#include <cstdint>

// x87 precision control: the layout arithmetic relies on a 64-bit
// significand for long double, which 32-bit Windows does not set by default.
void EnsureExtendedPrecision();
// Bits of significand the x87 unit currently rounds to (24, 53 or 64), or
// 64 where there is no x87 unit to configure.
int ExtendedPrecisionBits();

// GDI objects (device contexts included) alive in this process, where the
// platform tells (Wine, for one, does not).
bool GdiObjectCountAvailable();
uint32_t LiveGdiObjectCount();

// The file the private-profile calls read and write for path: path itself,
// or on Linux the user's own copy once there is one (made where path's
// folder could not be written). Into out, of size bytes; false when it does
// not fit.
bool ProfileFileInUse(const char *path, char *out, size_t size);

// The reason the last failed system call gave, as a line of text.
void DescribeLastError(char *text, size_t size);
