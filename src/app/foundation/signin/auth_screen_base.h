#pragma once

#include "widgets/operation_feedback_notice.h"

#include <QCoroTask>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <optional>

#include "foundation/auth/auth_provider.h"

// What the sign-in, registration and lock screens share: the session
// holder they read and call, the one status banner of the page (title,
// message, tone), and the way they leave the page.
class AuthScreenBase : public QObject
{
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(AuthProvider *auth READ auth WRITE setAuth NOTIFY authChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY authStateChanged)
    Q_PROPERTY(QString statusTitle READ statusTitle NOTIFY statusChanged)
    Q_PROPERTY(QString statusMessage READ statusMessage NOTIFY statusChanged)
    Q_PROPERTY(OperationFeedbackTone::Tone statusTone READ statusTone NOTIFY statusChanged)
    Q_PROPERTY(bool hasStatus READ hasStatus NOTIFY statusChanged)

public:
    explicit AuthScreenBase(QObject *parent = nullptr);
    ~AuthScreenBase() override;

    AuthProvider *auth() const { return auth_.data(); }
    void setAuth(AuthProvider *auth);
    // The holder's request in flight.
    virtual bool busy() const;

    QString statusTitle() const { return statusTitle_; }
    QString statusMessage() const { return statusMessage_; }
    OperationFeedbackTone::Tone statusTone() const { return statusTone_; }
    bool hasStatus() const { return !statusTitle_.isEmpty() && !statusMessage_.isEmpty(); }

Q_SIGNALS:
    void authChanged();
    // The holder notified (its state or the session generation).
    void authStateChanged();
    void statusChanged();
    // The page asks to leave: `push` opens above it, else it is replaced.
    void navigationRequested(const QString &route, const QVariant &extra, bool push);

protected:
    // Sets the three values of the banner at once.
    void setStatus(OperationFeedbackTone::Tone tone, const QString &title, const QString &message);
    void clearStatus();
    void navigate(const QString &route, const QVariant &extra = QVariant(), bool push = false);
    // Asks for a new confirmation link for `address`; nothing when the
    // page or the holder changed meanwhile.
    QCoro::Task<std::optional<bool>> sendConfirmationLink(QString address, QString password);
    // The banner for that answer.
    void showConfirmationLinkResult(bool recorded);
    // Called when the holder is set and each time it notifies, before the
    // page rebuilds.
    virtual void onAuthNotified() {}

private:
    QPointer<AuthProvider> auth_;
    QMetaObject::Connection authConnection_;
    QMetaObject::Connection generationConnection_;
    QString statusTitle_;
    QString statusMessage_;
    OperationFeedbackTone::Tone statusTone_ = OperationFeedbackTone::Info;
};
