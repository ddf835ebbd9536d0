#pragma once

// A money step run from a page's own coroutine: whatever the run throws
// ends it in the result the page names (not confirmed once the step may
// have gone out, abandoned where nothing can have left), so the page goes
// on to its own end with one result in hand.

#include "foundation/moneystep/money_step.h"

#include <QCoroTask>

class QObject;

QCoro::Task<MoneyStepOutcome::Result> runMoneyStepOr(MoneyStepOutcome &outcome, QObject *page, MoneyStep step,
                                                     MoneyStepOutcome::Result ifThrown);
