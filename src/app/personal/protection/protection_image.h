#pragma once

// An identity document drawn whole inside the item, scaled by `zoom`
// (1 to 6) around its centre.

#include <QImage>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

class ProtectionImage : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QImage image READ image WRITE setImage NOTIFY imageChanged)
    Q_PROPERTY(qreal zoom READ zoom WRITE setZoom NOTIFY zoomChanged)

public:
    explicit ProtectionImage(QQuickItem *parent = nullptr);

    QImage image() const { return image_; }
    void setImage(const QImage &image);
    qreal zoom() const { return zoom_; }
    void setZoom(qreal zoom);

    void paint(QPainter *painter) override;

Q_SIGNALS:
    void imageChanged();
    void zoomChanged();

private:
    QImage image_;
    qreal zoom_ = 1.0;
};
