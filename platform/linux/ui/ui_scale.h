// The layer's own interface (menus, message boxes, tray icons) at the
// desktop's scale.
#pragma once

// The front end's uiScale held to 0.5..8 (1 for nonsense).
double DesktopUiScale();
// A length given at 96 dpi, at a scale: to the nearest pixel, never below one.
int ScaleUiLength(int pixels, double scale);
