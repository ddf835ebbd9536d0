#pragma once

// The fixed content of the root home: the six sections of links into the
// root tools, and how the home reads the dashboard answer (the four compact
// counters, the recent operations). A link whose screen no module holds yet
// is kept in its place but marked unavailable, so that it never leads to a
// page that does not exist.

#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

namespace RootHomeHub {

struct Link {
    QString section;
    QString label;
    QString route;
    QString description;
    QString icon;
};

// The eight tab titles, in order; the first six are the hub's sections.
const QStringList &tabTitles();
const QList<Link> &links();
// The links of one section: {label, route, description, icon, available}.
QVariantList sectionLinks(const QString &section);

// "Utilisateurs", "Désactivés", "Agences actives", "Opérations": {label,
// icon, value} with the value as received, "Indisponible" when missing or
// null (a zero is only ever a zero the service sent).
QVariantList statisticTiles(const QVariantMap &stats);
// The first ten operations: {title, amount}.
QVariantList recentOperations(const QVariantList &operations);

} // namespace RootHomeHub
