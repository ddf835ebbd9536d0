/*
 * Runs the counter of an agency on top of the shared ledger, in integer money units. Each handler
 * authenticates the caller and lets agencyOf() settle which agency he may act for before it does
 * anything else. A transfer goes through two states: sending it moves the amount and the fee into
 * a held pot named after its id, shares the fee out at once and stores a 'funded' row; the payout
 * empties that pot into the paying agency and marks the row 'paid'. The till keeps no list of
 * movements: tillDay() works them out from the ledger rows of the agency's pot, so the operation
 * kinds written by the transfer handlers decide what counts as cash.
 */
#include "sandbox_feature.h"
#include "sandbox_handlers.h"
#include "sandbox_structures.h"

#include <QRandomGenerator>
#include <QSqlQuery>

// The agency desk of Agence Gombe Internationale (agence@, its owner; its
// records are the structures feature's): the funding of the agency from the
// owner's wallet (his PIN checked, debited once per press: the call has no
// key), the international transfer sent at the counter for a scanned
// customer (the agent's and the sender's PINs checked, the sender debited
// once per idempotency key, the pick-up code written on the console), the
// till openings and closures and the revenue report of the transfer fees.

namespace {

using namespace SandboxHandlers;

// The seed below states its amounts in whole dollars with this factor.
constexpr qint64 unit = SandboxMoney::unitsPerWhole;

// A missing field, or one that is not a text, comes back empty, so the handlers need only one
// isEmpty() test for absent, blank and mistyped input.
QString bodyText(const QJsonObject &body, const char *key)
{
    return body.value(QLatin1String(key)).toString().trimmed();
}

// The desk sends its amounts as JSON numbers: a text in their place is
// refused, as is anything that is not an amount.
qint64 requireNumber(const QJsonValue &value, bool allowZero = false)
{
    if (!value.isDouble())
        throw refusal(400, QStringLiteral("Montant invalide : indiquez un montant positif avec au plus quatre décimales."),
                      QStringLiteral("invalid_amount"));
    return requireNumberUnits(value, allowZero);
}

// The business day runs on UTC+1 all year, so it changes at 23:00 UTC: 23:30 UTC on 4 March
// already belongs to 5 March. dayOf() applies the same shift, and the two must stay alike or
// movements would fall on the wrong till day. The yyyy-MM-dd form also sorts as text, which
// writeTill() relies on.
QString businessDay()
{
    return QDateTime::currentDateTimeUtc().addSecs(3600).date().toString(QStringLiteral("yyyy-MM-dd"));
}

// The agency named by `agency_id` (or the caller's first one) that the
// caller owns or works at; `owner` tells which.
QString agencyOf(SandboxContext &c, const SandboxCaller &caller, const QString &id, bool *owner = nullptr)
{
    // An empty id matches any agency of the caller, and the oldest one is taken. An agency that
    // does not exist and one he has no link to give the same 404. The status is read and not
    // filtered on, so that an agency which is not active gets its own 409 below.
    QSqlQuery q = c.store().exec(QStringLiteral("SELECT a.id, a.owner_user_id, a.status FROM agencies a WHERE"
                                                " (a.id = ? OR ? = '') AND (a.owner_user_id = ? OR EXISTS (SELECT 1"
                                                " FROM agency_staff s WHERE s.agency_id = a.id AND s.user_id = ? AND"
                                                " s.is_active = 1)) ORDER BY a.created_at LIMIT 1"),
                                 {id, id, caller.user.id, caller.user.id});
    if (!q.next())
        throw refusal(404, QStringLiteral("Agence introuvable."), QStringLiteral("agency_not_found"));
    // An owner who is also on the staff list counts as owner, since only owner_user_id is
    // compared.
    if (owner)
        *owner = q.value(1).toString() == caller.user.id;
    if (q.value(2).toString() != u"active")
        throw refusal(409, QStringLiteral("L’agence n’est pas encore active."), QStringLiteral("agency_not_active"));
    return q.value(0).toString();
}

QString agencyName(SandboxContext &c, const QString &id)
{
    return c.store().scalar(QStringLiteral("SELECT name FROM agencies WHERE id = ?"), {id}).toString();
}

// POST /v1/agency/fund-from-wallet
SandboxReply fundFromWallet(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    const QJsonObject &body = c.body();
    bool owner = false;
    const QString agency = agencyOf(c, caller, bodyText(body, "agency_id"), &owner);
    // agencyOf() also lets active staff through, so ownership has to be tested separately before
    // the wallet is touched.
    if (!owner)
        throw refusal(403, QStringLiteral("Seul le propriétaire de l’agence peut l’alimenter depuis son compte personnel."),
                      QStringLiteral("agency_owner_required"));
    const qint64 units = requireNumber(body.value(QLatin1String("amount")));
    const QString currency = requireCurrency(body.value(QLatin1String("currency")));
    requireCurrencyStep(units, currency);
    c.requirePin(caller.user, body.value(QLatin1String("pin")));
    // The agency's pot is credited in the currency of the debit and nothing here converts, so
    // another currency stops before any money moves.
    if (currency != u"USD")
        throw refusal(400, QStringLiteral("Le solde de cette agence est tenu en USD."), QStringLiteral("currency_mismatch"));
    // The PIN was checked first, so the state of the balance is only told to someone who knows it.
    if (c.balanceUnits(caller.user.accountId, currency) < units)
        throw refusal(422, QStringLiteral("Solde personnel insuffisant."), QStringLiteral("insufficient_funds"));
    // Credits the same pot that the payouts credit and that tillDay() reads. The kind
    // "agency_funding" has no direction in cashDirection(), so this money raises the agency's
    // balance without being counted as cash in the drawer.
    const SandboxOperation operation =
        SandboxLedger::move(c.store(), {.from = caller.user.accountId,
                                        .to = SandboxLedger::pot(u"agency", agency),
                                        .currency = currency,
                                        .units = units,
                                        .kind = QStringLiteral("agency_funding"),
                                        .fromText = QStringLiteral("Alimentation de l’agence %1").arg(agencyName(c, agency))});
    c.console(QStringLiteral("Agence %1 alimentée de %2 depuis le compte de %3.")
                  .arg(agencyName(c, agency), SandboxMoney::shown(units, currency), caller.user.email));
    return SandboxReply::ok({{QStringLiteral("success"), true},
                             {QStringLiteral("operation_id"), operation.id},
                             {QStringLiteral("amount"), SandboxMoney::text(units)},
                             {QStringLiteral("currency"), currency}});
}

// An international transfer priced along the agency's fee grid: the
// active route from the agency to the destination country (the one to the
// destination city first) gives its limits and its fee; the sender pays
// the amount and that fee. Half the fee is the agency's, half the
// platform's.
struct InternationalPrice {
    // The amount sent on, without the fee. The sender is debited units + fee.
    qint64 units = 0;
    qint64 fee = 0;
    // The account that pays, found from the form's source_identifier. It is often a customer at
    // the counter and not the caller.
    SandboxUser sender;
    QString name;
    QString country;
};

// Checks the form and prices it in one place for both the quote and the transfer. The transfer
// calls it again instead of taking figures from the client, so a route edited after the quote is
// charged at its new terms.
InternationalPrice priceInternational(SandboxContext &c, const QString &agency, const QJsonObject &body)
{
    InternationalPrice price;
    price.units = requireNumber(body.value(QLatin1String("amount")));
    if (body.value(QLatin1String("currency")).toString() != u"USD")
        throw refusal(400, QStringLiteral("Les transferts internationaux se font en USD."), QStringLiteral("invalid_currency"));
    requireCurrencyStep(price.units, QStringLiteral("USD"));
    price.name = bodyText(body, "recipient_name");
    price.country = bodyText(body, "destination_country");
    // Anchored at both ends: "BE" passes, "be" and "BEL" do not. The object is static so that the
    // pattern is built once.
    static const QRegularExpression twoLetters(QRegularExpression::anchoredPattern(QStringLiteral("[A-Z]{2}")));
    // The origin city has to be filled in, but it has no part in choosing the route below.
    if (price.name.isEmpty() || bodyText(body, "origin_city").isEmpty() || bodyText(body, "destination_city").isEmpty()
        || !twoLetters.match(price.country).hasMatch())
        throw refusal(400, QStringLiteral("Destinataire, villes et pays de destination requis."),
                      QStringLiteral("invalid_transfer"));
    // The city comparison is 1 for a match and 0 otherwise, so descending order puts a route to
    // that very city first, ignoring case. If there is none, the oldest active route to the
    // country serves, so a city without a route of its own can still be reached. Routes that stay
    // inside one country are left out.
    QSqlQuery route = c.store().exec(
        QStringLiteral("SELECT fee_mode, agency_fee_percent, agency_fee_fixed, min_amount, max_amount FROM agency_routes"
                       " WHERE agency_id = ? AND is_active = 1 AND currency = 'USD' AND destination_country = ? AND"
                       " origin_country <> destination_country ORDER BY lower(destination_city) = lower(?) DESC,"
                       " created_at LIMIT 1"),
        {agency, price.country, bodyText(body, "destination_city")});
    if (!route.next())
        throw refusal(422, QStringLiteral("L’agence n’a pas de route active vers ce pays."),
                      QStringLiteral("route_not_found"));
    // The limits apply to the amount alone, before the fee is added.
    SandboxStructures::requireWithinRoute(price.units, route.value(3).toString(), route.value(4).toString(),
                                          QStringLiteral("USD"));
    price.fee = SandboxStructures::routeFee(route.value(0).toString(), route.value(1).toString(),
                                            route.value(2).toString(), price.units, QStringLiteral("USD"));
    // Looked up last, so a wrong form, a missing route or an amount outside the limits is reported
    // before an unknown sender.
    const std::optional<SandboxUser> sender = c.findRecipient(bodyText(body, "source_identifier"));
    if (!sender)
        throw refusal(404, QStringLiteral("Compte expéditeur introuvable."), QStringLiteral("sender_not_found"));
    price.sender = *sender;
    return price;
}

// The fee is paid on top of the amount, so the balance must cover both: sending 100 USD at a fee
// of 2.50 needs 102.50.
void requireSenderFunds(SandboxContext &c, const InternationalPrice &price)
{
    if (c.balanceUnits(price.sender.accountId, QStringLiteral("USD")) < price.units + price.fee)
        throw refusal(422, QStringLiteral("Solde de l’expéditeur insuffisant."), QStringLiteral("insufficient_funds"));
}

// POST /v1/agency/international-transfer/quote: what the transfer of this
// form would take from the sender, before any PIN.
SandboxReply internationalQuote(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    const QJsonObject &body = c.body();
    const QString agency = agencyOf(c, caller, bodyText(body, "agency_id"));
    // The quote stores nothing and reserves nothing. The price and the sender's balance are both
    // checked again when the transfer is made.
    const InternationalPrice price = priceInternational(c, agency, body);
    requireSenderFunds(c, price);
    return SandboxReply::ok({{QStringLiteral("success"), true},
                             {QStringLiteral("amount"), SandboxMoney::text(price.units)},
                             {QStringLiteral("fee_amount"), SandboxMoney::text(price.fee)},
                             {QStringLiteral("total_amount"), SandboxMoney::text(price.units + price.fee)},
                             {QStringLiteral("currency"), QStringLiteral("USD")},
                             {QStringLiteral("fee_payer"), QStringLiteral("sender")},
                             {QStringLiteral("sender_name"), price.sender.name()}});
}

// POST /v1/agency/international-transfer/preflight: the scanned sender's
// PIN checked at his own pad, before the agent's; nothing moves. The
// refusal says whose PIN it is.
SandboxReply internationalPreflight(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    const QJsonObject &body = c.body();
    // The returned id is not needed. The call is there for its refusals: the caller must belong to
    // an active agency before he can have a customer's PIN checked.
    agencyOf(c, caller, bodyText(body, "agency_id"));
    const std::optional<SandboxUser> sender = c.findRecipient(bodyText(body, "source_identifier"));
    if (!sender)
        throw refusal(404, QStringLiteral("Compte expéditeur introuvable."), QStringLiteral("sender_not_found"));
    try {
        c.requirePin(*sender, body.value(QLatin1String("sender_pin")));
    } catch (const SandboxRefusal &wrong) {
        // Only the plain wrong-PIN refusal is reworded. Any other one is rethrown as it came, with
        // its own code and message.
        if (wrong.reply.body.value(QLatin1String("error_code")).toString() != u"transaction_pin_invalid")
            throw;
        // The wrong try still counts towards the sender's lock.
        SandboxRefusal whose = refusal(403, QStringLiteral("PIN de l’expéditeur incorrect."),
                                       QStringLiteral("sender_pin_invalid"));
        // refusal() builds a new object, which does not inherit this flag from the refusal that
        // was caught, so it has to be set by hand.
        whose.keepWrites = true;
        throw whose;
    }
    return SandboxReply::ok({{QStringLiteral("success"), true}, {QStringLiteral("sender_name"), sender->name()}});
}

// POST /v1/agency/international-transfer
SandboxReply internationalTransfer(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    const QJsonObject &body = c.body();
    const QString agency = agencyOf(c, caller, bodyText(body, "agency_id"));
    // The caller's own PIN is not checked inside the lambda; its field name, "pin", is handed to
    // once() instead. Pricing, debit, fee shares and the stored row all sit inside, so that a
    // repeated press with the same key cannot carry out just some of them again. The lambda
    // captures locals by reference and must therefore run before this handler returns.
    return c.once(caller, QStringLiteral("agency_international_transfer"), body, QStringLiteral("pin"), [&]() {
        const InternationalPrice price = priceInternational(c, agency, body);
        const SandboxUser &sender = price.sender;
        const qint64 units = price.units;
        const qint64 fee = price.fee;
        const QString &name = price.name;
        const QString &country = price.country;
        // A customer at the counter has to enter his own PIN. It is skipped only when the agent
        // sends from his own account and the form names no sender identity; filling in
        // sender_identity brings the check back even for his own account.
        if (sender.id != caller.user.id || !bodyText(body, "sender_identity").isEmpty())
            c.requirePin(sender, body.value(QLatin1String("sender_pin")));
        requireSenderFunds(c, price);
        // Drawn before any money moves, because it names the held pot, serves as the ledger
        // reference and becomes the key of the stored row.
        const QString id = newId();
        // The sender pays the amount and the fee (apart on his receipt);
        // the amount waits in the transfer for its payout, the fee is shared
        // between the agency and the service as the grid states it. The
        // debit's reference is the transfer's: the history, the receipt and
        // the payout name it alike.
        const QString held = SandboxLedger::heldPot(QStringLiteral("international_transfer:") + id);
        const QString usd = QStringLiteral("USD");
        // The debit and the two fee shares carry the same kind. cashDirection() gives 0 for it, so
        // the agency's share of the fee never shows up as cash in the till.
        const QString kind = QStringLiteral("agency_international_transfer");
        // The fee goes to the held pot too and leaves it with the next two moves. For 100 USD and
        // a fee of 2.50, the pot receives 102.50, then pays out 1.25 twice, and 100 is left for
        // the recipient.
        const SandboxOperation operation = SandboxLedger::move(
            c.store(), {.from = sender.accountId,
                        .to = held,
                        .currency = usd,
                        .units = units,
                        .fee = fee,
                        .feeTo = held,
                        .kind = kind,
                        .fromText = QStringLiteral("Transfert international vers %1 (%2)").arg(name, country),
                        .reference = id});
        // Filled with the fee alone, to use its share methods. The revenue report splits fees with
        // the same methods, so the report and the ledger agree. The two shares must add up to the
        // whole fee, or the pot would not be left with exactly the amount.
        SandboxStructures::AgencyTransfer shares;
        shares.feeUnits = fee;
        // Passing the operation id ties both shares to the sender's debit instead of presenting
        // them as operations of their own.
        SandboxLedger::move(c.store(), {.from = held, .to = SandboxLedger::pot(u"agency", agency), .currency = usd,
                                        .units = shares.agencyShare(), .kind = kind, .operationId = operation.id});
        SandboxLedger::move(c.store(), {.from = held, .to = SandboxLedger::fees(), .currency = usd,
                                        .units = shares.platformShare(), .kind = kind, .operationId = operation.id});
        // The upper bound is exclusive, so the code lies between 10000000 and 99999998. It
        // therefore has eight digits and no leading zero, and can be kept and compared as text.
        const QString code = QString::number(QRandomGenerator::global()->bounded(10000000, 99999999));
        // 'funded' is the one status that confirmInternational() pays out. The units saved here
        // are the amount without the fee, which is what remains in the held pot.
        c.store().exec(QStringLiteral("INSERT INTO agency_intl_transfers (id, agency_id, sender_id, recipient_name,"
                                      " destination_country, amount_units, fee_units, pickup_code, status, created_at)"
                                      " VALUES (?, ?, ?, ?, ?, ?, ?, ?, 'funded', ?)"),
                       {id, agency, sender.id, name, country, units, fee, code, SandboxStore::now()});
        // The recipient collects it with its reference and its code: the
        // sender passes both on.
        c.notify(sender.id, QStringLiteral("international_transfer"), QStringLiteral("Transfert international"),
                 QStringLiteral("%1 envoyés à %2 (%3). Référence %4, code de retrait %5 : à communiquer au"
                                " bénéficiaire.")
                     .arg(SandboxMoney::shown(units, usd), name, country, id.left(8).toUpper(), code));
        c.tell(QStringLiteral("Transfert international %1 pour %2 (%3) : référence %4, code de retrait %5")
                      .arg(SandboxMoney::shown(units, usd), name, country, id.left(8).toUpper(), code));
        return SandboxReply::ok({{QStringLiteral("success"), true},
                                 {QStringLiteral("transfer_id"), id},
                                 {QStringLiteral("operation_id"), operation.id},
                                 {QStringLiteral("status"), QStringLiteral("funded")},
                                 {QStringLiteral("pickup_code"), code},
                                 {QStringLiteral("amount"), SandboxMoney::text(units)},
                                 {QStringLiteral("fee_amount"), SandboxMoney::text(fee)},
                                 {QStringLiteral("total_amount"), SandboxMoney::text(units + fee)},
                                 {QStringLiteral("currency"), QStringLiteral("USD")}});
    });
}

// The transfer the agent types: its whole id, or the eight first letters
// and digits of it that the sender's notification gives as its reference.
QSqlQuery payableTransfer(SandboxContext &c, const QString &typed)
{
    // The notification shows the first eight characters of the id in capitals, while the
    // comparison below needs small letters: "A1B2C3D4" is searched as "a1b2c3d4".
    const QString key = typed.trimmed().toLower();
    static const QRegularExpression shortForm(QRegularExpression::anchoredPattern(QStringLiteral("[0-9a-f]{8}")));
    // A text of the wrong shape gets the same 404 as an unknown transfer, without a query.
    if (key.isEmpty() || (key.size() != 36 && !shortForm.match(key).hasMatch()))
        throw refusal(404, QStringLiteral("Transfert international introuvable."),
                      QStringLiteral("international_transfer_not_found"));
    // The key is bound three times: once against the whole id and twice for the short form. The
    // length test keeps the prefix comparison to keys of eight characters. The most recent match
    // comes first.
    QSqlQuery q = c.store().exec(QStringLiteral("SELECT id, recipient_name, amount_units, pickup_code, status, destination_country"
                                                " FROM agency_intl_transfers WHERE id = ? OR (length(?) = 8 AND"
                                                " substr(id, 1, 8) = ?) ORDER BY created_at DESC LIMIT 2"),
                                 {key, key, key});
    if (!q.next())
        throw refusal(404, QStringLiteral("Transfert international introuvable."),
                      QStringLiteral("international_transfer_not_found"));
    // The query is already on its row, so the caller reads the values directly; another next()
    // would step past the transfer.
    return q;
}

// POST /v1/agency/confirm-international: the recipient collects the amount
// of a funded transfer at the counter, with the pick-up code the sender
// passed on; the agency that hands the cash out is credited the amount the
// transfer held. The operator's PIN is checked when it is sent.
SandboxReply confirmInternational(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    const QJsonObject &body = c.body();
    const QString agency = agencyOf(c, caller, bodyText(body, "agency_id"));
    // The search is not limited to the caller's agency, so a transfer sent at one agency can be
    // collected at another.
    QSqlQuery found = payableTransfer(c, bodyText(body, "transfer_id"));
    const QString id = found.value(0).toString();
    const QString name = found.value(1).toString();
    const qint64 units = found.value(2).toLongLong();
    const QString code = found.value(3).toString();
    const QString status = found.value(4).toString();
    const QString country = found.value(5).toString();
    const QString pickup = bodyText(body, "pickup_code");
    // The refusals follow a fixed order: no code, already paid, not payable, wrong code. A
    // transfer that has been collected is thus reported as paid whatever code is typed.
    if (pickup.isEmpty())
        throw refusal(400, QStringLiteral("Le code de retrait présenté par le bénéficiaire est requis."),
                      QStringLiteral("pickup_code_required"));
    // This test stops a second payout of the same transfer. It depends on the status written at
    // the end of this handler.
    if (status == u"paid")
        throw refusal(409, QStringLiteral("Ce transfert a déjà été payé."), QStringLiteral("international_transfer_paid"));
    if (status != u"funded")
        throw refusal(409, QStringLiteral("Ce transfert ne peut pas être payé."),
                      QStringLiteral("international_transfer_not_payable"));
    if (pickup != code)
        throw refusal(403, QStringLiteral("Code de retrait incorrect."), QStringLiteral("pickup_code_invalid"));
    if (!body.value(QLatin1String("pin")).toString().isEmpty())
        c.requirePin(caller.user, body.value(QLatin1String("pin")));
    // The pot's name must be built exactly as in internationalTransfer(), or the money would be
    // looked for in another pot. The units come from the stored row, not from the request, and
    // take out what the fee shares left there. The kind is the one cashDirection() knows as cash
    // leaving the drawer.
    const SandboxOperation operation = SandboxLedger::move(
        c.store(), {.from = SandboxLedger::heldPot(QStringLiteral("international_transfer:") + id),
                    .to = SandboxLedger::pot(u"agency", agency),
                    .currency = QStringLiteral("USD"),
                    .units = units,
                    .kind = QStringLiteral("agency_international_payout")});
    // Written in the same handler as the move: the money and the status have to change together,
    // since the status alone tells later calls that the pot is empty.
    c.store().exec(QStringLiteral("UPDATE agency_intl_transfers SET status = 'paid' WHERE id = ?"), {id});
    c.console(QStringLiteral("Transfert international %1 payé à %2 (%3) par %4.")
                  .arg(id.left(8).toUpper(), name, SandboxMoney::shown(units, QStringLiteral("USD")), agencyName(c, agency)));
    return SandboxReply::ok({{QStringLiteral("success"), true},
                             {QStringLiteral("transfer_id"), id},
                             {QStringLiteral("operation_id"), operation.id},
                             {QStringLiteral("status"), QStringLiteral("paid")},
                             {QStringLiteral("recipient_name"), name},
                             {QStringLiteral("destination_country"), country},
                             {QStringLiteral("amount"), SandboxMoney::text(units)},
                             {QStringLiteral("currency"), QStringLiteral("USD")}});
}

// ---- the till ----

// What the drawer of one day holds in one currency: its opening, then the
// cash that crossed the counter, read from the agency's own ledger rows of
// that day. A payout hands the beneficiary cash for the amount the agency's
// balance receives; money that moves only between accounts (the owner's
// funding, the agency's share of a fee, a transfer the sender pays from
// his wallet) leaves the drawer as it was.
struct AgencyTillDay {
    // The cash counted when the day was opened, in money units.
    qint64 opening = 0;
    // Both totals are kept positive; expected() gives them their sign. An opening of 300 with 80
    // handed out and nothing taken in gives 220.
    qint64 deposits = 0;
    qint64 withdrawals = 0;
    // Counts the ledger rows that moved cash, not all the agency's operations of the day.
    int operations = 0;
    qint64 expected() const { return opening + deposits - withdrawals; }
};

// The counter's cash movements by operation kind: the drawer's cash
// changes by this sign times the agency's balance row of that kind. A
// payout credits the balance with the amount the drawer hands out (-1);
// kinds that move no cash give 0.
int cashDirection(const QString &kind)
{
    // The balance and the drawer go opposite ways here: the agency is credited 100 and hands over
    // 100 in notes. A new kind of operation that moves cash has to be added to this function,
    // otherwise the expected balance of the till will ignore it.
    if (kind == u"agency_international_payout")
        return -1;
    return 0;
}

// Turns a stored UTC time into its business day, with the shift of businessDay().
QString dayOf(const QString &isoTime)
{
    // The form with milliseconds is tried first, then the one without. A text that fits neither
    // gives an empty day, which equals no till day, so tillDay() passes over the row.
    QDateTime at = QDateTime::fromString(isoTime, Qt::ISODateWithMs);
    if (!at.isValid())
        at = QDateTime::fromString(isoTime, Qt::ISODate);
    return at.toUTC().addSecs(3600).date().toString(QStringLiteral("yyyy-MM-dd"));
}

// Rebuilds one day from the ledger each time it is called. A closure made earlier does not freeze
// these figures; it keeps its own copy of the expected balance in its row.
AgencyTillDay tillDay(SandboxContext &c, const QString &agency, const QString &day, const QString &currency)
{
    AgencyTillDay till;
    till.opening = c.store()
                       .scalar(QStringLiteral("SELECT balance_units FROM agency_tills WHERE agency_id = ? AND"
                                              " closure_date = ? AND currency = ? AND kind = 'open'"),
                               {agency, day, currency})
                       .toLongLong();
    // The ledger row gives the amount and the time, the joined operation gives the kind. The day
    // is not filtered in SQL because it starts at 23:00 UTC, so the date part of the stored time
    // would put the last hour on the wrong day.
    QSqlQuery rows = c.store().exec(QStringLiteral("SELECT o.kind, l.units, l.created_at FROM ledger l JOIN operations o"
                                                   " ON o.id = l.operation_id WHERE l.account = ? AND l.currency = ?"),
                                    {SandboxLedger::pot(u"agency", agency), currency});
    while (rows.next()) {
        const int direction = cashDirection(rows.value(0).toString());
        // Skips the rows that moved money between accounts only, and the cash of other days.
        if (direction == 0 || dayOf(rows.value(2).toString()) != day)
            continue;
        // A payout of 80 stands in the ledger as +80 for the agency; times -1 it becomes -80 for
        // the drawer, and subtracting that below raises the withdrawals by 80.
        const qint64 cash = direction * rows.value(1).toLongLong();
        if (cash > 0)
            till.deposits += cash;
        else
            till.withdrawals -= cash;
        ++till.operations;
    }
    return till;
}

// GET /v1/agency/cash-closures
SandboxReply closures(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    const QString agency = agencyOf(c, caller, c.query(QStringLiteral("agency_id")));
    // USD is assumed only when the parameter is absent or empty. Anything else has to pass
    // requireCurrency().
    const QString currency = c.query(QStringLiteral("currency")).isEmpty()
        ? QStringLiteral("USD")
        : requireCurrency(c.query(QStringLiteral("currency")));
    const QJsonArray rows = SandboxStructures::tillClosures(c, QStringLiteral("agency_tills"), agency, currency);
    // The summary of today is worked out live, so it is there before the day has been closed and
    // changes with each payout.
    const AgencyTillDay today = tillDay(c, agency, businessDay(), currency);
    return SandboxReply::ok({{QStringLiteral("success"), true},
                             {QStringLiteral("closures"), rows},
                             {QStringLiteral("today_summary"),
                              QJsonObject{{QStringLiteral("closure_date"), businessDay()},
                                          {QStringLiteral("currency"), currency},
                                          {QStringLiteral("opening_balance"), SandboxMoney::text(today.opening)},
                                          {QStringLiteral("cash_deposit_total"), SandboxMoney::text(today.deposits)},
                                          {QStringLiteral("cash_withdrawal_total"), SandboxMoney::text(today.withdrawals)},
                                          {QStringLiteral("expected_balance"), SandboxMoney::text(today.expected())},
                                          {QStringLiteral("operations_count"), today.operations}}}});
}

// Records an opening or a closure. The two differ in the body field that is read, the kind stored
// and the way the expected balance is found; the rest is common to both.
SandboxReply writeTill(SandboxContext &c, bool opening)
{
    const SandboxCaller caller = c.authenticate();
    const QJsonObject &body = c.body();
    const QString agency = agencyOf(c, caller, bodyText(body, "agency_id"));
    const QString currency = requireCurrency(body.value(QLatin1String("currency")));
    const QString day = bodyText(body, "closure_date");
    const QDate date = QDate::fromString(day, QStringLiteral("yyyy-MM-dd"));
    // Writing the parsed date back and comparing it keeps to the exact form, which matters because
    // the day is stored and matched as text. Past days are accepted. The test for a future day
    // compares texts, which works because year, month and day have fixed widths in that order.
    if (!date.isValid() || date.toString(Qt::ISODate) != day || day > businessDay())
        throw refusal(400, QStringLiteral("Date de caisse invalide (AAAA-MM-JJ, au plus aujourd’hui)."),
                      QStringLiteral("invalid_closure_date"));
    // Zero is allowed here, unlike for a transfer: an empty drawer is a valid count.
    const qint64 units =
        requireNumber(body.value(QLatin1String(opening ? "opening_balance" : "declared_balance")), true);
    const QString kind = opening ? QStringLiteral("open") : QStringLiteral("close");
    SandboxStructures::requireTillFree(c, QStringLiteral("agency_tills"), agency, day, currency, opening);
    // An opening has nothing to be compared with, so it is its own expected value. A closure is
    // measured against the opening of that day and the cash movements recorded up to this moment.
    const qint64 expected = opening ? units : tillDay(c, agency, day, currency).expected();
    // One unit of difference is enough, in either direction. With 220 expected, a count of 218 and
    // one of 222 both wait for a root, and only 220 is balanced.
    const QString status = opening || units == expected ? QStringLiteral("balanced") : QStringLiteral("pending_root_review");
    // A closure that does not match is stored all the same, with both figures, so the gap stays on
    // record. The notes are cut to 500 characters.
    c.store().exec(QStringLiteral("INSERT INTO agency_tills (id, agency_id, closure_date, currency, kind, balance_units,"
                                  " expected_units, status, notes, created_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                   {newId(), agency, day, currency, kind, units, expected, status, bodyText(body, "notes").left(500),
                    SandboxStore::now()});
    return SandboxReply::ok({{QStringLiteral("success"), true},
                             {QStringLiteral("status"), status},
                             {QStringLiteral("expected_balance"), SandboxMoney::text(expected)}});
}

// A route handler receives only the context, so these two supply the flag that writeTill() needs.
SandboxReply openTill(SandboxContext &c) { return writeTill(c, true); }
SandboxReply closeTill(SandboxContext &c) { return writeTill(c, false); }

// GET /v1/agency/revenue-report: the fees of the same transfers the
// dashboard counts.
SandboxReply revenue(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    const QString agency = agencyOf(c, caller, c.query(QStringLiteral("agency_id")));
    // These are the transfers the agency sent. A payout it made for a transfer sent elsewhere
    // credits its balance but brings it no fee here.
    const QList<SandboxStructures::AgencyTransfer> transfers = SandboxStructures::internationalTransfers(c, agency);
    const SandboxStructures::AgencyTotals totals = SandboxStructures::totalsOf(transfers);
    QJsonArray recent;
    // The list comes newest first, so this keeps the 120 latest. The totals above are made from
    // the whole list and can exceed the sum of these lines.
    for (const SandboxStructures::AgencyTransfer &t : transfers.mid(0, 120))
        recent.append(QJsonObject{{QStringLiteral("operation_type"), QStringLiteral("international_transfer")},
                                  {QStringLiteral("currency"), QStringLiteral("USD")},
                                  {QStringLiteral("operation_created_at"), t.createdAt},
                                  {QStringLiteral("source_type"), QStringLiteral("international_transfer")},
                                  {QStringLiteral("fee_amount"), SandboxMoney::text(t.feeUnits)},
                                  {QStringLiteral("agency_amount"), SandboxMoney::text(t.agencyShare())},
                                  {QStringLiteral("zorvane_amount"), SandboxMoney::text(t.platformShare())}});
    QJsonArray summary;
    QJsonArray operations;
    // An agency without transfers gets empty lists instead of a line of zeros.
    if (totals.count > 0) {
        summary.append(QJsonObject{{QStringLiteral("currency"), QStringLiteral("USD")},
                                   {QStringLiteral("agency_revenue"), SandboxMoney::text(totals.agencyUnits)},
                                   {QStringLiteral("zorvane_revenue"), SandboxMoney::text(totals.platformUnits())},
                                   {QStringLiteral("gross_fees"), SandboxMoney::text(totals.feeUnits)},
                                   {QStringLiteral("operations_count"), totals.count}});
        operations.append(QJsonObject{{QStringLiteral("operation_type"), QStringLiteral("international_transfer")},
                                      {QStringLiteral("currency"), QStringLiteral("USD")},
                                      {QStringLiteral("operations_count"), totals.count},
                                      {QStringLiteral("volume"), SandboxMoney::text(totals.volumeUnits)},
                                      {QStringLiteral("gross_fees"), SandboxMoney::text(totals.feeUnits)},
                                      {QStringLiteral("agency_revenue"), SandboxMoney::text(totals.agencyUnits)},
                                      {QStringLiteral("zorvane_revenue"), SandboxMoney::text(totals.platformUnits())}});
    }
    return SandboxReply::ok({{QStringLiteral("success"), true},
                             {QStringLiteral("agency"), QJsonObject{{QStringLiteral("agency_id"), agency},
                                                                    {QStringLiteral("agency_name"), agencyName(c, agency)}}},
                             {QStringLiteral("summary"), summary},
                             {QStringLiteral("by_operation"), operations},
                             {QStringLiteral("recent"), recent}});
}

// The lambda runs while the program's static objects are being set up and fills in the feature
// there and then. The seed and the handlers are only handed over at that point; they run later,
// with a store or a context.
const SandboxFeatureRegistration registration{[] {
    SandboxFeature feature;
    feature.name = QStringLiteral("agency_desk");
    // The pick-up code is TEXT because it is compared as typed. Openings and closures share
    // agency_tills and are told apart by kind; for an opening, the declared and the expected units
    // are equal.
    feature.schema = {
        QStringLiteral("CREATE TABLE IF NOT EXISTS agency_intl_transfers (id TEXT PRIMARY KEY, agency_id TEXT NOT NULL,"
                       " sender_id TEXT NOT NULL, recipient_name TEXT NOT NULL, destination_country TEXT NOT NULL,"
                       " amount_units INTEGER NOT NULL, fee_units INTEGER NOT NULL, pickup_code TEXT NOT NULL,"
                       " status TEXT NOT NULL, created_at TEXT NOT NULL)"),
        QStringLiteral("CREATE TABLE IF NOT EXISTS agency_tills (id TEXT PRIMARY KEY, agency_id TEXT NOT NULL,"
                       " closure_date TEXT NOT NULL, currency TEXT NOT NULL, kind TEXT NOT NULL,"
                       " balance_units INTEGER NOT NULL, expected_units INTEGER NOT NULL, status TEXT NOT NULL,"
                       " notes TEXT, created_at TEXT NOT NULL)"),
    };
    // Writes the demo records directly, without the handlers: no ledger move is made here for the
    // transfer.
    feature.seed = [](SandboxStore &store) {
        const SandboxDemoUser &amani = SandboxStore::demoUser(u"amani");
        // A fixed id, since the agency itself is not created here. It must be the id under which
        // the agency is seeded, or these rows would belong to none.
        const QString agency = QStringLiteral("a9e10000-0001-4a00-8000-000000000001");
        const QDateTime now = QDateTime::currentDateTimeUtc();
        // Yesterday's transfer for Amani to Brussels at the route's 2.5 %
        // (already paid for in the seeded balances) and yesterday's closure,
        // short of 2 USD.
        store.exec(QStringLiteral("INSERT INTO agency_intl_transfers (id, agency_id, sender_id, recipient_name,"
                                  " destination_country, amount_units, fee_units, pickup_code, status, created_at)"
                                  " VALUES (?, ?, ?, 'Grace Mbuyi', 'BE', ?, ?, '40213377', 'paid', ?)"),
                   {newId(), agency, amani.id, 100 * unit, 25 * unit / 10, SandboxStore::isoTime(now.addSecs(-26 * 3600))});
        // Shifts to UTC+1 as businessDay() does, then goes back one day, so that the closure falls
        // on the day before the current business day.
        const QString yesterday = now.addSecs(3600 - 86400).date().toString(QStringLiteral("yyyy-MM-dd"));
        // 298 declared against 300 expected. The status is the one writeTill() would give to such
        // a gap.
        store.exec(QStringLiteral("INSERT INTO agency_tills (id, agency_id, closure_date, currency, kind, balance_units,"
                                  " expected_units, status, notes, created_at) VALUES (?, ?, ?, 'USD', 'close', ?, ?,"
                                  " 'pending_root_review', '', ?)"),
                   {newId(), agency, yesterday, 298 * unit, 300 * unit, SandboxStore::now()});
    };
    feature.routes = {
        {"POST", "/v1/agency/fund-from-wallet", fundFromWallet, 0, true},
        {"POST", "/v1/agency/international-transfer/quote", internationalQuote},
        {"POST", "/v1/agency/international-transfer/preflight", internationalPreflight},
        {"POST", "/v1/agency/international-transfer", internationalTransfer, 0, true},
        {"POST", "/v1/agency/confirm-international", confirmInternational, 0, true},
        {"GET", "/v1/agency/cash-closures", closures},
        {"POST", "/v1/agency/cash-closures", closeTill, 0, false, false, true},
        {"POST", "/v1/agency/cash-closures/open", openTill, 0, false, false, true},
        {"GET", "/v1/agency/revenue-report", revenue},
    };
    return feature;
}()};

} // namespace

// Stands outside the unnamed namespace because it is a member of SandboxStructures. Code that
// needs these transfers can call it without knowing the table, as revenue() does.
QList<SandboxStructures::AgencyTransfer> SandboxStructures::internationalTransfers(SandboxContext &c, const QString &agencyId)
{
    // Rows of any status are returned, as the fee is taken when the transfer is sent and not when
    // it is collected. agency_id is the sending agency; a payout elsewhere does not change it.
    QSqlQuery q = c.store().exec(QStringLiteral("SELECT recipient_name, sender_id, amount_units, fee_units, status, created_at,"
                                                " id, destination_country FROM agency_intl_transfers WHERE agency_id = ?"
                                                " ORDER BY created_at DESC"),
                                 {agencyId});
    QList<AgencyTransfer> list;
    // The braces fill AgencyTransfer by position, so the columns of the SELECT must keep the order
    // of that type's fields. Swapping two of the same type, such as the amount and the fee, would
    // compile and give wrong totals.
    while (q.next())
        list.append({q.value(0).toString(), q.value(1).toString(), q.value(2).toLongLong(), q.value(3).toLongLong(),
                     q.value(4).toString(), q.value(5).toString(), q.value(6).toString(), q.value(7).toString()});
    return list;
}
