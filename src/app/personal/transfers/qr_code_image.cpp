/*
 * Encodes texts as QR modules and paints them, and paints in-memory images with fitting, cropping
 * and round clipping. Encoding is separate from drawing: the view encodes once when its text
 * changes and redraws from the stored modules at any size. The item setters ignore an unchanged
 * value, and otherwise store it, signal it and request a repaint.
 */
#include "qr_code_image.h"

#include "foundation/qrmedia/qr_media.h"

#include <QPainter>
#include <QPainterPath>

namespace QrCodeImage {

std::optional<QrModules> encode(const QString &text)
{
    if (text.isEmpty())
        return std::nullopt;
    QrMedia::Codec *codec = QrMedia::codec();
    QrModules modules;
    // Without a codec, or when the text cannot be encoded, there is no value, so callers never
    // draw a partial code.
    if (!codec || !codec->encodeQr(text, modules.size, modules.dark))
        return std::nullopt;
    return modules;
}

void draw(QPainter &painter, const QrModules &modules, qreal side)
{
    painter.fillRect(QRectF(0, 0, side, side), Qt::white);
    // The 8 extra modules are the quiet zone, 4 on each side, which scanners need to find the
    // code. For 21 modules on a side of 290, a module is 10 wide and the margin is 40.
    const qreal module = side / qreal(modules.size + 8);
    const qreal margin = side * 4 / qreal(modules.size + 8);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    for (int y = 0; y < modules.size; ++y) {
        for (int x = 0; x < modules.size; ++x) {
            if (modules.at(x, y))
                painter.drawRect(QRectF(margin + x * module, margin + y * module, module, module));
        }
    }
}

QImage render(const QString &text, int side)
{
    const std::optional<QrModules> modules = encode(text);
    if (!modules || side <= 0)
        return {};
    QImage image(side, side, QImage::Format_RGB32);
    QPainter painter(&image);
    draw(painter, *modules, side);
    return image;
}

} // namespace QrCodeImage

ZorvaneQrCodeView::ZorvaneQrCodeView(QQuickItem *parent)
    : QQuickPaintedItem(parent)
{
    // Smoothed edges would blur the borders between black and white modules.
    setAntialiasing(false);
}

void ZorvaneQrCodeView::setText(const QString &text)
{
    if (text == text_)
        return;
    text_ = text;
    // Encoded before the signal, so listeners and the next paint see modules that match the text.
    // An empty text clears them and nothing is painted.
    modules_ = QrCodeImage::encode(text_);
    Q_EMIT textChanged();
    update();
}

void ZorvaneQrCodeView::paint(QPainter *painter)
{
    if (!modules_)
        return;
    const qreal side = qMin(width(), height());
    painter->save();
    // The code is a square of the shorter side, centred: in a 300 by 200 item it is 200 wide and
    // starts 50 from the left.
    painter->translate((width() - side) / 2, (height() - side) / 2);
    QrCodeImage::draw(*painter, *modules_, side);
    painter->restore();
}

ZorvaneMemoryImage::ZorvaneMemoryImage(QQuickItem *parent)
    : QQuickPaintedItem(parent)
{
}

void ZorvaneMemoryImage::setImage(const QImage &image)
{
    if (image == image_)
        return;
    image_ = image;
    Q_EMIT imageChanged();
    update();
}

void ZorvaneMemoryImage::setCrop(bool crop)
{
    if (crop == crop_)
        return;
    crop_ = crop;
    Q_EMIT cropChanged();
    update();
}

void ZorvaneMemoryImage::setRound(bool round)
{
    if (round == round_)
        return;
    round_ = round;
    Q_EMIT roundChanged();
    update();
}

void ZorvaneMemoryImage::setMaxScale(qreal scale)
{
    // qFuzzyCompare is unreliable against zero, and 0 is a real value here (no limit), so both
    // sides are shifted by 1.
    if (qFuzzyCompare(scale + 1, maxScale_ + 1))
        return;
    maxScale_ = scale;
    Q_EMIT maxScaleChanged();
    update();
}

void ZorvaneMemoryImage::paint(QPainter *painter)
{
    if (image_.isNull() || width() <= 0 || height() <= 0)
        return;
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    const QSizeF box(width(), height());
    QSizeF drawn = QSizeF(image_.size()).scaled(box, crop_ ? Qt::KeepAspectRatioByExpanding : Qt::KeepAspectRatio);
    // The limit applies only when fitting, since a capped crop could leave the box uncovered. A 50
    // by 50 image in a 200 by 100 box would fit at 100 by 100; a limit of 1 brings it back to 50
    // by 50. Testing the width is enough because the ratio is kept.
    if (!crop_ && maxScale_ > 0 && drawn.width() > image_.width() * maxScale_)
        drawn = QSizeF(image_.size()) * maxScale_;
    // When cropping, an offset can be negative: a square image in a 200 by 100 box is drawn 200 by
    // 200 from y = -50, and the clip below cuts the excess.
    const QRectF target((box.width() - drawn.width()) / 2, (box.height() - drawn.height()) / 2, drawn.width(),
                        drawn.height());
    if (round_) {
        painter->setRenderHint(QPainter::Antialiasing);
        QPainterPath circle;
        // The ellipse fills the whole box, so it is a circle only when the item is square.
        circle.addEllipse(QRectF(QPointF(0, 0), box));
        painter->setClipPath(circle);
    } else {
        painter->setClipRect(QRectF(QPointF(0, 0), box));
    }
    painter->drawImage(target, image_);
}
