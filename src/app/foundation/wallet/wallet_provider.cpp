#include "wallet_provider.h"

#include "client/core/http_client.h"
#include "client/core/identifiers.h"
#include "client/core/serial_chain.h"
#include "client/intents/financial_intent_bodies.h"
#include "client/outcomes/write_outcome.h"
#include "client/records/record_readers.h"
#include "client/wallet/wallet_service.h"
#include "financial_intent_feedback.h"
#include "financial_intent_provider.h"
#include "platform/preferences_store.h"
#include "foundation/shell/formatter.h"
#include "task_deadline.h"
#include "wallet_desk.h"

#include <QLocale>
#include <QPointer>
#include <QRegularExpression>

#include <cmath>
#include <limits>

namespace {

const QString balanceKey = QStringLiteral("balance");
const QString dashboardKey = QStringLiteral("dashboard");
const QString countersKey = QStringLiteral("dashboardCounters");

bool sameDashboard(const DashboardSnapshot &a, const DashboardSnapshot &b)
{
    return a.profile() == b.profile() && a.balances() == b.balances() && a.transactions() == b.transactions()
        && a.recentTotal() == b.recentTotal() && a.platformStats() == b.platformStats() && a.limits() == b.limits()
        && a.accountTiers() == b.accountTiers();
}

} // namespace

WalletProvider::WalletProvider(FinancialIntentProvider *financialIntents, OfflineWalletProvider *offlineWallet,
                               HttpClient &client, PreferencesStore *preferences, Clock clock,
                               std::chrono::milliseconds readLimit, QObject *parent)
    : QObject(parent)
    , financialIntents_(financialIntents)
    , offlineWallet_(offlineWallet)
    , client_(client)
    , preferences_(preferences)
    , clock_(std::move(clock))
    , readLimit_(readLimit)
    , service_(std::make_unique<WalletService>(client, true))
{
    balances_.insert(QStringLiteral("USD"), 0);
    balances_.insert(QStringLiteral("CDF"), 0);
    desk_ = std::make_unique<WalletDesk>(*this);
}

WalletProvider::~WalletProvider()
{
    dispose();
}

QDateTime WalletProvider::now() const
{
    return clock_ ? clock_().toUTC() : QDateTime::currentDateTimeUtc();
}

QMetaObject::Connection WalletProvider::listen(QObject *context, std::function<void()> listener)
{
    return connect(this, &WalletProvider::changed, context, std::move(listener));
}

bool WalletProvider::sessionIsCurrent(qint64 generation) const
{
    return !disposed_ && generation == generation_;
}

double WalletProvider::balanceFor(const QString &currency) const
{
    return balances_.value(currency.toUpper(), 0);
}

QString WalletProvider::balanceText(const QString &currency) const
{
    const QString code = currency.toUpper();
    if (!hasBalance_)
        return Formatter::formatCurrencyAmount(code, std::numeric_limits<double>::quiet_NaN());
    return Formatter::formatCurrencyAmount(code, balanceFor(code));
}

std::optional<QString> WalletProvider::exactBalanceFor(const QString &currency) const
{
    if (!hasBalance_)
        return std::nullopt;
    const QString code = currency.toUpper();
    const auto exact = exactBalances_.constFind(code);
    if (exact != exactBalances_.cend())
        return *exact;
    return QString::number(balanceFor(code), 'f', QLocale::FloatingPointShortest);
}

void WalletProvider::setBalancesFromMap(const QMap<QString, double> &map, const QMap<QString, QString> &exact)
{
    exactBalances_.clear();
    for (auto it = exact.begin(); it != exact.end(); ++it)
        exactBalances_.insert(it.key().toUpper(), it.value());
    QMap<QString, double> next;
    next.insert(QStringLiteral("USD"), map.value(QStringLiteral("USD"), 0));
    next.insert(QStringLiteral("CDF"), map.value(QStringLiteral("CDF"), 0));
    for (auto it = map.begin(); it != map.end(); ++it)
        next.insert(it.key(), it.value());
    balances_ = next;
    usdBalance_ = balances_.value(QStringLiteral("USD"));
    cdfBalance_ = balances_.value(QStringLiteral("CDF"));
}

// ---- the keyed reader --------------------------------------------------------

template<typename T>
QCoro::Task<void> WalletProvider::readWallet(QString key, bool silent, bool reportError, bool supersede,
                                             std::function<QCoro::Task<T>()> fetch,
                                             std::function<bool(const T &, const std::optional<OfflineWalletProvider::ReadTicket> &)> apply)
{
    const qint64 generation = generation_;
    const std::optional<QString> account = client_.boundBusinessAccount();
    const qint64 contextVersion = client_.boundContextVersion();
    if (disposed_)
        co_return;

    // Join a read of the same key in flight (a silent call joins any; a
    // visible call joins only a visible one).
    auto running = reads_.find(key);
    if (!supersede && running != reads_.end() && running->second.generation == generation
        && running->second.account == account && running->second.contextVersion == contextVersion
        && (silent || !running->second.silent)) {
        std::shared_ptr<Completion> joined = running->second.done;
        co_await joined->wait();
        co_return;
    }
    ReadEntry entry;
    entry.token = std::make_shared<int>(0);
    entry.generation = generation;
    entry.account = account;
    entry.contextVersion = contextVersion;
    entry.done = std::make_shared<Completion>();
    entry.silent = silent;
    reads_[key] = entry;
    const std::shared_ptr<int> token = entry.token;
    const std::shared_ptr<Completion> done = entry.done;

    if (!silent && !dashboard_ && !hasBalance_) {
        visibleReads_.insert(key);
        error_.reset();
        Q_EMIT changed();
    }
    const auto isCurrent = [this, key, token, generation, account, contextVersion] {
        const auto found = reads_.find(key);
        return !disposed_ && generation_ == generation && found != reads_.end() && found->second.token == token
            && client_.boundBusinessAccount() == account && client_.boundContextVersion() == contextVersion;
    };

    bool changedState = false;
    // The holder may be destroyed while the answer is on its way (a refresh
    // after an operation is left running): then nothing of it is touched.
    const QPointer<WalletProvider> self(this);
    if (isCurrent()) {
        std::optional<OfflineWalletProvider::ReadTicket> ticket;
        if (offlineWallet_ && (key == balanceKey || key == dashboardKey))
            ticket = offlineWallet_->beginRead();
        std::exception_ptr failure;
        bool answered = false;
        try {
            QCoro::Task<T> request = fetch();
            T answer = co_await awaitWithin(std::move(request), readLimit_);
            answered = true;
            if (self && isCurrent()) {
                changedState = apply(answer, ticket);
                if (offlineWallet_)
                    offlineWallet_->noteResponse(ticket);
                if (!silent && error_) {
                    error_.reset();
                    changedState = true;
                }
            }
        } catch (...) {
            failure = std::current_exception();
        }
        Q_UNUSED(answered);
        if (!self) {
            done->finish();
            co_return;
        }
        if (failure && isCurrent()) {
            if (offlineWallet_)
                offlineWallet_->noteFailure(ticket, failure);
            bool refused = false;
            QString message = QStringLiteral("Impossible d’actualiser le portefeuille. Réessayez.");
            try {
                std::rethrow_exception(failure);
            } catch (const WalletException &error) {
                message = error.message();
                refused = error.statusCode() && (*error.statusCode() == 401 || *error.statusCode() == 403);
            } catch (...) {
            }
            if (refused && (key == balanceKey || key == dashboardKey)) {
                dashboard_.reset();
                setBalancesFromMap({});
                hasBalance_ = false;
                changedState = true;
            }
            if (reportError && (!silent || (!dashboard_ && !hasBalance_))) {
                error_ = message;
                changedState = true;
            }
        }
    }

    // End: the entry goes only when it is still this read's.
    const auto found = reads_.find(key);
    bool wasVisible = false;
    if (found != reads_.end() && found->second.token == token) {
        reads_.erase(found);
        wasVisible = visibleReads_.remove(key);
    }
    if (!disposed_ && generation_ == generation && (changedState || wasVisible))
        Q_EMIT changed();
    done->finish();
}

QCoro::Task<void> WalletProvider::readBalance(bool silent, bool reportError, bool supersede)
{
    auto serial = std::make_shared<qint64>(0);
    const std::function<QCoro::Task<Balance>()> fetch = [this, serial]() {
        *serial = ++balanceReadSerial_;
        return service_->getBalance();
    };
    const std::function<bool(const Balance &, const std::optional<OfflineWalletProvider::ReadTicket> &)> apply =
        [this, serial](const Balance &balance, const std::optional<OfflineWalletProvider::ReadTicket> &ticket) {
            if (*serial < appliedBalanceSerial_)
                return false;
            appliedBalanceSerial_ = *serial;
            const bool same = hasBalance_ && usdBalance_ == balance.usdBalance() && cdfBalance_ == balance.cdfBalance();
            QMap<QString, double> map;
            map.insert(QStringLiteral("USD"), balance.usdBalance());
            map.insert(QStringLiteral("CDF"), balance.cdfBalance());
            QMap<QString, QString> exact;
            if (balance.exactUsdBalance())
                exact.insert(QStringLiteral("USD"), *balance.exactUsdBalance());
            if (balance.exactCdfBalance())
                exact.insert(QStringLiteral("CDF"), *balance.exactCdfBalance());
            setBalancesFromMap(map, exact);
            hasBalance_ = true;
            if (offlineWallet_)
                offlineWallet_->saveBalance(ticket, balance.usdBalance(), balance.cdfBalance());
            return !same;
        };
    QCoro::Task<void> reading = readWallet<Balance>(balanceKey, silent, reportError, supersede, fetch, apply);
    co_await std::move(reading);
}

QCoro::Task<void> WalletProvider::loadBalance(bool silent)
{
    QCoro::Task<void> reading = readBalance(silent, true, false);
    co_await std::move(reading);
}

void WalletProvider::noteMoneyMoved()
{
    if (disposed_)
        return;
    QCoro::Task<void> balances = loadBalance(true);
    Q_UNUSED(balances)
    Q_EMIT moneyMoved();
}

QCoro::Task<void> WalletProvider::refreshBalanceAfterOperation()
{
    QCoro::Task<void> reading = readBalance(true, true, true);
    co_await std::move(reading);
}

QCoro::Task<void> WalletProvider::pollBalance()
{
    const bool wasOffline = offlineWallet_ && offlineWallet_->isOffline();
    QCoro::Task<void> reading = readBalance(true, false, false);
    co_await std::move(reading);
    if (wasOffline && offlineWallet_ && !offlineWallet_->isOffline() && !disposed_) {
        QCoro::Task<void> movements = refreshOfflineMovements(true);
        co_await std::move(movements);
    }
}

QCoro::Task<void> WalletProvider::loadDashboard(bool silent)
{
    auto serial = std::make_shared<qint64>(0);
    const std::function<QCoro::Task<DashboardSnapshot>()> fetch = [this, serial]() {
        *serial = ++balanceReadSerial_;
        return service_->getDashboard();
    };
    const std::function<bool(const DashboardSnapshot &, const std::optional<OfflineWalletProvider::ReadTicket> &)> apply =
        [this, serial](const DashboardSnapshot &snapshot, const std::optional<OfflineWalletProvider::ReadTicket> &ticket) {
            bool changedState = !dashboard_ || !sameDashboard(*dashboard_, snapshot);
            dashboard_ = snapshot;
            if (*serial > appliedBalanceSerial_) {
                appliedBalanceSerial_ = *serial;
                QMap<QString, double> map;
                QMap<QString, QString> exact;
                for (const DashboardBalance &line : snapshot.balances()) {
                    map.insert(line.currency(), line.balance());
                    if (line.exactBalance())
                        exact.insert(line.currency(), *line.exactBalance());
                    else
                        exact.remove(line.currency());
                }
                if (!hasBalance_ || map.value(QStringLiteral("USD"), 0) != usdBalance_
                    || map.value(QStringLiteral("CDF"), 0) != cdfBalance_)
                    changedState = true;
                hasBalance_ = true;
                setBalancesFromMap(map, exact);
                if (!snapshot.balances().isEmpty() && offlineWallet_)
                    offlineWallet_->saveBalance(ticket, usdBalance_, cdfBalance_);
            }
            if (!snapshot.transactions().isEmpty() && offlineWallet_)
                offlineWallet_->saveMovements(ticket, snapshot.transactions());
            return changedState;
        };
    QCoro::Task<void> reading = readWallet<DashboardSnapshot>(dashboardKey, silent, true, false, fetch, apply);
    co_await std::move(reading);
}

QCoro::Task<void> WalletProvider::loadDashboardCounters()
{
    if (countersReadAt_ && countersReadAt_->secsTo(now()) < 60 && *countersReadAt_ <= now())
        co_return;
    const std::function<QCoro::Task<DashboardPlatformStats>()> fetch = [this]() {
        return service_->getDashboardCounters();
    };
    const std::function<bool(const DashboardPlatformStats &, const std::optional<OfflineWalletProvider::ReadTicket> &)>
        apply = [this](const DashboardPlatformStats &stats, const std::optional<OfflineWalletProvider::ReadTicket> &) {
            if (!stats.usersCountReported() && !stats.journalEntriesReported())
                return false;
            const bool changedState = !platformStats_ || !(*platformStats_ == stats);
            platformStats_ = stats;
            countersReadAt_ = now();
            return changedState;
        };
    QCoro::Task<void> reading = readWallet<DashboardPlatformStats>(countersKey, true, false, false, fetch, apply);
    co_await std::move(reading);
}

QCoro::Task<void> WalletProvider::refreshOfflineMovements(bool force)
{
    if (!offlineWallet_ || disposed_)
        co_return;
    QCoro::Task<void> refreshing = offlineWallet_->refreshRecent(*service_, force);
    co_await std::move(refreshing);
}

void WalletProvider::seedAccountBalance(const QString &accountId, qint64 contextVersion, const PositionRows &rows)
{
    if (hasBalance_ || disposed_ || client_.boundBusinessAccount() != accountId
        || client_.boundContextVersion() != contextVersion)
        return;
    QMap<QString, double> found;
    QMap<QString, QString> exact;
    for (const OrderedJson &row : rows) {
        if (row.value(u"account_role").toString() != QLatin1String("wallet"))
            continue;
        const OrderedJson currency = row.value(u"currency");
        const QString code = currency.toString();
        if (!currency.isString() || (code != QLatin1String("USD") && code != QLatin1String("CDF")))
            continue;
        const OrderedJson balance = row.value(u"balance");
        std::optional<double> amount;
        if (balance.isNumber() || balance.isString()) {
            bool ok = false;
            const double value = (balance.isNumber() ? balance.numberText() : balance.toString().trimmed()).toDouble(&ok);
            if (!ok)
                return;
            amount = value;
        }
        if (row.value(u"status").toString() != QLatin1String("active") || found.contains(code) || !amount
            || !std::isfinite(*amount))
            return;
        found.insert(code, *amount);
        if (const std::optional<QString> text = RecordReaders::exactDecimalText(&balance))
            exact.insert(code, *text);
    }
    if (found.size() != 2)
        return;
    setBalancesFromMap(found, exact);
    hasBalance_ = true;
    if (offlineWallet_)
        offlineWallet_->saveBalance(offlineWallet_->beginRead(), usdBalance_, cdfBalance_);
    Q_EMIT changed();
}

// ---- display currency ----------------------------------------------------------

QCoro::Task<PreferencesStore *> WalletProvider::sessionPreferences()
{
    if (std::shared_ptr<Completion> cleanup = preferenceCleanup_)
        co_await cleanup->wait();
    PreferencesStore *const preferences = preferences_;
    co_return preferences;
}

QCoro::Task<void> WalletProvider::initCurrency()
{
    const qint64 g = generation_;
    if (disposed_)
        co_return;
    QCoro::Task<PreferencesStore *> waiting = sessionPreferences();
    PreferencesStore *preferences = co_await std::move(waiting);
    if (!sessionIsCurrent(g) || !preferences)
        co_return;
    const std::optional<QString> stored = preferences->stringValue(currencyPreference);
    if (stored && *stored != selectedCurrency_
        && (*stored == QLatin1String("USD") || *stored == QLatin1String("CDF"))) {
        selectedCurrency_ = *stored;
        Q_EMIT changed();
    }
}

QCoro::Task<void> WalletProvider::setCurrency(QString currency)
{
    const qint64 g = generation_;
    if (disposed_ || currency == selectedCurrency_)
        co_return;
    selectedCurrency_ = currency;
    QCoro::Task<PreferencesStore *> waiting = sessionPreferences();
    PreferencesStore *preferences = co_await std::move(waiting);
    if (!sessionIsCurrent(g))
        co_return;
    if (preferences)
        preferences->setString(currencyPreference, currency);
    if (sessionIsCurrent(g))
        Q_EMIT changed();
}

void WalletProvider::clearError()
{
    if (disposed_)
        return;
    error_.reset();
    Q_EMIT changed();
}

void WalletProvider::clearKycException()
{
    if (!disposed_)
        kycException_.reset();
}

// ---- life cycle ------------------------------------------------------------------

void WalletProvider::reset()
{
    if (disposed_)
        return;
    ++generation_;
    financialQuotes_.clear();
    lastIntentKey_.reset();
    lastIntentConfirmedNotice_ = false;
    lastIntentNoticeShown_ = false;
    lastIntentRecovered_ = false;
    usdBalance_ = 0;
    cdfBalance_ = 0;
    setBalancesFromMap({});
    dashboard_.reset();
    platformStats_.reset();
    countersReadAt_.reset();
    hasBalance_ = false;
    balanceReadSerial_ = 0;
    appliedBalanceSerial_ = 0;
    reads_.clear();
    visibleReads_.clear();
    selectedCurrency_ = QStringLiteral("USD");
    operationRunning_ = false;
    error_.reset();
    kycException_.reset();
    lastOperationException_.reset();
    lastOperationAnnounced_ = false;
    desk_->reset();
    // The agency and cash-point choices of the previous account go, after
    // any clean-up still running.
    auto cleanup = std::make_shared<Completion>();
    const std::shared_ptr<Completion> previous = preferenceCleanup_;
    preferenceCleanup_ = cleanup;
    PreferencesStore *preferences = preferences_;
    const std::function<QCoro::Task<void>()> clean = [previous, cleanup, preferences]() -> QCoro::Task<void> {
        const std::shared_ptr<Completion> before = previous;
        const std::shared_ptr<Completion> mine = cleanup;
        PreferencesStore *store = preferences;
        if (before)
            co_await before->wait();
        if (store) {
            store->remove(QStringLiteral("selected_agency_id"));
            store->remove(QStringLiteral("selected_cabine_id"));
        }
        mine->finish();
    };
    QCoro::Task<void> running = clean();
    Q_UNUSED(running);
    Q_EMIT changed();
}

void WalletProvider::dispose()
{
    if (disposed_)
        return;
    ++generation_;
    disposed_ = true;
    disconnect(this, &WalletProvider::changed, nullptr, nullptr);
}
