#pragma once

#include "client/records/structure_dashboard.h"

// An agency's dashboard records: the shared ones, read with the agency's
// keys.

// The totals of a agency's dashboard.
class AgencySummary : public StructureSummary
{
public:
    AgencySummary() = default;
    // Throws JsonFormatError when total_transfers is not a number.
    static AgencySummary fromJson(const OrderedJson &json);
};

// One recent cash operation of an agency.
class AgencyTransfer : public StructureTransfer
{
public:
    AgencyTransfer() = default;
    // Throws JsonFormatError when a text member holds another kind.
    static AgencyTransfer fromJson(const OrderedJson &json);
};

// The answer of the agency's dashboard request.
class AgencyDashboard : public StructureDashboard
{
public:
    AgencyDashboard() = default;
    // Throws JsonFormatError for a structure or summary that is not an
    // object, a list member that is not a list, or a list element that is
    // not an object.
    static AgencyDashboard fromJson(const OrderedJson &json);
};

Q_DECLARE_METATYPE(AgencySummary)
Q_DECLARE_METATYPE(AgencyTransfer)
Q_DECLARE_METATYPE(AgencyDashboard)
