// The QR codec (ZXing) behind qr_media.h, built as
// data/libzorvane_qr_codec.so and loaded when a code is first drawn or read.

#include "platform/on_demand_library.h"
#include "foundation/qrmedia/qr_media.h"

#include <ZXing/BarcodeFormat.h>
#include <ZXing/BitMatrix.h>
#include <ZXing/CharacterSet.h>
#include <ZXing/DecodeHints.h>
#include <ZXing/MultiFormatWriter.h>
#include <ZXing/ReadBarcode.h>

#include <exception>

namespace {

class ZxingCodec : public QrMedia::Codec
{
public:
    QStringList readQrCodes(const QImage &grey, int maxCodes) override
    {
        const ZXing::ImageView view(grey.constBits(), grey.width(), grey.height(), ZXing::ImageFormat::Lum,
                                    int(grey.bytesPerLine()));
        ZXing::DecodeHints hints;
        hints.setFormats(ZXing::BarcodeFormat::QRCode);
        hints.setTryHarder(true);
        hints.setTryRotate(true);
        hints.setTryDownscale(false);
        hints.setMaxNumberOfSymbols(maxCodes);
        const ZXing::Results results = ZXing::ReadBarcodes(view, hints);
        QStringList texts;
        for (const ZXing::Result &result : results) {
            if (result.isValid())
                texts.append(QString::fromStdString(result.text()));
        }
        return texts;
    }

    bool encodeQr(const QString &text, int &size, std::vector<bool> &dark) override
    {
        try {
            // Level L (the writer's levels 0 and 1), UTF-8 bytes, no margin:
            // the caller draws the quiet zone. Width and height 0: one pixel
            // a module.
            const ZXing::MultiFormatWriter writer = ZXing::MultiFormatWriter(ZXing::BarcodeFormat::QRCode)
                                                        .setEncoding(ZXing::CharacterSet::UTF8)
                                                        .setEccLevel(1)
                                                        .setMargin(0);
            const ZXing::BitMatrix matrix = writer.encode(text.toStdString(), 0, 0);
            if (matrix.width() <= 0 || matrix.width() != matrix.height())
                return false;
            size = matrix.width();
            dark.assign(std::size_t(size) * std::size_t(size), false);
            for (int y = 0; y < size; ++y) {
                for (int x = 0; x < size; ++x)
                    dark[std::size_t(y) * std::size_t(size) + std::size_t(x)] = matrix.get(x, y);
            }
            return true;
        } catch (const std::exception &) {
            // Too long for version 40, or a text the writer refuses.
            return false;
        }
    }
};

} // namespace

ZORVANE_ON_DEMAND_ENTRY(zorvane_qr_codec, QrMedia::Codec, ZxingCodec, QrMedia::interfaceVersion)
