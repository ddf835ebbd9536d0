#pragma once

// A picture of an identity dossier as the user picks it: the file's size is
// read before the file, an empty or oversized file is refused unread, and
// only JPEG or PNG content (by its first bytes) is kept.

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <optional>

class QUrl;

inline constexpr qint64 kycPictureMaxBytes = 8388608; // 8 MiB, accepted

struct KycPickedImage {
    QString fileName;
    QByteArray bytes;
};

struct KycPictureRead {
    std::optional<KycPickedImage> image;
    QString error; // the refusal shown to the user, when no image
};

// JPEG (FF D8 FF) or PNG (its eight signature bytes).
bool profilePhotoIsJpegOrPng(const QByteArray &head);

// `slot` names the fallback file name: "recto", "verso" or "selfie".
KycPictureRead readKycPicture(const QString &localPath, const QString &slot, qint64 nowMs);
