/*
 * Sends the weekend pass requests under the acting user's id and reduces each answer to one JSON
 * object, or throws. Reads by GET go through `get` and `settle`. Each POST goes through `post`,
 * which asks `OperationSpec` whether it is a read step: a read step takes `WalletReader` and
 * `settle`, anything else takes `WriteDoor` and `appliedData`. The public operations only build a
 * path and a body for these two roads. The rules at the end are plain functions that send nothing.
 */
#include "personal/weekendpass/weekend_pass_service.h"

#include "client/core/http_client.h"
#include "client/core/http_types.h"
#include "client/core/identifiers.h"
#include "client/core/wallet_exception.h"
#include "client/outcomes/operation_spec.h"
#include "client/wallet/write_door.h"
#include "foundation/shell/exact_money.h"
#include "client/json/json_objects.h"
#include "foundation/shell/money_input.h"

#include <QDate>
#include <QDateTime>
#include <QRegularExpression>

namespace {

// A missing member and a JSON null both give no value. A string gives its bare text, any other
// value its JSON, so the number 42 reads as "42".
std::optional<QString> textOf(const OrderedJson *value)
{
    if (!value || value->isNull())
        return std::nullopt;
    return value->isString() ? value->toString() : QString::fromUtf8(value->serialize());
}

// The default wording stands only when `error` is absent or null; `error_code` stays empty in the
// same cases.
WalletException refusalOf(const OrderedJson &body, std::optional<int> status)
{
    QString message = WeekendPassService::unavailableText;
    std::optional<QString> code;
    if (const std::optional<QString> error = textOf(body.find(u"error")))
        message = *error;
    code = textOf(body.find(u"error_code"));
    return WalletException(message, status, code);
}

// Awaits the request and reduces the answer to its data object (the whole
// answer when `flat`).
QCoro::Task<OrderedJson> settle(QCoro::Task<HttpResponse> sending, bool flat)
{
    // The handler only records what went wrong; the rethrow comes after it, so past that point
    // `response` is always filled.
    std::optional<HttpResponse> response;
    std::exception_ptr failure;
    try {
        response = co_await std::move(sending);
    } catch (const TransportFailure &e) {
        // The order matters: a cause raised by the client itself wins over the response body, and
        // a JSON object body wins over the general wording. A 502 with an HTML page therefore
        // gives the interrupted text with status 502, and a failure without any response gives the
        // same text with no status.
        if (const WalletException *own = e.walletCause()) {
            failure = std::make_exception_ptr(*own);
        } else if (const std::optional<HttpResponse> &r = e.response(); r && r->data.isObject()) {
            failure = std::make_exception_ptr(refusalOf(r->data, r->statusCode));
        } else {
            std::optional<int> status;
            if (r)
                status = r->statusCode;
            failure = std::make_exception_ptr(WalletException(WeekendPassService::interruptedText, status));
        }
    }
    if (failure)
        std::rethrow_exception(failure);
    const OrderedJson &answer = response->data;
    if (!answer.isObject())
        throw WalletException(WeekendPassService::unreadableText);
    const OrderedJson *success = answer.find(u"success");
    // Only the JSON `true` counts as success. A missing member, 1 or "true" is thrown as a
    // refusal, here without a status.
    if (!success || !success->isBool() || !success->toBool())
        throw refusalOf(answer, std::nullopt);
    const OrderedJson data = flat ? answer : answer.value(u"data");
    if (!data.isObject())
        throw WalletException(WeekendPassService::incompleteText);
    co_return data;
}

// The data object of an applied write (the whole answer when `flat`); what
// the write did otherwise is thrown: the service's refusal, a result to
// check (never a failure), or a write held before it is carried out.
// A write the service recorded and answered with its record (a new pass
// still waiting for its partners) is settled: the screen reloads and the
// record shows its own state; the form is not kept for a resend.
OrderedJson appliedData(const WriteOutcome &outcome, bool flat)
{
    // This test must come before `throwUnlessApplied`, which ends the call for a held write. A
    // held answer lacking `success` true or an object in `data` falls through to it, and so does
    // every flat call.
    if (outcome.isHeld() && !flat) {
        const OrderedJson *success = outcome.answer().find(u"success");
        const OrderedJson *record = outcome.answer().find(u"data");
        if (success && success->isBool() && success->toBool() && record && record->isObject())
            return *record;
    }
    outcome.throwUnlessApplied();
    const OrderedJson data = flat ? outcome.answer() : outcome.answer().value(u"data");
    if (!data.isObject())
        throw WalletException(WeekendPassService::incompleteText);
    return data;
}

// Used for GETs and read steps; a write carries its actor in `WriteRequest::actorId` instead.
RequestOptions actorOptions(const QString &actorId)
{
    RequestOptions options;
    options.extras.expectedActorId = actorId;
    return options;
}

} // namespace

WeekendPassService::WeekendPassService(HttpClient &client)
    : client_(client)
{
}

// The id is encoded before `/accept` or `/cancel` is appended, so those suffixes stay separate
// segments.
QString WeekendPassService::passPath(const QString &passId)
{
    return QStringLiteral("/v1/weekend-passes/") + encodedPathSegment(passId);
}

// Not a coroutine: `client_` is read during the call itself, so the returned task no longer needs
// the service.
QCoro::Task<OrderedJson> WeekendPassService::get(QString actorId, QString path, OrderedJson query)
{
    QCoro::Task<HttpResponse> sending = client_.get(path, query, actorOptions(actorId));
    return settle(std::move(sending), false);
}

QCoro::Task<OrderedJson> WeekendPassService::post(QString actorId, QString path, OrderedJson body, bool flat)
{
    // Past a co_await the service may have gone: its client is kept here.
    HttpClient &client = client_;
    std::optional<OrderedJson> sent = std::move(body);
    // Checked while `path` and `sent` are still intact; each branch then uses them up.
    if (OperationSpec::isReadStep(QByteArrayLiteral("POST"), path, sent)) {
        QCoro::Task<HttpResponse> reading = WalletReader::post(client, path, sent, actorOptions(actorId));
        co_return co_await settle(std::move(reading), flat);
    }
    WriteRequest write;
    write.path = std::move(path);
    write.body = std::move(sent);
    write.actorId = std::move(actorId);
    // The wording for a write whose result is unknown: it asks the user to refresh the list, not
    // to send again.
    write.notConfirmedText = interruptedText;
    QCoro::Task<WriteOutcome> writing = WriteDoor::send(client, std::move(write));
    const WriteOutcome outcome = co_await std::move(writing);
    co_return appliedData(outcome, flat);
}

QCoro::Task<OrderedJson> WeekendPassService::catalogue(QString actorId, int offset)
{
    OrderedJson query = OrderedJson::object();
    query.set(QStringLiteral("offset"), OrderedJson::integer(offset));
    return get(std::move(actorId), QStringLiteral("/v1/weekend-passes"), query);
}

QCoro::Task<OrderedJson> WeekendPassService::mine(QString actorId, int offset)
{
    OrderedJson query = OrderedJson::object();
    query.set(QStringLiteral("offset"), OrderedJson::integer(offset));
    return get(std::move(actorId), QStringLiteral("/v1/weekend-passes/mine"), query);
}

// An empty search is still sent, as an empty `search` parameter; no minimum length is enforced
// here.
QCoro::Task<OrderedJson> WeekendPassService::partners(QString actorId, QString search)
{
    OrderedJson query = OrderedJson::object();
    query.set(QStringLiteral("search"), search.trimmed());
    return get(std::move(actorId), QStringLiteral("/v1/weekend-passes/partners"), query);
}

// Not flat, so a pass recorded but held comes back as its record through `appliedData`.
QCoro::Task<OrderedJson> WeekendPassService::create(QString actorId, OrderedJson body)
{
    return post(std::move(actorId), QStringLiteral("/v1/weekend-passes"), std::move(body));
}

QCoro::Task<OrderedJson> WeekendPassService::accept(QString actorId, QString passId, OrderedJson body)
{
    return post(std::move(actorId), passPath(passId) + QStringLiteral("/accept"), std::move(body));
}

QCoro::Task<OrderedJson> WeekendPassService::cancel(QString actorId, QString passId, OrderedJson body)
{
    return post(std::move(actorId), passPath(passId) + QStringLiteral("/cancel"), std::move(body));
}

// A POST with an empty object as body: the entitlement is named by the path alone.
QCoro::Task<OrderedJson> WeekendPassService::code(QString actorId, QString entitlementId)
{
    return post(std::move(actorId),
                QStringLiteral("/v1/weekend-passes/entitlements/") + encodedPathSegment(entitlementId)
                    + QStringLiteral("/code"),
                OrderedJson::object());
}

// Flat: the caller receives the whole answer, members beside `data` included. Should a quote go
// out as a write, a held result is thrown, since the record exception in `appliedData` excludes
// flat calls.
QCoro::Task<OrderedJson> WeekendPassService::quote(QString actorId, QString action, OrderedJson body)
{
    return post(std::move(actorId), QStringLiteral("/v1/weekend-passes/") + encodedPathSegment(action)
                                        + QStringLiteral("/quote"),
                std::move(body), true);
}

namespace WeekendPassRules {

QList<OrderedJson> rows(const OrderedJson &value)
{
    return objectsOfList(value);
}

bool flag(const OrderedJson &row, QStringView key)
{
    const OrderedJson *value = row.find(key);
    return value && value->isBool() && value->toBool();
}

bool isEntitlementQr(const QString &text)
{
    // `anchoredPattern` makes the match cover the whole text; without it a longer scan that merely
    // contains a code would pass. The static pattern is built once.
    static const QRegularExpression pattern(
        QRegularExpression::anchoredPattern(QStringLiteral("ZORVANE:WEEKENDPASS:V1:[a-f0-9]{64}")));
    return pattern.match(text).hasMatch();
}

QString period(const OrderedJson &row)
{
    return ticketDate(row.value(u"starts_at")) + QStringLiteral(" au ") + ticketDate(row.value(u"ends_at"))
        + QStringLiteral(" · Kinshasa");
}

QString money(const OrderedJson &amount, const OrderedJson &currency)
{
    return financialMoneyText(amount.scalarText(), currency.toString());
}

// Kinshasa is one hour ahead of UTC all year, so local midnight is UTC midnight less 3600 seconds.
// For 1 May 2026 with `next`, the date becomes 2 May and the result "2026-05-01T23:00:00.000Z". An
// invalid day gives an empty string.
QString midnight(const QDate &day, bool next)
{
    const QDate date = next ? day.addDays(1) : day;
    const QDateTime start(date, QTime(0, 0), Qt::UTC);
    return start.addSecs(-3600).toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzzZ"));
}

// The key depends on the exact JSON text: `accept` with {"id":"7"} gives `accept:{"id":"7"}`.
// Building the same arguments in another form would give another key, and so lose the kept one.
QString keyName(const QString &action, const OrderedJson &arguments)
{
    return action + u':' + QString::fromUtf8(arguments.serialize());
}

} // namespace WeekendPassRules
