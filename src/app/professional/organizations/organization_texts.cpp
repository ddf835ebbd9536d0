/*
 * Turns the raw codes of an organization into French labels, icon names and palette roles through
 * fixed lookup tables. Each table is a function-local static, built on the first call and only
 * read afterwards, so the functions share no state and need no order of calls. The label lookups
 * give an unknown code back unchanged, so it shows raw instead of blank. The icon, group and role
 * lookups fall back to a fixed word, since a raw code would mean nothing there.
 */
#include "organization_texts.h"

#include "client/json/ordered_json.h"

#include <QHash>

namespace OrganizationTexts {

QString textOf(const OrderedJson &object, QStringView key)
{
    const OrderedJson *value = object.find(key);
    if (!value || value->isNull())
        return QString();
    // A boolean gets its word here; any other value present is left to scalarText.
    if (value->isBool())
        return value->toBool() ? QStringLiteral("true") : QStringLiteral("false");
    return value->scalarText();
}

QString listTypeLabel(const QString &type)
{
    static const QHash<QString, QString> labels = {
        {"company", "Société"},
        {"shop", "Boutique"},
        {"bar", "Bar"},
        {"supermarket", "Supermarché"},
        {"preschool", "Ecole maternelle"},
        {"primary_school", "Ecole primaire"},
        {"secondary_school", "Ecole secondaire"},
        {"university", "Université"},
        {"hospital", "Hôpital"},
        {"public_institution", "Institution publique"},
        {"ngo", "ONG"},
        {"other", "Autre"},
    };
    // The second argument is the fallback: "shop" gives "Boutique", while "electricity", which has
    // no entry, comes back as "electricity".
    return labels.value(type, type);
}

QString typeIcon(const QString &type)
{
    static const QHash<QString, QString> icons = {
        {"company", "business"},
        {"shop", "storefront"},
        {"bar", "local_bar"},
        {"supermarket", "shopping_cart"},
        {"preschool", "child_care"},
        {"primary_school", "menu_book"},
        {"secondary_school", "school_outlined"},
        {"university", "school"},
        {"hospital", "local_hospital"},
        {"public_institution", "account_balance"},
        {"ngo", "volunteer_activism"},
    };
    // "other" has no entry either, so it gets this icon just like an unknown type.
    return icons.value(type, QStringLiteral("business_outlined"));
}

QString typeGroup(const QString &type)
{
    static const QStringList institutions = {"preschool", "primary_school", "secondary_school", "university",
                                             "hospital",  "electricity",    "water",            "public_institution"};
    // The match is exact and case-sensitive: "hospital" is an institution, while "ngo", an empty
    // text or an unknown type counts as commerce.
    return institutions.contains(type) ? QStringLiteral("institution") : QStringLiteral("commerce");
}

QString listStatusLabel(const QString &status)
{
    static const QHash<QString, QString> labels = {
        {"active", "Active"}, {"pending", "En attente"}, {"suspended", "Suspendue"}, {"closed", "Fermée"}};
    return labels.value(status, status);
}

QString statusRole(const QString &status)
{
    static const QHash<QString, QString> roles = {
        {"active", "success"}, {"pending", "warning"}, {"suspended", "danger"}};
    // "closed" is left out of the table on purpose of the fallback: it shares the neutral role
    // with unknown statuses.
    return roles.value(status, QStringLiteral("secondary400"));
}

QString workspaceTypeLabel(const QString &type)
{
    // The workspace reads the list's table, so a label changed there changes in both places.
    return listTypeLabel(type);
}

QString workspaceStatusLabel(const QString &status)
{
    // Kept apart from listStatusLabel because the wording differs: "pending" reads "En attente de
    // validation" here and "En attente" there.
    static const QHash<QString, QString> labels = {{"pending", "En attente de validation"},
                                                   {"active", "Active"},
                                                   {"suspended", "Suspendue"},
                                                   {"closed", "Fermee"}};
    return labels.value(status, status);
}

QString profileTypeLabel(const QString &value)
{
    static const QHash<QString, QString> labels = {
        {"commerce", "Commerce"}, {"education", "Education"}, {"health", "Sante"},
        {"public_institution", "Institution publique"}, {"ngo", "ASBL / ONG"}, {"service", "Service public"},
        {"other", "Autre"}};
    return labels.value(value, value);
}

QString profileValueLabel(const QString &value)
{
    // One table covers legal forms, territorial levels, school levels and health facilities, so a
    // code has one word whichever group it comes from. The words differ from listTypeLabel:
    // "preschool" is "Maternelle" here.
    static const QHash<QString, QString> labels = {
        {"sole_proprietorship", "Etablissement individuel"},
        {"private_company", "Societe privee"},
        {"public_establishment", "Etablissement public"},
        {"state_service", "Service de l Etat"},
        {"asbl", "ASBL"},
        {"ngo", "ONG"},
        {"cooperative", "Cooperative"},
        {"national", "National"},
        {"provincial", "Provincial"},
        {"territorial", "Territorial"},
        {"municipal", "Municipal"},
        {"local", "Local"},
        {"preschool", "Maternelle"},
        {"primary", "Primaire"},
        {"secondary", "Secondaire"},
        {"higher", "Superieur / universitaire"},
        {"mixed", "Mixte"},
        {"hospital", "Hopital"},
        {"clinic", "Clinique"},
        {"health_center", "Centre de sante"},
        {"laboratory", "Laboratoire"},
        {"pharmacy", "Pharmacie"},
        {"other", "Autre"},
    };
    return labels.value(value, value);
}

bool isEducationType(const QString &type)
{
    // Narrower than typeGroup: a hospital is an institution there but not an education type here.
    return type == u"preschool" || type == u"primary_school" || type == u"secondary_school" || type == u"university";
}

QString capitalize(const QString &text)
{
    if (text.isEmpty())
        return text;
    return text.left(1).toUpper() + text.mid(1);
}

} // namespace OrganizationTexts
