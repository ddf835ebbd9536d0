#pragma once

// How the root workspace reads the loosely typed records of the service:
// the importance scale of its review rows and their order, the text of a
// value, a record's title, date and importance, the French labels and
// palette roles of statuses, the icon of an entity type, and the layout
// rules of the review row and the compact lists. QML reads them through the
// RootRecords singleton.

#include "theme/zorvane_theme_values.h"

#include <QColor>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <functional>

namespace RootRecordRules {

// A value handed over by QML as it reads in C++ (a JavaScript value becomes
// the list, map or plain value it holds).
QVariant plain(const QVariant &value);

// The text form of a value: none gives the fallback, a boolean "oui" or
// "non", a number its shortest decimal text, a list or map its compact
// JSON, a text itself; blanks around it removed; the fallback when empty.
QString text(const QVariant &value, const QString &fallback = QString());

// The importance scale, by the exact text form of the value (case and
// spaces count): critical and urgent 0, high 1, medium 2, low 3, else 4.
int priority(const QVariant &value);
QString importance(const QVariant &value);
// Palette role of an importance label: "danger" for 0 and 1, "warning"
// for 2, else "textSecondary".
QString importanceRole(const QVariant &value);
// The items most important first; within one importance, as given.
QVariantList ordered(const QVariantList &items, const std::function<QVariant(const QVariant &)> &level);

// The objects of a list value, in order; none gives the empty list, other
// elements are skipped. `malformed` is set when the value is neither none
// nor a list.
QVariantList listOfMaps(const QVariant &value, bool *malformed = nullptr);
// `priority`, else `severity`, else `risk_level`: the first present key.
QVariant recordPriority(const QVariantMap &record);
QString firstText(const QVariantMap &record, const QStringList &keys, const QString &fallback = QString());
QString recordTitle(const QVariantMap &record);
// The date text, a service time shown in Kinshasa time, any other as sent;
// "Date non renseignée" without one.
QString recordDate(const QVariantMap &record);
QString statusLabel(const QString &status);
QString statusRole(const QString &status);
QString iconForType(const QString &entityType);

// The review row is narrow below 620 wide, or when the text scale turns 14
// into more than 18.
bool reviewRowNarrow(double width, double textScale);

// A count with its noun in French: singular for 0 and 1 ("1 membre",
// "0 résultat"), plural above ("3 membres"); a count that is no number
// ("—") takes the plural.
QString counted(const QString &count, const QString &one, const QString &many);
QString counted(qint64 count, const QString &one, const QString &many);

// Compact lists: 4 rows at first, 8 more per press.
inline constexpr int compactInitialCount = 4;
inline constexpr int compactStep = 8;

} // namespace RootRecordRules

class RootRecords : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    Q_INVOKABLE QString text(const QVariant &value, const QString &fallback = QString()) const;
    Q_INVOKABLE int priority(const QVariant &value) const;
    Q_INVOKABLE QString importance(const QVariant &value) const;
    Q_INVOKABLE QString importanceRole(const QVariant &value) const;
    // The records of `items` (objects only), most important first.
    Q_INVOKABLE QVariantList orderedRecords(const QVariant &items) const;
    Q_INVOKABLE QVariantList listOfMaps(const QVariant &value) const;
    Q_INVOKABLE QString recordTitle(const QVariantMap &record) const;
    Q_INVOKABLE QString recordDate(const QVariantMap &record) const;
    Q_INVOKABLE QString statusLabel(const QString &status) const;
    Q_INVOKABLE QString statusRole(const QString &status) const;
    Q_INVOKABLE QString iconForType(const QString &entityType) const;
    // The palette colour of a role word ("danger", "warning", "success",
    // "accent", "textSecondary", else the primary colour).
    Q_INVOKABLE QColor roleColor(const QString &role, const ZorvanePaletteColors &palette) const;
    Q_INVOKABLE bool reviewRowNarrow(qreal width, qreal textScale) const;
    // The pills of a details section: {label, value} of every entry whose
    // text is not empty, in the map's order.
    Q_INVOKABLE QVariantList detailEntries(const QVariantMap &map) const;
    // The head of an entity page: {title, status, text, icon, role, chip}.
    Q_INVOKABLE QVariantMap entityHeader(const QString &entityType, const QVariantMap &entity) const;
    // "Afficher la suite (N)" while rows remain hidden, else empty.
    Q_INVOKABLE QString moreLabel(int total, int visible) const;
    Q_INVOKABLE int initialCount() const { return RootRecordRules::compactInitialCount; }
    Q_INVOKABLE int step() const { return RootRecordRules::compactStep; }
};
