#pragma once

// Closes every popup of a window at once: sheets, dialogs, menus, combo box
// lists and tool tips, whether a page declared them or made them at run time
// over the window's overlay. The shell calls it before the session is locked,
// signed out or handed to another user, so that nothing of the session stays
// above the lock or sign-in page, and no closing animation outlives the
// pages that the change destroys.

class QObject;
class QQuickItem;
class QQuickWindow;

namespace OverlayGuard {

// Closes the open popups found under `root` (its children and visual
// children, and theirs, popups' contents included), innermost first, each
// at once (without its closing transition). Returns how many it closed.
int closeAll(QQuickItem *root);
int closeAll(QQuickWindow *window);
// Every top-level Qt Quick window of the program.
int closeAllWindows();

} // namespace OverlayGuard
