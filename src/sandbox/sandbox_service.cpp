#include "sandbox_service.h"

#include "sandbox_store.h"

#include <QJsonDocument>
#include <QMessageAuthenticationCode>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QUuid>

namespace {

const QString sessionExpired = QStringLiteral("Session expirée. Veuillez vous reconnecter.");

QByteArray base64Url(const QByteArray &data)
{
    return data.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
}

QString digitsOnly(const QString &text)
{
    QString out;
    for (const QChar c : text) {
        if (c.isDigit())
            out.append(c);
    }
    return out;
}

} // namespace

SandboxService::SandboxService(SandboxStore &store, Console console)
    : store_(store)
    , console_(std::move(console))
{
}

QString SandboxService::unavailableText()
{
    return QStringLiteral("Fonction non disponible dans le bac à sable.");
}

SandboxReply SandboxService::handle(const SandboxRequest &request)
{
    try {
        // Uploads (photos, proofs, documents) go to the real service only.
        if (request.header("Content-Type").startsWith("multipart/"))
            return SandboxReply::refusal(501, unavailableText(), QStringLiteral("sandbox_unavailable"));
        QJsonObject body;
        if (request.method != "GET" && !request.body.trimmed().isEmpty()) {
            QJsonParseError error;
            const QJsonDocument document = QJsonDocument::fromJson(request.body, &error);
            if (error.error != QJsonParseError::NoError || !document.isObject())
                return SandboxReply::refusal(400, QStringLiteral("Requête JSON invalide."), QStringLiteral("invalid_json"));
            body = document.object();
        }
        if (std::optional<SandboxReply> reply = route(request, body))
            return *reply;
        return SandboxReply::refusal(501, unavailableText(), QStringLiteral("sandbox_unavailable"));
    } catch (const SandboxRefusal &refusal) {
        return refusal.reply;
    }
}

std::optional<SandboxReply> SandboxService::route(const SandboxRequest &request, const QJsonObject &body)
{
    const QString first = request.segments.value(0);
    if (first == u"auth")
        return routeAuth(request, body);
    if (first == u"wallet")
        return routeWallet(request, body);
    if (first == u"v1") {
        if (request.segments.value(1) == u"money")
            return routeMoney(request, body);
        return routeServices(request, body);
    }
    return std::nullopt;
}

// ---- common checks

SandboxService::User SandboxService::readUser(QSqlQuery &query)
{
    User u;
    u.id = query.value(0).toString();
    u.email = query.value(1).toString();
    u.userType = query.value(2).toString();
    u.firstName = query.value(3).toString();
    u.lastName = query.value(4).toString();
    u.phone = query.value(5).toString();
    u.accountNumber = query.value(6).toString();
    u.accountId = query.value(7).toString();
    u.product = query.value(8).toString();
    u.professionalAgent = query.value(9).toInt() != 0;
    u.agentWorkspace = query.value(10).toString();
    u.twoFactor = query.value(11).toInt() != 0;
    u.activeAccountId = query.value(12).toString();
    u.contextVersion = query.value(13).toLongLong();
    u.createdAt = query.value(14).toString();
    return u;
}

namespace {
const QString userColumns = QStringLiteral(
    "SELECT id, email, user_type, first_name, last_name, phone, account_number, account_id, account_product,"
    " professional_agent, agent_workspace, tfa_enabled, active_account_id, context_version, created_at FROM users ");
}

std::optional<SandboxService::User> SandboxService::userById(const QString &id)
{
    QSqlQuery query = store_.exec(userColumns + QStringLiteral("WHERE id = ?"), {id});
    if (!query.next())
        return std::nullopt;
    return readUser(query);
}

std::optional<SandboxService::User> SandboxService::userByEmail(const QString &email)
{
    QSqlQuery query = store_.exec(userColumns + QStringLiteral("WHERE email = ?"), {email.trimmed().toLower()});
    if (!query.next())
        return std::nullopt;
    return readUser(query);
}

std::optional<SandboxService::User> SandboxService::findRecipient(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    static const QRegularExpression reference(QRegularExpression::anchoredPattern(
        QStringLiteral("ZORVANE:(?:USER|ACCOUNT):V[23]:([0-9a-fA-F-]{36}):([0-9]{15})(?::[0-9]+)?")));
    const QRegularExpressionMatch match = reference.match(trimmed);
    if (match.hasMatch()) {
        QSqlQuery query = store_.exec(userColumns + QStringLiteral("WHERE (id = ? OR account_id = ?) AND account_number = ?"),
                                      {match.captured(1).toLower(), match.captured(1).toLower(), match.captured(2)});
        if (query.next())
            return readUser(query);
        return std::nullopt;
    }
    if (std::optional<User> byId = userById(trimmed.toLower()))
        return byId;
    if (trimmed.contains(u'@'))
        return userByEmail(trimmed);
    QString digits = digitsOnly(trimmed);
    if (digits.size() == 15) {
        QSqlQuery query = store_.exec(userColumns + QStringLiteral("WHERE account_number = ?"), {digits});
        if (query.next())
            return readUser(query);
    }
    if (digits.startsWith(u'0'))
        digits = QStringLiteral("243") + digits.mid(1);
    if (digits.size() >= 9) {
        QSqlQuery query = store_.exec(userColumns + QStringLiteral("WHERE phone = ?"), {u'+' + digits});
        if (query.next())
            return readUser(query);
    }
    return std::nullopt;
}

SandboxService::Caller SandboxService::authenticate(const SandboxRequest &request)
{
    const QByteArray header = request.header("Authorization");
    const SandboxRefusal rejected{SandboxReply::refusal(401, sessionExpired, QStringLiteral("access_session_rejected"))};
    if (!header.startsWith("Bearer "))
        throw rejected;
    const std::optional<QJsonObject> claims = verifiedClaims(QString::fromUtf8(header.mid(7)));
    if (!claims)
        throw rejected;
    const QString family = claims->value(QLatin1String("jti")).toString();
    const QString userId = claims->value(QLatin1String("user_id")).toString();
    QSqlQuery session = store_.exec(
        QStringLiteral("SELECT user_id, access_id FROM sessions WHERE family = ? AND revoked = 0"), {family});
    if (!session.next() || session.value(0).toString() != userId
        || session.value(1).toString() != claims->value(QLatin1String("aid")).toString())
        throw rejected;
    std::optional<User> user = userById(userId);
    if (!user)
        throw rejected;
    store_.exec(QStringLiteral("UPDATE sessions SET last_used_at = ? WHERE family = ?"), {SandboxStore::now(), family});
    Caller caller{*user, family};
    checkAccountHeaders(request, caller);
    return caller;
}

void SandboxService::checkAccountHeaders(const SandboxRequest &request, const Caller &caller) const
{
    const QByteArray account = request.header("X-Zorvane-Account");
    if (!account.isEmpty() && QString::fromUtf8(account) != caller.user.accountId) {
        throw SandboxRefusal{SandboxReply::refusal(403, QStringLiteral("Ce compte n’est pas accessible avec cette session."),
                                                   QStringLiteral("account_forbidden"))};
    }
    const QByteArray actor = request.header("X-Zorvane-Intent-Actor");
    if (!actor.isEmpty() && QString::fromUtf8(actor) != caller.user.id) {
        throw SandboxRefusal{SandboxReply::refusal(403, QStringLiteral("Cette demande appartient à une autre session."),
                                                   QStringLiteral("intent_actor_mismatch"))};
    }
}

void SandboxService::requirePin(const User &user, const QJsonValue &pin, int wrongStatus)
{
    QSqlQuery query = store_.exec(QStringLiteral("SELECT pin_salt, pin_hash FROM users WHERE id = ?"), {user.id});
    if (!query.next() || query.value(1).isNull()) {
        throw SandboxRefusal{SandboxReply::refusal(403, QStringLiteral("Définissez d’abord votre PIN de transaction."),
                                                   QStringLiteral("pin_setup_required"))};
    }
    static const QRegularExpression fourDigits(QRegularExpression::anchoredPattern(QStringLiteral("[0-9]{4}")));
    if (!pin.isString() || !fourDigits.match(pin.toString()).hasMatch()) {
        throw SandboxRefusal{SandboxReply::refusal(wrongStatus == 401 ? 400 : wrongStatus,
                                                   QStringLiteral("Un PIN de quatre chiffres est requis."),
                                                   QStringLiteral("transaction_pin_required"))};
    }
    if (SandboxStore::hashSecret(pin.toString(), query.value(0).toByteArray()) != query.value(1).toString()) {
        throw SandboxRefusal{SandboxReply::refusal(wrongStatus, QStringLiteral("PIN de transaction incorrect."),
                                                   QStringLiteral("transaction_pin_invalid"))};
    }
}

// ---- tokens

QString SandboxService::signToken(const QString &userId, const QString &userType, const QString &family,
                                  const QString &accessId)
{
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    const QJsonObject payload{
        {QStringLiteral("user_id"), userId},
        {QStringLiteral("user_type"), userType},
        {QStringLiteral("jti"), family},
        {QStringLiteral("aid"), accessId},
        {QStringLiteral("iat"), now},
        {QStringLiteral("exp"), now + accessTokenSeconds_},
    };
    const QByteArray signedPart = base64Url(R"({"alg":"HS256","typ":"JWT"})") + '.'
        + base64Url(QJsonDocument(payload).toJson(QJsonDocument::Compact));
    const QByteArray secret = QByteArray::fromHex(
        store_.scalar(QStringLiteral("SELECT value FROM meta WHERE key = ?"), {QStringLiteral("token_secret")}).toString().toLatin1());
    const QByteArray signature = QMessageAuthenticationCode::hash(signedPart, secret, QCryptographicHash::Sha256);
    return QString::fromLatin1(signedPart + '.' + base64Url(signature));
}

std::optional<QJsonObject> SandboxService::verifiedClaims(const QString &token)
{
    if (token.size() > 4096)
        return std::nullopt;
    const QList<QByteArray> parts = token.toLatin1().split('.');
    if (parts.size() != 3)
        return std::nullopt;
    const QByteArray secret = QByteArray::fromHex(
        store_.scalar(QStringLiteral("SELECT value FROM meta WHERE key = ?"), {QStringLiteral("token_secret")}).toString().toLatin1());
    const QByteArray expected = base64Url(
        QMessageAuthenticationCode::hash(parts[0] + '.' + parts[1], secret, QCryptographicHash::Sha256));
    if (expected != parts[2])
        return std::nullopt;
    const auto payload = QByteArray::fromBase64Encoding(parts[1], QByteArray::Base64UrlEncoding
                                                                       | QByteArray::OmitTrailingEquals);
    if (!payload)
        return std::nullopt;
    const QJsonDocument document = QJsonDocument::fromJson(*payload);
    if (!document.isObject())
        return std::nullopt;
    const QJsonObject claims = document.object();
    if (claims.value(QLatin1String("exp")).toInteger() <= QDateTime::currentSecsSinceEpoch())
        return std::nullopt;
    return claims;
}


QJsonObject SandboxService::openSession(const User &user, bool withRefresh)
{
    const QString family = SandboxStore::randomHex(16);
    const QString accessId = SandboxStore::randomHex(8);
    const QString refreshToken = family + u'.' + SandboxStore::randomHex(32);
    store_.exec(QStringLiteral("INSERT INTO sessions (family, user_id, access_id, refresh_hash, created_at, last_used_at)"
                               " VALUES (?, ?, ?, ?, ?, ?)"),
                {family, user.id, accessId, withRefresh ? QVariant(SandboxStore::sha256(refreshToken)) : QVariant(),
                 SandboxStore::now(), SandboxStore::now()});
    QJsonObject answer{
        {QStringLiteral("success"), true},
        {QStringLiteral("token"), signToken(user.id, user.userType, family, accessId)},
        {QStringLiteral("user_id"), user.id},
        {QStringLiteral("user_type"), user.userType},
        {QStringLiteral("expires_in"), accessTokenSeconds_},
    };
    if (withRefresh)
        answer.insert(QStringLiteral("refresh_token"), refreshToken);
    return answer;
}

void SandboxService::revokeFamily(const QString &family)
{
    store_.exec(QStringLiteral("UPDATE sessions SET revoked = 1, refresh_hash = NULL WHERE family = ?"), {family});
}

QString SandboxService::newReference() const
{
    // The transfer receipts' form: UNI-, the day, six hexadecimal digits.
    return QStringLiteral("UNI-%1-%2")
        .arg(QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd")), SandboxStore::randomHex(3).toUpper());
}
