#pragma once

// The Material style of a whole window in the current theme. Pages set the
// style's colours on their own root item, but popups, dialogs, menus and
// tool tips live in the window's overlay, beside the pages: without this
// they are drawn in the style's defaults (light, with its pink accent)
// whatever the theme. The colours are set on the window's root item, which
// holds both the pages and the overlay, and follow every theme change; the
// application's font takes the theme's family, for the texts that inherit
// from no control.

class QPalette;
class QQmlEngine;
class QQuickWindow;
class ZorvaneThemeView;

namespace WindowTheme {

// Makes `window` follow `theme` from now on (for the window's lifetime);
// `engine` is the QML engine that draws the window.
// False when the style's attached properties cannot be reached.
bool follow(QQuickWindow *window, ZorvaneThemeView *theme, QQmlEngine *engine);

// The application palette of `theme`: Qt's own widget dialogs (the system
// file dialog of the program's QApplication) read it, so that they are
// dark in the dark theme. `follow` sets it with every theme change.
QPalette applicationPalette(const ZorvaneThemeView &theme);

} // namespace WindowTheme
