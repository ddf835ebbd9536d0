#pragma once

// The proposal of a change of the company zero-tariff policy: the state to
// come, its date and time typed in Kinshasa time, a reason and the
// transaction PIN. The PIN is read once from the field, which is emptied
// at every attempt, and sent once. An outcome that may have been recorded
// (an unreadable answer, no answer, 409, 412 or 5xx) leaves the dialog
// finished: only "Fermer" remains. A change of viewer closes it with no
// result.

#include <QCoroTask>
#include <QDateTime>
#include <QObject>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <exception>
#include <memory>
#include <optional>

class RootFinancialAccountRegisterService;

namespace PolicyProposal {

// "dd/MM/yyyy HH:mm" read strictly as Kinshasa time (UTC+1): the instant,
// or none.
std::optional<QDateTime> effectiveAt(const QString &typed);
// The reason without its control characters.
QString withoutControls(const QString &text);
// Whether the failure of a proposal leaves its outcome unknown.
bool unconfirmed(std::exception_ptr error);

} // namespace PolicyProposal

class PolicyProposalDialogState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool enabledChoice READ enabledChoice WRITE setEnabledChoice NOTIFY changed)
    Q_PROPERTY(QString dateText READ dateText WRITE setDateText NOTIFY changed)
    Q_PROPERTY(QString reason READ reason WRITE setReason NOTIFY changed)
    Q_PROPERTY(QString dateError READ dateError NOTIFY changed)
    Q_PROPERTY(QString reasonError READ reasonError NOTIFY changed)
    Q_PROPERTY(QString pinError READ pinError NOTIFY changed)
    Q_PROPERTY(QString error READ error NOTIFY changed)
    Q_PROPERTY(bool submitting READ submitting NOTIFY changed)
    Q_PROPERTY(bool finished READ finished NOTIFY changed)

public:
    explicit PolicyProposalDialogState(QObject *parent = nullptr);
    ~PolicyProposalDialogState() override;

    // The policy ({version, enabled, scheduledEnabled?}), the signed-in root
    // and the viewer scope the register opened the dialog under.
    Q_INVOKABLE void start(const QVariantMap &policy, const QString &actorId, const QString &viewerScope);
    // "Envoyer la proposition" with the PIN typed; the page empties its
    // field when `pinConsumed` is emitted.
    Q_INVOKABLE void submit(const QString &pin);

    bool enabledChoice() const { return enabled_; }
    void setEnabledChoice(bool enabled);
    QString dateText() const { return dateText_; }
    void setDateText(const QString &text);
    QString reason() const { return reason_; }
    void setReason(const QString &text);
    QString dateError() const { return dateError_; }
    QString reasonError() const { return reasonError_; }
    QString pinError() const { return pinError_; }
    QString error() const { return error_; }
    bool submitting() const { return submitting_; }
    bool finished() const { return finished_; }
    bool isCurrent() const;

    QCoro::Task<void> send(QString pin);

Q_SIGNALS:
    void changed();
    void pinConsumed();
    // The recorded proposal's approval id.
    void proposed(const QString &approvalId);
    // The viewer changed: close with no result.
    void closeRequested();

private:
    void viewerChanged();

    std::unique_ptr<RootFinancialAccountRegisterService> service_;
    QString actorId_;
    QString viewerScope_;
    qint64 version_ = -1;
    bool started_ = false;
    bool enabled_ = true;
    QString dateText_;
    QString reason_;
    QString dateError_;
    QString reasonError_;
    QString pinError_;
    QString error_;
    bool submitting_ = false;
    bool finished_ = false;
    quint64 attempt_ = 0;
};
