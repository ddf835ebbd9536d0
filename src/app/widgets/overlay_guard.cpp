#include "overlay_guard.h"

#include <QGuiApplication>
#include <QList>
#include <QPointer>
#include <QQmlProperty>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSet>
#include <QVariant>

namespace {

bool isPopup(const QObject *object)
{
    return object->inherits("QQuickPopup");
}

// Every object under `root`, parents before their children: the QObject
// children (popups declared in an item, sheets made over the overlay) and
// the visual children (pages a view made, popups' items).
void collect(QObject *root, QSet<QObject *> &seen, QList<QObject *> &order)
{
    QList<QObject *> pending{root};
    while (!pending.isEmpty()) {
        QObject *object = pending.takeFirst();
        if (!object || seen.contains(object))
            continue;
        seen.insert(object);
        order.append(object);
        const QObjectList children = object->children();
        for (QObject *child : children)
            pending.append(child);
        if (auto *item = qobject_cast<QQuickItem *>(object)) {
            const QList<QQuickItem *> visual = item->childItems();
            for (QQuickItem *child : visual)
                pending.append(child);
        }
        if (isPopup(object)) {
            // A popup's own items are not its QObject children.
            if (auto *content = qvariant_cast<QQuickItem *>(object->property("contentItem")))
                pending.append(content);
        }
    }
}

bool closeAtOnce(QObject *popup)
{
    if (!popup->property("opened").toBool() && !popup->property("visible").toBool())
        return false;
    QQmlProperty exit(popup, QStringLiteral("exit"));
    const QVariant transition = exit.isValid() ? exit.read() : QVariant();
    if (exit.isValid())
        exit.write(QVariant::fromValue<QObject *>(nullptr));
    QPointer<QObject> alive(popup);
    QMetaObject::invokeMethod(popup, "close", Qt::DirectConnection);
    // A handler of `closed` may have destroyed it at once.
    if (alive && exit.isValid())
        exit.write(transition);
    if (alive && popup->inherits("QQuickDrawer"))
        popup->setProperty("position", 0.0);
    return true;
}

} // namespace

namespace OverlayGuard {

int closeAll(QQuickItem *root)
{
    if (!root)
        return 0;
    QSet<QObject *> seen;
    QList<QObject *> order;
    collect(root, seen, order);
    QList<QPointer<QObject>> popups;
    for (QObject *object : std::as_const(order)) {
        if (isPopup(object))
            popups.append(object);
    }
    int closed = 0;
    // Innermost first: a dialog opened from a sheet goes before the sheet.
    for (qsizetype i = popups.size() - 1; i >= 0; --i) {
        if (QObject *popup = popups.at(i); popup && closeAtOnce(popup))
            ++closed;
    }
    return closed;
}

int closeAll(QQuickWindow *window)
{
    return window ? closeAll(window->contentItem()) : 0;
}

int closeAllWindows()
{
    int closed = 0;
    const QWindowList windows = QGuiApplication::topLevelWindows();
    for (QWindow *window : windows) {
        if (auto *quick = qobject_cast<QQuickWindow *>(window))
            closed += closeAll(quick);
    }
    return closed;
}

} // namespace OverlayGuard
