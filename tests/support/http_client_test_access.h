#pragma once

// The client library's own sends, for the tests of the HTTP client and of
// the send path themselves; the app writes through WriteDoor.

#include "client/core/http_client.h"
#include "client/wallet/wallet_service_base.h"

#include <QCoroTask>

struct HttpClientTestAccess {
    static QCoro::Task<HttpResponse> post(HttpClient &http, QString path, std::optional<OrderedJson> data = std::nullopt,
                                          RequestOptions options = {})
    {
        return http.post(std::move(path), std::move(data), std::move(options));
    }
    static QCoro::Task<HttpResponse> put(HttpClient &http, QString path, std::optional<OrderedJson> data = std::nullopt,
                                         RequestOptions options = {})
    {
        return http.put(std::move(path), std::move(data), std::move(options));
    }
    static QCoro::Task<HttpResponse> deleteRequest(HttpClient &http, QString path, RequestOptions options = {})
    {
        return http.deleteRequest(std::move(path), std::move(options));
    }
    static QCoro::Task<HttpResponse> postForActor(HttpClient &http, QString path, QString actorId,
                                                  std::optional<OrderedJson> data = std::nullopt)
    {
        return http.postForActor(std::move(path), std::move(actorId), std::move(data));
    }
    static QCoro::Task<std::optional<QString>> token(HttpClient &http) { return http.getToken(); }
    static QCoro::Task<HttpResponse> fetch(HttpClient &http, HttpRequest request) { return http.fetch(std::move(request)); }
    static QCoro::Task<HttpResponse> sendClassified(HttpClient &http, QByteArray method, QString path,
                                                    std::optional<OrderedJson> body, RequestOptions options,
                                                    WalletServiceBase::UncertainReading uncertain)
    {
        return WalletServiceBase::sendClassified(http, std::move(method), std::move(path), std::move(body),
                                                 std::move(options), std::move(uncertain));
    }
    // What lets a test's probe derive from the base.
    static WalletServiceBase::ClientPart part() { return {}; }
};
