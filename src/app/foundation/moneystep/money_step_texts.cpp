/*
 * Reads single values out of a service answer and hands dates and sums to the shared formatters.
 */
#include "foundation/moneystep/money_step_texts.h"

#include "foundation/shell/exact_money.h"
#include "foundation/shell/money_input.h"

namespace MoneyStepTexts {

QString date(const OrderedJson &value)
{
    return ticketDate(value);
}

QString money(const OrderedJson &value, const QString &currency)
{
    return financialMoneyText(value.scalarText(), currency);
}

QString text(const OrderedJson &object, QStringView key)
{
    return object.value(key).scalarText();
}

bool isTrue(const OrderedJson &object, QStringView key)
{
    // Only a JSON true counts: a missing key, the text "true" or the number 1 reads as false.
    const OrderedJson *value = object.find(key);
    return value && value->isBool() && value->toBool();
}

} // namespace MoneyStepTexts
