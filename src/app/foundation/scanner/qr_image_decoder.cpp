/*
 * Turns a picture file or an image in memory into the texts of its QR codes. decodeFile checks the
 * announced size before it reads pixels, then decodeImage makes the picture small, opaque and grey
 * and tries it as it is, then inverted. Without the codec library the result is empty, just as for
 * a picture without codes.
 */
#include "qr_image_decoder.h"

#include "foundation/qrmedia/qr_media.h"

#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QSet>

namespace {

QStringList read(const QImage &grey)
{
    QrMedia::Codec *codec = QrMedia::codec();
    return codec ? codec->readQrCodes(grey, QrImageDecoder::maxCodes) : QStringList();
}

QImage scaledGrey(QImage image)
{
    if (image.isNull())
        return {};
    // Pictures are only ever scaled down: 4000 by 3000 becomes 1920 by 1440.
    if (image.width() > QrImageDecoder::maxDecodeSide || image.height() > QrImageDecoder::maxDecodeSide)
        image = image.scaled(QrImageDecoder::maxDecodeSide, QrImageDecoder::maxDecodeSide, Qt::KeepAspectRatio,
                             Qt::SmoothTransformation);
    // Transparent pixels count as white, as on a printed code.
    if (image.hasAlphaChannel()) {
        QImage flat(image.size(), QImage::Format_RGB32);
        flat.fill(Qt::white);
        QPainter painter(&flat);
        painter.drawImage(0, 0, image);
        painter.end();
        image = flat;
    }
    return image.convertToFormat(QImage::Format_Grayscale8);
}

} // namespace

namespace QrImageDecoder {

QStringList decodeImage(const QImage &image)
{
    QImage grey = scaledGrey(image);
    if (grey.isNull())
        return {};
    QStringList texts = read(grey);
    if (texts.isEmpty()) {
        // invertPixels detaches first, so the caller's image stays unchanged even if grey shares
        // its pixels.
        grey.invertPixels();
        texts = read(grey);
    }
    return texts;
}

QStringList decodeFile(const QString &path)
{
    QImageReader reader(path);
    reader.setAutoTransform(true);
    const QSize size = reader.size();
    // The product is taken in qint64 because 50000 by 50000 would overflow an int. A format that
    // cannot tell its size beforehand is refused here too.
    if (!size.isValid() || size.isEmpty() || qint64(size.width()) * size.height() > maxSourcePixels)
        return {};
    if (size.width() > maxDecodeSide || size.height() > maxDecodeSide)
        reader.setScaledSize(size.scaled(maxDecodeSide, maxDecodeSide, Qt::KeepAspectRatio));
    // The reader's own allocation limit stays on; the scaled size is far below it.
    const QImage image = reader.read();
    if (image.isNull())
        return {};
    return decodeImage(image);
}

QStringList distinctTexts(const QStringList &texts)
{
    QStringList out;
    QSet<QString> seen;
    for (const QString &text : texts) {
        const QString trimmed = text.trimmed();
        // Compared after trimming, so "a" and " a " count as one text.
        if (trimmed.isEmpty() || seen.contains(trimmed))
            continue;
        seen.insert(trimmed);
        out.append(trimmed);
    }
    return out;
}

} // namespace QrImageDecoder
