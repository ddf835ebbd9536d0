#pragma once

// The amounts of a service's quote, read exactly: the amount, the fee and
// the total as decimal texts (given as texts or as JSON numbers), kept only
// when the total is the amount plus the fee, so that a review never shows
// figures that do not add up.

#include <QString>
#include <QStringView>

#include <optional>

class OrderedJson;

// Ten-thousandths of an exact decimal text of at most twelve whole digits
// and four decimals ("12.5" gives 125000); none for anything else (a sign,
// an exponent, more decimals).
std::optional<qint64> exactUnits(QStringView text);

struct QuotedAmounts {
    QString amount;
    QString fee;
    QString total;
};

// The quote's `amount`, `feeKey` and `total_amount`; none when one is
// missing or unreadable, or when they do not add up.
std::optional<QuotedAmounts> quotedAmounts(const OrderedJson &quote, QStringView feeKey = u"fee_amount");
