#include "widgets/pressed_control.h"

#include <QCoreApplication>
#include <QEvent>
#include <QMouseEvent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTouchEvent>

#include <algorithm>

namespace {

// The topmost visible item below `item` (itself included) drawn at
// `scenePoint`; what a clipping item cuts off is not drawn there.
QQuickItem *topmostAt(QQuickItem *item, const QPointF &scenePoint)
{
    if (!item->isVisible() || item->opacity() <= 0)
        return nullptr;
    const bool inside = item->contains(item->mapFromScene(scenePoint));
    if (item->clip() && !inside)
        return nullptr;
    QList<QQuickItem *> children = item->childItems();
    std::stable_sort(children.begin(), children.end(),
                     [](const QQuickItem *a, const QQuickItem *b) { return a->z() < b->z(); });
    for (auto child = children.crbegin(); child != children.crend(); ++child) {
        if (QQuickItem *hit = topmostAt(*child, scenePoint))
            return hit;
    }
    return inside ? item : nullptr;
}

} // namespace

PressedControl::PressedControl(QObject *parent)
    : QObject(parent)
{
    if (QCoreApplication *application = QCoreApplication::instance())
        application->installEventFilter(this);
}

PressedControl::~PressedControl()
{
    if (QCoreApplication *application = QCoreApplication::instance())
        application->removeEventFilter(this);
}

QQuickItem *PressedControl::lastIn(QQuickWindow *window) const
{
    for (const Press &press : presses_) {
        if (press.window == window)
            return press.control.data();
    }
    return nullptr;
}

QQuickItem *PressedControl::controlAt(QQuickWindow *window, const QPointF &scenePoint)
{
    if (!window || !window->contentItem())
        return nullptr;
    for (QQuickItem *item = topmostAt(window->contentItem(), scenePoint); item; item = item->parentItem()) {
        if (item == window->contentItem())
            break;
        if (item->activeFocusOnTab())
            return item;
    }
    return nullptr;
}

PressedControl::Press *PressedControl::pressIn(QQuickWindow *window)
{
    presses_.erase(std::remove_if(presses_.begin(), presses_.end(), [](const Press &press) { return !press.window; }),
                   presses_.end());
    for (Press &press : presses_) {
        if (press.window == window)
            return &press;
    }
    presses_.append(Press{window, nullptr});
    return &presses_.last();
}

bool PressedControl::eventFilter(QObject *watched, QEvent *event)
{
    // Seen where the window receives it, before its items do: what lies
    // under the press is what the press is about.
    auto *window = qobject_cast<QQuickWindow *>(watched);
    if (!window)
        return QObject::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::TouchBegin: {
        auto *pointer = static_cast<QPointerEvent *>(event);
        if (pointer->pointCount() > 0)
            pressIn(window)->control = controlAt(window, pointer->point(0).scenePosition());
        break;
    }
    case QEvent::KeyPress:
        pressIn(window)->control = nullptr;
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}
