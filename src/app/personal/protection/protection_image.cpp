/*
 * Both setters store their value, notify and request a repaint; paint then derives the whole
 * geometry from the stored image, the zoom and the item's current size.
 */
#include "personal/protection/protection_image.h"

#include <QPainter>

ProtectionImage::ProtectionImage(QQuickItem *parent)
    : QQuickPaintedItem(parent)
{
}

void ProtectionImage::setImage(const QImage &image)
{
    image_ = image;
    Q_EMIT imageChanged();
    update();
}

void ProtectionImage::setZoom(qreal zoom)
{
    // Bounding comes before the comparison, so 9 asked while at 6 changes nothing and emits
    // nothing.
    const qreal bounded = std::clamp(zoom, 1.0, 6.0);
    if (qFuzzyCompare(zoom_, bounded))
        return;
    zoom_ = bounded;
    Q_EMIT zoomChanged();
    update();
}

void ProtectionImage::paint(QPainter *painter)
{
    if (image_.isNull() || width() <= 0 || height() <= 0)
        return;
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    // A 1000x500 image in a 300x300 item at zoom 2 fits a 600x600 box as 600x300, then starts at x
    // = -150, y = 0; the clip hides the overflow.
    const QSizeF fitted = QSizeF(image_.size()).scaled(QSizeF(width(), height()) * zoom_, Qt::KeepAspectRatio);
    const QRectF target(QPointF((width() - fitted.width()) / 2, (height() - fitted.height()) / 2), fitted);
    painter->setClipRect(QRectF(0, 0, width(), height()));
    painter->drawImage(target, image_);
}
