#pragma once

// The short road of every money operation on a shared expense (declaring
// it, paying one's own share, refusing it, closing the shares still open):
// the review dialog, which refuses an expired quote; the financial intent,
// executed once through the financial-intent holder; the result dialog,
// with the receipt actions of a confirmed payment; then the
// acknowledgement, and a balance refresh after a payment. Each step is
// bound to the context the operation started in (acting user and user
// type, signed in and unlocked, money-accounts revision and active
// account): when it moves, the open dialog turns into "Session ou compte
// modifié" and nothing more is sent or shown; a result already obtained
// stays unacknowledged in the journal for the payment follow-up.

#include "client/intents/financial_intent_kind.h"
#include "client/json/ordered_json.h"
#include "personal/expenses/expense_context.h"

#include <QCoroTask>
#include <QDateTime>
#include <QObject>
#include <QStringList>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

// What an operation captured before its first wait.
struct ShareMixOperationContext {
    QString actorId;
    std::optional<QString> userType;
    qint64 revision = 0;
    QString sourceAccountId;
};

class ShareMixFlow;

// The review before the PIN.
class ShareMixReviewState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Créé par l’état de la page")
    Q_PROPERTY(bool open READ isOpen NOTIFY changed)
    Q_PROPERTY(bool current READ isCurrent NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString message READ message NOTIFY changed)
    Q_PROPERTY(bool expired READ expired NOTIFY changed)
    Q_PROPERTY(bool canConfirm READ canConfirm NOTIFY changed)

public:
    static inline const QString staleTitle = QStringLiteral("Session ou compte modifié");
    static inline const QString staleText = QStringLiteral("Rouvrez Sharemix depuis votre compte.");
    static inline const QString expiredText = QStringLiteral("Ce devis a expiré. Demandez un nouveau devis.");

    explicit ShareMixReviewState(ShareMixFlow *flow);
    ~ShareMixReviewState() override;

    bool isOpen() const { return open_; }
    bool isCurrent() const;
    QString title() const;
    // The caller's message, and the expiry line under an expired quote.
    QString message() const;
    bool expired() const;
    bool canConfirm() const { return open_ && isCurrent() && !expired(); }

    // True only when closed with the confirm button.
    QCoro::Task<bool> ask(ShareMixOperationContext context, QString title, QString message,
                          std::optional<QString> expiresAt);

    Q_INVOKABLE void confirm();
    Q_INVOKABLE void cancel();

Q_SIGNALS:
    void changed();
    void finished();

private:
    void finish(bool confirmed);

    ShareMixFlow *flow_;
    ShareMixOperationContext context_;
    QString title_;
    QString message_;
    std::optional<QString> expiresAt_;
    bool open_ = false;
    bool confirmed_ = false;
};

// The result of a confirmed operation.
class ShareMixReceiptState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Créé par l’état de la page")
    Q_PROPERTY(bool open READ isOpen NOTIFY changed)
    Q_PROPERTY(bool current READ isCurrent NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QStringList lines READ lines NOTIFY changed)
    Q_PROPERTY(bool hasReceipt READ hasReceipt NOTIFY changed)
    Q_PROPERTY(QVariant receipt READ receipt NOTIFY changed)

public:
    static inline const QString staleText = QStringLiteral("Le résultat reste conservé pour le compte d’origine.");
    static inline const QString keptText = QStringLiteral("Les paiements confirmés restent consultables dans le partage.");

    explicit ShareMixReceiptState(ShareMixFlow *flow);
    ~ShareMixReceiptState() override;

    bool isOpen() const { return open_; }
    bool isCurrent() const;
    QString title() const;
    QStringList lines() const;
    // Only for a paid share with a valid reference, while current.
    bool hasReceipt() const { return isCurrent() && receipt_.isValid(); }
    QVariant receipt() const { return hasReceipt() ? receipt_ : QVariant(); }

    QCoro::Task<void> show(ShareMixOperationContext context, QString title, OrderedJson result);
    Q_INVOKABLE void close();

Q_SIGNALS:
    void changed();
    void finished();

private:
    ShareMixFlow *flow_;
    ShareMixOperationContext context_;
    QString title_;
    OrderedJson result_;
    QVariant receipt_;
    bool open_ = false;
};

class ShareMixFlow : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Créé par l’état de la page")
    Q_PROPERTY(ShareMixReviewState *review READ review CONSTANT)
    Q_PROPERTY(ShareMixReceiptState *receipt READ receipt CONSTANT)

public:
    using Clock = std::function<QDateTime()>;
    // The caller's own test of its context: only true goes on.
    using SessionCheck = std::function<std::optional<bool>()>;

    ShareMixFlow(ExpenseContext context, QObject *parent);
    ~ShareMixFlow() override;

    ShareMixReviewState *review() const { return review_; }
    ShareMixReceiptState *receipt() const { return receipt_; }
    const ExpenseContext &context() const { return context_; }
    void setClock(Clock clock) { clock_ = std::move(clock); }
    QDateTime now() const;

    // The same signed-in, unlocked user and user type, the same
    // money-accounts revision and active account as `context` captured.
    bool sessionCurrent(const ShareMixOperationContext &context) const;
    // The context as it is now; none without an actor or an active account.
    std::optional<ShareMixOperationContext> capture(const QString &actorId, const std::optional<QString> &userType) const;

    // The review; false at once without an active account.
    QCoro::Task<bool> confirm(ShareMixOperationContext context, QString title, QString message,
                              std::optional<QString> expiresAt = std::nullopt);
    // The operation as a financial intent, its result shown and
    // acknowledged; none when the context moved at one of its checks.
    // Failures of the execution reach the caller unchanged.
    QCoro::Task<std::optional<OrderedJson>> execute(ShareMixOperationContext context, OrderedJson body,
                                                    FinancialIntentKind kind, QString pin, OrderedJson presentation,
                                                    QString successTitle, SessionCheck sessionIsCurrent);

    // The page leaves: open dialogs close and nothing goes on.
    void dispose();
    bool disposed() const { return disposed_; }

Q_SIGNALS:
    void contextChanged();

private:
    ExpenseContext context_;
    ShareMixReviewState *review_ = nullptr;
    ShareMixReceiptState *receipt_ = nullptr;
    Clock clock_;
    bool disposed_ = false;
};
