/*
 * Turns a form's `finished` signal into one awaited answer, with `result_` carrying the value
 * between finish() and answer().
 */
#include "personal/family/family_form_state.h"

#include <QCoroSignal>
#include <QPointer>

FamilyFormState::FamilyFormState(FamilyContext context, QObject *parent)
    : QObject(parent)
    , context_(std::move(context))
{
}

QCoro::Task<std::optional<OrderedJson>> FamilyFormState::answer()
{
    QPointer<FamilyFormState> self(this);
    co_await qCoro(this, &FamilyFormState::finished);
    if (!self)
        co_return std::nullopt;
    std::optional<OrderedJson> result = result_;
    co_return result;
}

void FamilyFormState::finish(std::optional<OrderedJson> result)
{
    // Stored before the signals: answer() reads `result_` once `finished` resumes it.
    result_ = std::move(result);
    open_ = false;
    Q_EMIT changed();
    Q_EMIT finished();
}
