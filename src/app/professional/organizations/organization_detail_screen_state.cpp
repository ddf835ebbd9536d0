/*
 * Feeds the page of one organization from the app's provider and runs its edits, its closing and
 * its staff additions. The provider holds a single current organization, so the rows, title and
 * balances read it through organization(), which first compares its id with orgId_. A new id, the
 * page's return to the top and a provider reset lead to reload(), and the provider's changed
 * signal is passed on to the page. Writes are coroutines that nobody awaits: they watch their own
 * object through QPointer, report through notice, and raise busy_ or addingStaff_ to keep a second
 * one from starting.
 */
#include "organization_detail_screen_state.h"

#include "foundation/moneystep/money_step.h"

#include "foundation/auth/auth_provider.h"
#include "foundation/auth/pin_dialog.h"
#include "client/core/identifiers.h"
#include "organization_provider.h"
#include "organization_texts.h"
#include "foundation/shell/exact_money.h"
#include "foundation/shell/wallet_app.h"
#include "foundation/scanner/zorvane_qr_payload.h"

#include <QTimer>
#include <QUrl>

using namespace OrganizationTexts;

namespace {

// An empty value shows as "-", so the fixed rows of infoRows() keep their place when the service
// sends nothing for them.
QVariantMap row(const QString &label, const QString &value)
{
    return QVariantMap{{"label", label}, {"value", value.isEmpty() ? QStringLiteral("-") : value}};
}

// Pairs a JSON key with its French label. The pointers refer to UTF-16 literals, which live as
// long as the program, so a table of these owns nothing.
struct Label {
    const char16_t *key;
    const char16_t *label;
};

// The order here is the order of the fields in the edit form. editBody() sends these keys at the
// top level of the body, not inside profile_data, so each must be a member of the organization
// itself.
const Label baseFields[] = {
    {u"name", u"Nom"},         {u"legal_name", u"Nom legal"},    {u"registration_number", u"Enregistrement"},
    {u"tax_id", u"ID fiscal"}, {u"address", u"Adresse"},          {u"city", u"Ville"},
    {u"province", u"Province"}, {u"contact_email", u"Email"},     {u"contact_phone", u"Telephone"},
    {u"description", u"Description"},
};

// Labels for the members of profile_data, which come from the service and may hold keys unknown
// here. Such a key serves as its own label: "legal_form" gives "Forme juridique", while "some_key"
// comes back as "some_key".
QString profileFieldLabel(const QString &key)
{
    static const QHash<QString, QString> labels = {
        {"business_activity", "Activite principale"}, {"legal_form", "Forme juridique"},
        {"registration_authority", "Autorite enregistrement"}, {"operating_license_number", "Licence commerce"},
        {"tax_regime", "Regime fiscal"}, {"sales_channel", "Canal de vente"}, {"education_level", "Niveau"},
        {"school_code", "Code ecole"}, {"approval_number", "Numero agrement"}, {"parent_authority", "Tutelle"},
        {"academic_year", "Annee"}, {"principal_name", "Responsable"}, {"facility_type", "Type sante"},
        {"health_license_number", "Licence sanitaire"}, {"health_zone", "Zone de sante"},
        {"medical_director", "Directeur medical"}, {"public_authority", "Autorite de tutelle"},
        {"administrative_level", "Niveau administratif"}, {"administrative_code", "Code administratif"},
        {"service_area", "Zone couverte"}, {"mission_area", "Domaine mission"},
        {"coverage_area", "Zone intervention"}, {"representative_name", "Representant legal"},
    };
    return labels.value(key, key);
}

// Yields an empty object when the member is missing or of another type, so callers can read or
// walk the result without a test. For {"profile": null} and the key "profile" the result is {}.
OrderedJson objectMember(const OrderedJson &object, QStringView key)
{
    const OrderedJson *value = object.find(key);
    return value && value->isObject() ? *value : OrderedJson::object();
}

using OrganizationTexts::orText;

} // namespace

// Without a running app the holder is null. reload() and the readers below test for that and then
// give empty or default values.
OrganizationDetailScreenState::OrganizationDetailScreenState(QObject *parent)
    : OrganizationDetailScreenState(WalletApp::current()
                                        ? WalletApp::current()->holderAs<OrganizationProvider>(HolderSlot::organizations)
                                        : nullptr,
                                    parent)
{
}

OrganizationDetailScreenState::OrganizationDetailScreenState(OrganizationProvider *holder, QObject *parent)
    : QObject(parent)
    , holder_(holder)
{
    // The stored callback captures a guarded pointer instead of `this`, so it hands on null, not a
    // dangling address, once this object is gone.
    QPointer<QObject> where(this);
    pinAsk_ = [where](QString title, QString subtitle) {
        return askTransactionPin(where, std::move(title), std::move(subtitle), std::function<bool()>());
    };
    // Both outcomes are children of this object and are deleted with it.
    counterOutcome_ = new MoneyStepOutcome(this);
    withdrawalOutcome_ = new MoneyStepOutcome(this);
    if (WalletApp::current())
        auth_ = WalletApp::current()->authProvider();
    if (holder_) {
        connect(holder_, &OrganizationProvider::changed, this, &OrganizationDetailScreenState::changed);
        // The reload waits for the next turn of the event loop, so it starts after the provider's
        // signal has returned, and its conditions are tested at that later moment. A covered page
        // skips it, because setPageCurrent(true) reloads anyway when the page comes back.
        connect(holder_, &OrganizationProvider::wasReset, this, [this] {
            QTimer::singleShot(0, this, [this] {
                if (pageCurrent_ && !orgId_.isEmpty())
                    reload();
            });
        });
    }
    // After the first frame, once the route's id is set.
    QTimer::singleShot(0, this, [this] {
        // From here on setOrgId() and setPageCurrent() reload by themselves. Until then they only
        // store their value and signal it, so setting the route's id at creation does not cause a
        // second load beside this one.
        started_ = true;
        reload();
    });
}

OrganizationDetailScreenState::~OrganizationDetailScreenState() = default;

void OrganizationDetailScreenState::setOrgId(const QString &id)
{
    if (orgId_ == id)
        return;
    // The id is stored before the signal: when the page reads again, organization() already
    // rejects the previous record, and no data of the old organization appears under the new id.
    orgId_ = id;
    Q_EMIT changed();
    if (started_)
        reload();
}

void OrganizationDetailScreenState::setPageCurrent(bool current)
{
    // Repeating the same state does not load again; only the step from covered to current does.
    if (pageCurrent_ == current)
        return;
    pageCurrent_ = current;
    Q_EMIT changed();
    // Back on top after a page that moved its money (the payroll, a
    // withdrawal, the cash points' invoices): the balance and the movements
    // are read again together, so that the list adds up to the balance.
    if (current && started_)
        reload();
}

// The provider's current organization may be one that another page asked for, so it counts only
// when its organization_id equals orgId_. With orgId_ "A" while the provider holds "B", the result
// is empty and so is infoRows(). New readers should go through this method and not ask the
// provider directly.
std::optional<OrderedJson> OrganizationDetailScreenState::organization() const
{
    if (!holder_ || orgId_.isEmpty())
        return std::nullopt;
    const std::optional<OrderedJson> &current = holder_->currentOrganization();
    if (!current || textOf(*current, u"organization_id") != orgId_)
        return std::nullopt;
    return current;
}

QString OrganizationDetailScreenState::title() const
{
    const std::optional<OrderedJson> org = organization();
    return org ? orText(textOf(*org, u"name"), QStringLiteral("Organisation")) : QStringLiteral("Organisation");
}

bool OrganizationDetailScreenState::showInfoError() const
{
    // The error stands in for missing data only: once the organization is there, a list that
    // failed does not replace it, and during a load an earlier message is held back.
    return holder_ && !hasOrganization() && holder_->errorMessage() && !holder_->isLoading();
}

QString OrganizationDetailScreenState::errorText() const
{
    // The missing id is tested first, because reload() asks the provider for nothing in that case,
    // and the provider would have no message to explain the empty page.
    if (orgId_.isEmpty())
        return QStringLiteral("Organisation invalide");
    return holder_ ? holder_->errorText() : QString();
}

QVariantList OrganizationDetailScreenState::infoRows() const
{
    QVariantList out;
    const std::optional<OrderedJson> org = organization();
    if (!org)
        return out;
    // A missing type counts as "company" and, below, a missing status as "pending", before either
    // is turned into its label.
    const QString type = orText(textOf(*org, u"organization_type"), QStringLiteral("company"));
    out.append(row(QStringLiteral("Type"), workspaceTypeLabel(type)));
    out.append(row(QStringLiteral("Statut"),
                   workspaceStatusLabel(orText(textOf(*org, u"status"), QStringLiteral("pending")))));
    // The account number and the rejection reason get a row only when they are present. The other
    // rows appear in any case.
    const QString number = textOf(*org, ZorvaneAccountNumber::jsonKey);
    if (!number.isEmpty())
        out.append(row(QStringLiteral("Compte Zorvane"), ZorvaneAccountNumber::format(number)));
    const QString rejection = textOf(*org, u"rejection_reason");
    if (!rejection.isEmpty())
        out.append(row(QStringLiteral("Motif rejet"), rejection));
    out.append(row(QStringLiteral("Nom légal"), textOf(*org, u"legal_name")));
    out.append(row(QStringLiteral("Enregistrement"), textOf(*org, u"registration_number")));
    out.append(row(QStringLiteral("ID fiscal"), textOf(*org, u"tax_id")));
    // The city is joined without a test, the province only when there is one. Address "Av. 1",
    // city "Goma" and no province give "Av. 1, Goma"; with the province "Nord-Kivu" the text ends
    // in ", Nord-Kivu".
    QString address = orText(textOf(*org, u"address"), QStringLiteral("-")) + QStringLiteral(", ")
        + textOf(*org, u"city");
    const QString province = textOf(*org, u"province");
    if (!province.isEmpty())
        address += QStringLiteral(", ") + province;
    out.append(row(QStringLiteral("Adresse"), address));
    out.append(row(QStringLiteral("Email"), textOf(*org, u"contact_email")));
    out.append(row(QStringLiteral("Téléphone"), textOf(*org, u"contact_phone")));
    out.append(row(QStringLiteral("Description"), textOf(*org, u"description")));
    return out;
}

QVariantList OrganizationDetailScreenState::profileRows() const
{
    QVariantList out;
    const std::optional<OrderedJson> org = organization();
    if (!org)
        return out;
    const OrderedJson *profileValue = org->find(u"profile");
    if (!profileValue || !profileValue->isObject())
        return out;
    const OrderedJson profile = *profileValue;
    QSet<QString> seen;
    // Drops empty values and exact repeats. Label and value are compared together, since two keys
    // may share a label: principal_name and manager_name both show as "Responsable", so the same
    // person in both gives one row, and two different people give two.
    const auto add = [&out, &seen](const QString &label, const QString &value) {
        if (value.isEmpty() || seen.contains(label + u'\n' + value))
            return;
        seen.insert(label + u'\n' + value);
        out.append(QVariantMap{{"label", label}, {"value", value}});
    };
    add(QStringLiteral("Categorie"), profileTypeLabel(textOf(profile, u"profile_type")));
    add(QStringLiteral("Forme juridique"), profileValueLabel(textOf(profile, u"legal_form")));
    add(QStringLiteral("Autorite"), textOf(profile, u"public_authority"));
    add(QStringLiteral("Niveau administratif"), profileValueLabel(textOf(profile, u"administrative_level")));
    add(QStringLiteral("Secteur / mission"), textOf(profile, u"activity_sector"));
    add(QStringLiteral("Zone couverte"), textOf(profile, u"service_area"));
    add(QStringLiteral("Agrement"), textOf(profile, u"approval_number"));
    add(QStringLiteral("Licence"), textOf(profile, u"license_number"));
    add(QStringLiteral("Regime fiscal"), textOf(profile, u"tax_regime"));
    add(QStringLiteral("Niveau education"), profileValueLabel(textOf(profile, u"education_level")));
    add(QStringLiteral("Annee"), textOf(profile, u"academic_year"));
    add(QStringLiteral("Type sante"), profileValueLabel(textOf(profile, u"facility_type")));
    add(QStringLiteral("Zone de sante"), textOf(profile, u"health_zone"));
    const OrderedJson data = objectMember(profile, u"profile_data");
    static const Label dataRows[] = {
        {u"business_activity", u"Activite principale"}, {u"registration_authority", u"Autorite enregistrement"},
        {u"operating_license_number", u"Licence commerce"}, {u"sales_channel", u"Canal de vente"},
        {u"school_code", u"Code ecole"}, {u"parent_authority", u"Tutelle"}, {u"principal_name", u"Responsable"},
        {u"student_capacity", u"Capacite etudiants"}, {u"health_license_number", u"Licence sanitaire"},
        {u"medical_director", u"Directeur medical"}, {u"specialties", u"Specialites"},
        {u"bed_capacity", u"Capacite lits"}, {u"administrative_code", u"Code administratif"},
        {u"manager_title", u"Titre responsable"}, {u"services_offered", u"Services"},
        {u"operator_code", u"Code operateur"}, {u"customer_reference_format", u"Format reference client"},
        {u"mission_area", u"Domaine mission"}, {u"coverage_area", u"Zone intervention"},
        {u"representative_name", u"Representant legal"}, {u"activity_sector", u"Secteur activite"},
        {u"manager_name", u"Responsable"},
    };
    // The table covers schools, health facilities, shops and others at once; add() leaves out the
    // entries whose text is empty, so no choice by organization type is needed.
    for (const Label &entry : dataRows)
        add(QString::fromUtf16(entry.label), profileValueLabel(textOf(data, QStringView(entry.key))));
    return out;
}

QString OrganizationDetailScreenState::balanceUsd() const
{
    // The amount stays text from the record to financialMoneyText(), with no floating-point step
    // here that could round it. A missing balance shows as zero, and so does an organization that
    // is not loaded yet, so a zero alone does not prove an empty account.
    const std::optional<OrderedJson> org = organization();
    return financialMoneyText(org ? orText(textOf(*org, u"balance_usd"), QStringLiteral("0")) : QStringLiteral("0"), u"USD");
}

QString OrganizationDetailScreenState::balanceCdf() const
{
    const std::optional<OrderedJson> org = organization();
    return financialMoneyText(org ? orText(textOf(*org, u"balance_cdf"), QStringLiteral("0")) : QStringLiteral("0"), u"CDF");
}

bool OrganizationDetailScreenState::isEducation() const
{
    // False until the organization is loaded, even when the id belongs to a school.
    const std::optional<OrderedJson> org = organization();
    return org && OrganizationTexts::isEducationType(textOf(*org, u"organization_type"));
}

bool OrganizationDetailScreenState::listLoading() const
{
    return holder_ && holder_->isLoading();
}

// The values are the commands act() understands. A new entry needs a branch there too, or choosing
// it does nothing.
QVariantList OrganizationDetailScreenState::menuEntries() const
{
    return {
        QVariantMap{{"value", "edit"}, {"label", "Modifier"}},
        QVariantMap{{"value", "publication"}, {"label", "Publication"}},
        QVariantMap{{"value", "payroll"}, {"label", "Paie groupée"}},
        QVariantMap{{"value", "cabine-invoices"}, {"label", "Factures à régler en cabine"}},
        QVariantMap{{"value", "collection-space"}, {"label", "Espace collecte"}},
        QVariantMap{{"value", "targeted-vouchers"}, {"label", "Bons ciblés"}},
        QVariantMap{{"value", "close"}, {"label", "Fermer"}},
    };
}

QString OrganizationDetailScreenState::routeTo(const QString &rest) const
{
    // The id is percent-encoded so that a slash or a question mark in it cannot split the route:
    // the id "a/b" with "payroll" gives "/organizations/a%2Fb/payroll".
    return QStringLiteral("/organizations/") + QString::fromUtf8(QUrl::toPercentEncoding(orgId_)) + u'/' + rest;
}

void OrganizationDetailScreenState::act(const QString &value)
{
    // Editing and publication need the loaded record, while the fee, the closing and the
    // organization's own routes need only an id. An action whose condition fails, or an unknown
    // value, is ignored without a notice.
    if (value == u"edit") {
        if (hasOrganization())
            Q_EMIT editRequested();
    } else if (value == u"publication") {
        if (hasOrganization())
            Q_EMIT publicationRequested();
    } else if (value == u"fee") {
        if (!orgId_.isEmpty())
            Q_EMIT feeRequested();
    } else if (value == u"close") {
        if (!orgId_.isEmpty())
            Q_EMIT closeRequested();
    } else if (value == u"targeted-vouchers") {
        // This route names no organization, so it needs no id.
        Q_EMIT navigate(QStringLiteral("/targeted-vouchers"));
    } else if (value == u"payroll" || value == u"cabine-invoices" || value == u"collection-space") {
        if (!orgId_.isEmpty())
            Q_EMIT navigate(routeTo(value));
    }
}

void OrganizationDetailScreenState::reload()
{
    // With no provider or no id there is nothing to fetch, but the signal still lets the page read
    // errorText() again.
    if (!holder_ || orgId_.isEmpty()) {
        Q_EMIT changed();
        return;
    }
    // A QCoro task starts at once and keeps running when its Task object is dropped, so leaving
    // this scope does not cancel the load.
    QCoro::Task<void> loading = loadWorkspace();
    Q_UNUSED(loading);
}

QCoro::Task<void> OrganizationDetailScreenState::loadWorkspace()
{
    // After the first wait the coroutine works only with these two locals. They stay usable if the
    // page is destroyed, or moves to another id, while the answers are still under way.
    QPointer<OrganizationProvider> holder = holder_;
    const QString id = orgId_;
    co_await holder->getOrganization(id);
    if (!holder)
        co_return;
    // The five lists together; each keeps its failure to itself.
    QCoro::Task<void> staff = holder->loadStaff(id);
    QCoro::Task<void> movements = holder->loadOrgTransactions(id);
    QCoro::Task<void> definitions = holder->loadPaymentDefinitions(id);
    QCoro::Task<void> documents = holder->loadDocuments(id);
    QCoro::Task<void> events = holder->loadValidationEvents(id);
    // All five are already running, so awaiting them one after another takes about as long as the
    // slowest, not the sum of them.
    co_await std::move(staff);
    co_await std::move(movements);
    co_await std::move(definitions);
    co_await std::move(documents);
    co_await std::move(events);
    if (!holder)
        co_return;
    // The provider may have moved to another organization during the waits, so its id is compared
    // with the requested one before its type decides. A school goes on to its counter payments;
    // any other type ends here.
    const std::optional<OrderedJson> &org = holder->currentOrganization();
    const bool education = org && textOf(*org, u"organization_id") == id
        && OrganizationTexts::isEducationType(textOf(*org, u"organization_type"));
    if (education)
        co_await holder->loadAcademicCounterPayments(id);
}

QVariantList OrganizationDetailScreenState::editFields() const
{
    QVariantList out;
    const std::optional<OrderedJson> org = organization();
    if (!org)
        return out;
    // The "profile" flag of each row tells editBody() where the value goes back. It must survive
    // the trip through the form, or a profile member would be sent at the top level.
    for (const Label &field : baseFields) {
        const QString key = QString::fromUtf16(field.key);
        out.append(QVariantMap{{"key", key}, {"label", QString::fromUtf16(field.label)},
                               {"text", textOf(*org, key)}, {"profile", false},
                               {"multiline", key == u"description"}});
    }
    const OrderedJson profile = objectMember(*org, u"profile");
    const OrderedJson data = objectMember(profile, u"profile_data");
    for (const auto &member : data.members()) {
        // A null member opens as an empty field, whatever textOf() makes of a null.
        const QString text = member.second.isNull() ? QString() : textOf(data, member.first);
        out.append(QVariantMap{{"key", member.first}, {"label", profileFieldLabel(member.first)},
                               {"text", text}, {"profile", true}, {"multiline", false}});
    }
    return out;
}

// Rebuilds the nested body from the flat rows of editFields(). The row "city" with " Goma " and
// the profile row "school_code" with "12" give {"city": "Goma", "profile_data": {"school_code":
// "12"}}. Texts are trimmed, and a cleared field is sent as an empty text, not left out.
OrderedJson OrganizationDetailScreenState::editBody(const QVariantList &fields) const
{
    OrderedJson body = OrderedJson::object();
    OrderedJson profile = OrderedJson::object();
    bool hasProfile = false;
    for (const QVariant &entry : fields) {
        const QVariantMap field = entry.toMap();
        const QString key = field.value(QStringLiteral("key")).toString();
        const OrderedJson value(field.value(QStringLiteral("text")).toString().trimmed());
        if (field.value(QStringLiteral("profile")).toBool()) {
            hasProfile = true;
            profile.set(key, value);
        } else {
            body.set(key, value);
        }
    }
    // Without a profile row the member is left out, so an empty profile_data object is never sent.
    if (hasProfile)
        body.set(QStringLiteral("profile_data"), profile);
    return body;
}

void OrganizationDetailScreenState::saveEdit(const QVariantList &fields)
{
    // busy_ is shared with confirmClose(), so a save and a closing cannot be started on top of
    // each other.
    if (busy_ || !hasOrganization())
        return;
    QCoro::Task<void> saving = save(editBody(fields));
    Q_UNUSED(saving);
}

// Has three answers: true for a saved update, false for a refusal or an exception, and no value
// when this object went away during the wait. The caller must test for the last one before it
// touches a member.
QCoro::Task<std::optional<bool>> OrganizationDetailScreenState::sendUpdate(QString id, OrderedJson body)
{
    QPointer<OrganizationDetailScreenState> self(this);
    QPointer<OrganizationProvider> holder = holder_;
    busy_ = true;
    Q_EMIT changed();
    bool saved = false;
    try {
        saved = co_await holder->updateOrganization(id, std::move(body));
        // The record is read back after an accepted update, so that the page shows the service's
        // version and not the typed one. The provider is tested again because it may have gone
        // during the update.
        if (saved && holder)
            co_await holder->getOrganization(id);
    } catch (...) {
        // Nobody awaits the task that saveEdit() starts, so an exception has to end here. If it
        // escaped, busy_ would stay true and block every later save and closing.
        saved = false;
    }
    if (!self)
        co_return std::nullopt;
    busy_ = false;
    Q_EMIT changed();
    co_return saved;
}

QCoro::Task<void> OrganizationDetailScreenState::save(OrderedJson body)
{
    QPointer<OrganizationProvider> holder = holder_;
    QCoro::Task<std::optional<bool>> sending = sendUpdate(orgId_, std::move(body));
    const std::optional<bool> saved = co_await std::move(sending);
    // No value means that this object is gone, so not even a signal can be sent from it.
    if (!saved)
        co_return;
    if (*saved)
        Q_EMIT notice(QStringLiteral("Organisation mise a jour"), false);
    else
        Q_EMIT notice(orText(holder ? holder->errorText() : QString(), QStringLiteral("Mise a jour impossible")), true);
}

void OrganizationDetailScreenState::confirmClose()
{
    if (busy_ || orgId_.isEmpty())
        return;
    QCoro::Task<void> closing = close();
    Q_UNUSED(closing);
}

QCoro::Task<void> OrganizationDetailScreenState::close()
{
    QPointer<OrganizationDetailScreenState> self(this);
    QPointer<OrganizationProvider> holder = holder_;
    const QString id = orgId_;
    busy_ = true;
    Q_EMIT changed();
    bool closed = false;
    try {
        // The call uses the id copied above, so the organization that was confirmed is the one
        // closed, even if orgId_ changes during the wait.
        closed = co_await holder->closeOrganization(id);
    } catch (...) {
        closed = false;
    }
    if (!self)
        co_return;
    busy_ = false;
    Q_EMIT changed();
    // The page is left only after a confirmed closing. A refusal keeps it open and shows the
    // provider's message, or the fixed text when there is none.
    if (closed) {
        Q_EMIT notice(QStringLiteral("Organisation fermee"), false);
        Q_EMIT back();
    } else {
        Q_EMIT notice(orText(holder ? holder->errorText() : QString(), QStringLiteral("Fermeture impossible")), true);
    }
}

QVariantList OrganizationDetailScreenState::staffRoleChoices()
{
    // The owner role is never offered.
    return {
        QVariantMap{{"value", "admin"}, {"text", "Admin"}},
        QVariantMap{{"value", "manager"}, {"text", "Manager"}},
        QVariantMap{{"value", "cashier"}, {"text", "Caissier"}},
        QVariantMap{{"value", "accountant"}, {"text", "Comptable"}},
        QVariantMap{{"value", "operator"}, {"text", "Operateur"}},
    };
}

QVariantList OrganizationDetailScreenState::staffPermissionChoices()
{
    // The keys are what toggledPermissions() collects and addStaffMember() passes on; the labels
    // are for display only.
    return {
        QVariantMap{{"key", "manage_staff"}, {"label", "Gerer le staff"}},
        QVariantMap{{"key", "manage_documents"}, {"label", "Gerer les documents"}},
        QVariantMap{{"key", "receive_payments"}, {"label", "Encaisser paiements"}},
        QVariantMap{{"key", "manage_fees"}, {"label", "Gerer frais/factures"}},
        QVariantMap{{"key", "deposit"}, {"label", "Faire depot"}},
        QVariantMap{{"key", "withdraw"}, {"label", "Faire retrait"}},
        QVariantMap{{"key", "view_reports"}, {"label", "Voir rapports"}},
    };
}

// Returns the new list and leaves `keys` as it was. Ticking "withdraw" on {"deposit"} gives
// {"deposit", "withdraw"}; ticking "deposit" again changes nothing, and unticking it removes every
// occurrence. An empty key is never added.
QStringList OrganizationDetailScreenState::toggledPermissions(const QStringList &keys, const QString &key, bool ticked)
{
    QStringList out = keys;
    if (!ticked)
        out.removeAll(key);
    else if (!key.isEmpty() && !out.contains(key))
        out.append(key);
    return out;
}

// An empty result means that the code is accepted. It must parse, be a transfer target and hold a
// value that is not only spaces.
QString OrganizationDetailScreenState::staffScanRefusal(const QString &qrText)
{
    const std::optional<ZorvaneQrPayload> payload = ZorvaneQrPayload::parse(qrText);
    if (payload && payload->isTransferTarget() && !payload->value().trimmed().isEmpty())
        return {};
    return QStringLiteral("Scannez un QR ZORVANE utilisateur valide.");
}

void OrganizationDetailScreenState::addStaffMember(const QString &qrText, const QString &role,
                                                   const QStringList &permissions)
{
    // This flag is separate from busy_, so adding staff does not block an edit of the
    // organization, nor the reverse.
    if (addingStaff_ || !holder_ || orgId_.isEmpty())
        return;
    const QString refusal = staffScanRefusal(qrText);
    if (!refusal.isEmpty()) {
        Q_EMIT notice(refusal, true);
        return;
    }
    // The role comes from the page, so it is checked against the offered list. One that is not
    // there, such as "owner", is replaced by "cashier" and not refused.
    bool offered = false;
    for (const QVariant &choice : staffRoleChoices())
        offered = offered || choice.toMap().value(QStringLiteral("value")).toString() == role;
    // Parsing can be dereferenced without a test because staffScanRefusal() has just accepted the
    // same text.
    const QString userId = ZorvaneQrPayload::parse(qrText)->value().trimmed();
    QCoro::Task<void> adding = addStaffTask(userId, qrText, offered ? role : QStringLiteral("cashier"), permissions);
    Q_UNUSED(adding);
}

QCoro::Task<void> OrganizationDetailScreenState::addStaffTask(QString userId, QString qrText, QString role,
                                                              QStringList permissions)
{
    QPointer<OrganizationDetailScreenState> self(this);
    QPointer<OrganizationProvider> holder = holder_;
    // The id is fixed before the wait, so the member and the staff list read afterwards belong to
    // the same organization, and the end of the task can tell whether the page has moved.
    const QString id = orgId_;
    addingStaff_ = true;
    Q_EMIT changed();
    bool added = false;
    try {
        added = co_await holder->addStaff(id, userId, qrText, role, permissions);
        if (added && holder)
            co_await holder->loadStaff(id);
    } catch (...) {
        added = false;
    }
    if (!self)
        co_return;
    // Cleared before the id is compared: a page that moved to another organization would otherwise
    // leave the task with the flag still set and could add nobody more.
    addingStaff_ = false;
    Q_EMIT changed();
    // The page moved to another organization meanwhile: nothing to tell.
    if (orgId_ != id)
        co_return;
    if (added)
        Q_EMIT notice(QStringLiteral("Staff ajoute"), false);
    else
        Q_EMIT notice(orText(holder ? holder->errorText() : QString(), QStringLiteral("Ajout impossible")), true);
}
