/*
 * Follows one overlay item and tells whether one of its children covers it. watchChildren() ties
 * the signals of the overlay and its present children to this object, and update() tests the
 * children again whenever one of them fires. A change in the set of children rebuilds the
 * connections; a change of size or visibility only repeats the test.
 */
#include "widgets/veil_watch.h"

#include <QQuickItem>

VeilWatch::VeilWatch(QObject *parent)
    : QObject(parent)
{
}

VeilWatch::~VeilWatch()
{
    for (const QMetaObject::Connection &connection : std::as_const(connections_))
        QObject::disconnect(connection);
}

QQuickItem *VeilWatch::overlay() const
{
    return overlay_.data();
}

void VeilWatch::setOverlay(QQuickItem *overlay)
{
    if (overlay == overlay_)
        return;
    overlay_ = overlay;
    // Runs before overlayChanged(), so `veiled` already speaks of the new overlay when listeners
    // hear of it.
    watchChildren();
    Q_EMIT overlayChanged();
}

bool VeilWatch::isVeil(const QQuickItem *child, const QQuickItem *overlay)
{
    // A popup's own item is what it shows, not a veil; a veil is laid over
    // the whole overlay, whatever else a page puts there.
    if (!child || !overlay || !child->isVisible() || child->inherits("QQuickPopupItem"))
        return false;
    // Half a pixel of slack absorbs rounding: over an overlay 800 wide, a child of 799.5 counts
    // and one of 799 does not.
    return child->width() >= overlay->width() - 0.5 && child->height() >= overlay->height() - 0.5;
}

void VeilWatch::watchChildren()
{
    // Old connections go first; otherwise children that stay would be connected again at each
    // rebuild.
    for (const QMetaObject::Connection &connection : std::as_const(connections_))
        QObject::disconnect(connection);
    connections_.clear();
    if (overlay_) {
        QQuickItem *overlay = overlay_.data();
        connections_.append(connect(overlay, &QQuickItem::childrenChanged, this, &VeilWatch::watchChildren));
        connections_.append(connect(overlay, &QQuickItem::widthChanged, this, &VeilWatch::update));
        connections_.append(connect(overlay, &QQuickItem::heightChanged, this, &VeilWatch::update));
        const QList<QQuickItem *> children = overlay->childItems();
        for (QQuickItem *child : children) {
            connections_.append(connect(child, &QQuickItem::visibleChanged, this, &VeilWatch::update));
            connections_.append(connect(child, &QQuickItem::widthChanged, this, &VeilWatch::update));
            connections_.append(connect(child, &QQuickItem::heightChanged, this, &VeilWatch::update));
        }
    }
    // A child just added may be a veil already, and a removed one may have been the last.
    update();
}

void VeilWatch::update()
{
    // Stays false without an overlay, so clearing the overlay also lifts the veil.
    bool veiled = false;
    if (overlay_) {
        const QList<QQuickItem *> children = overlay_->childItems();
        for (const QQuickItem *child : children) {
            if (isVeil(child, overlay_.data())) {
                veiled = true;
                break;
            }
        }
    }
    if (veiled == veiled_)
        return;
    veiled_ = veiled;
    Q_EMIT veiledChanged();
}
