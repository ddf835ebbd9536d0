#pragma once

// The password page: the current password and the new one twice, sent once
// they pass the form rules. On success the service has closed every
// session and this device signs out. Nothing is sent once another user is
// signed in than the one the page was opened for.

#include "personal/settings/settings_page_base.h"

#include <QCoroTask>
#include <QString>

class ChangePasswordScreenState : public SettingsPageBase
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString currentError READ currentError NOTIFY fieldErrorsChanged)
    Q_PROPERTY(QString newError READ newError NOTIFY fieldErrorsChanged)
    Q_PROPERTY(QString confirmationError READ confirmationError NOTIFY fieldErrorsChanged)
    Q_PROPERTY(bool passwordChanged READ passwordChanged NOTIFY passwordChangedChanged)

public:
    explicit ChangePasswordScreenState(QObject *parent = nullptr);
    ~ChangePasswordScreenState() override;

    QString currentError() const { return currentError_; }
    QString newError() const { return newError_; }
    QString confirmationError() const { return confirmationError_; }
    bool passwordChanged() const { return passwordChanged_; }
    bool busy() const override;

    // "Mettre à jour" with the three fields exactly as typed.
    Q_INVOKABLE void submit(const QString &currentPassword, const QString &newPassword, const QString &confirmation);
    // "Se reconnecter".
    Q_INVOKABLE void openLogin();

    QCoro::Task<> handleSubmit(QString currentPassword, QString newPassword, QString confirmation);

Q_SIGNALS:
    void fieldErrorsChanged();
    void passwordChangedChanged();
    // The page empties its three fields.
    void passwordsCleared();

protected:
    void onUserChanged() override;

private:
    bool validate(const QString &currentPassword, const QString &newPassword, const QString &confirmation);

    QString currentError_;
    QString newError_;
    QString confirmationError_;
    bool passwordChanged_ = false;
    bool submitting_ = false;
};
