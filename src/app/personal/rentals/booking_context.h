#pragma once

// What the rent and reservation pages read and drive: the money step's
// context (the session, the money accounts, the financial-intent holder,
// the wallet holder and the one HTTP client), the PIN question and the
// clock.

#include "foundation/auth/pin_dialog_state.h"
#include "foundation/moneystep/money_step_context.h"
#include "client/json/ordered_json.h"

#include <QCoroTask>
#include <QDateTime>
#include <QPointer>

#include <functional>
#include <optional>

class FinancialIntentProvider;
class WalletProvider;

struct BookingContext : MoneyStepContext {
    using PinAsk = std::function<QCoro::Task<std::optional<PinValidationResult>>(QPointer<QObject> where, QString title,
                                                                                 PinValidator validator)>;
    using Clock = std::function<QDateTime()>;

    // The shared PIN dialog unless a test gives its own.
    PinAsk askPin;
    Clock clock;

    QDateTime now() const { return clock ? clock() : QDateTime::currentDateTimeUtc(); }
    static BookingContext fromApp();
};

// The money context a payment starts in: the active account, which must be
// one of the actor's personal spendable money accounts and the account the
// HTTP client is bound to, and the test that the page's scope, the
// accounts' revision, the active account and the binding still hold.
struct BookingPaymentStart {
    QString sourceAccountId;
    OrderedJson spendingAccount;
    std::function<bool()> current;

    // None when the active account may not pay (nothing is asked then).
    static std::optional<BookingPaymentStart> open(const BookingContext &context, const QString &actorId,
                                                   std::function<bool()> scopeCurrent);
};

