#include "cabine_dashboard.h"

using namespace StructureDashboardParts;

CabineSummary CabineSummary::fromJson(const OrderedJson &json)
{
    CabineSummary summary;
    summary.s_ = readSummary(json, {u"cabine_fees", u"agency_fees"});
    return summary;
}

CabineTransfer CabineTransfer::fromJson(const OrderedJson &json)
{
    CabineTransfer transfer;
    transfer.t_ = readTransfer(json, false, QStringLiteral("cash_operation"));
    return transfer;
}

CabineDashboard CabineDashboard::fromJson(const OrderedJson &json)
{
    Dashboard d = readDashboard(json, {u"cabine", u"agency"});
    CabineDashboard dashboard;
    dashboard.structure_ = std::move(d.structure);
    dashboard.summary_ = CabineSummary::fromJson(d.summary);
    dashboard.balances_ = std::move(d.balances);
    dashboard.locations_ = std::move(d.locations);
    dashboard.routes_ = std::move(d.routes);
    for (const OrderedJson &transfer : d.recentTransfers)
        dashboard.recentTransfers_.append(CabineTransfer::fromJson(transfer));
    return dashboard;
}

QVariantList CabineDashboard::recentTransfersVariant() const
{
    QVariantList list;
    for (const CabineTransfer &transfer : recentTransfers_)
        list.append(QVariant::fromValue(transfer));
    return list;
}
