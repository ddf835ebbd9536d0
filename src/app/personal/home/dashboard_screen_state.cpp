/*
 * Keeps the home page's state: it loads balances, counters and the service order for the signed-in
 * session and turns them into the texts, tiles and flags the page binds to. Signals of the
 * session, wallet and accounts meet in dependenciesChanged, which recomputes the load scope and
 * the owner of the service order and schedules a load when one of them differs. The loads compare
 * scope or generation again after waiting, so a late answer for an earlier account can't settle
 * the state of the current one. Getters compute from the holders on demand, and changed() tells
 * the bindings to read them again.
 */
#include "dashboard_screen_state.h"

#include "foundation/auth/auth_provider.h"
#include "client/core/http_client.h"
#include "client/core/identifiers.h"
#include "dashboard_service_editor_state.h"
#include "home_priorities.h"
#include "platform/preferences_store.h"
#include "foundation/shell/app_lifecycle.h"
#include "foundation/shell/background_page_sync.h"
#include "foundation/shell/formatter.h"
#include "foundation/shell/holder_interfaces.h"
#include "foundation/shell/wallet_app.h"
#include "foundation/wallet/financial_intent_provider.h"
#include "foundation/wallet/offline_wallet_provider.h"
#include "foundation/wallet/wallet_provider.h"
#include "widgets/profile_progress.h"

#include <QClipboard>
#include <QDebug>
#include <QGuiApplication>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTimer>

#include <limits>

namespace {

constexpr int noticeMs = 4000;
const QString offlineRefusal = QStringLiteral("Connexion indisponible. Réessayez avant de lancer une opération.");

// Runs a task to its end without waiting for it; a failure is only logged.
QCoro::Task<void> runDetached(QCoro::Task<void> task)
{
    try {
        co_await std::move(task);
    } catch (const std::exception &error) {
        qDebug() << "[ZORVANE][Home]" << error.what();
    } catch (...) {
        qDebug() << "[ZORVANE][Home] échec d’une tâche de fond";
    }
}

// A QCoro task starts at the call and keeps running after its Task object is dropped, so the local
// handle may go at the end of this function. Going through runDetached gives an exception a place
// to end, as nobody awaits the result.
void detach(QCoro::Task<void> task)
{
    QCoro::Task<void> running = runDetached(std::move(task));
    Q_UNUSED(running);
}

QString jsonText(const QJsonObject &object, const QString &key)
{
    const QJsonValue value = object.value(key);
    if (value.isString())
        return value.toString();
    // A JSON number is accepted where a text is expected: 1024 becomes "1024", without exponent or
    // trailing zeros. A bool, a null or a missing key falls through to the empty text.
    if (value.isDouble())
        return QString::number(value.toDouble(), 'f', QLocale::FloatingPointShortest);
    return {};
}

QString formatKycStatus(const std::optional<QString> &word)
{
    // Matching uses the trimmed lower-case word, so " Approved " reads "Identité OK". An absent
    // status and an unknown word both end at "À compléter".
    const QString w = word.value_or(QString()).trimmed().toLower();
    if (w == u"basic")
        return QStringLiteral("Basic");
    if (w == u"identity_pending" || w == u"submitted" || w == u"under_review" || w == u"pending")
        return QStringLiteral("En attente");
    if (w == u"identity_verified" || w == u"approved" || w == u"verified")
        return QStringLiteral("Identité OK");
    if (w == u"enhanced_pending")
        return QStringLiteral("Avancé en attente");
    if (w == u"enhanced_verified")
        return QStringLiteral("Avancé OK");
    if (w == u"rejected")
        return QStringLiteral("Rejeté");
    return QStringLiteral("À compléter");
}

QVariantList variants(const QList<ZorvaneServiceEntry> &entries)
{
    QVariantList out;
    for (const ZorvaneServiceEntry &entry : entries)
        out.append(entry.toVariant());
    return out;
}

} // namespace

// The holders are looked up once, here, and handed to the other constructor, which takes them and
// the clock as arguments so that both can be replaced. Without a current WalletApp the Holders
// value is returned as built.
DashboardScreenState::DashboardScreenState(QObject *parent)
    : DashboardScreenState(
          [] {
              Holders h;
              WalletApp *app = WalletApp::current();
              if (!app)
                  return h;
              h.auth = app->authProvider();
              h.wallet = app->holderAs<WalletProvider>(HolderSlot::wallet);
              h.moneyAccounts = app->holder(HolderSlot::moneyAccounts);
              h.offline = app->holderAs<OfflineWalletProvider>(HolderSlot::offlineWallet);
              h.intents = app->holderAs<FinancialIntentProvider>(HolderSlot::financialIntents);
              h.preferences = app->preferences();
              h.client = &app->client();
              h.lifecycle = &app->lifecycle();
              return h;
          }(),
          [] { return QDateTime::currentDateTime(); }, parent)
{
}

DashboardScreenState::DashboardScreenState(Holders holders, Clock localClock, QObject *parent)
    : QObject(parent)
    , auth_(holders.auth)
    , wallet_(holders.wallet)
    , accountsObject_(holders.moneyAccounts)
    , accounts_(dynamic_cast<MoneyAccountsHolder *>(holders.moneyAccounts))
    , offline_(holders.offline)
    , intents_(holders.intents)
    , preferences_(holders.preferences)
    , client_(holders.client)
    , lifecycle_(holders.lifecycle)
    , clock_(localClock ? std::move(localClock) : Clock([] { return QDateTime::currentDateTime(); }))
{
    noticeTimer_ = new QTimer(this);
    noticeTimer_->setSingleShot(true);
    noticeTimer_->setInterval(noticeMs);
    connect(noticeTimer_, &QTimer::timeout, this, [this] {
        noticeTitle_.clear();
        noticeText_.clear();
        Q_EMIT changed();
    });
    // The callback captures a guarded copy of the pointer, so it gives null once the provider is
    // destroyed.
    QPointer<AuthProvider> auth = auth_;
    pageRefresh_ = std::make_unique<BackgroundPageRefresh>(
        this, nullptr, [auth]() -> const AuthProvider * { return auth.data(); },
        [this]() -> QCoro::Task<void> { return refreshPageInBackground(); },
        lifecycle_);
    balanceTicker_ = connect(BackgroundPageSync::instance(), &BackgroundPageSync::walletBalanceChanged, this,
                             &DashboardScreenState::refreshVisibleBalance);
    listen();
    // Run once by hand: the holders may already carry a session whose change signals were sent
    // before this page existed.
    dependenciesChanged();
}

DashboardScreenState::~DashboardScreenState()
{
    // QObject's own destructor would cut this connection only after the members are gone; cutting
    // it here keeps a balance tick away from a half-destroyed object.
    disconnect(balanceTicker_);
}

// Changes of session, wallet, accounts or epoch can alter the scope or the owner, so they go
// through dependenciesChanged. The offline copy and the intents feed getters only, so their
// signals are passed on as changed() without a scope check.
void DashboardScreenState::listen()
{
    if (auth_)
        connect(auth_, &AuthProvider::changed, this, &DashboardScreenState::dependenciesChanged);
    if (wallet_)
        connect(wallet_, &WalletProvider::changed, this, &DashboardScreenState::dependenciesChanged);
    if (accounts_ && accountsObject_)
        accounts_->listen(this, [this] { dependenciesChanged(); });
    if (offline_)
        connect(offline_, &OfflineWalletProvider::changed, this, &DashboardScreenState::changed);
    if (intents_)
        connect(intents_, &FinancialIntentProvider::changed, this, &DashboardScreenState::changed);
    if (client_)
        connect(client_, &HttpClient::sessionEpochChanged, this, &DashboardScreenState::dependenciesChanged);
}

// The other methods reach the interface through here rather than through accounts_, so that
// accountsObject_ is tested before each use.
MoneyAccountsHolder *DashboardScreenState::accounts() const
{
    return accountsObject_ ? accounts_ : nullptr;
}

bool DashboardScreenState::signedIn() const
{
    return auth_ && auth_->isAuthenticated() && !auth_->isLocked();
}

AppRole DashboardScreenState::role() const
{
    return AppPermissions::parseRole(auth_ ? auth_->userType() : std::optional<QString>());
}

// The scope is what a load belongs to: session epoch, source account and context version. Two
// equal scopes need no new load; a difference in one of the three makes dependenciesChanged start
// one.
std::optional<DashboardScreenState::Scope> DashboardScreenState::computeScope() const
{
    // Nothing is loaded for a signed-out or locked session, whether or not
    // the money accounts are known.
    if (!signedIn())
        return std::nullopt;
    const qint64 epoch = client_ ? client_->sessionEpoch() : 0;
    MoneyAccountsHolder *holder = accounts();
    // Without an accounts holder the epoch alone makes a valid scope, so the wallet can still
    // load. A holder that has no source account yet gives no scope at all, and loading waits for
    // it.
    if (!holder) {
        Scope scope;
        scope.epoch = epoch;
        return scope;
    }
    const std::optional<QString> source = holder->sourceAccountId();
    if (!source)
        return std::nullopt;
    Scope scope;
    scope.epoch = epoch;
    scope.account = source;
    scope.contextVersion = holder->contextVersion();
    return scope;
}

// Called for many unrelated changes, so a load is scheduled only when the scope differs. changed()
// is sent even when it doesn't, because the getters read the holders directly, and it comes after
// updateOwner so that bindings see the new owner's state.
void DashboardScreenState::dependenciesChanged()
{
    const std::optional<Scope> next = computeScope();
    if (next != scope_) {
        scope_ = next;
        if (next) {
            // The load starts once the page had a chance to draw its frame.
            const Scope key = *next;
            // The scope may move again before the timer fires. The captured key is compared first,
            // so going quickly from account A to B lets A's timer pass without loading.
            QTimer::singleShot(0, this, [this, key] {
                if (scope_ && *scope_ == key)
                    startLoad(false);
            });
        }
    }
    updateOwner();
    Q_EMIT changed();
}

void DashboardScreenState::startLoad(bool refreshAccounts)
{
    QCoro::Task<void> load = loadData(refreshAccounts);
    detach(std::move(load));
}

QCoro::Task<void> DashboardScreenState::loadData(bool refreshAccounts)
{
    QPointer<DashboardScreenState> self(this);
    MoneyAccountsHolder *holder = accounts();
    // With no source account there is nothing to load for. The accounts are refreshed instead,
    // unless that is already under way, and the load itself follows from dependenciesChanged once
    // the holder reports an account.
    if (holder && !holder->sourceAccountId()) {
        if (!holder->isLoading()) {
            QCoro::Task<void> refresh = holder->refresh();
            co_await std::move(refresh);
        }
        co_return;
    }
    // A second request for the scope being loaded is dropped. A request for another scope goes on
    // and takes over through the generation below.
    if (!scope_ || (loadingScope_ && *loadingScope_ == *scope_))
        co_return;
    const Scope scope = *scope_;
    loadingScope_ = scope;
    // Each load takes a new number; the end of the method compares it to learn whether a newer
    // load has started meanwhile.
    const qint64 generation = ++loadGeneration_;
    if (!loading_) {
        loading_ = true;
        Q_EMIT changed();
    }

    std::exception_ptr failure;
    try {
        QPointer<WalletProvider> wallet = wallet_;
        // Seeds the wallet with the positions the accounts holder already has, before the
        // dashboard request. It is skipped when the accounts are being refreshed too, as those
        // positions are then about to be replaced.
        if (!refreshAccounts && holder && scope.account && wallet)
            wallet->seedAccountBalance(*scope.account, scope.contextVersion, holder->activeAccountPositions());
        // The tasks start when they are created, so the requests run side by side and the waits
        // below only collect their ends. Awaiting each one at its creation would put them in a
        // row.
        std::optional<QCoro::Task<void>> currency;
        std::optional<QCoro::Task<void>> dashboard;
        std::optional<QCoro::Task<void>> accountsRefresh;
        if (wallet) {
            currency.emplace(wallet->initCurrency());
            dashboard.emplace(wallet->loadDashboard(false));
        }
        if (refreshAccounts && holder)
            accountsRefresh.emplace(holder->refreshSilently());
        if (currency)
            co_await std::move(*currency);
        if (dashboard)
            co_await std::move(*dashboard);
        if (accountsRefresh)
            co_await std::move(*accountsRefresh);

        // self is tested first, since the object may have been destroyed during the waits and the
        // other operands are its members. The follow-up requests are sent only if this load is
        // still the newest one and its scope still the current one.
        if (self && generation == loadGeneration_ && scope_ && *scope_ == scope && wallet_) {
            if (signedIn() && !auth_->isProfessionalAgent())
                detach(wallet_->loadDashboardCounters());
            detach(wallet_->refreshOfflineMovements(false));
            // The notice is for a failed refresh over data that stays on screen. With no data to
            // show, errorCardText is the one that can carry the same error.
            if (!wallet_->errorText().isEmpty() && hasData())
                showNotice(QStringLiteral("Actualisation impossible"), wallet_->errorText());
        }
    } catch (...) {
        failure = std::current_exception();
    }
    // Only the newest load clears the flags. If account A's load ends after B's has begun, A's
    // number is 1 and the current one 2, so the page stays busy until B is done.
    if (self && generation == loadGeneration_) {
        loadingScope_.reset();
        loading_ = false;
        Q_EMIT changed();
    }
    // Thrown again only after the flags are cleared: otherwise one failure would leave
    // loadingScope_ set, and a retry for the same scope would be dropped.
    if (failure)
        std::rethrow_exception(failure);
}

// The quiet counterpart of loadData: it leaves loading_ and loadingScope_ alone and shows no
// notice. It does nothing while the page is hidden or while a visible load for the same scope is
// running.
QCoro::Task<void> DashboardScreenState::refreshPageInBackground()
{
    QPointer<DashboardScreenState> self(this);
    if (!shown_ || !scope_ || (loadingScope_ && *loadingScope_ == *scope_) || !wallet_)
        co_return;
    const Scope scope = *scope_;
    if (!(auth_ && auth_->isProfessionalAgent()))
        detach(wallet_->loadDashboardCounters());
    // Started before the accounts refresh and awaited after it, so that both run together.
    QCoro::Task<void> dashboard = wallet_->loadDashboard(true);
    std::optional<QCoro::Task<void>> accountsRefresh;
    if (MoneyAccountsHolder *holder = accounts())
        accountsRefresh.emplace(holder->refreshSilently());
    co_await std::move(dashboard);
    if (accountsRefresh)
        co_await std::move(*accountsRefresh);
    if (self && scope_ && *scope_ == scope && wallet_)
        detach(wallet_->refreshOfflineMovements(false));
}

// Answers the balance tick with a poll of the balance alone, much lighter than a page load. The
// tick reaches this object even when the page is hidden, hence the tests of shown_ and of the
// background refresh conditions.
void DashboardScreenState::refreshVisibleBalance()
{
    if (!scope_ || !wallet_ || !shown_)
        return;
    const AppLifecycle &lifecycle = lifecycle_ ? *lifecycle_ : *AppLifecycle::application();
    if (!canRefreshPageInBackground(nullptr, auth_, lifecycle))
        return;
    detach(wallet_->pollBalance());
}

// Sends no signal: the flag only decides whether the background refresh and the balance tick do
// their work.
void DashboardScreenState::setShown(bool shown)
{
    shown_ = shown;
}

// Passes true so that the accounts are read again too; an error on the card may come from them as
// well as from the wallet.
void DashboardScreenState::retry()
{
    startLoad(true);
}

// ---- greeting

QString DashboardScreenState::greeting() const
{
    // The hour is the local one: 17:59 gives "Bonjour" and 18:00 "Bonsoir", while 02:00 gives
    // "Bonjour" again. The first name is added only when the loaded profile belongs to the
    // signed-in user, so a profile left from another session doesn't greet the wrong person.
    const QDateTime now = clock_().toLocalTime();
    const QString salutation = now.time().hour() < 18 ? QStringLiteral("Bonjour") : QStringLiteral("Bonsoir");
    QString name;
    if (signedIn() && wallet_ && wallet_->dashboard() && wallet_->dashboard()->profile()) {
        const DashboardProfile &profile = *wallet_->dashboard()->profile();
        if (profile.userId() == auth_->userIdText() && profile.firstName())
            name = profile.firstName()->simplified();
    }
    return name.isEmpty() ? salutation : salutation + QStringLiteral(", ") + name;
}

// The count is taken only when the intents are bound to this very user and role. Until they are,
// for instance just after a change of session, it reads 0, and showRecoveryButton then treats the
// session as having nothing to follow up.
int DashboardScreenState::followUpCount() const
{
    if (!signedIn() || !intents_)
        return 0;
    const std::optional<FinancialIntentScope> bound = intents_->boundScope();
    if (!bound || bound->actorId() != auth_->userIdText() || bound->role() != auth_->userTypeText())
        return 0;
    return intents_->followUpCount();
}

bool DashboardScreenState::showRecoveryButton() const
{
    return signedIn() && followUpCount() == 0;
}

// ---- balance section

bool DashboardScreenState::offline() const
{
    return offline_ && offline_->isOffline();
}

// A saved balance is shown in three cases: the service is unreachable, an identity is known but no
// response has come yet, or the wallet has no balance of its own. Without a saved date it is
// false, so a true result also means that offline_ is set, which the balance getters rely on.
bool DashboardScreenState::showSaved() const
{
    if (!offline_ || !offline_->balanceAt())
        return false;
    const bool unconfirmed = offline_->identity().has_value() && !offline_->lastResponseAt().has_value();
    return offline() || unconfirmed || !(wallet_ && wallet_->hasBalance());
}

// A balance other than zero counts as data even if neither flag of the wallet is set.
bool DashboardScreenState::hasData() const
{
    return wallet_ && (wallet_->hasBalance() || wallet_->hasDashboard() || wallet_->usdBalance() != 0
                       || wallet_->cdfBalance() != 0);
}

bool DashboardScreenState::busy() const
{
    return loading_ || (wallet_ && wallet_->isLoading());
}

// An accounts error comes first, since without a source account nothing else can load. A wallet
// error takes the card only when there is nothing better to show: no data, no saved balance, no
// load running and no offline state, which has its own banner.
QString DashboardScreenState::errorCardText() const
{
    if (MoneyAccountsHolder *holder = accounts()) {
        if (!holder->sourceAccountId() && !holder->isLoading() && holder->errorText())
            return *holder->errorText();
    }
    if (!busy() && wallet_ && !wallet_->errorText().isEmpty() && !hasData() && !showSaved() && !offline())
        return wallet_->errorText();
    return {};
}

bool DashboardScreenState::showBanner() const
{
    return errorCardText().isEmpty() && (offline() || showSaved());
}

QString DashboardScreenState::bannerTitle() const
{
    return offline() ? QStringLiteral("Connexion indisponible") : QStringLiteral("Solde enregistré");
}

// The saved moment is turned into Kinshasa time, whatever zone the device is set to. The last
// sentence depends on the reason: offline says that operations are unavailable, otherwise the
// saved amount is still being checked.
QString DashboardScreenState::bannerText() const
{
    const std::optional<QDateTime> savedAt = offline_ ? offline_->balanceAt() : std::nullopt;
    if (!savedAt)
        return QStringLiteral("Aucun solde disponible sans connexion pour ce compte.");
    return QStringLiteral("Solde enregistré le ") + Formatter::formatDateTime(Formatter::toKinshasaTime(*savedAt))
           + QStringLiteral(". ")
           + (offline() ? QStringLiteral("Opérations indisponibles.") : QStringLiteral("Vérification en cours."));
}

// Apart from an error, the card is hidden in one case: offline with no saved balance. Online
// without a saved balance gives true, and so does a saved balance, online or not.
bool DashboardScreenState::showCard() const
{
    if (!errorCardText().isEmpty())
        return false;
    return !(offline() || showSaved()) || showSaved();
}

// An unknown saved amount reads 0 here, whereas balanceText passes NaN for it. A zero from this
// getter therefore doesn't prove that the balance is known to be zero.
double DashboardScreenState::usdBalance() const
{
    if (showSaved())
        return offline_->usd().value_or(0);
    return wallet_ ? wallet_->usdBalance() : 0;
}

double DashboardScreenState::cdfBalance() const
{
    if (showSaved())
        return offline_->cdf().value_or(0);
    return wallet_ ? wallet_->cdfBalance() : 0;
}

// Follows the same choice as the numeric getters, saved copy first, so text and number come from
// one source. A missing amount goes to the formatter as NaN, which keeps it apart from a real
// zero.
QString DashboardScreenState::balanceText(const QString &currency) const
{
    if (showSaved()) {
        const std::optional<double> saved = currency == u"USD" ? offline_->usd() : offline_->cdf();
        return Formatter::formatCurrencyAmount(currency, saved.value_or(std::numeric_limits<double>::quiet_NaN()));
    }
    if (wallet_)
        return wallet_->balanceText(currency);
    return Formatter::formatCurrencyAmount(currency, std::numeric_limits<double>::quiet_NaN());
}

QString DashboardScreenState::selectedCurrency() const
{
    return wallet_ ? wallet_->selectedCurrency() : QStringLiteral("USD");
}

bool DashboardScreenState::cardLoading() const
{
    return busy() && !hasData() && !showSaved();
}

// For the root role the dashboard's profile is used only if it is that user's own, so someone
// else's identity status isn't shown as "KYC personnel".
std::optional<DashboardProfile> DashboardScreenState::identityProfile() const
{
    if (!wallet_ || !wallet_->dashboard() || !wallet_->dashboard()->profile())
        return std::nullopt;
    const DashboardProfile &profile = *wallet_->dashboard()->profile();
    if (role() == AppRole::root && !(signedIn() && profile.userId() == auth_->userIdText()))
        return std::nullopt;
    return profile;
}

// A review held by the session wins over the dashboard's status word, which is translated only
// when there is no review. Nullopt means that neither is known.
std::optional<QString> DashboardScreenState::personalKycStatus() const
{
    const std::optional<KycProfileReview> review = auth_ ? auth_->kycProfileReview() : std::nullopt;
    if (review)
        return review->title();
    const std::optional<DashboardProfile> profile = identityProfile();
    if (!profile)
        return std::nullopt;
    return formatKycStatus(profile->kycStatus());
}

// The root label leaves out the loading text and stays empty until an identity is known; the
// prefix tells that the status is the person's own. Other roles read "Chargement…" during a first
// load.
QString DashboardScreenState::statusLabel() const
{
    const bool hasIdentity = identityProfile() || (auth_ && auth_->kycProfileReview());
    if (role() == AppRole::root)
        return hasIdentity ? QStringLiteral("KYC personnel · ") + personalKycStatus().value_or(QString()) : QString();
    if (busy() && !hasData())
        return QStringLiteral("Chargement…");
    return personalKycStatus().value_or(QString());
}

std::optional<QJsonObject> DashboardScreenState::activeAccount() const
{
    MoneyAccountsHolder *holder = accounts();
    return holder ? holder->activeAccount() : std::nullopt;
}

// The active account's tier goes before the profile's. Its code is looked up in the dashboard's
// tier table to find the display name; an account without a code gives no tier rather than the
// profile's.
std::optional<QString> DashboardScreenState::summaryTierName() const
{
    const std::optional<DashboardSnapshot> &dashboard =
        wallet_ ? wallet_->dashboard() : std::optional<DashboardSnapshot>();
    const std::optional<DashboardProfile> profile = dashboard ? dashboard->profile() : std::nullopt;
    if (const std::optional<QJsonObject> account = activeAccount()) {
        const QString code = jsonText(*account, QStringLiteral("tier_code")).trimmed().toLower();
        if (code.isEmpty())
            return std::nullopt;
        if (dashboard) {
            for (const OrderedJson &tier : dashboard->accountTiers()) {
                const OrderedJson codeValue = tier.value(QStringLiteral("tier_code"));
                const OrderedJson nameValue = tier.value(QStringLiteral("tier_name"));
                if (codeValue.isString() && codeValue.toString() == code && nameValue.isString()
                    && !nameValue.toString().trimmed().isEmpty())
                    return nameValue.toString().trimmed();
            }
        }
        // No name was found in the table. If the profile is on another tier, its name would be
        // wrong here, so the code itself is shown: "gold" becomes "Gold". When the codes match,
        // the profile's name is used below.
        if (!profile || profile->tierCode() != code)
            return code.left(1).toUpper() + code.mid(1);
    }
    if (!profile || profile->tierName().isEmpty())
        return std::nullopt;
    return profile->tierName();
}

QString DashboardScreenState::tierLabel() const
{
    return summaryTierName().value_or(QString()).trimmed();
}

// A number present on the active account wins, even if its text is empty. Only a missing key or a
// null falls back to the profile's number.
std::optional<QString> DashboardScreenState::accountNumberValue() const
{
    if (const std::optional<QJsonObject> account = activeAccount()) {
        const QString number = jsonText(*account, QStringLiteral("zorvane_account_number"));
        if (account->contains(QStringLiteral("zorvane_account_number")) && !account->value(QStringLiteral("zorvane_account_number")).isNull())
            return number;
    }
    if (wallet_ && wallet_->dashboard() && wallet_->dashboard()->profile())
        return wallet_->dashboard()->profile()->accountNumber();
    return std::nullopt;
}

QString DashboardScreenState::accountLabel() const
{
    const std::optional<QJsonObject> account = activeAccount();
    return account ? jsonText(*account, QStringLiteral("label")).trimmed() : QString();
}

QVariantList DashboardScreenState::summaryItems() const
{
    QVariantList items;
    const bool agent = auth_ && auth_->isProfessionalAgent();
    std::optional<DashboardPlatformStats> counters;
    // The separately loaded counters are preferred, with those inside the dashboard as a fallback.
    // Agents get none, just as loadData doesn't request them for agents.
    if (!agent && wallet_) {
        counters = wallet_->platformStats();
        if (!counters && wallet_->dashboard())
            counters = wallet_->dashboard()->platformStats();
    }
    const bool personal = !agent && (role() == AppRole::root || (auth_ && auth_->hasPersonalWallet()));
    const std::optional<IdentityCompletion> completion =
        personal && auth_ ? auth_->profileCompletion() : std::nullopt;
    // A verified identity reads as verified whatever else the profile still
    // lacks: the completion's colour (red while little is filled in) is for
    // an identity still to prove.
    const std::optional<KycProfileReview> review = auth_ ? auth_->kycProfileReview() : std::nullopt;
    const std::optional<DashboardProfile> profile = identityProfile();
    const QString kycWord = profile ? profile->kycStatus().trimmed().toLower() : QString();
    const bool identityVerified = review ? review->stage == KycReviewStage::verified
                                         : (kycWord == u"identity_verified" || kycWord == u"approved"
                                            || kycWord == u"verified" || kycWord == u"enhanced_verified");
    QString identityColor;
    // The colour is either a theme word or the name of a computed colour. For an unverified
    // identity with 3 of 4 steps done, milestoneColor receives 0.75; a total of 0 is passed as 0.0
    // to avoid a division by zero.
    if (identityVerified)
        identityColor = QStringLiteral("success");
    else if (completion)
        identityColor = milestoneColor(completion->total == 0 ? 0.0 : double(completion->done) / completion->total).name();
    else
        identityColor = personal ? QStringLiteral("textSecondary") : QStringLiteral("success");

    const auto add = [&items](const QString &color, const QString &icon, const QString &label, const QString &value,
                              bool platform, const QString &route = QString()) {
        // The spoken name tells platform figures from personal ones: "Utilisateurs" with 120 is
        // read as "Utilisateurs de la plateforme Zorvane : 120".
        const QString accessible = platform ? label + QStringLiteral(" de la plateforme Zorvane : ") + value
                                            : label + QStringLiteral(" : ") + value;
        items.append(QVariantMap{{"color", color}, {"icon", icon}, {"label", label}, {"value", value},
                                 {"platform", platform}, {"accessibleName", accessible}, {"route", route}});
    };
    const QString tier = tierLabel();
    if (!tier.isEmpty()) {
        // The account's level opens its rules, its offers and its changes.
        const QString rules = QStringLiteral("/account-rules");
        const std::optional<QJsonObject> account = activeAccount();
        const QString workspace = auth_ ? auth_->agentWorkspace() : QString();
        // The route is checked against the role, workspace and account first. When it isn't
        // allowed the tile is still shown, but with an empty route.
        const bool reachable = auth_
            && AppPermissions::canAccessRoute(role(), rules, agent,
                                              workspace.isEmpty() ? std::nullopt : std::optional<QString>(workspace),
                                              account);
        add(QStringLiteral("primary"), QStringLiteral("workspace_premium"), QStringLiteral("Compte"), tier, false,
            reachable ? rules : QString());
    }
    if (profile || review)
        add(identityColor, QStringLiteral("verified_user"),
            role() == AppRole::root ? QStringLiteral("KYC personnel") : QStringLiteral("KYC"),
            personalKycStatus().value_or(QString()), false);
    // A count the service didn't report leaves its tile out, so that it can't be taken for a real
    // zero.
    if (counters && counters->usersCountReported())
        add(QStringLiteral("primary"), QStringLiteral("people"), QStringLiteral("Utilisateurs"),
            QString::number(counters->usersCount()), true);
    if (counters && counters->journalEntriesReported())
        add(QStringLiteral("info"), QStringLiteral("receipt"), QStringLiteral("Écritures"),
            QString::number(counters->journalEntriesCount()), true);
    return items;
}

void DashboardScreenState::setCurrency(const QString &currency)
{
    if (wallet_)
        detach(wallet_->setCurrency(currency));
}

void DashboardScreenState::toggleBalanceVisibility()
{
    showAmounts_ = !showAmounts_;
    Q_EMIT changed();
}

// Refuses before navigating, so an operation can't be opened from here while offline; the person
// gets the notice instead.
void DashboardScreenState::runAction(const QString &route)
{
    if (offline()) {
        showNotice(QString(), offlineRefusal);
        return;
    }
    Q_EMIT navigate(route);
}

QString DashboardScreenState::accountNumberShown() const
{
    return ZorvaneAccountNumber::format(accountNumber());
}

// Copies the number as accountNumber() gives it, without the grouping that accountNumberShown
// applies. An empty number leaves the clipboard as it was and shows no notice.
void DashboardScreenState::copyAccountNumber()
{
    const QString number = accountNumber();
    if (number.isEmpty())
        return;
    if (QClipboard *clipboard = QGuiApplication::clipboard())
        clipboard->setText(number);
    showNotice(QString(), QStringLiteral("Numéro de compte copié"));
}

// Starting the single-shot timer again restarts it: a second notice 3 seconds after the first
// replaces it and stays for its own full 4 seconds.
void DashboardScreenState::showNotice(const QString &title, const QString &text)
{
    noticeTitle_ = title;
    noticeText_ = text;
    noticeTimer_->start();
    Q_EMIT changed();
}

// ---- services and their priority order

QList<ZorvaneServiceEntry> DashboardScreenState::offeredServices() const
{
    if (!auth_)
        return {};
    const AppRole r = role();
    const bool agent = auth_->isProfessionalAgent();
    const QString workspace = auth_->agentWorkspace();
    const std::optional<QString> agentWorkspace = workspace.isEmpty() ? std::nullopt : std::optional<QString>(workspace);
    const std::optional<QJsonObject> account = activeAccount();
    QList<ZorvaneServiceEntry> offered;
    // A tile needs both an enabled entry and a route this role, workspace and account may open.
    // Since the active account takes part, the result can change when the account does.
    for (const ZorvaneServiceEntry &entry : ZorvaneServiceCatalog::forHome(r)) {
        if (entry.enabled() && AppPermissions::canAccessRoute(r, entry.route(), agent, agentWorkspace, account))
            offered.append(entry);
    }
    return offered;
}

QList<ZorvaneServiceEntry> DashboardScreenState::priorityServices() const
{
    return HomePriorities::choose(offeredServices(), storedPriorities_);
}

QVariantList DashboardScreenState::priorityTiles() const
{
    return variants(priorityServices());
}

// Lists what priorityTiles leaves out, compared by id and in the offered order, so a service isn't
// shown in both groups.
QVariantList DashboardScreenState::otherTiles() const
{
    QStringList chosen;
    for (const ZorvaneServiceEntry &entry : priorityServices())
        chosen.append(entry.id());
    QList<ZorvaneServiceEntry> others;
    for (const ZorvaneServiceEntry &entry : offeredServices()) {
        if (!chosen.contains(entry.id()))
            others.append(entry);
    }
    return variants(others);
}

bool DashboardScreenState::showOrganize() const
{
    return servicesOwner_.has_value() && !offeredServices().isEmpty();
}

// Waits for the stored order: an editor opened earlier would start from the default choice, and
// saving it would overwrite the person's own.
bool DashboardScreenState::canOrganize() const
{
    return showOrganize() && prioritiesLoaded_ && !organizing_;
}

// Made of user and session epoch, without the account: switching accounts reloads the balances but
// keeps the service order, while a new session reads it again.
std::optional<DashboardScreenState::Owner> DashboardScreenState::computeOwner() const
{
    if (!signedIn() || auth_->userIdText().isEmpty())
        return std::nullopt;
    Owner owner;
    owner.userId = auth_->userIdText();
    owner.epoch = client_ ? client_->sessionEpoch() : 0;
    return owner;
}

// Returns at once while the owner is the same, because dependenciesChanged calls it at every
// change. On a new owner the previous order is dropped before anything else is read, and the
// caller sends changed().
void DashboardScreenState::updateOwner()
{
    const std::optional<Owner> owner = computeOwner();
    if (owner == servicesOwner_)
        return;
    servicesOwner_ = owner;
    storedPriorities_.reset();
    prioritiesLoaded_ = false;
    const qint64 generation = ++priorityGeneration_;
    // An open editor belongs to the previous owner: its result is dropped.
    if (editor_) {
        editor_->deleteLater();
        editor_ = nullptr;
        editorOwner_.reset();
        organizing_ = false;
    }
    if (owner) {
        const Owner key = *owner;
        QTimer::singleShot(0, this, [this, key, generation] { loadPriorities(key, generation); });
    }
}

void DashboardScreenState::loadPriorities(Owner owner, qint64 generation)
{
    const std::optional<QStringList> stored = HomePriorities::read(preferences_, owner.userId);
    // The generation catches an owner who left and came back before the timer fired; computing the
    // owner anew catches a session change that updateOwner hasn't seen yet.
    if (generation != priorityGeneration_ || computeOwner() != std::optional<Owner>(owner))
        return;
    storedPriorities_ = stored;
    prioritiesLoaded_ = true;
    Q_EMIT changed();
}

// Owner and current order are fixed at the opening. saveEditor compares that owner later, and an
// editor already open blocks a second one.
void DashboardScreenState::organize()
{
    const std::optional<Owner> owner = computeOwner();
    if (organizing_ || !prioritiesLoaded_ || !owner || owner != servicesOwner_)
        return;
    QStringList current;
    for (const ZorvaneServiceEntry &entry : priorityServices())
        current.append(entry.id());
    organizing_ = true;
    editorOwner_ = owner;
    editor_ = new DashboardServiceEditorState(offeredServices(), current, this);
    Q_EMIT changed();
}

void DashboardScreenState::closeEditor()
{
    finishOrganizing();
}

void DashboardScreenState::finishOrganizing()
{
    // deleteLater keeps the editor alive until control is back in the event loop, so that bindings
    // can leave it when changed() is sent below.
    if (editor_)
        editor_->deleteLater();
    editor_ = nullptr;
    editorOwner_.reset();
    organizing_ = false;
    Q_EMIT changed();
}

void DashboardScreenState::saveEditor()
{
    if (!editor_ || !editorOwner_)
        return;
    // The session may have changed while the editor was open. Its choice is then dropped without a
    // notice, as it would be written under a user who is no longer the current one.
    if (computeOwner() != editorOwner_) {
        finishOrganizing();
        return;
    }
    const QString userId = editorOwner_->userId;
    const bool reset = editor_->reset();
    QStringList offeredIds;
    for (const ZorvaneServiceEntry &entry : offeredServices())
        offeredIds.append(entry.id());
    // Cleaned against the services offered now, not those offered when the editor opened, since
    // the account or the role's access may have changed meanwhile.
    const QStringList order = HomePriorities::clean(editor_->selectedIds(), offeredIds);
    bool saved = false;
    try {
        if (preferences_) {
            // A reset succeeds if the key is gone, even when remove reports false, as it may for
            // an order that was never stored.
            saved = reset ? (preferences_->remove(HomePriorities::key(userId))
                             || !preferences_->contains(HomePriorities::key(userId)))
                          : preferences_->setString(HomePriorities::key(userId), HomePriorities::encode(order));
        }
    } catch (...) {
        saved = false;
    }
    // The order in memory follows the store only after a successful write, so the tiles don't show
    // an order that would be lost at the next start. After a failure the former order stays, and
    // the editor closes all the same.
    if (saved) {
        if (reset)
            storedPriorities_.reset();
        else
            storedPriorities_ = order;
    } else {
        showNotice(QString(), QStringLiteral("Impossible de mémoriser l’ordre des services."));
    }
    finishOrganizing();
}
