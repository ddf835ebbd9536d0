/*
 * Lists a bank desk's deposits and withdrawals for the signed-in user and turns them into display
 * cards, tiles and a permission to print. A session change reaches scopeChanged, which drops what
 * is held and schedules a load, while an accepted filter choice loads at once. loadTask is the one
 * place that asks the service, and it keeps an answer only if the scope and the generation are
 * still those it started with. update rebuilds the cards, so it has to follow each change of
 * operations_ or generation_.
 */
#include "professional/bankpartners/bank_history_screen_state.h"

#include "foundation/auth/app_permissions.h"
#include "foundation/auth/auth_provider.h"
#include "professional/bankpartners/bank_rules.h"
#include "foundation/shell/formatter.h"
#include "client/core/identifiers.h"
#include "client/wallet/wallet_service.h"
#include "foundation/receipts/cash_operation_receipt.h"
#include "foundation/wallet/wallet_provider.h"

#include <QPointer>
#include <QTimer>

using BankRules::text;

namespace {

// The word "all" becomes no value, so the query carries no such filter. It is also the first key
// of the three option lists and the initial value of the three filters, so it has to change
// everywhere together.
std::optional<QString> filterValue(const QString &filter)
{
    if (filter == u"all")
        return std::nullopt;
    return filter;
}

} // namespace

BankHistoryScreenState::BankHistoryScreenState(QObject *parent)
    : BankHistoryScreenState(PaymentHolders::fromApp(), parent)
{
}

BankHistoryScreenState::BankHistoryScreenState(PaymentHolders holders, QObject *parent)
    : QObject(parent), holders_(std::move(holders))
{
    // Without a client there is no service, and loadTask then returns before it touches the list.
    if (holders_.client)
        service_ = std::make_unique<WalletService>(*holders_.client, false);
    holders_.listen(this, [this] { scopeChanged(); });
    // Reads the first scope. scopeRead_ is still false here, so even an absent session goes
    // through the full reset once.
    scopeChanged();
}

// Defined here because unique_ptr needs the complete WalletService to delete it, and the header
// only declares the class.
BankHistoryScreenState::~BankHistoryScreenState() = default;

QVariantList BankHistoryScreenState::typeOptions()
{
    return BankRules::choices({{"all", "Toutes"}, {"deposit", "Depots"}, {"withdrawal", "Retraits"}});
}

QVariantList BankHistoryScreenState::statusOptions()
{
    return BankRules::choices({{"all", "Statut"}, {"initiated", "Inities"}, {"printed", "Imprimes"}, {"presented", "Presentes"},
                    {"validated", "Valides"}, {"completed", "Termines"}, {"paid", "Payés"}, {"cancelled", "Annules"},
                    {"expired", "Expires"}});
}

QVariantList BankHistoryScreenState::currencyOptions()
{
    return BankRules::choices({{"all", "Devise"}, {"USD", "USD"}, {"CDF", "CDF"}});
}

std::optional<BankHistoryScreenState::Scope> BankHistoryScreenState::readScope() const
{
    const PaymentSession session = holders_.session();
    if (!session.usable())
        return std::nullopt;
    // The role is kept as its parsed word, so a change of userType that parses to the same role
    // leaves the scope equal and the list in place.
    return Scope{session.userId, AppPermissions::roleWord(AppPermissions::parseRole(session.userType)),
                 session.walletGeneration};
}

bool BankHistoryScreenState::scopeIsCurrent(const std::optional<Scope> &scope) const
{
    // Comparing with scope_ alone would miss a session that has already changed while scopeChanged
    // has not run yet, hence the fresh read.
    return scope && scope_ == scope && readScope() == scope;
}

void BankHistoryScreenState::scopeChanged()
{
    const std::optional<Scope> fresh = readScope();
    if (scopeRead_ && fresh == scope_) {
        Q_EMIT changed();
        return;
    }
    scopeRead_ = true;
    scope_ = fresh;
    // Makes a load in flight stale, so its answer cannot fill the list that is emptied here.
    ++generation_;
    operations_.clear();
    total_ = 0;
    error_.clear();
    loading_ = false;
    update();
    if (!fresh)
        return;
    // The load waits for the next turn of the event loop. If the scope goes from A to B within one
    // turn, the call queued for A finds its scope outdated and only the one for B loads.
    QPointer<BankHistoryScreenState> self(this);
    QTimer::singleShot(0, this, [self, fresh] {
        if (self && self->scopeIsCurrent(fresh))
            self->load();
    });
}

void BankHistoryScreenState::setPageCurrent(bool current)
{
    if (pageCurrent_ == current)
        return;
    pageCurrent_ = current;
    Q_EMIT changed();
}

void BankHistoryScreenState::choose(QString &filter, const QString &value)
{
    // Set before load(), because loadTask reads the filters while it builds the query. Choosing
    // the value already held reads the list again.
    filter = value;
    Q_EMIT changed();
    load();
}

void BankHistoryScreenState::chooseType(const QString &value)
{
    if (BankRules::offers(typeOptions(), value))
        choose(type_, value);
}

void BankHistoryScreenState::chooseStatus(const QString &value)
{
    if (BankRules::offers(statusOptions(), value))
        choose(status_, value);
}

void BankHistoryScreenState::chooseCurrency(const QString &value)
{
    if (BankRules::offers(currencyOptions(), value))
        choose(currency_, value);
}

void BankHistoryScreenState::load()
{
    QCoro::Task<void> running = loadTask();
    Q_UNUSED(running);
}

QCoro::Task<void> BankHistoryScreenState::loadTask()
{
    // A copy, because scope_ may be replaced during the wait and the answer must be compared with
    // the scope that asked.
    const std::optional<Scope> scope = scope_;
    if (!scopeIsCurrent(scope) || !service_)
        co_return;
    // If generation 4 is waiting and a filter changes, this load becomes 5; the answer to 4 then
    // fails the check below, whichever arrives first.
    const qint64 mine = ++generation_;
    loading_ = true;
    error_.clear();
    operations_.clear();
    total_ = 0;
    update();
    QPointer<BankHistoryScreenState> self(this);
    std::optional<QString> failure;
    OrderedJson answer;
    try {
        QCoro::Task<OrderedJson> reading = service_->getBankTransactions(
            filterValue(currency_), std::optional<QString>(scope->userId), filterValue(type_), filterValue(status_));
        answer = co_await std::move(reading);
    } catch (...) {
        // Only noted here, so that a stale load's error is dropped by the same check as a stale
        // answer.
        failure = BankRules::failureMessage(std::current_exception());
    }
    // self comes first, since the object may have been destroyed during the wait. A stale load
    // leaves loading_ alone: it now belongs to the newer load or to the scope reset.
    if (!self || !self->scopeIsCurrent(scope) || self->generation_ != mine)
        co_return;
    if (failure) {
        error_ = *failure;
    } else {
        operations_ = BankRules::objects(answer.value(u"transactions"));
        // The operations tile shows the answer's own total, while the two sum tiles add up the
        // operations held.
        total_ = qint64(moneyToDouble(answer.value(u"total")));
    }
    loading_ = false;
    update();
}

void BankHistoryScreenState::update()
{
    QVariantList cards = readCards();
    if (cards != cards_) {
        cards_ = std::move(cards);
        Q_EMIT cardsChanged();
    }
    Q_EMIT changed();
}

bool BankHistoryScreenState::canPrint(qint64 generation) const
{
    // Cards carry the generation they were built under: one from generation 4 may no longer print
    // once a filter change has started generation 5.
    return scope_ && scopeIsCurrent(scope_) && generation == generation_;
}

qint64 BankHistoryScreenState::printGeneration() const
{
    return canPrint(generation_) ? generation_ : -1;
}

QString BankHistoryScreenState::sumOf(QStringView type) const
{
    BankRules::CurrencySums sums;
    for (const OrderedJson &operation : operations_) {
        if (operation.value(u"operation_type").scalarText() != type)
            continue;
        // Amounts are added under their currency's name, so USD and CDF are not mixed; a null
        // currency gets a name of its own.
        const OrderedJson currency = operation.value(u"currency");
        const QString name = currency.isNull() ? QStringLiteral("Devise inconnue") : currency.scalarText();
        sums.add(name, operation.value(u"amount"));
    }
    return sums.lines();
}

QString BankHistoryScreenState::depositsTile() const
{
    return sumOf(u"deposit");
}

QString BankHistoryScreenState::withdrawalsTile() const
{
    return sumOf(u"withdrawal");
}

QVariantList BankHistoryScreenState::readCards() const
{
    QVariantList out;
    for (const OrderedJson &operation : operations_) {
        const QString type = text(operation.value(u"operation_type"), QStringLiteral("operation"));
        const QString status = operation.value(u"status").scalarText();
        // Any other type, a missing one included, takes the withdrawal icon and title.
        const bool deposit = type == u"deposit";
        QString customer = text(operation.value(u"customer_name"));
        if (customer.isEmpty())
            customer = text(operation.value(u"customer_phone"));
        if (customer.isEmpty())
            customer = text(operation.value(u"user_id"), QStringLiteral("Client"));
        QString reference = text(operation.value(u"ticket_code"));
        if (reference.isEmpty())
            reference = text(operation.value(u"transaction_id"), QStringLiteral("-"));
        const QString createdAt = operation.value(u"created_at").scalarText().trimmed();
        const QString currency = operation.value(u"currency").scalarText();
        QVariantMap card{
            {QStringLiteral("icon"), deposit ? QStringLiteral("south_west") : QStringLiteral("north_east")},
            {QStringLiteral("title"), deposit ? QStringLiteral("Depot banque") : QStringLiteral("Retrait banque")},
            {QStringLiteral("customer"), customer},
            {QStringLiteral("reference"), reference},
            {QStringLiteral("createdAt"), createdAt.isEmpty() ? QString() : Formatter::formatServiceTime(createdAt)},
            {QStringLiteral("amount"), BankRules::moneyIn(operation.value(u"amount"), currency)},
            {QStringLiteral("fee"), QStringLiteral("Frais ") + BankRules::moneyIn(operation.value(u"fee_amount"), currency)},
            {QStringLiteral("statusLabel"), BankRules::historyStatusLabel(status)},
            {QStringLiteral("statusRole"), BankRules::statusRole(status)},
            {QStringLiteral("generation"), generation_},
        };
        // Only a completed or paid operation can carry a receipt, and the key stays absent when
        // none can be built from the answer.
        if (status == u"completed" || status == u"paid") {
            const std::optional<CashOperationReceipt> receipt =
                CashOperationReceipt::bankCashReceipt(operation.value(u"receipt"), type);
            if (receipt)
                card.insert(QStringLiteral("receipt"), QVariant::fromValue(*receipt));
        }
        out.append(card);
    }
    return out;
}
