#pragma once

// The administrators' console of the partner banks: three paged lists
// (banks, their branches, the bank staff), the branch and staff lists
// limited to one bank, the staff deactivation after a confirmation, and
// the three creation dialogs of the header's add button (a bank, a
// branch, a staff member identified by his personal QR code).

#include "admin_list_screen.h"
#include "client/outcomes/write_outcome.h"
#include "foundation/scanner/zorvane_qr_payload.h"

#include <QCoroTask>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

class AdminBanksScreenState : public AdminListScreen
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int tab READ tab WRITE selectTab NOTIFY changed)
    Q_PROPERTY(QString addLabel READ addLabel NOTIFY changed)
    Q_PROPERTY(AdminPageController *branchList READ branchList CONSTANT)
    Q_PROPERTY(AdminPageController *staffList READ staffList CONSTANT)
    Q_PROPERTY(AdminPageController *currentList READ currentList NOTIFY changed)
    // [{key, title, subtitle, activeLabel, active}]
    Q_PROPERTY(QVariantList bankCards READ bankCards NOTIFY changed)
    // [{key, title, subtitle}]
    Q_PROPERTY(QVariantList branchCards READ branchCards NOTIFY changed)
    // [{index, key, title, subtitle, roleLabel}]
    Q_PROPERTY(QVariantList staffCards READ staffCards NOTIFY changed)
    Q_PROPERTY(QString branchFilter READ branchFilter NOTIFY changed)
    Q_PROPERTY(QString staffFilter READ staffFilter NOTIFY changed)
    // [{value, text}]
    Q_PROPERTY(QVariantList branchFilterChoices READ branchFilterChoices NOTIFY changed)
    Q_PROPERTY(QVariantList staffFilterChoices READ staffFilterChoices NOTIFY changed)

    // The open creation dialog: -1 none, else the tab it creates for.
    Q_PROPERTY(int dialog READ dialog NOTIFY changed)
    Q_PROPERTY(bool dialogBusy READ dialogBusy NOTIFY changed)
    Q_PROPERTY(QString dialogError READ dialogError NOTIFY changed)
    Q_PROPERTY(QVariantList bankChoices READ bankChoices NOTIFY changed)
    Q_PROPERTY(bool staffIdentified READ staffIdentified NOTIFY changed)
    Q_PROPERTY(ZorvaneQrPayload staffPayload READ staffPayload NOTIFY changed)
    Q_PROPERTY(QString staffBank READ staffBank NOTIFY changed)
    Q_PROPERTY(QString staffBranch READ staffBranch NOTIFY changed)
    Q_PROPERTY(QString staffRole READ staffRole NOTIFY changed)
    Q_PROPERTY(QVariantList staffBranchChoices READ staffBranchChoices NOTIFY changed)
    Q_PROPERTY(QVariantList staffRoles READ staffRoles CONSTANT)

public:
    static inline const QString scanRefusedText = QStringLiteral("Scannez le QR ZORVANE de l utilisateur.");
    static inline const QString staffMissingText = QStringLiteral("Scannez le QR utilisateur et choisissez une banque.");

    explicit AdminBanksScreenState(QObject *parent = nullptr);
    AdminBanksScreenState(AdminProvider *admin, AuthProvider *auth, QObject *parent = nullptr);
    ~AdminBanksScreenState() override;

    // "CAISSIER", "SUPERVISEUR", "MANAGER", "AUDITEUR", else the word in capitals.
    static QString roleLabel(const QString &role);

    AdminPageController *bankList() const { return list(); }
    AdminPageController *branchList() const { return branches_; }
    AdminPageController *staffList() const { return staff_; }
    AdminPageController *currentList() const;
    int tab() const { return tab_; }
    void selectTab(int tab);
    QString addLabel() const;
    QVariantList bankCards() const;
    QVariantList branchCards() const;
    QVariantList staffCards() const;
    QString branchFilter() const { return branchFilter_; }
    QString staffFilter() const { return staffFilter_; }
    QVariantList branchFilterChoices() const { return filterChoices(branchFilter_); }
    QVariantList staffFilterChoices() const { return filterChoices(staffFilter_); }

    int dialog() const { return dialog_; }
    bool dialogBusy() const { return dialogBusy_; }
    QString dialogError() const { return dialogError_; }
    QVariantList bankChoices() const;
    bool staffIdentified() const { return staffPayload_.isValid(); }
    ZorvaneQrPayload staffPayload() const { return staffPayload_; }
    QString staffBank() const { return staffBank_; }
    QString staffBranch() const { return staffBranch_; }
    QString staffRole() const { return staffRole_; }
    QVariantList staffBranchChoices() const;
    QVariantList staffRoles() const;

    QCoro::Task<void> loadBanks();
    QCoro::Task<void> loadBranches();
    QCoro::Task<void> loadStaff();
    Q_INVOKABLE void load();
    Q_INVOKABLE void refreshCurrent();
    Q_INVOKABLE void chooseBranchFilter(const QString &bankId);
    Q_INVOKABLE void chooseStaffFilter(const QString &bankId);

    // The add button: the dialog of the selected tab, empty.
    Q_INVOKABLE void openAddDialog();
    Q_INVOKABLE void closeDialog();
    QCoro::Task<void> submitBank(QString name, QString legalName, QString phone, QString email);
    Q_INVOKABLE void createBank(const QString &name, const QString &legalName, const QString &phone, const QString &email);
    QCoro::Task<void> submitBranch(QString bankId, QString name, QString city, QString province, QString address);
    Q_INVOKABLE void createBranch(const QString &bankId, const QString &name, const QString &city, const QString &province,
                                  const QString &address);
    // The scanner's result: a personal or account code identifies the
    // future staff member; any other code is refused and keeps an earlier one.
    Q_INVOKABLE void acceptStaffScan(const ZorvaneQrPayload &payload);
    Q_INVOKABLE void chooseStaffBank(const QString &bankId);
    Q_INVOKABLE void chooseStaffBranch(const QString &branchId);
    Q_INVOKABLE void chooseStaffRole(const QString &role);
    QCoro::Task<void> submitStaff();
    Q_INVOKABLE void assignStaff();

    QCoro::Task<void> deactivate(int index);
    Q_INVOKABLE void deactivateStaff(int index);

protected:
    QCoro::Task<void> refreshShown() override;

private:
    QVariantList filterChoices(const QString &filter) const;
    QCoro::Task<void> loadFiltered(AdminPageController *controller, QString resource, QString bankId);
    // Sends the open dialog's request; true when it was done for this
    // session (false too when the page is gone: touch nothing then).
    QCoro::Task<WriteOutcome> sendDialog(std::function<QCoro::Task<WriteOutcome>(AdminProvider &)> call);
    // Settles the open dialog after its request: closed on success or after
    // a session change, else kept open with the service's message.
    void settleDialog(const WriteOutcome &outcome, const AdminViewerKey &key);
    void resetStaffForm();

    AdminPageController *branches_ = nullptr;
    AdminPageController *staff_ = nullptr;
    int tab_ = 0;
    QString branchFilter_;
    QString staffFilter_;

    int dialog_ = -1;
    bool dialogBusy_ = false;
    QString dialogError_;
    ZorvaneQrPayload staffPayload_;
    QString staffBank_;
    QString staffBranch_;
    QString staffRole_ = QStringLiteral("teller");
};
