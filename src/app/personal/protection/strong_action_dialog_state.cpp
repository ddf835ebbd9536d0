/*
 * Takes one strong action from the typed fields to its result. A session notification has to come
 * first: it fixes the viewer key and the actor, and until then submit() does nothing. submit()
 * checks the fields at once, then handleSubmit() waits for the service and either asks to close,
 * as after a freeze, or stores the codes until finish() finds them acknowledged. The flags
 * opened_, busy_ and ended_ gate these steps; ended_ is never reset, so a dialog whose session
 * moved takes no further submission.
 */
#include "personal/protection/strong_action_dialog_state.h"

#include "client/core/identifiers.h"
#include "client/core/wallet_exception.h"
#include "personal/protection/account_protection_service.h"
#include "personal/protection/phone_protection_screen_state.h"
#include "personal/protection/protection_rules.h"

#include <QJsonArray>

StrongActionDialogState::StrongActionDialogState(QObject *parent)
    : ProtectionPageBase(parent)
{
}

StrongActionDialogState::~StrongActionDialogState()
{
    // The object can be destroyed while codes are still on display, so they are wiped here as
    // well.
    forgetCodes();
}

// Returns null once the screen object is destroyed, since screen_ is a QPointer and does not keep
// it alive.
PhoneProtectionScreenState *StrongActionDialogState::screen() const
{
    return screen_.data();
}

void StrongActionDialogState::setScreen(PhoneProtectionScreenState *screen)
{
    if (screen_ == screen)
        return;
    screen_ = screen;
    if (screen_)
        shareFrom(*screen_);
    Q_EMIT screenChanged();
}

void StrongActionDialogState::setFreeze(bool freeze)
{
    // The kind of action stays fixed while a request runs, so the title and button keep describing
    // the action that was sent.
    if (freeze_ == freeze || busy_)
        return;
    freeze_ = freeze;
    Q_EMIT changed();
}

void StrongActionDialogState::setAcknowledged(bool on)
{
    if (acknowledged_ == on)
        return;
    acknowledged_ = on;
    Q_EMIT changed();
}

QString StrongActionDialogState::title() const
{
    if (ended_)
        return QStringLiteral("Session terminée");
    if (hasCodes())
        return QStringLiteral("Vos codes de secours");
    return freeze_ ? QStringLiteral("Confirmer le gel d’urgence") : QStringLiteral("Confirmer votre identité");
}

QString StrongActionDialogState::introText() const
{
    if (ended_)
        return QStringLiteral("Les codes de secours ne sont plus affichés.");
    if (hasCodes())
        return QStringLiteral("Affichage unique. Notez ces codes et conservez-les ailleurs que sur ce téléphone. "
                              "Chaque code ne fonctionne qu’une fois.");
    return freeze_ ? QStringLiteral("Cette action bloque les sorties d’argent et ferme toutes vos sessions. Elle "
                                    "conserve votre solde.")
                   : QStringLiteral("Votre mot de passe et votre PIN Zorvane sont nécessaires.");
}

QString StrongActionDialogState::mainLabel() const
{
    if (hasCodes())
        return QStringLiteral("Terminer");
    return freeze_ ? QStringLiteral("Geler et me déconnecter") : QStringLiteral("Créer les codes");
}

void StrongActionDialogState::onAuthNotified()
{
    if (ended_ || !auth())
        return;
    const QString key = viewerKey(auth());
    // The first call that finds a provider opens the dialog; later ones only compare with what it
    // recorded. A session already locked or signed out at that moment ends the dialog straight
    // away.
    if (!opened_) {
        // The dialog belongs to the session it was opened in.
        opened_ = true;
        viewer_ = key;
        actor_ = auth()->userIdText();
        if (!auth()->isAuthenticated() || auth()->isLocked())
            end();
        else
            Q_EMIT changed();
        return;
    }
    if (key != viewer_ || !auth()->isAuthenticated() || auth()->isLocked())
        end();
}

void StrongActionDialogState::end()
{
    // Ends once, so a later notification does not empty the fields again. A request in flight is
    // not cancelled: busy_ stays set until handleSubmit() resumes, sees ended_ and wipes the codes
    // it received.
    if (ended_)
        return;
    ended_ = true;
    forgetCodes();
    errorText_.clear();
    Q_EMIT secretsCleared();
    Q_EMIT changed();
}

void StrongActionDialogState::forgetCodes()
{
    for (QString &code : codes_)
        wipe(code);
    codes_.clear();
}

void StrongActionDialogState::onBackground()
{
    // During a request the fields are left alone, because handleSubmit() decides at its end which
    // of them to empty.
    if (!busy_)
        Q_EMIT secretsCleared();
}

// Rethrowing is how the type held by an exception_ptr is examined. Failures of other types, and
// wallet errors with other codes, fall through to nullopt.
std::optional<bool> StrongActionDialogState::refusedSecret(const std::exception_ptr &failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const WalletException &error) {
        if (error.hasErrorCode(u"invalid_password"))
            return true;
        if (error.hasErrorCode(u"transaction_pin_invalid") || error.hasErrorCode(u"invalid_pin"))
            return false;
    } catch (...) {
    }
    return std::nullopt;
}

void StrongActionDialogState::submit(const QString &password, const QString &pin, const QString &reason)
{
    // The hasCodes() test keeps a second request from replacing codes that are still on display.
    if (busy_ || ended_ || hasCodes() || !opened_)
        return;
    // All three messages are worked out before returning, so an empty password and a bad PIN show
    // together. An empty message means the field passed.
    passwordError_ = password.isEmpty() ? QStringLiteral("Champ obligatoire.") : QString();
    pinError_ = isValidTransactionPin(pin) ? QString() : QStringLiteral("Saisissez votre PIN à 4 chiffres.");
    // Only a freeze needs a reason; when codes are created the text is neither checked nor sent.
    reasonError_ = freeze_ && !ProtectionRules::hasReason(reason)
        ? QStringLiteral("Précisez le motif (10 caractères minimum).")
        : QString();
    Q_EMIT changed();
    if (!passwordError_.isEmpty() || !pinError_.isEmpty() || !reasonError_.isEmpty())
        return;
    handleSubmit(password, pin, reason.trimmed());
}

// The parameters are taken by value because the coroutine outlives the call to submit(), whose
// references may be gone after the first wait.
QCoro::Task<> StrongActionDialogState::handleSubmit(QString password, QString pin, QString reason)
{
    QPointer<StrongActionDialogState> self(this);
    busy_ = true;
    errorText_.clear();
    Q_EMIT changed();
    // These copies and the shared service pointer stay usable if the dialog is destroyed during
    // the wait.
    const QString viewer = viewer_;
    const QString actor = actor_;
    const bool freezing = freeze_;
    std::shared_ptr<AccountProtectionService> client = service();
    std::exception_ptr failure;
    QStringList codes;
    try {
        if (freezing) {
            co_await client->freezeSelf(password, pin, reason, actor);
        } else {
            const QJsonObject reply = co_await client->generateCodes(password, pin, actor);
            // The codes may come under either key, the first one preferred. An entry sent as a
            // number is turned into text, so 123456 becomes "123456".
            const QJsonValue listed = reply.contains(QLatin1String("recovery_codes"))
                ? reply.value(QLatin1String("recovery_codes"))
                : reply.value(QLatin1String("codes"));
            const QJsonArray list = listed.toArray();
            for (const QJsonValue &code : list)
                codes.append(code.isString() ? code.toString() : code.toVariant().toString());
            // A reply without usable codes is treated as a failure; otherwise the form would come
            // back with neither codes nor an error.
            if (!listed.isArray() || codes.isEmpty())
                throw std::runtime_error("no recovery codes");
        }
    } catch (...) {
        failure = std::current_exception();
    }
    wipe(password);
    wipe(pin);
    // With the dialog gone, nobody can show the codes, so the local copies are wiped and no member
    // is touched.
    if (!self) {
        for (QString &code : codes)
            wipe(code);
        co_return;
    }
    busy_ = false;
    // A refusal about the password or the PIN empties that one only; any
    // other end of the attempt empties both.
    const std::optional<bool> passwordRefused = failure ? refusedSecret(failure) : std::nullopt;
    // This tests whether there is an answer, not its value: a refused PIN holds false, enters this
    // branch and emits secretRefused(false, true).
    if (passwordRefused)
        Q_EMIT secretRefused(*passwordRefused, !*passwordRefused);
    else
        Q_EMIT secretsCleared();
    if (failure) {
        // end() has already cleared the error, and a late failure must not bring one back.
        if (!ended_)
            errorText_ = failureText(failure);
        Q_EMIT changed();
        co_return;
    }
    if (freezing) {
        Q_EMIT changed();
        Q_EMIT closeRequested(true);
        co_return;
    }
    // Codes asked for by one session are never shown to another.
    if (ended_ || viewerKey(auth()) != viewer) {
        for (QString &code : codes)
            wipe(code);
        Q_EMIT changed();
        co_return;
    }
    codes_ = codes;
    Q_EMIT changed();
}

void StrongActionDialogState::finish()
{
    if (hasCodes() && acknowledged_ && !busy_)
        Q_EMIT closeRequested(true);
}

void StrongActionDialogState::cancel()
{
    // An ended dialog may be left even while its request is still running, so canClose() is not
    // asked.
    if (ended_) {
        Q_EMIT closeRequested(false);
        return;
    }
    // Leaving with acknowledged codes reports true, because they were created; before any codes it
    // reports false.
    if (canClose())
        Q_EMIT closeRequested(hasCodes());
}
