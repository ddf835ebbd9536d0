#include "widgets/focus_return.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTimer>

#include <functional>

namespace {
// Read and written on the GUI thread only, where the events are watched.
bool keysLast = false;
// Every key pressed and pointer pressed, counted.
quint64 inputsSeen = 0;
QPointer<QQuickItem> actedOn;
QElapsedTimer actedAt;
// How long a disabled control is waited for.
constexpr int enabledWaitMs = 3000;

// The Tab stops shown after `control` in the order Tab follows (the order
// of the items), within the window or the popup that holds it; `control`
// itself may be hidden, its place in the order is kept.
QQuickItem *stopAfter(QQuickItem *control)
{
    QQuickItem *top = control;
    while (top->parentItem() && !top->parentItem()->inherits("QQuickOverlay"))
        top = top->parentItem();
    bool passed = false;
    QQuickItem *found = nullptr;
    const std::function<void(QQuickItem *)> walk = [&](QQuickItem *item) {
        if (found)
            return;
        if (item == control) {
            passed = true;
            return;
        }
        if (passed && item->isVisible() && item->activeFocusOnTab()) {
            found = item;
            return;
        }
        if (!item->isVisible() && passed)
            return;
        const QList<QQuickItem *> children = item->childItems();
        for (QQuickItem *child : children)
            walk(child);
    };
    walk(top);
    return found;
}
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
    // Hidden before it is enabled again (its step done, the page shows the
    // next one in its place: "Prendre en charge" gives way to the hand-over
    // that follows), it passes the keys on to the next control where it
    // stood, once the page has placed that one.
    QObject::connect(control, &QQuickItem::visibleChanged, watch, [wanting, inputs, watch] {
        if (!wanting || wanting->isVisible())
            return;
        watch->deleteLater();
        QTimer::singleShot(0, wanting.data(), [wanting, inputs] {
            if (!wanting || wanting->isVisible() || inputsSeen != inputs || !wanting->window())
                return;
            if (QQuickItem *next = stopAfter(wanting.data()))
                giveTo(next);
        });
    });
    QTimer::singleShot(enabledWaitMs, watch, &QObject::deleteLater);
}

} // namespace FocusReturn
