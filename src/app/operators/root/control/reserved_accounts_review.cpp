/*
 * Turns a reserved-accounts plan, held as a loose map, into the French texts and entries of a
 * read-only review. The functions keep no state: each takes the whole plan, picks what it needs
 * and replaces what is missing with a fallback or leaves its line out. The plan's format chooses
 * between the two headings and introductions, while the counts, accounts and identities are read
 * the same way for both. ReservedAccountsReviewState holds the current plan and computes each text
 * again when it is read, so its one signal is enough to refresh them.
 */
#include "reserved_accounts_review.h"

#include "operators/root/workspace/root_records.h"

namespace {

// A key that is missing and a key sent as null both count as absent, so neither produces a line
// with an empty value.
bool present(const QVariantMap &map, const char *key)
{
    const QVariant value = map.value(QLatin1String(key));
    return value.isValid() && !value.isNull();
}

QString planText(const QVariantMap &map, const char *key, const QString &fallback = QString())
{
    return RootRecordRules::text(map.value(QLatin1String(key)), fallback);
}

// Strict on purpose of wording: only a real boolean true counts. A number 1 or a text "true" gives
// false, so a consequence is announced only when the plan states it as a boolean.
bool isTrue(const QVariantMap &map, const char *key)
{
    const QVariant value = map.value(QLatin1String(key));
    return value.typeId() == QMetaType::Bool && value.toBool();
}

// The two summaries are never merged. A review_summary that is a map wins even when empty;
// otherwise summary is taken, and toMap turns a missing or wrongly typed one into an empty map,
// which gives no counts and no identities.
QVariantMap summaryOf(const QVariantMap &plan)
{
    const QVariant review = plan.value(QStringLiteral("review_summary"));
    if (review.typeId() == QMetaType::QVariantMap)
        return review.toMap();
    return plan.value(QStringLiteral("summary")).toMap();
}

} // namespace

bool ReservedAccounts::isBusinessSetup(const QVariantMap &plan)
{
    // This exact format is the only one read as the business setup; a plan with any other format,
    // or none, gets the reorganisation's heading and introduction.
    return plan.value(QStringLiteral("format")).toString() == u"reserved-business-setup-approval-v1";
}

QString ReservedAccounts::heading(const QVariantMap &plan)
{
    return isBusinessSetup(plan) ? QStringLiteral("Cinq cabines Zorvane à Bunia")
                                 : QStringLiteral("Réorganisation des 1 000 comptes réservés");
}

QStringList ReservedAccounts::introduction(const QVariantMap &plan)
{
    if (isBusinessSetup(plan))
        return {QStringLiteral("Après seconde validation : cinq cabines en préparation, chacune avec son compte d’entreprise et son "
                               "agent en consultation. Le capital réel et l’activation restent nécessaires avant toute ouverture "
                               "au public.")};
    // The account ranges are fixed wording and are not computed from the plan: a change of the
    // layout has to be made here too.
    return {QStringLiteral("1–10 : comptes personnels Root · 11–26 : recettes Zorvane · 27–126 : agences bancaires Zorvane · "
                           "127–726 : cabines · 727–1000 : réserve. Les banques partenaires externes restent après 1001."),
            QStringLiteral("Le compte personnel n°3 est conservé avec son titulaire. L’approbation du plan précède son application "
                           "contrôlée ; elle ne déplace aucun fonds.")};
}

QStringList ReservedAccounts::summaryLines(const QVariantMap &plan)
{
    // The list sets both which counts are shown and their order; a summary key without an entry
    // here is not shown. The labels hold accented UTF-8 text, hence fromUtf8 below, while the keys
    // are plain ASCII and can be read as Latin-1.
    static const QList<QPair<const char *, const char *>> labels = {
        {"reference_changes", "Références de comptes modifiées"},
        {"ownership_changes", "Changements de titulaire"},
        {"controlled_reassignments", "Réaffectations contrôlées"},
        {"old_identities_to_disable", "Anciennes identités désactivées"},
        {"historical_sessions_to_revoke", "Sessions historiques révoquées"},
        {"owner_accesses_to_revoke", "Anciens accès propriétaire retirés"},
        {"banks_preserved", "Banques conservées"},
        {"bank_staff_preserved", "Affectations bancaires conservées"},
        {"bank_assignments_changed", "Affectations bancaires modifiées"},
        {"professional_identity_changes", "Identités professionnelles mises à jour"},
        {"cabines_pending_capital", "Cabines en attente de capital"},
        {"view_only_mandates", "Mandats de consultation"},
    };
    const QVariantMap summary = summaryOf(plan);
    QStringList lines;
    for (const auto &[key, label] : labels)
        if (summary.contains(QLatin1String(key)))
            lines << QString::fromUtf8(label) + QStringLiteral(" : ") + planText(summary, key);
    return lines;
}

QVariantList ReservedAccounts::accounts(const QVariantMap &plan)
{
    QVariantList out;
    for (const QVariant &value : RootRecordRules::listOfMaps(plan.value(QStringLiteral("before_after")))) {
        const QVariantMap entry = value.toMap();
        // Both holder lines are written for each account, so that an unchanged holder is said in
        // words; the lines after them appear only when their value is there.
        QStringList lines = {QStringLiteral("Titulaire actuel : ") + planText(entry, "old_holder_label", QStringLiteral("Inchangé")),
                             QStringLiteral("Titulaire proposé : ") + planText(entry, "new_holder_label", QStringLiteral("Inchangé"))};
        if (present(entry, "operator_user_number"))
            lines << QStringLiteral("Identité de l’agent : n°") + planText(entry, "operator_user_number");
        if (present(entry, "operator_history_sessions"))
            lines << QStringLiteral("Sessions historiques de l’agent révoquées : ") + planText(entry, "operator_history_sessions");
        const QVariant impactValue = entry.value(QStringLiteral("identity_impact"));
        // Anything but a map is skipped whole. Inside it, the two boolean consequences need a
        // literal true, while the session count needs only to be present, so a count of 0 is still
        // told.
        if (impactValue.typeId() == QMetaType::QVariantMap) {
            const QVariantMap impact = impactValue.toMap();
            if (isTrue(impact, "old_identity_deactivated"))
                lines << QStringLiteral("L’ancienne identité réservée sera désactivée.");
            if (isTrue(impact, "owner_access_revoked"))
                lines << QStringLiteral("L’ancien accès propriétaire sera retiré.");
            if (present(impact, "historical_session_count"))
                lines << QStringLiteral("Sessions historiques révoquées : ") + planText(impact, "historical_session_count");
        }
        // The subtitle sets the old number against the new one: 12 and 31 give "12 → 31", and a
        // missing side is passed a dash as its fallback.
        out.append(QVariantMap{
            {QStringLiteral("title"), planText(entry, "account_label", QStringLiteral("Compte"))},
            {QStringLiteral("subtitle"), planText(entry, "old_number", QStringLiteral("—")) + QStringLiteral(" → ")
                                             + planText(entry, "new_number", QStringLiteral("—"))},
            {QStringLiteral("lines"), lines},
        });
    }
    return out;
}

QVariantList ReservedAccounts::identities(const QVariantMap &plan)
{
    QVariantList out;
    // The identity changes live inside the chosen summary, unlike the accounts, which are read
    // from the top of the plan.
    for (const QVariant &value : RootRecordRules::listOfMaps(summaryOf(plan).value(QStringLiteral("identity_changes")))) {
        const QVariantMap change = value.toMap();
        // A side that is missing or is not a map becomes an empty one, so each role falls back to
        // "conservé" instead of dropping the entry.
        const QVariantMap before = change.value(QStringLiteral("before")).toMap();
        const QVariantMap after = change.value(QStringLiteral("after")).toMap();
        QStringList description = {
            QStringLiteral("Rôle : ") + planText(before, "role", QStringLiteral("conservé")) + QStringLiteral(" → ")
                + planText(after, "role", QStringLiteral("conservé")),
            QStringLiteral("Connexions actuelles révoquées : ") + (isTrue(change, "sessions_revoked") ? QStringLiteral("Oui") : QStringLiteral("Non")),
            QStringLiteral("Identité professionnelle : ") + (isTrue(after, "professional_agent") ? QStringLiteral("Oui") : QStringLiteral("Non")),
        };
        const QVariant active = after.value(QStringLiteral("is_active"));
        // Only an explicit false announces a disabled identity. A missing is_active says nothing,
        // whereas a missing sessions_revoked or professional_agent above reads as "Non".
        if (active.typeId() == QMetaType::Bool && !active.toBool())
            description << QStringLiteral("Ancienne identité désactivée");
        out.append(QVariantMap{{QStringLiteral("title"), QStringLiteral("Identité n°") + planText(change, "user_number", QStringLiteral("—"))},
                               {QStringLiteral("description"), description.join(u'\n')}});
    }
    return out;
}

QString ReservedAccounts::reasonLine(const QVariantMap &plan)
{
    // Without this test a plan that has no reason would still give a line holding the bare "Motif
    // : " prefix.
    if (!present(plan, "reason"))
        return QString();
    return QStringLiteral("Motif : ") + RootRecordRules::text(plan.value(QStringLiteral("reason")));
}

void ReservedAccountsReviewState::setPlan(const QVariantMap &plan)
{
    // Setting an equal plan again emits nothing, so the bindings on the derived texts are not
    // evaluated for no change. The new plan is stored before the signal, because its listeners
    // read the getters at once.
    if (plan == plan_)
        return;
    plan_ = plan;
    Q_EMIT changed();
}
