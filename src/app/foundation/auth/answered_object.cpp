/*
 * Awaits a sent request and returns its JSON object, turning a failure into
 * WalletException(incomplete) or into whatever refusal builds from the answer.
 */
#include "foundation/auth/answered_object.h"

QCoro::Task<OrderedJson> answeredObject(QCoro::Task<HttpResponse> sent, QString incomplete, AnswerRefusal refusal)
{
    HttpResponse response;
    std::optional<HttpResponse> failed;
    bool transportFailed = false;
    try {
        response = co_await std::move(sent);
    } catch (const TransportFailure &failure) {
        // A request the client refused to send has no answer.
        transportFailed = true;
        if (!failure.walletCause())
            failed = failure.response();
    }
    // Has to come before the plain refusal: a 200 whose body could not be parsed arrives as a
    // TransportFailure carrying a response, and would otherwise be reported as the service
    // refusing.
    if (transportFailed && failed && failed->statusCode >= 200 && failed->statusCode <= 299)
        throw WalletException(incomplete);
    if (transportFailed)
        throw refusal(failed);
    if (response.statusCode < 200 || response.statusCode > 299)
        throw refusal(response);
    if (!response.data.isObject())
        throw WalletException(incomplete);
    const OrderedJson body = response.data;
    co_return body;
}
