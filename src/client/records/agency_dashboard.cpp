#include "agency_dashboard.h"

using namespace StructureDashboardParts;

AgencySummary AgencySummary::fromJson(const OrderedJson &json)
{
    AgencySummary summary;
    summary.s_ = readSummary(json, {u"agency_fees"});
    return summary;
}

AgencyTransfer AgencyTransfer::fromJson(const OrderedJson &json)
{
    AgencyTransfer transfer;
    transfer.t_ = readTransfer(json, true, QStringLiteral("agency_transfer"));
    return transfer;
}

AgencyDashboard AgencyDashboard::fromJson(const OrderedJson &json)
{
    Dashboard d = readDashboard(json, {u"agency"});
    AgencyDashboard dashboard;
    dashboard.structure_ = std::move(d.structure);
    dashboard.summary_ = AgencySummary::fromJson(d.summary);
    dashboard.balances_ = std::move(d.balances);
    dashboard.locations_ = std::move(d.locations);
    dashboard.routes_ = std::move(d.routes);
    for (const OrderedJson &transfer : d.recentTransfers)
        dashboard.recentTransfers_.append(AgencyTransfer::fromJson(transfer));
    return dashboard;
}

QVariantList AgencyDashboard::recentTransfersVariant() const
{
    QVariantList list;
    for (const AgencyTransfer &transfer : recentTransfers_)
        list.append(QVariant::fromValue(transfer));
    return list;
}
