#pragma once

#include "client/records/structure_dashboard.h"

// A cash point's dashboard records: the shared ones, read with the cash
// point's keys.

// The totals of a national cash point's dashboard.
class CabineSummary : public StructureSummary
{
public:
    CabineSummary() = default;
    // Throws JsonFormatError when total_transfers is not a number.
    static CabineSummary fromJson(const OrderedJson &json);
};

// One recent cash operation of a cash point.
class CabineTransfer : public StructureTransfer
{
public:
    CabineTransfer() = default;
    static CabineTransfer fromJson(const OrderedJson &json);
};

// The answer of the cash point's dashboard request.
class CabineDashboard : public StructureDashboard
{
public:
    CabineDashboard() = default;
    // Throws JsonFormatError for a structure or summary that is not an
    // object, a list member that is not a list, or a list element that is
    // not an object.
    static CabineDashboard fromJson(const OrderedJson &json);
};

Q_DECLARE_METATYPE(CabineSummary)
Q_DECLARE_METATYPE(CabineTransfer)
Q_DECLARE_METATYPE(CabineDashboard)
