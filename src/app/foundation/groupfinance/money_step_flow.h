#pragma once

// The one road of a money step of the individuals' group pages (a
// household's change, a gift's purchase, payment or return): a review
// sheet, the transaction PIN, the financial intent (journalled, submitted
// once under its key), the receipt, then the acknowledgement. Each step is
// bound to the session snapshot it started under (the same signed-in,
// unlocked user and user type, the same money-accounts revision and active
// account) and to its caller's still-current check: when any moved, the
// road stops without sending or showing anything more, and a result
// already obtained stays unacknowledged in the journal for the payment
// follow-up. An open review or receipt turns into its stale form (the
// page's own title and text) with its closing action only.

#include "client/intents/financial_intent_kind.h"
#include "client/json/ordered_json.h"
#include "foundation/groupfinance/group_finance_session.h"
#include "foundation/groupfinance/money_step_context.h"

#include <QCoroTask>
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

class AuthProvider;
class ConfirmedReceipt;
class GroupFinanceGuard;
class MoneyAccountsProvider;

// Asks the transaction PIN in a dialog; none when it was dismissed.
using StepPinAsk = std::function<QCoro::Task<std::optional<QString>>(QString title, QString subtitle)>;
// The shared PIN dialog, hosted by `where`'s window.
StepPinAsk stepPinDialog(QObject *where);
inline const QString stepPinSubtitle = QStringLiteral("Confirmez avec votre PIN de transaction.");
// The typed PIN of a step, or none: `check` failed before or after, the transaction PIN is not set
// (with the notice on `guard`) or the dialog was dismissed. `subtitle`: what the card restates
// (MoneyStepReview::pinSubtitle: amount, fee, total and who); `stepPinSubtitle` when empty.
QCoro::Task<std::optional<QString>> askStepPin(StepPinAsk ask, QPointer<AuthProvider> auth,
                                               QPointer<GroupFinanceGuard> guard, QString title,
                                               std::function<bool()> check, QString subtitle = QString());

// The review of a step before its PIN, awaited by the road.
class MoneyStepReviewState : public QObject
{
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(bool open READ isOpen NOTIFY changed)
    Q_PROPERTY(bool current READ isCurrent NOTIFY changed)
    Q_PROPERTY(bool fresh READ fresh NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString text READ text NOTIFY changed)

public:
    using Clock = std::function<QDateTime()>;
    static inline const QString expiredText = QStringLiteral("\nCe devis a expiré. Demandez un nouveau devis.");

    // When a quote's expiry is judged: once, when the review opens, or at
    // every reading (an open review then turns stale when read again after
    // the expiry).
    enum class QuoteCheck { whenOpened, atEveryReading };

    struct Texts {
        // The title and text of a review whose session moved.
        QString staleTitle;
        QString reopenText;
    };

    MoneyStepReviewState(MoneyStepContext context, Texts texts, QuoteCheck check, QObject *parent);
    ~MoneyStepReviewState() override;
    void setClock(Clock clock) { clock_ = std::move(clock); }

    // True once confirmed. `expiresAt`: a quote's expiry (one that does not
    // parse, or is past, cannot be confirmed).
    QCoro::Task<bool> ask(GroupFinanceSession session, QString title, QString text, std::optional<QString> expiresAt);

    bool isOpen() const { return open_; }
    bool isCurrent() const;
    bool fresh() const;
    QString title() const;
    QString text() const;

    Q_INVOKABLE void confirm();
    Q_INVOKABLE void close();

Q_SIGNALS:
    void changed();
    void finished();

protected:
    const MoneyStepContext &context() const { return context_; }

private:
    void finish(bool confirmed);
    QDateTime now() const;

    MoneyStepContext context_;
    Texts texts_;
    QuoteCheck check_;
    Clock clock_;
    GroupFinanceSession session_;
    QString title_;
    QString text_;
    std::optional<QString> expiresAt_;
    QDateTime openedAt_;
    bool open_ = false;
    bool confirmed_ = false;
};

// The result of a step, shown until it is closed.
class MoneyStepReceiptState : public QObject
{
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(bool open READ isOpen NOTIFY changed)
    Q_PROPERTY(bool current READ isCurrent NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QStringList lines READ lines NOTIFY changed)
    Q_PROPERTY(bool hasReceipt READ hasReceipt NOTIFY changed)
    Q_PROPERTY(QVariant receipt READ receipt NOTIFY changed)

public:
    static inline const QString keptText = QStringLiteral("Le résultat reste conservé pour le compte d’origine.");

    // Whether the receipt actions stay offered once the session moved.
    enum class ReceiptReach { always, whileCurrent };

    MoneyStepReceiptState(MoneyStepContext context, QString staleTitle, ReceiptReach reach, QObject *parent);
    ~MoneyStepReceiptState() override;

    // Shows the result until it is closed.
    QCoro::Task<void> show(GroupFinanceSession session, QString title, FinancialIntentKind kind, OrderedJson result);

    bool isOpen() const { return open_; }
    bool isCurrent() const;
    QString title() const;
    // `keptText` alone once the session moved.
    QStringList lines() const;
    bool hasReceipt() const { return receipt_.isValid() && (reach_ == ReceiptReach::always || isCurrent()); }
    QVariant receipt() const { return hasReceipt() ? receipt_ : QVariant(); }

    Q_INVOKABLE void close();

Q_SIGNALS:
    void changed();
    void finished();

protected:
    const OrderedJson &result() const { return result_; }
    // The lines of the result while current.
    virtual QStringList resultLines() const = 0;
    // The confirmed receipt of the result of a step of `kind` shown under
    // `title`, or none.
    virtual std::optional<ConfirmedReceipt> confirmedReceipt(FinancialIntentKind kind, const QString &title) const = 0;

private:
    MoneyStepContext context_;
    QString staleTitle_;
    ReceiptReach reach_;
    GroupFinanceSession session_;
    QString title_;
    OrderedJson result_;
    QVariant receipt_;
    bool open_ = false;
};

// The road over a page's review and receipt.
class MoneyStepFlow
{
public:
    using Check = std::function<bool()>;

    struct Operation {
        GroupFinanceSession session;
        OrderedJson body;
        // Each caller names its own.
        FinancialIntentKind kind = FinancialIntentKind::familyAction;
        QString pin;
        OrderedJson presentation;
        QString receiptTitle;
        // The caller's still-current check (dialog or screen, generation,
        // session).
        Check check;
    };

    // `balanceKinds`: the steps after which the wallet's balances are
    // reloaded.
    MoneyStepFlow(MoneyStepContext context, MoneyStepReviewState *review, MoneyStepReceiptState *receipt,
                  QList<FinancialIntentKind> balanceKinds = {});
    virtual ~MoneyStepFlow();

    const MoneyStepContext &context() const { return context_; }
    // An operation of `kind` for `session` under `pin`, checked with
    // `check`, with an empty body and presentation.
    static Operation operation(GroupFinanceSession session, FinancialIntentKind kind, QString pin, Check check);
    // The snapshot as it is now (none without an actor or an active account).
    std::optional<GroupFinanceSession> session(const QString &actorId, const std::optional<QString> &userType) const;
    QCoro::Task<bool> confirm(GroupFinanceSession session, QString title, QString text,
                              std::optional<QString> expiresAt = std::nullopt) const;
    // The result, or none when the road stopped; failures to the caller.
    QCoro::Task<std::optional<OrderedJson>> execute(Operation operation) const;
    // execute under the page's busy flag: true when the result came back
    // while `generation` is still the page's; a failure becomes the page's
    // banner (while current) and false.
    QCoro::Task<bool> submit(GroupFinanceGuard *guard, qint64 generation, Operation operation) const;

private:
    MoneyStepContext context_;
    QPointer<MoneyStepReviewState> review_;
    QPointer<MoneyStepReceiptState> receipt_;
    QList<FinancialIntentKind> balanceKinds_;
};
