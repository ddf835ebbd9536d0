/*
 * Serves the till pages from the wallet holder's desk, read again at each call, so nothing goes
 * stale here. Without a wallet it reports not busy, no error and no summary. A notification from
 * the holders ends in changed(), after a reload() when the holder was reset.
 */
#include "structure_cash_closure_state.h"

#include "foundation/wallet/wallet_provider.h"

StructureCashClosureState::StructureCashClosureState(WalletDesk::Structure kind, PaymentHolders holders,
                                                     QObject *parent)
    : QObject(parent), kind_(kind), holders_(std::move(holders))
{
    holders_.listen(this, [this] {
        // The holder drops the answers in flight when it is reset (another
        // account bound): an open page loads again.
        const qint64 generation = holders_.wallet ? holders_.wallet->generation() : 0;
        // reload() is left to the subclass and must store the new generation in generation_, or
        // each later notification would load again.
        if (loaded_ && generation != generation_)
            reload();
        Q_EMIT changed();
    });
}

StructureCashClosureState::~StructureCashClosureState() = default;

bool StructureCashClosureState::busy() const
{
    return holders_.wallet && holders_.wallet->desk()->isLoadingAgency();
}

QString StructureCashClosureState::errorText() const
{
    return holders_.wallet ? holders_.wallet->errorText() : QString();
}

bool StructureCashClosureState::hasSummary() const
{
    if (!holders_.wallet)
        return false;
    const WalletDesk *desk = holders_.wallet->desk();
    return kind_ == WalletDesk::Structure::Agency ? desk->agencyTodaySummary().has_value()
                                                  : desk->cabineTodaySummary().has_value();
}
