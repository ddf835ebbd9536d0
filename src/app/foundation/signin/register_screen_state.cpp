/*
 * Drives registration in two stages around one optional address, pendingVerificationEmail_. While
 * it is empty, submit() validates the fields, sends them through the auth provider and turns the
 * outcome into a status message. Once the service asks for confirmation the address is set, which
 * blocks further registration and enables resendVerification(). Both service calls are coroutines,
 * so the page or the provider may be gone when they resume, and each checks this before touching
 * members.
 */
#include "register_screen_state.h"

#include "foundation/auth/auth_provider.h"
#include "foundation/shell/validators.h"

#include <QPointer>

RegisterScreenState::RegisterScreenState(QObject *parent)
    : AuthScreenBase(parent)
{
}

RegisterScreenState::~RegisterScreenState() = default;

void RegisterScreenState::setEmail(const QString &email)
{
    if (email_ == email)
        return;
    email_ = email;
    Q_EMIT emailChanged();
}

void RegisterScreenState::setPhone(const QString &phone)
{
    if (phone_ == phone)
        return;
    phone_ = phone;
    Q_EMIT phoneChanged();
}

// Drops white space inside the number as well as around it: "+243 81 234" becomes "+24381234".
// Other characters, such as dashes, pass through unchanged.
QString RegisterScreenState::phoneForService(const QString &typed)
{
    QString phone;
    phone.reserve(typed.size());
    for (const QChar c : typed) {
        if (!c.isSpace())
            phone.append(c);
    }
    return phone;
}

void RegisterScreenState::setShowResendForm(bool show)
{
    if (showResendForm_ == show)
        return;
    showResendForm_ = show;
    Q_EMIT showResendFormChanged();
}

void RegisterScreenState::submit(const QString &password, const QString &confirmation)
{
    handleRegister(password, confirmation);
}

void RegisterScreenState::openResendForm()
{
    setShowResendForm(true);
}

void RegisterScreenState::resendVerification(const QString &password)
{
    handleResendVerification(password);
}

void RegisterScreenState::openLogin()
{
    navigate(QStringLiteral("/login"));
}

// Sends the address the service was given, not email_, which setEmail can still change after
// registration.
void RegisterScreenState::openLoginWithPendingEmail()
{
    if (busy())
        return;
    navigate(QStringLiteral("/login"), QVariant(pendingVerificationEmailText()));
}

// The passwords are taken by value because the coroutine outlives the caller's strings once it
// suspends.
QCoro::Task<> RegisterScreenState::handleRegister(QString password, QString confirmation)
{
    QPointer<AuthProvider> holder(auth());
    // isLoading() stops a second submit while a call is running, and a pending address means this
    // page has already registered an account.
    if (!holder || holder->isLoading() || pendingVerificationEmail_)
        co_return;

    emailError_ = Validators::email(email_);
    phoneError_ = Validators::phoneOptional(phone_);
    passwordError_ = Validators::password(password);
    // Cleared first, since the branches below set it only on failure; a message from an earlier
    // attempt would otherwise block the form.
    confirmationError_.reset();
    if (confirmation.isEmpty())
        confirmationError_ = QStringLiteral("Veuillez confirmer le mot de passe");
    else if (confirmation != password)
        confirmationError_ = QStringLiteral("Les mots de passe ne correspondent pas");
    // Emitted even when every field passes, so that messages from the previous attempt disappear
    // from the page.
    Q_EMIT fieldErrorsChanged();
    if (emailError_ || phoneError_ || passwordError_ || confirmationError_) {
        setStatus(OperationFeedbackTone::Warning, QStringLiteral("Vérification requise"),
                  QStringLiteral("Corrigez les champs du formulaire pour continuer."));
        co_return;
    }

    const QString email = email_.trimmed();
    setStatus(OperationFeedbackTone::Pending, QStringLiteral("Création du compte"),
              QStringLiteral("Nous préparons votre accès sécurisé."));
    // One form on the wire for every phone the client sends: no spaces.
    const QString phone = phoneForService(phone_.trimmed());

    // Everything needed after the wait is held in locals or guarded pointers, because the page can
    // be destroyed while the call runs.
    QPointer<RegisterScreenState> self(this);
    RegistrationOutcome outcome = RegistrationOutcome::uncertain;
    try {
        outcome = co_await holder->registerAccount(email, password, phone);
    } catch (...) {
        // An exception does not tell whether the account was created, so it is reported as
        // unconfirmed and not as a refusal.
        outcome = RegistrationOutcome::uncertain;
    }
    password.fill(QLatin1Char('\0'));
    confirmation.fill(QLatin1Char('\0'));
    // self must be tested first: auth() is called on this object, which may no longer exist. A
    // result from a provider that has since been replaced is dropped.
    if (!self || !holder || holder != auth())
        co_return;

    switch (outcome) {
    case RegistrationOutcome::verificationPending:
        Q_EMIT passwordsCleared();
        // The trimmed copy that was sent is kept, so the message, the resend and the sign-in link
        // all use the same address.
        pendingVerificationEmail_ = email;
        Q_EMIT pendingVerificationChanged();
        setStatus(OperationFeedbackTone::Info, QStringLiteral("Adresse e-mail à confirmer"),
                  QStringLiteral("Ouvrez le lien reçu à ") + email
                      + QStringLiteral(". Confirmez votre adresse dans le navigateur avec le mot de passe choisi, "
                                       "puis revenez vous connecter."));
        break;
    case RegistrationOutcome::authenticated:
        setStatus(OperationFeedbackTone::Success, QStringLiteral("Compte créé"),
                  QStringLiteral("Bienvenue sur Zorvane. Redirection en cours…"));
        break;
    case RegistrationOutcome::rejected:
    case RegistrationOutcome::uncertain: {
        // The text is read before clearError() below, which would otherwise discard the reason
        // shown to the user.
        const QString message = holder->hasError() ? holder->errorText()
                                                   : QStringLiteral("Le résultat de l’inscription n’a pas été confirmé.");
        if (outcome == RegistrationOutcome::rejected)
            setStatus(OperationFeedbackTone::Error, QStringLiteral("Inscription refusée"), message);
        else
            setStatus(OperationFeedbackTone::Warning, QStringLiteral("Inscription à vérifier"), message);
        holder->clearError();
        break;
    }
    }
}

// Works only after registration has left a pending address. The password must be typed again, as
// none is stored.
QCoro::Task<> RegisterScreenState::handleResendVerification(QString password)
{
    QPointer<AuthProvider> holder(auth());
    if (!holder || !pendingVerificationEmail_ || holder->isLoading())
        co_return;
    if (password.isEmpty()) {
        setStatus(OperationFeedbackTone::Warning, QStringLiteral("Mot de passe requis"),
                  QStringLiteral("Saisissez le mot de passe choisi à l’inscription pour demander un nouveau lien."));
        co_return;
    }
    const QString address = *pendingVerificationEmail_;
    QPointer<RegisterScreenState> self(this);
    // No value means there is no result to show, so the page stays as it is; false is a real
    // answer and still reaches showConfirmationLinkResult().
    const std::optional<bool> recorded = co_await sendConfirmationLink(address, password);
    if (!self || !recorded)
        co_return;
    // The form closes only on success; after a failure it stays open for another try.
    if (*recorded) {
        Q_EMIT passwordsCleared();
        setShowResendForm(false);
    }
    showConfirmationLinkResult(*recorded);
}
