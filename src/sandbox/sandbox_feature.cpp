/*
 * Gathers the features that register themselves at program start, and does the work their route
 * handlers share around one request. A handler receives a context, which finds the caller from the
 * access token, checks the PIN, looks up users and runs money operations. Sessions, failure counts
 * and remembered answers live in the store's sessions, attempts and intents tables, while the
 * context caches the caller and the claim on the idempotency key. For a money route, runMoneyRoute
 * checks key and amounts, opens a transaction, claims the key and calls the handler, whose call to
 * once then checks the PIN and executes. Refusals travel as thrown SandboxRefusal values, and
 * their keepWrites flag decides whether a money route commits or undoes what was written before
 * them.
 */
#include "sandbox_feature.h"

#include "sandbox_money.h"
#include "sandbox_store.h"
#include "sandbox_tiers.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QMessageAuthenticationCode>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QUuid>

#include <algorithm>

namespace {

const QString sessionExpired = QStringLiteral("Session expirée. Veuillez vous reconnecter.");

// The list is a local static, so it is built at its first use. Registrations run as static objects
// of other files, in an order C++ does not fix between files, and a plain global could still be
// unbuilt when the first one appends.
QList<SandboxFeature> &registered()
{
    static QList<SandboxFeature> features;
    return features;
}

QByteArray base64Url(const QByteArray &data)
{
    return data.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
}

// Turns "+243 81-234" into "24381234". QChar::isDigit also accepts decimal digits of other
// scripts, and these are kept as they are, not converted.
QString digitsOnly(const QString &text)
{
    QString out;
    for (const QChar c : text) {
        if (c.isDigit())
            out.append(c);
    }
    return out;
}

// readUser reads these columns by position, so a change of order or number here must be made there
// too. The trailing space lets a WHERE clause be appended directly.
const QString userColumns = QStringLiteral(
    "SELECT id, email, user_type, first_name, last_name, phone, account_number, account_id, account_product,"
    " professional_agent, agent_workspace, tfa_enabled, active_account_id, context_version, created_at FROM users ");

// What identifies a request for its idempotency key: its method, its path
// (a key reused for another pot is another request) and its body without
// the key itself and without the PIN, keys sorted.
QString fingerprintOf(const QByteArray &method, const QString &path, QJsonObject body)
{
    // The body is a parameter by value, so the removals leave the request's own body intact.
    for (const char *key : {"idempotency_key", "transaction_pin", "pin"})
        body.remove(QLatin1String(key));
    return SandboxStore::sha256(QString::fromLatin1(method) + u' ' + path + u'\n'
                                + QString::fromUtf8(QJsonDocument(body).toJson(QJsonDocument::Compact)));
}

bool validKey(const QString &key)
{
    // Both ends are accepted: 16 and 128 characters pass, 15 and 129 do not. An empty key fails
    // here too.
    return key.size() >= 16 && key.size() <= 128;
}

SandboxRefusal keyRequired()
{
    return SandboxRefusal{SandboxReply::refusal(400, QStringLiteral("Clé d’idempotence manquante ou invalide."),
                                                QStringLiteral("idempotency_key_required"))};
}

// A refusal of the caller's secret: the failure count it wrote stays.
SandboxRefusal kept(SandboxRefusal refusal)
{
    refusal.keepWrites = true;
    return refusal;
}

SandboxRefusal refused(int status, const QString &message, const QString &code)
{
    return SandboxRefusal{SandboxReply::refusal(status, message, code)};
}

// The pattern with its parameters unnamed: two routes of one shape and
// method answer the same requests.
QString shapeOf(const SandboxRoute &route)
{
    // "/v1/x/{id}" under GET becomes "GET v1/x/{}", the same text as for "/v1/x/{n}". Empty parts
    // are skipped, so leading, trailing and doubled slashes make no difference.
    QStringList segments = QString::fromLatin1(route.pattern).split(u'/', Qt::SkipEmptyParts);
    for (QString &segment : segments) {
        if (segment.startsWith(u'{'))
            segment = QStringLiteral("{}");
    }
    return QString::fromLatin1(route.method) + u' ' + segments.join(u'/');
}

} // namespace

// ---- the registry

SandboxFeatureRegistration::SandboxFeatureRegistration(SandboxFeature feature)
{
    registered().append(std::move(feature));
}

QList<const SandboxFeature *> SandboxFeatures::all()
{
    // The pointers lead into the registered list itself. Another registration may move its
    // elements, so they must not be kept across one.
    QList<const SandboxFeature *> list;
    for (const SandboxFeature &feature : registered())
        list.append(&feature);
    // Sorting by name makes the order independent of the order in which the static registrations
    // ran. Recipient lookup and profile fields both depend on that order.
    std::sort(list.begin(), list.end(), [](const SandboxFeature *a, const SandboxFeature *b) { return a->name < b->name; });
    return list;
}

QStringList SandboxFeatures::conflicts()
{
    QHash<QString, QString> seen;
    QStringList found;
    for (const SandboxFeature *feature : all()) {
        for (const SandboxRoute &route : feature->routes) {
            const QString shape = shapeOf(route);
            const QString where = QStringLiteral("%1 %2 (%3)").arg(QString::fromLatin1(route.method),
                                                                   QString::fromLatin1(route.pattern), feature->name);
            // The first route of a shape stays in the table. Three routes of one shape therefore
            // give two entries, and both name that first route.
            const auto earlier = seen.constFind(shape);
            if (earlier != seen.constEnd())
                found.append(*earlier + QStringLiteral(" and ") + where);
            else
                seen.insert(shape, where);
        }
    }
    return found;
}

// ---- the context

SandboxContext::SandboxContext(SandboxStore &store, const Console &console, const Console &activity,
                               int accessTokenSeconds,
                               const SandboxRequest &request, const QJsonObject &body, QHash<QString, QString> params,
                               const SandboxForm *form)
    : store_(store)
    , console_(console)
    , activity_(activity)
    , accessTokenSeconds_(accessTokenSeconds)
    , request_(request)
    , body_(body)
    , params_(std::move(params))
    , form_(form)
{
}

// Writes to activity_, whereas tell writes to console_. Either function may be empty, and calling
// an empty std::function throws, hence the test.
void SandboxContext::console(const QString &line) const
{
    if (activity_)
        activity_(line);
}

void SandboxContext::tell(const QString &line) const
{
    if (console_)
        console_(line);
}

// The query must already stand on a row selected through userColumns; the caller calls next()
// first.
SandboxUser SandboxContext::readUser(QSqlQuery &query)
{
    SandboxUser u;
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

std::optional<SandboxUser> SandboxContext::userById(const QString &id)
{
    QSqlQuery query = store_.exec(userColumns + QStringLiteral("WHERE id = ?"), {id});
    if (!query.next())
        return std::nullopt;
    return readUser(query);
}

std::optional<SandboxUser> SandboxContext::userByEmail(const QString &email)
{
    QSqlQuery query = store_.exec(userColumns + QStringLiteral("WHERE email = ?"), {email.trimmed().toLower()});
    if (!query.next())
        return std::nullopt;
    return readUser(query);
}

// Tries the forms a text can take in a fixed order: QR reference, id, e-mail, account number,
// phone, then the features. Some forms end the search when they match nobody and others fall
// through, so moving a step changes who is found.
std::optional<SandboxUser> SandboxContext::findRecipient(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    // The pattern is anchored, so the whole trimmed text must be a reference; one inside a longer
    // text does not count. Being static, it is compiled once.
    static const QRegularExpression reference(QRegularExpression::anchoredPattern(
        QStringLiteral("ZORVANE:(?:USER|ACCOUNT):V[23]:([0-9a-fA-F-]{36}):([0-9]{15})(?::[0-9]+)?")));
    const QRegularExpressionMatch match = reference.match(trimmed);
    if (match.hasMatch()) {
        // The captured id may be a user's or an account's, so it is bound to both columns. The
        // account number must belong to the same row.
        QSqlQuery query = store_.exec(userColumns + QStringLiteral("WHERE (id = ? OR account_id = ?) AND account_number = ?"),
                                      {match.captured(1).toLower(), match.captured(1).toLower(), match.captured(2)});
        if (query.next())
            return readUser(query);
        // A well-formed reference that matches no row ends the search, and no later form is tried.
        return std::nullopt;
    }
    if (std::optional<SandboxUser> byId = userById(trimmed.toLower()))
        return byId;
    // A text with an @ is looked up only as an e-mail address from here on, so a miss does not
    // reach the features.
    if (trimmed.contains(u'@'))
        return userByEmail(trimmed);
    // From here only the digits count, so spaces, plus signs and prefixes around a number do not
    // matter.
    QString digits = digitsOnly(trimmed);
    // Fifteen digits are read as an account number first. Without a match the search goes on to
    // the phone number.
    if (digits.size() == 15) {
        QSqlQuery query = store_.exec(userColumns + QStringLiteral("WHERE account_number = ?"), {digits});
        if (query.next())
            return readUser(query);
    }
    // A national number gets the country prefix in place of its leading zero: "0812345678" becomes
    // "243812345678", which is then searched as "+243812345678".
    if (digits.startsWith(u'0'))
        digits = QStringLiteral("243") + digits.mid(1);
    // Fewer than nine digits are not tried as a phone number, which keeps short codes for the
    // features below.
    if (digits.size() >= 9) {
        QSqlQuery query = store_.exec(userColumns + QStringLiteral("WHERE phone = ?"), {u'+' + digits});
        if (query.next())
            return readUser(query);
    }
    for (const SandboxFeature *feature : SandboxFeatures::all()) {
        if (!feature->recipientOf)
            continue;
        // The first feature, in name order, that returns an id decides. If that id has no user row
        // the answer is empty and the remaining features are not asked.
        if (const std::optional<QString> id = feature->recipientOf(store_, trimmed))
            return userById(*id);
    }
    return std::nullopt;
}

// Normalises the text as findRecipient does, so "081 234 5678" names the user whose phone is
// "+243812345678". Fifteen digits are excluded because findRecipient reads them as an account
// number first, and a user without a phone is never matched.
bool SandboxContext::namesByPhone(const QString &text, const SandboxUser &user)
{
    QString digits = digitsOnly(text);
    if (digits.startsWith(u'0'))
        digits = QStringLiteral("243") + digits.mid(1);
    const QString own = digitsOnly(user.phone);
    return digits.size() != 15 && !own.isEmpty() && digits == own;
}

QJsonObject SandboxContext::publicUser(const SandboxUser &user)
{
    const QString digits = user.phone;
    // "+243812345678" becomes "+24381••••78": the first six characters, plus sign included, and
    // the last two.
    const QString masked = digits.left(6) + QStringLiteral("••••") + digits.right(2);
    return {
        {QStringLiteral("user_id"), user.id},
        {QStringLiteral("name"), user.name()},
        {QStringLiteral("display_name"), user.name()},
        {QStringLiteral("first_name"), user.firstName},
        {QStringLiteral("last_name"), user.lastName},
        {QStringLiteral("zorvane_account_number"), user.accountNumber},
        {QStringLiteral("phone_masked"), masked},
        {QStringLiteral("user_type"), user.userType},
    };
}

// The tier is read from the store for the user's account, while the KYC, city and country values
// are the same for every user.
QJsonObject SandboxContext::profileJson(const SandboxUser &user)
{
    QJsonObject profile{
        {QStringLiteral("user_id"), user.id},
        {QStringLiteral("user_type"), user.userType},
        {QStringLiteral("email"), user.email},
        {QStringLiteral("phone"), user.phone},
        {QStringLiteral("first_name"), user.firstName},
        {QStringLiteral("last_name"), user.lastName},
        {QStringLiteral("zorvane_account_number"), user.accountNumber},
        {QStringLiteral("account_tier_code"), SandboxTiers::tierOf(store_, user.accountId)},
        {QStringLiteral("kyc_level"), 2},
        {QStringLiteral("kyc_status"), QStringLiteral("verified")},
        {QStringLiteral("is_verified"), true},
        {QStringLiteral("city"), QStringLiteral("Kinshasa")},
        {QStringLiteral("country"), QStringLiteral("CD")},
        {QStringLiteral("professional_agent"), user.professionalAgent},
        {QStringLiteral("agent_workspace"), user.agentWorkspace.isEmpty() ? QJsonValue() : QJsonValue(user.agentWorkspace)},
        {QStringLiteral("has_personal_wallet"), !user.professionalAgent},
        {QStringLiteral("two_factor_enabled"), user.twoFactor},
        {QStringLiteral("created_at"), user.createdAt},
    };
    // Features run after the base fields are set and in name order, so a feature may replace a
    // base field, and the later name wins when two features write the same one.
    for (const SandboxFeature *feature : SandboxFeatures::all()) {
        if (feature->profileFields)
            feature->profileFields(store_, user, profile);
    }
    return profile;
}

SandboxCaller SandboxContext::authenticate()
{
    // A caller already established is returned without reading the store again, so the money route
    // and its handler can both ask.
    if (caller_)
        return *caller_;
    const QByteArray header = request_.header("Authorization");
    // Every failure of the header, the token, the session or the user throws this one refusal, so
    // the answer does not tell which check failed.
    const SandboxRefusal rejected = refused(401, sessionExpired, QStringLiteral("access_session_rejected"));
    if (!header.startsWith("Bearer "))
        throw rejected;
    const std::optional<QJsonObject> claims = verifiedClaims(QString::fromUtf8(header.mid(7)));
    if (!claims)
        throw rejected;
    const QString family = claims->value(QLatin1String("jti")).toString();
    const QString userId = claims->value(QLatin1String("user_id")).toString();
    // The token's own expiry was checked with its claims; the row adds what the token cannot know,
    // that its family has been revoked or its access id replaced.
    QSqlQuery session = store_.exec(
        QStringLiteral("SELECT user_id, access_id FROM sessions WHERE family = ? AND revoked = 0"), {family});
    // The aid claim must equal the session's current access id. Once the row holds another id, an
    // earlier token is refused even though its exp lies ahead.
    if (!session.next() || session.value(0).toString() != userId
        || session.value(1).toString() != claims->value(QLatin1String("aid")).toString())
        throw rejected;
    std::optional<SandboxUser> user = userById(userId);
    if (!user)
        throw rejected;
    store_.exec(QStringLiteral("UPDATE sessions SET last_used_at = ? WHERE family = ?"), {SandboxStore::now(), family});

    // The account and actor headers are optional. When sent, they must name the token's own user,
    // otherwise the answer is 403 rather than 401, as the session itself is valid.
    const QByteArray account = request_.header("X-Zorvane-Account");
    if (!account.isEmpty() && QString::fromUtf8(account) != user->accountId)
        throw refused(403, QStringLiteral("Ce compte n’est pas accessible avec cette session."),
                      QStringLiteral("account_forbidden"));
    const QByteArray actor = request_.header("X-Zorvane-Intent-Actor");
    if (!actor.isEmpty() && QString::fromUtf8(actor) != user->id)
        throw refused(403, QStringLiteral("Cette demande appartient à une autre session."),
                      QStringLiteral("intent_actor_mismatch"));
    // Cached only after every check has passed, so a refused request is checked afresh if asked
    // again.
    caller_ = SandboxCaller{*user, family};
    return *caller_;
}

// Checks in this order: a PIN is set, the value has the right form, the PIN is not locked, the
// hash matches. Only a mismatch of the hash counts as a failure.
void SandboxContext::requirePin(const SandboxUser &user, const QJsonValue &pin, int wrongStatus)
{
    const QString kind = QStringLiteral("pin");
    // Marked as kept because the fifth failure is written just before this is thrown. Without the
    // mark a money route would undo the count and the lock with it.
    const SandboxRefusal locked = kept(refused(wrongStatus, QStringLiteral("Le PIN est temporairement verrouillé. Réessayez plus tard."),
                                               QStringLiteral("transaction_pin_locked")));
    QSqlQuery query = store_.exec(QStringLiteral("SELECT pin_salt, pin_hash FROM users WHERE id = ?"), {user.id});
    if (!query.next() || query.value(1).isNull())
        throw refused(403, QStringLiteral("Définissez d’abord votre PIN de transaction."), QStringLiteral("pin_setup_required"));
    static const QRegularExpression fourDigits(QRegularExpression::anchoredPattern(QStringLiteral("[0-9]{4}")));
    // A missing or malformed PIN is not counted. Where a wrong PIN answers 401 this case answers
    // 400; any other wrongStatus is used unchanged.
    if (!pin.isString() || !fourDigits.match(pin.toString()).hasMatch())
        throw refused(wrongStatus == 401 ? 400 : wrongStatus, QStringLiteral("Un PIN de quatre chiffres est requis."),
                      QStringLiteral("transaction_pin_required"));
    // While locked, even the right PIN is refused.
    if (isLocked(kind, user.id))
        throw locked;
    if (SandboxStore::hashSecret(pin.toString(), query.value(0).toByteArray()) != query.value(1).toString()) {
        if (recordFailure(kind, user.id)) {
            console(QStringLiteral("PIN de %1 verrouillé pour %2 minutes après %3 erreurs.")
                        .arg(user.email).arg(lockMinutes).arg(maxFailures));
            throw locked;
        }
        throw kept(refused(wrongStatus, QStringLiteral("PIN de transaction incorrect."), QStringLiteral("transaction_pin_invalid")));
    }
    // Deletes the count, so four wrong PINs followed by the right one leave five new attempts.
    clearFailures(kind, user.id);
}

// ---- wrong secrets in a row

bool SandboxContext::isLocked(const QString &kind, const QString &subject)
{
    const QVariant until = store_.scalar(QStringLiteral("SELECT locked_until FROM attempts WHERE kind = ? AND subject = ?"),
                                         {kind, subject});
    // The times are compared as text, which needs isoTime and now to give one format and zone
    // whose text order is the order of time.
    return until.isValid() && !until.isNull() && until.toString() > SandboxStore::now();
}

bool SandboxContext::recordFailure(const QString &kind, const QString &subject)
{
    // A lock that ran out starts the count again.
    store_.exec(QStringLiteral("DELETE FROM attempts WHERE kind = ? AND subject = ? AND locked_until IS NOT NULL"
                               " AND locked_until <= ?"),
                {kind, subject, SandboxStore::now()});
    // The first failure inserts a row with 1 and later ones add to it. The conflict clause needs
    // kind and subject to be unique together in attempts.
    store_.exec(QStringLiteral("INSERT INTO attempts (kind, subject, failures) VALUES (?, ?, 1)"
                               " ON CONFLICT (kind, subject) DO UPDATE SET failures = failures + 1"),
                {kind, subject});
    const int failures = store_.scalar(QStringLiteral("SELECT failures FROM attempts WHERE kind = ? AND subject = ?"),
                                       {kind, subject}).toInt();
    // With maxFailures at 5, failures one to four return false and the fifth sets the lock. A call
    // made while the lock still runs would count to six and renew its end, so requirePin asks
    // isLocked first.
    if (failures < maxFailures)
        return false;
    store_.exec(QStringLiteral("UPDATE attempts SET locked_until = ? WHERE kind = ? AND subject = ?"),
                {SandboxStore::isoTime(QDateTime::currentDateTimeUtc().addSecs(60LL * lockMinutes)), kind, subject});
    return true;
}

void SandboxContext::clearFailures(const QString &kind, const QString &subject)
{
    store_.exec(QStringLiteral("DELETE FROM attempts WHERE kind = ? AND subject = ?"), {kind, subject});
}

SandboxRefusal SandboxContext::tooManyAttempts()
{
    // Leaves keepWrites false, so a failure count written in the same money route is undone with
    // this refusal unless the thrower sets the flag.
    return refused(429, QStringLiteral("Trop de tentatives. Réessayez dans %1 minutes.").arg(lockMinutes),
                   QStringLiteral("too_many_attempts"));
}

// ---- tokens

QByteArray SandboxContext::tokenSecret()
{
    // The secret is kept as hexadecimal text and read at every signing and every check. Replacing
    // the stored value makes all tokens signed before it fail.
    return QByteArray::fromHex(
        store_.scalar(QStringLiteral("SELECT value FROM meta WHERE key = ?"), {QStringLiteral("token_secret")}).toString().toLatin1());
}

QString SandboxContext::signToken(const QString &userId, const QString &userType, const QString &family,
                                  const QString &accessId)
{
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    // jti carries the session family and aid the access id; authenticate compares both with the
    // sessions row, so these names must match there.
    const QJsonObject payload{
        {QStringLiteral("user_id"), userId},
        {QStringLiteral("user_type"), userType},
        {QStringLiteral("jti"), family},
        {QStringLiteral("aid"), accessId},
        {QStringLiteral("iat"), now},
        {QStringLiteral("exp"), now + accessTokenSeconds_},
    };
    // The signature covers the encoded header, the dot and the encoded payload exactly as sent, so
    // verifiedClaims can recompute it without parsing either part.
    const QByteArray signedPart = base64Url(R"({"alg":"HS256","typ":"JWT"})") + '.'
        + base64Url(QJsonDocument(payload).toJson(QJsonDocument::Compact));
    const QByteArray signature = QMessageAuthenticationCode::hash(signedPart, tokenSecret(), QCryptographicHash::Sha256);
    return QString::fromLatin1(signedPart + '.' + base64Url(signature));
}

// Returns the claims only of a token with three parts, a matching signature, an object as payload
// and an expiry ahead. Whether the session still stands is left to authenticate.
std::optional<QJsonObject> SandboxContext::verifiedClaims(const QString &token)
{
    if (token.size() > 4096)
        return std::nullopt;
    const QList<QByteArray> parts = token.toLatin1().split('.');
    if (parts.size() != 3)
        return std::nullopt;
    // The algorithm is fixed here and the header part is never decoded, so the token has no say in
    // how it is checked.
    const QByteArray expected = base64Url(
        QMessageAuthenticationCode::hash(parts[0] + '.' + parts[1], tokenSecret(), QCryptographicHash::Sha256));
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
    // The second of exp itself is already too late: with exp 1000, the token passes at 999 and
    // fails at 1000. A missing or non-numeric exp reads as 0 and fails.
    if (claims.value(QLatin1String("exp")).toInteger() <= QDateTime::currentSecsSinceEpoch())
        return std::nullopt;
    return claims;
}

QJsonObject SandboxContext::openSession(const SandboxUser &user, bool withRefresh)
{
    const QString family = SandboxStore::randomHex(16);
    const QString accessId = SandboxStore::randomHex(8);
    // The family stands before the dot. The row stores only the hash of the whole text, so the
    // plain refresh token appears nowhere but in this answer; without withRefresh it is neither
    // stored nor returned.
    const QString refreshToken = family + u'.' + SandboxStore::randomHex(32);
    // Without a refresh token the session ends with its access token.
    const QDateTime opened = QDateTime::currentDateTimeUtc();
    const QDateTime ends = withRefresh ? opened.addDays(refreshDays) : opened.addSecs(accessTokenSeconds_);
    store_.exec(QStringLiteral("INSERT INTO sessions (family, user_id, access_id, refresh_hash, created_at, last_used_at,"
                               " expires_at, user_agent, ip_address) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                {family, user.id, accessId, withRefresh ? QVariant(SandboxStore::sha256(refreshToken)) : QVariant(),
                 SandboxStore::isoTime(opened), SandboxStore::isoTime(opened), SandboxStore::isoTime(ends),
                 QString::fromUtf8(request_.header("User-Agent")).left(400), QStringLiteral("127.0.0.1")});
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

// The row stays, but authenticate selects only sessions that are not revoked, so access tokens of
// the family stop working before their exp. A caller already cached in this context remains.
void SandboxContext::revokeFamily(const QString &family)
{
    store_.exec(QStringLiteral("UPDATE sessions SET revoked = 1, refresh_hash = NULL WHERE family = ?"), {family});
}

// ---- money

qint64 SandboxContext::balanceUnits(const QString &accountId, const QString &currency)
{
    return store_.scalar(QStringLiteral("SELECT units FROM balances WHERE account_id = ? AND currency = ?"),
                         {accountId, currency}).toLongLong();
}

// The units are signed, so a negative value takes money out. This only updates: with no row for
// the account and currency, nothing is written.
void SandboxContext::addToBalance(const QString &accountId, const QString &currency, qint64 units)
{
    store_.exec(QStringLiteral("UPDATE balances SET units = units + ? WHERE account_id = ? AND currency = ?"),
                {units, accountId, currency});
}

void SandboxContext::notify(const QString &userId, const QString &kind, const QString &title, const QString &text,
                            const QJsonObject &data)
{
    // An empty object is stored as NULL, not as "{}".
    const QVariant details = data.isEmpty() ? QVariant() : QVariant(QString::fromUtf8(QJsonDocument(data).toJson(QJsonDocument::Compact)));
    store_.exec(QStringLiteral("INSERT INTO notifications (id, user_id, kind, title, body, data, created_at) VALUES (?, ?, ?, ?, ?, ?, ?)"),
                {QUuid::createUuid().toString(QUuid::WithoutBraces), userId, kind, title, text, details, SandboxStore::now()});
}

QString SandboxContext::idempotencyKey() const
{
    const QByteArray header = request_.header("Idempotency-Key");
    // A header that is present wins over the body's key, even if it later proves invalid.
    if (!header.isEmpty())
        return QString::fromUtf8(header).trimmed();
    return body_.value(QLatin1String("idempotency_key")).toString();
}

QString SandboxContext::fingerprint() const
{
    // Always built from the request's own body, not from the body a handler passes to once.
    return fingerprintOf(request_.method, request_.path, body_);
}

// The answer kept under `key`, or an empty reply (status 0) when the key is new.
SandboxReply SandboxContext::replayed(const QString &userId, const QString &key, const QString &kind)
{
    QSqlQuery known = store_.exec(QStringLiteral("SELECT kind, fingerprint, state, response_status, response FROM intents"
                                                 " WHERE user_id = ? AND key = ?"),
                                  {userId, key});
    // Status 0 is no HTTP status, so callers can test it to tell a new key from a remembered
    // answer.
    if (!known.next())
        return SandboxReply{0, {}, {}, {}};
    // Tested before the fingerprint, so a cancelled key is refused as cancelled whatever request
    // it comes with.
    if (known.value(2).toString() == u"cancelled")
        throw refused(409, QStringLiteral("Cette demande a été annulée ; elle ne sera pas exécutée."),
                      QStringLiteral("financial_intent_cancelled"));
    // runMoneyRoute passes an empty kind, because the kind is known only once its handler has
    // called once; the fingerprint alone then decides.
    if ((!kind.isEmpty() && known.value(0).toString() != kind) || known.value(1).toString() != fingerprint())
        throw refused(409, QStringLiteral("Cette clé d’idempotence a déjà servi pour une autre demande."),
                      QStringLiteral("idempotency_key_reused"));
    console(QStringLiteral("Demande %1… déjà traitée : réponse rejouée.").arg(key.left(8)));
    SandboxReply reply;
    reply.status = known.value(3).toInt();
    reply.body = QJsonDocument::fromJson(known.value(4).toByteArray()).object();
    return reply;
}

void SandboxContext::remember(const QString &userId, const QString &key, const QString &kind, const SandboxReply &reply)
{
    // Completed and rejected answers are both replayed with their status and body; the state only
    // records which it was.
    const bool completed = reply.status >= 200 && reply.status < 300;
    store_.exec(QStringLiteral("INSERT INTO intents (user_id, key, kind, fingerprint, state, response_status, response, created_at)"
                               " VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                {userId, key, kind, fingerprint(), completed ? QStringLiteral("completed") : QStringLiteral("rejected"),
                 reply.status, QString::fromUtf8(QJsonDocument(reply.body).toJson(QJsonDocument::Compact)), SandboxStore::now()});
}

// Works in two ways. Inside a money route that has claimed the key it only checks the PIN and
// executes, leaving the record to runMoneyRoute; otherwise it replays, executes and remembers by
// itself, as it does for routes with stepKeys.
SandboxReply SandboxContext::once(const SandboxCaller &caller, const QString &kind, const QJsonObject &body,
                                  const QString &pinKey, const Execution &execute)
{
    // The header's key, else the key of the body the handler gives (which
    // may keep one step of a shared key apart, as the hand-over does).
    const QByteArray header = request_.header("Idempotency-Key");
    const QString key = !header.isEmpty() ? QString::fromUtf8(header).trimmed()
                                          : body.value(QLatin1String("idempotency_key")).toString();
    if (!validKey(key))
        throw keyRequired();
    // The PIN is checked at every sending, a repeated one included; a wrong
    // PIN leaves nothing behind, so the same key may be sent again.
    requirePin(caller.user, body.value(pinKey), 403);
    if (keyClaimed_) {
        // The service keeps the key around the whole route.
        claimedKind_ = kind;
        // If the execution throws, this transaction ends without a commit and the refusal goes on
        // to runMoneyRoute, which decides what is remembered.
        SandboxTransaction transaction(store_);
        SandboxReply reply = execute();
        transaction.commit();
        return reply;
    }
    const SandboxReply known = replayed(caller.user.id, key, kind);
    if (known.status != 0)
        return known;

    // Held in an optional so that it can be ended and a second one begun halfway through.
    std::optional<SandboxTransaction> transaction;
    transaction.emplace(store_);
    SandboxReply reply;
    // Only a SandboxRefusal becomes a remembered answer. Any other exception leaves before the
    // commit, and the key stays new.
    try {
        reply = execute();
    } catch (const SandboxRefusal &refusal) {
        reply = refusal.reply;
    }
    if (reply.status < 200 || reply.status >= 300) {
        // Keep nothing the execution may have begun, but remember the
        // definitive refusal under its key.
        transaction.reset();
        transaction.emplace(store_);
    }
    // Stored in the transaction of the operation itself, so there is never a completed operation
    // without its remembered answer, nor the reverse.
    remember(caller.user.id, key, kind, reply);
    transaction->commit();
    return reply;
}

void SandboxContext::requireMoneyRequest(bool keyOptional) const
{
    const QString key = idempotencyKey();
    // keyOptional excuses only an absent key: a key that is sent must still have a valid length,
    // so "abc" is refused either way.
    if (!(keyOptional && key.isEmpty()) && !validKey(key))
        throw keyRequired();
    if (const std::optional<QString> field = SandboxMoney::malformedAmount(body_))
        throw refused(400,
                      QStringLiteral("Montant invalide (%1) : écrivez-le en chiffres, sans zéro inutile en tête, avec un"
                                     " point et au plus quatre décimales (par exemple 1250.00).")
                          .arg(*field),
                      QStringLiteral("invalid_amount"));
}

SandboxReply SandboxContext::runMoneyRoute(const std::function<SandboxReply(SandboxContext &)> &handler, bool stepKeys,
                                           bool keyOptional)
{
    // Runs before any transaction is open, so a request refused for its key or amounts has written
    // nothing and is not remembered.
    requireMoneyRequest(keyOptional);
    const QString key = idempotencyKey();
    std::optional<SandboxTransaction> transaction;
    transaction.emplace(store_);
    if (key.isEmpty() || stepKeys) {
        // No key (or keys its steps keep apart themselves): once per
        // sending, still all or nothing.
        try {
            SandboxReply reply = handler(*this);
            // A reply that is returned commits whatever its status is. On this path a handler must
            // throw to have its writes undone.
            transaction->commit();
            return reply;
        } catch (const SandboxRefusal &refusal) {
            // A kept refusal commits before it is thrown on; otherwise leaving the function ends
            // the transaction without a commit.
            if (refusal.keepWrites)
                transaction->commit();
            throw;
        }
    }
    if (!validKey(key))
        throw keyRequired();
    // A public route (no session) keeps its keys apart from every user's.
    const QString owner = request_.header("Authorization").isEmpty() ? QStringLiteral("public") : authenticate().user.id;
    const SandboxReply known = replayed(owner, key, QString());
    if (known.status != 0)
        return known;
    // Set before the handler runs so that a call to once inside it does not look up or store the
    // same key again.
    keyClaimed_ = true;
    SandboxReply reply;
    try {
        reply = handler(*this);
    } catch (const SandboxRefusal &refusal) {
        if (refusal.keepWrites) {
            // A wrong secret: its count stays, the key stays free.
            transaction->commit();
            throw;
        }
        reply = refusal.reply;
    }
    // Catches refusals that were thrown and replies returned with a failing status alike. The
    // handler's writes are dropped, and a fresh transaction takes the record of the answer.
    if (reply.status < 200 || reply.status >= 300) {
        transaction.reset();
        transaction.emplace(store_);
    }
    // A session refused or a request refused before any check of its own
    // (401, 429) leaves the key free for a later sending.
    if (reply.status != 401 && reply.status != 429)
        remember(owner, key, claimedKind_.isEmpty() ? QString::fromLatin1(request_.method) + u' ' + request_.path : claimedKind_,
                 reply);
    // Commits the operation together with its record. After a 401 or 429 reply the new transaction
    // holds nothing, and the commit changes nothing.
    transaction->commit();
    return reply;
}

QString SandboxContext::newReference()
{
    // The day is the UTC one, so around midnight it can differ from the local date.
    return QStringLiteral("UNI-%1-%2")
        .arg(QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd")), SandboxStore::randomHex(3).toUpper());
}
