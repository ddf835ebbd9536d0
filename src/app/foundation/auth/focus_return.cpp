#include "foundation/auth/focus_return.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTimer>

namespace {
// Read and written on the GUI thread only, where the events are watched.
bool keysLast = false;
// Every key pressed and pointer pressed, counted.
quint64 inputsSeen = 0;
QPointer<QQuickItem> actedOn;
QElapsedTimer actedAt;
// How long a disabled control is waited for.
constexpr int enabledWaitMs = 3000;
} // namespace

namespace FocusReturn {

void noteKeys(bool keys)
{
    keysLast = keys;
    ++inputsSeen;
}

void noteActedOn(QQuickItem *control)
{
    actedOn = control;
    actedAt.start();
}

QQuickItem *lastActedOn(int withinMs)
{
    if (!actedOn || !actedAt.isValid() || actedAt.elapsed() > withinMs)
        return nullptr;
    return actedOn.data();
}

bool keysInUse()
{
    return keysLast;
}

Qt::FocusReason reason()
{
    return keysLast ? Qt::TabFocusReason : Qt::PopupFocusReason;
}

void giveTo(QQuickItem *control)
{
    if (!control)
        return;
    if (control->isEnabled() || !control->window()) {
        control->forceActiveFocus(reason());
        return;
    }
    // Disabled, it cannot hold the keys: they go to it once enabled, unless
    // the person pressed a key or the pointer since (the keys are theirs).
    const Qt::FocusReason why = reason();
    const QPointer<QQuickItem> wanting(control);
    const quint64 inputs = inputsSeen;
    auto *watch = new QObject(control);
    QObject::connect(control, &QQuickItem::enabledChanged, watch, [wanting, inputs, why, watch] {
        if (!wanting || !wanting->isEnabled())
            return;
        watch->deleteLater();
        if (inputsSeen == inputs && wanting->isVisible() && wanting->window())
            wanting->forceActiveFocus(why);
    });
    QTimer::singleShot(enabledWaitMs, watch, &QObject::deleteLater);
}

} // namespace FocusReturn
