#pragma once

// The state behind ProfilePhotoImage: the photo of one profile fetched with
// the session from the service's photo endpoint (never from a stored file
// address), kept in memory only, and forgotten whenever the signed-in user,
// the lock, the session epoch or the request path change, and at the end.

#include <QCoroTask>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

class AuthProvider;
class HttpClient;

class ProfilePhotoImageState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString userId READ userId WRITE setUserId NOTIFY inputsChanged)
    Q_PROPERTY(QString photoPath READ photoPath WRITE setPhotoPath NOTIFY inputsChanged)
    Q_PROPERTY(QString descriptor READ descriptor WRITE setDescriptor NOTIFY inputsChanged)
    Q_PROPERTY(bool fullSize READ fullSize WRITE setFullSize NOTIFY inputsChanged)
    Q_PROPERTY(QImage image READ image NOTIFY imageChanged)
    Q_PROPERTY(bool hasImage READ hasImage NOTIFY imageChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)

public:
    // Thumbnails: at most 512 KiB on the wire; the enlarged view: 8 MiB.
    static constexpr qint64 thumbnailLimit = 524'288;
    static constexpr qint64 fullLimit = 8'388'608;

    // The application's authentication holder and client.
    explicit ProfilePhotoImageState(QObject *parent = nullptr);
    ProfilePhotoImageState(AuthProvider *auth, HttpClient *client, QObject *parent = nullptr);
    ~ProfilePhotoImageState() override;

    const QString &userId() const { return userId_; }
    void setUserId(const QString &value);
    const QString &photoPath() const { return photoPath_; }
    void setPhotoPath(const QString &value);
    const QString &descriptor() const { return descriptor_; }
    void setDescriptor(const QString &value);
    bool fullSize() const { return fullSize_; }
    void setFullSize(bool value);

    const QImage &image() const { return image_; }
    bool hasImage() const { return !image_.isNull(); }
    bool loading() const { return loading_; }
    // The path that is fetched for the present inputs, empty when none.
    QString requestPath() const;

Q_SIGNALS:
    void inputsChanged();
    void imageChanged();
    void loadingChanged();

private:
    void bind();
    void sync();
    void clear();
    void setLoading(bool loading);
    bool sessionAllows(const QString &userId) const;
    QCoro::Task<> load(QString path, QString userId, quint64 generation, qint64 epoch);

    QPointer<AuthProvider> auth_;
    QPointer<HttpClient> client_;
    QString userId_;
    QString photoPath_;
    QString descriptor_;
    bool fullSize_ = false;
    QImage image_;
    bool loading_ = false;
    std::optional<QString> syncKey_;
    quint64 generation_ = 0;
};
