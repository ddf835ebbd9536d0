/*
 * Takes a candidate link apart, refuses it at the first piece that does not fit, and builds a new
 * URL from the pieces that passed. The path ties the link to its owner, the query to its expiry
 * and signature. The candidate's own host is only checked, never copied into the result.
 */
#include "signed_identity_document.h"

#include "personal/transfers/qr_identity_photo.h"

#include <QRegularExpression>
#include <QUrlQuery>

std::optional<QUrl> signedIdentityDocumentUri(const QJsonValue &descriptor, const QString &userId, qint64 nowSeconds)
{
    if (!descriptor.isString() || userId.isEmpty())
        return std::nullopt;
    const QUrl url(descriptor.toString().trimmed(), QUrl::StrictMode);
    if (!url.isValid() || url.hasFragment() || !url.userInfo().isEmpty())
        return std::nullopt;
    if (!url.authority().isEmpty() || !url.host().isEmpty()) {
        if (!QrIdentityPhoto::allowsBaseAddress(url.toString(QUrl::RemovePath | QUrl::RemoveQuery)))
            return std::nullopt;
    } else if (!url.scheme().isEmpty()) {
        return std::nullopt;
    }
    static const QRegularExpression pathPattern(QRegularExpression::anchoredPattern(QStringLiteral(
        "/(?:api/)?v1/files/(?:identity|kyc)/([a-fA-F0-9-]{36})/([A-Za-z0-9][A-Za-z0-9_.-]{0,199})")));
    const QString path = url.path(QUrl::FullyEncoded);
    const QRegularExpressionMatch match = pathPattern.match(path);
    if (!match.hasMatch() || match.captured(2).contains(QStringLiteral(".."))
        || match.captured(1).toLower() != userId.toLower())
        return std::nullopt;

    const QList<std::pair<QString, QString>> items = QUrlQuery(url).queryItems(QUrl::FullyDecoded);
    if (items.size() != 2)
        return std::nullopt;
    // A null text means "not seen yet", so a repeated name falls to the refusal below. An empty
    // value is stored as non-null to keep that mark true.
    QString expires;
    QString signature;
    for (const auto &[key, value] : items) {
        if (key == u"expires" && expires.isNull())
            expires = value.isNull() ? QStringLiteral("") : value;
        else if (key == u"signature" && signature.isNull())
            signature = value.isNull() ? QStringLiteral("") : value;
        else
            return std::nullopt;
    }
    static const QRegularExpression signaturePattern(
        QRegularExpression::anchoredPattern(QStringLiteral("[a-f0-9]{64}")));
    // Eighteen digits at most always fit in a qint64.
    static const QRegularExpression wholeNumber(QRegularExpression::anchoredPattern(QStringLiteral("[0-9]{1,18}")));
    if (!signaturePattern.match(signature).hasMatch() || !wholeNumber.match(expires).hasMatch())
        return std::nullopt;
    const qint64 expiry = expires.toLongLong();
    // With nowSeconds at 1000, expiries 1001 to 1360 pass; 1000 and 1361 are refused.
    if (!(nowSeconds < expiry && expiry <= nowSeconds + 360))
        return std::nullopt;

    const QList<QUrl> origins = QrIdentityPhoto::allowedOrigins();
    if (origins.isEmpty())
        return std::nullopt;
    const QString origin = origins.first().toString(QUrl::RemovePath | QUrl::RemoveQuery | QUrl::StripTrailingSlash);
    // /v1/files/... becomes /api/v1/files/...; a path already under /api/ stays as it is.
    const QString rebuiltPath = path.startsWith(u"/api/") ? path : QStringLiteral("/api") + path;
    return QUrl(origin + rebuiltPath + QStringLiteral("?expires=") + expires + QStringLiteral("&signature=") + signature,
                QUrl::StrictMode);
}
