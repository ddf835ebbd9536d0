#pragma once

// Lays the theme's veil under the modal sheets and dialogs of a window's
// overlay. The style draws its own veil, a light one in its dark theme, so
// that over a dark page the veil is pale grey and two stacked ones turn the
// page almost white; every veil the overlay holds gets the theme's colour
// instead, and follows a change of theme.

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

class QQuickItem;

class OverlayVeil : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickItem *overlay READ overlay WRITE setOverlay NOTIFY overlayChanged)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)

public:
    explicit OverlayVeil(QObject *parent = nullptr);

    QQuickItem *overlay() const;
    void setOverlay(QQuickItem *overlay);
    QColor color() const { return color_; }
    void setColor(const QColor &color);

Q_SIGNALS:
    void overlayChanged();
    void colorChanged();

private:
    void schedule();
    void apply();

    QPointer<QQuickItem> overlay_;
    QMetaObject::Connection watching_;
    QColor color_;
    bool scheduled_ = false;
};
