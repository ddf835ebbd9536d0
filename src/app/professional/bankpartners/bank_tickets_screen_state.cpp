/*
 * Shows the wallet desk's ticket list as cards under a status filter and hands the ticket a person
 * opens to a processing object. load sends the filter to the desk, and cards and flags are
 * computed from the desk's list each time they are read, so each notification only has to emit
 * changed. Two counters tell stale work apart: generation_ moves with the signed-in scope,
 * walletGeneration_ follows the wallet holder's resets. The processing object tests the first
 * through closures and asks for a new load after an operation.
 */
#include "professional/bankpartners/bank_tickets_screen_state.h"

#include "foundation/auth/app_permissions.h"
#include "foundation/auth/auth_provider.h"
#include "professional/bankdesk/bank_teller_screen_state.h"
#include "professional/bankdesk/bank_ticket_processing.h"
#include "professional/bankdesk/bank_ticket_record.h"
#include "professional/bankdesk/bank_ticket_text.h"
#include "professional/bankpartners/bank_rules.h"
#include "client/json/ordered_json.h"
#include "client/records/bank_ticket.h"
#include "foundation/shell/formatter.h"
#include "foundation/wallet/wallet_desk.h"
#include "foundation/wallet/wallet_provider.h"

#include <QPointer>


BankTicketsScreenState::BankTicketsScreenState(QObject *parent)
    : BankTicketsScreenState(PaymentHolders::fromApp(), PinAsk(), parent)
{
}

// Either holder may be null: without a wallet the list stays empty and load does nothing, without
// auth the actor's id is empty and openTicket refuses.
BankTicketsScreenState::BankTicketsScreenState(PaymentHolders holders, PinAsk askPin, QObject *parent)
    : QObject(parent), holders_(std::move(holders))
{
    // A PIN given by the caller is a test's script.
    const bool scripted = bool(askPin);
    // `scripted` is taken before this line because askPin is never empty after it. The dialog
    // itself is only made when a PIN is asked for.
    if (!askPin)
        askPin = [this](QString title, QString subtitle) { return pinDialogAsk(this)(std::move(title), std::move(subtitle)); };
    processing_ = new BankTicketProcessing(holders_, std::move(askPin), this);
    processing_->setScripted(scripted);
    processing_->setStyle(BankTicketProcessing::Style::List);
    // The closures read the members when called, not now, so a running opening sees a new actor or
    // generation as soon as checkScope has stored it.
    processing_->setScope({{[this]() { return actorId_; }, [this]() { return generation_; },
                            [this](qint64 generation) { return actorIsCurrent(generation); },
                            [this]() { return staff(); }},
                           [this]() { return isRoot(); },
                           {}});
    connect(processing_, &BankTicketProcessing::changed, this, &BankTicketsScreenState::changed);
    // After a confirmed operation the list is read again.
    connect(processing_, &BankTicketProcessing::refreshRequested, this, &BankTicketsScreenState::load);
    if (holders_.auth)
        connect(holders_.auth, &AuthProvider::changed, this, &BankTicketsScreenState::checkScope);
    if (holders_.wallet) {
        // The starting generation is recorded before connecting, so that the first ordinary
        // notification is not taken for a reset.
        walletGeneration_ = holders_.wallet->generation();
        connect(holders_.wallet, &WalletProvider::changed, this, &BankTicketsScreenState::followWallet);
    }
    // Reads the first scope. scopeRead_ is still false, so this takes the full path and
    // generation_ leaves the constructor as 1.
    checkScope();
}

BankTicketsScreenState::~BankTicketsScreenState() = default;

QVariantList BankTicketsScreenState::filterOptions()
{
    return BankRules::choices({{"pending", "En attente"},
                               {"all", "Tous les tickets"},
                               {"printed", "Imprimes"},
                               {"presented", "Presentes"},
                               {"validated", "Valides"},
                               {"completed", "Termines"},
                               {"paid", "Payés"},
                               {"expired", "Expires"},
                               {"cancelled", "Annules"}});
}

std::optional<QString> BankTicketsScreenState::statusSent(const QString &filter)
{
    // An unset filter is treated like "pending", whereas "all" is sent as that word.
    if (filter.isEmpty() || filter == u"pending")
        return std::nullopt;
    return filter;
}

int BankTicketsScreenState::filterIndex() const
{
    const QVariantList options = filterOptions();
    for (qsizetype i = 0; i < options.size(); ++i) {
        if (options.at(i).toMap().value(QStringLiteral("value")).toString() == filter_)
            return int(i);
    }
    // Index 0 is "pending", the initial filter. As chooseFilter accepts only offered values, the
    // loop finds filter_ before getting here.
    return 0;
}

void BankTicketsScreenState::checkScope()
{
    const AuthProvider *auth = holders_.auth;
    const QString key = BankTellerScreenState::scopeKeyOf(auth);
    // scopeRead_ is needed beside the key: a first key that is empty would equal the initial
    // scopeKey_ and the first reading would be skipped. An unchanged scope keeps the running
    // opening but still notifies.
    if (scopeRead_ && key == scopeKey_) {
        Q_EMIT changed();
        return;
    }
    scopeRead_ = true;
    scopeKey_ = key;
    actorId_ = auth ? auth->userIdText() : QString();
    // The new actor and generation are in place before the reset, so whatever it triggers already
    // sees them. An opening begun at generation 3 now meets 4, and actorIsCurrent(3) is false.
    ++generation_;
    // An opening of the previous actor ends at its next test.
    processing_->reset();
    Q_EMIT changed();
}

void BankTicketsScreenState::followWallet()
{
    const qint64 generation = holders_.wallet ? holders_.wallet->generation() : 0;
    if (generation != walletGeneration_) {
        // Stored before the reload, otherwise each later notification would look like another
        // reset and load again. It is stored for a hidden page too, which does not load here.
        walletGeneration_ = generation;
        // The holder was reset and emptied its list: an open page reads
        // its tickets again.
        if (started_ && pageCurrent_)
            load();
    }
    Q_EMIT changed();
}

bool BankTicketsScreenState::actorIsCurrent(qint64 generation) const
{
    // The number catches a scope that changed and then changed back to the same user, which the id
    // alone would miss. The second test asks the auth holder directly and does not depend on
    // checkScope having run.
    return generation == generation_ && BankTellerScreenState::actorHolds(holders_.auth, actorId_);
}

std::optional<OrderedJson> BankTicketsScreenState::staff() const
{
    return BankTellerScreenState::staffOf(holders_.wallet);
}

bool BankTicketsScreenState::isRoot() const
{
    return holders_.auth && AppPermissions::parseRole(holders_.auth->userTypeText()) == AppRole::root;
}

void BankTicketsScreenState::load()
{
    // A QCoro task starts at once and runs on after its Task object is destroyed, so leaving this
    // function does not cancel the load.
    QCoro::Task<void> running = loadTask();
    Q_UNUSED(running);
}

QCoro::Task<void> BankTicketsScreenState::loadTask()
{
    // Set even when there is no wallet to ask: it records that the page wanted its list, which
    // followWallet requires before it loads again after a reset.
    started_ = true;
    QPointer<WalletProvider> wallet = holders_.wallet;
    if (!wallet)
        co_return;
    // The filter is read before the wait, and no member is touched after it, so the page may be
    // destroyed while the desk is still loading.
    QCoro::Task<void> loading = wallet->desk()->loadBankTickets(true, false, statusSent(filter_));
    co_await std::move(loading);
}

void BankTicketsScreenState::chooseFilter(const QString &value)
{
    if (value.isEmpty() || !BankRules::offers(filterOptions(), value))
        return;
    // Must be stored before load, which reads filter_ straight away. Choosing the current filter
    // again is not cut short: it reloads the list.
    filter_ = value;
    Q_EMIT changed();
    load();
}

void BankTicketsScreenState::openTicket(int index)
{
    if (!holders_.wallet || processing_->opening() || actorId_.isEmpty() || !actorIsCurrent(generation_))
        return;
    // The index is the one cards() wrote into the card. It is looked up in the list as it stands
    // now, hence the range test for a list that shrank in the meantime.
    const QList<BankTicket> &tickets = holders_.wallet->desk()->bankTickets();
    if (index < 0 || index >= tickets.size())
        return;
    processing_->openRecord(BankTicketRecord::of(tickets.at(index)));
}

void BankTicketsScreenState::setPageCurrent(bool value)
{
    if (pageCurrent_ == value)
        return;
    pageCurrent_ = value;
    Q_EMIT changed();
}

bool BankTicketsScreenState::loading() const
{
    return holders_.wallet && holders_.wallet->desk()->isLoadingBankTickets();
}

QString BankTicketsScreenState::errorText() const
{
    return holders_.wallet ? holders_.wallet->errorText() : QString();
}

bool BankTicketsScreenState::showLoading() const
{
    // A reload over existing cards keeps them on screen: this flag and showEmpty are both false as
    // soon as there is one card, and they are never true together.
    return loading() && cards().isEmpty();
}

bool BankTicketsScreenState::showEmpty() const
{
    return !loading() && cards().isEmpty();
}

bool BankTicketsScreenState::opening() const
{
    return processing_->opening();
}

QVariantList BankTicketsScreenState::cards() const
{
    QVariantList list;
    if (!holders_.wallet)
        return list;
    const QList<BankTicket> &tickets = holders_.wallet->desk()->bankTickets();
    for (qsizetype i = 0; i < tickets.size(); ++i) {
        QVariantMap card = cardOf(tickets.at(i));
        // The position in the desk's list, which openTicket expects back.
        card.insert(QStringLiteral("index"), int(i));
        list.append(card);
    }
    return list;
}

QVariantMap BankTicketsScreenState::cardOf(const BankTicket &ticket)
{
    const bool deposit = ticket.isDeposit();
    // Falls from the ticket's own label to the user's full name, then to the user id, so the kind
    // line ends blank only when all three are empty.
    QString customer = ticket.customerLabelText();
    if (customer.isEmpty() && ticket.user())
        customer = ticket.user()->fullName();
    if (customer.isEmpty())
        customer = ticket.userId();
    // A deposit shows what is credited when the net amount is known: with amount 100 and net
    // amount 98 the card reads 98. A withdrawal shows its full amount.
    const double shown = deposit && ticket.netAmount() ? *ticket.netAmount() : ticket.amount();
    QString branch = ticket.branchNameText();
    if (branch.isEmpty())
        branch = ticket.bankNameText();
    if (branch.isEmpty())
        branch = QStringLiteral("Guichet");
    const QString creator = ticket.depositCreatorText();
    const QString reviewer = ticket.depositReviewerText();
    const QString expiry = ticket.expiresAtText();
    const QString currency = ticket.currency().isEmpty() ? QStringLiteral("USD") : ticket.currency();
    const QString created = ticket.createdAtText();
    // Optional lines stay wholly empty when their source is, so that prefixes such as "Expire " or
    // "Créé par " never stand alone and an empty time is not sent to the formatter.
    return {
        {QStringLiteral("title"), deposit ? QStringLiteral("Dépôt bancaire") : QStringLiteral("Retrait bancaire")},
        {QStringLiteral("kind"), (deposit ? QStringLiteral("Depot cash") : QStringLiteral("Retrait cash"))
                                     + QStringLiteral(" - ") + customer},
        {QStringLiteral("createdAt"), created.isEmpty() ? QString() : Formatter::formatServiceTime(created)},
        {QStringLiteral("creator"), creator.isEmpty() ? QString() : QStringLiteral("Créé par ") + creator},
        {QStringLiteral("reviewer"), reviewer.isEmpty() ? QString() : QStringLiteral("Validé par ") + reviewer},
        {QStringLiteral("amount"), Formatter::formatCurrencyAmount(currency, shown)},
        {QStringLiteral("statusLabel"), BankTicketText::statusLabel(ticket.status()).toUpper()},
        {QStringLiteral("statusRole"), BankRules::statusRole(ticket.status())},
        {QStringLiteral("icon"), deposit ? QStringLiteral("south_west") : QStringLiteral("north_east")},
        {QStringLiteral("branch"), branch},
        {QStringLiteral("fee"), QStringLiteral("Frais ") + Formatter::formatCurrencyAmount(currency, ticket.fee())},
        {QStringLiteral("expiry"), expiry.isEmpty() ? QString() : QStringLiteral("Expire ") + Formatter::formatServiceTime(expiry)},
    };
}
