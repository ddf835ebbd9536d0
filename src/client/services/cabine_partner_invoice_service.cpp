/*
 * Runs the invoice operations of the organization and of the cash point. The reads, list and
 * lookup, call the HTTP client directly; issue, cancel and atCabine go through sendPost, which
 * passes the write to WriteDoor and turns its outcome into an answer or an exception. The answers
 * then go through object, which checks the envelope and takes out the map asked for. message works
 * at the other end: it turns whatever an operation threw into the text to show.
 */
#include "client/services/cabine_partner_invoice_service.h"

#include "client/core/http_client.h"
#include "client/core/identifiers.h"
#include "client/core/wallet_exception.h"
#include "client/outcomes/operation_spec.h"
#include "client/outcomes/write_outcome.h"
#include "client/wallet/financial_intent_operations.h"
#include "client/wallet/write_door.h"

namespace {

// One URI component, as a browser's encodeURIComponent writes it; a dotted
// or empty segment is refused before sending.
QString segment(const QString &id)
{
    // The id has to stay one segment: a reference "A/1" must travel as "A%2F1", or its slash would
    // split the path and address another route. The marks listed are those encodeURIComponent
    // leaves unescaped.
    return encodedPathSegment(id, "!'()*");
}

RequestOptions forActor(const QString &actorId)
{
    RequestOptions options;
    options.extras.expectedActorId = actorId;
    return options;
}

} // namespace

// A write through the write door, its outcome read once here: the answer
// of an applied write; a refusal or a hold as a WalletException in the
// service's words; an outcome not confirmed as interruptedText(), a
// FinancialIntentUncertainException when the operation table calls the
// route money (the collection), else a WriteNotConfirmedException. The
// door keeps the intent's key for the resend.
QCoro::Task<OrderedJson> CabinePartnerInvoiceService::sendPost(HttpClient &client, QString path, OrderedJson body, QString actorId)
{
    // Has to be worked out before the next lines, which move `path` and `body` into the request.
    const bool money = OperationSpec::uncertainAfterSending(QByteArrayLiteral("POST"), path, body);
    WriteRequest request;
    request.path = std::move(path);
    request.body = std::move(body);
    request.options = forActor(actorId);
    request.notConfirmedText = interruptedText();
    QCoro::Task<WriteOutcome> sending = WriteDoor::send(client, std::move(request));
    const WriteOutcome outcome = co_await std::move(sending);
    // Tested before appliedOrThrow, so an open outcome is never reported as a refusal: the write
    // may have taken effect.
    if (outcome.isNotConfirmed()) {
        // Told as what happened: an answer that could not be read, an answer
        // without a word of its own (a 5xx), or no answer at all.
        const QString text = notConfirmedText(outcome.answeredStatus());
        const WalletException said(text);
        // Both exceptions carry the same text; the type alone tells the caller whether money may
        // have moved.
        if (money)
            throw FinancialIntentUncertainException(said);
        throw WriteNotConfirmedException(said);
    }
    // Only an applied write gets past this line; a refusal or a hold leaves here as an exception.
    OrderedJson answer = outcome.appliedOrThrow();
    co_return answer;
}

QString CabinePartnerInvoiceService::unavailableText()
{
    return QStringLiteral("La réponse de Zorvane est indisponible.");
}

QString CabinePartnerInvoiceService::interruptedText()
{
    return QStringLiteral("Connexion interrompue. Vérifiez le résultat avant de poursuivre.");
}

// No status gives interruptedText(), 200 to 299 gives unavailableText(), and anything else, such
// as 503, gives the advice to check the reference first.
QString CabinePartnerInvoiceService::notConfirmedText(const std::optional<int> &status)
{
    if (!status)
        return interruptedText();
    if (*status >= 200 && *status < 300)
        return unavailableText();
    return QStringLiteral("Vérifiez la référence avant de recommencer.");
}

QString CabinePartnerInvoiceService::listUnavailableText()
{
    return QStringLiteral("La liste des factures est indisponible.");
}

// The word is the last segment of the route in atCabine. Release leaves the switch and shares the
// final return, so a new Action without its own case would be sent as "release".
QString CabinePartnerInvoiceService::actionWord(Action action)
{
    switch (action) {
    case Action::Claim:
        return QStringLiteral("claim");
    case Action::Collect:
        return QStringLiteral("collect");
    case Action::Release:
        break;
    }
    return QStringLiteral("release");
}

// "org1" gives "/v1/organizations/org1/cabine-invoices". list and issue use it as it is; cancel
// adds the reference and "/cancel".
QString CabinePartnerInvoiceService::organizationPath(const QString &organizationId)
{
    return QStringLiteral("/v1/organizations/") + segment(organizationId) + QStringLiteral("/cabine-invoices");
}

// Takes one map out of an answer: {"success":true,"invoice":{...}} with key "invoice" returns the
// inner map. After sendPost the write has already been applied, so an exception from here means
// that the answer could not be read, not that the write was refused.
OrderedJson CabinePartnerInvoiceService::object(const OrderedJson &answer, QStringView key)
{
    if (!answer.isObject())
        throw WalletException(unavailableText());
    const OrderedJson *success = answer.find(u"success");
    const OrderedJson *value = answer.find(key);
    if (!success || !success->isBool() || !success->toBool() || !value || !value->isObject())
        throw WalletException(unavailableText());
    return *value;
}

// Reads two levels: "data" through object, then "invoices" inside it. A bad envelope throws
// unavailableText(), a missing list listUnavailableText().
QCoro::Task<std::vector<OrderedJson>> CabinePartnerInvoiceService::list(QString organizationId) const
{
    const QString path = organizationPath(organizationId);
    OrderedJson query;
    RequestOptions options;
    const HttpResponse response = co_await client_->get(path, std::move(query), std::move(options));
    const OrderedJson data = object(response.data, u"data");
    const OrderedJson *invoices = data.find(u"invoices");
    if (!invoices || !invoices->isArray())
        throw WalletException(listUnavailableText());
    std::vector<OrderedJson> rows;
    for (const OrderedJson &entry : invoices->elements()) {
        // Elements that are not maps are dropped without an error; an empty list returns an empty
        // vector.
        if (entry.isObject())
            rows.push_back(entry);
    }
    co_return rows;
}

QCoro::Task<OrderedJson> CabinePartnerInvoiceService::issue(QString actorId, OrderedJson fields,
                                                            QString organizationId, QString pin) const
{
    const QString path = organizationPath(organizationId);
    // Anything but a map is replaced by an empty one, so that the PIN always has a map to go into.
    OrderedJson body = fields.isObject() ? std::move(fields) : OrderedJson::object();
    body.set(QStringLiteral("transaction_pin"), OrderedJson(pin));
    const OrderedJson answer = co_await sendPost(*client_, path, std::move(body), actorId);
    co_return object(answer, u"invoice");
}

QCoro::Task<void> CabinePartnerInvoiceService::cancel(QString actorId, QString organizationId, QString pin,
                                                      QString reference) const
{
    // Organization "o1" and reference "R7" give "/v1/organizations/o1/cabine-invoices/R7/cancel".
    // Both parts are encoded, each on its own.
    const QString path = organizationPath(organizationId) + u'/' + segment(reference) + QStringLiteral("/cancel");
    OrderedJson body = OrderedJson::object();
    body.set(QStringLiteral("transaction_pin"), OrderedJson(pin));
    const OrderedJson answer = co_await sendPost(*client_, path, std::move(body), actorId);
    // Called for its check alone: cancel returns nothing, but still throws when the answer lacks
    // success or the invoice.
    object(answer, u"invoice");
}

// The reference travels as a query value here, so it does not go through segment as it does in
// atCabine.
QCoro::Task<OrderedJson> CabinePartnerInvoiceService::lookup(QString cabineId, QString reference) const
{
    OrderedJson query = OrderedJson::object();
    query.set(QStringLiteral("agency_id"), OrderedJson(cabineId));
    query.set(QStringLiteral("reference"), OrderedJson(reference));
    const QString path = QStringLiteral("/v1/cabine/partner-invoices");
    RequestOptions options;
    const HttpResponse response = co_await client_->get(path, std::move(query), std::move(options));
    co_return object(response.data, u"invoice");
}

// One method for three routes that differ in the last path segment and in one flag: Collect adds
// "cash_received", Release adds "no_cash_retained", Claim adds neither. The flags are fixed to
// true, so the caller must ask for the action only when the statement holds.
QCoro::Task<OrderedJson> CabinePartnerInvoiceService::atCabine(Action action, QString actorId, QString cabineId,
                                                               std::optional<QString> claimId, QString pin,
                                                               QString reference) const
{
    const QString path = QStringLiteral("/v1/cabine/partner-invoices/") + segment(reference) + u'/' + actionWord(action);
    OrderedJson body = OrderedJson::object();
    body.set(QStringLiteral("agency_id"), OrderedJson(cabineId));
    body.set(QStringLiteral("transaction_pin"), OrderedJson(pin));
    // Without a claim the member is left out altogether; it is not sent as null.
    if (claimId)
        body.set(QStringLiteral("claim_id"), OrderedJson(*claimId));
    if (action == Action::Collect)
        body.set(QStringLiteral("cash_received"), OrderedJson(true));
    if (action == Action::Release)
        body.set(QStringLiteral("no_cash_retained"), OrderedJson(true));
    const OrderedJson answer = co_await sendPost(*client_, path, std::move(body), actorId);
    co_return object(answer, u"invoice");
}

// Tries the sources in order: the "error" text of the answer, the WalletException inside the
// transport failure, a WalletException thrown directly, then the generic advice. Other exception
// types end in the advice too, so their own text is not shown.
QString CabinePartnerInvoiceService::message(std::exception_ptr failure)
{
    const QString advice = QStringLiteral("Vérifiez la référence avant de recommencer.");
    // The null check below is required: std::rethrow_exception has undefined behaviour on a null
    // pointer.
    if (!failure)
        return advice;
    try {
        std::rethrow_exception(failure);
    } catch (const TransportFailure &transport) {
        if (transport.response() && transport.response()->data.isObject()) {
            const OrderedJson &body = transport.response()->data;
            const OrderedJson *error = body.find(u"error");
            if (error && error->isString())
                return error->toString();
        }
        if (const WalletException *cause = transport.walletCause())
            return cause->message();
    } catch (const WalletException &exception) {
        return exception.message();
    } catch (...) {
    }
    return advice;
}
