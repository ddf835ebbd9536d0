#pragma once

#include "client/json/ordered_json.h"
#include "client/records/structure_dashboard_parts.h"

#include <QList>
#include <QMetaType>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

// The totals of a national cash point's dashboard.
class CabineSummary
{
    Q_GADGET
    Q_PROPERTY(qint64 totalTransfers READ totalTransfers CONSTANT)
    Q_PROPERTY(double totalAmount READ totalAmount CONSTANT)
    Q_PROPERTY(double fees READ fees CONSTANT)
    Q_PROPERTY(double platformFees READ platformFees CONSTANT)
    Q_PROPERTY(double pendingAmount READ pendingAmount CONSTANT)

public:
    CabineSummary() = default;
    // Throws JsonFormatError when total_transfers is not a number.
    static CabineSummary fromJson(const OrderedJson &json);

    qint64 totalTransfers() const { return s_.totalTransfers; }
    double totalAmount() const { return s_.totalAmount; }
    double fees() const { return s_.fees; }
    double platformFees() const { return s_.platformFees; }
    double pendingAmount() const { return s_.pendingAmount; }

private:
    StructureDashboardParts::Summary s_;
};

// One recent cash operation of a cash point.
class CabineTransfer
{
    Q_GADGET
    Q_PROPERTY(QString recipientName READ recipientName CONSTANT)
    Q_PROPERTY(double amount READ amount CONSTANT)
    Q_PROPERTY(QString currency READ currency CONSTANT)
    Q_PROPERTY(QString status READ status CONSTANT)
    Q_PROPERTY(QString createdAt READ createdAtText CONSTANT)
    Q_PROPERTY(QString senderFirstName READ senderFirstNameText CONSTANT)
    Q_PROPERTY(QString senderLastName READ senderLastNameText CONSTANT)
    Q_PROPERTY(QString operationKind READ operationKind CONSTANT)

public:
    CabineTransfer() = default;
    static CabineTransfer fromJson(const OrderedJson &json);

    const QString &recipientName() const { return t_.recipientName; }
    double amount() const { return t_.amount; }
    const QString &currency() const { return t_.currency; }
    const QString &status() const { return t_.status; }
    const std::optional<QString> &createdAt() const { return t_.createdAt; }
    const std::optional<QString> &senderFirstName() const { return t_.senderFirstName; }
    const std::optional<QString> &senderLastName() const { return t_.senderLastName; }
    const QString &operationKind() const { return t_.operationKind; }
    QString createdAtText() const { return t_.createdAt.value_or(QString()); }
    QString senderFirstNameText() const { return t_.senderFirstName.value_or(QString()); }
    QString senderLastNameText() const { return t_.senderLastName.value_or(QString()); }

private:
    StructureDashboardParts::Transfer t_;
};

// The answer of the cash point's dashboard request. Lists hold the maps as
// the service sent them.
class CabineDashboard
{
    Q_GADGET
    Q_PROPERTY(QVariantMap structure READ structureMap CONSTANT)
    Q_PROPERTY(CabineSummary summary READ summary CONSTANT)
    Q_PROPERTY(QVariantList balances READ balancesVariant CONSTANT)
    Q_PROPERTY(QVariantList locations READ locationsVariant CONSTANT)
    Q_PROPERTY(QVariantList routes READ routesVariant CONSTANT)
    Q_PROPERTY(QVariantList recentTransfers READ recentTransfersVariant CONSTANT)

public:
    CabineDashboard() = default;
    // Throws JsonFormatError for a structure or summary that is not an
    // object, a list member that is not a list, or a list element that is
    // not an object.
    static CabineDashboard fromJson(const OrderedJson &json);

    const OrderedJson &structure() const { return structure_; }
    const CabineSummary &summary() const { return summary_; }
    const QList<OrderedJson> &balances() const { return balances_; }
    const QList<OrderedJson> &locations() const { return locations_; }
    const QList<OrderedJson> &routes() const { return routes_; }
    const QList<CabineTransfer> &recentTransfers() const { return recentTransfers_; }

    QVariantMap structureMap() const { return structure_.toQJson().toVariant().toMap(); }
    QVariantList balancesVariant() const { return StructureDashboardParts::toVariantList(balances_); }
    QVariantList locationsVariant() const { return StructureDashboardParts::toVariantList(locations_); }
    QVariantList routesVariant() const { return StructureDashboardParts::toVariantList(routes_); }
    QVariantList recentTransfersVariant() const;

private:
    OrderedJson structure_ = OrderedJson::object();
    CabineSummary summary_;
    QList<OrderedJson> balances_;
    QList<OrderedJson> locations_;
    QList<OrderedJson> routes_;
    QList<CabineTransfer> recentTransfers_;
};

Q_DECLARE_METATYPE(CabineSummary)
Q_DECLARE_METATYPE(CabineTransfer)
Q_DECLARE_METATYPE(CabineDashboard)
