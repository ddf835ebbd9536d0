/*
 * Takes one submission from the page, checks it and sends it to the protection service as one of
 * three calls: an emergency freeze, a recovery of password and PIN, or a reset of the PIN alone.
 * The mode flags and the freeze-or-recover choice, combined in recovery() and assisted(), decide
 * which fields are checked, which call is made and which texts are shown. submit() validates
 * first, then starts handleSubmit(), which keeps busy_ set for the whole exchange and ends in
 * done_ or errorText_. While busy_ is set, a second submission or a change of choice is ignored.
 */
#include "personal/protection/phone_recovery_screen_state.h"

#include "client/core/identifiers.h"
#include "personal/protection/account_protection_service.h"
#include "personal/protection/protection_rules.h"
#include "foundation/shell/app_constants.h"
#include "foundation/shell/wallet_app.h"
#include "platform/url_launcher.h"

#include <QJsonObject>
#include <QPointer>
#include <QRegularExpression>
#include <QUrl>

PhoneRecoveryScreenState::PhoneRecoveryScreenState(QObject *parent)
    : ProtectionPageBase(parent)
{
}

PhoneRecoveryScreenState::~PhoneRecoveryScreenState() = default;

QUrl PhoneRecoveryScreenState::supportPage()
{
    return QUrl(QStringLiteral("https://") + AppConstants::officialWebHost.toString()
                + QStringLiteral("/securite-assistance/"));
}

void PhoneRecoveryScreenState::setPinMode(bool on)
{
    if (pinMode_ == on)
        return;
    pinMode_ = on;
    Q_EMIT modeChanged();
    // recovery() falls back on assisted() as long as no choice was stored, so a mode change also
    // moves the labels, fields and guidance that are announced by formChanged.
    Q_EMIT formChanged();
}

void PhoneRecoveryScreenState::setForgotPinMode(bool on)
{
    if (forgotPinMode_ == on)
        return;
    forgotPinMode_ = on;
    Q_EMIT modeChanged();
    Q_EMIT formChanged();
}

QString PhoneRecoveryScreenState::title() const
{
    // Tested before pinMode_, here and in introText(): if both flags are set, the wording of the
    // PIN reset wins.
    if (forgotPinMode_)
        return QStringLiteral("Réinitialiser mon PIN");
    if (pinMode_)
        return QStringLiteral("Récupérer mon accès");
    return QStringLiteral("Téléphone perdu ou volé");
}

QString PhoneRecoveryScreenState::introText() const
{
    if (forgotPinMode_)
        return QStringLiteral("Après avoir vérifié votre identité, l’assistance Zorvane vous remet un jeton à usage "
                              "unique pour définir votre nouveau PIN.");
    if (pinMode_)
        return QStringLiteral("Après avoir vérifié votre identité, l’assistance Zorvane vous remet un jeton à usage "
                              "unique pour définir un nouveau mot de passe et un nouveau PIN.");
    return QStringLiteral("Le solde reste chez Zorvane. Le gel bloque les dépenses ; la récupération de l’accès et la "
                          "reprise des dépenses sont deux étapes distinctes.");
}

QString PhoneRecoveryScreenState::doneTitle() const
{
    if (forgotPinMode_)
        return QStringLiteral("Nouveau PIN enregistré");
    // recovery() is normally true in the PIN reset mode too, so that mode has to be handled before
    // this test.
    if (recovery())
        return QStringLiteral("Nouveaux codes enregistrés");
    return QStringLiteral("Demande traitée");
}

QString PhoneRecoveryScreenState::doneMessage() const
{
    if (forgotPinMode_)
        return QStringLiteral("Reconnectez-vous avec votre mot de passe habituel. Les dépenses restent gelées pendant "
                              "au moins 24 heures, puis un autre responsable doit autoriser leur reprise.");
    if (recovery())
        return QStringLiteral("Reconnectez-vous avec votre nouveau mot de passe. Les dépenses restent gelées jusqu’à "
                              "la validation d’un autre responsable, au moins 24 heures après cette étape.");
    // The wording stays conditional because handleSubmit() does not look at what report() returns:
    // all that is known here is that the call ended without an exception.
    return QStringLiteral("Si le code de secours correspond au compte, les dépenses sont gelées et les sessions "
                          "révoquées. Contactez l’assistance Zorvane pour confirmer la protection et faire vérifier "
                          "votre identité.");
}

QString PhoneRecoveryScreenState::guidance() const
{
    if (assisted())
        return QString();
    return recovery() ? QStringLiteral("Après vérification de votre identité, saisissez le jeton remis par "
                                       "l’assistance. Il est valable une seule fois.")
                      : QStringLiteral("Utilisez un code de secours conservé avant la perte. Sans ce code, contactez "
                                       "l’assistance pour un gel après contrôle.");
}

QString PhoneRecoveryScreenState::codeLabel() const
{
    return recovery() ? QStringLiteral("Jeton de récupération de l’assistance") : QStringLiteral("Code de secours");
}

QString PhoneRecoveryScreenState::submitLabel() const
{
    if (busy_)
        return QStringLiteral("Vérification…");
    if (forgotPinMode_)
        return QStringLiteral("Enregistrer mon nouveau PIN");
    if (recovery())
        return QStringLiteral("Enregistrer mes nouveaux codes");
    return QStringLiteral("Demander le gel d’urgence");
}

void PhoneRecoveryScreenState::setError(const QString &text)
{
    if (errorText_ == text)
        return;
    errorText_ = text;
    Q_EMIT formChanged();
}

void PhoneRecoveryScreenState::clearFieldErrors()
{
    bool moved = false;
    // assign() stands to the left of || so that it runs for each field; the other way round, the
    // first change would short-circuit the rest and leave old messages on screen.
    for (QString *field : {&emailError_, &codeError_, &reasonError_, &passwordError_, &confirmationError_, &pinError_,
                           &pinConfirmationError_})
        moved = assign(*field, QString()) || moved;
    if (moved)
        Q_EMIT fieldErrorsChanged();
}

void PhoneRecoveryScreenState::chooseRecovery(bool value)
{
    if (busy_ || assisted())
        return;
    // A stored choice overrides the default taken from the mode: false gives the freeze form, true
    // the token form. The secrets are emptied because the same code field serves both, and a
    // backup code must not stay there to be sent as a support token.
    recovery_ = value;
    errorText_.clear();
    clearFieldErrors();
    Q_EMIT secretsCleared();
    Q_EMIT formChanged();
}

void PhoneRecoveryScreenState::enterToken()
{
    if (busy_ || !forgotPinMode_)
        return;
    errorText_.clear();
    // This flag turns showRequestForm() off, which is what lets submit() go through in the PIN
    // reset mode.
    tokenEntry_ = true;
    Q_EMIT formChanged();
}

void PhoneRecoveryScreenState::requestAgain()
{
    if (busy_ || !forgotPinMode_ || !tokenEntry_)
        return;
    Q_EMIT secretsCleared();
    clearFieldErrors();
    errorText_.clear();
    tokenEntry_ = false;
    Q_EMIT formChanged();
}

bool PhoneRecoveryScreenState::validate(const QString &email, const QString &code, const QString &reason,
                                        const QString &password, const QString &confirmation, const QString &pin,
                                        const QString &pinConfirmation)
{
    // Errors are gathered in locals with no early return, so the user sees all the problems of the
    // form at once, and a field that is now correct loses its old message.
    const bool freeze = !recovery();
    QString emailError;
    QString codeError;
    QString reasonError;
    QString passwordError;
    QString confirmationError;
    QString pinError;
    QString pinConfirmationError;
    if (freeze && !email.contains(QLatin1Char('@')))
        emailError = QStringLiteral("Saisissez votre e-mail.");
    // Only the PIN reset checks the shape of the token here; a backup code or an account recovery
    // token just has to be non-blank, and the service judges the rest.
    if (code.trimmed().isEmpty())
        codeError = QStringLiteral("Ce code est nécessaire.");
    else if (forgotPinMode_ && !ProtectionRules::isPinRecoveryToken(code.trimmed()))
        codeError = QStringLiteral("Saisissez le jeton de récupération du PIN.");
    if (freeze && !ProtectionRules::hasReason(reason))
        reasonError = QStringLiteral("Décrivez brièvement la situation (10 caractères minimum).");
    if (showPasswords()) {
        const qsizetype length = ProtectionRules::characterCount(password);
        // Both bounds are included: 8 and 72 characters pass, 7 and 73 do not. The password is
        // measured untrimmed, just as it is sent.
        if (length < 8 || length > 72)
            passwordError = QStringLiteral("Utilisez entre 8 et 72 caractères.");
        if (confirmation != password)
            confirmationError = QStringLiteral("Les mots de passe diffèrent.");
    }
    // Both recovery forms need a PIN, whereas the password block above is skipped for the PIN
    // reset.
    if (!freeze) {
        if (!isValidTransactionPin(pin))
            pinError = QStringLiteral("Saisissez exactement quatre chiffres.");
        if (pinConfirmation != pin)
            pinConfirmationError = QStringLiteral("Les PIN diffèrent.");
    }
    bool moved = assign(emailError_, emailError);
    moved = assign(codeError_, codeError) || moved;
    moved = assign(reasonError_, reasonError) || moved;
    moved = assign(passwordError_, passwordError) || moved;
    moved = assign(confirmationError_, confirmationError) || moved;
    moved = assign(pinError_, pinError) || moved;
    moved = assign(pinConfirmationError_, pinConfirmationError) || moved;
    if (moved)
        Q_EMIT fieldErrorsChanged();
    return emailError.isEmpty() && codeError.isEmpty() && reasonError.isEmpty() && passwordError.isEmpty()
        && confirmationError.isEmpty() && pinError.isEmpty() && pinConfirmationError.isEmpty();
}

void PhoneRecoveryScreenState::submit(const QString &email, const QString &code, const QString &reason,
                                      const QString &password, const QString &confirmation, const QString &pin,
                                      const QString &pinConfirmation)
{
    // done_ is never set back, so one success ends the submissions of this state. While the
    // request form is shown there is no token to send yet, so the call is ignored as well.
    if (busy_ || done_ || showRequestForm())
        return;
    if (!validate(email, code, reason, password, confirmation, pin, pinConfirmation))
        return;
    // The password is passed untrimmed, since a space can be part of it. The task is not awaited:
    // it goes on after this method returns, and its outcome reaches the page through formChanged.
    handleSubmit(email.trimmed(), code.trimmed(), reason.trimmed(), password, pin);
}

// The parameters are values because the coroutine outlives the references its caller holds. The
// state can be destroyed during a co_await, so members are used again only after self was checked.
QCoro::Task<> PhoneRecoveryScreenState::handleSubmit(QString email, QString code, QString reason, QString password,
                                                     QString pin)
{
    QPointer<PhoneRecoveryScreenState> self(this);
    QPointer<AuthProvider> holder(auth());
    std::optional<QString> signedInUser;
    qint64 generation = 0;
    // The user and the session generation are noted before the request, as either can change while
    // the answer is awaited.
    if (forgotPinMode_ && holder && !holder->userIdText().isEmpty()) {
        signedInUser = holder->userIdText();
        generation = holder->sessionGeneration();
    }
    busy_ = true;
    errorText_.clear();
    Q_EMIT formChanged();
    // The mode is read once, before the wait, so the steps after the answer match the call that
    // was really made even if a mode property is set meanwhile.
    const bool forgotPin = forgotPinMode_;
    const bool recovering = recovery();
    std::shared_ptr<AccountProtectionService> client = service();
    std::exception_ptr failure;
    QJsonObject answer;
    try {
        if (forgotPin)
            answer = co_await client->recoverPin(code, pin);
        else if (recovering)
            co_await client->recover(code, password, pin);
        else
            co_await client->report(email, code, reason);
    } catch (...) {
        // The exception is kept instead of handled here, so that the wiping and the self check
        // below run alike on success and on failure.
        failure = std::current_exception();
    }
    // Comes before the self check, so that the coroutine's own copies are wiped even when the page
    // is gone.
    wipe(code);
    wipe(password);
    wipe(pin);
    if (!self)
        co_return;
    // Every attempt empties the secrets; the e-mail and reason stay.
    Q_EMIT secretsCleared();
    // The local session is dropped only if it is still the one noted at the start and belongs to
    // the account that was reset. With user 42 and generation 3 noted, an answer for user 57 or a
    // generation that has moved to 4 leaves it alone. toVariant() lets user_id be a JSON number or
    // a string.
    if (!failure && forgotPin && holder && signedInUser
        && answer.value(QLatin1String("user_id")).toVariant().toString() == *signedInUser
        && holder->userIdText() == *signedInUser && holder->sessionGeneration() == generation) {
        // The service revoked the sessions of the account whose PIN it reset:
        // this device drops its own.
        try {
            // A failure is ignored: the PIN is already reset, so the screen must still reach its
            // done state.
            co_await holder->discardRevokedSession();
        } catch (...) {
        }
        if (!self)
            co_return;
    }
    // Cleared only after the session was dealt with, so no new attempt can start in between.
    busy_ = false;
    if (failure) {
        errorText_ = failureText(failure);
    } else {
        done_ = true;
        clearFieldErrors();
    }
    Q_EMIT formChanged();
}

void PhoneRecoveryScreenState::onBackground()
{
    // A running attempt has its own copies of the values and empties the fields when it ends.
    if (!busy_)
        Q_EMIT secretsCleared();
}

void PhoneRecoveryScreenState::contactSupport()
{
    if (busy_)
        return;
    WalletApp *app = WalletApp::current();
    UrlLauncher *launcher = app ? app->urlLauncher() : nullptr;
    // Without an application or a launcher, or when opening fails, the user still gets the web
    // host as text below.
    if (launcher && launcher->openUrl(supportPage()))
        return;
    setError(QStringLiteral("Ouvrez la rubrique Sécurité et assistance sur ") + AppConstants::officialWebHost.toString()
             + QLatin1Char('.'));
}

void PhoneRecoveryScreenState::openPasswordRecovery()
{
    if (!busy_)
        navigate(QStringLiteral("/recover-phone?mode=pin"), true);
}

void PhoneRecoveryScreenState::back()
{
    // Leaving does not wait for busy_, so the page may close during an attempt; handleSubmit()
    // allows for that through self.
    if (assisted())
        goBack(QStringLiteral("/login"));
    else
        navigate(QStringLiteral("/login"), false);
}

void PhoneRecoveryScreenState::backToLogin()
{
    navigate(QStringLiteral("/login"), false);
}
