#pragma once

// Pure readers of the bank answers: tolerant texts and amounts, the status
// words of tickets and accounts with their labels and palette roles, and
// the per-currency sums of a displayed list.

#include "client/json/ordered_json.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace BankRules {

// A scalar as trimmed text; the fallback for none, a list, an object or an
// empty text.
QString text(const OrderedJson &value, const QString &fallback = {});

// The entries of a list that are objects, in order; none for anything else.
QList<OrderedJson> objects(const OrderedJson &list);

// The tolerant money reader (a number as it is; a text trimmed, its blanks
// removed and a comma read as the decimal point; anything else 0), written
// exactly with two decimals: "1 250,5" gives "1250.50", "x" gives "0.00".
QString money(const OrderedJson &value);
// Its whole part: "12,0" gives "12".
QString wholeNumber(const OrderedJson &value);
// The strict reader: the value's text read as a number with a point; a text
// that does not read (a comma included) counts as 0. "12,50" gives "0.00".
QString strictMoney(const OrderedJson &value);
// What a person reads: money's and strictMoney's amounts in the French form
// with their currency ("1 250,50 USD").
QString moneyIn(const OrderedJson &value, const QString &currency);
QString strictMoneyIn(const OrderedJson &value, const QString &currency);
// A summary's total `key` per currency, one line each from its
// `by_currency` rows (never dollars and francs added together); without
// them the summary's own total in its `currency` (USD when it names none).
// Read by strictMoney, or by money when `tolerant`.
QString perCurrency(const OrderedJson &summary, QStringView key, bool tolerant = false);

// Sums of exact amounts per currency, in the order in which the currencies
// first occur; one line per currency, in the French form ("1 250,50 USD").
class CurrencySums
{
public:
    void add(const QString &currency, const OrderedJson &amount);
    bool isEmpty() const { return currencies_.isEmpty(); }
    // The lines joined by line breaks; "0" when nothing was added.
    QString lines() const;

private:
    QStringList currencies_;
    QList<__int128> sums_; // in 10^-8 units
};

// Ticket and operation statuses: the palette role of the ticket cards and
// of the history cards.
QString statusRole(const QString &status);
// The history card's label ("TERMINE" for completed and paid…).
QString historyStatusLabel(const QString &status);

// A user's virtual account: its status word ("pending" when missing), the
// label and palette role of its chip.
QString accountStatus(const OrderedJson &account);
QString accountStatusLabel(const QString &status);
QString accountStatusRole(const QString &status);
// Whether some account, not closed, is held at the bank of that id. An
// empty id is never held.
bool holdsAccountAt(const QList<OrderedJson> &accounts, const QString &bankId);

// True for a boolean true or the number 1.
bool isActiveFlag(const OrderedJson &value);
// A boolean as it is; otherwise true for the texts (or numbers) "1", "true",
// "yes" and "on" in any case.
bool isLooseTrue(const OrderedJson &value);

} // namespace BankRules

#include <QVariantList>

#include <exception>
#include <initializer_list>
#include <utility>

namespace BankRules {

// The entries of a choice list: {value, label} in the given order.
QVariantList choices(std::initializer_list<std::pair<const char *, const char *>> pairs);
// Whether such a list offers `value`.
bool offers(const QVariantList &list, const QString &value);

// The French text of a failed request: a service refusal's own message,
// else "Erreur de connexion: " and the failure's text.
QString failureMessage(const std::exception_ptr &failure);

} // namespace BankRules
