#pragma once

// The root workspace's tool catalog: its 47 tools in their fixed order, the
// seven categories the routes fall in, the thirteen indicator sources the
// catalog loads, and for the 21 tools that carry a live indicator how its
// count is computed from the loaded answers, when that count is known and
// on which sources it waits. A value that was not loaded or is not
// available never turns into a zero: a tool shows a known count or says its
// indicators are unavailable. Everything here is a computation without side
// effects over the answers the catalog screen holds.

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

namespace RootModules {

struct Tool {
    QString label;
    QString route; // may carry ?type= or ?tab=
    QString icon;
    QString description;
};

// The 47 tools, in catalog order.
const QList<Tool> &tools();
// "Tout" then the seven categories, in tab order.
const QStringList &tabTitles();
inline const QString allTab = QStringLiteral("Tout");
QString category(const QString &route);
QString categoryDescription(const QString &category);

// The thirteen sources, in their fixed order.
const QStringList &sources();
// The sources a tool's indicator waits for, in order; empty without one.
QStringList dependencies(const QString &route);

// The last accepted answer of each source (for `dashboard`, its `stats`).
using Answers = QMap<QString, QJsonObject>;

// An integer of at least 0, or a text of decimal digits; nothing else.
std::optional<qint64> knownCount(const QJsonValue &value);
// An integer as is, another number's integer part, else the text parsed
// as an integer, 0 when it does not parse.
qint64 asInt(const QJsonValue &value);
qint64 countSectionRows(const QJsonValue &value);
qint64 countRuleRows(const QJsonValue &value);
// The module-dashboard entry of `key`, or an empty object.
QJsonObject metric(const Answers &answers, const QString &key);

struct Indicator {
    qint64 count = 0;
    bool known = false;
    QJsonObject metrics; // active, pending, alerts for the tools that own a key
};
Indicator indicator(const QString &route, const Answers &answers);

// Lower case with the French accents folded (é è ê ë à â ä î ï ô ö ù û ü ç).
QString searchable(const QString &text);
// The label, description, category and route joined by spaces hold the
// query as typed (not trimmed); an empty query matches everything.
bool matches(const Tool &tool, const QString &query);

} // namespace RootModules
