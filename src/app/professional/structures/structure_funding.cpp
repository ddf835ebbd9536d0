/*
 * Turns a dashboard row into the texts of the funding dialog and takes the amount typed there. The
 * static readers work on the row alone; openFor stores their results and resets what the previous
 * opening left.
 */
#include "professional/structures/structure_funding.h"

#include "client/core/identifiers.h"
#include "client/outcomes/outcome_members.h"


void StructureFundingForm::openFor(const OrderedJson &row)
{
    currency = currencyOf(row);
    account = accountOf(row);
    reference = referenceOf(row);
    amount.clear();
    busy = false;
    open = true;
    ++dialog;
}

QString StructureFundingForm::currencyOf(const OrderedJson &row)
{
    QString code = outcome_members::textOf(row, u"capital_currency");
    if (code.isEmpty())
        code = outcome_members::textOf(row, u"balance_currency");
    // Any code other than CDF is shown as USD. The balance currency counts only when the capital
    // one is empty: capital "EUR" with balance "CDF" gives USD.
    return code == u"CDF" ? QStringLiteral("CDF") : QStringLiteral("USD");
}

QString StructureFundingForm::accountOf(const OrderedJson &row)
{
    const QString number = outcome_members::textOf(row, u"zorvane_account_number");
    return number.isEmpty() ? QStringLiteral("Compte en cours de creation") : ZorvaneAccountNumber::format(number);
}

QString StructureFundingForm::referenceOf(const OrderedJson &row)
{
    for (QStringView key : {u"qr_code_payload", u"registration_number", u"agency_id"}) {
        const QString text = outcome_members::textOf(row, key);
        if (!text.isEmpty())
            return text;
    }
    return QString();
}

bool StructureFundingForm::setAmount(const QString &text)
{
    // While the money step runs the typed text is dropped, so the amount shown stays the one it
    // started with.
    if (amount == text || busy)
        return false;
    amount = text;
    return true;
}
