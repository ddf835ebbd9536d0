/*
 * Talks to the statement endpoints of an account and keeps its unfinished purchase in the secure
 * store. Answers are compared with the account, currency and period that were asked for, and one
 * that concerns something else is thrown out instead of returned. A purchase follows a fixed
 * order: quote, remember, confirm, forget. remember stores the key before confirm sends it, and
 * here only forget removes the entry, so an interrupted purchase can be repeated under the same
 * key.
 */
#include "personal/statements/account_statement_service.h"

#include "client/core/http_client.h"
#include "client/core/identifiers.h"
#include "client/core/wallet_exception.h"
#include "client/wallet/write_door.h"
#include "foundation/shell/pending_request_store.h"

#include <QStringDecoder>

namespace {

// Entries already on a device are found through this prefix; changing it would leave a kept
// purchase unread.
const QString storagePrefix = QStringLiteral("account_statement_v1_");

// The account id is encoded as a single path segment, so a slash inside it cannot change which
// endpoint is reached.
QString statementsPath(const StatementScope &scope)
{
    return QStringLiteral("/v1/money/accounts/") + encodedPathSegment(scope.accountId) + QStringLiteral("/statements");
}

// The reads, the quote and the confirmation all take their options from here, so each request
// names the actor and the account it was made for.
RequestOptions scoped(const StatementScope &scope)
{
    RequestOptions options;
    options.extras.expectedActorId = scope.actorId;
    options.extras.expectedBusinessAccount = scope.accountId;
    options.extras.suppressOperationOutcome = true;
    return options;
}

// Gives nothing for a value that is not an object, which lets refusalOf be called with an empty
// body.
std::optional<QString> textMember(const OrderedJson &object, QStringView key)
{
    const OrderedJson *value = object.isObject() ? object.find(key) : nullptr;
    return value && value->isString() ? std::optional<QString>(value->toString()) : std::nullopt;
}

// Falls back to the general unavailable text when the body has no error string. The code stays
// empty if absent, so callers can tell a named refusal from an unnamed one.
WalletException refusalOf(const OrderedJson &body, std::optional<int> status)
{
    const QString message = textMember(body, u"error").value_or(AccountStatementService::unavailableText);
    return WalletException(message, status, textMember(body, u"error_code"));
}

// The error of a failed exchange: the client's own refusal unchanged, else
// the service's error text and code read from the answer body (strict
// UTF-8 JSON, or nothing).
WalletException failureOf(const TransportFailure &failure)
{
    // The client's own refusal never came from an answer body, so it is passed on before the
    // response is looked at.
    if (const WalletException *own = failure.walletCause())
        return *own;
    OrderedJson body;
    std::optional<int> status;
    if (const std::optional<HttpResponse> &response = failure.response()) {
        status = response->statusCode;
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        const QString text = decoder(response->rawBody);
        // Invalid UTF-8 or unreadable JSON leaves the body empty. The status is still kept, so a
        // 502 with an HTML page becomes the general text with status 502.
        if (!decoder.hasError()) {
            if (std::optional<OrderedJson> parsed = OrderedJson::parse(text.toUtf8()))
                body = std::move(*parsed);
        }
    }
    return refusalOf(body, status);
}

// The answer object, once its `success` is true.
const OrderedJson &envelope(const HttpResponse &response)
{
    // The result refers to data inside the response, so callers have to keep the response alive
    // for as long as they read the body.
    const OrderedJson &body = StatementValues::map(response.data);
    const OrderedJson *success = body.find(u"success");
    // A missing or non-boolean success counts as a refusal. No status is passed on, because the
    // exchange itself did not fail.
    if (!success || !success->isBool() || !success->toBool())
        throw refusalOf(body, std::nullopt);
    return body;
}

} // namespace

AccountStatementService::AccountStatementService(HttpClient &client, SecureStore *secureStore)
    : client_(client)
    , pending_(secureStore, QStringLiteral("statement-"), unreadablePendingText)
{
}

// Actor "a1" and account "b2" give "account_statement_v1_a1_b2". Two people on one device, or two
// accounts of one person, thus keep separate purchases.
QString AccountStatementService::storageKey(const StatementScope &scope)
{
    return storagePrefix + scope.actorId + u'_' + scope.accountId;
}

QCoro::Task<StatementHistory> AccountStatementService::history(StatementScope scope, QString currency,
                                                               std::optional<StatementPeriod> exactPeriod, int offset)
{
    OrderedJson query = OrderedJson::object();
    query.set(QStringLiteral("currency"), currency);
    query.set(QStringLiteral("limit"), OrderedJson::integer(pageSize));
    query.set(QStringLiteral("offset"), OrderedJson::integer(offset));
    if (exactPeriod)
        exactPeriod->writeTo(query);
    // With an exact period its own currency is the one the rows are checked against, whatever the
    // currency argument says.
    const QString asked = exactPeriod ? exactPeriod->currency : currency;
    const QString path = statementsPath(scope);
    const RequestOptions options = scoped(scope);
    HttpResponse response;
    try {
        response = co_await client_.get(path, query, options);
    } catch (const TransportFailure &failure) {
        throw failureOf(failure);
    }
    const OrderedJson &body = envelope(response);
    const OrderedJson *list = body.find(u"statements");
    const OrderedJson *hasMore = body.find(u"has_more");
    const OrderedJson *available = body.find(u"available");
    const OrderedJson *canIssue = body.find(u"can_issue");
    // All four members are required. Reading a missing can_issue as false, for instance, would
    // pass a broken answer off as a rule of the service.
    if (!list || !list->isArray() || !hasMore || !hasMore->isBool() || !available || !available->isBool() || !canIssue
        || !canIssue->isBool())
        throw JsonFormatError(QStringLiteral("Historique du relevé incomplet."));
    StatementHistory history;
    for (const OrderedJson &element : list->elements()) {
        AccountStatement statement = AccountStatement::parse(element, scope.accountId, asked);
        // An exact period is how a lost purchase is looked up, so a statement of a neighbouring
        // period must not be taken for it.
        if (exactPeriod && statement.period != *exactPeriod)
            throw JsonFormatError(QStringLiteral("Période du relevé incohérente."));
        history.statements.append(std::move(statement));
    }
    history.available = available->toBool();
    history.canIssue = canIssue->toBool();
    // Offset 40 with 20 statements gives 60. An empty page gives no next offset even if more is
    // announced, since the same offset would be asked again without end.
    if (hasMore->toBool() && !history.statements.isEmpty())
        history.nextOffset = offset + int(history.statements.size());
    history.pricing = StatementPricing::parse(body);
    co_return history;
}

// Gives either a statement that already exists or the terms of a new one, so the caller has to
// look at which of the two is set.
QCoro::Task<StatementQuote> AccountStatementService::quote(StatementScope scope, StatementPeriod period)
{
    OrderedJson request = OrderedJson::object();
    period.writeTo(request);
    const QString path = statementsPath(scope) + QStringLiteral("/quote");
    const RequestOptions options = scoped(scope);
    std::optional<OrderedJson> data = request;
    HttpResponse response;
    try {
        response = co_await WalletReader::post(client_, path, data, options);
    } catch (const TransportFailure &failure) {
        throw failureOf(failure);
    }
    const OrderedJson &body = envelope(response);
    // Checked before the two kinds of answer part ways, so both have to repeat the period that was
    // asked.
    if (StatementPeriod::parse(body) != period)
        throw JsonFormatError(QStringLiteral("Le devis concerne une autre période."));
    StatementQuote quote;
    const OrderedJson *issued = body.find(u"already_issued");
    if (issued && issued->isBool() && issued->toBool()) {
        const OrderedJson *statement = body.find(u"statement");
        // A missing statement is handed to the parser as an empty value instead of following a
        // null pointer. The nested statement's period is then compared too, since the outer one
        // proves nothing about it.
        AccountStatement parsed =
            AccountStatement::parse(statement ? *statement : OrderedJson(), scope.accountId, period.currency);
        if (parsed.period != period)
            throw JsonFormatError(QStringLiteral("La période du relevé a changé."));
        quote.issued = std::move(parsed);
        co_return quote;
    }
    const OrderedJson *account = body.find(u"account_id");
    // The account is compared before the terms are read, so a price meant for another account does
    // not reach the page.
    if (!account || !account->isString() || account->toString() != scope.accountId)
        throw JsonFormatError(QStringLiteral("Le devis concerne un autre compte."));
    StatementTerms terms = StatementTerms::parse(body);
    const QString incompletePrice = QStringLiteral("Le tarif du relevé est incomplet. Demandez un nouveau devis.");
    // The fee has to be in the statement's own currency: a USD fee on a CDF statement is refused
    // as incomplete.
    if (!terms.pricing || terms.feeCurrency != period.currency)
        throw JsonFormatError(incompletePrice);
    // Francs without a fixed rate only for a statement that costs nothing.
    if (period.currency == u"CDF" && !terms.pricing->exchangeRate
        && (StatementValues::nonZero(terms.totalDebited) || StatementValues::nonZero(terms.pricing->feeUsd)))
        throw JsonFormatError(incompletePrice);
    quote.terms = std::move(terms);
    co_return quote;
}

// The entry is a flat object, the terms' own JSON with the key added, so both parts are read from
// the same level.
QCoro::Task<std::optional<PendingStatement>> AccountStatementService::readPending(QString key)
{
    const std::optional<OrderedJson> entry = co_await pending_.read(key);
    if (!entry)
        co_return std::nullopt;
    PendingStatement pending;
    pending.key = entry->find(u"key")->toString();
    pending.terms = StatementTerms::parse(*entry);
    co_return pending;
}

QCoro::Task<std::optional<PendingStatement>> AccountStatementService::pending(StatementScope scope)
{
    const QString key = storageKey(scope);
    co_return co_await readPending(key);
}

QCoro::Task<PendingStatement> AccountStatementService::remember(StatementScope scope, StatementTerms terms)
{
    // Past a co_await the service may have gone (its page with it): the
    // frame keeps its own copy of it.
    AccountStatementService self = *this;
    const QString key = storageKey(scope);
    // Held until the coroutine ends, so it spans the read, the making of the key and the write.
    // Without it two calls could both find no entry, and the later write would replace the earlier
    // key.
    const PendingRequestClaim claim(key, busyText, QStringLiteral("statement_busy"));
    const std::optional<PendingStatement> stored = co_await self.readPending(key);
    if (stored) {
        // Asking again for the same quote returns the stored purchase with its first key, so a
        // second tap does not become a second purchase. Another quote is refused while this one is
        // kept.
        if (stored->terms.quoteId == terms.quoteId)
            co_return *stored;
        throw WalletException(otherPendingText, 409, QStringLiteral("statement_pending"));
    }
    PendingStatement created;
    created.terms = terms;
    // The key is the door's for this purchase, named in the entry before
    // the confirmation leaves.
    QCoro::Task<QString> keying = WriteDoor::keyFor(self.client_, confirmation(scope, created, std::nullopt));
    created.key = co_await std::move(keying);
    OrderedJson entry = terms.toJson();
    entry.set(QStringLiteral("key"), created.key);
    // The caller gets the purchase only after the write has finished. If it throws, no purchase is
    // returned and there is nothing to confirm.
    co_await self.pending_.write(key, entry);
    co_return created;
}

QCoro::Task<void> AccountStatementService::forget(StatementScope scope, PendingStatement request)
{
    // Past a co_await the service may have gone (its page with it): the
    // frame keeps its own copy of it.
    AccountStatementService self = *this;
    const QString key = storageKey(scope);
    const PendingRequestClaim claim(key, busyText, QStringLiteral("statement_busy"));
    const std::optional<PendingStatement> stored = co_await self.readPending(key);
    // Only the very purchase that was settled is removed. If another key is stored by now, that
    // entry belongs to a different purchase and stays.
    if (!stored || stored->key != request.key)
        co_return;
    // Removed before the door is told: if the removal throws, the key is not settled and still
    // matches the entry left behind.
    co_await self.pending_.remove(key);
    // Settled (issued, or its quote no longer usable): the same quote
    // would be another purchase.
    WriteDoor::settle(self.client_, confirmation(scope, request, std::nullopt));
}

// One builder for sending, for making the key and for settling it, so path, quote and key form
// agree in all three. The PIN is present only when sending.
WriteRequest AccountStatementService::confirmation(const StatementScope &scope, const PendingStatement &request,
                                                  const std::optional<QString> &pin)
{
    OrderedJson body = OrderedJson::object();
    body.set(QStringLiteral("quote_id"), request.terms.quoteId);
    // While the key is still being made the request has none, and an empty JSON value stands in
    // its place.
    body.set(QStringLiteral("idempotency_key"), request.key.isEmpty() ? OrderedJson() : OrderedJson(request.key));
    if (pin)
        body.set(QStringLiteral("transaction_pin"), *pin);
    WriteRequest write;
    write.path = statementsPath(scope) + QStringLiteral("/confirm");
    write.body = std::move(body);
    write.options = scoped(scope);
    write.notConfirmedText = unavailableText;
    write.keyForm = KeyForm::hex(QStringLiteral("statement-"));
    return write;
}

// Leaves the stored entry in place whatever happens. A lost or malformed answer can then be
// resumed with the same key, and the caller calls forget once the result is known.
QCoro::Task<AccountStatement> AccountStatementService::confirm(StatementScope scope, PendingStatement request, QString pin)
{
    // Built before the PIN is blanked below, because the request takes the digits from it.
    WriteRequest write = confirmation(scope, request, pin);
    pin.fill(u'0');
    pin.clear();
    // The key is the pending request's, the door's for this purchase, kept
    // with it until the statement is read again or the service settles it.
    QCoro::Task<WriteOutcome> writing = WriteDoor::send(client_, std::move(write));
    const WriteOutcome outcome = co_await std::move(writing);
    // Anything but an applied write leaves by exception here, so the answer below is read only for
    // a purchase that went through.
    outcome.throwUnlessApplied();
    const OrderedJson &answer = outcome.answer();
    const OrderedJson *statement = answer.find(u"statement");
    AccountStatement issued =
        AccountStatement::parse(statement ? *statement : OrderedJson(), scope.accountId, request.terms.period.currency);
    if (issued.period != request.terms.period)
        throw JsonFormatError(QStringLiteral("La période du relevé confirmé a changé."));
    co_return issued;
}

QCoro::Task<QByteArray> AccountStatementService::download(StatementScope scope, AccountStatement statement)
{
    // Refused before anything is sent, when the page has moved to another account since the
    // statement was listed.
    if (statement.accountId != scope.accountId)
        throw WalletException(QStringLiteral("Le compte du relevé a changé."), 409, QStringLiteral("account_context_changed"));
    const QString path = statementsPath(scope) + u'/' + encodedPathSegment(statement.statementId) + QStringLiteral("/pdf");
    RequestOptions options = scoped(scope);
    options.responseType = ResponseType::Bytes;
    // Passes a size limit to the client along with the request for raw bytes.
    options.maxResponseBytes = maxPdfBytes;
    const OrderedJson query;
    HttpResponse response;
    try {
        response = co_await client_.get(path, query, options);
    } catch (const TransportFailure &failure) {
        throw failureOf(failure);
    }
    const QByteArray type = headerValue(response.headers, "content-type").value_or(QByteArray());
    const qsizetype semicolon = type.indexOf(';');
    // Parameters and letter case are dropped before comparing: "Application/PDF; charset=binary"
    // becomes "application/pdf". A missing header gives empty text and is refused.
    const QByteArray mime = (semicolon < 0 ? type : type.left(semicolon)).trimmed().toLower();
    // The header alone is not enough: the body has to start with the PDF signature as well, so an
    // error page sent under the wrong type is not saved as a statement.
    if (mime != "application/pdf" || response.rawBody.size() < 5 || !response.rawBody.startsWith("%PDF-"))
        throw JsonFormatError(notPdfText);
    co_return response.rawBody;
}
