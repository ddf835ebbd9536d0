/*
 * Reads a picked photo file into an upload or a French sentence refusing it, and separately cuts
 * picture bytes to a round PNG. The reading runs from the cheapest test to the dearest: file
 * facts, a bounded read, the first bytes, then a trial decode. The circle cut decodes its own
 * input and shares no state with the reading, so neither has to run before the other.
 */
#include "profile_photo_choice.h"

#include "profile_record.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QPainterPath>

namespace {

const char *const unreadable = "Cette photo ne peut pas être lue. Choisissez une autre image JPG ou PNG.";
const char *const tooLarge = "Choisissez une photo de 8 Mo maximum.";
const char *const wrongFormat = "Choisissez une photo JPG ou PNG. Convertissez les images HEIC ou WebP avant leur envoi.";

// Decodes the first frame once, its size read first; nothing is kept.
bool decodes(const QByteArray &bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    if (!buffer.open(QIODevice::ReadOnly))
        return false;
    QImageReader reader(&buffer);
    reader.setDecideFormatFromContent(true);
    const QSize size = reader.size();
    if (!size.isValid() || size.isEmpty())
        return false;
    // The preview never needs more than 256 pixels across.
    if (size.width() > 256)
        reader.setScaledSize(QSize(256, qMax(1, int(qint64(size.height()) * 256 / size.width()))));
    const QImage frame = reader.read();
    return !frame.isNull();
}

} // namespace

std::variant<ProfileUploadFile, QString> readProfilePhoto(const QString &path)
{
    const QFileInfo info(path);
    if (!info.exists() || !info.isFile())
        return QString::fromUtf8(unreadable);
    if (info.size() > profilePhotoMaxBytes)
        return QString::fromUtf8(tooLarge);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QString::fromUtf8(unreadable);
    // One byte more than allowed tells a file that grew since its size was read.
    const QByteArray bytes = file.read(profilePhotoMaxBytes + 1);
    if (file.error() != QFileDevice::NoError)
        return QString::fromUtf8(unreadable);
    if (bytes.size() > profilePhotoMaxBytes)
        return QString::fromUtf8(tooLarge);
    // Tested before the decode, so that a HEIC or WebP file gets the advice to convert it and not
    // the general unreadable text.
    if (!profilePhotoIsJpegOrPng(bytes))
        return QString::fromUtf8(wrongFormat);
    if (!decodes(bytes))
        return QString::fromUtf8(unreadable);
    return ProfileUploadFile{QStringLiteral("profile_photo"), info.fileName(), bytes};
}

QByteArray profilePhotoCircle(const QByteArray &bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    if (!buffer.open(QIODevice::ReadOnly))
        return {};
    QImageReader reader(&buffer);
    const QSize size = reader.size();
    if (!size.isValid() || size.isEmpty())
        return {};
    // The height follows the width: 4000 by 3000 becomes 256 by 192. The product is taken in 64
    // bits so that it cannot overflow int, and qMax keeps a very flat picture from getting height
    // 0.
    if (size.width() > 256)
        reader.setScaledSize(QSize(256, qMax(1, int(qint64(size.height()) * 256 / size.width()))));
    const QImage frame = reader.read();
    if (frame.isNull())
        return {};
    // Cover the circle: the centred square of the picture.
    const int side = qMin(frame.width(), frame.height());
    // At 256 by 192 the side is 192 and the cut starts at x 32, y 0.
    const QImage square = frame.copy((frame.width() - side) / 2, (frame.height() - side) / 2, side, side);
    QImage circle(side, side, QImage::Format_ARGB32_Premultiplied);
    circle.fill(Qt::transparent);
    QPainter painter(&circle);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addEllipse(QRectF(0, 0, side, side));
    painter.setClipPath(path);
    painter.drawImage(0, 0, square);
    // Ends the drawing before the image is encoded below.
    painter.end();
    QByteArray png;
    QBuffer out(&png);
    out.open(QIODevice::WriteOnly);
    circle.save(&out, "PNG");
    return png;
}
