/*
 * Collects a new PIN twice from a keypad or keyboard, asks for the current one when there is one,
 * and has the auth provider change it. Digits fill pin_, then confirmPin_ once confirming_ is set;
 * a complete confirmation starts submitTimer_, whose timeout leads to verifyAndSave().
 * boundSession_ holds the session the entries belong to, and flow_ is raised when that session
 * changes, so a save still waiting knows it is out of date. Replacing a PIN ends in a sign-out,
 * while setting a first one keeps the session and leaves the page after a delay.
 */
#include "personal/security/change_pin_screen_state.h"

#include "client/core/secret_text.h"

#include "foundation/auth/auth_provider.h"
#include "foundation/auth/pin_dialog.h"
#include "client/core/identifiers.h"
#include "client/core/wallet_exception.h"
#include "widgets/operation_feedback_host.h"

#include <QPointer>

using namespace std::chrono_literals;

namespace {

const QString kStartTitle = QStringLiteral("Nouveau code PIN");
const QString kStartMessage = QStringLiteral("Saisissez un code PIN à quatre chiffres.");

} // namespace

ChangePinScreenState::ChangePinScreenState(QObject *parent)
    : SettingsPageBase(parent)
{
    setStatus(OperationFeedbackTone::Info, kStartTitle, kStartMessage);
}

ChangePinScreenState::~ChangePinScreenState()
{
    if (submitTimer_)
        submitTimer_->stop();
    if (leaveTimer_)
        leaveTimer_->stop();
    wipeSecret(pin_);
    wipeSecret(confirmPin_);
}

QString ChangePinScreenState::panelTitle() const
{
    return confirming_ ? QStringLiteral("Confirmez le code PIN") : QStringLiteral("Définissez un code PIN");
}

// An unknown status counts as no PIN here, so recovery is offered only once the provider reports
// one as present.
bool ChangePinScreenState::forgotPinAvailable() const
{
    return auth() && auth()->transactionPinStatus() == TransactionPinStatus::present;
}

void ChangePinScreenState::setRouteCurrent(bool current)
{
    if (routeCurrent_ == current)
        return;
    routeCurrent_ = current;
    Q_EMIT routeCurrentChanged();
}

bool ChangePinScreenState::submitPending() const
{
    return submitTimer_ && submitTimer_->isActive();
}

// Both timers are created together, so testing submitTimer_ is enough, and leaveTimer_ may be used
// without a check after this call.
void ChangePinScreenState::ensureTimers()
{
    if (submitTimer_)
        return;
    submitTimer_ = makeTimer();
    leaveTimer_ = makeTimer();
    connect(submitTimer_, &OneShotTimer::timeout, this, &ChangePinScreenState::onSubmitTimer);
    connect(leaveTimer_, &OneShotTimer::timeout, this, [this] {
        if (sameSession())
            Q_EMIT leaveRequested();
    });
}

ChangePinScreenState::Session ChangePinScreenState::currentSession() const
{
    const AuthProvider *holder = auth();
    return holder ? Session{holder->userIdText(), holder->userTypeText()} : Session{};
}

// Stricter than comparing ids: a locked or signed-out session is not the same one, even for the
// same user.
bool ChangePinScreenState::sameSession() const
{
    const AuthProvider *holder = auth();
    return holder && boundSession_ && *boundSession_ == currentSession() && holder->isAuthenticated()
        && !holder->isLocked();
}

void ChangePinScreenState::onAuthNotified()
{
    SettingsPageBase::onAuthNotified();
    // After a replacement the sign-out is the expected end, not a change.
    if (!auth() || replaced_)
        return;
    // The first notification with a provider only binds the session; there is nothing earlier to
    // compare it with.
    if (!boundSession_ || sameSession()) {
        boundSession_ = currentSession();
        return;
    }
    // Another session (or a lock): nothing typed before it goes on.
    ensureTimers();
    submitTimer_->stop();
    leaveTimer_->stop();
    // A verifyAndSave() suspended at this moment compares its own copy of flow_ and stops, even if
    // the first user is back by the time it resumes.
    ++flow_;
    emptyEntries();
    setBusy(false);
    setStatus(OperationFeedbackTone::Info, QStringLiteral("Session modifiée"),
              QStringLiteral("Recommencez la modification du PIN dans votre session actuelle."));
    // Binding the new session lets the user start again at once; after a lock, the same user fits
    // again once unlocked.
    boundSession_ = currentSession();
}

void ChangePinScreenState::emptyEntries()
{
    wipeSecret(pin_);
    wipeSecret(confirmPin_);
    confirming_ = false;
    Q_EMIT entryChanged();
}

void ChangePinScreenState::setBusy(bool busy)
{
    if (busy_ == busy)
        return;
    busy_ = busy;
    Q_EMIT entryChanged();
    Q_EMIT authStateChanged();
}

void ChangePinScreenState::pressDigit(const QString &digit)
{
    if (digit.size() != 1 || digit.at(0) < QLatin1Char('0') || digit.at(0) > QLatin1Char('9'))
        return;
    // The reference picks the entry being typed. A fifth digit is dropped, so neither entry grows
    // past four.
    QString &entry = confirming_ ? confirmPin_ : pin_;
    if (busy_ || entry.size() >= 4)
        return;
    ensureTimers();
    entry.append(digit);
    if (confirming_) {
        // The save waits for submitDelay instead of starting on the last digit, which leaves time
        // for a backspace to cancel it.
        if (isValidTransactionPin(confirmPin_))
            submitTimer_->start(submitDelay);
    } else if (isValidTransactionPin(pin_)) {
        // The digit that completes the first entry switches the target: after 1, 2, 3, 4 the next
        // digit lands in confirmPin_.
        confirming_ = true;
        setStatus(OperationFeedbackTone::Info, QStringLiteral("Confirmation requise"),
                  QStringLiteral("Entrez une seconde fois le code PIN pour valider."));
    }
    Q_EMIT entryChanged();
}

void ChangePinScreenState::backspace()
{
    if (busy_)
        return;
    ensureTimers();
    // A complete confirmation may already have armed the timer, and the shortened entry must not
    // be submitted.
    submitTimer_->stop();
    // With "12" in the confirmation, two presses empty it, a third returns to the first entry, and
    // a fourth removes that entry's last digit.
    if (confirming_) {
        if (confirmPin_.isEmpty())
            confirming_ = false; // the first entry keeps its four digits
        else
            confirmPin_.chop(1);
    } else if (!pin_.isEmpty()) {
        pin_.chop(1);
    }
    Q_EMIT entryChanged();
}

// Returns true for keys this page handles, even when the press has no effect, such as Enter on an
// incomplete entry; other keys are left to the caller.
bool ChangePinScreenState::handleKey(int key, const QString &text)
{
    if (text.size() == 1 && text.at(0) >= QLatin1Char('0') && text.at(0) <= QLatin1Char('9')) {
        pressDigit(text);
        return true;
    }
    if (key == Qt::Key_Backspace) {
        backspace();
        return true;
    }
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        if (!busy_ && confirming_ && isValidTransactionPin(confirmPin_)) {
            ensureTimers();
            // Enter skips the delay, so the timer is stopped first to avoid a second submission of
            // the same entry.
            submitTimer_->stop();
            onSubmitTimer();
        }
        return true;
    }
    return false;
}

void ChangePinScreenState::resetFlow()
{
    if (busy_)
        return;
    ensureTimers();
    submitTimer_->stop();
    emptyEntries();
    setStatus(OperationFeedbackTone::Info, kStartTitle, kStartMessage);
}

void ChangePinScreenState::openPinRecovery()
{
    if (busy_ || !forgotPinAvailable())
        return;
    // The typed digits are wiped before the page is left for recovery.
    resetFlow();
    navigate(QStringLiteral("/recover-phone?mode=forgot-pin"), QVariant(), true);
}

void ChangePinScreenState::onSubmitTimer()
{
    // Checked again at the timeout because the page may have been covered, the entry shortened or
    // the session changed since the timer was started.
    if (!routeCurrent_ || busy_ || !isValidTransactionPin(confirmPin_) || !sameSession())
        return;
    verifyAndSave();
}

QCoro::Task<std::optional<QString>> ChangePinScreenState::askCurrentPin()
{
    if (asker_) {
        // The callable is copied into the coroutine so that it stays alive through the wait,
        // whatever happens to the member.
        CurrentPinAsker asker = asker_;
        co_return co_await asker();
    }
    const PinValidator validator = PinDialogState::acceptWellFormed();
    const QString title = QStringLiteral("PIN actuel");
    const std::optional<QString> subtitle = QStringLiteral("Confirmez le code actuel pour le remplacer.");
    std::optional<PinValidationResult> result = co_await showPinDialog(this, validator, title, subtitle);
    // A closed dialog without a result means the user cancelled, which the caller treats apart
    // from a failure.
    if (!result)
        co_return std::nullopt;
    co_return std::move(result->pin);
}

QCoro::Task<> ChangePinScreenState::verifyAndSave()
{
    if (pin_ != confirmPin_) {
        // Only the confirmation is emptied and confirming_ stays set: after 1234 and 1243 the user
        // retypes the second entry, not both.
        wipeSecret(confirmPin_);
        Q_EMIT entryChanged();
        setStatus(OperationFeedbackTone::Error, QStringLiteral("Code PIN invalide"),
                  QStringLiteral("Les deux codes ne correspondent pas. Réessayez."));
        co_return;
    }
    setBusy(true);
    setStatus(OperationFeedbackTone::Pending, QStringLiteral("Enregistrement"),
              QStringLiteral("Mise à jour du code PIN en cours…"));
    QPointer<ChangePinScreenState> self(this);
    QPointer<AuthProvider> holder(auth());
    const quint64 flow = flow_;
    // To be called after each wait, before touching the page. self is tested first, as the other
    // tests read members of a page that may be gone.
    const auto valid = [&self, &holder, flow] {
        return self && holder && self->flow_ == flow && self->auth() == holder && self->sameSession();
    };
    // A session change wipes pin_ during a wait, so the request works on its own copy, which each
    // exit must wipe.
    QString newPin = pin_;
    std::optional<QString> currentPin;
    QString failure;
    bool failed = false;
    try {
        // Whether the current PIN must be asked depends on this status, so an unknown one is
        // refreshed first, and the change is given up if it stays unknown.
        if (holder->transactionPinStatus() == TransactionPinStatus::unknown) {
            co_await holder->refreshTransactionPinStatus();
            if (!valid()) {
                wipeSecret(newPin);
                co_return;
            }
            if (holder->transactionPinStatus() == TransactionPinStatus::unknown)
                throw WalletException(QStringLiteral("Impossible de vérifier le statut du PIN. Réessayez lorsque la "
                                                     "connexion sera disponible."));
        }
        if (holder->transactionPinStatus() == TransactionPinStatus::present) {
            currentPin = co_await askCurrentPin();
            if (!valid()) {
                wipeSecret(newPin);
                if (currentPin)
                    wipeSecret(*currentPin);
                co_return;
            }
            // Cancelling keeps pin_ and releases the keypad; typing the confirmation again starts
            // a new attempt.
            if (!currentPin) {
                wipeSecret(newPin);
                setBusy(false);
                wipeSecret(confirmPin_);
                Q_EMIT entryChanged();
                setStatus(OperationFeedbackTone::Info, QStringLiteral("Modification annulée"),
                          QStringLiteral("Confirmez de nouveau le nouveau PIN pour réessayer."));
                co_return;
            }
        }
        // No current PIN means a first PIN is being set, and the session then goes on.
        const bool replacing = currentPin.has_value();
        co_await holder->changePin(newPin, currentPin);
        wipeSecret(newPin);
        if (currentPin)
            wipeSecret(*currentPin);
        if (!valid())
            co_return;
        if (replacing) {
            // The service has closed the session: this device signs out.
            const QString message = QStringLiteral("PIN modifié. Le compte est protégé pendant 24 heures. "
                                                   "Reconnectez-vous pour accéder à l’assistance.");
            // Set before the session is discarded, so that onAuthNotified() does not present the
            // sign-out as a changed session. busy_ stays true on purpose of this ending: no more
            // digits are accepted.
            replaced_ = true;
            emptyEntries();
            setStatus(OperationFeedbackTone::Success, QStringLiteral("Code PIN mis à jour"), message);
            // When no toast could be posted, the same message goes through the page's own notice.
            if (!ToastHook::post(ToastHook::Type::Success, message))
                showNotice(message);
            // The sign-in page that follows says it too.
            holder->setPartingNotice(QStringLiteral("Code PIN modifié"),
                                     QStringLiteral("Votre PIN a été modifié et la session a été fermée. "
                                                    "Reconnectez-vous."));
            // Comes last, after the texts and the parting notice are in place, and no member of
            // the page is used after it.
            co_await holder->discardRevokedSession();
            co_return;
        }
        emptyEntries();
        setBusy(false);
        setStatus(OperationFeedbackTone::Success, QStringLiteral("Code PIN mis à jour"),
                  QStringLiteral("Votre nouveau code PIN est actif."));
        ensureTimers();
        leaveTimer_->stop();
        leaveTimer_->start(leaveDelay);
        co_return;
    } catch (const WalletException &e) {
        failed = true;
        failure = e.message();
    } catch (...) {
        failed = true;
    }
    // Reached only after an exception. The copies are wiped before valid() is asked, so this
    // happens even when the page is gone.
    wipeSecret(newPin);
    if (currentPin)
        wipeSecret(*currentPin);
    if (!failed || !valid())
        co_return;
    setBusy(false);
    // As after a mismatch, the first entry is kept, so a retry needs only the confirmation. An
    // exception without a message gets the general text below.
    wipeSecret(confirmPin_);
    Q_EMIT entryChanged();
    setStatus(OperationFeedbackTone::Error, QStringLiteral("Échec de mise à jour"),
              failure.isEmpty() ? QStringLiteral("Impossible de changer le code PIN. Veuillez réessayer.") : failure);
}
