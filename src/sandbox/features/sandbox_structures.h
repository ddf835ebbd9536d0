#pragma once

// What the structures features give each other: the cash point records an
// owner registered, as the list of his cash points shows them, and the
// international transfers of an agency.

#include "sandbox_handlers.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

class SandboxContext;
struct SandboxCaller;
struct SandboxUser;

namespace SandboxStructures {

QJsonArray ownedCabines(SandboxContext &c, const SandboxUser &owner);
// One of them by its id, as the list shows it; none for another owner's.
std::optional<QJsonObject> ownedCabine(SandboxContext &c, const SandboxUser &owner, const QString &agencyId);

// The fee of an agency route, national or international, as its grid
// states it ("Zorvane 10%"): the service takes a tenth, the agency keeps
// the rest, its share rounded down to what the currency moves by so that
// no balance holds a fraction of a cent.
struct RouteFeeShares {
    qint64 agency = 0;
    qint64 service = 0;
};
inline RouteFeeShares routeFeeShares(qint64 fee, const QString &currency)
{
    const qint64 step = SandboxHandlers::currencyStep(currency);
    const qint64 agency = fee * 9 / 10 / step * step;
    return {agency, fee - agency};
}

// The international transfers an agency sent (the agency desk's), newest
// first: what its dashboard and its revenue report both count.
struct AgencyTransfer {
    QString recipientName;
    QString senderId;
    qint64 amountUnits = 0;
    qint64 feeUnits = 0;
    QString status;
    QString createdAt;
    QString id;
    QString destinationCountry;

    // What the payout asks for and the sender's notification gives: the
    // eight first letters and digits of the id.
    QString reference() const { return id.left(8).toUpper(); }
    qint64 agencyShare() const { return routeFeeShares(feeUnits, QStringLiteral("USD")).agency; }
    qint64 platformShare() const { return feeUnits - agencyShare(); }
};
QList<AgencyTransfer> internationalTransfers(SandboxContext &c, const QString &agencyId);

// What those transfers add up to (all in dollars).
struct AgencyTotals {
    qint64 count = 0;
    qint64 volumeUnits = 0;
    qint64 feeUnits = 0;
    qint64 agencyUnits = 0;
    // Sent, not paid out yet.
    qint64 pendingUnits = 0;

    qint64 platformUnits() const { return feeUnits - agencyUnits; }
};
inline AgencyTotals totalsOf(const QList<AgencyTransfer> &transfers)
{
    AgencyTotals totals;
    for (const AgencyTransfer &t : transfers) {
        ++totals.count;
        totals.volumeUnits += t.amountUnits;
        totals.feeUnits += t.feeUnits;
        totals.agencyUnits += t.agencyShare();
        if (t.status == u"funded")
            totals.pendingUnits += t.amountUnits;
    }
    return totals;
}

// The active national routes (origin and destination in one country) in
// `currency` that a transfer may take: the agency's own when `agencyId` is
// given (one the caller owns or works at, refused otherwise), every active
// agency's otherwise.
QJsonArray nationalRoutes(SandboxContext &c, const SandboxCaller &caller, const QString &agencyId, const QString &currency);

// Refuses an amount outside a route's limits (its minimum and maximum
// texts; no maximum when zero): 400 `amount_out_of_range`.
void requireWithinRoute(qint64 units, const QString &minimum, const QString &maximum, const QString &currency);
// What a route of an agency's fee grid takes on top of `units`: its fixed
// fee, or its fraction ("0.025000") of the amount, rounded up to the
// currency's step.
qint64 routeFee(const QString &mode, const QString &percent, const QString &fixed, qint64 units, const QString &currency);

// The tills of agencies and cash points (tables agency_tills and
// cabine_tills): the closures a structure recorded in `currency`, newest
// first (60 at most), as its closures page lists them; and the refusal of a
// second opening (or closure) of the same day and currency, 409
// `till_already_recorded`.
QJsonArray tillClosures(SandboxContext &c, const QString &table, const QString &structureId, const QString &currency);
void requireTillFree(SandboxContext &c, const QString &table, const QString &structureId, const QString &day,
                     const QString &currency, bool opening);

} // namespace SandboxStructures
