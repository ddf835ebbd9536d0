#pragma once

// Whether the person works from the keyboard just now: a key pressed in a
// window turns it on, a press of the pointer or a touch turns it off. What
// follows an operation started from the keyboard (a notice's "Reçu") is
// then offered to the keyboard too.

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

class QQuickItem;

class KeyboardUse : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool active READ active NOTIFY activeChanged)

public:
    explicit KeyboardUse(QObject *parent = nullptr);
    ~KeyboardUse() override;

    bool active() const { return active_; }
    // How many keys, presses and scrolls the person has made in the
    // program's windows so far: a focus that moved with no new one was
    // moved by no one (a page or a popup settling).
    Q_INVOKABLE int inputCount() const { return inputs_; }
    // What follows a step and takes the keys on its own (a "Reçu") tells
    // where it took them from: the control that started the step. A
    // dialog that follow-up opens gives the keys back there once the
    // follow-up itself has gone (a notice's "Reçu" goes with its notice as
    // it opens the receipt), never to the page around.
    Q_INVOKABLE void handedOn(QQuickItem *from, QQuickItem *to);
    // The control `to` took the keys from, once: asked when a dialog opens
    // from `to`, or from nothing left of it (`to` already gone).
    Q_INVOKABLE QQuickItem *takeHandedFrom(QQuickItem *to);

Q_SIGNALS:
    void activeChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setActive(bool active);

    bool active_ = false;
    int inputs_ = 0;
    QPointer<QQuickItem> handedFrom_;
    QPointer<QQuickItem> handedTo_;
};
