#pragma once

// The home page of the selected cash point: its header, balance, counters,
// quick actions, service points and latest operations, all read from the
// wallet holder's desk; the switch between the user's cash points and the
// funding of the cash point from the owner's own wallet, confirmed with the
// PIN. The page keeps no selection of its own.

#include "professional/structures/structure_dashboard_state.h"

#include <QtQml/qqmlregistration.h>

class CabineDashboardScreenState : public StructureDashboardState
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int content READ content NOTIFY changed)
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

public:
    enum Content { Loading, Failure, Tabs, NotActive };
    Q_ENUM(Content)

    explicit CabineDashboardScreenState(QObject *parent = nullptr);
    CabineDashboardScreenState(PaymentHolders holders, PinAsk askPin, Clock clock, QObject *parent = nullptr);
    ~CabineDashboardScreenState() override;

    int content() const;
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

    // Only USD and CDF are taken.
    void setFundingCurrency(const QString &currency) override;

    Q_INVOKABLE void chooseCabine(const QString &id);
    Q_INVOKABLE void openFunding();
    // The dialog stays while its funding is under way.
    Q_INVOKABLE void closeFunding();

Q_SIGNALS:
    // The funding went through: the page shows "Alimentation terminee",
    // with the funding's receipt.
    void funded();

protected:
    std::optional<QString> exactFundingAmount(QString *refusal) const override;
    // The page says it through `funded`.
    void fundingDone() override;

private:
    OrderedJson dashboardCabine() const;
};
