// Opening an account and the forgotten password, signed out. A new account
// is an individual's, with an empty money account in dollars and francs; the
// sandbox sends no e-mail, so the address counts as verified at once and
// the answer opens the session (the program then asks for a PIN); each
// account needs its own phone number, as the service's accounts do. A
// forgotten password gets a reset token valid 30 minutes, printed on the
// service's console as the e-mail would carry it; the answer is the same
// whether the address is known or not.

#include "sandbox_feature.h"
#include "sandbox_handlers.h"
#include "sandbox_store.h"

#include <QDateTime>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSqlQuery>

namespace {

using SandboxHandlers::refusal;

constexpr int resetMinutes = 30;

bool isEmail(const QString &email)
{
    static const QRegularExpression pattern(
        QRegularExpression::anchoredPattern(QStringLiteral("[^@\\s]{1,64}@[^@\\s]{1,190}\\.[^@\\s.]{2,24}")));
    return pattern.match(email).hasMatch();
}

void requireStrongPassword(const QString &password)
{
    static const QRegularExpression letter(QStringLiteral("\\p{L}"));
    static const QRegularExpression digit(QStringLiteral("\\d"));
    if (password.size() < 8 || password.size() > 128 || !password.contains(letter) || !password.contains(digit))
        throw refusal(400, QStringLiteral("Le mot de passe doit contenir au moins 8 caractères, dont une lettre et un chiffre."),
                      QStringLiteral("weak_password"));
}

QString randomDigits(int count)
{
    QString digits;
    for (int i = 0; i < count; ++i)
        digits += QChar(u'0' + QRandomGenerator::system()->bounded(10));
    return digits;
}

// POST /auth/register {email, password, phone?, session_refresh}
SandboxReply registerAccount(SandboxContext &c)
{
    const QString email = c.body().value(QLatin1String("email")).toString().trimmed().toLower();
    const QString password = c.body().value(QLatin1String("password")).toString();
    const QString phone = c.body().value(QLatin1String("phone")).toString().trimmed();
    if (!isEmail(email))
        throw refusal(400, QStringLiteral("Adresse e-mail invalide."), QStringLiteral("invalid_email"));
    requireStrongPassword(password);
    // Every account of the service has its own phone number.
    static const QRegularExpression phonePattern(QRegularExpression::anchoredPattern(QStringLiteral("\\+?[0-9]{9,15}")));
    if (phone.isEmpty())
        throw refusal(400, QStringLiteral("Indiquez votre numéro de téléphone : chaque compte a le sien."),
                      QStringLiteral("phone_required"));
    if (!phonePattern.match(phone).hasMatch())
        throw refusal(400, QStringLiteral("Numéro de téléphone invalide."), QStringLiteral("invalid_phone"));
    if (c.userByEmail(email))
        throw refusal(409, QStringLiteral("Un compte existe déjà avec cette adresse e-mail."), QStringLiteral("email_taken"));
    if (c.store().scalar(QStringLiteral("SELECT id FROM users WHERE phone = ?"), {phone}).isValid())
        throw refusal(409, QStringLiteral("Ce numéro de téléphone est déjà utilisé."), QStringLiteral("phone_taken"));

    SandboxDemoUser user;
    user.id = SandboxHandlers::newId();
    user.role = QStringLiteral("particulier");
    user.userType = QStringLiteral("individual");
    const QString local = email.section(u'@', 0, 0).section(u'.', 0, 0);
    user.firstName = local.left(1).toUpper() + local.mid(1, 39);
    user.lastName = QString();
    user.email = email;
    user.phone = phone;
    do {
        user.accountNumber = QStringLiteral("243") + randomDigits(12);
    } while (c.store().scalar(QStringLiteral("SELECT id FROM users WHERE account_number = ?"), {user.accountNumber}).isValid());
    user.accountId = SandboxHandlers::newId();
    user.product = QStringLiteral("money");
    user.usd = QStringLiteral("0.0000");
    user.cdf = QStringLiteral("0.0000");
    c.store().addDemoUser(user);
    // The demo world's secrets are not this account's: its own password,
    // and no PIN until the holder sets one.
    const QByteArray salt = SandboxStore::newSalt();
    c.store().exec(QStringLiteral("UPDATE users SET password_salt = ?, password_hash = ?, pin_salt = NULL, pin_hash = NULL,"
                                  " created_at = ? WHERE id = ?"),
                   {salt, SandboxStore::hashSecret(password, salt), SandboxStore::now(), user.id});
    const std::optional<SandboxUser> made = c.userById(user.id);
    if (!made)
        throw refusal(500, QStringLiteral("Le compte n’a pas pu être créé."), QStringLiteral("registration_failed"));
    c.console(QStringLiteral("Compte ouvert : %1 (compte %2).").arg(email, user.accountNumber));
    QJsonObject answer = c.openSession(*made, c.body().value(QLatin1String("session_refresh")).toBool());
    answer.insert(QStringLiteral("email_verification_required"), false);
    return SandboxReply::ok(answer);
}

const QString forgotAnswer = QStringLiteral("Si un compte existe pour cette adresse, un lien de réinitialisation vient d’être envoyé.");

// POST /auth/forgot-password {email}
SandboxReply forgotPassword(SandboxContext &c)
{
    const QString email = c.body().value(QLatin1String("email")).toString().trimmed().toLower();
    if (!isEmail(email))
        throw refusal(400, QStringLiteral("Adresse e-mail invalide."), QStringLiteral("invalid_email"));
    if (const std::optional<SandboxUser> user = c.userByEmail(email)) {
        const QString token = SandboxStore::randomHex(24);
        c.store().exec(QStringLiteral("DELETE FROM password_resets WHERE user_id = ?"), {user->id});
        c.store().exec(QStringLiteral("INSERT INTO password_resets (token_hash, user_id, expires_at) VALUES (?, ?, ?)"),
                       {SandboxStore::sha256(token), user->id, SandboxHandlers::expiry(resetMinutes)});
        c.tell(QStringLiteral("Lien de réinitialisation du mot de passe de %1 : zorvane://reset-password?token=%2")
                      .arg(email, token));
    }
    return SandboxReply::ok({{QStringLiteral("message"), forgotAnswer}});
}

// POST /auth/reset-password {token, new_password}
SandboxReply resetPassword(SandboxContext &c)
{
    const QString token = c.body().value(QLatin1String("token")).toString().trimmed();
    const QString password = c.body().value(QLatin1String("new_password")).toString();
    requireStrongPassword(password);
    QSqlQuery q = c.store().exec(QStringLiteral("SELECT user_id, expires_at FROM password_resets WHERE token_hash = ?"),
                                 {SandboxStore::sha256(token)});
    if (token.isEmpty() || !q.next()
        || QDateTime::fromString(q.value(1).toString(), Qt::ISODateWithMs) < QDateTime::currentDateTimeUtc())
        throw refusal(400, QStringLiteral("Lien de réinitialisation invalide ou expiré. Demandez-en un nouveau."),
                      QStringLiteral("reset_token_invalid"));
    const QString userId = q.value(0).toString();
    const QByteArray salt = SandboxStore::newSalt();
    c.store().exec(QStringLiteral("UPDATE users SET password_salt = ?, password_hash = ? WHERE id = ?"),
                   {salt, SandboxStore::hashSecret(password, salt), userId});
    c.store().exec(QStringLiteral("DELETE FROM password_resets WHERE user_id = ?"), {userId});
    // A new password closes every session.
    c.store().exec(QStringLiteral("UPDATE sessions SET revoked = 1, refresh_hash = NULL WHERE user_id = ?"), {userId});
    return SandboxReply::ok({{QStringLiteral("message"), QStringLiteral("Mot de passe réinitialisé. Connectez-vous.")}});
}

// POST /auth/resend-verification and /auth/verify-email: every address of
// the sandbox is verified already.
SandboxReply alreadyVerified(SandboxContext &)
{
    return SandboxReply::ok({{QStringLiteral("message"), QStringLiteral("Votre adresse e-mail est déjà vérifiée.")}});
}

const SandboxFeatureRegistration registration{[] {
    SandboxFeature feature;
    feature.name = QStringLiteral("signup");
    feature.schema = {QStringLiteral("CREATE TABLE IF NOT EXISTS password_resets (token_hash TEXT PRIMARY KEY,"
                                     " user_id TEXT NOT NULL, expires_at TEXT NOT NULL)")};
    feature.routes = {
        {"POST", "/auth/register", registerAccount},
        {"POST", "/auth/forgot-password", forgotPassword},
        {"POST", "/auth/reset-password", resetPassword},
        {"POST", "/auth/resend-verification", alreadyVerified},
        {"POST", "/auth/verify-email", alreadyVerified},
    };
    return feature;
}()};

} // namespace
