#pragma once

// The home page of the selected cash point: its header, balance, counters,
// quick actions, service points and latest operations, all read from the
// wallet holder's desk; the switch between the user's cash points and the
// funding of the cash point from the owner's own wallet, confirmed with the
// PIN. The page keeps no selection of its own.

#include "client/json/ordered_json.h"
#include "payments/payment_context.h"
#include "structures/structure_funding.h"

#include <QCoroTask>
#include <QDateTime>
#include <QObject>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

class CabineDashboardScreenState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString tab READ tab WRITE setTab NOTIFY changed)
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(int content READ content NOTIFY changed)
    Q_PROPERTY(QString errorText READ errorText NOTIFY changed)
    Q_PROPERTY(QVariantList cabineChoices READ cabineChoices NOTIFY changed)
    Q_PROPERTY(QString selectedCabineId READ selectedCabineId NOTIFY changed)
    Q_PROPERTY(QString displayName READ displayName NOTIFY changed)
    Q_PROPERTY(QString subtitle READ subtitle NOTIFY changed)
    Q_PROPERTY(QString status READ status NOTIFY changed)
    Q_PROPERTY(QString statusLabel READ statusLabel NOTIFY changed)
    Q_PROPERTY(bool active READ active NOTIFY changed)
    Q_PROPERTY(bool professionalAgent READ professionalAgent NOTIFY changed)
    Q_PROPERTY(bool canOperate READ canOperate NOTIFY changed)
    Q_PROPERTY(QString balanceCurrency READ balanceCurrency NOTIFY changed)
    Q_PROPERTY(QString balanceText READ balanceText NOTIFY changed)
    Q_PROPERTY(QString pendingText READ pendingText NOTIFY changed)
    Q_PROPERTY(QString notActiveHeading READ notActiveHeading NOTIFY changed)
    Q_PROPERTY(QString notActiveText READ notActiveText NOTIFY changed)
    Q_PROPERTY(QStringList requirements READ requirements NOTIFY changed)
    Q_PROPERTY(QVariantList stats READ stats NOTIFY changed)
    Q_PROPERTY(QVariantList performance READ performance NOTIFY changed)
    Q_PROPERTY(QVariantList quickActions READ quickActions NOTIFY changed)
    Q_PROPERTY(QVariantList cardActions READ cardActions NOTIFY changed)
    Q_PROPERTY(QVariantList operations READ operations NOTIFY changed)
    Q_PROPERTY(QVariantList locations READ locations NOTIFY changed)
    Q_PROPERTY(QString cabineQr READ cabineQr NOTIFY changed)
    Q_PROPERTY(QString detailsRoute READ detailsRoute NOTIFY changed)
    // The funding dialog.
    Q_PROPERTY(bool fundingOpen READ fundingOpen NOTIFY changed)
    Q_PROPERTY(QString fundingAmount READ fundingAmount WRITE setFundingAmount NOTIFY changed)
    Q_PROPERTY(QString fundingCurrency READ fundingCurrency WRITE setFundingCurrency NOTIFY changed)
    Q_PROPERTY(QString fundingAccount READ fundingAccount NOTIFY changed)
    Q_PROPERTY(QString fundingReference READ fundingReference NOTIFY changed)
    Q_PROPERTY(QString fundingError READ fundingError NOTIFY changed)
    Q_PROPERTY(bool fundingBusy READ fundingBusy NOTIFY changed)

public:
    enum Content { Loading, Failure, Tabs, NotActive };
    Q_ENUM(Content)
    using Clock = std::function<QDateTime()>;

    explicit CabineDashboardScreenState(QObject *parent = nullptr);
    CabineDashboardScreenState(PaymentHolders holders, PinAsk askPin, Clock clock, QObject *parent = nullptr);
    ~CabineDashboardScreenState() override;

    const QString &tab() const { return tab_; }
    void setTab(const QString &tab);
    bool loading() const;
    int content() const;
    QString errorText() const;
    QVariantList cabineChoices() const;
    QString selectedCabineId() const;
    QString displayName() const;
    QString displayId() const;
    QString status() const;
    QString subtitle() const;
    QString statusLabel() const;
    bool active() const;
    bool professionalAgent() const;
    bool canOperate() const;
    QString balanceCurrency() const;
    double balance() const;
    QString balanceText() const;
    QString pendingText() const;
    QString notActiveHeading() const;
    QString notActiveText() const;
    QStringList requirements() const;
    QVariantList stats() const;
    QVariantList performance() const;
    QVariantList quickActions() const;
    QVariantList cardActions() const;
    QVariantList operations() const;
    QVariantList locations() const;
    QString cabineQr() const;
    QString detailsRoute() const;

    bool fundingOpen() const { return funding_.open; }
    const QString &fundingAmount() const { return funding_.amount; }
    void setFundingAmount(const QString &text);
    const QString &fundingCurrency() const { return funding_.currency; }
    void setFundingCurrency(const QString &currency);
    const QString &fundingAccount() const { return funding_.account; }
    const QString &fundingReference() const { return funding_.reference; }
    const QString &fundingError() const { return funding_.error; }
    bool fundingBusy() const { return funding_.busy; }

    // The first frame: loads the dashboard when none is held.
    Q_INVOKABLE void start();
    Q_INVOKABLE void refresh();
    // The page is shown again (back from an operation, or from another tab):
    // its figures are read again, since a money step may have moved them.
    // Nothing before the first load has started.
    Q_INVOKABLE void reshown();
    Q_INVOKABLE void retry();
    Q_INVOKABLE void chooseCabine(const QString &id);
    Q_INVOKABLE void openFunding();
    Q_INVOKABLE void closeFunding();
    Q_INVOKABLE void submitFunding();

    QCoro::Task<void> loadTask(bool force);
    QCoro::Task<void> fundingTask();

Q_SIGNALS:
    void changed();
    // The funding sent under `operationKey` went through: the page shows
    // "Alimentation terminee" and no open notice of that operation.
    void funded(const QString &operationKey);
    // The funding sent under `operationKey` failed: its reason stands in
    // the dialog, beside the button pressed, and nowhere else.
    void fundingFailed(const QString &operationKey);

private:
    OrderedJson selectedRow() const;
    OrderedJson dashboardCabine() const;
    bool hasDashboard() const;
    void followReset();

    PaymentHolders holders_;
    PinAsk askPin_;
    Clock clock_;
    QString tab_ = QStringLiteral("overview");
    StructureFundingForm funding_;
    bool started_ = false;
    qint64 generation_ = 0;
};
