#pragma once

// The pictures the sandbox draws for its demo rows (identity cards, ticket
// photos, portraits), as the PNG bytes it answers.

#include <QBuffer>
#include <QByteArray>
#include <QImage>

namespace SandboxImages {

inline QByteArray png(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

} // namespace SandboxImages
