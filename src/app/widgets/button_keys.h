#pragma once

// Return and Enter press a focused button, tile or row as Space does: a
// control's key handler hands them here and they reach the control again
// as Space, so pressing, releasing, toggling and clicking behave exactly as
// with Space (Qt's buttons know only Space).
//     Keys.onPressed: (event) => ButtonKeys.pressAsSpace(root, event, true)
//     Keys.onReleased: (event) => ButtonKeys.pressAsSpace(root, event, false)

#include <QObject>
#include <QtQml/qqmlregistration.h>

class QQuickItem;
Q_MOC_INCLUDE(<QQuickItem>)

class ButtonKeys : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    // `event` is the QML key event of a press (or of a release when
    // `press` is false); a Return or Enter is accepted and sent to
    // `control` as Space, any other key is left alone.
    Q_INVOKABLE void pressAsSpace(QQuickItem *control, QObject *event, bool press) const;
};
