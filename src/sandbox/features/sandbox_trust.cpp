// Trust payments of the sandbox: group purchases and escrows.
//
// A group purchase pools the money of several buyers for one product: its
// organizer creates it, buyers contribute (the money leaves their account
// and is held), the campaign is funded once the target and the minimum of
// participants are reached, the organizer marks it ordered and closes it
// (the held money is then paid to him), or cancels it (every contribution
// is refunded). An organizer may publish an open campaign in the discovery
// directory and withdraw it at any time.
//
// An escrow holds the payer's money until the beneficiary has declared the
// handover and the payer has confirmed receipt (the money then goes to the
// beneficiary). The payer may cancel before any declaration and is
// refunded; either side may open a dispute while it is held.
//
// A loan between two users is an agreement the service keeps: its parties,
// its amounts as exact four-decimal texts, its due day and its status.
// Demo rows: Amani proposed to lend Bintou 150 USD at 5 %, due four weeks
// after the data file was made; Bintou lent Amani 50 000 FC without
// interest, 20 000 FC of it repaid, due in ten weeks.
//
// Amounts come as JSON numbers. Demo rows: Amani organizes "Sacs de riz
// pour la rentrée" (Bintou took part with 60 USD); Amani holds 45 USD in
// escrow for Bintou's phone, and Bintou 20 000 FC for Amani's wax fabric,
// which Amani has declared handed over. That money is already out of the
// seeded balances.

#include "sandbox_feature.h"
#include "sandbox_handlers.h"
#include "sandbox_store.h"

#include <QJsonArray>
#include <QLocale>
#include <QSqlQuery>

namespace {

using namespace SandboxHandlers;

// What a campaign collected and an escrow holds: pots the ledger keeps.
QString campaignPot(const QString &id)
{
    // The pot's name is derived from the campaign's id alone, so contributing, paying out,
    // refunding and seeding all reach the same pot by calling this with that id. Changing the
    // prefix would leave money already held under the old name out of their reach.
    return SandboxLedger::heldPot(QStringLiteral("group_purchase:") + id);
}

QString escrowPot(const QString &id)
{
    // The prefix differs from the campaigns' one, so an escrow and a campaign could share an id
    // without sharing a pot.
    return SandboxLedger::heldPot(QStringLiteral("escrow:") + id);
}

// The order of this list is a contract. It feeds SELECTs whose results campaignJson reads by
// position (0 is id, 7 is target_units, 16 is directory_listed) and also the INSERTs of
// createCampaign and of the seed, which bind values in the same order. Add a column at the end and
// extend both INSERTs, or each index after it shifts. created_at stays out: the INSERTs append it
// themselves.
const QString campaignColumns = QStringLiteral(
    "id, organizer_id, title, product_name, supplier_name, description, currency, target_units, collected_units,"
    " target_quantity, unit_label, min_participants, deadline_at, wholesale_price, retail_price, status,"
    " directory_listed");
// The same contract holds for escrowJson, requireEscrow and the two kinds of INSERT (createEscrow
// and the seed). The INSERTs append dispute_reason and created_at after this list, so neither of
// those reaches an answer through it.
const QString escrowColumns = QStringLiteral(
    "id, payer_id, beneficiary_id, title, amount_units, currency, conditions, status, payer_confirmed,"
    " beneficiary_confirmed");

// An amount sent as a JSON number (or a decimal text) in units, refused
// when it is not positive or finer than its currency moves by.
qint64 amountUnits(const QJsonValue &value, const QString &currency)
{
    // Stays empty for each other JSON kind (a missing key, null, a boolean, an object), so those
    // end in the same invalid_amount refusal as a text that does not parse.
    std::optional<qint64> units;
    // The double goes through its shortest decimal text instead of being multiplied: 0.1 becomes
    // "0.1", not the long binary expansion, and parseText then reads exact digits. The 'f' format
    // keeps exponents out, so 1234567 stays "1234567" and does not turn into "1.23457e+06".
    if (value.isDouble())
        units = SandboxMoney::parseText(QString::number(value.toDouble(), 'f', QLocale::FloatingPointShortest));
    else if (value.isString())
        units = SandboxMoney::parseText(value.toString().trimmed());
    if (!units)
        throw refusal(400, QStringLiteral("Montant invalide."), QStringLiteral("invalid_amount"));
    // The check needs the currency, so callers settle the currency first and the amount second.
    requireCurrencyStep(*units, currency);
    return *units;
}

// A positive optional number kept as its exact text ("12.5"), empty when absent.
QString optionalNumber(const QJsonValue &value, const char *what)
{
    // Absent and null both mean "not given" and are stored as an empty text, which campaignJson
    // later leaves out of its answer.
    if (value.isUndefined() || value.isNull())
        return QString();
    // Unlike amountUnits, this takes JSON numbers only: "12" sent as a text is refused. The parsed
    // units serve as a check and are then dropped, because the value is a quantity or a unit price
    // kept as text, not money to be moved.
    const std::optional<qint64> units = value.isDouble()
        ? SandboxMoney::parseText(QString::number(value.toDouble(), 'f', QLocale::FloatingPointShortest))
        : std::nullopt;
    if (!units)
        throw refusal(400, QStringLiteral("Valeur invalide : ") + QLatin1String(what) + u'.',
                      QStringLiteral("invalid_number"));
    return QString::number(value.toDouble(), 'f', QLocale::FloatingPointShortest);
}

// Amounts as the client shows them: "120.00".
QString money(qint64 units)
{
    // Integer division drops whatever is finer than a cent, without rounding. It relies on
    // unitsPerWhole being a multiple of 100 and on the sum not being negative, since a negative
    // remainder would put a minus sign after the point.
    const qint64 cents = units / (SandboxMoney::unitsPerWhole / 100);
    // The padding keeps small cents readable: 5 cents give 0 and 5, hence "0.05", where the bare
    // remainder would read "0.5". The demo contribution of 60 whole gives 6000 cents, hence
    // "60.00".
    return QString::number(cents / 100) + u'.' + QString::number(cents % 100).rightJustified(2, u'0');
}

QJsonObject userOf(SandboxContext &c, const QString &id)
{
    // A user who is no longer found gives an empty object instead of a refusal, so one missing
    // account does not make a whole list unreadable.
    const std::optional<SandboxUser> user = c.userById(id);
    return user ? SandboxContext::publicUser(*user) : QJsonObject();
}

// The answer of a money write: the operation carried out, in the shape the
// client's outcome reading confirms (its ledger line and a final word).
SandboxReply operationDone(const char *key, const QString &id)
{
    // transaction_id is made for this answer, so two calls for the same campaign or escrow give
    // different ones. The caller's key tells which kind of object the id belongs to: "campaign_id"
    // or "escrow_id".
    return SandboxReply::ok({{"success", true},
                             {"status", "completed"},
                             {"transaction_id", newId()},
                             {QLatin1String(key), id}});
}

// ---- group purchases

struct CampaignRow {
    // A snapshot taken before the handler writes. It is not refreshed, so after a contribution its
    // collected and status fields still show the state from before.
    QString id;
    QString organizer;
    QString title;
    QString currency;
    // In the ledger's integer units, like collected; money() turns them into text at the moment of
    // answering.
    qint64 target = 0;
    qint64 collected = 0;
    int minParticipants = 1;
    // Goes from open to funded (updateFunding), then to ordered and completed, or straight from
    // funded to completed. Cancelling is possible from open or funded, and nothing here leads out
    // of completed or cancelled.
    QString status;
    bool listed = false;
};

int participantCount(SandboxContext &c, const QString &campaign)
{
    // Counts people, not payments: a buyer who contributes three times has three rows and counts
    // once. Refunded rows are left out, so a campaign whose contributions were all refunded shows
    // 0 participants.
    QSqlQuery q = c.store().exec(QStringLiteral("SELECT COUNT(DISTINCT user_id) FROM trust_contributions"
                                                " WHERE campaign_id = ? AND status = 'funded'"),
                                 {campaign});
    return q.next() ? q.value(0).toInt() : 0;
}

// Reads the row the query currently stands on, so the caller must have had a successful next() on
// a SELECT of campaignColumns. Each call runs one more query for the participant count. The viewer
// changes is_organizer and nothing else.
QJsonObject campaignJson(SandboxContext &c, const QSqlQuery &q, const QString &viewer)
{
    const QString id = q.value(0).toString();
    // Both sums are read as units first, because progress is computed from the exact integers and
    // not from the shortened texts.
    const qint64 target = q.value(7).toLongLong();
    const qint64 collected = q.value(8).toLongLong();
    // Progress is a share from 0 to 1: the demo campaign has 60 of 300, hence 0.2. It is capped
    // because a funded campaign still takes contributions, so 330 of 300 would otherwise give 1.1.
    // The test on target keeps a zero target from dividing by zero.
    QJsonObject campaign{{"campaign_id", id},
                         {"title", q.value(2).toString()},
                         {"product_name", q.value(3).toString()},
                         {"currency", q.value(6).toString()},
                         {"target_amount", money(target)},
                         {"collected_amount", money(collected)},
                         {"progress", target > 0 ? std::min(1.0, double(collected) / double(target)) : 0.0},
                         {"participant_count", participantCount(c, id)},
                         {"min_participants", q.value(11).toInt()},
                         {"status", q.value(15).toString()},
                         {"is_organizer", q.value(1).toString() == viewer},
                         {"directory_listed", q.value(16).toBool()},
                         {"unit_label", q.value(10).toString()},
                         {"invite_qr_payload", QStringLiteral("zorvane:group_purchase:") + id}};
    // Columns with nothing in them hold an empty text, not NULL. Here the key is left out in that
    // case, so the client sees a missing field and not an empty one; unit_label above is sent even
    // when empty.
    const auto putText = [&campaign, &q](const char *key, int column) {
        const QString text = q.value(column).toString();
        if (!text.isEmpty())
            campaign.insert(QLatin1String(key), text);
    };
    putText("supplier_name", 4);
    putText("description", 5);
    putText("target_quantity", 9);
    putText("deadline_at", 12);
    putText("wholesale_unit_price", 13);
    putText("retail_unit_price", 14);
    return campaign;
}

CampaignRow requireCampaign(SandboxContext &c, const QString &id)
{
    // This SELECT has its own short column list, in the order of the fields of CampaignRow and not
    // in that of campaignColumns.
    QSqlQuery q = c.store().exec(QStringLiteral("SELECT id, organizer_id, title, currency, target_units,"
                                                " collected_units, min_participants, status, directory_listed"
                                                " FROM trust_campaigns WHERE id = ?"),
                                 {id});
    if (!q.next())
        throw refusal(404, QStringLiteral("Campagne introuvable."), QStringLiteral("campaign_not_found"));
    // The fields are filled by position. Several neighbours are all QString, so swapping two of
    // them here or in the SELECT would still compile and would mix up, say, title and currency.
    return CampaignRow{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString(),
                       q.value(4).toLongLong(), q.value(5).toLongLong(), q.value(6).toInt(), q.value(7).toString(),
                       q.value(8).toBool()};
}

// Looks the campaign up first and compares the organizer second, so an unknown id gives 404 and
// someone else's campaign gives 403. The handlers that order, complete, cancel or publish start
// from here, and the row they get belongs to the caller.
CampaignRow requireOrganizer(SandboxContext &c, const SandboxCaller &caller, const QString &id)
{
    const CampaignRow row = requireCampaign(c, id);
    if (row.organizer != caller.user.id)
        throw refusal(403, QStringLiteral("Seul l’organisateur peut faire cela."), QStringLiteral("not_organizer"));
    return row;
}

// Builds the refusal without throwing it. The callers write the throw themselves, which keeps the
// end of the path visible where the status is tested.
SandboxRefusal wrongCampaignStatus()
{
    return refusal(409, QStringLiteral("Cette action n’est pas possible dans l’état actuel de la campagne."),
                   QStringLiteral("campaign_status_invalid"));
}

// Writes the status without looking at the present one. Whether a step is allowed is for the
// caller to test beforehand, on the row it has read.
void setCampaignStatus(SandboxContext &c, const QString &id, const QString &status)
{
    c.store().exec(QStringLiteral("UPDATE trust_campaigns SET status = ? WHERE id = ?"), {status, id});
}

SandboxReply campaignAnswer(SandboxContext &c, const QString &id, const QString &viewer)
{
    // Read again from the table, so the answer after a creation shows what was stored, defaults
    // such as the open status and the zero sum included, and not what was sent.
    QSqlQuery q = c.store().exec(QStringLiteral("SELECT ") + campaignColumns
                                     + QStringLiteral(" FROM trust_campaigns WHERE id = ?"),
                                 {id});
    if (!q.next())
        throw refusal(404, QStringLiteral("Campagne introuvable."), QStringLiteral("campaign_not_found"));
    return SandboxReply::ok({{"success", true}, {"campaign", campaignJson(c, q, viewer)}});
}

// GET /v1/group-purchases: those the caller organizes or took part in.
SandboxReply campaigns(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    // The subquery does not look at the contribution's status, so a buyer who was refunded still
    // finds the cancelled campaign in his list. IN also keeps a campaign from appearing twice when
    // the caller contributed several times or is its organizer as well.
    QSqlQuery q = c.store().exec(
        QStringLiteral("SELECT ") + campaignColumns
            + QStringLiteral(" FROM trust_campaigns WHERE organizer_id = ? OR id IN (SELECT campaign_id FROM"
                             " trust_contributions WHERE user_id = ?) ORDER BY created_at DESC"),
        {caller.user.id, caller.user.id});
    QJsonArray list;
    while (q.next())
        list.append(campaignJson(c, q, caller.user.id));
    return SandboxReply::ok({{"success", true}, {"campaigns", list}});
}

// GET /v1/group-purchases/{id}: the campaign and its contributions, for
// anyone holding its invitation.
SandboxReply campaignDetail(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    const QString id = c.param(u"id");
    // No test of membership: any authenticated caller who knows the id gets the campaign, since an
    // invited person has no contribution yet that could be checked.
    QSqlQuery q = c.store().exec(QStringLiteral("SELECT ") + campaignColumns
                                     + QStringLiteral(" FROM trust_campaigns WHERE id = ?"),
                                 {id});
    if (!q.next())
        throw refusal(404, QStringLiteral("Campagne introuvable."), QStringLiteral("campaign_not_found"));
    const QJsonObject campaign = campaignJson(c, q, caller.user.id);
    // One entry for each payment, the oldest first, refunded ones included. The list can therefore
    // be longer than participant_count, which counts distinct people with funded rows.
    QSqlQuery rows = c.store().exec(QStringLiteral("SELECT user_id, amount_units, status FROM trust_contributions"
                                                   " WHERE campaign_id = ? ORDER BY created_at"),
                                    {id});
    QJsonArray contributions;
    while (rows.next())
        contributions.append(QJsonObject{{"user", userOf(c, rows.value(0).toString())},
                                         {"amount", money(rows.value(1).toLongLong())},
                                         {"currency", campaign.value("currency")},
                                         {"status", rows.value(2).toString()}});
    return SandboxReply::ok({{"success", true}, {"campaign", campaign}, {"contributions", contributions}});
}

// POST /v1/group-purchases/create
SandboxReply createCampaign(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    const QJsonObject &body = c.body();
    const QString title = body.value(QLatin1String("title")).toString().trimmed();
    const QString product = body.value(QLatin1String("product_name")).toString().trimmed();
    if (title.isEmpty() || product.isEmpty())
        throw refusal(400, QStringLiteral("Le titre et le produit sont requis."), QStringLiteral("invalid_campaign"));
    // The currency comes before the target, because the smallest step the target may use depends
    // on it.
    const QString currency = requireCurrency(body.value(QLatin1String("currency")));
    const qint64 target = amountUnits(body.value(QLatin1String("target_amount")), currency);
    const QJsonValue minimum = body.value(QLatin1String("min_participants"));
    // A missing key means 1, but a key that is present must hold a whole number. toInt(0) gives 0
    // for null, for "3" as a text and for 2.5, and the range test below then refuses each of them.
    const int minParticipants = minimum.isUndefined() ? 1 : minimum.toInt(0);
    if (minParticipants < 1 || minParticipants > 1000)
        throw refusal(400, QStringLiteral("Nombre minimum de participants invalide."), QStringLiteral("invalid_campaign"));
    const QString id = newId();
    // The fixed values in the VALUES list stand at the places of collected_units (0), status
    // ('open') and directory_listed (0). A new campaign is thus empty, open and unpublished
    // whatever the body says. The 15 bound values fill the remaining places in column order.
    c.store().exec(QStringLiteral("INSERT INTO trust_campaigns (") + campaignColumns
                       + QStringLiteral(", created_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, 0, ?, ?, ?, ?, ?, ?, 'open', 0, ?)"),
                   {id, caller.user.id, title, product, body.value(QLatin1String("supplier_name")).toString().trimmed(),
                    body.value(QLatin1String("description")).toString().trimmed(), currency, target,
                    optionalNumber(body.value(QLatin1String("target_quantity")), "quantité cible"),
                    body.value(QLatin1String("unit_label")).toString().trimmed(), minParticipants,
                    body.value(QLatin1String("deadline_at")).toString().trimmed(),
                    optionalNumber(body.value(QLatin1String("wholesale_unit_price")), "prix gros"),
                    optionalNumber(body.value(QLatin1String("retail_unit_price")), "prix détail"), SandboxStore::now()});
    c.console(QStringLiteral("Achat groupé « %1 » créé par %2.").arg(title, caller.user.name()));
    return campaignAnswer(c, id, caller.user.id);
}

// Must run after the contribution is inserted, since it works from the rows in the table. It moves
// a campaign forward from open to funded and does not move it back.
void updateFunding(SandboxContext &c, const CampaignRow &row)
{
    // The sum is taken anew from the funded contributions instead of adding the last amount to
    // row.collected. The column then agrees with the rows, whatever the snapshot in row said.
    QSqlQuery q = c.store().exec(QStringLiteral("SELECT COALESCE(SUM(amount_units), 0) FROM trust_contributions"
                                                " WHERE campaign_id = ? AND status = 'funded'"),
                                 {row.id});
    const qint64 collected = q.next() ? q.value(0).toLongLong() : 0;
    c.store().exec(QStringLiteral("UPDATE trust_campaigns SET collected_units = ? WHERE id = ?"), {collected, row.id});
    // Both conditions must hold. With a target of 300 and a minimum of 2, one buyer paying 60 and
    // then 240 reaches 300 but counts as one participant, so the campaign stays open. A second
    // buyer's 5 brings 305 and two participants, and it becomes funded.
    if (row.status == u"open" && collected >= row.target && participantCount(c, row.id) >= row.minParticipants)
        setCampaignStatus(c, row.id, QStringLiteral("funded"));
}

// POST /v1/group-purchases/contribute
SandboxReply contribute(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    const QJsonObject &body = c.body();
    // A body without a campaign_id gives an empty text here, which is looked up like any other id.
    const CampaignRow row = requireCampaign(c, body.value(QLatin1String("campaign_id")).toString());
    c.requirePin(caller.user, body.value(QLatin1String("transaction_pin")));
    // A funded campaign still accepts money, so the sum can pass the target. Once ordered,
    // completed or cancelled it does not.
    if (row.status != u"open" && row.status != u"funded")
        throw wrongCampaignStatus();
    const qint64 amount = amountUnits(body.value(QLatin1String("amount")), row.currency);
    // Checked before any money moves, although it is needed only for the INSERT. A bad quantity
    // found after the move would leave money in the pot with no contribution to refund it from.
    const QString quantity = optionalNumber(body.value(QLatin1String("quantity_requested")), "quantité");
    // The balance is that of the campaign's currency. The contributor has no choice of currency:
    // the amount sent is read as row.currency.
    if (c.balanceUnits(caller.user.accountId, row.currency) < amount)
        throw refusal(422, QStringLiteral("Solde insuffisant pour cette contribution."),
                      QStringLiteral("insufficient_funds"));
    // The refusals written in this handler all come before this first write. The pot's total and
    // the funded rows must grow by the same amount, because cancelling refunds row by row and
    // completing pays out the collected sum.
    SandboxLedger::move(c.store(), {.from = caller.user.accountId,
                                    .to = campaignPot(row.id),
                                    .currency = row.currency,
                                    .units = amount,
                                    .kind = QStringLiteral("group_purchase_contribution"),
                                    .fromText = QStringLiteral("Achat groupé — %1").arg(row.title)});
    // A new row each time, even for a buyer who already took part, so each payment keeps its own
    // amount and status and can be refunded on its own.
    c.store().exec(QStringLiteral("INSERT INTO trust_contributions (id, campaign_id, user_id, amount_units, quantity,"
                                  " status, created_at) VALUES (?, ?, ?, ?, ?, 'funded', ?)"),
                   {newId(), row.id, caller.user.id, amount, quantity, SandboxStore::now()});
    updateFunding(c, row);
    // The organizer may contribute to his own campaign; he then gets no message about himself.
    if (row.organizer != caller.user.id)
        c.notify(row.organizer, QStringLiteral("group_purchase"), QStringLiteral("Achat groupé"),
                 caller.user.name() + QStringLiteral(" a contribué à « ") + row.title + QStringLiteral(" »."));
    c.console(QStringLiteral("Achat groupé « %1 » : %2 de %3.")
                  .arg(row.title, SandboxMoney::shown(amount, row.currency), caller.user.name()));
    return operationDone("campaign_id", row.id);
}

// POST /v1/group-purchases/order
SandboxReply order(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    const CampaignRow row = requireOrganizer(c, caller, c.body().value(QLatin1String("campaign_id")).toString());
    // Only funded leads to ordered, so repeating the call is refused with a conflict. The step
    // moves no money: the pot stays as it is until the campaign is completed.
    if (row.status != u"funded")
        throw wrongCampaignStatus();
    setCampaignStatus(c, row.id, QStringLiteral("ordered"));
    return operationDone("campaign_id", row.id);
}

// POST /v1/group-purchases/complete: the held money goes to the organizer.
SandboxReply complete(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    const CampaignRow row = requireOrganizer(c, caller, c.body().value(QLatin1String("campaign_id")).toString());
    // Ordering first is not required. A completed campaign fails this test, which is what keeps a
    // repeated call from paying the organizer twice.
    if (row.status != u"funded" && row.status != u"ordered")
        throw wrongCampaignStatus();
    // The amount is the collected sum that updateFunding last stored, not the target: with 305
    // collected for a target of 300, the organizer receives 305. An empty sum is skipped, as there
    // would be nothing to move.
    if (row.collected > 0)
        SandboxLedger::move(c.store(), {.from = campaignPot(row.id),
                                        .to = caller.user.accountId,
                                        .currency = row.currency,
                                        .units = row.collected,
                                        .kind = QStringLiteral("group_purchase_payout"),
                                        .toText = QStringLiteral("Achat groupé versé — %1").arg(row.title),
                                        .allowOverdraft = true});
    setCampaignStatus(c, row.id, QStringLiteral("completed"));
    c.console(QStringLiteral("Achat groupé « %1 » clôturé : %2 versés à %3.")
                  .arg(row.title, SandboxMoney::shown(row.collected, row.currency), caller.user.name()));
    return operationDone("campaign_id", row.id);
}

// POST /v1/group-purchases/cancel: every contribution is refunded.
SandboxReply cancelCampaign(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    const QJsonObject &body = c.body();
    const CampaignRow row = requireOrganizer(c, caller, body.value(QLatin1String("campaign_id")).toString());
    c.requirePin(caller.user, body.value(QLatin1String("transaction_pin")));
    // Once ordered, the campaign can no longer be cancelled. A second cancel is refused too, so
    // refunds are not started again.
    if (row.status != u"open" && row.status != u"funded")
        throw wrongCampaignStatus();
    // Taking only funded rows means that a contribution already marked refunded is not paid back a
    // second time.
    QSqlQuery q = c.store().exec(QStringLiteral("SELECT id, user_id, amount_units FROM trust_contributions"
                                                " WHERE campaign_id = ? AND status = 'funded'"),
                                 {row.id});
    // One ledger move for each contribution, not for each buyer: someone who paid 20 and 40 gets
    // two refunds, each with the exact amount that was held.
    while (q.next()) {
        const std::optional<SandboxUser> user = c.userById(q.value(1).toString());
        if (user)
            SandboxLedger::move(c.store(), {.from = campaignPot(row.id),
                                            .to = user->accountId,
                                            .currency = row.currency,
                                            .units = q.value(2).toLongLong(),
                                            .kind = QStringLiteral("group_purchase_refund"),
                                            .toText = QStringLiteral("Achat groupé remboursé — %1").arg(row.title),
                                            .allowOverdraft = true});
        // The row is kept and marked, not deleted. The campaign's detail goes on listing it as
        // refunded, while participantCount and the sum in updateFunding pass over it.
        c.store().exec(QStringLiteral("UPDATE trust_contributions SET status = 'refunded' WHERE id = ?"),
                       {q.value(0).toString()});
    }
    // Every contribution went back: the campaign holds nothing any more.
    c.store().exec(QStringLiteral("UPDATE trust_campaigns SET status = 'cancelled', collected_units = 0,"
                                  " directory_listed = 0 WHERE id = ?"),
                   {row.id});
    return operationDone("campaign_id", row.id);
}

// POST /v1/group-purchases/{id}/directory: publish an open campaign, or
// withdraw it at any time.
SandboxReply directory(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    const CampaignRow row = requireOrganizer(c, caller, c.param(u"id"));
    const QJsonValue listed = c.body().value(QLatin1String("listed"));
    // The value must be a real JSON boolean. A missing key, 1 or "true" is refused instead of
    // being read as false, which would withdraw the campaign without the organizer asking for it.
    if (!listed.isBool())
        throw refusal(400, QStringLiteral("Indiquez si la campagne est publiée."), QStringLiteral("invalid_listing"));
    // The status matters for publishing only; withdrawing skips this test and works in each state.
    // Publishing or withdrawing twice writes the same value again and succeeds.
    if (listed.toBool() && row.status != u"open")
        throw refusal(409, QStringLiteral("Seule une campagne ouverte peut être publiée."),
                      QStringLiteral("campaign_status_invalid"));
    c.store().exec(QStringLiteral("UPDATE trust_campaigns SET directory_listed = ? WHERE id = ?"),
                   {listed.toBool() ? 1 : 0, row.id});
    return SandboxReply::ok(
        {{"success", true}, {"data", QJsonObject{{"campaign_id", row.id}, {"listed", listed.toBool()}}}});
}

// ---- escrows

struct EscrowRow {
    // Read by requireEscrow before the handler writes, and not refreshed afterwards. The
    // conditions text is not carried, as no handler decides on it.
    QString id;
    QString payer;
    QString beneficiary;
    QString title;
    qint64 amount = 0;
    QString currency;
    // Starts as pending and ends as released or cancelled, or becomes disputed. The handlers that
    // change an escrow demand pending first, so none of them moves a disputed one any further.
    QString status;
    // Set in the same UPDATE that makes the escrow released, so a row written by these handlers
    // does not have it while still pending.
    bool payerConfirmed = false;
    bool beneficiaryConfirmed = false;
};

EscrowRow requireEscrow(SandboxContext &c, const SandboxCaller &caller)
{
    // Being a party is part of the WHERE clause. A stranger therefore gets the same 404 as for an
    // id that does not exist and does not learn that the escrow is there. The handlers can then
    // rely on the caller being the payer or the beneficiary.
    QSqlQuery q = c.store().exec(QStringLiteral("SELECT ") + escrowColumns
                                     + QStringLiteral(" FROM trust_escrows WHERE id = ? AND (payer_id = ? OR"
                                                      " beneficiary_id = ?)"),
                                 {c.body().value(QLatin1String("escrow_id")).toString(), caller.user.id, caller.user.id});
    if (!q.next())
        throw refusal(404, QStringLiteral("Séquestre introuvable."), QStringLiteral("escrow_not_found"));
    // Filled by position from escrowColumns. The jump from index 5 to 7 leaves out conditions.
    return EscrowRow{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString(),
                     q.value(4).toLongLong(), q.value(5).toString(), q.value(7).toString(), q.value(8).toBool(),
                     q.value(9).toBool()};
}

// A held escrow, else its refusal (the client reloads its list on these).
void requirePending(const EscrowRow &row)
{
    // Disputed is tested first because it is not pending either: the general test below would
    // report it as already settled while the money is in fact still held.
    if (row.status == u"disputed")
        throw refusal(409, QStringLiteral("Ce séquestre est en litige."), QStringLiteral("escrow_disputed"));
    if (row.status != u"pending")
        throw refusal(409, QStringLiteral("Ce séquestre est déjà réglé."), QStringLiteral("escrow_already_settled"));
}

SandboxRefusal notYourRole()
{
    return refusal(403, QStringLiteral("Cette action revient à l’autre partie du séquestre."),
                   QStringLiteral("escrow_role_invalid"));
}

// Needs a query standing on a row of escrowColumns. The same row reads differently for the two
// sides through is_payer and is_beneficiary, and exactly one of them is true for a party, as an
// escrow with oneself is refused at creation.
QJsonObject escrowJson(SandboxContext &c, const QSqlQuery &q, const QString &viewer)
{
    QJsonObject escrow{{"escrow_id", q.value(0).toString()},
                       {"title", q.value(3).toString()},
                       {"amount", money(q.value(4).toLongLong())},
                       {"currency", q.value(5).toString()},
                       {"status", q.value(7).toString()},
                       {"is_payer", q.value(1).toString() == viewer},
                       {"is_beneficiary", q.value(2).toString() == viewer},
                       {"payer_confirmed", q.value(8).toBool()},
                       {"beneficiary_confirmed", q.value(9).toBool()},
                       {"payer", userOf(c, q.value(1).toString())},
                       {"beneficiary", userOf(c, q.value(2).toString())}};
    // Without conditions the key is left out, not sent empty. The demo escrow for the wax fabric
    // is such a case.
    if (!q.value(6).toString().isEmpty())
        escrow.insert("conditions_text", q.value(6).toString());
    return escrow;
}

SandboxReply escrowAnswer(SandboxContext &c, const QString &id, const QString &viewer)
{
    QSqlQuery q = c.store().exec(QStringLiteral("SELECT ") + escrowColumns + QStringLiteral(" FROM trust_escrows WHERE id = ?"),
                                 {id});
    // The result is not tested: the callers pass an id that requireEscrow has just found, and no
    // handler here deletes escrows. A new caller has to keep to that.
    q.next();
    return SandboxReply::ok({{"success", true}, {"escrow", escrowJson(c, q, viewer)}});
}

// GET /v1/escrow: those the caller pays or receives.
SandboxReply escrows(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    QSqlQuery q = c.store().exec(QStringLiteral("SELECT ") + escrowColumns
                                     + QStringLiteral(" FROM trust_escrows WHERE payer_id = ? OR beneficiary_id = ?"
                                                      " ORDER BY created_at DESC"),
                                 {caller.user.id, caller.user.id});
    QJsonArray list;
    while (q.next())
        list.append(escrowJson(c, q, caller.user.id));
    return SandboxReply::ok({{"success", true}, {"escrows", list}});
}

// POST /v1/escrow/create: the amount leaves the payer's account at once.
// The beneficiary an escrow would pay, as typed (e-mail, phone, account
// number): the person it names, or the refusal the creation would give.
SandboxUser requireEscrowBeneficiary(SandboxContext &c, const SandboxCaller &caller, const QString &typed)
{
    // The creation and the preview route both come through here, so the person shown to the payer
    // is found by the same rule as the person who is paid.
    const std::optional<SandboxUser> beneficiary = c.findRecipient(typed.trimmed());
    if (!beneficiary)
        throw refusal(404, QStringLiteral("Bénéficiaire Zorvane introuvable."), QStringLiteral("recipient_not_found"));
    // Beyond being pointless, an escrow with oneself would break the split of roles that the later
    // steps rest on: one side declares, the other confirms.
    if (beneficiary->id == caller.user.id)
        throw refusal(422, QStringLiteral("Vous ne pouvez pas ouvrir un séquestre pour vous-même."),
                      QStringLiteral("escrow_self"));
    return *beneficiary;
}

// GET /v1/escrow/beneficiary?beneficiary=…: a read before the review, so
// that the person confirms whom the service will pay.
SandboxReply escrowBeneficiary(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    const SandboxUser beneficiary =
        requireEscrowBeneficiary(c, caller, c.query(QStringLiteral("beneficiary")));
    return SandboxReply::ok({{QStringLiteral("success"), true},
                             {QStringLiteral("beneficiary"), QJsonObject{{QStringLiteral("user_id"), beneficiary.id},
                                                                         {QStringLiteral("display_name"), beneficiary.name()},
                                                                         {QStringLiteral("account_number"),
                                                                          beneficiary.accountNumber}}}});
}

// Collects its refusals first (title, beneficiary, currency, amount, PIN, balance), then moves the
// money, stores the row and tells the beneficiary. The beneficiary is looked up again from the
// text in the body, so this does not depend on the preview having been called.
SandboxReply createEscrow(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    const QJsonObject &body = c.body();
    const QString title = body.value(QLatin1String("title")).toString().trimmed();
    if (title.isEmpty())
        throw refusal(400, QStringLiteral("Objet requis."), QStringLiteral("invalid_escrow"));
    const SandboxUser found = requireEscrowBeneficiary(c, caller, body.value(QLatin1String("beneficiary")).toString());
    const SandboxUser *beneficiary = &found;
    const QString currency = requireCurrency(body.value(QLatin1String("currency")));
    const qint64 amount = amountUnits(body.value(QLatin1String("amount")), currency);
    c.requirePin(caller.user, body.value(QLatin1String("transaction_pin")));
    if (c.balanceUnits(caller.user.accountId, currency) < amount)
        throw refusal(422, QStringLiteral("Solde insuffisant pour bloquer ce montant."),
                      QStringLiteral("insufficient_funds"));
    // The id is made before the money moves, because the pot is named after it and the row stored
    // below must carry the same one. Otherwise a release or a cancellation would draw on another
    // pot.
    const QString id = newId();
    SandboxLedger::move(c.store(), {.from = caller.user.accountId,
                                    .to = escrowPot(id),
                                    .currency = currency,
                                    .units = amount,
                                    .kind = QStringLiteral("escrow_hold"),
                                    .fromText = QStringLiteral("Séquestre — %1").arg(title)});
    // The fixed values fit the end of escrowColumns and the two added columns: status pending,
    // both confirmations 0 and an empty dispute reason.
    c.store().exec(QStringLiteral("INSERT INTO trust_escrows (") + escrowColumns
                       + QStringLiteral(", dispute_reason, created_at) VALUES (?, ?, ?, ?, ?, ?, ?, 'pending', 0, 0, '', ?)"),
                   {id, caller.user.id, beneficiary->id, title, amount, currency,
                    body.value(QLatin1String("conditions")).toString().trimmed(), SandboxStore::now()});
    c.notify(beneficiary->id, QStringLiteral("escrow"), QStringLiteral("Séquestre"),
             caller.user.name() + QStringLiteral(" a bloqué un paiement pour « ") + title + QStringLiteral(" »."));
    c.console(QStringLiteral("Séquestre « %1 » : %2 bloqués par %3 pour %4.")
                  .arg(title, SandboxMoney::shown(amount, currency), caller.user.name(), beneficiary->name()));
    return operationDone("escrow_id", id);
}

void setConfirmation(SandboxContext &c, const QString &id, const char *column)
{
    // A column name cannot be bound as a parameter, so it is joined into the SQL text. Pass
    // literals from the code here, as confirmDelivery does, and not a value from a request.
    c.store().exec(QStringLiteral("UPDATE trust_escrows SET ") + QLatin1String(column) + QStringLiteral(" = 1 WHERE id = ?"),
                   {id});
}

// POST /v1/escrow/confirm-delivery: the beneficiary declares the handover.
SandboxReply confirmDelivery(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    const EscrowRow row = requireEscrow(c, caller);
    // No money moves at this step. The PIN is checked when the body carries one and is not asked
    // for otherwise.
    if (c.body().contains(QLatin1String("transaction_pin")))
        c.requirePin(caller.user, c.body().value(QLatin1String("transaction_pin")));
    requirePending(row);
    // A second declaration is refused with the same answer as one made by the payer, so the payer
    // is not notified again.
    if (row.beneficiary != caller.user.id || row.beneficiaryConfirmed)
        throw notYourRole();
    // The status stays pending. This flag alone opens confirmReceipt to the payer and closes
    // cancelEscrow.
    setConfirmation(c, row.id, "beneficiary_confirmed");
    c.notify(row.payer, QStringLiteral("escrow"), QStringLiteral("Séquestre"),
             QStringLiteral("Le vendeur a déclaré l’envoi ou la remise pour « ") + row.title + QStringLiteral(" »."));
    return escrowAnswer(c, row.id, caller.user.id);
}

// POST /v1/escrow/confirm-receipt: the payer confirms; the money goes to
// the beneficiary.
SandboxReply confirmReceipt(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    const EscrowRow row = requireEscrow(c, caller);
    c.requirePin(caller.user, c.body().value(QLatin1String("transaction_pin")));
    // A released escrow stops here, so repeating the call does not pay the beneficiary again.
    requirePending(row);
    if (row.payer != caller.user.id || row.payerConfirmed)
        throw notYourRole();
    // Comes after the role test, so the beneficiary who tries to confirm is told it is not his
    // action. Of the demo rows, the phone (45 USD) stops here, while the wax fabric, already
    // declared, goes through and pays its 20 000 FC.
    if (!row.beneficiaryConfirmed)
        throw refusal(409, QStringLiteral("Le vendeur n’a pas encore déclaré l’envoi ou la remise."),
                      QStringLiteral("escrow_delivery_required"));
    const std::optional<SandboxUser> beneficiary = c.userById(row.beneficiary);
    if (beneficiary)
        SandboxLedger::move(c.store(), {.from = escrowPot(row.id),
                                        .to = beneficiary->accountId,
                                        .currency = row.currency,
                                        .units = row.amount,
                                        .kind = QStringLiteral("escrow_release"),
                                        .toText = QStringLiteral("Séquestre versé — %1").arg(row.title),
                                        .allowOverdraft = true});
    // Confirmation and status change in one statement, so no reader sees the payer's confirmation
    // on an escrow that is still pending.
    c.store().exec(QStringLiteral("UPDATE trust_escrows SET payer_confirmed = 1, status = 'released' WHERE id = ?"),
                   {row.id});
    c.notify(row.beneficiary, QStringLiteral("escrow"), QStringLiteral("Séquestre"),
             QStringLiteral("Les fonds de « ") + row.title + QStringLiteral(" » vous ont été versés."));
    return operationDone("escrow_id", row.id);
}

// POST /v1/escrow/cancel: the payer, before any declaration; refunded.
SandboxReply cancelEscrow(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    const EscrowRow row = requireEscrow(c, caller);
    c.requirePin(caller.user, c.body().value(QLatin1String("transaction_pin")));
    requirePending(row);
    // The beneficiary cannot send the money back through this route: he is a party and passes
    // requireEscrow, but is refused here.
    if (row.payer != caller.user.id)
        throw notYourRole();
    // The beneficiary's declaration is the point of no return. From then on the payer can confirm
    // receipt or open a dispute, but cannot take the money back alone.
    if (row.beneficiaryConfirmed || row.payerConfirmed)
        throw refusal(409, QStringLiteral("Le vendeur a déjà déclaré l’envoi : l’annulation n’est plus possible."),
                      QStringLiteral("escrow_cancellation_locked"));
    SandboxLedger::move(c.store(), {.from = escrowPot(row.id),
                                    .to = caller.user.accountId,
                                    .currency = row.currency,
                                    .units = row.amount,
                                    .kind = QStringLiteral("escrow_refund"),
                                    .toText = QStringLiteral("Séquestre annulé — %1").arg(row.title),
                                    .allowOverdraft = true});
    // The row remains as a record and requirePending refuses it from now on, which keeps the pot
    // from being emptied twice.
    c.store().exec(QStringLiteral("UPDATE trust_escrows SET status = 'cancelled' WHERE id = ?"), {row.id});
    return operationDone("escrow_id", row.id);
}

// POST /v1/escrow/dispute: either side, while held; the money stays.
SandboxReply dispute(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    const EscrowRow row = requireEscrow(c, caller);
    requirePending(row);
    // The reason is cut to 500 UTF-16 units and not refused when longer, and a missing one is
    // stored empty. It is written to its own column, which escrowColumns does not read, so the
    // answer below does not repeat it.
    c.store().exec(QStringLiteral("UPDATE trust_escrows SET status = 'disputed', dispute_reason = ? WHERE id = ?"),
                   {c.body().value(QLatin1String("reason")).toString().trimmed().left(500), row.id});
    // The message goes to the other side. Testing the payer alone is enough, because requireEscrow
    // has made sure that the caller is one of the two.
    c.notify(row.payer == caller.user.id ? row.beneficiary : row.payer, QStringLiteral("escrow"),
             QStringLiteral("Séquestre"), QStringLiteral("Un litige a été ouvert pour « ") + row.title + QStringLiteral(" »."));
    return escrowAnswer(c, row.id, caller.user.id);
}

// ---- loans

const QString debtColumns = QStringLiteral(
    "id, lender_id, borrower_id, proposer_id, currency, principal, interest_percent, interest_amount, total_due,"
    " commission_percent, max_commission_amount, lender_net_total, due_date, note, automatic_collection, status,"
    " repaid_amount, remaining_amount, terms_hash");

QJsonObject partyOf(SandboxContext &c, const QString &id)
{
    // A missing user still gives an object with a display name, though an empty one, so the client
    // finds that key for both parties in each case.
    const std::optional<SandboxUser> user = c.userById(id);
    if (!user)
        return QJsonObject{{"display_name", QString()}};
    return QJsonObject{{"user_id", user->id},
                       {"account_id", user->accountId},
                       {"display_name", (user->firstName + u' ' + user->lastName).trimmed()},
                       {"account_number", user->accountNumber}};
}

// Needs a query standing on a row of debtColumns, 19 values read by position. Amounts and
// percentages are passed on as the stored texts, with no conversion to a number that could change
// their decimals.
QJsonObject debtJson(SandboxContext &c, const QSqlQuery &q, const QString &viewer)
{
    const QString lender = q.value(1).toString();
    // my_role names each viewer who is not the lender as the borrower. That is right because the
    // callers select only agreements to which the viewer is a party.
    QJsonObject agreement{{"debt_id", q.value(0).toString()},
                       {"status", q.value(15).toString()},
                       {"is_overdue", false},
                       {"my_role", viewer == lender ? "lender" : "borrower"},
                       {"proposer_user_id", q.value(3).toString()},
                       {"lender", partyOf(c, lender)},
                       {"borrower", partyOf(c, q.value(2).toString())},
                       {"currency", q.value(4).toString()},
                       {"principal", q.value(5).toString()},
                       {"interest_percent", q.value(6).toString()},
                       {"interest_amount", q.value(7).toString()},
                       {"total_due", q.value(8).toString()},
                       {"commission_percent", q.value(9).toString()},
                       {"max_commission_amount", q.value(10).toString()},
                       {"lender_net_total", q.value(11).toString()},
                       {"due_date", q.value(12).toString()},
                       {"note", q.value(13).toString()},
                       {"automatic_collection", q.value(14).toBool()},
                       {"repaid_amount", q.value(16).toString()},
                       {"remaining_amount", q.value(17).toString()},
                       {"terms_hash", q.value(18).toString()}};
    // What the payments and the borrower's revocation added.
    QSqlQuery later = c.store().exec(QStringLiteral("SELECT funding_reference, funded_at, automatic_revoked_at"
                                                    " FROM trust_debts WHERE id = ?"),
                                     {q.value(0).toString()});
    // Both funding keys depend on the reference: without one, funded_at is left out too. The demo
    // loans have the empty defaults, so their answers carry neither.
    if (later.next() && !later.value(0).toString().isEmpty()) {
        agreement.insert("funding_reference", later.value(0).toString());
        agreement.insert("funded_at", later.value(1).toString());
    }
    // next() must not be called again, since there is one row at most. isValid() tells whether the
    // call above landed on it, and it stays true when the funding reference was empty, so a
    // revocation is reported for an unfunded loan as well.
    if (later.isValid() && !later.value(2).toString().isEmpty())
        agreement.insert("automatic_collection_revoked_at", later.value(2).toString());
    return agreement;
}

// GET /v1/debts/capabilities
SandboxReply debtCapabilities(SandboxContext &c)
{
    // The result is dropped: the answer is the same for each caller, and the call is there for the
    // check it makes.
    c.authenticate();
    return SandboxReply::ok({{"success", true},
                             {"data", QJsonObject{{"enabled", true},
                                                  {"interest_enabled", true},
                                                  {"automatic_collection_enabled", true},
                                                  {"max_interest_percent", "20"}}}});
}

// GET /v1/debts: the caller's agreements, the newest first.
SandboxReply debts(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    // Rows created at the same moment are ordered by id, so the list does not change its order
    // from one read to the next.
    QSqlQuery q = c.store().exec(QStringLiteral("SELECT ") + debtColumns
                                     + QStringLiteral(" FROM trust_debts WHERE lender_id = ? OR borrower_id = ?"
                                                      " ORDER BY created_at DESC, id"),
                                 {caller.user.id, caller.user.id});
    QJsonArray rows;
    while (q.next())
        rows.append(debtJson(c, q, caller.user.id));
    return SandboxReply::ok({{"success", true}, {"data", QJsonObject{{"agreements", rows}}}});
}

// GET /v1/debts/{id}: one agreement of the caller and its repayments.
SandboxReply debtDetail(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    // As with the escrows, the parties are part of the condition: someone else's agreement looks
    // like one that does not exist.
    QSqlQuery q = c.store().exec(QStringLiteral("SELECT ") + debtColumns
                                     + QStringLiteral(" FROM trust_debts WHERE id = ? AND (lender_id = ? OR borrower_id = ?)"),
                                 {c.param(u"id"), caller.user.id, caller.user.id});
    if (!q.next())
        throw refusal(404, QStringLiteral("Accord introuvable."), QStringLiteral("debt_not_found"));
    const QJsonObject agreement = debtJson(c, q, caller.user.id);
    // Repayments come in the order they were made, with the id to settle equal times. An agreement
    // without any gives an empty list, not a missing key.
    QSqlQuery rows = c.store().exec(QStringLiteral("SELECT method, amount, reference, commission_amount, created_at"
                                                   " FROM trust_debt_payments WHERE debt_id = ? ORDER BY created_at, id"),
                                    {agreement.value("debt_id").toString()});
    QJsonArray payments;
    while (rows.next())
        payments.append(QJsonObject{{"method", rows.value(0).toString()},
                                    {"amount", rows.value(1).toString()},
                                    {"reference", rows.value(2).toString()},
                                    {"commission_amount", rows.value(3).toString()},
                                    {"created_at", rows.value(4).toString()}});
    return SandboxReply::ok({{"success", true}, {"data", QJsonObject{{"agreement", agreement}, {"payments", payments}}}});
}

// The lambda is called on the spot, so the feature is built and registered while static objects
// are initialized, before main. Keep this part free of anything that relies on statics of other
// source files. The seed lambda is only stored here; it uses the column lists, which stand above
// and are therefore initialized earlier.
const SandboxFeatureRegistration registration{[] {
    SandboxFeature feature;
    feature.name = QStringLiteral("trust");
    // CREATE TABLE IF NOT EXISTS leaves an existing table untouched, so editing a statement here
    // does not change a data file that already has the table. A later column belongs in
    // addedColumns, with a default, because SQLite accepts a NOT NULL column on an existing table
    // only with a default that is not NULL. Campaigns and escrows keep money as integer units,
    // loans as text.
    feature.schema = {
        QStringLiteral("CREATE TABLE IF NOT EXISTS trust_campaigns (id TEXT PRIMARY KEY, organizer_id TEXT NOT NULL,"
                       " title TEXT NOT NULL, product_name TEXT NOT NULL, supplier_name TEXT NOT NULL DEFAULT '',"
                       " description TEXT NOT NULL DEFAULT '', currency TEXT NOT NULL, target_units INTEGER NOT NULL,"
                       " collected_units INTEGER NOT NULL DEFAULT 0, target_quantity TEXT NOT NULL DEFAULT '',"
                       " unit_label TEXT NOT NULL DEFAULT '', min_participants INTEGER NOT NULL DEFAULT 1,"
                       " deadline_at TEXT NOT NULL DEFAULT '', wholesale_price TEXT NOT NULL DEFAULT '',"
                       " retail_price TEXT NOT NULL DEFAULT '', status TEXT NOT NULL, directory_listed INTEGER NOT NULL"
                       " DEFAULT 0, created_at TEXT NOT NULL)"),
        QStringLiteral("CREATE TABLE IF NOT EXISTS trust_contributions (id TEXT PRIMARY KEY, campaign_id TEXT NOT NULL,"
                       " user_id TEXT NOT NULL, amount_units INTEGER NOT NULL, quantity TEXT NOT NULL DEFAULT '',"
                       " status TEXT NOT NULL, created_at TEXT NOT NULL)"),
        QStringLiteral("CREATE TABLE IF NOT EXISTS trust_escrows (id TEXT PRIMARY KEY, payer_id TEXT NOT NULL,"
                       " beneficiary_id TEXT NOT NULL, title TEXT NOT NULL, amount_units INTEGER NOT NULL,"
                       " currency TEXT NOT NULL, conditions TEXT NOT NULL DEFAULT '', status TEXT NOT NULL,"
                       " payer_confirmed INTEGER NOT NULL DEFAULT 0, beneficiary_confirmed INTEGER NOT NULL DEFAULT 0,"
                       " dispute_reason TEXT NOT NULL DEFAULT '', created_at TEXT NOT NULL)"),
        QStringLiteral("CREATE TABLE IF NOT EXISTS trust_debts (id TEXT PRIMARY KEY, lender_id TEXT NOT NULL,"
                       " borrower_id TEXT NOT NULL, proposer_id TEXT NOT NULL, currency TEXT NOT NULL,"
                       " principal TEXT NOT NULL, interest_percent TEXT NOT NULL, interest_amount TEXT NOT NULL,"
                       " total_due TEXT NOT NULL, commission_percent TEXT NOT NULL, max_commission_amount TEXT NOT NULL,"
                       " lender_net_total TEXT NOT NULL, due_date TEXT NOT NULL, note TEXT NOT NULL DEFAULT '',"
                       " automatic_collection INTEGER NOT NULL DEFAULT 0, status TEXT NOT NULL,"
                       " repaid_amount TEXT NOT NULL, remaining_amount TEXT NOT NULL, terms_hash TEXT NOT NULL,"
                       " created_at TEXT NOT NULL)"),
    };
    // Written by the loans' payments and decisions.
    feature.addedColumns = {{"trust_debts", "funding_reference", "TEXT NOT NULL DEFAULT ''"},
                            {"trust_debts", "funded_at", "TEXT NOT NULL DEFAULT ''"},
                            {"trust_debts", "automatic_revoked_at", "TEXT NOT NULL DEFAULT ''"}};
    // The rows and the ledger pots must tell the same story: collected_units, the sum of the
    // funded contributions and the opened pot are all 60 whole for the campaign, and each escrow's
    // amount equals its pot. Changing one figure means changing the others, or a payout or refund
    // would not match what is held.
    feature.seed = [](SandboxStore &store) {
        const SandboxDemoUser &amani = SandboxStore::demoUser(u"amani");
        const SandboxDemoUser &bintou = SandboxStore::demoUser(u"bintou");
        const QString campaign = QStringLiteral("7a5e3c10-0001-4b00-8000-000000000001");
        const qint64 whole = SandboxMoney::unitsPerWhole;
        // Kinshasa days from the day the data file is made: the purchase
        // closes at the end of next month, Amani's proposed loan is due in
        // four weeks, Bintou's loan to Amani in ten.
        const QDate today = SandboxStore::kinshasaDay();
        // addMonths falls back to the last day of a shorter month, so 31 January gives a day in
        // February and not in March. From December it moves to January of the next year, which is
        // why the year below is taken from nextMonth as well.
        const QDate nextMonth = today.addMonths(1);
        const QString deadline = QDate(nextMonth.year(), nextMonth.month(), nextMonth.daysInMonth()).toString(Qt::ISODate)
            + QStringLiteral(" 23:59:59");
        // With 60 of 300 collected and one of the two required participants, the campaign is
        // seeded as open by the same rule updateFunding applies. A first contribution of 240 by a
        // second person would fund it.
        store.exec(QStringLiteral("INSERT INTO trust_campaigns (") + campaignColumns
                       + QStringLiteral(", created_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 'open', 0, ?)"),
                   {campaign, amani.id, QStringLiteral("Sacs de riz pour la rentrée"),
                    QStringLiteral("Riz parfumé, sac de 25 kg"), QStringLiteral("Grossiste du Marché central"),
                    QStringLiteral("Livraison groupée à Lingwala, retrait chez Amani."), QStringLiteral("USD"),
                    300 * whole, 60 * whole, QStringLiteral("12"), QStringLiteral("sacs"), 2,
                    deadline, QStringLiteral("24"), QStringLiteral("30"),
                    SandboxStore::seedTime()});
        // This row has to exist beside collected_units: the next contribution makes updateFunding
        // sum the rows again, and without it Bintou's 60 would vanish from the total.
        store.exec(QStringLiteral("INSERT INTO trust_contributions (id, campaign_id, user_id, amount_units, quantity,"
                                  " status, created_at) VALUES (?, ?, ?, ?, '2', 'funded', ?)"),
                   {QStringLiteral("7a5e3c10-0002-4b00-8000-000000000002"), campaign, bintou.id, 60 * whole,
                    SandboxStore::seedTime()});
        // Nothing is declared on this escrow yet, so Amani can still cancel it, and Bintou can
        // declare the handover.
        store.exec(QStringLiteral("INSERT INTO trust_escrows (") + escrowColumns
                       + QStringLiteral(", dispute_reason, created_at) VALUES (?, ?, ?, ?, ?, ?, ?, 'pending', 0, 0, '', ?)"),
                   {QStringLiteral("7a5e3c10-0003-4b00-8000-000000000003"), amani.id, bintou.id,
                    QStringLiteral("Téléphone Tecno Spark 10"), 45 * whole, QStringLiteral("USD"),
                    QStringLiteral("Téléphone neuf, sous emballage, remis en main propre à Gombe."),
                    SandboxStore::seedTime()});
        // The 1 is beneficiary_confirmed: Bintou, who pays here, can confirm receipt at once but
        // can no longer cancel. The empty text before the status is the conditions.
        store.exec(QStringLiteral("INSERT INTO trust_escrows (") + escrowColumns
                       + QStringLiteral(", dispute_reason, created_at) VALUES (?, ?, ?, ?, ?, ?, '', 'pending', 0, 1, '', ?)"),
                   {QStringLiteral("7a5e3c10-0004-4b00-8000-000000000004"), bintou.id, amani.id,
                    QStringLiteral("Pagne wax six yards"), 20000 * whole, QStringLiteral("CDF"), SandboxStore::seedTime()});
        // What these hold is already out of the payers' seeded balances.
        SandboxLedger::open(store, campaignPot(campaign), QStringLiteral("USD"), 60 * whole);
        // The ids must be the very ones of the rows above, since the release and the refund find
        // the pot through the row's id.
        SandboxLedger::open(store, escrowPot(QStringLiteral("7a5e3c10-0003-4b00-8000-000000000003")), QStringLiteral("USD"),
                            45 * whole);
        SandboxLedger::open(store, escrowPot(QStringLiteral("7a5e3c10-0004-4b00-8000-000000000004")), QStringLiteral("CDF"),
                            20000 * whole);
        // One placeholder for each of the 19 columns of debtColumns and one for created_at. Unlike
        // the other seeds, the status is bound too, because the two loans differ in it.
        const QString debtInsert = QStringLiteral("INSERT INTO trust_debts (") + debtColumns
            + QStringLiteral(", created_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
        // The amounts are written out, not computed, so they must agree by hand: 5 % of 150 is
        // 7.50 and the total due 157.50; the commission of 10 % is taken on the interest, at most
        // 0.75, which leaves the lender 156.75. Nothing is repaid, so the remaining amount equals
        // the total due.
        store.exec(debtInsert, {QStringLiteral("7a5e3c10-0005-4b00-8000-000000000005"), amani.id, bintou.id, amani.id,
                                QStringLiteral("USD"), QStringLiteral("150.0000"), QStringLiteral("5"),
                                QStringLiteral("7.5000"), QStringLiteral("157.5000"), QStringLiteral("10"),
                                QStringLiteral("0.7500"), QStringLiteral("156.7500"), today.addDays(28).toString(Qt::ISODate),
                                QStringLiteral("Stock de la boutique"), 0, QStringLiteral("proposed"),
                                QStringLiteral("0.0000"), QStringLiteral("157.5000"), QStringLiteral("th-amani-bintou-1"),
                                SandboxStore::seedTime()});
        // Without interest the 10 % commission comes to 0, so the lender's net total equals the
        // principal. The 20 000 repaid and the 30 000 remaining must add up to the total due of 50
        // 000. Amani is the borrower here and also the one who proposed the loan.
        store.exec(debtInsert, {QStringLiteral("7a5e3c10-0006-4b00-8000-000000000006"), bintou.id, amani.id, amani.id,
                                QStringLiteral("CDF"), QStringLiteral("50000.0000"), QStringLiteral("0"),
                                QStringLiteral("0.0000"), QStringLiteral("50000.0000"), QStringLiteral("10"),
                                QStringLiteral("0.0000"), QStringLiteral("50000.0000"), today.addDays(70).toString(Qt::ISODate),
                                QString(), 0, QStringLiteral("active"), QStringLiteral("20000.0000"),
                                QStringLiteral("30000.0000"), QStringLiteral("th-bintou-amani-1"),
                                SandboxStore::seedTime()});
    };
    // The six entries that end in 0, true are exactly those whose handlers call
    // SandboxLedger::move; a new route that moves money belongs with them. The path
    // /v1/debts/capabilities also fits the shape of /v1/debts/{id} and is listed ahead of it:
    // debtDetail would take the word for an id and answer debt_not_found.
    feature.routes = {{"GET", "/v1/group-purchases", campaigns},
                      {"GET", "/v1/group-purchases/{id}", campaignDetail},
                      {"POST", "/v1/group-purchases/create", createCampaign},
                      {"POST", "/v1/group-purchases/contribute", contribute, 0, true},
                      {"POST", "/v1/group-purchases/order", order},
                      {"POST", "/v1/group-purchases/complete", complete, 0, true},
                      {"POST", "/v1/group-purchases/cancel", cancelCampaign, 0, true},
                      {"POST", "/v1/group-purchases/{id}/directory", directory},
                      {"GET", "/v1/escrow", escrows},
                      {"GET", "/v1/escrow/beneficiary", escrowBeneficiary},
                      {"POST", "/v1/escrow/create", createEscrow, 0, true},
                      {"POST", "/v1/escrow/confirm-delivery", confirmDelivery},
                      {"POST", "/v1/escrow/confirm-receipt", confirmReceipt, 0, true},
                      {"POST", "/v1/escrow/cancel", cancelEscrow, 0, true},
                      {"POST", "/v1/escrow/dispute", dispute},
                      {"GET", "/v1/debts/capabilities", debtCapabilities},
                      {"GET", "/v1/debts", debts},
                      {"GET", "/v1/debts/{id}", debtDetail}};
    return feature;
}()};

} // namespace
