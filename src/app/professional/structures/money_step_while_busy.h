#pragma once

// A money step taken by a state that shows itself busy for the length of the
// step (the agency's international transfer and its payout dialog).

#include "foundation/moneystep/money_step.h"

#include <QCoroTask>
#include <QPointer>

#include <optional>

// Runs `step` through `outcome` with the state's flag `busy` set while it
// runs, each change notified; its result, or nothing when the state went
// away meanwhile. The flag may be a base class's.
template <typename State, typename Owner>
QCoro::Task<std::optional<MoneyStepOutcome::Result>> runMoneyStepWhileBusy(State *state, bool Owner::*busy,
                                                                            MoneyStepOutcome *outcome, MoneyStep step)
{
    QPointer<State> self(state);
    state->*busy = true;
    Q_EMIT state->changed();
    QCoro::Task<MoneyStepOutcome::Result> running = outcome->run(state, std::move(step));
    const MoneyStepOutcome::Result result = co_await std::move(running);
    if (!self) {
        const std::optional<MoneyStepOutcome::Result> gone;
        co_return gone;
    }
    self->*busy = false;
    Q_EMIT self->changed();
    const std::optional<MoneyStepOutcome::Result> told = result;
    co_return told;
}
