#pragma once

// The control that the pointer last pressed in each window: under the
// press, the nearest item that the keyboard can reach (a Tab stop). A
// popup opened by that press gives the focus back to it once closed, even
// when the press gave it no focus (it was busy, so disabled, by the time
// the popup came; the window then holds the focus itself).
//     PressedControl.lastIn(window)  // null after a key, or once it went
//
// It also keeps the keyboard on a control: when the control the person
// brought the focus to goes away (its row reloaded) and the focus falls to
// the page that held it, where keys do nothing, the focus moves on to the
// first control of that page. What a page focuses on its own, and a page
// shown in place of another, are left to the page.

#include <QList>
#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

class QQuickItem;
class QQuickWindow;

class PressedControl : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    explicit PressedControl(QObject *parent = nullptr);
    ~PressedControl() override;

    // Watches `window` from now on (a popup's window, as soon as the popup
    // is made: the press that opens it comes before it asks what was
    // pressed).
    Q_INVOKABLE void follow(QQuickWindow *window)
    {
        if (window)
            pressIn(window);
    }

    // The control pressed last in `window`, when the last thing done there
    // was that press (not a key); null otherwise, or once it is gone.
    Q_INVOKABLE QQuickItem *lastIn(QQuickWindow *window);
    // Where, in the window's scene, the pointer last pressed in `window`
    // (whatever came after it).
    Q_INVOKABLE QPointF lastPressAt(QQuickWindow *window);

    // The Tab stop under `scenePoint` in `window`: the topmost item drawn
    // there, or the nearest of its parents that the keyboard reaches.
    static QQuickItem *controlAt(QQuickWindow *window, const QPointF &scenePoint);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Press {
        QPointer<QQuickWindow> window;
        QPointer<QQuickItem> control;
        QPointF at;
        // The control the person brought the focus to last.
        QPointer<QQuickItem> focused;
    };
    Press *pressIn(QQuickWindow *window);
    void focusMoved(QQuickWindow *window);

    QList<Press> presses_;
};
