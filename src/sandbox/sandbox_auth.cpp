/*
 * Answers the /auth requests: sign-in, token renewal, sessions, profile, PIN, password and
 * two-factor settings. routeAuth() picks the handler by path and method; login, refresh and
 * revoke-refresh work from what the client presents, while the other handlers first get a Caller
 * from authenticate(). A session is a row keyed by its family and holds the hash of its one live
 * refresh token, which refresh() replaces at each use. When two-factor is on, login() goes through
 * a stored challenge unless the device sends a valid trust token. Secrets are stored as hashes, so
 * a plain token or code exists only in the reply or on the console.
 */
#include "sandbox_service.h"

#include "sandbox_store.h"

#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSqlQuery>

namespace {

// Shared by the unknown e-mail and the wrong password, so that the answer does not tell which
// addresses have an account.
const QString badCredentials = QStringLiteral("E-mail ou mot de passe incorrect.");
const QString refreshRejected = QStringLiteral("Session expirée. Veuillez vous reconnecter.");


bool isPost(const SandboxRequest &r) { return r.method == "POST"; }
bool isGet(const SandboxRequest &r) { return r.method == "GET"; }

// Also supplies the second half of a refresh token in refresh(), whose pattern accepts exactly 64
// lowercase hex digits there. A change of length here would make renewed tokens unusable.
QString trustToken()
{
    return SandboxStore::randomHex(32);
}

} // namespace

// An empty result means that the path is none of these routes, so the caller can look elsewhere. A
// known path with the wrong method is answered here with methodNotAllowed().
std::optional<SandboxReply> SandboxService::routeAuth(const SandboxRequest &request, const QJsonObject &body)
{
    const QString path = request.path;
    // The handler comes as a lambda so that it runs only once the method fits. The authenticate()
    // calls inside the handlers are therefore not reached for a request with the wrong method.
    const auto post = [&](auto &&handler) -> std::optional<SandboxReply> {
        return isPost(request) ? std::optional<SandboxReply>(handler()) : SandboxReply::methodNotAllowed();
    };
    const auto get = [&](auto &&handler) -> std::optional<SandboxReply> {
        return isGet(request) ? std::optional<SandboxReply>(handler()) : SandboxReply::methodNotAllowed();
    };
    if (path == u"/auth/login")
        return post([&] { return login(request, body); });
    if (path == u"/auth/refresh")
        return post([&] { return refresh(body); });
    if (path == u"/auth/revoke-refresh")
        return post([&] { return revokeRefresh(body); });
    if (path == u"/auth/logout") {
        return post([&] {
            // Only the family of the calling session ends; the user's sessions on other devices go
            // on.
            const Caller caller = authenticate(request);
            revokeFamily(caller.family);
            return SandboxReply::ok({{QStringLiteral("message"), QStringLiteral("Déconnexion effectuée.")}});
        });
    }
    if (path == u"/auth/profile")
        return get([&] { return profile(authenticate(request)); });
    if (path == u"/auth/pin/status") {
        return get([&] {
            const Caller caller = authenticate(request);
            // A NULL pin_hash is how the users table says that no PIN was chosen yet. profile()
            // and pinSet() read it the same way.
            const bool hasPin = !store_.scalar(QStringLiteral("SELECT pin_hash FROM users WHERE id = ?"), {caller.user.id}).isNull();
            return SandboxReply::ok({{QStringLiteral("has_pin"), hasPin}});
        });
    }
    if (path == u"/auth/pin/verify")
        return post([&] { return pinVerify(authenticate(request), body); });
    if (path == u"/auth/pin/set")
        return post([&] { return pinSet(authenticate(request), body); });
    if (path == u"/auth/2fa/status")
        return get([&] { return twoFactorStatus(request, authenticate(request)); });
    if (path == u"/auth/sessions")
        return get([&] { return sessions(authenticate(request)); });
    if (path == u"/auth/sessions/revoke")
        return post([&] { return revokeSession(authenticate(request), body); });
    if (path == u"/auth/update-profile")
        return post([&] { return updateProfile(authenticate(request), body); });
    if (path == u"/auth/change-password")
        return post([&] { return changePassword(authenticate(request), body); });
    if (path == u"/auth/2fa/toggle")
        return post([&] { return enableTwoFactor(authenticate(request), body); });
    if (path == u"/auth/2fa/send-code")
        return post([&] { return sendTwoFactorCode(authenticate(request)); });
    if (path == u"/auth/2fa/disable")
        return post([&] { return disableTwoFactor(authenticate(request), body); });
    return std::nullopt;
}

// True when the request carries a trust token that was issued to this very user and has not
// expired. The user is part of the lookup, so a token earned by one account does not spare another
// its code on the same device.
bool SandboxService::trustedDevice(const SandboxRequest &request, const QString &userId)
{
    const QByteArray header = request.header("X-Zorvane-Mfa-Trust");
    // Expiry is compared as text in SQL. This works as long as now() and isoTime() write the same
    // layout, in which alphabetical order is also time order; change them together or not at all.
    return !header.isEmpty()
        && store_.scalar(QStringLiteral("SELECT user_id FROM trusted_devices WHERE token_hash = ? AND user_id = ? AND expires_at > ?"),
                         {SandboxStore::sha256(QString::fromUtf8(header)), userId, SandboxStore::now()})
               .isValid();
}

// The order matters: password first, then the second factor, then the session. No code is sent to
// the console before the password is right, and no session is opened before both checks are
// passed.
SandboxReply SandboxService::login(const SandboxRequest &request, const QJsonObject &body)
{
    const QJsonValue email = body.value(QLatin1String("email"));
    const QJsonValue password = body.value(QLatin1String("password"));
    // Only the type of the password is checked here; an empty string goes on and is judged by
    // passwordMatches() like any other.
    if (!email.isString() || !password.isString() || email.toString().trimmed().isEmpty())
        return SandboxReply::refusal(400, QStringLiteral("E-mail et mot de passe requis."), QStringLiteral("invalid_request"));
    const std::optional<User> user = userByEmail(email.toString());
    if (!user)
        return SandboxReply::refusal(401, badCredentials, QStringLiteral("invalid_credentials"));
    if (!passwordMatches(*user, password))
        return SandboxReply::refusal(401, badCredentials, QStringLiteral("invalid_credentials"));

    // Stays empty unless a code is accepted in this request, so the merge further down adds
    // nothing for users without two-factor or on a known device.
    QJsonObject trust;
    if (user->twoFactor) {
        if (!trustedDevice(request, user->id)) {
            const QJsonValue code = body.value(QLatin1String("tfa_code"));
            // A missing or blank code is the first step of the exchange, not an error. The client
            // gets success = false with tfa_required and repeats the same login with tfa_code
            // added. Each login without a code makes a new challenge, which makes the code printed
            // before it useless.
            if (!code.isString() || code.toString().trimmed().isEmpty()) {
                newTwoFactorChallenge(*user);
                return SandboxReply::ok({
                    {QStringLiteral("success"), false},
                    {QStringLiteral("tfa_required"), true},
                    {QStringLiteral("message"),
                     QStringLiteral("Un code de vérification a été envoyé. Dans le bac à sable, il s’affiche dans la "
                                    "console du service.")},
                    {QStringLiteral("channel"), QStringLiteral("email")},
                    {QStringLiteral("expires_in_seconds"), 300},
                });
            }
            if (!takeTwoFactorChallenge(*user, code)) {
                SandboxReply refused = SandboxReply::refusal(401, QStringLiteral("Code de vérification incorrect ou expiré."),
                                                             QStringLiteral("tfa_code_invalid"));
                // Repeated in the refusal so that the client can tell a wrong code from wrong
                // credentials and ask for the code again.
                refused.body.insert(QStringLiteral("tfa_required"), true);
                return refused;
            }
            // The plain token leaves only in this reply, and the client sends it back in the
            // X-Zorvane-Mfa-Trust header. The table keeps its hash, which trustedDevice() computes
            // again from the header. For 30 days this device then signs in with the password
            // alone.
            const QString token = trustToken();
            const QString expires = SandboxStore::isoTime(QDateTime::currentDateTimeUtc().addDays(30));
            store_.exec(QStringLiteral("INSERT INTO trusted_devices (token_hash, user_id, expires_at) VALUES (?, ?, ?)"),
                        {SandboxStore::sha256(token), user->id, expires});
            trust.insert(QStringLiteral("mfa_trust_token"), token);
            trust.insert(QStringLiteral("mfa_trust_expires_at"), expires);
        }
    }
    // A missing session_refresh, or one that is not a boolean, counts as false.
    QJsonObject answer = openSession(*user, body.value(QLatin1String("session_refresh")).toBool());
    for (auto it = trust.begin(); it != trust.end(); ++it)
        answer.insert(it.key(), it.value());
    answer.insert(QStringLiteral("message"), QStringLiteral("Connexion réussie."));
    console_(QStringLiteral("Connexion de %1").arg(user->email));
    return SandboxReply::ok(answer);
}

// Trades a refresh token for a new access token and a new refresh token of the same family. Each
// refresh token works once, and the session row always names the newest one.
SandboxReply SandboxService::refresh(const QJsonObject &body)
{
    // A token is the family in 32 hex digits, a dot and 64 hex digits. Checking the whole form
    // first lets the code below cut off the family by position.
    static const QRegularExpression form(QRegularExpression::anchoredPattern(QStringLiteral("[a-f0-9]{32}\\.[a-f0-9]{64}")));
    const SandboxReply rejected = SandboxReply::refusal(401, refreshRejected, QStringLiteral("refresh_session_rejected"));
    const QJsonValue value = body.value(QLatin1String("refresh_token"));
    if (!value.isString() || !form.match(value.toString()).hasMatch())
        return rejected;
    const QString presented = value.toString();
    const QString family = presented.left(32);
    const QString presentedHash = SandboxStore::sha256(presented);
    // A revoked family finds no row and gets the same refusal as an unknown one.
    QSqlQuery session = store_.exec(
        QStringLiteral("SELECT user_id, refresh_hash FROM sessions WHERE family = ? AND revoked = 0"), {family});
    if (!session.next())
        return rejected;
    const QString userId = session.value(0).toString();
    // Say a session went from token A to token B. If A comes back, its hash differs from the
    // stored hash of B, so the family is revoked and B stops working too. A client that lost the
    // reply carrying B must therefore sign in again. A row with no refresh hash is treated like a
    // mismatch.
    if (session.value(1).isNull() || session.value(1).toString() != presentedHash) {
        // A spent or unknown token of a live family: someone else holds a
        // copy. The whole family ends.
        revokeFamily(family);
        console_(QStringLiteral("Jeton de renouvellement réutilisé : la session %1… est révoquée.").arg(family.left(8)));
        return rejected;
    }
    const std::optional<User> user = userById(userId);
    if (!user)
        return rejected;
    // Retiring the old hash and storing the new one belong together: with only half of it done,
    // the session and the list of spent tokens would disagree.
    SandboxTransaction transaction(store_);
    // Goes both into the session row and into the signed token, so the row names the latest access
    // token issued for the family.
    const QString accessId = SandboxStore::randomHex(8);
    const QString next = family + u'.' + trustToken();
    // Remembered so that revokeRefresh() still recognises an older token of the family. A hash
    // that is already listed is no error.
    store_.exec(QStringLiteral("INSERT OR IGNORE INTO spent_refresh (refresh_hash, family) VALUES (?, ?)"), {presentedHash, family});
    store_.exec(QStringLiteral("UPDATE sessions SET refresh_hash = ?, access_id = ?, last_used_at = ? WHERE family = ?"),
                {SandboxStore::sha256(next), accessId, SandboxStore::now(), family});
    // Committed before the reply is built, so the client is not handed a token that the store does
    // not know.
    transaction.commit();
    return SandboxReply::ok({
        {QStringLiteral("user_id"), user->id},
        {QStringLiteral("token"), signToken(user->id, user->userType, family, accessId)},
        {QStringLiteral("refresh_token"), next},
        {QStringLiteral("expires_in"), accessTokenSeconds_},
    });
}

// Signs out with the refresh token alone, so it also works when the access token has run out. The
// reply is the same whether the token was known or not, and so it reveals nothing about it.
SandboxReply SandboxService::revokeRefresh(const QJsonObject &body)
{
    const QJsonValue value = body.value(QLatin1String("refresh_token"));
    // 97 is the full length of a refresh token: 32 for the family, 1 for the dot and 64 for the
    // rest.
    if (value.isString() && value.toString().size() == 97) {
        const QString family = value.toString().left(32);
        const QString hash = SandboxStore::sha256(value.toString());
        // Either the live token or a spent one may close the session. The hash covers the whole
        // token, family included, so a match in spent_refresh also confirms the family cut from
        // its front; a correct family with an invented second half matches neither table.
        const bool known = store_.scalar(QStringLiteral("SELECT family FROM sessions WHERE family = ? AND refresh_hash = ?"),
                                         {family, hash}).isValid()
            || store_.scalar(QStringLiteral("SELECT family FROM spent_refresh WHERE refresh_hash = ?"), {hash}).isValid();
        if (known)
            revokeFamily(family);
    }
    return SandboxReply::ok({{QStringLiteral("message"), QStringLiteral("Session fermée.")}});
}

// Used by both profile() and updateProfile(), so the client reads one shape. Tier, identity check,
// city and country are fixed demo values for every user. An empty workspace is sent as JSON null
// rather than as an empty string, and a professional agent is reported as having no personal
// wallet.
QJsonObject SandboxService::profileJson(const User &user)
{
    return {
        {QStringLiteral("user_id"), user.id},
        {QStringLiteral("user_type"), user.userType},
        {QStringLiteral("email"), user.email},
        {QStringLiteral("phone"), user.phone},
        {QStringLiteral("first_name"), user.firstName},
        {QStringLiteral("last_name"), user.lastName},
        {QStringLiteral("zorvane_account_number"), user.accountNumber},
        {QStringLiteral("account_tier_code"), QStringLiteral("silver")},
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
}

SandboxReply SandboxService::profile(const Caller &caller)
{
    // Read from the table, as the user record does not go out with it: has_pin sits beside the
    // profile object, not inside it.
    const bool hasPin = !store_.scalar(QStringLiteral("SELECT pin_hash FROM users WHERE id = ?"), {caller.user.id}).isNull();
    return SandboxReply::ok({{QStringLiteral("profile"), profileJson(caller.user)}, {QStringLiteral("has_pin"), hasPin}});
}

SandboxReply SandboxService::pinVerify(const Caller &caller, const QJsonObject &body)
{
    // A wrong PIN here answers 401 with its code: the client keeps the
    // session for the codes of the PIN.
    requirePin(caller.user, body.value(QLatin1String("pin")), 401);
    // The result of requirePin() is not looked at, so a refusal has to leave it as an exception;
    // this line is reached only when it returns.
    return SandboxReply::ok({{QStringLiteral("message"), QStringLiteral("PIN vérifié.")}});
}

// Sets the first PIN or changes an existing one. Only a change asks for current_pin, since a user
// without a PIN has nothing to prove it with.
SandboxReply SandboxService::pinSet(const Caller &caller, const QJsonObject &body)
{
    // The PIN must be a JSON string, because a number would lose its leading zeros: "0042" is
    // accepted, 42 is not.
    static const QRegularExpression fourDigits(QRegularExpression::anchoredPattern(QStringLiteral("[0-9]{4}")));
    const QJsonValue pin = body.value(QLatin1String("pin"));
    if (!pin.isString() || !fourDigits.match(pin.toString()).hasMatch())
        return SandboxReply::refusal(400, QStringLiteral("Saisissez un PIN à 4 chiffres."), QStringLiteral("transaction_pin_invalid"));
    const bool hasPin = !store_.scalar(QStringLiteral("SELECT pin_hash FROM users WHERE id = ?"), {caller.user.id}).isNull();
    // A wrong current PIN answers 403 here, whereas pinVerify() asks for 401.
    if (hasPin)
        requirePin(caller.user, body.value(QLatin1String("current_pin")), 403);
    // Each new PIN gets its own salt. Salt and hash are written by one UPDATE, because a hash
    // stored beside another salt would never match again.
    const QByteArray salt = SandboxStore::newSalt();
    store_.exec(QStringLiteral("UPDATE users SET pin_salt = ?, pin_hash = ? WHERE id = ?"),
                {salt, SandboxStore::hashSecret(pin.toString(), salt), caller.user.id});
    return SandboxReply::ok({{QStringLiteral("message"), QStringLiteral("PIN enregistré.")}});
}

// enabled and tfa_enabled carry the same value under two names. trusted_device tells whether this
// device would skip the code, and is worked out even when two-factor is off.
SandboxReply SandboxService::twoFactorStatus(const SandboxRequest &request, const Caller &caller)
{
    const bool trusted = trustedDevice(request, caller.user.id);
    return SandboxReply::ok({
        {QStringLiteral("enabled"), caller.user.twoFactor},
        {QStringLiteral("tfa_enabled"), caller.user.twoFactor},
        {QStringLiteral("tfa_enforced"), false},
        {QStringLiteral("trusted_device"), trusted},
        {QStringLiteral("channel"), QStringLiteral("email")},
    });
}

// Lists the live sessions, newest first. The token_id is the family, which the client sends back
// to revokeSession(); it is only the front part of a refresh token and cannot renew a session by
// itself.
SandboxReply SandboxService::sessions(const Caller &caller)
{
    QSqlQuery query = store_.exec(QStringLiteral("SELECT family, created_at, last_used_at FROM sessions WHERE user_id = ?"
                                                 " AND revoked = 0 ORDER BY created_at DESC"),
                                  {caller.user.id});
    QJsonArray list;
    while (query.next()) {
        list.append(QJsonObject{
            {QStringLiteral("token_id"), query.value(0).toString()},
            {QStringLiteral("created_at"), query.value(1).toString()},
            {QStringLiteral("last_used_at"), query.value(2).toString()},
            {QStringLiteral("device"), QStringLiteral("Zorvane")},
            {QStringLiteral("current"), query.value(0).toString() == caller.family},
        });
    }
    return SandboxReply::ok({{QStringLiteral("sessions"), list}});
}

SandboxReply SandboxService::revokeSession(const Caller &caller, const QJsonObject &body)
{
    const QString family = body.value(QLatin1String("token_id")).toString();
    // The lookup includes the user, so a session of someone else gets the same 404 as one that
    // does not exist. The caller's current session is not excluded and may be revoked this way
    // too.
    if (!store_.scalar(QStringLiteral("SELECT family FROM sessions WHERE family = ? AND user_id = ?"), {family, caller.user.id}).isValid())
        return SandboxReply::refusal(404, QStringLiteral("Session introuvable."), QStringLiteral("session_not_found"));
    revokeFamily(family);
    return SandboxReply::ok({{QStringLiteral("message"), QStringLiteral("Session révoquée.")}});
}

// Hashes the given password with the stored salt and compares the results. A value that is not a
// string, or a user without a row, counts as no match. Sign-in, password change and both
// two-factor switches rely on it.
bool SandboxService::passwordMatches(const User &user, const QJsonValue &password)
{
    if (!password.isString())
        return false;
    QSqlQuery secret = store_.exec(QStringLiteral("SELECT password_salt, password_hash FROM users WHERE id = ?"), {user.id});
    return secret.next()
        && SandboxStore::hashSecret(password.toString(), secret.value(0).toByteArray()) == secret.value(1).toString();
}

// A fresh six-digit code for the user, printed on the console (the sandbox
// sends no e-mail); it replaces any earlier one and lives five minutes.
void SandboxService::newTwoFactorChallenge(const User &user)
{
    // bounded() gives 0 to 999999, and the padding keeps six digits: 4217 is printed as 004217.
    // The stored hash is made from the padded text, so the zeros must be typed as well.
    const QString fresh = QStringLiteral("%1").arg(QRandomGenerator::system()->bounded(1000000), 6, 10, QChar(u'0'));
    // Replacing the earlier code depends on user_id being unique in this table. The 300 seconds
    // are repeated as expires_in_seconds in login() and sendTwoFactorCode(), so the three must
    // change together.
    store_.exec(QStringLiteral("INSERT OR REPLACE INTO tfa_challenges (user_id, code_hash, expires_at) VALUES (?, ?, ?)"),
                {user.id, SandboxStore::sha256(fresh), SandboxStore::isoTime(QDateTime::currentDateTimeUtc().addSecs(300))});
    console_(QStringLiteral("Code de vérification pour %1 : %2").arg(user.email, fresh));
}

// True when the code is the user's live one; a code is good once.
bool SandboxService::takeTwoFactorChallenge(const User &user, const QJsonValue &code)
{
    // disableTwoFactor() passes the client's value on unchecked, so a missing or blank code is
    // turned away here.
    if (!code.isString() || code.toString().trimmed().isEmpty())
        return false;
    // Spaces around the code are dropped before hashing; otherwise a code pasted with a trailing
    // space would give another hash and fail.
    const bool valid = store_.scalar(QStringLiteral("SELECT user_id FROM tfa_challenges WHERE user_id = ? AND code_hash = ?"
                                                    " AND expires_at > ?"),
                                     {user.id, SandboxStore::sha256(code.toString().trimmed()), SandboxStore::now()})
                           .isValid();
    // Deleting the row is what makes a code good only once. A wrong code deletes nothing, so a
    // typing error can be corrected while the code still lives.
    if (valid)
        store_.exec(QStringLiteral("DELETE FROM tfa_challenges WHERE user_id = ?"), {user.id});
    return valid;
}

// A partial update: members missing from the body keep their value. Changes are gathered in a copy
// of the user, and the single UPDATE comes after every check, so a refusal over the last name does
// not leave a new phone number behind.
SandboxReply SandboxService::updateProfile(const Caller &caller, const QJsonObject &body)
{
    static const QRegularExpression phoneForm(QRegularExpression::anchoredPattern(QStringLiteral("\\+243[0-9]{9}")));
    User user = caller.user;
    if (body.contains(QLatin1String("phone"))) {
        // Spaces are removed before the check and before storing: "+243 800 000 001" becomes
        // "+243800000001", the prefix and nine digits. Stored numbers thus share one form, which
        // the search for duplicates needs.
        const QString phone = body.value(QLatin1String("phone")).toString().remove(u' ');
        if (!phoneForm.match(phone).hasMatch())
            return SandboxReply::refusal(400, QStringLiteral("Numéro de téléphone invalide."), QStringLiteral("invalid_phone"));
        // The user's own number skips the lookup, which would otherwise find the user's own row
        // and answer 409 to an unchanged form.
        if (phone != user.phone
            && store_.scalar(QStringLiteral("SELECT id FROM users WHERE phone = ?"), {phone}).isValid())
            return SandboxReply::refusal(409, QStringLiteral("Ce numéro est déjà utilisé."), QStringLiteral("phone_taken"));
        user.phone = phone;
    }
    // Each pair ties a JSON member to the User field it fills, through a pointer to member, so
    // both names go through the same checks.
    for (const auto &[member, field] : {std::pair{QLatin1String("first_name"), &User::firstName},
                                        std::pair{QLatin1String("last_name"), &User::lastName}}) {
        if (!body.contains(member))
            continue;
        const QString name = body.value(member).toString().trimmed();
        // A value that is not a string reads as empty and is refused as well. The limit counts
        // what remains after trimming.
        if (name.isEmpty() || name.size() > 80)
            return SandboxReply::refusal(400, QStringLiteral("Nom invalide."), QStringLiteral("invalid_name"));
        user.*field = name;
    }
    store_.exec(QStringLiteral("UPDATE users SET phone = ?, first_name = ?, last_name = ? WHERE id = ?"),
                {user.phone, user.firstName, user.lastName, user.id});
    // The profile is built from the changed copy, so the client sees the new values without
    // another read.
    return SandboxReply::ok({{QStringLiteral("success"), true},
                             {QStringLiteral("message"), QStringLiteral("Profil mis à jour.")},
                             {QStringLiteral("profile"), profileJson(user)}});
}

SandboxReply SandboxService::changePassword(const Caller &caller, const QJsonObject &body)
{
    if (!passwordMatches(caller.user, body.value(QLatin1String("old_password"))))
        return SandboxReply::refusal(400, QStringLiteral("Mot de passe actuel incorrect."), QStringLiteral("invalid_password"));
    const QJsonValue fresh = body.value(QLatin1String("new_password"));
    // Both limits are inclusive: 8 and 128 pass, 7 and 129 do not. size() counts UTF-16 units, so
    // a character such as an emoji counts as two.
    if (!fresh.isString() || fresh.toString().size() < 8 || fresh.toString().size() > 128)
        return SandboxReply::refusal(400, QStringLiteral("Le nouveau mot de passe doit contenir de 8 à 128 caractères."),
                                     QStringLiteral("weak_password"));
    const QByteArray salt = SandboxStore::newSalt();
    // The new password and the end of the other sessions must take effect together; otherwise
    // sessions opened with the old password could live on beside the new one.
    SandboxTransaction transaction(store_);
    store_.exec(QStringLiteral("UPDATE users SET password_salt = ?, password_hash = ? WHERE id = ?"),
                {salt, SandboxStore::hashSecret(fresh.toString(), salt), caller.user.id});
    // Every other signed-in session of the user ends with the old password,
    // as a sign-out ends it.
    store_.exec(QStringLiteral("UPDATE sessions SET revoked = 1, refresh_hash = NULL WHERE user_id = ? AND family <> ?"),
                {caller.user.id, caller.family});
    transaction.commit();
    return SandboxReply::ok({{QStringLiteral("success"), true}, {QStringLiteral("message"), QStringLiteral("Mot de passe modifié.")}});
}

SandboxReply SandboxService::enableTwoFactor(const Caller &caller, const QJsonObject &body)
{
    // Only the JSON value true is accepted; "true" as text, 1 or a missing member gets a 400.
    // Turning two-factor off is a separate route because it also needs a code.
    if (body.value(QLatin1String("enabled")) != QJsonValue(true))
        return SandboxReply::refusal(400, QStringLiteral("Requête invalide."), QStringLiteral("invalid_request"));
    if (!passwordMatches(caller.user, body.value(QLatin1String("current_password"))))
        return SandboxReply::refusal(400, QStringLiteral("Mot de passe actuel incorrect."), QStringLiteral("invalid_password"));
    store_.exec(QStringLiteral("UPDATE users SET tfa_enabled = 1 WHERE id = ?"), {caller.user.id});
    return SandboxReply::ok({{QStringLiteral("success"), true}, {QStringLiteral("tfa_enabled"), true},
                             {QStringLiteral("message"), QStringLiteral("Double authentification activée.")}});
}

// Gives a signed-in user the code that disableTwoFactor() asks for. Like a login without a code,
// it replaces the user's pending challenge.
SandboxReply SandboxService::sendTwoFactorCode(const Caller &caller)
{
    newTwoFactorChallenge(caller.user);
    return SandboxReply::ok({{QStringLiteral("success"), true},
                             {QStringLiteral("message"),
                              QStringLiteral("Un code de vérification a été envoyé. Dans le bac à sable, il s’affiche dans la "
                                             "console du service.")},
                             {QStringLiteral("channel"), QStringLiteral("email")},
                             {QStringLiteral("expires_in_seconds"), 300}});
}

SandboxReply SandboxService::disableTwoFactor(const Caller &caller, const QJsonObject &body)
{
    // Checked before the code, because checking a valid code uses it up: a wrong password leaves
    // the code usable for another try.
    if (!passwordMatches(caller.user, body.value(QLatin1String("current_password"))))
        return SandboxReply::refusal(400, QStringLiteral("Mot de passe actuel incorrect."), QStringLiteral("invalid_password"));
    if (!takeTwoFactorChallenge(caller.user, body.value(QLatin1String("current_tfa_code"))))
        return SandboxReply::refusal(400, QStringLiteral("Code de vérification incorrect ou expiré."), QStringLiteral("tfa_code_invalid"));
    SandboxTransaction transaction(store_);
    store_.exec(QStringLiteral("UPDATE users SET tfa_enabled = 0 WHERE id = ?"), {caller.user.id});
    // Trusted devices are forgotten along with the setting. If they stayed, turning two-factor on
    // again within their 30 days would let those devices in without a code.
    store_.exec(QStringLiteral("DELETE FROM trusted_devices WHERE user_id = ?"), {caller.user.id});
    transaction.commit();
    return SandboxReply::ok({{QStringLiteral("success"), true}, {QStringLiteral("tfa_enabled"), false},
                             {QStringLiteral("message"), QStringLiteral("Double authentification désactivée.")}});
}
