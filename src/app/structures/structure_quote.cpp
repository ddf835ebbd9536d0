/*
 * Reads an activation quote from the desk and stores it only if nothing it depends on changed
 * during the wait. The read number, session generation, structure id and tier are captured before
 * the request and compared afterwards.
 */
#include "structures/structure_quote.h"

#include "wallet/wallet_provider.h"

namespace {

QString structureQuoteSelected(const QPointer<WalletProvider> &wallet, WalletDesk::Structure kind)
{
    WalletDesk *desk = wallet ? wallet->desk() : nullptr;
    if (!desk)
        return {};
    return kind == WalletDesk::Structure::Agency ? desk->selectedAgencyIdText() : desk->selectedCabineIdText();
}

} // namespace

QCoro::Task<bool> refreshStructureQuote(QPointer<QObject> owner, StructureQuote *quote,
                                        QPointer<WalletProvider> wallet, WalletDesk::Structure kind,
                                        const QString *tier)
{
    WalletDesk *desk = wallet ? wallet->desk() : nullptr;
    if (!owner || !desk)
        co_return false;
    // Numbers this read: if read 2 starts while read 1 waits, read 1 finds latest at 2 and leaves
    // the quote untouched.
    const int n = ++quote->latest;
    const QString id = structureQuoteSelected(wallet, kind);
    const qint64 generation = wallet->generation();
    const QString asked = *tier;
    if (id.isEmpty()) {
        quote->forget();
        quote->loading = false;
        co_return true;
    }
    quote->loading = true;
    ++quote->requests;
    std::optional<OrderedJson> answer;
    try {
        QCoro::Task<std::optional<OrderedJson>> asking = desk->getActivationQuote(kind, asked);
        answer = co_await std::move(asking);
    } catch (...) {
        answer.reset();
    }
    if (!owner || quote->latest != n)
        co_return false;
    quote->loading = false;
    // Loading has already ended here, even if the answer is dropped. A failed read that still
    // matches stores an empty answer under its id and tier.
    if (wallet && wallet->generation() == generation && structureQuoteSelected(wallet, kind) == id
        && *tier == asked) {
        quote->answer = answer;
        quote->structureId = id;
        quote->tierCode = asked;
    }
    co_return true;
}
