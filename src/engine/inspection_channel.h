#pragma once

// A read-only view of what the window shows, for programs that drive the
// real program from outside (the end-to-end tests). It exists only when the
// environment variable ZORVANE_INSPECT_SOCKET names a socket path that does
// not exist yet; the socket is then created for this user alone.
//
// A client writes one line ("items") and reads one line of JSON back:
//   {"window": {"x", "y", "width", "height", "active"},
//    "items": [{"objectName", "type", "kinds", "text", "label", "placeholder",
//               "hidesText", "enabled",
//               "checked", "focus", "x", "y", "width", "height", "seen"}, ...]}
// with the visible items in painting order and their geometry in window
// coordinates, those scrolled out of sight included ("seen" is false for an
// item wholly outside the window or its clipping ancestors) (the window's own position is in screen coordinates). It
// never runs anything, never changes the scene, and never reports what a
// password or PIN field holds. Anything else than "items" gets
// {"error": "unknown request"}.

#include <QObject>
#include <QPointer>

class QLocalServer;
class QQuickWindow;

class InspectionChannel : public QObject
{
public:
    static constexpr const char environmentVariable[] = "ZORVANE_INSPECT_SOCKET";

    // Opens the channel on the path the environment names; null when it
    // names none or the socket cannot be created there.
    static InspectionChannel *startFromEnvironment(QQuickWindow *window);

    // The snapshot a client receives, as one line of JSON.
    static QByteArray snapshot(QQuickWindow *window);

private:
    InspectionChannel(QQuickWindow *window, QLocalServer *server);
    void serveNextClient();

    QPointer<QQuickWindow> window_;
    QLocalServer *server_;
};
