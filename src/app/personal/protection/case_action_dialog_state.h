#pragma once

// What an operator states before an action on a security case is sent: the
// account (freeze), the reason (PIN actions), the control method, the
// reference of the evidence or a note, the operator's own PIN and a
// confirmation tick. Fields are checked only when the main button is
// pressed; the answer is handed over once every shown field passes.

#include <QObject>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

class CaseActionDialogState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString action READ action WRITE setAction NOTIFY changed)
    Q_PROPERTY(bool pinOnly READ pinOnly WRITE setPinOnly NOTIFY changed)
    Q_PROPERTY(bool documentsConfirmed READ documentsConfirmed WRITE setDocumentsConfirmed NOTIFY changed)
    Q_PROPERTY(QString userId READ userId WRITE setUserId NOTIFY changed)
    Q_PROPERTY(QString email READ email WRITE setEmail NOTIFY changed)
    Q_PROPERTY(QString method READ method WRITE setMethod NOTIFY changed)
    Q_PROPERTY(bool confirmed READ confirmed WRITE setConfirmed NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(bool freeze READ isFreeze NOTIFY changed)
    Q_PROPERTY(bool pinRecovery READ isPinRecovery NOTIFY changed)
    Q_PROPERTY(bool inPerson READ isInPerson NOTIFY changed)
    Q_PROPERTY(QString holder READ holder NOTIFY changed)
    Q_PROPERTY(QString identityText READ identityText NOTIFY changed)
    Q_PROPERTY(bool showMethod READ showMethod NOTIFY changed)
    Q_PROPERTY(QString releaseText READ releaseText NOTIFY changed)
    Q_PROPERTY(QString initialReason READ initialReason NOTIFY changed)
    Q_PROPERTY(QString noteLabel READ noteLabel NOTIFY changed)
    Q_PROPERTY(int noteLimit READ noteLimit NOTIFY changed)
    Q_PROPERTY(QString checkLabel READ checkLabel NOTIFY changed)
    Q_PROPERTY(QString mainLabel READ mainLabel NOTIFY changed)
    Q_PROPERTY(QString userIdError READ userIdError NOTIFY errorsChanged)
    Q_PROPERTY(QString reasonError READ reasonError NOTIFY errorsChanged)
    Q_PROPERTY(QString noteError READ noteError NOTIFY errorsChanged)
    Q_PROPERTY(QString pinError READ pinError NOTIFY errorsChanged)

public:
    static constexpr int reasonLimit = 500;

    explicit CaseActionDialogState(QObject *parent = nullptr);

    QString action() const { return action_; }
    void setAction(const QString &action);
    bool pinOnly() const { return pinOnly_; }
    void setPinOnly(bool on);
    bool documentsConfirmed() const { return documentsConfirmed_; }
    void setDocumentsConfirmed(bool on);
    QString userId() const { return userId_; }
    void setUserId(const QString &id);
    QString email() const { return email_; }
    void setEmail(const QString &email);
    QString method() const { return method_; }
    void setMethod(const QString &method);
    bool confirmed() const { return confirmed_; }
    void setConfirmed(bool on);

    bool isFreeze() const { return action_ == u"freeze"; }
    bool isPinRecovery() const { return action_ == u"pinRecovery" || action_ == u"pinInPerson"; }
    bool isInPerson() const { return action_ == u"pinInPerson"; }
    bool needsIdentityEvidence() const { return isPinRecovery() || action_ == u"verify"; }
    QString title() const;
    QString holder() const;
    QString identityText() const;
    bool showMethod() const;
    QString releaseText() const;
    QString initialReason() const;
    QString noteLabel() const;
    int noteLimit() const { return needsIdentityEvidence() ? 160 : 500; }
    QString checkLabel() const;
    QString mainLabel() const;
    QString userIdError() const { return userIdError_; }
    QString reasonError() const { return reasonError_; }
    QString noteError() const { return noteError_; }
    QString pinError() const { return pinError_; }

    // The main button, with the fields as typed. Emits `accepted` with
    // {user_id, note, reason, method, pin} when every shown field passes.
    Q_INVOKABLE bool submit(const QString &userId, const QString &reason, const QString &note, const QString &pin);

Q_SIGNALS:
    void changed();
    void errorsChanged();
    void accepted(const QVariantMap &answer);

private:
    QString action_;
    bool pinOnly_ = false;
    bool documentsConfirmed_ = false;
    QString userId_;
    QString email_;
    QString method_ = QStringLiteral("in_person");
    bool confirmed_ = false;
    QString userIdError_;
    QString reasonError_;
    QString noteError_;
    QString pinError_;
};
