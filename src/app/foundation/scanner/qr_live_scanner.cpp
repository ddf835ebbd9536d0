/*
 * Runs the loop from camera to code: start opens a session, a timer asks for a picture, capture
 * decodes it, and the outcome is another timer, a failure or codeFound. Opening and closing are
 * queued by enqueue and run by drain one at a time. State may change, or the scanner be destroyed,
 * during any wait, so the coroutines test a QPointer and, where the run matters, isCurrent when
 * they resume. Changes of activity, visibility and foreground lead to stop or maybeStart.
 */
#include "qr_live_scanner.h"

#include "foundation/scanner/qr_image_decoder.h"
#include "foundation/shell/app_lifecycle.h"

#include <QCoroSignal>
#include <QTimer>

QrLiveScanner::QrLiveScanner(QObject *parent)
    : QrLiveScanner(QrCameraBackend::make(), AppLifecycle::application(),
                    [](const QString &path) { return QrImageDecoder::decodeFile(path); }, parent)
{
}

QrLiveScanner::QrLiveScanner(std::unique_ptr<QrCameraBackend> backend, AppLifecycle *lifecycle, Decoder decoder,
                             QObject *parent)
    : QObject(parent)
    , backend_(std::move(backend))
    , lifecycle_(lifecycle)
    , decoder_(std::move(decoder))
    , timer_(new QTimer(this))
{
    // One shot per picture: schedule arms it again after a capture has ended, so slow decoding
    // spaces the pictures out and does not pile them up.
    timer_->setSingleShot(true);
    if (lifecycle_) {
        // Without a life cycle object appResumed_ stays true, and the application counts as in the
        // foreground.
        appResumed_ = lifecycle_->isForeground();
        connect(lifecycle_, &AppLifecycle::stateChanged, this, &QrLiveScanner::lifecycleChanged);
    }
    // The first start waits for the properties QML sets at creation.
    QTimer::singleShot(0, this, [this] { maybeStart(); });
}

QrLiveScanner::~QrLiveScanner()
{
    // From here canRun is false and enqueue refuses work, so nothing called during the teardown
    // can start the camera again.
    disposed_ = true;
    ++generation_;
    timer_->stop();
    operations_.clear();
    if (session_) {
        QrCameraSession *session = session_.release();
        session->setPreview(nullptr);
        // close() deletes the owned files before its first wait.
        session->close();
        // Deleted later and not at once, in case this destructor was reached from one of the
        // session's own signals.
        session->deleteLater();
    }
}

void QrLiveScanner::setActive(bool active)
{
    if (active == active_)
        return;
    active_ = active;
    Q_EMIT activeChanged();
    if (!active_) {
        stop();
        return;
    }
    // Nothing else clears found_. wanted_ is left alone, so a camera that was paused or stopped by
    // an error stays off until the user asks for it.
    found_ = false;
    Q_EMIT changed();
    maybeStart();
}

void QrLiveScanner::setInterval(int ms)
{
    // A value out of range is clamped, 10 becoming 50. A timer already running keeps its old
    // delay; the new one counts from the next picture.
    ms = qBound(50, ms, 60000);
    if (ms == interval_)
        return;
    interval_ = ms;
    Q_EMIT intervalChanged();
}

void QrLiveScanner::setPageVisible(bool visible)
{
    if (visible == visible_)
        return;
    visible_ = visible;
    Q_EMIT pageVisibleChanged();
    if (!visible_)
        stop();
    else
        maybeStart();
}

void QrLiveScanner::setVideoOutput(QObject *output)
{
    if (output == videoOutput_)
        return;
    videoOutput_ = output;
    // With no session yet, openCamera passes the stored output on later.
    if (session_)
        session_->setPreview(output);
    Q_EMIT videoOutputChanged();
}

bool QrLiveScanner::canRun() const
{
    return !disposed_ && active_ && appResumed_ && visible_ && wanted_ && !found_;
}

bool QrLiveScanner::running() const
{
    // stop clears live_ at once, while the session remains until the queue closes it, so having a
    // session does not by itself mean running.
    return session_ && live_ && !starting_ && canRun();
}

QString QrLiveScanner::statusText() const
{
    if (!errorMessage_.isEmpty())
        return errorMessage_;
    if (found_)
        return QStringLiteral("QR reconnu.");
    if (running())
        return hint_.isEmpty() ? QStringLiteral("Présentez le QR à la webcam.") : hint_;
    return QStringLiteral("Caméra en pause.");
}

QString QrLiveScanner::buttonText() const
{
    if (running())
        return QStringLiteral("Mettre la caméra en pause");
    return errorMessage_.isEmpty() ? QStringLiteral("Activer la caméra") : QStringLiteral("Réessayer la caméra");
}

QStringList QrLiveScanner::deviceLabels() const
{
    QStringList labels;
    for (const QrCameraDevice &device : devices_)
        labels.append(device.label);
    return labels;
}

int QrLiveScanner::deviceIndex() const
{
    for (qsizetype i = 0; i < devices_.size(); ++i) {
        if (devices_.at(i).id == deviceId_)
            return int(i);
    }
    return -1;
}

double QrLiveScanner::aspectRatio() const
{
    // running() implies a session, so the pointer is not null here.
    return running() ? session_->aspectRatio() : 16.0 / 9.0;
}

QString QrLiveScanner::messageFor(const QString &error)
{
    // Lowered so that "Permission Denied" matches too; an unknown or empty text gets the general
    // message.
    const QString lower = error.toLower();
    if (lower.contains(u"denied") || lower.contains(u"permission") || lower.contains(u"accessdenied")
        || lower.contains(u"0x80070005"))
        return QStringLiteral("Accès à la caméra refusé. Dans les paramètres Windows, autorisez la caméra pour les "
                              "applications de bureau.");
    return QStringLiteral("La webcam est indisponible. Fermez les autres applications qui l’utilisent, puis "
                          "réessayez.");
}

void QrLiveScanner::toggleCamera()
{
    if (!controlsEnabled())
        return;
    if (running()) {
        wanted_ = false;
        stop();
        return;
    }
    // Set before start, which does nothing while canRun is false.
    wanted_ = true;
    start();
}

void QrLiveScanner::chooseDevice(int index)
{
    if (!controlsEnabled() || index < 0 || index >= devices_.size())
        return;
    wanted_ = true;
    // This also works while running: the new generation outdates the current run, and openCamera
    // closes its session before opening the chosen camera.
    start(devices_.at(index).id);
}

void QrLiveScanner::lifecycleChanged()
{
    if (!lifecycle_)
        return;
    appResumed_ = lifecycle_->isForeground();
    if (appResumed_)
        maybeStart();
    else
        stop();
}

void QrLiveScanner::maybeStart()
{
    if (canRun() && !live_ && !starting_)
        start();
}

void QrLiveScanner::start(const QString &deviceId)
{
    // Remembered even if the camera may not run now, so that the next start uses it.
    if (!deviceId.isEmpty())
        deviceId_ = deviceId;
    if (!canRun())
        return;
    // Raised first, so that whatever is still under way for an earlier run fails isCurrent.
    const quint64 generation = ++generation_;
    timer_->stop();
    starting_ = true;
    errorMessage_.clear();
    hint_.clear();
    Q_EMIT changed();
    enqueue([this, generation] { return openCamera(generation); });
}

void QrLiveScanner::stop()
{
    ++generation_;
    timer_->stop();
    starting_ = false;
    live_ = false;
    // Queued because an opening may be in progress, and the close has to follow it. closeSession
    // does nothing without a session, so stop may be called at any time.
    enqueue([this] { return closeSession(); });
    Q_EMIT changed();
}

void QrLiveScanner::fail(const QString &error)
{
    errorMessage_ = messageFor(error);
    // Keeps maybeStart from reopening a failing camera each time the page or application comes
    // back; toggleCamera and chooseDevice set it again.
    wanted_ = false;
    stop();
}

void QrLiveScanner::enqueue(std::function<QCoro::Task<>()> operation)
{
    if (disposed_)
        return;
    operations_.push_back(std::move(operation));
    // A running drain picks up the new operation itself; a second one would let an opening and a
    // closing overlap.
    if (!draining_)
        drain();
}

QCoro::Task<> QrLiveScanner::drain()
{
    QPointer<QrLiveScanner> self(this);
    draining_ = true;
    while (self && !self->operations_.empty()) {
        // Moved to a local so that the operation survives if the destructor clears the queue while
        // it is awaited.
        std::function<QCoro::Task<>()> operation = std::move(self->operations_.front());
        self->operations_.pop_front();
        QCoro::Task<> task = operation();
        // An operation must handle its own exceptions: one that got here would skip the reset of
        // draining_, and nothing queued later would run.
        co_await std::move(task);
    }
    if (self)
        self->draining_ = false;
}

QCoro::Task<> QrLiveScanner::closeSession()
{
    QPointer<QrLiveScanner> self(this);
    // The capture uses a plain pointer to the session, so the session has to stay until capturing_
    // is false.
    while (self && self->capturing_)
        co_await qCoro(this, &QrLiveScanner::captureIdle);
    if (!self || !self->session_)
        co_return;
    // Taken out of session_ before the wait, so the scanner has no session from here on; the
    // object is destroyed when this coroutine ends.
    std::unique_ptr<QrCameraSession> session = std::move(self->session_);
    // An error reported during the closing must not reach fail and count against a later run.
    QObject::disconnect(session.get(), nullptr, this, nullptr);
    session->setPreview(nullptr);
    Q_EMIT changed();
    try {
        QCoro::Task<> closing = session->close();
        co_await std::move(closing);
    } catch (...) {
        // A camera that fails to close has still deleted its files.
    }
}

QCoro::Task<> QrLiveScanner::openCamera(quint64 generation)
{
    QPointer<QrLiveScanner> self(this);
    try {
        QCoro::Task<> closing = closeSession();
        co_await std::move(closing);
        if (!self || !self->isCurrent(generation))
            co_return;
        // Listed afresh for each start, since open accepts only devices of the last listing.
        QList<QrCameraDevice> listed = co_await self->backend_->devices();
        if (!self || !self->isCurrent(generation))
            co_return;
        self->devices_ = listed;
        if (listed.isEmpty()) {
            self->errorMessage_ = QStringLiteral("Aucune webcam détectée. Connectez une caméra puis réessayez.");
            self->wanted_ = false;
        } else {
            // The first camera is used if the remembered id is empty or no longer listed; the id
            // really opened is then stored, so deviceIndex follows it.
            QrCameraDevice chosen = listed.first();
            for (const QrCameraDevice &device : std::as_const(listed)) {
                if (device.id == self->deviceId_)
                    chosen = device;
            }
            self->deviceId_ = chosen.id;
            std::unique_ptr<QrCameraSession> opened = co_await self->backend_->open(chosen);
            if (!self) {
                if (opened)
                    co_await opened->close();
                co_return;
            }
            // The run was stopped or replaced during the opening, so this session is closed
            // without ever reaching session_.
            if (!self->isCurrent(generation)) {
                QCoro::Task<> closing2 = opened->close();
                co_await std::move(closing2);
                co_return;
            }
            self->session_ = std::move(opened);
            self->live_ = true;
            connect(self->session_.get(), &QrCameraSession::failed, self, [self, generation](const QString &text) {
                if (self && self->isCurrent(generation))
                    self->fail(text);
            });
            self->session_->setPreview(self->videoOutput_);
            self->schedule(generation);
        }
    } catch (const std::exception &error) {
        if (self && self->isCurrent(generation)) {
            self->errorMessage_ = messageFor(QString::fromUtf8(error.what()));
            self->wanted_ = false;
        }
    } catch (...) {
        if (self && self->isCurrent(generation)) {
            self->errorMessage_ = messageFor(QString());
            self->wanted_ = false;
        }
    }
    // After an error wanted_ is false and isCurrent would fail, so only the generation is
    // compared; otherwise starting_ would stay true.
    if (self && self->generation_ == generation) {
        self->starting_ = false;
        Q_EMIT self->changed();
    }
    // Tested again because a receiver of changed may have begun another run. The close that stop
    // queues runs after this operation has ended.
    if (self && !self->wanted_ && self->generation_ == generation)
        self->stop();
}

void QrLiveScanner::schedule(quint64 generation)
{
    if (!isCurrent(generation))
        return;
    // Drops the slot of the previous round; without this each round would add one more capture
    // attempt to the same timeout.
    timer_->disconnect();
    connect(timer_, &QTimer::timeout, this, [this, generation] {
        if (isCurrent(generation) && session_ && !capturing_)
            capture(generation);
    });
    timer_->start(interval_);
}

QCoro::Task<> QrLiveScanner::capture(quint64 generation)
{
    QPointer<QrLiveScanner> self(this);
    // Set before the first wait, so that closeSession sees the capture and leaves the session in
    // place.
    capturing_ = true;
    QrCameraSession *session = session_.get();
    QrCameraFrame frame;
    QString code;
    std::optional<QString> error;
    try {
        QrCameraFrame taken = co_await session->capture();
        frame = taken;
        if (self && self->isCurrent(generation)) {
            const QStringList texts = QrImageDecoder::distinctTexts(self->decoder_(frame.path()));
            if (self->isCurrent(generation)) {
                // Duplicates are already gone, so the same code seen twice counts as one.
                // Different codes give only a hint, which stays until the next start, and the loop
                // goes on.
                if (texts.size() == 1) {
                    code = texts.first();
                } else if (texts.size() > 1) {
                    self->hint_ = QStringLiteral("Présentez un seul code QR à la caméra.");
                    Q_EMIT self->changed();
                }
            }
        }
    } catch (const std::exception &failure) {
        error = QString::fromUtf8(failure.what());
    } catch (...) {
        // An empty text is still a value, so the test of error below takes it as a failure.
        error = QString();
    }
    // The picture never outlives its cycle.
    frame.release();
    if (!self)
        co_return;
    // Reset before the signal, because closeSession tests it again on waking, and also for an
    // outdated run, whose closing would otherwise wait for ever.
    self->capturing_ = false;
    Q_EMIT self->captureIdle();
    if (!self->isCurrent(generation))
        co_return;
    if (error) {
        self->fail(*error);
    } else if (code.isEmpty()) {
        self->schedule(generation);
    } else {
        // Set before stop, so that changed already shows the code as found. codeFound comes last,
        // when the run is over, so its receiver may switch the scanner off and on again.
        self->found_ = true;
        self->stop();
        Q_EMIT self->codeFound(code);
    }
}
