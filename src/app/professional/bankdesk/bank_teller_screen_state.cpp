/*
 * Runs the bank desk screen: keeps the dashboard, staff record and pending tickets loaded and
 * turns them into texts, rows and rights for the view. The loaded data stay in the wallet's desk;
 * this object holds the tab, the actor and the refresh flags. Two child desks, for deposits and
 * for ticket processing, reach back through functions handed over in the constructor. Loading goes
 * through refreshBankData, one run at a time, whether begun by start(), the timer, a resume, a
 * wallet reset or a child's request. A change of user, role, sign-in or lock raises an epoch that
 * makes earlier work stale.
 */
#include "professional/bankdesk/bank_teller_screen_state.h"

#include "foundation/auth/app_permissions.h"
#include "foundation/auth/auth_provider.h"
#include "professional/bankdesk/bank_deposit_desk.h"
#include "professional/bankdesk/bank_ticket_processing.h"
#include "professional/bankdesk/bank_ticket_record.h"
#include "client/core/identifiers.h"
#include "foundation/receipts/confirmed_receipt.h"
#include "foundation/shell/app_lifecycle.h"
#include "foundation/shell/background_page_sync.h"
#include "foundation/shell/display_labels.h"
#include "foundation/shell/formatter.h"
#include "foundation/wallet/wallet_desk.h"
#include "foundation/wallet/wallet_provider.h"

#include <QJsonObject>
#include <QTimer>

namespace {

// A map that is no object, or whose currency is absent, empty or not a string, counts as USD, so
// an amount is never shown without a currency.
QString currencyOf(const OrderedJson &map)
{
    const OrderedJson *currency = map.isObject() ? map.find(u"currency") : nullptr;
    return currency && currency->isString() && !currency->toString().isEmpty() ? currency->toString()
                                                                                : QStringLiteral("USD");
}

// A summary total per currency, one line each (dollars and francs are never
// added); the summary's own total in its currency without those rows.
QString summaryTotal(const OrderedJson *summary, QStringView key)
{
    if (!summary || !summary->isObject())
        return Formatter::formatCurrencyAmount(u"USD", 0);
    QStringList lines;
    const OrderedJson *rows = summary->find(u"by_currency");
    if (rows && rows->isArray()) {
        // Rows of 1500 in USD and 20000 in CDF give two lines in the order received; a row without
        // the key is left out rather than shown as zero.
        for (const OrderedJson &row : rows->elements()) {
            const OrderedJson *value = row.isObject() ? row.find(key) : nullptr;
            if (value)
                lines.append(Formatter::formatCurrencyAmount(currencyOf(row), moneyToDouble(*value)));
        }
    }
    // Also falls through when rows exist but none carries the key; the summary's own total is then
    // used, or zero if that is missing too.
    if (!lines.isEmpty())
        return lines.join(u'\n');
    const OrderedJson *value = summary->find(key);
    return Formatter::formatCurrencyAmount(currencyOf(*summary), value ? moneyToDouble(*value) : 0.0);
}

// The result points into the map passed in, so the caller must keep that map alive in a named
// variable for as long as it uses the pointer.
const OrderedJson *member(const std::optional<OrderedJson> &map, QStringView key)
{
    return map && map->isObject() ? map->find(key) : nullptr;
}

// Only strings and numbers become text; a missing key, a boolean, a null or a nested value gives
// an empty string. The text is returned by value, so a temporary map may be passed.
QString textAt(const std::optional<OrderedJson> &map, QStringView key)
{
    const OrderedJson *value = member(map, key);
    return value && (value->isString() || value->isNumber()) ? value->scalarText() : QString();
}

} // namespace

BankTellerScreenState::BankTellerScreenState(QObject *parent)
    : BankTellerScreenState(PaymentHolders::fromApp(), parent)
{
}

BankTellerScreenState::BankTellerScreenState(PaymentHolders holders, QObject *parent)
    : BankTellerScreenState(holders, PinAsk(), parent)
{
}

BankTellerScreenState::BankTellerScreenState(PaymentHolders holders, PinAsk askPin, QObject *parent)
    : QObject(parent), holders_(std::move(holders))
{
    // A PIN given by the caller is a test's script.
    const bool scripted = bool(askPin);
    // The default is filled in only after `scripted` was read; from here on askPin is set in both
    // cases and could no longer tell a script from the dialog.
    if (!askPin)
        askPin = [this](QString title, QString subtitle) { return pinDialogAsk(this)(std::move(title), std::move(subtitle)); };
    // Takes a copy of askPin, because the same function is moved into the processing desk further
    // down; the two must stay in this order.
    deposit_ = new BankDepositDesk(holders_, askPin, this);
    deposit_->setScripted(scripted);
    // Functions rather than values: at this point nothing is loaded and the actor is not yet set,
    // so the desk has to ask at the moment it needs an answer.
    deposit_->setScope({actorScope(), [this]() { return dashboard(); }, [this]() { return isRoot(); },
                        [this]() { return loadedOnce_; }, [this]() { return tab(); },
                        [this](int value) { setTab(value); }});
    // The deposit tab reads the desk data and the desk reads its flags: each
    // change is passed on once to the other side.
    connect(deposit_, &BankDepositDesk::changed, this, [this]() {
        // Without this flag the two connections would feed each other: the desk's change emits
        // ours, ours notifies the desk, and so on. While one side is passing a change on, the
        // other handler returns at once.
        if (forwarding_)
            return;
        forwarding_ = true;
        Q_EMIT changed();
        forwarding_ = false;
    });
    connect(this, &BankTellerScreenState::changed, deposit_, [this]() {
        if (forwarding_)
            return;
        forwarding_ = true;
        deposit_->notifyChanged();
        forwarding_ = false;
    });
    connect(deposit_, &BankDepositDesk::refreshRequested, this, &BankTellerScreenState::refresh);
    processing_ = new BankTicketProcessing(holders_, std::move(askPin), this);
    processing_->setScripted(scripted);
    // The refresh is given here as a task that can be awaited until the data are in; the
    // refreshRequested signal below starts the same load without waiting for it.
    processing_->setScope({actorScope(), [this]() { return isRoot(); }, [this]() { return refreshBankData(true, false); }});
    connect(processing_, &BankTicketProcessing::refreshRequested, this, &BankTellerScreenState::refresh);
    connect(processing_, &BankTicketProcessing::identifiedTicket, this, [this]() { setTab(SearchTab); });
    // A refused code is said on its field, which the search tab holds.
    connect(processing_, &BankTicketProcessing::codeRefused, this, [this]() { setTab(SearchTab); });
    timer_ = new QTimer(this);
    // Only the interval is set; the timer runs from start() on.
    timer_->setInterval(refreshEveryMs);
    connect(timer_, &QTimer::timeout, this, &BankTellerScreenState::tick);
    if (holders_.auth)
        connect(holders_.auth, &AuthProvider::changed, this, &BankTellerScreenState::checkScope);
    if (holders_.wallet) {
        // Remembered before connecting, so that the wallet's first change signal is not taken for
        // a reset.
        walletGeneration_ = holders_.wallet->generation();
        connect(holders_.wallet, &WalletProvider::changed, this, &BankTellerScreenState::followWallet);
    }
    followLifecycle();
    // Last, once both desks exist: this first call sets the actor and the first epoch, and resets
    // nothing.
    checkScope();
}

BankTellerScreenState::~BankTellerScreenState() = default;

// A new generation means the wallet was reset, so what was loaded no longer counts. Any other
// change of the wallet is just passed on to the view.
void BankTellerScreenState::followWallet()
{
    const qint64 generation = holders_.wallet ? holders_.wallet->generation() : 0;
    if (generation != walletGeneration_) {
        walletGeneration_ = generation;
        loadedOnce_ = false;
        // With a refresh already running nothing is started here: that run compares generations at
        // its end and loads again itself.
        if (started_ && pageCurrent_ && !refreshing_) {
            // A QCoro task starts at once and goes on after its handle is dropped, so leaving this
            // scope does not cancel the load.
            QCoro::Task<void> running = refreshBankData(true, false);
            Q_UNUSED(running);
        }
    }
    Q_EMIT changed();
}

void BankTellerScreenState::followLifecycle()
{
    AppLifecycle *lifecycle = AppLifecycle::application();
    if (!lifecycle)
        return;
    connect(lifecycle, &AppLifecycle::stateChanged, this, [this](AppLifecycle::State state) {
        // A page that is not in front leaves its timer as it is; the ticks then do nothing, since
        // a silent refresh requires the current page.
        if (!started_ || !pageCurrent_)
            return;
        if (state == AppLifecycle::State::Resumed) {
            // Forced, because the data may have aged while the application was away, and silent,
            // so the sign-in and page checks apply.
            QCoro::Task<void> running = refreshBankData(true, true);
            Q_UNUSED(running);
            startAutoRefresh();
        } else if (state == AppLifecycle::State::Paused || state == AppLifecycle::State::Inactive
                   || state == AppLifecycle::State::Detached || state == AppLifecycle::State::Hidden) {
            timer_->stop();
        }
    });
}

QString BankTellerScreenState::scopeKey() const
{
    return scopeKeyOf(holders_.auth);
}

// Joins user id, role word, signed in and locked. Locking the session turns the last part from
// false to true, which is enough to make a new scope.
QString BankTellerScreenState::scopeKeyOf(const AuthProvider *auth)
{
    // No provider reads as nobody: no id, unknown role, signed out and locked.
    if (!auth)
        return QStringLiteral("|unknown|false|true");
    const AppRole role = AppPermissions::parseRole(auth->userTypeText());
    return auth->userIdText() + u'|' + AppPermissions::roleWord(role) + u'|'
           + (auth->isAuthenticated() ? QStringLiteral("true") : QStringLiteral("false")) + u'|'
           + (auth->isLocked() ? QStringLiteral("true") : QStringLiteral("false"));
}

// Called at each change of the sign-in. With the same key it only tells the view; with a new one
// it records the actor, raises the epoch and, except on the first call, drops what the previous
// actor had on screen.
void BankTellerScreenState::checkScope()
{
    const QString key = scopeKey();
    if (scopeInitialised_ && key == scopeKey_) {
        Q_EMIT changed();
        return;
    }
    const bool first = !scopeInitialised_;
    scopeKey_ = key;
    scopeInitialised_ = true;
    actorId_ = holders_.auth ? holders_.auth->userIdText() : QString();
    // Raised before the desks are reset, so anything still waiting with the old number is already
    // stale when they are emptied.
    ++actorEpoch_;
    // The stored tab is moved too, not just hidden by tab(), so that the deposit tab does not
    // reappear by itself once the right comes back.
    if (tab_ == DepositTab && !canCreateDeposit())
        tab_ = TicketsTab;
    if (!first) {
        // The desk of the previous actor is forgotten; the next tick reloads.
        loadedOnce_ = false;
        if (processing_)
            processing_->reset();
        if (deposit_)
            deposit_->reset();
    }
    Q_EMIT changed();
}

// Both tests are needed. Work begun at epoch 3 is refused after a lock (4) and an unlock (5),
// though the user is the same again; and actorHolds reads the sign-in directly, so it does not
// depend on checkScope having run.
bool BankTellerScreenState::actorIsCurrent(qint64 epoch) const
{
    return epoch == actorEpoch_ && actorHolds(holders_.auth, actorId_);
}

// Holds for the same non-empty user id, with a role admitted to the bank, signed in and not
// locked. No provider or an empty id fails.
bool BankTellerScreenState::actorHolds(const AuthProvider *auth, const QString &actorId)
{
    if (!auth || actorId.isEmpty() || actorId != auth->userIdText())
        return false;
    return AppPermissions::canAccessBank(AppPermissions::parseRole(auth->userTypeText())) && auth->isAuthenticated()
           && !auth->isLocked();
}

// Later calls do nothing, so the view may call it again without a second load.
void BankTellerScreenState::start()
{
    if (started_)
        return;
    started_ = true;
    // errorText() reads the wallet's shared error; clearing it first keeps a failure from another
    // screen out of this header.
    if (holders_.wallet)
        holders_.wallet->clearError();
    QCoro::Task<void> running = refreshBankData(true, false);
    Q_UNUSED(running);
    startAutoRefresh();
}

// The interval is counted anew from here, so a load just begun by start() or a resume is not
// followed at once by a tick.
void BankTellerScreenState::startAutoRefresh()
{
    timer_->stop();
    timer_->start();
}

void BankTellerScreenState::refresh()
{
    QCoro::Task<void> running = refreshBankData(true, false);
    Q_UNUSED(running);
}

// Unforced and silent, unlike refresh(), which a person or a desk asks for.
void BankTellerScreenState::tick()
{
    QCoro::Task<void> running = refreshBankData(false, true);
    Q_UNUSED(running);
}

// Loads dashboard and tickets together, then marks the screen loaded if actor and wallet are still
// those it began with. A silent run gives way when the page or the session does not allow it; a
// run that is not silent skips those checks.
QCoro::Task<void> BankTellerScreenState::refreshBankData(bool force, bool silent)
{
    if (silent) {
        const AppLifecycle *lifecycle = AppLifecycle::application();
        if (!pageCurrent_ || (lifecycle && !canRefreshPageInBackground(nullptr, holders_.auth, *lifecycle)))
            co_return;
        // Asked apart from the background rule, which is skipped when there is no lifecycle
        // object.
        if (holders_.auth && (!holders_.auth->isAuthenticated() || holders_.auth->isLocked()))
            co_return;
    }
    // A call during a running refresh is dropped, not queued: whoever awaits it resumes at once,
    // before the running load has ended.
    if (refreshing_ || !holders_.wallet)
        co_return;
    // The screen or the wallet may be destroyed while the loads are awaited, so both are held by
    // pointers that turn null.
    QPointer<BankTellerScreenState> self(this);
    QPointer<WalletProvider> wallet = holders_.wallet;
    refreshing_ = true;
    // Taken before the loads start, to tell afterwards whether the answers still belong to this
    // actor and this wallet state.
    const qint64 epoch = actorEpoch_;
    const qint64 generation = wallet->generation();
    Q_EMIT changed();
    WalletDesk *desk = wallet->desk();
    // Both loads run together; each keeps its own limit and error policy.
    QCoro::Task<void> dashboard = desk->loadBankDashboard(force, std::nullopt, silent);
    // Both tasks are already running when the first is awaited: loads of 3 and 8 seconds take
    // about 8, not 11.
    QCoro::Task<void> tickets = desk->loadBankTickets(force, silent, std::nullopt);
    try {
        co_await std::move(dashboard);
        co_await std::move(tickets);
    } catch (...) {
        // The holder keeps the failure in its error text.
    }
    // No member may be touched between the wait and this test.
    if (!self)
        co_return;
    refreshing_ = false;
    // A failed load counts as loaded as well, since the exception was absorbed above; the header
    // then leaves its loading text and can show the error. After a change of actor or a reset the
    // flag stays false.
    if (epoch == actorEpoch_ && wallet && wallet->generation() == generation)
        loadedOnce_ = true;
    Q_EMIT changed();
    // A reset during the refresh dropped its answers: once more.
    if (wallet && wallet->generation() != generation && pageCurrent_ && started_) {
        // refreshing_ is already false here, otherwise the new run would return at once. It is not
        // awaited, so a caller waiting on this run resumes before the repeat ends.
        QCoro::Task<void> again = refreshBankData(true, false);
        Q_UNUSED(again);
    }
}

// Coming back to the front loads nothing by itself; the next tick does, now that the silent
// refresh is let through.
void BankTellerScreenState::setPageCurrent(bool value)
{
    if (pageCurrent_ == value)
        return;
    pageCurrent_ = value;
    Q_EMIT changed();
}

// The right to deposit is checked at each reading: a stored DepositTab shows as TicketsTab while
// the right is missing.
int BankTellerScreenState::tab() const
{
    switch (tab_) {
    case DepositTab:
        return canCreateDeposit() ? DepositTab : TicketsTab;
    case SearchTab:
        return SearchTab;
    case ActivityTab:
        return ActivityTab;
    default:
        return TicketsTab;
    }
}

void BankTellerScreenState::setTab(int value)
{
    // The range test relies on TicketsTab being the lowest value and ActivityTab the highest. The
    // comparison is with the stored tab, not with what tab() shows, so a hidden deposit tab can
    // still be left for TicketsTab.
    if (value < TicketsTab || value > ActivityTab || tab_ == value)
        return;
    tab_ = value;
    Q_EMIT changed();
}

std::optional<OrderedJson> BankTellerScreenState::dashboard() const
{
    if (!holders_.wallet)
        return std::nullopt;
    return holders_.wallet->desk()->bankDashboard();
}

// A record that is not a JSON object counts as no assignment, so callers need to test only for
// presence.
std::optional<OrderedJson> BankTellerScreenState::staffOf(const WalletProvider *wallet)
{
    if (!wallet)
        return std::nullopt;
    const std::optional<OrderedJson> &record = wallet->desk()->bankStaff();
    if (!record || !record->isObject())
        return std::nullopt;
    return record;
}

// The actor as the desks see it. They receive it in the constructor, when the actor id is still
// empty, so copied values would stay empty for good.
BankActorScope BankTellerScreenState::actorScope()
{
    return {[this]() { return actorId_; }, [this]() { return actorEpoch_; },
            [this](qint64 epoch) { return actorIsCurrent(epoch); }, [this]() { return staff(); }};
}

std::optional<OrderedJson> BankTellerScreenState::staff() const
{
    return staffOf(holders_.wallet);
}

QList<BankTicket> BankTellerScreenState::tickets() const
{
    return holders_.wallet ? holders_.wallet->desk()->bankTickets() : QList<BankTicket>();
}

QString BankTellerScreenState::staffText(QStringView key) const
{
    return textAt(staff(), key);
}

bool BankTellerScreenState::isRoot() const
{
    return holders_.auth && AppPermissions::parseRole(holders_.auth->userTypeText()) == AppRole::root;
}

// Root is excluded even with a manager's staff record, so that title() and the rights treat it as
// root; canReviewBankDeposits() admits both.
bool BankTellerScreenState::isBankManager() const
{
    return !isRoot() && staffText(u"role") == u"manager";
}

bool BankTellerScreenState::hasBankAssignment() const
{
    return staff().has_value();
}

bool BankTellerScreenState::canReviewBankDeposits() const
{
    return isRoot() || staffText(u"role") == u"manager";
}

bool BankTellerScreenState::canCreateDeposit() const
{
    return deposit_ && deposit_->canCreateDeposit();
}

bool BankTellerScreenState::showDepositRequests() const
{
    return deposit_ && deposit_->hasTellerAssignment();
}

// The first test also ensures that deposit_ is set before it is asked whether it is busy.
bool BankTellerScreenState::depositRequestsEnabled() const
{
    return showDepositRequests() && !deposit_->busy();
}

QVariantMap BankTellerScreenState::bankStaff() const
{
    const std::optional<OrderedJson> record = staff();
    return record ? record->toQJson().toObject().toVariantMap() : QVariantMap();
}

// The dashboard's code comes before the staff record's, and one made only of spaces counts as
// missing. Without an assignment there is none, even if the dashboard carries one.
QString BankTellerScreenState::deskQr() const
{
    if (!hasBankAssignment())
        return QString();
    const QString fromDashboard = textAt(dashboard(), u"branch_qr").trimmed();
    return fromDashboard.isEmpty() ? staffText(u"branch_qr").trimmed() : fromDashboard;
}

QString BankTellerScreenState::title() const
{
    if (isRoot())
        return QStringLiteral("Guichet Banque · Root");
    if (isBankManager())
        return QStringLiteral("Gérant Banque");
    return QStringLiteral("Guichet Banque");
}

// Also true again after a change of actor or a wallet reset, until a refresh for the new state has
// finished.
bool BankTellerScreenState::headerLoading() const
{
    if (!loadedOnce_)
        return true;
    if (!holders_.wallet)
        return false;
    const WalletDesk *desk = holders_.wallet->desk();
    return desk->isLoadingBankDashboard() || desk->isLoadingBankTickets();
}

QString BankTellerScreenState::errorText() const
{
    return holders_.wallet ? holders_.wallet->errorText() : QString();
}

// The order decides: a known bank name stays through reloads and failures, and loading comes
// before the error, so a retry does not keep showing the last failure.
QString BankTellerScreenState::headerTitle() const
{
    const QString bank = staffText(u"bank_name");
    if (!bank.isEmpty())
        return bank;
    if (headerLoading())
        return QStringLiteral("Chargement du guichet");
    if (!errorText().isEmpty())
        return QStringLiteral("Guichet indisponible");
    if (isRoot())
        return QStringLiteral("Dépôts root par banque partenaire");
    return QStringLiteral("Mode supervision banque");
}

QString BankTellerScreenState::headerSubtitle() const
{
    // A branch "Centre" with the role manager gives "Centre - Manager". A missing branch or role
    // is left out with its dash, while a role not listed here reads "Caissier".
    if (hasBankAssignment()) {
        QStringList parts;
        const QString branch = staffText(u"branch_name");
        if (!branch.isEmpty())
            parts << branch;
        const QString role = staffText(u"role");
        if (!role.isEmpty()) {
            if (role == u"manager")
                parts << QStringLiteral("Manager");
            else if (role == u"supervisor")
                parts << QStringLiteral("Superviseur");
            else if (role == u"auditor")
                parts << QStringLiteral("Auditeur");
            else
                parts << QStringLiteral("Caissier");
        }
        return parts.join(QStringLiteral(" - "));
    }
    if (headerLoading())
        return QStringLiteral("Vérification de votre banque et de votre affectation…");
    if (!errorText().isEmpty())
        return QStringLiteral("Impossible de charger votre affectation. Actualisez pour réessayer.");
    if (isRoot())
        return QStringLiteral("Consultez les tickets ou proposez un dépôt documenté par banque et guichet. Un "
                              "contrôle indépendant est requis avant le crédit.");
    return QStringLiteral("Aucune affectation guichet pour ce compte. Les admins voient les tickets disponibles.");
}

// Only when there is nothing else to show: a failed refresh over data already loaded raises no
// banner.
bool BankTellerScreenState::showErrorBanner() const
{
    return !errorText().isEmpty() && !dashboard() && tickets().isEmpty();
}

bool BankTellerScreenState::loadingTickets() const
{
    return holders_.wallet && holders_.wallet->desk()->isLoadingBankTickets();
}

QString BankTellerScreenState::pendingCount() const
{
    // Kept in a local because summary and value point into it; calling member() on the temporary
    // would leave them dangling.
    const std::optional<OrderedJson> board = dashboard();
    const OrderedJson *summary = member(board, u"summary");
    const OrderedJson *value = summary && summary->isObject() ? summary->find(u"pending_tickets") : nullptr;
    // The count is cut to a whole number; without a dashboard or without the key it reads "0".
    return QString::number(qint64(value ? moneyToDouble(*value) : 0.0));
}

QString BankTellerScreenState::depositsTotal() const
{
    const std::optional<OrderedJson> board = dashboard();
    return summaryTotal(member(board, u"summary"), u"total_deposits");
}

QString BankTellerScreenState::withdrawalsTotal() const
{
    const std::optional<OrderedJson> board = dashboard();
    return summaryTotal(member(board, u"summary"), u"total_withdrawals");
}

// Each entry carries its tab value because its place in the list is not enough: without the
// deposit tab, the search tab moves up one place.
QVariantList BankTellerScreenState::tabs() const
{
    QVariantList list;
    const auto add = [&list](int index, const QString &label, const QString &icon, const QString &badge) {
        list.append(QVariantMap{{QStringLiteral("index"), index},
                                {QStringLiteral("label"), label},
                                {QStringLiteral("icon"), icon},
                                {QStringLiteral("badge"), badge}});
    };
    // The badge counts the tickets actually loaded, whereas pendingCount() reads the dashboard's
    // figure, so the two may differ.
    const qsizetype count = tickets().size();
    add(TicketsTab, QStringLiteral("Tickets"), QStringLiteral("confirmation_number"),
        count > 0 ? QString::number(count) : QString());
    if (canCreateDeposit())
        add(DepositTab, QStringLiteral("Dépôt"), QStringLiteral("savings"), QString());
    add(SearchTab, QStringLiteral("Recherche"), QStringLiteral("search"), QString());
    add(ActivityTab, QStringLiteral("Activité"), QStringLiteral("history"), QString());
    return list;
}

namespace {

// What names a pending ticket's row: its kind and its id (a deposit and a
// withdrawal never share one).
QString rowKey(const BankTicket &ticket)
{
    // The prefix keeps equal ids apart: deposit 7 is "deposit:7" and withdrawal 7 is
    // "withdrawal:7".
    return (ticket.isDeposit() ? QStringLiteral("deposit:") : QStringLiteral("withdrawal:")) + ticket.ticketId();
}

} // namespace

QVariantList BankTellerScreenState::pendingTickets() const
{
    QVariantList list;
    const QList<BankTicket> all = tickets();
    // Read once, so that all rows measure their age from the same moment.
    const QDateTime now = QDateTime::currentDateTime();
    for (qsizetype i = 0; i < all.size(); ++i) {
        const BankTicket &ticket = all.at(i);
        QString customer = ticket.customerLabelText().trimmed();
        // The ticket's own label comes first, then the user's full name, then "Client"; a text
        // made only of spaces counts as empty at both steps.
        if (customer.isEmpty() && ticket.user())
            customer = ticket.user()->fullName().trimmed();
        if (customer.isEmpty())
            customer = QStringLiteral("Client");
        const QString age = timeAgo(ticket.createdAtText(), now);
        const QString creator = ticket.depositCreatorText();
        list.append(QVariantMap{
            {QStringLiteral("index"), int(i)},
            {QStringLiteral("key"), rowKey(ticket)},
            {QStringLiteral("ticketId"), ticket.ticketId()},
            {QStringLiteral("title"),
             ticket.isDeposit() ? QStringLiteral("Dépôt à contrôler") : QStringLiteral("Retrait à vérifier")},
            {QStringLiteral("customer"), age.isEmpty() ? customer : customer + QStringLiteral(" • ") + age},
            {QStringLiteral("amount"), formatAmount(ticket)},
            {QStringLiteral("creator"), creator.isEmpty() ? QString() : QStringLiteral("Créé par ") + creator},
            {QStringLiteral("urgent"), ticket.isExpired()},
        });
    }
    return list;
}

// The index is a position in the present list, and a refresh may put another ticket there. Out of
// range gives an empty map.
QVariantMap BankTellerScreenState::ticketRecord(int index) const
{
    const QList<BankTicket> all = tickets();
    if (index < 0 || index >= all.size())
        return QVariantMap();
    return BankTicketRecord::of(all.at(index));
}

// Finds the ticket by its row key, which still names the same ticket after a reload has reordered
// the list; an empty map means it is no longer pending.
QVariantMap BankTellerScreenState::ticketRecordOf(const QString &key) const
{
    if (key.isEmpty())
        return QVariantMap();
    for (const BankTicket &ticket : tickets()) {
        if (rowKey(ticket) == key)
            return BankTicketRecord::of(ticket);
    }
    return QVariantMap();
}

QVariantList BankTellerScreenState::recentOperations() const
{
    QVariantList list;
    const std::optional<OrderedJson> board = dashboard();
    const OrderedJson *recent = member(board, u"recent_operations");
    if (!recent || !recent->isArray())
        return list;
    for (const OrderedJson &entry : recent->elements()) {
        // Counts the rows kept, not the entries read: of seven entries whose second is no object,
        // the first, third, fourth, fifth and sixth are shown.
        if (list.size() >= 5)
            break;
        if (!entry.isObject())
            continue;
        const OrderedJson *type = entry.find(u"operation_type");
        // Must be a string to be shown; a phone sent as a number reads "Client", like a missing
        // one.
        const OrderedJson *phone = entry.find(u"customer_phone");
        const OrderedJson *amount = entry.find(u"amount");
        const OrderedJson *currency = entry.find(u"currency");
        const QString typeText = type && type->isString() && !type->scalarText().isEmpty() ? type->scalarText()
                                                                                            : QStringLiteral("operation");
        const QString phoneText = phone && phone->isString() && !phone->scalarText().isEmpty()
                                      ? phone->scalarText()
                                      : QStringLiteral("Client");
        const QString currencyText = currency && currency->isString() && !currency->scalarText().isEmpty()
                                         ? currency->scalarText()
                                         : QStringLiteral("USD");
        list.append(QVariantMap{
            {QStringLiteral("label"), DisplayLabels::operationKind(typeText) + QStringLiteral(" • ") + phoneText},
            {QStringLiteral("amount"), Formatter::formatCurrencyAmount(currencyText, amount ? moneyToDouble(*amount) : 0.0)},
        });
    }
    return list;
}

QString BankTellerScreenState::timeAgo(const QString &time, const QDateTime &now)
{
    // A date that cannot be read gives an empty text, and pendingTickets() then shows the customer
    // without an age.
    const std::optional<QDateTime> at = ConfirmedReceipt::parseDate(time);
    if (!at || !at->isValid())
        return QString();
    return Formatter::timeAgo(*at, now);
}

QString BankTellerScreenState::formatAmount(const BankTicket &ticket)
{
    return Formatter::formatCurrencyAmount(ticket.currency().isEmpty() ? QStringLiteral("USD") : ticket.currency(),
                                           ticket.amount());
}
