#pragma once

// The one road of every gift money step (purchase, merchant request,
// payment, return, refusal, cancellation): the review of a quote, the
// transaction PIN, the financial intent (journalled, submitted once under
// its key), the receipt, then the acknowledgement. Each step is bound to
// the session snapshot the step started under (the same signed-in,
// unlocked user and user type, the same money-accounts revision and active
// account): when it moved, the road stops without asking, sending or
// showing anything more, and a result already obtained stays
// unacknowledged in the journal for the payment follow-up. An open review
// or receipt turns into its "Session modifiée" form at once.

#include "client/intents/financial_intent_kind.h"
#include "client/json/ordered_json.h"
#include "groupfinance/group_finance_session.h"

#include <QCoroTask>
#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

class AuthProvider;
class FinancialIntentProvider;
class GroupFinanceGuard;
class HttpClient;
class MoneyAccountsProvider;

// What the gift pages read and drive.
struct GiftContext {
    QPointer<AuthProvider> auth;
    QPointer<MoneyAccountsProvider> accounts;
    QPointer<FinancialIntentProvider> intents;
    HttpClient *client = nullptr;

    static GiftContext fromApp();
};

// The snapshot a step captured.
using GiftSession = GroupFinanceSession;

class GiftReviewState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Créé par l’état de la page")
    Q_PROPERTY(bool open READ isOpen NOTIFY changed)
    Q_PROPERTY(bool current READ isCurrent NOTIFY changed)
    Q_PROPERTY(bool fresh READ fresh NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString text READ text NOTIFY changed)

public:
    using Clock = std::function<QDateTime()>;
    static inline const QString expiredText = QStringLiteral("\nCe devis a expiré. Demandez un nouveau devis.");

    GiftReviewState(GiftContext context, QObject *parent);
    ~GiftReviewState() override;
    void setClock(Clock clock) { clock_ = std::move(clock); }

    // True once confirmed. `expiresAt`: the quote's expiry (one that does
    // not read, or is past when the dialog is built, cannot be confirmed).
    QCoro::Task<bool> ask(GiftSession session, QString title, QString text, std::optional<QString> expiresAt);

    bool isOpen() const { return open_; }
    bool isCurrent() const;
    // Checked at every reading: an open review turns stale when it is
    // built again after the expiry.
    bool fresh() const;
    QString title() const;
    QString text() const;

    Q_INVOKABLE void confirm();
    Q_INVOKABLE void close();

Q_SIGNALS:
    void changed();
    void finished();

private:
    void finish(bool confirmed);

    GiftContext context_;
    Clock clock_;
    GiftSession session_;
    QString title_;
    QString text_;
    std::optional<QString> expiresAt_;
    bool open_ = false;
    bool confirmed_ = false;
};

class GiftReceiptState : public QObject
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
    static inline const QString keptText = QStringLiteral("Le résultat reste conservé pour le compte d’origine.");
    static inline const QString refreshText =
        QStringLiteral("Actualisez votre liste pour consulter le solde et les reçus enregistrés.");

    GiftReceiptState(GiftContext context, QObject *parent);
    ~GiftReceiptState() override;

    // Shows the result until it is closed.
    QCoro::Task<void> show(GiftSession session, QString title, FinancialIntentKind kind, OrderedJson result);

    bool isOpen() const { return open_; }
    bool isCurrent() const;
    QString title() const;
    QStringList lines() const;
    // Only a confirmed purchase, payment or return with a valid reference,
    // while current.
    bool hasReceipt() const { return isCurrent() && receipt_.isValid(); }
    QVariant receipt() const { return hasReceipt() ? receipt_ : QVariant(); }

    Q_INVOKABLE void close();

Q_SIGNALS:
    void changed();
    void finished();

private:
    GiftContext context_;
    GiftSession session_;
    QString title_;
    OrderedJson result_;
    QVariant receipt_;
    bool open_ = false;
};

class GiftFlow
{
public:
    using Check = std::function<bool()>;
    using PinAsk = std::function<QCoro::Task<std::optional<QString>>(QString title, QString subtitle)>;
    static inline const QString pinSubtitle = QStringLiteral("Confirmez avec votre PIN de transaction.");

    struct Operation {
        GiftSession session;
        OrderedJson body;
        FinancialIntentKind kind = FinancialIntentKind::giftPurchase;
        QString pin;
        OrderedJson presentation;
        QString receiptTitle;
        // The caller's still-current test (dialog or screen, and session).
        Check check;
    };

    // `guard` shows the missing-PIN notice; `where` hosts the PIN dialog.
    GiftFlow(GiftContext context, GiftReviewState *review, GiftReceiptState *receipt, GroupFinanceGuard *guard,
             QObject *where);

    const GiftContext &context() const { return context_; }
    void setPinAsk(PinAsk ask) { pinAsk_ = std::move(ask); }
    // The snapshot as it is now (none without an actor or an active account).
    std::optional<GiftSession> session(const QString &actorId, const std::optional<QString> &userType) const;
    QCoro::Task<bool> confirm(GiftSession session, QString title, QString text,
                              std::optional<QString> expiresAt = std::nullopt) const;
    // The typed PIN, or none: the check failed before or after, the
    // transaction PIN is not set (with the notice) or the dialog was
    // dismissed.
    QCoro::Task<std::optional<QString>> pin(QString title, Check check) const;
    // The result, or none when the road stopped; failures to the caller.
    QCoro::Task<std::optional<OrderedJson>> execute(Operation operation) const;

private:
    GiftContext context_;
    QPointer<GiftReviewState> review_;
    QPointer<GiftReceiptState> receipt_;
    QPointer<GroupFinanceGuard> guard_;
    PinAsk pinAsk_;
};
