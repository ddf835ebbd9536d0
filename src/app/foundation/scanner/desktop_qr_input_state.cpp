/*
 * Brings pasted text, scanner text and image readings together in deliver(), which emits one
 * capture and then stays shut until scanAnother(). busy_ spans an import from its start to its end
 * or cancellation, and delivered_ the time after a capture; submitted texts are ignored while
 * either is set. File reading happens on a pool thread without touching the object, and its result
 * counts only if the import generation is still the same.
 */
#include "desktop_qr_input_state.h"

#include "foundation/scanner/qr_image_decoder.h"

#include <QFileInfo>
#include <QFuture>
#include <QPointer>
#include <QPromise>
#include <QThreadPool>

#include <qcoro/qcorofuture.h>
#include <qcoro/qcorotask.h>

#include <memory>

namespace {

const QString unreadableImage = QStringLiteral("Impossible de lire cette image. Choisissez une autre image du QR.");

// Reads the file on a pool thread; the future always ends with one reading.
QFuture<DesktopQrInputState::ImageReading> readImageOffThread(const QString &path)
{
    // Shared because QPromise can only be moved, while the pool stores the task as a copyable
    // std::function.
    auto promise = std::make_shared<QPromise<DesktopQrInputState::ImageReading>>();
    QFuture<DesktopQrInputState::ImageReading> future = promise->future();
    promise->start();
    QThreadPool::globalInstance()->start([promise, path] {
        promise->addResult(DesktopQrInputState::readImage(path));
        promise->finish();
    });
    return future;
}

} // namespace

DesktopQrInputState::DesktopQrInputState(QObject *parent)
    : QObject(parent)
{
}

QString DesktopQrInputState::importLabel() const
{
    return busy_ ? QStringLiteral("Lecture du QR…") : QStringLiteral("Importer une image du QR");
}

QStringList DesktopQrInputState::imageFilters() const
{
    return {QStringLiteral("Images du QR (*.png *.jpg *.jpeg *.bmp *.webp)")};
}

// The length counts UTF-16 units: 4296 pass, 4297 do not. Tabs and line breaks are control
// characters too, so text pasted over several lines is refused.
bool DesktopQrInputState::acceptable(const QString &text)
{
    if (text.isEmpty() || text.size() > maxText)
        return false;
    for (const QChar c : text) {
        if (c.unicode() <= 0x1F || c.unicode() == 0x7F)
            return false;
    }
    return true;
}

void DesktopQrInputState::setError(const QString &message)
{
    errorMessage_ = message;
    Q_EMIT changed();
}

void DesktopQrInputState::deliver(const QString &text)
{
    if (delivered_)
        return;
    // A refused text leaves delivered_ false, so the user can try again at once.
    if (!acceptable(text)) {
        setError(QStringLiteral("Collez le contenu complet d’un seul code QR."));
        return;
    }
    // Set before the signals, so a handler that submits another text from inside them is turned
    // away.
    delivered_ = true;
    errorMessage_.clear();
    Q_EMIT changed();
    Q_EMIT captured(ZorvaneQrCapture::fromText(text));
}

void DesktopQrInputState::submitText(const QString &text)
{
    if (busy_ || delivered_)
        return;
    // Set before deliver(), which emits the signal that makes views read it again.
    textDelivered_ = true;
    deliver(text.trimmed());
}

void DesktopQrInputState::scannerFound(const QString &text)
{
    if (busy_ || delivered_)
        return;
    textDelivered_ = false;
    deliver(text);
}

bool DesktopQrInputState::beginImport()
{
    if (busy_ || delivered_)
        return false;
    busy_ = true;
    errorMessage_.clear();
    Q_EMIT changed();
    return true;
}

void DesktopQrInputState::cancelImport()
{
    if (!busy_)
        return;
    // A reading under way no longer belongs to this input.
    ++importGeneration_;
    busy_ = false;
    Q_EMIT changed();
}

void DesktopQrInputState::importImage(const QUrl &file)
{
    // A URL without a scheme is taken as a plain path. Other schemes, such as https, give an empty
    // path, which readImage() reports as an image that cannot be opened.
    importImagePath(file.isLocalFile() ? file.toLocalFile() : (file.scheme().isEmpty() ? file.path() : QString()));
}

// An empty message means that there is exactly one text; finishImport() relies on this when it
// takes the first. The size is checked before decoding, and exactly 20 * 1024 * 1024 bytes still
// pass.
DesktopQrInputState::ImageReading DesktopQrInputState::readImage(const QString &path)
{
    ImageReading reading;
    try {
        const QFileInfo info(path);
        if (path.isEmpty() || !info.isFile()) {
            reading.message = QStringLiteral("Cette image ne peut pas être ouverte.");
        } else if (info.size() > maxImageBytes) {
            reading.message = QStringLiteral("Choisissez une image de 20 Mo maximum.");
        } else {
            reading.texts = QrImageDecoder::distinctTexts(QrImageDecoder::decodeFile(path));
            if (reading.texts.isEmpty())
                reading.message = QStringLiteral("Aucun QR lisible dans cette image.");
            else if (reading.texts.size() > 1)
                reading.message = QStringLiteral("Choisissez une image contenant un seul code QR.");
        }
    } catch (...) {
        reading = {};
        reading.message = unreadableImage;
    }
    return reading;
}

void DesktopQrInputState::importImagePath(const QString &path)
{
    // Starts the import itself if beginImport() was not called. A second call while busy raises
    // the generation and so replaces the reading under way.
    if (!busy_ && !beginImport())
        return;
    const quint64 generation = ++importGeneration_;
    // The returned task can be dropped: a QCoro task starts at once and runs on without its
    // handle.
    awaitImport(QPointer<DesktopQrInputState>(this), path, generation);
}

QCoro::Task<void> DesktopQrInputState::awaitImport(QPointer<DesktopQrInputState> self, QString path,
                                                   quint64 generation)
{
    ImageReading reading;
    try {
        QFuture<ImageReading> future = readImageOffThread(path);
        ImageReading read = co_await future;
        reading = std::move(read);
    } catch (...) {
        reading = ImageReading();
        reading.message = unreadableImage;
    }
    // self is tested first because the object may have been destroyed during the wait. busy_ alone
    // would not do: import 1 is cancelled (generation 2), a new one starts (3), and the late
    // reading of 1 finds busy_ true again but the number changed.
    if (!self || !self->busy_ || self->importGeneration_ != generation)
        co_return;
    self->finishImport(reading);
}

void DesktopQrInputState::finishImport(const ImageReading &reading)
{
    busy_ = false;
    if (!reading.message.isEmpty()) {
        setError(reading.message);
        return;
    }
    Q_EMIT changed();
    textDelivered_ = false;
    deliver(reading.texts.first());
}

// textDelivered_ can keep its old value, since its getter also requires delivered_.
void DesktopQrInputState::scanAnother()
{
    if (busy_)
        return;
    delivered_ = false;
    errorMessage_.clear();
    ++scannerGeneration_;
    Q_EMIT changed();
}
