/*
 * Links an item's attached object to the nearest ancestor whose own attached object was written
 * to, and answers from that one's values. The search climbs the visual parents at construction and
 * again when the item or a watched ancestor changes parent. Later changes of the frame's values
 * reach the item's bindings by signal forwarding, without a new search.
 */
#include "button_frame.h"

#include <QQuickItem>
#include <QtQml/qqml.h>

ButtonFrame::ButtonFrame(QObject *attachee)
    : QObject(attachee)
    , item_(qobject_cast<QQuickItem *>(attachee))
{
    resolve();
}

ButtonFrame *ButtonFrame::qmlAttachedProperties(QObject *object)
{
    return new ButtonFrame(object);
}

void ButtonFrame::setCompact(bool compact)
{
    // Marked before the comparison, so writing the default counts too: with `compact: false` an
    // inner item becomes the frame a search stops at, not the compact one around it.
    set_ = true;
    if (compact == compact_)
        return;
    compact_ = compact;
    Q_EMIT ownChanged();
    Q_EMIT frameChanged();
}

void ButtonFrame::setMinimumHeight(qreal height)
{
    set_ = true;
    if (qFuzzyCompare(height, minimumHeight_))
        return;
    minimumHeight_ = height;
    Q_EMIT ownChanged();
    Q_EMIT frameChanged();
}

bool ButtonFrame::inCompactFrame() const
{
    if (set_)
        return compact_;
    return frame_ && frame_->compact();
}

qreal ButtonFrame::frameMinimumHeight() const
{
    // A height counts only together with compact: 48 without it reads as 0.
    if (set_)
        return compact_ ? minimumHeight_ : 0;
    return frame_ && frame_->compact() ? frame_->minimumHeight() : 0;
}

void ButtonFrame::resolve()
{
    for (const QMetaObject::Connection &connection : std::as_const(watched_))
        disconnect(connection);
    watched_.clear();
    ButtonFrame *found = nullptr;
    if (item_) {
        watched_.append(connect(item_, &QQuickItem::parentChanged, this, &ButtonFrame::resolve));
        for (QQuickItem *up = item_->parentItem(); up; up = up->parentItem()) {
            // Every ancestor may be moved elsewhere: look again then.
            watched_.append(connect(up, &QQuickItem::parentChanged, this, &ButtonFrame::resolve));
            // With false, the lookup creates no attached object on ancestors that have none.
            auto *attached = qobject_cast<ButtonFrame *>(qmlAttachedPropertiesObject<ButtonFrame>(up, false));
            if (attached && attached->set_) {
                found = attached;
                break;
            }
        }
    }
    if (found)
        watched_.append(connect(found, &ButtonFrame::ownChanged, this, &ButtonFrame::frameChanged));
    if (found != frame_) {
        frame_ = found;
        Q_EMIT frameChanged();
    }
}
