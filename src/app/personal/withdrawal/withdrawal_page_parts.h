#pragma once

// What the withdrawal pages (the withdrawal and its ticket) are made of:
// the holders they read, the PIN dialog, the clock and the timers of the
// ticket's expiry.

#include "foundation/auth/one_shot_timer.h"
#include "personal/payments/payment_context.h"

#include <QDateTime>

#include <functional>

struct WithdrawalPageParts {
    using Clock = std::function<QDateTime()>;

    PaymentHolders holders_;
    PinAsk askPin_;
    Clock clock_;
    OneShotTimerFactory timers_;
};
