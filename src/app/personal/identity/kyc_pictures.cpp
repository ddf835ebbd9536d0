#include "personal/identity/kyc_pictures.h"

#include <QFile>
#include <QFileInfo>

bool profilePhotoIsJpegOrPng(const QByteArray &head)
{
    static const QByteArray jpeg("\xFF\xD8\xFF", 3);
    static const QByteArray png("\x89PNG\r\n\x1A\n", 8);
    return head.startsWith(jpeg) || head.startsWith(png);
}

KycPictureRead readKycPicture(const QString &localPath, const QString &slot, qint64 nowMs)
{
    KycPictureRead out;
    const QFileInfo info(localPath);
    if (!info.exists() || !info.isFile()) {
        out.error = QStringLiteral("Image vide ou illisible");
        return out;
    }
    // The size first: an oversized file is never read.
    const qint64 size = info.size();
    if (size > kycPictureMaxBytes) {
        out.error = QStringLiteral("Image trop volumineuse (max 8 Mo)");
        return out;
    }
    if (size <= 0) {
        out.error = QStringLiteral("Image vide ou illisible");
        return out;
    }
    QFile file(localPath);
    if (!file.open(QIODevice::ReadOnly)) {
        out.error = QStringLiteral("Impossible d'importer ou capturer la photo : ") + file.errorString();
        return out;
    }
    // Never more than the limit, even if the file grew since its size was read.
    const QByteArray bytes = file.read(kycPictureMaxBytes + 1);
    if (file.error() != QFileDevice::NoError) {
        out.error = QStringLiteral("Impossible d'importer ou capturer la photo : ") + file.errorString();
        return out;
    }
    if (bytes.isEmpty()) {
        out.error = QStringLiteral("Image vide ou illisible");
        return out;
    }
    if (bytes.size() > kycPictureMaxBytes) {
        out.error = QStringLiteral("Image trop volumineuse (max 8 Mo)");
        return out;
    }
    if (!profilePhotoIsJpegOrPng(bytes)) {
        out.error = QStringLiteral("Choisissez une photo JPG ou PNG. Convertissez les images HEIC ou WebP avant leur envoi.");
        return out;
    }
    QString name = info.fileName().trimmed();
    if (name.isEmpty())
        name = QStringLiteral("kyc_") + slot + QLatin1Char('_') + QString::number(nowMs) + QStringLiteral(".jpg");
    out.image = KycPickedImage{name, bytes};
    return out;
}
