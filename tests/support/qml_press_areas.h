#pragma once

// The places of a QML source tree where an item is made a button by hand:
// a `MouseArea` or a `TapHandler` that acts on a press (`onClicked`,
// `onTapped`, `onPressed`, …), or an item that is no control (a Rectangle,
// an Item, a Label) told to a screen reader as a button. Such an item takes
// no Tab stop, Return, Enter and Space do not press it, and a screen
// reader's "Press" does nothing: the shared controls of the widgets module
// (ZorvaneTile, ZorvaneButton, ZorvaneItemDelegate, …) are the buttons.
//
//     const QList<PressArea> found = QmlPressAreas::under(sourceFolder, {"widgets"});

#include <QList>
#include <QString>
#include <QStringList>

struct PressArea {
    QString file; // relative to the folder read
    int line = 0;
    QString type; // "MouseArea", "TapHandler", or the element told a button
    QString what; // the handler ("onClicked"), or "Accessible.role"
};

namespace QmlPressAreas {

QList<PressArea> inQml(const QString &text, const QString &file);
// Every QML file below `folder`, but those below its subfolders `skipped`.
QList<PressArea> under(const QString &folder, const QStringList &skipped = {});

} // namespace QmlPressAreas
