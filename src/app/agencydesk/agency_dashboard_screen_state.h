#pragma once

// The home page of the selected agency: its header, balance, counters,
// quick actions, service points, fee routes and recent transfers, all read
// from the wallet holder's desk, in three tabs; the switch between the
// user's agencies; the funding of the agency from the owner's own wallet
// (confirmed with the PIN) and the message shown after a funding or an
// international payout. The page keeps no selection and sends no request
// of its own.

#include "client/json/ordered_json.h"
#include "payments/payment_context.h"
#include "structures/structure_funding.h"

#include <QCoroTask>
#include <QDateTime>
#include <QObject>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <functional>

class AgencyDashboardScreenState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString tab READ tab WRITE setTab NOTIFY changed)
    Q_PROPERTY(QString transferFilter READ transferFilter WRITE setTransferFilter NOTIFY changed)
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(int content READ content NOTIFY changed)
    Q_PROPERTY(QString errorText READ errorText NOTIFY changed)
    Q_PROPERTY(QVariantList agencyChoices READ agencyChoices NOTIFY changed)
    Q_PROPERTY(QString agencyName READ agencyName NOTIFY changed)
    Q_PROPERTY(QString subtitle READ subtitle NOTIFY changed)
    Q_PROPERTY(bool statusActive READ statusActive NOTIFY changed)
    Q_PROPERTY(QString notActiveHeading READ notActiveHeading NOTIFY changed)
    Q_PROPERTY(QString balanceCurrency READ balanceCurrency NOTIFY changed)
    Q_PROPERTY(QString balanceText READ balanceText NOTIFY changed)
    Q_PROPERTY(QString pendingText READ pendingText NOTIFY changed)
    Q_PROPERTY(QVariantList stats READ stats NOTIFY changed)
    Q_PROPERTY(QVariantList performance READ performance NOTIFY changed)
    Q_PROPERTY(QVariantList quickActions READ quickActions NOTIFY changed)
    Q_PROPERTY(QVariantList recentTransfers READ recentTransfers NOTIFY changed)
    Q_PROPERTY(QVariantList transfers READ transfers NOTIFY changed)
    Q_PROPERTY(int transferCount READ transferCount NOTIFY changed)
    Q_PROPERTY(QVariantList locations READ locations NOTIFY changed)
    Q_PROPERTY(QVariantList routes READ routes NOTIFY changed)
    // The funding dialog.
    Q_PROPERTY(bool fundingOpen READ fundingOpen NOTIFY changed)
    Q_PROPERTY(QString fundingAmount READ fundingAmount WRITE setFundingAmount NOTIFY changed)
    Q_PROPERTY(QString fundingCurrency READ fundingCurrency WRITE setFundingCurrency NOTIFY changed)
    Q_PROPERTY(QString fundingAccount READ fundingAccount NOTIFY changed)
    Q_PROPERTY(QString fundingReference READ fundingReference NOTIFY changed)
    Q_PROPERTY(QString fundingError READ fundingError NOTIFY changed)
    Q_PROPERTY(bool fundingBusy READ fundingBusy NOTIFY changed)
    // The message dialog: open while its text is not empty.
    Q_PROPERTY(QString messageTitle READ messageTitle NOTIFY changed)
    Q_PROPERTY(QString messageText READ messageText NOTIFY changed)
    Q_PROPERTY(QString messageRole READ messageRole NOTIFY changed)

public:
    enum Content { Loading, Failure, Tabs, NotActive };
    Q_ENUM(Content)
    using Clock = std::function<QDateTime()>;

    explicit AgencyDashboardScreenState(QObject *parent = nullptr);
    AgencyDashboardScreenState(PaymentHolders holders, PinAsk askPin, Clock clock, QObject *parent = nullptr);
    ~AgencyDashboardScreenState() override;

    const QString &tab() const { return tab_; }
    void setTab(const QString &tab);
    const QString &transferFilter() const { return transferFilter_; }
    void setTransferFilter(const QString &filter);
    bool loading() const;
    int content() const;
    QString errorText() const;
    QVariantList agencyChoices() const;
    QString agencyName() const;
    QString agencyId() const;
    QString status() const;
    QString subtitle() const;
    bool statusActive() const { return status() == u"active"; }
    QString notActiveHeading() const;
    QString balanceCurrency() const;
    double balance() const;
    QString balanceText() const;
    QString pendingText() const;
    QVariantList stats() const;
    QVariantList performance() const;
    QVariantList quickActions() const;
    QVariantList recentTransfers() const;
    QVariantList transfers() const;
    int transferCount() const;
    QVariantList locations() const;
    QVariantList routes() const;

    bool fundingOpen() const { return funding_.open; }
    const QString &fundingAmount() const { return funding_.amount; }
    void setFundingAmount(const QString &text);
    const QString &fundingCurrency() const { return funding_.currency; }
    void setFundingCurrency(const QString &currency);
    const QString &fundingAccount() const { return funding_.account; }
    const QString &fundingReference() const { return funding_.reference; }
    const QString &fundingError() const { return funding_.error; }
    bool fundingBusy() const { return funding_.busy; }

    const QString &messageTitle() const { return messageTitle_; }
    const QString &messageText() const { return messageText_; }
    const QString &messageRole() const { return messageRole_; }

    // The first frame: loads the dashboard when none is held.
    Q_INVOKABLE void start();
    Q_INVOKABLE void refresh();
    // The page is shown again (back from an operation, or from another tab):
    // its figures are read again, since a money step may have moved them.
    // Nothing before the first load has started.
    Q_INVOKABLE void reshown();
    Q_INVOKABLE void retry();
    Q_INVOKABLE void chooseAgency(const QString &id);
    Q_INVOKABLE void openFunding();
    Q_INVOKABLE void closeFunding();
    Q_INVOKABLE void submitFunding();
    // The payout dialog confirmed a payout.
    Q_INVOKABLE void payoutConfirmed();
    Q_INVOKABLE void closeMessage();

    QCoro::Task<void> loadTask(bool force);
    QCoro::Task<void> fundingTask();

Q_SIGNALS:
    void changed();
    // The funding sent under `operationKey` went through: the page shows
    // its result and no open notice of that operation.
    void fundingSettled(const QString &operationKey);
    // The funding sent under `operationKey` failed: its reason stands in
    // the dialog, beside the button pressed, and nowhere else.
    void fundingFailed(const QString &operationKey);

private:
    OrderedJson selectedRow() const;
    OrderedJson dashboardAgency() const;
    bool hasDashboard() const;
    void followReset();
    void showMessage(const QString &role, const QString &message, const QString &title);
    QVariantMap transferTile(int index) const;

    PaymentHolders holders_;
    PinAsk askPin_;
    Clock clock_;
    QString tab_ = QStringLiteral("overview");
    QString transferFilter_ = QStringLiteral("all");
    StructureFundingForm funding_;
    QString messageTitle_;
    QString messageText_;
    QString messageRole_ = QStringLiteral("success");
    bool started_ = false;
    qint64 generation_ = 0;
};
