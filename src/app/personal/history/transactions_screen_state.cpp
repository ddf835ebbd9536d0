/*
 * Turns the session, selected currency, accounts, live history and saved offline movements into
 * what a transaction history screen shows: filtered rows, one body kind, freshness notes and a
 * detail sheet with its receipt. A ScopeKey ties everything to one session, currency and accounts
 * generation; when it changes, dependenciesChanged() wipes filters and sheets and starts a new
 * load one event loop turn later. Rows are derived on demand by shownEntries() and cached until
 * changed() is emitted, while the sheet reports through detailChanged(). Loads are coroutines
 * started by launch(), and a receipt answer is kept only if the object, the sheet's ticket and the
 * scope are still those it was started for.
 */
#include "transactions_screen_state.h"
#include "personal/history/transactions_screen_state_internal.h"
#include "foundation/shell/display_labels.h"

#include "foundation/auth/app_permissions.h"
#include "foundation/auth/auth_provider.h"
#include "client/core/http_client.h"
#include "platform/file_selector.h"
#include "foundation/receipts/confirmed_receipt.h"
#include "foundation/shell/background_page_sync.h"
#include "foundation/shell/exact_money.h"
#include "foundation/shell/formatter.h"
#include "foundation/shell/holder_interfaces.h"
#include "foundation/shell/wallet_app.h"
#include "transaction_history_provider.h"
#include "transaction_rows_model.h"
#include "foundation/wallet/offline_wallet_provider.h"
#include "foundation/wallet/wallet_provider.h"
#include "client/core/identifiers.h"
#include "foundation/moneystep/money_step.h"
#include "personal/payments/payment_step_checks.h"

#include <QTimer>
#include <QUrl>

// applyDateRange() repeats this day as text in its error message, so the two have to be changed
// together.
const QDate TransactionsScreenState::firstSelectableDate(2024, 1, 1);

namespace {

// Used for showing days and also for parsing them in applyDateRange(), so whatever text the date
// dialog hands over must have this shape, for instance 05/03/2024 for 5 March.
const QString dayFormat = QStringLiteral("dd/MM/yyyy");
const QString minuteFormat = QStringLiteral("dd/MM/yyyy HH:mm");

// An invalid time gives "-", so lines and texts built from it are never left blank.
QString kinshasaMinute(const QDateTime &at)
{
    return at.isValid() ? Formatter::toKinshasaTime(at).toString(minuteFormat) : QStringLiteral("-");
}

// With no current WalletApp only the payment holders are filled in; the code below therefore tests
// history and offline before using them.
TransactionsScreenState::Holders appHolders()
{
    TransactionsScreenState::Holders h;
    h.payment = PaymentHolders::fromApp();
    if (WalletApp *app = WalletApp::current()) {
        h.offline = app->holderAs<OfflineWalletProvider>(HolderSlot::offlineWallet);
        h.history = app->holderAs<TransactionHistoryProvider>(HolderSlot::transactions);
        h.files = app->fileSelector();
    }
    return h;
}

} // namespace

TransactionsScreenState::TransactionsScreenState(QObject *parent)
    : TransactionsScreenState(appHolders(), PinAsk(), [] { return QDateTime::currentDateTimeUtc(); }, parent)
{
}

// Takes its collaborators and the time from outside, so the date limits and the cancellation check
// can run against a chosen clock. An empty clock falls back to the current UTC time.
TransactionsScreenState::TransactionsScreenState(Holders holders, PinAsk askPin, Clock clock, QObject *parent)
    : QObject(parent)
    , holders_(std::move(holders))
    , askPin_(std::move(askPin))
    , clock_(clock ? std::move(clock) : Clock([] { return QDateTime::currentDateTimeUtc(); }))
    , outcome_(new MoneyStepOutcome(this))
{
    outcome_->setContext(paymentStepContext(holders_.payment));
    // First of all connections: every change drops the filtered rows.
    connect(this, &TransactionsScreenState::changed, this, [this] { shownCache_.reset(); });
    rowsModel_ = new TransactionRowsModel(this);
    // Must stay connected after the cache reset above. Qt calls slots in connection order, so the
    // rows model would otherwise be refilled from the rows cached before the change.
    connect(this, &TransactionsScreenState::changed, this, &TransactionsScreenState::syncRowsModel);
    // Held as a QPointer because the lambda below outlives this constructor; it yields null once
    // the provider is destroyed instead of a dangling pointer.
    QPointer<AuthProvider> auth = holders_.payment.auth;
    pageRefresh_ = std::make_unique<BackgroundPageRefresh>(
        this, nullptr, [auth]() -> const AuthProvider * { return auth.data(); },
        [this]() -> QCoro::Task<void> { return refreshPageInBackground(); });
    holders_.payment.listen(this, [this] { dependenciesChanged(); });
    if (holders_.history)
        connect(holders_.history, &TransactionHistoryProvider::changed, this, &TransactionsScreenState::changed);
    if (holders_.offline)
        connect(holders_.offline, &OfflineWalletProvider::changed, this, &TransactionsScreenState::changed);
    // Called once by hand: there is no lastKey_ yet, so this records the first scope and schedules
    // the first load without waiting for a notification.
    dependenciesChanged();
    syncRowsModel();
}

TransactionsScreenState::~TransactionsScreenState()
{
    *alive_ = false;
}

// ---- scope ----------------------------------------------------------------

TransactionsScreenState::ScopeKey TransactionsScreenState::readKey() const
{
    ScopeKey key;
    key.session = holders_.payment.session();
    key.currency = holders_.payment.wallet ? holders_.payment.wallet->selectedCurrency() : QString();
    // The generation makes a reload of the accounts a new scope even when session and currency
    // stay the same.
    if (holders_.payment.accounts && holders_.payment.accountsObject)
        key.accountsGeneration = holders_.payment.accounts->generation();
    // The role as the permissions read it: two user types of one role are
    // one scope.
    key.session.userType = QString::number(int(AppPermissions::parseRole(key.session.userType)));
    return key;
}

// Tells whether the session and accounts allow data at all. With an accounts holder, loading must
// have finished and a source account must be known; without one, being signed in and unlocked is
// enough.
bool TransactionsScreenState::ready() const
{
    const PaymentSession session = holders_.payment.session();
    if (!session.signedIn || session.locked)
        return false;
    MoneyAccountsHolder *accounts = holders_.payment.accountsObject ? holders_.payment.accounts : nullptr;
    return !accounts || (!accounts->isLoading() && accounts->sourceAccountId().has_value());
}

// Compares the live key with the last one handled. False means the dependencies have moved on
// before dependenciesChanged() has caught up, or that no key was ever recorded.
bool TransactionsScreenState::sameScope() const
{
    return lastKey_ && readKey() == *lastKey_;
}

// Common gate for the history loads. Passing it also proves that lastKey_ has a value and history
// is set, which the callers rely on when they dereference them.
bool TransactionsScreenState::mayLoad() const
{
    return !scopePending_ && ready() && sameScope() && holders_.history;
}

// Handles any change of the holders. With the same scope it only has the view redrawn; with a new
// one it clears the old scope's input at once, then resets and loads in a zero timer. While a
// scope is still pending, further notifications schedule another attempt.
void TransactionsScreenState::dependenciesChanged()
{
    const ScopeKey key = readKey();
    if (!lastKey_ || !(key == *lastKey_)) {
        lastKey_ = key;
        scopePending_ = true;
        // Filters, the open date dialog and the sheets belong to the previous session or currency,
        // so none of them may carry over into the new scope.
        rangeStart_.reset();
        rangeEnd_.reset();
        dateRangeError_.clear();
        rangeKey_.reset();
        statusFilter_ = QStringLiteral("all");
        searchText_.clear();
        tab_ = HistoryRules::Tab::recent;
        closeAllSheets();
    }
    if (!scopePending_) {
        Q_EMIT changed();
        return;
    }
    // Lets only the last of several quick notifications act: if three of them raise the counter
    // from 4 to 7, the timers holding 5 and 6 return and the one holding 7 goes on.
    const quint64 generation = ++scopeGeneration_;
    // After the notifications of this change have all been delivered.
    QTimer::singleShot(0, this, [this, generation, key] {
        if (generation != scopeGeneration_ || !(readKey() == key))
            return;
        Q_EMIT tabsReset();
        if (holders_.history)
            holders_.history->reset();
        // If the accounts are still loading, scopePending_ stays true, and the next dependency
        // notification comes back here through a new timer.
        if (ready()) {
            // Has to be cleared before the load starts, since mayLoad() refuses while a scope is
            // pending.
            scopePending_ = false;
            Q_EMIT changed();
            launch(refreshFromServer());
        }
    });
    // Sent without waiting for the timer: dataVisible() is already false, so body() gives the
    // skeleton and the old scope's rows leave the screen immediately.
    Q_EMIT changed();
}

void TransactionsScreenState::closeAllSheets()
{
    // Makes any receipt load still running outdated, so its answer cannot fill a sheet opened
    // later.
    ++detailTicket_;
    // Taken before the fields are cleared, because afterwards nothing would tell whether the view
    // needs a detailChanged().
    const bool wasOpen = detail_ || receiptDialogOpen_ || disputeOpen_;
    detail_.reset();
    receipt_.reset();
    receiptLoading_ = false;
    receiptDialogOpen_ = false;
    disputeOpen_ = false;
    actionEntry_.reset();
    clearDisputeInput();
    if (wasOpen)
        Q_EMIT detailChanged();
}

void TransactionsScreenState::clearDisputeInput()
{
    disputeReason_.clear();
    proofBytes_.reset();
    proofName_.clear();
    proofError_.clear();
}

// Starts a task nobody waits for. QCoro tasks begin running at once and go on after the returned
// handle is dropped; runDetached() catches what they throw.
void TransactionsScreenState::launch(QCoro::Task<> task, QString fallback)
{
    QCoro::Task<> running = runDetached(std::move(task), std::move(fallback));
    Q_UNUSED(running);
}

QCoro::Task<> TransactionsScreenState::runDetached(QCoro::Task<> task, QString fallback)
{
    // Copied into the coroutine frame before the first suspension, as the object may be destroyed
    // while the task is awaited. An empty fallback keeps a failure silent, which the receipt loads
    // use.
    std::shared_ptr<bool> alive = alive_;
    try {
        co_await std::move(task);
    } catch (...) {
        // Every failure of a load ends in the holder's error; what reaches
        // here is unexpected and only noticed.
        if (*alive && !fallback.isEmpty())
            Q_EMIT notice(fallback, true);
    }
}

// ---- filters ----------------------------------------------------------------

void TransactionsScreenState::setTabValue(int value)
{
    // The range is checked before the cast, so no number outside the enum gets in. Choosing the
    // current tab again emits nothing.
    if (value < 0 || value >= HistoryRules::tabCount || value == int(tab_))
        return;
    tab_ = HistoryRules::Tab(value);
    Q_EMIT changed();
}

void TransactionsScreenState::setStatusFilter(const QString &value)
{
    // Values that statusValues() does not list are ignored and the old filter stays in force.
    if (value == statusFilter_ || !HistoryRules::statusValues().contains(value))
        return;
    statusFilter_ = value;
    Q_EMIT changed();
}

void TransactionsScreenState::setSearchText(const QString &text)
{
    if (text == searchText_)
        return;
    searchText_ = text;
    Q_EMIT changed();
}

QString TransactionsScreenState::dateRangeText() const
{
    // Both days are dereferenced below. They are set as a pair in applyDateRange() and cleared as
    // a pair, and that has to remain so.
    if (!hasDateRange())
        return {};
    return QStringLiteral("Periode: ") + rangeStart_->toString(dayFormat) + QStringLiteral(" - ")
        + rangeEnd_->toString(dayFormat);
}

QDateTime TransactionsScreenState::rangeFirstDay() const
{
    // Noon rather than midnight: a shift between time zones of less than twelve hours then leaves
    // the calendar day unchanged.
    return QDateTime(firstSelectableDate, QTime(12, 0));
}

QDateTime TransactionsScreenState::rangeLastDay() const
{
    // Today is the day in Kinshasa, not in UTC. At 23:30 UTC on 9 May it is 00:30 there, so 10 May
    // can already be chosen.
    return QDateTime(Formatter::toKinshasaTime(clock_()).date(), QTime(12, 0));
}

QString TransactionsScreenState::rangeStartText() const
{
    return rangeStart_ ? rangeStart_->toString(dayFormat) : QString();
}

QString TransactionsScreenState::rangeEndText() const
{
    return rangeEnd_ ? rangeEnd_->toString(dayFormat) : QString();
}

QString TransactionsScreenState::dayText(const QDateTime &day)
{
    return day.isValid() ? day.date().toString(dayFormat) : QString();
}

// Covers only the filters applied to rows already loaded. The date range is sent with the server
// request, so callers add hasDateRange() themselves. A search of blanks counts as no search.
bool TransactionsScreenState::localFiltersActive() const
{
    return !searchText_.trimmed().isEmpty() || tab_ != HistoryRules::Tab::recent || statusFilter_ != u"all";
}

QString TransactionsScreenState::currency() const
{
    return holders_.payment.wallet ? holders_.payment.wallet->selectedCurrency() : QString();
}

QString TransactionsScreenState::currencyText() const
{
    const QString shown = currency();
    if (shown.isEmpty())
        return QString();
    return QStringLiteral("Opérations en ") + shown;
}

void TransactionsScreenState::chooseCurrency(const QString &value)
{
    if (value != QLatin1String("USD") && value != QLatin1String("CDF"))
        return;
    if (!holders_.payment.wallet || !holders_.payment.session().signedIn || value == currency())
        return;
    // Nothing is reset here. The currency is part of ScopeKey, so once the wallet reports the new
    // one, dependenciesChanged() restarts the screen for it.
    launch(holders_.payment.wallet->setCurrency(value));
}

QString TransactionsScreenState::tabLabel(int value) const
{
    return value >= 0 && value < HistoryRules::tabCount ? HistoryRules::tabLabel(HistoryRules::Tab(value)) : QString();
}

QString TransactionsScreenState::tabKey(int value) const
{
    return value >= 0 && value < HistoryRules::tabCount ? HistoryRules::tabKey(HistoryRules::Tab(value)) : QString();
}

void TransactionsScreenState::openDateRange()
{
    if (!lastKey_)
        return;
    // rangeKey_ does two jobs: while set it marks the dialog as open, and it remembers the scope
    // the dialog was opened in for the check in applyDateRange().
    rangeKey_ = *lastKey_;
    dateRangeError_.clear();
    Q_EMIT changed();
}

void TransactionsScreenState::closeDateRange()
{
    if (!rangeKey_)
        return;
    rangeKey_.reset();
    dateRangeError_.clear();
    Q_EMIT changed();
}

// The result tells whether the dialog is finished, not whether the period was applied. It is false
// for a dialog that is not open or for bad input, and true also when the scope changed and the
// period was dropped.
bool TransactionsScreenState::applyDateRange(const QString &start, const QString &end)
{
    if (!rangeKey_)
        return false;
    const QDate from = QDate::fromString(start.trimmed(), dayFormat);
    const QDate to = QDate::fromString(end.trimmed(), dayFormat);
    const QDate today = Formatter::toKinshasaTime(clock_()).date();
    QString error;
    // Order matters: an unreadable day, such as 31/02/2024, gives an invalid QDate and must be
    // caught before the comparisons. Equal days pass, so 10/03/2024 to 10/03/2024 is a valid
    // one-day period.
    if (!from.isValid() || !to.isValid())
        error = QStringLiteral("Choisissez le premier et le dernier jour de la période.");
    else if (from > to)
        error = QStringLiteral("La date de début doit précéder la date de fin.");
    else if (from < firstSelectableDate || to > today)
        error = QStringLiteral("Choisissez une période entre le 01/01/2024 et aujourd’hui.");
    // rangeKey_ is left set on an error, so the dialog stays open and the input can be corrected
    // and applied again.
    if (!error.isEmpty()) {
        dateRangeError_ = error;
        Q_EMIT changed();
        return false;
    }
    dateRangeError_.clear();
    // Copied first, because the reset on the next line closes the dialog and discards the stored
    // key.
    const ScopeKey opened = *rangeKey_;
    rangeKey_.reset();
    // The actor switched account (or anything else) while the dialog was
    // open: the period is not applied to the new scope.
    if (!ready() || !sameScope() || !(opened == *lastKey_)) {
        Q_EMIT changed();
        return true;
    }
    rangeStart_ = from;
    rangeEnd_ = to;
    Q_EMIT changed();
    launch(refreshFromServer());
    return true;
}

void TransactionsScreenState::clearDateFilter()
{
    rangeStart_.reset();
    rangeEnd_.reset();
    Q_EMIT changed();
    // The loaded rows were fetched for the old period, so dropping it needs a new request, unlike
    // the local filters.
    launch(refreshFromServer());
}

// Works on loaded rows alone, so no request follows. tabsReset() tells listeners separately that
// the tab went back to the first state.
void TransactionsScreenState::clearLocalFilters()
{
    searchText_.clear();
    statusFilter_ = QStringLiteral("all");
    tab_ = HistoryRules::Tab::recent;
    Q_EMIT changed();
    Q_EMIT tabsReset();
}

void TransactionsScreenState::resetFilters()
{
    // Only an active date range makes a reload necessary; without one, resetting the filters costs
    // no request.
    const bool range = hasDateRange();
    clearLocalFilters();
    if (range)
        clearDateFilter();
}

void TransactionsScreenState::openStatements()
{
    if (!canOpenStatements())
        return;
    QString route = QStringLiteral("/transactions/statements");
    const QString account = lastKey_ ? lastKey_->session.account : QString();
    // Encoded so that characters with a meaning in a query cannot split it: an account "a&b"
    // becomes "a%26b". The encoded bytes are plain ASCII, so fromLatin1() loses nothing.
    if (!account.isEmpty())
        route += QStringLiteral("?account=") + QString::fromLatin1(QUrl::toPercentEncoding(account));
    Q_EMIT navigate(route);
}

void TransactionsScreenState::openRecovery()
{
    Q_EMIT navigate(QStringLiteral("/payment-recovery"));
}

// ---- what is shown ----------------------------------------------------------

bool TransactionsScreenState::dataVisible() const
{
    return !scopePending_ && ready();
}

bool TransactionsScreenState::offline() const
{
    return dataVisible() && holders_.offline && holders_.offline->isOffline();
}

// Decides whether saved movements stand in for the live list. They do when offline, when an
// identity is known but no response has come yet, or when the live list is empty and is loading or
// failed. A date range rules them out, as does having no saved copy.
bool TransactionsScreenState::cachedMode() const
{
    if (!dataVisible() || hasDateRange() || !holders_.offline || !holders_.offline->movementsAt())
        return false;
    if (holders_.offline->isOffline())
        return true;
    if (holders_.offline->identity() && !holders_.offline->lastResponseAt())
        return true;
    // As soon as live rows exist this turns false, and the screen moves from the saved copy to
    // them.
    return holders_.history && holders_.history->transactions().isEmpty()
        && (holders_.history->isLoading() || holders_.history->error().has_value());
}

QString TransactionsScreenState::freshnessTitle() const
{
    if (!offline() && !cachedMode())
        return {};
    return offline() ? QStringLiteral("Connexion indisponible") : QStringLiteral("Mouvements enregistrés");
}

QString TransactionsScreenState::freshnessText() const
{
    if (!offline() && !cachedMode())
        return {};
    // The time must belong to the rows on screen: the saved copy's own time in cached mode,
    // otherwise the last live load, for example when offline with a date range set.
    std::optional<QDateTime> at;
    if (cachedMode())
        at = holders_.offline->movementsAt();
    else if (holders_.history)
        at = holders_.history->lastLoadedAt();
    if (at && at->isValid())
        return QStringLiteral("Derniers mouvements enregistrés le ") + kinshasaMinute(*at) + u'.';
    return QStringLiteral("Aucune copie récente pour cette sélection. Actualisez quand la connexion revient.");
}

// Gives the rows after all local filters. The result is cached until changed() is emitted, so code
// that alters a filter or a source has to emit it or old rows remain. An empty result is cached
// too, since the optional is then set.
QList<Transaction> TransactionsScreenState::shownEntries() const
{
    if (shownCache_)
        return *shownCache_;
    QList<Transaction> source;
    if (cachedMode()) {
        // The saved movements can hold several currencies, so they are narrowed to the scope's one
        // here, ignoring case: "usd" matches "USD".
        const QString currency = lastKey_ ? lastKey_->currency : QString();
        for (const Transaction &movement : holders_.offline->movements()) {
            if (movement.currency().compare(currency, Qt::CaseInsensitive) == 0)
                source.append(movement);
        }
    } else if (dataVisible() && holders_.history) {
        source = holders_.history->transactions();
    }
    shownCache_ = HistoryRules::applyFilters(source, tab_, statusFilter_, searchText_);
    return *shownCache_;
}

void TransactionsScreenState::syncRowsModel()
{
    // For any other body the model is emptied, so rows of an earlier list do not linger behind a
    // skeleton or an error.
    rowsModel_->setEntries(body() == Body::List ? shownEntries() : QList<Transaction>());
}

QAbstractItemModel *TransactionsScreenState::rowsModel() const
{
    return rowsModel_;
}

bool TransactionsScreenState::visibleLoad() const
{
    return holders_.history && holders_.history->isLoading();
}

// Further pages exist only for the live list; a saved copy or a lost connection offers none.
bool TransactionsScreenState::moreAvailable() const
{
    return !offline() && !cachedMode() && holders_.history && holders_.history->hasMore();
}

QString TransactionsScreenState::errorText() const
{
    // While saved rows are shown in place of a failed load, the error is held back so that it does
    // not replace them.
    if (!dataVisible() || cachedMode() || !holders_.history)
        return {};
    return holders_.history->errorValue();
}

// Picks one body from source, load and error. Existing rows win over both a running load and an
// error. With 40 rows loaded and a search matching none, the source is not empty, so the result is
// Empty and not Skeleton or Error.
TransactionsScreenState::Body TransactionsScreenState::body() const
{
    // In cached mode, movements saved only in another currency still count as a source, which
    // leads to Empty.
    const bool sourceEmpty = cachedMode() ? shownEntries().isEmpty() && holders_.offline->movements().isEmpty()
                                          : !dataVisible() || !holders_.history
                                                || holders_.history->transactions().isEmpty();
    const bool liveLoad = !offline() && !cachedMode() && visibleLoad();
    // The skeleton appears only with nothing to show; a refresh over loaded rows keeps the list in
    // place.
    if (sourceEmpty && (!dataVisible() || liveLoad))
        return Body::Skeleton;
    if (errorText().isEmpty() || !sourceEmpty)
        return shownEntries().isEmpty() ? Body::Empty : Body::List;
    return Body::Error;
}

bool TransactionsScreenState::showFooter() const
{
    // Stays visible during a live load even if hasMore() is false, leaving room for the progress
    // of a first load or refresh.
    return moreAvailable() || (!offline() && !cachedMode() && visibleLoad());
}

QString TransactionsScreenState::emptyTitle() const
{
    const bool filters = localFiltersActive() || hasDateRange();
    if (!filters)
        return QStringLiteral("Aucune transaction");
    // With pages still to load, a match may yet turn up, so the title says "not yet" rather than
    // "none".
    return moreAvailable() ? QStringLiteral("Pas encore de résultat") : QStringLiteral("Aucun résultat");
}

QString TransactionsScreenState::emptyText() const
{
    const bool filters = localFiltersActive() || hasDateRange();
    if (!filters)
        return QStringLiteral("Vos operations apparaitront ici.");
    return moreAvailable()
        ? QStringLiteral("Aucune opération chargée ne correspond. Chargez la suite ou modifiez vos filtres.")
        : QStringLiteral("Essayez un autre filtre ou effacez la recherche.");
}

// ---- loading ------------------------------------------------------------------

QCoro::Task<> TransactionsScreenState::refreshFromServer()
{
    if (!mayLoad())
        co_return;
    QPointer<TransactionHistoryProvider> history = holders_.history;
    // No selected currency is passed on as nullopt, not as an empty string.
    const std::optional<QString> currency = nonEmpty(lastKey_->currency);
    QCoro::Task<void> running = history->refresh(currency, rangeStart_, rangeEnd_);
    co_await std::move(running);
}

void TransactionsScreenState::refresh()
{
    launch(refreshFromServer());
}

void TransactionsScreenState::loadMore()
{
    // The isLoading() check matters because listScrolled() can fire many times near the end of the
    // list; without it each call would request another page.
    if (!mayLoad() || offline() || cachedMode() || !holders_.history->hasMore() || holders_.history->isLoading())
        return;
    QCoro::Task<void> running = holders_.history->loadTransactions(std::nullopt, std::nullopt, std::nullopt, false);
    launch(std::move(running));
}

void TransactionsScreenState::listScrolled(double remaining)
{
    if (remaining > nearEndPixels)
        return;
    loadMore();
}

QCoro::Task<void> TransactionsScreenState::refreshPageInBackground()
{
    // Same gate as the visible loads, so a background refresh cannot fill the history while a
    // scope change is pending.
    if (!mayLoad())
        co_return;
    QPointer<TransactionHistoryProvider> history = holders_.history;
    QCoro::Task<void> running = history->refreshSilently();
    co_await std::move(running);
}

// ---- detail sheet ---------------------------------------------------------------

void TransactionsScreenState::openDetail(int row)
{
    if (!rowsTappable())
        return;
    // The row counts within the filtered list, not the provider's list. It is checked against the
    // current list because a refresh may have shortened that since the view was drawn.
    const QList<Transaction> shown = shownEntries();
    if (row < 0 || row >= shown.size())
        return;
    openDetailFor(shown.at(row));
}

void TransactionsScreenState::openDetailFor(const Transaction &entry)
{
    if (!ready() || !sameScope() || !rowsTappable())
        return;
    // Clears the previous entry's receipt and dispute input before the new entry is set, so
    // neither can appear under it.
    closeAllSheets();
    // Another entry opened: what the last cancellation told goes.
    if (!outcome_->busy())
        outcome_->dismiss();
    detail_ = entry;
    detailKey_ = *lastKey_;
    // Taken after closeAllSheets(), which raises the ticket too: from 7, closing gives 8 and this
    // load gets 9. A ticket taken earlier would already be outdated.
    const quint64 ticket = ++detailTicket_;
    if (HistoryRules::hasReceipt(entry)) {
        // Set before the launch, because the coroutine starts running inside that call and clears
        // the flag itself when it ends.
        receiptLoading_ = true;
        launch(loadReceipt(entry, detailKey_, ticket, false), QString());
    }
    Q_EMIT detailChanged();
}

void TransactionsScreenState::closeDetail()
{
    if (!detail_)
        return;
    // Turns the answer of a receipt load still under way into an outdated one, so it cannot touch
    // the closed sheet.
    ++detailTicket_;
    detail_.reset();
    receiptLoading_ = false;
    Q_EMIT detailChanged();
}

// The entry and key are taken by value because the caller returns, and may change detail_, while
// the wallet is still answering. With forDialog set, a receipt opens the dialog and a missing one
// gives a notice; otherwise a missing one passes silently.
QCoro::Task<> TransactionsScreenState::loadReceipt(Transaction entry, ScopeKey key, quint64 ticket, bool forDialog)
{
    QPointer<WalletProvider> wallet = holders_.payment.wallet;
    std::shared_ptr<bool> alive = alive_;
    std::optional<OrderedJson> answer;
    if (wallet) {
        QCoro::Task<std::optional<OrderedJson>> reading =
            wallet->getTransferReceipt(nonEmpty(entry.operationIdText()), nonEmpty(entry.referenceText()));
        answer = co_await std::move(reading);
    }
    // The alive flag comes first, as the other tests read members. If entry A was loading with
    // ticket 5 and B was opened since, A's answer stops here and leaves receiptLoading_, which now
    // belongs to B, untouched.
    if (!*alive || ticket != detailTicket_ || !ready() || !sameScope() || !(readKey() == key))
        co_return;
    receiptLoading_ = false;
    const OrderedJson *receipt = answer ? answer->find(u"receipt") : nullptr;
    if (receipt && receipt->isObject())
        receipt_ = *receipt;
    if (forDialog) {
        if (receipt_) {
            receiptDialogOpen_ = true;
        } else {
            const QString error = wallet ? wallet->errorText() : QString();
            Q_EMIT notice(error.isEmpty() ? QStringLiteral("Reçu introuvable.") : error, true);
        }
    }
    Q_EMIT detailChanged();
}

// A non-blank status text in the loaded receipt is passed along with the entry, so label, status
// and the actions built on them can change once the receipt arrives.
TransactionUiMeta TransactionsScreenState::detailMeta() const
{
    if (!detail_)
        return {};
    std::optional<QString> status;
    if (receipt_) {
        const OrderedJson *word = receipt_->find(u"status");
        if (word && word->isString() && !word->toString().trimmed().isEmpty())
            status = word->toString();
    }
    return TransactionUiMeta::resolve(*detail_, status);
}

QString TransactionsScreenState::detailAmountText() const
{
    if (!detail_)
        return {};
    // The sign comes from the direction alone. A minus in the exact amount is cut off below, so a
    // debit of "-12.3400" gives the magnitude "12.3400" and shows one minus, not two.
    const QString sign = detail_->isCredit() ? QStringLiteral("+") : QStringLiteral("-");
    // The exact amount when the service gave one; the display amount else.
    const OrderedJson exactValue(detail_->exactAmountText());
    const std::optional<QString> exact = HistoryRules::fourDecimals(&exactValue);
    if (exact) {
        const QString magnitude = exact->startsWith(u'-') ? exact->mid(1) : *exact;
        return sign + financialMoneyText(magnitude, detail_->currency());
    }
    return Formatter::formatRelativeAmount(detail_->isCredit(), detail_->currency(), std::abs(detail_->amount()));
}

QVariantList TransactionsScreenState::detailLines() const
{
    if (!detail_)
        return {};
    const TransactionUiMeta meta = detailMeta();
    const QString description = detail_->description().trimmed();
    const QString reference = detail_->referenceText().trimmed();
    return {line(QStringLiteral("Type"), meta.label()),
            line(QStringLiteral("Statut"), meta.statusLabel()),
            line(QStringLiteral("État"), HistoryRules::directionText(*detail_, meta)),
            line(QStringLiteral("Date"), kinshasaMinute(detail_->createdAt())),
            line(QStringLiteral("Description"), description.isEmpty() ? QStringLiteral("-") : description),
            line(QStringLiteral("Référence"), reference.isEmpty() ? QStringLiteral("-") : reference)};
}

QVariantList TransactionsScreenState::receiptLines() const
{
    QVariantList out;
    if (!detail_ || !receipt_)
        return out;
    for (const auto &[label, value] : HistoryRules::receiptLines(*receipt_, detail_->currency(), detail_->isCredit()))
        out.append(line(label, value));
    return out;
}

QVariantList TransactionsScreenState::idLines() const
{
    QVariantList out;
    if (!detail_)
        return out;
    out.append(line(QStringLiteral("ID"), detail_->id()));
    // The operation by the short reference a person reads out, not its
    // internal id.
    if (!detail_->operationIdText().isEmpty())
        out.append(line(QStringLiteral("Opération"), DisplayLabels::shortReference(detail_->operationIdText())));
    return out;
}

QString TransactionsScreenState::receiptDialogTitle() const
{
    return detail_ && HistoryRules::isShopPayment(*detail_) ? QStringLiteral("Reçu du paiement")
                                                            : QStringLiteral("Reçu du transfert");
}

bool TransactionsScreenState::detailIsTransfer() const
{
    return detail_ && detailMeta().type() == TransactionUiMeta::Type::transfer;
}

bool TransactionsScreenState::canQuickCancel() const
{
    // Judged at the time of the call, so the answer can change as time passes without any signal
    // being sent.
    return detail_ && HistoryRules::quickCancelAllowed(*detail_, detailMeta(), clock_());
}

bool TransactionsScreenState::canAskSupport() const
{
    // Accepts whole numbers of 1 to 19 digits without a leading zero: "42" passes, while "0",
    // "042" and "tx42" do not. The anchored pattern makes the whole id count.
    static const QRegularExpression entryId(QRegularExpression::anchoredPattern(QStringLiteral("[1-9][0-9]{0,18}")));
    return detail_ && lastKey_ && !lastKey_->session.userId.isEmpty() && entryId.match(detail_->id()).hasMatch();
}

QVariantMap TransactionsScreenState::supportEntry() const
{
    if (!detail_)
        return {};
    // The exact amount goes in when the entry has one; the display amount is the fallback.
    const QVariant amount = detail_->exactAmount() ? QVariant(*detail_->exactAmount()) : QVariant(detail_->amount());
    return {{QStringLiteral("entryId"), detail_->id()},
            {QStringLiteral("reference"), detail_->referenceText().trimmed()},
            {QStringLiteral("amount"), amount},
            {QStringLiteral("currency"), detail_->currency()},
            {QStringLiteral("createdAt"), detail_->createdAt()}};
}

QString TransactionsScreenState::supportAccountId() const
{
    return readKey().session.account;
}

void TransactionsScreenState::openSupportTicket(const QString &ticketId)
{
    if (!supportScopeValid() || ticketId.isEmpty())
        return;
    closeDetail();
    Q_EMIT navigate(QStringLiteral("/support-tickets?dossier=") + QString::fromLatin1(QUrl::toPercentEncoding(ticketId)));
}

bool TransactionsScreenState::showReceiptActions() const
{
    // Held back while the receipt loads, because its status may still alter the one tested here.
    return detail_ && !receiptLoading_ && detailMeta().status() == TransactionUiMeta::Status::success
        && confirmedReceipt().isValid();
}

QVariant TransactionsScreenState::confirmedReceipt() const
{
    if (!detail_)
        return {};
    // Without a loaded receipt an empty value is passed, and ConfirmedReceipt decides from the
    // entry whether one can be built. An invalid QVariant means there is none.
    const OrderedJson map = receipt_.value_or(OrderedJson());
    const std::optional<ConfirmedReceipt> receipt =
        ConfirmedReceipt::forTransaction(*detail_, detailMeta().label(), map);
    return receipt ? QVariant::fromValue(*receipt) : QVariant();
}

void TransactionsScreenState::showReceipt()
{
    if (!detail_ || !HistoryRules::hasReceipt(*detail_) || receiptLoading_ || !ready() || !sameScope())
        return;
    // A receipt already fetched with the sheet opens at once; only a missing one is requested
    // again.
    if (receipt_) {
        receiptDialogOpen_ = true;
        Q_EMIT detailChanged();
        return;
    }
    receiptLoading_ = true;
    Q_EMIT detailChanged();
    // Uses the sheet's present ticket and key instead of new ones, so closing the sheet or opening
    // another entry also cancels this request.
    launch(loadReceipt(*detail_, detailKey_, detailTicket_, true), QString());
}

void TransactionsScreenState::closeReceiptDialog()
{
    if (!receiptDialogOpen_)
        return;
    receiptDialogOpen_ = false;
    Q_EMIT detailChanged();
}

QVariantList TransactionsScreenState::receiptDialogLines() const
{
    if (!detail_ || !receipt_)
        return {};
    const TransactionUiMeta meta = detailMeta();
    const OrderedJson *reference = receipt_->find(u"reference");
    // Read from the receipt, not from the entry as in detailLines(); a missing, non-text or blank
    // reference shows as "-".
    const QString referenceText = reference && reference->isString() && !reference->toString().trimmed().isEmpty()
        ? reference->toString().trimmed()
        : QStringLiteral("-");
    QVariantList out{line(QStringLiteral("Type"), meta.label()),
                     line(QStringLiteral("Statut"), meta.statusLabel()),
                     line(QStringLiteral("État"), detail_->isCredit() ? QStringLiteral("Reçu") : QStringLiteral("Envoyé")),
                     line(QStringLiteral("Référence"), referenceText),
                     line(QStringLiteral("Date"), kinshasaMinute(detail_->createdAt()))};
    // QList has an append() for whole lists, so the receipt lines follow as separate rows and not
    // as one nested element.
    out.append(receiptLines());
    return out;
}

