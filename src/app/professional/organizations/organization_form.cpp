/*
 * Turns an organization type into the description of its form, then turns what was entered into a
 * JSON body and a set of refusals. configFor picks one builder by type; the Config it returns
 * carries the labels, the flags and the profile fields with their options and defaults. body and
 * missing both start from that Config and both read a field through profileValue, so a value that
 * is checked is the same value that is sent. body refuses nothing itself, so a form must go
 * through missing first. Nothing is kept between calls except constant tables.
 */
#include "organization_form.h"

namespace OrganizationForm {

namespace {

// The one refusal text missing gives, for an empty field as well as for a choice outside its
// options.
const QString requiredText = QStringLiteral("Champ requis");

// The values are what goes into the body and what isOption compares; the second strings are only
// labels. The defaults named in commerce, health and association must stay among these values, or
// missing would refuse an untouched form.
QList<Option> legalForms()
{
    return {{"sole_proprietorship", "Etablissement individuel"}, {"private_company", "Societe privee"},
            {"public_establishment", "Etablissement public"},   {"state_service", "Service de l Etat"},
            {"asbl", "ASBL"}, {"ngo", "ONG"}, {"cooperative", "Cooperative"}, {"other", "Autre"}};
}

QList<Option> administrativeLevels()
{
    return {{"national", "National"}, {"provincial", "Provincial"}, {"territorial", "Territorial"},
            {"municipal", "Municipal"}, {"local", "Local"},         {"other", "Autre"}};
}

// Options of the health form only. The organization type "pharmacy" does not come here: configFor
// sends it to the commerce form.
QList<Option> facilityTypes()
{
    return {{"hospital", "Hopital"},         {"clinic", "Clinique"},    {"health_center", "Centre de sante"},
            {"laboratory", "Laboratoire"}, {"pharmacy", "Pharmacie"}, {"other", "Autre"}};
}

// The values differ from the organization types: education maps "primary_school" to "primary" and
// "university" to "higher". "mixed" and "other" match no type, so they are only reached by an
// explicit choice.
QList<Option> educationLevels()
{
    return {{"preschool", "Maternelle"}, {"primary", "Primaire"}, {"secondary", "Secondaire"},
            {"higher", "Superieur / universitaire"}, {"mixed", "Mixte"}, {"other", "Autre"}};
}

// Builds a free text field. Its options stay empty, and that emptiness is what makes profileValue
// read the typed texts instead of the choices. Settings not among the parameters, such as numbers
// or lines, are set by the callers on a named copy.
ProfileField text(const QString &key, const QString &label, const QString &icon, bool required = false)
{
    ProfileField field;
    field.key = key;
    field.label = label;
    field.icon = icon;
    field.required = required;
    return field;
}

// A text field turned into a choice by its options, which therefore must not be empty. Without a
// default, an untouched field has an empty value: left out of the body, and refused by missing if
// it is required.
ProfileField choice(const QString &key, const QString &label, const QString &icon, bool required,
                    QList<Option> options, const QString &defaultOption = QString())
{
    ProfileField field = text(key, label, icon, required);
    field.options = std::move(options);
    field.defaultOption = defaultOption;
    return field;
}

// The legal form passed in is only the starting option, "private_company" for a company and
// "sole_proprietorship" for the other commerce types; a choice made in the form replaces it. Since
// that default satisfies the required field, the activity is the profile field that has to be
// typed.
Config commerce(const QString &legalForm)
{
    Config c;
    c.group = QStringLiteral("commerce");
    c.bannerIcon = QStringLiteral("storefront");
    c.bannerTitle = QStringLiteral("Profil commerce");
    c.bannerSubtitle = QStringLiteral("Collecte les donnees utiles pour une activite marchande.");
    c.nameLabel = QStringLiteral("Nom commercial *");
    c.legalNameLabel = QStringLiteral("Raison sociale");
    c.registrationLabel = QStringLiteral("RCCM / registre commercial");
    c.taxIdLabel = QStringLiteral("Numero impot / ID fiscal");
    c.addressLabel = QStringLiteral("Adresse du point d activite");
    c.phoneLabel = QStringLiteral("Telephone commercial");
    c.descriptionLabel = QStringLiteral("Description de l activite");
    c.profileTitle = QStringLiteral("Informations commerce");
    c.profileFields = {
        text("business_activity", "Activite principale", "work", true),
        choice("legal_form", "Forme juridique", "gavel", true, legalForms(), legalForm),
        text("registration_authority", "Autorite d enregistrement", "verified"),
        text("operating_license_number", "Numero licence / autorisation", "badge"),
        text("tax_regime", "Regime fiscal", "receipt_long"),
        text("sales_channel", "Canal de vente", "point_of_sale"),
    };
    return c;
}

// Expects one of the four types in the table below. A further school type needs an entry there as
// well as a branch in configFor; otherwise its level is empty, no option is preset and missing
// asks for one.
Config education(const QString &type)
{
    static const QHash<QString, QString> levels = {
        {"preschool", "preschool"}, {"primary_school", "primary"}, {"secondary_school", "secondary"}, {"university", "higher"}};
    const QString level = levels.value(type);
    Config c;
    c.group = QStringLiteral("education");
    c.bannerIcon = QStringLiteral("school");
    c.bannerTitle = QStringLiteral("Profil education");
    c.bannerSubtitle = QStringLiteral("Collecte les donnees d agrement, code ecole et annee.");
    c.nameLabel = QStringLiteral("Nom de l etablissement *");
    c.legalNameLabel = QStringLiteral("Nom officiel");
    c.registrationLabel = QStringLiteral("Code ecole / numero agrement");
    // Makes missing ask for registration_number, under the key of the common fields and not as a
    // profile field. The school_code and approval_number fields below stay optional.
    c.registrationRequired = true;
    c.taxIdLabel = QStringLiteral("ID fiscal si applicable");
    c.addressLabel = QStringLiteral("Adresse de l etablissement");
    c.phoneLabel = QStringLiteral("Telephone administratif");
    c.descriptionLabel = QStringLiteral("Description des cycles ou filieres");
    c.profileTitle = QStringLiteral("Informations education");
    ProfileField capacity = text("student_capacity", "Capacite etudiants / eleves", "groups");
    capacity.numbers = true;
    c.profileFields = {
        choice("education_level", "Niveau", "school", true, educationLevels(), level),
        text("school_code", "Code ecole / matricule", "pin"),
        text("approval_number", "Numero agrement", "verified"),
        text("parent_authority", "Ministere / autorite de tutelle", "account_balance"),
        text("academic_year", "Annee scolaire ou academique", "event"),
        text("principal_name", "Responsable / recteur", "person"),
        capacity,
    };
    // The default option already supplies the level when nothing was chosen. This pair only comes
    // in when the field's value is still blank in profileData, for instance after a choice made of
    // spaces.
    c.fixedProfile = {{QStringLiteral("education_level"), level}};
    return c;
}

// Both required choices have a default, "asbl" and "hospital", so an untouched profile passes
// missing and is sent with these two values.
Config health()
{
    Config c;
    c.group = QStringLiteral("health");
    c.bannerIcon = QStringLiteral("local_hospital");
    c.bannerTitle = QStringLiteral("Profil sante");
    c.bannerSubtitle = QStringLiteral("Adapte aux hopitaux, cliniques, centres de sante ou ASBL.");
    c.nameLabel = QStringLiteral("Nom de la structure de sante *");
    c.legalNameLabel = QStringLiteral("Nom legal ou ASBL");
    c.registrationLabel = QStringLiteral("Autorisation sanitaire");
    c.taxIdLabel = QStringLiteral("ID fiscal si applicable");
    c.addressLabel = QStringLiteral("Adresse de la structure");
    c.phoneLabel = QStringLiteral("Telephone accueil / urgence");
    c.descriptionLabel = QStringLiteral("Services medicaux principaux");
    c.profileTitle = QStringLiteral("Informations sante");
    ProfileField specialties = text("specialties", "Specialites / services", "medical_services");
    specialties.lines = 2;
    ProfileField beds = text("bed_capacity", "Capacite lits", "bed");
    beds.numbers = true;
    c.profileFields = {
        choice("legal_form", "Forme juridique", "gavel", true, legalForms(), "asbl"),
        choice("facility_type", "Type de structure", "local_hospital", true, facilityTypes(), "hospital"),
        text("health_license_number", "Numero licence sanitaire", "badge"),
        text("health_zone", "Zone de sante", "map"),
        text("medical_director", "Directeur medical", "person"),
        specialties,
        beds,
    };
    return c;
}

// The form that requires the legal name. The administrative level is required too but has no
// default, so missing refuses it until an option is chosen; the authority must be typed.
Config publicInstitution()
{
    Config c;
    c.group = QStringLiteral("public_institution");
    c.bannerIcon = QStringLiteral("account_balance");
    c.bannerTitle = QStringLiteral("Profil institution publique");
    c.bannerSubtitle = QStringLiteral("Collecte tutelle, niveau administratif et code public.");
    c.nameLabel = QStringLiteral("Nom de l institution *");
    c.legalNameLabel = QStringLiteral("Denomination officielle");
    c.legalNameRequired = true;
    c.registrationLabel = QStringLiteral("Code administratif");
    c.showTaxId = false;
    c.addressLabel = QStringLiteral("Adresse administrative");
    c.phoneLabel = QStringLiteral("Telephone du service");
    c.descriptionLabel = QStringLiteral("Missions ou services publics");
    c.profileTitle = QStringLiteral("Informations institution publique");
    ProfileField services = text("services_offered", "Services proposes", "list");
    services.lines = 2;
    c.profileFields = {
        text("public_authority", "Ministere / autorite de tutelle", "account_balance", true),
        choice("administrative_level", "Niveau administratif", "layers", true, administrativeLevels()),
        text("administrative_code", "Code administratif", "pin"),
        text("service_area", "Zone couverte", "map"),
        text("manager_title", "Titre du responsable", "person"),
        services,
    };
    return c;
}

// Shared by "water" and "electricity", which differ in the icon and in the fixed service_area. The
// administrative level uses the same options as the public institution but is optional here, so it
// is left out of the body when not chosen.
Config publicService(const QString &type)
{
    Config c;
    c.group = QStringLiteral("service");
    c.bannerIcon = type == u"water" ? QStringLiteral("water_drop") : QStringLiteral("bolt");
    c.bannerTitle = QStringLiteral("Profil service public");
    c.bannerSubtitle = QStringLiteral("Adapte aux services eau, electricite et facturation.");
    c.nameLabel = QStringLiteral("Nom du service *");
    c.legalNameLabel = QStringLiteral("Denomination officielle");
    c.registrationLabel = QStringLiteral("Code operateur");
    c.showTaxId = false;
    c.addressLabel = QStringLiteral("Adresse du service");
    c.phoneLabel = QStringLiteral("Telephone support");
    c.descriptionLabel = QStringLiteral("Description du service");
    c.profileTitle = QStringLiteral("Informations service public");
    c.profileFields = {
        text("public_authority", "Autorite de tutelle", "account_balance", true),
        choice("administrative_level", "Niveau administratif", "layers", false, administrativeLevels()),
        text("service_area", "Type de service", "category"),
        text("operator_code", "Code operateur", "pin"),
        text("customer_reference_format", "Format reference client", "tag"),
    };
    // The type stands in for an empty service_area. For "water" with nothing typed, the profile
    // gets service_area "water"; with "Zone nord" typed, the typed text is kept.
    c.fixedProfile = {{QStringLiteral("service_area"), type}};
    return c;
}

// Hides the legal name and the registration number, so missing does not look at them and they need
// no labels. The approval number and the registration authority are profile fields here and end up
// under profile_data.
Config association()
{
    Config c;
    c.group = QStringLiteral("ngo");
    c.bannerIcon = QStringLiteral("volunteer_activism");
    c.bannerTitle = QStringLiteral("Profil ASBL / ONG");
    c.bannerSubtitle = QStringLiteral("Collecte agrement, domaine de mission et couverture.");
    c.nameLabel = QStringLiteral("Nom de l ASBL / ONG *");
    c.showLegalName = false;
    c.showRegistration = false;
    c.taxIdLabel = QStringLiteral("ID fiscal si applicable");
    c.addressLabel = QStringLiteral("Adresse du siege");
    c.phoneLabel = QStringLiteral("Telephone de contact");
    c.descriptionLabel = QStringLiteral("Mission et activites");
    c.profileTitle = QStringLiteral("Informations ASBL / ONG");
    c.profileFields = {
        choice("legal_form", "Forme juridique", "gavel", true, legalForms(), "asbl"),
        text("approval_number", "Numero agrement", "verified"),
        text("registration_authority", "Autorite d enregistrement", "account_balance"),
        text("mission_area", "Domaine de mission", "flag", true),
        text("coverage_area", "Zone d intervention", "map"),
        text("representative_name", "Representant legal", "person"),
    };
    return c;
}

// The form of "other" and of a type no branch of configFor knows. None of its profile fields is
// required and the legal form has no default, so a name alone passes missing and profile_data may
// be an empty object.
Config general()
{
    Config c;
    c.group = QStringLiteral("other");
    c.bannerIcon = QStringLiteral("business");
    c.bannerTitle = QStringLiteral("Profil general");
    c.bannerSubtitle = QStringLiteral("Collecte les informations minimales et un secteur.");
    c.nameLabel = QStringLiteral("Nom de l organisation *");
    c.legalNameLabel = QStringLiteral("Nom legal");
    c.registrationLabel = QStringLiteral("Numero d enregistrement");
    c.taxIdLabel = QStringLiteral("ID fiscal");
    c.addressLabel = QStringLiteral("Adresse");
    c.phoneLabel = QStringLiteral("Telephone de contact");
    c.descriptionLabel = QStringLiteral("Description");
    c.profileTitle = QStringLiteral("Informations complementaires");
    c.profileFields = {
        choice("legal_form", "Forme juridique", "gavel", false, legalForms()),
        text("registration_authority", "Autorite d enregistrement", "account_balance"),
        text("activity_sector", "Secteur d activite", "category"),
    };
    return c;
}

// Exact, case-sensitive comparison with the option values, not with their labels. It answers false
// for a text field, which has no options, so callers test for options first.
bool isOption(const ProfileField &field, const QString &value)
{
    for (const Option &option : field.options)
        if (option.value == value)
            return true;
    return false;
}

} // namespace

// The offered types in display order, built once on first use; the returned reference stays valid
// until the program ends. A type added here without a branch in configFor gets the general form.
const QList<Type> &types()
{
    static const QList<Type> list = {
        {"company", "Societe", "business"},
        {"shop", "Boutique", "storefront"},
        {"bar", "Bar / Restaurant", "local_bar"},
        {"supermarket", "Supermarche", "shopping_cart"},
        {"pharmacy", "Pharmacie", "local_pharmacy"},
        {"university", "Universite", "school"},
        {"preschool", "Ecole maternelle", "child_care"},
        {"primary_school", "Ecole primaire", "menu_book"},
        {"secondary_school", "Ecole secondaire", "school_outlined"},
        {"hospital", "Hopital / Clinique", "local_hospital"},
        {"public_institution", "Institution publique", "account_balance"},
        {"electricity", "Electricite", "bolt"},
        {"water", "Eau", "water_drop"},
        {"ngo", "ASBL / ONG", "volunteer_activism"},
        {"other", "Autre", "business_outlined"},
    };
    return list;
}

bool isKnownType(const QString &type)
{
    for (const Type &known : types())
        if (known.value == type)
            return true;
    return false;
}

// Compares exact values and never fails: an empty or unknown type falls through to the general
// form. Callers that must refuse such a type ask isKnownType themselves.
Config configFor(const QString &type)
{
    if (type == u"company")
        return commerce(QStringLiteral("private_company"));
    if (type == u"shop" || type == u"bar" || type == u"supermarket" || type == u"pharmacy")
        return commerce(QStringLiteral("sole_proprietorship"));
    if (type == u"preschool" || type == u"primary_school" || type == u"secondary_school" || type == u"university")
        return education(type);
    if (type == u"hospital")
        return health();
    if (type == u"public_institution")
        return publicInstitution();
    if (type == u"electricity" || type == u"water")
        return publicService(type);
    if (type == u"ngo")
        return association();
    return general();
}

// The common fields besides the name, in the order body adds them. The name is not listed because
// body sets it apart, even when it is empty.
const QStringList &commonKeys()
{
    static const QStringList keys = {"legal_name", "registration_number", "tax_id", "address", "city",
                                     "province", "contact_email", "contact_phone", "description"};
    return keys;
}

// The value of one field as it is both checked and sent. A text field is read from the texts, a
// choice from the choices and then from its default; an absent key counts as empty. With no choice
// made, legal_form of a hospital gives "asbl".
QString profileValue(const ProfileField &field, const QHash<QString, QString> &texts,
                     const QHash<QString, QString> &choices)
{
    if (field.options.isEmpty())
        return texts.value(field.key).trimmed();
    const QString chosen = choices.value(field.key);
    if (!chosen.isEmpty())
        return chosen.trimmed();
    return field.defaultOption.trimmed();
}

// Keeps only fields with a value, in the order of the form, so an empty optional field is absent
// from the object instead of being sent as an empty string.
OrderedJson profileData(const Config &config, const QHash<QString, QString> &texts,
                        const QHash<QString, QString> &choices)
{
    OrderedJson data = OrderedJson::object();
    for (const ProfileField &field : config.profileFields) {
        const QString value = profileValue(field, texts, choices);
        if (!value.isEmpty())
            data.set(field.key, OrderedJson(value));
    }
    // Runs after the fields because a fixed value only fills a gap: a key already set by the form
    // is not replaced.
    for (const auto &[key, value] : config.fixedProfile)
        if (!data.contains(key) && !value.isEmpty())
            data.set(key, OrderedJson(value));
    return data;
}

// The body for the given type, checked neither for a known type nor for required fields. For
// "shop" with the name " Chez Nous " and the city "Goma", it holds name "Chez Nous",
// organization_type "shop", city "Goma", and a profile_data with legal_form "sole_proprietorship".
OrderedJson body(const QString &type, const QHash<QString, QString> &common, const QHash<QString, QString> &texts,
                 const QHash<QString, QString> &choices)
{
    OrderedJson out = OrderedJson::object();
    out.set(QStringLiteral("name"), OrderedJson(common.value(QStringLiteral("name")).trimmed()));
    out.set(QStringLiteral("organization_type"), OrderedJson(type));
    // Whether a common key is sent depends on its trimmed text alone; the show flags of the Config
    // play no part here.
    for (const QString &key : commonKeys()) {
        const QString value = common.value(key).trimmed();
        if (!value.isEmpty())
            out.set(key, OrderedJson(value));
    }
    // Set even when no profile field has a value; it is then an empty object.
    out.set(QStringLiteral("profile_data"), profileData(configFor(type), texts, choices));
    return out;
}

// The refusals by field key; an empty result means nothing required is lacking. Common fields go
// by their own key, profile fields by "profile." and theirs, which keeps the two groups apart in
// one hash. For "public_institution" with nothing entered, the keys are name, legal_name,
// profile.public_authority and profile.administrative_level.
QHash<QString, QString> missing(const QString &type, const QHash<QString, QString> &common,
                                const QHash<QString, QString> &texts, const QHash<QString, QString> &choices)
{
    const Config config = configFor(type);
    QHash<QString, QString> out;
    const auto need = [&](const QString &key) {
        if (common.value(key).trimmed().isEmpty())
            out.insert(key, requiredText);
    };
    need(QStringLiteral("name"));
    // A required common field counts only while it is shown, so nobody is asked for a text the
    // form has no place for.
    if (config.showLegalName && config.legalNameRequired)
        need(QStringLiteral("legal_name"));
    if (config.showRegistration && config.registrationRequired)
        need(QStringLiteral("registration_number"));
    for (const ProfileField &field : config.profileFields) {
        if (!field.required)
            continue;
        const QString value = profileValue(field, texts, choices);
        // A required choice must also be one of its options: legal_form "sarl" is refused like an
        // empty one. The test for options comes first because isOption would turn down any typed
        // text. Optional fields were skipped above, so their choices are not compared with the
        // options.
        if (value.isEmpty() || (!field.options.isEmpty() && !isOption(field, value)))
            out.insert(QStringLiteral("profile.") + field.key, requiredText);
    }
    return out;
}

} // namespace OrganizationForm
