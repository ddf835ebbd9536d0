#pragma once

// What the shared-expense pages read and drive (the money-step context of
// the individuals' pages).

#include "foundation/moneystep/money_step_context.h"

using ExpenseContext = MoneyStepContext;
