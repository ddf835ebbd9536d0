#pragma once

// The display rows of the revenue pages' cards, built from the service's
// objects exactly as received: every amount through `revenueMoney`, every
// date through `revenueDate`, every label through the revenue texts. Each
// row is a map of texts (and the flags that choose a tone) for QML.

#include <QDateTime>
#include <QVariantList>
#include <QVariantMap>

#include <optional>

namespace RevenueCards {

// A fact: {label, value, emphasized}.
QVariantMap fact(const QString &label, const QString &value, bool emphasized = false);

// The overview's card of one account: {id, title, number, status,
// integrity, positions: [fact], assignments, pending}.
QVariantMap overviewAccount(const QVariantMap &account);
// The overview's card of one currency total: {title, balance, net, missing, control}.
QVariantMap overviewTotal(const QVariantMap &total);
// Whether an account of the overview is kept by the search and the filter.
bool overviewKeeps(const QVariantMap &account, const QString &search, const QString &filter);

// A currency position of the account sheet: {key, title, balance, facts,
// checks, entries, integrity, ok}.
QVariantMap position(const QVariantMap &position);
// The sentence of a position's ledger check.
QString integritySentence(const QVariant &status);
// An assignment version: {title, line, status, start, end}.
QVariantMap assignment(const QVariantMap &assignment, const std::optional<QDateTime> &reference);
// A journal entry: {key, amount, credit, direction, label, date, description, references: [fact]}.
QVariantMap movement(const QVariantMap &entry);

// A card of the platform revenue report: {key, title, date, facts, breakdown}.
QVariantMap amounts(const QVariantMap &row, const QString &entityName, const QString &dateLine, const QString &key);
// A recent line with the amount keys of the other rows added.
QVariantMap recentRow(const QVariantMap &line);

} // namespace RevenueCards
