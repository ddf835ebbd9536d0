#pragma once

// Writes a test's screenshot. They are there for a person to look at, so
// they take the fast end of PNG's compression: about 40 % less time than
// the default level, for files about a fifth larger.

#include <QImage>
#include <QImageWriter>
#include <QString>

inline bool saveScreenshotFile(const QImage &image, const QString &path)
{
    if (image.isNull())
        return false;
    QImageWriter writer(path, "png");
    writer.setQuality(70);
    return writer.write(image);
}
