#pragma once

#include "foundation/moneystep/money_step.h"

// What the company treasury page accepts of its dashboard and how it shows
// it: balance lists whose amounts are exact decimal texts (ten-thousandths,
// compared as integers of any size, never as floating point), the revenue
// accounts 21 to 50, the per-bank follow-up and the request cards. Pure
// functions over the answer's JSON.

#include "client/json/ordered_json.h"

#include <QString>
#include <QVariantList>
#include <QVariantMap>

#include <optional>

namespace CompanyTreasuryRules {

// A list whose elements are all JSON objects.
bool validRows(const OrderedJson *value);
// Exactly two rows, USD and CDF once each, every amount a text of
// -?digits(.1 to 4 digits); in revenue mode balance = available + held.
bool validBalances(const OrderedJson *value, bool revenue = false);
// The amount as a whole number of ten-thousandths, in decimal digits with
// an optional minus; none for a text that is no exact amount.
std::optional<QString> tenThousandths(const QString &amount);
// The sum of two signed decimal integers of any length.
QString addIntegers(const QString &a, const QString &b);
// Whether the dashboard is accepted at all.
bool acceptedDashboard(const OrderedJson &answer);
// The revenue rows when they can be trusted (30 accounts 21 to 50,
// consistent balances), else none.
std::optional<QList<OrderedJson>> revenueBalances(const OrderedJson &dashboard);
// The object elements of a value that is a list (none otherwise).
QList<OrderedJson> fundingRows(const OrderedJson *value);

// A balance card: {id, currency, amount, available, held}.
QVariantMap balanceCard(const OrderedJson &row, bool revenue);
// The per-bank follow-up: {valid, empty, banks: [{title, account,
// available, hasPosition, confirmedIn, confirmedOut, net}], legacy: [text]}.
QVariantMap bankFollowUp(const OrderedJson &dashboard);
// The card of one request for the viewer `viewerId`: its texts, its detail
// lines [{label, value}] and which buttons it shows.
QVariantMap requestCard(const OrderedJson &request, const QString &viewerId);
// The lines of the decision dialog, and its consequence.
QVariantMap decisionContent(const OrderedJson &request, bool approve);
// The PIN card of a decision: for an approval, the amount, its fee and
// total, and who is credited ("Crédité à Bintou Kalala · compte …", or the
// Zorvane treasury for a bank contribution); for a refusal, the amount.
QString decisionPinText(const OrderedJson &request, bool approve);
// "En attente du contrôle de l’agent" and the like; other words as sent.
QString verificationText(const QString &status);

// A member's text (a number as its literal); empty when absent or null.
QString memberText(const OrderedJson &object, QStringView key);
// The review of an approval that moves money: a bank contribution that
// enters the treasury, or a dotation that leaves it for the person named.
MoneyStepReview approvalReview(const OrderedJson &request);
// The treasury's available contributions in `currency`, exact (none when
// the dashboard does not say).
std::optional<QString> availableIn(const OrderedJson &dashboard, const QString &currency);

} // namespace CompanyTreasuryRules
