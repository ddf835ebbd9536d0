/*
 * Turns Return and Enter into Space by two routes: an application-wide event filter for the
 * focused Qt Quick button, and a call that QML key handlers make for a control of their own. Both
 * send the new event at once and mark the original as taken. The Space passes through the same
 * filter, which lets it by because of its key.
 */
#include "widgets/button_keys.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QQuickItem>
#include <QQuickWindow>

ButtonKeys::ButtonKeys(QObject *parent)
    : QObject(parent)
{
    if (QCoreApplication *application = QCoreApplication::instance())
        application->installEventFilter(this);
}

ButtonKeys::~ButtonKeys()
{
    // The instance is null when the application object went first.
    if (QCoreApplication *application = QCoreApplication::instance())
        application->removeEventFilter(this);
}

bool ButtonKeys::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease)
        return QObject::eventFilter(watched, event);
    auto *key = static_cast<QKeyEvent *>(event);
    if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
        return QObject::eventFilter(watched, event);
    // Every button of Qt Quick's controls (a tool button, a tab, a row, a
    // menu entry, a check box) is an abstract button; what holds the focus
    // is the one the key is for.
    auto *item = qobject_cast<QQuickItem *>(watched);
    // A key the focused item leaves alone climbs to its parents; the focus test keeps an enclosing
    // button from being pressed by it.
    if (!item || !item->window() || item->window()->activeFocusItem() != item || !item->inherits("QQuickAbstractButton"))
        return QObject::eventFilter(watched, event);
    // A button with no `busy` property reads as not busy, since an invalid variant converts to
    // false.
    if (!item->isEnabled() || item->property("busy").toBool())
        return true;
    QKeyEvent space(event->type(), Qt::Key_Space, key->modifiers(), QStringLiteral(" "), key->isAutoRepeat());
    QCoreApplication::sendEvent(item, &space);
    return true;
}

void ButtonKeys::pressAsSpace(QQuickItem *control, QObject *event, bool press) const
{
    if (!control || !event)
        return;
    const int key = event->property("key").toInt();
    if (key != Qt::Key_Return && key != Qt::Key_Enter)
        return;
    // Accepted before the enabled test, so a disabled control swallows the key too.
    event->setProperty("accepted", true);
    if (!control->isEnabled())
        return;
    const auto modifiers = Qt::KeyboardModifiers(event->property("modifiers").toInt());
    QKeyEvent space(press ? QEvent::KeyPress : QEvent::KeyRelease, Qt::Key_Space, modifiers, QStringLiteral(" "),
                    event->property("isAutoRepeat").toBool());
    QCoreApplication::sendEvent(control, &space);
}
