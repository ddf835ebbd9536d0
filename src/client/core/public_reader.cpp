#include "public_reader.h"

#include "client/core/http_transport.h"

PublicReader::PublicReader(QObject *parent)
    : QObject(parent)
    , transport_(new HttpTransport(this))
{
}

PublicReader::~PublicReader() = default;

QCoro::Task<HttpResponse> PublicReader::sendOnce(HttpRequest request)
{
    static_cast<TransportLimits &>(*transport_) = *this;
    // The transport's own task: a reader gone away mid-read resumes its
    // caller with the transport's Cancelled failure.
    return transport_->sendOnce(std::move(request));
}

void PublicReader::shutDown()
{
    transport_->shutDown();
}

bool PublicReader::isShutDown() const
{
    return transport_->isShutDown();
}
