#pragma once

// The checks a chosen profile photo passes before it is kept: its size read
// before any byte (8 MiB at most), JPEG or PNG by its first bytes, and one
// trial decode, released at once.

#include "client/auth/auth_service.h"

#include <QString>

#include <variant>

constexpr qint64 profilePhotoMaxBytes = 8 * 1024 * 1024;

// The photo to upload (field "profile_photo"), or the French refusal.
std::variant<ProfileUploadFile, QString> readProfilePhoto(const QString &path);

// The photo cut to a circle, 256 pixels across at most, as PNG bytes;
// empty when the bytes cannot be drawn.
QByteArray profilePhotoCircle(const QByteArray &bytes);
