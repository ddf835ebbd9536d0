#pragma once

// What the payment screens read of the session: the holders they work
// through, the session snapshot they compare after every wait, and the way
// they ask the transaction PIN.

#include <QCoroTask>
#include <QMetaObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

class AuthProvider;
class FinancialIntentProvider;
class HttpClient;
class MoneyAccountsHolder;
class QObject;
class SecureStore;
class WalletProvider;

// The session as a payment screen saw it. Two snapshots that differ mean
// that an answer obtained under the first one must be dropped.
struct PaymentSession {
    QString userId;
    QString userType;
    bool signedIn = false;
    bool locked = true;
    qint64 walletGeneration = 0;
    qint64 epoch = 0;
    QString account;
    qint64 accountVersion = 0;

    bool usable() const { return signedIn && !locked && !userId.isEmpty(); }
    friend bool operator==(const PaymentSession &, const PaymentSession &) = default;
};

// A page follows the session it last saw: `now` becomes `held`, and true
// comes back when it is new; false when it is the one already seen.
inline bool followSession(const PaymentSession &now, bool &seen, PaymentSession &held)
{
    if (seen && now == held)
        return false;
    seen = true;
    held = now;
    return true;
}

// Asks the four-digit transaction PIN with a title and a subtitle; none
// when the user cancelled. The PIN is checked by the service.
using PinAsk = std::function<QCoro::Task<std::optional<QString>>(QString title, QString subtitle)>;

struct PaymentHolders {
    QPointer<AuthProvider> auth;
    QPointer<WalletProvider> wallet;
    QPointer<FinancialIntentProvider> intents;
    MoneyAccountsHolder *accounts = nullptr;
    QPointer<QObject> accountsObject;
    HttpClient *client = nullptr;
    // Where a payment whose outcome is unknown is remembered.
    SecureStore *secureStore = nullptr;

    // The holders of the running application (any may be absent).
    static PaymentHolders fromApp();

    PaymentSession session() const;
    // Calls `listener` after every change of the holders the session is read from.
    void listen(QObject *context, const std::function<void()> &listener) const;
};

// The shared PIN dialog shown in the window of `context`.
PinAsk pinDialogAsk(QObject *context);
