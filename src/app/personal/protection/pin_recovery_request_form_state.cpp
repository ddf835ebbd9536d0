/*
 * Builds and sends a request for a PIN reset, made of an e-mail, the account password and a
 * picture of the identity card. The picture is picked and read into memory first; submit() then
 * checks the three inputs and handleSubmit() sends them. Picking and sending exclude each other
 * through busy(), and a successful sending sets sent_, which blocks both from then on. The picture
 * is overwritten and dropped after each attempt, when the application goes to the background while
 * idle, and on destruction.
 */
#include "personal/protection/pin_recovery_request_form_state.h"

#include "platform/file_selector.h"
#include "personal/protection/account_protection_service.h"
#include "personal/protection/protection_rules.h"
#include "foundation/shell/wallet_app.h"

#include <QFile>
#include <QFileInfo>

namespace {

const QString kNotAnImage = QStringLiteral("Choisissez une image JPEG ou PNG.");
const QString kTooLarge = QStringLiteral("Choisissez une image de 8 Mo maximum.");

bool looksLike(const QByteArray &bytes, bool png)
{
    // Only the first bytes are compared; nothing is decoded here, so a match tells the format and
    // not that the whole picture can be read.
    static const QByteArray pngSignature("\x89PNG\r\n\x1a\n", 8);
    static const QByteArray jpegSignature("\xff\xd8\xff", 3);
    return bytes.startsWith(png ? pngSignature : jpegSignature);
}

} // namespace

PinRecoveryRequestFormState::PinRecoveryRequestFormState(QObject *parent)
    : ProtectionPageBase(parent)
{
}

PinRecoveryRequestFormState::~PinRecoveryRequestFormState()
{
    dropScan();
}

void PinRecoveryRequestFormState::setOwner(ProtectionPageBase *owner)
{
    if (owner_ == owner)
        return;
    owner_ = owner;
    // A null owner is accepted and shares nothing; what an earlier owner shared is not taken back
    // here.
    if (owner_)
        shareFrom(*owner_);
    Q_EMIT ownerChanged();
}

QString PinRecoveryRequestFormState::pickLabel() const
{
    return hasScan() ? QStringLiteral("Remplacer le recto") : QStringLiteral("Joindre le recto");
}

QString PinRecoveryRequestFormState::submitLabel() const
{
    return sending_ ? QStringLiteral("Envoi…") : QStringLiteral("Demander une réinitialisation");
}

void PinRecoveryRequestFormState::dropScan()
{
    // The bytes are overwritten first because clear() only lets go of the buffer.
    scan_.fill('\0');
    scan_.clear();
    scanFileName_.clear();
}

void PinRecoveryRequestFormState::removeScan()
{
    if (busy() || !hasScan())
        return;
    dropScan();
    Q_EMIT stateChanged();
}

void PinRecoveryRequestFormState::pickScan()
{
    if (busy() || sent_)
        return;
    handlePick();
}

QString PinRecoveryRequestFormState::readScan(const QString &path, QByteArray &bytes, qint64 chunkSize,
                                              qint64 announcedSize)
{
    bytes.clear();
    // Lower-cased so that "photo.JPEG" is accepted like "photo.jpeg".
    const QString extension = QFileInfo(path).suffix().toLower();
    if (extension != u"png" && extension != u"jpg" && extension != u"jpeg")
        return kNotAnImage;
    QFile file(path);
    // A negative size means the caller knows none, so the file is asked. This check refuses a
    // large file before it is opened, while the one in the loop counts the bytes really read, in
    // case the announced size was too small.
    if (announcedSize < 0)
        announcedSize = file.size();
    if (announcedSize > maxScanBytes)
        return kTooLarge;
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("Impossible de lire cette image.");
    while (true) {
        // At least one byte is requested: with a chunk size of 0, read() would return nothing,
        // which the loop takes for the end of the file.
        const QByteArray chunk = file.read(std::max<qint64>(chunkSize, 1));
        if (chunk.isEmpty()) {
            // An empty chunk means either the end of the file or a read error; without this test a
            // picture cut short by an error would be accepted.
            if (file.error() != QFileDevice::NoError) {
                bytes.clear();
                return QStringLiteral("Impossible de lire cette image. Réessayez.");
            }
            break;
        }
        // Reading stops at the chunk that would pass the bound.
        if (bytes.size() + chunk.size() > maxScanBytes) {
            bytes.fill('\0');
            bytes.clear();
            return kTooLarge;
        }
        bytes.append(chunk);
    }
    if (bytes.isEmpty())
        return QStringLiteral("Cette image est vide.");
    // The picker only names the file: what it holds must be the image its
    // name says.
    if (!looksLike(bytes, extension == u"png")) {
        bytes.fill('\0');
        bytes.clear();
        return kNotAnImage;
    }
    return QString();
}

QCoro::Task<> PinRecoveryRequestFormState::handlePick()
{
    QPointer<PinRecoveryRequestFormState> self(this);
    picking_ = true;
    errorText_.clear();
    Q_EMIT stateChanged();
    // A selector set on this object takes precedence over the one of the application.
    FileSelector *selector = selector_.data();
    if (!selector) {
        if (WalletApp *app = WalletApp::current())
            selector = app->fileSelector();
    }
    QString path;
    QString error;
    if (!selector) {
        error = QStringLiteral("Impossible de lire cette image. Réessayez.");
    } else {
        FileSelectorRequest request;
        request.title = QStringLiteral("Recto de la carte d’identité");
        request.nameFilters = QStringList{QStringLiteral("Images (*.jpg *.jpeg *.png *.JPG *.JPEG *.PNG)")};
        try {
            path = co_await selector->openFile(request);
        } catch (...) {
            error = QStringLiteral("Impossible de lire cette image. Réessayez.");
        }
    }
    if (!self)
        co_return;
    // An empty path without an error means the user closed the picker without choosing: the
    // earlier picture stays and no message is shown.
    if (!path.isEmpty() && error.isEmpty()) {
        QByteArray bytes;
        error = readScan(path, bytes, chunkSize_);
        if (error.isEmpty()) {
            // The earlier picture is dropped only once the new one was read in full and accepted,
            // so a failed replacement does not lose it.
            dropScan();
            scan_ = bytes;
            bytes.fill('\0');
            // The name sent is a fixed one that keeps only the format: "IMG_12.JPEG" becomes
            // "recto.jpg", and the user's own file name goes no further.
            scanFileName_ = QFileInfo(path).suffix().toLower() == u"png" ? QStringLiteral("recto.png")
                                                                         : QStringLiteral("recto.jpg");
            // The message about a missing picture is removed at once, without waiting for the next
            // validation.
            if (assign(scanError_, QString()))
                Q_EMIT fieldErrorsChanged();
        }
    }
    // The Linux picker names the file itself: there is no picker copy to
    // discard.
    picking_ = false;
    errorText_ = error;
    Q_EMIT stateChanged();
}

bool PinRecoveryRequestFormState::validate(const QString &email, const QString &password)
{
    // The e-mail is checked trimmed because submit() sends it trimmed; the password is checked and
    // sent exactly as typed.
    const QString emailError = ProtectionRules::isAccountEmail(email.trimmed())
        ? QString()
        : QStringLiteral("Saisissez une adresse e-mail valide.");
    const QString passwordError = ProtectionRules::isCurrentPassword(password)
        ? QString()
        : QStringLiteral("Saisissez le mot de passe du compte.");
    const QString scanError = hasScan() ? QString()
                                        : QStringLiteral("Joignez une image du recto de votre carte d’identité.");
    // assign() comes first in each line that follows, so that || cannot skip a field, and a single
    // signal covers all the changes.
    bool moved = assign(emailError_, emailError);
    moved = assign(passwordError_, passwordError) || moved;
    moved = assign(scanError_, scanError) || moved;
    if (moved)
        Q_EMIT fieldErrorsChanged();
    return emailError.isEmpty() && passwordError.isEmpty() && scanError.isEmpty();
}

void PinRecoveryRequestFormState::submit(const QString &email, const QString &password)
{
    if (busy() || sent_ || !validate(email, password))
        return;
    handleSubmit(email.trimmed(), password);
}

QCoro::Task<> PinRecoveryRequestFormState::handleSubmit(QString email, QString password)
{
    QPointer<PinRecoveryRequestFormState> self(this);
    sending_ = true;
    errorText_.clear();
    Q_EMIT stateChanged();
    std::shared_ptr<AccountProtectionService> client = service();
    const QString fileName = scanFileName_;
    // The coroutine works on its own name and image, because this object and its members may be
    // destroyed during the wait.
    QByteArray image = scan_;
    std::exception_ptr failure;
    try {
        co_await client->requestPinRecovery(email, fileName, image, password);
    } catch (...) {
        failure = std::current_exception();
    }
    // Done before the self check, so the local password and image are overwritten even when the
    // form is gone.
    wipe(password);
    image.fill('\0');
    if (!self)
        co_return;
    // After every attempt the password and the image must be given again.
    dropScan();
    sending_ = false;
    if (failure) {
        errorText_ = failureText(failure);
        // The page is told to empty its fields in both outcomes; the argument is true only after a
        // success.
        Q_EMIT fieldsCleared(false);
    } else {
        sent_ = true;
        Q_EMIT fieldsCleared(true);
    }
    Q_EMIT stateChanged();
}

void PinRecoveryRequestFormState::onBackground()
{
    // The picker hides the application while it is open: nothing is
    // dropped while it or the sending runs.
    if (busy())
        return;
    // Sent even without a picture, since the page may still hold a typed password.
    Q_EMIT fieldsCleared(false);
    if (hasScan()) {
        dropScan();
        Q_EMIT stateChanged();
    }
}
