#pragma once

#include "client/core/http_types.h"
#include "client/core/transport_limits.h"

#include <QCoroTask>
#include <QObject>

class HttpTransport;

// A read of a public address (a public document of the wallet service, a
// file of a web host), away from the session: a GET or HEAD carrying no
// Authorization, session or account header, straight to the network;
// anything else is refused before sending. The app's one way to the
// network beside the session's client (HttpClient), whose transport stays
// the client library's own.
class PublicReader : public QObject, public TransportLimits
{
    Q_OBJECT
public:
    explicit PublicReader(QObject *parent = nullptr);
    ~PublicReader() override;

    // Throws TransportFailure for every failure, a non-2xx answer included.
    QCoro::Task<HttpResponse> sendOnce(HttpRequest request);

    // Ends every read still waiting with a Cancelled failure and refuses
    // every later one (also done when the reader goes away).
    void shutDown();
    bool isShutDown() const;

private:
    HttpTransport *transport_;
};
