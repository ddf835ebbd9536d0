/*
 * Keeps a list of open modal popups in step with the overlay's items. A change of the overlay or
 * its children runs watch, which renews the connections to the items and calls refresh; a change
 * of an item's visibility or z runs refresh alone. refresh rebuilds the list and signals only a
 * real difference.
 */
#include "foundation/auth/modal_popup_stack.h"

#include <algorithm>

namespace {

// Climbs the QObject parents of each child item, not the visual ones, until it meets a popup or
// comes back to popupItem. Null when no child leads to one.
QObject *popupOwning(QQuickItem *popupItem)
{
    for (QQuickItem *part : popupItem->childItems()) {
        for (QObject *owner = part->parent(); owner; owner = owner->parent()) {
            if (owner->inherits("QQuickPopup"))
                return owner;
            if (owner == popupItem)
                break;
        }
    }
    return nullptr;
}

} // namespace

ModalPopupStack::ModalPopupStack(QObject *parent)
    : QObject(parent)
{
}

void ModalPopupStack::setOverlay(QQuickItem *overlay)
{
    if (overlay_ == overlay)
        return;
    if (overlay_)
        disconnect(overlay_, nullptr, this, nullptr);
    overlay_ = overlay;
    if (overlay_)
        connect(overlay_, &QQuickItem::childrenChanged, this, &ModalPopupStack::watch);
    Q_EMIT overlayChanged();
    watch();
}

QObject *ModalPopupStack::top() const
{
    return popups_.isEmpty() ? nullptr : popups_.last().data();
}

QList<QObject *> ModalPopupStack::openModalPopups(QQuickItem *overlay)
{
    QList<QObject *> open;
    if (!overlay)
        return open;
    QList<QQuickItem *> items = overlay->childItems();
    // Painting order: by z, then in child order.
    std::stable_sort(items.begin(), items.end(), [](QQuickItem *a, QQuickItem *b) { return a->z() < b->z(); });
    for (QQuickItem *item : items) {
        // A popup that is hidden keeps its place in the overlay but does not count as open.
        if (!item->isVisible() || !item->inherits("QQuickPopupItem"))
            continue;
        QObject *popup = popupOwning(item);
        if (popup && popup->property("modal").toBool())
            open.append(popup);
    }
    return open;
}

void ModalPopupStack::watch()
{
    // Items still present would otherwise be connected twice.
    for (const QMetaObject::Connection &connection : std::as_const(watched_))
        disconnect(connection);
    watched_.clear();
    if (overlay_) {
        for (QQuickItem *item : overlay_->childItems()) {
            watched_.append(connect(item, &QQuickItem::visibleChanged, this, &ModalPopupStack::refresh));
            watched_.append(connect(item, &QQuickItem::zChanged, this, &ModalPopupStack::refresh));
        }
    }
    refresh();
}

void ModalPopupStack::refresh()
{
    const QList<QObject *> open = openModalPopups(overlay_);
    QList<QPointer<QObject>> next;
    for (QObject *popup : open)
        next.append(popup);
    // Keeps bindings on depth and top quiet when, say, a non-modal popup opens.
    if (next == popups_)
        return;
    popups_ = next;
    Q_EMIT changed();
}
