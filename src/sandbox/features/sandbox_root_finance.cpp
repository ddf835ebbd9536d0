// The root's pricing and partner banks: the fee rules (the admin billing's
// own table; a change of an existing rule waits for a second root), the
// published USD/CDF rates and the transaction limits; the partner banks'
// records with their certification, subscription and onboarding fee (paid
// from the root's wallet with his PIN, once per idempotency key), their
// branches (a change of an existing branch waits for a second root); and
// the bank reconciliations.

#include "sandbox_root_finance_internal.h"

namespace SandboxRootFinanceFeature {

// These ids are fixed rather than drawn from newId(), because seed() must name the same banks in
// several statements: horizonBank is inserted here if absent, while rawbank is only updated and so
// must already have its row.
const QString horizonBank = QStringLiteral("b4a70000-0003-4a00-8000-0000000000b3");
const QString rawbank = QStringLiteral("b4a10000-0001-4a00-8000-0000000000b1");

// ---- decimal texts --------------------------------------------------------

// A plain decimal text (sign allowed when `signedValue`), at most `decimals`
// decimals; the value in units of 10^-decimals, or none.
std::optional<qint64> decimalUnits(const QJsonValue &value, int decimals, bool signedValue)
{
    // Strings and JSON numbers share one path: a number is first written as its shortest plain
    // decimal text, so 0.1 reads as "0.1" and never in exponent form. Any other JSON type, a
    // missing key included, gives no value.
    QString text;
    if (value.isString())
        text = value.toString().trimmed();
    else if (value.isDouble())
        text = QString::number(value.toDouble(), 'f', QLocale::FloatingPointShortest);
    else
        return std::nullopt;
    // One to thirteen whole digits are required, and a point must have digits on both sides, so
    // "", ".5", "12.", "+5" and "1e3" all fail. Thirteen digits scaled by up to five decimals stay
    // below 10^18 and fit a qint64; a larger `decimals` would need a shorter limit here.
    static const QRegularExpression pattern(QStringLiteral("\\A(-?)([0-9]{1,13})(?:\\.([0-9]+))?\\z"));
    const QRegularExpressionMatch m = pattern.match(text);
    // Surplus decimals are refused, not rounded, and trailing zeros count: with four decimals
    // "1.5000" passes but "1.50000" does not. Without `signedValue` even "-0" is refused.
    if (!m.hasMatch() || (!signedValue && !m.captured(1).isEmpty()) || m.captured(3).size() > decimals)
        return std::nullopt;
    // The whole part and the fraction are scaled apart, in integers, so no binary rounding enters.
    // With four decimals "12.5" gives 12 × 10000 = 120000, its fraction is padded to "5000", and
    // the sum is 125000.
    qint64 units = m.captured(2).toLongLong();
    QString fraction = m.captured(3);
    // Padding goes on the right because the digits follow the point: "5" means 5000
    // ten-thousandths, not 5. An absent fraction becomes all zeros.
    fraction = fraction.leftJustified(decimals, u'0');
    for (int i = 0; i < decimals; ++i)
        units *= 10;
    units += decimals > 0 ? fraction.toLongLong() : 0;
    // The sign is applied last, to whole part and fraction together. Taken from the whole part
    // alone it would be lost for "-0.5", whose whole part is zero.
    return m.captured(1).isEmpty() ? units : -units;
}

// Inverse of decimalUnits for the same `decimals`, always writing that number of decimals:
// 1250000000 with four gives "125000.0000", and with zero decimals there is no point at all.
QString unitsText(qint64 units, int decimals)
{
    // The sign is set aside because division truncates toward zero: -5000 with four decimals has a
    // whole part of 0, which would print without its minus. Working on the magnitude also keeps
    // the remainder positive, giving "-0.5000".
    const bool negative = units < 0;
    const qint64 magnitude = negative ? -units : units;
    qint64 scale = 1;
    for (int i = 0; i < decimals; ++i)
        scale *= 10;
    QString text = QString::number(magnitude / scale);
    // The remainder needs its leading zeros back: 10005 units with four decimals leave 5, which
    // must read "1.0005" and not "1.5".
    if (decimals > 0)
        text += u'.' + QString::number(magnitude % scale).rightJustified(decimals, u'0');
    return negative ? u'-' + text : text;
}

// Builds the refusal without throwing it; callers write `throw invalid(...)`. The field is shown
// under its JSON key, as the body spells it.
SandboxRefusal invalid(const QString &field)
{
    return refusal(400, QStringLiteral("Valeur invalide : %1.").arg(field), QStringLiteral("invalid_value"));
}

// A missing key or a value that is not a string reads as empty text, so it is refused just like a
// blank one. The length is measured after trimming, and a text of exactly `max` characters passes.
QString requiredText(const QJsonObject &body, const char *key, int max)
{
    const QString text = body.value(QLatin1String(key)).toString().trimmed();
    if (text.isEmpty() || text.size() > max)
        throw invalid(QString::fromLatin1(key));
    return text;
}

// The comparison is case-sensitive, so "usd" is refused, as is a missing currency; no default is
// assumed. Surrounding spaces are tolerated, and the returned code is trimmed.
QString currencyOf(const QJsonObject &body, const char *key)
{
    const QString currency = body.value(QLatin1String(key)).toString().trimmed();
    if (currency != u"USD" && currency != u"CDF")
        throw refusal(400, QStringLiteral("Devise inconnue : choisissez USD ou CDF."), QStringLiteral("invalid_currency"));
    return currency;
}

// ---- demo rows ------------------------------------------------------------------------

void seed(SandboxStore &store)
{
    const QDate today = SandboxStore::kinshasaDay();
    // OR IGNORE leaves a conflicting existing row as it stands instead of failing. The pending
    // statuses are ones readyForActiveBranches() does not accept. Details without a column of
    // their own go into the JSON `record`, with amounts as texts. The 250 USD onboarding fee fits
    // within the 500 USD moved to the root's wallet further down.
    store.exec(QStringLiteral("INSERT OR IGNORE INTO banks_partners (bank_id, name, country_code, swift_bic, provisional,"
                              " subscription_status, certification_status, record) VALUES (?, 'Banque Horizon Kinshasa', 'CD',"
                              " 'HORZCDKI', 1, 'pending', 'pending_payment', ?)"),
               {horizonBank,
                QString::fromUtf8(QJsonDocument(QJsonObject{{"legal_name", "Banque Horizon Kinshasa SA"},
                                                            {"license_number", "BCC-PROV-0042"},
                                                            {"settlement_account_code", "HORZ-REG-01"},
                                                            {"pool_account_usd", "00042-USD-000001"},
                                                            {"subscription_fee_monthly", "150"},
                                                            {"onboarding_fee_amount", "250.0000"},
                                                            {"onboarding_fee_currency", "USD"},
                                                            {"onboarding_fee_status", "pending"},
                                                            {"onboarding_paid_total", "0"},
                                                            {"zorvane_revenue_share_pct", "20"},
                                                            {"contact_email", "partenariat@horizon.example"},
                                                            {"contact_phone", "+243810000420"}})
                                      .toJson(QJsonDocument::Compact))});
    // This replaces the whole `record` rather than merging into it, so a key left out here is gone
    // from the row. If the bank's row did not exist, the update would match nothing and raise no
    // error.
    store.exec(QStringLiteral("UPDATE banks_partners SET record = ? WHERE bank_id = ?"),
               {QString::fromUtf8(QJsonDocument(QJsonObject{{"legal_name", "Rawbank SA"},
                                                            {"license_number", "BCC-0001"},
                                                            {"pool_account_iban", "CD08 0001 0000 0000 0042"},
                                                            {"pool_account_usd", "05100-USD-000042"},
                                                            {"pool_account_cdf", "05100-CDF-000042"},
                                                            {"subscription_fee_monthly", "500"},
                                                            {"onboarding_fee_amount", "1000"},
                                                            {"onboarding_fee_currency", "USD"},
                                                            {"onboarding_fee_status", "paid"},
                                                            {"onboarding_paid_total", "1000"},
                                                            {"zorvane_revenue_share_pct", "25"},
                                                            {"contact_email", "partenaires@rawbank.example"},
                                                            {"website_url", "https://www.rawbank.example"}})
                                      .toJson(QJsonDocument::Compact)),
                rawbank});
    // Every branch of the bank receives the same address, because the filter is on the bank alone.
    // Without this they would keep the empty defaults of the added columns.
    store.exec(QStringLiteral("UPDATE banks_branches SET city = 'Kinshasa', province = 'Kinshasa',"
                              " address_line = 'Boulevard du 30 Juin' WHERE bank_id = ?"),
               {rawbank});
    // The sell rate is the mid rate plus the margin, 2850 × 1.05 = 2992.5, while the buy rate
    // equals the mid rate. This is the one rate seeded as active. The id is fresh on each call, so
    // nothing here recognises a rate seeded earlier.
    store.exec(QStringLiteral("INSERT INTO root_exchange_rates (rate_id, base_currency, quote_currency, mid_rate, buy_rate,"
                              " sell_rate, margin_percent, source, is_active, published_by, published_at)"
                              " VALUES (?, 'USD', 'CDF', '2850.0000', '2850.0000', '2992.5000', '5.00', 'root', 1, ?, ?)"),
               {newId(), SandboxStore::demoUser(u"root").id, SandboxStore::seedTime()});
    // An inactive rate from a year earlier gives the history a second entry, with the same 5 %
    // rule: 2830 × 1.05 = 2971.5. From a 29 February, addYears(-1) lands on 28 February.
    store.exec(QStringLiteral("INSERT INTO root_exchange_rates (rate_id, base_currency, quote_currency, mid_rate, buy_rate,"
                              " sell_rate, margin_percent, source, is_active, published_by, published_at)"
                              " VALUES (?, 'USD', 'CDF', '2830.0000', '2830.0000', '2971.5000', '5.00', 'BCC', 0, ?, ?)"),
               {newId(), SandboxStore::demoUser(u"root").id,
                SandboxStore::isoTime(SandboxStore::kinshasaTime(today.addYears(-1), QTime(9, 0)))});
    // The rows below are filled by position, so the members must keep this order: texts first,
    // then the operation count and the KYC level. Amounts are four-decimal texts like the columns
    // they go into. For the basic transfer, two operations of 500 already reach the daily 1000,
    // well before the count of 10.
    const struct {
        const char *tier, *type, *currency, *max, *daily, *monthly;
        int count, kyc;
    } limits[] = {{"basic", "transfer", "USD", "500.0000", "1000.0000", "5000.0000", 10, 1},
                  {"basic", "withdrawal", "CDF", "1000000.0000", "2000000.0000", "10000000.0000", 5, 1},
                  {"gold", "transfer", "USD", "5000.0000", "10000.0000", "50000.0000", 30, 2}};
    // The minimum is written in the SQL itself, so it is 1.0000 in the row's own currency for each
    // limit, the CDF one included.
    for (const auto &l : limits)
        store.exec(QStringLiteral("INSERT INTO root_limits (limit_id, tier_code, operation_type, currency, min_amount,"
                                  " max_per_transaction, max_daily, max_monthly, max_daily_count, requires_kyc_level)"
                                  " VALUES (?, ?, ?, ?, '1.0000', ?, ?, ?, ?, ?)"),
                   {newId(), QString::fromLatin1(l.tier), QString::fromLatin1(l.type), QString::fromLatin1(l.currency),
                    QString::fromLatin1(l.max), QString::fromLatin1(l.daily), QString::fromLatin1(l.monthly), l.count, l.kyc});
    // The root's wallet is provisioned for the platform's own fees (the
    // provisional bank's onboarding fee among them).
    SandboxLedger::move(store, {.from = SandboxLedger::outside(u"bank_transfer"),
                                .to = SandboxStore::demoUser(u"root").accountId,
                                .currency = QStringLiteral("USD"),
                                .units = qint64(500) * SandboxMoney::unitsPerWhole,
                                .kind = QStringLiteral("deposit"),
                                .toText = QStringLiteral("Provision pour frais de la plateforme")});
    const QString root = SandboxStore::demoUser(u"root").id;
    // Rawbank's pool reconciled three and two days ago (Kinshasa days).
    const QDate matched = today.addDays(-3);
    const QDate mismatched = today.addDays(-2);
    // The difference is the bank's balance minus the ledger's, and a zero goes with the status
    // 'matched'. Dates are stored as ISO texts, which sort in calendar order.
    store.exec(QStringLiteral("INSERT INTO root_bank_reconciliations (recon_id, bank_id, recon_date, pool_balance_bank,"
                              " pool_balance_ledger, difference, status, notes, created_by, created_at)"
                              " VALUES (?, ?, ?, '125000.0000', '125000.0000', '0.0000', 'matched', '', ?, ?)"),
               {newId(), rawbank, matched.toString(Qt::ISODate), root, SandboxStore::seedTime()});
    // Here the bank holds less than the ledger, so the difference is negative: 124870.5 − 125000 =
    // −129.5. The note follows French usage for dates: when the day falls on the first of a month
    // it reads "1er", otherwise the bare number.
    store.exec(QStringLiteral("INSERT INTO root_bank_reconciliations (recon_id, bank_id, recon_date, pool_balance_bank,"
                              " pool_balance_ledger, difference, status, notes, created_by, created_at)"
                              " VALUES (?, ?, ?, '124870.5000', '125000.0000', '-129.5000', 'mismatched', ?, ?, ?)"),
               {newId(), rawbank, mismatched.toString(Qt::ISODate),
                QStringLiteral("Frais bancaires du %1 non encore passés au ledger.")
                    .arg(mismatched.day() == 1 ? QStringLiteral("1er") : QString::number(mismatched.day())), root,
                SandboxStore::seedTime()});
}

// The lambda is called on the spot and its result builds this namespace-scope object, so the
// feature is described during static initialisation, before any request. It only takes the
// addresses of seed and the handlers; none of them runs at that point.
const SandboxFeatureRegistration registration{[] {
    SandboxFeature feature;
    feature.name = QStringLiteral("root_finance");
    // IF NOT EXISTS leaves a table that is already there untouched, so a column added to these
    // texts does not reach a database created earlier. Amounts and rates are TEXT to keep their
    // exact decimals.
    feature.schema = {
        QStringLiteral("CREATE TABLE IF NOT EXISTS root_exchange_rates (rate_id TEXT PRIMARY KEY, base_currency TEXT NOT NULL,"
                       " quote_currency TEXT NOT NULL, mid_rate TEXT NOT NULL, buy_rate TEXT NOT NULL, sell_rate TEXT NOT NULL,"
                       " margin_percent TEXT NOT NULL, source TEXT NOT NULL, is_active INTEGER NOT NULL, published_by TEXT,"
                       " published_at TEXT NOT NULL)"),
        QStringLiteral("CREATE TABLE IF NOT EXISTS root_limits (limit_id TEXT PRIMARY KEY, tier_code TEXT NOT NULL,"
                       " operation_type TEXT NOT NULL, currency TEXT NOT NULL, min_amount TEXT NOT NULL,"
                       " max_per_transaction TEXT NOT NULL, max_daily TEXT NOT NULL, max_monthly TEXT NOT NULL,"
                       " max_daily_count INTEGER NOT NULL, requires_kyc_level INTEGER NOT NULL, updated_by TEXT)"),
        QStringLiteral("CREATE TABLE IF NOT EXISTS root_bank_reconciliations (recon_id TEXT PRIMARY KEY, bank_id TEXT NOT NULL,"
                       " recon_date TEXT NOT NULL, pool_balance_bank TEXT NOT NULL, pool_balance_ledger TEXT NOT NULL,"
                       " difference TEXT NOT NULL, status TEXT NOT NULL, notes TEXT NOT NULL, created_by TEXT NOT NULL,"
                       " created_at TEXT NOT NULL)")};
    // These tables are not created by the schema above; they only gain columns. SQLite accepts a
    // NOT NULL column on an existing table only with a non-null default. The defaults also give
    // old rows a meaning: `record` parses as an empty object, and existing branches count as
    // active.
    feature.addedColumns = {{"admin_fee_rules", "cabine_share_percent", "TEXT NOT NULL DEFAULT '0'"},
                            {"banks_partners", "record", "TEXT NOT NULL DEFAULT '{}'"},
                            {"banks_branches", "city", "TEXT NOT NULL DEFAULT ''"},
                            {"banks_branches", "province", "TEXT NOT NULL DEFAULT ''"},
                            {"banks_branches", "address_line", "TEXT NOT NULL DEFAULT ''"},
                            {"banks_branches", "is_active", "INTEGER NOT NULL DEFAULT 1"}};
    // seed() writes to the tables and the added columns listed above, so both must be in place
    // before it runs.
    feature.seed = seed;
    // Names in braces are the ones handlers pass to c.param(), such as u"bank" and u"branch";
    // renaming one here means renaming it there too. Only the onboarding payment sets the two
    // trailing values; the other routes leave them at their defaults.
    feature.routes = {
        {"GET", "/v1/root/finance", finance},
        {"POST", "/v1/root/fee-rules", saveFeeRule},
        {"POST", "/v1/root/exchange-rates", saveExchangeRate},
        {"POST", "/v1/root/limits", saveLimit},
        {"GET", "/v1/root/partner-banks/{bank}", partnerBank},
        {"POST", "/v1/root/partner-banks", createPartnerBank},
        {"PUT", "/v1/root/partner-banks", updatePartnerBank},
        {"POST", "/v1/root/partner-banks/certify", certify},
        {"PUT", "/v1/root/partner-banks/status", subscriptionStatus},
        {"POST", "/v1/root/partner-banks/onboarding-payment", onboardingPayment, 0, true},
        {"POST", "/v1/root/partner-banks/{bank}/branches", createBranch},
        {"PUT", "/v1/root/partner-banks/{bank}/branches/{branch}", updateBranch},
        {"GET", "/v1/root/bank-reconciliations", reconciliations},
        {"POST", "/v1/root/bank-reconciliations", createReconciliation},
    };
    return feature;
}()};

} // namespace SandboxRootFinanceFeature
