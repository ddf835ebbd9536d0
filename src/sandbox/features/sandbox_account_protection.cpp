// Account protection after a lost or stolen phone, and the forgotten PIN.
//
// The holder: the protection status, the emergency freeze of spending (with
// the password and the PIN when signed in, with a backup code when not), the
// backup codes (eight, shown once; the service keeps their hashes), the
// recovery of the account or of the PIN alone with a single-use token that
// an operator handed over, and the assisted PIN reset asked with a photo of
// the identity card.
//
// The operators (admin, superadmin, root): the cases, freezing a user,
// verifying an identity (which hands out a token valid 30 minutes), the PIN
// recovery (root only, after comparing the documents or an in-person check)
// and the second approval that ends the protection, by an operator who is
// neither the holder, nor the opener, nor the verifier, and for a lost phone
// at least 24 hours after the new codes. Nobody acts on their own account.
//
// A frozen account keeps its balances and loses its sessions; every debit
// of its wallet is refused (`account_frozen`) until the case is released,
// money sent to it still arrives. Demo rows:
// Bintou asked for a PIN reset with her identity card (waiting for root's
// check), and an old lost-phone case of Amani's is closed.

#include "sandbox_feature.h"
#include "sandbox_images.h"
#include "sandbox_handlers.h"
#include "sandbox_multipart.h"
#include "sandbox_store.h"

#include <QColor>
#include <QDateTime>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>
#include <QSqlQuery>

namespace {

using SandboxHandlers::refusal;

constexpr int tokenMinutes = 30;
constexpr int codeCount = 8;
// Fixed ids let the seed's INSERT OR IGNORE recognise its own rows, so seeding again adds no
// duplicates.
const QString bintouRequest = QStringLiteral("5ec10000-0001-4a00-8000-000000000001");
const QString amaniClosed = QStringLiteral("5ec10000-0002-4a00-8000-000000000002");

// The states in which the account's spending is held.
const QString heldStates = QStringLiteral("('frozen', 'identity_verified', 'credentials_reset')");

bool isOperator(const SandboxUser &user)
{
    return user.userType == u"admin" || user.userType == u"superadmin" || user.userType == u"root";
}

// The first step of each operator route. It admits the three operator types alike; routes reserved
// for root or closed to admin add their own test on the returned caller.
SandboxCaller requireOperator(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    if (!isOperator(caller.user))
        throw refusal(403, QStringLiteral("Accès réservé aux responsables autorisés."), QStringLiteral("forbidden"));
    return caller;
}

void refuseOwnAccount(const SandboxCaller &caller, const QString &userId)
{
    if (caller.user.id == userId)
        throw refusal(403, QStringLiteral("Vous ne pouvez pas agir sur votre propre compte."),
                      QStringLiteral("own_account"));
}

// A missing key or a value that is not a JSON string gives an empty text. Passwords and PINs are
// read without this helper, because trimming would change a secret that begins or ends with a
// space.
QString bodyText(SandboxContext &c, const char *key)
{
    return c.body().value(QLatin1String(key)).toString().trimmed();
}

// Text made only of spaces counts as missing, since bodyText has trimmed it before the test.
QString required(SandboxContext &c, const char *key, const QString &message)
{
    const QString text = bodyText(c, key);
    if (text.isEmpty())
        throw refusal(400, message, QStringLiteral("invalid_request"));
    return text;
}

// The user's password; five wrong ones in a row lock it, as at sign-in.
void requirePassword(SandboxContext &c, const SandboxUser &user, const QString &password)
{
    const QString kind = QStringLiteral("password");
    // Tested before the hash is read, so a locked address is refused even with the right password.
    if (c.isLocked(kind, user.email))
        throw SandboxContext::tooManyAttempts();
    QSqlQuery secret = c.store().exec(QStringLiteral("SELECT password_salt, password_hash FROM users WHERE id = ?"), {user.id});
    if (!secret.next() || SandboxStore::hashSecret(password, secret.value(0).toByteArray()) != secret.value(1).toString()) {
        // recordFailure returns true when this failure brings the lock, and the caller then hears
        // of the lock instead of a wrong password.
        if (c.recordFailure(kind, user.email))
            throw SandboxContext::tooManyAttempts();
        throw refusal(403, QStringLiteral("Mot de passe incorrect."), QStringLiteral("invalid_password"));
    }
    // A correct password resets the count, which is why only failures in a row add up.
    c.clearFailures(kind, user.email);
}

// Revokes the sessions and also drops their refresh hashes, so no stored hash is left to match a
// refresh token against.
void closeSessions(SandboxContext &c, const QString &userId)
{
    c.store().exec(QStringLiteral("UPDATE sessions SET revoked = 1, refresh_hash = NULL WHERE user_id = ?"), {userId});
}

// A case whose spending is held, for `userId`; empty when none.
QString heldCase(SandboxStore &store, const QString &userId)
{
    // A case in state 'requested' or 'released' does not match: a forgotten-PIN request alone
    // leaves spending open until root has verified it. The newest case wins if several match.
    QSqlQuery q = store.exec(QStringLiteral("SELECT case_id FROM security_cases WHERE user_id = ? AND state IN ")
                                     + heldStates + QStringLiteral(" ORDER BY created_at DESC LIMIT 1"),
                                 {userId});
    return q.next() ? q.value(0).toString() : QString();
}

// Every debit of a held account's wallet, whatever the route: what the
// status page promises ("Les transferts, paiements et retraits sont
// bloqués."). Money sent to the account still arrives.
void refuseFrozenSpending(SandboxStore &store, const QString &userId)
{
    if (!heldCase(store, userId).isEmpty())
        throw refusal(403,
                      QStringLiteral("Dépenses gelées : les transferts, paiements et retraits de ce compte sont bloqués."
                                     " Contactez l’assistance Zorvane pour faire vérifier votre identité."),
                      QStringLiteral("account_frozen"));
}

// Returns the case that already holds the account, if there is one, and then ignores the new
// reason and opener. Otherwise it opens a 'lost_phone' case. `openedBy` is a QVariant so that a
// freeze made while signed out can store NULL.
QString openFrozenCase(SandboxContext &c, const QString &userId, const QVariant &openedBy, const QString &reason)
{
    QString id = heldCase(c.store(), userId);
    if (!id.isEmpty())
        return id;
    id = SandboxHandlers::newId();
    c.store().exec(QStringLiteral("INSERT INTO security_cases (case_id, user_id, state, recovery_mode, reason, opened_by,"
                                  " created_at) VALUES (?, ?, 'frozen', 'lost_phone', ?, ?, ?)"),
                   {id, userId, reason, openedBy, SandboxStore::now()});
    closeSessions(c, userId);
    return id;
}

// A single-use token for the holder of `caseId`; only its hash is kept.
QJsonObject issueToken(SandboxContext &c, const QString &caseId, const QString &userId, const QString &mode)
{
    // Upper case here matches spendToken, which raises what the holder types to upper case before
    // hashing it; changing one side alone would make every token fail.
    const QString token = SandboxStore::randomHex(16).toUpper();
    const QString expires = SandboxHandlers::expiry(tokenMinutes);
    // Earlier tokens of the case are voided first, so that only the newest one works. If an
    // operator issues a token at 10:00 and another at 10:10, the first is refused from 10:10 on,
    // although its own time runs to 10:30.
    c.store().exec(QStringLiteral("UPDATE recovery_tokens SET used = 1 WHERE case_id = ?"), {caseId});
    c.store().exec(QStringLiteral("INSERT INTO recovery_tokens (token_hash, case_id, user_id, mode, expires_at, used)"
                                  " VALUES (?, ?, ?, ?, ?, 0)"),
                   {SandboxStore::sha256(token), caseId, userId, mode, expires});
    // The only place where the readable token appears; it cannot be read back later, only replaced
    // by a new one.
    return {{QStringLiteral("case_id"), caseId},
            {QStringLiteral("recovery_token"), token},
            {QStringLiteral("expires_at"), expires}};
}

// What a spent token stands for. The recovery routes take the user from here and not from the
// request, so a token can change only the account it was issued for.
struct Token {
    QString caseId;
    QString userId;
};

// The token's case, for `mode` ("account" or "pin"); the token is spent.
Token spendToken(SandboxContext &c, const QString &token, const QString &mode)
{
    // The mode is part of the lookup: a token issued for the PIN alone finds no row when it is
    // offered for the whole account, and gets the same refusal as an unknown or used one.
    QSqlQuery q = c.store().exec(QStringLiteral("SELECT case_id, user_id, expires_at FROM recovery_tokens WHERE token_hash = ?"
                                                " AND mode = ? AND used = 0"),
                                 {SandboxStore::sha256(token.trimmed().toUpper()), mode});
    // Expiry is compared in UTC against the stored ISO time. An expired token is refused without
    // being marked as used.
    if (!q.next() || QDateTime::fromString(q.value(2).toString(), Qt::ISODateWithMs) < QDateTime::currentDateTimeUtc())
        throw refusal(400, QStringLiteral("Jeton invalide ou expiré. Demandez-en un nouveau au support."),
                      QStringLiteral("recovery_token_invalid"));
    const Token found{q.value(0).toString(), q.value(1).toString()};
    // Spent before the caller changes any secret, so the same token cannot start a second
    // recovery. Callers must therefore finish checking the request's other fields before they call
    // this method.
    c.store().exec(QStringLiteral("UPDATE recovery_tokens SET used = 1 WHERE token_hash = ?"),
                   {SandboxStore::sha256(token.trimmed().toUpper())});
    return found;
}

void requireNewPin(const QString &pin)
{
    // The pattern is anchored at both ends, so the whole text must be four digits: "0042" passes,
    // while "42", "12345" and " 1234" are refused. The PIN stays a text throughout, which keeps
    // its leading zeros.
    static const QRegularExpression digits(QRegularExpression::anchoredPattern(QStringLiteral("[0-9]{4}")));
    if (!digits.match(pin).hasMatch())
        throw refusal(400, QStringLiteral("Le nouveau PIN doit contenir exactement quatre chiffres."),
                      QStringLiteral("RECOVERY_PIN_INVALID"));
}

// Replaces the salt together with the hash; the two must change in one statement, since
// requirePassword hashes the attempt with the stored salt. With `column` as "pin", the statement
// sets pin_salt and pin_hash.
void setSecret(SandboxContext &c, const QString &column, const QString &userId, const QString &secret)
{
    const QByteArray salt = SandboxStore::newSalt();
    // `column` is one of two fixed names, never input.
    c.store().exec(QStringLiteral("UPDATE users SET %1_salt = ?, %1_hash = ? WHERE id = ?").arg(column),
                   {salt, SandboxStore::hashSecret(secret, salt), userId});
}

// Moves the case to its last held state: the holder has new secrets, but spending stays blocked
// until `release` is called.
void credentialsReset(SandboxContext &c, const QString &caseId, bool pinOnly)
{
    const QDateTime now = QDateTime::currentDateTimeUtc();
    // The delay comes from the store in minutes. With 1440, a lost-phone case reset at 10:00 can
    // be released from 10:00 the next day (60 * 1440 = 86400 seconds). A PIN-only case gets the
    // reset time itself, so it has no wait. The factor is 60LL so that the product is computed in
    // 64 bits.
    const QDateTime releaseAfter = pinOnly ? now : now.addSecs(60LL * c.store().releaseDelayMinutes());
    c.store().exec(QStringLiteral("UPDATE security_cases SET state = 'credentials_reset', credentials_reset_at = ?,"
                                  " release_after = ? WHERE case_id = ?"),
                   {SandboxStore::isoTime(now), SandboxStore::isoTime(releaseAfter), caseId});
}

// Keeps an SQL NULL as a JSON null; toString alone would turn it into an empty text, and a client
// could not tell "not set" from "set to nothing".
QJsonValue textOrNull(const QSqlQuery &q, int column)
{
    return q.value(column).isNull() ? QJsonValue() : QJsonValue(q.value(column).toString());
}

// ---- the holder

// GET /v1/account-security/status
SandboxReply status(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    // Uses the same list of states as heldCase, so the page shows a hold exactly when
    // refuseFrozenSpending would refuse a debit. The end date stays null until credentialsReset
    // has set release_after.
    QSqlQuery q = c.store().exec(QStringLiteral("SELECT case_id, state, release_after FROM security_cases WHERE user_id = ?"
                                                " AND state IN ")
                                     + heldStates + QStringLiteral(" ORDER BY created_at DESC LIMIT 1"),
                                 {caller.user.id});
    if (!q.next())
        return SandboxReply::ok({{QStringLiteral("financial_hold"), false},
                                 {QStringLiteral("critical_change_suspended"), false},
                                 {QStringLiteral("critical_change_suspended_until"), QJsonValue()}});
    return SandboxReply::ok({{QStringLiteral("financial_hold"), true},
                             {QStringLiteral("critical_change_suspended"), true},
                             {QStringLiteral("critical_change_suspended_until"), textOrNull(q, 2)},
                             {QStringLiteral("case"),
                              QJsonObject{{QStringLiteral("case_id"), q.value(0).toString()},
                                          {QStringLiteral("state"), q.value(1).toString()},
                                          {QStringLiteral("release_after"), textOrNull(q, 2)}}}});
}

// POST /v1/account-security/freeze
SandboxReply freezeSelf(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    // Both secrets are checked before anything is written. The freeze closes the holder's own
    // sessions too, including the one that made this request.
    requirePassword(c, caller.user, c.body().value(QLatin1String("password")).toString());
    c.requirePin(caller.user, c.body().value(QLatin1String("pin")));
    const QString reason = bodyText(c, "reason");
    // The holder is recorded as the opener; an operator's freeze records the operator, and one
    // made with a backup code records nobody.
    const QString id = openFrozenCase(c, caller.user.id, caller.user.id,
                                      reason.isEmpty() ? QStringLiteral("Gel d’urgence demandé par le titulaire") : reason);
    c.console(QStringLiteral("Dépenses de %1 gelées à sa demande (dossier %2).").arg(caller.user.email, id));
    return SandboxReply::ok({{QStringLiteral("case_id"), id}, {QStringLiteral("state"), QStringLiteral("frozen")}});
}

// POST /v1/account-security/recovery-codes: new codes replace the old ones.
SandboxReply recoveryCodes(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    requirePassword(c, caller.user, c.body().value(QLatin1String("password")).toString());
    c.requirePin(caller.user, c.body().value(QLatin1String("pin")));
    // Used and unused codes go alike, so a code from an earlier list stops working as soon as new
    // ones are asked for.
    c.store().exec(QStringLiteral("DELETE FROM recovery_codes WHERE user_id = ?"), {caller.user.id});
    QJsonArray codes;
    for (int i = 0; i < codeCount; ++i) {
        const QString hex = SandboxStore::randomHex(5).toUpper();
        // Five characters, a hyphen, then the rest: 0A1B2C3D4E becomes 0A1B2-C3D4E. The hash
        // covers the hyphen and the upper case, so emergencyFreeze must hash the code in this very
        // form.
        const QString code = hex.left(5) + u'-' + hex.mid(5);
        c.store().exec(QStringLiteral("INSERT INTO recovery_codes (user_id, code_hash, used, created_at) VALUES (?, ?, 0, ?)"),
                       {caller.user.id, SandboxStore::sha256(code), SandboxStore::now()});
        // The readable code goes into this reply only; the table has received its hash.
        codes.append(code);
    }
    return SandboxReply::ok({{QStringLiteral("recovery_codes"), codes}});
}

// POST /auth/emergency-freeze: signed out, with a backup code. The answer
// is the same whether the address is known or not.
SandboxReply emergencyFreeze(SandboxContext &c)
{
    // Lower case gives one spelling per address, so that variants in capitals share one failure
    // count.
    const QString email = required(c, "email", QStringLiteral("Indiquez l’adresse e-mail du compte.")).toLower();
    const QString code = required(c, "recovery_code", QStringLiteral("Indiquez un code de secours.")).toUpper();
    const QString kind = QStringLiteral("recovery_code");
    // The lock is kept per typed address under its own kind, apart from the password's count, and
    // applies whether or not an account has that address.
    if (c.isLocked(kind, email))
        throw SandboxContext::tooManyAttempts();
    const std::optional<SandboxUser> user = c.userByEmail(email);
    QSqlQuery q;
    if (user)
        q = c.store().exec(QStringLiteral("SELECT rowid FROM recovery_codes WHERE user_id = ? AND code_hash = ? AND used = 0"),
                           {user->id, SandboxStore::sha256(code)});
    // An unknown address and a wrong code take the same path: both count as a failure and both get
    // the same refusal. The test of `user` comes first, because `q` has run no query without one.
    if (!user || !q.next()) {
        if (c.recordFailure(kind, email))
            throw SandboxContext::tooManyAttempts();
        throw refusal(400, QStringLiteral("Adresse ou code de secours incorrect."), QStringLiteral("recovery_code_invalid"));
    }
    c.clearFailures(kind, email);
    // The code is used up before the case is opened, even if the account turns out to be held
    // already. The table declares no key of its own, so the row is addressed by SQLite's rowid.
    c.store().exec(QStringLiteral("UPDATE recovery_codes SET used = 1 WHERE rowid = ?"), {q.value(0)});
    const QString reason = bodyText(c, "reason");
    // No opener is stored, since nobody is signed in; caseOf later reads this as an empty text.
    openFrozenCase(c, user->id, QVariant(), reason.isEmpty() ? QStringLiteral("Téléphone perdu ou volé") : reason);
    return SandboxReply::ok({{QStringLiteral("message"),
                              QStringLiteral("Les dépenses du compte sont gelées et ses sessions fermées.")}});
}

// POST /auth/recover-account: a verified holder's new password and PIN.
SandboxReply recoverAccount(SandboxContext &c)
{
    const QString password = c.body().value(QLatin1String("new_password")).toString();
    const QString pin = c.body().value(QLatin1String("new_pin")).toString();
    // The new PIN and password are checked before the token is spent. In the other order, a
    // password that is too short would cost the holder the token and send them back to an
    // operator.
    requireNewPin(pin);
    if (password.size() < 8)
        throw refusal(400, QStringLiteral("Le mot de passe doit contenir au moins 8 caractères."),
                      QStringLiteral("password_too_short"));
    const Token token = spendToken(c, c.body().value(QLatin1String("token")).toString(), QStringLiteral("account"));
    setSecret(c, QStringLiteral("password"), token.userId, password);
    setSecret(c, QStringLiteral("pin"), token.userId, pin);
    // Sessions opened before the recovery, perhaps on the lost phone, end here, so the holder has
    // to sign in again with the new password.
    closeSessions(c, token.userId);
    credentialsReset(c, token.caseId, false);
    return SandboxReply::ok({{QStringLiteral("user_id"), token.userId}});
}

// POST /auth/recover-pin
SandboxReply recoverPin(SandboxContext &c)
{
    const QString pin = c.body().value(QLatin1String("new_pin")).toString();
    requireNewPin(pin);
    const Token token = spendToken(c, c.body().value(QLatin1String("token")).toString(), QStringLiteral("pin"));
    setSecret(c, QStringLiteral("pin"), token.userId, pin);
    // Here the password and the sessions stay as they are; only the PIN changes. The case still
    // needs its release by a second root before the account can spend.
    credentialsReset(c, token.caseId, true);
    return SandboxReply::ok({{QStringLiteral("user_id"), token.userId}});
}

// POST /auth/request-pin-recovery: a form with `email`, `password` and the
// picture `identity_scan`.
SandboxReply requestPinRecovery(SandboxContext &c)
{
    const SandboxForm *form = c.form();
    if (!form)
        throw refusal(400, QStringLiteral("Formulaire invalide."), QStringLiteral("invalid_form"));
    // The data itself is tested for being a picture, and before the account is looked up, so a
    // form without a usable scan is refused without counting as a password failure.
    const SandboxFormPart *scan = form->part("identity_scan");
    if (!scan || !isFormPicture(scan->data))
        throw refusal(400, QStringLiteral("Joignez une photo de votre pièce d’identité (PNG ou JPEG)."),
                      QStringLiteral("identity_scan_invalid"));
    const std::optional<SandboxUser> user = c.userByEmail(form->text("email").trimmed().toLower());
    if (!user)
        throw refusal(403, QStringLiteral("Adresse e-mail ou mot de passe incorrect."), QStringLiteral("invalid_credentials"));
    requirePassword(c, *user, form->text("password"));
    // Looks for any case that is not released, not only for those that hold spending. A request
    // still waiting for root therefore blocks a second one, and so does an open lost-phone case.
    QSqlQuery open = c.store().exec(QStringLiteral("SELECT 1 FROM security_cases WHERE user_id = ? AND state <> 'released'"),
                                    {user->id});
    if (open.next())
        throw refusal(409, QStringLiteral("Une demande est déjà en cours pour ce compte."), QStringLiteral("case_open"));
    // No opener is recorded, as the request comes from the holder. The scan is stored in the case
    // itself, where the `document` route finds it for root.
    c.store().exec(QStringLiteral("INSERT INTO security_cases (case_id, user_id, state, recovery_mode, reason, created_at,"
                                  " submitted_scan) VALUES (?, ?, 'requested', 'pin_only', 'PIN oublié · demande du titulaire',"
                                  " ?, ?)"),
                   {SandboxHandlers::newId(), user->id, SandboxStore::now(), scan->data});
    return SandboxReply::ok({{QStringLiteral("message"), QStringLiteral("Demande transmise. Un responsable Root la contrôlera.")}});
}

// ---- the operators

// GET /v1/account-security/cases (?user_id, ?recovery_mode=pin_only)
SandboxReply cases(SandboxContext &c)
{
    const SandboxCaller caller = requireOperator(c);
    const QString userId = c.query(QStringLiteral("user_id")).trimmed();
    // Any other value of recovery_mode is ignored and leaves the list unfiltered. The PIN-only
    // view is for root, who alone can act on these cases.
    const bool pinOnly = c.query(QStringLiteral("recovery_mode")) == u"pin_only";
    if (pinOnly && caller.user.userType != u"root")
        throw refusal(403, QStringLiteral("Accès réservé aux responsables autorisés."), QStringLiteral("forbidden"));
    // Positional placeholders need one value per mark, so the user id is bound twice. The scan is
    // selected only as a present-or-absent flag, which keeps up to 200 pictures out of memory.
    // Beyond 200 cases, the oldest are left out.
    QSqlQuery q = c.store().exec(
        QStringLiteral("SELECT s.case_id, s.user_id, u.email, s.state, s.recovery_mode, s.reason, s.opened_by, s.verified_by,"
                       " s.verification_method, s.evidence_reference, s.created_at, s.release_after,"
                       " s.submitted_scan IS NOT NULL FROM security_cases s JOIN users u ON u.id = s.user_id"
                       " WHERE (? = '' OR s.user_id = ?) AND (? = 0 OR s.recovery_mode = 'pin_only')"
                       " ORDER BY s.created_at DESC LIMIT 200"),
        {userId, userId, pinOnly ? 1 : 0});
    QJsonArray list;
    while (q.next()) {
        list.append(QJsonObject{
            {QStringLiteral("case_id"), q.value(0).toString()},
            {QStringLiteral("user_id"), q.value(1).toString()},
            {QStringLiteral("email"), q.value(2).toString()},
            {QStringLiteral("state"), q.value(3).toString()},
            {QStringLiteral("recovery_mode"), q.value(4).toString()},
            {QStringLiteral("reason"), textOrNull(q, 5)},
            {QStringLiteral("opened_by"), textOrNull(q, 6)},
            {QStringLiteral("verified_by"), textOrNull(q, 7)},
            {QStringLiteral("verification_method"), textOrNull(q, 8)},
            {QStringLiteral("evidence_reference"), textOrNull(q, 9)},
            {QStringLiteral("created_at"), q.value(10).toString()},
            {QStringLiteral("release_after"), textOrNull(q, 11)},
            {QStringLiteral("submitted_identity_available"), q.value(12).toInt() == 1},
            // The sandbox keeps no identity card from enrolment.
            {QStringLiteral("enrollment_identity_available"), false},
        });
    }
    return SandboxReply::ok({{QStringLiteral("cases"), list}});
}

// POST /v1/account-security/cases/freeze
SandboxReply freezeUser(SandboxContext &c)
{
    const SandboxCaller caller = requireOperator(c);
    const QString userId = required(c, "user_id", QStringLiteral("Indiquez l’utilisateur à protéger."));
    const QString reason = required(c, "reason", QStringLiteral("Indiquez le motif du gel."));
    refuseOwnAccount(caller, userId);
    // The operator confirms with their own PIN, not the user's. It is asked after the cheaper
    // checks, so a request that is incomplete or aimed at the operator's own account is refused
    // first.
    c.requirePin(caller.user, c.body().value(QLatin1String("transaction_pin")));
    if (!c.userById(userId))
        throw refusal(404, QStringLiteral("Utilisateur introuvable."), QStringLiteral("user_not_found"));
    const QString id = openFrozenCase(c, userId, caller.user.id, reason);
    return SandboxReply::ok({{QStringLiteral("case_id"), id}, {QStringLiteral("state"), QStringLiteral("frozen")}});
}

// A copy of the columns on which the later steps decide. It does not follow changes made to the
// row after it was read.
struct Case {
    QString userId;
    QString state;
    QString mode;
    QString openedBy;
    QString verifiedBy;
    QString releaseAfter;
};

Case caseOf(SandboxContext &c, const QString &id)
{
    QSqlQuery q = c.store().exec(QStringLiteral("SELECT user_id, state, recovery_mode, opened_by, verified_by, release_after"
                                                " FROM security_cases WHERE case_id = ?"),
                                 {id});
    if (!q.next())
        throw refusal(404, QStringLiteral("Dossier introuvable."), QStringLiteral("case_not_found"));
    // NULL columns become empty texts: a case without an opener has an empty openedBy, which
    // matches no operator's id in release's comparison.
    return {q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
            q.value(3).toString(), q.value(4).toString(), q.value(5).toString()};
}

QString methodOf(SandboxContext &c)
{
    const QString method = bodyText(c, "method");
    if (method != u"in_person" && method != u"preexisting_kyc" && method != u"document_comparison")
        throw refusal(400, QStringLiteral("Méthode de contrôle invalide."), QStringLiteral("invalid_method"));
    return method;
}

// POST /v1/account-security/cases/{id}/verify: a lost-phone case.
SandboxReply verify(SandboxContext &c)
{
    const SandboxCaller caller = requireOperator(c);
    const QString id = c.param(u"id");
    const Case found = caseOf(c, id);
    refuseOwnAccount(caller, found.userId);
    // A frozen case can be verified, and a verified one verified again, for instance when the
    // holder let the token expire. Once the credentials are reset, a new token would reopen a
    // finished recovery, so the case is refused. PIN-only cases go through pinRecovery instead.
    if (found.mode == u"pin_only" || (found.state != u"frozen" && found.state != u"identity_verified"))
        throw refusal(409, QStringLiteral("Ce dossier ne peut pas être vérifié dans son état actuel."),
                      QStringLiteral("case_state"));
    const QString method = methodOf(c);
    const QString evidence = required(c, "evidence_reference", QStringLiteral("Indiquez la preuve du contrôle."));
    c.requirePin(caller.user, c.body().value(QLatin1String("transaction_pin")));
    c.store().exec(QStringLiteral("UPDATE security_cases SET state = 'identity_verified', verified_by = ?,"
                                  " verification_method = ?, evidence_reference = ? WHERE case_id = ?"),
                   {caller.user.id, method, evidence, id});
    // Issued after the state has changed; the "account" mode makes it good for recoverAccount and
    // useless for recoverPin.
    return SandboxReply::ok(issueToken(c, id, found.userId, QStringLiteral("account")));
}

// POST /v1/account-security/cases/pin-recovery: root only.
SandboxReply pinRecovery(SandboxContext &c)
{
    // Works in two ways. With a request_id it answers that holder's request; without one it goes
    // on with the user's pending PIN case or opens a new one. Both end with a verified case and a
    // fresh PIN token.
    const SandboxCaller caller = requireOperator(c);
    if (caller.user.userType != u"root")
        throw refusal(403, QStringLiteral("Seul un responsable Root peut réinitialiser un PIN."), QStringLiteral("root_required"));
    const QString userId = required(c, "user_id", QStringLiteral("Indiquez l’utilisateur concerné."));
    refuseOwnAccount(caller, userId);
    const QString method = methodOf(c);
    const QString evidence = required(c, "evidence_reference", QStringLiteral("Indiquez la preuve du contrôle."));
    const QString reason = required(c, "reason", QStringLiteral("Indiquez le motif."));
    c.requirePin(caller.user, c.body().value(QLatin1String("transaction_pin")));
    if (!c.userById(userId))
        throw refusal(404, QStringLiteral("Utilisateur introuvable."), QStringLiteral("user_not_found"));
    const QString requestId = bodyText(c, "request_id");
    QString id;
    if (!requestId.isEmpty()) {
        const Case found = caseOf(c, requestId);
        // The request must belong to the named user and still be waiting. A request that was
        // already verified is renewed by leaving request_id out.
        if (found.userId != userId || found.mode != u"pin_only" || found.state != u"requested")
            throw refusal(409, QStringLiteral("Cette demande de PIN n’est plus en attente."), QStringLiteral("case_state"));
        // Only a JSON true counts as confirmation: a missing field, the text "true" or the number
        // 1 are all refused.
        if (c.body().value(QLatin1String("documents_match")) != QJsonValue(true) || method != u"document_comparison")
            throw refusal(400, QStringLiteral("Confirmez que les pièces concordent."), QStringLiteral("documents_unconfirmed"));
        id = requestId;
    } else {
        QSqlQuery existing = c.store().exec(QStringLiteral("SELECT case_id, verified_by, verification_method FROM security_cases"
                                                           " WHERE user_id = ? AND recovery_mode = 'pin_only' AND state IN"
                                                           " ('requested', 'identity_verified') ORDER BY created_at DESC LIMIT 1"),
                                            {userId});
        // Renews a case that has not been used yet. If documents were compared, only the root who
        // compared them may renew. A case still in 'requested' has no method stored, so this test
        // does not apply to it.
        if (existing.next()) {
            if (existing.value(2).toString() == u"document_comparison" && existing.value(1).toString() != caller.user.id)
                throw refusal(403, QStringLiteral("Le Root qui a comparé les pièces peut renouveler le jeton."),
                              QStringLiteral("verifier_required"));
            id = existing.value(0).toString();
        } else {
            // Reached only when no PIN case is pending, so what can still be open is a lost-phone
            // case, or a PIN case whose new PIN is set and which awaits its release. Either must
            // end first.
            QSqlQuery held = c.store().exec(QStringLiteral("SELECT 1 FROM security_cases WHERE user_id = ? AND state <> 'released'"),
                                            {userId});
            if (held.next())
                throw refusal(409, QStringLiteral("Un dossier de protection est déjà ouvert pour ce compte."),
                              QStringLiteral("case_open"));
            id = SandboxHandlers::newId();
            // The caller becomes the opener here and the verifier just below, so the release has
            // to come from another root.
            c.store().exec(QStringLiteral("INSERT INTO security_cases (case_id, user_id, state, recovery_mode, reason, opened_by,"
                                          " created_at) VALUES (?, ?, 'requested', 'pin_only', ?, ?, ?)"),
                           {id, userId, reason, caller.user.id, SandboxStore::now()});
        }
    }
    // 'identity_verified' is one of the held states: from this point the account's debits are
    // refused, and they stay refused until the release.
    c.store().exec(QStringLiteral("UPDATE security_cases SET state = 'identity_verified', verified_by = ?,"
                                  " verification_method = ?, evidence_reference = ? WHERE case_id = ?"),
                   {caller.user.id, method, evidence, id});
    return SandboxReply::ok(issueToken(c, id, userId, QStringLiteral("pin")));
}

// POST /v1/account-security/cases/{id}/release: the second approval.
SandboxReply release(SandboxContext &c)
{
    const SandboxCaller caller = requireOperator(c);
    const QString id = c.param(u"id");
    const Case found = caseOf(c, id);
    // Release is possible only after the holder has used the token, so a frozen or merely verified
    // case cannot be lifted from here.
    if (found.state != u"credentials_reset")
        throw refusal(409, QStringLiteral("Les accès du titulaire n’ont pas encore été renouvelés."), QStringLiteral("case_state"));
    const bool pinOnly = found.mode == u"pin_only";
    // An admin is refused in every case. A superadmin can release a lost-phone case but not a
    // PIN-only one, which takes a root.
    if ((pinOnly && caller.user.userType != u"root") || caller.user.userType == u"admin")
        throw refusal(403, QStringLiteral("Un autre superadmin ou root doit valider la reprise."), QStringLiteral("forbidden"));
    // The three people compared are the holder, the opener and the verifier. If one root opened
    // and verified a PIN case, a second root must release it.
    if (caller.user.id == found.userId || caller.user.id == found.openedBy || caller.user.id == found.verifiedBy)
        throw refusal(403,
                      QStringLiteral("Un autre responsable, distinct des intervenants du dossier et du titulaire, doit valider"
                                     " la reprise."),
                      QStringLiteral("approver_not_independent"));
    // For a PIN-only case this is the moment of the reset, already past by now. For a lost phone
    // it lies ahead by the store's delay, and the release is refused until then.
    const QDateTime after = QDateTime::fromString(found.releaseAfter, Qt::ISODateWithMs);
    if (after.isValid() && after > QDateTime::currentDateTimeUtc())
        throw refusal(409, QStringLiteral("La reprise des dépenses n’est possible qu’après le délai de 24 heures."),
                      QStringLiteral("release_too_early"));
    c.requirePin(caller.user, c.body().value(QLatin1String("transaction_pin")));
    c.store().exec(QStringLiteral("UPDATE security_cases SET state = 'released', released_by = ?, release_note = ?,"
                                  " released_at = ? WHERE case_id = ?"),
                   {caller.user.id, bodyText(c, "note"), SandboxStore::now(), id});
    // Sent after the case is marked released, so the account can already spend when the holder
    // reads it.
    c.notify(found.userId, QStringLiteral("account_released"), QStringLiteral("Protection levée"),
             QStringLiteral("Les dépenses de votre compte sont rétablies."));
    return SandboxReply::ok({{QStringLiteral("case_id"), id}, {QStringLiteral("state"), QStringLiteral("released")}});
}

// GET /v1/account-security/cases/{id}/documents/{which}: root only; the
// identity card sent with a forgotten-PIN request ("submitted").
SandboxReply document(SandboxContext &c)
{
    const SandboxCaller caller = requireOperator(c);
    if (caller.user.userType != u"root")
        throw refusal(403, QStringLiteral("Accès réservé aux responsables autorisés."), QStringLiteral("forbidden"));
    const QString which = c.param(u"which");
    if (which != u"submitted")
        throw refusal(404, QStringLiteral("Aucune pièce d’identité de référence."), QStringLiteral("document_not_found"));
    QSqlQuery q = c.store().exec(QStringLiteral("SELECT submitted_scan FROM security_cases WHERE case_id = ?"),
                                 {c.param(u"id")});
    // An unknown case and a case without a scan, such as one opened by a freeze, get the same
    // answer.
    if (!q.next() || q.value(0).isNull())
        throw refusal(404, QStringLiteral("La pièce transmise est indisponible."), QStringLiteral("document_not_found"));
    const QByteArray bytes = q.value(0).toByteArray();
    // The content type is worked out from the stored bytes, since the table keeps no type beside
    // the picture.
    return SandboxReply::document(formPictureType(bytes), bytes);
}

// A drawn identity card for the demo request: its bands and blocks only
// (the service runs without fonts).
QByteArray demoCard()
{
    QImage image(480, 300, QImage::Format_RGB32);
    image.fill(QColor(0xE8, 0xEE, 0xF6));
    QPainter painter(&image);
    painter.fillRect(QRect(0, 0, 480, 56), QColor(0x1F, 0x4E, 0x8C));
    painter.fillRect(QRect(24, 80, 120, 150), QColor(0xB8, 0xC4, 0xD6));
    // Four bars stand for lines of text, at heights 96, 132, 168 and 204, each 40 pixels shorter
    // than the one above: 260, 220, 180 and 140.
    for (int line = 0; line < 4; ++line)
        painter.fillRect(QRect(168, 96 + 36 * line, 260 - 40 * line, 14), QColor(0x55, 0x60, 0x70));
    painter.fillRect(QRect(0, 268, 480, 32), QColor(0xD2, 0x2B, 0x2B));
    // Painting must end before the image is encoded, as the painter still holds the image until
    // then.
    painter.end();
    return SandboxImages::png(image);
}

// The lambda is called on the spot, during static initialisation, and fills in the whole feature:
// tables, demo rows, the debit check and the routes. It stands last because it names the handlers
// defined above. The seed is only stored here and gets its store when it is called.
const SandboxFeatureRegistration registration{[] {
    SandboxFeature feature;
    feature.name = QStringLiteral("account_protection");
    feature.schema = {
        QStringLiteral("CREATE TABLE IF NOT EXISTS security_cases (case_id TEXT PRIMARY KEY, user_id TEXT NOT NULL,"
                       " state TEXT NOT NULL, recovery_mode TEXT NOT NULL, reason TEXT, opened_by TEXT, verified_by TEXT,"
                       " verification_method TEXT, evidence_reference TEXT, created_at TEXT NOT NULL,"
                       " credentials_reset_at TEXT, release_after TEXT, released_by TEXT, release_note TEXT,"
                       " released_at TEXT, submitted_scan BLOB)"),
        QStringLiteral("CREATE TABLE IF NOT EXISTS recovery_codes (user_id TEXT NOT NULL, code_hash TEXT NOT NULL,"
                       " used INTEGER NOT NULL, created_at TEXT NOT NULL)"),
        QStringLiteral("CREATE TABLE IF NOT EXISTS recovery_tokens (token_hash TEXT PRIMARY KEY, case_id TEXT NOT NULL,"
                       " user_id TEXT NOT NULL, mode TEXT NOT NULL, expires_at TEXT NOT NULL, used INTEGER NOT NULL)"),
    };
    feature.seed = [](SandboxStore &store) {
        const SandboxDemoUser &amani = SandboxStore::demoUser(u"amani");
        const SandboxDemoUser &bintou = SandboxStore::demoUser(u"bintou");
        const SandboxDemoUser &admin = SandboxStore::demoUser(u"admin");
        const SandboxDemoUser &root = SandboxStore::demoUser(u"root");
        const QString at = SandboxStore::seedTime();
        store.exec(QStringLiteral("INSERT OR IGNORE INTO security_cases (case_id, user_id, state, recovery_mode, reason,"
                                  " created_at, submitted_scan) VALUES (?, ?, 'requested', 'pin_only',"
                                  " 'PIN oublié · demande du titulaire', ?, ?)"),
                   {bintouRequest, bintou.id, SandboxStore::now(), demoCard()});
        // The demo row keeps the rules that `release` enforces: admin verified it and root, a
        // different operator, released it. Since 'released' is not a held state, Amani can spend.
        store.exec(QStringLiteral("INSERT OR IGNORE INTO security_cases (case_id, user_id, state, recovery_mode, reason,"
                                  " opened_by, verified_by, verification_method, evidence_reference, created_at,"
                                  " credentials_reset_at, release_after, released_by, release_note, released_at)"
                                  " VALUES (?, ?, 'released', 'lost_phone', 'Téléphone volé au marché', NULL, ?, 'in_person',"
                                  " 'Contrôle au guichet Gombe', ?, ?, ?, ?, 'Titulaire rappelé', ?)"),
                   {amaniClosed, amani.id, admin.id, at, at, at, root.id, at});
    };
    // Links the hold to the wallet: this one check covers the debits, so the other features need
    // no freeze test of their own.
    feature.beforeDebit = refuseFrozenSpending;
    feature.routes = {
        {"GET", "/v1/account-security/status", status},
        {"POST", "/v1/account-security/freeze", freezeSelf},
        {"POST", "/v1/account-security/recovery-codes", recoveryCodes},
        {"POST", "/auth/emergency-freeze", emergencyFreeze},
        {"POST", "/auth/recover-account", recoverAccount},
        {"POST", "/auth/recover-pin", recoverPin},
        {"POST", "/auth/request-pin-recovery", requestPinRecovery, 8 * 1024 * 1024},
        {"GET", "/v1/account-security/cases", cases},
        {"POST", "/v1/account-security/cases/freeze", freezeUser},
        {"POST", "/v1/account-security/cases/pin-recovery", pinRecovery},
        {"POST", "/v1/account-security/cases/{id}/verify", verify},
        {"POST", "/v1/account-security/cases/{id}/release", release},
        {"GET", "/v1/account-security/cases/{id}/documents/{which}", document},
    };
    return feature;
}()};

} // namespace
