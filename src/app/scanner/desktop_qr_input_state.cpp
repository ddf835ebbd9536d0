/*
 * Gathers QR text from three inputs, pasted text, the scanner and an image file, and funnels them
 * into deliver, which checks the text and emits one capture. busy_ marks an image import and shuts
 * out the other two inputs meanwhile; delivered_ shuts out all three until scanAnother clears it.
 * A refused input sets an error and leaves the state ready for another try.
 */
#include "desktop_qr_input_state.h"

#include "scanner/qr_image_decoder.h"

#include <QFileInfo>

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

// Control characters are refused anywhere in the text, so a paste of several lines fails. A text
// of exactly maxText UTF-16 units still passes.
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
    if (!acceptable(text)) {
        setError(QStringLiteral("Collez le contenu complet d’un seul code QR."));
        return;
    }
    // Set before the signals, so a slot that feeds text back in cannot trigger a second capture.
    delivered_ = true;
    errorMessage_.clear();
    Q_EMIT changed();
    Q_EMIT captured(ZorvaneQrCapture::fromText(text));
}

void DesktopQrInputState::submitText(const QString &text)
{
    if (busy_ || delivered_)
        return;
    // Trimming drops the line break that often follows a pasted text and would otherwise be
    // refused; scanner text is passed on unaltered.
    deliver(text.trimmed());
}

void DesktopQrInputState::scannerFound(const QString &text)
{
    if (busy_ || delivered_)
        return;
    deliver(text);
}

// May be called before a file is chosen, so that scanner results are ignored in the meantime;
// cancelImport ends that wait.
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
    busy_ = false;
    Q_EMIT changed();
}

void DesktopQrInputState::importImage(const QUrl &file)
{
    // A URL that is neither a local file nor without a scheme becomes an empty path, which is then
    // reported as an image that cannot be opened.
    importImagePath(file.isLocalFile() ? file.toLocalFile() : (file.scheme().isEmpty() ? file.path() : QString()));
}

void DesktopQrInputState::importImagePath(const QString &path)
{
    // Continues an import begun earlier or begins one itself; after a delivery it does nothing.
    if (!busy_ && !beginImport())
        return;
    QString message;
    QStringList texts;
    const QFileInfo info(path);
    if (path.isEmpty() || !info.isFile()) {
        message = QStringLiteral("Cette image ne peut pas être ouverte.");
    } else if (info.size() > maxImageBytes) {
        message = QStringLiteral("Choisissez une image de 20 Mo maximum.");
    } else {
        // Repeats of the same code count once, so an image showing one QR twice is accepted while
        // two different codes are refused.
        texts = QrImageDecoder::distinctTexts(QrImageDecoder::decodeFile(path));
        if (texts.isEmpty())
            message = QStringLiteral("Aucun QR lisible dans cette image.");
        else if (texts.size() > 1)
            message = QStringLiteral("Choisissez une image contenant un seul code QR.");
    }
    busy_ = false;
    if (!message.isEmpty()) {
        setError(message);
        return;
    }
    Q_EMIT changed();
    // Exactly one text remains here, and it still has to pass the checks in deliver.
    deliver(texts.first());
}

void DesktopQrInputState::scanAnother()
{
    if (busy_)
        return;
    delivered_ = false;
    errorMessage_.clear();
    ++scannerGeneration_;
    Q_EMIT changed();
}
