// Quiet answers the pages read at every opening: the program's presence
// and the virtual cards (none in the sandbox).

#include "sandbox_feature.h"
#include "sandbox_store.h"

namespace {

// Keeps one row per user: each report replaces the caller's previous row, and the reply echoes the
// `foreground` flag just written.
SandboxReply presence(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    const QJsonObject &body = c.body();
    // A missing or non-boolean `foreground` reads as false and is stored as 0; `platform` and
    // `version` are cut to 32 characters, and become empty text when absent.
    c.store().exec(QStringLiteral("INSERT OR REPLACE INTO presence (user_id, foreground, platform, version, seen_at) VALUES (?, ?, ?, ?, ?)"),
                {caller.user.id, body.value(QLatin1String("foreground")).toBool() ? 1 : 0,
                 body.value(QLatin1String("platform")).toString().left(32), body.value(QLatin1String("version")).toString().left(32),
                 SandboxStore::now()});
    return SandboxReply::ok({{QStringLiteral("online"), body.value(QLatin1String("foreground")).toBool()}});
}
SandboxReply virtualCards(SandboxContext &c)
{
    // The returned caller is dropped because the answer is the same empty list for everyone.
    c.authenticate();
    return SandboxReply::ok({{QStringLiteral("data"), QJsonArray{}}});
}

const SandboxFeatureRegistration registration{[] {
    SandboxFeature feature;
    feature.name = QStringLiteral("presence");
    // The primary key on `user_id` is what makes INSERT OR REPLACE overwrite instead of adding
    // rows.
    feature.schema = {QStringLiteral("CREATE TABLE IF NOT EXISTS presence (user_id TEXT PRIMARY KEY, foreground INTEGER NOT NULL,"
                              " platform TEXT, version TEXT, seen_at TEXT NOT NULL)")};
    feature.routes = {
        {"POST", "/v1/presence/app", presence},
        {"GET", "/v1/virtual-cards", virtualCards},
    };
    return feature;
}()};

} // namespace
