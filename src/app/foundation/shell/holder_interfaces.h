#pragma once

// What the shell asks of the session-wide state holders that other folders
// provide (wallet state, appearance, notifications, chat). Each holder is a
// QObject that also implements the interface of its role; the application
// object finds it by its slot and the shell talks to it only through these
// calls, so a holder that does not exist yet is simply absent.

#include "client/intents/financial_intent.h"
#include "client/json/ordered_json.h"
#include "client/outcomes/operation_outcome.h"
#include "theme/app_presentation.h"
#include "theme/personal_appearance.h"
#include "widgets/receipt_view.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QList>
#include <QMetaObject>
#include <QString>

#include <functional>
#include <optional>
#include <utility>

class AppLifecycle;
class QObject;

// Any observable holder: `listen` calls `listener` after every change of the
// holder's state, until the returned connection is broken or `context` dies.
class ObservableHolder
{
public:
    virtual ~ObservableHolder() = default;
    virtual QMetaObject::Connection listen(QObject *context, std::function<void()> listener) = 0;
};

// An account-scoped holder: `reset` drops the account's data and advances
// the holder's generation so that answers still in flight are ignored.
class ResettableHolder
{
public:
    virtual ~ResettableHolder() = default;
    virtual void reset() = 0;
};

// The money accounts of the signed-in actor and the active (source) one.
class MoneyAccountsHolder : public ObservableHolder
{
public:
    virtual std::optional<QString> sourceAccountId() const = 0;
    virtual qint64 contextVersion() const = 0;
    virtual bool isLoading() const = 0;
    virtual std::optional<QString> activeAppearanceTier() const = 0;
    virtual std::optional<QJsonObject> activeAccount() const = 0;
    virtual void bindActor(const std::optional<QString> &actorId, bool root, bool professionalAgent,
                           qint64 sessionEpoch) = 0;
    virtual QCoro::Task<void> refresh() = 0;
    // Reloads without showing a loading state or a failure (background and
    // pull-to-refresh reloads); a holder without a quiet form reloads as
    // refresh() does.
    virtual QCoro::Task<void> refreshSilently() { return refresh(); }

    // Bumped at every actor rebinding and every confirmed account switch:
    // callers capture it before a wait and drop their result when it moved.
    virtual qint64 generation() const { return 0; }
    // French text of the last failure to load the accounts, if any.
    virtual std::optional<QString> errorText() const { return std::nullopt; }
    // The positions (one per currency, rows as received) of the active
    // account's detail; empty without a detail.
    virtual QList<OrderedJson> activeAccountPositions() const { return {}; }
};

// Whether the wallet service is reachable, and the offline wallet cache of
// one (source account id, user id) pair.
class OfflineWalletHolder : public ObservableHolder
{
public:
    using Identity = std::pair<QString, QString>; // (source account id, user id)
    virtual bool isOffline() const = 0;
    virtual void bind(const std::optional<Identity> &identity) = 0;
};

// One announcement of a money operation, as the shell reads it.
struct FinancialIntentAnnouncement {
    using Status = OperationOutcome::Status;
    QString intentKey;
    std::optional<FinancialIntentScope> scope; // absent: announced outside any scope
    Status status = Status::Uncertain;
    QString message;
    bool recovered = false;
    // The receipt of a confirmed operation, filled from its receipt record
    // (reference, title, amount text, status text, counterparty, date text,
    // share text); absent when the operation has no confirmed receipt.
    std::optional<ReceiptView> receipt;
};

// The financial intents of one scope and their announcements.
class FinancialIntentHolder
{
public:
    virtual ~FinancialIntentHolder() = default;
    virtual void bindScope(const std::optional<FinancialIntentScope> &scope) = 0;
    virtual std::optional<FinancialIntentScope> boundScope() const = 0;
    virtual QCoro::Task<void> verifyOutstanding() = 0;
    // Calls `handler` for each announcement until the connection is broken
    // or `context` dies.
    virtual QMetaObject::Connection onFeedback(QObject *context,
                                               std::function<void(const FinancialIntentAnnouncement &)> handler) = 0;
};

// The balances of the bound account.
class WalletBalanceHolder : public ResettableHolder
{
public:
    virtual QCoro::Task<void> pollBalance() = 0;
    virtual QCoro::Task<void> refreshBalanceAfterOperation() = 0;
};

// The movement history.
class TransactionHistoryHolder : public ResettableHolder
{
public:
    virtual QCoro::Task<void> refreshSilently() = 0;
};

// The chat state: only its unread count is read here.
class ChatCountHolder : public ResettableHolder
{
public:
    virtual QCoro::Task<void> refreshCount() = 0;
};

// The personal appearance, bound to the actor.
class PersonalAppearanceHolder : public ObservableHolder
{
public:
    virtual void bindActor(const std::optional<QString> &actorId) = 0;
    // The bound actor's overrides; none from a holder that keeps none.
    virtual PersonalAppearance currentAppearance() const { return PersonalAppearance::empty(); }
};

// The server presentation: the root style, and what the theme is built
// from. A holder that publishes nothing answers the default presentation.
class AppPresentationHolder : public ObservableHolder
{
public:
    virtual void clearRootStyle() = 0;
    // The font the presentation names for the audience.
    virtual QString fontFor(AppAudience audience) const
    {
        return AppPresentation::defaultPresentation().fontFor(audience);
    }
    // The appearance in force.
    virtual AppAppearance publishedAppearance() const { return AppPresentation::defaultPresentation().appearance(); }
    // Starts what keeps the presentation current while `owner` lives (its
    // child); null when nothing needs to run.
    virtual QObject *startSync(AppLifecycle &lifecycle, QObject *owner)
    {
        Q_UNUSED(lifecycle);
        Q_UNUSED(owner);
        return nullptr;
    }
};

// One arriving notification of the inbox.
struct InboxNotification {
    QString id;
    QString title;
    QString message;
    QString type;
};

// The one notification inbox service.
class NotificationInbox
{
public:
    virtual ~NotificationInbox() = default;
    // Adds the listener unless one with this owner is already present.
    virtual void addReceivedListener(const void *owner, std::function<void(const InboxNotification &)> listener) = 0;
    virtual void removeReceivedListener(const void *owner) = 0;
    virtual void activateForAuthenticatedUser(const QString &userId) = 0;
    virtual void pause() = 0;
};
