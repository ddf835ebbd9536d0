/*
 * Reads an agency's dashboard through the shared structure readers, giving them the agency's own
 * keys; the dashboard reader also receives the summary and transfer parsers to build its nested
 * records.
 */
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
    AgencyDashboard dashboard;
    dashboard.read(json, {u"agency"}, &AgencySummary::fromJson, &AgencyTransfer::fromJson);
    return dashboard;
}
