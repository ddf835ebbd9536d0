#pragma once

#include "client/json/ordered_json.h"

#include <QCoroTask>
#include <QString>

#include <optional>

class HttpClient;
class TransportFailure;
class WalletException;
struct HttpResponse;

// The user's notification inbox on the wallet service. Stateless: holds only
// the HTTP client. Every result is a fresh copy of the answer object; every
// failure is a WalletException with this service's own French texts.
class NotificationsApiService
{
public:
    explicit NotificationsApiService(HttpClient &client);

    // GET /v1/notifications?limit=…&sync=1[&snapshot=…]
    QCoro::Task<OrderedJson> sync(int limit = 40, std::optional<QString> snapshot = std::nullopt) const;
    // PUT /v1/notifications/{id}/read, without body.
    QCoro::Task<OrderedJson> markRead(QString notificationId) const;
    // PUT /v1/notifications/read-all, without body.
    QCoro::Task<OrderedJson> markAllRead() const;
    // DELETE /v1/notifications/{id}.
    QCoro::Task<OrderedJson> deleteNotification(QString notificationId) const;

    static QString invalidAnswerText();
    static QString sessionExpiredText();
    static QString unreachableText();

    // The failure a transport failure becomes.
    static WalletException mapFailure(const TransportFailure &failure);

private:
    static OrderedJson answerObject(const HttpResponse &response);

    HttpClient *client_;
};
