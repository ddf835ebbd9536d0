/*
 * Pure functions of their arguments: nothing is stored or signalled between calls.
 */
#include "balance_card_rules.h"

QColor BalanceCardRules::statusColor(const QString &status)
{
    const QString lower = status.toLower();
    // Fragments are matched in order, so a rejection wins over a wait; "À compléter" turns amber
    // through "compl".
    if (lower.contains(u"rejet"))
        return QColor(0xFF, 0x5B, 0x7A);
    if (lower.contains(u"attente") || lower.contains(u"compl"))
        return QColor(0xFF, 0xC2, 0x4D);
    return QColor(0x1F, 0xD1, 0x8A);
}

QString BalanceCardRules::shownText(const QString &text, bool visible)
{
    return visible ? text : masked;
}

QString BalanceCardRules::shownCurrency(const QString &selected)
{
    return selected == u"USD" ? QStringLiteral("USD") : QStringLiteral("CDF");
}

int BalanceCardRules::columns(double width, double textScale, double minimum, double maxText)
{
    const double scale = textScale > 0 ? textScale : 1.0;
    // With the default limits and width 320, scale 1.25 gives 15 and four columns; 1.5 gives 18
    // and two.
    return width >= minimum && 12.0 * scale <= maxText ? 4 : 2;
}
