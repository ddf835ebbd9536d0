/*
 * Turns a stored path into the service's address, keeps what follows the client's base address,
 * fetches it as bounded raw bytes and decodes it.
 */
#include "admin_document_picture.h"

#include "client/auth/auth_service.h"
#include "client/core/http_client.h"
#include "client/core/http_types.h"
#include "client/json/ordered_json.h"
#include "personal/deposit/funding_proof_preview_state.h"

#include <stdexcept>

QCoro::Task<QImage> AdminDocumentPicture::read(HttpClient &client, QString path, qint64 maxBytes)
{
    QString relative = AuthService(client).publicFileUrl(path);
    QString base = client.baseUrl();
    while (base.endsWith(u'/'))
        base.chop(1);
    // The slash is part of the test, so a longer host name that begins with the base does not
    // match.
    if (!relative.startsWith(base + u'/'))
        throw std::runtime_error("another origin");
    relative = relative.mid(base.size());
    RequestOptions options;
    options.responseType = ResponseType::Bytes;
    options.followRedirects = false;
    options.maxResponseBytes = maxBytes;
    const OrderedJson noQuery;
    QCoro::Task<HttpResponse> fetching = client.get(relative, noQuery, options);
    const HttpResponse response = co_await std::move(fetching);
    co_return FundingProofPreviewState::decode(response.rawBody);
}
