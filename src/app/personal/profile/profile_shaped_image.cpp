/*
 * Paints a fill and then a picture through one clip path, which outline derives from the shape
 * name. The setters store a value, emit its signal and request a repaint, and paint works from the
 * stored values.
 */
#include "profile_shaped_image.h"

#include <QPainter>

ProfileShapedImage::ProfileShapedImage(QQuickItem *parent)
    : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
}

void ProfileShapedImage::setImage(const QImage &image)
{
    image_ = image;
    Q_EMIT imageChanged();
    update();
}

void ProfileShapedImage::setShape(const QString &shape)
{
    if (shape == shape_)
        return;
    shape_ = shape;
    Q_EMIT shapeChanged();
    update();
}

void ProfileShapedImage::setFill(const QColor &fill)
{
    if (fill == fill_)
        return;
    fill_ = fill;
    Q_EMIT fillChanged();
    update();
}

QPainterPath ProfileShapedImage::outline(const QString &shape, const QSizeF &size)
{
    QPainterPath path;
    const qreal w = size.width();
    const qreal h = size.height();
    // A name other than square or hexagon, the empty one included, gives the ellipse.
    if (shape == u"square") {
        path.addRect(QRectF(0, 0, w, h));
    } else if (shape == u"hexagon") {
        path.moveTo(0.25 * w, 0);
        path.lineTo(0.75 * w, 0);
        path.lineTo(w, 0.5 * h);
        path.lineTo(0.75 * w, h);
        path.lineTo(0.25 * w, h);
        path.lineTo(0, 0.5 * h);
        path.closeSubpath();
    } else {
        path.addEllipse(QRectF(0, 0, w, h));
    }
    return path;
}

void ProfileShapedImage::paint(QPainter *painter)
{
    const QSizeF box = size();
    if (box.isEmpty())
        return;
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    const QPainterPath path = outline(shape_, box);
    painter->setClipPath(path);
    if (fill_.alpha() > 0)
        painter->fillPath(path, fill_);
    // Leaving here for a null image also keeps its zero width and height out of the divisions
    // below.
    if (image_.isNull())
        return;
    // Cover the box: the largest centred part of the picture of its ratio.
    const qreal scale = qMax(box.width() / image_.width(), box.height() / image_.height());
    // The visible part in image pixels. A 400x200 picture in a 100x100 box has scale max(0.25,
    // 0.5) = 0.5, so 200x200 is shown, starting at x = 100, y = 0.
    const QSizeF shown(box.width() / scale, box.height() / scale);
    const QRectF source((image_.width() - shown.width()) / 2, (image_.height() - shown.height()) / 2, shown.width(),
                        shown.height());
    painter->drawImage(QRectF(QPointF(0, 0), box), image_, source);
}
