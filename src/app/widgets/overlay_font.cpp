/*
 * Writes one font family into the controls directly under an overlay, when the overlay or family
 * is set and again whenever the overlay's children change.
 */
#include "overlay_font.h"

#include <QFont>
#include <QQuickItem>
#include <QVariant>

OverlayFont::OverlayFont(QObject *parent)
    : QObject(parent)
{
}

QQuickItem *OverlayFont::overlay() const
{
    return overlay_.data();
}

void OverlayFont::setOverlay(QQuickItem *overlay)
{
    if (overlay == overlay_)
        return;
    // Without this, the previous overlay would go on triggering apply() after being replaced.
    QObject::disconnect(watching_);
    overlay_ = overlay;
    if (overlay_)
        watching_ = connect(overlay_.data(), &QQuickItem::childrenChanged, this, &OverlayFont::apply);
    apply();
    Q_EMIT overlayChanged();
}

void OverlayFont::setFamily(const QString &family)
{
    if (family == family_)
        return;
    family_ = family;
    apply();
    Q_EMIT familyChanged();
}

void OverlayFont::apply()
{
    // Both setters call apply(), so QML may set the two properties in either order: the first call
    // stops here.
    if (!overlay_ || family_.isEmpty())
        return;
    // The overlay's children are the open popups' items (and the dimmers
    // of modal ones, which draw no text).
    const QList<QQuickItem *> children = overlay_->childItems();
    for (QQuickItem *item : children) {
        if (!item->inherits("QQuickControl"))
            continue;
        QFont font = item->property("font").value<QFont>();
        if (font.family() == family_)
            continue;
        font.setFamily(family_);
        item->setProperty("font", font);
    }
}
