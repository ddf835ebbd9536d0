/*
 * Takes a new phone number through validation, a yes/no confirmation and a save by the auth
 * provider. submit() freezes the number in pendingNumber_ and asks the page to open the dialog;
 * answerConfirmation() takes that number out and hands it to save(). The user is compared with the
 * bound one before the dialog, after the answer and after the save. confirmOpen_ and saved state
 * in saving_ both make the page busy, which keeps a second submit out. A successful save starts a
 * short timer that asks the page to leave.
 */
#include "personal/security/change_phone_screen_state.h"

#include "foundation/auth/auth_provider.h"
#include "personal/security/security_texts.h"
#include "foundation/shell/validators.h"
#include "foundation/signin/register_screen_state.h"

#include <QPointer>

ChangePhoneScreenState::ChangePhoneScreenState(QObject *parent)
    : SettingsPageBase(parent)
{
}

ChangePhoneScreenState::~ChangePhoneScreenState() = default;

void ChangePhoneScreenState::setPhone(const QString &phone)
{
    if (phone_ == phone)
        return;
    phone_ = phone;
    Q_EMIT phoneChanged();
}

bool ChangePhoneScreenState::busy() const
{
    return confirmOpen_ || saving_ || SettingsPageBase::busy();
}

// busy() depends on confirmOpen_, so authStateChanged goes out along with the property's own
// signal.
void ChangePhoneScreenState::setConfirmOpen(bool open)
{
    if (confirmOpen_ == open)
        return;
    confirmOpen_ = open;
    Q_EMIT confirmOpenChanged();
    Q_EMIT authStateChanged();
}

void ChangePhoneScreenState::submit()
{
    if (busy() || !auth())
        return;
    const QString error = Validators::phone(phone_).value_or(QString());
    // A valid number gives an empty error here, which also clears the message left by an earlier
    // attempt.
    if (phoneError_ != error) {
        phoneError_ = error;
        Q_EMIT phoneErrorChanged();
    }
    if (!error.isEmpty()) {
        setStatus(OperationFeedbackTone::Warning, QStringLiteral("Validation requise"),
                  QStringLiteral("Entrez un numéro valide au format +243XXXXXXXXX."));
        return;
    }
    if (!sameUser()) {
        setStatus(OperationFeedbackTone::Warning, SecurityTexts::sessionChangedTitle(),
                  SecurityTexts::sessionChangedMessage());
        return;
    }
    // The converted number is kept apart from phone_: setPhone() still works while the dialog is
    // open, and the number saved must be the one the dialog showed.
    pendingNumber_ = RegisterScreenState::phoneForService(phone_);
    setConfirmOpen(true);
    Q_EMIT confirmationRequested(QStringLiteral("Modifier votre téléphone ?"),
                                 QStringLiteral("Le numéro %1 remplacera votre numéro principal dans les coordonnées "
                                                "de votre compte.")
                                     .arg(pendingNumber_),
                                 QStringLiteral("Enregistrer ce numéro"));
}

void ChangePhoneScreenState::answerConfirmation(bool confirmed)
{
    // An answer counts only for an open dialog, so a second answer to the same one is ignored.
    if (!confirmOpen_)
        return;
    // The dialog state and the pending number are cleared whatever the answer, so a refusal leaves
    // the page ready for another submit().
    setConfirmOpen(false);
    const QString number = pendingNumber_;
    pendingNumber_.clear();
    // A confirmation given for another session confirms nothing.
    if (!confirmed || !sameUser() || number.isEmpty())
        return;
    save(number);
}

QCoro::Task<> ChangePhoneScreenState::save(QString number)
{
    QPointer<AuthProvider> holder(auth());
    // save() can also be called directly, so it keeps its own guard against two saves at once.
    if (!holder || saving_)
        co_return;
    saving_ = true;
    Q_EMIT authStateChanged();
    setStatus(OperationFeedbackTone::Pending, QStringLiteral("Mise à jour en cours"),
              QStringLiteral("Nous enregistrons votre nouveau numéro de téléphone."));
    QPointer<ChangePhoneScreenState> self(this);
    bool saved = false;
    try {
        saved = co_await holder->updatePhone(number);
    } catch (...) {
        saved = false;
    }
    // Nothing of the page may be read before this check, since it can be gone when the provider
    // answers.
    if (!self)
        co_return;
    saving_ = false;
    Q_EMIT authStateChanged();
    // This comes before the result is looked at: even a successful save is not announced to a
    // different user.
    if (!holder || holder != auth() || !sameUser()) {
        setStatus(OperationFeedbackTone::Warning, SecurityTexts::sessionChangedTitle(),
                  SecurityTexts::sessionChangedMessage());
        co_return;
    }
    if (saved) {
        setStatus(OperationFeedbackTone::Success, QStringLiteral("Numéro mis à jour"),
                  QStringLiteral("Votre numéro de téléphone principal a été modifié avec succès."));
        // The timer and its connection are made once, at the first success; connecting at each
        // success would emit leaveRequested several times.
        if (!leaveTimer_) {
            leaveTimer_ = makeTimer();
            connect(leaveTimer_, &OneShotTimer::timeout, this, [this] {
                // The user can still change during the 450 ms of leaveDelay, so the check is
                // repeated when the timer fires.
                if (sameUser())
                    Q_EMIT leaveRequested();
            });
        }
        leaveTimer_->start(leaveDelay);
        co_return;
    }
    const QString message = holder->hasError() ? holder->errorText() : QStringLiteral("Une erreur est survenue.");
    // A false result is not always a refusal: a change that waits for approval also lands here and
    // is shown as pending, with the provider's message if it has one.
    if (holder->phoneChangePendingApproval())
        setStatus(OperationFeedbackTone::Pending, QStringLiteral("Demande en attente de validation"), message);
    else
        setStatus(OperationFeedbackTone::Error, QStringLiteral("Mise à jour impossible"), message);
}

void ChangePhoneScreenState::onUserChanged()
{
    // A planned departure belonged to the previous user and must not carry the new one away.
    if (leaveTimer_)
        leaveTimer_->stop();
    setStatus(OperationFeedbackTone::Warning, SecurityTexts::sessionChangedTitle(), SecurityTexts::sessionChangedMessage());
}
