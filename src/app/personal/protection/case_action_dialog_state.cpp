/*
 * Turns the action, case flags and holder details set from outside into the dialog's texts and
 * visible fields, and checks the typed fields on submit. Derived texts are computed from the
 * current properties on each read, so the setters share one change signal. The typed user id,
 * reason, note and PIN are not stored: they arrive as arguments of submit, which keeps only the
 * error texts and passes the values on through a signal.
 */
#include "personal/protection/case_action_dialog_state.h"

#include "client/core/identifiers.h"
#include "personal/protection/protection_rules.h"

CaseActionDialogState::CaseActionDialogState(QObject *parent)
    : QObject(parent)
{
}

void CaseActionDialogState::setAction(const QString &action)
{
    // An unchanged value returns early, so bindings on the shared signal are not evaluated again
    // for nothing.
    if (action_ == action)
        return;
    action_ = action;
    Q_EMIT changed();
}

void CaseActionDialogState::setPinOnly(bool on)
{
    if (pinOnly_ == on)
        return;
    pinOnly_ = on;
    Q_EMIT changed();
}

void CaseActionDialogState::setDocumentsConfirmed(bool on)
{
    if (documentsConfirmed_ == on)
        return;
    documentsConfirmed_ = on;
    Q_EMIT changed();
}

void CaseActionDialogState::setUserId(const QString &id)
{
    if (userId_ == id)
        return;
    userId_ = id;
    Q_EMIT changed();
}

void CaseActionDialogState::setEmail(const QString &email)
{
    if (email_ == email)
        return;
    email_ = email;
    Q_EMIT changed();
}

void CaseActionDialogState::setMethod(const QString &method)
{
    // An empty method falls back to in_person, so the answer never carries an empty method.
    const QString value = method.isEmpty() ? QStringLiteral("in_person") : method;
    if (method_ == value)
        return;
    method_ = value;
    Q_EMIT changed();
}

void CaseActionDialogState::setConfirmed(bool on)
{
    if (confirmed_ == on)
        return;
    confirmed_ = on;
    Q_EMIT changed();
}

QString CaseActionDialogState::title() const
{
    if (action_ == u"freeze")
        return QStringLiteral("Geler les dépenses");
    if (action_ == u"verify")
        return QStringLiteral("Contrôler l’identité");
    if (action_ == u"pinRecovery")
        return QStringLiteral("PIN oublié");
    if (action_ == u"pinInPerson")
        return QStringLiteral("Contrôle en personne");
    // Any action not matched above ends here, which covers "release" but also an action that has
    // not been set yet.
    return QStringLiteral("Seconde validation");
}

QString CaseActionDialogState::holder() const
{
    return email_.isEmpty() ? userId_ : email_;
}

QString CaseActionDialogState::identityText() const
{
    if (!showMethod())
        return QString();
    // The in-person PIN action never gets this far because showMethod excludes it, so the first
    // text serves "pinRecovery" and the second serves "verify".
    return isPinRecovery()
        ? QStringLiteral("Vérifiez l’identité du titulaire en personne ou à partir de preuves KYC antérieures. "
                         "Renseignez la référence du contrôle conservé dans le dossier sécurisé.")
        : QStringLiteral("Vérifiez une identité indépendante du téléphone perdu. Un SMS, un nouveau contact ou un mot "
                         "de passe seul sont insuffisants. Renseignez la référence du contrôle conservé dans le dossier "
                         "sécurisé.");
}

bool CaseActionDialogState::showMethod() const
{
    // The method is asked only while it is still open. "verify" without confirmed documents shows
    // it; "pinRecovery" loses it once the documents are confirmed, and "pinInPerson" already names
    // the method.
    return needsIdentityEvidence() && !documentsConfirmed_ && !isInPerson();
}

QString CaseActionDialogState::releaseText() const
{
    if (action_ != u"release")
        return QString();
    return pinOnly_ ? QStringLiteral("Confirmez la vérification du dossier et la reprise par son titulaire. La reprise "
                                     "exige un Root indépendant et au moins 24 heures après le renouvellement du PIN.")
                    : QStringLiteral("Confirmez la vérification du dossier et la reprise sûre par son titulaire. Le "
                                     "serveur exige un responsable indépendant et un délai minimal de 24 heures. Les "
                                     "anciens tickets restent invalides.");
}

QString CaseActionDialogState::initialReason() const
{
    return documentsConfirmed_ ? QStringLiteral("PIN oublié · demande du titulaire") : QString();
}

QString CaseActionDialogState::noteLabel() const
{
    return needsIdentityEvidence() ? QStringLiteral("Référence de la preuve indépendante")
                                   : QStringLiteral("Motif et observations");
}

QString CaseActionDialogState::checkLabel() const
{
    // Must be tested before the evidence case: a PIN recovery with confirmed documents satisfies
    // both, and the operator then attests the match of the documents.
    if (documentsConfirmed_)
        return QStringLiteral("Je confirme la concordance des deux pièces pour ce titulaire.");
    if (needsIdentityEvidence())
        return QStringLiteral("J’ai effectivement contrôlé l’identité du titulaire.");
    return QStringLiteral("Je confirme cette action sur le compte concerné.");
}

QString CaseActionDialogState::mainLabel() const
{
    return isPinRecovery() ? QStringLiteral("Générer le jeton PIN") : QStringLiteral("Confirmer");
}

bool CaseActionDialogState::submit(const QString &userId, const QString &reason, const QString &note,
                                   const QString &pin)
{
    // Without the tick nothing is checked, and errors from an earlier attempt stay as they are.
    if (!confirmed_)
        return false;
    // Each error is recomputed before the decision to stop, so one press reports every failing
    // field and clears those since corrected. The user id is required for a freeze only.
    userIdError_ = isFreeze() && userId.trimmed().isEmpty() ? QStringLiteral("Choisissez le compte concerné.") : QString();
    // Cleared first because the check below is skipped for actions without a reason, which would
    // otherwise keep an old error and block the submit.
    reasonError_.clear();
    if (isPinRecovery()
        && (!ProtectionRules::hasReason(reason) || ProtectionRules::characterCount(reason) > reasonLimit))
        reasonError_ = QStringLiteral("Précisez le motif (10 caractères minimum).");
    // The upper limit follows the action: a note of 200 characters exceeds the 160 allowed for
    // "verify" but fits the 500 allowed for "freeze".
    noteError_ = !ProtectionRules::hasReason(note) || ProtectionRules::characterCount(note) > noteLimit()
        ? QStringLiteral("Précisez le contrôle ou le motif (10 caractères minimum).")
        : QString();
    pinError_ = isValidTransactionPin(pin) ? QString() : QStringLiteral("Saisissez votre PIN Zorvane à 4 chiffres.");
    Q_EMIT errorsChanged();
    if (!userIdError_.isEmpty() || !reasonError_.isEmpty() || !noteError_.isEmpty() || !pinError_.isEmpty())
        return false;
    // The user id and method are sent for every action, even when the dialog did not ask for them.
    // Texts are trimmed, while the PIN goes out exactly as typed.
    QVariantMap answer{
        {QStringLiteral("user_id"), userId.trimmed()},
        {QStringLiteral("note"), note.trimmed()},
        {QStringLiteral("method"), method_},
        {QStringLiteral("pin"), pin},
    };
    // Receivers find a reason key only for the two PIN actions.
    if (isPinRecovery())
        answer.insert(QStringLiteral("reason"), reason.trimmed());
    Q_EMIT accepted(answer);
    return true;
}
