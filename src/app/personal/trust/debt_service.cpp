/*
 * Sends the loan calls under /v1/debts for one actor and turns each answer into a JSON object or a
 * WalletException. Reads, quotes and posts meet in one private coroutine, which sends a call
 * through the write door unless it is a GET or a read step. Transport failures are translated by
 * one helper, and a body that came back is unwrapped by another, so callers see the same refusal
 * wording on either path. Resolving a counterparty adds a strict check of the party returned, and
 * the contact search shares the helpers but has its own path.
 */
#include "debt_service.h"

#include "client/core/http_client.h"
#include "client/core/identifiers.h"
#include "client/core/wallet_exception.h"
#include "client/outcomes/operation_spec.h"
#include "client/wallet/write_door.h"
#include "personal/contacts/rent_contact.h"

#include <exception>

namespace {

// Objects, arrays and null come out as their JSON text; both callers drop null first, so the word
// "null" is not shown to a user.
QString asText(const OrderedJson &value)
{
    if (value.isString() || value.isNumber() || value.isBool())
        return value.scalarText();
    return QString::fromUtf8(value.serialize());
}

// The service's own words for a refusal: `error`, else `message`, else the
// plain "not confirmed".
QString refusalText(const OrderedJson &body)
{
    // A null `error` counts as absent: {"error":null,"message":"Refus"} gives "Refus". An empty
    // string is still taken as the answer.
    for (QStringView key : {QStringView(u"error"), QStringView(u"message")}) {
        const OrderedJson *text = body.find(key);
        if (text && !text->isNull())
            return asText(*text);
    }
    return DebtService::unconfirmedText();
}

// Returns the exception instead of throwing it, so the callers can raise it once their catch block
// has ended.
std::exception_ptr failureOf(const TransportFailure &failure)
{
    // A cause that is already a WalletException keeps its own text and code, and the response is
    // not looked at.
    if (const WalletException *cause = failure.walletCause())
        return std::make_exception_ptr(*cause);
    OrderedJson body;
    if (const std::optional<HttpResponse> &response = failure.response())
        body = response->data;
    // No response, or one whose body is not an object, holds no refusal to quote: the outcome is
    // unknown, so the text asks to check before trying again.
    if (!body.isObject())
        return std::make_exception_ptr(WalletException(DebtService::interruptedText(), failure.statusCode()));
    // Stays empty when the service gave no code, which differs from an empty code. A numeric code
    // such as 42 becomes "42".
    std::optional<QString> code;
    if (const OrderedJson *errorCode = body.find(u"error_code"); errorCode && !errorCode->isNull())
        code = asText(*errorCode);
    return std::make_exception_ptr(WalletException(refusalText(body), failure.statusCode(), code));
}

// Takes the pointer straight from `find`, null included, so a missing field and one of another
// type fail alike.
bool isText(const OrderedJson *value)
{
    return value && value->isString();
}

} // namespace

// The comparison is exact and case-sensitive: "Lender" gives a borrower.
DebtProposalMode::DebtProposalMode(const QString &role)
    : lender_(role == u"lender")
{
}

DebtCounterparty DebtCounterparty::fromResponse(const OrderedJson &value, const QString &actor)
{
    const WalletException refused(DebtService::counterpartyText());
    if (!value.isObject())
        throw refused;
    const OrderedJson *user = value.find(u"user_id");
    const OrderedJson *account = value.find(u"account_id");
    const OrderedJson *name = value.find(u"display_name");
    const OrderedJson *number = value.find(u"account_number");
    // Types are checked before any conversion, so an account number sent as a JSON number is
    // refused rather than converted.
    if (!isText(user) || !isText(account) || !isText(name) || !isText(number))
        throw refused;
    DebtCounterparty party;
    party.userId_ = user->toString();
    party.accountId_ = account->toString();
    party.displayName_ = name->toString().trimmed();
    party.accountNumber_ = number->toString();
    // The name was trimmed above, so one made of spaces counts as empty. The ids are compared as
    // received, and the actor cannot be his own counterparty.
    if (party.userId_.isEmpty() || party.userId_ == actor || party.accountId_.isEmpty()
        || party.displayName_.isEmpty() || !ZorvaneAccountNumber::isCurrent(party.accountNumber_))
        throw refused;
    return party;
}

// The display name is left out, so a renamed person still matches; a missing or non-string field
// makes the match fail.
bool DebtCounterparty::matches(const OrderedJson &party) const
{
    if (!party.isObject())
        return false;
    const OrderedJson *user = party.find(u"user_id");
    const OrderedJson *account = party.find(u"account_id");
    const OrderedJson *number = party.find(u"account_number");
    return isText(user) && isText(account) && isText(number) && user->toString() == userId_
        && account->toString() == accountId_ && number->toString() == accountNumber_;
}

DebtService::DebtService(HttpClient &client)
    : client_(client)
{
}

QString DebtService::unconfirmedText()
{
    return QStringLiteral("Cette action n’a pas été confirmée.");
}

QString DebtService::incompleteText()
{
    return QStringLiteral("La réponse du serveur est incomplète.");
}

QString DebtService::interruptedText()
{
    return QStringLiteral("Connexion interrompue. Vérifiez le résultat avant de recommencer.");
}

QString DebtService::counterpartyText()
{
    return QStringLiteral("Ce compte Money personnel n’a pas pu être confirmé.");
}

QString DebtService::idPath(const QString &id)
{
    return QStringLiteral("/") + encodedPathSegment(id);
}

OrderedJson DebtService::answerOf(const OrderedJson &body)
{
    if (!body.isObject())
        throw WalletException(incompleteText());
    // Only a boolean false refuses, even in an answer that arrived without a transport failure. A
    // body without `success` goes on.
    const OrderedJson *success = body.find(u"success");
    if (success && success->isBool() && !success->toBool())
        throw WalletException(refusalText(body));
    // `data` is unwrapped only when it is an object: {"success":true,"data":[]} is returned whole,
    // and the caller must look inside it.
    const OrderedJson *data = body.find(u"data");
    if (data && data->isObject())
        return *data;
    return body;
}

QCoro::Task<OrderedJson> DebtService::request(QByteArray method, QString path, OrderedJson body, QString actor) const
{
    // Past a co_await the service may have gone: its client is kept here.
    HttpClient &client = client_;
    RequestOptions options;
    options.extras.expectedActorId = actor;
    const QString target = QStringLiteral("/v1/debts") + path;
    std::optional<OrderedJson> sent = std::move(body);
    // The choice looks at the method, the full path and the body, so it has to come before `sent`
    // is moved into either branch.
    if (method != "GET" && !OperationSpec::isReadStep(method, target, sent)) {
        WriteRequest write;
        write.method = method;
        write.path = target;
        write.body = std::move(sent);
        write.options = std::move(options);
        write.notConfirmedText = interruptedText();
        QCoro::Task<WriteOutcome> writing = WriteDoor::send(client, std::move(write));
        const WriteOutcome outcome = co_await std::move(writing);
        // Must precede reading the answer: an outcome that was not applied throws here.
        outcome.throwUnlessApplied();
        co_return answerOf(outcome.answer());
    }
    std::optional<HttpResponse> response;
    std::exception_ptr error;
    try {
        if (method == "GET") {
            OrderedJson noQuery;
            response = co_await client.get(target, std::move(noQuery), std::move(options));
        } else {
            response = co_await WalletReader::post(client, target, std::move(sent), std::move(options));
        }
    } catch (const TransportFailure &failure) {
        // Only transport failures are translated; any other exception leaves the coroutine as it
        // is.
        error = failureOf(failure);
    }
    if (error)
        std::rethrow_exception(error);
    // `response` is surely set here, since a failed call has been rethrown just above.
    co_return answerOf(response->data);
}

QCoro::Task<OrderedJson> DebtService::get(QString actor, QString path) const
{
    // The empty body is never sent: the GET branch passes an empty query instead.
    return request(QByteArrayLiteral("GET"), std::move(path), {}, std::move(actor));
}

QCoro::Task<OrderedJson> DebtService::post(QString actor, QString path, OrderedJson body) const
{
    return request(QByteArrayLiteral("POST"), std::move(path), std::move(body), std::move(actor));
}

QCoro::Task<OrderedJson> DebtService::quote(QString actor, QString path, OrderedJson body) const
{
    // The suffix goes after the whole path: "/abc" is posted to /v1/debts/abc/quote.
    return request(QByteArrayLiteral("POST"), std::move(path) + QStringLiteral("/quote"), std::move(body),
                   std::move(actor));
}

QCoro::Task<OrderedJson> DebtService::capabilities(QString actor) const
{
    return get(std::move(actor), QStringLiteral("/capabilities"));
}

QCoro::Task<DebtCounterparty> DebtService::resolveCounterparty(QString actor, QString currency, OrderedJson target) const
{
    // A target that is not an object is replaced by an empty one, so the body posted still carries
    // the currency.
    OrderedJson body = target.isObject() ? target : OrderedJson::object();
    body.set(QStringLiteral("currency"), OrderedJson(currency));
    // `actor` is copied, not moved, because the check of the answer needs it after the await.
    const OrderedJson answer = co_await post(actor, QStringLiteral("/resolve-counterparty"), std::move(body));
    const OrderedJson party = answer.value(u"counterparty");
    co_return DebtCounterparty::fromResponse(party, actor);
}

// Contacts live outside /v1/debts, hence the separate call. Past the await only static or free
// functions are used, so the coroutine does not touch the service again; keep it so.
QCoro::Task<QList<RentContact>> DebtService::contacts(QString actor, QString search) const
{
    OrderedJson query = OrderedJson::object();
    const QString trimmed = search.trimmed();
    // A blank search sends no `search` key at all, rather than an empty one.
    if (!trimmed.isEmpty())
        query.set(QStringLiteral("search"), OrderedJson(trimmed));
    RequestOptions options;
    options.extras.expectedActorId = actor;
    const QString path = QStringLiteral("/v1/contacts");
    std::optional<HttpResponse> response;
    std::exception_ptr error;
    try {
        response = co_await client_.get(path, std::move(query), std::move(options));
    } catch (const TransportFailure &failure) {
        error = failureOf(failure);
    }
    if (error)
        std::rethrow_exception(error);
    const OrderedJson answer = answerOf(response->data);
    co_return RentContact::fromContactsAnswer(answer, actor);
}
