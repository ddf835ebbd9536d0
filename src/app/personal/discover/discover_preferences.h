#pragma once

// What the discovery pages keep on this device, per visitor or per user:
// the publications saved for later ("À revoir") and the catalogue's last
// filters. Every call reads the store afresh; nothing is cached here.

#include "personal/discover/discover_item.h"

#include <QString>

#include <optional>

class AuthProvider;
class PreferencesStore;

struct DiscoverFilterValues {
    std::optional<QString> kind;
    std::optional<QString> location;
    QString sort = QStringLiteral("recent");
    std::optional<QString> status;

    friend bool operator==(const DiscoverFilterValues &, const DiscoverFilterValues &) = default;
};

class DiscoverPreferences
{
public:
    static constexpr int maxSaved = 50;

    // `store` is not owned; without one every read is empty and every write fails.
    explicit DiscoverPreferences(PreferencesStore *store);

    static QString key(const QString &scope, const QString &name);
    // "guest" without a user, "user.<id>" for an unlocked user with a known
    // id, nothing otherwise (locked, or no id yet).
    static std::optional<QString> scopeOf(const AuthProvider *auth);

    QList<DiscoverReference> saved(const QString &scope) const;
    // Throws WalletException with the French text on the limit or a failed write.
    void setSaved(const QString &scope, const DiscoverReference &reference, bool saved) const;
    DiscoverFilterValues filters(const QString &scope) const;
    void saveFilters(const QString &scope, const DiscoverFilterValues &values) const;

private:
    PreferencesStore *store_;
};
