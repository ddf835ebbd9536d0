// The cash-point network: the public directory of cash points' points and
// the customers' availability requests (/v1/cabine-network/directory and
// availability), and a cash point's own operations under operator/: its
// points and their opening hours, its answers to availability requests,
// the quote and collection of cash sent to another cash point (once per
// idempotency key) and the steps that hand it over or give it back.
//
// Demo rows: Cabine Matonge (cabine@) has one point open to cash
// transfers; Cabine Lemba, a second active cash point of the network, has
// two points, one of them open to transfers. Bintou asked Matonge whether
// it holds 50 USD; Lemba sent 40 USD for Bintou Lukusa to collect at
// Matonge (pickup code 482913). The cash of these transfers is counted at
// the counters: no wallet balance moves.

#include "sandbox_feature.h"
#include "sandbox_handlers.h"

#include <QRegularExpression>
#include <QSqlQuery>

namespace {

using namespace SandboxHandlers;

// Fixed ids let the seed run again without doubling rows, since INSERT OR IGNORE skips an id
// already present. The demo request and transfer also refer to these points, so changing one here
// changes which point they join to. Matonge's cash point has no constant because its id comes from
// the demo user.
const QString networkLembaAgency = QStringLiteral("c4b10000-0002-4a00-8000-00000000a002");
const QString networkMatongePoint = QStringLiteral("c4b10000-0101-4a00-8000-000000000101");
const QString networkLembaTerminus = QStringLiteral("c4b10000-0102-4a00-8000-000000000102");
const QString networkLembaMarket = QStringLiteral("c4b10000-0103-4a00-8000-000000000103");
// Rows shown per directory page. The query reads one more than this to learn whether another page
// follows.
constexpr int networkPage = 20;

// A missing field, or one that is not a JSON string, reads as an empty string, because
// QJsonValue::toString returns its default then. Callers can therefore test for emptiness alone. A
// number sent where text is expected, such as a pickup code without quotes, also reads as empty.
QString networkText(const QJsonObject &body, const char *key)
{
    return body.value(QLatin1String(key)).toString().trimmed();
}

// Builds the refusal but does not throw it, so the throw stays visible at the place where a
// handler stops.
SandboxRefusal networkRefusal(int status, const QString &message, const QString &code)
{
    return refusal(status, message, code);
}

// The cash point the caller works at: the demo users of a cash point
// workspace each hold the cash point of their own id.
QString networkStaffAgency(const SandboxCaller &caller, const QString &agencyId)
{
    // Tested first so that an absent cash point answers 400, apart from the 403 given for one the
    // caller does not hold.
    if (agencyId.isEmpty())
        throw networkRefusal(400, QStringLiteral("Indiquez la cabine."), QStringLiteral("agency_required"));
    // Two things must hold: the id belongs to a demo user of the cabine workspace, and that user
    // is the caller. A mismatch breaks out of the loop into the same 403 as an unknown id, so the
    // answer does not tell the two apart. Handlers use the returned id to scope their queries.
    for (const SandboxDemoUser &user : SandboxStore::demoUsers()) {
        if (user.agentWorkspace == u"cabine" && user.id == agencyId) {
            if (caller.user.id != agencyId)
                break;
            return agencyId;
        }
    }
    throw networkRefusal(403, QStringLiteral("Vous n’êtes pas membre de l’équipe de cette cabine."),
                         QStringLiteral("cabine_staff_required"));
}

// Reads by position, so the query must select networkLocationColumns, in that order and with
// nothing in front. The enabled flag is stored as an integer, and a value other than 1 counts as
// closed.
QJsonObject networkLocationJson(const QSqlQuery &q)
{
    return {{QStringLiteral("location_id"), q.value(0).toString()},
            {QStringLiteral("agency_id"), q.value(1).toString()},
            {QStringLiteral("agency_name"), q.value(2).toString()},
            {QStringLiteral("location_name"), q.value(3).toString()},
            {QStringLiteral("city"), q.value(4).toString()},
            {QStringLiteral("address_line"), q.value(5).toString()},
            {QStringLiteral("opening_hours"), q.value(6).toString()},
            {QStringLiteral("cash_transfer_enabled"), q.value(7).toInt() == 1}};
}

// The order is a contract with networkLocationJson: location_id is value 0 and
// cash_transfer_enabled is value 7. A new column belongs at the end, or the indexes there must
// move with it.
const QString networkLocationColumns = QStringLiteral(
    "location_id, agency_id, agency_name, location_name, city, address_line, opening_hours, cash_transfer_enabled");

// The number of rows to skip, not a page number: the second page is asked with 20. Absent,
// unreadable and negative values all become 0, so "abc" or "-5" shows the first page rather than a
// refusal.
int networkOffset(SandboxContext &c)
{
    bool ok = false;
    const int offset = c.query(QStringLiteral("offset")).toInt(&ok);
    return ok && offset > 0 ? offset : 0;
}

// One page of the directory, matched on the name, cash point or city.
QJsonObject networkDirectoryPage(SandboxContext &c, bool transfersOnly)
{
    const QString search = c.query(QStringLiteral("search")).trimmed();
    // An empty search becomes "%%", which matches every row, so the same query serves both the
    // full list and a filtered one.
    const QString like = QStringLiteral("%") + search + QStringLiteral("%");
    // The first parameter switches the transfer filter: bound to 0 it makes the whole OR true and
    // lists closed points too, bound to 1 it leaves only enabled ones. The fixed ordering matters
    // for paging, since LIMIT and OFFSET would otherwise cut an undefined sequence and could
    // repeat or skip rows.
    QSqlQuery q = c.store().exec(QStringLiteral("SELECT ") + networkLocationColumns
                                     + QStringLiteral(" FROM cabine_network_locations WHERE (? = 0 OR"
                                                      " cash_transfer_enabled = 1) AND (location_name LIKE ? OR"
                                                      " agency_name LIKE ? OR city LIKE ?) ORDER BY agency_name,"
                                                      " location_name LIMIT ? OFFSET ?"),
                                 {transfersOnly ? 1 : 0, like, like, like, networkPage + 1, networkOffset(c)});
    QJsonArray rows;
    while (q.next())
        rows.append(networkLocationJson(q));
    // With 21 rows read, there is a next page and the extra row is dropped, so the reply carries
    // 20. With exactly 20 read, nothing is dropped and has_more is false, which spares the reader
    // an empty last page.
    const bool more = rows.size() > networkPage;
    if (more)
        rows.removeLast();
    return {{QStringLiteral("locations"), rows}, {QStringLiteral("has_more"), more}};
}

// ---- customers

// GET /v1/cabine-network/directory
SandboxReply networkCustomerDirectory(SandboxContext &c)
{
    // The caller is not used further: the call is there so that the directory is read only after
    // authentication.
    c.authenticate();
    return SandboxReply::ok(networkDirectoryPage(c, false));
}

// Expects the columns of networkRequestSelect. Value 9, the customer's id, is deliberately left
// out of the row; the operator's list reads it separately to find a name.
QJsonObject networkRequestJson(const QSqlQuery &q)
{
    QJsonObject row{{QStringLiteral("request_id"), q.value(0).toString()},
                    {QStringLiteral("amount"), SandboxMoney::text(q.value(1).toLongLong())},
                    {QStringLiteral("currency"), q.value(2).toString()},
                    {QStringLiteral("state"), q.value(3).toString()},
                    {QStringLiteral("location_id"), q.value(5).toString()},
                    {QStringLiteral("location_name"), q.value(6).toString()},
                    {QStringLiteral("city"), q.value(7).toString()},
                    {QStringLiteral("created_at"), q.value(8).toString()}};
    // A request waiting for its answer, or answered as unavailable, has no expiry, and the field
    // is then absent rather than null.
    if (!q.value(4).isNull())
        row.insert(QStringLiteral("expires_at"), q.value(4).toString());
    return row;
}

// Expiry is worked out at reading time: a confirmed request whose expires_at has passed is shown
// as expired while the stored state stays confirmed. The first parameter of any query built on
// this text is therefore the current time, ahead of those of the WHERE clause. The times are
// compared as text, so both must be written in the same sortable format.
const QString networkRequestSelect = QStringLiteral(
    "SELECT r.request_id, r.amount_units, r.currency, CASE WHEN r.state = 'confirmed' AND r.expires_at < ? THEN"
    " 'expired' ELSE r.state END, r.expires_at, r.location_id, l.location_name, l.city, r.created_at,"
    " r.customer_user_id FROM"
    " cabine_network_requests r JOIN cabine_network_locations l ON l.location_id = r.location_id ");

// GET /v1/cabine-network/availability
SandboxReply networkCustomerRequests(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    // The current time comes first because its placeholder sits in the CASE of the select, before
    // the one of the WHERE clause. Swapping the two would compare expiries with a user id.
    QSqlQuery q = c.store().exec(networkRequestSelect + QStringLiteral("WHERE r.customer_user_id = ? ORDER BY r.created_at DESC"
                                                                " LIMIT 50"),
                                 {SandboxStore::now(), caller.user.id});
    QJsonArray rows;
    while (q.next())
        rows.append(networkRequestJson(q));
    return SandboxReply::ok({{QStringLiteral("requests"), rows}});
}

// POST /v1/cabine-network/availability
SandboxReply networkCustomerAsk(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    const QString location = networkText(c.body(), "location_id");
    // The cash point is taken from the stored point, not from the body, and copied into the
    // request. The operator's list and answer then filter on the request's own agency_id.
    const QVariant agency = c.store().scalar(
        QStringLiteral("SELECT agency_id FROM cabine_network_locations WHERE location_id = ?"), {location});
    if (!agency.isValid())
        throw networkRefusal(404, QStringLiteral("Point introuvable."), QStringLiteral("location_not_found"));
    // The currency comes first because the step check that follows needs it: an amount must be
    // valid in itself and also a multiple of what that currency can pay in cash.
    const QString currency = requireCurrency(c.body().value(QLatin1String("currency")));
    const qint64 units = requireAmount(c.body().value(QLatin1String("amount")));
    requireCurrencyStep(units, currency);
    // Only a pending row is written, with no expiry, and no balance or stock of cash is touched.
    // The validity starts when the cash point confirms.
    c.store().exec(QStringLiteral("INSERT INTO cabine_network_requests (request_id, customer_user_id, location_id,"
                                  " agency_id, amount_units, currency, state, expires_at, created_at) VALUES (?, ?, ?,"
                                  " ?, ?, ?, 'pending', NULL, ?)"),
                   {newId(), caller.user.id, location, agency.toString(), units, currency, SandboxStore::now()});
    return SandboxReply::ok({});
}

// ---- the cash point's own operations

// GET /v1/cabine-network/operator/directory
SandboxReply networkOperatorDirectory(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    // The cash point comes from the query string here and from the body in the POST handlers; both
    // go through the same membership check before a row is read.
    const QString agency = networkStaffAgency(caller, c.query(QStringLiteral("agency_id")));
    // The cash point's own points come back whole, without paging or has_more. Another value of
    // "own", or none, gives the searchable directory of the whole network.
    if (c.query(QStringLiteral("own")) == u"1") {
        QSqlQuery q = c.store().exec(QStringLiteral("SELECT ") + networkLocationColumns
                                         + QStringLiteral(" FROM cabine_network_locations WHERE agency_id = ?"
                                                          " ORDER BY location_name"),
                                     {agency});
        QJsonArray rows;
        while (q.next())
            rows.append(networkLocationJson(q));
        return SandboxReply::ok({{QStringLiteral("locations"), rows}});
    }
    return SandboxReply::ok(networkDirectoryPage(c, false));
}

// POST /v1/cabine-network/operator/hours
SandboxReply networkOperatorHours(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    const QString agency = networkStaffAgency(caller, networkText(c.body(), "agency_id"));
    const QString hours = c.body().value(QLatin1String("opening_hours")).toString();
    // The length is measured before trimming, so surrounding spaces count towards the 240. QString
    // counts UTF-16 units: an accented letter in its composed form counts as one, an emoji usually
    // as two or more.
    if (hours.size() > 240)
        throw networkRefusal(422, QStringLiteral("Les horaires tiennent en 240 caractères."),
                             QStringLiteral("opening_hours_too_long"));
    // Ownership is enforced inside the UPDATE itself: with agency_id in the WHERE clause, a point
    // of another cash point matches no row and stays as it was.
    QSqlQuery q = c.store().exec(QStringLiteral("UPDATE cabine_network_locations SET opening_hours = ? WHERE"
                                                " location_id = ? AND agency_id = ?"),
                                 {hours.trimmed(), networkText(c.body(), "location_id"), agency});
    // The count is of rows matched, not of rows whose text differs, so saving the same hours again
    // still gives 1 and succeeds. Zero means the point does not exist or belongs to another cash
    // point, and both get the same 404.
    if (q.numRowsAffected() != 1)
        throw networkRefusal(404, QStringLiteral("Ce point n’appartient pas à la cabine."),
                             QStringLiteral("location_not_found"));
    return SandboxReply::ok({});
}

// GET /v1/cabine-network/operator/availability
SandboxReply networkOperatorRequests(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    const QString agency = networkStaffAgency(caller, c.query(QStringLiteral("agency_id")));
    // Filters on the cash point rather than on one point, so a team sees the requests for all of
    // its points in one list, newest first and at most 50.
    QSqlQuery q = c.store().exec(networkRequestSelect + QStringLiteral("WHERE r.agency_id = ? ORDER BY r.created_at DESC LIMIT 50"),
                                 {SandboxStore::now(), agency});
    QJsonArray rows;
    while (q.next()) {
        // The point answers a person: his name with his request.
        QJsonObject row = networkRequestJson(q);
        // A customer whose account cannot be found leaves the row without customer_name, and the
        // request is still listed. The trim removes the joining space when one of the two names is
        // empty.
        if (const std::optional<SandboxUser> customer = c.userById(q.value(9).toString()))
            row.insert(QStringLiteral("customer_name"), (customer->firstName + u' ' + customer->lastName).trimmed());
        rows.append(row);
    }
    return SandboxReply::ok({{QStringLiteral("requests"), rows}});
}

// POST /v1/cabine-network/operator/availability
SandboxReply networkOperatorAnswer(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    const QString agency = networkStaffAgency(caller, networkText(c.body(), "agency_id"));
    const QString id = networkText(c.body(), "request_id");
    // Reads the stored state, not the computed one of networkRequestSelect. A confirmation that
    // has run out is still stored as confirmed, so it meets the 409 below and cannot be confirmed
    // a second time.
    const QVariant state = c.store().scalar(
        QStringLiteral("SELECT state FROM cabine_network_requests WHERE request_id = ? AND agency_id = ?"), {id, agency});
    if (!state.isValid())
        throw networkRefusal(404, QStringLiteral("Demande introuvable."), QStringLiteral("request_not_found"));
    if (state.toString() != u"pending")
        throw networkRefusal(409, QStringLiteral("Cette demande a déjà reçu une réponse."),
                             QStringLiteral("request_already_answered"));
    const QString decision = networkText(c.body(), "decision");
    // A negative answer is settled before the cash and duration checks, which concern a
    // confirmation only.
    if (decision == u"unavailable") {
        c.store().exec(QStringLiteral("UPDATE cabine_network_requests SET state = 'unavailable' WHERE request_id = ?"), {id});
        return SandboxReply::ok({});
    }
    if (decision != u"confirmed")
        throw networkRefusal(400, QStringLiteral("Réponse inconnue."), QStringLiteral("invalid_decision"));
    // Only the JSON boolean true passes; the text "true", the number 1 and an absent field are all
    // refused, because QJsonValue compares the type as well as the value.
    if (c.body().value(QLatin1String("cash_checked")) != QJsonValue(true))
        throw networkRefusal(422, QStringLiteral("Vérifiez les espèces avant de confirmer."),
                             QStringLiteral("cash_check_required"));
    // A missing or non-numeric duration reads as 0, and so does a fraction such as 15.5, and 0 is
    // not among the accepted durations. The one test below therefore covers bad input too.
    const int minutes = c.body().value(QLatin1String("valid_minutes")).toInt();
    if (minutes != 15 && minutes != 30 && minutes != 60 && minutes != 120)
        throw networkRefusal(422, QStringLiteral("Durée de validité non prise en charge."),
                             QStringLiteral("invalid_validity"));
    // The validity runs from the moment of this answer, not from when the customer asked: a
    // request confirmed at 10:00 for 30 minutes reads as expired after 10:30.
    c.store().exec(QStringLiteral("UPDATE cabine_network_requests SET state = 'confirmed', expires_at = ? WHERE"
                                  " request_id = ?"),
                   {expiry(minutes), id});
    return SandboxReply::ok({});
}

// The transfer as a cash point reads it; the pickup code only when asked.
const QString networkTransferColumns = QStringLiteral(
    "t.transfer_id, t.origin_agency_id, t.destination_agency_id, CASE WHEN t.state = 'funded' AND t.expires_at < ?"
    " THEN 'expired' ELSE t.state END, t.issued_by, t.claimed_by, t.sender_name, t.recipient_name, t.amount_units,"
    " t.fee_units, t.currency, o.location_name, d.location_name, t.settled_at, t.expires_at, t.pickup_code,"
    " t.quote_id");
// The locations table is joined twice, as o for the origin and d for the destination, to give both
// names. These are inner joins, so a transfer whose point is missing from the table would vanish
// from every read built on this text.
const QString networkTransferFrom = QStringLiteral(
    " FROM cabine_network_transfers t JOIN cabine_network_locations o ON o.location_id = t.origin_location_id"
    " JOIN cabine_network_locations d ON d.location_id = t.destination_location_id ");

// Turns a row into what one cash point and one person see of it. The same transfer gives side
// "origin" to the sender's desk and "destination" to the paying one, and the "by me" flags depend
// on the actor. The query must select networkTransferColumns in order. Because a quote refuses two
// points of the same cash point, the side is never ambiguous for a transfer made through it.
QJsonObject networkTransferJson(const QSqlQuery &q, const QString &agency, const QString &actor, bool withCode)
{
    QJsonObject row{{QStringLiteral("transfer_id"), q.value(0).toString()},
                    {QStringLiteral("side"), q.value(1).toString() == agency ? QStringLiteral("origin")
                                                                              : QStringLiteral("destination")},
                    {QStringLiteral("state"), q.value(3).toString()},
                    {QStringLiteral("issued_by_me"), q.value(4).toString() == actor},
                    {QStringLiteral("claimed_by_me"), !q.value(5).isNull() && q.value(5).toString() == actor},
                    {QStringLiteral("sender_name"), q.value(6).toString()},
                    {QStringLiteral("recipient_name"), q.value(7).toString()},
                    {QStringLiteral("amount"), SandboxMoney::text(q.value(8).toLongLong())},
                    {QStringLiteral("total_cash"), SandboxMoney::text(q.value(8).toLongLong() + q.value(9).toLongLong())},
                    {QStringLiteral("currency"), q.value(10).toString()},
                    {QStringLiteral("origin_name"), q.value(11).toString()},
                    {QStringLiteral("destination_name"), q.value(12).toString()},
                    {QStringLiteral("expires_at"), q.value(14).toString()}};
    // Unlike the expiry of a request, this key is always present, with JSON null until the
    // transfer is paid or refunded.
    row.insert(QStringLiteral("settled_at"), q.value(13).isNull() ? QJsonValue() : QJsonValue(q.value(13).toString()));
    // The code is what the beneficiary must give at the destination, so it leaves this function
    // only when the caller asks for it.
    if (withCode)
        row.insert(QStringLiteral("pickup_code"), q.value(15).toString());
    return row;
}

// Finds a transfer only if the cash point is its origin or its destination; otherwise the result
// is empty, as for an unknown id. The write handlers call it after their change, so their reply
// shows the stored row rather than values assembled by hand.
std::optional<QJsonObject> networkTransferById(SandboxContext &c, const QString &id, const QString &agency,
                                        const QString &actor, bool withCode)
{
    QSqlQuery q = c.store().exec(QStringLiteral("SELECT ") + networkTransferColumns + networkTransferFrom
                                     + QStringLiteral("WHERE t.transfer_id = ? AND (t.origin_agency_id = ? OR"
                                                      " t.destination_agency_id = ?)"),
                                 {SandboxStore::now(), id, agency, agency});
    if (!q.next())
        return std::nullopt;
    return networkTransferJson(q, agency, actor, withCode);
}

// GET /v1/cabine-network/operator/transfers
SandboxReply networkOperatorTransfers(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    const QString agency = networkStaffAgency(caller, c.query(QStringLiteral("agency_id")));
    const QString quoteId = c.query(QStringLiteral("quote_id")).trimmed();
    // With a quote_id the route answers a different question, about one quote, and returns before
    // the list is built. A desk that did not receive the answer to its collection can learn here
    // whether the cash was recorded before it tries again.
    if (!quoteId.isEmpty()) {
        // What became of one collection.
        QSqlQuery q = c.store().exec(QStringLiteral("SELECT transfer_id, expires_at FROM cabine_network_quotes WHERE"
                                                    " quote_id = ? AND agency_id = ?"),
                                     {quoteId, agency});
        if (!q.next())
            throw networkRefusal(404, QStringLiteral("Devis introuvable."), QStringLiteral("quote_not_found"));
        // The transfer id on the quote is the mark of a finished collection. It is tested before
        // the expiry, so a quote collected in time stays "completed" after its own deadline has
        // passed.
        if (!q.value(0).isNull()) {
            // The pickup code is included, as in the collection's own reply, so that a desk which
            // lost that reply can still give it to the sender.
            const std::optional<QJsonObject> transfer =
                networkTransferById(c, q.value(0).toString(), agency, caller.user.id, true);
            return SandboxReply::ok({{QStringLiteral("issue_state"), QStringLiteral("completed")},
                                     {QStringLiteral("transfer"), transfer.value_or(QJsonObject())}});
        }
        const bool expired = q.value(1).toString() < SandboxStore::now();
        return SandboxReply::ok(
            {{QStringLiteral("issue_state"), expired ? QStringLiteral("expired") : QStringLiteral("pending")}});
    }
    // Lists sends in both directions, at most 50, without pickup codes. The current time fills the
    // expiry test of the select, hence its place before the two cash point ids.
    QSqlQuery q = c.store().exec(QStringLiteral("SELECT ") + networkTransferColumns + networkTransferFrom
                                     + QStringLiteral("WHERE t.origin_agency_id = ? OR t.destination_agency_id = ?"
                                                      " ORDER BY t.created_at DESC LIMIT 50"),
                                 {SandboxStore::now(), agency, agency});
    QJsonArray rows;
    while (q.next())
        rows.append(networkTransferJson(q, agency, caller.user.id, false));
    return SandboxReply::ok({{QStringLiteral("transfers"), rows}});
}

struct NetworkPoint {
    QString agency;
    bool enabled = false;
};

// An empty result means an unknown point. Callers test that first, then whose point it is and
// whether it takes cash transfers.
std::optional<NetworkPoint> networkPoint(SandboxContext &c, const QString &location)
{
    QSqlQuery q = c.store().exec(
        QStringLiteral("SELECT agency_id, cash_transfer_enabled FROM cabine_network_locations WHERE location_id = ?"),
        {location});
    if (!q.next())
        return std::nullopt;
    return NetworkPoint{q.value(0).toString(), q.value(1).toInt() == 1};
}

// 1.5 % of the amount, at least 1 USD or 1 000 FC, in whole steps of the currency.
qint64 networkFee(qint64 units, const QString &currency)
{
    const qint64 step = currencyStep(currency);
    // The floor decides small sends. For 40 USD, 400,000 units, the rate gives 6,000 units, so the
    // fee is raised to 10,000, which is 1 USD. The rate overtakes the floor from about 66.67 USD,
    // or 66,667 FC.
    const qint64 minimum = currency == u"CDF" ? 1000 * SandboxMoney::unitsPerWhole : SandboxMoney::unitsPerWhole;
    qint64 fee = (units * 15 / 1000 + step - 1) / step * step;
    return std::max(fee, minimum);
}

// POST /v1/cabine-network/operator/transfer-quote
SandboxReply networkOperatorQuote(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    const QJsonObject &body = c.body();
    const QString agency = networkStaffAgency(caller, networkText(body, "agency_id"));
    const QString origin = networkText(body, "origin_location_id");
    const QString destination = networkText(body, "destination_location_id");
    const std::optional<NetworkPoint> from = networkPoint(c, origin);
    // One refusal covers an unknown point, a point of another cash point and a closed one. The
    // empty case must be tested first, because the other two conditions read the value.
    if (!from || from->agency != agency || !from->enabled)
        throw networkRefusal(422, QStringLiteral("Ce point d’origine n’est pas habilité aux envois en espèces."),
                             QStringLiteral("origin_not_enabled"));
    const std::optional<NetworkPoint> to = networkPoint(c, destination);
    if (!to || !to->enabled)
        throw networkRefusal(422, QStringLiteral("Ce point de destination n’accepte pas les envois en espèces."),
                             QStringLiteral("destination_not_enabled"));
    // A send must change cash points: claiming a payout is refused to the origin, and the same
    // cash point on both sides would count as the origin and could never pay.
    if (to->agency == agency)
        throw networkRefusal(422, QStringLiteral("Choisissez un point d’une autre cabine."),
                             QStringLiteral("destination_same_cabine"));
    const QString currency = requireCurrency(body.value(QLatin1String("currency")));
    const qint64 units = requireAmount(body.value(QLatin1String("amount")));
    requireCurrencyStep(units, currency);
    const QString sender = networkText(body, "sender_name");
    const QString recipient = networkText(body, "recipient_name");
    // The names are already trimmed, so spaces do not help to reach three characters. These names
    // are the ones copied to the transfer.
    if (sender.size() < 3 || recipient.size() < 3)
        throw networkRefusal(422, QStringLiteral("Indiquez le nom complet de l’expéditeur et du destinataire."),
                             QStringLiteral("names_required"));
    static const QStringList documents{QStringLiteral("national_id"), QStringLiteral("passport"),
                                       QStringLiteral("voter_card"), QStringLiteral("other")};
    const QString documentType = networkText(body, "document_type");
    const QString documentNumber = networkText(body, "document_number");
    // The type must be one of the listed codes exactly, including case, and the number must have
    // between 1 and 32 characters.
    if (!documents.contains(documentType) || documentNumber.isEmpty() || documentNumber.size() > 32)
        throw networkRefusal(422, QStringLiteral("Indiquez la pièce originale de l’expéditeur et son numéro."),
                             QStringLiteral("document_required"));
    const qint64 fee = networkFee(units, currency);
    const QString id = newId();
    const QString expires = expiry(quoteMinutes);
    // The quote freezes the amount, fee, names and document. The collection reads them back from
    // this row rather than from its own body, so the terms cannot change between the two calls. A
    // null transfer_id marks the quote as not yet collected.
    c.store().exec(QStringLiteral("INSERT INTO cabine_network_quotes (quote_id, agency_id, actor_id, origin_location_id,"
                                  " destination_location_id, destination_agency_id, currency, amount_units, fee_units,"
                                  " sender_name, recipient_name, document_type, document_number, expires_at,"
                                  " transfer_id) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, NULL)"),
                   {id, agency, caller.user.id, origin, destination, to->agency, currency, units, fee, sender, recipient,
                    documentType, documentNumber, expires});
    return SandboxReply::ok({{QStringLiteral("quote_id"), id},
                             {QStringLiteral("recipient_name"), recipient},
                             {QStringLiteral("amount"), SandboxMoney::text(units)},
                             {QStringLiteral("fee"), SandboxMoney::text(fee)},
                             {QStringLiteral("total_cash"), SandboxMoney::text(units + fee)},
                             {QStringLiteral("currency"), currency},
                             {QStringLiteral("expires_at"), expires}});
}

// Reduces a random number to six digits with no leading zero: the remainder lies between 0 and
// 899,999, and adding 100,000 gives 100,000 to 999,999. A random value of 900,005 leaves 5 and
// becomes 100005. Uniqueness is not checked, and lookups go by transfer id with the code as a
// second proof.
QString networkPickupCode()
{
    const QString hex = SandboxStore::randomHex(4);
    return QString::number(hex.toULongLong(nullptr, 16) % 900000 + 100000);
}

// POST /v1/cabine-network/operator/transfers: the collected cash, once per key.
SandboxReply networkOperatorCollect(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    const QJsonObject &body = c.body();
    const QString agency = networkStaffAgency(caller, networkText(body, "agency_id"));
    // The PIN is checked before the key and the quote are read, so a repeated request must carry
    // it too, even when it only fetches the earlier answer.
    c.requirePin(caller.user, body.value(QLatin1String("pin")));
    const QString key = networkText(body, "idempotency_key");
    // The anchors make the whole key match: "cash-" followed by exactly 32 lowercase hexadecimal
    // digits. \z is stricter than $, which would also accept a newline at the end.
    static const QRegularExpression keyForm(QStringLiteral("\\Acash-[0-9a-f]{32}\\z"));
    if (!keyForm.match(key).hasMatch())
        throw networkRefusal(400, QStringLiteral("Clé d’idempotence invalide."), QStringLiteral("invalid_idempotency_key"));
    const QString quoteId = networkText(body, "quote_id");
    QSqlQuery q = c.store().exec(QStringLiteral("SELECT transfer_id, expires_at, amount_units, fee_units, currency,"
                                                " origin_location_id, destination_location_id, destination_agency_id,"
                                                " sender_name, recipient_name, document_type, document_number FROM"
                                                " cabine_network_quotes WHERE quote_id = ? AND agency_id = ?"),
                                 {quoteId, agency});
    if (!q.next())
        throw networkRefusal(404, QStringLiteral("Devis introuvable."), QStringLiteral("quote_not_found"));
    // Finds whether the key already produced a transfer, of whatever quote. Together with the
    // quote's own transfer_id it tells four cases apart: both empty is a new collection, both
    // naming the same transfer is a repeat, and the two remaining combinations are conflicts.
    const QVariant used = c.store().scalar(
        QStringLiteral("SELECT transfer_id FROM cabine_network_transfers WHERE idempotency_key = ?"), {key});
    // This comes before the expiry and the cash checks on purpose: a repeat sent after the quote
    // has run out must still get its transfer back, not a message that the quote expired.
    if (!q.value(0).isNull()) {
        // The same collection sent again answers what it answered then.
        if (!used.isValid() || used.toString() != q.value(0).toString())
            throw networkRefusal(409, QStringLiteral("Ce devis a déjà été encaissé."), QStringLiteral("quote_already_used"));
        const std::optional<QJsonObject> transfer = networkTransferById(c, used.toString(), agency, caller.user.id, true);
        return SandboxReply::ok(transfer.value_or(QJsonObject()));
    }
    // The quote is unused but the key is taken, so the key belongs to another send. The table's
    // UNIQUE constraint would stop the insert as well; testing here gives the desk a clear 409.
    if (used.isValid())
        throw networkRefusal(409, QStringLiteral("Cette clé a déjà servi pour un autre envoi."),
                             QStringLiteral("idempotency_key_reused"));
    if (q.value(1).toString() < SandboxStore::now())
        throw quoteExpired();
    if (body.value(QLatin1String("cash_collected")) != QJsonValue(true)
        || body.value(QLatin1String("identity_checked")) != QJsonValue(true))
        throw networkRefusal(422, QStringLiteral("Vérifiez l’identité et recevez les espèces avant d’enregistrer."),
                             QStringLiteral("cash_not_collected"));
    const qint64 total = q.value(2).toLongLong() + q.value(3).toLongLong();
    const std::optional<qint64> counted = SandboxMoney::parse(body.value(QLatin1String("cash_amount")));
    // The counted cash must equal amount plus fee to the unit, with no change given or owed. A
    // quote of 40 USD with a 1 USD fee needs 410,000 units, that is 41 USD; both 40 and 42 are
    // refused, as is text that does not parse.
    if (!counted || *counted != total)
        throw networkRefusal(422, QStringLiteral("Le montant compté doit être exactement ")
                                      + SandboxMoney::shown(total, q.value(4).toString()) + u'.',
                             QStringLiteral("cash_amount_mismatch"));
    const QString id = newId();
    // The new transfer and the mark on its quote belong together. If only the transfer were
    // stored, the quote would still look unused and another key could collect it a second time.
    SandboxTransaction transaction(c.store());
    // The values are bound by position from the quote's row, whose order differs from this
    // table's: value 7 is the destination cash point and value 6 its point. Check both lists when
    // adding a column. The transfer starts as funded, unclaimed and unsettled.
    c.store().exec(QStringLiteral("INSERT INTO cabine_network_transfers (transfer_id, quote_id, idempotency_key,"
                                  " origin_agency_id, origin_location_id, destination_agency_id, destination_location_id,"
                                  " currency, amount_units, fee_units, sender_name, recipient_name, document_type,"
                                  " document_number, pickup_code, state, issued_by, claimed_by, expires_at, settled_at,"
                                  " created_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 'funded', ?, NULL,"
                                  " ?, NULL, ?)"),
                   {id, quoteId, key, agency, q.value(5), q.value(7), q.value(6), q.value(4), q.value(2), q.value(3),
                    q.value(8), q.value(9), q.value(10), q.value(11), networkPickupCode(), caller.user.id,
                    expiry(72 * 60), SandboxStore::now()});
    c.store().exec(QStringLiteral("UPDATE cabine_network_quotes SET transfer_id = ? WHERE quote_id = ?"), {id, quoteId});
    transaction.commit();
    c.console(QStringLiteral("Envoi en espèces ") + id + QStringLiteral(" encaissé par ") + caller.user.email);
    return SandboxReply::ok(networkTransferById(c, id, agency, caller.user.id, true).value_or(QJsonObject()));
}

// Asks at both claims, payout and refund, that a document was given and that the identity and the
// cash were checked. It only tests that the document fields are filled in; they are neither
// compared with those stored on the transfer nor saved.
void networkRequireDocument(const QJsonObject &body)
{
    if (networkText(body, "document_type").isEmpty() || networkText(body, "document_number").isEmpty()
        || body.value(QLatin1String("identity_checked")) != QJsonValue(true)
        || body.value(QLatin1String("cash_checked")) != QJsonValue(true))
        throw networkRefusal(422, QStringLiteral("Comparez la pièce originale et vérifiez les espèces avant la prise"
                                                 " en charge."),
                             QStringLiteral("identity_check_required"));
}

// Used at the moment the cash leaves the counter. The expected sum depends on the direction: the
// payout passes the amount alone and the refund passes amount plus fee. Both the exact count and
// the boolean cash_handed are required.
void networkRequireCounted(const QJsonObject &body, qint64 expected, const QString &currency)
{
    const std::optional<qint64> counted = SandboxMoney::parse(body.value(QLatin1String("cash_amount")));
    if (!counted || *counted != expected || body.value(QLatin1String("cash_handed")) != QJsonValue(true))
        throw networkRefusal(422, QStringLiteral("Le montant remis doit être exactement ")
                                      + SandboxMoney::shown(expected, currency) + u'.',
                             QStringLiteral("cash_amount_mismatch"));
}

// POST /v1/cabine-network/operator/transfers/lookup: the send a destination
// cash point is about to take in charge, read by the pick-up code the
// beneficiary gives, before the cashier's PIN: its beneficiary and amount
// once the code matches; nothing moves, no PIN.
SandboxReply networkOperatorLookup(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    const QJsonObject &body = c.body();
    const QString agency = networkStaffAgency(caller, networkText(body, "agency_id"));
    // Only the destination finds the transfer here; its origin gets the same 404 as for an unknown
    // id.
    QSqlQuery q = c.store().exec(QStringLiteral("SELECT ") + networkTransferColumns + networkTransferFrom
                                     + QStringLiteral("WHERE t.transfer_id = ? AND t.destination_agency_id = ?"),
                                 {SandboxStore::now(), networkText(body, "transfer_id"), agency});
    if (!q.next())
        throw networkRefusal(404, QStringLiteral("Envoi introuvable."), QStringLiteral("transfer_not_found"));
    // The computed state is tested, so a send past its expiry is refused although its row still
    // says funded. Claimed, paid and refunded sends stop here too, before the code is compared.
    if (q.value(3).toString() != u"funded")
        throw networkRefusal(409, QStringLiteral("Cette étape n’est pas possible pour cet envoi."),
                             QStringLiteral("transfer_step_refused"));
    // The empty code is refused explicitly, which also covers a code sent as a JSON number, since
    // it reads as empty.
    if (networkText(body, "pickup_code").isEmpty() || networkText(body, "pickup_code") != q.value(15).toString())
        throw networkRefusal(422, QStringLiteral("Code de retrait incorrect."), QStringLiteral("pickup_code_invalid"));
    return SandboxReply::ok({{QStringLiteral("success"), true},
                             {QStringLiteral("transfer"), networkTransferJson(q, agency, caller.user.id, false)}});
}

// POST /v1/cabine-network/operator/transfer-action
SandboxReply networkOperatorAction(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    const QJsonObject &body = c.body();
    const QString agency = networkStaffAgency(caller, networkText(body, "agency_id"));
    c.requirePin(caller.user, body.value(QLatin1String("pin")));
    const QString id = networkText(body, "transfer_id");
    QSqlQuery q = c.store().exec(QStringLiteral("SELECT ") + networkTransferColumns + networkTransferFrom
                                     + QStringLiteral("WHERE t.transfer_id = ? AND (t.origin_agency_id = ? OR"
                                                      " t.destination_agency_id = ?)"),
                                 {SandboxStore::now(), id, agency, agency});
    if (!q.next())
        throw networkRefusal(404, QStringLiteral("Envoi introuvable."), QStringLiteral("transfer_not_found"));
    const bool origin = q.value(1).toString() == agency;
    // This is the computed state. Only a funded row can read as expired, so a payout claimed
    // before the deadline can still be paid after it.
    const QString state = q.value(3).toString();
    const QString claimedBy = q.value(5).toString();
    const qint64 amount = q.value(8).toLongLong();
    // A refund gives back the fee as well: a send of 40 USD with a 1 USD fee pays 40 to the
    // beneficiary but returns 41 to the sender.
    const qint64 total = amount + q.value(9).toLongLong();
    const QString action = networkText(body, "action");
    // Returns the refusal so that each branch throws it itself. A wrong side, state or person all
    // give this same 409.
    const auto refuse = [] {
        return networkRefusal(409, QStringLiteral("Cette étape n’est pas possible pour cet envoi."),
                              QStringLiteral("transfer_step_refused"));
    };
    QString next;
    // Starts from the present claimer, so that a step which does not change the claim writes it
    // back. An empty text becomes a null variant, which stores NULL rather than an empty string.
    QVariant claimer = claimedBy.isEmpty() ? QVariant() : QVariant(claimedBy);
    QVariant settled;
    bool withCode = false;
    // The beneficiary's code is compared last, after the documents. An expired send fails the
    // state test, which leaves the refund as the only way on.
    if (action == u"claim") {
        if (origin || state != u"funded")
            throw refuse();
        networkRequireDocument(body);
        if (networkText(body, "pickup_code") != q.value(15).toString())
            throw networkRefusal(422, QStringLiteral("Code de retrait incorrect."), QStringLiteral("pickup_code_invalid"));
        next = QStringLiteral("payout_claimed");
        claimer = caller.user.id;
    } else if (action == u"reveal") {
        if (!origin || state != u"funded" || q.value(4).toString() != caller.user.id)
            throw refuse();
        next = state;
        withCode = true;
    } else if (action == u"claim_refund") {
        if (!origin || (state != u"funded" && state != u"expired" && state != u"refund_ready"))
            throw refuse();
        networkRequireDocument(body);
        next = QStringLiteral("refund_claimed");
        claimer = caller.user.id;
    } else if (action == u"pay") {
        if (origin || state != u"payout_claimed" || claimedBy != caller.user.id)
            throw refuse();
        networkRequireCounted(body, amount, q.value(10).toString());
        next = QStringLiteral("paid");
        settled = SandboxStore::now();
    } else if (action == u"refund") {
        if (!origin || state != u"refund_claimed" || claimedBy != caller.user.id)
            throw refuse();
        networkRequireCounted(body, total, q.value(10).toString());
        next = QStringLiteral("refunded");
        settled = SandboxStore::now();
    } else if (action == u"release") {
        if (claimedBy == caller.user.id || !((!origin && state == u"payout_claimed") || (origin && state == u"refund_claimed")))
            throw refuse();
        if (networkText(body, "reason").isEmpty() || body.value(QLatin1String("no_cash_handed")) != QJsonValue(true))
            throw networkRefusal(422, QStringLiteral("Indiquez le motif du contrôle."), QStringLiteral("reason_required"));
        // A released refund becomes refund_ready, which only the refund path accepts. A released
        // payout returns to funded, and reads as expired at once if its deadline has passed in the
        // meantime.
        next = origin ? QStringLiteral("refund_ready") : QStringLiteral("funded");
        // The claim must be cleared here, or the initial value above would write the old claimer
        // back.
        claimer = QVariant();
    } else {
        throw networkRefusal(400, QStringLiteral("Étape inconnue."), QStringLiteral("invalid_action"));
    }
    // COALESCE keeps the stored settlement time when the step gives none, so only paying and
    // refunding set it.
    c.store().exec(QStringLiteral("UPDATE cabine_network_transfers SET state = ?, claimed_by = ?, settled_at ="
                                  " COALESCE(?, settled_at) WHERE transfer_id = ?"),
                   {next, claimer, settled, id});
    // Reads the row again after the change, so the reply carries the new state, with the pickup
    // code only for a reveal.
    return SandboxReply::ok(networkTransferById(c, id, agency, caller.user.id, withCode).value_or(QJsonObject()));
}

// Every seeded point is in Kinshasa, written in the statement itself. A point already in the table
// is left alone, so opening hours changed through the operator's route survive another run of the
// seed.
void networkSeedLocation(SandboxStore &store, const QString &id, const QString &agency, const QString &agencyName,
                  const QString &name, const QString &address, const QString &hours, bool enabled)
{
    store.exec(QStringLiteral("INSERT OR IGNORE INTO cabine_network_locations (location_id, agency_id, agency_name,"
                              " location_name, city, address_line, opening_hours, cash_transfer_enabled) VALUES (?, ?,"
                              " ?, ?, 'Kinshasa', ?, ?, ?)"),
               {id, agency, agencyName, name, address, hours, enabled ? 1 : 0});
}

// The outer function runs once, during static initialization, and only describes the feature: its
// tables, demo rows and routes. No store exists for it there; the seed receives one as its
// parameter.
const SandboxFeatureRegistration registration{[] {
    SandboxFeature feature;
    feature.name = QStringLiteral("cabine_network");
    // Nullable columns carry meaning. A request's expires_at is null until it is confirmed, and a
    // quote's transfer_id until it is collected. A transfer's quote_id and idempotency_key are
    // null for the demo row, which no quote produced; SQLite's UNIQUE allows several nulls, so
    // such rows do not collide.
    feature.schema = {
        QStringLiteral("CREATE TABLE IF NOT EXISTS cabine_network_locations (location_id TEXT PRIMARY KEY, agency_id"
                       " TEXT NOT NULL, agency_name TEXT NOT NULL, location_name TEXT NOT NULL, city TEXT NOT NULL,"
                       " address_line TEXT NOT NULL, opening_hours TEXT NOT NULL, cash_transfer_enabled INTEGER NOT"
                       " NULL)"),
        QStringLiteral("CREATE TABLE IF NOT EXISTS cabine_network_requests (request_id TEXT PRIMARY KEY,"
                       " customer_user_id TEXT NOT NULL, location_id TEXT NOT NULL, agency_id TEXT NOT NULL,"
                       " amount_units INTEGER NOT NULL, currency TEXT NOT NULL, state TEXT NOT NULL, expires_at TEXT,"
                       " created_at TEXT NOT NULL)"),
        QStringLiteral("CREATE TABLE IF NOT EXISTS cabine_network_quotes (quote_id TEXT PRIMARY KEY, agency_id TEXT NOT"
                       " NULL, actor_id TEXT NOT NULL, origin_location_id TEXT NOT NULL, destination_location_id TEXT"
                       " NOT NULL, destination_agency_id TEXT NOT NULL, currency TEXT NOT NULL, amount_units INTEGER"
                       " NOT NULL, fee_units INTEGER NOT NULL, sender_name TEXT NOT NULL, recipient_name TEXT NOT"
                       " NULL, document_type TEXT NOT NULL, document_number TEXT NOT NULL, expires_at TEXT NOT NULL,"
                       " transfer_id TEXT)"),
        QStringLiteral("CREATE TABLE IF NOT EXISTS cabine_network_transfers (transfer_id TEXT PRIMARY KEY, quote_id"
                       " TEXT, idempotency_key TEXT UNIQUE, origin_agency_id TEXT NOT NULL, origin_location_id TEXT NOT"
                       " NULL, destination_agency_id TEXT NOT NULL, destination_location_id TEXT NOT NULL, currency"
                       " TEXT NOT NULL, amount_units INTEGER NOT NULL, fee_units INTEGER NOT NULL, sender_name TEXT NOT"
                       " NULL, recipient_name TEXT NOT NULL, document_type TEXT NOT NULL, document_number TEXT NOT"
                       " NULL, pickup_code TEXT NOT NULL, state TEXT NOT NULL, issued_by TEXT NOT NULL, claimed_by"
                       " TEXT, expires_at TEXT NOT NULL, settled_at TEXT, created_at TEXT NOT NULL)"),
    };
    feature.seed = [](SandboxStore &store) {
        const SandboxDemoUser &cabine = SandboxStore::demoUser(u"cabine");
        const SandboxDemoUser &bintou = SandboxStore::demoUser(u"bintou");
        networkSeedLocation(store, networkMatongePoint, cabine.id, cabine.displayName(), QStringLiteral("Matonge Kanda-Kanda"),
                     QStringLiteral("Avenue Kanda-Kanda, Matonge"), QStringLiteral("Lun-Sam 8h-18h"), true);
        networkSeedLocation(store, networkLembaTerminus, networkLembaAgency, QStringLiteral("Cabine Lemba"), QStringLiteral("Lemba Terminus"),
                     QStringLiteral("Arrêt Terminus, Lemba"), QStringLiteral("Tous les jours 7h-20h"), true);
        networkSeedLocation(store, networkLembaMarket, networkLembaAgency, QStringLiteral("Cabine Lemba"), QStringLiteral("Lemba Marché"),
                     QStringLiteral("Marché de Lemba"), QStringLiteral("Lun-Ven 9h-17h"), false);
        // The amount is in money units, 10,000 to the dollar, so 500000 is the 50 USD of the demo.
        // The row is pending, ready to be answered by the cash point.
        store.exec(QStringLiteral("INSERT OR IGNORE INTO cabine_network_requests (request_id, customer_user_id,"
                                  " location_id, agency_id, amount_units, currency, state, expires_at, created_at) VALUES"
                                  " ('c4b10000-0201-4a00-8000-000000000201', ?, ?, ?, 500000, 'USD', 'pending', NULL, ?)"),
                   {bintou.id, networkMatongePoint, cabine.id, SandboxStore::now()});
        // The fee of 10000 units is what networkFee gives for 40 USD, so a refund of this send
        // would return 41 USD. The issuer is Lemba's own id rather than a person's, and the expiry
        // is set a year ahead, so that the demo send stays collectable where one made through the
        // route lasts 72 hours.
        store.exec(QStringLiteral("INSERT OR IGNORE INTO cabine_network_transfers (transfer_id, quote_id,"
                                  " idempotency_key, origin_agency_id, origin_location_id, destination_agency_id,"
                                  " destination_location_id, currency, amount_units, fee_units, sender_name,"
                                  " recipient_name, document_type, document_number, pickup_code, state, issued_by,"
                                  " claimed_by, expires_at, settled_at, created_at) VALUES"
                                  " ('c4b10000-0301-4a00-8000-000000000301', NULL, NULL, ?, ?, ?, ?, 'USD', 400000,"
                                  " 10000, 'Papy Mbuyi', 'Bintou Lukusa', 'national_id', 'CD-0042117', '482913',"
                                  " 'funded', ?, NULL, ?, NULL, ?)"),
                   {networkLembaAgency, networkLembaTerminus, cabine.id, networkMatongePoint, networkLembaAgency,
                    SandboxStore::isoTime(QDateTime::currentDateTimeUtc().addDays(365)), SandboxStore::now()});
    };
    // Reading and writing share a path in two places, availability and operator/transfers, where
    // the method alone chooses the handler.
    feature.routes = {
        {"GET", "/v1/cabine-network/directory", networkCustomerDirectory},
        {"GET", "/v1/cabine-network/availability", networkCustomerRequests},
        {"POST", "/v1/cabine-network/availability", networkCustomerAsk},
        {"GET", "/v1/cabine-network/operator/directory", networkOperatorDirectory},
        {"POST", "/v1/cabine-network/operator/hours", networkOperatorHours},
        {"GET", "/v1/cabine-network/operator/availability", networkOperatorRequests},
        {"POST", "/v1/cabine-network/operator/availability", networkOperatorAnswer},
        {"GET", "/v1/cabine-network/operator/transfers", networkOperatorTransfers},
        {"POST", "/v1/cabine-network/operator/transfer-quote", networkOperatorQuote},
        {"POST", "/v1/cabine-network/operator/transfers", networkOperatorCollect},
        {"POST", "/v1/cabine-network/operator/transfer-action", networkOperatorAction, 0, false, false, true},
        {"POST", "/v1/cabine-network/operator/transfers/lookup", networkOperatorLookup},
    };
    feature.refuseOtherMethods = true;
    return feature;
}()};

} // namespace
