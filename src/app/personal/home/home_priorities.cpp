/*
 * Turns the stored text of one user's tile order into service ids and applies them to the services
 * on offer. What read returns fits choose, where none and an empty list differ: none gives the
 * first offered tiles, an empty list gives no tile. clean cuts an edited list down to a form that
 * encode can write as text and decode can read back.
 */
#include "home_priorities.h"

#include "platform/preferences_store.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>

namespace HomePriorities {

QString key(const QString &userId)
{
    return QStringLiteral("zorvane_home_services_v1:") + userId;
}

std::optional<QStringList> decode(const std::optional<QString> &stored)
{
    if (!stored)
        return std::nullopt;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(stored->toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !document.isArray())
        return std::nullopt;
    QStringList ids;
    for (const QJsonValue &value : document.array()) {
        if (!value.isString())
            return std::nullopt;
        ids.append(value.toString());
    }
    return ids;
}

QString encode(const QStringList &ids)
{
    return QString::fromUtf8(QJsonDocument(QJsonArray::fromStringList(ids)).toJson(QJsonDocument::Compact));
}

std::optional<QStringList> read(const PreferencesStore *store, const QString &userId)
{
    if (!store)
        return std::nullopt;
    try {
        return decode(store->stringValue(key(userId)));
    } catch (...) {
        return std::nullopt;
    }
}

QList<ZorvaneServiceEntry> choose(const QList<ZorvaneServiceEntry> &offered, const std::optional<QStringList> &stored)
{
    if (!stored)
        return offered.mid(0, limit);
    QHash<QString, ZorvaneServiceEntry> byId;
    // When two offered entries share an id, insert replaces the first with the later one.
    for (const ZorvaneServiceEntry &entry : offered)
        byId.insert(entry.id(), entry);
    QList<ZorvaneServiceEntry> chosen;
    QSet<QString> seen;
    for (const QString &id : *stored) {
        // The limit counts tiles found, not ids read: of ten different stored ids whose first
        // three are not offered, the other seven can still all get a tile.
        if (chosen.size() >= limit)
            break;
        if (seen.contains(id))
            continue;
        seen.insert(id);
        const auto it = byId.constFind(id);
        if (it != byId.constEnd())
            chosen.append(*it);
    }
    return chosen;
}

QStringList clean(const QStringList &ids, const QStringList &offeredIds)
{
    const QSet<QString> offered(offeredIds.cbegin(), offeredIds.cend());
    QStringList kept;
    for (const QString &id : ids) {
        if (kept.size() >= limit)
            break;
        if (offered.contains(id) && !kept.contains(id))
            kept.append(id);
    }
    return kept;
}

} // namespace HomePriorities
