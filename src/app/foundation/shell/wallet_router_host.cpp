/*
 * Connects the sign-in state, the active money account and the HTTP client to the router and to
 * the hosts that surround the pages. Two events drive it: a change of the auth holder rebinds the
 * actor, the wallet cache and the intent scope, and a change of the money context rebinds the
 * cache and, when its key is new, the scope. Account data is reset when that key changes or when
 * the session boundary calls back. Construction order matters: actor and account are bound first,
 * then the router is made, then the feedback, presence and sync hosts. Without an auth holder
 * there is no router and no host.
 */
#include "wallet_router_host.h"

#include "app_router.h"
#include "foundation/auth/account_session_boundary.h"
#include "foundation/auth/admin_permissions_provider.h"
#include "foundation/auth/auth_provider.h"
#include "client/core/http_client.h"
#include "client/outcomes/operation_outcomes.h"
#include "widgets/operation_feedback_host.h"
#include "holder_interfaces.h"
#include "app_lifecycle.h"
#include "app_presence_host.h"
#include "background_page_sync.h"
#include "instant_sync_host.h"
#include "wallet_app.h"
#include "widgets/overlay_guard.h"
#include "widgets/widget_navigator.h"

#include <QDebug>


namespace {

QString orNull(const std::optional<QString> &value)
{
    return value ? *value : QStringLiteral("null");
}

// The holders that hold data of one account, in the order they are reset.
constexpr HolderSlot accountScopedOrder[] = {
    HolderSlot::wallet,        HolderSlot::transactions, HolderSlot::chat,    HolderSlot::adminPermissions,
    HolderSlot::notifications, HolderSlot::organizations, HolderSlot::trustPayments, HolderSlot::tontines,
    HolderSlot::votes,         HolderSlot::admin,         HolderSlot::root,
};

// Clears a holder through the shared interface when it implements it, else through the permissions
// provider's own reset; a holder of another kind is left as it is. Null is accepted because a slot
// can be marked as made while its object is null or already destroyed.
void resetHolder(QObject *holder)
{
    if (!holder)
        return;
    if (auto *resettable = dynamic_cast<ResettableHolder *>(holder)) {
        resettable->reset();
        return;
    }
    if (auto *permissions = qobject_cast<AdminPermissionsProvider *>(holder))
        permissions->reset();
}

} // namespace

WalletRouterHost::WalletRouterHost(WalletApp &app)
    : QObject(&app)
    , app_(app)
{
    // Creating them here (in their declared order) is what makes them exist.
    auth_ = app.authProvider();
    moneyAccounts_ = app.holderAs<MoneyAccountsHolder>(HolderSlot::moneyAccounts);
    offlineWallet_ = app.holderAs<OfflineWalletHolder>(HolderSlot::offlineWallet);

    // Mutating requests are refused while the offline holder says offline.
    if (offlineWallet_) {
        // The callback holds a copy of the pointer, not this host; the value returned is kept so
        // that the destructor can withdraw this reader.
        OfflineWalletHolder *offline = offlineWallet_;
        offlineGuard_ = app.client().setOfflineReader([offline] { return offline->isOffline(); });
    }

    // Listening starts before the first onAuthChanged below, so a change reported while the actor
    // is being bound already reaches the handler.
    if (moneyAccounts_)
        moneyAccounts_->listen(this, [this] { onMoneyContextChanged(); });

    if (auth_) {
        connect(auth_, &AuthProvider::changed, this, &WalletRouterHost::onAuthChanged);
        // Run once by hand, since a session that exists already may send no further signal; the
        // router is still null at this point.
        onAuthChanged();

        accountBoundary_ = std::make_unique<AccountSessionBoundary>(
            AccountSessionBoundary::signedInUserId(*auth_), [this](bool resetInbox) { resetAccountData(resetInbox); },
            AccountSessionBoundary::signedInUserType(*auth_), *auth_);

        // Made last, so that the router's own refresh runs after the
        // rebinding and the boundary's reset.
        router_ = new AppRouter(auth_, moneyAccounts_, this);
        connectNavigator();
        startHosts();
    }
}

WalletRouterHost::~WalletRouterHost()
{
    // The hosts go first, innermost first, while the holders still exist.
    delete instantSyncHost_;
    delete presenceHost_;
    delete feedbackHost_;
    if (auth_)
        disconnect(auth_, nullptr, this, nullptr);
    if (offlineGuard_)
        app_.client().clearOfflineReader(*offlineGuard_);
    accountBoundary_.reset();
    // Deleted by hand at a known point; as a child it would otherwise go only in the QObject
    // destructor, after this class's members.
    delete router_;
    router_ = nullptr;
}

// User 42 without an account at version 3 gives "42:null:3".
QString WalletRouterHost::moneyContextKey(const std::optional<QString> &userId,
                                          const std::optional<QString> &sourceAccountId, qint64 contextVersion)
{
    return orNull(userId) + QLatin1Char(':') + orNull(sourceAccountId) + QLatin1Char(':')
        + QString::number(contextVersion);
}

// A lock counts as no actor, so locking unbinds the wallet cache and the intent scope just as a
// sign-out does, even if the auth holder still reports a user id.
std::optional<QString> WalletRouterHost::actor() const
{
    if (!auth_ || !auth_->isAuthenticated() || auth_->isLocked())
        return std::nullopt;
    return auth_->userId();
}

namespace {

FeedbackOutcome::Status feedbackStatus(OperationOutcome::Status status)
{
    // Uncertain leaves the switch for the last return, which also catches a value outside the
    // listed ones, so an unknown status is not reported as confirmed.
    switch (status) {
    case OperationOutcome::Status::Confirmed:
        return FeedbackOutcome::Status::Confirmed;
    case OperationOutcome::Status::Pending:
        return FeedbackOutcome::Status::Pending;
    case OperationOutcome::Status::Rejected:
        return FeedbackOutcome::Status::Rejected;
    case OperationOutcome::Status::Uncertain:
        break;
    }
    return FeedbackOutcome::Status::Uncertain;
}

FeedbackOutcome feedbackOutcomeOf(const OperationOutcome &outcome)
{
    FeedbackOutcome read;
    read.status = feedbackStatus(outcome.status());
    read.message = outcome.message();
    read.presentationKey = outcome.presentationKeyText();
    read.method = outcome.method();
    read.path = outcome.path();
    read.operationId = outcome.operationIdText();
    read.reference = outcome.referenceText();
    read.requestId = outcome.requestId();
    read.actorId = outcome.actorIdText();
    read.sessionGeneration = outcome.sessionGeneration();
    read.outcomeScopeGeneration = outcome.outcomeScopeGeneration();
    read.businessAccountId = outcome.businessAccountIdText();
    read.businessContextVersion = outcome.businessContextVersion();
    return read;
}

} // namespace

void WalletRouterHost::startHosts()
{
    // The operation feedback host: the client's outcomes and the money
    // operations' announcements become notices of the current session.
    feedbackHost_ = new OperationFeedbackHost(this);
    HttpClient &client = app_.client();
    // Hooks of another type give null: the scope generation then reads 0 and no client outcomes
    // reach the feedback host.
    auto *outcomes = dynamic_cast<OperationOutcomes *>(&client.operationOutcomeHooks());
    feedbackHost_->setClientContextReader([&client, outcomes] {
        FeedbackClientContext context;
        context.sessionGeneration = client.sessionEpoch();
        context.outcomeScopeGeneration = outcomes ? outcomes->outcomeScopeGeneration() : 0;
        context.boundBusinessAccount = client.boundBusinessAccount().value_or(QString());
        context.businessContextVersion = client.boundContextVersion();
        return context;
    });
    if (outcomes) {
        connect(outcomes, &OperationOutcomes::operationOutcomes, feedbackHost_,
                [host = feedbackHost_](const OperationOutcome &outcome) { host->acceptOutcome(feedbackOutcomeOf(outcome)); });
        connect(feedbackHost_, &OperationFeedbackHost::outcomeScopeInvalidated, outcomes,
                [outcomes] { outcomes->invalidateOperationOutcomeScope(); });
    }
    if (auto *intents = app_.holderAs<FinancialIntentHolder>(HolderSlot::financialIntents)) {
        intents->onFeedback(feedbackHost_, [host = feedbackHost_, intents](const FinancialIntentAnnouncement &item) {
            FeedbackIntent feedback;
            feedback.intentKey = item.intentKey;
            if (item.scope) {
                feedback.scopeActor = item.scope->actorId();
                feedback.scopeRole = item.scope->role();
                feedback.scopeAccount = item.scope->accountId().value_or(QString());
            }
            feedback.status = feedbackStatus(item.status);
            feedback.message = item.message;
            feedback.recovered = item.recovered;
            feedback.receipt = item.receipt;
            // The bound scope is read at delivery, so an announcement from an account that has
            // since been switched away arrives with false as its last argument.
            const std::optional<FinancialIntentScope> bound = intents->boundScope();
            host->acceptIntentFeedback(feedback, true, bound && item.scope && bound->matches(*item.scope));
        });
    }
    AppRouter *router = router_;
    // A notice belongs to the page it came on: it goes when that page goes.
    OperationFeedbackController *notices = feedbackHost_->controller();
    connect(router, &AppRouter::locationChanged, notices, [router, notices] { notices->enterPage(router->currentPage()); });
    notices->enterPage(router->currentPage());
    connect(feedbackHost_, &OperationFeedbackHost::recoveryRequested, router,
            [router] { router->push(QStringLiteral("/payment-recovery")); });
    // onAuthChanged was connected to this signal earlier and runs first, so the money accounts are
    // rebound before the session is read here.
    connect(auth_, &AuthProvider::changed, feedbackHost_, [this] { updateFeedbackSession(); });
    connect(auth_, &AuthProvider::sessionGenerationChanged, feedbackHost_, [this] { updateFeedbackSession(); });
    if (moneyAccounts_)
        moneyAccounts_->listen(feedbackHost_, [this] { updateFeedbackSession(); });
    updateFeedbackSession();

    // Presence signals while a signed-in user has the application in front.
    presenceHost_ = new AppPresenceHost(*auth_, app_.lifecycle(), client, makeQtOneShotTimer,
                                        AppPresenceHost::versionFrom(app_.assetsFolder()), this);

    // The innermost host keeps what is shown close to the service.
    InstantSyncHolders holders;
    holders.moneyAccounts = moneyAccounts_;
    holders.offline = offlineWallet_;
    // Each lookup creates the holder if its slot has a factory; absent ones stay null in the
    // structure. Chat (17) can be asked for before notifications (16), since the order check
    // applies only during a holder's creation.
    holders.intents = app_.holderAs<FinancialIntentHolder>(HolderSlot::financialIntents);
    holders.wallet = app_.holderAs<WalletBalanceHolder>(HolderSlot::wallet);
    holders.transactions = app_.holderAs<TransactionHistoryHolder>(HolderSlot::transactions);
    holders.chat = app_.holderAs<ChatCountHolder>(HolderSlot::chat);
    holders.inbox = app_.holderAs<NotificationInbox>(HolderSlot::notifications);
    instantSyncHost_ = new InstantSyncHost(*auth_, app_.lifecycle(), makeQtOneShotTimer, holders,
                                           *BackgroundPageSync::instance(), this);
}

// Sends a full snapshot at every trigger instead of a difference. It uses auth_ without a null
// check, which holds because startHosts runs only with an auth holder.
void WalletRouterHost::updateFeedbackSession()
{
    FeedbackSession session;
    session.userId = auth_->userIdText();
    session.role = AppPermissions::roleWord(auth_->role());
    session.userType = auth_->userTypeText();
    session.authenticated = auth_->isAuthenticated();
    session.locked = auth_->isLocked();
    session.sourceAccountId = moneyAccounts_ ? moneyAccounts_->sourceAccountId().value_or(QString()) : QString();
    session.sessionGeneration = auth_->sessionGeneration();
    session.businessContextVersion = app_.client().boundContextVersion();
    // The navigation guard is asked about the very page that recoveryRequested pushes, so the flag
    // follows the role and the active account.
    session.followUpOpen = app_.mayOpen(QStringLiteral("/payment-recovery"));
    feedbackHost_->updateSession(session);
}

void WalletRouterHost::connectNavigator()
{
    WidgetNavigator *navigator = WidgetNavigator::current();
    if (!navigator)
        navigator = new WidgetNavigator(this);
    AppRouter *router = router_;
    connect(navigator, &WidgetNavigator::goRequested, router, [router](const QString &route) { router->go(route); });
    connect(navigator, &WidgetNavigator::pushRequested, router,
            [router](const QString &route) { router->push(route); });
    connect(navigator, &WidgetNavigator::popRequested, router, &AppRouter::pop);
    connect(navigator, &WidgetNavigator::goWithRequested, router,
            [router](const QString &route, const QVariant &extra) { router->go(route, extra); });
    connect(navigator, &WidgetNavigator::pushWithRequested, router,
            [router](const QString &route, const QVariant &extra) { router->push(route, extra); });
    connect(router, &AppRouter::locationChanged, navigator, [router, navigator] {
        navigator->setLocation(router->location());
        navigator->setCanPop(router->canPop());
    });
    navigator->setRouterReachable(true);
}

// Runs for the first time in the constructor, then on each auth change. The money accounts are
// bound before the cache and the scope, because both read the source account from them.
void WalletRouterHost::onAuthChanged()
{
    const std::optional<QString> actorId = actor();
    const AppRole role = AppPermissions::parseRole(auth_->userType());

    // A lock, a sign-out or another user closes every sheet, dialog and
    // menu first, before the router replaces the pages they were opened
    // from: nothing of the session stays above the lock or sign-in page,
    // and no closing animation runs on the pages the change destroys.
    if (actorId != overlayActor_) {
        // Stored before closing, so a further auth change raised while windows close finds the
        // actor already handled and does not close them again.
        overlayActor_ = actorId;
        OverlayGuard::closeAllWindows();
    }

    if (auto *appearance = app_.holderAs<PersonalAppearanceHolder>(HolderSlot::personalAppearance))
        appearance->bindActor(actorId);

    // The root style is dropped whenever a root actor arrives, leaves or
    // starts a new session.
    std::optional<QString> rootKey;
    // With actor 7 in epoch 2 the key is "7:2"; a new session at epoch 3 gives "7:3" and clears
    // the style again. For other roles the key stays empty, so a change between two of them clears
    // nothing.
    if (role == AppRole::root && actorId)
        rootKey = *actorId + QLatin1Char(':') + QString::number(app_.client().sessionEpoch());
    if (rootKey != rootStyleKey_) {
        rootStyleKey_ = rootKey;
        if (auto *presentation = app_.holderAs<AppPresentationHolder>(HolderSlot::appPresentation))
            presentation->clearRootStyle();
    }

    if (moneyAccounts_) {
        moneyAccounts_->bindActor(actorId, role == AppRole::root, auth_->isProfessionalAgent(),
                                  app_.client().sessionEpoch());
    }
    bindWalletCache();
    bindIntentScope();
}

void WalletRouterHost::onMoneyContextChanged()
{
    // Done before the key is compared, because the cache depends on actor(), which a lock changes,
    // while the key carries the plain user id.
    bindWalletCache();
    const QString key = moneyContextKey(auth_ ? auth_->userId() : std::nullopt, moneyAccounts_->sourceAccountId(),
                                        moneyAccounts_->contextVersion());
    if (moneyContextKey_ == key)
        return;
    // The first key only sets the baseline: there is no earlier context whose data would have to
    // go. Later, going from "42:A:3" to "42:B:4" resets the holders but keeps the notification
    // inbox.
    const bool hadKey = moneyContextKey_.has_value();
    moneyContextKey_ = key;
    if (hadKey)
        resetAccountData(false);
    bindIntentScope();
}

void WalletRouterHost::bindWalletCache()
{
    if (!offlineWallet_)
        return;
    const std::optional<QString> actorId = actor();
    const std::optional<QString> account = moneyAccounts_ ? moneyAccounts_->sourceAccountId() : std::nullopt;
    // Both parts are required; when one is missing the binding is removed, so the holder is not
    // left tied to the previous actor or account.
    if (actorId && account)
        offlineWallet_->bind(OfflineWalletHolder::Identity{*account, *actorId});
    else
        offlineWallet_->bind(std::nullopt);
}

void WalletRouterHost::bindIntentScope()
{
    auto *intents = app_.holderAs<FinancialIntentHolder>(HolderSlot::financialIntents);
    if (!intents)
        return;
    const std::optional<QString> actorId = actor();
    const std::optional<QString> userType = auth_ ? auth_->userType() : std::nullopt;
    if (!actorId || !userType) {
        intents->bindScope(std::nullopt);
        return;
    }
    const std::optional<QString> account = moneyAccounts_ ? moneyAccounts_->sourceAccountId() : std::nullopt;
    const qint64 version = moneyAccounts_ ? moneyAccounts_->contextVersion() : 0;
    std::optional<FinancialIntentScope> scope;
    try {
        scope.emplace(*actorId, *userType, account, version);
    } catch (const std::exception &error) {
        // An id or a user type that no intent scope can hold: no money
        // operation may run under this session.
        qWarning().noquote() << "[ZORVANE] no financial-intent scope for this session:" << error.what();
    }
    // Reached on failure too: scope is then still empty, and binding it replaces the scope of the
    // previous session instead of leaving it in force.
    intents->bindScope(scope);
}

void WalletRouterHost::resetAccountData(bool resetInbox)
{
    // Slots are visited in the listed order, and the inbox is skipped unless asked for: a change
    // of money context keeps it, while the session boundary passes its own choice.
    for (HolderSlot slot : accountScopedOrder) {
        if (slot == HolderSlot::notifications && !resetInbox)
            continue;
        // Only holders that exist hold data; none is created for a reset.
        if (app_.hasHolder(slot))
            resetHolder(app_.holder(slot));
    }
    // The message bell shows the new account's count without waiting.
    if (instantSyncHost_ && app_.hasHolder(HolderSlot::chat))
        instantSyncHost_->chatWasReset();
}
