// Collection pots of the sandbox: the pots a user created, those he took
// part in, one pot, a pot seen through its invitation, and the public
// preview of an invitation. Amani has an open pot; Bintou is invited to it.

#include "sandbox_feature.h"
#include "sandbox_handlers.h"
#include "sandbox_store.h"

#include <QRegularExpression>
#include <QSqlQuery>

namespace {

const QString columns = QStringLiteral(
    "id, owner_id, title, description, currency, mode, target_amount, collected_amount, contribution_count, status,"
    " closes_at, token");

QJsonObject potOf(const QSqlQuery &q, bool withOwner)
{
    QJsonObject pot{{"campaign_id", q.value(0).toString()},
                    {"title", q.value(2).toString()},
                    {"description", q.value(3).toString()},
                    {"currency", q.value(4).toString()},
                    {"mode", q.value(5).toString()},
                    {"target_amount", q.value(6).toString()},
                    {"collected_amount", q.value(7).toString()},
                    {"contribution_count", q.value(8).toInt()},
                    {"status", q.value(9).toString()},
                    {"closes_at", q.value(10).toString()},
                    {"refund_available", false},
                    {"share_url", QStringLiteral("https://zorvane.cd/api/v1/public/cagnottes/") + q.value(11).toString()
                                      + QStringLiteral("/page")}};
    if (withOwner)
        pot.insert("owner_user_id", q.value(1).toString());
    return pot;
}

int pageValue(SandboxContext &c, const QString &key, int fallback, int maximum)
{
    bool ok = false;
    const int value = c.query(key).toInt(&ok);
    if (!ok || value < 0)
        return fallback;
    return std::min(value, maximum);
}

SandboxReply listOf(SandboxContext &c, const QString &where, const QString &userId)
{
    const int offset = pageValue(c, QStringLiteral("offset"), 0, 1000000);
    const int limit = std::max(1, pageValue(c, QStringLiteral("limit"), 100, 100));
    QSqlQuery q = c.store().exec(QStringLiteral("SELECT ") + columns + QStringLiteral(" FROM cagnottes WHERE ") + where
                                     + QStringLiteral(" ORDER BY closes_at, id LIMIT ? OFFSET ?"),
                                 {userId, limit, offset});
    QJsonArray list;
    while (q.next())
        list.append(potOf(q, true));
    return SandboxReply::ok({{"data", list}});
}

// GET /v1/cagnottes
SandboxReply mine(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    return listOf(c, QStringLiteral("owner_id = ?"), caller.user.id);
}

// GET /v1/cagnottes/participations
SandboxReply participations(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    return listOf(c, QStringLiteral("id IN (SELECT campaign_id FROM cagnotte_participants WHERE user_id = ?)"),
                  caller.user.id);
}

std::optional<QJsonObject> potWhere(SandboxContext &c, const QString &where, const QString &value, bool withOwner)
{
    QSqlQuery q = c.store().exec(QStringLiteral("SELECT ") + columns + QStringLiteral(" FROM cagnottes WHERE ") + where,
                                 {value});
    if (!q.next())
        return std::nullopt;
    return potOf(q, withOwner);
}

SandboxReply notFound()
{
    return SandboxReply::refusal(404, QStringLiteral("Cagnotte introuvable."), QStringLiteral("cagnotte_not_found"));
}

bool validToken(const QString &token)
{
    static const QRegularExpression pattern(QRegularExpression::anchoredPattern(QStringLiteral("[a-f0-9]{64}")));
    return pattern.match(token).hasMatch();
}

// GET /v1/cagnottes/{id}: the organiser's and the participants' pot.
SandboxReply detail(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    const QString id = c.param(u"id");
    QSqlQuery allowed = c.store().exec(
        QStringLiteral("SELECT 1 FROM cagnottes WHERE id = ? AND (owner_id = ? OR id IN"
                       " (SELECT campaign_id FROM cagnotte_participants WHERE user_id = ?))"),
        {id, caller.user.id, caller.user.id});
    if (!allowed.next())
        return notFound();
    const std::optional<QJsonObject> pot = potWhere(c, QStringLiteral("id = ?"), id, true);
    if (!pot)
        return notFound();
    QJsonObject data = *pot;
    data.insert("is_owner", data.value("owner_user_id").toString() == caller.user.id);
    return SandboxReply::ok({{"data", data}});
}

// GET /v1/cagnottes/invite/{token}
SandboxReply invite(SandboxContext &c)
{
    c.authenticate();
    const QString token = c.param(u"token").toLower();
    if (!validToken(token))
        return notFound();
    const std::optional<QJsonObject> pot = potWhere(c, QStringLiteral("token = ?"), token, false);
    return pot ? SandboxReply::ok({{"data", *pot}}) : notFound();
}

// GET /v1/public/cagnottes/{token}: no session.
SandboxReply preview(SandboxContext &c)
{
    const QString token = c.param(u"token").toLower();
    if (!validToken(token))
        return notFound();
    const std::optional<QJsonObject> pot = potWhere(c, QStringLiteral("token = ?"), token, false);
    return pot ? SandboxReply::ok({{"data", *pot}}) : notFound();
}

const SandboxFeatureRegistration registration{[] {
    SandboxFeature feature;
    feature.name = QStringLiteral("cagnottes");
    feature.schema = {
        QStringLiteral("CREATE TABLE IF NOT EXISTS cagnottes (id TEXT PRIMARY KEY, owner_id TEXT NOT NULL,"
                       " title TEXT NOT NULL, description TEXT NOT NULL, currency TEXT NOT NULL, mode TEXT NOT NULL,"
                       " target_amount TEXT NOT NULL, collected_amount TEXT NOT NULL, contribution_count INTEGER NOT NULL,"
                       " status TEXT NOT NULL, closes_at TEXT NOT NULL, token TEXT NOT NULL UNIQUE)"),
        QStringLiteral("CREATE TABLE IF NOT EXISTS cagnotte_participants (campaign_id TEXT NOT NULL, user_id TEXT NOT NULL,"
                       " PRIMARY KEY (campaign_id, user_id))"),
    };
    feature.seed = [](SandboxStore &store) {
        const SandboxDemoUser &amani = SandboxStore::demoUser(u"amani");
        const SandboxDemoUser &bintou = SandboxStore::demoUser(u"bintou");
        const QString id = QStringLiteral("c0a1e000-0001-4a00-8000-000000000001");
        store.exec(QStringLiteral("INSERT INTO cagnottes (") + columns
                       + QStringLiteral(") VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                   {id, amani.id, QStringLiteral("Mariage de Grâce"),
                    QStringLiteral("Participons ensemble au mariage de Grâce et Patrick."), QStringLiteral("USD"),
                    QStringLiteral("flexible"), QStringLiteral("500.00"), QStringLiteral("0.00"), 0, QStringLiteral("open"),
                    QStringLiteral("2027-03-01T22:59:59.000Z"),
                    QStringLiteral("5f3c9a1e7b2d4c6e8f0a1b2c3d4e5f60718293a4b5c6d7e8f9a0b1c2d3e4f5a6")});
        store.exec(QStringLiteral("INSERT INTO cagnotte_participants (campaign_id, user_id) VALUES (?, ?)"),
                   {id, bintou.id});
    };
    feature.routes = {{"GET", "/v1/cagnottes", mine},
                      {"GET", "/v1/cagnottes/participations", participations},
                      {"GET", "/v1/cagnottes/invite/{token}", invite},
                      {"GET", "/v1/cagnottes/{id}", detail},
                      {"GET", "/v1/public/cagnottes/{token}", preview}};
    return feature;
}()};

} // namespace
