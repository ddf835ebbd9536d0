/*
 * Works out from the raw profile map how many identity checks are filled in and where the dossier
 * stands in its review. computeIdentityCompletion builds the checks that apply to this kind of
 * user, tests them against the map and keeps the failed ones in order; nextStep turns the first of
 * these into a label and a route. fromProfile reads stage, level and document types from a stored
 * profile, while pendingRoot builds the same record from a submission. The texts are derived from
 * that record alone, and the two summary functions flatten the results for the screens. Nothing is
 * remembered between calls.
 */
#include "foundation/auth/identity_review.h"

#include <QJsonValue>
#include <QLocale>

#include <cmath>
#include <vector>

namespace {

// One counted check. It is satisfied when all of its keys hold a value or, with anyOf, when at
// least one does. The first key stands for the check when it is missing, so the order of the keys
// matters.
struct IdentityCheck {
    QString label;
    QStringList keys;
    bool anyOf = false;
};

struct OriginField {
    const char *key;
    const char *label;
};

// Read by both completionRoute and computeIdentityCompletion, so an entry added here gets its
// check and its route together. The check appends " d’origine" to the label: "Pays" is shown as
// "Pays d’origine", apart from the plain "Pays" of the address.
constexpr OriginField originFields[] = {
    {"origin_country", "Pays"},
    {"origin_province", "Province"},
    {"origin_territory", "Territoire"},
    {"origin_chiefdom", "Chefferie"},
    {"origin_village", "Village"},
};

// Flattens a value to text for the emptiness test and the passport comparison. Null and undefined
// give an empty string.
QString valueText(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::String:
        return value.toString();
    case QJsonValue::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QJsonValue::Double:
        // The shortest digits that read back as the same number, without an exponent: 3.0 becomes
        // "3".
        return QString::number(value.toDouble(), 'f', QLocale::FloatingPointShortest);
    case QJsonValue::Array:
    case QJsonValue::Object:
        // The content is not looked at: a list or an object gives non-empty text and so counts as
        // filled.
        return QStringLiteral("[]");
    default:
        return QString();
    }
}

// A blank string is missing, but false and 0 are answers: they become "false" and "0" and count as
// filled.
bool hasValue(const QJsonValue &value)
{
    if (value.isNull() || value.isUndefined())
        return false;
    return !valueText(value).trimmed().isEmpty();
}

// Maps a missing key to the screen where it can be filled in. Keys no group claims, such as the
// identity_document_ ones, end at the /kyc route.
QString completionRoute(const QString &key)
{
    static const QStringList identity{QStringLiteral("first_name"), QStringLiteral("middle_name"),
                                      QStringLiteral("last_name"), QStringLiteral("date_of_birth"),
                                      QStringLiteral("gender")};
    static const QStringList contact{QStringLiteral("address_line"), QStringLiteral("commune"), QStringLiteral("city"),
                                     QStringLiteral("province"), QStringLiteral("country")};
    if (identity.contains(key))
        return QStringLiteral("/profile/edit?section=identity");
    if (contact.contains(key))
        return QStringLiteral("/profile/edit?section=contact");
    for (const OriginField &field : originFields) {
        if (key == QLatin1String(field.key))
            return QStringLiteral("/profile/edit?section=origins");
    }
    if (key == QLatin1String("occupation") || key == QLatin1String("employer"))
        return QStringLiteral("/profile/edit?section=activity");
    if (key == QLatin1String("profile_photo_path"))
        return QStringLiteral("/profile/edit?section=photo");
    if (key == QLatin1String("email"))
        return QStringLiteral("/profile/contact");
    if (key == QLatin1String("phone"))
        return QStringLiteral("/change-phone");
    return QStringLiteral("/kyc");
}

// Lets through only the exact spellings listed, case included; anything else, or a value that is
// not a string, becomes none. documentLabel has a wording for each of these, so a type added here
// needs one there too.
std::optional<QString> knownDocumentType(const QJsonValue &value)
{
    static const QStringList known{QStringLiteral("national_id"), QStringLiteral("id_card"),
                                   QStringLiteral("passport"),    QStringLiteral("voter_card"),
                                   QStringLiteral("driver_license"), QStringLiteral("drivers_license")};
    if (value.isString() && known.contains(value.toString()))
        return value.toString();
    return std::nullopt;
}

// The two spellings of the identity card and of the driving licence share one wording. An empty
// result tells description() to use the sentence that names no document.
QString documentLabel(const std::optional<QString> &type)
{
    if (!type)
        return {};
    if (*type == QLatin1String("national_id") || *type == QLatin1String("id_card"))
        return QStringLiteral("carte d’identité");
    if (*type == QLatin1String("passport"))
        return QStringLiteral("passeport");
    if (*type == QLatin1String("voter_card"))
        return QStringLiteral("carte d’électeur");
    if (*type == QLatin1String("driver_license") || *type == QLatin1String("drivers_license"))
        return QStringLiteral("permis de conduire");
    return {};
}

// Only a JSON number matches: 2 and 2.0 are level 2, the string "2" and 2.5 are not.
bool isLevel(const QJsonValue &value, int level)
{
    return value.isDouble() && value.toDouble() == double(level);
}

} // namespace

// Without checks the answer is 0, which also avoids dividing by zero. Otherwise it is rounded to
// the nearest whole: 5 of 12 is 41.67 and gives 42, 26 of 27 is 96.3 and gives 96.
int IdentityCompletion::percent() const
{
    if (total <= 0)
        return 0;
    return int(std::round(double(done) * 100.0 / double(total)));
}

std::optional<IdentityNextStep> IdentityCompletion::nextStep() const
{
    // The lists are tested as well as the counts, because first() needs a non-empty list and the
    // fields can be set by any caller.
    if (done >= total || missingLabels.isEmpty() || missingKeys.isEmpty())
        return std::nullopt;
    const QString &key = missingKeys.first();
    static const QStringList rootKeys{QStringLiteral("first_name"), QStringLiteral("last_name"), QStringLiteral("email"),
                                      QStringLiteral("phone"), QStringLiteral("profile_photo_path")};
    // A root user gets the plain edit page for these five keys: a missing phone leads a root to
    // /profile/edit and anyone else to /change-phone. The document keys of a root still go through
    // completionRoute.
    if (isRoot && rootKeys.contains(key))
        return IdentityNextStep{missingLabels.first(), QStringLiteral("/profile/edit")};
    return IdentityNextStep{missingLabels.first(), completionRoute(key)};
}

// Compares the next step instead of the missing lists, so two states that differ only further down
// those lists are the same here. The percentage and showProgress need no test of their own, since
// they follow from the compared fields.
bool IdentityCompletion::sameVisibleState(const IdentityCompletion &other) const
{
    return done == other.done && total == other.total && nextStep() == other.nextStep()
        && rootApproved == other.rootApproved;
}

IdentityCompletion computeIdentityCompletion(const std::optional<QJsonObject> &profile)
{
    // No profile is treated as an empty one: a non-root user with nothing filled in, 0 of 27.
    const QJsonObject map = profile.value_or(QJsonObject());
    IdentityCompletion result;
    // Comparing JSON values also compares their types: for the approval below, neither 1 nor the
    // string "true" counts as true.
    result.isRoot = map.value(QLatin1String("user_type")) == QJsonValue(QStringLiteral("root"));
    result.rootApproved = map.value(QLatin1String("kyc_root_approved")) == QJsonValue(true);
    const bool passport =
        valueText(map.value(QLatin1String("identity_document_type"))).trimmed() == QLatin1String("passport");
    const bool nonRoot = !result.isRoot;
    // Only a root who is already approved is spared the document checks.
    const bool documents = !(result.isRoot && result.rootApproved);

    std::vector<IdentityCheck> checks;
    // A check whose condition is false is left out entirely, so it weighs on neither the total nor
    // the percentage.
    auto add = [&](bool condition, const QString &label, QStringList keys, bool anyOf = false) {
        if (condition)
            checks.push_back(IdentityCheck{label, std::move(keys), anyOf});
    };
    // The order of these calls is the order in which nextStep proposes the gaps. They add up to 27
    // checks for a non-root user, 12 for a root not yet approved and 5 for an approved one; a
    // passport takes one off the first two, as it needs no back scan.
    add(true, QStringLiteral("Prénom"), {QStringLiteral("first_name")});
    add(nonRoot, QStringLiteral("Post-nom"), {QStringLiteral("middle_name")});
    add(true, QStringLiteral("Nom"), {QStringLiteral("last_name")});
    add(true, QStringLiteral("Email"), {QStringLiteral("email")});
    add(true, QStringLiteral("Téléphone"), {QStringLiteral("phone")});
    add(nonRoot, QStringLiteral("Date de naissance"), {QStringLiteral("date_of_birth")});
    add(nonRoot, QStringLiteral("Genre"), {QStringLiteral("gender")});
    add(nonRoot, QStringLiteral("Adresse"), {QStringLiteral("address_line")});
    add(nonRoot, QStringLiteral("Commune"), {QStringLiteral("commune")});
    add(nonRoot, QStringLiteral("Ville"), {QStringLiteral("city")});
    add(nonRoot, QStringLiteral("Province"), {QStringLiteral("province")});
    add(nonRoot, QStringLiteral("Pays"), {QStringLiteral("country")});
    add(nonRoot, QStringLiteral("Profession"), {QStringLiteral("occupation")});
    add(nonRoot, QStringLiteral("Employeur"), {QStringLiteral("employer")});
    for (const OriginField &field : originFields)
        add(nonRoot, QString::fromUtf8(field.label) + QStringLiteral(" d’origine"), {QString::fromLatin1(field.key)});
    add(documents, QStringLiteral("Type de pièce"), {QStringLiteral("identity_document_type")});
    add(documents, QStringLiteral("Numéro de pièce"), {QStringLiteral("identity_document_number")});
    add(documents, QStringLiteral("Pays de la pièce"), {QStringLiteral("identity_document_country")});
    add(documents, QStringLiteral("Date d'émission"), {QStringLiteral("identity_document_issued_at")});
    add(documents, QStringLiteral("Date d'expiration"), {QStringLiteral("identity_document_expires_at")});
    // Either scan is enough. With both absent, identity_document_front_path is the key reported.
    add(documents, QStringLiteral("Scan principal"),
        {QStringLiteral("identity_document_front_path"), QStringLiteral("passport_scan_path")}, true);
    add(documents && !passport, QStringLiteral("Scan verso"), {QStringLiteral("identity_document_back_path")});
    add(true, QStringLiteral("Photo identité"), {QStringLiteral("profile_photo_path")});

    for (const IdentityCheck &check : checks) {
        int filled = 0;
        for (const QString &key : check.keys) {
            if (hasValue(map.value(key)))
                ++filled;
        }
        const bool satisfied = check.anyOf ? filled > 0 : filled == check.keys.size();
        if (satisfied) {
            ++result.done;
        } else {
            // Both lists grow together, so the same index means the same check in each; nextStep
            // relies on this when it pairs the two first entries.
            result.missingLabels.append(check.label);
            result.missingKeys.append(check.keys.first());
        }
    }
    // Counted after the conditions were applied, so done plus the number of missing labels equals
    // the total.
    result.total = int(checks.size());
    return result;
}

// Reads the review from two places, the kyc_profile_request object and the kyc_status of the
// profile. A request that is pending, rejected or failed decides the stage by itself; only
// otherwise does the status count. A status that is absent or not listed then gives none.
std::optional<KycProfileReview> KycProfileReview::fromProfile(const QJsonObject &profile)
{
    const QJsonValue requestValue = profile.value(QLatin1String("kyc_profile_request"));
    // A request that is not an object becomes an empty one, so its status reads as an empty string
    // and its level and document type as missing.
    const QJsonObject request = requestValue.isObject() ? requestValue.toObject() : QJsonObject();
    const QJsonValue status = profile.value(QLatin1String("kyc_status"));
    const QString statusText = status.isString() ? status.toString() : QString();
    const bool root = profile.value(QLatin1String("user_type")) == QJsonValue(QStringLiteral("root"));
    const QString requestStatus = request.value(QLatin1String("status")).toString();
    const bool rootApplied = root && requestStatus == QLatin1String("applied");
    const QJsonValue verifiedValue = profile.value(QLatin1String("is_verified"));
    // The flag is accepted as true, as the number 1 or as the string "1".
    const bool verified = verifiedValue == QJsonValue(true) || isLevel(verifiedValue, 1)
        || verifiedValue == QJsonValue(QStringLiteral("1"));
    // For a root whose request was applied and who is verified, a status still at enhanced_pending
    // is read as identity_verified, which gives the verified stage. Without the verified flag it
    // stays pending, and the chain below turns that into needsCorrection.
    const QString effective = rootApplied && statusText == QLatin1String("enhanced_pending") && verified
        ? QStringLiteral("identity_verified")
        : statusText;

    static const QStringList pending{QStringLiteral("identity_pending"), QStringLiteral("enhanced_pending"),
                                     QStringLiteral("submitted"), QStringLiteral("pending"),
                                     QStringLiteral("under_review")};
    static const QStringList done{QStringLiteral("approved"), QStringLiteral("verified"),
                                  QStringLiteral("identity_verified"), QStringLiteral("enhanced_verified")};

    KycProfileReview review;
    // The order decides: a pending request gives rootApproval even when the status says approved.
    // An applied request matches neither of the first two tests and falls through to the status.
    if (requestStatus == QLatin1String("pending"))
        review.stage = KycReviewStage::rootApproval;
    else if (requestStatus == QLatin1String("rejected") || requestStatus == QLatin1String("failed"))
        review.stage = KycReviewStage::needsCorrection;
    else if (status.isString() && pending.contains(effective))
        review.stage = rootApplied ? KycReviewStage::needsCorrection : KycReviewStage::identityReview;
    else if (status.isString() && done.contains(effective))
        review.stage = KycReviewStage::verified;
    else if (status.isString() && effective == QLatin1String("rejected"))
        review.stage = KycReviewStage::needsCorrection;
    else
        return std::nullopt;

    // A root is shown at level 2 whatever the request says. For others the requested level counts
    // only while the request awaits approval or needs correction, and only if it is 2 or 3; after
    // that an enhanced status means 3 and the rest 2. So a non-root at enhanced_pending with no
    // request is in identityReview at level 3.
    const QJsonValue requestedLevel = request.value(QLatin1String("requested_level"));
    if (root)
        review.requestedLevel = 2;
    else if ((review.stage == KycReviewStage::rootApproval || review.stage == KycReviewStage::needsCorrection)
             && (isLevel(requestedLevel, 2) || isLevel(requestedLevel, 3)))
        review.requestedLevel = int(requestedLevel.toDouble());
    else if (statusText == QLatin1String("enhanced_pending") || statusText == QLatin1String("enhanced_verified"))
        review.requestedLevel = 3;
    else
        review.requestedLevel = 2;

    // The two types are kept apart because description() names the request's document while a
    // root's approval is awaited and the profile's document in the identityReview and verified
    // stages.
    review.identityDocumentType = knownDocumentType(profile.value(QLatin1String("identity_document_type")));
    review.requestDocumentType = knownDocumentType(request.value(QLatin1String("document_type")));
    return review;
}

// Builds the waiting state from the submission, without looking at a profile status. The level
// comes from the request if it is 2 or 3, and otherwise from fallbackLevel, which is taken
// unchecked.
KycProfileReview KycProfileReview::pendingRoot(const std::optional<KycProfileReview> &current,
                                               const std::optional<QString> &documentType,
                                               const std::optional<QJsonObject> &pendingRequest, int fallbackLevel)
{
    const QJsonObject request = pendingRequest.value_or(QJsonObject());
    const QJsonValue level = request.value(QLatin1String("requested_level"));
    KycProfileReview review;
    review.stage = KycReviewStage::rootApproval;
    review.requestedLevel = isLevel(level, 2) ? 2 : isLevel(level, 3) ? 3 : fallbackLevel;
    // The submission says nothing about the document already on the profile, so that one is
    // carried over from the current review.
    review.identityDocumentType = current ? current->identityDocumentType : std::nullopt;
    review.requestDocumentType = knownDocumentType(request.value(QLatin1String("document_type")));
    // The type in the request wins; the one passed in only fills a gap, and goes through the same
    // list of known types.
    if (!review.requestDocumentType && documentType)
        review.requestDocumentType = knownDocumentType(QJsonValue(*documentType));
    return review;
}

// Level 3 changes the wording only for identityReview and verified.
QString KycProfileReview::title() const
{
    switch (stage) {
    case KycReviewStage::rootApproval:
        return QStringLiteral("En attente d’un autre Root");
    case KycReviewStage::identityReview:
        return requestedLevel == 3 ? QStringLiteral("Vérification renforcée en cours")
                                   : QStringLiteral("Vérification en cours");
    case KycReviewStage::verified:
        return requestedLevel == 3 ? QStringLiteral("Identité vérifiée au niveau 3")
                                   : QStringLiteral("Identité vérifiée");
    case KycReviewStage::needsCorrection:
        return QStringLiteral("Dossier à reprendre");
    }
    return {};
}

// Names the document when its type has a wording: a passport awaiting approval reads "Pièce
// transmise — passeport." followed by what happens next.
QString KycProfileReview::description() const
{
    switch (stage) {
    case KycReviewStage::rootApproval: {
        const QString label = documentLabel(requestDocumentType);
        if (label.isEmpty())
            return QStringLiteral("Justificatifs reçus. Un autre Root doit vérifier la pièce et valider votre identité.");
        return QStringLiteral("Pièce transmise — ") + label
            + QStringLiteral(". Un autre Root doit la vérifier et valider votre identité.");
    }
    case KycReviewStage::identityReview: {
        const QString label = documentLabel(identityDocumentType);
        if (label.isEmpty())
            return QStringLiteral("Les justificatifs sont enregistrés. La vérification de l’identité est en cours.");
        return QStringLiteral("Pièce enregistrée — ") + label
            + QStringLiteral(". La vérification de l’identité est en cours.");
    }
    case KycReviewStage::verified: {
        const QString label = documentLabel(identityDocumentType);
        if (label.isEmpty())
            return QStringLiteral("Votre identité a été validée par Zorvane.");
        return QStringLiteral("Pièce enregistrée — ") + label + QLatin1Char('.');
    }
    case KycReviewStage::needsCorrection:
        return QStringLiteral("Vous pouvez soumettre un nouveau dossier.");
    }
    return {};
}

// Fixed words that do not follow the displayed French texts, so a title can be reworded without
// touching what compares stages.
QString KycProfileReview::stageKey() const
{
    switch (stage) {
    case KycReviewStage::rootApproval:
        return QStringLiteral("rootApproval");
    case KycReviewStage::identityReview:
        return QStringLiteral("identityReview");
    case KycReviewStage::verified:
        return QStringLiteral("verified");
    case KycReviewStage::needsCorrection:
        return QStringLiteral("needsCorrection");
    }
    return {};
}

QVariantMap identityCompletionSummary(const IdentityCompletion &completion)
{
    QVariantMap map{{QStringLiteral("done"), completion.done},
                    {QStringLiteral("total"), completion.total},
                    {QStringLiteral("percent"), completion.percent()},
                    {QStringLiteral("showProgress"), completion.showProgress()}};
    // Both keys are added together or not at all; a reader must expect them to be absent once
    // every check is done.
    if (const std::optional<IdentityNextStep> next = completion.nextStep()) {
        map.insert(QStringLiteral("nextLabel"), next->label);
        map.insert(QStringLiteral("nextRoute"), next->route);
    }
    return map;
}

// The document types are not passed on as such; they show only through the description.
QVariantMap kycReviewSummary(const KycProfileReview &review)
{
    return {{QStringLiteral("stage"), review.stageKey()},
            {QStringLiteral("level"), review.requestedLevel},
            {QStringLiteral("title"), review.title()},
            {QStringLiteral("description"), review.description()}};
}
