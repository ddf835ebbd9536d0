#pragma once

// Creating or replacing the four-digit transaction PIN: the new PIN typed
// twice on the keypad, then, when a PIN already exists, the current one
// asked in the shared PIN dialog and sent with it. The service decides
// whether the current PIN is right. A replacement ends the session (the
// service closes it); a first PIN leaves the page shortly after.
//
// The digits live only here, for the session they were typed in: a change
// of user, role, sign-in or lock empties them and restarts the flow.

#include "personal/settings/settings_page_base.h"

#include <QCoroTask>
#include <QString>

#include <chrono>
#include <functional>
#include <optional>

class ChangePinScreenState : public SettingsPageBase
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int digitCount READ digitCount NOTIFY entryChanged)
    Q_PROPERTY(bool confirming READ confirming NOTIFY entryChanged)
    Q_PROPERTY(bool working READ working NOTIFY entryChanged)
    Q_PROPERTY(QString panelTitle READ panelTitle NOTIFY entryChanged)
    // "PIN oublié ?" is offered only to a user who has a PIN.
    Q_PROPERTY(bool forgotPinAvailable READ forgotPinAvailable NOTIFY authStateChanged)
    // The page's route is the top-most one (written by the page).
    Q_PROPERTY(bool routeCurrent READ routeCurrent WRITE setRouteCurrent NOTIFY routeCurrentChanged)

public:
    static constexpr std::chrono::milliseconds submitDelay{120};
    static constexpr std::chrono::milliseconds leaveDelay{450};

    // Asks the current PIN; none when the user cancelled.
    using CurrentPinAsker = std::function<QCoro::Task<std::optional<QString>>()>;

    explicit ChangePinScreenState(QObject *parent = nullptr);
    ~ChangePinScreenState() override;

    // Replaces the shared PIN dialog (tests).
    void setCurrentPinAsker(CurrentPinAsker asker) { asker_ = std::move(asker); }

    int digitCount() const { return int((confirming_ ? confirmPin_ : pin_).size()); }
    bool confirming() const { return confirming_; }
    bool working() const { return busy_; }
    bool busy() const override { return busy_; }
    // The PIN was replaced: the session is being closed.
    bool replaced() const { return replaced_; }
    QString panelTitle() const;
    bool forgotPinAvailable() const;
    bool routeCurrent() const { return routeCurrent_; }
    void setRouteCurrent(bool current);
    bool submitPending() const;

    Q_INVOKABLE void pressDigit(const QString &digit);
    Q_INVOKABLE void backspace();
    // A key typed on the page: a digit as its key on the pad, Backspace,
    // Return or Enter to confirm the second entry at once; whether it was
    // taken.
    Q_INVOKABLE bool handleKey(int key, const QString &text);
    // "Recommencer le code PIN".
    Q_INVOKABLE void resetFlow();
    // "PIN oublié ?": restarts, then opens the forgotten-PIN recovery.
    Q_INVOKABLE void openPinRecovery();

Q_SIGNALS:
    void entryChanged();
    void routeCurrentChanged();
    // The page leaves (a first PIN was set).
    void leaveRequested();

protected:
    void onAuthNotified() override;

private:
    struct Session {
        QString userId;
        QString userType;
        bool operator==(const Session &) const = default;
    };

    bool sameSession() const;
    Session currentSession() const;
    void ensureTimers();
    void emptyEntries();
    void setBusy(bool busy);
    void onSubmitTimer();
    QCoro::Task<> verifyAndSave();
    QCoro::Task<std::optional<QString>> askCurrentPin();

    CurrentPinAsker asker_;
    OneShotTimer *submitTimer_ = nullptr;
    OneShotTimer *leaveTimer_ = nullptr;
    QString pin_;
    QString confirmPin_;
    bool confirming_ = false;
    bool busy_ = false;
    bool routeCurrent_ = true;
    bool replaced_ = false;
    std::optional<Session> boundSession_;
    // Moves at every reset by a change of session: a save started before
    // it is no longer valid.
    quint64 flow_ = 0;
};
