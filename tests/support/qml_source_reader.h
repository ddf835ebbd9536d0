#pragma once

// A QML source read as its objects, for the checks that read the sources
// (support/qml_text_formats.h, support/qml_press_areas.h): each object's
// type (the last segment: "Label" for "Controls.Label"), the line it starts
// on, whether it is a file's root or an inline component's, and its
// bindings as written (a handler is a binding: `onClicked`). Comments are
// left out; strings are read as strings.

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

namespace QmlSource {

struct Binding {
    QString name;
    QString value; // as written; the type for an object value
    int line = 0;
};

struct Node {
    QString type; // last segment: "Label" for "Controls.Label"; empty for a group
    int line = 0;
    bool root = false; // a file's root or an inline component's
    QHash<QString, Binding> bindings;
};

// Every object of a file, children before their parent.
QList<Node> objects(const QString &text);

// The QML files below a folder, sorted, as paths.
QStringList filesUnder(const QString &folder);

} // namespace QmlSource
