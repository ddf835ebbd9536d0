#pragma once

// What the rent and reservation pages read and drive: the session, the
// money accounts, the financial-intent holder, the wallet holder (balance),
// the one HTTP client, the PIN question and the clock.

#include "auth/pin_dialog_state.h"

#include <QCoroTask>
#include <QDateTime>
#include <QPointer>

#include <functional>
#include <optional>

class AuthProvider;
class FinancialIntentProvider;
class HttpClient;
class MoneyAccountsProvider;
class WalletProvider;

struct BookingContext {
    using PinAsk = std::function<QCoro::Task<std::optional<PinValidationResult>>(QPointer<QObject> where, QString title,
                                                                                 PinValidator validator)>;
    using Clock = std::function<QDateTime()>;

    QPointer<AuthProvider> auth;
    QPointer<MoneyAccountsProvider> accounts;
    QPointer<FinancialIntentProvider> intents;
    QPointer<WalletProvider> wallet;
    HttpClient *client = nullptr;
    // The shared PIN dialog unless a test gives its own.
    PinAsk askPin;
    Clock clock;

    QDateTime now() const { return clock ? clock() : QDateTime::currentDateTimeUtc(); }
    static BookingContext fromApp();
};
