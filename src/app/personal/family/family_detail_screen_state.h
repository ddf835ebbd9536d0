#pragma once

// The page of one household, for its owner or one of its members: the
// household card and its terms, the month's budget lines with what was
// already paid against them, the members (owner only), the funds requests
// and the receipts, requests and receipts paged by 100 without repeats.
// Every decision (renewing an invitation, revoking a member, declining a
// request, a member's cancelling or re-confirming of his own request,
// leaving) and a member's request for funds move no money: each takes the
// page's road (review, PIN card restating it, door) and is told by the
// page's outcome, like the owner's payment of a request, which is a money
// step. Built on the group-finance guard: a change of
// session empties the page and reloads; a household that answers 403 or
// 404 is dropped.

#include "personal/family/family_context.h"
#include "personal/family/family_budget_state.h"
#include "personal/family/family_invite_state.h"
#include "personal/family/family_request_state.h"
#include "foundation/groupfinance/group_finance_guard.h"
#include "foundation/moneystep/money_step.h"

#include "client/json/ordered_json.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <optional>

class FamilyService;

class FamilyDetailScreenState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(GroupFinanceGuard *guard READ guard CONSTANT)
    Q_PROPERTY(FamilyRequestState *fundsRequest READ fundsRequest CONSTANT)
    Q_PROPERTY(FamilyBudgetState *budgetForm READ budgetForm CONSTANT)
    Q_PROPERTY(FamilyInviteState *invitation READ invitation CONSTANT)
    Q_PROPERTY(QString familyId READ familyId WRITE setFamilyId NOTIFY changed)
    Q_PROPERTY(QVariant contact READ contact WRITE setContact NOTIFY changed)
    Q_PROPERTY(QString contactReference READ contactReference NOTIFY changed)
    Q_PROPERTY(bool hasDetail READ hasDetail NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QVariantMap card READ card NOTIFY changed)
    Q_PROPERTY(QString termsText READ termsText NOTIFY changed)
    Q_PROPERTY(bool owner READ isOwner NOTIFY changed)
    Q_PROPERTY(bool mayAct READ mayAct NOTIFY changed)
    Q_PROPERTY(bool hasBudgets READ hasBudgets NOTIFY changed)
    Q_PROPERTY(QString budgetTitle READ budgetTitle NOTIFY changed)
    Q_PROPERTY(QVariantList budgetLines READ budgetLines NOTIFY changed)
    Q_PROPERTY(QVariantList members READ members NOTIFY changed)
    Q_PROPERTY(QVariantList requests READ requestCards NOTIFY changed)
    Q_PROPERTY(QVariantList receipts READ receiptCards NOTIFY changed)
    Q_PROPERTY(bool moreRequests READ moreRequests NOTIFY changed)
    Q_PROPERTY(bool moreReceipts READ moreReceipts NOTIFY changed)
    Q_PROPERTY(bool loadingMore READ loadingMore NOTIFY changed)
    Q_PROPERTY(qint64 generation READ generation NOTIFY changed)
    // The told outcome of the page's writes, and the receipt of a request
    // paid.
    Q_PROPERTY(MoneyStepOutcome *outcome READ outcome CONSTANT)

public:
    // The writes of the page that move no money.
    static inline const QString changeName = QStringLiteral("personal.household.change");
    static inline const QString fundsName = QStringLiteral("personal.household.request");

    explicit FamilyDetailScreenState(QObject *parent = nullptr);
    FamilyDetailScreenState(FamilyContext context, QObject *parent = nullptr);
    ~FamilyDetailScreenState() override;

    GroupFinanceGuard *guard() const { return guard_; }
    FamilyRequestState *fundsRequest() const { return fundsRequest_; }
    FamilyBudgetState *budgetForm() const { return budgetForm_; }
    FamilyInviteState *invitation() const { return invitation_; }
    QString familyId() const { return familyId_; }
    void setFamilyId(const QString &familyId);
    QVariant contact() const { return contact_; }
    void setContact(const QVariant &contact);
    QString contactReference() const;

    bool hasDetail() const { return detail_.has_value(); }
    const std::optional<OrderedJson> &detail() const { return detail_; }
    QString title() const;
    QVariantMap card() const;
    QString termsText() const;
    bool isOwner() const;
    bool mayAct() const;
    bool hasBudgets() const { return budgets_.has_value(); }
    QString budgetTitle() const;
    QVariantList budgetLines() const;
    QVariantList members() const;
    QVariantList requestCards() const;
    QVariantList receiptCards() const;
    const QList<OrderedJson> &requestRecords() const { return requests_; }
    const QList<OrderedJson> &receiptRecords() const { return receipts_; }
    bool moreRequests() const { return moreRequests_; }
    bool moreReceipts() const { return moreReceipts_; }
    bool loadingMore() const { return loadingMore_; }
    qint64 generation() const;
    MoneyStepOutcome *outcome() const { return outcome_; }
    // The review and PIN of the page's writes (a test's; the shared
    // dialogs when empty).
    void setStepDialogs(decltype(MoneyStep::askReview) review, decltype(MoneyStep::askPin) pin)
    {
        stepReview_ = std::move(review);
        stepPin_ = std::move(pin);
    }

    Q_INVOKABLE void load();
    Q_INVOKABLE void loadMore(bool receipts);
    // The owner pays the request at `index`.
    Q_INVOKABLE void pay(int index);
    // A decision on the request at `index`: "decline_request",
    // "cancel_request" or "reauthorize_request".
    Q_INVOKABLE void decideRequest(int index, const QString &action);
    // A decision on the member at `index`: "renew_invitation" or "revoke".
    Q_INVOKABLE void decideMember(int index, const QString &action);
    Q_INVOKABLE void leave();
    // A member asks the owner for funds.
    Q_INVOKABLE void requestFunds();
    // The owner sets the month's limits.
    Q_INVOKABLE void editBudgets();
    // The owner invites a person identified by their account number.
    Q_INVOKABLE void invite();

    // `body` holds `action` and the decision's keys.
    QCoro::Task<MoneyStepOutcome::Result> action(OrderedJson body, QString title, QString message, bool leaving);
    QCoro::Task<> payRequest(OrderedJson request);
    QCoro::Task<> askFunds();
    QCoro::Task<> askBudgets();
    QCoro::Task<> askInvitation();

Q_SIGNALS:
    void changed();
    // The member left: the page closes.
    void left();

private:
    // What a form's answer sends: the action's body, and the title and the
    // text of its confirmation.
    struct FormAction {
        OrderedJson body;
        QString title;
        QString message;
    };
    using FormRead = std::function<FormAction(const OrderedJson &answer)>;
    // Asks `form` with `request` and sends what it gives as an action; a
    // try the service refuses opens the form again as it was typed, with
    // the refusal told there once. Stops when the form is dismissed or the
    // page's session (`generation`) changed.
    template <class Form>
    QCoro::Task<> askUntilAccepted(qint64 generation, Form *form, typename Form::Request request, FormRead read);
    void clearPrivate();
    QString currency() const;
    QList<OrderedJson> memberRecords() const;
    QCoro::Task<> doLoad(qint64 generation, QString actor, QString familyId);
    // What a write of the household sends: its body (the household's id,
    // then `fields`) and its presentation (the household by its name).
    struct FamilyWrite {
        OrderedJson body;
        OrderedJson presentation;
    };
    static FamilyWrite familyWrite(const QString &familyId, const OrderedJson &name, const OrderedJson &fields);
    // A write of a form that closed when it was sent: the household read
    // again after success, `still` checked after every wait.
    void readAgainAfter(MoneyStep &write, std::function<bool()> still);
    // The write of a request for funds with `fields` (the dialog's result).
    MoneyStep fundsWrite(const OrderedJson &fields, const QString &familyId, const QString &money,
                         const OrderedJson &name, std::function<bool()> still);
    QCoro::Task<> doLoadMore(qint64 generation, QString actor, QString familyId, bool receipts, int offset);

    FamilyContext context_;
    GroupFinanceGuard *guard_ = nullptr;
    FamilyRequestState *fundsRequest_ = nullptr;
    std::unique_ptr<FamilyService> service_;
    FamilyBudgetState *budgetForm_ = nullptr;
    FamilyInviteState *invitation_ = nullptr;
    QString familyId_;
    QVariant contact_;
    std::optional<OrderedJson> detail_;
    std::optional<OrderedJson> budgets_;
    QList<OrderedJson> requests_;
    QList<OrderedJson> receipts_;
    bool moreRequests_ = false;
    bool moreReceipts_ = false;
    bool loadingMore_ = false;
    MoneyStepOutcome *outcome_ = nullptr;
    decltype(MoneyStep::askReview) stepReview_;
    decltype(MoneyStep::askPin) stepPin_;
};
