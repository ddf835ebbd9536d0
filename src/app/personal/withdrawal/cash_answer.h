#pragma once

// What the two cash-desk services share: sending a request, turning a failed
// request into the error the desk shows, and small request-building helpers.

#include "client/core/http_types.h"
#include "client/core/wallet_exception.h"
#include "client/json/ordered_json.h"

#include <QByteArray>
#include <QCoroTask>

#include <optional>

class HttpClient;

namespace CashAnswer {

// A read: a GET with `data` as its query, else a POST read step (a lookup,
// a resolution) with `data` as its body. A 2xx answer whose body could not be read is no proof
// either: it fails with `incomplete`; any other failure reaches the caller
// as the client threw it.
QCoro::Task<HttpResponse> send(HttpClient &client, QByteArray method, QString path, OrderedJson data,
                               RequestOptions options, QString incomplete);

// Whether `method path data` only reads (a GET or a read step).
bool isRead(const QByteArray &method, const QString &path, const OrderedJson &data);

// A write through the write door: the applied answer. A refusal is thrown
// in the service's words with its status and code; a result left
// unconfirmed as a WriteNotConfirmedException (`notConfirmed`), never as a
// failure; a write held before it is carried out with the service's text.
// An answer that came but is no object is told `incomplete` when given.
QCoro::Task<OrderedJson> write(HttpClient &client, QString path, OrderedJson data, RequestOptions options,
                               QString notConfirmed,
                               QString incomplete = QString());

// The error of a failed request: the answer's "error" text when the body is
// a JSON object holding one, else `fallback`; the answer's status; the
// body's "error_code" as a text.
WalletException fromFailure(const TransportFailure &failure, const QString &fallback);
// The same for an answer that came back but does not prove what was asked.
WalletException fromAnswer(const OrderedJson &body, std::optional<int> status, const QString &fallback);

// Whether the failure carries an answer with a 2xx status (a body that
// could not be decoded).
bool isSuccessStatus(const TransportFailure &failure);

// A JSON value as a text ("409", "true", the text itself).
QString asText(const OrderedJson &value);

// One path segment; an empty id, "." or ".." is refused before sending.
QString segment(const QString &id, const QString &refusal);

// Request options carrying the expected actor and business account.
RequestOptions scope(const std::optional<QString> &actorId,
                     const std::optional<QString> &businessAccount = std::nullopt);

inline OrderedJson text(const QString &value) { return OrderedJson(value); }

} // namespace CashAnswer
