#pragma once

class QObject;
class QQmlEngine;
class QQuickWindow;

// Where a dialog opened from C++ for `context` (a screen state, an item)
// is shown: the window the context is drawn in, and the QML engine that
// builds the dialog (the context's own, else the one of the window's page).
QQuickWindow *dialogWindowOf(QObject *context);
QQmlEngine *dialogEngineOf(QObject *context, QQuickWindow *window);
