#pragma once

// A real PNG image of one colour, as a phone's camera roll would hand a
// proof over: for the forms and pages that take an image.

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QImage>

inline QByteArray solidPng(int width, int height, QColor colour)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}
