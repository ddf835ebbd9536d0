// What the structure activation panel reads from its state: the derived
// values of the structure, its quote and terms, and what the card shows.

#include "structure_activation_panel_state.h"
#include "professional/structures/structure_activation_panel_state_internal.h"

// ---- derived values

QString StructureActivationPanelState::agencyId() const
{
    return structure_.value(u"agency_id").scalarText();
}

QString StructureActivationPanelState::base() const
{
    return isCabine_ ? QStringLiteral("/v1/cabine") : QStringLiteral("/v1/agency");
}

// Either sign is enough: a completion time that isn't null, or the status "active". A null
// completion time counts as absent.
bool StructureActivationPanelState::completed() const
{
    const OrderedJson *at = structure_.find(u"activation_completed_at");
    return (at && !at->isNull()) || structure_.value(u"status").scalarText() == u"active";
}

// Joins the panel's own flag with that of the told outcome. The enabled checks below use this and
// not busy_ alone, so the card stays locked until both are finished.
bool StructureActivationPanelState::busy() const
{
    return busy_ || outcome_->busy();
}

bool StructureActivationPanelState::approved() const
{
    return StructureRules::dossierApproved(structure_);
}

// Only a completed structure can change tier. When no tier is recorded, the chosen one stands in
// for it and the comparison gives false: recorded "A" with "B" chosen is a change, nothing
// recorded with "B" chosen is not.
bool StructureActivationPanelState::changingTier() const
{
    if (!completed())
        return false;
    const OrderedJson *recorded = structure_.find(u"agency_tier_code");
    const QString tier = recorded && !recorded->isNull() ? recorded->scalarText() : tierCode_;
    return tier != tierCode_;
}

// A tier change takes precedence, so this and changingTier() are never true together. The flag
// must be a real boolean; a text "true" doesn't count.
bool StructureActivationPanelState::enrolling() const
{
    if (!completed() || changingTier())
        return false;
    const OrderedJson requirements = mapOf(structure_.find(u"requirements"));
    const OrderedJson *monthly = requirements.find(u"monthly_contract_required");
    return monthly && monthly->isBool() && monthly->toBool();
}

QString StructureActivationPanelState::quoteCurrency() const
{
    const QString currency = quote_ ? quote_->value(u"currency").scalarText() : QString();
    return currency.isEmpty() ? QStringLiteral("USD") : currency;
}

// Falls back in two steps: the currency of the terms, then that of the quote, then USD. Terms
// without a currency in a quote in EUR are therefore shown in EUR.
QString StructureActivationPanelState::termsCurrency() const
{
    const QString currency = terms().value(u"currency").scalarText();
    return currency.isEmpty() ? quoteCurrency() : currency;
}

// Without a quote this is an empty object, so callers can search it without testing quote_. It is
// returned by value: keep it in a named variable for as long as a pointer from find() is in use.
OrderedJson StructureActivationPanelState::source() const
{
    return quote_ ? mapOf(quote_->find(u"source")) : OrderedJson::object();
}

OrderedJson StructureActivationPanelState::terms() const
{
    return quote_ ? mapOf(quote_->find(u"monthly_terms")) : OrderedJson::object();
}

bool StructureActivationPanelState::monthlyIsZero() const
{
    const OrderedJson t = terms();
    return StructureRules::isZeroAmountText(activationAmount(t.find(u"monthly_amount")));
}

// Lists active money accounts whose spend permission is the boolean true and whose holder is the
// signed-in user or this structure. It is worked out again at each call, so a choice made earlier
// can stop being eligible when the accounts change.
QList<OrderedJson> StructureActivationPanelState::eligibleAccounts() const
{
    QList<OrderedJson> out;
    const QList<OrderedJson> all = context_.accounts ? context_.accounts() : QList<OrderedJson>();
    const QString actor = actorId_.value_or(QString());
    const QString structureId = agencyId();
    for (const OrderedJson &row : all) {
        const OrderedJson permissions = mapOf(row.find(u"permissions"));
        const OrderedJson *spend = permissions.find(u"spend");
        const QString holder = row.value(u"holder_id").scalarText();
        // The tests for an empty actor and an empty structure id matter: without them a row with
        // no holder would equal a missing id and be offered as a source.
        const bool ownedByUser = row.value(u"holder_type").scalarText() == u"user" && !actor.isEmpty() && holder == actor;
        const bool ownedByStructure = !structureId.isEmpty() && holder == structureId;
        if (row.value(u"product").scalarText() == u"money" && row.value(u"status").scalarText() == u"active" && spend
            && spend->isBool() && spend->toBool() && (ownedByUser || ownedByStructure))
            out.append(row);
    }
    return out;
}

// Looks the stored choice up in the current list, because having an id in sourceAccountId_ doesn't
// prove that the account can still pay.
bool StructureActivationPanelState::sourceEligible() const
{
    if (!sourceAccountId_)
        return false;
    for (const OrderedJson &row : eligibleAccounts())
        if (row.value(u"account_id").scalarText() == *sourceAccountId_)
            return true;
    return false;
}

// ---- what the card shows

QString StructureActivationPanelState::title() const
{
    if (enrolling())
        return QStringLiteral("Activer l’abonnement de la structure");
    if (changingTier())
        return QStringLiteral("Changer le niveau de la structure");
    return QStringLiteral("Activer le compte de la structure");
}

QString StructureActivationPanelState::explanation() const
{
    if (enrolling())
        return QStringLiteral("Le niveau existant est conservé. Le devis présente uniquement la mensualité acceptée, sans "
                              "refacturer l’activation ni le capital initial.");
    if (changingTier())
        return QStringLiteral("Le compte est déjà actif. Demandez un devis pour le nouveau niveau, puis acceptez ses frais "
                              "et sa mensualité avec votre PIN. Une baisse préserve la période déjà payée.");
    return QStringLiteral("1. Enregistrez gratuitement le dossier.  2. Root approuve les informations.  3. Vous acceptez le "
                          "devis et activez avec votre PIN.");
}

// The plain finished state: active, with neither a tier change nor a subscription left to accept.
bool StructureActivationPanelState::completedOnly() const
{
    return completed() && !changingTier() && !enrolling();
}

// Keeps the order of eligibleAccounts(), on which accountIndex() relies to point at the right
// entry.
QVariantList StructureActivationPanelState::accountChoices() const
{
    QVariantList out;
    for (const OrderedJson &row : eligibleAccounts())
        out.append(QVariantMap{{QStringLiteral("value"), row.value(u"account_id").scalarText()},
                               {QStringLiteral("text"), row.value(u"label").scalarText() + QStringLiteral(" · ")
                                                            + ZorvaneAccountNumber::format(row.value(u"zorvane_account_number").scalarText())}});
    return out;
}

// Gives -1 both when nothing is chosen and when the chosen account is no longer eligible.
int StructureActivationPanelState::accountIndex() const
{
    if (!sourceAccountId_)
        return -1;
    const QList<OrderedJson> eligible = eligibleAccounts();
    for (int i = 0; i < eligible.size(); ++i)
        if (eligible[i].value(u"account_id").scalarText() == *sourceAccountId_)
            return i;
    return -1;
}

// The account list is also locked while the accounts are loading; a missing accounts holder counts
// as not loading.
bool StructureActivationPanelState::accountsEnabled() const
{
    return !busy() && !(context_.holders.accounts && context_.holders.accounts->isLoading());
}

QString StructureActivationPanelState::beneficiaryText() const
{
    QString name = structure_.value(u"agency_name").scalarText();
    if (name.isEmpty())
        name = agencyId();
    return QStringLiteral("Compte bénéficiaire : ") + name + QStringLiteral(" · niveau ") + tierCode_;
}

QString StructureActivationPanelState::quoteButtonText() const
{
    return changingTier() ? QStringLiteral("Calculer le devis de changement") : QStringLiteral("Calculer le devis");
}

bool StructureActivationPanelState::quoteButtonEnabled() const
{
    return !busy() && sourceEligible();
}

// A quote shows only with a text quote_id and with both the source debit and the monthly amount
// readable, a dash from activationAmount meaning there is none. The consent and the main button
// depend on this, so an incomplete quote can't be confirmed.
bool StructureActivationPanelState::quoteShown() const
{
    if (!quote_)
        return false;
    const OrderedJson *id = quote_->find(u"quote_id");
    if (!id || !id->isString())
        return false;
    const OrderedJson s = source();
    const OrderedJson t = terms();
    return activationAmount(s.find(u"required_amount")) != u"—" && activationAmount(t.find(u"monthly_amount")) != u"—";
}

QVariantList StructureActivationPanelState::quoteLines() const
{
    QVariantList out;
    if (!quoteShown())
        return out;
    const QString currency = quoteCurrency();
    // These copies must live until the last line is added, since find() returns pointers into
    // them.
    const OrderedJson s = source();
    const OrderedJson t = terms();
    const OrderedJson zero = QStringLiteral("0.0000");
    // The funding fee is the one member with a default: when absent it is shown as 0.0000, while
    // the other lines pass their pointer on as found.
    const OrderedJson *fundingFee = quote_->find(u"funding_fee_amount");
    const auto line = [&](const QString &label, const OrderedJson *value) {
        out.append(QVariantMap{{QStringLiteral("label"), label}, {QStringLiteral("value"), activationMoney(value, currency)}});
    };
    line(QStringLiteral("Activation ponctuelle"), quote_->find(u"opening_fee_amount"));
    line(QStringLiteral("Changement de niveau"), quote_->find(u"tier_change_fee_amount"));
    line(QStringLiteral("Premier mois"), t.find(u"initial_monthly_amount"));
    line(QStringLiteral("Total des frais"), quote_->find(u"fees_total"));
    line(changingTier() ? QStringLiteral("Nouveau capital initial requis") : QStringLiteral("Capital initial après activation"),
         quote_->find(u"minimum_capital_amount"));
    line(QStringLiteral("Solde actuel de la structure"), quote_->find(u"agency_balance_before"));
    line(QStringLiteral("Alimentation nécessaire"), quote_->find(u"funding_amount"));
    line(QStringLiteral("Commission de financement"), fundingFee ? fundingFee : &zero);
    line(QStringLiteral("Débit du compte source"), s.find(u"required_amount"));
    line(QStringLiteral("Float utilisable après activation"), quote_->find(u"agency_balance_after"));
    return out;
}

// Empty unless the shown quote has change_mode "scheduled", which is also what makes
// mainButtonText() speak of programming a decrease.
QString StructureActivationPanelState::scheduledNote() const
{
    const OrderedJson t = terms();
    if (!quoteShown() || t.value(u"change_mode").scalarText() != u"scheduled")
        return QString();
    return QStringLiteral("Baisse à effet le ") + termsTime(t.value(u"scheduled_effective_at"))
        + QStringLiteral(" UTC. Aucune mensualité supplémentaire maintenant ; la période déjà payée reste valable.");
}

// A monthly amount of zero leaves nothing to accept, so the box is hidden and mainButtonEnabled()
// doesn't ask for it.
bool StructureActivationPanelState::consentVisible() const
{
    return quoteShown() && !monthlyIsZero();
}

QString StructureActivationPanelState::consentTitle() const
{
    const OrderedJson t = terms();
    // Uses the currency of the terms, which may differ from the one quoteLines() shows for the
    // quote.
    return QStringLiteral("J’accepte ") + activationMoney(t.find(u"monthly_amount"), termsCurrency())
        + QStringLiteral(" par mois sur le compte de cette structure.");
}

QString StructureActivationPanelState::consentSubtitle() const
{
    const OrderedJson t = terms();
    return QStringLiteral("Premier mois inclus ci-dessus, puis anniversaire mensuel. Prochaine échéance : ")
        + termsTime(t.value(u"next_due_at")) + QStringLiteral(" UTC. En cas d’impayé : aucun découvert.");
}

void StructureActivationPanelState::setConsent(bool value)
{
    // Consent is frozen while an operation runs and while an activation is pending, so it can't
    // change under a request that may be resumed.
    if (value == consent_ || busy() || pending_)
        return;
    consent_ = value;
    Q_EMIT changed();
}

// A pending activation comes first, whatever the tier or the subscription says, because the button
// then resumes that same activation instead of starting another.
QString StructureActivationPanelState::mainButtonText() const
{
    if (pending_)
        return QStringLiteral("Reprendre la même activation");
    if (changingTier())
        return terms().value(u"change_mode").scalarText() == u"scheduled" ? QStringLiteral("Programmer la baisse avec PIN")
                                                                           : QStringLiteral("Confirmer le changement avec PIN");
    if (enrolling())
        return QStringLiteral("Accepter l’abonnement avec PIN");
    return QStringLiteral("Confirmer et activer avec PIN");
}

bool StructureActivationPanelState::mainButtonEnabled() const
{
    if (busy())
        return false;
    // The order matters: resuming needs neither a shown quote nor consent, so this comes before
    // both tests. A fresh activation needs a complete quote, and consent as well unless the
    // monthly amount is zero.
    if (pending_)
        return true;
    if (!quoteShown())
        return false;
    return monthlyIsZero() || consent_;
}
