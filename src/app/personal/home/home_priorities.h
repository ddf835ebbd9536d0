#pragma once

// The user's priority tiles of the home page: the order is kept in the
// preferences under one key per user id, as a JSON list of service ids.
// At most eight tiles lead the page; ids that are unknown, no longer offered
// or repeated are skipped without rewriting what is stored.

#include "service_catalog.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class PreferencesStore;

namespace HomePriorities {

inline constexpr int limit = 8;

QString key(const QString &userId);

// The stored order, or none when there is no entry or it is not a list of
// texts (a value of another type, broken JSON, a list holding a number).
std::optional<QStringList> decode(const std::optional<QString> &stored);
QString encode(const QStringList &ids);
// Reads the user's order; none on any failure.
std::optional<QStringList> read(const PreferencesStore *store, const QString &userId);

// The priority tiles among the offered services (home order): the first
// eight without a stored order, else the stored ids that are offered, each
// once, at most eight.
QList<ZorvaneServiceEntry> choose(const QList<ZorvaneServiceEntry> &offered, const std::optional<QStringList> &stored);
// The ids of an editor's result kept among `offeredIds`: each once, at its
// first place, at most eight.
QStringList clean(const QStringList &ids, const QStringList &offeredIds);

} // namespace HomePriorities
