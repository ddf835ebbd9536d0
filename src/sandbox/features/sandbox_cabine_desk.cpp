// The cash point desk: its list and dashboard (the operations of the cash
// point), and the funding from the owner's wallet, which is the owner's and
// refused to the cash point's agent.

#include "sandbox_cabine_internal.h"

namespace SandboxCabineFeature {

// GET /v1/cabine/my-cabines
SandboxReply myCabines(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    QJsonArray rows;
    if (const std::optional<SandboxDemoUser> cabine = cabineOf(caller.user.id))
        rows.append(cabineRow(c, *cabine));
    // The cash points the caller registered as their owner.
    for (const QJsonValue &owned : SandboxStructures::ownedCabines(c, caller.user))
        rows.append(owned);
    return SandboxReply::ok({{QStringLiteral("cabines"), rows}});
}

QList<Operation> operationsOf(SandboxContext &c, const QString &agencyId, int limit)
{
    QSqlQuery q = c.store().exec(QStringLiteral("SELECT id, kind, customer_name, amount_units, fee_units, currency,"
                                                " created_at FROM cabine_operations WHERE agency_id = ?"
                                                " ORDER BY created_at DESC LIMIT ?"),
                                 {agencyId, limit});
    QList<Operation> list;
    while (q.next())
        list.append({q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toLongLong(),
                     q.value(4).toLongLong(), q.value(5).toString(), q.value(6).toString()});
    return list;
}

// The dashboard of a cash point its owner registered and activated: its
// record with the owner's right to operate once it is active, its balance,
// its one point of service and no operation yet.
SandboxReply ownedCabineDashboard(const QJsonObject &record)
{
    QJsonObject cabine = record;
    const bool active = record.value(QLatin1String("status")).toString() == u"active";
    cabine.insert(QStringLiteral("permissions"), QJsonObject{{QStringLiteral("can_operate"), active}});
    const QJsonObject summary{{QStringLiteral("total_transfers"), 0},
                              {QStringLiteral("total_amount"), QStringLiteral("0.0000")},
                              {QStringLiteral("cabine_fees"), QStringLiteral("0.0000")},
                              {QStringLiteral("zorvane_fees"), QStringLiteral("0.0000")},
                              {QStringLiteral("pending_amount"), QStringLiteral("0.0000")}};
    const QJsonArray balances{QJsonObject{{QStringLiteral("currency"), record.value(QLatin1String("balance_currency"))},
                                          {QStringLiteral("balance"), record.value(QLatin1String("current_balance"))}}};
    const QString street = record.value(QLatin1String("address_line")).toString();
    const QJsonArray locations{QJsonObject{{QStringLiteral("location_id"), record.value(QLatin1String("agency_id"))},
                                           {QStringLiteral("location_name"), record.value(QLatin1String("agency_name"))},
                                           {QStringLiteral("city"), record.value(QLatin1String("city"))},
                                           {QStringLiteral("address_line"), street},
                                           {QStringLiteral("is_active"), active}}};
    return SandboxReply::ok({{QStringLiteral("cabine"), cabine},
                             {QStringLiteral("summary"), summary},
                             {QStringLiteral("balances"), balances},
                             {QStringLiteral("locations"), locations},
                             {QStringLiteral("routes"), QJsonArray{}},
                             {QStringLiteral("recent_transfers"), QJsonArray{}},
                             {QStringLiteral("generated_at"), SandboxStore::now()}});
}

// GET /v1/cabine/dashboard
SandboxReply dashboard(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    // A cash point the caller owns (registered through /v1/cabine/register).
    if (const std::optional<QJsonObject> owned =
            SandboxStructures::ownedCabine(c, caller.user, c.query(QStringLiteral("agency_id"))))
        return ownedCabineDashboard(*owned);
    const SandboxDemoUser cabine = staffCabine(caller, c.query(QStringLiteral("agency_id")));
    const QList<Operation> operations = operationsOf(c, cabine.id, 200);
    qint64 volume = 0;
    qint64 fees = 0;
    qint64 cabineFees = 0;
    QJsonArray recent;
    for (const Operation &op : operations) {
        const FeeHalves halves = feeHalves(op.fee, op.currency);
        if (op.currency == u"USD") {
            volume += op.amount;
            fees += op.fee;
            cabineFees += halves.desk;
        }
        // A row says what the cash point's balance got: a withdrawal paid
        // out brings its amount and the cash point's commission.
        const qint64 credited = op.kind == u"cash_withdrawal" ? op.amount + halves.desk : op.amount;
        if (recent.size() < 20)
            recent.append(QJsonObject{{QStringLiteral("recipient_name"), op.customerName},
                                      {QStringLiteral("amount"), SandboxMoney::text(credited)},
                                      {QStringLiteral("fee_amount"), SandboxMoney::text(op.fee)},
                                      {QStringLiteral("currency"), op.currency},
                                      {QStringLiteral("status"), QStringLiteral("paid")},
                                      {QStringLiteral("created_at"), op.createdAt},
                                      {QStringLiteral("operation_kind"), op.kind}});
    }
    const QJsonObject summary{{QStringLiteral("total_transfers"), operations.size()},
                              {QStringLiteral("total_amount"), SandboxMoney::text(volume)},
                              {QStringLiteral("cabine_fees"), SandboxMoney::text(cabineFees)},
                              {QStringLiteral("zorvane_fees"), SandboxMoney::text(fees - cabineFees)},
                              {QStringLiteral("pending_amount"), QStringLiteral("0.0000")}};
    QJsonArray balances;
    for (const QString &currency : {QStringLiteral("USD"), QStringLiteral("CDF")})
        balances.append(QJsonObject{{QStringLiteral("currency"), currency},
                                    {QStringLiteral("balance"), SandboxMoney::text(c.balanceUnits(cabine.accountId, currency))}});
    const QJsonArray locations{QJsonObject{{QStringLiteral("location_id"), cabine.id},
                                           {QStringLiteral("location_name"), cabine.displayName()},
                                           {QStringLiteral("city"), QStringLiteral("Kinshasa")},
                                           {QStringLiteral("address_line"), QStringLiteral("Avenue Kanda-Kanda, Matonge")},
                                           {QStringLiteral("is_active"), true}}};
    return SandboxReply::ok({{QStringLiteral("cabine"), cabineRow(c, cabine)},
                             {QStringLiteral("summary"), summary},
                             {QStringLiteral("balances"), balances},
                             {QStringLiteral("locations"), locations},
                             {QStringLiteral("routes"), QJsonArray{}},
                             {QStringLiteral("recent_transfers"), recent},
                             {QStringLiteral("generated_at"), SandboxStore::now()}});
}

// POST /v1/cabine/fund-from-wallet
SandboxReply fundFromWallet(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    staffCabine(caller, bodyText(c.body(), "agency_id"));
    requireUnits(c.body().value(QLatin1String("amount")));
    requireCurrency(c.body().value(QLatin1String("currency")));
    throw refusal(403, QStringLiteral("Seul le propriétaire de la cabine peut l’alimenter depuis son compte personnel."),
                  QStringLiteral("cabine_owner_required"));
}

// The fee of a counter deposit: the cash point charges none, in either
// currency. The quote and the deposit both read it here, so that what is
// quoted is what is charged.
qint64 depositFee(qint64 /*units*/, const QString & /*currency*/)
{
    return 0;
}

} // namespace SandboxCabineFeature
