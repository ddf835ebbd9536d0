/*
 * Holds one question at a time in `guard_`: `ask` stores it and suspends until `answer` emits
 * `closed`, while the text getters switch to the stale wording once the guard fails.
 */
#include "personal/payments/guarded_confirmation.h"

#include <QPointer>

GuardedConfirmation::GuardedConfirmation(QString staleLine, QObject *parent)
    : QObject(parent), staleLine_(std::move(staleLine))
{
}

QCoro::Task<bool> GuardedConfirmation::ask(Guard guard, QString title, QStringList lines, QString confirmLabel)
{
    if (!guard || !guard() || guard_)
        co_return false;
    guard_ = guard;
    title_ = std::move(title);
    lines_ = std::move(lines);
    confirm_ = std::move(confirmLabel);
    Q_EMIT changed();
    QPointer<GuardedConfirmation> self(this);
    const bool confirmed = co_await qCoro(this, &GuardedConfirmation::closed);
    // The guard is asked again because the flow can end between `answer` and this resumption.
    co_return self && confirmed && guard();
}

void GuardedConfirmation::answer(bool confirmed)
{
    if (!guard_)
        return;
    const bool accepted = confirmed && guard_();
    // Cleared before the signals, so a slot on `closed` can already call `ask` again.
    guard_ = nullptr;
    lines_.clear();
    Q_EMIT changed();
    Q_EMIT closed(accepted);
}

QString GuardedConfirmation::title() const
{
    return isCurrent() ? title_ : QStringLiteral("Session modifiée");
}

QStringList GuardedConfirmation::lines() const
{
    return isCurrent() ? lines_ : QStringList{staleLine_};
}

QString GuardedConfirmation::confirmLabel() const
{
    return isCurrent() ? confirm_ : QString();
}
