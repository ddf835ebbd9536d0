// What a user shares of itself with a QR: a temporary six-digit payment
// code (valid ten minutes, a new one replaces the old) and whether its
// profile photo shows to the people who scan its QR (hidden unless the
// user shows it; Bintou shows hers).

#include "sandbox_feature.h"
#include "sandbox_handlers.h"
#include "sandbox_store.h"

#include <QRandomGenerator>
#include <QSqlQuery>

namespace {

using SandboxHandlers::refusal;

constexpr int codeMinutes = 10;

// POST /v1/qr/share-code {purpose: "payment"}
SandboxReply shareCode(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    if (c.body().value(QLatin1String("purpose")).toString() != u"payment")
        throw refusal(400, QStringLiteral("Usage du code invalide."), QStringLiteral("invalid_purpose"));
    const QString code = QStringLiteral("%1").arg(QRandomGenerator::system()->bounded(1000000), 6, 10, QLatin1Char('0'));
    const QString expires = SandboxHandlers::expiry(codeMinutes);
    c.store().exec(QStringLiteral("INSERT OR REPLACE INTO qr_share_codes (user_id, code, purpose, expires_at, created_at)"
                                  " VALUES (?, ?, 'payment', ?, ?)"),
                   {caller.user.id, code, expires, SandboxStore::now()});
    return SandboxReply::ok({{QStringLiteral("code"), code},
                             {QStringLiteral("purpose"), QStringLiteral("payment")},
                             {QStringLiteral("expires_at"), expires},
                             {QStringLiteral("zorvane_account_number"), caller.user.accountNumber}});
}

bool showsPhoto(SandboxContext &c, const QString &userId)
{
    QSqlQuery q = c.store().exec(QStringLiteral("SELECT show_profile_photo FROM qr_photo_privacy WHERE user_id = ?"), {userId});
    return q.next() && q.value(0).toInt() == 1;
}

// GET /v1/profile/qr-privacy
SandboxReply privacy(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    return SandboxReply::ok(
        {{QStringLiteral("data"), QJsonObject{{QStringLiteral("show_profile_photo"), showsPhoto(c, caller.user.id)}}}});
}

// PUT /v1/profile/qr-privacy {show_profile_photo}
SandboxReply savePrivacy(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    const QJsonValue show = c.body().value(QLatin1String("show_profile_photo"));
    if (!show.isBool())
        throw refusal(400, QStringLiteral("Réglage invalide."), QStringLiteral("invalid_request"));
    c.store().exec(QStringLiteral("INSERT OR REPLACE INTO qr_photo_privacy (user_id, show_profile_photo, updated_at)"
                                  " VALUES (?, ?, ?)"),
                   {caller.user.id, show.toBool() ? 1 : 0, SandboxStore::now()});
    return SandboxReply::ok({{QStringLiteral("data"), QJsonObject{{QStringLiteral("show_profile_photo"), show.toBool()}}}});
}

const SandboxFeatureRegistration registration{[] {
    SandboxFeature feature;
    feature.name = QStringLiteral("qr_sharing");
    feature.schema = {
        QStringLiteral("CREATE TABLE IF NOT EXISTS qr_share_codes (user_id TEXT PRIMARY KEY, code TEXT NOT NULL,"
                       " purpose TEXT NOT NULL, expires_at TEXT NOT NULL, created_at TEXT NOT NULL)"),
        QStringLiteral("CREATE TABLE IF NOT EXISTS qr_photo_privacy (user_id TEXT PRIMARY KEY,"
                       " show_profile_photo INTEGER NOT NULL, updated_at TEXT NOT NULL)"),
    };
    feature.seed = [](SandboxStore &store) {
        store.exec(QStringLiteral("INSERT OR IGNORE INTO qr_photo_privacy (user_id, show_profile_photo, updated_at)"
                                  " VALUES (?, 1, ?)"),
                   {SandboxStore::demoUser(u"bintou").id, SandboxStore::seedTime()});
    };
    feature.routes = {
        {"POST", "/v1/qr/share-code", shareCode},
        {"GET", "/v1/profile/qr-privacy", privacy},
        {"PUT", "/v1/profile/qr-privacy", savePrivacy},
    };
    return feature;
}()};

} // namespace
