/*
 * Drives a two-step dialog: submit first asks for a recovery token, then, once tokenRequested_ is
 * set, sends that token with the new password. Both steps are coroutines that remember the value
 * of opening_ before waiting and drop their answer if it has moved since. openWith resets
 * everything for a new round, and stateChanged covers all the display properties except the
 * address and the token.
 */
#include "forgot_password_dialog_state.h"

#include "foundation/auth/auth_provider.h"

#include <QTimer>

ForgotPasswordDialogState::ForgotPasswordDialogState(QObject *parent)
    : QObject(parent)
{
}

ForgotPasswordDialogState::~ForgotPasswordDialogState() = default;

void ForgotPasswordDialogState::setAuth(AuthProvider *auth)
{
    if (auth_ == auth)
        return;
    auth_ = auth;
    Q_EMIT authChanged();
}

void ForgotPasswordDialogState::setEmail(const QString &email)
{
    if (email_ == email)
        return;
    email_ = email;
    Q_EMIT emailChanged();
}

void ForgotPasswordDialogState::setToken(const QString &token)
{
    if (token_ == token)
        return;
    token_ = token;
    Q_EMIT tokenChanged();
}

QString ForgotPasswordDialogState::messageTitle() const
{
    switch (tone_) {
    case OperationFeedbackTone::Error:
        return QStringLiteral("Erreur");
    case OperationFeedbackTone::Success:
        return QStringLiteral("Information");
    default:
        return QStringLiteral("Action requise");
    }
}

QString ForgotPasswordDialogState::actionLabel() const
{
    return tokenRequested_ ? QStringLiteral("Réinitialiser") : QStringLiteral("Demander");
}

void ForgotPasswordDialogState::openWith(const QString &email)
{
    // Moving the counter also cuts off a request still running from before, which is why busy_ can
    // be cleared here.
    ++opening_;
    open_ = true;
    busy_ = false;
    tokenRequested_ = false;
    message_.clear();
    tone_ = OperationFeedbackTone::Info;
    setEmail(email.trimmed());
    setToken(QString());
    Q_EMIT stateChanged();
}

void ForgotPasswordDialogState::markClosed()
{
    if (!open_)
        return;
    open_ = false;
    busy_ = false;
    // Closing counts too. A request sent at opening 1 sees 2 after the close and 3 after a
    // reopening, so open_ being true again does not let its answer through.
    ++opening_;
    Q_EMIT stateChanged();
}

void ForgotPasswordDialogState::setMessage(OperationFeedbackTone::Tone tone, const QString &message)
{
    tone_ = tone;
    message_ = message;
    Q_EMIT stateChanged();
}

void ForgotPasswordDialogState::submit(const QString &newPassword)
{
    if (tokenRequested_)
        resetPassword(newPassword);
    else
        requestReset();
}

QCoro::Task<> ForgotPasswordDialogState::requestReset()
{
    QPointer<AuthProvider> holder(auth_);
    // busy_ keeps a second click from sending a parallel request.
    if (!open_ || busy_ || !holder)
        co_return;
    const QString email = email_.trimmed();
    if (email.isEmpty()) {
        setMessage(OperationFeedbackTone::Warning, QStringLiteral("Saisissez votre adresse e-mail pour continuer."));
        co_return;
    }
    busy_ = true;
    Q_EMIT stateChanged();
    const quint64 opening = opening_;
    QPointer<ForgotPasswordDialogState> self(this);
    std::optional<QJsonObject> answer;
    try {
        answer = co_await holder->forgotPassword(email);
    } catch (...) {
        answer.reset();
    }
    // self comes first: if the dialog state was destroyed during the wait, the members after it
    // must not be read.
    if (!self || !open_ || opening != opening_)
        co_return;
    busy_ = false;
    // Without an answer the dialog stays on the first step, so the same button asks again.
    tokenRequested_ = answer.has_value();
    if (answer) {
        setMessage(OperationFeedbackTone::Success,
                   QStringLiteral("Si votre compte existe, consultez votre e-mail. Ouvrez le lien de réinitialisation "
                                  "s’il est proposé ou recopiez le jeton dans le champ ci-dessous."));
    } else {
        // The holder may have gone during the wait, hence the test before reading its error.
        setMessage(OperationFeedbackTone::Error, holder && holder->hasError() ? holder->errorText()
                                                                              : QStringLiteral("Demande impossible."));
    }
}

QCoro::Task<> ForgotPasswordDialogState::resetPassword(QString newPassword)
{
    QPointer<AuthProvider> holder(auth_);
    if (!open_ || busy_ || !holder)
        co_return;
    const QString token = token_.trimmed();
    // toUcs4 counts code points, not UTF-16 units: a password of seven emoji has 14 units but
    // counts as 7 and is refused. Spaces in the password count, while the token is trimmed.
    if (token.isEmpty() || newPassword.toUcs4().size() < 8) {
        setMessage(OperationFeedbackTone::Warning,
                   QStringLiteral("Entrez le jeton de récupération et un mot de passe valide."));
        co_return;
    }
    busy_ = true;
    Q_EMIT stateChanged();
    const quint64 opening = opening_;
    QPointer<ForgotPasswordDialogState> self(this);
    bool reset = false;
    try {
        reset = co_await holder->resetPassword(newPassword, token);
    } catch (...) {
        reset = false;
    }
    newPassword.fill(QLatin1Char('\0'));
    if (!self || !open_ || opening != opening_)
        co_return;
    busy_ = false;
    // A failure keeps the token and the second step, so the user can correct and submit again.
    if (!reset) {
        setMessage(OperationFeedbackTone::Error, holder && holder->hasError()
                                                     ? holder->errorText()
                                                     : QStringLiteral("Réinitialisation impossible."));
        co_return;
    }
    setMessage(OperationFeedbackTone::Success, QStringLiteral("Mot de passe réinitialisé avec succès."));
    // The delay leaves the success message readable. With this as context, the timer's call is
    // dropped if the object is destroyed, and the counter check ignores a dialog closed or
    // reopened within the delay.
    QTimer::singleShot(closeDelayMs, this, [this, opening] {
        if (open_ && opening == opening_)
            Q_EMIT closeRequested();
    });
}
