#pragma once

// The private photo of a confirmed QR holder: fetched with the signed-in
// user's session from the wallet service, only when the service's base
// address is an allowed origin (by default the official web host over
// https, or its www form), never following a redirect, never cached and
// never written to disk, at most 8 MiB, read while it arrives.

#include <QByteArray>
#include <QCoroTask>
#include <QImage>
#include <QList>
#include <QString>
#include <QUrl>

#include <chrono>
#include <optional>

class HttpClient;

namespace QrIdentityPhoto {

inline constexpr qint64 maxBytes = 8 * 1024 * 1024;
// The thumbnail is decoded at this width; the full view at most at the
// full width below, and never from an image larger than maxPixels.
inline constexpr int thumbnailWidth = 256;
inline constexpr int fullWidth = 2048;
inline constexpr qint64 maxPixels = 40'000'000;

// "Photo indisponible": the failure of every load.
QString unavailableText();

// The origins (scheme, host and port) from which photos may be fetched. A
// deployment setting; the default is https on the official web host and on
// its www form.
QList<QUrl> allowedOrigins();
void setAllowedOrigins(const QList<QUrl> &origins);
// Whether the service's base address stands on an allowed origin.
bool allowsBaseAddress(const QString &baseUrl);

// GET `path` (already authorised) for `userId` through the shared client:
// `Cache-Control: no-cache`, sent only while `userId` is signed in, raw
// bytes, no redirect. Throws WalletException("Photo indisponible") on any
// failure, an answer other than 200 with 1 to `limit` bytes included. A
// receive time-out, when given, replaces the client's.
QCoro::Task<QByteArray> load(HttpClient &client, QString path, QString userId, qint64 limit = maxBytes,
                             std::optional<std::chrono::milliseconds> receiveTimeout = std::nullopt);

// The photo decoded in memory: at thumbnailWidth pixels wide, or for the
// full view at its own width up to fullWidth. A null image when the bytes
// are no image or announce more than maxPixels.
QImage decode(const QByteArray &bytes, bool full);

} // namespace QrIdentityPhoto
