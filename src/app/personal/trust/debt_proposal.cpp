/*
 * Turns the loan form's values into what the service is sent. The rate and due-date helpers hold
 * the input rules, and the body builder assembles values that were already checked, testing none
 * of them again.
 */
#include "personal/trust/debt_proposal.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QTimeZone>

std::optional<QString> debtProposalRate(QStringView text)
{
    QString rate = text.trimmed().toString();
    // A blank field means no interest, so it gives a rate and not a failure.
    if (rate.isEmpty())
        return QStringLiteral("0");
    rate.replace(u',', u'.');
    // " 2,5 " becomes "2.5" and passes; "1,234.5" becomes "1.234.5" and fails. No maximum is
    // applied here, so "999" passes too.
    static const QRegularExpression debtProposalRatePattern(QStringLiteral("^\\d{1,3}(?:\\.\\d{1,4})?$"));
    if (!debtProposalRatePattern.match(rate).hasMatch())
        return std::nullopt;
    return rate;
}

DebtDueDayRange debtProposalDueDays(const QDateTime &nowUtc)
{
    // Shifting by an hour before taking the date matters late in the day: 23:30 UTC on 31 March is
    // already 1 April, so the range starts on 2 April.
    const QDate today = nowUtc.toUTC().addSecs(3600).date();
    const QDate first = today.addDays(1);
    return {first, first.addYears(10)};
}

OrderedJson debtProposalBody(const DebtProposalInput &input)
{
    OrderedJson body = OrderedJson::object();
    const OrderedJson &target = input.target;
    for (const QString &key : {QStringLiteral("contact_id"), QStringLiteral("counterparty_reference"),
                               QStringLiteral("counterparty_source")}) {
        // Keys the target lacks are left out of the body, not sent empty.
        if (const OrderedJson *value = target.find(key))
            body.set(key, *value);
    }
    body.set(QStringLiteral("my_role"), OrderedJson(input.lender ? QStringLiteral("lender") : QStringLiteral("borrower")));
    body.set(QStringLiteral("own_account_id"), OrderedJson(input.ownAccountId));
    body.set(QStringLiteral("principal"), OrderedJson(input.principal));
    body.set(QStringLiteral("currency"), OrderedJson(input.currency));
    body.set(QStringLiteral("interest_percent"), OrderedJson(input.interestPercent));
    body.set(QStringLiteral("due_date"), OrderedJson(input.dueDate.toString(QStringLiteral("yyyy-MM-dd"))));
    body.set(QStringLiteral("automatic_collection"), OrderedJson(input.automaticCollection));
    const QString note = input.note.trimmed();
    if (!note.isEmpty())
        body.set(QStringLiteral("note"), OrderedJson(note));
    return body;
}
