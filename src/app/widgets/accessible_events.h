#pragma once

// What a screen reader is told of a control beyond what Qt tells on its
// own: `focus` tells again that a control holds the focus (a dialog's
// first control, focused while the dialog was still coming in, is told
// once the dialog shows), `alert` tells an alert's text (a status shown
// again with other words is told as a status that appears).
//     AccessibleEvents.alert(banner)

#include <QObject>
#include <QtQml/qqmlregistration.h>

class QQuickItem;
Q_MOC_INCLUDE(<QQuickItem>)

class AccessibleEvents : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    Q_INVOKABLE void focus(QQuickItem *item) const;
    Q_INVOKABLE void alert(QQuickItem *item) const;
};
