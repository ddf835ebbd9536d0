#pragma once

// The thumbnail of an image message, downloaded through the authenticated
// HTTP client for the expected (signed-in, unlocked) user only and only in
// the session in which it was asked for. The decoded image lives in this
// item alone: never written to disk, dropped at every change of message,
// user, lock or session and when the item goes away.

#include <QCoroTask>
#include <QImage>
#include <QPointer>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

#include <optional>

class HttpClient;

namespace ChatThumbnails {
inline constexpr qint64 maxBytes = 5 * 1024 * 1024;
inline constexpr int maxSide = 512;
// The bytes decoded to fit within 512 by 512 pixels (never enlarged), the
// image size read before anything is decoded; a null image when the bytes
// are empty, larger than 5 MiB or not a readable image.
QImage decode(const QByteArray &bytes);
// 36 hexadecimal digits and hyphens.
bool isMessageId(const QString &id);
} // namespace ChatThumbnails

class ChatThumbnail : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString messageId READ messageId WRITE setMessageId NOTIFY parametersChanged)
    Q_PROPERTY(QString expectedActor READ expectedActor WRITE setExpectedActor NOTIFY parametersChanged)
    Q_PROPERTY(bool locked READ locked WRITE setLocked NOTIFY parametersChanged)
    // "hidden" (no user or locked), "loading", "unavailable" or "ready".
    Q_PROPERTY(QString status READ status NOTIFY statusChanged)

public:
    explicit ChatThumbnail(QQuickItem *parent = nullptr);
    ~ChatThumbnail() override;

    // For tests: the client to use instead of the application's.
    void setClient(HttpClient *client);

    QString messageId() const { return messageId_; }
    void setMessageId(const QString &id);
    QString expectedActor() const { return expectedActor_; }
    void setExpectedActor(const QString &actor);
    bool locked() const { return locked_; }
    void setLocked(bool locked);
    QString status() const;
    const QImage &image() const { return image_; }

    void paint(QPainter *painter) override;

Q_SIGNALS:
    void parametersChanged();
    void statusChanged();

protected:
    void componentComplete() override;
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;

private:
    HttpClient *client() const;
    void parametersMoved();
    void discard();
    void load();
    QCoro::Task<void> loadNow(int generation, QString id, QString actor);
    void updateSize();

    QPointer<HttpClient> client_;
    bool clientBound_ = false;
    QString messageId_;
    QString expectedActor_;
    bool locked_ = false;
    QImage image_;
    int loadGeneration_ = 0;
    std::optional<qint64> loadEpoch_;
    bool loading_ = false;
    bool complete_ = false;
};
