/*
 * Fills the shared dashboard record from a service answer and exposes its transfers as variants.
 * readDashboard checks the shape of the answer first, then the two given functions turn the raw
 * summary and each raw transfer into records.
 */
#include "structure_dashboard.h"

using namespace StructureDashboardParts;

void StructureDashboard::read(const OrderedJson &json, std::initializer_list<QStringView> structureKeys,
                              const std::function<StructureSummary(const OrderedJson &)> &summary,
                              const std::function<StructureTransfer(const OrderedJson &)> &transfer)
{
    // A wrong container throws here, before any member of this record has changed.
    Dashboard d = readDashboard(json, structureKeys);
    structure_ = std::move(d.structure);
    summary_ = summary(d.summary);
    balances_ = std::move(d.balances);
    locations_ = std::move(d.locations);
    routes_ = std::move(d.routes);
    // Transfers are appended while the other members are assigned, so read expects a record that
    // holds no transfers yet.
    for (const OrderedJson &entry : d.recentTransfers)
        recentTransfers_.append(transfer(entry));
}

QVariantList StructureDashboard::recentTransfersVariant() const
{
    QVariantList list;
    for (const StructureTransfer &entry : recentTransfers_)
        list.append(QVariant::fromValue(entry));
    return list;
}
