#pragma once

// QR codes drawn from a text: encoded with ZXing (the QR codec library,
// foundation/qrmedia/qr_media.h) at error-correction level L in the smallest version
// that holds the text, drawn black on white with a quiet zone of four
// modules on each side.

#include <QImage>
#include <QPainter>
#include <QQuickPaintedItem>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>
#include <vector>

// The modules of one QR code, row by row (true: dark).
struct QrModules {
    int size = 0;
    std::vector<bool> dark;

    bool at(int x, int y) const { return dark[std::size_t(y) * std::size_t(size) + std::size_t(x)]; }
};

namespace QrCodeImage {
// Nothing for an empty text or one that no QR version holds.
std::optional<QrModules> encode(const QString &text);
// The code drawn in a square of `side` pixels with its quiet zone (the
// margin on each side is side × 4 ÷ (modules + 8)); a null image when the
// text cannot be encoded.
QImage render(const QString &text, int side);
// Draws the modules with their quiet zone in the square (0, 0, side, side).
void draw(QPainter &painter, const QrModules &modules, qreal side);
} // namespace QrCodeImage

// A QR code of `text` filling the item's square.
class ZorvaneQrCodeView : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
    // The text could be encoded: a code is drawn.
    Q_PROPERTY(bool encoded READ encoded NOTIFY textChanged)

public:
    explicit ZorvaneQrCodeView(QQuickItem *parent = nullptr);

    const QString &text() const { return text_; }
    void setText(const QString &text);
    bool encoded() const { return modules_.has_value(); }

    void paint(QPainter *painter) override;

Q_SIGNALS:
    void textChanged();

private:
    QString text_;
    std::optional<QrModules> modules_;
};

// An in-memory image drawn in the item: cropped to fill it, or fitted
// entirely. The image is never cached anywhere else.
class ZorvaneMemoryImage : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QImage image READ image WRITE setImage NOTIFY imageChanged)
    Q_PROPERTY(bool crop READ crop WRITE setCrop NOTIFY cropChanged)
    // Cut to the ellipse inscribed in the item (a round avatar).
    Q_PROPERTY(bool round READ round WRITE setRound NOTIFY roundChanged)
    // Fitted, at most this many times its own size (a viewer's zoom): a
    // small picture is not blown up to the item's size. 0: no bound.
    Q_PROPERTY(qreal maxScale READ maxScale WRITE setMaxScale NOTIFY maxScaleChanged)

public:
    explicit ZorvaneMemoryImage(QQuickItem *parent = nullptr);

    const QImage &image() const { return image_; }
    void setImage(const QImage &image);
    bool crop() const { return crop_; }
    void setCrop(bool crop);
    bool round() const { return round_; }
    void setRound(bool round);
    qreal maxScale() const { return maxScale_; }
    void setMaxScale(qreal scale);

    void paint(QPainter *painter) override;

Q_SIGNALS:
    void imageChanged();
    void cropChanged();
    void roundChanged();
    void maxScaleChanged();

private:
    QImage image_;
    bool crop_ = true;
    bool round_ = false;
    qreal maxScale_ = 0;
};
