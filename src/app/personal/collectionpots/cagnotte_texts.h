#pragma once

// The texts every collection-pot page shares.

#include <QString>
#include <QStringView>

#include <optional>

class OrderedJson;

namespace CagnotteTexts {
// The French label of a status word; "État à vérifier" for anything else.
QString status(const OrderedJson &value);
// "dd/MM/yyyy HH:mm" in Kinshasa time (a time with a zone moves by one
// hour, one without is taken as written), "—" when it does not read.
QString date(const OrderedJson &value);
// The pot's own terms, else those of its mode.
QString terms(const OrderedJson &pot);
} // namespace CagnotteTexts

// A typed amount as an exact text with two decimals, or none (zero,
// negative, exponent, three significant decimals, unreadable).
std::optional<QString> cagnotteAmount(QStringView typed);
