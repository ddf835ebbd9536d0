#pragma once

// The one form of link through which an identity document is downloaded: a
// signed, short-lived link on the service's own host, to a file of the
// subject's identity folder.

#include <QJsonValue>
#include <QString>
#include <QUrl>

#include <optional>

// The link to download for `descriptor` (any JSON value) and the subject
// `userId`, or nothing when it is not an acceptable signed link: a text,
// no fragment nor user information, on an allowed origin when it names a
// host (the setting of QrIdentityPhoto), a file of /v1/files/identity|kyc/
// <owner>/ with the owner being `userId`, and exactly `expires` (after
// `nowSeconds`, at most 360 s ahead) and `signature` (64 lower-case hex).
// The link given back stands on the first allowed origin, under /api.
std::optional<QUrl> signedIdentityDocumentUri(const QJsonValue &descriptor, const QString &userId, qint64 nowSeconds);
