#include "overlay_veil.h"

#include <QQmlProperty>
#include <QQuickItem>
#include <QTimer>

OverlayVeil::OverlayVeil(QObject *parent)
    : QObject(parent)
{
}

QQuickItem *OverlayVeil::overlay() const
{
    return overlay_.data();
}

void OverlayVeil::setOverlay(QQuickItem *overlay)
{
    if (overlay == overlay_)
        return;
    QObject::disconnect(watching_);
    overlay_ = overlay;
    if (overlay_)
        watching_ = connect(overlay_.data(), &QQuickItem::childrenChanged, this, &OverlayVeil::schedule);
    apply();
    Q_EMIT overlayChanged();
}

void OverlayVeil::setColor(const QColor &color)
{
    if (color == color_)
        return;
    color_ = color;
    apply();
    Q_EMIT colorChanged();
}

void OverlayVeil::schedule()
{
    // A veil joins the overlay before its own bindings are set: it is
    // coloured once the popup that made it has finished opening.
    if (scheduled_)
        return;
    scheduled_ = true;
    QTimer::singleShot(0, this, [this] {
        scheduled_ = false;
        apply();
    });
}

void OverlayVeil::apply()
{
    if (!overlay_ || !color_.isValid())
        return;
    // Beside the open popups' items (controls), the overlay holds the veils
    // of the modal and dimming ones: plain rectangles.
    const QList<QQuickItem *> children = overlay_->childItems();
    for (QQuickItem *item : children) {
        if (!item->inherits("QQuickRectangle"))
            continue;
        QQmlProperty fill(item, QStringLiteral("color"));
        if (fill.read().value<QColor>() != color_)
            fill.write(color_);
    }
}
