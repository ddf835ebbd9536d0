#pragma once

// The live webcam scanner: it takes a still picture at a steady pace,
// decodes it and reports the first single code it reads, then stays stopped
// until its owner turns it off and on again (or makes a new one).
//
// It may run only while it is not disposed, its owner wants it (`active`),
// the application is in the foreground, its page is shown (`pageVisible`),
// the user has not paused it or a failure stopped it (`cameraWanted`) and
// nothing has been found yet. Every start, stop, failure and code raises the
// run generation; work of an older generation is dropped. Opening and
// closing the camera run one after the other on one chain, a new session is
// opened only after the previous one is closed and its last capture ended,
// and at most one capture runs at a time. Every picture file is deleted
// after its decode.

#include "foundation/scanner/qr_camera_backend.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <deque>
#include <functional>
#include <memory>

class AppLifecycle;
class QTimer;

class QrLiveScanner : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool active READ active WRITE setActive NOTIFY activeChanged)
    Q_PROPERTY(int interval READ interval WRITE setInterval NOTIFY intervalChanged)
    Q_PROPERTY(bool pageVisible READ pageVisible WRITE setPageVisible NOTIFY pageVisibleChanged)
    Q_PROPERTY(QObject *videoOutput READ videoOutput WRITE setVideoOutput NOTIFY videoOutputChanged)
    Q_PROPERTY(bool running READ running NOTIFY changed)
    Q_PROPERTY(bool starting READ starting NOTIFY changed)
    Q_PROPERTY(bool found READ found NOTIFY changed)
    Q_PROPERTY(bool cameraWanted READ cameraWanted NOTIFY changed)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY changed)
    Q_PROPERTY(QString hint READ hint NOTIFY changed)
    Q_PROPERTY(QString statusText READ statusText NOTIFY changed)
    Q_PROPERTY(QString buttonText READ buttonText NOTIFY changed)
    Q_PROPERTY(bool controlsEnabled READ controlsEnabled NOTIFY changed)
    Q_PROPERTY(QStringList deviceLabels READ deviceLabels NOTIFY changed)
    Q_PROPERTY(int deviceIndex READ deviceIndex NOTIFY changed)
    Q_PROPERTY(double aspectRatio READ aspectRatio NOTIFY changed)

public:
    using Decoder = std::function<QStringList(const QString &path)>;

    // The application's camera back end and life cycle; images decoded with
    // the QR image decoder.
    explicit QrLiveScanner(QObject *parent = nullptr);
    QrLiveScanner(std::unique_ptr<QrCameraBackend> backend, AppLifecycle *lifecycle, Decoder decoder,
                  QObject *parent = nullptr);
    ~QrLiveScanner() override;

    bool active() const { return active_; }
    void setActive(bool active);
    int interval() const { return interval_; }
    void setInterval(int ms);
    bool pageVisible() const { return visible_; }
    void setPageVisible(bool visible);
    QObject *videoOutput() const { return videoOutput_; }
    void setVideoOutput(QObject *output);

    bool running() const;
    bool starting() const { return starting_; }
    bool found() const { return found_; }
    bool cameraWanted() const { return wanted_; }
    const QString &errorMessage() const { return errorMessage_; }
    const QString &hint() const { return hint_; }
    QString statusText() const;
    QString buttonText() const;
    bool controlsEnabled() const { return active_ && !starting_ && !found_; }
    QStringList deviceLabels() const;
    int deviceIndex() const;
    double aspectRatio() const;
    // A capture is in progress (never more than one).
    bool capturing() const { return capturing_; }
    bool hasSession() const { return session_ != nullptr; }

    // "Mettre la caméra en pause" while running, else "Activer la caméra" /
    // "Réessayer la caméra".
    Q_INVOKABLE void toggleCamera();
    Q_INVOKABLE void chooseDevice(int index);

    // The message shown for a camera error text.
    static QString messageFor(const QString &error);

Q_SIGNALS:
    void activeChanged();
    void intervalChanged();
    void pageVisibleChanged();
    void videoOutputChanged();
    void changed();
    // The one code of a picture; reported at most once per run.
    void codeFound(const QString &text);
    void captureIdle();

private:
    bool canRun() const;
    bool isCurrent(quint64 generation) const { return canRun() && generation == generation_; }
    void start(const QString &deviceId = QString());
    void stop();
    void fail(const QString &error);
    void schedule(quint64 generation);
    void enqueue(std::function<QCoro::Task<>()> operation);
    QCoro::Task<> drain();
    QCoro::Task<> openCamera(quint64 generation);
    QCoro::Task<> closeSession();
    QCoro::Task<> capture(quint64 generation);
    void lifecycleChanged();
    void maybeStart();

    std::unique_ptr<QrCameraBackend> backend_;
    QPointer<AppLifecycle> lifecycle_;
    Decoder decoder_;
    QPointer<QObject> videoOutput_;
    QList<QrCameraDevice> devices_;
    QString deviceId_;
    std::unique_ptr<QrCameraSession> session_;
    std::deque<std::function<QCoro::Task<>()>> operations_;
    bool draining_ = false;
    QTimer *timer_ = nullptr;
    quint64 generation_ = 0;
    int interval_ = 700;
    bool disposed_ = false;
    bool appResumed_ = true;
    bool visible_ = true;
    bool active_ = true;
    bool wanted_ = true;
    bool starting_ = false;
    bool found_ = false;
    bool capturing_ = false;
    // The open session belongs to the present run.
    bool live_ = false;
    QString errorMessage_;
    QString hint_;
};
