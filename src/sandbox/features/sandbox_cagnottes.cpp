// Collection pots of the sandbox: the pots a user created, those he took
// part in, one pot, a pot seen through its invitation, the public preview
// of an invitation, the beneficiary lookup and the creation (once per
// idempotency key). Amani has an open pot; Bintou is invited to it.

#include "sandbox_feature.h"
#include "sandbox_handlers.h"
#include "sandbox_store.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSqlQuery>

namespace {

const QString columns = QStringLiteral(
    "id, owner_id, title, description, currency, mode, target_amount, collected_amount, contribution_count, status,"
    " closes_at, token");
// The columns read back: those above and the beneficiary's name.
const QString readColumns = columns
    + QStringLiteral(", (SELECT first_name || ' ' || last_name FROM users WHERE users.account_id ="
                     " cagnottes.beneficiary_account_id)");

QJsonObject potOf(const QSqlQuery &q, bool withOwner)
{
    QJsonObject pot{{"campaign_id", q.value(0).toString()},
                    {"title", q.value(2).toString()},
                    {"description", q.value(3).toString()},
                    {"currency", q.value(4).toString()},
                    {"mode", q.value(5).toString()},
                    {"target_amount", q.value(6).toString().isEmpty() ? QJsonValue() : QJsonValue(q.value(6).toString())},
                    {"collected_amount", q.value(7).toString()},
                    {"contribution_count", q.value(8).toInt()},
                    {"status", q.value(9).toString()},
                    {"closes_at", q.value(10).toString()},
                    {"refund_available", false},
                    {"share_url", QStringLiteral("https://zorvane.cd/api/v1/public/cagnottes/") + q.value(11).toString()
                                      + QStringLiteral("/page")}};
    pot.insert("beneficiary_display_name", q.value(12).toString());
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
    QSqlQuery q = c.store().exec(QStringLiteral("SELECT ") + readColumns + QStringLiteral(" FROM cagnottes WHERE ") + where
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
    QSqlQuery q = c.store().exec(QStringLiteral("SELECT ") + readColumns + QStringLiteral(" FROM cagnottes WHERE ") + where,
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
    const bool owner = data.value("owner_user_id").toString() == caller.user.id;
    data.insert("is_owner", owner);
    data.insert("can_view_payouts", owner);
    data.insert("payout_count", 0);
    data.insert("paid_amount", "0.00");
    data.insert("payable_amount", data.value("collected_amount"));
    data.insert("protected_amount", "0.00");
    data.insert("own_contributions", QJsonArray());
    data.insert("own_contributions_has_more", false);
    QSqlQuery listed = c.store().exec(QStringLiteral("SELECT directory_listed FROM cagnottes WHERE id = ?"), {id});
    data.insert("directory_listed", listed.next() && listed.value(0).toInt() != 0);
    return SandboxReply::ok({{"data", data}});
}

// POST /v1/cagnottes/{id}/directory {listed}: the organiser publishes his
// open pot in the public directory, or withdraws it.
SandboxReply directory(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    const QString id = c.param(u"id");
    const QJsonValue listed = c.body().value(QLatin1String("listed"));
    if (!listed.isBool())
        return SandboxReply::refusal(400, QStringLiteral("Indiquez si la cagnotte doit figurer dans Découvrir."),
                                     QStringLiteral("invalid_listing"));
    QSqlQuery owned = c.store().exec(QStringLiteral("SELECT status FROM cagnottes WHERE id = ? AND owner_id = ?"),
                                     {id, caller.user.id});
    if (!owned.next())
        return notFound();
    if (listed.toBool() && owned.value(0).toString() != u"open")
        return SandboxReply::refusal(409, QStringLiteral("Seule une collecte ouverte peut être publiée."),
                                     QStringLiteral("cagnotte_not_open"));
    c.store().exec(QStringLiteral("UPDATE cagnottes SET directory_listed = ? WHERE id = ?"), {listed.toBool() ? 1 : 0, id});
    return SandboxReply::ok({{"data", QJsonObject{{"campaign_id", id}, {"listed", listed.toBool()}}}});
}

// The caller may read this pot: its organiser or one of its participants.
void requireReader(SandboxContext &c, const SandboxCaller &caller, const QString &id)
{
    QSqlQuery allowed = c.store().exec(
        QStringLiteral("SELECT 1 FROM cagnottes WHERE id = ? AND (owner_id = ? OR id IN"
                       " (SELECT campaign_id FROM cagnotte_participants WHERE user_id = ?))"),
        {id, caller.user.id, caller.user.id});
    if (!allowed.next())
        throw SandboxRefusal{notFound()};
}

// GET /v1/cagnottes/{id}/payouts: none paid yet in the sandbox.
SandboxReply payouts(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    requireReader(c, caller, c.param(u"id"));
    return SandboxReply::ok({{"data", QJsonObject{{"payouts", QJsonArray()}, {"has_more", false}}}});
}

// GET /v1/cagnottes/{id}/my-contributions
SandboxReply myContributions(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    requireReader(c, caller, c.param(u"id"));
    return SandboxReply::ok({{"data", QJsonObject{{"contributions", QJsonArray()}, {"has_more", false}}}});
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

// GET /v1/cagnottes/beneficiary?account=&currency=
SandboxReply beneficiary(SandboxContext &c)
{
    c.authenticate();
    SandboxHandlers::requireCurrency(c.query(QStringLiteral("currency")));
    const std::optional<SandboxUser> user = c.findRecipient(c.query(QStringLiteral("account")));
    if (!user)
        return SandboxReply::refusal(404, QStringLiteral("Aucun compte Zorvane ne correspond à cette référence."),
                                     QStringLiteral("beneficiary_not_found"));
    return SandboxReply::ok({{"data", QJsonObject{{"account_id", user->accountId},
                                                  {"display_name", user->name()},
                                                  {"zorvane_account_number", user->accountNumber}}}});
}

SandboxRefusal invalid(const QString &message)
{
    return SandboxHandlers::refusal(422, message, QStringLiteral("cagnotte_invalid"));
}

// A goal: null, or a positive amount with at most two decimals.
QString goalOf(const QJsonValue &value, bool required)
{
    static const QRegularExpression amount(QRegularExpression::anchoredPattern(QStringLiteral("[0-9]{1,12}(\\.[0-9]{1,2})?")));
    if (value.isNull() || value.isUndefined()) {
        if (required)
            throw invalid(QStringLiteral("Indiquez l’objectif de la collecte."));
        return QString();
    }
    const QString text = value.toString();
    if (!value.isString() || !amount.match(text).hasMatch() || text.toDouble() <= 0)
        throw invalid(QStringLiteral("Objectif invalide : un montant positif avec au plus deux décimales."));
    return text;
}

QString newToken()
{
    QString token;
    for (int i = 0; i < 8; ++i)
        token += QStringLiteral("%1").arg(QRandomGenerator::system()->generate(), 8, 16, QLatin1Char('0'));
    return token;
}

// POST /v1/cagnottes: one pot per idempotency key; the same key with the
// same body answers the same pot again.
SandboxReply create(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    const QJsonObject &body = c.body();
    const QString key = body.value(QLatin1String("idempotency_key")).toString();
    if (key.size() < 16 || key.size() > 128)
        return SandboxReply::refusal(400, QStringLiteral("Clé d’idempotence manquante ou invalide."),
                                     QStringLiteral("idempotency_key_required"));
    QJsonObject request = body;
    request.remove(QStringLiteral("idempotency_key"));
    const QString print = QString::fromUtf8(QJsonDocument(request).toJson(QJsonDocument::Compact));
    QSqlQuery known = c.store().exec(
        QStringLiteral("SELECT body, campaign_id FROM cagnotte_creations WHERE user_id = ? AND key = ?"),
        {caller.user.id, key});
    if (known.next()) {
        if (known.value(0).toString() != print)
            return SandboxReply::refusal(409, QStringLiteral("Cette clé d’idempotence a déjà servi pour une autre demande."),
                                         QStringLiteral("idempotency_key_reused"));
        c.console(QStringLiteral("Création de cagnotte %1… déjà traitée : réponse rejouée.").arg(key.left(8)));
        const std::optional<QJsonObject> pot = potWhere(c, QStringLiteral("id = ?"), known.value(1).toString(), true);
        return pot ? SandboxReply::ok({{"data", *pot}}) : notFound();
    }

    const QString title = body.value(QLatin1String("title")).toString().trimmed();
    if (title.isEmpty() || title.size() > 150)
        throw invalid(QStringLiteral("Indiquez un titre de 150 caractères au plus."));
    const QString description = body.value(QLatin1String("description")).toString().trimmed().left(1000);
    const QString currency = SandboxHandlers::requireCurrency(body.value(QLatin1String("currency")));
    const QString mode = body.value(QLatin1String("mode")).toString();
    if (mode != u"target_required" && mode != u"flexible")
        throw invalid(QStringLiteral("Règle de collecte inconnue."));
    const QString goal = goalOf(body.value(QLatin1String("target_amount")), mode == u"target_required");
    const QDateTime closes = QDateTime::fromString(body.value(QLatin1String("closes_at")).toString(), Qt::ISODateWithMs);
    const QDateTime now = QDateTime::currentDateTimeUtc();
    if (!closes.isValid() || closes <= now || closes > now.addYears(6))
        throw invalid(QStringLiteral("Date de clôture invalide."));
    const QString beneficiaryId = body.value(QLatin1String("beneficiary_account_id")).toString();
    QSqlQuery account = c.store().exec(QStringLiteral("SELECT 1 FROM users WHERE account_id = ?"), {beneficiaryId});
    if (beneficiaryId.isEmpty() || !account.next())
        throw invalid(QStringLiteral("Compte bénéficiaire introuvable."));

    const QString id = SandboxHandlers::newId();
    c.store().exec(QStringLiteral("INSERT INTO cagnottes (") + columns
                       + QStringLiteral(", beneficiary_account_id) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                   {id, caller.user.id, title, description, currency, mode, goal, QStringLiteral("0.00"), 0,
                    QStringLiteral("open"), closes.toUTC().toString(Qt::ISODateWithMs), newToken(), beneficiaryId});
    c.store().exec(QStringLiteral("INSERT INTO cagnotte_creations (user_id, key, body, campaign_id) VALUES (?, ?, ?, ?)"),
                   {caller.user.id, key, print, id});
    c.console(QStringLiteral("Cagnotte « %1 » créée par %2.").arg(title, caller.user.name()));
    const std::optional<QJsonObject> pot = potWhere(c, QStringLiteral("id = ?"), id, true);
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
        QStringLiteral("CREATE TABLE IF NOT EXISTS cagnotte_creations (user_id TEXT NOT NULL, key TEXT NOT NULL,"
                       " body TEXT NOT NULL, campaign_id TEXT NOT NULL, PRIMARY KEY (user_id, key))"),
    };
    feature.addedColumns = {{"cagnottes", "beneficiary_account_id", "TEXT NOT NULL DEFAULT ''"},
                            {"cagnottes", "directory_listed", "INTEGER NOT NULL DEFAULT 0"}};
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
        store.exec(QStringLiteral("UPDATE cagnottes SET beneficiary_account_id = ? WHERE id = ?"), {amani.accountId, id});
        store.exec(QStringLiteral("INSERT INTO cagnotte_participants (campaign_id, user_id) VALUES (?, ?)"),
                   {id, bintou.id});
    };
    feature.routes = {{"GET", "/v1/cagnottes", mine},
                      {"POST", "/v1/cagnottes", create},
                      {"GET", "/v1/cagnottes/beneficiary", beneficiary},
                      {"GET", "/v1/cagnottes/participations", participations},
                      {"GET", "/v1/cagnottes/invite/{token}", invite},
                      {"GET", "/v1/cagnottes/{id}", detail},
                      {"GET", "/v1/cagnottes/{id}/payouts", payouts},
                      {"POST", "/v1/cagnottes/{id}/directory", directory},
                      {"GET", "/v1/cagnottes/{id}/my-contributions", myContributions},
                      {"GET", "/v1/public/cagnottes/{token}", preview}};
    return feature;
}()};

} // namespace
