#include "widgets/pressed_control.h"

#include <QGuiApplication>
#include <QEvent>
#include <QMouseEvent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTimer>
#include <QVariant>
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
    // Only the program's windows are watched, not every object's events:
    // those there are now, and each one that takes the focus later.
    for (QWindow *window : QGuiApplication::topLevelWindows()) {
        if (auto *quick = qobject_cast<QQuickWindow *>(window))
            pressIn(quick);
    }
    connect(qGuiApp, &QGuiApplication::focusWindowChanged, this, [this](QWindow *window) {
        if (auto *quick = qobject_cast<QQuickWindow *>(window))
            pressIn(quick);
    });
}

PressedControl::~PressedControl()
{
    for (const Press &press : presses_) {
        if (press.window)
            press.window->removeEventFilter(this);
    }
}

QQuickItem *PressedControl::lastIn(QQuickWindow *window)
{
    if (window)
        pressIn(window);
    for (const Press &press : presses_) {
        if (press.window == window)
            return press.control.data();
    }
    return nullptr;
}

QPointF PressedControl::lastPressAt(QQuickWindow *window)
{
    for (const Press &press : presses_) {
        if (press.window == window)
            return press.at;
    }
    return {};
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
    presses_.append(Press{window, nullptr, QPointF(), window->activeFocusItem()});
    window->installEventFilter(this);
    connect(window, &QQuickWindow::activeFocusItemChanged, this, [this, w = QPointer<QQuickWindow>(window)] {
        if (w)
            focusMoved(w);
    });
    return &presses_.last();
}

void PressedControl::focusMoved(QQuickWindow *window)
{
    QQuickItem *now = window->activeFocusItem();
    Press *press = pressIn(window);
    const QPointer<QQuickItem> before = press->focused;
    if (now && now->activeFocusOnTab()) {
        // Only a control the person brought the focus to (a key, a press,
        // a popup giving it back) is followed; one a page focused on its
        // own is left to the page.
        const QVariant reason = now->property("focusReason");
        const int why = reason.isValid() ? reason.toInt() : int(Qt::OtherFocusReason);
        press->focused = why == Qt::OtherFocusReason || why == Qt::ActiveWindowFocusReason ? nullptr : now;
        return;
    }
    press->focused = nullptr;
    // A page shown in place of another (the window's content, a loader, a
    // stack of pages) gives the focus itself once it is there; a popup
    // closed gives it back to its opener.
    if (!before || !now || now == window->contentItem() || now->inherits("QQuickLoader")
        || now->inherits("QQuickStackView") || now->inherits("QQuickPopupItem") || now->inherits("QQuickOverlay"))
        return;
    // Whether the control went, rather than the focus being given to the
    // page on purpose, is known once the change is done: by then the
    // control is deleted, hidden or out of the window.
    QTimer::singleShot(0, this, [window = QPointer<QQuickWindow>(window), holder = QPointer<QQuickItem>(now), before] {
        if (!window || !holder || window->activeFocusItem() != holder.data())
            return;
        if (before && before->isVisible() && before->window() == window.data())
            return;
        QQuickItem *next = holder->nextItemInFocusChain(true);
        if (next && next != holder.data() && holder->isAncestorOf(next) && next->isVisible() && next->isEnabled())
            next->forceActiveFocus(Qt::OtherFocusReason);
    });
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
        if (pointer->pointCount() > 0) {
            Press *press = pressIn(window);
            press->at = pointer->point(0).scenePosition();
            press->control = controlAt(window, press->at);
        }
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
