/*
 * Keeps a paged, filtered list of withdrawal tickets in step with the signed-in context and with
 * money movements. Context changes, filter changes, paging and retries all end in load(), which
 * numbers its run with generation_ and drops a reply once a later run, another owner or the
 * object's end has overtaken it. The data source is created late, on the first
 * dependenciesChanged(), because the beneficiary mode must be settled by then. The remaining
 * methods turn the stored tickets into rows, texts and routes for the page.
 */
#include "personal/withdrawal/withdrawal_tickets_screen_state.h"

#include "foundation/auth/auth_provider.h"
#include "personal/withdrawal/withdrawal_data_source.h"
#include "personal/withdrawal/withdrawal_records.h"
#include "client/core/wallet_exception.h"
#include "foundation/shell/exact_money.h"
#include "foundation/wallet/wallet_provider.h"

#include <QPointer>
#include <QSet>
#include <QUrl>
#include <QVariantMap>

using namespace Withdrawal;

WithdrawalTicketsScreenState::WithdrawalTicketsScreenState(QObject *parent)
    : WithdrawalTicketsScreenState(PaymentHolders::fromApp(), parent)
{
}

WithdrawalTicketsScreenState::WithdrawalTicketsScreenState(PaymentHolders holders, QObject *parent)
    : QObject(parent)
    , holders_(std::move(holders))
{
    holders_.listen(this, [this] { dependenciesChanged(); });
    // A ticket made or cancelled from any page (money reserved or given
    // back): the list reads again, under the filter chosen.
    if (holders_.wallet)
        connect(holders_.wallet, &WalletProvider::moneyMoved, this, [this] {
            // Without a source the first load has not been set up yet, and dependenciesChanged()
            // will start it.
            if (source_)
                reload();
        });
    // Queued so that QML can set beneficiaryMode after construction and before the source is built
    // with it.
    QMetaObject::invokeMethod(this, [this] { dependenciesChanged(); }, Qt::QueuedConnection);
}

WithdrawalTicketsScreenState::~WithdrawalTicketsScreenState()
{
    ++generation_;
}

void WithdrawalTicketsScreenState::setBeneficiaryMode(bool on)
{
    // The source receives the mode when it is created, so a later change would leave title and
    // data disagreeing; it is ignored instead.
    if (on == beneficiaryMode_ || source_)
        return;
    beneficiaryMode_ = on;
    Q_EMIT changed();
}

QString WithdrawalTicketsScreenState::title() const
{
    return beneficiaryMode_ ? QStringLiteral("Retraits envoyés à mes proches") : QStringLiteral("Mes tickets de retrait");
}

QVariantList WithdrawalTicketsScreenState::filters()
{
    const std::pair<const char *, const char *> all[] = {
        {"active", "Actifs"}, {"expired", "Expirés"}, {"finalized", "Finalisés"}, {"all", "Tous les tickets"}};
    QVariantList list;
    for (const auto &[value, label] : all)
        list.append(QVariantMap{{QStringLiteral("value"), QString::fromUtf8(value)},
                                {QStringLiteral("text"), QString::fromUtf8(label)}});
    return list;
}

void WithdrawalTicketsScreenState::dependenciesChanged()
{
    const bool created = !source_;
    if (created)
        source_ = std::make_unique<ApiWithdrawalDataSource>(holders_, beneficiaryMode_);
    const QString key = source_->contextKey();
    // A notification that leaves the context key unchanged keeps the list and its paging as they
    // are. The first call passes through even so, since it has just created the source.
    if (!created && contextKey_ == key)
        return;
    // Moving the number on makes a reply still under way for the former context stale at once,
    // before the queued reload starts.
    ++generation_;
    contextKey_ = key;
    tickets_.clear();
    total_ = 0;
    nextOffset_ = 0;
    error_.reset();
    loading_ = true;
    Q_EMIT changed();
    // Queued on the page itself: nothing runs once it is gone.
    QMetaObject::invokeMethod(this, [this] { reload(); }, Qt::QueuedConnection);
}

void WithdrawalTicketsScreenState::setFilter(const QString &filter)
{
    if (filter.isEmpty() || filter == filter_)
        return;
    // The value must be one of those in filters(), so an unknown word from QML never reaches the
    // service as a status.
    bool known = false;
    for (const QVariant &entry : filters())
        known = known || entry.toMap().value(QStringLiteral("value")).toString() == filter;
    if (!known)
        return;
    filter_ = filter;
    Q_EMIT changed();
    reload();
}

void WithdrawalTicketsScreenState::reload()
{
    // A QCoro task starts running when called and goes on after its handle is dropped, so no one
    // has to await it.
    QCoro::Task<> loading = load(false);
    Q_UNUSED(loading);
}

void WithdrawalTicketsScreenState::loadMore()
{
    if (loading_ || !canLoadMore())
        return;
    QCoro::Task<> loading = load(true);
    Q_UNUSED(loading);
}

void WithdrawalTicketsScreenState::retry()
{
    // A failed next page left nextOffset_ and the tickets untouched, so repeating with the same
    // flag asks for that same page again.
    QCoro::Task<> loading = load(lastAppend_);
    Q_UNUSED(loading);
}

// Loads one page, replacing the list or adding to it. Owner, filter and offset are copied before
// the wait, because the members may change while the reply is on its way.
QCoro::Task<> WithdrawalTicketsScreenState::load(bool append)
{
    if (!source_)
        co_return;
    QPointer<WithdrawalTicketsScreenState> self(this);
    const qint64 generation = ++generation_;
    const QString owner = source_->ownerId();
    const QString status = filter_;
    const int offset = append ? nextOffset_ : 0;
    loading_ = true;
    error_.reset();
    lastAppend_ = append;
    if (!append) {
        tickets_.clear();
        total_ = 0;
        nextOffset_ = 0;
    }
    Q_EMIT changed();
    try {
        QCoro::Task<OrderedJson> reading = source_->tickets(status, offset);
        const OrderedJson reply = co_await std::move(reading);
        // self is tested first since the object may be gone after the wait. An overtaken run
        // leaves loading_ alone: the newer run owns it.
        if (!self || generation != generation_ || source_->ownerId() != owner)
            co_return;
        const OrderedJson list = reply.isObject() ? reply.value(u"tickets") : OrderedJson();
        if (!list.isArray())
            throw std::runtime_error("tickets");
        std::vector<OrderedJson> page;
        for (const OrderedJson &element : list.elements())
            if (element.isObject())
                page.push_back(element);
        std::vector<OrderedJson> merged = append ? tickets_ : std::vector<OrderedJson>();
        merged.insert(merged.end(), page.begin(), page.end());
        // Tickets created between two reads shift the pages, so the next page can repeat a ticket
        // already held. The first copy is kept, along with its position.
        QSet<QString> seen;
        std::vector<OrderedJson> unique;
        for (const OrderedJson &ticket : merged) {
            const QString id = field(ticket, u"ticket_id");
            if (seen.contains(id))
                continue;
            seen.insert(id);
            unique.push_back(ticket);
        }
        tickets_ = std::move(unique);
        bool ok = false;
        const int said = field(reply, u"total").toInt(&ok);
        total_ = ok ? said : int(tickets_.size());
        // The offset counts rows received, not rows kept: 20 rows at offset 20 give 40 even if one
        // was a duplicate. An empty page sets it to the total, which makes canLoadMore() false and
        // ends the paging.
        nextOffset_ = page.empty() ? total_ : offset + int(page.size());
    } catch (...) {
        if (self && generation == generation_ && source_->ownerId() == owner)
            error_ = failureText(std::current_exception());
    }
    if (self && generation == generation_ && source_->ownerId() == owner) {
        loading_ = false;
        Q_EMIT changed();
    }
}

QVariantList WithdrawalTicketsScreenState::tickets() const
{
    QVariantList list;
    for (const OrderedJson &ticket : tickets_) {
        const bool beneficiary = field(ticket, u"payout_kind") == u"beneficiary";
        const QString code = field(ticket, u"ticket_code");
        list.append(QVariantMap{
            {QStringLiteral("ticketId"), field(ticket, u"ticket_id")},
            {QStringLiteral("amount"), financialMoneyText(field(ticket, u"amount"), field(ticket, u"currency"))},
            {QStringLiteral("status"), statusLabel(ticket)},
            {QStringLiteral("beneficiary"),
             beneficiary ? QStringLiteral("Bénéficiaire : ") + field(ticket, u"beneficiary_name") : QString()},
            {QStringLiteral("code"), code.isEmpty() ? QStringLiteral("Code indisponible") : code},
            {QStringLiteral("created"), QStringLiteral("Créé le ") + dateText(ticket.value(u"created_at"))}});
    }
    return list;
}

QString WithdrawalTicketsScreenState::countLine() const
{
    if (tickets_.empty())
        return {};
    // The plural follows the total, not the number loaded: "1 sur 1 ticket", but "20 sur 45
    // tickets".
    return QString::number(tickets_.size()) + QStringLiteral(" sur ") + QString::number(total_)
        + (total_ >= 2 ? QStringLiteral(" tickets") : QStringLiteral(" ticket"));
}

QString WithdrawalTicketsScreenState::withdrawRoute() const
{
    return beneficiaryMode_ ? QStringLiteral("/withdraw?mode=beneficiary") : QStringLiteral("/withdraw");
}

QString WithdrawalTicketsScreenState::ticketRoute(const QString &ticketId) const
{
    // Encoding keeps an id within one path segment: "a/b" becomes "a%2Fb".
    return QStringLiteral("/withdraw/tickets/") + QString::fromLatin1(QUrl::toPercentEncoding(ticketId));
}
