/*
 * Wraps a text, even an empty one, as a single readable code.
 */
#include "zorvane_qr_capture.h"

ZorvaneQrCapture ZorvaneQrCapture::fromText(const QString &text)
{
    QList<ZorvaneQrCode> codes;
    codes.append(ZorvaneQrCode(text));
    return ZorvaneQrCapture(std::move(codes));
}
