#pragma once

class QWindow;

// Follows the desktop's light or dark preference (the desktop portal's
// color-scheme) for the window's title bar, where the window manager takes
// the hint. Without a portal the window keeps the desktop's default.
void followSystemTheme(QWindow *window);
