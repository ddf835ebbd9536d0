#pragma once

// The modal popups open over one window, bottom first, read from the
// window's popup overlay. A page under a modal popup is no longer the
// current route, and a popup under another modal popup is no longer the
// top-most one: the router and the PIN dialog read it from here.
//
// Qt has no public list of open popups: the overlay holds one item per open
// popup, and the popup object is found as the QML owner of that item's
// background or content (every style draws one of them).

#include <QList>
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

class ModalPopupStack : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    // The window's popup overlay (`Overlay.overlay` in QML).
    Q_PROPERTY(QQuickItem *overlay READ overlay WRITE setOverlay NOTIFY overlayChanged)
    // How many modal popups are open.
    Q_PROPERTY(int depth READ depth NOTIFY changed)
    // The top-most open modal popup, or null.
    Q_PROPERTY(QObject *top READ top NOTIFY changed)

public:
    explicit ModalPopupStack(QObject *parent = nullptr);

    QQuickItem *overlay() const { return overlay_; }
    void setOverlay(QQuickItem *overlay);
    int depth() const { return int(popups_.size()); }
    QObject *top() const;

    // The open modal popups of `overlay`, bottom first.
    static QList<QObject *> openModalPopups(QQuickItem *overlay);

Q_SIGNALS:
    void overlayChanged();
    void changed();

private:
    void watch();
    void refresh();

    QPointer<QQuickItem> overlay_;
    QList<QPointer<QObject>> popups_;
    QList<QMetaObject::Connection> watched_;
};
