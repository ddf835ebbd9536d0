#pragma once

// The rules of the root finance pages that need no screen: the fee rate
// between the service's fraction and the percentage typed, the active flag
// of a row, the rows of a list answer, the partner bank editor's field
// catalogue and checks, the status words of a bank, and a reconciliation's
// difference. All on exact decimal texts, never through binary floating
// point.

#include "client/json/ordered_json.h"

#include <QCoroTask>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

#include <utility>

#include <optional>

namespace RootFinanceRules {

// "is_active" (or any flag) counts only as the boolean true, the number 1
// or the text "1".
bool isActive(const OrderedJson &value);
// The object elements of `answer[key]`, in order; anything else none.
QList<OrderedJson> objectRows(const OrderedJson &answer, QStringView key);
// A row's value as text ("" when absent or null).
QString textOf(const OrderedJson &row, QStringView key);
// `text`, or `fallback` when it is empty.
QString orText(const QString &text, const QString &fallback);
// A chip of a card: {text, tone}.
QVariantMap chip(const QString &text, const QString &tone);

// The service's fraction (a number or a decimal text) as the percentage
// shown: point moved two places, 2 decimals from 1 up, else 4 decimals,
// halves away from zero; unreadable or absent reads 0 (0.0000).
QString ratePercentText(const OrderedJson &value);
// The percentage typed (comma or point) as the fraction sent, 6 decimals,
// halves away from zero; none when the text is empty or no decimal number.
std::optional<QString> rateDecimalForApi(const QString &typed);

// An account tier as the catalogue names it ("gold" is "Gold", "all" is
// "Tous les niveaux"); "—" when absent.
QString tierLabel(const QString &code);
// The fixed lists a rule applies to, each choice {text, value}: the tiers
// ("all" first when `withAll`), the operation kinds and the currencies.
// A current value outside the list is kept as the last choice.
QVariantList tierChoices(bool withAll, const QString &current);
QVariantList operationChoices(const QString &current);
QVariantList currencyChoices(const QString &current);

// A signed decimal text with `decimals` decimals, halves away from zero;
// none when `text` is no plain decimal number.
std::optional<QString> roundedDecimal(const QString &text, int shift, int decimals);

// ---- the partner bank editor's fields

// How an editor's save ended: `confirmed` by the holder or not, and
// `failed` when a failure came through (an answer that is not an object,
// or any failure the holder lets pass): then the save is not confirmed.
struct SaveEnd {
    bool confirmed = false;
    bool failed = false;
};
QCoro::Task<SaveEnd> awaitSave(QCoro::Task<bool> save);

struct BankField {
    const char *key;
    const char *label;
    int max;
    // Number format of a decimal field (integer digits, decimals); 0, 0
    // for a text field.
    int integerDigits = 0;
    int decimals = 0;
    const char *fallback = "";
};
const QList<BankField> &bankFields();
const BankField *bankField(QStringView key);
// The field's error for `value`, or an empty text when valid.
QString bankFieldError(QStringView key, const QString &value);
// The value sent for a field: trimmed; a decimal field with "," as ".",
// "0" when empty; the three codes in capitals.
QString bankFieldWire(QStringView key, const QString &value);

// ---- the status filters of the registers: (key, label) in order

using FilterKey = std::pair<const char *, const char *>;
// {value, text} per key.
QVariantList filterOptions(const QList<FilterKey> &keys);
// The place of `key`, 0 when unknown; -1 from knownFilter's point of view.
int filterIndex(const QList<FilterKey> &keys, const QString &key);
bool knownFilter(const QList<FilterKey> &keys, const QString &key);

// ---- bank words

QString bankStatusLabel(const OrderedJson &bank, const QString &word);
// "success", "warning", "danger" or "accent".
QString subscriptionTone(const QString &word);
QString certificationTone(const QString &word);

// ---- reconciliations

// The difference as shown ("+12.50", "-3.00", "+0.00") and whether it is
// exactly zero; absent or unreadable reads 0.
struct Difference {
    QString text;
    bool zero = true;
};
Difference reconciliationDifference(const OrderedJson &value);
// "success", "danger", "accent" or "warning".
QString reconciliationTone(const QString &status);

} // namespace RootFinanceRules
