/*
 * Builds the JSON answers and the references used by the discovery tests. Objects from item go
 * into listAnswer, which wraps them with envelope in the success form. The reference helpers turn
 * a small number into a full-length reference, so equal numbers name the same publication.
 */
#pragma once

// Publications and answers of the public directory as the fake service gives them.

#include "personal/discover/discover_item.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

namespace DiscoverFixture {

// Hexadecimal, padded to 64 digits: hexRef(10) is 63 zeros and an "a".
inline QString hexRef(int n)
{
    return QStringLiteral("%1").arg(n, 64, 16, QLatin1Char('0'));
}

// The number stays decimal: uuidRef(12) ends in 000000000012.
inline QString uuidRef(int n)
{
    return QStringLiteral("00000000-0000-4000-8000-%1").arg(n, 12, 10, QLatin1Char('0'));
}

inline QJsonObject item(const QString &kind, const QString &reference, const QString &title = QStringLiteral("Publication"),
                        const QString &status = QStringLiteral("open"))
{
    return QJsonObject{{"kind", kind}, {"reference", reference}, {"title", title}, {"status", status}};
}

inline QJsonObject envelope(const QJsonObject &data)
{
    return QJsonObject{{"success", true}, {"data", data}};
}

inline QJsonObject listAnswer(const QJsonArray &items, const QJsonValue &nextCursor = QJsonValue::Null,
                              const QJsonArray &locations = {})
{
    return envelope(QJsonObject{{"items", items}, {"next_cursor", nextCursor}, {"locations", locations}});
}

inline DiscoverReference vote(int n)
{
    return DiscoverReference{QStringLiteral("vote"), uuidRef(n)};
}

} // namespace DiscoverFixture
