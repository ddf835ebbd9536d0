#pragma once

// Return and Enter press a focused button, tile or row as Space does: a
// control's key handler hands them here and they reach the control again
// as Space, so pressing, releasing, toggling and clicking behave exactly as
// with Space (Qt's buttons know only Space).
//     Keys.onPressed: (event) => ButtonKeys.pressAsSpace(root, event, true)
//     Keys.onReleased: (event) => ButtonKeys.pressAsSpace(root, event, false)
// Made once for the program (its root page reads `pressesEveryButton`), it
// does so for every button of every window, the style's own tool buttons,
// tabs and cards included: a focused button that Return or Enter reaches
// gets them as Space before anything else (a field's or a page's handler
// behind it) sees them; a busy button takes them and does nothing.

#include <QObject>
#include <QtQml/qqmlregistration.h>

class QQuickItem;
Q_MOC_INCLUDE(<QQuickItem>)

class ButtonKeys : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

    Q_PROPERTY(bool pressesEveryButton READ pressesEveryButton CONSTANT)

public:
    explicit ButtonKeys(QObject *parent = nullptr);
    ~ButtonKeys() override;

    bool pressesEveryButton() const { return true; }

    // `event` is the QML key event of a press (or of a release when
    // `press` is false); a Return or Enter is accepted and sent to
    // `control` as Space, any other key is left alone.
    Q_INVOKABLE void pressAsSpace(QQuickItem *control, QObject *event, bool press) const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};
