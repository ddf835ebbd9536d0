/*
 * Passes calls straight through to the client's private part and to WalletSendPath without logic
 * of its own, so a test sees the behaviour of the code underneath. HttpClientTestAccess takes the
 * client as an argument; SendPathFacade is given it once and gets it back from its base through
 * http(). The two are tied by part(), which makes the value the base's constructor asks for.
 */
#pragma once

// The client library's own sends, for the tests of the HTTP client and of
// the send path themselves; the app writes through WriteDoor.

#include "client/core/http_client.h"
#include "client/core/http_client_private.h"
#include "client/wallet/wallet_send_path.h"
#include "client/wallet/wallet_service_base.h"

#include <QCoroTask>

// Holds no state. The functions return the inner task as it is and are not coroutines themselves,
// so awaiting the result awaits the inner call directly.
struct HttpClientTestAccess {
    // Without data the inner call gets an empty optional, which is distinct from an empty JSON
    // value.
    static QCoro::Task<HttpResponse> post(HttpClient &http, QString path, std::optional<OrderedJson> data = std::nullopt,
                                          RequestOptions options = {})
    {
        return HttpClientPrivate::of(http).post(std::move(path), std::move(data), std::move(options));
    }
    static QCoro::Task<HttpResponse> put(HttpClient &http, QString path, std::optional<OrderedJson> data = std::nullopt,
                                         RequestOptions options = {})
    {
        return HttpClientPrivate::of(http).put(std::move(path), std::move(data), std::move(options));
    }
    static QCoro::Task<HttpResponse> deleteRequest(HttpClient &http, QString path, RequestOptions options = {})
    {
        return HttpClientPrivate::of(http).deleteRequest(std::move(path), std::move(options));
    }
    // Path and actor are both QString, so swapped arguments would still compile.
    static QCoro::Task<HttpResponse> postForActor(HttpClient &http, QString path, QString actorId,
                                                  std::optional<OrderedJson> data = std::nullopt)
    {
        return HttpClientPrivate::of(http).postForActor(std::move(path), std::move(actorId), std::move(data));
    }
    static QCoro::Task<std::optional<QString>> token(HttpClient &http) { return HttpClientPrivate::of(http).getToken(); }
    static QCoro::Task<HttpResponse> fetch(HttpClient &http, HttpRequest request) { return HttpClientPrivate::of(http).fetch(std::move(request)); }
    // No argument has a default: a test has to spell out the body, the options and the
    // UncertainReading.
    static QCoro::Task<HttpResponse> sendClassified(HttpClient &http, QByteArray method, QString path,
                                                    std::optional<OrderedJson> body, RequestOptions options,
                                                    WalletServiceBase::UncertainReading uncertain)
    {
        return WalletSendPath::sendClassified(http, std::move(method), std::move(path), std::move(body),
                                              std::move(options), std::move(uncertain));
    }
    // What lets a test's probe derive from the base.
    static WalletServiceBase::ClientPart part() { return {}; }
};

// The operations' send path as an operation area calls it, for the tests of
// its reading of answers and of its keys.
class SendPathFacade : public WalletServiceBase
{
public:
    explicit SendPathFacade(HttpClient &http, bool compact = false)
        : WalletServiceBase(http, compact, HttpClientTestAccess::part())
    {
    }
    QCoro::Task<OrderedJson> getObject(QString path, OrderedJson query = {}, RequestOptions options = {}) const
    {
        return WalletSendPath::getObject(http(), std::move(path), std::move(query), std::move(options));
    }
    // The body has no default, so a post without one says std::nullopt at the call.
    QCoro::Task<OrderedJson> postObject(QString path, std::optional<OrderedJson> body, RequestOptions options = {}) const
    {
        return WalletSendPath::postObject(http(), std::move(path), std::move(body), std::move(options));
    }
    // Calls the send path with no options argument at all, so what it does when none is given can
    // be tested apart from the overload below.
    QCoro::Task<OrderedJson> postMoneyObject(QString path, OrderedJson body) const
    {
        return WalletSendPath::postMoneyObject(http(), std::move(path), std::move(body));
    }
    QCoro::Task<OrderedJson> postMoneyObject(QString path, OrderedJson body, RequestOptions options) const
    {
        return WalletSendPath::postMoneyObject(http(), std::move(path), std::move(body), std::move(options));
    }
};
