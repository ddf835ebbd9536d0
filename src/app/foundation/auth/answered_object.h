#pragma once

// The JSON object a request to the account services answered, read the
// same way by every such service: a refusal of the client's own guards or a
// lost connection has no answer; a 2xx whose body could not be read as
// JSON, or whose body is not an object, is an incomplete answer, not a lost
// connection; any other failed answer is the service's refusal.

#include "client/core/http_types.h"
#include "client/core/wallet_exception.h"
#include "client/json/ordered_json.h"

#include <QCoroTask>
#include <QString>

#include <functional>
#include <optional>

// What a failed answer (none: the request got no answer) throws.
using AnswerRefusal = std::function<WalletException(const std::optional<HttpResponse> &)>;

// The answer's body, or WalletException(incomplete), or refusal(answer).
QCoro::Task<OrderedJson> answeredObject(QCoro::Task<HttpResponse> sent, QString incomplete, AnswerRefusal refusal);
