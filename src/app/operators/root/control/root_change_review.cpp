/*
 * Turns the payload of a proposed change into rows of French text to be examined before a
 * decision. build recognises the payload, by its residence content first and then by its format,
 * and returns a card with a layout, a title, a subtitle and, for some layouts, rows; what it does
 * not recognise becomes a field-by-field comparison. RootChangeReviewState keeps the card built
 * from its last payload, while the reset and fee policy states keep only the payload and compute
 * their rows on each read. Rows reach the view as plain maps through rowsJson. Unreadable input
 * gives an empty card, fewer rows or no review, not an error.
 */
#include "root_change_review.h"

#include "register_readers.h"
#include "foundation/shell/formatter.h"

#include "client/core/identifiers.h"
#include "client/json/ordered_json.h"

#include <QJsonDocument>
#include <QJsonValue>
#include <QLocale>
#include <QRegularExpression>

#include <cmath>

namespace {

using RootChangeReview::Card;
using RootChangeReview::Layout;
using RootChangeReview::Row;

bool isText(const QVariant &v)
{
    return v.typeId() == QMetaType::QString;
}

bool isMap(const QVariant &v)
{
    return v.typeId() == QMetaType::QVariantMap;
}

bool isBool(const QVariant &v)
{
    return v.typeId() == QMetaType::Bool;
}

// The text form of a value: a text as it is, a number as its shortest
// decimal, a boolean as true/false, a list or map as compact JSON; empty
// when absent.
QString textOf(const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        return {};
    if (isText(v))
        return v.toString();
    if (isBool(v))
        return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    // Numbers that come from JSON are often doubles, so a whole one is printed without a decimal
    // part: 250.0 gives "250" and 2.5 stays "2.5". The 1e15 bound keeps the cast to qint64 in
    // range and the value exact; the finite test comes first because infinity equals its own
    // floor.
    if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float) {
        const double d = v.toDouble();
        if (std::isfinite(d) && std::floor(d) == d && std::abs(d) < 1e15)
            return QString::number(qint64(d));
        return QString::number(d, 'f', QLocale::FloatingPointShortest);
    }
    // Integers and other simple types end here. Maps and lists are kept out by name so that they
    // reach the JSON form below.
    if (v.canConvert<QString>() && !isMap(v) && v.typeId() != QMetaType::QVariantList)
        return v.toString();
    const QJsonValue json = QJsonValue::fromVariant(v);
    if (json.isObject())
        return QString::fromUtf8(QJsonDocument(json.toObject()).toJson(QJsonDocument::Compact));
    if (json.isArray())
        return QString::fromUtf8(QJsonDocument(json.toArray()).toJson(QJsonDocument::Compact));
    return {};
}

// The base of the other text rows: bold and selectable start from it and change a single flag, so
// the rest of the row keeps its defaults.
Row text(const QString &t)
{
    Row row;
    row.text = t;
    return row;
}

Row bold(const QString &t)
{
    Row row = text(t);
    row.bold = true;
    return row;
}

Row selectable(const QString &t)
{
    Row row = text(t);
    row.selectable = true;
    return row;
}

// A row without text that only carries a vertical space, so that spacing travels in the same
// ordered list as the words.
Row gap(int points)
{
    Row row;
    row.gap = points;
    return row;
}

// Called only once canReviewVoteResidence has accepted the payload, which is why the booleans and
// the reason are read here without checks of their own.
Card residence(const QVariantMap &payload)
{
    const QVariantMap place = payload.value(QStringLiteral("residence")).toMap();
    QStringList parts;
    for (const char *key : {"city", "province", "country_code"}) {
        const QVariant v = place.value(QString::fromLatin1(key));
        // Blank or non-text parts are left out with their separator: a blank city with province
        // "Ituri" and country "CD" gives "Ituri · CD". A withdrawal can be accepted with no part
        // at all, and then reads "Domicile incomplet".
        if (isText(v) && !v.toString().trimmed().isEmpty())
            parts << v.toString().trimmed();
    }
    Card card;
    card.layout = Layout::residence;
    card.title = QStringLiteral("Examiner le domicile pour les scrutins");
    card.subtitle = parts.isEmpty() ? QStringLiteral("Domicile incomplet") : parts.join(QStringLiteral(" · "));
    card.rows << text(place.value(QStringLiteral("verified_before")).toBool()
                          ? QStringLiteral("Situation actuelle · Domicile vérifié")
                          : QStringLiteral("Situation actuelle · Domicile non vérifié"))
              << text(place.value(QStringLiteral("verify")).toBool() ? QStringLiteral("Proposition · Vérifier le domicile")
                                                                     : QStringLiteral("Proposition · Retirer la vérification"))
              << text(QStringLiteral("Motif · ") + payload.value(QStringLiteral("reason")).toString());
    return card;
}

Card payroll(const QVariantMap &payload)
{
    Card card;
    const QVariant termsValue = payload.value(QStringLiteral("terms"));
    // Without its terms there is nothing to examine: the card goes back as constructed, before any
    // title or layout is set.
    if (!isMap(termsValue))
        return card;
    const QVariantMap terms = termsValue.toMap();
    // Goes through textOf, so an amount sent as 250.0 is shown as 250 and a missing term leaves an
    // empty text in its line.
    auto term = [&](const char *key) { return textOf(terms.value(QString::fromLatin1(key))); };
    const QString operation = textOf(payload.value(QStringLiteral("operation")));
    card.layout = Layout::payroll;
    card.title = QStringLiteral("Vérifier le dossier de paie");
    card.subtitle = QStringLiteral("Personnel n°") + textOf(payload.value(QStringLiteral("user_number"))) + QStringLiteral(" · ")
        + textOf(payload.value(QStringLiteral("staff_role")));
    // The employee is named apart from the account paid: they may differ.
    if (const QString staff = textOf(payload.value(QStringLiteral("staff_name"))); !staff.isEmpty())
        card.rows << text(QStringLiteral("Employé · ") + staff);
    const QVariant previous = terms.value(QStringLiteral("previous"));
    // The current link is told whatever the operation is, so that a link or an unlink can be
    // compared with the account it replaces or removes.
    if (isMap(previous)) {
        const QVariantMap p = previous.toMap();
        card.rows << text(QStringLiteral("Rattachement actuel · ") + textOf(p.value(QStringLiteral("personal_name")))
                          + QStringLiteral(" · ") + textOf(p.value(QStringLiteral("personal_number"))));
    }
    // The operation decides which lines follow. A link shows the account, an unlink the
    // withdrawal, a cancel the period, the amount and the cancellation, and a salary the account,
    // the period, the amount and the paying account. Any other operation adds no line here.
    if (operation == u"link" || operation == u"salary")
        card.rows << text(QStringLiteral("Compte personnel vérifié · ") + term("personal_name") + QStringLiteral(" · ")
                          + term("personal_number"));
    if (operation == u"unlink")
        card.rows << text(QStringLiteral("Situation prévue · Retrait du rattachement"));
    if (operation == u"salary" || operation == u"cancel")
        card.rows << text(QStringLiteral("Période · ") + term("period_start") + QStringLiteral(" au ") + term("period_end"))
                  << text(QStringLiteral("Montant · ") + term("amount") + u' ' + term("currency"));
    if (operation == u"cancel")
        card.rows << text(QStringLiteral("Situation prévue · Paie annulée"));
    if (operation == u"salary")
        card.rows << text(QStringLiteral("Compte Paie Zorvane · ") + term("source_number"))
                  << text(QStringLiteral("Le débit sera autorisé séparément après examen du devis."));
    return card;
}

// Accepts a boolean true and also 1, as a number or as the text "1", since textOf gives both the
// same form. The text "true" is not a grant.
bool granted(const QVariant &v)
{
    return (isBool(v) && v.toBool()) || textOf(v) == u"1";
}

QString rightsText(const std::optional<QVariantMap> &rights)
{
    // No map means that there is no mandate; a map that grants nothing means a mandate without
    // rights. The two are worded differently.
    if (!rights)
        return QStringLiteral("Aucun mandat");
    QStringList words;
    if (granted(rights->value(QStringLiteral("can_view"))))
        words << QStringLiteral("Consultation");
    if (granted(rights->value(QStringLiteral("can_spend"))))
        words << QStringLiteral("Opérations");
    if (granted(rights->value(QStringLiteral("can_approve"))))
        words << QStringLiteral("Validation");
    return words.isEmpty() ? QStringLiteral("Aucun droit") : words.join(QStringLiteral(" · "));
}

// Keeps "not a map" apart from "an empty map", which a plain toMap would merge. rightsText depends
// on that difference.
std::optional<QVariantMap> mapIfMap(const QVariant &v)
{
    return isMap(v) ? std::optional<QVariantMap>(v.toMap()) : std::nullopt;
}

Card mandate(const QVariantMap &payload)
{
    const std::optional<QVariantMap> before = mapIfMap(payload.value(QStringLiteral("before")));
    const std::optional<QVariantMap> after = mapIfMap(payload.value(QStringLiteral("after")));
    const QVariantMap guard = mapIfMap(payload.value(QStringLiteral("account_guard"))).value_or(QVariantMap());
    Card card;
    card.layout = Layout::mandate;
    // Only "revoke" is titled as a withdrawal; any other operation, or none, is titled as an
    // assignment.
    card.title = textOf(payload.value(QStringLiteral("operation"))) == u"revoke" ? QStringLiteral("Retrait d’un mandat Zorvane")
                                                                                 : QStringLiteral("Affectation d’un agent Zorvane");
    const QVariant target = payload.value(QStringLiteral("target_email"));
    // The null test comes before textOf, which would turn an absent value into an empty text and
    // leave the subtitle blank. The account number and the expiry below follow the same pattern.
    card.subtitle = target.isValid() && !target.isNull() ? textOf(target) : QStringLiteral("Agent concerné");
    const QVariant number = guard.value(QStringLiteral("zorvane_account_number"));
    card.rows << text(QStringLiteral("Compte : ")
                      + (number.isValid() && !number.isNull() ? textOf(number) : QStringLiteral("Compte Zorvane sélectionné")))
              << gap(8) << text(QStringLiteral("Accès actuels : ") + rightsText(before))
              << text(QStringLiteral("Accès proposés : ") + rightsText(after));
    // The expiry belongs to the proposed mandate, so it is told only when there is one. A proposed
    // mandate without a date says so explicitly rather than dropping the line.
    if (after) {
        const QVariant expires = after->value(QStringLiteral("expires_at"));
        card.rows << text(QStringLiteral("Expiration UTC : ")
                          + (expires.isValid() && !expires.isNull() ? textOf(expires) : QStringLiteral("Sans date d’expiration")));
    }
    card.rows << text(QStringLiteral("Motif : ") + textOf(payload.value(QStringLiteral("reason")))) << gap(8)
              << text(QStringLiteral("Les accès sont modifiés uniquement après validation par un autre root actif."));
    return card;
}

// This catalogue does three jobs: it names the fields, it decides which ones a comparison shows,
// and its order is the order of the rows. A changed field that has no entry here is neither listed
// nor counted, so a new field to be reviewed needs its line here.
const QList<QPair<QString, QString>> &fieldLabels()
{
    static const QList<QPair<QString, QString>> labels = {
        {QStringLiteral("email"), QStringLiteral("E-mail")},
        {QStringLiteral("phone"), QStringLiteral("Téléphone")},
        {QStringLiteral("first_name"), QStringLiteral("Prénom")},
        {QStringLiteral("middle_name"), QStringLiteral("Deuxième prénom")},
        {QStringLiteral("last_name"), QStringLiteral("Nom")},
        {QStringLiteral("date_of_birth"), QStringLiteral("Date de naissance")},
        {QStringLiteral("gender"), QStringLiteral("Genre")},
        {QStringLiteral("occupation"), QStringLiteral("Profession")},
        {QStringLiteral("employer"), QStringLiteral("Employeur")},
        {QStringLiteral("address_line"), QStringLiteral("Adresse")},
        {QStringLiteral("commune"), QStringLiteral("Commune")},
        {QStringLiteral("city"), QStringLiteral("Ville")},
        {QStringLiteral("province"), QStringLiteral("Province")},
        {QStringLiteral("country"), QStringLiteral("Pays")},
        {QStringLiteral("user_type"), QStringLiteral("Rôle")},
        {QStringLiteral("tier_code"), QStringLiteral("Niveau du compte")},
        {QStringLiteral("is_active"), QStringLiteral("Accès actif")},
        {QStringLiteral("is_verified"), QStringLiteral("Compte vérifié")},
        {QStringLiteral("risk_score"), QStringLiteral("Score de risque")},
        {QStringLiteral("kyc_status"), QStringLiteral("Vérification")},
        {QStringLiteral("identity_document_type"), QStringLiteral("Type de pièce")},
        {QStringLiteral("identity_document_number"), QStringLiteral("Numéro de pièce")},
        {QStringLiteral("identity_document_country"), QStringLiteral("Pays de délivrance")},
        {QStringLiteral("identity_document_issued_at"), QStringLiteral("Date de délivrance")},
        {QStringLiteral("identity_document_expires_at"), QStringLiteral("Date d’expiration")},
        {QStringLiteral("bank_name"), QStringLiteral("Nom de la banque")},
        {QStringLiteral("country_code"), QStringLiteral("Code pays")},
        {QStringLiteral("legal_name"), QStringLiteral("Raison sociale")},
        {QStringLiteral("license_number"), QStringLiteral("Agrément")},
        {QStringLiteral("settlement_account_code"), QStringLiteral("Compte de règlement")},
        {QStringLiteral("swift_bic"), QStringLiteral("SWIFT / BIC")},
        {QStringLiteral("pool_account_iban"), QStringLiteral("IBAN")},
        {QStringLiteral("pool_account_usd"), QStringLiteral("Compte bancaire USD")},
        {QStringLiteral("pool_account_cdf"), QStringLiteral("Compte bancaire CDF")},
        {QStringLiteral("subscription_fee_monthly"), QStringLiteral("Abonnement mensuel")},
        {QStringLiteral("subscription_status"), QStringLiteral("Statut du partenariat")},
        {QStringLiteral("onboarding_fee_amount"), QStringLiteral("Frais de création")},
        {QStringLiteral("onboarding_fee_currency"), QStringLiteral("Devise des frais")},
        {QStringLiteral("zorvane_revenue_share_pct"), QStringLiteral("Part Zorvane (%)")},
        {QStringLiteral("contact_email"), QStringLiteral("E-mail de contact")},
        {QStringLiteral("contact_phone"), QStringLiteral("Téléphone de contact")},
        {QStringLiteral("website_url"), QStringLiteral("Site web")},
        {QStringLiteral("logo_url"), QStringLiteral("Logo")},
        {QStringLiteral("api_base_url"), QStringLiteral("Adresse API")},
        {QStringLiteral("api_auth_type"), QStringLiteral("Authentification API")},
        {QStringLiteral("certification_status"), QStringLiteral("Certification")},
        {QStringLiteral("certification_notes"), QStringLiteral("Notes de certification")},
        {QStringLiteral("branch_name"), QStringLiteral("Nom du guichet")},
        {QStringLiteral("bank_organization_id"), QStringLiteral("Organisation juridique de la banque")},
        {QStringLiteral("commission_account_id"), QStringLiteral("Compte bénéficiaire des commissions")},
        {QStringLiteral("commission_organization_id"), QStringLiteral("Organisation bénéficiaire validée")},
        {QStringLiteral("role"), QStringLiteral("Rôle bancaire")},
        {QStringLiteral("status"), QStringLiteral("Statut du commerce")},
        {QStringLiteral("branch_id"), QStringLiteral("Guichet bancaire")},
        {QStringLiteral("desk_type"), QStringLiteral("Type de guichet")},
        {QStringLiteral("profile_photo_path"), QStringLiteral("Photo de profil")},
        {QStringLiteral("identity_document_front_path"), QStringLiteral("Pièce d’identité — recto")},
        {QStringLiteral("identity_document_back_path"), QStringLiteral("Pièce d’identité — verso")},
        {QStringLiteral("passport_scan_path"), QStringLiteral("Passeport")},
        {QStringLiteral("onboarding_step"), QStringLiteral("Étape du profil")},
        {QStringLiteral("preferred_currency"), QStringLiteral("Devise préférée")},
        {QStringLiteral("notification_language"), QStringLiteral("Langue des notifications")},
    };
    return labels;
}

// The empty text for an unknown key is what comparison tests to leave a field out, so no catalogue
// entry may have an empty label.
QString labelOf(const QString &key)
{
    for (const auto &[field, label] : fieldLabels())
        if (field == key)
            return label;
    return {};
}

QString displayValue(const QVariant &v)
{
    // Booleans are taken before textOf, which would show them as "true" and "false".
    if (isBool(v))
        return v.toBool() ? QStringLiteral("Oui") : QStringLiteral("Non");
    // Trimming serves only the emptiness test: a value that is not blank is shown with the spaces
    // it was sent with, and a blank or absent one reads "Non renseigné".
    const QString t = textOf(v).trimmed();
    return t.isEmpty() ? QStringLiteral("Non renseigné") : textOf(v);
}

// The keys of a map in the order the service sent them.
QStringList orderedKeys(const QVariantMap &map, const QStringList &order)
{
    // Keys named in the given order come first, and only those the map holds: the order email,
    // phone with a map of city and phone gives phone, city.
    QStringList keys;
    for (const QString &key : order)
        if (map.contains(key))
            keys << key;
    // Keys that the order does not name are not lost: they follow in the map's own sorted order.
    for (auto it = map.cbegin(); it != map.cend(); ++it)
        if (!keys.contains(it.key()))
            keys << it.key();
    return keys;
}

Card comparison(const QVariantMap &payload, const QStringList &changeOrder)
{
    Card card;
    // A missing or wrongly typed side becomes an empty map. Without changes no card is made;
    // without the former values each field is still shown, with "Non renseigné" as its current
    // value.
    const QVariantMap changes = mapIfMap(payload.value(QStringLiteral("changes"))).value_or(QVariantMap());
    const QVariantMap before = mapIfMap(payload.value(QStringLiteral("before"))).value_or(QVariantMap());
    QStringList shown;
    // The fields are chosen before the title is written, because the title counts the ones shown
    // and not the ones sent.
    for (const QString &key : orderedKeys(changes, changeOrder))
        if (!labelOf(key).isEmpty())
            shown << key;
    // The card goes back as constructed when no field has a label, so a title announcing 0 changes
    // is never made.
    if (shown.isEmpty())
        return card;
    card.layout = Layout::comparison;
    // One field gives "1 information à modifier", three give "3 informations à modifier".
    card.title = QString::number(shown.size())
        + (shown.size() == 1 ? QStringLiteral(" information") : QStringLiteral(" informations")) + QStringLiteral(" à modifier");
    card.subtitle = QStringLiteral("Comparer les valeurs avant de décider");
    // A change of tier first says which account it concerns and what the tiers allow, as the field
    // rows below show only the two tier names.
    if (textOf(payload.value(QStringLiteral("kind"))) == u"account_tier") {
        const QVariant label = payload.value(QStringLiteral("account_label"));
        card.rows << text(label.isValid() && !label.isNull() ? textOf(label) : QStringLiteral("Compte Zorvane"))
                  << selectable(textOf(payload.value(QStringLiteral("account_number"))))
                  << text(QStringLiteral(
                         "Prestige · 100 000 000 USD. Elite · 1 000 000 000 USD. Divin · sans plafond de solde Zorvane."))
                  << gap(12);
    }
    for (const QString &key : shown) {
        // A tier is named as the catalogue names it (gold → Gold).
        auto shownValue = [&key](const QVariant &v) {
            QString t = displayValue(v);
            // The test for a non-blank text keeps at(0) in range and leaves the "Non renseigné"
            // fallback untouched. It runs on both sides, so gold to elite reads "Gold" then
            // "Elite".
            if (key == u"tier_code" && isText(v) && !v.toString().trimmed().isEmpty())
                t[0] = t.at(0).toUpper();
            return t;
        };
        // Each field takes a fixed group of rows: its label, the current value, then the proposed
        // one, which alone can be selected. The last gap separates it from the next field.
        card.rows << bold(labelOf(key)) << gap(4) << text(QStringLiteral("Actuel : ") + shownValue(before.value(key)))
                  << selectable(QStringLiteral("Proposé : ") + shownValue(changes.value(key))) << gap(16);
    }
    const QVariant reason = payload.value(QStringLiteral("reason"));
    // A blank reason gives no line, unlike the mandate's card, which writes its "Motif" line in
    // each case.
    if (isText(reason) && !reason.toString().trimmed().isEmpty())
        card.rows << text(QStringLiteral("Motif : ") + reason.toString());
    return card;
}

// A card with a title and no rows, for the layouts whose content is not written by build. For the
// reset plan, the rows come from prelaunchResetRows.
Card framed(Layout layout, const QString &title, const QString &subtitle)
{
    Card card;
    card.layout = layout;
    card.title = title;
    card.subtitle = subtitle;
    return card;
}

// true or 1 give true, false or 0 give false; anything else nothing.
std::optional<bool> policyFlag(const OrderedJson &v)
{
    if (v.isBool())
        return v.toBool();
    // The written form of the number is compared, so 2 or 0.5 gives nothing instead of being taken
    // as true.
    if (v.isNumber() && (v.numberText() == u"0" || v.numberText() == u"1"))
        return v.numberText() == u"1";
    return std::nullopt;
}

// Each map carries all four keys, whatever the kind of row, so a reader can tell a gap from a text
// without testing for missing keys.
QVariantList rowsJson(const QList<Row> &rows)
{
    QVariantList list;
    for (const Row &row : rows)
        list.append(QVariantMap{{QStringLiteral("text"), row.text},
                                {QStringLiteral("bold"), row.bold},
                                {QStringLiteral("selectable"), row.selectable},
                                {QStringLiteral("gap"), row.gap}});
    return list;
}

} // namespace

std::optional<CompanyFeePolicyReview> readCompanyFeePolicyReview(const QVariant &value)
{
    // Each refusal in this function gives no review at all: a policy is shown complete or not
    // shown.
    if (!isMap(value))
        return std::nullopt;
    // The value is carried over to OrderedJson because the strict register readers used below take
    // that type.
    const OrderedJson document = OrderedJson::fromQJson(QJsonValue::fromVariant(value));
    if (document.value(u"format").toString() != u"root-entity-change-v1"
        || document.value(u"kind").toString() != u"company_fee_policy")
        return std::nullopt;
    const OrderedJson before = document.value(u"before");
    const OrderedJson changes = document.value(u"changes");
    // Exactly two changes are accepted, and both enabled and effective_at are read below: a third
    // one would otherwise go unmentioned in the review. The former effective_at must be present,
    // though it may be null.
    if (!before.isObject() || !changes.isObject() || changes.members().size() != 2 || !before.contains(u"effective_at"))
        return std::nullopt;
    const std::optional<bool> previousFlag = policyFlag(before.value(u"enabled"));
    const std::optional<bool> proposedFlag = policyFlag(changes.value(u"enabled"));
    if (!previousFlag || !proposedFlag)
        return std::nullopt;
    try {
        CompanyFeePolicyReview review;
        // Null means that the former rule had no date, and the field stays unset. Any other value
        // must be a canonical UTC text, or the reader throws and the whole review is dropped.
        if (!before.value(u"effective_at").isNull())
            review.previousEffectiveAt = RegisterReaders::utc(before, u"effective_at");
        // The policy's enabled flag stands for the zero tariff: true reads "Tarif zéro" in
        // feePolicyRows and false "Tarification habituelle".
        review.previousZeroTariff = *previousFlag;
        review.proposedZeroTariff = *proposedFlag;
        review.proposedEffectiveAt = RegisterReaders::utc(changes, u"effective_at");
        review.reason = RegisterReaders::text(document, u"reason");
        return review;
    } catch (const JsonFormatError &) {
        // The readers say what was wrong in their exception; callers here learn only that there is
        // no review.
        return std::nullopt;
    }
}

QString formatAccountPolicyDate(const QDateTime &time)
{
    // The text holds no offset, so the place is written after it to tell which clock the time
    // belongs to.
    return Formatter::formatKinshasa(time.toUTC(), QStringLiteral("dd/MM/yyyy HH:mm")) + QStringLiteral(" (Kinshasa)");
}

// Tells whether a payload can be shown as a residence review: it needs its kind, a residence map,
// a reason that is not blank and two real booleans. build relies on this before calling residence,
// so a relaxed condition here also changes what that function may receive.
bool RootChangeReview::canReviewVoteResidence(const QVariant &value)
{
    if (!isMap(value))
        return false;
    const QVariantMap payload = value.toMap();
    const QVariant place = payload.value(QStringLiteral("residence"));
    const QVariant reason = payload.value(QStringLiteral("reason"));
    if (textOf(payload.value(QStringLiteral("kind"))) != u"vote_residence" || !isMap(place) || !isText(reason)
        || reason.toString().trimmed().isEmpty())
        return false;
    const QVariantMap r = place.toMap();
    const QVariant verify = r.value(QStringLiteral("verify"));
    if (!isBool(r.value(QStringLiteral("verified_before"))) || !isBool(verify))
        return false;
    // Verifying a residence needs a country and a province given as texts, while withdrawing a
    // verification needs neither: verify false passes even with no place at all.
    return !verify.toBool() || (isText(r.value(QStringLiteral("country_code"))) && isText(r.value(QStringLiteral("province"))));
}

RootChangeReview::Card RootChangeReview::build(const QVariantMap &payload)
{
    // Tested first because this review is known by its kind and content, not by its format. A
    // residence payload that fails the test goes on through the formats and may end as a
    // comparison.
    if (canReviewVoteResidence(payload))
        return residence(payload);
    const QString format = textOf(payload.value(QStringLiteral("format")));
    if (format == u"zorvane.revenue-activation.v3")
        return framed(Layout::revenueActivation, QStringLiteral("Vérifier l’activation des recettes"),
                      QStringLiteral("Comparer les comptes et les destinations"));
    if (format == u"zorvane.personnel-payroll.v1")
        return payroll(payload);
    if (format == u"zorvane.prelaunch-reset-approval.v3")
        return framed(Layout::prelaunchReset, QStringLiteral("Vérifier le plan de réinitialisation"),
                      QStringLiteral("Comparer la situation actuelle et la cible"));
    // The two reserved plans share one layout; their own headings are told apart later, from the
    // same format, by ReservedAccounts.
    if (format == u"reserved-financial-layout-approval-v1" || format == u"reserved-business-setup-approval-v1")
        return framed(Layout::reservedAccounts, QStringLiteral("Vérifier les comptes et les accès proposés"),
                      QStringLiteral("Comparer les titulaires et les conséquences avant de décider"));
    if (format == u"zorvane-account-mandate-v1")
        return mandate(payload);
    // QVariantMap sorts its keys: the catalogue's order stands in for the
    // order the service sent.
    QStringList order;
    for (const auto &[field, label] : fieldLabels())
        order << field;
    // The fallback for the formats not named above. It can still give an empty card: a company fee
    // policy changes only enabled and effective_at, which have no label, and is read through
    // CompanyFeePolicyReviewState instead.
    return comparison(payload, order);
}

QList<RootChangeReview::Row> RootChangeReview::prelaunchResetRows(const QVariantMap &payload)
{
    QList<Row> rows;
    const QVariant list = payload.value(QStringLiteral("before_after"));
    if (list.typeId() == QMetaType::QVariantList) {
        for (const QVariant &item : list.toList()) {
            if (!isMap(item))
                continue;
            const QVariantMap m = item.toMap();
            const QVariant label = m.value(QStringLiteral("label"));
            const QVariant before = m.value(QStringLiteral("before"));
            const QVariant after = m.value(QStringLiteral("after"));
            // An entry is shown only when its label and both situations are texts, so no row ever
            // sets a value against a blank. One that is incomplete is passed over and the next
            // ones are still read.
            if (!isText(label) || !isText(before) || !isText(after))
                continue;
            rows << bold(label.toString()) << text(QStringLiteral("Situation actuelle · ") + before.toString())
                 << text(QStringLiteral("Situation prévue · ") + after.toString()) << gap(12);
        }
    }
    // A SHA-256 digest written as 64 lowercase hexadecimal digits. In any other form, uppercase
    // included, neither the fingerprint nor its heading is shown.
    static const QRegularExpression digest(QRegularExpression::anchoredPattern(QStringLiteral("[a-f0-9]{64}")));
    const QVariant manifest = payload.value(QStringLiteral("manifest_sha256"));
    if (isText(manifest) && digest.match(manifest.toString()).hasMatch())
        rows << text(QStringLiteral("Empreinte du plan")) << selectable(manifest.toString());
    return rows;
}

QList<RootChangeReview::Row> RootChangeReview::feePolicyRows(const CompanyFeePolicyReview &review)
{
    auto tariff = [](bool zero) { return zero ? QStringLiteral("Tarif zéro") : QStringLiteral("Tarification habituelle"); };
    QList<Row> rows;
    rows << text(QStringLiteral("Règle précédente : ") + tariff(review.previousZeroTariff));
    // The former date is the only optional line: a review has four rows without it and five with
    // it, so the list is never empty.
    if (review.previousEffectiveAt)
        rows << text(QStringLiteral("Date précédente : ") + formatAccountPolicyDate(*review.previousEffectiveAt));
    rows << text(QStringLiteral("Règle proposée : ") + tariff(review.proposedZeroTariff))
         << text(QStringLiteral("Date d’effet proposée : ") + formatAccountPolicyDate(review.proposedEffectiveAt))
         << text(QStringLiteral("Motif : ") + review.reason);
    return rows;
}

RootChangeReviewState::RootChangeReviewState(QObject *parent)
    : QObject(parent)
{
}

void RootChangeReviewState::setPayload(const QVariantMap &payload)
{
    if (payload == payload_)
        return;
    payload_ = payload;
    // The card is built once per new payload and kept, as the title, the layout and the rows must
    // all come from the same reading. It is replaced before the signal, because listeners read it
    // at once.
    card_ = RootChangeReview::build(payload_);
    Q_EMIT changed();
}

QString RootChangeReviewState::layout() const
{
    // There is no default case, so a compiler can warn when a new layout has no name here. The
    // return after the switch covers a value outside the enumeration.
    switch (card_.layout) {
    case Layout::none:
        return QStringLiteral("none");
    case Layout::residence:
        return QStringLiteral("residence");
    case Layout::revenueActivation:
        return QStringLiteral("revenueActivation");
    case Layout::payroll:
        return QStringLiteral("payroll");
    case Layout::prelaunchReset:
        return QStringLiteral("prelaunchReset");
    case Layout::reservedAccounts:
        return QStringLiteral("reservedAccounts");
    case Layout::mandate:
        return QStringLiteral("mandate");
    case Layout::comparison:
        return QStringLiteral("comparison");
    }
    return QStringLiteral("none");
}

QVariantList RootChangeReviewState::rows() const
{
    // The maps are made again on each read from the kept card; the payload itself is not read
    // again.
    return rowsJson(card_.rows);
}

bool RootChangeReviewState::canReviewVoteResidence(const QVariant &value)
{
    return RootChangeReview::canReviewVoteResidence(value);
}

PrelaunchResetReviewState::PrelaunchResetReviewState(QObject *parent)
    : QObject(parent)
{
}

void PrelaunchResetReviewState::setPayload(const QVariantMap &payload)
{
    if (payload == payload_)
        return;
    payload_ = payload;
    // Nothing is built here, unlike in RootChangeReviewState: the signal only says that rows must
    // be read again, and rows does the work.
    Q_EMIT changed();
}

QVariantList PrelaunchResetReviewState::rows() const
{
    return rowsJson(RootChangeReview::prelaunchResetRows(payload_));
}

CompanyFeePolicyReviewState::CompanyFeePolicyReviewState(QObject *parent)
    : QObject(parent)
{
}

void CompanyFeePolicyReviewState::setPayload(const QVariantMap &payload)
{
    if (payload == payload_)
        return;
    payload_ = payload;
    Q_EMIT changed();
}

bool CompanyFeePolicyReviewState::readable() const
{
    // Runs the full strict reading and keeps only whether it succeeded, so it agrees with rows for
    // the same payload.
    return readCompanyFeePolicyReview(payload_).has_value();
}

QVariantList CompanyFeePolicyReviewState::rows() const
{
    const std::optional<CompanyFeePolicyReview> review = readCompanyFeePolicyReview(payload_);
    // An empty list means that the payload could not be read, since a readable policy gives at
    // least four rows.
    return review ? rowsJson(RootChangeReview::feePolicyRows(*review)) : QVariantList();
}
