/*
 * Builds the request bodies of money operations as JSON objects. Each builder turns its amounts
 * into exact decimal texts, leaves out optional members that carry nothing and returns the
 * canonical form, which sorts the members by key. The order of the set calls therefore does not
 * show in the result, and equal inputs give equal bodies. A refused amount or a credential field
 * ends the builder with JsonFormatError, so no partial body is returned.
 */
#include "financial_intent_bodies.h"

#include "client/core/identifiers.h"

namespace {

// Absent and empty count as the same, so the member is left out of the body instead of being sent
// as "".
bool nonEmpty(const std::optional<QString> &text)
{
    return text && !text->isEmpty();
}

// An empty text passes, since no character fails; isUuid therefore checks the length of each group
// itself.
bool isHex(QStringView text)
{
    for (QChar c : text) {
        const bool hex = (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
        if (!hex)
            return false;
    }
    return true;
}

// Accepts only the form 8-4-4-4-12 in hex digits of either case, without braces. For a match, `at`
// moves over 8, 13, 18 and 23 to end at 36.
bool isUuid(QStringView text)
{
    static constexpr qsizetype groups[] = {8, 4, 4, 4, 12};
    qsizetype at = 0;
    for (int i = 0; i < 5; ++i) {
        if (i > 0) {
            if (at >= text.size() || text[at] != u'-')
                return false;
            ++at;
        }
        // The length test has to come first: mid() cuts a view short at the end of the text, and
        // isHex would accept the shorter rest.
        if (at + groups[i] > text.size() || !isHex(text.mid(at, groups[i])))
            return false;
        at += groups[i];
    }
    // Refuses a text that goes on after the fifth group.
    return at == text.size();
}

} // namespace

OrderedJson FinancialIntentBodies::transfer(const FinancialAmountInput &amount, const QString &currency,
                                            const QString &note, const QString &recipient,
                                            const std::optional<QString> &confirmationToken)
{
    // Trimmed and normalised before the body is built, so that different spellings of one account
    // number give one body and are recognised as the same operation.
    QString target = recipient.trimmed();
    if (ZorvaneAccountNumber::isRecognized(target))
        target = ZorvaneAccountNumber::normalize(target);
    OrderedJson body = OrderedJson::object();
    body.set(QStringLiteral("amount"), exactFinancialAmount(amount));
    // The recipient goes under exactly one of two members: a UUID as recipient_id, everything
    // else, account numbers included, as recipient_phone.
    body.set(isUuid(target) ? QStringLiteral("recipient_id") : QStringLiteral("recipient_phone"), target);
    body.set(QStringLiteral("currency"), currency.toUpper());
    body.set(QStringLiteral("note"), note);
    if (nonEmpty(confirmationToken))
        body.set(QStringLiteral("confirmation_token"), *confirmationToken);
    body.set(QStringLiteral("recipient_confirmed"), true);
    return canonicalFinancialJson(body);
}

OrderedJson FinancialIntentBodies::payment(const FinancialAmountInput &amount, const QString &currency,
                                           const QString &description, const std::optional<QString> &merchantId)
{
    OrderedJson body = OrderedJson::object();
    body.set(QStringLiteral("amount"), exactFinancialAmount(amount));
    body.set(QStringLiteral("currency"), currency.toUpper());
    if (nonEmpty(merchantId))
        body.set(QStringLiteral("merchant_id"), *merchantId);
    if (!description.isEmpty())
        body.set(QStringLiteral("description"), description);
    return canonicalFinancialJson(body);
}

OrderedJson FinancialIntentBodies::tontineContribution(const QString &tontineId, const FinancialAmountInput &amount,
                                                       const std::optional<QString> &cycleId)
{
    OrderedJson body = OrderedJson::object();
    body.set(QStringLiteral("tontine_id"), tontineId);
    if (nonEmpty(cycleId))
        body.set(QStringLiteral("cycle_id"), *cycleId);
    body.set(QStringLiteral("amount"), exactFinancialAmount(amount));
    return canonicalFinancialJson(body);
}

OrderedJson FinancialIntentBodies::tontineRepayment(const QString &tontineId, const QString &requestId,
                                                    const FinancialAmountInput &amount)
{
    OrderedJson body = OrderedJson::object();
    body.set(QStringLiteral("tontine_id"), tontineId);
    body.set(QStringLiteral("request_id"), requestId);
    body.set(QStringLiteral("amount"), exactFinancialAmount(amount));
    return canonicalFinancialJson(body);
}

OrderedJson FinancialIntentBodies::accountMigration(const QString &toTierCode, const QString &currency,
                                                    bool consentMonthlyBilling,
                                                    const std::optional<QString> &quoteId,
                                                    const std::optional<OrderedJson> &monthlyAmount,
                                                    const std::optional<QString> &monthlyCurrency)
{
    OrderedJson body = OrderedJson::object();
    body.set(QStringLiteral("to_tier_code"), toTierCode);
    body.set(QStringLiteral("currency"), currency.toUpper());
    // The consent flag goes only with a quote; without a quote id it is dropped, even when true.
    // Only presence is tested here, so an empty quote id is still written.
    if (quoteId) {
        body.set(QStringLiteral("quote_id"), *quoteId);
        body.set(QStringLiteral("consent_monthly_billing"), consentMonthlyBilling);
    }
    if (monthlyAmount)
        body.set(QStringLiteral("monthly_amount"), *monthlyAmount);
    if (monthlyCurrency)
        body.set(QStringLiteral("monthly_currency"), *monthlyCurrency);
    return canonicalFinancialJson(body);
}

// Works on the four-decimal text of exactFinancialAmount. In USD "12.5000" splits into "12" and
// "5000" and gives "12.50", while "12.3450" is refused because its last two decimals are not zero.
// In CDF "1500.0000" gives "1500" and "1500.5000" is refused. The currency must be exactly "USD"
// or "CDF": "usd" is refused too.
QString FinancialIntentBodies::billAmount(const FinancialAmountInput &amount, const QString &currency, bool allowZero)
{
    const QString exact = exactFinancialAmount(amount, allowZero);
    const qsizetype pointAt = exact.indexOf(u'.');
    const QString integer = exact.left(pointAt);
    const QString decimals = exact.mid(pointAt + 1);
    if (currency == u"USD" && decimals.endsWith(u"00"))
        return integer + u'.' + decimals.left(2);
    if (currency == u"CDF" && decimals == u"0000")
        return integer;
    throw JsonFormatError(QStringLiteral("Utilisez deux décimales en USD et un montant entier en CDF."));
}

OrderedJson FinancialIntentBodies::billPayment(const FinancialBillPayment &bill)
{
    OrderedJson body = OrderedJson::object();
    body.set(QStringLiteral("biller"), bill.biller);
    body.set(QStringLiteral("customer_reference"), bill.customerReference.trimmed());
    // The currency is passed on as given, without the toUpper() of the other builders, so a
    // lower-case code already fails in billAmount.
    body.set(QStringLiteral("amount"), billAmount(bill.amount, bill.currency));
    body.set(QStringLiteral("currency"), bill.currency);
    const auto setTrimmed = [&body](const QString &key, const QString &value) {
        const QString trimmed = value.trimmed();
        if (!trimmed.isEmpty())
            body.set(key, trimmed);
    };
    setTrimmed(QStringLiteral("customer_name"), bill.customerName);
    setTrimmed(QStringLiteral("meter_number"), bill.meterNumber);
    setTrimmed(QStringLiteral("bill_period"), bill.billPeriod);
    if (bill.billLabel)
        setTrimmed(QStringLiteral("bill_label"), *bill.billLabel);
    // Zero is allowed for the total due, but not for the amount paid.
    if (bill.totalDue)
        body.set(QStringLiteral("total_due"), billAmount(*bill.totalDue, bill.currency, true));
    return canonicalFinancialJson(body);
}
