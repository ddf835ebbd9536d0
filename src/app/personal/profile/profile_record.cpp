/*
 * Turns the raw JSON of a profile into the French texts the pages show, and works out which edited
 * fields differ from the loaded ones. Values mostly pass through profileValueText, which gives one
 * trimmed text whatever the JSON type; the snapshot's methods then add placeholders, labels and
 * dates on top of it. The comparison for the editor normalises both sides in the same way before
 * it looks for a difference. Nothing here changes a loaded profile, so the snapshot's methods can
 * be called in any order.
 */
#include "profile_record.h"

#include "foundation/auth/app_permissions.h"
#include "client/core/identifiers.h"
#include "personal/transfers/published_account_number.h"

#include <QDateTime>
#include <QRegularExpression>

namespace {

const QString notGiven = QStringLiteral("Non renseigné");
const QString notGivenFeminine = QStringLiteral("Non renseignée");

// A zero date counts as no value, like an empty text. Only the bare date matches here;
// ProfileSnapshot::date tests the prefix itself to catch a zero date followed by a time.
bool missing(const QString &text)
{
    return text.isEmpty() || text == u"0000-00-00";
}

// An ISO-8601 date or date-time (T or a blank between, optional fractions
// and zone). A text with a zone is given in UTC; one without keeps its own
// fields.
std::optional<QDateTime> parseProfileDate(const QString &text, bool *hasTime)
{
    // Groups 1 to 3 are the date, 4 to 6 the time and 7 the zone; fractions of a second are
    // matched but dropped. The end is \z because $ would also accept a trailing line break.
    static const QRegularExpression pattern(QStringLiteral(
        R"(^(\d{4})-(\d{2})-(\d{2})(?:[T ](\d{2}):(\d{2})(?::(\d{2})(?:[.,]\d+)?)?)?\s*(Z|[+-]\d{2}(?::?\d{2})?)?\z)"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    // The pattern checks digits only, so 2024-02-31 gets this far and is refused by QDate.
    const QDate date(match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt());
    if (!date.isValid())
        return std::nullopt;
    *hasTime = match.hasCaptured(4);
    QTime time(0, 0);
    if (*hasTime) {
        time = QTime(match.captured(4).toInt(), match.captured(5).toInt(),
                     match.hasCaptured(6) ? match.captured(6).toInt() : 0);
        if (!time.isValid())
            return std::nullopt;
    }
    // A text without a zone is labelled UTC as it stands, so that formatting it later prints the
    // same fields whatever the zone of the device.
    QDateTime when(date, time, Qt::UTC);
    if (match.hasCaptured(7)) {
        const QString zone = match.captured(7).toUpper();
        if (zone != u"Z") {
            const int sign = zone.startsWith(u'-') ? -1 : 1;
            QString digits = zone.mid(1);
            digits.remove(u':');
            const int hours = digits.left(2).toInt();
            const int minutes = digits.size() >= 4 ? digits.mid(2, 2).toInt() : 0;
            // The offset is taken away to reach UTC: 2024-03-10T01:30+02:00 becomes 2024-03-09
            // 23:30, so the day can change. A zone of hours alone, such as +02, counts 0 minutes.
            when = when.addSecs(-sign * (hours * 3600 + minutes * 60));
        }
    }
    return when;
}

// Compares exactly, case included, and the first match wins. The label methods pass value() of the
// same key as the fallback, so an unknown code is shown as it came and an empty one as the
// placeholder.
QString lookup(const QString &code, std::initializer_list<std::pair<const char *, const char *>> table,
               const QString &fallback)
{
    for (const auto &[key, label] : table) {
        if (code == QLatin1String(key))
            return QString::fromUtf8(label);
    }
    return fallback;
}

// Gives the form in which two values are compared, which is also the form personalProfileChanges
// returns. A gender that is not recognised counts as nothing, and a country is put in capitals, so
// that "cd" and "CD" are no change.
QString normalisedForCompare(const QString &key, const QJsonValue &value, bool *isNothing)
{
    if (key == u"gender") {
        const std::optional<QString> gender = normalizeProfileGender(
            value.isNull() || value.isUndefined() ? std::nullopt : std::optional<QString>(profileValueText(value)));
        *isNothing = !gender.has_value();
        return gender.value_or(QString());
    }
    QString text = profileValueText(value);
    if (key == u"country")
        text = text.toUpper();
    *isNothing = missing(text);
    // Nothing is always the empty text here, so a loaded zero date and a cleared draft compare as
    // equal.
    return *isNothing ? QString() : text;
}

} // namespace

QString profileValueText(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::String:
        return value.toString().trimmed();
    case QJsonValue::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QJsonValue::Double: {
        const double number = value.toDouble();
        // A whole number is printed through an integer so that a long one never takes an exponent:
        // 243000000 stays "243000000". Other numbers get 17 significant digits, enough to tell any
        // two doubles apart.
        if (number == double(qint64(number)))
            return QString::number(qint64(number));
        return QString::number(number, 'g', 17);
    }
    // Null, undefined, arrays and objects all read as empty, so a key that is absent looks the
    // same as one set to null.
    default:
        return QString();
    }
}

const QList<QPair<QString, QString>> &profileOriginFields()
{
    static const QList<QPair<QString, QString>> fields = {
        {QStringLiteral("origin_country"), QStringLiteral("Pays")},
        {QStringLiteral("origin_province"), QStringLiteral("Province")},
        {QStringLiteral("origin_territory"), QStringLiteral("Territoire")},
        {QStringLiteral("origin_chiefdom"), QStringLiteral("Chefferie")},
        {QStringLiteral("origin_village"), QStringLiteral("Village")},
    };
    return fields;
}

// The order of this list is the order of the changes. The origin keys are taken from
// profileOriginFields, so a field added there becomes editable here as well.
const QStringList &personalProfileFields()
{
    static const QStringList fields = [] {
        QStringList keys = {QStringLiteral("first_name"), QStringLiteral("middle_name"), QStringLiteral("last_name"),
                            QStringLiteral("date_of_birth"), QStringLiteral("gender"), QStringLiteral("address_line"),
                            QStringLiteral("commune"), QStringLiteral("city"), QStringLiteral("province"),
                            QStringLiteral("country")};
        for (const auto &field : profileOriginFields())
            keys.append(field.first);
        keys.append({QStringLiteral("occupation"), QStringLiteral("employer")});
        return keys;
    }();
    return fields;
}

// Accepts the French and English words in any case and with blanks around them, and returns the
// French one. An absent text and an unknown word both give nothing, so callers cannot tell them
// apart.
std::optional<QString> normalizeProfileGender(const std::optional<QString> &text)
{
    if (!text)
        return std::nullopt;
    const QString word = text->trimmed().toLower();
    if (word == u"homme" || word == u"male")
        return QStringLiteral("homme");
    if (word == u"femme" || word == u"female")
        return QStringLiteral("femme");
    return std::nullopt;
}

// Has three results: yes, no and not known. Only the numbers 1 and 0 and the exact texts "1",
// "true", "0" and "false" count besides JSON booleans; 2, "TRUE" or " 1" give nothing.
std::optional<bool> profileBoolean(const QJsonValue &value)
{
    if (value.isBool())
        return value.toBool();
    if (value.isDouble()) {
        if (value.toDouble() == 1.0)
            return true;
        if (value.toDouble() == 0.0)
            return false;
        return std::nullopt;
    }
    if (value.isString()) {
        const QString text = value.toString();
        if (text == u"1" || text == u"true")
            return true;
        if (text == u"0" || text == u"false")
            return false;
    }
    return std::nullopt;
}

QList<QPair<QString, std::optional<QString>>> personalProfileChanges(const QJsonObject &loaded,
                                                                     const QJsonObject &draft)
{
    QList<QPair<QString, std::optional<QString>>> changes;
    for (const QString &key : personalProfileFields()) {
        // A key the draft leaves out stays untouched, whereas a key held with null or a blank text
        // asks to clear the field.
        if (!draft.contains(key))
            continue;
        bool loadedNothing = false;
        bool draftNothing = false;
        const QString before = normalisedForCompare(key, loaded.value(key), &loadedNothing);
        const QString after = normalisedForCompare(key, draft.value(key), &draftNothing);
        // With gender "male" and city "Goma" loaded, a draft of gender "homme" and a blank city
        // yields one change: city, with nothing as its value.
        if (loadedNothing == draftNothing && before == after)
            continue;
        changes.append({key, draftNothing ? std::nullopt : std::optional<QString>(after)});
    }
    return changes;
}

// ------------------------------------------------------------ ProfileSnapshot

QString ProfileSnapshot::text(const QString &key) const
{
    return profileValueText(profile_.value(key));
}

QString ProfileSnapshot::value(const QString &key) const
{
    const QString shown = text(key);
    return missing(shown) ? notGiven : shown;
}

std::optional<bool> ProfileSnapshot::flag(const QString &key) const
{
    return profileBoolean(profile_.value(key));
}

QString ProfileSnapshot::date(const QString &key, bool includeTime) const
{
    const QString raw = text(key);
    // The prefix test also catches a zero date with a time, such as "0000-00-00 00:00:00", which
    // would otherwise fail to parse and be shown raw.
    if (raw.isEmpty() || raw.startsWith(u"0000-00-00"))
        return notGivenFeminine;
    bool hasTime = false;
    const std::optional<QDateTime> when = parseProfileDate(raw, &hasTime);
    // A text that is not a recognised date is shown unchanged and not hidden behind the
    // placeholder.
    if (!when)
        return raw;
    QString shown = when->toString(QStringLiteral("dd/MM/yyyy"));
    if (includeTime)
        shown += QStringLiteral(" à ") + when->toString(QStringLiteral("HH:mm"));
    return shown;
}

QString ProfileSnapshot::attachment() const
{
    return text(QStringLiteral("profile_photo_path")).isEmpty() ? QStringLiteral("Non transmis")
                                                                : QStringLiteral("Transmis");
}

bool ProfileSnapshot::isRoot() const
{
    return AppPermissions::parseRole(text(QStringLiteral("user_type"))) == AppRole::root;
}

// Joins the name parts that are filled, so a gap leaves no double blank. Without any part it falls
// back to the email, then to a fixed text, so the result is never empty.
QString ProfileSnapshot::displayName() const
{
    QStringList parts;
    for (const char *key : {"first_name", "middle_name", "last_name"}) {
        // For root the middle name is left out, even when it is the only part filled; the email is
        // then shown.
        if (qstrcmp(key, "middle_name") == 0 && isRoot())
            continue;
        const QString part = text(QLatin1String(key));
        if (!part.isEmpty())
            parts.append(part);
    }
    if (!parts.isEmpty())
        return parts.join(u' ');
    const QString email = text(QStringLiteral("email"));
    return email.isEmpty() ? QStringLiteral("Votre profil") : email;
}

QString ProfileSnapshot::initials() const
{
    QString result;
    for (const char *key : {"first_name", "last_name"}) {
        const QString part = text(QLatin1String(key));
        if (part.isEmpty())
            continue;
        // A character outside the basic plane takes two UTF-16 units; taking one would leave half
        // a character.
        const int length = part.at(0).isHighSurrogate() && part.size() > 1 ? 2 : 1;
        result += part.left(length);
    }
    return result;
}

QString ProfileSnapshot::roleLabel() const
{
    return lookup(text(QStringLiteral("user_type")),
                  {{"root", "Administration technique"},
                   {"superadmin", "Super administrateur"},
                   {"superuser", "Superutilisateur"},
                   {"admin", "Administrateur"},
                   {"bank_admin", "Administrateur de banque"},
                   {"bank_staff", "Personnel bancaire"},
                   {"agency_admin", "Administrateur d’agence"},
                   {"agency", "Agence"},
                   {"merchant", "Commerçant"},
                   {"individual", "Particulier"},
                   {"user", "Particulier"}},
                  value(QStringLiteral("user_type")));
}

QString ProfileSnapshot::tierLabel() const
{
    return lookup(text(QStringLiteral("account_tier_code")),
                  {{"basic", "Basic"},
                   {"identity", "Silver"},
                   {"silver", "Silver"},
                   {"courant", "Silver"},
                   {"enhanced", "Gold"},
                   {"gold", "Gold"},
                   {"premium", "Gold"},
                   {"business", "Gold"},
                   {"platinum", "Platinum"},
                   {"platine", "Platinum"},
                   {"or", "Platinum"},
                   {"diamond", "Diamant"},
                   {"diamant", "Diamant"},
                   {"divin", "Divin"}},
                  value(QStringLiteral("account_tier_code")));
}

// Maps the status to a title, an explanation and a tone. The words must match exactly; an empty or
// unknown status falls through to the last answer, which has the neutral tone of an unverified
// identity but its own texts.
ProfileVerification ProfileSnapshot::verification() const
{
    const QString status = text(QStringLiteral("kyc_status"));
    auto among = [&status](std::initializer_list<const char *> words) {
        for (const char *word : words) {
            if (status == QLatin1String(word))
                return true;
        }
        return false;
    };
    if (among({"identity_verified", "enhanced_verified", "approved", "verified"}))
        return {QStringLiteral("Identité vérifiée"), QStringLiteral("Votre identité a été validée par Zorvane."),
                ProfileVerificationTone::verified};
    if (among({"identity_pending", "enhanced_pending", "submitted", "under_review", "pending"}))
        return {QStringLiteral("Vérification en cours"),
                QStringLiteral("Votre dossier a été transmis. Il est en attente de validation."),
                ProfileVerificationTone::pending};
    if (status == u"rejected")
        return {QStringLiteral("Vérification à reprendre"),
                QStringLiteral("Consultez votre dossier pour corriger les informations demandées."),
                ProfileVerificationTone::rejected};
    if (among({"basic", "unstarted", "not_submitted"}))
        return {QStringLiteral("Identité non vérifiée"),
                QStringLiteral("Complétez votre identité et transmettez vos pièces pour la faire vérifier."),
                ProfileVerificationTone::neutral};
    return {QStringLiteral("Vérification non renseignée"),
            QStringLiteral("Consultez votre dossier pour connaître les étapes de vérification."),
            ProfileVerificationTone::neutral};
}

QString ProfileSnapshot::documentLabel() const
{
    return lookup(text(QStringLiteral("identity_document_type")),
                  {{"national_id", "Carte d’identité nationale"},
                   {"voter_card", "Carte d’électeur"},
                   {"passport", "Passeport"},
                   {"driver_license", "Permis de conduire"},
                   {"tax_id", "Document fiscal"},
                   {"business_registration", "Immatriculation professionnelle"},
                   {"school_authorization", "Autorisation scolaire"},
                   {"other", "Autre document"}},
                  value(QStringLiteral("identity_document_type")));
}

// An unrecognised gender is shown as the placeholder, unlike the code labels above, which show an
// unknown code itself.
QString ProfileSnapshot::genderLabel() const
{
    const std::optional<QString> gender = normalizeProfileGender(text(QStringLiteral("gender")));
    if (gender == u"homme")
        return QStringLiteral("Homme");
    if (gender == u"femme")
        return QStringLiteral("Femme");
    return notGiven;
}

std::optional<QString> ProfileSnapshot::accountNumber() const
{
    // The JSON value is handed over as it is, not through text(), so the called function still
    // sees its type and any blanks.
    return publishedZorvaneAccountNumber(profile_.value(QStringLiteral("zorvane_account_number")));
}

QString ProfileSnapshot::formattedAccount() const
{
    const std::optional<QString> number = accountNumber();
    return number ? ZorvaneAccountNumber::format(*number) : notGiven;
}

// Gives a reference only when every condition holds, and nothing at the first one that fails. The
// steps are the account number, the three flags, the epoch, then the reference itself.
std::optional<QString> ProfileSnapshot::accountQrReference() const
{
    const std::optional<QString> number = accountNumber();
    if (!number)
        return std::nullopt;
    // An unknown flag equals neither true nor false, so it does not refuse. Only a stated agent, a
    // stated lack of wallet or a stated inactive account ends here.
    if (flag(QStringLiteral("professional_agent")) == true || flag(QStringLiteral("has_personal_wallet")) == false
        || flag(QStringLiteral("is_active")) == false)
        return std::nullopt;
    const QJsonValue raw = profile_.value(QStringLiteral("public_reference_epoch"));
    qint64 epoch = 0;
    if (raw.isDouble()) {
        const double number = raw.toDouble();
        // Refuses a fraction such as 1.5 instead of cutting it to 1. The name number means the
        // epoch inside this branch only; further down it is the account number again.
        if (number != double(qint64(number)))
            return std::nullopt;
        epoch = qint64(number);
    } else if (raw.isString()) {
        // No sign, blank or leading zero is accepted, so "007" is refused, and nine digits at most
        // cannot overflow the conversion.
        static const QRegularExpression digits(QStringLiteral("^[1-9][0-9]{0,8}\\z"));
        if (!digits.match(raw.toString()).hasMatch())
            return std::nullopt;
        epoch = raw.toString().toLongLong();
    } else {
        return std::nullopt;
    }
    // Keeps the epoch between 1 and 999999999. The text branch already ensures this; the test is
    // needed for JSON numbers such as 0 or -3.
    if (epoch <= 0 || epoch >= 1000000000)
        return std::nullopt;
    const std::optional<QString> reference = ZorvanePublicReference::user(text(QStringLiteral("user_id")), *number, epoch);
    // A reference that was built must still pass the recipient check before it is returned.
    if (!reference || !ZorvanePublicReference::isCurrentRecipient(*reference))
        return std::nullopt;
    return reference;
}
