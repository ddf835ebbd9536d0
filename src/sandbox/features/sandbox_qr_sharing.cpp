// What a user shares of itself with a QR: a temporary six-digit payment
// code (valid ten minutes, a new one replaces the old; typed or scanned in
// place of a recipient, it names its holder while valid: Boutique Kivu's
// demo code is 482615) and whether its
// profile photo shows to the people who scan its QR (hidden unless the
// user shows it; Bintou shows hers).

#include "sandbox_qr_sharing.h"

#include "sandbox_feature.h"
#include "sandbox_images.h"
#include "sandbox_handlers.h"
#include "sandbox_store.h"

#include <QColor>
#include <QCryptographicHash>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>
#include <QSqlQuery>

namespace {

using SandboxHandlers::refusal;

constexpr int codeMinutes = 10;
// Boutique Kivu's demo code, the README's: it stays valid a year, until
// the shop asks for a new one.
const QString boutiqueCode = QStringLiteral("482615");

// The holder of a payment code still valid; nullopt otherwise.
std::optional<QString> holderOf(SandboxStore &store, const QString &text)
{
    static const QRegularExpression sixDigits(QRegularExpression::anchoredPattern(QStringLiteral("[0-9]{6}")));
    if (!sixDigits.match(text).hasMatch())
        return std::nullopt;
    QSqlQuery q = store.exec(QStringLiteral("SELECT user_id FROM qr_share_codes WHERE code = ? AND purpose = 'payment'"
                                            " AND expires_at > ?"),
                             {text, SandboxStore::now()});
    if (!q.next())
        return std::nullopt;
    return q.value(0).toString();
}

// POST /v1/qr/share-code {purpose: "payment"}
SandboxReply shareCode(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    if (c.body().value(QLatin1String("purpose")).toString() != u"payment")
        throw refusal(400, QStringLiteral("Usage du code invalide."), QStringLiteral("invalid_purpose"));
    // A code names one holder: never one that another user's valid code
    // already is, or a payment by code could reach the wrong person.
    QString code;
    for (int attempt = 0; attempt < 50 && code.isEmpty(); ++attempt) {
        const QString drawn =
            QStringLiteral("%1").arg(QRandomGenerator::system()->bounded(1000000), 6, 10, QLatin1Char('0'));
        const std::optional<QString> holder = holderOf(c.store(), drawn);
        if (!holder || *holder == caller.user.id)
            code = drawn;
    }
    if (code.isEmpty())
        throw refusal(503, QStringLiteral("Impossible de générer un code valide. Réessayez."),
                      QStringLiteral("share_code_unavailable"));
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

// ---- the holder's photo, for the people who scanned his QR

constexpr int photoLinkMinutes = 30;

// A drawn portrait of a demo user, its colours taken from the user's id
// (the service runs without fonts): a head and shoulders on a background.
QByteArray portraitOf(const SandboxUser &user, bool full)
{
    const QByteArray seed = QCryptographicHash::hash(user.id.toUtf8(), QCryptographicHash::Sha256);
    const QColor background = QColor::fromHsv(quint8(seed.at(0)) * 360 / 256, 70, 225);
    const QColor figure = QColor::fromHsv(quint8(seed.at(1)) * 360 / 256, 120, 110);
    const int side = full ? 640 : 256;
    QImage image(side, side, QImage::Format_RGB32);
    image.fill(background);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(figure);
    painter.drawEllipse(QRectF(side * 0.32, side * 0.16, side * 0.36, side * 0.40));
    painter.drawEllipse(QRectF(side * 0.14, side * 0.62, side * 0.72, side * 0.70));
    painter.end();
    return SandboxImages::png(image);
}

// GET /v1/qr/identity-photo/{link}?number=<account number>[&size=full]:
// only to the person the link was given to, while it is valid, while the
// holder still shows his photo. Every other case answers the same 404, so
// the answer tells nothing of another user.
SandboxReply identityPhoto(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    const SandboxRefusal unavailable =
        refusal(404, QStringLiteral("Photo indisponible."), QStringLiteral("photo_not_found"));
    QSqlQuery q = c.store().exec(QStringLiteral("SELECT holder_id FROM qr_photo_links WHERE id = ? AND viewer_id = ?"
                                                " AND expires_at > ?"),
                                 {c.param(u"link").toLower(), caller.user.id, SandboxStore::now()});
    if (!q.next())
        throw unavailable;
    const std::optional<SandboxUser> holder = c.userById(q.value(0).toString());
    if (!holder || holder->accountNumber != c.query(QStringLiteral("number"))
        || (holder->id != caller.user.id && !showsPhoto(c, holder->id)))
        throw unavailable;
    const QString size = c.query(QStringLiteral("size"));
    if (!size.isEmpty() && size != u"full")
        throw unavailable;
    return SandboxReply::document(QByteArrayLiteral("image/png"), portraitOf(*holder, size == u"full"));
}

const SandboxFeatureRegistration registration{[] {
    SandboxFeature feature;
    feature.name = QStringLiteral("qr_sharing");
    feature.schema = {
        QStringLiteral("CREATE TABLE IF NOT EXISTS qr_share_codes (user_id TEXT PRIMARY KEY, code TEXT NOT NULL,"
                       " purpose TEXT NOT NULL, expires_at TEXT NOT NULL, created_at TEXT NOT NULL)"),
        QStringLiteral("CREATE TABLE IF NOT EXISTS qr_photo_privacy (user_id TEXT PRIMARY KEY,"
                       " show_profile_photo INTEGER NOT NULL, updated_at TEXT NOT NULL)"),
        QStringLiteral("CREATE TABLE IF NOT EXISTS qr_photo_links (id TEXT PRIMARY KEY, viewer_id TEXT NOT NULL,"
                       " holder_id TEXT NOT NULL, expires_at TEXT NOT NULL)"),
    };
    feature.seed = [](SandboxStore &store) {
        store.exec(QStringLiteral("INSERT OR IGNORE INTO qr_photo_privacy (user_id, show_profile_photo, updated_at)"
                                  " VALUES (?, 1, ?)"),
                   {SandboxStore::demoUser(u"bintou").id, SandboxStore::seedTime()});
        store.exec(QStringLiteral("INSERT OR IGNORE INTO qr_share_codes (user_id, code, purpose, expires_at, created_at)"
                                  " VALUES (?, ?, 'payment', ?, ?)"),
                   {SandboxStore::demoUser(u"boutique").id, boutiqueCode,
                    SandboxStore::isoTime(QDateTime::currentDateTimeUtc().addDays(365)), SandboxStore::now()});
    };
    feature.recipientOf = holderOf;
    feature.routes = {
        {"POST", "/v1/qr/share-code", shareCode},
        {"GET", "/v1/profile/qr-privacy", privacy},
        {"PUT", "/v1/profile/qr-privacy", savePrivacy},
        {"GET", "/v1/qr/identity-photo/{link}", identityPhoto},
    };
    return feature;
}()};

} // namespace

void SandboxQrSharing::addPhoto(SandboxContext &c, const SandboxUser &viewer, const SandboxUser &holder,
                                QJsonObject &identity)
{
    const bool shown = holder.id == viewer.id || showsPhoto(c, holder.id);
    identity.insert(QStringLiteral("photo_visible"), shown);
    if (!shown)
        return;
    const QString link = SandboxHandlers::newId();
    c.store().exec(QStringLiteral("DELETE FROM qr_photo_links WHERE expires_at <= ?"), {SandboxStore::now()});
    c.store().exec(QStringLiteral("INSERT INTO qr_photo_links (id, viewer_id, holder_id, expires_at) VALUES (?, ?, ?, ?)"),
                   {link, viewer.id, holder.id, SandboxHandlers::expiry(photoLinkMinutes)});
    identity.insert(QStringLiteral("profile_photo_url"),
                    QStringLiteral("/v1/qr/identity-photo/%1?number=%2").arg(link, holder.accountNumber));
}
