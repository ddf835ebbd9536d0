/*
 * Checks the two addresses a profile may carry for its photo and rebuilds them as one request
 * path. The descriptor can give the photo id and a ref, the stored path can give the id and a
 * source, and ids from different places must agree. An address that fails a check usually ends the
 * whole call with nothing, not just its own part. The last function works out which origins photos
 * may come from in a run.
 */
#include "profile_photo_path.h"

#include "personal/transfers/qr_identity_photo.h"

#include <QHostAddress>
#include <QRegularExpression>
#include <QSet>
#include <QUrl>
#include <QUrlQuery>

namespace {

// A host part, when written, must stand on an allowed photo origin.
bool hostAllowed(const QUrl &url)
{
    // Without a host only a purely relative address passes; one with a scheme but no host, such as
    // "file:/a.jpg", is refused.
    if (url.host().isEmpty())
        return url.scheme().isEmpty() && url.authority().isEmpty();
    return QrIdentityPhoto::allowsBaseAddress(url.toString(QUrl::RemovePath | QUrl::RemoveQuery));
}

} // namespace

bool isProfileUuid(const QString &text)
{
    static const QRegularExpression uuid(QRegularExpression::anchoredPattern(
        QStringLiteral("[a-fA-F0-9]{8}(?:-[a-fA-F0-9]{4}){3}-[a-fA-F0-9]{12}")));
    return uuid.match(text).hasMatch();
}

std::optional<QString> profilePhotoPath(const QString &descriptor, bool fullSize, const QString &photoPath,
                                        const QString &userId)
{
    std::optional<QString> photoId;
    // An id that is not a UUID is ignored, not refused; the id can still come from the descriptor
    // or the stored path.
    if (isProfileUuid(userId))
        photoId = userId;
    std::optional<QString> ref;
    std::optional<QString> source;

    if (!descriptor.isEmpty()) {
        const QUrl url(descriptor, QUrl::StrictMode);
        if (!url.isValid() || url.hasFragment() || !url.userInfo().isEmpty() || !hostAllowed(url))
            return std::nullopt;
        static const QRegularExpression photoPattern(QRegularExpression::anchoredPattern(
            QStringLiteral("(?:/api)?/v1/profile/photo/([a-fA-F0-9-]{36})")));
        // The path is matched in its encoded form, so an escaped slash stays "%2F" and cannot pass
        // as a separator. The pattern only counts 36 characters; isProfileUuid then checks where
        // the dashes stand.
        const QRegularExpressionMatch match = photoPattern.match(url.path(QUrl::FullyEncoded));
        if (!match.hasMatch() || !isProfileUuid(match.captured(1)))
            return std::nullopt;
        const QString captured = match.captured(1);
        if (photoId && *photoId != captured)
            return std::nullopt;
        photoId = captured;
        const QList<std::pair<QString, QString>> items = QUrlQuery(url).queryItems(QUrl::FullyDecoded);
        QSet<QString> seen;
        for (const auto &[key, value] : items) {
            // An unknown or repeated key refuses the descriptor, so "?size=full&size=full" gives
            // nothing. A size is accepted but not used, since fullSize decides it.
            if ((key != u"ref" && key != u"size") || seen.contains(key))
                return std::nullopt;
            seen.insert(key);
            if (key == u"ref") {
                static const QRegularExpression refPattern(
                    QRegularExpression::anchoredPattern(QStringLiteral("[a-f0-9]{64}")));
                if (!refPattern.match(value).hasMatch())
                    return std::nullopt;
                ref = value;
            }
        }
    }

    const QString trimmedPath = photoPath.trimmed();
    if (!trimmedPath.isEmpty()) {
        const QUrl url(trimmedPath, QUrl::StrictMode);
        if (!url.isValid() || url.hasFragment() || url.hasQuery() || !url.userInfo().isEmpty() || !hostAllowed(url))
            return std::nullopt;
        QString path = url.path(QUrl::FullyEncoded);
        if (!path.startsWith(u'/'))
            path.prepend(u'/');
        static const QRegularExpression filePattern(QRegularExpression::anchoredPattern(QStringLiteral(
            "(?:/api)?/(?:uploads|v1/files)/identity/([a-fA-F0-9-]{36})/[A-Za-z0-9][A-Za-z0-9_.-]*")));
        const QRegularExpressionMatch match = filePattern.match(path);
        if (match.hasMatch() && isProfileUuid(match.captured(1))) {
            if (photoId && *photoId != match.captured(1))
                return std::nullopt;
            photoId = match.captured(1);
            // Both spellings end in one form: "/api/v1/files/identity/<uuid>/a.jpg" loses its
            // first 4 characters, then the 19 of "/v1/files/identity/" are replaced, giving
            // "/uploads/identity/<uuid>/a.jpg".
            if (path.startsWith(u"/api/"))
                path = path.mid(4);
            if (path.startsWith(u"/v1/files/identity/"))
                path = QStringLiteral("/uploads/identity/") + path.mid(19);
            // A stored path of another shape is tolerated when the descriptor gave a ref; the
            // request then goes out without a source.
            source = path;
        } else if (!ref) {
            return std::nullopt;
        }
    }

    if (!photoId || (!source && !ref))
        return std::nullopt;
    QString query;
    // The first parameter gets "?", the later ones "&". Slashes in the value are escaped, so a
    // source starts as "%2Fuploads%2Fidentity%2F".
    const auto add = [&query](const char *key, const QString &value) {
        query += (query.isEmpty() ? u'?' : u'&') + QLatin1String(key) + u'='
            + QString::fromLatin1(QUrl::toPercentEncoding(value));
    };
    if (ref)
        add("ref", *ref);
    if (source)
        add("source", *source);
    add("size", fullSize ? QStringLiteral("full") : QStringLiteral("thumbnail"));
    return QStringLiteral("/v1/profile/photo/") + *photoId + query;
}

QList<QUrl> photoOriginsForRun(const QList<QUrl> &official, const QString &baseUrl, bool localService)
{
    QList<QUrl> origins = official;
    if (!localService)
        return origins;
    const QUrl base(baseUrl, QUrl::StrictMode);
    if (!base.isValid() || !base.userInfo().isEmpty())
        return origins;
    if (base.host() != u"localhost" && !QHostAddress(base.host()).isLoopback())
        return origins;
    const QUrl origin = base.adjusted(QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment);
    if (!origins.contains(origin))
        origins.append(origin);
    return origins;
}
