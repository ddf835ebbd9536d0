/*
 * Computes an operator's view of a case from the JSON record, the viewer and the listed cases,
 * without keeping state or sending anything. The small readers normalise loose JSON values, the
 * predicates decide who may act, and card combines them into a map for display. Actions are only
 * named here; a note explains some of the cases where an action is withheld.
 */
#include "personal/protection/security_case_rules.h"

#include "foundation/shell/formatter.h"

namespace SecurityCaseRules {

namespace {

QVariantMap action(const QString &name, const QString &label)
{
    return QVariantMap{{QStringLiteral("action"), name}, {QStringLiteral("label"), label}};
}

QVariantMap detail(const QString &label, const QString &value)
{
    // An empty value shows as a dash, so the row stays in the card.
    return QVariantMap{{QStringLiteral("label"), label},
                       {QStringLiteral("value"), value.isEmpty() ? QStringLiteral("—") : value}};
}

bool flag(const QJsonObject &record, const char *key)
{
    // Only a JSON true counts; a missing key, 1 or "true" reads as false.
    return record.value(QLatin1String(key)) == QJsonValue(true);
}

} // namespace

QString text(const QJsonValue &value)
{
    // Identifiers may arrive as text or numbers, so 42 and "42" compare equal afterwards. Null,
    // missing values, arrays and objects become empty text.
    if (value.isString())
        return value.toString();
    if (value.isDouble() || value.isBool())
        return value.toVariant().toString();
    return QString();
}

QString caseState(const QJsonObject &record)
{
    // A non-null `state` wins even when it is empty; `status` serves only when `state` is missing
    // or null.
    if (record.contains(QLatin1String("state")) && !record.value(QLatin1String("state")).isNull())
        return text(record.value(QLatin1String("state")));
    return text(record.value(QLatin1String("status")));
}

bool isPinCase(const QJsonObject &record)
{
    return record.value(QLatin1String("recovery_mode")) == QJsonValue(QStringLiteral("pin_only"));
}

QString stateLabel(const QJsonObject &record)
{
    const QString state = caseState(record);
    const bool pin = isPinCase(record);
    if (state == u"requested")
        return QStringLiteral("PIN oublié · en attente de contrôle");
    if (state == u"frozen")
        return QStringLiteral("Dépenses gelées");
    if (state == u"identity_verified")
        return pin ? QStringLiteral("Identité vérifiée · PIN à renouveler")
                   : QStringLiteral("Identité vérifiée · codes à renouveler");
    if (state == u"credentials_reset")
        return pin ? QStringLiteral("PIN renouvelé · seconde validation")
                   : QStringLiteral("Codes renouvelés · seconde validation");
    if (state == u"released")
        return QStringLiteral("Protection levée");
    // An unknown state is shown as received rather than hidden.
    return state;
}

bool canRecoverPin(const Viewer &viewer, const QString &userId)
{
    // The empty-id test matters: an empty id would otherwise differ from the viewer's and pass as
    // another user.
    return viewer.role == AppRole::root && !userId.isEmpty() && userId != viewer.userId;
}

bool noneIn(const QJsonArray &cases, const QStringList &states)
{
    // Entries that are not objects are skipped, and an empty list gives true.
    for (const QJsonValue &entry : cases) {
        if (entry.isObject() && states.contains(caseState(entry.toObject())))
            return false;
    }
    return true;
}

bool offersPinReset(const Viewer &viewer, const QJsonArray &cases)
{
    // The reset concerns the page's user, so without a page user nothing is offered.
    if (viewer.pinRequests || !canRecoverPin(viewer, viewer.pageUserId))
        return false;
    for (const QJsonValue &entry : cases) {
        // Stricter than noneIn with chosen states: an unknown or empty state blocks the offer too.
        if (entry.isObject() && caseState(entry.toObject()) != u"released")
            return false;
    }
    return true;
}

QVariantMap card(const QJsonObject &record, const Viewer &viewer, const QJsonArray &cases)
{
    const QString user = text(record.value(QLatin1String("user_id")));
    const QString state = caseState(record);
    const bool pin = isPinCase(record);
    // This implies a PIN case, so the branches that test it need no further check of the kind.
    const bool requested = pin && state == u"requested";
    const bool enrolled = flag(record, "enrollment_identity_available");
    const bool submitted = flag(record, "submitted_identity_available");
    const QString openedBy = text(record.value(QLatin1String("opened_by")));
    const QString verifiedBy = text(record.value(QLatin1String("verified_by")));
    const bool comparedDocuments =
        record.value(QLatin1String("verification_method")) == QJsonValue(QStringLiteral("document_comparison"));

    QVariantMap out;
    const QString email = text(record.value(QLatin1String("email")));
    out.insert(QStringLiteral("title"), email.isEmpty() ? user : email);
    out.insert(QStringLiteral("stateLabel"), stateLabel(record));
    // The service's time in business time; a text that is not a time is
    // shown as given.
    const QString created = text(record.value(QLatin1String("created_at")));
    const QString createdShown = Formatter::formatKinshasaDateTime(Formatter::readServiceTime(created, Formatter::ZonelessTime::utc));
    // A missing time gives a dash, unreadable text is shown raw, and a readable one is shown
    // formatted.
    out.insert(QStringLiteral("openedText"),
               QStringLiteral("Ouvert le ")
                   + (created.isEmpty() ? QStringLiteral("—") : createdShown.isEmpty() ? created : createdShown));
    QString openedText = openedBy;
    // Without a recorded opener, the label is inferred from the case: a requested PIN case names
    // the holder, any other the holder's backup code.
    if (openedText.isEmpty())
        openedText = requested ? QStringLiteral("Titulaire") : QStringLiteral("Code de secours du titulaire");
    out.insert(QStringLiteral("details"),
               QVariantList{
                   detail(QStringLiteral("Dossier"), text(record.value(QLatin1String("case_id")))),
                   detail(QStringLiteral("Utilisateur"), user),
                   detail(QStringLiteral("Motif"), text(record.value(QLatin1String("reason")))),
                   detail(QStringLiteral("Ouvert par"), openedText),
                   detail(QStringLiteral("Identité contrôlée par"), verifiedBy),
                   detail(QStringLiteral("Preuve de contrôle"), text(record.value(QLatin1String("evidence_reference")))),
                   detail(QStringLiteral("Reprise au plus tôt"), text(record.value(QLatin1String("release_after")))),
               });

    QVariantList actions;
    QStringList notes;
    const bool recoverable = canRecoverPin(viewer, user);
    // Comparison needs both images: the reference from enrolment and the one submitted with the
    // request.
    const bool compare = requested && enrolled && submitted && recoverable;
    if (compare)
        actions.append(action(QStringLiteral("pinRecovery"), QStringLiteral("Comparer les pièces d’identité")));
    else if (requested && recoverable)
        notes.append(enrolled ? QStringLiteral("La pièce transmise est indisponible.")
                              : QStringLiteral("Aucune pièce d’identité de référence vérifiable au format image."));
    // The in-person route opens only without a reference image, on the page opened for this same
    // user. Another case that is frozen, verified or awaiting release blocks it; another merely
    // requested case does not.
    if (requested && !enrolled && !viewer.pinRequests && viewer.pageUserId == user && recoverable
        && noneIn(cases, {QStringLiteral("frozen"), QStringLiteral("identity_verified"), QStringLiteral("credentials_reset")}))
        actions.append(action(QStringLiteral("pinInPerson"), QStringLiteral("Confirmer un contrôle en personne")));
    // A holder is not offered verification of their own case. The same action name serves both
    // states; only the label changes.
    if (!pin && (state == u"frozen" || state == u"identity_verified") && user != viewer.userId)
        actions.append(action(QStringLiteral("verify"), state == u"frozen" ? QStringLiteral("Vérifier l’identité")
                                                                           : QStringLiteral("Vérifier et renouveler le jeton")));
    if (pin && state == u"identity_verified") {
        // After a document comparison, renewal belongs to the root who made it: if 7 verified the
        // case of user 3, root 9 gets the note instead. Other verification methods leave it open
        // to a root other than the holder.
        if (recoverable && (!comparedDocuments || verifiedBy == viewer.userId))
            actions.append(action(QStringLiteral("pinRecovery"), QStringLiteral("Renouveler le jeton PIN")));
        else if (comparedDocuments)
            notes.append(QStringLiteral("Le Root qui a comparé les pièces peut renouveler le jeton."));
    }
    if (state == u"credentials_reset") {
        // PIN cases need a root for the release; the others also accept a superadmin.
        const bool roleAllows =
            pin ? viewer.role == AppRole::root : (viewer.role == AppRole::superadmin || viewer.role == AppRole::root);
        // Second approval must come from someone new to the case. With holder 3, opener 5 and
        // verifier 7, root 9 may release, while root 7 sees the note. Ids are compared as text, as
        // normalised above.
        const bool independent = viewer.userId != user && viewer.userId != openedBy && viewer.userId != verifiedBy;
        if (roleAllows && independent)
            actions.append(action(QStringLiteral("release"), QStringLiteral("Valider la reprise des dépenses")));
        else
            notes.append(pin ? QStringLiteral("Un autre Root, distinct des intervenants du dossier et du titulaire, "
                                              "doit valider la reprise.")
                             : QStringLiteral("Un autre superadmin ou root, distinct des intervenants du dossier et du "
                                              "titulaire, doit valider la reprise."));
    }
    out.insert(QStringLiteral("actions"), actions);
    out.insert(QStringLiteral("notes"), notes);
    return out;
}

} // namespace SecurityCaseRules
