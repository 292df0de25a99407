// What the desktop's settings say of its scale, read from the bytes the X
// server holds for them: the resource database (the root window's
// RESOURCE_MANAGER) and the XSETTINGS manager's settings. Nothing here talks
// to X, so that the tests can read any bytes a client might have left there.
#pragma once

#include <cstddef>
#include <cstdint>

// The dots per inch Xft.dpi is given in a resource database's text (lines
// of "name:<tab>value"), the last such line's; 0 when none gives a number.
double XftDpiOfResources(const char *text, size_t length);

// The value of the integer setting name in an _XSETTINGS_SETTINGS
// property's bytes (either byte order); false when it is not there or the
// bytes break off or contradict themselves before it.
bool XSettingsInteger(const unsigned char *data, size_t length, const char *name,
                      int32_t *value);

// The scale the three sources give, in the order desktops set them: Xft.dpi
// / 96, else XSETTINGS Xft/DPI (1024ths of a dot per inch; -1 for the
// default), else the environment's GDK_SCALE (null when unset); 1 when none
// gives a positive number.
double ChooseDesktopScale(double xftDpi, bool haveXSettingsDpi, int32_t xsettingsDpi,
                          const char *gdkScale);
