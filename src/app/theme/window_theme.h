#pragma once

// The Material style of a whole window in the current theme. Pages set the
// style's colours on their own root item, but popups, dialogs, menus and
// tool tips live in the window's overlay, beside the pages: without this
// they are drawn in the style's defaults (light, with its pink accent)
// whatever the theme. The colours are set on the window's root item, which
// holds both the pages and the overlay, and follow every theme change.

class QQmlEngine;
class QQuickWindow;
class ZorvaneThemeView;

namespace WindowTheme {

// Makes `window` follow `theme` from now on (for the window's lifetime);
// `engine` is the QML engine that draws the window.
// False when the style's attached properties cannot be reached.
bool follow(QQuickWindow *window, ZorvaneThemeView *theme, QQmlEngine *engine);

} // namespace WindowTheme
