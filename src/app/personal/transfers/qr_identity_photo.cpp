/*
 * Fetches a holder's photo through the shared client and decodes it in memory. load checks the
 * client's base address against a process-wide origin list, then reports request errors and
 * unusable answers alike with the text of unavailableText. decode is a separate step on the bytes
 * and looks at the announced size before reading pixels.
 */
#include "qr_identity_photo.h"

#include "client/core/http_client.h"
#include "client/core/wallet_exception.h"
#include "foundation/shell/app_constants.h"

#include <QBuffer>
#include <QImageReader>

namespace QrIdentityPhoto {

namespace {

QList<QUrl> defaultOrigins()
{
    const QString host = AppConstants::officialWebHost.toString();
    return {QUrl(QStringLiteral("https://") + host), QUrl(QStringLiteral("https://www.") + host)};
}

QList<QUrl> &origins()
{
    // Built on first use and handed out by reference, so setAllowedOrigins changes what later
    // checks compare against.
    static QList<QUrl> allowed = defaultOrigins();
    return allowed;
}

int effectivePort(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    return url.port(scheme == u"https" ? 443 : scheme == u"http" ? 80 : -1);
}

bool sameOrigin(const QUrl &a, const QUrl &b)
{
    return a.scheme().compare(b.scheme(), Qt::CaseInsensitive) == 0
        && a.host().compare(b.host(), Qt::CaseInsensitive) == 0 && effectivePort(a) == effectivePort(b);
}

} // namespace

QString unavailableText()
{
    return QStringLiteral("Photo indisponible");
}

QList<QUrl> allowedOrigins()
{
    return origins();
}

void setAllowedOrigins(const QList<QUrl> &allowed)
{
    origins() = allowed;
}

bool allowsBaseAddress(const QString &baseUrl)
{
    const QUrl base(baseUrl, QUrl::StrictMode);
    // An address carrying a user name or password is refused even when its host matches.
    if (!base.isValid() || base.host().isEmpty() || !base.userInfo().isEmpty())
        return false;
    for (const QUrl &origin : origins()) {
        if (sameOrigin(base, origin))
            return true;
    }
    return false;
}

QCoro::Task<QByteArray> load(HttpClient &client, QString path, QString userId, qint64 limit,
                             std::optional<std::chrono::milliseconds> receiveTimeout)
{
    if (!client.isInitialised() || !allowsBaseAddress(client.baseUrl()) || userId.isEmpty())
        throw WalletException(unavailableText());
    RequestOptions options;
    options.headers = {{"Cache-Control", "no-cache"}};
    options.extras.expectedActorId = userId;
    options.responseType = ResponseType::Bytes;
    options.followRedirects = false;
    options.maxResponseBytes = limit;
    options.receiveTimeout = receiveTimeout;
    const OrderedJson noQuery;
    HttpResponse response;
    try {
        response = co_await client.get(path, noQuery, std::move(options));
    } catch (const std::exception &) {
        throw WalletException(unavailableText());
    }
    if (response.statusCode != 200 || response.rawBody.isEmpty() || response.rawBody.size() > limit)
        throw WalletException(unavailableText());
    co_return response.rawBody;
}

QImage decode(const QByteArray &bytes, bool full)
{
    QBuffer buffer;
    buffer.setData(bytes);
    if (!buffer.open(QIODevice::ReadOnly))
        return {};
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    const QSize size = reader.size();
    // The product is taken in 64 bits: 50000 × 50000 is 2.5 billion, too much for an int. Refusing
    // empty sizes also keeps the division below from dividing by zero.
    if (!size.isValid() || size.isEmpty() || qint64(size.width()) * size.height() > maxPixels)
        return {};
    const int width = full ? qMin(size.width(), fullWidth) : thumbnailWidth;
    // A 4000 × 3000 photo becomes 2048 × 1536 in full and 256 × 192 as a thumbnail. For 10000 × 20
    // the thumbnail height rounds down to 0, so it is raised to 1.
    if (width != size.width())
        reader.setScaledSize(QSize(width, qMax(1, int(qint64(size.height()) * width / size.width()))));
    return reader.read();
}

} // namespace QrIdentityPhoto
