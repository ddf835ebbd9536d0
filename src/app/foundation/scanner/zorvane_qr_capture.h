#pragma once

// What one reading of a camera, an image or a pasted text delivers: the
// decoded codes in their decoding order. The desktop input always delivers
// captures of exactly one code.

#include <QList>
#include <QMetaType>
#include <QString>
#include <QStringList>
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
    // The codes' texts in order, an unreadable code as an empty text.
    Q_PROPERTY(QStringList texts READ texts CONSTANT)

public:
    ZorvaneQrCapture() = default;
    explicit ZorvaneQrCapture(QList<ZorvaneQrCode> codes) : codes_(std::move(codes)) {}
    static ZorvaneQrCapture fromText(const QString &text);

    const QList<ZorvaneQrCode> &codes() const { return codes_; }
    int count() const { return int(codes_.size()); }
    QStringList texts() const
    {
        QStringList texts;
        for (const ZorvaneQrCode &code : codes_)
            texts.append(code.text().value_or(QString()));
        return texts;
    }

private:
    QList<ZorvaneQrCode> codes_;
};

Q_DECLARE_METATYPE(ZorvaneQrCapture)
