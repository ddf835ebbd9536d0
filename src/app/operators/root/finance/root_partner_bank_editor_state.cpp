/*
 * Holds the form that creates a partner bank or edits an existing one, with its texts kept by
 * field key. open() fills them from the record or from defaults, setText() and
 * chooseOrganization() change them, and body() validates them and builds what is sent. An edit
 * sends only the changed fields together with their former values, while a new bank is sent whole
 * as a draft. saveNow() sends the body and either closes the form, locks it while another root
 * must approve, or shows an error and keeps the input. Generation and session epoch keep late
 * answers and changed sessions away from the form.
 */
#include "root_partner_bank_editor_state.h"

#include "root_finance_rules.h"

#include "professional/bankdesk/partner_bank.h"
#include "client/core/wallet_exception.h"
#include "operators/root/workspace/root_provider.h"
#include "foundation/shell/money_input.h"

#include <QVariantMap>

using RootFinanceRules::SaveEnd;
using RootFinanceRules::awaitSave;
using RootFinanceRules::textOf;

namespace {

// This field is handled apart from the rest: it is chosen from a list, is left out of fields(),
// shows no error and is not sent for a new bank.
const QString organizationKey = QStringLiteral("bank_organization_id");

// The provisional flag changes the wording for the licence and the two pool accounts only; a key
// without a hint gets an empty string.
QString helperOf(const QString &key, bool provisional)
{
    if (key == u"license_number")
        return provisional ? QStringLiteral("Référence provisoire à remplacer après les accords.")
                           : QStringLiteral("Référence authentique uniquement, si applicable.");
    if (key == u"pool_account_usd")
        return provisional ? QStringLiteral("Référence provisoire à remplacer par le compte bancaire ouvert.")
                           : QStringLiteral("Numéro réel ouvert auprès de cette banque.");
    if (key == u"pool_account_cdf")
        return provisional ? QStringLiteral("Référence provisoire à remplacer par le compte bancaire ouvert.")
                           : QStringLiteral("Laisser vide si ce compte n’est pas encore ouvert.");
    if (key == u"api_auth_type")
        return QStringLiteral("Type uniquement : aucun mot de passe ni clé secrète.");
    if (key == organizationKey)
        return QStringLiteral("Choisissez l’organisation qui représente juridiquement cette banque. Un autre root doit "
                              "vérifier ce lien avant toute nouvelle affectation de commissions.");
    return QString();
}

} // namespace

RootPartnerBankEditorState::RootPartnerBankEditorState(QObject *parent)
    : QObject(parent)
{
    fieldRows_.setRows(fields());
    // The row model is refilled on each changed signal, so a change to texts or errors reaches the
    // fields only once changed is emitted.
    connect(this, &RootPartnerBankEditorState::changed, this, [this] { fieldRows_.setRows(fields()); });
}

RootPartnerBankEditorState::~RootPartnerBankEditorState()
{
    ++generation_;
}

void RootPartnerBankEditorState::open(std::optional<OrderedJson> record)
{
    root_ = RootProvider::current();
    epoch_ = root_ ? root_->sessionEpoch() : -1;
    // Must be set before the loop below, because initialValue() reads record_. An empty optional
    // means a new bank.
    record_ = std::move(record);
    ++generation_;
    texts_.clear();
    // Together with validateAll_ below, this makes a freshly opened form show no errors, even
    // where a required text is empty.
    touched_.clear();
    organizations_.clear();
    for (const RootFinanceRules::BankField &field : RootFinanceRules::bankFields()) {
        const QString key = QString::fromLatin1(field.key);
        texts_.insert(key, initialValue(key));
    }
    saving_ = pending_ = validateAll_ = false;
    loadingOrganizations_ = false;
    feedback_.clear();
    shown_ = true;
    Q_EMIT changed();
    // The organisation list is read only for an existing bank, since body() drops the link from a
    // new one.
    if (record_) {
        QCoro::Task<void> running = loadOrganizations();
        Q_UNUSED(running);
    }
}

QString RootPartnerBankEditorState::initialValue(const QString &key) const
{
    const RootFinanceRules::BankField *field = RootFinanceRules::bankField(key);
    if (record_) {
        const OrderedJson *value = record_->find(key);
        // Some records carry the bank's name under "name", which is used when "bank_name" is
        // missing or null.
        if ((!value || value->isNull()) && key == u"bank_name")
            value = record_->find(u"name");
        if (value && !value->isNull()) {
            // A fee or a share as a person types it ("250.0000" is "250").
            if (!field || field->integerDigits == 0)
                return value->scalarText();
            // A share is formatted as a plain decimal; the amounts below need a currency to be
            // formatted.
            if (key.endsWith(u"_pct"))
                return decimalForField(value->scalarText());
            const OrderedJson *currency = record_->find(u"onboarding_fee_currency");
            // Only the onboarding fee follows the record's own currency; other amounts, and a fee
            // whose currency is missing or not text, are formatted as USD.
            return amountForField(value->scalarText(), key == u"onboarding_fee_amount" && currency && currency->isString()
                                                           ? currency->toString() : QStringLiteral("USD"));
        }
    }
    // Reached for a new bank and for a record whose value is missing or null: the field's default
    // is shown.
    return field ? QString::fromUtf8(field->fallback) : QString();
}

QString RootPartnerBankEditorState::title() const
{
    return record_ ? QStringLiteral("Modifier le partenaire") : QStringLiteral("Nouveau partenaire");
}

QString RootPartnerBankEditorState::errorOf(const QString &key) const
{
    // A field stays without an error until it has been edited or a save has been tried.
    if (key == organizationKey || (!validateAll_ && !touched_.contains(key)))
        return QString();
    return RootFinanceRules::bankFieldError(key, texts_.value(key));
}

QVariantList RootPartnerBankEditorState::fields() const
{
    // A new bank has no record and so gets the ordinary hints, not the provisional ones.
    const bool provisional = record_ && PartnerBankRules::isProvisional(&*record_);
    QVariantList out;
    for (const RootFinanceRules::BankField &field : RootFinanceRules::bankFields()) {
        const QString key = QString::fromLatin1(field.key);
        if (key == organizationKey)
            continue;
        out.append(QVariantMap{{QStringLiteral("key"), key},
                               {QStringLiteral("label"), QString::fromUtf8(field.label)},
                               {QStringLiteral("text"), texts_.value(key)},
                               {QStringLiteral("error"), errorOf(key)},
                               {QStringLiteral("helper"), helperOf(key, provisional)},
                               {QStringLiteral("max"), field.max},
                               {QStringLiteral("decimal"), field.integerDigits > 0},
                               {QStringLiteral("email"), key == u"contact_email"},
                               {QStringLiteral("phone"), key == u"contact_phone"}});
    }
    return out;
}

QVariantList RootPartnerBankEditorState::organizations() const
{
    // Entry 0 has an empty value and stands for no link; choosing it clears the organisation.
    QVariantList out{QVariantMap{{QStringLiteral("text"), QStringLiteral("Aucune liaison validée")},
                                 {QStringLiteral("value"), QString()}}};
    const QString current = value(organizationKey);
    bool listed = false;
    for (const OrderedJson &organization : organizations_)
        listed = listed || textOf(organization, u"organization_id") == current;
    // The linked organisation may be absent from the list, for instance while it is loading or
    // when it is not active. It then gets an entry of its own, so the selection does not fall back
    // to "no link".
    if (!current.isEmpty() && !listed)
        out.append(QVariantMap{{QStringLiteral("text"), QStringLiteral("Organisation bancaire actuellement liée")},
                               {QStringLiteral("value"), current}});
    for (const OrderedJson &organization : organizations_) {
        QString name = textOf(organization, u"name");
        if (name.isEmpty())
            name = textOf(organization, u"business_name");
        out.append(QVariantMap{{QStringLiteral("text"), name.isEmpty() ? QStringLiteral("Organisation") : name},
                               {QStringLiteral("value"), textOf(organization, u"organization_id")}});
    }
    return out;
}

int RootPartnerBankEditorState::organizationIndex() const
{
    const QString current = value(organizationKey);
    const QVariantList entries = organizations();
    for (int i = 0; i < entries.size(); ++i)
        if (entries.at(i).toMap().value(QStringLiteral("value")).toString() == current)
            return i;
    // With no link the loop already stops at entry 0, whose value is empty, so this agrees with
    // the usual result.
    return 0;
}

QString RootPartnerBankEditorState::organizationHelper() const
{
    // The false has no effect, because the hint for the organisation is the same for both kinds of
    // bank.
    return loadingOrganizations_ ? QStringLiteral("Chargement des organisations…") : helperOf(organizationKey, false);
}

QVariantMap RootPartnerBankEditorState::bank() const
{
    return record_ ? record_->toQJson().toVariant().toMap() : QVariantMap();
}

void RootPartnerBankEditorState::setText(const QString &key, const QString &text)
{
    // Unknown keys are ignored, and the form is locked while a save is running or waiting for
    // approval.
    if (!RootFinanceRules::bankField(key) || saving_ || pending_)
        return;
    const QString before = errorOf(key);
    texts_.insert(key, text);
    touched_.insert(key);
    // The text is stored each time, but changed is emitted only when the error appears, goes or
    // differs. Typing within a valid field therefore does not rebuild the rows under the cursor.
    if (errorOf(key) != before)
        Q_EMIT changed();
}

void RootPartnerBankEditorState::chooseOrganization(int index)
{
    // The index counts the entries of organizations(), additions included: if the current link is
    // not in the registry it is entry 1, and the registry's own begin at 2.
    const QVariantList entries = organizations();
    if (index < 0 || index >= entries.size() || saving_ || pending_)
        return;
    texts_.insert(organizationKey, entries.at(index).toMap().value(QStringLiteral("value")).toString());
    Q_EMIT changed();
}

QCoro::Task<void> RootPartnerBankEditorState::loadOrganizations()
{
    if (!root_)
        co_return;
    QPointer<RootPartnerBankEditorState> self(this);
    QPointer<RootProvider> root = root_;
    // Copied, not raised: this read belongs to the opening that started it, and only another
    // opening, a dismissal or the destructor outdates it.
    const quint64 generation = generation_;
    loadingOrganizations_ = true;
    Q_EMIT changed();
    OrderedJson registry = OrderedJson::object();
    bool failed = false;
    try {
        QCoro::Task<OrderedJson> read = root->entities();
        registry = co_await std::move(read);
    } catch (const std::exception &) {
        failed = true;
    }
    // A form opened again meanwhile has its own read, so this one leaves the list and the loading
    // flag alone.
    if (!self || generation != generation_)
        co_return;
    // A failed read or a changed session leaves the list empty without a message; the current link
    // keeps its entry through organizations().
    if (!failed && root && root->sessionEpoch() == epoch_) {
        QList<OrderedJson> kept;
        // Both lists of the registry are merged, keeping entries that are active and have an
        // organisation id, since that id is the value to be stored.
        for (const char *list : {"commerces", "institutions"})
            for (const OrderedJson &item : RootFinanceRules::objectRows(registry, QString::fromLatin1(list)))
                if (!textOf(item, u"organization_id").isEmpty() && textOf(item, u"status") == u"active")
                    kept.append(item);
        organizations_ = kept;
    }
    loadingOrganizations_ = false;
    Q_EMIT changed();
}

std::optional<OrderedJson> RootPartnerBankEditorState::body()
{
    // From here on untouched fields show their errors too, which is why this builder is not const.
    validateAll_ = true;
    // One faulty field stops the whole save. feedback_ is left empty in this case, as the error
    // appears at the field.
    for (const RootFinanceRules::BankField &field : RootFinanceRules::bankFields())
        if (!errorOf(QString::fromLatin1(field.key)).isEmpty())
            return std::nullopt;
    OrderedJson body = OrderedJson::object();
    for (const RootFinanceRules::BankField &field : RootFinanceRules::bankFields()) {
        const QString key = QString::fromLatin1(field.key);
        body.set(key, OrderedJson(RootFinanceRules::bankFieldWire(key, texts_.value(key))));
    }
    if (!record_) {
        body.set(QStringLiteral("save_as_draft"), OrderedJson(true));
        // The link can be proposed only for a bank that already exists.
        body.remove(organizationKey);
        return body;
    }
    body.set(QStringLiteral("bank_id"), OrderedJson(textOf(*record_, u"bank_id")));
    // The former values are taken from "edit_values" when the record has that object, otherwise
    // from the record itself.
    const OrderedJson *editValues = record_->find(u"edit_values");
    const OrderedJson base = editValues && editValues->isObject() ? *editValues : *record_;
    OrderedJson expected = OrderedJson::object();
    for (const RootFinanceRules::BankField &field : RootFinanceRules::bankFields()) {
        const QString key = QString::fromLatin1(field.key);
        // Compared with the text the form was prefilled with, not the stored value: a stored
        // "250.0000" shown as "250" counts as unchanged and is not sent.
        if (value(key) == initialValue(key).trimmed()) {
            body.remove(key);
            continue;
        }
        const OrderedJson *was = base.find(key);
        if ((!was || was->isNull()) && key == u"bank_name")
            was = base.find(u"name");
        // The old value is copied as the record has it, not as the form shows it, and a missing
        // one becomes a default OrderedJson. If only the e-mail was edited, the body holds
        // contact_email, bank_id and an "expected" object with the old contact_email.
        expected.set(key, was ? *was : OrderedJson());
    }
    // No field differs, so nothing is sent and the user is told why.
    if (expected.members().empty()) {
        feedback_ = QStringLiteral("Aucune information n’a été modifiée.");
        return std::nullopt;
    }
    body.set(QStringLiteral("expected"), expected);
    return body;
}

void RootPartnerBankEditorState::save()
{
    QCoro::Task<void> running = saveNow();
    Q_UNUSED(running);
}

QCoro::Task<void> RootPartnerBankEditorState::saveNow()
{
    if (!shown_)
        co_return;
    // The record was read under another session, or there is no provider. The form stays open with
    // this message, and it takes a new open() to save again.
    if (!root_ || root_->sessionEpoch() != epoch_) {
        feedback_ = QStringLiteral("La session a changé. Rouvrez la fiche avant de proposer une modification.");
        Q_EMIT changed();
        co_return;
    }
    if (saving_ || pending_)
        co_return;
    feedback_.clear();
    std::optional<OrderedJson> sent = body();
    const bool sending = startSave(sent);
    // Emitted before leaving, so that field errors or the "nothing changed" message from body()
    // show up even when no request follows.
    Q_EMIT changed();
    if (!sending)
        co_return;
    QPointer<RootPartnerBankEditorState> self(this);
    QPointer<RootProvider> root = root_;
    const quint64 generation = generation_;
    // Decides between update and create: a form opened with a record updates it, one opened
    // without creates a bank.
    const bool editing = record_.has_value();
    QCoro::Task<SaveEnd> request = awaitSave(editing ? root->updatePartnerBank(*sent) : root->createPartnerBank(*sent));
    const SaveEnd end = co_await std::move(request);
    if (!answersOpening(self.data(), generation))
        co_return;
    saving_ = false;
    if (end.confirmed && !end.failed) {
        shown_ = false;
        Q_EMIT changed();
        Q_EMIT finished(true);
        co_return;
    }
    // Read only when the request did not fail. While pending_ is true the texts are locked and
    // another save is refused, until the form is opened again.
    pending_ = !end.failed && root && root->partnerBankActionRequiresApproval();
    if (pending_) {
        const std::optional<QString> message = root->partnerBankActionMessage();
        feedback_ = message && !message->isEmpty() ? *message
                                                   : QStringLiteral("Demande enregistrée, en attente de la validation d’un autre root.");
    } else {
        // After a failed request the provider's text is not used, as it may not belong to this
        // save; the general sentence is shown instead.
        const std::optional<QString> held = root && !end.failed ? root->partnerBankActionError() : std::nullopt;
        feedback_ = held && !held->isEmpty() ? *held
                                             : QStringLiteral("L’enregistrement n’a pas pu être confirmé. Vos saisies sont conservées.");
    }
    Q_EMIT changed();
}

void RootPartnerBankEditorState::dismiss()
{
    shown_ = false;
    // An answer still awaited is ignored from here on, and finished is not emitted.
    ++generation_;
    saving_ = false;
    Q_EMIT changed();
}
