#pragma once

// The households page: the user's households, the invitations waiting for
// his answer and his family receipts, each tab paged by 100 without
// repeats. Opened for a contact (a contact payment intent of this very
// session with a 15-digit account), it lists only the households the user
// owns. An invitation's answer moves no money: it takes the page's road
// (review, PIN card restating it, door) and is told by the page's
// outcome, as is the creation of a household. Built on the group-finance
// guard: a change of session empties the tabs and reloads.

#include "personal/family/family_context.h"
#include "foundation/moneystep/money_step.h"
#include "foundation/groupfinance/group_finance_guard.h"
#include "foundation/groupfinance/group_finance_tabs.h"

#include "client/json/ordered_json.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QVariant>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <array>
#include <memory>

class FamilyCreateState;
class FamilyService;
class GroupFinanceGuard;

// The contact's 15-digit account while the contact payment intent matches
// the guard's session, else empty.
QString familyContactReference(const QVariant &contact, const GroupFinanceGuard *guard);

class FamilyScreenState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(GroupFinanceGuard *guard READ guard CONSTANT)
    // The told outcome of an invitation answered or a household created.
    Q_PROPERTY(MoneyStepOutcome *outcome READ outcome CONSTANT)
    Q_PROPERTY(FamilyCreateState *creation READ creation CONSTANT)
    Q_PROPERTY(QVariant contact READ contact WRITE setContact NOTIFY changed)
    Q_PROPERTY(QString contactReference READ contactReference NOTIFY changed)
    Q_PROPERTY(QVariantList households READ households NOTIFY changed)
    Q_PROPERTY(QVariantList invitations READ invitations NOTIFY changed)
    Q_PROPERTY(QVariantList receipts READ receipts NOTIFY changed)
    Q_PROPERTY(QVariantList hasMore READ hasMoreFlags NOTIFY changed)
    Q_PROPERTY(bool loadingMore READ loadingMore NOTIFY changed)
    Q_PROPERTY(bool canCreate READ canCreate NOTIFY changed)
    Q_PROPERTY(bool canAnswer READ canAnswer NOTIFY changed)
    Q_PROPERTY(qint64 generation READ generation NOTIFY changed)

public:
    enum Tab { Households = 0, Invitations = 1, Receipts = 2 };
    static inline const QString answerName = QStringLiteral("personal.household.invitation");

    explicit FamilyScreenState(QObject *parent = nullptr);
    FamilyScreenState(FamilyContext context, QObject *parent = nullptr);
    ~FamilyScreenState() override;

    GroupFinanceGuard *guard() const { return guard_; }
    MoneyStepOutcome *outcome() const { return outcome_; }
    FamilyCreateState *creation() const { return creation_; }
    // The review and PIN of the page's writes (a test's; the shared
    // dialogs when empty).
    void setStepDialogs(decltype(MoneyStep::askReview) review, decltype(MoneyStep::askPin) pin);

    QVariant contact() const { return contact_; }
    void setContact(const QVariant &contact);
    // The contact's 15-digit account while the intent matches this
    // session, else empty.
    QString contactReference() const;

    const QList<OrderedJson> &items(int tab) const { return tabs_->items(tab); }
    QVariantList households() const;
    QVariantList invitations() const;
    QVariantList receipts() const;
    QVariantList hasMoreFlags() const { return tabs_->hasMoreFlags(); }
    bool hasMore(int tab) const { return tabs_->hasMore(tab); }
    bool loadingMore() const { return tabs_->loadingMore(); }
    bool canCreate() const;
    bool canAnswer() const;
    qint64 generation() const;

    Q_INVOKABLE void load();
    Q_INVOKABLE void loadMore(int tab);
    // Accepts or declines the invitation at `index` of its tab.
    Q_INVOKABLE void answer(int index, bool accept);
    // Opens the creation dialog.
    Q_INVOKABLE void create();

    QCoro::Task<> invitation(OrderedJson item, bool accept);

Q_SIGNALS:
    void changed();
    // A household to open (after its creation).
    void openRequested(const QString &familyId);

private:
    void clearPrivate();
    QCoro::Task<OrderedJson> fetch(int tab, QString actor, int offset);

    FamilyContext context_;
    GroupFinanceGuard *guard_ = nullptr;
    MoneyStepOutcome *outcome_ = nullptr;
    FamilyCreateState *creation_ = nullptr;
    decltype(MoneyStep::askReview) stepReview_;
    decltype(MoneyStep::askPin) stepPin_;
    std::unique_ptr<FamilyService> service_;
    QVariant contact_;
    GroupFinanceTabs *tabs_ = nullptr;
};
