#pragma once

// What one reading of a camera, an image or a pasted text delivers: the
// decoded codes in their decoding order. The desktop input always delivers
// captures of exactly one code.

#include <QList>
#include <QMetaType>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

class ZorvaneQrCode
{
public:
    ZorvaneQrCode() = default;
    explicit ZorvaneQrCode(std::optional<QString> text) : text_(std::move(text)) {}
    const std::optional<QString> &text() const { return text_; }

private:
    std::optional<QString> text_;
};

class ZorvaneQrCapture
{
    Q_GADGET
    QML_VALUE_TYPE(zorvaneQrCapture)
    Q_PROPERTY(int count READ count CONSTANT)

public:
    ZorvaneQrCapture() = default;
    explicit ZorvaneQrCapture(QList<ZorvaneQrCode> codes) : codes_(std::move(codes)) {}
    static ZorvaneQrCapture fromText(const QString &text);

    const QList<ZorvaneQrCode> &codes() const { return codes_; }
    int count() const { return int(codes_.size()); }

private:
    QList<ZorvaneQrCode> codes_;
};

Q_DECLARE_METATYPE(ZorvaneQrCapture)
