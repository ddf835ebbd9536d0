#pragma once

// The page of one collection pot, opened by its id (from the list) or by an
// invitation token (signed in through the invitation, signed out through
// the public preview, which is shown only when its share link carries that
// very token). It reads the pot and the first payouts page, and pages the
// user's own contributions and the payouts without repeats. Built on the
// group-finance guard: a change of session empties the page and reloads.
// The five operations (contribute, refund, payout, close, cancel) run as
// financial intents, one submission under the intent's key, only while the
// money context they started in still holds (same generation, actor,
// accounts revision and active source account). The three that move money
// take the shared money-step road (checks, review, PIN, one told outcome
// with its receipt, the pot read again); closing and cancelling move none
// and keep their confirmation, PIN and result dialog.

#include "client/intents/financial_intent_kind.h"
#include "client/json/ordered_json.h"
#include "foundation/groupfinance/group_finance_guard.h"
#include "foundation/moneystep/money_step.h"
#include "foundation/moneystep/money_step_context.h"
#include "widgets/form_rows_model.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <optional>

class AuthProvider;
class CagnotteContributionState;
class CagnotteReceiptState;
class MoneyReviewState;
class CagnotteService;
class FinancialIntentProvider;
class HttpClient;
class MoneyAccountsProvider;
class WalletProvider;
enum class FinancialIntentKind;

// The holders a money operation of the pot page runs through.
using CagnotteMoney = MoneyStepContext;

class CagnotteDetailScreenState : public QObject
{
    Q_OBJECT
    Q_MOC_INCLUDE("personal/collectionpots/cagnotte_operation_states.h")
    QML_ELEMENT
    Q_PROPERTY(GroupFinanceGuard *guard READ guard CONSTANT)
    Q_PROPERTY(QString campaignId READ campaignId WRITE setCampaignId NOTIFY changed)
    Q_PROPERTY(QString token READ token WRITE setToken NOTIFY changed)
    Q_PROPERTY(bool hasCampaign READ hasCampaign NOTIFY changed)
    Q_PROPERTY(QVariantMap view READ view NOTIFY changed)
    Q_PROPERTY(QVariantList contributions READ contributions NOTIFY changed)
    // The same contributions as rows that change in place, keyed by their
    // id: a card keeps its controls (and the keyboard) across a reload.
    Q_PROPERTY(FormRowsModel *contributionRows READ contributionRows CONSTANT)
    Q_PROPERTY(QVariantList payouts READ payoutCards NOTIFY changed)
    Q_PROPERTY(bool payoutsHaveMore READ payoutsHaveMore NOTIFY changed)
    Q_PROPERTY(bool loadingPayouts READ loadingPayouts NOTIFY changed)
    Q_PROPERTY(bool loadingContributions READ loadingContributions NOTIFY changed)
    Q_PROPERTY(bool canAct READ canAct NOTIFY changed)
    // The guard's generation, for the actions that wait on a dialog.
    Q_PROPERTY(qint64 generation READ generation NOTIFY changed)
    // The dialogs of the money operations, opened by the page's actions.
    Q_PROPERTY(MoneyReviewState *review READ review CONSTANT)
    Q_PROPERTY(CagnotteContributionState *contributionForm READ contributionForm CONSTANT)
    Q_PROPERTY(CagnotteReceiptState *receiptDialog READ receiptDialog CONSTANT)
    // The told outcome of a contribution, a refund or a payout, and its
    // receipt; told beside the control of its step (a refund's: on its
    // contribution's card, whose `toldHere` says so).
    Q_PROPERTY(MoneyStepOutcome *outcome READ outcome CONSTANT)
    Q_PROPERTY(ToldAt toldAt READ toldAt NOTIFY changed)

public:
    // Where the page tells its last money step's outcome.
    enum ToldAt { AtContribute, AtPayout, AtRefund };
    Q_ENUM(ToldAt)

    static inline const QString signInText = QStringLiteral("Connectez-vous pour consulter vos participations.");
    static inline const QString mismatchText =
        QStringLiteral("Le lien et la cagnotte confirmée ne correspondent pas.");

    explicit CagnotteDetailScreenState(QObject *parent = nullptr);
    CagnotteDetailScreenState(AuthProvider *auth, HttpClient *client, QObject *parent = nullptr);
    ~CagnotteDetailScreenState() override;

    GroupFinanceGuard *guard() const { return guard_; }
    QString campaignId() const { return campaignId_; }
    void setCampaignId(const QString &id);
    QString token() const { return token_; }
    void setToken(const QString &token);

    bool hasCampaign() const { return campaign_.has_value(); }
    const std::optional<OrderedJson> &campaign() const { return campaign_; }
    const QList<OrderedJson> &payoutRecords() const { return payouts_; }
    // What the page shows of the pot, its texts ready (empty without a pot).
    QVariantMap view() const;
    QVariantList contributions() const;
    FormRowsModel *contributionRows() { return &contributionRows_; }
    QVariantList payoutCards() const;
    bool payoutsHaveMore() const { return payoutsHaveMore_; }
    bool loadingPayouts() const { return loadingPayouts_; }
    bool loadingContributions() const { return loadingContributions_; }
    // An actor, nothing loading, nothing busy.
    bool canAct() const;
    qint64 generation() const { return guard_->generation(); }
    ToldAt toldAt() const;

    static inline const QString notConfirmedText = QStringLiteral("Le serveur n’a pas confirmé la modification.");

    static inline const QString shareUnverifiedText = QStringLiteral("Le lien de partage ne peut pas être vérifié.");
    static inline const QString accountsLoadingText = QStringLiteral("Attendez le chargement de votre compte actif.");
    static inline const QString noPersonalAccountText = QStringLiteral("Un compte Money personnel actif est requis.");
    static inline const QString heldContributionText =
        QStringLiteral("Participation enregistrée : elle reste dans la cagnotte jusqu’à son versement.");
    static inline const QString notRefundableText =
        QStringLiteral("Cette participation ne peut plus être remboursée : actualisez la cagnotte.");
    static inline const QString refundedText =
        QStringLiteral("Remboursement confirmé : la participation est revenue sur son compte d’origine.");
    static inline const QString reconfirmedText =
        QStringLiteral("Participation reconfirmée. Aucun nouveau versement n’a été effectué.");

    void setMoney(const CagnotteMoney &money);
    MoneyReviewState *review() const { return review_; }
    CagnotteContributionState *contributionForm() const { return contribution_; }
    CagnotteReceiptState *receiptDialog() const { return receipt_; }
    MoneyStepOutcome *outcome() const { return outcome_; }
    // A test's review and PIN of the contribution's step, instead of the
    // shared dialogs.
    void setStepDialogs(decltype(MoneyStep::askReview) review, decltype(MoneyStep::askPin) pin)
    {
        stepReview_ = std::move(review);
        stepPin_ = std::move(pin);
    }

    // The invitation token the share dialog shows, or empty after the
    // notice when the pot's share link carries none.
    Q_INVOKABLE QString shareToken();

    Q_INVOKABLE void load();
    // Publishes the pot in the public directory or withdraws it, for the
    // organiser `actor` under `generation` (as the page was when the
    // organiser asked; a publication is asked after its confirmation).
    Q_INVOKABLE void setDirectoryListing(bool listed, qint64 generation, const QString &actor);
    Q_INVOKABLE void moreContributions();
    Q_INVOKABLE void morePayouts();

    // The money operations of the pot (each stops quietly when the money
    // context moved under it).
    Q_INVOKABLE void contribute();
    Q_INVOKABLE void refund(const QString &contributionId);
    Q_INVOKABLE void reauthorize(const QString &contributionId);
    Q_INVOKABLE void payout();
    // Closes the collection, or with `cancel` cancels the pot and opens
    // the refunds.
    Q_INVOKABLE void changeStatus(bool cancel);

Q_SIGNALS:
    void changed();

private:
    // What an operation captured when it started.
    using Context = GroupFinanceGuard::MoneyContext;
    // None while the accounts are loading (no active source account).
    std::optional<Context> capture() const;
    bool contextCurrent(const Context &context) const;
    // The check a step makes after each wait: the page is still there and
    // `context` is still its current one.
    std::function<bool()> stillCurrent(const Context &context);
    std::optional<OrderedJson> ownContribution(const QString &contributionId) const;
    QCoro::Task<> doContribute();
    // The contribution of `fields` to `pot` as a money step.
    MoneyStep contributionStep(const OrderedJson &pot, const OrderedJson &fields, const QList<OrderedJson> &accounts,
                               const Context &context);
    QCoro::Task<> doRefund(QString contributionId);
    QCoro::Task<> doReauthorize(QString contributionId);
    QCoro::Task<> doPayout();
    QCoro::Task<> doChangeStatus(bool cancel);
    // The intent run shared by the five operations; never throws.
    QCoro::Task<> execute(FinancialIntentKind kind, OrderedJson body, QString pin, Context context,
                          QString successTitle, std::optional<OrderedJson> amount);
    void clearPrivate();
    QCoro::Task<> doLoad(qint64 generation, std::optional<QString> actor);
    QCoro::Task<> doMoreContributions(qint64 generation, QString actor, QString id, QList<OrderedJson> shown);
    QCoro::Task<> doSetDirectoryListing(qint64 generation, QString actor, QString id, bool listed);
    QCoro::Task<> doMorePayouts(qint64 generation, QString actor, QString id, int offset);

    GroupFinanceGuard *guard_ = nullptr;
    MoneyReviewState *review_ = nullptr;
    CagnotteContributionState *contribution_ = nullptr;
    CagnotteReceiptState *receipt_ = nullptr;
    MoneyStepOutcome *outcome_ = nullptr;
    // The contribution whose refund ran last.
    QString refundedId_;
    void onThePage(MoneyStep &step, const std::function<bool()> &still);
    QCoro::Task<> runOnThePage(MoneyStep step, std::function<bool()> still, std::shared_ptr<bool> stale);
    decltype(MoneyStep::askReview) stepReview_;
    decltype(MoneyStep::askPin) stepPin_;
    CagnotteMoney money_;
    std::unique_ptr<CagnotteService> service_;
    QString campaignId_;
    QString token_;
    std::optional<OrderedJson> campaign_;
    QList<OrderedJson> payouts_;
    FormRowsModel contributionRows_{this, QStringLiteral("contributionId")};
    bool payoutsHaveMore_ = false;
    bool loadingPayouts_ = false;
    bool loadingContributions_ = false;
};
