/*
 * Turns the service's words for roles, statuses and document types into French labels, tones and
 * icons through fixed tables; a word without an entry becomes its own label, so it still shows.
 * Each filter list also serves as the check of a chosen word, which keeps the choices and the
 * check in step. The remaining functions turn row values into text or flags, with a fallback for
 * absent or unreadable ones. The tables are built at first use and do not change afterwards.
 */
#include "admin_labels.h"

#include "admin_decimal.h"

#include "foundation/shell/formatter.h"

#include <QHash>
#include <QVariantMap>

namespace AdminLabels {

namespace {

// One choice as UTF-8 literals; wordList() decodes them with fromUtf8 because labels such as
// "Approuvés" carry accents.
struct Word {
    const char *word;
    const char *label;
};

QVariantList wordList(std::initializer_list<Word> words)
{
    QVariantList list;
    for (const Word &w : words)
        list.append(QVariantMap{{QStringLiteral("word"), QString::fromUtf8(w.word)},
                                {QStringLiteral("label"), QString::fromUtf8(w.label)}});
    return list;
}

// The comparison is exact and case-sensitive: "Admin" does not match "admin".
bool hasWord(const QVariantList &list, const QString &word)
{
    for (const QVariant &entry : list) {
        if (entry.toMap().value(QStringLiteral("word")).toString() == word)
            return true;
    }
    return false;
}

} // namespace

RolePresentation role(const QString &userType)
{
    // The hash keeps no order; the order of the role sheet comes from sheetRoles(), so a new role
    // needs an entry in both.
    static const QHash<QString, RolePresentation> roles = {
        {QStringLiteral("root"), {QStringLiteral("ROOT"), QStringLiteral("Root"), QStringLiteral("danger"), QStringLiteral("admin_panel_settings")}},
        {QStringLiteral("superadmin"), {QStringLiteral("SUPERADMIN"), QStringLiteral("Superadmin"), QStringLiteral("danger"), QStringLiteral("admin_panel_settings")}},
        {QStringLiteral("admin"), {QStringLiteral("ADMIN"), QStringLiteral("Admin"), QStringLiteral("primary"), QStringLiteral("shield")}},
        {QStringLiteral("superuser"), {QStringLiteral("SUPERUTILISATEUR"), QStringLiteral("Superutilisateur"), QStringLiteral("primary"), QStringLiteral("workspace_premium")}},
        {QStringLiteral("bank_admin"), {QStringLiteral("ADMIN BANQUE"), QStringLiteral("Admin banque"), QStringLiteral("info"), QStringLiteral("account_balance")}},
        {QStringLiteral("bank_staff"), {QStringLiteral("BANQUE"), QStringLiteral("Guichetier"), QStringLiteral("info"), QStringLiteral("account_balance")}},
        {QStringLiteral("agency_admin"), {QStringLiteral("ADMIN AGENCE"), QStringLiteral("Admin agence"), QStringLiteral("success"), QStringLiteral("storefront")}},
        {QStringLiteral("agency"), {QStringLiteral("AGENCE"), QStringLiteral("Agence"), QStringLiteral("success"), QStringLiteral("storefront")}},
        {QStringLiteral("merchant"), {QStringLiteral("MARCHAND"), QStringLiteral("Marchand"), QStringLiteral("warning"), QStringLiteral("shop")}},
        {QStringLiteral("individual"), {QStringLiteral("CLIENT"), QStringLiteral("Client"), QStringLiteral("secondary400"), QStringLiteral("person")}},
    };
    const QString word = userType.isEmpty() ? QStringLiteral("individual") : userType;
    const auto found = roles.constFind(word);
    if (found != roles.cend())
        return *found;
    // An unlisted word such as "auditor" gives the card "AUDITOR" and the sheet "auditor", with
    // the tone and icon of a client.
    return {word.toUpper(), word, QStringLiteral("secondary400"), QStringLiteral("person")};
}

const QStringList &sheetRoles()
{
    // Static, so the reference handed out stays valid after the call.
    static const QStringList words = {
        QStringLiteral("root"),      QStringLiteral("superadmin"),   QStringLiteral("admin"),
        QStringLiteral("superuser"), QStringLiteral("bank_admin"),   QStringLiteral("bank_staff"),
        QStringLiteral("agency_admin"), QStringLiteral("agency"),    QStringLiteral("merchant"),
        QStringLiteral("individual"),
    };
    return words;
}

QVariantList roleFilters()
{
    // These labels are written apart from those of role(): "bank_staff" is "Banque" here but
    // "Guichetier" on the sheet, so a change of wording may have to be made in both.
    static const QVariantList list = wordList({
        {"all", "Tous"},
        {"individual", "Client"},
        {"superuser", "Superutilisateur"},
        {"merchant", "Marchand"},
        {"agency", "Agence"},
        {"agency_admin", "Admin agence"},
        {"bank_staff", "Banque"},
        {"bank_admin", "Admin banque"},
        {"admin", "Admin"},
        {"superadmin", "Superadmin"},
        {"root", "Root"},
    });
    return list;
}

bool isRoleFilter(const QString &word)
{
    // Accepts "all", which is no role, and refuses an empty word.
    return hasWord(roleFilters(), word);
}

StatusPresentation kycStatus(const QString &status)
{
    if (status == u"approved")
        return {QStringLiteral("Approuvé"), QStringLiteral("success")};
    if (status == u"rejected")
        return {QStringLiteral("Rejeté"), QStringLiteral("danger")};
    if (status == u"under_review")
        return {QStringLiteral("En revue"), QStringLiteral("warning")};
    if (status == u"submitted")
        return {QStringLiteral("Soumis"), QStringLiteral("info")};
    if (status == u"pending")
        return {QStringLiteral("En attente"), QStringLiteral("info")};
    // An unlisted status shows itself in the neutral tone that "submitted" and "pending" also use;
    // an empty one gives an empty label.
    return {status, QStringLiteral("info")};
}

QString documentType(const QString &type)
{
    if (type == u"national_id")
        return QStringLiteral("Carte d’identité");
    if (type == u"passport")
        return QStringLiteral("Passeport");
    if (type == u"driver_license")
        return QStringLiteral("Permis de conduire");
    if (type == u"voter_card")
        return QStringLiteral("Carte d’électeur");
    if (type == u"residence_permit")
        return QStringLiteral("Titre de séjour");
    return type;
}

QVariantList kycFilters()
{
    // The labels are plural where they name a group of dossiers ("Approuvés"), unlike the singular
    // of kycStatus() for one dossier.
    static const QVariantList list = wordList({
        {"pending", "En attente"},
        {"submitted", "Soumis"},
        {"under_review", "En revue"},
        {"approved", "Approuvés"},
        {"rejected", "Rejetés"},
        {"all", "Tous"},
    });
    return list;
}

bool isKycFilter(const QString &word)
{
    return hasWord(kycFilters(), word);
}

QString textOf(const OrderedJson &row, const char *key)
{
    // The key is read as Latin-1, so it must not hold UTF-8 accents.
    const OrderedJson *value = row.find(QString::fromLatin1(key));
    if (!value || value->isNull())
        return QString();
    return value->scalarText();
}

bool activeFlag(const OrderedJson *value)
{
    if (!value)
        return false;
    if (value->isBool())
        return value->toBool();
    // A number is compared through its plain decimal text, so 0 and 2 are both off.
    if (value->isNumber())
        return AdminDecimal::plainOf(value) == QStringLiteral("1");
    return value->isString() && value->toString() == u"1";
}

QString serviceDate(const QString &text)
{
    // A text without a zone is taken as UTC before the change to Kinshasa time, one hour ahead:
    // 10:00 shows as 11:00.
    const QDateTime at = Formatter::readServiceTime(text, Formatter::ZonelessTime::utc);
    return at.isValid() ? Formatter::formatKinshasaDateTime(at) : text;
}

QString orUnavailable(const QString &text)
{
    // Trimming serves only the test; a text that is not blank keeps its outer spaces.
    return text.trimmed().isEmpty() ? QStringLiteral("Non disponible") : text;
}

} // namespace AdminLabels
