/*
 * Gives QML the display texts of tontine rows and chips. Four methods hand their value straight to
 * TontineRules, while the two bid lines are put together here from the bid's map. No state is
 * kept, so calls may come in any order.
 */
#include "tontine_format.h"

#include "tontine_rules.h"

namespace {

QString textOf(const QVariantMap &map, const char *key)
{
    const QVariant value = map.value(QString::fromLatin1(key));
    return value.isValid() && !value.isNull() ? value.toString() : QString();
}

} // namespace

QString TontineFormat::statusLabel(const QString &word) const
{
    return TontineRules::statusLabel(word);
}

QString TontineFormat::statusRole(const QString &word) const
{
    return TontineRules::statusRole(word);
}

QString TontineFormat::money(const QVariant &value) const
{
    return TontineRules::money(value);
}

QString TontineFormat::fileSize(const QVariant &value) const
{
    return TontineRules::fileSize(value);
}

QString TontineFormat::bidTitle(const QVariantMap &bid) const
{
    // Only a missing or null name falls back to "Membre". An empty name stays empty, so a bid with
    // member_name "" and cycle_number 3 gives " - cycle 3".
    const bool named = bid.contains(QStringLiteral("member_name")) && !bid.value(QStringLiteral("member_name")).isNull();
    return (named ? textOf(bid, "member_name") : QStringLiteral("Membre")) + QStringLiteral(" - cycle ")
        + textOf(bid, "cycle_number");
}

QString TontineFormat::bidLine(const QVariantMap &bid) const
{
    return TontineRules::money(bid.value(QStringLiteral("bid_amount"))) + QStringLiteral(" - ") + textOf(bid, "status");
}
