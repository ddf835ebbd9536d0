#pragma once

// Reading withdrawal quotes and tickets as the service sends them: every
// record is a JSON object read leniently (a missing or malformed part reads
// as empty), amounts stay the exact decimal texts the service wrote, and
// the ticket's usability is judged against the given clock, never trusted
// from the service alone.

#include "client/json/ordered_json.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariantList>

#include <exception>
#include <optional>

namespace Withdrawal {

// The object itself, or an empty object for anything else.
OrderedJson map(const OrderedJson &value);
OrderedJson member(const OrderedJson &record, QStringView key);
// A value as a text: a text as it is, a number as its exact text, a
// boolean as "true" or "false"; empty for anything else.
QString text(const OrderedJson &value);
QString field(const OrderedJson &record, QStringView key);
bool flag(const OrderedJson &record, QStringView key);
// A service time (ISO-8601); nothing when absent or unreadable.
std::optional<QDateTime> instant(const OrderedJson &value);
// "07/03/2025 à 10:05" in the device's time, or "Date indisponible".
QString dateText(const OrderedJson &value);

// The label of a ticket's state ("Prêt à présenter", "Payé", …).
QString statusLabel(const OrderedJson &ticket);
// A ticket may be presented: usable for the service, no hand-over under
// way, and an expiry that is readable and strictly later than `now`.
bool ticketUsable(const OrderedJson &ticket, const QDateTime &now);

// One line of the amounts block of a quote or a ticket.
struct AmountRow {
    QString label;
    QString value;
    bool emphasised = false;
    bool divider = false;
};
QList<AmountRow> amountRows(const OrderedJson &record);
// The same rows for QML: maps with label, value, emphasised and divider.
QVariantList amountRowList(const OrderedJson &record);

// The typed amount of a cash withdrawal: an exact text with four decimals,
// or the message that refuses it.
struct AmountCheck {
    std::optional<QString> amount;
    QString error;
};
AmountCheck checkAmount(const QString &typed, const QString &currency);

// What a failure tells the user: a WalletException's message, else
// `unavailableText`.
QString failureText(std::exception_ptr failure);

inline const QString unavailableText = QStringLiteral("Connexion indisponible. Réessayez ou consultez vos tickets existants.");

} // namespace Withdrawal
