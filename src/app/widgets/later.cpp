/*
 * Queues method calls and runs them together from one zero-delay timer, while each function passed
 * to `call` gets a timer of its own; both paths check stillThere just before calling.
 */
#include "widgets/later.h"

#include <QMetaObject>
#include <QQmlContext>
#include <QQmlEngine>
#include <QTimer>

#include <algorithm>

bool Later::stillThere(const QObject *owner)
{
    if (!owner)
        return false;
    // An object with no QML context, such as a plain C++ one, counts as there for as long as it
    // lives.
    const QQmlContext *context = qmlContext(owner);
    return !context || context->isValid();
}

void Later::invoke(QObject *owner, const QString &method)
{
    if (!owner || method.isEmpty())
        return;
    const QByteArray name = method.toUtf8();
    const bool asked = std::any_of(pending_.begin(), pending_.end(), [&](const Pending &p) {
        return p.owner == owner && p.method == name;
    });
    if (asked)
        return;
    pending_.push_back({owner, name});
    if (!scheduled_) {
        scheduled_ = true;
        QTimer::singleShot(0, this, &Later::run);
    }
}

void Later::call(QObject *owner, const QJSValue &function)
{
    if (!owner || !function.isCallable())
        return;
    QTimer::singleShot(0, this, [guard = QPointer<QObject>(owner), function]() mutable {
        if (guard && stillThere(guard))
            function.call();
    });
}

void Later::run()
{
    scheduled_ = false;
    // A call may ask for more: those go to the next turn.
    std::vector<Pending> now;
    // Swapped out so that a method which calls invoke appends to pending_, not to the list being
    // walked. Owners are tested one by one, since an earlier call may delete a later owner.
    now.swap(pending_);
    for (const Pending &p : now) {
        if (!p.owner || !stillThere(p.owner))
            continue;
        QObject *owner = p.owner;
        QMetaObject::invokeMethod(owner, p.method.constData(), Qt::DirectConnection);
    }
}
