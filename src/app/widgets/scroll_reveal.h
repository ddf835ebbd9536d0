#pragma once

// Brings an item into view in the scrolling areas around it (a Flickable,
// a ListView, a ScrollView's): each moves only as far as needed, nothing
// when the item is already in view. Shared by ZorvaneScrollIntoView and
// ZorvaneFocusFollower; a delayed call may come once the QML object that
// asked went with its page, so the work is done here.
//     ScrollReveal.reveal(item, 16)        // the nearest area
//     ScrollReveal.revealEverywhere(item, 16)

#include <QObject>
#include <QtQml/qqmlregistration.h>

class QQuickItem;
Q_MOC_INCLUDE(<QQuickItem>)

class ScrollReveal : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    Q_INVOKABLE void reveal(QQuickItem *item, qreal margin) const;
    Q_INVOKABLE void revealEverywhere(QQuickItem *item, qreal margin) const;

    // The nearest item around `item` that scrolls a content item.
    static QQuickItem *nearestArea(QQuickItem *item);
    static void revealIn(QQuickItem *item, QQuickItem *area, qreal margin);
};
