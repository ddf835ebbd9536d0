#include "dashboard_snapshot.h"

#include "client/core/identifiers.h"
#include "record_readers.h"

#include <QHashFunctions>

using namespace RecordReaders;

namespace {

const OrderedJson *firstPresent(const OrderedJson &json, std::initializer_list<QStringView> keys)
{
    for (QStringView key : keys) {
        if (const OrderedJson *value = present(json, key))
            return value;
    }
    return nullptr;
}

// Each object element of a list; elements of other kinds are skipped.
template <typename Record>
QList<Record> objectElements(const OrderedJson *list)
{
    QList<Record> records;
    if (!list || !list->isArray())
        return records;
    for (const OrderedJson &element : list->elements()) {
        if (element.isObject())
            records.append(Record::fromJson(element));
    }
    return records;
}

QList<OrderedJson> objectCopies(const OrderedJson *list)
{
    QList<OrderedJson> maps;
    if (!list || !list->isArray())
        return maps;
    for (const OrderedJson &element : list->elements()) {
        if (element.isObject())
            maps.append(element);
    }
    return maps;
}

template <typename T>
QVariantList toVariantList(const QList<T> &items)
{
    QVariantList list;
    list.reserve(items.size());
    for (const T &item : items)
        list.append(QVariant::fromValue(item));
    return list;
}

QVariantList mapsToVariantList(const QList<OrderedJson> &maps)
{
    QVariantList list;
    list.reserve(maps.size());
    for (const OrderedJson &map : maps)
        list.append(map.toQJson().toVariant());
    return list;
}

QString upper(const std::optional<QString> &text, const QString &fallback)
{
    return text.value_or(fallback).toUpper();
}

} // namespace

// ---- DashboardProfile

DashboardProfile::DashboardProfile(Fields fields)
    : f_(std::move(fields))
{
}

QString DashboardProfile::normalizeTierCode(const QString &code)
{
    const QString lower = code.toLower();
    if (lower == u"courant")
        return QStringLiteral("silver");
    if (lower == u"premium" || lower == u"business")
        return QStringLiteral("gold");
    if (lower == u"platine" || lower == u"or")
        return QStringLiteral("platinum");
    static const QStringList kept = {
        QStringLiteral("silver"), QStringLiteral("gold"), QStringLiteral("platinum"), QStringLiteral("diamond"),
        QStringLiteral("prestige"), QStringLiteral("elite"), QStringLiteral("divin"), QStringLiteral("basic"),
    };
    return kept.contains(lower) ? lower : QStringLiteral("basic");
}

QString DashboardProfile::tierLabel(const QString &code)
{
    if (code == u"silver")
        return QStringLiteral("Silver");
    if (code == u"gold")
        return QStringLiteral("Gold");
    if (code == u"platinum")
        return QStringLiteral("Platinum");
    if (code == u"diamond")
        return QStringLiteral("Diamant");
    if (code == u"prestige")
        return QStringLiteral("Prestige");
    if (code == u"elite")
        return QStringLiteral("Elite");
    if (code == u"divin")
        return QStringLiteral("Divin");
    return QStringLiteral("Basic");
}

DashboardProfile DashboardProfile::fromJson(const OrderedJson &json)
{
    Fields f;
    f.userId = textOr(json, u"user_id", QString());
    const OrderedJson *number = present(json, u"zorvane_account_number");
    f.accountNumber = ZorvaneAccountNumber::fromJson(number ? *number : OrderedJson());
    f.email = textOr(json, u"email", QString());
    f.phone = textOf(json, u"phone");
    f.userType = textOr(json, u"user_type", QStringLiteral("individual"));
    f.tierCode = normalizeTierCode(textOr(json, u"account_tier_code", QStringLiteral("basic")));
    const std::optional<QString> tierName = textOf(json, u"tier_name");
    f.tierName = tierName && !tierName->isEmpty() ? *tierName : tierLabel(f.tierCode);
    f.kycStatus = textOr(json, u"kyc_status", QStringLiteral("unstarted"));
    f.verified = toBool(present(json, u"is_verified"));
    f.onboardingStep = toInt(present(json, u"onboarding_step"));
    f.firstName = textOf(json, u"first_name");
    f.lastName = textOf(json, u"last_name");
    f.city = textOf(json, u"city");
    f.country = textOf(json, u"country");
    return DashboardProfile(std::move(f));
}

// ---- DashboardBalance

DashboardBalance::DashboardBalance(Fields fields)
    : f_(std::move(fields))
{
}

DashboardBalance DashboardBalance::fromJson(const OrderedJson &json)
{
    Fields f;
    f.currency = upper(textOf(json, u"currency"), QStringLiteral("USD"));
    f.balance = money(json, u"balance");
    f.exactBalance = exactDecimalText(present(json, u"balance"));
    f.accountCode = textOf(json, u"account_code");
    f.displayName = textOr(json, u"display_name", f.currency);
    f.symbol = textOr(json, u"symbol", f.currency);
    f.decimalPlaces = toInt(present(json, u"decimal_places"));
    // A present null switches the account off; only a missing key means on.
    f.enabled = json.contains(u"is_enabled") ? toBool(present(json, u"is_enabled")) : true;
    return DashboardBalance(std::move(f));
}

// ---- PlatformAssetBalance

PlatformAssetBalance::PlatformAssetBalance(QString currency, double totalBalance)
    : currency_(std::move(currency))
    , totalBalance_(totalBalance)
{
}

PlatformAssetBalance PlatformAssetBalance::fromJson(const OrderedJson &json)
{
    return PlatformAssetBalance(upper(textOf(json, u"currency"), QStringLiteral("USD")), money(json, u"total_balance"));
}

// ---- DashboardPlatformStats

DashboardPlatformStats::DashboardPlatformStats(Fields fields)
    : f_(std::move(fields))
{
}

DashboardPlatformStats DashboardPlatformStats::fromJson(const OrderedJson &json)
{
    Fields f;
    const std::optional<qint64> users = reportedCount(present(json, u"users_count"));
    f.usersCount = users.value_or(0);
    f.usersCountReported = users.has_value();
    f.assetAccountsCount = toInt(present(json, u"asset_accounts_count"));
    const std::optional<qint64> journal = reportedCount(present(json, u"journal_entries_count"));
    f.journalEntriesCount = journal.value_or(0);
    f.journalEntriesReported = journal.has_value();
    f.financialOperationsCount = toInt(present(json, u"financial_operations_count"));
    f.activeCurrenciesCount = toInt(present(json, u"active_currencies_count"));
    f.assetBalances = objectElements<PlatformAssetBalance>(present(json, u"asset_balances"));
    return DashboardPlatformStats(std::move(f));
}

QVariantList DashboardPlatformStats::assetBalancesVariant() const
{
    return toVariantList(f_.assetBalances);
}

// ---- DashboardSnapshot

DashboardSnapshot::DashboardSnapshot(Fields fields)
    : f_(std::move(fields))
{
}

DashboardSnapshot DashboardSnapshot::fromJson(const OrderedJson &json)
{
    Fields f;
    if (const std::optional<QString> generated = textOf(json, u"generated_at")) {
        QDateTime parsed = QDateTime::fromString(*generated, Qt::ISODateWithMs);
        if (parsed.isValid())
            f.generatedAt = parsed.timeSpec() == Qt::OffsetFromUTC ? parsed.toUTC() : parsed;
    }
    if (const OrderedJson *profile = objectMember(json, u"profile"))
        f.profile = DashboardProfile::fromJson(*profile);
    else if (const OrderedJson *user = objectMember(json, u"user"))
        f.profile = DashboardProfile::fromJson(*user);
    f.balances = objectElements<DashboardBalance>(firstPresent(json, {u"balances", u"accounts", u"wallets"}));
    f.transactions = objectElements<Transaction>(
        firstPresent(json, {u"recent_transactions", u"transactions", u"history"}));
    f.recentTotal = toInt(firstPresent(json, {u"recent_total", u"total_recent", u"recent_total_items"}));
    if (const OrderedJson *stats = objectMember(json, u"platform_stats"))
        f.platformStats = DashboardPlatformStats::fromJson(*stats);
    else if (const OrderedJson *legacy = objectMember(json, u"stats"))
        f.platformStats = DashboardPlatformStats::fromJson(*legacy);
    f.limits = objectCopies(present(json, u"limits"));
    f.accountTiers = objectCopies(present(json, u"account_tiers"));
    return DashboardSnapshot(std::move(f));
}

QVariantList DashboardSnapshot::balancesVariant() const
{
    return toVariantList(f_.balances);
}

QVariantList DashboardSnapshot::transactionsVariant() const
{
    return toVariantList(f_.transactions);
}

QVariantList DashboardSnapshot::limitsVariant() const
{
    return mapsToVariantList(f_.limits);
}

QVariantList DashboardSnapshot::accountTiersVariant() const
{
    return mapsToVariantList(f_.accountTiers);
}

// ---- Hashes, over the same fields as equality

namespace {

size_t hashText(const std::optional<QString> &text, size_t seed)
{
    return qHashMulti(seed, text.has_value(), text.value_or(QString()));
}

} // namespace

size_t qHash(const DashboardProfile &p, size_t seed)
{
    seed = qHashMulti(seed, p.userId(), p.email(), p.userType(), p.tierCode(), p.tierName(), p.kycStatus(),
                      p.verified(), p.onboardingStep());
    for (const std::optional<QString> *text : {&p.accountNumber(), &p.phone(), &p.firstName(), &p.lastName(),
                                               &p.city(), &p.country()})
        seed = hashText(*text, seed);
    return seed;
}

size_t qHash(const DashboardBalance &b, size_t seed)
{
    return hashText(b.accountCode(), qHashMulti(seed, b.currency(), b.balance(), b.displayName(), b.symbol(),
                                                 b.decimalPlaces(), b.enabled()));
}

size_t qHash(const PlatformAssetBalance &b, size_t seed)
{
    return qHashMulti(seed, b.currency(), b.totalBalance());
}

size_t qHash(const DashboardPlatformStats &s, size_t seed)
{
    seed = qHashMulti(seed, s.usersCount(), s.usersCountReported(), s.assetAccountsCount(), s.journalEntriesCount(),
                      s.journalEntriesReported(), s.financialOperationsCount(), s.activeCurrenciesCount());
    for (const PlatformAssetBalance &balance : s.assetBalances())
        seed = qHash(balance, seed);
    return seed;
}

size_t qHash(const DashboardSnapshot &s, size_t seed)
{
    seed = qHashMulti(seed, s.generatedAt().has_value(), s.generatedAt() ? s.generatedAt()->toMSecsSinceEpoch() : 0,
                      s.profile().has_value(), s.recentTotal());
    if (s.profile())
        seed = qHash(*s.profile(), seed);
    for (const DashboardBalance &balance : s.balances())
        seed = qHash(balance, seed);
    for (const Transaction &transaction : s.transactions())
        seed = qHash(transaction, seed);
    seed = qHash(s.platformStats(), seed);
    for (const QList<OrderedJson> *maps : {&s.limits(), &s.accountTiers()}) {
        for (const OrderedJson &map : *maps)
            seed = qHashMulti(seed, map.serialize());
    }
    return seed;
}
