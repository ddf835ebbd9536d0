#pragma once

// A call put off to the next turn of the event loop, asked from QML in
// place of Qt.callLater where the method belongs to a QML object that may
// go with its page in between: Qt.callLater still calls such a method once
// its page's context is gone, and the call fails there with "invalid
// context" warnings (each widget then had to test whether it still
// existed). Here the call is dropped once its object has gone, or once the
// context it was made in is no longer valid; asked twice in one turn, it
// is made once, as Qt.callLater does.
//     Later.invoke(access, "focusThePage")   // a method of `access`
//     Later.call(dialog, () => dialog.close()) // a function, kept by `dialog`

#include <QJSValue>
#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

#include <vector>

class Later : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    // Calls `owner`'s method `method` (without arguments) at the next turn.
    Q_INVOKABLE void invoke(QObject *owner, const QString &method);
    // Calls `function` at the next turn, unless `owner` has gone by then.
    Q_INVOKABLE void call(QObject *owner, const QJSValue &function);

    // Whether a call kept by `owner` may still be made.
    static bool stillThere(const QObject *owner);

private:
    struct Pending
    {
        QPointer<QObject> owner;
        QByteArray method;
    };
    void run();

    std::vector<Pending> pending_;
    bool scheduled_ = false;
};
