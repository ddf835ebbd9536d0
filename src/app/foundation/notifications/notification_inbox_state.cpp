#include "notification_inbox_state.h"

#include "notification_provider.h"
#include "notification_rules.h"
#include "notification_service.h"

#include "foundation/auth/app_permissions.h"
#include "foundation/auth/auth_provider.h"
#include "foundation/shell/wallet_app.h"
#include "widgets/widget_navigator.h"

#include <QVariantMap>

NotificationInboxState::NotificationInboxState(QObject *parent)
    : QObject(parent)
{
    if (NotificationProvider *holder = provider())
        relay_ = connect(holder, &NotificationProvider::changed, this, &NotificationInboxState::changed);
}

NotificationInboxState::~NotificationInboxState() = default;

void NotificationInboxState::bind(NotificationProvider *provider, AuthProvider *auth)
{
    disconnect(relay_);
    provider_ = provider;
    auth_ = auth;
    bound_ = true;
    if (provider)
        relay_ = connect(provider, &NotificationProvider::changed, this, &NotificationInboxState::changed);
    Q_EMIT changed();
}

NotificationProvider *NotificationInboxState::provider() const
{
    if (bound_)
        return provider_;
    WalletApp *app = WalletApp::current();
    return app ? app->holderAs<NotificationProvider>(HolderSlot::notifications) : nullptr;
}

AuthProvider *NotificationInboxState::auth() const
{
    if (bound_)
        return auth_;
    WalletApp *app = WalletApp::current();
    return app ? app->authProvider() : nullptr;
}

QString NotificationInboxState::badgeText() const
{
    NotificationProvider *holder = provider();
    return holder && holder->service() ? NotificationRules::badgeText(holder->service()->unreadCount()) : QString();
}

bool NotificationInboxState::canReadAll() const
{
    NotificationProvider *holder = provider();
    return holder && holder->service() && holder->service()->unreadCount() >= 1;
}

bool NotificationInboxState::isLoading() const
{
    NotificationProvider *holder = provider();
    return holder && holder->service() && holder->service()->isLoading();
}

QString NotificationInboxState::errorText() const
{
    NotificationProvider *holder = provider();
    return holder && holder->service() ? holder->service()->error().value_or(QString()) : QString();
}

QVariantList NotificationInboxState::tiles() const
{
    QVariantList out;
    NotificationProvider *holder = provider();
    if (!holder || !holder->service())
        return out;
    for (const OrderedJson &entry : holder->service()->notifications()) {
        const QString type = entry.value(u"type").scalarText();
        out.append(QVariantMap{
            {QStringLiteral("id"), entry.value(u"id").scalarText()},
            {QStringLiteral("title"), NotificationRules::titleOf(entry)},
            {QStringLiteral("message"), NotificationRules::messageOf(entry)},
            {QStringLiteral("date"), NotificationRules::dateOf(entry)},
            {QStringLiteral("read"), entry.value(u"is_read").toBool()},
            {QStringLiteral("icon"), NotificationRules::typeIcon(type)},
            {QStringLiteral("colorRole"), NotificationRules::typeColorRole(type)},
        });
    }
    return out;
}

std::optional<QString> NotificationInboxState::activeRootId(AuthProvider *holder) const
{
    if (!holder || !holder->isInitialized() || !holder->isAuthenticated() || holder->isLocked() || !holder->isRoot())
        return std::nullopt;
    const std::optional<QString> &id = holder->userId();
    if (!id || id->isEmpty())
        return std::nullopt;
    return id;
}

void NotificationInboxState::openInbox()
{
    QCoro::Task<void> running = openInboxNow();
    Q_UNUSED(running);
}

QCoro::Task<void> NotificationInboxState::openInboxNow()
{
    if (opening_)
        co_return;
    QPointer<NotificationInboxState> self(this);
    NotificationProvider *holder = provider();
    QPointer<AuthProvider> authAtPress = auth();
    const std::optional<QString> userId = authAtPress ? authAtPress->userId() : std::nullopt;
    opening_ = true;
    Q_EMIT changed();
    try {
        if (holder) {
            QCoro::Task<void> refreshing = holder->refresh();
            co_await std::move(refreshing);
        }
    } catch (...) {
        // The service keeps its failures as its error text.
    }
    if (!self)
        co_return;
    opening_ = false;
    Q_EMIT changed();
    AuthProvider *authNow = auth();
    if (authNow != authAtPress.data() || (authNow ? authNow->userId() : std::nullopt) != userId)
        co_return;
    sheetUserId_ = userId;
    sheetOpen_ = true;
    Q_EMIT sheetRequested();
}

void NotificationInboxState::sheetDismissed()
{
    sheetOpen_ = false;
    sheetUserId_.reset();
}

void NotificationInboxState::refresh()
{
    NotificationProvider *holder = provider();
    if (!holder)
        return;
    QCoro::Task<void> running = holder->refresh();
    Q_UNUSED(running);
}

void NotificationInboxState::markAllRead()
{
    NotificationProvider *holder = provider();
    if (!holder)
        return;
    QCoro::Task<void> running = holder->markAllRead();
    Q_UNUSED(running);
}

void NotificationInboxState::deleteNotification(const QString &id)
{
    NotificationProvider *holder = provider();
    if (!holder || id.isEmpty())
        return;
    QCoro::Task<void> running = holder->deleteNotification(id);
    Q_UNUSED(running);
}

void NotificationInboxState::tap(int index)
{
    QCoro::Task<void> running = tapNow(index);
    Q_UNUSED(running);
}

QCoro::Task<void> NotificationInboxState::tapNow(int index)
{
    NotificationProvider *holder = provider();
    if (!holder || !holder->service())
        co_return;
    const std::vector<OrderedJson> &list = holder->service()->notifications();
    if (index < 0 || index >= int(list.size()))
        co_return;
    const OrderedJson entry = list.at(size_t(index));
    QPointer<NotificationInboxState> self(this);
    QPointer<AuthProvider> authAtTap = auth();
    const std::optional<QString> rootAtTap = activeRootId(authAtTap);
    const std::optional<QString> sheetUser = sheetUserId_;
    try {
        QCoro::Task<void> marking = holder->markRead(entry.value(u"id").scalarText());
        co_await std::move(marking);
    } catch (...) {
        // A failed marking still closes the sheet and navigates.
    }
    if (!self || !sheetOpen_)
        co_return;
    AuthProvider *authNow = auth();
    const bool sameHolder = authNow && authNow == authAtTap.data();
    const bool rootPermission = rootAtTap && sheetUser && *rootAtTap == *sheetUser && sameHolder
        && activeRootId(authNow) == rootAtTap;
    const bool userPermission = sheetUser && sameHolder && authNow->userId() == sheetUser && authNow->isAuthenticated()
        && !authNow->isLocked();
    const std::optional<NotificationRules::Destination> destination =
        NotificationRules::destinationOf(entry, userPermission, rootPermission);
    sheetDismissed();
    Q_EMIT sheetClosed();
    if (!destination)
        co_return;
    Q_EMIT navigationRequested(destination->route, destination->replace);
    if (WidgetNavigator *navigator = WidgetNavigator::current()) {
        if (destination->replace)
            navigator->go(destination->route);
        else
            navigator->push(destination->route);
    }
}
