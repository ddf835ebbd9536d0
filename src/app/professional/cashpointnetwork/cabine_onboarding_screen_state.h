#pragma once

// The owner's cash points: the list (tiles, help), the registration of a new
// cash point, and the details of the selected one (summary, finalization
// tasks, the free dossier, the tier, the shared activation panel, the
// initial capital and the bank funding instructions). The screen keeps no
// cash point data of its own: the wallet holder's desk lists, selects,
// registers and completes; the activation panel pays. What it shares with
// the agency's page is StructureOnboardingState's.

#include "professional/structures/structure_onboarding_state.h"

#include <QtQml/qqmlregistration.h>

class CabineOnboardingScreenState : public StructureOnboardingState
{
    Q_OBJECT
    QML_ELEMENT
    // Route parameters: the view asked ("create", "details") and a cash point to select.
    Q_PROPERTY(QString requestedId READ requestedId WRITE setRequestedId NOTIFY changed)
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    // List view and help
    Q_PROPERTY(QStringList helpMissing READ helpMissing NOTIFY changed)
    // Details view
    Q_PROPERTY(QVariantMap selectedCabine READ selectedCabineValue NOTIFY changed)
    // Told only when its rows change: the page's list of rows is rebuilt
    // then, never in the middle of a layout pass for another change.
    Q_PROPERTY(QVariantList tasks READ shownTasks NOTIFY tasksChanged)
    Q_PROPERTY(QString activeTask READ activeTask NOTIFY changed)
    // The message dialog's title and tone
    Q_PROPERTY(QString messageTitle READ messageTitle NOTIFY changed)
    Q_PROPERTY(bool messageWarning READ messageWarning NOTIFY changed)

public:
    explicit CabineOnboardingScreenState(QObject *parent = nullptr);
    explicit CabineOnboardingScreenState(WalletProvider *wallet, QObject *parent = nullptr);
    ~CabineOnboardingScreenState() override;

    const QString &requestedId() const { return requestedId_; }
    void setRequestedId(const QString &value);
    bool loading() const { return loading_; }

    QStringList helpMissing() const { return missingSteps(); }

    QVariantMap selectedCabineValue() const { return structureValue(selected()); }
    QVariantList tasks() const;
    const QVariantList &shownTasks() const { return shownTasks_; }
    const QString &activeTask() const { return task_; }
    const QString &messageTitle() const { return messageTitle_; }
    bool messageWarning() const { return messageWarning_; }

    QList<OrderedJson> visibleCabines() const { return listed(); }
    std::optional<OrderedJson> selectedCabine() const { return selected(); }

    Q_INVOKABLE void openDashboard(const QString &agencyId);
    Q_INVOKABLE void openFromList(const QString &agencyId);
    Q_INVOKABLE void createCabine();
    Q_INVOKABLE void setTask(const QString &task);
    Q_INVOKABLE void showTierFees();
    Q_INVOKABLE void completeCabine();

Q_SIGNALS:
    void push(const QString &route);
    void tasksChanged();

protected:
    bool isListed(const OrderedJson &record) const override;
    // A cash point's record may name its dossier fields with a location_
    // prefix (or "business_name", "address"): the first present is read.
    void readDossier(const OrderedJson &record) override;
    // The first read waits for an answer of the holder's current
    // generation, then selects the cash point the route named.
    QCoro::Task<> doStart() override;
    // The page shows that it is reading again.
    QCoro::Task<> doReload() override;
    bool closeTask() override;
    void showDepositStep() override { task_ = QStringLiteral("fees"); }
    // The new cash point's record fills the fields again at the next pass.
    void registered() override;
    // The cash point's dossier leaves only with its legal name, city and
    // address; once sent, its task closes.
    bool dossierReady() override;
    void dossierSent() override { setTask(QString()); }

private:
    QVariantList shownTasks_;
    QCoro::Task<> doOpen(QString agencyId, bool dashboard);
    QCoro::Task<> doTierFees();

    QString requestedId_;
    bool loading_ = false;
    QString task_;
};
