#pragma once

// What the gift pages read and drive, and the snapshot a dialog or a step
// of theirs is bound to.

#include "foundation/groupfinance/group_finance_session.h"
#include "foundation/moneystep/money_step_context.h"

using GiftContext = MoneyStepContext;
using GiftSession = GroupFinanceSession;
