/*
 * Reads amount texts into integer cents with a regular expression, splits those cents by division
 * and remainder, and prints each share back as text, so that equalShareMix rests on both
 * conversions.
 */
#include "personal/expenses/sharemix_amounts.h"

#include <QRegularExpression>

namespace {

constexpr int minPeople = 2;
constexpr int maxPeople = 50;

} // namespace

std::optional<ShareMixCents> shareMixCents(QStringView amount)
{
    static const QRegularExpression pattern(
        QRegularExpression::anchoredPattern(QStringLiteral("([0-9]{1,14})(?:\\.([0-9]{1,2}))?")));
    const QRegularExpressionMatch match = pattern.match(amount.toString());
    if (!match.hasMatch())
        return std::nullopt;
    const ShareMixCents whole = match.captured(1).toLongLong();
    // A missing fraction is captured as empty and padded to "00"; for "12.5" it becomes "50",
    // which gives 12 * 100 + 50 = 1250.
    const QString fraction = match.captured(2).leftJustified(2, u'0');
    return whole * 100 + fraction.toLongLong();
}

std::optional<QStringList> equalShareMix(QStringView total, int people)
{
    const std::optional<ShareMixCents> cents = shareMixCents(total);
    if (!cents || people < minPeople || people > maxPeople)
        return std::nullopt;
    const ShareMixCents base = *cents / people;
    const ShareMixCents remainder = *cents % people;
    if (base < 1)
        return std::nullopt;
    QStringList shares;
    shares.reserve(people);
    // For "10.00" and 3 people, base is 333 and remainder 1, so the shares are 3.34, 3.33 and
    // 3.33.
    for (int i = 0; i < people; ++i)
        shares.append(shareMixDecimal(i < remainder ? base + 1 : base));
    return shares;
}

QString shareMixDecimal(ShareMixCents cents)
{
    return QString::number(cents / 100) + u'.' + QString::number(cents % 100).rightJustified(2, u'0');
}
