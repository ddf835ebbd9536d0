// Sign-in, sessions and their renewal, the transaction PIN
// and the second factor.

#include "sandbox_feature.h"
#include "sandbox_store.h"

#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSqlQuery>

namespace {

// Login uses this one text for an unknown address and for a wrong password, so the two refusals
// read the same.
const QString badCredentials = QStringLiteral("E-mail ou mot de passe incorrect.");
const QString refreshRejected = QStringLiteral("Session expirée. Veuillez vous reconnecter.");

// Besides naming a trusted device, this is the secret half of a renewed refresh token: refresh()
// joins it to the family with a dot, and its pattern takes that half only as 64 lower-case
// hexadecimal digits. A change of length or alphabet here must be made there and in
// revokeRefresh() too.
QString trustToken()
{
    return SandboxStore::randomHex(32);
}

// Looks up the hash of the token sent in the request header, since the table holds no clear token.
// The row must also belong to this user, so a token earned by one account does not spare another
// its code. The end is compared as text, which works as long as isoTime() and now() write the same
// layout.
bool trustedDevice(SandboxContext &c, const QString &userId)
{
    const QByteArray header = c.request().header("X-Zorvane-Mfa-Trust");
    return !header.isEmpty()
        && c.store().scalar(QStringLiteral("SELECT user_id FROM trusted_devices WHERE token_hash = ? AND user_id = ? AND expires_at > ?"),
                         {SandboxStore::sha256(QString::fromUtf8(header)), userId, SandboxStore::now()})
               .isValid();
}

// Failures are counted per kind and subject: the e-mail address for passwords, the user id for
// codes. Checking, recording and clearing must use the same pair, or a lock would be set under one
// key and looked for under another.
const QString passwordKind = QStringLiteral("password");
const QString codeKind = QStringLiteral("tfa");

// One more wrong password under `subject` (an e-mail address, known or
// not): refused with 429 once it locks, and while it is locked.
void passwordFailed(SandboxContext &c, const QString &subject)
{
    if (c.recordFailure(passwordKind, subject)) {
        c.console(QStringLiteral("Connexion de %1 bloquée pour %2 minutes après %3 mots de passe erronés.")
                      .arg(subject).arg(SandboxContext::lockMinutes).arg(SandboxContext::maxFailures));
        // Thrown rather than returned, so the caller's ordinary "wrong password" answer is skipped
        // and the 429 goes out in its place.
        throw SandboxContext::tooManyAttempts();
    }
}

// The user's password; a locked password is refused before it is read.
bool passwordMatches(SandboxContext &c, const SandboxUser &user, const QJsonValue &password)
{
    if (c.isLocked(passwordKind, user.email))
        throw SandboxContext::tooManyAttempts();
    QSqlQuery secret = c.store().exec(QStringLiteral("SELECT password_salt, password_hash FROM users WHERE id = ?"), {user.id});
    // The order of the operands matters: next() has to move to the row before value() may be read.
    // A missing or non-string password stops at the first test and counts as a wrong one.
    const bool matches = password.isString() && secret.next()
        && SandboxStore::hashSecret(password.toString(), secret.value(0).toByteArray()) == secret.value(1).toString();
    if (!matches) {
        passwordFailed(c, user.email);
        return false;
    }
    // A right password wipes the count, so only wrong ones in a row lead to a lock.
    c.clearFailures(passwordKind, user.email);
    return true;
}

// A fresh six-digit code for the user, printed on the console (the sandbox
// sends no e-mail); it replaces any earlier one and lives five minutes.
void newTwoFactorChallenge(SandboxContext &c, const SandboxUser &user)
{
    // The draw runs from 0 to 999999 and is padded on the left with zeros: 4217 becomes "004217".
    // It must stay a string, because the hash is taken over all six characters.
    const QString fresh = QStringLiteral("%1").arg(QRandomGenerator::system()->bounded(1000000), 6, 10, QChar(u'0'));
    // The user id is the table's primary key, so REPLACE overwrites the earlier row and a user has
    // at most one live code. The 300 seconds are repeated as expires_in_seconds in the answers of
    // login() and sendTwoFactorCode(); change them together.
    c.store().exec(QStringLiteral("INSERT OR REPLACE INTO tfa_challenges (user_id, code_hash, expires_at) VALUES (?, ?, ?)"),
                {user.id, SandboxStore::sha256(fresh), SandboxStore::isoTime(QDateTime::currentDateTimeUtc().addSecs(300))});
    c.tell(QStringLiteral("Code de vérification pour %1 : %2").arg(user.email, fresh));
}

// True when the code is the user's live one; a code is good once. The
// fifth wrong code in a row drops the live code and locks the second
// factor for a while (429).
bool takeTwoFactorChallenge(SandboxContext &c, const SandboxUser &user, const QJsonValue &code)
{
    // The lock is tested before the code, so even the right code is refused while it lasts.
    if (c.isLocked(codeKind, user.id))
        throw SandboxContext::tooManyAttempts();
    // A missing or blank code is turned down without being counted as a failure.
    if (!code.isString() || code.toString().trimmed().isEmpty())
        return false;
    // Surrounding blanks are dropped before hashing, so " 004217 " matches "004217". An expired
    // code finds no row and is counted like a wrong one.
    const bool valid = c.store().scalar(QStringLiteral("SELECT user_id FROM tfa_challenges WHERE user_id = ? AND code_hash = ?"
                                                    " AND expires_at > ?"),
                                     {user.id, SandboxStore::sha256(code.toString().trimmed()), SandboxStore::now()})
                           .isValid();
    if (!valid) {
        if (c.recordFailure(codeKind, user.id)) {
            // Without this the code under attempt could still be live once the lock ends; the user
            // has to ask for a new one instead.
            c.store().exec(QStringLiteral("DELETE FROM tfa_challenges WHERE user_id = ?"), {user.id});
            c.console(QStringLiteral("Second facteur de %1 bloqué pour %2 minutes après %3 codes erronés.")
                          .arg(user.email).arg(SandboxContext::lockMinutes).arg(SandboxContext::maxFailures));
            throw SandboxContext::tooManyAttempts();
        }
        return false;
    }
    // Deleting the row is what makes a code good only once: the same code sent again finds nothing
    // and counts as a failure.
    c.store().exec(QStringLiteral("DELETE FROM tfa_challenges WHERE user_id = ?"), {user.id});
    c.clearFailures(codeKind, user.id);
    return true;
}

// Checks the password, then the device, then the code, and opens the session last. With the second
// factor on and no trusted device the client calls twice: first without `tfa_code`, which prints a
// code and opens nothing, then with the same credentials and the code. The password is checked on
// both calls.
SandboxReply login(SandboxContext &c)
{
    const QJsonObject &body = c.body();
    const QJsonValue email = body.value(QLatin1String("email"));
    const QJsonValue password = body.value(QLatin1String("password"));
    // Absent fields read as undefined values and fail isString(). A blank address is refused
    // before anything is counted; an empty password goes on to be checked like any other.
    if (!email.isString() || !password.isString() || email.toString().trimmed().isEmpty())
        return SandboxReply::refusal(400, QStringLiteral("E-mail et mot de passe requis."), QStringLiteral("invalid_request"));
    const std::optional<SandboxUser> user = c.userByEmail(email.toString());
    if (!user) {
        // Counted as for a known address, so that the answers tell no
        // address from another.
        const QString subject = email.toString().trimmed().toLower();
        if (c.isLocked(passwordKind, subject))
            throw SandboxContext::tooManyAttempts();
        passwordFailed(c, subject);
        return SandboxReply::refusal(401, badCredentials, QStringLiteral("invalid_credentials"));
    }
    if (!passwordMatches(c, *user, password))
        return SandboxReply::refusal(401, badCredentials, QStringLiteral("invalid_credentials"));

    // Stays empty unless a code was accepted in this request, so the merge into the answer further
    // down adds nothing for other sign-ins.
    QJsonObject trust;
    if (user->twoFactor) {
        if (!trustedDevice(c, user->id)) {
            const QJsonValue code = body.value(QLatin1String("tfa_code"));
            if (!code.isString() || code.toString().trimmed().isEmpty()) {
                // Each request without a code makes a new one, and the code printed before it
                // stops working. The answer is a success reply carrying `success` false, since the
                // password was right but no session exists yet.
                newTwoFactorChallenge(c, *user);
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
            bool taken = false;
            // A locked second factor arrives as an exception. It is caught here only to add
            // `tfa_required` to its body, as for a wrong code, so that the client can tell it from
            // a locked password.
            try {
                taken = takeTwoFactorChallenge(c, *user, code);
            } catch (const SandboxRefusal &locked) {
                SandboxReply refused = locked.reply;
                refused.body.insert(QStringLiteral("tfa_required"), true);
                return refused;
            }
            if (!taken) {
                SandboxReply refused = SandboxReply::refusal(401, QStringLiteral("Code de vérification incorrect ou expiré."),
                                                             QStringLiteral("tfa_code_invalid"));
                refused.body.insert(QStringLiteral("tfa_required"), true);
                return refused;
            }
            // The clear token goes out in this answer alone and only its hash is kept. For 30 days
            // the client may send it back in the header that trustedDevice() reads and skip the
            // code.
            const QString token = trustToken();
            const QString expires = SandboxStore::isoTime(QDateTime::currentDateTimeUtc().addDays(30));
            c.store().exec(QStringLiteral("INSERT INTO trusted_devices (token_hash, user_id, expires_at) VALUES (?, ?, ?)"),
                        {SandboxStore::sha256(token), user->id, expires});
            trust.insert(QStringLiteral("mfa_trust_token"), token);
            trust.insert(QStringLiteral("mfa_trust_expires_at"), expires);
        }
    }
    // toBool() gives false for a missing or non-boolean `session_refresh`, so a client has to ask
    // for it with a JSON true.
    QJsonObject answer = c.openSession(*user, body.value(QLatin1String("session_refresh")).toBool());
    for (auto it = trust.begin(); it != trust.end(); ++it)
        answer.insert(it.key(), it.value());
    answer.insert(QStringLiteral("message"), QStringLiteral("Connexion réussie."));
    c.console(QStringLiteral("Connexion de %1").arg(user->email));
    return SandboxReply::ok(answer);
}

// Exchanges a refresh token for a new pair. The token is the session's family, a dot and a secret;
// the family finds the row and the hash of the whole string must equal the stored one. Each
// success replaces that hash and files the old one as spent, so a token renews once.
SandboxReply refresh(SandboxContext &c)
{
    const QJsonObject &body = c.body();
    static const QRegularExpression form(QRegularExpression::anchoredPattern(QStringLiteral("[a-f0-9]{32}\\.[a-f0-9]{64}")));
    // Every refusal below returns this same reply, so the answer does not show which check failed.
    const SandboxReply rejected = SandboxReply::refusal(401, refreshRejected, QStringLiteral("refresh_session_rejected"));
    const QJsonValue value = body.value(QLatin1String("refresh_token"));
    if (!value.isString() || !form.match(value.toString()).hasMatch())
        return rejected;
    const QString presented = value.toString();
    // The pattern has already fixed the layout, so the first 32 characters are exactly the family.
    const QString family = presented.left(32);
    const QString presentedHash = SandboxStore::sha256(presented);
    QSqlQuery session = c.store().exec(
        QStringLiteral("SELECT user_id, refresh_hash, expires_at FROM sessions WHERE family = ? AND revoked = 0"), {family});
    if (!session.next())
        return rejected;
    // A session past its end is over, as its list says.
    const QString ends = session.value(2).toString();
    // Text comparison again; a session ending at this very moment is already over. An empty end
    // means none was recorded, and such a session may still be renewed, which gives it one.
    if (!ends.isEmpty() && ends <= SandboxStore::now())
        return rejected;
    const QString userId = session.value(0).toString();
    // A session with no stored hash has no refresh token to match, so whatever is presented for it
    // is refused.
    if (session.value(1).isNull() || session.value(1).toString() != presentedHash) {
        // A spent token of a live family: someone else holds a copy, and
        // the whole family ends. A secret this family never had proves
        // nothing (anyone can pair a made-up secret with a session's
        // identifier): it is refused and the session lives on.
        const bool spent = c.store().scalar(QStringLiteral("SELECT family FROM spent_refresh WHERE refresh_hash = ? AND family = ?"),
                                            {presentedHash, family}).isValid();
        // For example, token A is exchanged for B and A is then presented again: A is in
        // spent_refresh, so the family is revoked and B stops working too.
        if (spent) {
            c.revokeFamily(family);
            c.console(QStringLiteral("Jeton de renouvellement réutilisé : la session %1… est révoquée.").arg(family.left(8)));
        }
        return rejected;
    }
    const std::optional<SandboxUser> user = c.userById(userId);
    if (!user)
        return rejected;
    // The spent hash and the new one are committed together. Were only the update kept, a later
    // replay of the old token would be refused without ending the family.
    SandboxTransaction transaction(c.store());
    // The same id goes into the session row and into the signed token, so both must be given this
    // one value.
    const QString accessId = SandboxStore::randomHex(8);
    const QString next = family + u'.' + trustToken();
    c.store().exec(QStringLiteral("INSERT OR IGNORE INTO spent_refresh (refresh_hash, family) VALUES (?, ?)"), {presentedHash, family});
    // One reading of the clock serves both columns. The end slides: each renewal sets it
    // refreshDays from now, not from the opening of the session.
    const QDateTime renewed = QDateTime::currentDateTimeUtc();
    c.store().exec(QStringLiteral("UPDATE sessions SET refresh_hash = ?, access_id = ?, last_used_at = ?, expires_at = ?"
                                  " WHERE family = ?"),
                {SandboxStore::sha256(next), accessId, SandboxStore::isoTime(renewed),
                 SandboxStore::isoTime(renewed.addDays(SandboxContext::refreshDays)), family});
    transaction.commit();
    return SandboxReply::ok({
        {QStringLiteral("user_id"), user->id},
        {QStringLiteral("token"), c.signToken(user->id, user->userType, family, accessId)},
        {QStringLiteral("refresh_token"), next},
        {QStringLiteral("expires_in"), c.accessTokenSeconds()},
    });
}

// Asks for no access token, because the refresh token itself proves the session, and a client can
// close it without a valid one. The answer is the same whether or not anything was closed.
SandboxReply revokeRefresh(SandboxContext &c)
{
    const QJsonObject &body = c.body();
    const QJsonValue value = body.value(QLatin1String("refresh_token"));
    // 97 is 32 for the family, 1 for the dot and 64 for the secret. The characters are not
    // checked: a string of another form matches no stored hash.
    if (value.isString() && value.toString().size() == 97) {
        const QString family = value.toString().left(32);
        const QString hash = SandboxStore::sha256(value.toString());
        // A spent token closes its session as well as the current one does. The second lookup
        // needs no family, because the hash was taken over the whole token, family included.
        const bool known = c.store().scalar(QStringLiteral("SELECT family FROM sessions WHERE family = ? AND refresh_hash = ?"),
                                         {family, hash}).isValid()
            || c.store().scalar(QStringLiteral("SELECT family FROM spent_refresh WHERE refresh_hash = ?"), {hash}).isValid();
        if (known)
            c.revokeFamily(family);
    }
    return SandboxReply::ok({{QStringLiteral("message"), QStringLiteral("Session fermée.")}});
}

SandboxReply pinVerify(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    const QJsonObject &body = c.body();
    // A wrong PIN here answers 401 with its code: the client keeps the
    // session for the codes of the PIN.
    c.requirePin(caller.user, body.value(QLatin1String("pin")), 401);
    return SandboxReply::ok({{QStringLiteral("message"), QStringLiteral("PIN vérifié.")}});
}

// A first PIN needs only a signed-in caller; replacing one needs the current PIN as well.
SandboxReply pinSet(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    const QJsonObject &body = c.body();
    // Only the ASCII digits pass. The PIN has to come as a JSON string, so that "0042" keeps its
    // zeros; the number 42 is refused.
    static const QRegularExpression fourDigits(QRegularExpression::anchoredPattern(QStringLiteral("[0-9]{4}")));
    const QJsonValue pin = body.value(QLatin1String("pin"));
    if (!pin.isString() || !fourDigits.match(pin.toString()).hasMatch())
        return SandboxReply::refusal(400, QStringLiteral("Saisissez un PIN à 4 chiffres."), QStringLiteral("transaction_pin_invalid"));
    const bool hasPin = !c.store().scalar(QStringLiteral("SELECT pin_hash FROM users WHERE id = ?"), {caller.user.id}).isNull();
    // A refusal here carries 403, where pinVerify() asks for 401. It leaves through requirePin(),
    // so the update below is reached only when that call returns.
    if (hasPin)
        c.requirePin(caller.user, body.value(QLatin1String("current_pin")), 403);
    // Each change takes a new salt, and one UPDATE writes salt and hash together: a hash can only
    // be checked with the salt it was made with.
    const QByteArray salt = SandboxStore::newSalt();
    c.store().exec(QStringLiteral("UPDATE users SET pin_salt = ?, pin_hash = ? WHERE id = ?"),
                {salt, SandboxStore::hashSecret(pin.toString(), salt), caller.user.id});
    return SandboxReply::ok({{QStringLiteral("message"), QStringLiteral("PIN enregistré.")}});
}

SandboxReply twoFactorStatus(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    // Judged by the header of this very request, so the same user may get true on one device and
    // false on another.
    const bool trusted = trustedDevice(c, caller.user.id);
    return SandboxReply::ok({
        {QStringLiteral("enabled"), caller.user.twoFactor},
        {QStringLiteral("tfa_enabled"), caller.user.twoFactor},
        {QStringLiteral("tfa_enforced"), false},
        {QStringLiteral("trusted_device"), trusted},
        {QStringLiteral("channel"), QStringLiteral("email")},
    });
}

SandboxReply sessions(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    // Every session of the user, the closed and the ended ones too (the
    // page's history), newest first; `jti` is the claim of the session's
    // access tokens, `token_id` what closes it.
    QSqlQuery query = c.store().exec(
        QStringLiteral("SELECT family, created_at, last_used_at, revoked, expires_at, refresh_hash IS NOT NULL,"
                       " user_agent, ip_address FROM sessions WHERE user_id = ? ORDER BY created_at DESC LIMIT 30"),
        {caller.user.id});
    QJsonArray list;
    while (query.next()) {
        const QString family = query.value(0).toString();
        QString ends = query.value(4).toString();
        if (ends.isEmpty()) {
            // A session of a data file older than its end: it ends as it
            // would have been opened.
            const QDateTime used = QDateTime::fromString(query.value(2).toString(), Qt::ISODateWithMs);
            // Column 5 tells whether the session holds a refresh hash. With one it ends
            // refreshDays after its last use, without one when an access token of that age would
            // run out. This end is only shown; nothing is written back.
            ends = SandboxStore::isoTime(query.value(5).toBool() ? used.addDays(SandboxContext::refreshDays)
                                                                   : used.addSecs(c.accessTokenSeconds()));
        }
        // An empty address is sent as JSON null rather than as an empty string.
        const QString ip = query.value(7).toString();
        list.append(QJsonObject{
            {QStringLiteral("token_id"), family},
            {QStringLiteral("jti"), family},
            {QStringLiteral("is_revoked"), query.value(3).toInt() != 0},
            {QStringLiteral("expires_at"), ends},
            {QStringLiteral("created_at"), query.value(1).toString()},
            {QStringLiteral("last_activity_at"), query.value(2).toString()},
            {QStringLiteral("device_info"), QJsonValue()},
            {QStringLiteral("user_agent"), query.value(6).toString()},
            {QStringLiteral("ip_address"), ip.isEmpty() ? QJsonValue() : QJsonValue(ip)},
        });
    }
    return SandboxReply::ok({{QStringLiteral("success"), true}, {QStringLiteral("sessions"), list}});
}

SandboxReply revokeSession(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    const QJsonObject &body = c.body();
    const QString family = body.value(QLatin1String("token_id")).toString();
    // The user id in the condition keeps callers to their own sessions: another user's session
    // answers 404, just like one that does not exist. The caller's current session is not
    // excluded, so it can be closed this way too.
    if (!c.store().scalar(QStringLiteral("SELECT family FROM sessions WHERE family = ? AND user_id = ?"), {family, caller.user.id}).isValid())
        return SandboxReply::refusal(404, QStringLiteral("Session introuvable."), QStringLiteral("session_not_found"));
    c.revokeFamily(family);
    return SandboxReply::ok({{QStringLiteral("success"), true}, {QStringLiteral("message"), QStringLiteral("Session fermée.")}});
}

// The old password goes through passwordMatches(), so wrong ones here and at sign-in add up in one
// count, and a lock set by either holds for both.
SandboxReply changePassword(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    const QJsonObject &body = c.body();
    if (!passwordMatches(c, caller.user, body.value(QLatin1String("old_password"))))
        return SandboxReply::refusal(400, QStringLiteral("Mot de passe actuel incorrect."), QStringLiteral("invalid_password"));
    const QJsonValue fresh = body.value(QLatin1String("new_password"));
    // Both limits are allowed lengths. size() counts UTF-16 units, so a character outside the
    // basic plane, such as most emoji, counts as two.
    if (!fresh.isString() || fresh.toString().size() < 8 || fresh.toString().size() > 128)
        return SandboxReply::refusal(400, QStringLiteral("Le nouveau mot de passe doit contenir de 8 à 128 caractères."),
                                     QStringLiteral("weak_password"));
    const QByteArray salt = SandboxStore::newSalt();
    // The new password and the end of the other sessions are committed as one step, so that
    // neither takes effect without the other.
    SandboxTransaction transaction(c.store());
    c.store().exec(QStringLiteral("UPDATE users SET password_salt = ?, password_hash = ? WHERE id = ?"),
                {salt, SandboxStore::hashSecret(fresh.toString(), salt), caller.user.id});
    // Every other signed-in session of the user ends with the old password,
    // as a sign-out ends it.
    c.store().exec(QStringLiteral("UPDATE sessions SET revoked = 1, refresh_hash = NULL WHERE user_id = ? AND family <> ?"),
                {caller.user.id, caller.family});
    transaction.commit();
    return SandboxReply::ok({{QStringLiteral("success"), true}, {QStringLiteral("message"), QStringLiteral("Mot de passe modifié.")}});
}

// Only switches the factor on: `enabled` must be the JSON value true, and the string "true" or the
// number 1 is refused. That test comes before the password, so a malformed request costs no
// attempt. Switching off is left to disableTwoFactor(), which also wants a code.
SandboxReply enableTwoFactor(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    const QJsonObject &body = c.body();
    if (body.value(QLatin1String("enabled")) != QJsonValue(true))
        return SandboxReply::refusal(400, QStringLiteral("Requête invalide."), QStringLiteral("invalid_request"));
    if (!passwordMatches(c, caller.user, body.value(QLatin1String("current_password"))))
        return SandboxReply::refusal(400, QStringLiteral("Mot de passe actuel incorrect."), QStringLiteral("invalid_password"));
    c.store().exec(QStringLiteral("UPDATE users SET tfa_enabled = 1 WHERE id = ?"), {caller.user.id});
    return SandboxReply::ok({{QStringLiteral("success"), true}, {QStringLiteral("tfa_enabled"), true},
                             {QStringLiteral("message"), QStringLiteral("Double authentification activée.")}});
}

SandboxReply sendTwoFactorCode(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    // Writes the same single row as login(), so a code requested here replaces one printed for a
    // sign-in still under way.
    newTwoFactorChallenge(c, caller.user);
    return SandboxReply::ok({{QStringLiteral("success"), true},
                             {QStringLiteral("message"),
                              QStringLiteral("Un code de vérification a été envoyé. Dans le bac à sable, il s’affiche dans la "
                                             "console du service.")},
                             {QStringLiteral("channel"), QStringLiteral("email")},
                             {QStringLiteral("expires_in_seconds"), 300}});
}

// The password is tested before the code because a right code is used up by its check; in this
// order a mistyped password leaves the code usable. A locked second factor is not caught here as
// it is in login(), so its 429 goes out unchanged.
SandboxReply disableTwoFactor(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    const QJsonObject &body = c.body();
    if (!passwordMatches(c, caller.user, body.value(QLatin1String("current_password"))))
        return SandboxReply::refusal(400, QStringLiteral("Mot de passe actuel incorrect."), QStringLiteral("invalid_password"));
    if (!takeTwoFactorChallenge(c, caller.user, body.value(QLatin1String("current_tfa_code"))))
        return SandboxReply::refusal(400, QStringLiteral("Code de vérification incorrect ou expiré."), QStringLiteral("tfa_code_invalid"));
    SandboxTransaction transaction(c.store());
    c.store().exec(QStringLiteral("UPDATE users SET tfa_enabled = 0 WHERE id = ?"), {caller.user.id});
    // Trust given earlier ends with the factor. If the rows stayed, switching it on again would
    // let those devices skip the code until their 30 days ran out.
    c.store().exec(QStringLiteral("DELETE FROM trusted_devices WHERE user_id = ?"), {caller.user.id});
    transaction.commit();
    return SandboxReply::ok({{QStringLiteral("success"), true}, {QStringLiteral("tfa_enabled"), false},
                             {QStringLiteral("message"), QStringLiteral("Double authentification désactivée.")}});
}

SandboxReply logout(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    // Closes only the family of the presented access token; the user's other sessions go on.
    c.revokeFamily(caller.family);
    return SandboxReply::ok({{QStringLiteral("message"), QStringLiteral("Déconnexion effectuée.")}});
}

SandboxReply pinStatus(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    // The same test as in pinSet(), so `has_pin` tells the client whether a new PIN must come with
    // `current_pin`. The scalar is null for an empty column and for a missing row alike.
    const bool hasPin = !c.store().scalar(QStringLiteral("SELECT pin_hash FROM users WHERE id = ?"), {caller.user.id}).isNull();
    return SandboxReply::ok({{QStringLiteral("has_pin"), hasPin}});
}

// The lambda runs once, while the program's static objects are set up. It must not rely on statics
// of other source files, whose order of construction is not fixed.
const SandboxFeatureRegistration registration{[] {
    SandboxFeature feature;
    feature.name = QStringLiteral("auth");
    // IF NOT EXISTS lets these statements run again over existing data, but it also leaves an
    // existing table as it is: a column added here would not reach an older data file. The
    // handlers also use `users` and `sessions`, which are not created here.
    feature.schema = {
        QStringLiteral("CREATE TABLE IF NOT EXISTS spent_refresh (refresh_hash TEXT PRIMARY KEY, family TEXT NOT NULL)"),
        QStringLiteral("CREATE TABLE IF NOT EXISTS tfa_challenges (user_id TEXT PRIMARY KEY, code_hash TEXT NOT NULL,"
                       " expires_at TEXT NOT NULL)"),
        QStringLiteral("CREATE TABLE IF NOT EXISTS trusted_devices (token_hash TEXT PRIMARY KEY, user_id TEXT NOT NULL,"
                       " expires_at TEXT NOT NULL)"),
    };
    // The table says nothing about who may call. Each handler calls authenticate() itself, except
    // login, refresh and revoke-refresh, which work from the credentials in the body; a new route
    // has to do the same.
    feature.routes = {
        {"POST", "/auth/login", login},
        {"POST", "/auth/refresh", refresh},
        {"POST", "/auth/revoke-refresh", revokeRefresh},
        {"POST", "/auth/logout", logout},
        {"GET", "/auth/pin/status", pinStatus},
        {"POST", "/auth/pin/verify", pinVerify},
        {"POST", "/auth/pin/set", pinSet},
        {"GET", "/auth/2fa/status", twoFactorStatus},
        {"GET", "/auth/sessions", sessions},
        {"POST", "/auth/sessions/revoke", revokeSession},
        {"POST", "/auth/change-password", changePassword},
        {"POST", "/auth/2fa/toggle", enableTwoFactor},
        {"POST", "/auth/2fa/send-code", sendTwoFactorCode},
        {"POST", "/auth/2fa/disable", disableTwoFactor},
    };
    feature.refuseOtherMethods = true;
    return feature;
}()};

} // namespace
