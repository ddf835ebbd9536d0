// The platform's fee grid and its fee income, for the superadministrator
// and root: a seeded grid (transfers, withdrawals and exchanges in USD and
// CDF), the fees of the wallet operations summed per currency, and the
// edit of one rule (every amount a JSON number, the rate a fraction). A
// change that takes a rate above 2 %, or a fixed fee, minimum or maximum
// above 500 USD (1 000 000 FC), is held for a second root, in the one store
// of four-eyes approvals.

#include "sandbox_admin_access.h"
#include "sandbox_fee_grid.h"
#include "sandbox_feature.h"
#include "sandbox_handlers.h"
#include "sandbox_money.h"
#include "sandbox_root_approvals.h"
#include "sandbox_store.h"

#include <QJsonArray>
#include <QLocale>
#include <QSqlQuery>

#include <cmath>

namespace {

using SandboxHandlers::newId;
using SandboxHandlers::refusal;

// This order is a contract shared by four places: the seven columns billing() reads from index 5,
// the values list updateRule() builds, the placeholders in writeRule() and the index tests on that
// list. Positions 0 to 3 are the rate, the fixed amount, the minimum and the maximum; 4 to 6 are
// the three shares. Moving a name here without the others would store a number in the wrong
// column.
const char *numberKeys[] = {"percentage_rate", "fixed_amount", "min_fee", "max_fee",
                            "zorvane_share_percent", "partner_share_percent", "agency_share_percent"};

// Both routes start here. Passing requireAdmin() is not enough: a caller whose type is "admin" is
// still turned away with a 403. The caller is returned so that updateRule() can record who asked
// for the change.
SandboxCaller requireBilling(SandboxContext &c)
{
    const SandboxCaller caller = SandboxAdminAccess::requireAdmin(c);
    if (caller.user.userType == u"admin")
        throw refusal(403, QStringLiteral("La facturation est réservée au superadministrateur."),
                      QStringLiteral("billing_forbidden"));
    return caller;
}

// The shortest digits that read back as the same double, in plain notation. 0.015 gives "0.015"
// and 0.00001 gives "0.00001", where an exponent form such as "1e-05" could not be read by
// rateOf().
QString exactText(double value)
{
    return QString::number(value, 'f', QLocale::FloatingPointShortest);
}

// This key links three things: the applier below, the proposal updateRule() files and its search
// for a pending one. It stands above the applier because objects of one source file are
// initialised in the order they are written, and the applier copies it.
const QString heldChangeAction = QStringLiteral("admin_fee_rule_change");

// Whether a rule with these values waits for a second root: a rate above
// 2 %, or an amount above the threshold of a reversal.
bool changeNeedsSecondRoot(const QString &currency, const QStringList &values)
{
    // Any currency other than CDF gets the 500 threshold. The comparisons are strict: a rate of
    // exactly 0.02 applies at once, 0.021 is held. The mode is not looked at, so a fixed amount of
    // 600 USD is held even on a "percentage" rule, and the shares at positions 4 to 6 play no
    // part.
    const double limit = currency == u"CDF" ? 1000000.0 : 500.0;
    return values.at(0).toDouble() > 0.02 || values.at(1).toDouble() > limit || values.at(2).toDouble() > limit
        || values.at(3).toDouble() > limit;
}

// Overwrites the editable fields of one rule in a single UPDATE; its operation type, currency,
// tier and position stay as they are. The list must hold seven texts in the order of numberKeys,
// and they are stored as given, so the checks belong to the caller.
void writeRule(SandboxStore &store, const QString &id, const QString &mode, const QStringList &values, bool active,
               const QString &by)
{
    store.exec(QStringLiteral("UPDATE admin_fee_rules SET fee_mode = ?, percentage_rate = ?, fixed_amount = ?, min_fee = ?,"
                              " max_fee = ?, zorvane_share_percent = ?, partner_share_percent = ?, agency_share_percent = ?,"
                              " is_active = ?, updated_by = ?, updated_at = ? WHERE fee_rule_id = ?"),
               {mode, values.at(0), values.at(1), values.at(2), values.at(3), values.at(4), values.at(5), values.at(6),
                active ? 1 : 0, by, SandboxStore::now(), id});
}

// A held change approved by a second root applies as it was proposed.
const SandboxApprovalApplier heldChangeApplier{
    heldChangeAction, [](SandboxContext &c, const QString &, const QString &entityId, const QJsonObject &payload) {
        // The approval arrives some time after the proposal, so the rule is looked up again.
        // Without this, an UPDATE on an id that is gone would change no row and still look like a
        // success.
        if (c.store().scalar(QStringLiteral("SELECT COUNT(*) FROM admin_fee_rules WHERE fee_rule_id = ?"), {entityId}).toInt() == 0)
            throw refusal(404, QStringLiteral("Règle de frais introuvable."), QStringLiteral("fee_rule_not_found"));
        // The numbers travelled as texts, so they are written back digit for digit. They are not
        // checked again here: updateRule() only proposes values that passed its own checks.
        QStringList values;
        for (const QJsonValue &value : payload.value(QLatin1String("values")).toArray())
            values << value.toString();
        // updated_by receives the root who proposed the change, taken from the payload, and not
        // the one who approved it.
        writeRule(c.store(), entityId, payload.value(QLatin1String("fee_mode")).toString(), values,
                  payload.value(QLatin1String("is_active")).toBool(), payload.value(QLatin1String("requested_by")).toString());
    }};

// GET /v1/admin/billing
SandboxReply billing(SandboxContext &c)
{
    requireBilling(c);
    QSqlQuery q = c.store().exec(
        QStringLiteral("SELECT fee_rule_id, operation_type, currency, fee_mode, tier_code, percentage_rate, fixed_amount,"
                       " min_fee, max_fee, zorvane_share_percent, partner_share_percent, agency_share_percent, is_active"
                       " FROM admin_fee_rules ORDER BY position"));
    QJsonArray rules;
    while (q.next()) {
        QJsonObject rule{{QStringLiteral("fee_rule_id"), q.value(0).toString()},
                         {QStringLiteral("operation_type"), q.value(1).toString()},
                         {QStringLiteral("currency"), q.value(2).toString()},
                         {QStringLiteral("fee_mode"), q.value(3).toString()},
                         {QStringLiteral("tier_code"), q.value(4).toString()},
                         {QStringLiteral("is_active"), q.value(12).toInt() == 1}};
        // Column 5 is percentage_rate and column 11 agency_share_percent, matching numberKeys one
        // to one. The columns hold text, so each goes through a double to leave as a JSON number.
        for (int i = 0; i < 7; ++i)
            rule.insert(QString::fromLatin1(numberKeys[i]), q.value(5 + i).toString().toDouble());
        rules.append(rule);
    }
    // The fees the platform took, per currency, never added across them.
    QSqlQuery sums = c.store().exec(QStringLiteral("SELECT currency, SUM(fee_units), COUNT(*) FROM operations"
                                                   " WHERE status = 'completed' GROUP BY currency ORDER BY currency DESC"));
    // Sorting the currency codes in descending order puts USD before CDF. Unlike the numbers of
    // the rules, the sums leave as the text SandboxMoney makes of their integer units.
    QJsonArray revenue;
    while (sums.next())
        revenue.append(QJsonObject{{QStringLiteral("currency"), sums.value(0).toString()},
                                   {QStringLiteral("fees"), SandboxMoney::text(sums.value(1).toLongLong())},
                                   {QStringLiteral("operation_count"), sums.value(2).toLongLong()}});
    return SandboxReply::ok({{QStringLiteral("success"), true},
                             {QStringLiteral("fee_rules"), rules},
                             {QStringLiteral("revenue_summary"), revenue}});
}

// PUT /v1/admin/billing/fee-rules {fee_rule_id, fee_mode, percentage_rate, fixed_amount, min_fee, max_fee,
//                                  zorvane_share_percent, partner_share_percent, agency_share_percent, is_active}
SandboxReply updateRule(SandboxContext &c)
{
    const SandboxCaller caller = requireBilling(c);
    const QJsonObject &body = c.body();
    const QString id = body.value(QLatin1String("fee_rule_id")).toString();
    QSqlQuery found = c.store().exec(QStringLiteral("SELECT operation_type, currency FROM admin_fee_rules WHERE fee_rule_id = ?"), {id});
    // next() also places the query on the rule's row, from which the operation type and the
    // currency are read further down.
    if (id.isEmpty() || !found.next())
        throw refusal(404, QStringLiteral("Règle de frais introuvable."), QStringLiteral("fee_rule_not_found"));
    const QString mode = body.value(QLatin1String("fee_mode")).toString();
    if (mode != u"percentage" && mode != u"fixed" && mode != u"mixed")
        throw refusal(400, QStringLiteral("Mode de frais inconnu."), QStringLiteral("invalid_fee_mode"));
    // An absent field is not a boolean either, so it is refused too. The request is a full
    // replacement of the rule: nothing missing is filled in from the stored row.
    if (!body.value(QLatin1String("is_active")).isBool())
        throw refusal(400, QStringLiteral("L’état de la règle doit être vrai ou faux."), QStringLiteral("invalid_is_active"));
    QStringList values;
    double shares = 0.0;
    for (int i = 0; i < 7; ++i) {
        const QJsonValue value = body.value(QLatin1String(numberKeys[i]));
        // isDouble() is false for a missing field and for a number sent as text, so both end here
        // along with negative values. Zero is accepted, and for a minimum or a maximum it means no
        // bound.
        if (!value.isDouble() || !std::isfinite(value.toDouble()) || value.toDouble() < 0.0)
            throw refusal(400, QStringLiteral("Montant de frais invalide : %1.").arg(QLatin1String(numberKeys[i])),
                          QStringLiteral("invalid_fee_value"));
        // Positions 4 to 6 are the shares, in percent and not as fractions like the rate.
        if (i >= 4)
            shares += value.toDouble();
        values << exactText(value.toDouble());
    }
    // The rate is a fraction, so 1.0 is 100 %. A client that sends 1.5 to mean 1.5 % is stopped
    // here; it has to send 0.015.
    if (values.at(0).toDouble() > 1.0)
        throw refusal(400, QStringLiteral("Le pourcentage ne peut pas dépasser 100 %."), QStringLiteral("invalid_rate"));
    // A maximum of 0 means no cap, as in SandboxFeeGrid::fee(), so a minimum of 5 with a maximum
    // of 0 is valid while a minimum of 5 with a maximum of 3 is not.
    if (values.at(3).toDouble() > 0.0 && values.at(2).toDouble() > values.at(3).toDouble())
        throw refusal(400, QStringLiteral("Le minimum dépasse le maximum."), QStringLiteral("invalid_bounds"));
    // Adding decimal fractions as doubles can land a hair above 100, which the small margin
    // absorbs. A total below 100 is accepted.
    if (shares > 100.0 + 1e-9)
        throw refusal(400, QStringLiteral("La répartition dépasse 100 %."), QStringLiteral("invalid_shares"));
    const bool active = body.value(QLatin1String("is_active")).toBool();
    const QString operation = found.value(0).toString();
    const QString currency = found.value(1).toString();
    if (changeNeedsSecondRoot(currency, values)) {
        // One held change per rule at a time. A second large one gets a 409 until the first is no
        // longer pending.
        if (c.store().scalar(QStringLiteral("SELECT COUNT(*) FROM root_sensitive_approvals WHERE action_key = ?"
                                            " AND entity_id = ? AND status = 'pending'"),
                             {heldChangeAction, id})
                .toInt()
            > 0)
            throw refusal(409, QStringLiteral("Une modification de cette règle attend déjà une seconde validation."),
                          QStringLiteral("fee_rule_pending_approval"));
        SandboxRootApprovals::Proposal proposal;
        proposal.actionKey = heldChangeAction;
        proposal.title = QStringLiteral("Règle de frais %1 %2").arg(operation, currency);
        proposal.subtitle = QStringLiteral("Mode %1, taux %2").arg(mode, values.at(0));
        proposal.requestedBy = caller.user.id;
        proposal.entityType = QStringLiteral("fee_rule");
        proposal.entityId = id;
        proposal.route = QStringLiteral("/admin/billing");
        // Everything the applier reads is in here, so applying it needs nothing from this request.
        // The numbers are kept as texts and in the order of numberKeys.
        proposal.payload = {{QStringLiteral("kind"), QStringLiteral("fee_rule")},
                            {QStringLiteral("id"), id},
                            {QStringLiteral("requested_by"), caller.user.id},
                            {QStringLiteral("fee_mode"), mode},
                            {QStringLiteral("values"), QJsonArray::fromStringList(values)},
                            {QStringLiteral("is_active"), active}};
        const QString approvalId = SandboxRootApprovals::propose(c.store(), proposal);
        c.console(QStringLiteral("Règle de frais %1 %2 proposée par %3 : taux %4")
                      .arg(operation, currency, caller.user.email, values.at(0)));
        // The grid is unchanged at this point. The reply is still a success, so a client must look
        // at requires_second_approval to know that the new values are not in force.
        return SandboxReply::ok({{QStringLiteral("success"), true},
                                 {QStringLiteral("requires_second_approval"), true},
                                 {QStringLiteral("approval_id"), approvalId},
                                 {QStringLiteral("fee_rule_id"), id},
                                 {QStringLiteral("message"),
                                  QStringLiteral("Modification proposée. Un autre root doit la valider avant son application.")}});
    }
    writeRule(c.store(), id, mode, values, active, caller.user.id);
    c.console(QStringLiteral("Règle de frais %1 %2 : taux %3").arg(found.value(0).toString(), found.value(1).toString(),
                                                                  values.at(0)));
    return SandboxReply::ok({{QStringLiteral("success"), true}, {QStringLiteral("fee_rule_id"), id}});
}

// A rate of the grid ("0.015") in hundred-millionths, exactly; none when it
// is not a plain decimal of at most eight places.
std::optional<qint64> rateOf(const QString &text)
{
    // Works on the digits and never through a double. "0.015" splits into "0" and "015", the
    // latter padded to "01500000", which gives 1 500 000; "1" gives 100 000 000, or 100 %.
    const QString t = text.trimmed();
    const qsizetype dot = t.indexOf(u'.');
    const QString whole = dot < 0 ? t : t.left(dot);
    QString places = dot < 0 ? QString() : t.mid(dot + 1);
    // A ninth decimal is refused instead of being rounded away. A text such as ".5", with nothing
    // before the dot, is refused as well.
    if (whole.isEmpty() || places.size() > 8)
        return std::nullopt;
    // The zeros go on the right so that each digit keeps its place: "015" must count as 1 500 000
    // hundred-millionths, not as 15.
    places = places.leftJustified(8, u'0');
    bool wholeOk = false;
    bool placesOk = false;
    const qint64 w = whole.toLongLong(&wholeOk);
    const qint64 p = places.toLongLong(&placesOk);
    if (!wholeOk || !placesOk || w < 0 || p < 0)
        return std::nullopt;
    return w * 100000000 + p;
}

} // namespace

// Prices an operation of the given units, themselves ten-thousandths of the currency. No value
// means that no active rule covers this type and currency, which a caller can tell apart from a
// fee of 0.
std::optional<qint64> SandboxFeeGrid::fee(SandboxStore &store, const QString &type, const QString &currency, qint64 units)
{
    // When several active rules match, the one with the lowest position decides. tier_code is not
    // part of the choice.
    QSqlQuery q = store.exec(QStringLiteral("SELECT fee_mode, percentage_rate, fixed_amount, min_fee, max_fee FROM admin_fee_rules"
                                            " WHERE operation_type = ? AND currency = ? AND is_active = 1"
                                            " ORDER BY position LIMIT 1"),
                             {type, currency});
    if (!q.next())
        return std::nullopt;
    const QString mode = q.value(0).toString();
    const std::optional<qint64> rate = rateOf(q.value(1).toString());
    const std::optional<qint64> fixed = SandboxMoney::parseText(q.value(2).toString(), true);
    const std::optional<qint64> least = SandboxMoney::parseText(q.value(3).toString(), true);
    const std::optional<qint64> most = SandboxMoney::parseText(q.value(4).toString(), true);
    qint64 total = 0;
    // The product needs more than 64 bits: at a rate of 100 % (100 000 000), an amount of about
    // 9.2 million in whole currency already passes the range of qint64.
    if ((mode == u"percentage" || mode == u"mixed") && rate) {
        // amount × rate, in ten-thousandths, the rest dropped.
        const __int128 exact = static_cast<__int128>(units) * *rate;
        // 100 USD is 1 000 000 units; times 1 500 000 for 1.5 %, divided by 100 000 000, it gives
        // 15 000 units, or 1.50 USD. The division cuts off any fraction of a unit.
        total += static_cast<qint64>(exact / 100000000);
    }
    if ((mode == u"fixed" || mode == u"mixed") && fixed)
        total += *fixed;
    // The minimum comes first and the maximum last, so the maximum wins if the two conflict. At 1
    // % with bounds of 0.1 and 25, an amount of 1 is charged 0.10 instead of 0.01, and one of 5000
    // is charged 25 instead of 50.
    if (least && *least > 0)
        total = qMax(total, *least);
    if (most && *most > 0)
        total = qMin(total, *most);
    return total;
}

namespace {

const SandboxFeatureRegistration registration{[] {
    SandboxFeature feature;
    feature.name = QStringLiteral("admin_billing");
    // The rate, amounts and shares are TEXT columns, so a decimal stays as it was written and
    // rateOf() can read its digits exactly.
    feature.schema = {QStringLiteral(
        "CREATE TABLE IF NOT EXISTS admin_fee_rules (fee_rule_id TEXT PRIMARY KEY, position INTEGER NOT NULL,"
        " operation_type TEXT NOT NULL, currency TEXT NOT NULL, fee_mode TEXT NOT NULL, tier_code TEXT NOT NULL,"
        " percentage_rate TEXT NOT NULL, fixed_amount TEXT NOT NULL, min_fee TEXT NOT NULL, max_fee TEXT NOT NULL,"
        " zorvane_share_percent TEXT NOT NULL, partner_share_percent TEXT NOT NULL, agency_share_percent TEXT NOT NULL,"
        " is_active INTEGER NOT NULL, updated_by TEXT, updated_at TEXT)")};
    // Expects a table without rules: each insert takes a new id, so a second run would add a
    // second set beside the first.
    feature.seed = [](SandboxStore &store) {
        // The numbers are texts in the form the columns store. A max of "0" leaves the fee
        // uncapped, and active is 1 or 0 as fee() tests it.
        struct Rule {
            const char *type;
            const char *currency;
            const char *mode;
            const char *rate;
            const char *fixed;
            const char *min;
            const char *max;
            int active;
        };
        // The grid says what is charged: an exchange is priced by its
        // active rule here (1 % both ways, or what the grid is changed
        // to); a withdrawal takes the 1,5 % its rule states (rounded to
        // the cent or the franc by its feature); a transfer between wallets is free, so its
        // rules are seeded inactive (see README.md).
        static const Rule rules[] = {
            {"transfer", "USD", "percentage", "0.01", "0", "0.1", "25", 0},
            {"transfer", "CDF", "percentage", "0.01", "0", "200", "50000", 0},
            {"withdrawal", "USD", "percentage", "0.015", "0", "0", "0", 1},
            {"withdrawal", "CDF", "percentage", "0.015", "0", "0", "0", 1},
            {"exchange", "USD", "percentage", "0.01", "0", "0", "0", 1},
            {"exchange", "CDF", "percentage", "0.01", "0", "0", "0", 1},
        };
        int position = 0;
        // The order of the array becomes the position, from 0 to 5, which sets the order of the
        // list in billing(). The shares are the same for all the rules and add up to 100.
        for (const Rule &rule : rules)
            store.exec(QStringLiteral("INSERT INTO admin_fee_rules (fee_rule_id, position, operation_type, currency, fee_mode,"
                                      " tier_code, percentage_rate, fixed_amount, min_fee, max_fee, zorvane_share_percent,"
                                      " partner_share_percent, agency_share_percent, is_active)"
                                      " VALUES (?, ?, ?, ?, ?, 'all', ?, ?, ?, ?, '60', '25', '15', ?)"),
                       {newId(), position++, QString::fromLatin1(rule.type), QString::fromLatin1(rule.currency),
                        QString::fromLatin1(rule.mode), QString::fromLatin1(rule.rate), QString::fromLatin1(rule.fixed),
                        QString::fromLatin1(rule.min), QString::fromLatin1(rule.max), rule.active});
    };
    feature.routes = {{"GET", "/v1/admin/billing", billing}, {"PUT", "/v1/admin/billing/fee-rules", updateRule}};
    return feature;
}()};

} // namespace
