// The public directory of service points: the cash points of the cash-point
// network and the counters of the active agencies, with their published
// addresses. It reads the tables of those features (the network's points,
// the agencies and their counters); it keeps none of its own. An agency's
// counter is a starting point for international transfers when the agency
// has an active fee route leaving the counter's country.

#include "sandbox_feature.h"
#include "sandbox_store.h"

#include <QSqlQuery>

namespace {

QString text(const QSqlQuery &q, int column)
{
    return q.value(column).isNull() ? QString() : q.value(column).toString();
}

// One location as the directory lists it.
struct Location {
    QString id, name, agencyName, type, status;
    bool active = false, origin = false;
    QString addressLine, avenue, commune, city, province, country;

    QJsonObject toJson() const
    {
        return {{QStringLiteral("location_id"), id},        {QStringLiteral("location_name"), name},
                {QStringLiteral("agency_name"), agencyName}, {QStringLiteral("agency_type"), type},
                {QStringLiteral("agency_status"), status},   {QStringLiteral("is_active"), active},
                {QStringLiteral("is_origin"), origin},       {QStringLiteral("address_line"), addressLine},
                {QStringLiteral("avenue"), avenue},          {QStringLiteral("commune"), commune},
                {QStringLiteral("city"), city},              {QStringLiteral("province"), province},
                {QStringLiteral("country_code"), country}};
    }
};

// GET /v1/cabine/locations
SandboxReply cabineLocations(SandboxContext &c)
{
    c.authenticate();
    QSqlQuery q = c.store().exec(QStringLiteral("SELECT location_id, location_name, agency_name, city, address_line"
                                                " FROM cabine_network_locations ORDER BY city, location_name"));
    QJsonArray list;
    while (q.next())
        list.append(Location{text(q, 0), text(q, 1), text(q, 2), QStringLiteral("cabine"), QStringLiteral("active"), true,
                             false, text(q, 4), QString(), QString(), text(q, 3), QStringLiteral("Kinshasa"),
                             QStringLiteral("CD")}
                        .toJson());
    return SandboxReply::ok({{QStringLiteral("locations"), list}});
}

// GET /v1/agency/locations
SandboxReply agencyLocations(SandboxContext &c)
{
    c.authenticate();
    QSqlQuery q = c.store().exec(QStringLiteral(
        "SELECT l.id, l.location_name, a.name, a.status, l.is_active, l.address_line, l.avenue, l.commune, l.city,"
        " l.province, l.country_code, EXISTS (SELECT 1 FROM agency_routes r WHERE r.agency_id = a.id AND r.is_active = 1"
        " AND r.origin_country = l.country_code) FROM agency_locations l JOIN agencies a ON a.id = l.agency_id"
        " WHERE a.agency_type = 'agency' AND a.status = 'active' AND l.is_active = 1 ORDER BY l.city, l.location_name"));
    QJsonArray list;
    while (q.next())
        list.append(Location{text(q, 0), text(q, 1), text(q, 2), QStringLiteral("agency"), text(q, 3),
                             q.value(4).toInt() == 1, q.value(11).toInt() == 1, text(q, 5), text(q, 6), text(q, 7),
                             text(q, 8), text(q, 9), text(q, 10)}
                        .toJson());
    return SandboxReply::ok({{QStringLiteral("locations"), list}});
}

const SandboxFeatureRegistration registration{[] {
    SandboxFeature feature;
    feature.name = QStringLiteral("agent_directory");
    feature.routes = {
        {"GET", "/v1/cabine/locations", cabineLocations},
        {"GET", "/v1/agency/locations", agencyLocations},
    };
    return feature;
}()};

} // namespace
