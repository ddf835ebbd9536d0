#pragma once

// The display and input rules of the structure desks (agencies and cash
// points), as plain functions: status words, the dashboard's money forms
// and relative times, the tiles' texts, the revenue report's number reader
// and amounts, the till amounts and review statuses, today's date and the
// closure date check.

#include "client/json/ordered_json.h"

#include <QDateTime>
#include <QList>
#include <QString>

namespace AgencyRules {

// ---- status words
// The app bar's word ("Active", "En validation", "Dépôt attendu",
// "Suspendue", "Fermée"; any other word itself).
QString statusLabel(const QString &status);
// The not-active panel's word ("actif", "en attente de validation", ...;
// "non activé" for any other word).
QString getStatusLabel(const QString &status);

// ---- dashboard money and times
// A dashboard figure held in dollars: "1 250 000,00 USD".
QString formatCurrency(double amount);
// "À l'instant", "Il y a 5 min", "Il y a 3h", "Il y a 6j", "Il y a 2sem"; empty
// for an empty text or one that is not an ISO-8601 date and time.
QString formatTimeAgo(const QString &createdAt, const QDateTime &now);
// "+25,00" or "-25,00": by the operation kind, else by the status.
QString formatTransferAmount(const QString &operationKind, const QString &status, double amount);
// The balance card: "1 234,50 USD", "1 234,50 CDF".
QString formatMoney(const QString &currency, double amount);

// ---- the dashboard's values
// A number unchanged; anything else read as a decimal text; 0 otherwise.
double numberOf(const OrderedJson &value);
// "USD" or "CDF" from the dashboard's structure map and the list's row.
QString balanceCurrency(const OrderedJson &dashboardStructure, const OrderedJson &row);
// The balance in `currency`: the dashboard's balances, else the map whose
// currency it is (the dashboard's, then the row's), else 0.
double accountBalance(const QList<OrderedJson> &balances, const OrderedJson &dashboardStructure,
                      const OrderedJson &row, const QString &currency);

// ---- tiles
// The title of a recent transfer: the recipient, else the sender's names,
// else "Transfert".
QString transferTitle(const QString &recipientName, const std::optional<QString> &senderFirstName,
                      const std::optional<QString> &senderLastName);
// The palette role of a transfer's status chip: success, warning or neutral.
QString transferStatusRole(const QString &status);
// Whether a status word belongs to a transfers filter (all, paid, pending,
// failed).
bool transferMatchesFilter(const QString &status, const QString &filter);
// A service point: name, subtitle, active flag, trailing text.
struct ClientTile {
    QString name;
    QString subtitle;
    bool active = false;
    QString trailing;
};
ClientTile locationTile(const OrderedJson &location);
ClientTile routeTile(const OrderedJson &route);
// The avatar's character: the first of the name, "?" for an empty name.
QString initialOf(const QString &name);

// ---- funding
// The dialog's currency at opening: "USD" or "CDF" exactly, else "USD".
QString fundingCurrency(const OrderedJson &row);
// "Compte en cours de creation" or the account number in its display form.
QString fundingAccount(const OrderedJson &row);
// The bank or QR reference: the QR payload, else the registration number,
// else the structure id; empty when none.
QString fundingReference(const OrderedJson &row);

// ---- revenue report
// `_num`: a number, or a text read as a decimal floating-point number; 0
// for anything else.
double num(const OrderedJson &value);
// `_money`: no decimal from 1000 up (in absolute value), two below.
QString money(const OrderedJson &value);
QString money(double value);
// The map entries of a list value, in their order; empty for anything else.
QList<OrderedJson> mapsOf(const OrderedJson &value);

// ---- till
// `_amount`: the French form with its currency ("150,00 USD").
QString amount(const OrderedJson &value, const QString &currency);
// A closure's review status: `root_status`, else `status`, else empty.
QString closureStatus(const OrderedJson &closure);
// `_statusLabel` of the till: "approuvee", "revue root", ...; any other
// word itself.
QString closureStatusLabel(const QString &status);
// `_statusColor`: the palette role success, warning, danger or primary.
QString closureStatusRole(const QString &status);
// `_today`: the local calendar date of `now` as yyyy-MM-dd.
QString today(const QDateTime &now);
// A closure date: yyyy-MM-dd, a real calendar date, not after `today`.
bool isValidClosureDate(const QString &text, const QString &today);

} // namespace AgencyRules
