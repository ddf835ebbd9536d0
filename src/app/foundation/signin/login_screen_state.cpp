/*
 * Runs the sign-in page on top of the shared session holder: the page's buttons start coroutines
 * that call the holder, wait, then translate its state into field errors, the banner and the
 * pending confirmation address. Whether a second factor is needed is read from the holder each
 * time and not stored here, so editing the address or password resets it there. Each coroutine
 * checks after its wait that the page and the holder are still the same before touching members.
 */
#include "login_screen_state.h"

#include "auth_form_rules.h"

#include "foundation/auth/auth_provider.h"
#include "foundation/shell/validators.h"

#include <QPointer>

namespace {

const QString kPasswordRequired = QStringLiteral("Le mot de passe est requis");

} // namespace

LoginScreenState::LoginScreenState(QObject *parent)
    : AuthScreenBase(parent)
{
    // statusVisible depends on the banner and on the restore block, so a change in either must
    // make the page read it again.
    connect(this, &AuthScreenBase::statusChanged, this, &LoginScreenState::statusVisibleChanged);
    connect(this, &AuthScreenBase::authStateChanged, this, &LoginScreenState::statusVisibleChanged);
}

LoginScreenState::~LoginScreenState() = default;

void LoginScreenState::onAuthNotified()
{
    // Holders notify often; the serial of the last parting shown keeps the same message from
    // overwriting newer banners. As partingShown_ starts at 0, a serial of 0 counts as already
    // shown.
    const AuthProvider *holder = auth();
    if (!holder || holder->isAuthenticated() || holder->partingTitle().isEmpty()
        || holder->partingSerial() == partingShown_)
        return;
    partingShown_ = holder->partingSerial();
    setStatus(OperationFeedbackTone::Info, holder->partingTitle(), holder->partingMessage());
}

void LoginScreenState::setInitialEmail(const QString &email)
{
    // A changed initial address is recorded and announced even when the field itself no longer
    // follows it.
    if (initialEmail_ == email)
        return;
    initialEmail_ = email;
    Q_EMIT initialEmailChanged();
    // The field takes the address once, before the user typed anything.
    if (!emailEdited_ && email_ != email) {
        email_ = email;
        Q_EMIT emailChanged();
    }
}

void LoginScreenState::setEmail(const QString &email)
{
    if (email_ == email)
        return;
    email_ = email;
    // Set for good at the first change made through this setter, including one that empties the
    // field; later initial addresses then leave the field alone.
    emailEdited_ = true;
    Q_EMIT emailChanged();
    // The second-factor step belongs to the address that was submitted, so another address has to
    // start again with its password.
    if (auth() && auth()->twoFactorRequired())
        auth()->clearTwoFactorState();
    // Compared after trimming, as the pending address was stored trimmed: adding a trailing space
    // keeps the resend link, changing a letter removes it with its banner.
    if (pendingVerificationEmail_ && *pendingVerificationEmail_ != email.trimmed()) {
        setPendingVerificationEmail(std::nullopt);
        clearStatus();
    }
}

void LoginScreenState::setCode(const QString &code)
{
    if (code_ == code)
        return;
    code_ = code;
    Q_EMIT codeChanged();
}

void LoginScreenState::passwordEdited()
{
    if (auth() && auth()->twoFactorRequired())
        auth()->clearTwoFactorState();
}

bool LoginScreenState::twoFactorRequired() const
{
    return auth() && auth()->twoFactorRequired();
}

bool LoginScreenState::resendCodeVisible() const
{
    // A totp code is generated by the user's own application, so there is nothing to send again.
    return twoFactorRequired() && auth()->twoFactorChannelText() != QLatin1String("totp");
}

QString LoginScreenState::primaryLabel() const
{
    return twoFactorRequired() ? QStringLiteral("Valider le code") : QStringLiteral("Se connecter");
}

bool LoginScreenState::restoreBlockVisible() const
{
    // Both conditions matter: a holder that is already authenticated hides the block even if a
    // check is still pending.
    return auth() && auth()->sessionValidationPending() && !auth()->isAuthenticated();
}

QString LoginScreenState::restoreTitle() const
{
    return auth() && auth()->serviceUnavailable() ? QStringLiteral("Service indisponible")
                                                  : QStringLiteral("Session à vérifier");
}

QString LoginScreenState::restoreMessage() const
{
    const QString reason = auth() && auth()->hasError() ? auth()->errorText()
                                                        : QStringLiteral("La vérification de votre session est en attente.");
    // The fixed sentence follows the reason in both cases, so its leading space is the separator.
    return reason + QStringLiteral(" Votre accès reste verrouillé ; aucune opération n’est disponible avant vérification.");
}

QString LoginScreenState::restoreButtonLabel() const
{
    return busy() ? QStringLiteral("Vérification…") : QStringLiteral("Réessayer la vérification de ma session");
}

void LoginScreenState::setFieldErrors(std::optional<QString> email, std::optional<QString> password,
                                      std::optional<QString> code)
{
    // The three errors change together under one signal; passing absent values clears the messages
    // of a previous attempt.
    if (emailError_ == email && passwordError_ == password && codeError_ == code)
        return;
    emailError_ = std::move(email);
    passwordError_ = std::move(password);
    codeError_ = std::move(code);
    Q_EMIT fieldErrorsChanged();
}

void LoginScreenState::setPendingVerificationEmail(std::optional<QString> email)
{
    if (pendingVerificationEmail_ == email)
        return;
    pendingVerificationEmail_ = std::move(email);
    Q_EMIT pendingVerificationChanged();
}

void LoginScreenState::signIn(const QString &password)
{
    // The coroutine's task is not kept: it runs on by itself, and its outcome reaches the page
    // through the banner and properties.
    handleLogin(password, false);
}

void LoginScreenState::resendCode(const QString &password)
{
    handleLogin(password, true);
}

void LoginScreenState::resendVerification(const QString &password)
{
    handleResendVerification(password);
}

void LoginScreenState::retrySession()
{
    handleRetrySession();
}

void LoginScreenState::openRegister()
{
    navigate(QStringLiteral("/register"));
}

void LoginScreenState::openDiscover()
{
    navigate(QStringLiteral("/discover"));
}

void LoginScreenState::openPhoneRecovery()
{
    navigate(QStringLiteral("/recover-phone"), QVariant(), true);
}

void LoginScreenState::openPinRecovery()
{
    navigate(QStringLiteral("/recover-phone?mode=forgot-pin"), QVariant(), true);
}

QCoro::Task<> LoginScreenState::handleLogin(QString password, bool resend)
{
    QPointer<AuthProvider> holder(auth());
    // One request at a time: a second click while the holder is loading does nothing.
    if (!holder || holder->isLoading())
        co_return;
    // Must precede the code check: the emptied field passes the rule, so a half-typed "123" cannot
    // block asking for a new code.
    if (resend)
        setCode(QString());

    // Read before the call, which can change it. Outside the second step, a leftover text in code_
    // is neither checked nor sent.
    const bool secondFactor = holder->twoFactorRequired();
    std::optional<QString> codeError;
    if (secondFactor)
        codeError = AuthFormRules::twoFactorCodeError(code_);
    // The password is checked as typed: spaces count.
    std::optional<QString> passwordError;
    if (password.isEmpty())
        passwordError = kPasswordRequired;
    std::optional<QString> emailError = Validators::email(email_);
    const bool valid = !emailError && !passwordError && !codeError;
    // All three checks are done before this point, so the user sees each wrong field at once
    // instead of one per attempt.
    setFieldErrors(std::move(emailError), std::move(passwordError), std::move(codeError));
    if (!valid) {
        setStatus(OperationFeedbackTone::Warning, QStringLiteral("Vérification requise"),
                  QStringLiteral("Complétez correctement les champs avant de continuer."));
        co_return;
    }

    // A copy of the submitted address, because the field stays editable during the wait and the
    // result must be matched to what was sent.
    const QString email = email_.trimmed();
    setStatus(OperationFeedbackTone::Pending, QStringLiteral("Connexion en cours"),
              QStringLiteral("Nous vérifions vos informations de sécurité."));
    std::optional<QString> code;
    // The code stays absent on a first sign-in, on a resend and when the field is blank. For
    // example, " 123456 " in the second step is sent as "123456".
    if (secondFactor && !resend && !code_.trimmed().isEmpty())
        code = code_.trimmed();

    QPointer<LoginScreenState> self(this);
    bool signedIn = false;
    try {
        // An exception is treated like a refusal, and the messages below then come from the
        // holder's state.
        signedIn = co_await holder->login(email, password, code);
    } catch (...) {
        signedIn = false;
    }
    password.fill(QLatin1Char('\0'));
    if (!self || !holder || holder != auth())
        co_return;

    std::optional<QString> pending;
    // If the user typed another address meanwhile, the confirmation request concerns the old one
    // and is not shown. Storing the absent value also removes a pending address left by an earlier
    // attempt.
    if (holder->emailVerificationRequired() && email_.trimmed() == email)
        pending = email;
    setPendingVerificationEmail(pending);

    // The order of the outcomes matters: success, then an address to confirm, then refusal or
    // outage, and last the request for a code, which is reached only when none of the others
    // applied.
    if (signedIn) {
        setCode(QString());
        setStatus(OperationFeedbackTone::Success, QStringLiteral("Connexion réussie"),
                  QStringLiteral("Redirection vers votre espace Zorvane…"));
        co_return;
    }
    if (pendingVerificationEmail_) {
        setCode(QString());
        setStatus(OperationFeedbackTone::Info, QStringLiteral("Adresse e-mail à confirmer"),
                  QStringLiteral("Ouvrez le lien reçu dans votre boîte e-mail et confirmez votre adresse dans le "
                                 "navigateur. Revenez ensuite vous connecter."));
        co_return;
    }
    // An outage is reported as such even in the second step, where asking for a code would
    // mislead.
    if (!holder->twoFactorRequired() || holder->serviceUnavailable()) {
        const QString message = holder->hasError() ? holder->errorText()
                                                   : QStringLiteral("Impossible de se connecter pour le moment.");
        if (holder->serviceUnavailable())
            setStatus(OperationFeedbackTone::Warning, QStringLiteral("Service indisponible"), message);
        else
            setStatus(OperationFeedbackTone::Error, QStringLiteral("Connexion refusée"), message);
        // The restore block keeps showing the holder's text while it waits.
        if (!(holder->sessionValidationPending() && !holder->isAuthenticated()))
            holder->clearError();
        co_return;
    }
    // The holder's own text, for instance about a refused code, takes precedence over the generic
    // prompts.
    QString message;
    if (holder->hasError())
        message = holder->errorText();
    else if (holder->twoFactorChannelText() == QLatin1String("totp"))
        message = QStringLiteral("Saisissez le code de votre application d’authentification.");
    else
        message = QStringLiteral("Saisissez votre code de vérification.");
    // Only an expiry the service gave is announced; it does not count down.
    if (const std::optional<int> expiry = holder->twoFactorExpiresInSeconds())
        message += QStringLiteral(" Le code expire dans %1 secondes.").arg(*expiry);
    setStatus(OperationFeedbackTone::Info, QStringLiteral("Code de vérification requis"), message);
}

QCoro::Task<> LoginScreenState::handleResendVerification(QString password)
{
    QPointer<AuthProvider> holder(auth());
    // Without a pending address there is nothing to confirm, so the call ends silently.
    if (!holder || !pendingVerificationEmail_ || holder->isLoading())
        co_return;
    if (password.isEmpty()) {
        setStatus(OperationFeedbackTone::Warning, QStringLiteral("Mot de passe requis"),
                  QStringLiteral("Saisissez le mot de passe de ce compte pour demander un nouveau lien."));
        co_return;
    }
    // Copied because an edit of the address during the wait can empty the optional.
    const QString address = *pendingVerificationEmail_;
    QPointer<LoginScreenState> self(this);
    // An absent result means the page or holder changed; false still goes on to show the failure
    // banner.
    const std::optional<bool> recorded = co_await sendConfirmationLink(address, password);
    // An answer for an address the user has since changed is dropped.
    if (!self || !recorded || pendingVerificationEmail_ != address)
        co_return;
    showConfirmationLinkResult(*recorded);
}

QCoro::Task<> LoginScreenState::handleRetrySession()
{
    QPointer<AuthProvider> holder(auth());
    if (!holder)
        co_return;
    QPointer<LoginScreenState> self(this);
    bool valid = false;
    try {
        valid = co_await holder->retrySessionRestore();
    } catch (...) {
        valid = false;
    }
    // The holder is compared again because setAuth may have replaced it during the wait, and the
    // answer would describe another session.
    if (!self || !holder || holder != auth())
        co_return;
    // A verified session does not open the application from here: the banner asks the user to
    // unlock, and this method does no navigation.
    if (valid) {
        setStatus(OperationFeedbackTone::Success, QStringLiteral("Session vérifiée"),
                  QStringLiteral("Déverrouillez Zorvane avec votre sécurité habituelle."));
    } else {
        setStatus(OperationFeedbackTone::Warning, QStringLiteral("Vérification indisponible"),
                  holder->hasError() ? holder->errorText()
                                     : QStringLiteral("La session n’a pas encore pu être vérifiée."));
    }
}
