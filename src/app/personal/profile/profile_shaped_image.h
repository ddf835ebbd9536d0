#pragma once

// A picture cut to the avatar's shape (circle, square or hexagon) over a
// fill of the same shape; the picture covers the box, centred.

#include <QColor>
#include <QImage>
#include <QPainterPath>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

class ProfileShapedImage : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QImage image READ image WRITE setImage NOTIFY imageChanged)
    Q_PROPERTY(QString shape READ shape WRITE setShape NOTIFY shapeChanged)
    Q_PROPERTY(QColor fill READ fill WRITE setFill NOTIFY fillChanged)

public:
    explicit ProfileShapedImage(QQuickItem *parent = nullptr);

    const QImage &image() const { return image_; }
    void setImage(const QImage &image);
    const QString &shape() const { return shape_; }
    void setShape(const QString &shape);
    QColor fill() const { return fill_; }
    void setFill(const QColor &fill);

    void paint(QPainter *painter) override;

    // The outline of `shape` in a box of `size`: the inscribed ellipse for
    // a circle, the box for a square, the flat-topped hexagon through the
    // quarter points of the edges for a hexagon.
    static QPainterPath outline(const QString &shape, const QSizeF &size);

Q_SIGNALS:
    void imageChanged();
    void shapeChanged();
    void fillChanged();

private:
    QImage image_;
    QString shape_ = QStringLiteral("circle");
    QColor fill_ = Qt::transparent;
};
