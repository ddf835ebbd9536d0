/*
 * Looks up invoices at a bill provider, turns a chosen one into a payment body, and asks for a
 * payment to be checked again. lookup goes through readStep, a POST handled as a read, then has
 * ProviderInvoice::fromJson validate the entries; paymentBody later builds the request from such
 * an invoice. recheck goes through WriteDoor instead, whose outcome can be unconfirmed, refused or
 * held, and turns those into exceptions. Both build their request options with the same helper.
 */
#include "personal/bills/bill_provider_service.h"

#include "client/core/http_client.h"
#include "client/core/identifiers.h"
#include "client/core/wallet_exception.h"
#include "client/wallet/write_door.h"

#include <QRegularExpression>

namespace {

const QString incompleteInvoice = QStringLiteral("Facture fournisseur incomplète.");
const QString invalidAmounts = QStringLiteral("Montants du fournisseur invalides.");

// A JSON number is refused like a missing key: 12.5 without quotes throws, while "12.50" is kept
// exactly as sent.
QString requiredText(const OrderedJson &map, QStringView key, const QString &message)
{
    const OrderedJson *value = map.find(key);
    if (!value || !value->isString() || value->toString().isEmpty())
        throw JsonFormatError(message);
    return value->toString();
}

} // namespace

bool ProviderInvoice::isAmountText(const QString &text)
{
    // One to 13 digits, then optionally a point and one to four decimals: "0" and "1250.50" pass,
    // while "-3", "1,250", ".5" and "1.23456" do not.
    static const QRegularExpression pattern(
        QRegularExpression::anchoredPattern(QStringLiteral("[0-9]{1,13}(?:\\.[0-9]{1,4})?")));
    return pattern.match(text).hasMatch();
}

// Gives a complete invoice or throws; no half-filled one gets out. Amounts stay text throughout,
// so paymentBody returns the provider's exact digits with no rounding.
ProviderInvoice ProviderInvoice::fromJson(const OrderedJson &map)
{
    if (!map.isObject())
        throw JsonFormatError(incompleteInvoice);
    ProviderInvoice invoice;
    invoice.currency_ = requiredText(map, u"currency", incompleteInvoice);
    if (invoice.currency_ != u"USD" && invoice.currency_ != u"CDF")
        throw JsonFormatError(invalidAmounts);
    // The table points into invoice, so a text is stored before its check; a failed check discards
    // the whole object.
    const std::pair<QStringView, QString *> amounts[] = {
        {u"amount", &invoice.amount_}, {u"fee_amount", &invoice.feeAmount_}, {u"total_debited", &invoice.totalDebited_}};
    for (const auto &[key, target] : amounts) {
        *target = requiredText(map, key, incompleteInvoice);
        if (!isAmountText(*target))
            throw JsonFormatError(invalidAmounts);
    }
    invoice.invoiceId_ = requiredText(map, u"invoice_id", incompleteInvoice);
    invoice.invoiceNumber_ = requiredText(map, u"invoice_number", incompleteInvoice);
    invoice.biller_ = requiredText(map, u"biller", incompleteInvoice);
    invoice.customerReference_ = requiredText(map, u"customer_reference", incompleteInvoice);
    // The sole optional field: absent or null is accepted, and a non-text value is taken through
    // scalarText.
    const OrderedJson *name = map.find(u"customer_name");
    if (name && !name->isNull())
        invoice.customerName_ = name->isString() ? name->toString() : name->scalarText();
    invoice.providerQuote_ = requiredText(map, u"provider_quote", incompleteInvoice);
    const QString expiry = requiredText(map, u"expires_at", incompleteInvoice);
    // This checks that the text reads as an ISO date; whether that moment has already passed is
    // not tested here.
    invoice.expiresAt_ = QDateTime::fromString(expiry, Qt::ISODateWithMs);
    if (!invoice.expiresAt_.isValid())
        throw JsonFormatError(incompleteInvoice);
    return invoice;
}

// Sends back the looked-up values with their quote. The fee and the total are left out, and the
// source account key is absent, not null, when none is given.
OrderedJson ProviderInvoice::paymentBody(const std::optional<QString> &sourceAccountId) const
{
    OrderedJson body = OrderedJson::object();
    body.set(QStringLiteral("biller"), biller_);
    body.set(QStringLiteral("customer_reference"), customerReference_);
    body.set(QStringLiteral("provider_invoice_id"), invoiceId_);
    body.set(QStringLiteral("amount"), amount_);
    body.set(QStringLiteral("currency"), currency_);
    body.set(QStringLiteral("provider_quote"), providerQuote_);
    if (sourceAccountId)
        body.set(QStringLiteral("source_account_id"), *sourceAccountId);
    return body;
}

RequestOptions BillProviderService::options(const QString &actorId, const std::optional<QString> &expectedSource)
{
    RequestOptions options;
    options.extras.expectedActorId = actorId;
    options.extras.expectedBusinessAccount = expectedSource;
    options.extras.suppressOperationOutcome = true;
    return options;
}

// Parameters are taken by value so the coroutine keeps its own copies across the wait, where a
// caller's reference could dangle.
QCoro::Task<OrderedJson> BillProviderService::readStep(QString path, QString actorId, OrderedJson body,
                                                       std::optional<QString> expectedSource) const
{
    HttpResponse response;
    try {
        QCoro::Task<HttpResponse> reading = WalletReader::post(client_, std::move(path), std::move(body),
                                                               options(actorId, expectedSource));
        response = co_await std::move(reading);
    } catch (const WalletException &failure) {
        // The service's own refusal speaks for itself (its text and status,
        // not its code); anything else is "unavailable".
        if (failure.statedByService() || failure.hasErrorCode(u"write_not_a_read")
            || (failure.statusCode() && *failure.statusCode() >= 400 && *failure.statusCode() < 500
                && *failure.statusCode() != 408))
            throw WalletException(failure.message(), failure.statusCode());
        // A 404 keeps its message and status, while a 408, a 503 or a failure with no status
        // becomes this text, unless one of the first two tests applied.
        throw WalletException(unavailableText);
    }
    // A normal HTTP answer is not enough: without a Boolean true in success the step counts as
    // unavailable.
    const OrderedJson *success = response.data.isObject() ? response.data.find(u"success") : nullptr;
    if (!success || !success->isBool() || !success->toBool())
        throw WalletException(unavailableText);
    OrderedJson copy = response.data;
    co_return copy;
}

QString BillProviderService::item(const QString &billPaymentId)
{
    return QStringLiteral("bill:") + billPaymentId;
}

QCoro::Task<QList<ProviderInvoice>> BillProviderService::lookup(QString actorId, QString biller, QString province,
                                                                QString reference,
                                                                std::optional<QString> sourceAccountId) const
{
    OrderedJson body = OrderedJson::object();
    body.set(QStringLiteral("biller"), biller);
    body.set(QStringLiteral("customer_reference"), reference);
    body.set(QStringLiteral("province"), province);
    if (sourceAccountId)
        body.set(QStringLiteral("source_account_id"), *sourceAccountId);
    QCoro::Task<OrderedJson> posting =
        readStep(QStringLiteral("/v1/services/bills/provider/lookup"), actorId, std::move(body), sourceAccountId);
    const OrderedJson answer = co_await std::move(posting);
    const OrderedJson *invoices = answer.find(u"invoices");
    // An empty array is a valid answer and returns an empty list; a missing one is an error.
    if (!invoices || !invoices->isArray())
        throw WalletException(incompleteText);
    QList<ProviderInvoice> result;
    try {
        for (const OrderedJson &entry : invoices->elements()) {
            // Exact text comparison: a sent "00123" does not match "123" or the number 123.
            const auto same = [&entry](QStringView key, const QString &sent) {
                const OrderedJson *value = entry.find(key);
                return value && value->isString() && value->toString() == sent;
            };
            // isObject comes first so that same looks up keys in objects. One entry that echoes
            // another biller, reference or province rejects the entire answer, so an invoice for a
            // different customer is not offered next to the right ones.
            if (!entry.isObject() || !same(u"biller", biller) || !same(u"customer_reference", reference)
                || !same(u"province", province))
                throw JsonFormatError(QStringLiteral("Référence fournisseur incohérente."));
            result.append(ProviderInvoice::fromJson(entry));
        }
    } catch (const JsonFormatError &) {
        // The mismatch above and the detailed messages of fromJson all end as one general text.
        throw WalletException(incompleteText);
    }
    co_return result;
}

QCoro::Task<OrderedJson> BillProviderService::recheck(QString billPaymentId, QString actorId) const
{
    // The id is encoded for the path alone; the item and the comparison at the end use it as
    // given.
    const QString path =
        QStringLiteral("/v1/services/bills/payments/") + encodedPathSegment(billPaymentId) + QStringLiteral("/provider-recheck");
    WriteRequest request;
    request.path = path;
    request.body = OrderedJson::object();
    request.options = options(actorId, std::nullopt);
    request.item = item(billPaymentId);
    // No answer: the provider could not be asked (the payment stays held
    // until it is read again).
    request.notConfirmedText = unavailableText;
    QCoro::Task<WriteOutcome> writing = WriteDoor::send(client_, std::move(request));
    const WriteOutcome outcome = co_await std::move(writing);
    // Kept apart from a refusal by its own type: the result of the write is unknown here, so a
    // caller must not take it as failed.
    if (outcome.isNotConfirmed())
        throw WriteNotConfirmedException(WalletException(outcome.text(), outcome.statusCode(), outcome.errorCode()));
    if (outcome.isRefused()) {
        WalletException refusal(outcome.text().isEmpty() ? unavailableText : outcome.text(), outcome.statusCode(),
                                outcome.errorCode());
        // The constructor is not given this flag, so it is copied from the outcome before
        // throwing.
        refusal.setStatedByService(outcome.settled());
        throw refusal;
    }
    // Still being settled with the provider.
    if (outcome.isHeld())
        throw WalletException(outcome.text().isEmpty() ? recheckOpenText : outcome.text());
    OrderedJson answer = outcome.answer();
    const OrderedJson *id = answer.find(u"bill_payment_id");
    const OrderedJson *connected = answer.find(u"provider_connected");
    // The answer must name this payment and report a connected provider. scalarText lets an id
    // sent as the number 42 match "42"; anything else leaves the recheck open instead of reporting
    // a result for the wrong bill.
    if (!id || id->scalarText() != billPaymentId || !connected || !connected->isBool() || !connected->toBool())
        throw WalletException(recheckOpenText);
    co_return answer;
}
