/*
 * Switches two-factor sign-in on or off, in the direction set by enable_, after a password
 * confirmation. send() and confirm() check the state, then start a coroutine that holds the busy
 * flag while the service answers. Disabling takes a six-digit code and the password, enabling the
 * password alone. The dialog is bound to one viewer key: once the signed-in viewer differs from
 * it, new requests are refused and the typed fields are told to clear.
 */
#include "personal/security/two_factor_change_dialog_state.h"

#include "client/core/secret_text.h"

#include "foundation/auth/account_settings_service.h"
#include "foundation/auth/auth_provider.h"
#include "personal/security/account_security_screen_state.h"

#include <QPointer>
#include <QRegularExpression>

TwoFactorChangeDialogState::TwoFactorChangeDialogState(QObject *parent)
    : SettingsPageBase(parent)
{
}

TwoFactorChangeDialogState::~TwoFactorChangeDialogState() = default;

void TwoFactorChangeDialogState::setEnable(bool enable)
{
    if (enable_ == enable)
        return;
    enable_ = enable;
    Q_EMIT settingsChanged();
}

void TwoFactorChangeDialogState::setChannel(const QString &channel)
{
    if (channel_ == channel)
        return;
    channel_ = channel;
    Q_EMIT settingsChanged();
}

void TwoFactorChangeDialogState::setViewer(const QString &viewer)
{
    if (viewer_ == viewer)
        return;
    viewer_ = viewer;
    wasChanged_ = viewerChanged();
    Q_EMIT settingsChanged();
    Q_EMIT authStateChanged();
}

void TwoFactorChangeDialogState::setActorId(const QString &actorId)
{
    if (actorId_ == actorId)
        return;
    actorId_ = actorId;
    Q_EMIT settingsChanged();
}

bool TwoFactorChangeDialogState::viewerChanged() const
{
    // An unset viewer counts as changed, which keeps send() and confirm() off until setViewer()
    // has been given a key.
    return viewer_.isEmpty() || securityViewerKey(auth()) != viewer_;
}

QString TwoFactorChangeDialogState::title() const
{
    return enable_ ? QStringLiteral("Activer la double vérification") : QStringLiteral("Désactiver la double vérification");
}

QString TwoFactorChangeDialogState::explanation() const
{
    if (enable_)
        return QStringLiteral("Confirmez votre mot de passe actuel. Un code supplémentaire sera ensuite demandé à la "
                              "connexion.");
    if (channel_ == u"totp")
        return QStringLiteral("Confirmez avec votre mot de passe et le code de votre application d’authentification.");
    return QStringLiteral("Confirmez avec votre mot de passe et le code envoyé à l’e-mail de votre compte.");
}

QString TwoFactorChangeDialogState::confirmLabel() const
{
    return enable_ ? QStringLiteral("Confirmer l’activation") : QStringLiteral("Confirmer la désactivation");
}

void TwoFactorChangeDialogState::onAuthNotified()
{
    SettingsPageBase::onAuthNotified();
    // Every change of viewer empties what was typed, also when it comes back.
    const bool changedNow = viewerChanged();
    // Only the step from matching to changed clears the fields. For a dialog bound to A, a sign-in
    // as B emits once, a further notification for B emits nothing, and after a return to A the
    // next departure emits again.
    if (changedNow && !wasChanged_)
        Q_EMIT fieldsCleared();
    wasChanged_ = changedNow;
}

void TwoFactorChangeDialogState::setBusy(bool busy)
{
    if (busy_ == busy)
        return;
    busy_ = busy;
    Q_EMIT stateChanged();
    Q_EMIT authStateChanged();
}

void TwoFactorChangeDialogState::setError(const QString &error)
{
    if (error_ == error)
        return;
    error_ = error;
    Q_EMIT stateChanged();
}

void TwoFactorChangeDialogState::send()
{
    if (busy_ || codeSent_ || viewerChanged() || !showEmailButton())
        return;
    doSend();
}

QCoro::Task<> TwoFactorChangeDialogState::doSend()
{
    setBusy(true);
    setError(QString());
    QPointer<TwoFactorChangeDialogState> self(this);
    std::shared_ptr<AccountSettingsService> api = service();
    QString failure;
    bool sent = false;
    try {
        co_await api->sendTwoFactorCode();
        sent = true;
    } catch (...) {
        failure = failureText(std::current_exception());
    }
    if (!self)
        co_return;
    setBusy(false);
    if (sent) {
        // Set only on success: send() returns early once it is true, while a failure leaves it
        // false and allows another try.
        codeSent_ = true;
        Q_EMIT stateChanged();
    } else {
        setError(failure);
    }
}

void TwoFactorChangeDialogState::confirm(const QString &password, const QString &code)
{
    if (busy_ || viewerChanged())
        return;
    static const QRegularExpression sixDigits(QRegularExpression::anchoredPattern(QStringLiteral("[0-9]{6}")));
    // The pattern must match the whole text, so "12345" and "1234567" are both refused. When
    // enabling, the code is not looked at and an empty one is passed on.
    if (!enable_ && !sixDigits.match(code).hasMatch()) {
        setError(QStringLiteral("Saisissez le code de vérification à six chiffres."));
        return;
    }
    // Not trimmed: spaces are part of a password.
    if (password.isEmpty()) {
        setError(QStringLiteral("Saisissez votre mot de passe actuel."));
        return;
    }
    doConfirm(password, enable_ ? QString() : code);
}

// Both secrets are taken by value: the coroutine needs its own copies once confirm() has returned,
// and those are the ones wiped below.
QCoro::Task<> TwoFactorChangeDialogState::doConfirm(QString password, QString code)
{
    setBusy(true);
    setError(QString());
    QPointer<TwoFactorChangeDialogState> self(this);
    std::shared_ptr<AccountSettingsService> api = service();
    // An empty actor id is passed on as no value, not as an empty text.
    std::optional<QString> actor;
    if (!actorId_.isEmpty())
        actor = actorId_;
    const bool enabling = enable_;
    QString failure;
    bool done = false;
    try {
        if (enabling)
            co_await api->enableTwoFactor(password, actor);
        else
            co_await api->disableTwoFactor(code, password, actor);
        done = true;
    } catch (...) {
        failure = failureText(std::current_exception());
    }
    // Success and failure both come through here, and it stands before the self test so that a
    // dialog destroyed meanwhile does not skip it.
    wipeSecret(password);
    wipeSecret(code);
    if (!self)
        co_return;
    setBusy(false);
    if (done) {
        // The fields are emptied after any success, but confirmed is held back when the viewer
        // changed during the wait. A failure leaves what was typed in place.
        Q_EMIT fieldsCleared();
        if (!viewerChanged())
            Q_EMIT confirmed();
        co_return;
    }
    setError(failure);
}
