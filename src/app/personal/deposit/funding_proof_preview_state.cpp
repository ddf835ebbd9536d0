/*
 * Decodes a proof into an image held for display and ties it to the session it was opened under.
 * openBytes() captures the user and session generation in a check, then open() decodes, runs that
 * check and stores both. sessionCurrent() runs the stored check again on each call, so an open
 * preview can stop being current without being closed.
 */
#include "personal/deposit/funding_proof_preview_state.h"

#include "foundation/auth/auth_provider.h"
#include "personal/deposit/funding_proof.h"
#include "foundation/shell/wallet_app.h"

#include <QBuffer>
#include <QImageReader>

namespace {

const QString undecodable = QStringLiteral("Le justificatif ne peut pas être décodé.");
const QString sessionChanged = QStringLiteral("Session modifiée.");

AuthProvider *appAuth()
{
    WalletApp *app = WalletApp::current();
    return app ? app->authProvider() : nullptr;
}

} // namespace

FundingProofPreviewState::FundingProofPreviewState(QObject *parent)
    : FundingProofPreviewState(appAuth(), parent)
{
}

FundingProofPreviewState::FundingProofPreviewState(AuthProvider *auth, QObject *parent)
    : QObject(parent)
    , auth_(auth)
{
    if (auth_)
        connect(auth_, &AuthProvider::changed, this, &FundingProofPreviewState::changed);
}

QImage FundingProofPreviewState::decode(const QByteArray &bytes)
{
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    if (!buffer.open(QIODevice::ReadOnly))
        throw FundingProofError(undecodable);
    QImageReader reader(&buffer);
    const QSize size = reader.size();
    // The dimensions are judged before read() allocates the pixels. The product is taken in 64
    // bits, since 50000 x 50000 is 2.5 billion and would overflow an int.
    if (!size.isValid() || size.isEmpty() || qint64(size.width()) * size.height() > maxPixels)
        throw FundingProofError(undecodable);
    QImage image = reader.read();
    if (image.isNull())
        throw FundingProofError(undecodable);
    return image;
}

void FundingProofPreviewState::open(const QByteArray &bytes, IsCurrent isCurrent)
{
    QImage image = decode(bytes);
    // Decoding and this check both come before any member is written, so a refusal leaves an
    // earlier preview as it was.
    if (isCurrent && !isCurrent())
        throw FundingProofError(sessionChanged);
    image_ = std::move(image);
    isCurrent_ = std::move(isCurrent);
    open_ = true;
    error_.clear();
    Q_EMIT changed();
}

bool FundingProofPreviewState::openBytes(const QByteArray &bytes)
{
    QPointer<AuthProvider> auth = auth_;
    const QString user = auth ? auth->userIdText() : QString();
    const qint64 generation = auth ? auth->sessionGeneration() : 0;
    IsCurrent current = [auth, user, generation] {
        // A preview opened under generation 4 is no longer current under generation 5, even for
        // the same user. A lock only suspends it: once unlocked with user and generation
        // unchanged, the check passes again.
        return !auth || (auth->isAuthenticated() && !auth->isLocked() && auth->userIdText() == user
                         && auth->sessionGeneration() == generation);
    };
    try {
        open(bytes, std::move(current));
        return true;
    } catch (const FundingProofError &error) {
        error_ = error.message();
        Q_EMIT changed();
        return false;
    }
}

void FundingProofPreviewState::close()
{
    if (!open_)
        return;
    open_ = false;
    image_ = QImage();
    isCurrent_ = nullptr;
    Q_EMIT changed();
}

bool FundingProofPreviewState::sessionCurrent() const
{
    return open_ && (!isCurrent_ || isCurrent_());
}
