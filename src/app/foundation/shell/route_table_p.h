#pragma once

// The declarative form of the route table, shared by the table's data and
// its matcher. Not for use outside the shell.

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace RouteTableDetail {

// Where one screen argument comes from.
enum class ArgKind {
    Fixed,       // `on`, always
    Query,       // the query value of `source` (optional text)
    QueryFlag,   // true when the query value of `source` is exactly `literal`, else false
    QueryChoice, // `on` when the query value of `source` is exactly `literal`, else `off`
    Param,       // the path parameter `source`
    StaffNumber, // the path parameter `source` as a staff number (integer 1..1000), else absent
    ExtraText,   // the extra when it is a text
    ExtraOf,     // the extra when its metatype is named `source`
    Checkout,    // the fields of the checkout extra map (several arguments)
};

struct Arg {
    ArgKind kind = ArgKind::Fixed;
    QString property;
    QString source;
    QString literal;
    QVariant on;
    QVariant off;
};

// What a keyed screen's identity is made of.
enum class KeyKind {
    None,
    QueryValue,       // the query value of `keySource`
    WholeLocation,    // path and query
    LocationPath,     // path only
    Payload,          // the extra object, when it is of metatype `keySource`; unkeyed otherwise
    PayloadElseQuery, // the extra of metatype `keySource` when present, else the query value of `keyQuery`
};

struct Route {
    int depth = 0;    // 0: top-level or first level of a branch; n: child of the nearest route above at depth n-1
    QString path;     // declared segments
    QString screen;   // empty for a redirect
    QList<Arg> args;
    QString redirectTo;
    QString gateCapability;
    QString name;
    KeyKind key = KeyKind::None;
    QString keySource;
    QString keyQuery;
    // Where the route leads while no module holds its screen yet.
    QString fallbackTo;

    Route &gate(const QString &capability) { gateCapability = capability; return *this; }
    Route &named(const QString &routeName) { name = routeName; return *this; }
    Route &orElse(const QString &location) { fallbackTo = location; return *this; }
    Route &keyByQuery(const QString &query) { key = KeyKind::QueryValue; keySource = query; return *this; }
    Route &keyByLocation() { key = KeyKind::WholeLocation; return *this; }
    Route &keyByPath() { key = KeyKind::LocationPath; return *this; }
    Route &keyByPayload(const QString &type) { key = KeyKind::Payload; keySource = type; return *this; }
    Route &keyByPayloadElseQuery(const QString &type, const QString &query)
    {
        key = KeyKind::PayloadElseQuery;
        keySource = type;
        keyQuery = query;
        return *this;
    }
};

// The top-level routes (branch -1) or one branch of the navigation shell.
struct Section {
    int branch = -1;
    QList<Route> routes;
};

// Every route, top-level ones first, then the nine branches in order.
QList<Section> routeSections();

// One route placed in the tree.
struct Node {
    Route route;
    int branch = -1;
    int parent = -1;        // index of the parent node, -1 for a first-level route
    QString fullPath;
    QStringList segments;   // of fullPath; empty for "/"
};

} // namespace RouteTableDetail
