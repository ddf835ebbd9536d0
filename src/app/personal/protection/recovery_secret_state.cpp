/*
 * Keeps the displayed secret apart from the text this object copied, so release acts on what was
 * copied even if the displayed secret has changed since.
 */
#include "personal/protection/recovery_secret_state.h"

#include "platform/secret_clipboard.h"

RecoverySecretState::RecoverySecretState(QObject *parent)
    : QObject(parent)
{
}

RecoverySecretState::~RecoverySecretState()
{
    release();
    secret_.fill(QLatin1Char('\0'));
}

void RecoverySecretState::setSecret(const QString &secret)
{
    if (secret_ == secret)
        return;
    secret_ = secret;
    Q_EMIT secretChanged();
}

void RecoverySecretState::copy()
{
    if (copying_ || secret_.isEmpty())
        return;
    copying_ = true;
    Q_EMIT copyChanged();
    // Recorded before the attempt and cleared on failure, so release has nothing to remove when
    // the copy did not succeed.
    onClipboard_ = secret_;
    // Marked so that clipboard managers and the system's clipboard history
    // keep no copy of it.
    if (SecretClipboard::put(secret_)) {
        copied_ = true;
    } else {
        onClipboard_.clear();
    }
    copying_ = false;
    Q_EMIT copyChanged();
}

void RecoverySecretState::release()
{
    if (onClipboard_.isEmpty())
        return;
    // The text is held locally because the record is emptied first; a second release then does
    // nothing.
    const QString text = onClipboard_;
    onClipboard_.fill(QLatin1Char('\0'));
    onClipboard_.clear();
    clearKnown(text);
}

void RecoverySecretState::clearKnown(const QString &text)
{
    SecretClipboard::clearIfHolds(text);
}
