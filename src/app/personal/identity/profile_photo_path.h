#pragma once

// The one request path of a private profile photo on the service's photo
// endpoint, built from what a profile says of the photo (its stored path
// and the descriptor address the service gave), every part checked.

#include <QList>
#include <QString>
#include <QUrl>

#include <optional>

// `descriptor`: the service's photo address (`profile_thumbnail_url` or
// `profile_photo_full_url`); `photoPath`: the profile's
// `profile_photo_path`; `userId`: the owner, used only when it is a UUID.
// Gives "/v1/profile/photo/<uuid>?ref=…&source=…&size=thumbnail|full", or
// nothing when no photo may be requested. Hosts are accepted only on the
// allowed photo origins (the setting of QrIdentityPhoto).
std::optional<QString> profilePhotoPath(const QString &descriptor, bool fullSize, const QString &photoPath,
                                        const QString &userId);

// A UUID in its 8-4-4-4-12 form, hexadecimal in any case.
bool isProfileUuid(const QString &text);

// The origins private photos may load from in this run: the official ones,
// and the run's own service when it answers on this machine (the sandbox)
// and `localService` is on. Only debug builds turn it on (see
// `localServicePhotosAllowed`): a release build never trusts a loopback
// origin, whatever address it is started with.
QList<QUrl> photoOriginsForRun(const QList<QUrl> &official, const QString &baseUrl, bool localService);

#ifdef NDEBUG
inline constexpr bool localServicePhotosAllowed = false;
#else
inline constexpr bool localServicePhotosAllowed = true;
#endif
