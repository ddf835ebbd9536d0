#pragma once

// Brings an item into view in the scrolling areas around it (a Flickable,
// a ListView, a ScrollView's): each moves only as far as needed, nothing
// when the item is already in view. Shared by ZorvaneScrollIntoView,
// ZorvaneFocusFollower and ReceiptOfferButton; a delayed call may come once
// the QML object that asked went with its page, so the work is done here.
//     ScrollReveal.reveal(item, 16)        // the nearest area
//     ScrollReveal.revealEverywhere(item, 16)
//     ScrollReveal.revealWhenPlaced(item, 16)
// "In view" is the part of an area that is seen: an area reaches under the
// page's header or the shell's bottom bar while an item around it clips
// it there (the page's viewport), and the window ends where it ends. An
// item revealed at the foot of an area stands above the bar, not under it.

#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <utility>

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
    // In every area around it, now and again once the layouts around it
    // have placed it (an item shown just now has its place, and the area
    // its length, only at the window's next polish).
    Q_INVOKABLE void revealWhenPlaced(QQuickItem *item, qreal margin) const;
    // The same for the control that has the keys, unless it stands behind
    // a modal sheet or dialog (the keys fell back to the page for a moment,
    // as one popup closes and the next opens over it) and, at the next
    // polish, only while it still has them.
    Q_INVOKABLE void revealFocusedWhenPlaced(QQuickItem *item, qreal margin) const;
    // `item` lies in a page behind a modal sheet or dialog's veil.
    static bool behindVeil(const QQuickItem *item);

    // The nearest item around `item` that scrolls a content item.
    static QQuickItem *nearestArea(QQuickItem *item);
    static void revealIn(QQuickItem *item, QQuickItem *area, qreal margin);
    static void revealAllAround(QQuickItem *item, qreal margin);
    static void revealNowAndPlaced(QQuickItem *item, qreal margin, bool whileFocused);
    // The band of `area` (in its own coordinates, top and bottom) that is
    // seen: its height, less what an item around it clips away and what
    // lies beyond the window.
    static std::pair<qreal, qreal> seenBand(const QQuickItem *area);
};
