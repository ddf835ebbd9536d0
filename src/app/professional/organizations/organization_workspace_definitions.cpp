// The payment definitions tab of the organization workspace: the fee
// categories, the definitions listed and the fee dialog.

#include "organization_detail_screen_state.h"
#include "professional/organizations/organization_workspace_tabs_internal.h"

// ---- payment definitions

QVariantList OrganizationDetailScreenState::feeCategories()
{
    return {
        QVariantMap{{"value", "school_fees"}, {"text", "Frais scolaires"}},
        QVariantMap{{"value", "academic_fees"}, {"text", "Frais academiques"}},
        QVariantMap{{"value", "tuition"}, {"text", "Minerval"}},
        QVariantMap{{"value", "registration"}, {"text", "Inscription"}},
        QVariantMap{{"value", "exam_fees"}, {"text", "Examens"}},
        QVariantMap{{"value", "library_fees"}, {"text", "Bibliotheque"}},
        QVariantMap{{"value", "uniform"}, {"text", "Uniforme"}},
        QVariantMap{{"value", "transport"}, {"text", "Transport"}},
        QVariantMap{{"value", "canteen"}, {"text", "Cantine"}},
        QVariantMap{{"value", "boarding"}, {"text", "Internat"}},
        QVariantMap{{"value", "activity_fee"}, {"text", "Activites"}},
        QVariantMap{{"value", "other"}, {"text", "Autre"}},
    };
}

// Both values returned here are in feeCategories(), so createFee() can fall back on this result
// without checking it again.
QString OrganizationDetailScreenState::defaultFeeCategory() const
{
    return isEducation() ? QStringLiteral("school_fees") : QStringLiteral("other");
}

QVariantList OrganizationDetailScreenState::definitionRows() const
{
    QVariantList out;
    // The holder keeps the definitions of one organisation at a time. Without the id comparison, a
    // page opened on another organisation would list the previous one's fees until its own are
    // loaded.
    if (!holder_ || holder_->paymentDefinitionsOrganizationId() != orgId_)
        return out;
    for (const OrderedJson &definition : holder_->paymentDefinitions()) {
        const QString currency = textOf(definition, u"currency");
        // An empty fixed_amount marks a free amount, shown with its minimum; a definition without
        // min_amount shows a minimum of 0. A fixed amount, when there is one, wins over any
        // minimum.
        const QString fixed = textOf(definition, u"fixed_amount");
        // The amounts in the French money form ("150,00 USD"), as every
        // other amount of the page, not as the service writes them.
        const QString line = fixed.isEmpty()
            ? QStringLiteral("Montant libre (min: ")
                + financialMoneyText(orText(textOf(definition, u"min_amount"), QStringLiteral("0")), currency) + u')'
            : QStringLiteral("Montant fixe : ") + financialMoneyText(fixed, currency);
        out.append(QVariantMap{{"definitionId", textOf(definition, u"definition_id")},
                               {"title", textOf(definition, u"title")},
                               {"subtitle", textOf(definition, u"description")},
                               {"active", truthy(definition, u"is_active", true)},
                               {"amountLine", line}});
    }
    return out;
}

QString OrganizationDetailScreenState::feeAmountRefusal(const QString &amountText)
{
    // The amount is optional, so a blank field passes; anything else must be readable by
    // normalizeMoneyInput(). An empty answer means accepted, and createFee() applies the same
    // check before sending.
    if (amountText.trimmed().isEmpty() || normalizeMoneyInput(amountText, true))
        return {};
    return QStringLiteral("Montant invalide");
}

void OrganizationDetailScreenState::createFee(const QString &name, const QString &category, const QString &amountText,
                                              const QString &currency, const QString &description)
{
    // creatingFee_ stays set until the running creation has answered, so a second press sends
    // nothing.
    if (creatingFee_ || !holder_ || orgId_.isEmpty() || !feeAmountRefusal(amountText).isEmpty())
        return;
    // The category arrives as free text and is matched against the offered values. An unknown one,
    // say "foo" in an organisation outside education, is sent as "other".
    bool known = false;
    for (const QVariant &choice : feeCategories())
        known = known || choice.toMap().value(QStringLiteral("value")).toString() == category;
    const QString chosen = known ? category : defaultFeeCategory();
    const QString trimmed = description.trimmed();
    // A blank description travels as nullopt rather than an empty string, and a currency other
    // than CDF becomes USD. The coroutine starts at this call, and dropping the Task object does
    // not cancel it.
    QCoro::Task<void> task = createFeeTask(
        chosen, name.trimmed(), trimmed.isEmpty() ? std::nullopt : std::optional<QString>(trimmed),
        parsedAmount(amountText), currency == u"CDF" ? QStringLiteral("CDF") : QStringLiteral("USD"),
        isEducationFeeCategory(chosen) ? std::optional<OrderedJson>(educationRequiredFields()) : std::nullopt);
    Q_UNUSED(task);
}

// The parameters are taken by value because the coroutine outlives createFee(), whose references
// are gone once it suspends.
QCoro::Task<void> OrganizationDetailScreenState::createFeeTask(QString category, QString title,
                                                               std::optional<QString> description,
                                                               std::optional<QString> amount, QString currency,
                                                               std::optional<OrderedJson> requiredFields)
{
    QPointer<OrganizationDetailScreenState> self(this);
    QPointer<OrganizationProvider> holder = holder_;
    // The id is fixed at the start: the page may move to another organisation while the service
    // answers.
    const QString id = orgId_;
    // Set before the first co_await, so that createFee() already refuses a second call during the
    // wait.
    creatingFee_ = true;
    Q_EMIT changed();
    bool created = false;
    try {
        created = co_await holder->createPaymentDefinition(id, category, title, description, amount, currency,
                                                           requiredFields);
        // The holder can be destroyed during the wait, hence the second look at it before the list
        // is read again.
        if (created && holder)
            co_await holder->loadPaymentDefinitions(id);
    } catch (...) {
        created = false;
    }
    // The screen may have been closed meanwhile; no member can be touched before this test.
    if (!self)
        co_return;
    // Cleared before the organisation is compared. The other way round, a change of organisation
    // during the wait would leave the form blocked.
    creatingFee_ = false;
    Q_EMIT changed();
    // The result is told only on the organisation it concerns.
    if (orgId_ != id)
        co_return;
    if (created)
        Q_EMIT notice(QStringLiteral("Frais ajoute"), false);
    else
        Q_EMIT notice(fallback(QStringLiteral("Creation impossible")), true);
}
