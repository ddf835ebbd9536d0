/*
 * Reads and updates notifications over HTTP, and turns each transport failure into a
 * WalletException with a message fit for display. Each operation prepares its path or query, then
 * hands the client call to one macro, which awaits it and ends the coroutine: a TransportFailure
 * goes through mapFailure and is thrown, an answer goes through answerObject and is returned.
 * Reading uses the client's public get, while the changing requests go through HttpClientPrivate.
 * The only state is the client pointer, so the client must outlive the service and its running
 * coroutines.
 */
#include "client/services/notifications_api_service.h"

#include "client/core/http_client.h"
#include "client/core/http_client_private.h"
#include "client/core/identifiers.h"
#include "client/core/wallet_exception.h"

#include <QUrl>

namespace {

// One path segment, encoded as a URI component; an empty or dot-only id is
// refused before sending.

OrderedJson syncQuery(int limit, const std::optional<QString> &snapshot)
{
    OrderedJson query = OrderedJson::object();
    query.set(QStringLiteral("limit"), OrderedJson::integer(limit));
    query.set(QStringLiteral("sync"), OrderedJson::integer(1));
    // A snapshot that is set but empty is still sent; only an unset one leaves the parameter out.
    if (snapshot)
        query.set(QStringLiteral("snapshot"), OrderedJson(*snapshot));
    return query;
}

} // namespace

NotificationsApiService::NotificationsApiService(HttpClient &client)
    : client_(&client)
{
}

QString NotificationsApiService::invalidAnswerText()
{
    return QStringLiteral("Reponse de notifications invalide.");
}

QString NotificationsApiService::sessionExpiredText()
{
    return QStringLiteral("Session expiree. Veuillez vous reconnecter.");
}

QString NotificationsApiService::unreachableText()
{
    return QStringLiteral("Impossible de joindre les notifications Zorvane.");
}

// Runs one request: the answer object, or the failure in this service's texts.
#define ZORVANE_NOTIFICATIONS_SEND(call)                                                                     \
    std::optional<HttpResponse> response__;                                                              \
    std::optional<WalletException> error__;                                                              \
    try {                                                                                                \
        response__ = co_await (call);                                                                    \
    } catch (const TransportFailure &failure__) {                                                        \
        error__ = mapFailure(failure__);                                                                 \
    }                                                                                                    \
    if (error__)                                                                                         \
        throw *error__;                                                                                  \
    co_return answerObject(*response__);

WalletException NotificationsApiService::mapFailure(const TransportFailure &failure)
{
    // The client's own refusals and the absence of an answer read alike:
    // no code is kept and the refusal's cause is not used.
    const std::optional<int> status = failure.statusCode();
    // A success answer whose body could not be read is an invalid answer.
    if (!failure.walletCause() && status && *status >= 200 && *status < 300)
        return WalletException(invalidAnswerText());
    // Tested before the answer's own error text, so a 401 reads as an expired session whatever the
    // service wrote. The comparison is false when there is no status at all.
    if (status == 401)
        return WalletException(sessionExpiredText(), status);
    // The service's wording is used only when the answer is an object with a string under error;
    // any other shape falls through to the general text.
    if (failure.response() && failure.response()->data.isObject()) {
        if (const OrderedJson *error = failure.response()->data.find(u"error"); error && error->isString())
            return WalletException(error->toString(), status);
    }
    // Keeps the status when there is one: a 503 without error text gives this message with 503, a
    // lost connection gives it with no status.
    return WalletException(unreachableText(), status);
}

OrderedJson NotificationsApiService::answerObject(const HttpResponse &response)
{
    // A successful status is not enough: an array, a plain value or null is refused here, so
    // callers can look up members without testing the type.
    if (!response.data.isObject())
        throw WalletException(invalidAnswerText());
    return response.data;
}

QCoro::Task<OrderedJson> NotificationsApiService::sync(int limit, std::optional<QString> snapshot) const
{
    const OrderedJson query = syncQuery(limit, snapshot);
    ZORVANE_NOTIFICATIONS_SEND(client_->get(QStringLiteral("/v1/notifications"), query))
}

QCoro::Task<OrderedJson> NotificationsApiService::markRead(QString notificationId) const
{
    // The path is built before the request starts, so a refused id sends nothing.
    const QString path = QStringLiteral("/v1/notifications/") + uriComponentSegment(notificationId) + QStringLiteral("/read");
    ZORVANE_NOTIFICATIONS_SEND(HttpClientPrivate::of(*client_).put(path))
}

QCoro::Task<OrderedJson> NotificationsApiService::markAllRead() const
{
    const QString path = QStringLiteral("/v1/notifications/read-all");
    ZORVANE_NOTIFICATIONS_SEND(HttpClientPrivate::of(*client_).put(path))
}

QCoro::Task<OrderedJson> NotificationsApiService::deleteNotification(QString notificationId) const
{
    const QString path = QStringLiteral("/v1/notifications/") + uriComponentSegment(notificationId);
    ZORVANE_NOTIFICATIONS_SEND(HttpClientPrivate::of(*client_).deleteRequest(path))
}
