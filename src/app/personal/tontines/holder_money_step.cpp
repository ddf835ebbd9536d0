/*
 * Runs a money step through its outcome, first replacing the review and the PIN dialog when a
 * scripted PIN is given.
 */
#include "holder_money_step.h"

namespace HolderMoneyStep {

void script(MoneyStep &step, PinAsk ask)
{
    // An empty ask leaves the step's own dialogs in place.
    if (!ask)
        return;
    step.askReview = [](QObject *, OperationReview, QString) -> QCoro::Task<bool> { co_return true; };
    step.askPin = [ask](QObject *, QString title, QString, std::function<bool()>) -> QCoro::Task<std::optional<QString>> {
        QCoro::Task<std::optional<QString>> typed = ask(std::move(title));
        const std::optional<QString> pin = co_await std::move(typed);
        co_return pin;
    };
}

QCoro::Task<MoneyStepOutcome::Result> run(MoneyStepOutcome *outcome, QObject *where, MoneyStep step, PinAsk ask)
{
    // The step must be scripted before it is moved into the outcome, which runs it as received.
    script(step, std::move(ask));
    QCoro::Task<MoneyStepOutcome::Result> running = outcome->run(where, std::move(step));
    const MoneyStepOutcome::Result result = co_await std::move(running);
    co_return result;
}

} // namespace HolderMoneyStep
