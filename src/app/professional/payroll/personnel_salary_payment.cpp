/*
 * Builds, checks, stores and restores the record of one salary payment. A fresh quote and a stored
 * record both go through fromQuote, so a record read back meets the same rules as the quote it
 * came from. Money is compared as digit texts in ten-thousandths, never as floating point, so no
 * rounding can hide a difference. Any failed rule yields no payment at all rather than a partly
 * filled one.
 */
#include "personnel_salary_payment.h"

#include "payroll_rules.h"

#include "client/core/identifiers.h"
#include "client/json/ordered_json.h"
#include "client/services/financial_funding_service.h"
#include "foundation/shell/money_input.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

namespace {

QString salaryPaymentText(const QVariant &value)
{
    return PayrollRules::text(value).trimmed();
}

// Lowercase digits only: an identifier with A to F in capitals is refused, not converted.
bool salaryPaymentHex(const QString &text, int length)
{
    if (text.size() != length)
        return false;
    return std::all_of(text.cbegin(), text.cend(),
                       [](QChar c) { return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f'); });
}

// The pattern comes first, so isCurrent only sees texts of exactly 15 ASCII digits.
bool salaryPaymentAccount(const QString &text)
{
    static const QRegularExpression digits(QRegularExpression::anchoredPattern(QStringLiteral("[0-9]{15}")));
    return digits.match(text).hasMatch() && ZorvaneAccountNumber::isCurrent(text);
}

bool salaryPaymentUuid(const QString &text)
{
    static const QRegularExpression uuid(QRegularExpression::anchoredPattern(
        QStringLiteral("[0-9a-fA-F]{8}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{12}")));
    return uuid.match(text).hasMatch();
}

// Sums two texts of decimal digits exactly.
QString salaryPaymentDigitSum(const QString &a, const QString &b)
{
    QString out;
    int carry = 0;
    // Walks both texts from the right, reading the shorter one as if padded with zeros, and runs
    // once more while a carry is left: "9999" and "1" give "10000". Both inputs must hold digits
    // only, since digitValue is -1 for other characters.
    for (qsizetype i = a.size() - 1, j = b.size() - 1; i >= 0 || j >= 0 || carry; --i, --j) {
        const int d = (i >= 0 ? a.at(i).digitValue() : 0) + (j >= 0 ? b.at(j).digitValue() : 0) + carry;
        out.prepend(QChar(u'0' + d % 10));
        carry = d / 10;
    }
    return out;
}

QString salaryPaymentStripZeros(QString digits)
{
    // The last digit is kept even when it is zero, so "00000" becomes "0" and not an empty text.
    while (digits.size() > 1 && digits.startsWith(u'0'))
        digits.remove(0, 1);
    return digits;
}

} // namespace

std::optional<QString> PersonnelSalaryPayment::units(const QString &normalised)
{
    static const QRegularExpression shape(QRegularExpression::anchoredPattern(QStringLiteral("[0-9]+\\.[0-9]{4}")));
    if (!shape.match(normalised).hasMatch())
        return std::nullopt;
    // With exactly four decimals guaranteed, removing the point multiplies by 10000: "0.5000"
    // becomes "05000", then "5000". Stripping the zeros makes equal values equal as texts.
    return salaryPaymentStripZeros(QString(normalised).remove(u'.'));
}

QDateTime PersonnelSalaryPayment::instant(const QVariant &value)
{
    QString t = salaryPaymentText(value);
    if (t.isEmpty())
        return {};
    static const QRegularExpression zone(QStringLiteral("(Z|z|[+-][0-9]{2}:?[0-9]{2})\\z"));
    // Qt would read a time without a zone as local time, which would shift the expiry by the
    // device's offset. "2026-11-01T10:00:00" therefore gets a Z, while an ending such as +01:00 or
    // +0100 is left alone.
    if (!zone.match(t).hasMatch())
        t += u'Z';
    QDateTime at = QDateTime::fromString(t, Qt::ISODateWithMs);
    return at.isValid() ? at.toUTC() : QDateTime();
}

std::optional<PersonnelSalaryPayment> PersonnelSalaryPayment::fromQuote(const QVariantMap &quote, const QString &payrollId,
                                                                        const QString &recipientName,
                                                                        const QString &idempotencyKey)
{
    PersonnelSalaryPayment p;
    p.payrollId = payrollId.trimmed();
    p.quoteId = salaryPaymentText(quote.value(QStringLiteral("quote_id")));
    p.idempotencyKey = idempotencyKey.trimmed();
    p.sourceNumber = salaryPaymentText(quote.value(QStringLiteral("source_number")));
    p.recipientNumber = salaryPaymentText(quote.value(QStringLiteral("recipient_number")));
    p.recipientName = recipientName.trimmed();
    p.recipientLabel = salaryPaymentText(quote.value(QStringLiteral("recipient_label")));
    p.currency = salaryPaymentText(quote.value(QStringLiteral("currency")));
    p.expiresAt = instant(quote.value(QStringLiteral("expires_at")));
    const std::optional<QString> amount = financialAmountInput(salaryPaymentText(quote.value(QStringLiteral("amount"))));
    const std::optional<QString> fee = normalizeMoneyInput(salaryPaymentText(quote.value(QStringLiteral("fee"))), true);
    const std::optional<QString> total = financialAmountInput(salaryPaymentText(quote.value(QStringLiteral("total_debited"))));
    // An empty idempotency key is accepted, but one that is present must be 48 hex characters. The
    // expiry only has to be a readable time: a past one is not refused here, so a record can still
    // be restored after its quote has expired.
    if (!salaryPaymentUuid(p.payrollId) || !salaryPaymentHex(p.quoteId, 64)
        || (!p.idempotencyKey.isEmpty() && !salaryPaymentHex(p.idempotencyKey, 48))
        || !salaryPaymentAccount(p.sourceNumber) || !salaryPaymentAccount(p.recipientNumber) || p.recipientName.isEmpty()
        || p.recipientLabel.isEmpty() || !amount || !fee || !total || (p.currency != u"USD" && p.currency != u"CDF")
        || !p.expiresAt.isValid())
        return std::nullopt;
    p.amount = *amount;
    p.fee = *fee;
    p.total = *total;
    // Read after the checks and not part of them: a quote without this balance is still valid.
    p.sourceAvailable = normalizeMoneyInput(salaryPaymentText(quote.value(QStringLiteral("source_available"))), true);
    const std::optional<QString> a = units(p.amount);
    const std::optional<QString> f = units(p.fee);
    const std::optional<QString> t = units(p.total);
    // The total must be the amount plus the fee to the last unit: 100.0000 and 1.5000 give 1000000
    // + 15000 = 1015000, which matches only 101.5000.
    if (!a || !f || !t || salaryPaymentStripZeros(salaryPaymentDigitSum(*a, *f)) != *t)
        return std::nullopt;
    return p;
}

std::optional<PersonnelSalaryPayment> PersonnelSalaryPayment::restore(const QString &stored)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(stored.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const QVariantMap map = document.object().toVariantMap();
    // A record of an earlier version carries the key its payment went
    // under; the client's store of keys adopts it.
    const QVariant key = map.value(QStringLiteral("idempotency_key"));
    // A missing or null key is allowed and becomes an empty text below; a key of another type,
    // such as a number, makes the whole record unreadable.
    if (!key.isNull() && key.typeId() != QMetaType::QString)
        return std::nullopt;
    return fromQuote(map, salaryPaymentText(map.value(QStringLiteral("payroll_id"))),
                     salaryPaymentText(map.value(QStringLiteral("recipient_name"))), key.toString());
}

QString PersonnelSalaryPayment::storageKey(const QString &actorId, int staffNumber)
{
    // Operator "a1" and staff number 7 give "personnel_salary_v1_a1_7". Changing this format would
    // leave records already stored under the old name unfound.
    return QStringLiteral("personnel_salary_v1_") + actorId + u'_' + QString::number(staffNumber);
}

QString PersonnelSalaryPayment::encode() const
{
    // The names set here must stay those that restore and fromQuote read, or a kept payment could
    // no longer be restored.
    OrderedJson record = OrderedJson::object();
    record.set(QStringLiteral("payroll_id"), OrderedJson(payrollId));
    record.set(QStringLiteral("quote_id"), OrderedJson(quoteId));
    record.set(QStringLiteral("idempotency_key"), OrderedJson(idempotencyKey));
    record.set(QStringLiteral("source_number"), OrderedJson(sourceNumber));
    record.set(QStringLiteral("recipient_number"), OrderedJson(recipientNumber));
    record.set(QStringLiteral("recipient_name"), OrderedJson(recipientName));
    record.set(QStringLiteral("recipient_label"), OrderedJson(recipientLabel));
    record.set(QStringLiteral("amount"), OrderedJson(amount));
    record.set(QStringLiteral("fee"), OrderedJson(fee));
    record.set(QStringLiteral("total_debited"), OrderedJson(total));
    record.set(QStringLiteral("currency"), OrderedJson(currency));
    // Written in UTC, so the text carries its own zone and instant reads back the same moment
    // wherever the device is.
    record.set(QStringLiteral("expires_at"), OrderedJson(expiresAt.toUTC().toString(Qt::ISODateWithMs)));
    return QString::fromUtf8(record.serialize());
}
