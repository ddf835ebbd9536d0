#include "widgets/button_keys.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QQuickItem>

void ButtonKeys::pressAsSpace(QQuickItem *control, QObject *event, bool press) const
{
    if (!control || !event)
        return;
    const int key = event->property("key").toInt();
    if (key != Qt::Key_Return && key != Qt::Key_Enter)
        return;
    event->setProperty("accepted", true);
    if (!control->isEnabled())
        return;
    const auto modifiers = Qt::KeyboardModifiers(event->property("modifiers").toInt());
    QKeyEvent space(press ? QEvent::KeyPress : QEvent::KeyRelease, Qt::Key_Space, modifiers, QStringLiteral(" "),
                    event->property("isAutoRepeat").toBool());
    QCoreApplication::sendEvent(control, &space);
}
