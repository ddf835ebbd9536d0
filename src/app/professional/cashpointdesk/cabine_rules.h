#pragma once

// The display and input rules of the cash point desk, as plain functions:
// status words, the dashboard's money forms, relative times, the revenue
// and till amount texts, the business date and the typed amounts.

#include "client/json/ordered_json.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace CabineRules {

// The status as the app bar writes it ("Active", "En validation", ...; any
// other word unchanged) and as the not-active panel writes it ("actif",
// "en attente de dépôt", ...; "non activé" for any other word).
QString statusTitle(const QString &status);
QString statusWord(const QString &status);

// A JSON number, or a text read as a decimal number; 0 otherwise.
double numberOf(const OrderedJson &value);

// A dashboard figure held in dollars, in the French form: "1 500,00 USD".
QString compactDollars(double value);
// The balance card: "80,00 USD", "50 000,00 CDF".
QString balanceCardMoney(double value, const QString &currency);
// "+10.00" or "-25.00" by the operation kind, else by its status.
QString signedAmount(const QString &operationKind, const QString &status, double amount);
// "À l'instant", "Il y a 5 min", "Il y a 3h", "Il y a 6j", "Il y a 2sem"; empty
// for a text that is not a date.
QString timeAgo(const QString &createdAt, const QDateTime &now);

// The revenue report's amounts: no decimal from 1000 up (in absolute
// value), two below.
QString revenueMoney(double value);

// The till amounts in the French form: "1 500,00 CDF".
QString tillMoney(const OrderedJson &value, const QString &currency);
struct ClosureStatus {
    QString label;
    QString role; // palette role: success, warning, danger, primary
};
ClosureStatus closureStatus(const OrderedJson &closure);

// Today's business date in Kinshasa (UTC+1 all year): yyyy-MM-dd.
QString kinshasaDate(const QDateTime &now);

// A typed amount as the exact decimal text sent to the service ("12,5" →
// "12.5", "10 000" → "10000"): up to four decimals and twelve whole digits;
// none for anything else, and for zero unless `allowZero`.
std::optional<QString> exactAmount(const QString &typed, bool allowZero = false);

} // namespace CabineRules
