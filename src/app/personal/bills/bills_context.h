#pragma once

// What the bills page reads and drives: the session, the financial-intent
// holder, the wallet holder (balances) and the one HTTP client; the
// transaction PIN is asked through `askPin` (the shared dialog by default).

#include <QCoroTask>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

class AuthProvider;
class FinancialIntentProvider;
class HttpClient;
class MoneyAccountsHolder;
class WalletProvider;
struct MoneyStep;
struct OperationReview;

struct BillsContext {
    // Asks the PIN; once `stillCurrent` fails the dialog refuses the digits
    // with `refusal` (a text of its own when empty) and stays open.
    using PinAsk = std::function<QCoro::Task<std::optional<QString>>(QString title, std::function<bool()> stillCurrent,
                                                                     QString refusal)>;

    QPointer<AuthProvider> auth;
    QPointer<FinancialIntentProvider> intents;
    QPointer<WalletProvider> wallet;
    // The money accounts (the account debited, its status); may be absent.
    MoneyAccountsHolder *accounts = nullptr;
    HttpClient *client = nullptr;
    PinAsk askPin;
    // Shows a money step's review over `where`; true when confirmed. The
    // shared review dialog when empty.
    std::function<QCoro::Task<bool>(QObject *where, OperationReview review)> askReview;

    // A test's context (one with `askReview`) answers `step`'s review and
    // types its PIN through its own script, the PIN refused with
    // `pinRefusal` once the step no longer holds; the application's leaves
    // the shared review and PIN card to the road.
    void scriptStep(MoneyStep &step, const QString &pinRefusal) const;

    // From the running application, without a PIN dialog.
    static BillsContext fromApp();
    // The shared PIN dialog, shown over `where`.
    static PinAsk pinDialogOver(QObject *where);
};
