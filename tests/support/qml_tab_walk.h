#pragma once

// Walks a window's Tab order with real key presses, as a person would, so a
// test can say which items are Tab stops and in what order.

#include <QByteArray>
#include <QList>
#include <QQuickItem>
#include <QQuickWindow>
#include <QString>
#include <QStringList>
#include <QTest>

// The items that take the keyboard as Tab (or Shift+Tab when `backwards`)
// is pressed from where the focus is, in order, once round: the walk stops
// when an item comes back, or after `most` presses.
inline QList<QQuickItem *> tabWalk(QQuickWindow &window, int most = 60, bool backwards = false)
{
    QList<QQuickItem *> seen;
    for (int press = 0; press < most; ++press) {
        if (backwards)
            QTest::keyClick(&window, Qt::Key_Backtab, Qt::ShiftModifier);
        else
            QTest::keyClick(&window, Qt::Key_Tab);
        QQuickItem *focused = window.activeFocusItem();
        if (!focused || seen.contains(focused))
            break;
        seen.append(focused);
    }
    return seen;
}

// A Tab stop as a failure message names it: its object name, else its type
// and what it shows, with the names of its named parents.
inline QString tabStopName(const QQuickItem *item)
{
    if (!item)
        return QStringLiteral("(none)");
    QString name = item->objectName();
    if (name.isEmpty()) {
        name = QString::fromLatin1(item->metaObject()->className());
        const QString text = item->property("text").toString();
        if (!text.isEmpty())
            name += QStringLiteral(" \"") + text + u'"';
    }
    for (const QQuickItem *up = item->parentItem(); up; up = up->parentItem()) {
        if (!up->objectName().isEmpty()) {
            name += QStringLiteral(" in ") + up->objectName();
            break;
        }
    }
    return name;
}

// Whether `item` is a container, which is never a Tab stop of its own: a
// flickable or list, a scroll view, a pane or page, a swipe view, or a
// plain item, rectangle, positioner or layout.
inline bool isContainerStop(const QQuickItem *item)
{
    if (!item)
        return false;
    for (const char *kind : {"QQuickFlickable", "QQuickScrollView", "QQuickPane", "QQuickContainer"}) {
        if (item->inherits(kind))
            return true;
    }
    const QMetaObject *type = item->metaObject();
    while (type && QByteArray(type->className()).contains("_QML"))
        type = type->superClass();
    if (!type)
        return false;
    const QByteArray base = type->className();
    for (const char *plain : {"QQuickItem", "QQuickRectangle", "QQuickColumn", "QQuickRow", "QQuickGrid", "QQuickFlow",
                              "QQuickColumnLayout", "QQuickRowLayout", "QQuickGridLayout"}) {
        if (base == plain)
            return true;
    }
    return false;
}

inline QString tabStopNames(const QList<QQuickItem *> &stops)
{
    QStringList names;
    for (const QQuickItem *stop : stops)
        names.append(tabStopName(stop));
    return names.join(QStringLiteral(" → "));
}
