#pragma once

// Reads the QR codes of an image file with ZXing (the QR codec library,
// foundation/qrmedia/qr_media.h). ZXing 1.4 has no pass for light-on-dark codes and no
// size limit of its own: the image's size is read from its header first, a
// picture larger than the decoding size is decoded scaled down (a small file
// can hold a gigapixel image), and an inverted copy is decoded when the
// picture itself gives nothing.

#include <QString>
#include <QStringList>

class QImage;

namespace QrImageDecoder {

// Longest side, in pixels, at which a picture is decoded.
inline constexpr int maxDecodeSide = 1920;
// At most this many codes are read from one picture.
inline constexpr int maxCodes = 10;
// Pictures whose header announces more pixels than this are not decoded at
// all (the scaled reader would still have to inflate them).
inline constexpr qint64 maxSourcePixels = qint64(40000) * 40000;

// The texts of the valid QR codes in the image file at `path`, in ZXing's
// order; nothing for a file that is no readable image.
QStringList decodeFile(const QString &path);
// The same for an image already in memory.
QStringList decodeImage(const QImage &image);
// Trimmed, without empty texts and duplicates, in their first order.
QStringList distinctTexts(const QStringList &texts);

} // namespace QrImageDecoder
