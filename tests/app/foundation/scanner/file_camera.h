/*
 * Plays the webcam for tests: a backend lists devices and opens sessions, and each session turns a
 * still into a PNG on disk. They all share one FileCamera by reference, so it must outlive them
 * and any capture still waiting. A test sets stills, delay and error texts there and reads the
 * counters back; nothing is copied at construction, so a change takes effect on the next call.
 */
#pragma once

// A camera back end over files: each capture writes the next still the test
// made into a folder of its own, after a short wait, so that tests can see
// overlapping captures, left-over files and stops.

#include "foundation/scanner/qr_camera_backend.h"
#include "client/core/wallet_exception.h"

#include <QCoroTimer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPointer>
#include <QSet>
#include <QTemporaryDir>
#include <QTimer>
#include <QUuid>

struct FileCamera {
    QTemporaryDir folder;
    QList<QrCameraDevice> listed;
    QList<QImage> stills;       // served in turn; the last one again and again
    QString openError;          // open() fails with this text when set
    QString captureError;       // capture() fails with this text when set
    int captureMs = 20;
    int inFlight = 0;
    int maxInFlight = 0;
    int captures = 0;
    int opened = 0;
    int openSessions = 0;
    QStringList openedIds;

    int filesLeft() const { return int(QDir(folder.path()).entryList(QDir::Files).size()); }
};

class FileCameraSession : public QrCameraSession
{
public:
    explicit FileCameraSession(FileCamera &camera) : camera_(camera) { ++camera_.openSessions; }
    ~FileCameraSession() override
    {
        // close() may already have lowered the count; the flag makes each session leave it once.
        if (!closed_)
            --camera_.openSessions;
        removeAll();
    }

    QCoro::Task<QrCameraFrame> capture() override
    {
        if (closed_)
            throw WalletException(QStringLiteral("Camera closed"));
        QPointer<FileCameraSession> self(this);
        // The session can be destroyed during the wait, so the camera is reached through this
        // local reference afterwards, and self tells whether members may still be touched.
        FileCamera &camera = camera_;
        ++camera.inFlight;
        camera.maxInFlight = std::max(camera.maxInFlight, camera.inFlight);
        QTimer wait;
        wait.setSingleShot(true);
        wait.start(camera.captureMs);
        co_await wait;
        // Lowered before the checks that throw, so a capture cut short by a close or a failure
        // does not stay counted as in flight.
        --camera.inFlight;
        if (!self || closed_)
            throw WalletException(QStringLiteral("Camera closed"));
        if (!camera.captureError.isEmpty())
            throw WalletException(camera.captureError);
        // With three stills, captures 0, 1, 2 and 3 serve indexes 0, 1, 2 and 2. The count rises
        // only after this choice, and a failed capture does not use up a still.
        const QImage still = camera.stills.isEmpty() ? QImage()
            : camera.stills.at(std::min<qsizetype>(camera.captures, camera.stills.size() - 1));
        ++camera.captures;
        const QString path = camera.folder.filePath(QUuid::createUuid().toString(QUuid::WithoutBraces) + QStringLiteral(".png"));
        still.save(path, "PNG");
        owned_.insert(path);
        co_return QrCameraFrame(this, path);
    }
    void releaseFrame(const QString &path) override
    {
        // Only a path this session wrote is deleted, and a second release of the same path does
        // nothing.
        if (owned_.remove(path))
            QFile::remove(path);
    }
    void setPreview(QObject *) override {}
    double aspectRatio() const override { return 4.0 / 3.0; }
    QCoro::Task<> close() override
    {
        if (!closed_) {
            closed_ = true;
            --camera_.openSessions;
            removeAll();
        }
        co_return;
    }
    bool isClosed() const override { return closed_; }
    void reportError(const QString &text) { Q_EMIT failed(text); }

private:
    void removeAll()
    {
        for (const QString &path : std::as_const(owned_))
            QFile::remove(path);
        owned_.clear();
    }

    FileCamera &camera_;
    QSet<QString> owned_;
    bool closed_ = false;
};

class FileCameraBackend : public QrCameraBackend
{
public:
    explicit FileCameraBackend(FileCamera &camera) : camera_(camera) {}
    QCoro::Task<QList<QrCameraDevice>> devices() override
    {
        // A copy: GCC 12 moves from a member named in co_return.
        QList<QrCameraDevice> listed = camera_.listed;
        co_return listed;
    }
    QCoro::Task<std::unique_ptr<QrCameraSession>> open(QrCameraDevice device) override
    {
        FileCamera &camera = camera_;
        if (!camera.openError.isEmpty())
            throw WalletException(camera.openError);
        // Reached only when no error is set, so refused openings are not counted.
        ++camera.opened;
        camera.openedIds.append(device.id);
        co_return std::unique_ptr<QrCameraSession>(new FileCameraSession(camera));
    }

private:
    FileCamera &camera_;
};

inline QrCameraDevice fileCameraDevice(int position, const QString &name)
{
    // Position 1 with the name USB gives the id "1:USB" and the label "Caméra 2 · USB": ids count
    // from 0, labels from 1.
    return {QString::number(position) + u':' + name,
            QStringLiteral("Caméra ") + QString::number(position + 1) + QStringLiteral(" · ") + name};
}
