#pragma once

#include "client/json/ordered_json.h"

#include <QList>
#include <QString>
#include <QStringView>
#include <QVariantList>

#include <optional>

// The fields shared by the cash-point and agency dashboards; the two record
// families differ only in the keys they accept and in how strict they are.
namespace StructureDashboardParts {

struct Summary {
    qint64 totalTransfers = 0;
    double totalAmount = 0.0;
    double fees = 0.0;
    double platformFees = 0.0;
    double pendingAmount = 0.0;
};

struct Transfer {
    QString recipientName;
    double amount = 0.0;
    QString currency = QStringLiteral("USD");
    QString status;
    std::optional<QString> createdAt;
    std::optional<QString> senderFirstName;
    std::optional<QString> senderLastName;
    QString operationKind;
    // What the detail of an international transfer names, when the service
    // sends it: its reference, its fee (an exact decimal text) and where it
    // goes. Read leniently: a detail of another kind is left out, never a
    // reason to refuse the dashboard.
    std::optional<QString> reference;
    std::optional<QString> fee;
    std::optional<QString> destinationCountry;
    std::optional<QString> destinationCity;
};

struct Dashboard {
    OrderedJson structure = OrderedJson::object();
    OrderedJson summary = OrderedJson::object();
    QList<OrderedJson> balances;
    QList<OrderedJson> locations;
    QList<OrderedJson> routes;
    QList<OrderedJson> recentTransfers;
};

// Throw JsonFormatError for containers of the wrong shape.
Summary readSummary(const OrderedJson &json, std::initializer_list<QStringView> feeKeys);
Transfer readTransfer(const OrderedJson &json, bool strictTexts, const QString &defaultKind);
Dashboard readDashboard(const OrderedJson &json, std::initializer_list<QStringView> structureKeys);

QVariantList toVariantList(const QList<OrderedJson> &maps);

} // namespace StructureDashboardParts
