#pragma once

// The rules of the loan proposal form that need no service: the rate as it
// is sent, the days a due date may take (Kinshasa calendar), and the body
// the quote and the signature carry.

#include "client/json/ordered_json.h"

#include <QDate>
#include <QString>
#include <optional>

class QDateTime;

// The rate field as sent: "0" when blank, else the trimmed text with a point
// for a comma when it has one to three digits and at most four decimals;
// nothing when the text is no rate.
std::optional<QString> debtProposalRate(QStringView text);

// The first and the last day a due date may take at `nowUtc`: the day after
// today in Kinshasa (UTC+1), and the same day ten years later.
struct DebtDueDayRange {
    QDate first;
    QDate last;
};
DebtDueDayRange debtProposalDueDays(const QDateTime &nowUtc);

// What the form holds once its checks passed.
struct DebtProposalInput {
    OrderedJson target;          // contact_id, or counterparty_reference + counterparty_source
    bool lender = false;
    QString ownAccountId;
    QString principal;           // already the exact four-decimal text
    QString currency;            // USD or CDF
    QString interestPercent;     // "0" when the service offers no interest
    QDate dueDate;
    bool automaticCollection = false;
    QString note;                // sent only when not blank
};
OrderedJson debtProposalBody(const DebtProposalInput &input);
