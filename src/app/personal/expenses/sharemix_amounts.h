#pragma once

// Exact shared-expense amounts: a two-decimal amount text ("12", "12.5",
// "12.05"; 1 to 14 integer digits, no sign, no grouping, no comma) as whole
// cents, the equal split of a total between 2 and 50 people, and cents back
// to a text with exactly two decimals. No floating point anywhere: 14
// integer digits are at most 10^16 cents, and fifty such shares still add up
// far inside 64 bits, so the whole domain of the amount texts is exact.

#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>

using ShareMixCents = qint64;

// Whole cents of an amount text, or nothing for any other text.
std::optional<ShareMixCents> shareMixCents(QStringView amount);

// The equal split of `total` among `people` (2 to 50), in list order: the
// first shares take the remaining cents, so the shares always add up to
// the total. Nothing when the total is not an amount text, the number of
// people is outside 2 to 50, or a share would be below 0.01.
std::optional<QStringList> equalShareMix(QStringView total, int people);

// "0.05", "1200.00".
QString shareMixDecimal(ShareMixCents cents);
