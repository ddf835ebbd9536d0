#pragma once

// Whether the person works from the keyboard just now: a key pressed in a
// window turns it on, a press of the pointer or a touch turns it off. What
// follows an operation started from the keyboard (a notice's "Reçu") is
// then offered to the keyboard too.

#include <QObject>
#include <QtQml/qqmlregistration.h>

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

Q_SIGNALS:
    void activeChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setActive(bool active);

    bool active_ = false;
    int inputs_ = 0;
};
