/*
 * Awaits a money step and turns any exception, thrown while starting the run or while awaiting it,
 * into the caller's ifThrown result.
 */
#include "foundation/moneystep/guarded_step_run.h"

QCoro::Task<MoneyStepOutcome::Result> runMoneyStepOr(MoneyStepOutcome &outcome, QObject *page, MoneyStep step,
                                                     MoneyStepOutcome::Result ifThrown)
{
    MoneyStepOutcome::Result result = ifThrown;
    try {
        QCoro::Task<MoneyStepOutcome::Result> running = outcome.run(page, std::move(step));
        result = co_await std::move(running);
    } catch (...) {
        result = ifThrown;
    }
    co_return result;
}
