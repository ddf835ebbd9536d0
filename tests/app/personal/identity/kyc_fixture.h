#pragma once

// Picture files for the identity wizard's tests: a real PNG or JPEG,
// optionally padded to an exact size, and other formats' first bytes.

#include <QBuffer>
#include <QColor>
#include <QFile>
#include <QImage>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

inline QByteArray encodedImage(const char *format, QColor color = QColor(0x30, 0x80, 0xC0))
{
    QImage image(64, 40, QImage::Format_RGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// Writes `bytes`, padded with zeros to `size` when given, into the folder.
inline QUrl pictureFile(const QTemporaryDir &dir, const QString &name, QByteArray bytes, qint64 size = -1)
{
    if (size >= 0)
        bytes = size <= bytes.size() ? bytes.left(size) : bytes + QByteArray(size - bytes.size(), '\0');
    const QString path = dir.filePath(name);
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(bytes);
    file.close();
    return QUrl::fromLocalFile(path);
}

// A request waiting for a second root, as the service describes it.
inline QJsonObject pendingRootRequest(const QString &documentType)
{
    return QJsonObject{{"status", "pending"}, {"document_type", documentType}};
}

// The answer to a submission that a second root must approve.
inline QJsonObject secondApprovalAnswer(const QString &documentType)
{
    return QJsonObject{{"success", true},
                       {"requires_second_approval", true},
                       {"kyc_profile_request", pendingRootRequest(documentType)}};
}

// The profile read again after such a submission: the request still waits.
inline QJsonObject profileWithPendingRequest(const QString &userId, const QString &documentType)
{
    return QJsonObject{{"success", true},
                       {"profile", QJsonObject{{"user_id", userId},
                                               {"user_type", "individual"},
                                               {"kyc_profile_request", pendingRootRequest(documentType)}}},
                       {"has_pin", true}};
}

// The two rows of a screen test: light and dark.
inline void themeRows()
{
    QTest::addColumn<bool>("dark");
    QTest::newRow("light") << false;
    QTest::newRow("dark") << true;
}
