// The signed-in user's profile: GET /auth/profile with the personal fields
// the profile pages read, and POST /auth/update-profile, which stores them
// (null clears a field, the country is kept in capitals) and the phone. A
// root's change of names, e-mail or phone waits for a second root's
// approval. A new photo comes as a form (`profile_photo`, PNG or JPEG of
// 8 Mo at most, as the profile page says): it is kept, and GET
// /v1/profile/photo/{id} serves it, or a small JPEG of it as the thumbnail,
// to a signed-in caller who names its stored path.

#include "sandbox_feature.h"
#include "sandbox_handlers.h"
#include "sandbox_service.h"
#include "sandbox_multipart.h"
#include "sandbox_store.h"

#include <QBuffer>
#include <QDebug>
#include <QImage>
#include <QImageReader>
#include <QRegularExpression>
#include <QSqlQuery>

namespace {

// The personal fields kept by this feature, in the order the editor sends
// them (first and last names live on the user row).
const QStringList &detailFields()
{
    static const QStringList fields = {
        QStringLiteral("middle_name"),    QStringLiteral("date_of_birth"),   QStringLiteral("gender"),
        QStringLiteral("address_line"),   QStringLiteral("commune"),         QStringLiteral("city"),
        QStringLiteral("province"),       QStringLiteral("country"),         QStringLiteral("origin_country"),
        QStringLiteral("origin_province"), QStringLiteral("origin_territory"), QStringLiteral("origin_chiefdom"),
        QStringLiteral("origin_village"), QStringLiteral("occupation"),      QStringLiteral("employer"),
    };
    return fields;
}

QJsonObject fullProfile(SandboxContext &c, const SandboxUser &user)
{
    QJsonObject profile = c.profileJson(user);
    // The columns are the fixed names above, never taken from a request.
    QSqlQuery row = c.store().exec(QStringLiteral("SELECT ") + detailFields().join(QStringLiteral(", "))
                                       + QStringLiteral(", profile_photo_path, last_login FROM profile_details"
                                                        " WHERE user_id = ?"),
                                   {user.id});
    const bool found = row.next();
    for (int i = 0; i < detailFields().size(); ++i)
        profile.insert(detailFields().at(i), found && !row.value(i).isNull() ? QJsonValue(row.value(i).toString())
                                                                              : QJsonValue());
    const int extra = int(detailFields().size());
    profile.insert(QStringLiteral("profile_photo_path"),
                   found && !row.value(extra).isNull() ? QJsonValue(row.value(extra).toString()) : QJsonValue());
    profile.insert(QStringLiteral("last_login"),
                   found && !row.value(extra + 1).isNull() ? QJsonValue(row.value(extra + 1).toString())
                                                           : QJsonValue(user.createdAt));
    profile.insert(QStringLiteral("public_reference_epoch"), 3);
    profile.insert(QStringLiteral("is_active"), true);
    profile.insert(QStringLiteral("is_verified"), true);
    if (user.userType == u"root") {
        // A root's profile is reduced: names, e-mail and phone.
        for (const QString &key : detailFields())
            profile.remove(key);
        profile.remove(QStringLiteral("city"));
        profile.remove(QStringLiteral("country"));
    }
    return profile;
}

// GET /auth/profile
SandboxReply profile(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    const bool hasPin = !c.store().scalar(QStringLiteral("SELECT pin_hash FROM users WHERE id = ?"), {caller.user.id}).isNull();
    return SandboxReply::ok({{QStringLiteral("profile"), fullProfile(c, caller.user)}, {QStringLiteral("has_pin"), hasPin}});
}

SandboxRefusal invalid(const QString &message, const char *code)
{
    return SandboxRefusal{SandboxReply::refusal(400, message, QString::fromLatin1(code))};
}

// What a root's change answers: nothing changes until another root approves.
SandboxReply awaitingSecondRoot(int level)
{
    return SandboxReply::ok({{QStringLiteral("success"), true},
                             {QStringLiteral("requires_second_approval"), true},
                             {QStringLiteral("message"),
                              QStringLiteral("Demande transmise. Vos informations restent inchangées jusqu’à la "
                                             "validation par un autre root actif.")},
                             {QStringLiteral("kyc_profile_request"),
                              QJsonObject{{QStringLiteral("requested_level"), level}, {QStringLiteral("status"), QStringLiteral("pending")}}}});
}

// An identity dossier sent as a form: the pictures are checked present and
// dropped (the sandbox keeps no picture); the dossier waits for review and
// the identity feature verifies it thirty seconds later. A root's dossier
// awaits a second root.
SandboxReply submitDossier(SandboxContext &c, const SandboxCaller &caller, const SandboxForm &form)
{
    bool ok = false;
    const int level = form.text("requested_kyc_level").trimmed().toInt(&ok);
    if (!ok || (level != 2 && level != 3))
        throw invalid(QStringLiteral("Niveau de vérification invalide."), "invalid_kyc_level");
    const QString type = form.text("identity_document_type").trimmed();
    static const QStringList types = {QStringLiteral("passport"), QStringLiteral("national_id"),
                                      QStringLiteral("driver_license"), QStringLiteral("voter_card"),
                                      QStringLiteral("id_card")};
    if (!types.contains(type))
        throw invalid(QStringLiteral("Type de pièce invalide."), "invalid_identity_document_type");
    const SandboxFormPart *front = form.part(type == u"passport" ? "passport_scan" : "identity_document_front");
    if (!front || front->data.isEmpty())
        throw invalid(QStringLiteral("La photo de la pièce d’identité est manquante."), "missing_identity_document");
    if (caller.user.userType == u"root")
        return awaitingSecondRoot(level);
    const QString now = SandboxStore::now();
    c.store().exec(QStringLiteral("UPDATE identity_dossiers SET kyc_status = 'pending', document_type = ?,"
                                  " requested_level = ?, updated_at = ? WHERE user_id = ?"),
                   {type, level, now, caller.user.id});
    qInfo().noquote() << "[sandbox] dossier d’identité de" << caller.user.email << "en attente (niveau" << level
                      << "), vérifié dans 30 s";
    return SandboxReply::ok({{QStringLiteral("success"), true},
                             {QStringLiteral("message"), QStringLiteral("Dossier envoyé pour vérification.")},
                             {QStringLiteral("kyc_status"), QStringLiteral("pending")},
                             {QStringLiteral("requested_kyc_level"), level}});
}

constexpr qint64 maxPhotoBytes = 8 * 1024 * 1024;

// The form's text fields, as the JSON body of the same change would hold
// them (a form carries no null).
QJsonObject formFields(const SandboxForm &form)
{
    QJsonObject fields;
    for (const SandboxFormPart &part : form.parts) {
        if (part.fileName.isEmpty() && part.name != "profile_photo_expected")
            fields.insert(QString::fromUtf8(part.name), QString::fromUtf8(part.data));
    }
    return fields;
}

// Keeps the new photo of `user` and points the profile at it. The stored
// path is made here (the sender's file name never reaches it).
void storePhoto(SandboxContext &c, const SandboxUser &user, const SandboxFormPart &photo)
{
    if (photo.data.isEmpty() || photo.data.size() > maxPhotoBytes || !isFormPicture(photo.data))
        throw invalid(QStringLiteral("Photo JPEG/PNG lisible, 8 Mo maximum."), "invalid_profile_photo");
    const QString file = QStringLiteral("photo-") + SandboxHandlers::newId().left(8)
        + (formPictureType(photo.data) == "image/png" ? QStringLiteral(".png") : QStringLiteral(".jpg"));
    const QString path = QStringLiteral("/uploads/identity/") + user.id + u'/' + file;
    c.store().exec(QStringLiteral("INSERT OR REPLACE INTO profile_photos (user_id, path, bytes) VALUES (?, ?, ?)"),
                   {user.id, path, photo.data});
    c.store().exec(QStringLiteral("INSERT OR IGNORE INTO profile_details (user_id) VALUES (?)"), {user.id});
    c.store().exec(QStringLiteral("UPDATE profile_details SET profile_photo_path = ? WHERE user_id = ?"), {path, user.id});
}

// GET /v1/profile/photo/{id}?source=<stored path>&size=thumbnail|full: the
// sandbox keeps one size of each photo.
SandboxReply photo(SandboxContext &c)
{
    c.authenticate();
    QSqlQuery row = c.store().exec(QStringLiteral("SELECT bytes FROM profile_photos WHERE user_id = ? AND path = ?"),
                                   {c.param(u"id"), c.query(QStringLiteral("source"))});
    if (!row.next())
        throw SandboxHandlers::refusal(404, QStringLiteral("Photo introuvable."), QStringLiteral("photo_not_found"));
    const QByteArray bytes = row.value(0).toByteArray();
    if (c.query(QStringLiteral("size")) == u"thumbnail" && bytes.size() > 512 * 1024) {
        // The client takes thumbnails of at most 512 KiB: a larger photo is
        // served as a 320-pixel JPEG, a smaller one as it is.
        QBuffer source;
        source.setData(bytes);
        QImageReader reader(&source);
        const QSize size = reader.size();
        if (size.isValid() && size.width() <= 12000 && size.height() <= 12000) {
            if (size.width() > 320 || size.height() > 320)
                reader.setScaledSize(size.scaled(320, 320, Qt::KeepAspectRatio));
            const QImage image = reader.read();
            QByteArray small;
            QBuffer sink(&small);
            if (!image.isNull() && sink.open(QIODevice::WriteOnly) && image.save(&sink, "JPEG", 85))
                return SandboxReply::document(QByteArrayLiteral("image/jpeg"), small);
        }
    }
    return SandboxReply::document(formPictureType(bytes), bytes);
}

// POST /auth/update-profile
SandboxReply updateProfile(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    const SandboxFormPart *newPhoto = nullptr;
    QJsonObject fromForm;
    if (const SandboxForm *form = c.form()) {
        if (form->part("requested_kyc_level"))
            return submitDossier(c, caller, *form);
        newPhoto = form->part("profile_photo");
        if (!newPhoto)
            throw invalid(QStringLiteral("Photo de profil manquante."), "invalid_profile_photo");
        fromForm = formFields(*form);
    }
    const QJsonObject &body = c.form() ? fromForm : c.body();
    static const QRegularExpression phoneForm(QRegularExpression::anchoredPattern(QStringLiteral("\\+243[0-9]{9}")));
    static const QRegularExpression dateForm(QRegularExpression::anchoredPattern(QStringLiteral("[0-9]{4}-[0-9]{2}-[0-9]{2}")));
    SandboxUser user = caller.user;
    const bool root = user.userType == u"root";

    if (body.contains(QLatin1String("phone"))) {
        const QString phone = body.value(QLatin1String("phone")).toString().remove(u' ');
        if (!phoneForm.match(phone).hasMatch())
            return SandboxReply::refusal(400, QStringLiteral("Numéro de téléphone invalide."), QStringLiteral("invalid_phone"));
        if (phone != user.phone
            && c.store().scalar(QStringLiteral("SELECT id FROM users WHERE phone = ?"), {phone}).isValid())
            return SandboxReply::refusal(409, QStringLiteral("Ce numéro est déjà utilisé."), QStringLiteral("phone_taken"));
        user.phone = phone;
    }

    // A root's names, e-mail and phone change only once another root approves.
    bool personal = false;
    for (const QString &key : detailFields()
             + QStringList{QStringLiteral("first_name"), QStringLiteral("last_name"), QStringLiteral("email"),
                           QStringLiteral("phone")})
        personal = personal || body.contains(key);
    if (root && personal)
        return awaitingSecondRoot(2);

    for (const auto &[member, field] : {std::pair{QLatin1String("first_name"), &SandboxUser::firstName},
                                        std::pair{QLatin1String("last_name"), &SandboxUser::lastName}}) {
        if (!body.contains(member))
            continue;
        const QString name = body.value(member).toString().trimmed();
        if (name.isEmpty() || name.size() > 80)
            return SandboxReply::refusal(400, QStringLiteral("Nom invalide."), QStringLiteral("invalid_name"));
        user.*field = name;
    }

    // Checked whole before anything is stored.
    QList<QPair<QString, QVariant>> details;
    for (const QString &key : detailFields()) {
        if (!body.contains(key))
            continue;
        const QJsonValue value = body.value(key);
        if (!value.isNull() && !value.isString())
            throw invalid(QStringLiteral("Champ de profil invalide."), "invalid_profile_field");
        QString text = value.toString().trimmed();
        if (key == u"country" || key == u"origin_country")
            text = text.toUpper();
        if (text.size() > 120)
            throw invalid(QStringLiteral("Champ de profil trop long."), "invalid_profile_field");
        if (key == u"date_of_birth" && !text.isEmpty() && !dateForm.match(text).hasMatch())
            throw invalid(QStringLiteral("Date de naissance invalide."), "invalid_date_of_birth");
        if (key == u"gender" && !text.isEmpty() && text != u"homme" && text != u"femme")
            throw invalid(QStringLiteral("Genre invalide."), "invalid_gender");
        details.append({key, text.isEmpty() ? QVariant() : QVariant(text)});
    }

    if (newPhoto)
        storePhoto(c, user, *newPhoto);
    c.store().exec(QStringLiteral("UPDATE users SET phone = ?, first_name = ?, last_name = ? WHERE id = ?"),
                   {user.phone, user.firstName, user.lastName, user.id});
    if (!details.isEmpty()) {
        c.store().exec(QStringLiteral("INSERT OR IGNORE INTO profile_details (user_id) VALUES (?)"), {user.id});
        for (const auto &[key, value] : std::as_const(details)) {
            // `key` is one of the fixed column names of detailFields().
            c.store().exec(QStringLiteral("UPDATE profile_details SET ") + key + QStringLiteral(" = ? WHERE user_id = ?"),
                           {value, user.id});
        }
    }
    return SandboxReply::ok({{QStringLiteral("success"), true},
                             {QStringLiteral("message"), QStringLiteral("Profil mis à jour.")},
                             {QStringLiteral("profile"), fullProfile(c, user)}});
}

const SandboxFeatureRegistration registration{[] {
    SandboxFeature feature;
    feature.name = QStringLiteral("profile");
    feature.schema = {QStringLiteral("CREATE TABLE IF NOT EXISTS profile_details (user_id TEXT PRIMARY KEY, ")
                      + detailFields().join(QStringLiteral(" TEXT, "))
                      + QStringLiteral(" TEXT, profile_photo_path TEXT, last_login TEXT)"),
                      QStringLiteral("CREATE TABLE IF NOT EXISTS profile_photos (user_id TEXT PRIMARY KEY, path TEXT NOT NULL,"
                                     " bytes BLOB NOT NULL)")};
    feature.seed = [](SandboxStore &store) {
        const SandboxDemoUser &amani = SandboxStore::demoUser(u"amani");
        // No post-nom: the name Amani's profile joins is the one every other
        // row gives him ("Amani Mukendi"), in his bar, his receipts and the
        // histories of the people he pays.
        store.exec(QStringLiteral("INSERT OR IGNORE INTO profile_details (user_id, date_of_birth, gender,"
                                  " address_line, commune, city, province, country, origin_country, origin_province,"
                                  " origin_territory, origin_chiefdom, origin_village, occupation, employer, last_login)"
                                  " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                   {amani.id, QStringLiteral("1992-04-18"), QStringLiteral("homme"),
                    QStringLiteral("12 avenue de la Justice"), QStringLiteral("Gombe"), QStringLiteral("Kinshasa"),
                    QStringLiteral("Kinshasa"), QStringLiteral("CD"), QStringLiteral("CD"), QStringLiteral("Kasaï-Oriental"),
                    QStringLiteral("Tshilenge"), QStringLiteral("Bakwa Kalonji"), QStringLiteral("Kabeya"),
                    QStringLiteral("Comptable"), QStringLiteral("Brasserie du Fleuve"), SandboxStore::seedTime()});
        const SandboxDemoUser &bintou = SandboxStore::demoUser(u"bintou");
        store.exec(QStringLiteral("INSERT OR IGNORE INTO profile_details (user_id, city, country, occupation)"
                                  " VALUES (?, ?, ?, ?)"),
                   {bintou.id, QStringLiteral("Lubumbashi"), QStringLiteral("CD"), QStringLiteral("Commerçante")});
    };
    feature.routes = {{"GET", "/auth/profile", profile},
                      {"POST", "/auth/update-profile", updateProfile, SandboxHttpServer::maxUploadBytes},
                      {"GET", "/v1/profile/photo/{id}", photo}};
    feature.refuseOtherMethods = true;
    return feature;
}()};

} // namespace
