#pragma once

// The shared expenses of the signed-in user in two lists, those he declared
// and the shares he was given, paged by 100 without repeats, and the
// declaration form (also opened once for a contact handed over by the
// contacts page). Built on the group-finance guard: a change of session
// empties both lists and reloads.

#include "client/json/ordered_json.h"
#include "personal/expenses/expense_context.h"
#include "foundation/groupfinance/group_finance_guard.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QVariant>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <memory>

class ShareMixCreateState;
class ShareMixService;

class ShareMixScreenState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(GroupFinanceGuard *guard READ guard CONSTANT)
    Q_PROPERTY(ShareMixCreateState *form READ form CONSTANT)
    Q_PROPERTY(QVariantList created READ created NOTIFY changed)
    Q_PROPERTY(QVariantList participating READ participating NOTIFY changed)
    Q_PROPERTY(bool createdHasMore READ createdHasMore NOTIFY changed)
    Q_PROPERTY(bool participatingHasMore READ participatingHasMore NOTIFY changed)
    Q_PROPERTY(bool loadingMore READ loadingMore NOTIFY changed)
    Q_PROPERTY(bool canCreate READ canCreate NOTIFY changed)

public:
    explicit ShareMixScreenState(QObject *parent = nullptr);
    ShareMixScreenState(ExpenseContext context, QObject *parent = nullptr);
    ~ShareMixScreenState() override;

    GroupFinanceGuard *guard() const { return guard_; }
    ShareMixCreateState *form() const { return form_; }
    const QList<OrderedJson> &list(int index) const { return lists_[index ? 1 : 0]; }
    QVariantList created() const { return cards(lists_[0]); }
    QVariantList participating() const { return cards(lists_[1]); }
    bool createdHasMore() const { return hasMore_[0]; }
    bool participatingHasMore() const { return hasMore_[1]; }
    bool loadingMore() const { return loadingMore_; }
    bool canCreate() const { return guard_->signedIn() && !guard_->busy(); }

    Q_INVOKABLE void load();
    Q_INVOKABLE void loadMore(int index);
    // Opens the declaration; `declared` carries the new expense's id.
    Q_INVOKABLE void create(const QString &initialReference = QString());
    // The contact's account when `contact` is a contact intent of this
    // very session, else empty.
    Q_INVOKABLE QString contactReference(const QVariant &contact) const;

Q_SIGNALS:
    void changed();
    void declared(const QString &expenseId);

private:
    static QVariantList cards(const QList<OrderedJson> &expenses);
    ShareMixService *service();
    void clearPrivate();
    QCoro::Task<> doLoad(qint64 generation, QString actor);
    QCoro::Task<> doLoadMore(qint64 generation, QString actor, int index);
    QCoro::Task<> doCreate(qint64 generation, QString initialReference);

    ExpenseContext context_;
    GroupFinanceGuard *guard_ = nullptr;
    ShareMixCreateState *form_ = nullptr;
    std::unique_ptr<ShareMixService> service_;
    QList<OrderedJson> lists_[2];
    bool hasMore_[2] = {false, false};
    bool loadingMore_ = false;
};
