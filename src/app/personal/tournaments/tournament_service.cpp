/*
 * Reads and changes tournaments over HTTP and returns the `data` object of an accepted answer.
 * Reads pass through read(), where answer() awaits the call and judges both the failure and the
 * envelope. Writes pass through write(), which leaves the sending to WriteDoor and then checks
 * `data` itself. The public methods build a path, a query or a body on top of these two. The
 * static helpers give callers lists, integers and texts with a defined result for values of the
 * wrong type.
 */
#include "personal/tournaments/tournament_service.h"

#include "client/core/http_client.h"
#include "client/core/identifiers.h"
#include "client/core/wallet_exception.h"
#include "client/outcomes/operation_receipts.h"
#include "client/outcomes/unsettled_items.h"
#include "client/wallet/write_door.h"
#include "foundation/groupfinance/group_finance_requests.h"

namespace {

QString tournamentPath(const QString &tournamentId)
{
    return QStringLiteral("/v1/tournaments/") + encodedPathSegment(tournamentId);
}

} // namespace

TournamentService::TournamentService(HttpClient &client)
    : client_(client)
{
}

QList<OrderedJson> TournamentService::rows(const OrderedJson &value)
{
    QList<OrderedJson> kept;
    if (!value.isArray())
        return kept;
    // Other elements are skipped, not replaced: an array of an object, 3, null and an object gives
    // two rows, so a row's index can differ from its index in the array.
    for (const OrderedJson &element : value.elements()) {
        if (element.isObject())
            kept.append(element);
    }
    return kept;
}

OrderedJson TournamentService::map(const OrderedJson &value)
{
    return value.isObject() ? value : OrderedJson();
}

QString TournamentService::textOf(const OrderedJson &record, QStringView key)
{
    const OrderedJson value = record.value(key);
    return value.isNull() ? QString() : value.scalarText();
}

int TournamentService::integerOf(const OrderedJson &record, QStringView key, int fallback)
{
    // toInt takes only a whole number that fits an int: 12 gives 12, while 12.5 and 3000000000
    // both give the fallback.
    const OrderedJson value = record.value(key);
    bool whole = false;
    const int number = value.numberText().toInt(&whole);
    return whole ? number : fallback;
}

QCoro::Task<OrderedJson> TournamentService::answer(QCoro::Task<HttpResponse> call)
{
    std::optional<HttpResponse> response;
    try {
        response = co_await std::move(call);
    } catch (const TransportFailure &failure) {
        // A failure that already wraps a WalletException is passed on with its own content. This
        // has to come first, or the message built below would replace it.
        if (const WalletException *own = failure.walletCause())
            throw *own;
        // Without a response the outcome is unknown: status and code stay unset and the message
        // stays checkResultText. With one, a textual `error` in the body replaces that message.
        const std::optional<HttpResponse> &answered = failure.response();
        std::optional<int> status;
        std::optional<QString> code;
        QString message = checkResultText;
        if (answered) {
            status = answered->statusCode;
            const OrderedJson &body = answered->data;
            if (body.isObject()) {
                const OrderedJson error = body.value(u"error");
                if (error.isString())
                    message = error.toString();
                const OrderedJson errorCode = body.value(u"error_code");
                if (!errorCode.scalarText().isEmpty())
                    code = errorCode.scalarText();
            }
        }
        throw WalletException(message, status, code);
    }
    const OrderedJson &body = response->data;
    // An HTTP success is not enough. A missing `success`, or a `data` that is not an object, is
    // refused too, so callers can read fields from the result without testing its type.
    if (!body.isObject() || !body.value(u"success").toBool() || !body.value(u"data").isObject())
        throw WalletException(notConfirmedText);
    co_return body.value(u"data");
}

QCoro::Task<OrderedJson> TournamentService::read(QString actorId, QString path, OrderedJson query) const
{
    RequestOptions options = GroupFinanceRequests::forActor(actorId);
    QCoro::Task<OrderedJson> reading = answer(client_.get(path, query, options));
    co_return co_await std::move(reading);
}

QCoro::Task<OrderedJson> TournamentService::write(QString actorId, QString path, OrderedJson body, QString key) const
{
    // The key travels inside the body, so a body that is not an object is replaced by an empty one
    // that can hold it. A retry of the same operation must pass the same key to be recognised as a
    // repeat.
    OrderedJson sent = body.isObject() ? body : OrderedJson::object();
    sent.set(QStringLiteral("idempotency_key"), key);
    WriteRequest request;
    request.path = std::move(path);
    request.body = std::move(sent);
    request.actorId = std::move(actorId);
    request.notConfirmedText = checkResultText;
    QCoro::Task<WriteOutcome> writing = WriteDoor::send(client_, std::move(request));
    const WriteOutcome outcome = co_await std::move(writing);
    // Must run before the answer is used: an outcome that was not applied ends here as an
    // exception.
    outcome.throwUnlessApplied();
    const OrderedJson data = outcome.answer().value(u"data");
    // This throws after the write was reported as applied, so an exception from write() does not
    // prove that nothing changed.
    if (!data.isObject())
        throw WalletException(notConfirmedText);
    co_return data;
}

QCoro::Task<OrderedJson> TournamentService::list(QString actorId, int offset) const
{
    const OrderedJson query = GroupFinanceRequests::pageQuery(offset, pageSize);
    co_return co_await read(actorId, QStringLiteral("/v1/tournaments"), query);
}

QCoro::Task<OrderedJson> TournamentService::detail(QString actorId, QString tournamentId) const
{
    const QString path = tournamentPath(tournamentId);
    co_return co_await read(actorId, path, OrderedJson());
}

QCoro::Task<OrderedJson> TournamentService::create(QString actorId, OrderedJson body, QString key) const
{
    // Past a co_await the service may have gone: its client is kept here.
    HttpClient &client = client_;
    OrderedJson data = co_await write(actorId, QStringLiteral("/v1/tournaments"), body, key);
    // Without the id of what it created the answer proves nothing: the same
    // publication goes again under its key.
    if (!OperationReceipts::isOperationUuid(data.value(u"event_id")))
        UnsettledItems::of(client).reopenLastSettled();
    co_return data;
}

QCoro::Task<OrderedJson> TournamentService::change(QString actorId, QString tournamentId, QStringList action,
                                                   OrderedJson body, QString key) const
{
    QString path = tournamentPath(tournamentId);
    // The slash is added outside the encoding, so it stays a separator: tournament 7 with the
    // action teams, 42 gives /v1/tournaments/7/teams/42.
    for (const QString &segment : action)
        path += QLatin1Char('/') + encodedPathSegment(segment);
    co_return co_await write(actorId, path, body, key);
}
