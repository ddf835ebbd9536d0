#pragma once

// Whether a modal sheet or dialog (or a dimming popup) veils the pages of a
// window just now: the overlay then holds a veil, an item of its own size
// beside the popups' items. The notices of a page wait under it: nothing
// the page shows can be seen or pressed there.

#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

class QQuickItem;

class VeilWatch : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickItem *overlay READ overlay WRITE setOverlay NOTIFY overlayChanged)
    Q_PROPERTY(bool veiled READ veiled NOTIFY veiledChanged)

public:
    explicit VeilWatch(QObject *parent = nullptr);
    ~VeilWatch() override;

    QQuickItem *overlay() const;
    void setOverlay(QQuickItem *overlay);
    bool veiled() const { return veiled_; }

    // The veil test on one child of an overlay.
    static bool isVeil(const QQuickItem *child, const QQuickItem *overlay);

Q_SIGNALS:
    void overlayChanged();
    void veiledChanged();

private:
    void watchChildren();
    void update();

    QPointer<QQuickItem> overlay_;
    QList<QMetaObject::Connection> connections_;
    bool veiled_ = false;
};
