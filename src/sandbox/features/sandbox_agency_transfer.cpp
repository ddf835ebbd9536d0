#include "sandbox_feature.h"
#include "sandbox_handlers.h"
#include "sandbox_structures.h"

#include <QRandomGenerator>
#include <QSqlQuery>

// The national transfer through an agency route: the sender pays from his
// own wallet the amount and the route's fee, the fee is shared between the
// agency of the route and the service as its grid states it, the amount waits in the transfer until the beneficiary (the
// holder of the QR the sender scanned) picks it up in the destination
// city with the pick-up code that both their notifications give (and the
// console). Once per idempotency
// key; a replay answers the first receipt and moves nothing.
//
// The look-up of an international transfer before its payout at the
// counter lives here too: by its reference and pick-up code, the amount to
// hand over and the beneficiary, nothing said before the code matches.
//
// Demo rows: two national routes of Agence Gombe Internationale, in
// dollars, Kinshasa to Lubumbashi (1.5 %) and Kinshasa to Goma (3 USD).

namespace {

using namespace SandboxHandlers;

const QString gombe = QStringLiteral("a9e10000-0001-4a00-8000-000000000001");
const QString lubumbashiRoute = QStringLiteral("a9e10000-0008-4a00-8000-000000000008");
const QString gomaRoute = QStringLiteral("a9e10000-0009-4a00-8000-000000000009");

constexpr qint64 perMillion = 1000000;

QString bodyText(const QJsonObject &body, const char *key)
{
    return body.value(QLatin1String(key)).toString().trimmed();
}

// A route's fee fraction ("0.015000") in millionths; nullopt when it is
// not such a text.
std::optional<qint64> fractionMillionths(const QString &text)
{
    static const QRegularExpression form(QRegularExpression::anchoredPattern(QStringLiteral("([01])(?:\\.([0-9]{1,6}))?")));
    const QRegularExpressionMatch match = form.match(text.trimmed());
    if (!match.hasMatch())
        return std::nullopt;
    const qint64 whole = match.captured(1).toLongLong();
    const qint64 part = match.captured(2).leftJustified(6, u'0').toLongLong();
    const qint64 value = whole * perMillion + part;
    if (value > perMillion)
        return std::nullopt;
    return value;
}

QJsonObject routeJson(const QSqlQuery &q)
{
    return {{QStringLiteral("route_id"), q.value(0).toString()},
            {QStringLiteral("agency_id"), q.value(1).toString()},
            {QStringLiteral("agency_name"), q.value(2).toString()},
            {QStringLiteral("origin_country"), q.value(3).toString()},
            {QStringLiteral("destination_country"), q.value(4).toString()},
            {QStringLiteral("origin_city"), q.value(5).toString()},
            {QStringLiteral("destination_city"), q.value(6).toString()},
            {QStringLiteral("currency"), q.value(7).toString()},
            {QStringLiteral("fee_mode"), q.value(8).toString()},
            {QStringLiteral("agency_fee_percent"), q.value(9).toString()},
            {QStringLiteral("agency_fee_fixed"), q.value(10).toString()},
            {QStringLiteral("min_amount"), q.value(11).toString()},
            {QStringLiteral("max_amount"), q.value(12).toString()},
            {QStringLiteral("is_active"), true},
            {QStringLiteral("is_national"), true}};
}

const QString routeColumns = QStringLiteral(
    "SELECT r.id, r.agency_id, a.name, r.origin_country, r.destination_country, r.origin_city, r.destination_city,"
    " r.currency, r.fee_mode, r.agency_fee_percent, r.agency_fee_fixed, r.min_amount, r.max_amount"
    " FROM agency_routes r JOIN agencies a ON a.id = r.agency_id"
    " WHERE r.is_active = 1 AND r.origin_country = r.destination_country AND a.status = 'active'");

// The agency `id` that the caller owns or works at; refused otherwise.
void requireStaff(SandboxContext &c, const SandboxCaller &caller, const QString &id)
{
    QSqlQuery q = c.store().exec(QStringLiteral("SELECT 1 FROM agencies a WHERE a.id = ? AND (a.owner_user_id = ? OR EXISTS"
                                                " (SELECT 1 FROM agency_staff s WHERE s.agency_id = a.id AND s.user_id = ?"
                                                " AND s.is_active = 1))"),
                                 {id, caller.user.id, caller.user.id});
    if (!q.next())
        throw refusal(404, QStringLiteral("Agence introuvable."), QStringLiteral("agency_not_found"));
}

// A national transfer of this body priced along its route: the route's
// limits and fee, the beneficiary of the scanned QR, the sender's balance.
struct NationalPrice {
    qint64 units = 0;
    qint64 fee = 0;
    QString currency;
    QString routeId;
    QString agency;
    QString agencyName;
    QString origin;
    QString destination;
    SandboxUser beneficiary;
};

NationalPrice priceNational(SandboxContext &c, const SandboxCaller &caller, const QJsonObject &body)
{
    NationalPrice p;
    if (body.value(QLatin1String("source_account_id")).toString() != caller.user.accountId)
        throw accountForbidden();
    p.units = requireNumberUnits(body.value(QLatin1String("amount")));
    p.currency = requireCurrency(body.value(QLatin1String("currency")));
    requireCurrencyStep(p.units, p.currency);

    QSqlQuery route = c.store().exec(routeColumns + QStringLiteral(" AND r.id = ?"), {bodyText(body, "route_id")});
    if (!route.next())
        throw refusal(404, QStringLiteral("Route nationale introuvable ou inactive."), QStringLiteral("route_not_found"));
    p.routeId = route.value(0).toString();
    p.agency = route.value(1).toString();
    p.agencyName = route.value(2).toString();
    p.origin = route.value(5).toString();
    p.destination = route.value(6).toString();
    const QString asked = bodyText(body, "agency_id");
    if (!asked.isEmpty()) {
        requireStaff(c, caller, asked);
        if (asked != p.agency)
            throw refusal(409, QStringLiteral("Cette route n’appartient pas à l’agence choisie."),
                          QStringLiteral("route_agency_mismatch"));
    }
    if (route.value(7).toString() != p.currency)
        throw refusal(400, QStringLiteral("La devise ne correspond pas à la route choisie."),
                      QStringLiteral("currency_mismatch"));
    SandboxStructures::requireWithinRoute(p.units, route.value(11).toString(), route.value(12).toString(), p.currency);

    // The beneficiary is the holder of the QR the sender scanned.
    const QString named = bodyText(body, "recipient_name");
    if (named.isEmpty())
        throw refusal(400, QStringLiteral("Scannez le QR du bénéficiaire."), QStringLiteral("recipient_required"));
    const std::optional<SandboxUser> beneficiary = c.findRecipient(named);
    if (!beneficiary)
        throw refusal(404, QStringLiteral("Bénéficiaire introuvable. Scannez un QR Zorvane à jour."),
                      QStringLiteral("recipient_not_found"));
    p.beneficiary = *beneficiary;

    p.fee = SandboxStructures::routeFee(route.value(8).toString(), route.value(9).toString(), route.value(10).toString(),
                                        p.units, p.currency);
    if (c.balanceUnits(caller.user.accountId, p.currency) < p.units + p.fee)
        throw refusal(422, QStringLiteral("Solde insuffisant pour ce transfert."), QStringLiteral("insufficient_funds"));
    return p;
}

// POST /v1/agency/transfer/quote: what the transfer of this body takes from
// the sender, before the PIN; nothing moves.
SandboxReply nationalQuote(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    const NationalPrice p = priceNational(c, caller, c.body());
    return SandboxReply::ok({{QStringLiteral("success"), true},
                             {QStringLiteral("amount"), SandboxMoney::text(p.units)},
                             {QStringLiteral("fee"), SandboxMoney::text(p.fee)},
                             {QStringLiteral("total_amount"), SandboxMoney::text(p.units + p.fee)},
                             {QStringLiteral("currency"), p.currency},
                             {QStringLiteral("fee_payer"), QStringLiteral("sender")},
                             {QStringLiteral("route_id"), p.routeId},
                             {QStringLiteral("origin_city"), p.origin},
                             {QStringLiteral("destination_city"), p.destination},
                             {QStringLiteral("recipient_name"), p.beneficiary.name()}});
}

// POST /v1/agency/transfer
SandboxReply nationalTransfer(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    const QJsonObject &body = c.body();
    return c.once(caller, QStringLiteral("agency_transfer"), body, QStringLiteral("pin"), [&]() {
        const NationalPrice p = priceNational(c, caller, body);
        const qint64 units = p.units;
        const qint64 fee = p.fee;
        const QString &currency = p.currency;
        const QString &routeId = p.routeId;
        const QString &agency = p.agency;
        const QString &agencyName = p.agencyName;
        const QString &origin = p.origin;
        const QString &destination = p.destination;
        const SandboxUser *beneficiary = &p.beneficiary;

        const QString id = newId();
        const QString kind = QStringLiteral("agency_transfer");
        const QString held = SandboxLedger::heldPot(QStringLiteral("national_transfer:") + id);
        // The sender's receipt shows the amount and the route's fee apart:
        // the fee is shared between the route's agency and the service as
        // the grid states it, when the agency holds this currency; the
        // service's otherwise.
        const bool agencyHolds =
            c.store().scalar(QStringLiteral("SELECT balance_currency FROM agencies WHERE id = ?"), {agency}).toString()
            == currency;
        const QString feeHeld = SandboxLedger::heldPot(QStringLiteral("national_transfer_fee:") + id);
        const SandboxOperation operation = SandboxLedger::move(
            c.store(), {.from = caller.user.accountId,
                        .to = held,
                        .currency = currency,
                        .units = units,
                        .fee = fee,
                        .feeTo = agencyHolds ? feeHeld : QString(),
                        .kind = kind,
                        .fromText = QStringLiteral("Transfert national vers %1 (%2 → %3)")
                                        .arg(beneficiary->name(), origin, destination)});
        if (agencyHolds) {
            const SandboxStructures::RouteFeeShares shares = SandboxStructures::routeFeeShares(fee, currency);
            SandboxLedger::move(c.store(), {.from = feeHeld, .to = SandboxLedger::pot(u"agency", agency),
                                            .currency = currency, .units = shares.agency, .kind = kind,
                                            .operationId = operation.id});
            SandboxLedger::move(c.store(), {.from = feeHeld, .to = SandboxLedger::fees(), .currency = currency,
                                            .units = shares.service, .kind = kind, .operationId = operation.id});
        }
        const QString code = QString::number(QRandomGenerator::global()->bounded(10000000, 99999999));
        c.store().exec(QStringLiteral("INSERT INTO agency_national_transfers (id, agency_id, route_id, sender_id,"
                                      " beneficiary_id, currency, amount_units, fee_units, pickup_code, operation_id, status,"
                                      " created_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 'funded', ?)"),
                       {id, agency, routeId, caller.user.id, beneficiary->id, currency, units, fee, code, operation.id,
                        SandboxStore::now()});
        const QString amountText = SandboxMoney::shown(units, currency);
        // The pick-up code reaches the beneficiary, who presents it at the
        // counter, and the sender, who may pass it on.
        c.notify(caller.user.id, QStringLiteral("agency_transfer"), QStringLiteral("Transfert national"),
                 QStringLiteral("%1 envoyés à %2 (%3 → %4). Code de retrait %5 : à communiquer au bénéficiaire.")
                     .arg(amountText, beneficiary->name(), origin, destination, code));
        if (beneficiary->id != caller.user.id)
            c.notify(beneficiary->id, QStringLiteral("agency_transfer"), QStringLiteral("Transfert national à retirer"),
                     QStringLiteral("%1 vous attendent à %2 (%3). Code de retrait %4 : présentez-le au guichet.")
                         .arg(amountText, destination, agencyName, code));
        c.tell(QStringLiteral("Transfert national %1 pour %2 (%3 → %4) : code de retrait %5")
                      .arg(amountText, beneficiary->name(), origin, destination, code));
        return SandboxReply::ok({{QStringLiteral("success"), true},
                                 {QStringLiteral("agency_transfer_id"), id},
                                 {QStringLiteral("status"), QStringLiteral("funded")},
                                 {QStringLiteral("operation_id"), operation.id},
                                 {QStringLiteral("reference"), operation.reference},
                                 {QStringLiteral("source_account_id"), caller.user.accountId},
                                 {QStringLiteral("route_id"), routeId},
                                 {QStringLiteral("agency_id"), agency},
                                 {QStringLiteral("agency_name"), agencyName},
                                 {QStringLiteral("origin_city"), origin},
                                 {QStringLiteral("destination_city"), destination},
                                 {QStringLiteral("recipient_name"), beneficiary->name()},
                                 {QStringLiteral("pickup_code"), code},
                                 {QStringLiteral("amount"), SandboxMoney::text(units)},
                                 {QStringLiteral("fee_amount"), SandboxMoney::text(fee)},
                                 {QStringLiteral("total_amount"), SandboxMoney::text(units + fee)},
                                 {QStringLiteral("currency"), currency}});
    });
}

// ---- the international payout's look-up ----

// The active agency named by `id` (or the caller's first one) that the
// caller owns or works at: the counter that is about to pay out.
QString counterAgency(SandboxContext &c, const SandboxCaller &caller, const QString &id)
{
    QSqlQuery q = c.store().exec(QStringLiteral("SELECT a.id, a.status FROM agencies a WHERE (a.id = ? OR ? = '') AND"
                                                " (a.owner_user_id = ? OR EXISTS (SELECT 1 FROM agency_staff s WHERE"
                                                " s.agency_id = a.id AND s.user_id = ? AND s.is_active = 1))"
                                                " ORDER BY a.created_at LIMIT 1"),
                                 {id, id, caller.user.id, caller.user.id});
    if (!q.next())
        throw refusal(404, QStringLiteral("Agence introuvable."), QStringLiteral("agency_not_found"));
    if (q.value(1).toString() != u"active")
        throw refusal(409, QStringLiteral("L’agence n’est pas encore active."), QStringLiteral("agency_not_active"));
    return q.value(0).toString();
}

// POST /v1/agency/international-transfer/lookup: the transfer a counter is
// about to pay out, read by what the beneficiary presents, its reference
// (the eight first letters and digits of its id, or the whole id) and its
// pick-up code: the amount to hand over and to whom, so that the agent
// checks the person and counts the cash before confirming the payout.
// Nothing of the transfer is said before the code matches; nothing moves.
SandboxReply internationalLookup(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    const QJsonObject &body = c.body();
    counterAgency(c, caller, bodyText(body, "agency_id"));
    const QString key = bodyText(body, "transfer_id").toLower();
    static const QRegularExpression shortForm(QRegularExpression::anchoredPattern(QStringLiteral("[0-9a-f]{8}")));
    if (key.isEmpty() || (key.size() != 36 && !shortForm.match(key).hasMatch()))
        throw refusal(404, QStringLiteral("Transfert international introuvable."),
                      QStringLiteral("international_transfer_not_found"));
    QSqlQuery q = c.store().exec(QStringLiteral("SELECT id, recipient_name, destination_country, amount_units, pickup_code,"
                                                " status FROM agency_intl_transfers WHERE id = ? OR (length(?) = 8 AND"
                                                " substr(id, 1, 8) = ?) ORDER BY created_at DESC LIMIT 1"),
                                 {key, key, key});
    if (!q.next())
        throw refusal(404, QStringLiteral("Transfert international introuvable."),
                      QStringLiteral("international_transfer_not_found"));
    const QString pickup = bodyText(body, "pickup_code");
    if (pickup.isEmpty())
        throw refusal(400, QStringLiteral("Le code de retrait présenté par le bénéficiaire est requis."),
                      QStringLiteral("pickup_code_required"));
    if (pickup != q.value(4).toString())
        throw refusal(403, QStringLiteral("Code de retrait incorrect."), QStringLiteral("pickup_code_invalid"));
    const QString status = q.value(5).toString();
    if (status == u"paid")
        throw refusal(409, QStringLiteral("Ce transfert a déjà été payé."), QStringLiteral("international_transfer_paid"));
    if (status != u"funded")
        throw refusal(409, QStringLiteral("Ce transfert ne peut pas être payé."),
                      QStringLiteral("international_transfer_not_payable"));
    const QString id = q.value(0).toString();
    return SandboxReply::ok({{QStringLiteral("success"), true},
                             {QStringLiteral("transfer_id"), id},
                             {QStringLiteral("reference"), id.left(8).toUpper()},
                             {QStringLiteral("status"), status},
                             {QStringLiteral("recipient_name"), q.value(1).toString()},
                             {QStringLiteral("destination_country"), q.value(2).toString()},
                             {QStringLiteral("amount"), SandboxMoney::text(q.value(3).toLongLong())},
                             {QStringLiteral("currency"), QStringLiteral("USD")}});
}

const SandboxFeatureRegistration registration{[] {
    SandboxFeature feature;
    feature.name = QStringLiteral("agency_transfer");
    feature.schema = {
        QStringLiteral("CREATE TABLE IF NOT EXISTS agency_national_transfers (id TEXT PRIMARY KEY, agency_id TEXT NOT NULL,"
                       " route_id TEXT NOT NULL, sender_id TEXT NOT NULL, beneficiary_id TEXT NOT NULL,"
                       " currency TEXT NOT NULL, amount_units INTEGER NOT NULL, fee_units INTEGER NOT NULL,"
                       " pickup_code TEXT NOT NULL, operation_id TEXT NOT NULL, status TEXT NOT NULL,"
                       " created_at TEXT NOT NULL)"),
    };
    feature.seed = [](SandboxStore &store) {
        const QString at = SandboxStore::seedTime();
        store.exec(QStringLiteral("INSERT OR IGNORE INTO agency_routes (id, agency_id, origin_country, destination_country,"
                                  " origin_city, destination_city, currency, fee_mode, agency_fee_percent, agency_fee_fixed,"
                                  " min_amount, max_amount, is_active, created_at) VALUES (?, ?, 'CD', 'CD', 'Kinshasa',"
                                  " 'Lubumbashi', 'USD', 'percent', '0.015000', '0.0000', '5.0000', '2000.0000', 1, ?)"),
                   {lubumbashiRoute, gombe, at});
        store.exec(QStringLiteral("INSERT OR IGNORE INTO agency_routes (id, agency_id, origin_country, destination_country,"
                                  " origin_city, destination_city, currency, fee_mode, agency_fee_percent, agency_fee_fixed,"
                                  " min_amount, max_amount, is_active, created_at) VALUES (?, ?, 'CD', 'CD', 'Kinshasa',"
                                  " 'Goma', 'USD', 'fixed', '0.000000', '3.0000', '10.0000', '1500.0000', 1, ?)"),
                   {gomaRoute, gombe, at});
    };
    feature.routes = {
        {"POST", "/v1/agency/transfer/quote", nationalQuote},
        {"POST", "/v1/agency/transfer", nationalTransfer, 0, true},
        {"POST", "/v1/agency/international-transfer/lookup", internationalLookup},
    };
    return feature;
}()};

} // namespace

void SandboxStructures::requireWithinRoute(qint64 units, const QString &minimum, const QString &maximum,
                                           const QString &currency)
{
    const qint64 low = SandboxMoney::parseText(minimum, true).value_or(0);
    const qint64 high = SandboxMoney::parseText(maximum, true).value_or(0);
    if (units < low || (high > 0 && units > high))
        throw SandboxHandlers::refusal(400,
                                       QStringLiteral("Montant hors des limites de la route (%1 à %2).")
                                           .arg(SandboxMoney::shown(low, currency), SandboxMoney::shown(high, currency)),
                                       QStringLiteral("amount_out_of_range"));
}

// What the route takes on top of the amount, rounded up to the currency's
// step: the service never undercharges by a fraction of a cent.
qint64 SandboxStructures::routeFee(const QString &mode, const QString &percent, const QString &fixed, qint64 units,
                                   const QString &currency)
{
    qint64 fee = 0;
    if (mode == u"fixed") {
        fee = SandboxMoney::parseText(fixed, true).value_or(0);
    } else {
        const qint64 millionths = fractionMillionths(percent).value_or(0);
        fee = (units * millionths + perMillion - 1) / perMillion;
    }
    const qint64 step = SandboxHandlers::currencyStep(currency);
    return (fee + step - 1) / step * step;
}

QJsonArray SandboxStructures::nationalRoutes(SandboxContext &c, const SandboxCaller &caller, const QString &agencyId,
                                             const QString &currency)
{
    QString sql = routeColumns + QStringLiteral(" AND r.currency = ?");
    QVariantList values{currency};
    if (!agencyId.isEmpty()) {
        requireStaff(c, caller, agencyId);
        sql += QStringLiteral(" AND r.agency_id = ?");
        values.append(agencyId);
    }
    QSqlQuery q = c.store().exec(sql + QStringLiteral(" ORDER BY a.name, r.destination_city"), values);
    QJsonArray list;
    while (q.next())
        list.append(routeJson(q));
    return list;
}
