// The rule simulator of the root workspace: a proposed value for an agency
// rule (minimum capital, cash limit), the fixed fee of one operation or a
// system setting, compared with the current value, with an estimate of what
// it would change and a sample of the records it touches. A simulation
// changes nothing.

#include "sandbox_feature.h"
#include "sandbox_handlers.h"
#include "sandbox_money.h"
#include "sandbox_root_shared.h"
#include "sandbox_store.h"

#include <QSqlQuery>

using namespace SandboxHandlers;

namespace {

// The common form of the three kinds of rule, so that simulate can compare and report them alike.
// The value is text because a setting need not be a number. An empty currency means the rule has
// none of its own, and the tier "all" that it is not tied to one tier.
struct Current {
    QString value;
    QString currency;
    QString tier;
};

// A missing field, and one that is not a JSON string, both come out empty. The value must
// therefore be sent as "500"; a bare 500 would read as no value at all.
QString bodyText(SandboxContext &c, const char *key)
{
    return c.body().value(QLatin1String(key)).toString().trimmed();
}

// The agency rule of a key, held by this feature.
std::optional<Current> agencyRule(SandboxContext &c, const QString &key, const QString &currency)
{
    // A row with an empty currency applies to any currency. The seeded rows each have one, so
    // "agency_min_capital_usd" asked with CDF finds nothing and ends as an unknown rule.
    QSqlQuery q = c.store().exec(QStringLiteral("SELECT value_units, currency FROM root_rule_values WHERE rule_key = ?"
                                                " AND (currency = ? OR currency = '')"),
                                 {key, currency});
    if (!q.next())
        return std::nullopt;
    // Stored in units, turned into text here, and parsed back to units by simulate for the
    // comparison.
    return Current{SandboxMoney::text(q.value(0).toLongLong()), q.value(1).toString(), QStringLiteral("all")};
}

std::optional<Current> feeRule(SandboxContext &c, const QString &operation, const QString &currency)
{
    // An operation may have one fee per tier; only the first by position is compared, and its tier
    // code is returned so that the reader knows which one it was.
    QSqlQuery q = c.store().exec(QStringLiteral("SELECT fixed_amount, currency, tier_code FROM admin_fee_rules"
                                                " WHERE operation_type = ? AND currency = ? ORDER BY position LIMIT 1"),
                                 {operation, currency});
    if (!q.next())
        return std::nullopt;
    // Taken as the text the table gives, without the conversion from units that agencyRule needs.
    return Current{q.value(0).toString(), q.value(1).toString(), q.value(2).toString()};
}

std::optional<Current> setting(SandboxContext &c, const QString &key)
{
    // Settings are found by key alone. The currency stays empty, and the answer then shows the one
    // of the request.
    QSqlQuery q = c.store().exec(QStringLiteral("SELECT value FROM root_settings WHERE key = ?"), {key});
    if (!q.next())
        return std::nullopt;
    return Current{q.value(0).toString(), QString(), QStringLiteral("all")};
}

// POST /v1/root/business-rules/simulate
SandboxReply simulate(SandboxContext &c)
{
    SandboxRoot::requireRoot(c);
    const QString ruleKey = bodyText(c, "rule_key");
    const QString settingKey = bodyText(c, "setting_key");
    const QString operation = bodyText(c, "operation_type");
    const QString currency = bodyText(c, "currency");
    const QString value = bodyText(c, "value");
    // Asked for even when a setting is simulated, since the answer falls back on this currency
    // when the rule has none.
    if (!SandboxMoney::isCurrency(currency))
        throw refusal(400, QStringLiteral("Devise inconnue."), QStringLiteral("invalid_currency"));
    if (ruleKey.isEmpty() && settingKey.isEmpty() && operation.isEmpty())
        throw refusal(400, QStringLiteral("Indiquez la règle à simuler."), QStringLiteral("rule_required"));

    std::optional<Current> current;
    // When several names are sent, the operation wins over the setting and the setting over the
    // agency rule. The last branch can count on a rule key, because the check above refused a
    // request where all three are empty.
    if (!operation.isEmpty())
        current = feeRule(c, operation, currency);
    else if (!settingKey.isEmpty())
        current = setting(c, settingKey);
    else
        current = agencyRule(c, ruleKey, currency);
    if (!current)
        throw refusal(404, QStringLiteral("Règle introuvable."), QStringLiteral("rule_not_found"));

    QJsonArray warnings;
    QJsonArray impact;
    QJsonArray sample;
    // A request with a setting key is not treated as an amount: its value is returned as typed,
    // and warnings, impact and sample stay empty. `proposed` is then empty too, so each use of it
    // must stay behind this flag.
    const bool amount = settingKey.isEmpty();
    const std::optional<qint64> proposed = amount ? SandboxMoney::parseText(value, true) : std::nullopt;
    if (amount && !proposed)
        throw refusal(400, QStringLiteral("La nouvelle valeur doit être un montant."), QStringLiteral("invalid_value"));
    if (amount) {
        // A current value that cannot be read as an amount counts as 0. The proportion test below
        // is then skipped, as it is for a rule that really is 0, where no proportion exists.
        const qint64 before = SandboxMoney::parseText(current->value, true).value_or(0);
        if (*proposed == before)
            warnings.append(QStringLiteral("La valeur proposée est la valeur actuelle."));
        // Both bounds are strict and compared by multiplying, which avoids the rounding of an
        // integer division. From 500, both 250 and 1000 pass in silence, while 249 and 1001 give
        // the warning.
        if (before > 0 && (*proposed > before * 2 || *proposed * 2 < before))
            warnings.append(QStringLiteral("La valeur change de plus de moitié."));
        // Only the minimum capital has agencies to list. A cash limit still gets its warnings, but
        // no impact and no sample.
        if (!ruleKey.isEmpty() && operation.isEmpty() && ruleKey.startsWith(u"agency_min_capital")) {
            // The agencies whose capital would fall short of the new minimum.
            QSqlQuery q = c.store().exec(QStringLiteral("SELECT id, name, agency_type, balance_units FROM agencies"
                                                        " WHERE status = 'active' AND balance_units < ? ORDER BY name"),
                                         {*proposed});
            int count = 0;
            while (q.next()) {
                ++count;
                // The loop goes on after the fifth agency, because the count must cover them all:
                // with 12 agencies below the minimum, the answer says 12 and shows 5. An agency
                // exactly at the new minimum is not among them.
                if (sample.size() < 5)
                    sample.append(QJsonObject{{"id", q.value(0).toString()},
                                              {"title", q.value(1).toString()},
                                              {"entity_type", q.value(2).toString() == u"cabine" ? "cabine" : "agency"},
                                              {"capital", SandboxMoney::text(q.value(3).toLongLong())},
                                              {"currency", currency}});
            }
            impact.append(QJsonObject{{"title", "Agences sous le nouveau capital minimum"}, {"count", count}});
        } else if (!operation.isEmpty()) {
            // Counts the operations already recorded with this kind and currency, whatever their
            // status or date. It shows how much the fee is used, not what the change would earn.
            const int count = c.store()
                                  .scalar(QStringLiteral("SELECT COUNT(*) FROM operations WHERE kind = ? AND currency = ?"),
                                          {operation, currency})
                                  .toInt();
            impact.append(QJsonObject{{"title", "Opérations concernées par ces frais"}, {"count", count}});
        }
    }
    // An amount is formatted again from its parsed units, so the proposed and the current value
    // can be read side by side.
    const QJsonObject simulation{{"current_value", current->value},
                                 {"proposed_value", amount ? SandboxMoney::text(*proposed) : value},
                                 {"currency", current->currency.isEmpty() ? currency : current->currency},
                                 {"tier_code", current->tier},
                                 {"generated_at", SandboxStore::now()},
                                 {"impact", impact},
                                 {"warnings", warnings},
                                 {"sample", sample}};
    return SandboxReply::ok({{"success", true}, {"simulation", simulation}});
}

const SandboxFeatureRegistration registration{[] {
    SandboxFeature feature;
    feature.name = QStringLiteral("root-rules");
    // One value per key and currency. The currency may not be NULL; the empty text stands for "any
    // currency" in agencyRule.
    feature.schema = {QStringLiteral("CREATE TABLE IF NOT EXISTS root_rule_values (rule_key TEXT NOT NULL, currency TEXT NOT NULL,"
                                     " value_units INTEGER NOT NULL, PRIMARY KEY (rule_key, currency))")};
    // These are plain inserts, so the primary key refuses a second run over the same rows: the
    // seed needs a table without them.
    feature.seed = [](SandboxStore &store) {
        const struct {
            const char *key;
            const char *currency;
            // In whole dollars or francs, for easy reading; the insert multiplies by unitsPerWhole
            // because value_units holds the smaller unit.
            qint64 whole;
        } rows[] = {{"agency_min_capital_usd", "USD", 500},
                    {"agency_min_capital_cdf", "CDF", 1000000},
                    {"cabine_cash_limit_usd", "USD", 2000},
                    {"cabine_cash_limit_cdf", "CDF", 5000000}};
        for (const auto &row : rows)
            store.exec(QStringLiteral("INSERT INTO root_rule_values (rule_key, currency, value_units) VALUES (?, ?, ?)"),
                       {QString::fromLatin1(row.key), QString::fromLatin1(row.currency),
                        row.whole * SandboxMoney::unitsPerWhole});
    };
    feature.routes = {{"POST", "/v1/root/business-rules/simulate", simulate}};
    return feature;
}()};

} // namespace
