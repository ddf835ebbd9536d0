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
    CabineDashboard dashboard;
    dashboard.read(json, {u"cabine", u"agency"}, &CabineSummary::fromJson, &CabineTransfer::fromJson);
    return dashboard;
}
