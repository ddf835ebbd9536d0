#pragma once

#include "sandbox_http_server.h"

#include <QString>

#include <functional>
#include <memory>

class SandboxStore;

// The wallet service of the sandbox: it answers each request by the route
// of a registered feature (see sandbox_feature.h), over the store. One
// instance serves every request, one at a time.
class SandboxService
{
public:
    using Console = std::function<void(const QString &line)>;

    // `console` gets the codes and links the service would send by e-mail or
    // SMS (second-factor codes, withdrawal and pick-up codes, reset links);
    // `activity` one line per operation carried out. Without an activity
    // console, those lines go to `console` too.
    SandboxService(SandboxStore &store, Console console, Console activity = {});
    ~SandboxService();

    SandboxReply handle(const SandboxRequest &request);
    // The largest body a request may carry, from its head alone: a
    // multipart body to a route that takes one may reach the route's limit,
    // any other body SandboxHttpServer::maxBodyBytes.
    qint64 bodyLimit(QByteArrayView method, const QStringList &segments, QByteArrayView contentType) const;

    // Lifetime of an access token (the client renews it with its refresh
    // token once it is refused).
    void setAccessTokenSeconds(int seconds) { accessTokenSeconds_ = seconds; }

    static QString unavailableText();

private:
    struct Routes;

    SandboxStore &store_;
    Console console_;
    Console activity_;
    int accessTokenSeconds_ = 900;
    std::unique_ptr<Routes> routes_;
};
