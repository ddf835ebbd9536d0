/*
 * Turns a service answer into a printable cash receipt, or into nothing when the answer does not
 * prove a completed operation. The checks on status, id, currency and amount all come before the
 * receipt is filled, so a caller never gets a half-built one. Fields beyond those are optional: a
 * missing or malformed one is left out without refusing the receipt. Bank answers pass through the
 * same checks once their kind text is recognised.
 */
#include "foundation/receipts/cash_operation_receipt.h"

#include "client/outcomes/operation_receipts.h"
#include "foundation/receipts/confirmed_receipt.h"
#include "foundation/shell/exact_money.h"

#include <QRegularExpression>

namespace {

// An exact decimal text, or nothing.
std::optional<QString> exactText(const OrderedJson *value)
{
    // A JSON number is refused even if its value looks right: the amount has to arrive as text, so
    // that no digit is lost to floating point.
    if (!value || !value->isString() || !ConfirmedReceipt::isExactDecimal(value->toString()))
        return std::nullopt;
    return value->toString();
}

// The currency is not checked here; fromJson has already limited it to USD or CDF.
std::optional<QString> money(const OrderedJson *value, const QString &currency)
{
    const std::optional<QString> exact = exactText(value);
    if (!exact)
        return std::nullopt;
    return financialMoneyText(*exact, currency);
}

// A name to print: white space folded to single blanks, 1 to 120 characters.
std::optional<QString> label(const OrderedJson *value)
{
    if (!value || !value->isString())
        return std::nullopt;
    static const QRegularExpression spaces(QStringLiteral("\\s+"));
    const QString text = value->toString().replace(spaces, QStringLiteral(" ")).trimmed();
    // Counts code points, not UTF-16 units, so a character outside the basic plane counts once.
    // The count follows the folding: "  Agence   Centre " becomes "Agence Centre", 13 characters.
    // A longer name than allowed is dropped, not cut.
    const qsizetype length = text.toUcs4().size();
    if (length < 1 || length > 120)
        return std::nullopt;
    return text;
}

} // namespace

QString CashOperationReceipt::shownReference() const
{
    if (serviceReference_)
        return *serviceReference_;
    return ConfirmedReceipt::readableReference(reference_);
}

std::optional<CashOperationReceipt> CashOperationReceipt::fromJson(const OrderedJson &object, CashReceiptKind kind,
                                                                   CashReceiptLocation location)
{
    if (!object.isObject())
        return std::nullopt;
    const QString status = object.value(u"status").toString();
    if (!object.value(u"status").isString() || (status != u"completed" && status != u"paid"))
        return std::nullopt;

    std::optional<QString> reference;
    // The order matters: operation_id wins when both are valid. One that is absent or not a UUID
    // does not end the search, and receipt_id is tried next.
    for (const auto key : {u"operation_id", u"receipt_id"}) {
        const OrderedJson *value = object.find(key);
        if (value && OperationReceipts::isOperationUuid(value)) {
            reference = value->toString();
            break;
        }
    }
    if (!reference)
        return std::nullopt;

    const OrderedJson *currencyValue = object.find(u"currency");
    const QString currency = currencyValue ? currencyValue->toString() : QString();
    if (!currencyValue || !currencyValue->isString() || (currency != u"USD" && currency != u"CDF"))
        return std::nullopt;

    // One digit from 1 to 9 is enough to tell an amount from zero without converting it: "0.00" is
    // refused, "0.01" passes.
    static const QRegularExpression nonZero(QStringLiteral("[1-9]"));
    const std::optional<QString> amount = exactText(object.find(u"amount"));
    if (!amount || !amount->contains(nonZero))
        return std::nullopt;

    CashOperationReceipt receipt;
    receipt.kind_ = kind;
    receipt.location_ = location;
    receipt.reference_ = *reference;
    // Blank text counts as absent, so an empty `reference` leaves shownReference() to fall back on
    // the operation's id. Unlike label(), this keeps inner white space and sets no length limit.
    const auto shownText = [&object](QStringView key) -> std::optional<QString> {
        const OrderedJson *value = object.find(key);
        if (!value || !value->isString() || value->toString().trimmed().isEmpty())
            return std::nullopt;
        return value->toString().trimmed();
    };
    receipt.serviceReference_ = shownText(u"reference");
    receipt.customerName_ = shownText(u"customer_name");
    receipt.accountNumber_ = shownText(u"account_number");
    receipt.amount_ = financialMoneyText(*amount, currency);
    receipt.fee_ = money(object.find(u"fee_amount"), currency);
    receipt.netAmount_ = money(object.find(u"net_amount"), currency);
    receipt.total_ = money(object.find(u"total_amount"), currency);
    const OrderedJson completedAt = object.value(u"completed_at");
    receipt.completedAt_ = ConfirmedReceipt::parseDate(completedAt);
    receipt.venueName_ = label(object.find(u"venue_name"));
    receipt.branchName_ = label(object.find(u"branch_name"));
    return receipt;
}

std::optional<CashOperationReceipt> CashOperationReceipt::bankCashReceipt(const OrderedJson &value,
                                                                          const QString &kindText)
{
    if (!value.isObject())
        return std::nullopt;
    // The match is exact, case included: "Deposit" gives nothing.
    if (kindText == u"deposit")
        return fromJson(value, CashReceiptKind::Deposit, CashReceiptLocation::Bank);
    if (kindText == u"withdrawal")
        return fromJson(value, CashReceiptKind::Withdrawal, CashReceiptLocation::Bank);
    return std::nullopt;
}

std::optional<QString> CashOperationReceipt::dateLabel() const
{
    if (!completedAt_)
        return std::nullopt;
    // A fixed hour is added because Kinshasa has no daylight saving time; the result does not
    // depend on the machine's time zone. 23:30 UTC prints as 00:30 on the next day.
    const QDateTime kinshasa = completedAt_->toUTC().addSecs(3600);
    return kinshasa.toString(QStringLiteral("dd/MM/yyyy HH:mm")) + QStringLiteral(" (Kinshasa)");
}
