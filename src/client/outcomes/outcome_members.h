#pragma once

// The small readers the outcome and receipt rules share: a whole-text
// pattern, and the typed members of an answer object.

#include "client/json/ordered_json.h"

#include <QRegularExpression>
#include <QString>
#include <QStringView>

namespace outcome_members {

inline QRegularExpression whole(const QString &pattern,
                                QRegularExpression::PatternOptions options = QRegularExpression::NoPatternOption)
{
    return QRegularExpression(QRegularExpression::anchoredPattern(pattern), options);
}

inline bool matches(const QRegularExpression &pattern, const QString &text)
{
    return pattern.match(text).hasMatch();
}

// A member of an object; none for anything that is not an object.
inline const OrderedJson *member(const OrderedJson &map, QStringView key)
{
    return map.isObject() ? map.find(key) : nullptr;
}

inline bool isTrue(const OrderedJson &map, QStringView key)
{
    const OrderedJson *value = member(map, key);
    return value && value->isBool() && value->toBool();
}

inline bool isText(const OrderedJson &map, QStringView key, QStringView expected)
{
    const OrderedJson *value = member(map, key);
    return value && value->isString() && value->toString() == expected;
}

// A scalar member as text (a number as its literal); empty when absent.
inline QString textOf(const OrderedJson &map, QStringView key)
{
    const OrderedJson *value = member(map, key);
    return value ? value->scalarText() : QString();
}

} // namespace outcome_members
