#pragma once

// The records of a paid account statement: the period bought, the price rule
// that applies to it, a quote that can still be bought, a purchase being
// confirmed and an issued statement. Every reader checks the exact form the
// service promises and fails with the French text the page shows
// (JsonFormatError). Amounts and rates stay the exact texts they came as.

#include "client/json/ordered_json.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

// The pair every statement operation works for: the signed-in user and the
// money account concerned.
struct StatementScope {
    QString actorId;
    QString accountId;

    friend bool operator==(const StatementScope &, const StatementScope &) = default;
};

// Currency and first and last day ("yyyy-MM-dd"), both days included.
struct StatementPeriod {
    QString currency;
    QString from;
    QString to;

    static StatementPeriod parse(const OrderedJson &object);
    void writeTo(OrderedJson &object) const;

    friend bool operator==(const StatementPeriod &, const StatementPeriod &) = default;
};

// The price rule of a history or a quote answer.
struct StatementPricing {
    QString accountTierCode;
    QString pricingTierCode;
    int pricingMonthLimit = 0;
    std::optional<int> accountMonthLimit;
    QString feeUsd;
    std::optional<QString> exchangeRate; // francs for one dollar

    // None when the answer carries no pricing month limit.
    static std::optional<StatementPricing> parse(const OrderedJson &object);
    void writeTo(OrderedJson &object) const;

    // The period is longer than the account's own tier covers.
    bool longerPeriod() const { return accountTierCode != pricingTierCode; }
    std::optional<QString> publicAccountName() const { return publicTierName(accountTierCode); }
    std::optional<QString> publicPricingName() const { return publicTierName(pricingTierCode); }
    static std::optional<QString> publicTierName(const QString &code);

    friend bool operator==(const StatementPricing &, const StatementPricing &) = default;
};

// A quote that can still be bought.
struct StatementTerms {
    QString quoteId;
    QDateTime expiresAt;
    StatementPeriod period;
    QString feeCurrency;
    QString totalDebited;
    std::optional<StatementPricing> pricing;

    static StatementTerms parse(const OrderedJson &object);
    OrderedJson toJson() const;

    friend bool operator==(const StatementTerms &, const StatementTerms &) = default;
};

// A purchase remembered before its confirmation leaves, with its key.
struct PendingStatement {
    StatementTerms terms;
    QString key; // "statement-" and 32 lowercase hexadecimal characters

    static bool isKey(const QString &text);
    friend bool operator==(const PendingStatement &, const PendingStatement &) = default;
};

// An issued statement.
struct AccountStatement {
    QString statementId;
    QString accountId;
    StatementPeriod period;
    QDateTime issuedAt;
    qint64 entryCount = 0;
    QString feeCurrency;
    QString feeAmount;

    // `accountId` and `currency` are what was asked: a statement of another
    // account or currency is refused.
    static AccountStatement parse(const OrderedJson &value, const QString &accountId, const QString &currency);

    friend bool operator==(const AccountStatement &, const AccountStatement &) = default;
};

// A statement already issued for exactly the period asked, or the terms of
// a new purchase; never both.
struct StatementQuote {
    std::optional<AccountStatement> issued;
    std::optional<StatementTerms> terms;
};

// One page of issued statements.
struct StatementHistory {
    QList<AccountStatement> statements;
    bool available = false;
    bool canIssue = false;
    std::optional<int> nextOffset;
    std::optional<StatementPricing> pricing;
};

namespace StatementValues {

// Each throws JsonFormatError with the text shown to the user.
QString currency(const OrderedJson *value);
QString day(const OrderedJson *value);
QString amount(const OrderedJson *value);
QString exchangeRate(const OrderedJson *value);
const OrderedJson &map(const OrderedJson &value);

// An ISO-8601 instant read leniently (a time without offset is UTC); none
// when it cannot be read.
std::optional<QDateTime> instant(const OrderedJson *value);
// Whether a decimal text holds a digit other than zero.
bool nonZero(const QString &decimal);

} // namespace StatementValues

// The last day of a period that starts on `first`: ten years later, minus a day.
QDate accountStatementLastDay(const QDate &first);
