/*
 * Checks a password change typed on a form, sends it through the auth provider and turns the
 * outcome into status texts. submit() drops calls made while work is running or after a success,
 * then handleSubmit() validates the fields, checks that the bound user is still signed in and
 * awaits the provider. submitting_ covers that wait and feeds busy(); passwordChanged_, once set,
 * stops both further submits and the reaction to a user change. After the wait, the page, the
 * provider and the user are checked again before a failure is shown.
 */
#include "personal/security/change_password_screen_state.h"

#include "client/core/secret_text.h"

#include "foundation/auth/auth_provider.h"
#include "personal/security/security_texts.h"
#include "foundation/shell/validators.h"

#include <QPointer>

namespace {

// Returns true only when the field really changed, which lets validate() emit one signal for three
// fields, and none when the errors stay the same.
bool assign(QString &field, const QString &value)
{
    if (field == value)
        return false;
    field = value;
    return true;
}

} // namespace

ChangePasswordScreenState::ChangePasswordScreenState(QObject *parent)
    : SettingsPageBase(parent)
{
}

ChangePasswordScreenState::~ChangePasswordScreenState() = default;

bool ChangePasswordScreenState::busy() const
{
    return submitting_ || SettingsPageBase::busy();
}

// Refreshes all three error texts on each call, so an error that no longer applies becomes empty.
// An empty text means the field passed.
bool ChangePasswordScreenState::validate(const QString &currentPassword, const QString &newPassword,
                                         const QString &confirmation)
{
    const QString current = currentPassword.isEmpty() ? QStringLiteral("Le mot de passe actuel est requis") : QString();
    const QString fresh = Validators::password(newPassword).value_or(QString());
    // The mismatch takes precedence over the password rule: "abc" against "abd" shows the
    // mismatch. Two equal entries go through the same rule, so a weak password is reported under
    // both fields.
    const QString confirm = confirmation != newPassword ? QStringLiteral("Les mots de passe ne correspondent pas")
                                                        : Validators::password(confirmation).value_or(QString());
    bool moved = assign(currentError_, current);
    // assign() stands on the left of || so that it runs even when moved is already true; the other
    // way round, later fields would keep old errors.
    moved = assign(newError_, fresh) || moved;
    moved = assign(confirmationError_, confirm) || moved;
    if (moved)
        Q_EMIT fieldErrorsChanged();
    return current.isEmpty() && fresh.isEmpty() && confirm.isEmpty();
}

void ChangePasswordScreenState::submit(const QString &currentPassword, const QString &newPassword,
                                       const QString &confirmation)
{
    if (busy() || passwordChanged_ || !auth())
        return;
    handleSubmit(currentPassword, newPassword, confirmation);
}

// The parameters are taken by value because the coroutine outlives the call from submit();
// references would dangle after the co_await. Each way out wipes these copies.
QCoro::Task<> ChangePasswordScreenState::handleSubmit(QString currentPassword, QString newPassword, QString confirmation)
{
    if (!validate(currentPassword, newPassword, confirmation)) {
        setStatus(OperationFeedbackTone::Warning, QStringLiteral("Validation requise"),
                  QStringLiteral("Vérifiez les champs avant de confirmer le changement de mot de passe."));
        wipeSecret(currentPassword);
        wipeSecret(newPassword);
        wipeSecret(confirmation);
        co_return;
    }
    // The confirmation is done with once validate() has compared it, so it does not live through
    // the wait.
    wipeSecret(confirmation);
    if (!sameUser()) {
        setStatus(OperationFeedbackTone::Warning, SecurityTexts::sessionChangedTitle(),
                  SecurityTexts::sessionChangedMessage());
        wipeSecret(currentPassword);
        wipeSecret(newPassword);
        co_return;
    }
    submitting_ = true;
    Q_EMIT authStateChanged();
    setStatus(OperationFeedbackTone::Pending, QStringLiteral("Mise à jour en cours"),
              QStringLiteral("Nous renforçons la sécurité de votre compte."));
    // The page can be destroyed and the provider replaced during the wait. Both are held through
    // guarded pointers, and the user id is kept to tell afterwards whose request this was.
    QPointer<ChangePasswordScreenState> self(this);
    QPointer<AuthProvider> holder(auth());
    const QString user = boundUserId();
    bool changed = false;
    try {
        changed = co_await holder->changePassword(newPassword, currentPassword);
    } catch (...) {
        changed = false;
    }
    // Only the coroutine's own copies are touched here, so this runs before the check that the
    // page still exists.
    wipeSecret(currentPassword);
    wipeSecret(newPassword);
    if (!self)
        co_return;
    submitting_ = false;
    Q_EMIT authStateChanged();
    if (!holder || holder != auth()) {
        co_return;
    }
    if (changed) {
        // The holder signed this device out: the change is this page's end.
        Q_EMIT passwordsCleared();
        passwordChanged_ = true;
        Q_EMIT passwordChangedChanged();
        setStatus(OperationFeedbackTone::Success, QStringLiteral("Mot de passe mis à jour"),
                  QStringLiteral("Votre compte est protégé pendant 24 heures. Reconnectez-vous avec votre nouveau mot "
                                 "de passe pour accéder à l’assistance."));
        co_return;
    }
    // A failure that comes back to another user, or to nobody, is reported as a session change, so
    // the error text of this request is not shown to them.
    if (!holder->isAuthenticated() || holder->userIdText() != user) {
        setStatus(OperationFeedbackTone::Warning, SecurityTexts::sessionChangedTitle(),
                  SecurityTexts::sessionChangedMessage());
        co_return;
    }
    setStatus(OperationFeedbackTone::Error, QStringLiteral("Échec de la mise à jour"),
              holder->hasError() ? holder->errorText() : QStringLiteral("Une erreur est survenue. Réessayez."));
}

void ChangePasswordScreenState::onUserChanged()
{
    if (passwordChanged_)
        return;
    Q_EMIT passwordsCleared();
    setStatus(OperationFeedbackTone::Warning, SecurityTexts::sessionChangedTitle(), SecurityTexts::sessionChangedMessage());
}

void ChangePasswordScreenState::openLogin()
{
    navigate(QStringLiteral("/login"));
}
