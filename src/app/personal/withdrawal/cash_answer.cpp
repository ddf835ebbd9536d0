/*
 * Carries cash requests to the client and turns their results into an answer or an exception with
 * a text for the user. `isRead` tells which road a request belongs to: `send` for reads, `write`
 * for the rest, both with options that `scope` can build. `send` lets most transport failures
 * through, and `fromFailure` can then word them.
 */
#include "personal/withdrawal/cash_answer.h"

#include "client/core/http_client.h"
#include "client/outcomes/operation_spec.h"
#include "client/wallet/write_door.h"

#include <QUrl>

namespace CashAnswer {

// Any method other than exactly "GET" is posted through `WalletReader`, so a write must go to
// `write` instead.
QCoro::Task<HttpResponse> send(HttpClient &client, QByteArray method, QString path, OrderedJson data,
                               RequestOptions options, QString incomplete)
{
    try {
        if (method == "GET") {
            QCoro::Task<HttpResponse> reading = client.get(std::move(path), std::move(data), std::move(options));
            co_return co_await std::move(reading);
        }
        std::optional<OrderedJson> body = std::move(data);
        QCoro::Task<HttpResponse> sending =
            WalletReader::post(client, std::move(path), std::move(body), std::move(options));
        co_return co_await std::move(sending);
    } catch (const TransportFailure &failure) {
        // A failure with a 2xx status means the service did answer but the answer was unusable, so
        // it gets the `incomplete` text. Others are rethrown unchanged, with their response still
        // attached.
        if (isSuccessStatus(failure))
            throw WalletException(incomplete);
        throw;
    }
}

bool isRead(const QByteArray &method, const QString &path, const OrderedJson &data)
{
    return method == "GET" || OperationSpec::isReadStep(method, path, std::optional<OrderedJson>(data));
}

QCoro::Task<OrderedJson> write(HttpClient &client, QString path, OrderedJson data, RequestOptions options,
                               QString notConfirmed, QString incomplete)
{
    WriteRequest request;
    request.path = std::move(path);
    request.body = std::move(data);
    request.options = std::move(options);
    request.notConfirmedText = notConfirmed;
    QCoro::Task<WriteOutcome> writing = WriteDoor::send(client, std::move(request));
    const WriteOutcome outcome = co_await std::move(writing);
    // Tested before the general case, which would also match. The type stays
    // `WriteNotConfirmedException`, because the write may have been carried out; with an empty
    // `incomplete` the outcome's own text is used.
    if (outcome.isNotConfirmed() && outcome.unreadableAnswer() && !incomplete.isEmpty())
        throw WriteNotConfirmedException(WalletException(incomplete));
    if (outcome.isNotConfirmed())
        throw WriteNotConfirmedException(WalletException(outcome.text(), std::nullopt, outcome.errorCode()));
    if (outcome.isRefused()) {
        WalletException refusal(outcome.text(), outcome.statusCode(), outcome.errorCode());
        // Passes on whether the outcome was settled, which the message and status alone do not
        // show.
        refusal.setStatedByService(outcome.settled());
        throw refusal;
    }
    // A held write is an exception here, even when its answer holds a record.
    if (outcome.isHeld())
        throw WalletException(outcome.text());
    OrderedJson answer = outcome.answer();
    co_return answer;
}

// A string comes without quotes, while null would read as the text "null"; `fromAnswer` tests for
// null first.
QString asText(const OrderedJson &value)
{
    // A scalar as its own text, anything else as its JSON.
    if (value.isString() || value.isNumber() || value.isBool())
        return value.scalarText();
    return QString::fromUtf8(value.serialize());
}

// An `error` that is blank or not a string keeps the fallback: {"error":" ","error_code":12} gives
// the fallback text with code "12".
WalletException fromAnswer(const OrderedJson &body, std::optional<int> status, const QString &fallback)
{
    QString message = fallback;
    std::optional<QString> code;
    if (body.isObject()) {
        const OrderedJson *error = body.find(u"error");
        if (error && error->isString() && !error->toString().trimmed().isEmpty())
            message = error->toString();
        const OrderedJson *errorCode = body.find(u"error_code");
        if (errorCode && !errorCode->isNull())
            code = asText(*errorCode);
    }
    return WalletException(message, status, code);
}

// Without a response there is neither status nor code, only the fallback.
WalletException fromFailure(const TransportFailure &failure, const QString &fallback)
{
    if (!failure.response())
        return WalletException(fallback);
    return fromAnswer(failure.response()->data, failure.response()->statusCode, fallback);
}

bool isSuccessStatus(const TransportFailure &failure)
{
    return failure.response() && failure.response()->statusCode >= 200 && failure.response()->statusCode < 300;
}

QString segment(const QString &id, const QString &refusal)
{
    // Percent-encoding leaves dots as they are, so "." and ".." would act as path steps, and an
    // empty id would leave an empty segment. They are refused before any request; "a/b" passes as
    // "a%2Fb".
    if (id.isEmpty() || id == u"." || id == u"..")
        throw WalletException(refusal, 400, QStringLiteral("invalid_identifier"));
    return QString::fromLatin1(QUrl::toPercentEncoding(id));
}

RequestOptions scope(const std::optional<QString> &actorId, const std::optional<QString> &businessAccount)
{
    RequestOptions options;
    options.extras.expectedActorId = actorId;
    options.extras.expectedBusinessAccount = businessAccount;
    return options;
}

} // namespace CashAnswer
