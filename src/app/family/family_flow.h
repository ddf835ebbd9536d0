#pragma once

// The one road of every change of a household: a review sheet, the
// transaction PIN, the financial intent (journalled, submitted once under
// its key), the receipt, then the acknowledgement. Each step is bound to
// the context the operation started in (the same signed-in, unlocked user
// and user type, the same money-accounts revision and active account, the
// screen still current): when any moved, the flow stops without sending or
// showing anything more, and a result already obtained stays
// unacknowledged in the journal for the payment follow-up. A sheet that
// stays open turns into "Session ou compte modifié" with its closing action
// only.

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
class WalletProvider;

// What the family pages read and drive.
struct FamilyContext {
    QPointer<AuthProvider> auth;
    QPointer<MoneyAccountsProvider> accounts;
    QPointer<FinancialIntentProvider> intents;
    QPointer<WalletProvider> wallet;
    HttpClient *client = nullptr;

    static FamilyContext fromApp();
};

// The context an operation was started in.
using FamilySession = GroupFinanceSession;

class FamilyReviewState : public QObject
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
    static inline const QString staleTitle = QStringLiteral("Session ou compte modifié");
    static inline const QString expiredText = QStringLiteral("\nCe devis a expiré. Demandez un nouveau devis.");
    static inline const QString reopenText = QStringLiteral("Rouvrez Famille Zorvane depuis votre compte.");

    FamilyReviewState(FamilyContext context, QObject *parent);
    ~FamilyReviewState() override;
    void setClock(Clock clock) { clock_ = std::move(clock); }

    // True once confirmed. `expiresAt`: a quote's expiry (one that does not
    // parse, or is past, cannot be confirmed). False at once without an
    // active money account.
    QCoro::Task<bool> ask(QString actorId, std::optional<QString> userType, QString title, QString text,
                          std::optional<QString> expiresAt);

    bool isOpen() const { return open_; }
    bool isCurrent() const;
    bool fresh() const { return fresh_; }
    QString title() const;
    QString text() const;

    Q_INVOKABLE void confirm();
    Q_INVOKABLE void close();

Q_SIGNALS:
    void changed();
    void finished();

private:
    void finish(bool confirmed);

    FamilyContext context_;
    Clock clock_;
    FamilySession session_;
    QString title_;
    QString text_;
    bool fresh_ = true;
    bool open_ = false;
    bool confirmed_ = false;
};

class FamilyReceiptState : public QObject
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
    static inline const QString stayText = QStringLiteral("Les reçus Famille restent consultables, même après un départ.");

    FamilyReceiptState(FamilyContext context, QObject *parent);
    ~FamilyReceiptState() override;

    // Shows the result until it is closed.
    QCoro::Task<void> show(FamilySession session, QString title, OrderedJson result);

    bool isOpen() const { return open_; }
    bool isCurrent() const;
    QString title() const;
    // The lines of the result, `stayText` last.
    QStringList lines() const;
    bool hasReceipt() const { return receipt_.isValid(); }
    QVariant receipt() const { return receipt_; }

    Q_INVOKABLE void close();

Q_SIGNALS:
    void changed();
    void finished();

private:
    FamilyContext context_;
    FamilySession session_;
    QString title_;
    OrderedJson result_;
    QVariant receipt_;
    bool open_ = false;
};

// The flow over a page's review sheet and receipt dialog.
class FamilyFlow
{
public:
    using Check = std::function<bool()>;

    struct Operation {
        FamilySession session;
        OrderedJson body;
        FinancialIntentKind kind = FinancialIntentKind::familyAction;
        QString pin;
        OrderedJson presentation;
        QString receiptTitle;
        // The caller's still-current check (screen, generation, context).
        Check check;
    };

    FamilyFlow(FamilyContext context, FamilyReviewState *review, FamilyReceiptState *receipt);

    const FamilyContext &context() const { return context_; }
    // The context as it is now (none without an active account or actor).
    std::optional<FamilySession> session(const QString &actorId, const std::optional<QString> &userType) const;
    QCoro::Task<bool> confirm(QString actorId, std::optional<QString> userType, QString title, QString text,
                              std::optional<QString> expiresAt = std::nullopt) const;
    // The result, or none when the flow stopped; failures to the caller.
    QCoro::Task<std::optional<OrderedJson>> execute(Operation operation) const;
    // execute under the page's busy flag: true when the result came back
    // while `generation` is still the page's; a failure becomes the page's
    // banner (while current) and false.
    QCoro::Task<bool> submit(GroupFinanceGuard *guard, qint64 generation, Operation operation) const;

private:
    FamilyContext context_;
    QPointer<FamilyReviewState> review_;
    QPointer<FamilyReceiptState> receipt_;
};
