#pragma once

#include "foundation/auth/one_shot_timer.h"

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

class HttpClient;

// What the caller's validation answers for a typed PIN. Accepting closes
// the dialog with this very record; refusing shows `errorMessage` ("PIN
// incorrect" when none) and lets the user type again.
struct PinValidationResult {
    bool isValid = false;
    std::optional<QString> errorMessage;
    QString pin; // the typed digits when accepted, empty when refused

    static PinValidationResult accepted(QString pin) { return {true, std::nullopt, std::move(pin)}; }
    static PinValidationResult refused(std::optional<QString> message = std::nullopt)
    {
        return {false, std::move(message), QString()};
    }
};

using PinValidator = std::function<QCoro::Task<PinValidationResult>(QString pin)>;

// The logic of the transaction-PIN dialog: the digit buffer, keypad and
// keyboard entry, the submission 120 ms after the fourth digit, the session
// guard and the 500 ms clearing after a refusal. The digits never leave
// this object except to the validator; QML only sees how many were typed.
class PinDialogState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int digitCount READ digitCount NOTIFY digitsChanged)
    Q_PROPERTY(bool validating READ validating NOTIFY validatingChanged)
    Q_PROPERTY(QString errorText READ errorText NOTIFY errorTextChanged)
    Q_PROPERTY(bool hasError READ hasError NOTIFY errorTextChanged)
    Q_PROPERTY(bool shown READ shown WRITE setShown NOTIFY shownChanged)
    Q_PROPERTY(bool current READ current WRITE setCurrent NOTIFY currentChanged)
    // What the card asks the PIN for (its subtitle) and the money step that
    // asks it: what the walks over every money step read of the card.
    Q_PROPERTY(QString subtitle MEMBER subtitle_ NOTIFY describedChanged)
    Q_PROPERTY(QString stepName MEMBER stepName_ NOTIFY describedChanged)

public:
    static constexpr int pinLength = 4;
    static constexpr std::chrono::milliseconds submitDelay{120};
    static constexpr std::chrono::milliseconds errorResetDelay{500};

    // For QML: the app's HTTP client and real timers.
    explicit PinDialogState(QObject *parent = nullptr);
    PinDialogState(HttpClient &client, OneShotTimerFactory timers, QObject *parent = nullptr);
    ~PinDialogState() override;

    // Accepts any well-formed PIN: the service checks it with the operation.
    static PinValidator acceptWellFormed();

    void setValidator(PinValidator validator);

    int digitCount() const { return int(digits_.size()); }
    bool validating() const { return validating_; }
    QString errorText() const { return error_.value_or(QString()); }
    bool hasError() const { return error_.has_value(); }
    bool shown() const { return shown_ && !closed_; }
    void setShown(bool shown);
    bool current() const { return current_; }
    void setCurrent(bool current);
    bool isClosed() const { return closed_; }
    qint64 openedGeneration() const { return openedGeneration_; }

    // A keypad key: "0" to "9".
    Q_INVOKABLE void addDigit(const QString &digit);
    Q_INVOKABLE void removeDigit();
    // Gives the keys back to the control that opened the dialog, with its
    // focus frame when the person works from the keyboard.
    Q_INVOKABLE void giveKeysBack(QObject *control) const;
    // A key-down event of the dialog; true when the dialog used it.
    Q_INVOKABLE bool handleKey(int key, bool isAutoRepeat);
    // The cancel button; refused while validating.
    Q_INVOKABLE void cancel();
    // The back action (Escape): closes without a result unless validating.
    Q_INVOKABLE bool back();

    // The accepted record, once; none after a cancel.
    std::optional<PinValidationResult> takeResult();

Q_SIGNALS:
    void digitsChanged();
    void validatingChanged();
    void errorTextChanged();
    void shownChanged();
    void currentChanged();
    void describedChanged();
    // A new message is shown (the panel shakes it).
    void errorShown();
    // The keyboard focus belongs back on the dialog.
    void focusRequested();
    // The dialog is done: accepted (takeResult has the record) or cancelled.
    void finished();

private:
    void onSubmitTimer();
    QCoro::Task<> validate();
    void showError(const QString &message);
    void clearDigits();
    void setValidating(bool validating);
    void setError(std::optional<QString> message);
    void close();

    HttpClient *client_ = nullptr;
    OneShotTimer *submitTimer_ = nullptr;
    OneShotTimer *resetTimer_ = nullptr;
    PinValidator validator_;
    qint64 openedGeneration_ = 0;
    QString digits_;
    bool validating_ = false;
    std::optional<QString> error_;
    bool shown_ = true;
    bool current_ = true;
    bool closed_ = false;
    std::optional<PinValidationResult> result_;
    QString subtitle_;
    QString stepName_;
};

// The input rule of plain PIN text fields: the proposed text when it has at
// most four characters, all ASCII digits; otherwise the previous text, whole.
QString transactionPinInputFormatter(const QString &previous, const QString &proposed);
