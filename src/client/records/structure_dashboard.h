/*
 * Holds a structure's dashboard as read-only values that both C++ and the Qt property system can
 * read. The structure, balances, locations and routes stay as JSON and are converted to variants
 * on request, while the summary and the recent transfers are typed records around the plain
 * structs of StructureDashboardParts. Subclasses do the filling: they reach the protected s_ and
 * t_ members and call StructureDashboard::read with their own keys and reader functions. The
 * public side has only getters, so a filled record changes only by being assigned as a whole.
 */
#pragma once

#include "client/json/ordered_json.h"
#include "client/records/structure_dashboard_parts.h"

#include <QList>
#include <QMetaType>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

#include <functional>

// The dashboard records that the agency and the cash point share: the same
// properties, read from the service's keys by each structure's own
// fromJson (agency_dashboard.h, cabine_dashboard.h).

// The totals of a structure's dashboard.
class StructureSummary
{
    // A gadget offers properties without being a QObject, so the record can be copied and stored
    // by value in a QVariant. It has no change signals, which is why the properties are CONSTANT.
    Q_GADGET
    Q_PROPERTY(qint64 totalTransfers READ totalTransfers CONSTANT)
    Q_PROPERTY(double totalAmount READ totalAmount CONSTANT)
    Q_PROPERTY(double fees READ fees CONSTANT)
    Q_PROPERTY(double platformFees READ platformFees CONSTANT)
    Q_PROPERTY(double pendingAmount READ pendingAmount CONSTANT)

public:
    StructureSummary() = default;

    qint64 totalTransfers() const { return s_.totalTransfers; }
    double totalAmount() const { return s_.totalAmount; }
    double fees() const { return s_.fees; }
    double platformFees() const { return s_.platformFees; }
    double pendingAmount() const { return s_.pendingAmount; }

protected:
    // StructureDashboard stores a StructureSummary by value, so anything a subclass adds beyond s_
    // is cut off when its object is handed to read.
    StructureDashboardParts::Summary s_;
};

// One recent operation of a structure.
class StructureTransfer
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
    // A default record is not blank throughout: its currency is already "USD".
    StructureTransfer() = default;

    const QString &recipientName() const { return t_.recipientName; }
    double amount() const { return t_.amount; }
    const QString &currency() const { return t_.currency; }
    const QString &status() const { return t_.status; }
    // The optional getters keep an absent value apart from an empty text. The matching ...Text
    // getters, which the properties use, merge the two.
    const std::optional<QString> &createdAt() const { return t_.createdAt; }
    const std::optional<QString> &senderFirstName() const { return t_.senderFirstName; }
    const std::optional<QString> &senderLastName() const { return t_.senderLastName; }
    const QString &operationKind() const { return t_.operationKind; }
    QString createdAtText() const { return t_.createdAt.value_or(QString()); }
    QString senderFirstNameText() const { return t_.senderFirstName.value_or(QString()); }
    QString senderLastNameText() const { return t_.senderLastName.value_or(QString()); }
    // Empty when the service did not say.
    QString referenceText() const { return t_.reference.value_or(QString()); }
    // The fee stays a decimal text, unlike amount, which is a double and may be rounded.
    QString feeText() const { return t_.fee.value_or(QString()); }
    QString destinationCountryText() const { return t_.destinationCountry.value_or(QString()); }
    QString destinationCityText() const { return t_.destinationCity.value_or(QString()); }

protected:
    // As with the summary, the list in StructureDashboard keeps only this part of a subclass
    // object.
    StructureDashboardParts::Transfer t_;
};

// The answer of a structure's dashboard request. Lists hold the maps as
// the service sent them.
class StructureDashboard
{
    Q_GADGET
    Q_PROPERTY(QVariantMap structure READ structureMap CONSTANT)
    Q_PROPERTY(StructureSummary summary READ summary CONSTANT)
    Q_PROPERTY(QVariantList balances READ balancesVariant CONSTANT)
    Q_PROPERTY(QVariantList locations READ locationsVariant CONSTANT)
    Q_PROPERTY(QVariantList routes READ routesVariant CONSTANT)
    Q_PROPERTY(QVariantList recentTransfers READ recentTransfersVariant CONSTANT)

public:
    StructureDashboard() = default;

    // The getters that return references point into this record, so they must not be kept longer
    // than the record itself.
    const OrderedJson &structure() const { return structure_; }
    const StructureSummary &summary() const { return summary_; }
    const QList<OrderedJson> &balances() const { return balances_; }
    const QList<OrderedJson> &locations() const { return locations_; }
    const QList<OrderedJson> &routes() const { return routes_; }
    const QList<StructureTransfer> &recentTransfers() const { return recentTransfers_; }

    // The map is built anew on each call, so code that needs several entries should hold on to one
    // result. QVariantMap sorts by key, so the order of the members in the answer is not kept.
    QVariantMap structureMap() const { return structure_.toQJson().toVariant().toMap(); }
    QVariantList balancesVariant() const { return StructureDashboardParts::toVariantList(balances_); }
    QVariantList locationsVariant() const { return StructureDashboardParts::toVariantList(locations_); }
    QVariantList routesVariant() const { return StructureDashboardParts::toVariantList(routes_); }
    // Each element wraps a whole StructureTransfer, not a map as in the other lists, so its fields
    // are reached through the gadget's properties.
    QVariantList recentTransfersVariant() const;

protected:
    // Fills this record from the answer: the structure under the first of
    // `structureKeys`, the summary and the transfers by the given readers.
    void read(const OrderedJson &json, std::initializer_list<QStringView> structureKeys,
              const std::function<StructureSummary(const OrderedJson &)> &summary,
              const std::function<StructureTransfer(const OrderedJson &)> &transfer);

private:
    // Starts as an empty object, so structureMap gives an empty map when the answer names no
    // structure.
    OrderedJson structure_ = OrderedJson::object();
    StructureSummary summary_;
    QList<OrderedJson> balances_;
    QList<OrderedJson> locations_;
    QList<OrderedJson> routes_;
    QList<StructureTransfer> recentTransfers_;
};

// Makes the three records known to the meta-type system, which QVariant relies on to carry them.
// The macro needs the complete types, so it stands after the classes and outside them.
Q_DECLARE_METATYPE(StructureSummary)
Q_DECLARE_METATYPE(StructureTransfer)
Q_DECLARE_METATYPE(StructureDashboard)
