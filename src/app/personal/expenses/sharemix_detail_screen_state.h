#pragma once

// One shared expense as the service describes it to the signed-in user:
// its card, description and terms, the shares fixed at its declaration,
// the user's own share with its actions, and the confirmed payments with
// their receipts, paged by 100 without repeats. A participant pays (source
// account, quote, review, PIN, intent) or refuses his share; the creator
// closes the shares still open or, after a protection of his account,
// reconfirms his sharing with his PIN. Built on the group-finance guard.

#include "client/json/ordered_json.h"
#include "personal/expenses/expense_context.h"
#include "personal/expenses/sharemix_flow.h"
#include "foundation/groupfinance/group_finance_guard.h"
#include "foundation/moneystep/money_step.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

class ShareMixService;

// The source account of a share payment, and the consent to pay it.
class ShareMixSourceState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Créé par l’état de la page")
    Q_PROPERTY(bool open READ isOpen NOTIFY changed)
    Q_PROPERTY(bool current READ isCurrent NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString expenseTitle READ expenseTitle NOTIFY changed)
    Q_PROPERTY(QString shareLine READ shareLine NOTIFY changed)
    Q_PROPERTY(QString creatorLine READ creatorLine NOTIFY changed)
    Q_PROPERTY(QVariantList accounts READ accounts NOTIFY changed)
    Q_PROPERTY(int sourceIndex READ sourceIndex NOTIFY changed)
    Q_PROPERTY(QString termsText READ termsText NOTIFY changed)
    Q_PROPERTY(bool consent READ consent WRITE setConsent NOTIFY changed)
    Q_PROPERTY(bool canQuote READ canQuote NOTIFY changed)

public:
    static inline const QString staleText = QStringLiteral("Rouvrez ce partage depuis votre compte.");

    explicit ShareMixSourceState(ShareMixFlow *flow, QObject *parent);
    ~ShareMixSourceState() override;

    // The chosen account id, or none.
    QCoro::Task<std::optional<QString>> ask(ShareMixOperationContext context, QList<OrderedJson> eligible,
                                            OrderedJson expense, OrderedJson part);

    bool isOpen() const { return open_; }
    bool isCurrent() const { return open_ && flow_->sessionCurrent(context_); }
    QString title() const;
    QString expenseTitle() const;
    QString shareLine() const;
    QString creatorLine() const;
    QVariantList accounts() const;
    int sourceIndex() const;
    QString termsText() const;
    bool consent() const { return consent_; }
    void setConsent(bool value);
    bool canQuote() const { return isCurrent() && consent_ && !source_.isEmpty(); }
    const QString &source() const { return source_; }

    Q_INVOKABLE void choose(const QString &accountId);
    Q_INVOKABLE void quote();
    Q_INVOKABLE void cancel();

Q_SIGNALS:
    void changed();
    void finished();

private:
    void finish(std::optional<QString> chosen);

    ShareMixFlow *flow_;
    ShareMixOperationContext context_;
    QList<OrderedJson> eligible_;
    OrderedJson expense_;
    OrderedJson part_;
    QString source_;
    bool consent_ = false;
    bool open_ = false;
    std::optional<QString> chosen_;
};

class ShareMixDetailScreenState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(GroupFinanceGuard *guard READ guard CONSTANT)
    Q_PROPERTY(ShareMixFlow *flow READ flow CONSTANT)
    Q_PROPERTY(ShareMixSourceState *sourceDialog READ sourceDialog CONSTANT)
    Q_PROPERTY(QString expenseId READ expenseId WRITE setExpenseId NOTIFY changed)
    Q_PROPERTY(bool hasExpense READ hasExpense NOTIFY changed)
    Q_PROPERTY(QVariantMap view READ view NOTIFY changed)
    Q_PROPERTY(QVariantList participants READ participants NOTIFY changed)
    Q_PROPERTY(QVariantList payments READ paymentCards NOTIFY changed)
    Q_PROPERTY(bool hasMore READ hasMore NOTIFY changed)
    Q_PROPERTY(bool loadingMore READ loadingMore NOTIFY changed)
    Q_PROPERTY(bool canAct READ canAct NOTIFY changed)
    // The told outcome of a share paid, and its receipt.
    Q_PROPERTY(MoneyStepOutcome *outcome READ outcome CONSTANT)

public:
    static inline const QString noAccountText = QStringLiteral("Un compte Money personnel actif est requis.");

    explicit ShareMixDetailScreenState(QObject *parent = nullptr);
    ShareMixDetailScreenState(ExpenseContext context, QObject *parent = nullptr);
    ~ShareMixDetailScreenState() override;

    GroupFinanceGuard *guard() const { return guard_; }
    ShareMixFlow *flow() const { return flow_; }
    ShareMixSourceState *sourceDialog() const { return source_; }
    QString expenseId() const { return expenseId_; }
    void setExpenseId(const QString &id);
    bool hasExpense() const { return expense_.has_value(); }
    const std::optional<OrderedJson> &expense() const { return expense_; }
    const QList<OrderedJson> &paymentRecords() const { return payments_; }
    // What the page shows of the expense, its texts ready.
    QVariantMap view() const;
    QVariantList participants() const;
    QVariantList paymentCards() const;
    bool hasMore() const { return hasMore_; }
    bool loadingMore() const { return loadingMore_; }
    // An actor, nothing loading, nothing running.
    bool canAct() const { return guard_->signedIn() && !guard_->loading() && !guard_->busy(); }
    MoneyStepOutcome *outcome() const { return outcome_; }
    // The review and PIN of the share's payment (a test's; the shared
    // dialogs when empty).
    void setStepDialogs(decltype(MoneyStep::askReview) review, decltype(MoneyStep::askPin) pin)
    {
        stepReview_ = std::move(review);
        stepPin_ = std::move(pin);
    }

    Q_INVOKABLE void load();
    Q_INVOKABLE void loadMore();
    Q_INVOKABLE void pay();
    Q_INVOKABLE void decline();
    Q_INVOKABLE void closeRemaining();
    Q_INVOKABLE void reauthorize();

Q_SIGNALS:
    void changed();

private:
    ShareMixService *service();
    void clearPrivate();
    std::optional<OrderedJson> myPart() const;
    FinancialIntentProvider *intents() const;
    QCoro::Task<> doLoad(qint64 generation, QString actor, QString id);
    QCoro::Task<> doLoadMore(qint64 generation, QString actor, QString id, int offset);
    QCoro::Task<> doPay();
    QCoro::Task<> doChangeStatus(bool decline);
    QCoro::Task<> doReauthorize();
    // Runs `action` with the guard busy: a true end reloads the page, a
    // failure is the guard's while the page is current.
    QCoro::Task<> actBusy(qint64 generation, std::function<QCoro::Task<bool>()> action);
    std::optional<ShareMixOperationContext> capture() const;
    ShareMixFlow::SessionCheck contextCheck(qint64 generation, const ShareMixOperationContext &context);

    ExpenseContext context_;
    GroupFinanceGuard *guard_ = nullptr;
    ShareMixFlow *flow_ = nullptr;
    ShareMixSourceState *source_ = nullptr;
    std::unique_ptr<ShareMixService> service_;
    QString expenseId_;
    bool loadedOnce_ = false;
    std::optional<OrderedJson> expense_;
    QList<OrderedJson> payments_;
    bool hasMore_ = false;
    bool loadingMore_ = false;
    MoneyStepOutcome *outcome_ = nullptr;
    decltype(MoneyStep::askReview) stepReview_;
    decltype(MoneyStep::askPin) stepPin_;
};
