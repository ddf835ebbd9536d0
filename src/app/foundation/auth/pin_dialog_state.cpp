/*
 * Collects a four-digit PIN and ends in one accepted record or in none. Keypad and keyboard digits
 * both go through addDigit; a complete PIN arms the submit timer, whose timeout runs validate.
 * That awaits the validator, then either stores its record and closes, or shows an error and arms
 * the reset timer that empties the buffer. Once set, closed_ stays set, and finished goes out
 * once, from close or from the destructor.
 */
#include "foundation/auth/pin_dialog_state.h"

#include "client/core/http_client.h"
#include "client/core/identifiers.h"
#include "widgets/focus_return.h"

#include <QPointer>
#include <QQuickItem>

namespace {

bool isAsciiDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

} // namespace

PinDialogState::PinDialogState(QObject *parent)
    : PinDialogState(HttpClient::instance(), makeQtOneShotTimer, parent)
{
}

PinDialogState::PinDialogState(HttpClient &client, OneShotTimerFactory timers, QObject *parent)
    : QObject(parent)
    , client_(&client)
    , submitTimer_(timers(this))
    , resetTimer_(timers(this))
    , validator_(acceptWellFormed())
    , openedGeneration_(client.sessionEpoch())
{
    connect(submitTimer_, &OneShotTimer::timeout, this, &PinDialogState::onSubmitTimer);
    connect(resetTimer_, &OneShotTimer::timeout, this, [this] {
        if (!shown())
            return;
        clearDigits();
        Q_EMIT focusRequested();
    });
}

PinDialogState::~PinDialogState()
{
    submitTimer_->stop();
    resetTimer_->stop();
    clearDigits();
    // A dialog torn down with its window still answers its caller: cancelled.
    if (!closed_) {
        // Closed and emptied before the signal, so a listener that reads this object during
        // finished sees a closed state and no record.
        closed_ = true;
        result_.reset();
        Q_EMIT finished();
    }
}

PinValidator PinDialogState::acceptWellFormed()
{
    return [](QString pin) -> QCoro::Task<PinValidationResult> {
        if (isValidTransactionPin(pin))
            co_return PinValidationResult::accepted(pin);
        co_return PinValidationResult::refused();
    };
}

void PinDialogState::setValidator(PinValidator validator)
{
    // An empty function falls back to the format check, since calling an empty std::function
    // throws.
    validator_ = validator ? std::move(validator) : acceptWellFormed();
}

void PinDialogState::setShown(bool shown)
{
    if (shown_ == shown)
        return;
    shown_ = shown;
    Q_EMIT shownChanged();
}

void PinDialogState::setCurrent(bool current)
{
    if (current_ == current)
        return;
    current_ = current;
    Q_EMIT currentChanged();
}

void PinDialogState::addDigit(const QString &digit)
{
    if (closed_ || digit.size() != 1 || !isAsciiDigit(digit.at(0)))
        return;
    // A fifth digit is dropped, not queued. After a refused "1234" new digits are dropped too
    // until the reset empties the buffer, unless a removal first leaves "123" and stops that
    // reset.
    if (validating_ || digits_.size() >= pinLength)
        return;
    resetTimer_->stop();
    digits_.append(digit);
    Q_EMIT digitsChanged();
    setError(std::nullopt);
    if (isValidTransactionPin(digits_))
        submitTimer_->start(submitDelay);
    Q_EMIT focusRequested();
}

void PinDialogState::giveKeysBack(QObject *control) const
{
    FocusReturn::giveTo(qobject_cast<QQuickItem *>(control));
}

void PinDialogState::removeDigit()
{
    if (closed_ || validating_ || digits_.isEmpty())
        return;
    // A removal within the 120 ms after the fourth digit calls the submission off.
    submitTimer_->stop();
    resetTimer_->stop();
    digits_.chop(1);
    Q_EMIT digitsChanged();
    setError(std::nullopt);
    Q_EMIT focusRequested();
}

bool PinDialogState::handleKey(int key, bool isAutoRepeat)
{
    if (closed_ || isAutoRepeat || validating_)
        return false;
    if (key == Qt::Key_Backspace) {
        removeDigit();
        return true;
    }
    // Main-row and numeric-keypad digits share the key codes 48 to 57; the
    // keypad only adds a modifier.
    if (key >= Qt::Key_0 && key <= Qt::Key_9) {
        addDigit(QString(QChar(key)));
        return true;
    }
    return false;
}

void PinDialogState::cancel()
{
    if (closed_ || validating_)
        return;
    submitTimer_->stop();
    result_.reset();
    close();
}

bool PinDialogState::back()
{
    if (closed_ || validating_)
        return false;
    cancel();
    return true;
}

std::optional<PinValidationResult> PinDialogState::takeResult()
{
    std::optional<PinValidationResult> taken = std::move(result_);
    // Moving from an optional leaves it engaged, so without this a second call would return a
    // moved-from record.
    result_.reset();
    return taken;
}

void PinDialogState::onSubmitTimer()
{
    validate();
}

QCoro::Task<> PinDialogState::validate()
{
    if (!shown() || !current_ || validating_ || !isValidTransactionPin(digits_))
        co_return;
    resetTimer_->stop();
    // The opening epoch is not refreshed, so typing the PIN again does not get past this check
    // while the two differ.
    if (client_->sessionEpoch() != openedGeneration_) {
        showError(QStringLiteral("La session a changé. Rouvrez cette opération."));
        co_return;
    }
    setValidating(true);

    QPointer<PinDialogState> self(this);
    // The copy keeps the function and its captures alive during the wait, even if setValidator
    // replaces validator_ or this object is destroyed.
    const PinValidator validator = validator_;
    bool threw = false;
    std::optional<PinValidationResult> answer;
    try {
        answer = co_await validator(digits_);
    } catch (...) {
        // Only noted here, so that the check below that this object still exists covers the
        // failure path too.
        threw = true;
    }
    if (!self)
        co_return;
    if (threw) {
        if (shown())
            showError(QStringLiteral("Erreur de validation"));
    } else if (shown() && current_) {
        if (!answer->isValid)
            showError(answer->errorMessage.value_or(QStringLiteral("PIN incorrect")));
        else {
            // Stored before close, because close emits finished and its listener then takes the
            // record.
            result_ = std::move(answer);
            close();
        }
    }
    if (shown())
        setValidating(false);
}

void PinDialogState::showError(const QString &message)
{
    // Desktop platforms have no haptic impulse; the shake stands for it.
    error_ = message;
    // Sent even when the text is unchanged, so a second identical refusal shakes again; setError
    // would stay silent.
    Q_EMIT errorTextChanged();
    Q_EMIT errorShown();
    resetTimer_->start(errorResetDelay);
}

void PinDialogState::clearDigits()
{
    if (digits_.isEmpty())
        return;
    // clear alone would let go of the buffer with the typed characters still in it.
    digits_.fill(QLatin1Char('0'));
    digits_.clear();
    Q_EMIT digitsChanged();
}

void PinDialogState::setValidating(bool validating)
{
    if (validating_ == validating)
        return;
    validating_ = validating;
    Q_EMIT validatingChanged();
}

void PinDialogState::setError(std::optional<QString> message)
{
    if (error_ == message)
        return;
    error_ = std::move(message);
    Q_EMIT errorTextChanged();
}

void PinDialogState::close()
{
    if (closed_)
        return;
    submitTimer_->stop();
    resetTimer_->stop();
    clearDigits();
    // Set before the signals, so a slot that calls cancel or close again finds nothing left to do.
    closed_ = true;
    Q_EMIT shownChanged();
    Q_EMIT finished();
}

QString transactionPinInputFormatter(const QString &previous, const QString &proposed)
{
    if (proposed.size() > PinDialogState::pinLength)
        return previous;
    for (const QChar c : proposed) {
        if (!isAsciiDigit(c))
            return previous;
    }
    return proposed;
}
