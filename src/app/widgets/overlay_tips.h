#pragma once

// Closes the tool tips open over a window's overlay when the person acts:
// a press, a touch, a key or a wheel turn anywhere in the window, and when
// the root page asks (a page left). A tip otherwise stays while its control
// still counts as hovered, over the page that replaced it or over what the
// click opened. A tip is recognised by its text item (ZorvaneToolTipLabel,
// which names its tip), so the shared attached tip and every tip of its own
// are closed alike; each shows again the next time its control is hovered.

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

class QQuickItem;
class QQuickWindow;

class OverlayTips : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickItem *overlay READ overlay WRITE setOverlay NOTIFY overlayChanged)

public:
    explicit OverlayTips(QObject *parent = nullptr);
    ~OverlayTips() override;

    QQuickItem *overlay() const;
    void setOverlay(QQuickItem *overlay);

    // Closes every tip open over the overlay.
    Q_INVOKABLE void closeAll();

Q_SIGNALS:
    void overlayChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void watchWindow();

    QPointer<QQuickItem> overlay_;
    QPointer<QQuickWindow> window_;
    QMetaObject::Connection windowWatch_;
};
