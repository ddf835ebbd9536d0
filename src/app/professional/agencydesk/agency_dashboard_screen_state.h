#pragma once

// The home page of the selected agency: its header, balance, counters,
// quick actions, service points, fee routes and recent transfers, all read
// from the wallet holder's desk, in three tabs; the switch between the
// user's agencies; the funding of the agency from the owner's own wallet
// (confirmed with the PIN) and the message shown after a funding or an
// international payout. The page keeps no selection and sends no request
// of its own.

#include "professional/structures/structure_dashboard_state.h"

#include <QtQml/qqmlregistration.h>

class AgencyDashboardScreenState : public StructureDashboardState
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString transferFilter READ transferFilter WRITE setTransferFilter NOTIFY changed)
    Q_PROPERTY(int content READ content NOTIFY changed)
    Q_PROPERTY(QVariantList agencyChoices READ agencyChoices NOTIFY changed)
    Q_PROPERTY(QString agencyName READ agencyName NOTIFY changed)
    Q_PROPERTY(QString selectedAgencyId READ selectedAgencyId NOTIFY changed)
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
    // The message dialog: open while its text is not empty.
    Q_PROPERTY(QString messageTitle READ messageTitle NOTIFY changed)
    Q_PROPERTY(QString messageText READ messageText NOTIFY changed)
    Q_PROPERTY(QString messageRole READ messageRole NOTIFY changed)
    // The message tells the funding's success: it offers its receipt.
    Q_PROPERTY(bool messageOffersReceipt READ messageOffersReceipt NOTIFY changed)

public:
    enum Content { Loading, Failure, Tabs, NotActive };
    Q_ENUM(Content)

    explicit AgencyDashboardScreenState(QObject *parent = nullptr);
    AgencyDashboardScreenState(PaymentHolders holders, PinAsk askPin, Clock clock, QObject *parent = nullptr);
    ~AgencyDashboardScreenState() override;

    const QString &transferFilter() const { return transferFilter_; }
    void setTransferFilter(const QString &filter);
    int content() const;
    QVariantList agencyChoices() const;
    QString agencyName() const;
    QString selectedAgencyId() const { return selectedId(); }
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

    // Any currency but CDF is USD.
    void setFundingCurrency(const QString &currency) override;

    const QString &messageTitle() const { return messageTitle_; }
    const QString &messageText() const { return messageText_; }
    const QString &messageRole() const { return messageRole_; }
    bool messageOffersReceipt() const { return messageOffersReceipt_; }

    // An agency dashboard being read is not asked again.
    void refresh() override;
    Q_INVOKABLE void chooseAgency(const QString &id);
    Q_INVOKABLE void openFunding();
    // A tap outside closes the dialog too, busy or not.
    Q_INVOKABLE void closeFunding();
    // The payout dialog confirmed a payout.
    // `handOver`: what the paid transfer hands over, and to whom.
    Q_INVOKABLE void payoutConfirmed(const QString &handOver = QString());
    Q_INVOKABLE void closeMessage();

protected:
    // The amount is checked against the currency's smallest step too.
    std::optional<QString> exactFundingAmount(QString *refusal) const override;
    // The page says the funding went through, its receipt offered.
    void fundingDone() override;

private:
    OrderedJson dashboardAgency() const;
    void showMessage(const QString &role, const QString &message, const QString &title);
    QVariantMap transferTile(int index) const;

    QString transferFilter_ = QStringLiteral("all");
    QString messageTitle_;
    QString messageText_;
    QString messageRole_ = QStringLiteral("success");
    bool messageOffersReceipt_ = false;
};
