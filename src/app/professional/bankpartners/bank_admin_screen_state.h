#pragma once

// The administration of a partner-bank desk: which bank (root chooses),
// three figures from the wallet holder's bank dashboard, the desk staff
// read with the screen's own wallet service under a generation, and the
// two changes a manager makes: an assignment by personal QR (root only
// proposes it for a second root) and its withdrawal. Both capture the
// actor before their dialog and send nothing once the user, the role or
// the lock changed.

#include "client/json/ordered_json.h"
#include "personal/payments/payment_context.h"
#include "foundation/scanner/zorvane_qr_payload.h"
#include "widgets/operation_feedback_notice.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

class WalletService;
class WriteOutcome;

class BankAdminScreenState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString bankId READ bankIdText WRITE setRouteBankId NOTIFY changed)
    Q_PROPERTY(bool pageCurrent READ pageCurrent WRITE setPageCurrent NOTIFY changed)
    Q_PROPERTY(bool syncing READ syncing NOTIFY changed)
    Q_PROPERTY(QString infoError READ infoError NOTIFY changed)
    Q_PROPERTY(QString staffError READ staffError NOTIFY changed)
    Q_PROPERTY(QVariantList bankChoices READ bankChoices NOTIFY contentChanged)
    Q_PROPERTY(int bankChoiceIndex READ bankChoiceIndex NOTIFY changed)
    Q_PROPERTY(QString headerName READ headerName NOTIFY changed)
    Q_PROPERTY(QString headerLine READ headerLine NOTIFY changed)
    Q_PROPERTY(QString ticketsFigure READ ticketsFigure NOTIFY changed)
    Q_PROPERTY(QString depositsFigure READ depositsFigure NOTIFY changed)
    Q_PROPERTY(QString withdrawalsFigure READ withdrawalsFigure NOTIFY changed)
    Q_PROPERTY(bool canManage READ canManage NOTIFY changed)
    Q_PROPERTY(bool isRoot READ isRoot NOTIFY changed)
    Q_PROPERTY(QString addLabel READ addLabel NOTIFY changed)
    Q_PROPERTY(QString portalRoute READ portalRoute NOTIFY changed)
    Q_PROPERTY(QVariantList staffRows READ staffRows NOTIFY contentChanged)
    // The add-staff dialog.
    Q_PROPERTY(bool dialogOpen READ dialogOpen NOTIFY dialogChanged)
    Q_PROPERTY(bool dialogProposal READ dialogProposal NOTIFY dialogChanged)
    Q_PROPERTY(bool hasScan READ hasScan NOTIFY dialogChanged)
    Q_PROPERTY(ZorvaneQrIdentity scannedIdentity READ scannedIdentity NOTIFY dialogChanged)
    Q_PROPERTY(QString dialogError READ dialogError NOTIFY dialogChanged)
    Q_PROPERTY(bool dialogSaving READ dialogSaving NOTIFY dialogChanged)
    Q_PROPERTY(QVariantList branchOptions READ branchOptions NOTIFY dialogChanged)
    Q_PROPERTY(QVariantList roleOptions READ roleOptions CONSTANT)
    Q_PROPERTY(QVariantList deskOptions READ deskOptions CONSTANT)
    Q_PROPERTY(QString dialogBranch READ dialogBranch WRITE setDialogBranch NOTIFY dialogChanged)
    Q_PROPERTY(QString dialogRole READ dialogRole WRITE setDialogRole NOTIFY dialogChanged)
    Q_PROPERTY(QString dialogDesk READ dialogDesk WRITE setDialogDesk NOTIFY dialogChanged)

public:
    // A change of staff a second root must approve.
    static inline const QString secondApprovalText = QStringLiteral("Demande transmise. Un autre Root doit la valider.");
    static inline const QString saveFailedText = QStringLiteral("Enregistrement impossible. Réessayez.");

    explicit BankAdminScreenState(QObject *parent = nullptr);
    explicit BankAdminScreenState(PaymentHolders holders, QObject *parent = nullptr);
    ~BankAdminScreenState() override;

    QString bankIdText() const { return bankId_.value_or(QString()); }
    void setRouteBankId(const QString &id);
    bool pageCurrent() const { return pageCurrent_; }
    void setPageCurrent(bool current);
    bool syncing() const;
    QString infoError() const;
    const QString &staffError() const { return staffError_; }
    const QVariantList &bankChoices() const { return choiceRows_; }
    int bankChoiceIndex() const;
    QString headerName() const;
    QString headerLine() const;
    QString ticketsFigure() const;
    QString depositsFigure() const;
    QString withdrawalsFigure() const;
    bool canManage() const;
    bool isRoot() const;
    QString addLabel() const;
    QString portalRoute() const;
    const QVariantList &staffRows() const { return staffRows_; }

    bool dialogOpen() const { return dialog_.has_value(); }
    bool dialogProposal() const { return dialog_ && dialog_->proposal; }
    bool hasScan() const { return dialog_ && dialog_->payload; }
    ZorvaneQrIdentity scannedIdentity() const;
    QString dialogError() const { return dialog_ ? dialog_->error : QString(); }
    bool dialogSaving() const { return dialog_ && dialog_->saving; }
    QVariantList branchOptions() const;
    static QVariantList roleOptions();
    static QVariantList deskOptions();
    QString dialogBranch() const { return dialog_ ? dialog_->branchId.value_or(QString()) : QString(); }
    void setDialogBranch(const QString &id);
    QString dialogRole() const { return dialog_ ? dialog_->role : QString(); }
    void setDialogRole(const QString &role);
    QString dialogDesk() const { return dialog_ ? dialog_->desk : QString(); }
    void setDialogDesk(const QString &desk);

    Q_INVOKABLE void load();
    QCoro::Task<void> loadTask();
    Q_INVOKABLE void loadStaff();
    QCoro::Task<void> loadStaffTask();
    Q_INVOKABLE void chooseBank(const QString &bankId);
    // The add dialog (a root proposal for root); nothing without manage
    // rights or while the staff is read.
    Q_INVOKABLE void openAddStaff();
    Q_INVOKABLE void closeAddStaff();
    // A payload from the shared scanner (none: the sheet was closed).
    Q_INVOKABLE void acceptScan(const ZorvaneQrPayload &payload);
    Q_INVOKABLE void submitAddStaff();
    QCoro::Task<void> submitTask();
    // Asks the confirmation to withdraw the assignment of that row.
    Q_INVOKABLE void requestRemove(int index);
    // After "Bannir" was confirmed.
    Q_INVOKABLE void confirmRemove(const QString &staffId);
    QCoro::Task<void> removeTask(QString staffId);

Q_SIGNALS:
    void changed();
    void contentChanged();
    void dialogChanged();
    void removeRequested(const QString &staffId, const QString &text);
    // `persistent`: the second-approval notice, with its action; `tone`:
    // how a passing notice is told (a change still held never as done).
    void notice(const QString &text, bool persistent, OperationFeedbackTone::Tone tone);

private:
    struct Actor {
        QString userId;
        QString userType;
        friend bool operator==(const Actor &, const Actor &) = default;
    };
    struct Dialog {
        bool proposal = false;
        std::optional<QString> bankId;
        QList<OrderedJson> branches;
        std::optional<ZorvaneQrPayload> payload;
        QString role = QStringLiteral("teller");
        QString desk = QStringLiteral("both");
        std::optional<QString> branchId;
        QString error;
        bool saving = false;
        Actor actor;
        qint64 serial = 0;
    };
    std::optional<Actor> currentActor() const;
    bool actorHolds(const Actor &actor) const;
    QCoro::Task<void> loadChoicesIfNeeded();
    // Tells a change of staff the service recorded (applied or held).
    void showChangeResult(const WriteOutcome &outcome, const QString &fallback);
    void rebuild();
    std::optional<OrderedJson> selectedBank() const;
    std::optional<OrderedJson> bankStaffRecord() const;
    OrderedJson summary() const;
    QList<OrderedJson> staff() const;

    PaymentHolders holders_;
    std::unique_ptr<WalletService> service_;
    std::optional<QString> bankId_;
    std::optional<OrderedJson> staffAnswer_;
    bool staffLoading_ = false;
    bool choicesLoading_ = false;
    QString staffError_;
    QList<OrderedJson> choices_;
    qint64 staffGeneration_ = 0;
    bool pageCurrent_ = true;
    std::optional<Dialog> dialog_;
    // The assignment whose withdrawal is being confirmed, and who asked.
    std::optional<std::pair<QString, Actor>> removal_;
    qint64 dialogSerial_ = 0;
    QVariantList choiceRows_;
    QVariantList staffRows_;
};
