/*
 * Watches the input events of the whole application through an event filter and derives from them
 * whether the keyboard is in use, how many inputs there were and, for FocusReturn, the control
 * last acted on. Beside it, handedOn and takeHandedFrom work as a pair: the first stores where the
 * keys came from, the second gives that out once and forgets it.
 */
#include "widgets/keyboard_use.h"

#include "widgets/focus_return.h"
#include "widgets/pressed_control.h"

#include <QCoreApplication>
#include <QEvent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSinglePointEvent>

KeyboardUse::KeyboardUse(QObject *parent)
    : QObject(parent)
{
    if (QCoreApplication *application = QCoreApplication::instance())
        application->installEventFilter(this);
}

KeyboardUse::~KeyboardUse()
{
    // The application object may already be gone when this one is destroyed.
    if (QCoreApplication *application = QCoreApplication::instance())
        application->removeEventFilter(this);
}

void KeyboardUse::setActive(bool active)
{
    if (active_ == active)
        return;
    active_ = active;
    Q_EMIT activeChanged();
}

void KeyboardUse::handedOn(QQuickItem *from, QQuickItem *to)
{
    const bool control = from && from != to && from->activeFocusOnTab();
    handedFrom_ = control ? from : nullptr;
    handedTo_ = control ? to : nullptr;
}

QQuickItem *KeyboardUse::takeHandedFrom(QQuickItem *to)
{
    // Asked from another control still there, nothing was handed on to it.
    if (to && handedTo_ && to != handedTo_.data())
        return nullptr;
    // With no `to`, the answer is given only once the follow-up is destroyed or hidden. A refusal
    // here or above leaves the pair stored for a later call.
    if (!to && handedTo_ && handedTo_->isVisible())
        return nullptr;
    QQuickItem *from = handedFrom_.data();
    handedFrom_ = nullptr;
    handedTo_ = nullptr;
    return from;
}

bool KeyboardUse::eventFilter(QObject *watched, QEvent *event)
{
    // Counted once, where the window receives it.
    if (watched && watched->isWindowType()) {
        switch (event->type()) {
        case QEvent::KeyPress: {
            ++inputs_;
            // Noted before setActive, so that a handler of activeChanged already reads the new
            // state from FocusReturn.
            FocusReturn::noteKeys(true);
            auto *window = qobject_cast<QQuickWindow *>(watched);
            QQuickItem *focused = window ? window->activeFocusItem() : nullptr;
            FocusReturn::noteActedOn(focused && focused->activeFocusOnTab() ? focused : nullptr);
            setActive(true);
            break;
        }
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::TouchBegin:
        case QEvent::TabletPress: {
            ++inputs_;
            FocusReturn::noteKeys(false);
            auto *window = qobject_cast<QQuickWindow *>(watched);
            auto *pointer = dynamic_cast<QPointerEvent *>(event);
            QQuickItem *pressed = window && pointer && pointer->pointCount() > 0
                ? PressedControl::controlAt(window, pointer->point(0).scenePosition())
                : nullptr;
            FocusReturn::noteActedOn(pressed);
            setActive(false);
            break;
        }
        // The person scrolls: what is in sight is theirs.
        case QEvent::Wheel:
            ++inputs_;
            break;
        default:
            break;
        }
    }
    // The base filter returns false, so the event still goes on to its window.
    return QObject::eventFilter(watched, event);
}
