#pragma once

// The phone page: a new main number (+243), confirmed in a dialog, then
// saved; the change may wait for an operator's approval, which is shown as
// pending. Nothing is sent once another user is signed in than the one the
// page was opened for.

#include "personal/settings/settings_page_base.h"

#include <QCoroTask>
#include <QString>

#include <chrono>

class ChangePhoneScreenState : public SettingsPageBase
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString phone READ phone WRITE setPhone NOTIFY phoneChanged)
    Q_PROPERTY(QString phoneError READ phoneError NOTIFY phoneErrorChanged)
    Q_PROPERTY(bool confirmOpen READ confirmOpen NOTIFY confirmOpenChanged)

public:
    static constexpr std::chrono::milliseconds leaveDelay{450};

    explicit ChangePhoneScreenState(QObject *parent = nullptr);
    ~ChangePhoneScreenState() override;

    QString phone() const { return phone_; }
    void setPhone(const QString &phone);
    QString phoneError() const { return phoneError_; }
    bool confirmOpen() const { return confirmOpen_; }
    // Busy while the holder works, the confirmation is open or a save runs.
    bool busy() const override;

    // "Mettre à jour": checks the number, then asks the confirmation
    // (confirmationRequested). One confirmation at a time.
    Q_INVOKABLE void submit();
    // The user's answer to that confirmation.
    Q_INVOKABLE void answerConfirmation(bool confirmed);

    QCoro::Task<> save(QString number);

Q_SIGNALS:
    void phoneChanged();
    void phoneErrorChanged();
    void confirmOpenChanged();
    // The page opens the yes/no dialog with these texts.
    void confirmationRequested(const QString &title, const QString &message, const QString &confirmLabel);
    // The page leaves, the number saved.
    void leaveRequested();

protected:
    void onUserChanged() override;

private:
    void setConfirmOpen(bool open);

    QString phone_;
    QString phoneError_;
    QString pendingNumber_;
    bool confirmOpen_ = false;
    bool saving_ = false;
    OneShotTimer *leaveTimer_ = nullptr;
};
