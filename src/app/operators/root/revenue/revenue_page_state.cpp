/*
 * Ties what a revenue page shows to one viewer key made of the session and the page's argument.
 * Auth, root and HTTP session signals all lead to applyScope(), which empties the page when the
 * key has changed and queues a load for an allowed reader. Subclasses supply clear() and load(); a
 * load is meant to note the generation and scope, wait, ask current(), then finish through
 * settle(). Loads started by the operator and by the background refresh share that path and differ
 * in the silent flag.
 */
#include "revenue_page_state.h"

#include "foundation/auth/app_permissions.h"
#include "foundation/auth/auth_provider.h"
#include "operators/root/enterpriseaccounts/revenue_rules.h"
#include "operators/root/workspace/root_provider.h"
#include "operators/root/workspace/root_tier_review.h"
#include "foundation/shell/background_page_sync.h"
#include "foundation/shell/wallet_app.h"

#include "client/core/http_client.h"
#include "client/core/identifiers.h"

// Only connects; it doesn't apply the first scope, because clear() is pure virtual and the
// subclass isn't built yet. That is why start() exists.
RevenuePageState::RevenuePageState(AuthProvider *auth, RootProvider *root, HttpClient *client, QObject *parent)
    : QObject(parent)
    , auth_(auth)
    , root_(root)
    , client_(client)
{
    noticeTimer_.setSingleShot(true);
    noticeTimer_.setInterval(noticeMs);
    connect(&noticeTimer_, &QTimer::timeout, this, [this] {
        notice_.clear();
        Q_EMIT changed();
    });
    if (auth_)
        connect(auth_, &AuthProvider::changed, this, &RevenuePageState::applyScope);
    if (root_)
        root_->listen(this, [this] { applyScope(); });
    if (client_)
        connect(client_, &HttpClient::sessionEpochChanged, this, &RevenuePageState::applyScope);
    QPointer<AuthProvider> watched = auth;
    pageRefresh_ = std::make_unique<BackgroundPageRefresh>(
        this, nullptr, [watched]() -> const AuthProvider * { return watched.data(); },
        [this]() -> QCoro::Task<void> { return refreshPageInBackground(); });
}

RevenuePageState::~RevenuePageState()
{
    ++generation_;
}

void RevenuePageState::start()
{
    applyScope();
}

bool RevenuePageState::canRead() const
{
    return auth_ && auth_->isAuthenticated() && !auth_->isLocked() && auth_->userId()
        && AppPermissions::parseRole(auth_->userTypeText()) == AppRole::root;
}

QString RevenuePageState::viewer() const
{
    return rootTierViewerScope(auth_, root_, client_) + u'|' + argument();
}

// The generation catches a newer load under the same key. Recomputing viewer() catches a session
// that has changed before its signal reached applyScope().
bool RevenuePageState::current(qint64 generation, const QString &scope) const
{
    return generation == generation_ && scope == scope_ && scope == viewer() && canRead();
}

void RevenuePageState::applyScope()
{
    const QString scope = viewer();
    // Most signals leave the key unchanged and must not empty the page; scoped_ lets the first
    // call through whatever the key is.
    if (scoped_ && scope == scope_)
        return;
    scoped_ = true;
    scope_ = scope;
    ++generation_;
    loading_ = false;
    failed_ = false;
    notice_.clear();
    noticeTimer_.stop();
    clear();
    Q_EMIT changed();
    if (!canRead())
        return;
    const qint64 generation = generation_;
    // Waits for the event loop, so the load starts after the subclass's constructor has returned.
    // If two changes queue generations 4 and 5, the first callback finds 5 and stops, leaving one
    // load.
    QTimer::singleShot(0, this, [this, generation] {
        if (generation != generation_)
            return;
        QCoro::Task<void> running = load(false);
        Q_UNUSED(running);
    });
}

void RevenuePageState::reload()
{
    QCoro::Task<void> running = load(false);
    Q_UNUSED(running);
}

QCoro::Task<void> RevenuePageState::refreshPageInBackground()
{
    // A load already running is left alone, since a new one would raise the generation and drop
    // its answer.
    if (loading_ || !canRead())
        co_return;
    co_await load(true);
}

void RevenuePageState::setLoading(bool loading)
{
    if (loading_ == loading)
        return;
    loading_ = loading;
    Q_EMIT changed();
}

void RevenuePageState::setFailed(bool failed)
{
    if (failed_ == failed)
        return;
    failed_ = failed;
    Q_EMIT changed();
}

void RevenuePageState::say(const QString &text)
{
    notice_ = text;
    noticeTimer_.start();
    Q_EMIT changed();
}

HttpClient *RevenuePageState::client() const
{
    return client_;
}

RootProvider *RevenuePageState::rootHolder() const
{
    return root_;
}

AuthProvider *RevenuePageState::appAuth()
{
    return WalletApp::current() ? WalletApp::current()->authProvider() : nullptr;
}

HttpClient *RevenuePageState::appClient()
{
    return WalletApp::current() ? &WalletApp::current()->client() : nullptr;
}

// Doesn't check the generation itself, so current() must be asked first. A failure leaves the held
// data in place; the notice is given only when there is such data, as an empty page has the failed
// flag to show.
void RevenuePageState::settle(std::optional<QVariantMap> &held, std::optional<QVariantMap> answer, bool silent,
                              const QString &notice)
{
    if (answer) {
        held = std::move(answer);
        failed_ = false;
    } else {
        failed_ = true;
        if (!silent && held && !notice.isEmpty())
            say(notice);
    }
    loading_ = false;
    Q_EMIT changed();
}

RevenueFormat::RevenueFormat(QObject *parent)
    : QObject(parent)
{
}

QString RevenueFormat::snapshot(const QVariant &generatedAt)
{
    return QStringLiteral("Situation du ") + RevenueRules::revenueTime(generatedAt);
}

QString RevenueFormat::segment(const QString &id)
{
    return encodedPathSegment(id);
}
