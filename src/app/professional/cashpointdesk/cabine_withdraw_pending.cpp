// The cash point's authorised withdrawals: the pending tickets read, page
// after page.

#include "professional/cashpointdesk/cabine_withdraw_screen_state.h"
#include "professional/cashpointdesk/cabine_withdraw_screen_state_internal.h"

// ---- authorised withdrawals --------------------------------------------------------------

namespace {

// The amount must be a JSON string, so a row carrying it as a number fails. One failing row makes
// the caller reject the whole answer.
bool validRow(const OrderedJson &row)
{
    if (!row.isObject())
        return false;
    for (const auto key : {u"amount", u"ticket_id", u"ticket_code"}) {
        const OrderedJson *value = row.find(key);
        if (!value || !value->isString())
            return false;
    }
    const OrderedJson *currency = row.find(u"currency");
    return currency && currency->isString() && (currency->toString() == u"USD" || currency->toString() == u"CDF");
}

} // namespace

QCoro::Task<void> CabineWithdrawScreenState::loadPendingTask(bool more)
{
    if (listLoading_ || cabineId_.isEmpty() || actorId_.isEmpty() || busy_)
        co_return;
    const QString key = contextKey();
    if (!current(key))
        co_return;
    const std::shared_ptr<bool> alive = alive_;
    // The answer counts only while this number is still the latest, which is checked again after
    // the await.
    const quint64 generation = ++listGeneration_;
    // The next page starts after the rows already held: with 20 held, the offset is 20.
    const int offset = more ? int(pending_.size()) : 0;
    listLoading_ = true;
    listError_.clear();
    Q_EMIT changed();
    const QString actor = actorId_;
    const QString cabine = cabineId_;
    std::optional<QString> failure;
    try {
        const OrderedJson answer = co_await service().cabineTickets(actor, cabine, offset);
        if (*alive && current(key) && generation == listGeneration_) {
            const OrderedJson tickets = answer.value(u"tickets");
            bool valid = tickets.isArray();
            if (valid) {
                for (const OrderedJson &row : tickets.elements())
                    valid = valid && validRow(row);
            }
            // Thrown before pending_ is touched; the handler below turns it into the list's error.
            if (!valid)
                throw WalletException(QStringLiteral("La liste des retraits ne peut pas être vérifiée."));
            std::vector<OrderedJson> merged;
            if (more)
                merged = pending_;
            for (const OrderedJson &row : tickets.elements()) {
                const QString id = textOf(row, u"ticket_id");
                // Rows are matched by ticket_id, as pages can overlap: A, B held and B, C received
                // give A, the newer B, then C. A fresh load starts from an empty list and so
                // replaces everything.
                auto held = std::find_if(merged.begin(), merged.end(),
                                         [&id](const OrderedJson &m) { return textOf(m, u"ticket_id") == id; });
                if (held != merged.end())
                    *held = row;
                else
                    merged.push_back(row);
            }
            pending_ = std::move(merged);
            bool whole = false;
            const int total = textOf(answer, u"total").toInt(&whole);
            // A total that is missing, negative or not a whole number is replaced by the count of
            // rows held.
            total_ = whole && total >= 0 ? total : int(pending_.size());
        }
    } catch (const WalletException &error) {
        failure = serviceMessageMoney(error.message());
    } catch (...) {
        failure = unknownText;
    }
    // The shared flag outlives this object, so it must be read before any member.
    if (!*alive)
        co_return;
    // A failed further page also empties the pages loaded earlier, so the error never stands
    // beside old rows.
    if (failure && current(key) && generation == listGeneration_) {
        pending_.clear();
        total_ = 0;
        listError_ = *failure;
    }
    // Only the load that still matches the held key and generation may end the loading state.
    if (heldKey_ && *heldKey_ == key && generation == listGeneration_)
        listLoading_ = false;
    Q_EMIT changed();
    Q_EMIT pendingChanged();
}
