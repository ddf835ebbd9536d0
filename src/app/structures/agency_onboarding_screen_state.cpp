#include "agency_onboarding_screen_state.h"

#include "structure_rules.h"

#include "client/core/identifiers.h"
#include "shell/wallet_app.h"
#include "wallet/wallet_desk.h"
#include "wallet/wallet_provider.h"

#include <QTimer>

using namespace StructureRules;

namespace {

QString idOf(const OrderedJson &record)
{
    return record.value(u"agency_id").scalarText();
}

// The first present, non-null value among the keys of the given maps.
const OrderedJson *firstOf(std::initializer_list<std::pair<const OrderedJson *, QStringView>> places)
{
    for (const auto &[map, key] : places) {
        if (!map)
            continue;
        const OrderedJson *value = map->find(key);
        if (value && !value->isNull())
            return value;
    }
    return nullptr;
}

enum FocusAction { Finalize, Deposit, Bank };

const QString depositExplanation = QStringLiteral(
    "Le devis d’activation calcule le capital initial et les frais. Après approbation Root, choisissez le compte Money "
    "source dans le bloc Activer le compte de la structure. Vous pouvez aussi effectuer un dépôt bancaire sur le numéro "
    "de cette structure.");

} // namespace

AgencyOnboardingScreenState::AgencyOnboardingScreenState(QObject *parent)
    : AgencyOnboardingScreenState(WalletApp::current() ? WalletApp::current()->holderAs<WalletProvider>(HolderSlot::wallet)
                                                      : nullptr,
                                  parent)
{
}

AgencyOnboardingScreenState::AgencyOnboardingScreenState(WalletProvider *wallet, QObject *parent)
    : QObject(parent)
    , wallet_(wallet)
{
    if (WalletDesk *d = desk())
        connect(d, &WalletDesk::changed, this, &AgencyOnboardingScreenState::holderChanged);
    QPointer<AgencyOnboardingScreenState> self(this);
    QTimer::singleShot(0, this, [self] {
        if (self)
            self->doStart();
    });
}

AgencyOnboardingScreenState::~AgencyOnboardingScreenState() = default;

WalletDesk *AgencyOnboardingScreenState::desk() const
{
    return wallet_ ? wallet_->desk() : nullptr;
}

void AgencyOnboardingScreenState::setRequestedView(const QString &value)
{
    if (value == requestedView_)
        return;
    requestedView_ = value;
    view_ = value == u"create" ? QStringLiteral("create") : QStringLiteral("list");
    Q_EMIT changed();
}

void AgencyOnboardingScreenState::setDepositCurrency(const QString &value)
{
    const QString next = value.isEmpty() ? QStringLiteral("USD") : value;
    if (next == depositCurrency_)
        return;
    depositCurrency_ = next;
    Q_EMIT changed();
}

QString AgencyOnboardingScreenState::title() const
{
    if (view_ == u"create")
        return QStringLiteral("Nouvelle Agence");
    if (view_ == u"details")
        return QStringLiteral("Finaliser agence");
    return QStringLiteral("Mes Agences");
}

bool AgencyOnboardingScreenState::busy() const
{
    return desk() && desk()->isLoadingAgency();
}

// ---- the records

QList<OrderedJson> AgencyOnboardingScreenState::visibleAgencies() const
{
    QList<OrderedJson> out;
    if (!desk())
        return out;
    for (const OrderedJson &record : desk()->myAgencies())
        if (isVisibleAgency(record))
            out.append(record);
    return out;
}

std::optional<OrderedJson> AgencyOnboardingScreenState::selectedAgency() const
{
    return selectedStructure(visibleAgencies(), desk() ? desk()->selectedAgencyIdText() : QString());
}

std::optional<OrderedJson> AgencyOnboardingScreenState::effectiveRequirements() const
{
    const std::optional<OrderedJson> selected = selectedAgency();
    if (!selected)
        return std::nullopt;
    if (quote_.answer && quote_.heldFor(idOf(*selected), tierCode_)) {
        if (auto requirements = requirementsOf(*quote_.answer))
            return requirements;
        const OrderedJson inner = quote_.answer->value(u"quote");
        if (auto requirements = requirementsOf(inner))
            return requirements;
    }
    return requirementsOf(*selected);
}

std::optional<OrderedJson> AgencyOnboardingScreenState::focusAgency() const
{
    std::optional<OrderedJson> first;
    const QString selected = desk() ? desk()->selectedAgencyIdText() : QString();
    for (const OrderedJson &record : visibleAgencies()) {
        if (!needsFinalization(record))
            continue;
        if (idOf(record) == selected)
            return record;
        if (!first)
            first = record;
    }
    return first;
}

std::optional<OrderedJson> AgencyOnboardingScreenState::requirementsForListAgency(const OrderedJson &focus) const
{
    const std::optional<OrderedJson> selected = selectedAgency();
    if (selected && idOf(*selected) == idOf(focus)) {
        if (auto effective = effectiveRequirements())
            return effective;
    }
    return requirementsOf(focus);
}

// ---- list view

QStringList AgencyOnboardingScreenState::introMissing() const
{
    return missingOf(effectiveRequirements()).mid(0, 5);
}

QVariantMap AgencyOnboardingScreenState::focusPanel() const
{
    const std::optional<OrderedJson> focus = focusAgency();
    if (!focus || idOf(*focus).isEmpty())
        return {{QStringLiteral("visible"), false}};
    const std::optional<OrderedJson> requirements = requirementsForListAgency(*focus);
    const OrderedJson req = requirements.value_or(OrderedJson::object());
    const OrderedJson *currencyValue = firstOf({{&req, u"fee_currency"}, {&*focus, u"capital_currency"}, {&*focus, u"balance_currency"}});
    QString currency = currencyValue ? currencyValue->scalarText() : QString();
    if (currency.isEmpty())
        currency = QStringLiteral("USD");
    const Exact required = amountOf(req.find(u"minimum_capital_amount"));
    const Exact balance = amountOf(firstOf({{&req, u"current_balance"}, {&*focus, u"current_balance"}}));
    const Exact remaining{std::max<__int128>(required.micros - balance.micros, 0)};
    const Exact personal = amountOf(req.find(u"personal_wallet_balance"));
    const bool canPay = remaining.micros > 0 && personal >= remaining;
    QString name = focus->value(u"agency_name").scalarText();
    if (name.isEmpty())
        name = QStringLiteral("Agence");
    const QString capital = remaining.micros > 0
        ? QStringLiteral("Capital restant: ") + formatMoney(currency, remaining)
            + QStringLiteral(". Vous pouvez l alimenter depuis votre compte personnel ou par depot banque.")
        : QStringLiteral("Capital disponible. Envoyez gratuitement le dossier pour approbation Root puis acceptez le devis.");
    return {{QStringLiteral("visible"), true},
            {QStringLiteral("agencyId"), idOf(*focus)},
            {QStringLiteral("name"), name},
            {QStringLiteral("capitalText"), capital},
            {QStringLiteral("missing"), missingOf(requirements).mid(0, 4)},
            {QStringLiteral("depositEnabled"), canPay && !busy()}};
}

QVariantList AgencyOnboardingScreenState::tiles() const
{
    QVariantList out;
    const QString selected = desk() ? desk()->selectedAgencyIdText() : QString();
    for (const OrderedJson &record : visibleAgencies()) {
        const OrderedJson *status = record.find(u"status");
        const QString word = status && !status->isNull() ? status->scalarText() : QStringLiteral("pending_deposit");
        const QString tier = record.value(u"agency_tier_code").scalarText();
        const QString number = record.value(u"zorvane_account_number").scalarText();
        QString name = record.value(u"agency_name").scalarText();
        if (name.isEmpty())
            name = QStringLiteral("Agence");
        out.append(QVariantMap{{QStringLiteral("agencyId"), idOf(record)},
                               {QStringLiteral("name"), name},
                               {QStringLiteral("status"), statusLabel(word).toUpper()},
                               {QStringLiteral("kind"), QStringLiteral("AGENCE")},
                               {QStringLiteral("tier"), tier.isEmpty() ? QStringLiteral("TIER À CHOISIR") : tier.toUpper()},
                               {QStringLiteral("accountNumber"), number.isEmpty() ? QString() : ZorvaneAccountNumber::format(number)},
                               {QStringLiteral("canOperate"), canOperate(record)},
                               {QStringLiteral("selected"), !selected.isEmpty() && idOf(record) == selected}});
    }
    return out;
}

// ---- details view

QVariantMap AgencyOnboardingScreenState::selectedAgencyValue() const
{
    return structureValue(selectedAgency());
}

bool AgencyOnboardingScreenState::selectedCanOperate() const
{
    const std::optional<OrderedJson> selected = selectedAgency();
    return selected && canOperate(*selected);
}

QString AgencyOnboardingScreenState::detailsTitle() const
{
    if (!hasSelected())
        return QStringLiteral("Aucune agence selectionnee");
    return selectedCanOperate() ? QStringLiteral("Gerer agence") : QStringLiteral("Finaliser agence");
}

QStringList AgencyOnboardingScreenState::summaryPills() const
{
    return structureSummaryPills(selectedAgency());
}

QVariantMap AgencyOnboardingScreenState::capitalFigures(const std::optional<OrderedJson> &requirements)
{
    return structureCapitalFigures(requirements);
}

QVariantMap AgencyOnboardingScreenState::capitalPanel() const
{
    return structureCapitalPanel(effectiveRequirements(), busy());
}

// ---- synchronisation with the holder

void AgencyOnboardingScreenState::holderChanged()
{
    syncSelected();
    scheduleQuoteRefresh();
    Q_EMIT changed();
}

void AgencyOnboardingScreenState::syncSelected()
{
    WalletDesk *d = desk();
    const std::optional<OrderedJson> selected = selectedAgency();
    if (!d || !selected)
        return;
    const QString id = idOf(*selected);
    if (id.isEmpty())
        return;
    // The page shows the first visible agency when the holder's selection is
    // not among them: it selects that agency in the holder, so that the
    // quote is asked and kept for the agency shown.
    if (d->selectedAgencyIdText() != id) {
        d->chooseAgency(id);
        return;
    }
    if (!tierSyncedAgencyId_ || *tierSyncedAgencyId_ != id) {
        const QString recorded = selected->value(u"agency_tier_code").scalarText();
        tierSyncedAgencyId_ = id;
        if (recorded == u"gold" || recorded == u"platinum" || recorded == u"diamond") {
            tierCode_ = recorded;
            quote_.forget();
        }
    }
    if (!detailsSyncedAgencyId_ || *detailsSyncedAgencyId_ != id) {
        detailsSyncedAgencyId_ = id;
        legalName_ = selected->value(u"legal_name").scalarText();
        const OrderedJson *countryValue = firstOf({{&*selected, u"location_country_code"}, {&*selected, u"country_code"}});
        country_ = countryValue && !countryValue->scalarText().isEmpty() ? countryValue->scalarText() : QStringLiteral("CD");
        city_ = selected->value(u"city").scalarText();
        province_ = selected->value(u"province").scalarText();
        commune_ = selected->value(u"commune").scalarText();
        avenue_ = selected->value(u"avenue").scalarText();
        address_ = selected->value(u"address_line").scalarText();
    }
}

void AgencyOnboardingScreenState::scheduleQuoteRefresh()
{
    const std::optional<OrderedJson> selected = selectedAgency();
    if (!selected || idOf(*selected).isEmpty() || quote_.loading || quote_.scheduled)
        return;
    if (desk() && desk()->selectedAgencyIdText() != idOf(*selected))
        return; // the selection of the shown agency comes first
    if (quote_.heldFor(idOf(*selected), tierCode_))
        return;
    quote_.scheduled = true;
    QPointer<AgencyOnboardingScreenState> self(this);
    QTimer::singleShot(0, this, [self] {
        if (!self)
            return;
        self->quote_.scheduled = false;
        self->refreshQuote();
    });
}

QCoro::Task<> AgencyOnboardingScreenState::refreshQuote()
{
    QPointer<AgencyOnboardingScreenState> self(this);
    QCoro::Task<bool> reading = refreshStructureQuote(this, &quote_, wallet_, WalletDesk::Structure::Agency, &tierCode_);
    const bool shown = co_await std::move(reading);
    if (self && shown)
        Q_EMIT self->changed();
}

// ---- actions

QCoro::Task<> AgencyOnboardingScreenState::doStart()
{
    QPointer<AgencyOnboardingScreenState> self(this);
    try {
        if (WalletDesk *d = desk()) {
            QCoro::Task<void> loading = d->loadMyAgencies();
            co_await std::move(loading);
        }
        if (!self)
            co_return;
        self->holderChanged();
    } catch (...) {
    }
}

QCoro::Task<void> AgencyOnboardingScreenState::refreshStructures()
{
    QPointer<AgencyOnboardingScreenState> self(this);
    WalletDesk *d = desk();
    if (!d)
        co_return;
    QCoro::Task<void> loading = d->loadMyAgencies();
    co_await std::move(loading);
    if (!self)
        co_return;
    QCoro::Task<> quoting = self->refreshQuote();
    co_await std::move(quoting);
}

void AgencyOnboardingScreenState::reload()
{
    doReload();
}

QCoro::Task<> AgencyOnboardingScreenState::doReload()
{
    try {
        QCoro::Task<void> refreshing = refreshStructures();
        co_await std::move(refreshing);
    } catch (...) {
    }
}

void AgencyOnboardingScreenState::showView(const QString &view)
{
    const QString next = view == u"create" || view == u"details" ? view : QStringLiteral("list");
    if (next == view_)
        return;
    view_ = next;
    Q_EMIT changed();
}

void AgencyOnboardingScreenState::back()
{
    if (view_ == u"list")
        Q_EMIT navigate(QStringLiteral("/dashboard"));
    else
        showView(QStringLiteral("list"));
}

void AgencyOnboardingScreenState::tapTile(const QString &agencyId)
{
    WalletDesk *d = desk();
    if (!d)
        return;
    if (!agencyId.isEmpty() && d->selectedAgencyIdText() == agencyId) {
        openAgency(agencyId);
        return;
    }
    d->chooseAgency(agencyId);
    showView(QStringLiteral("details"));
}

void AgencyOnboardingScreenState::openAgency(const QString &agencyId)
{
    doOpen(agencyId);
}

QCoro::Task<> AgencyOnboardingScreenState::doOpen(QString agencyId)
{
    QPointer<AgencyOnboardingScreenState> self(this);
    try {
        WalletDesk *d = desk();
        if (agencyId.isEmpty() || !d)
            co_return;
        QCoro::Task<void> selecting = d->selectAgency(agencyId);
        co_await std::move(selecting);
        if (!self)
            co_return;
        std::optional<OrderedJson> record;
        for (const OrderedJson &row : self->visibleAgencies())
            if (idOf(row) == agencyId)
                record = row;
        if (record && canOperate(*record))
            Q_EMIT self->navigate(QStringLiteral("/agency"));
        else
            self->showView(QStringLiteral("details"));
    } catch (...) {
    }
}

void AgencyOnboardingScreenState::createAgency()
{
    doCreate();
}

QCoro::Task<> AgencyOnboardingScreenState::doCreate()
{
    QPointer<AgencyOnboardingScreenState> self(this);
    try {
        WalletDesk *d = desk();
        if (!d || busy())
            co_return;
        const QString name = publicName_.trimmed();
        if (name.isEmpty()) {
            showMessage(QStringLiteral("Le nom de l agence est requis."));
            co_return;
        }
        const StructureRegistrationForm form{legalName_, country_, city_, province_, commune_, avenue_, address_};
        QCoro::Task<std::optional<QString>> creating =
            createRegisteredStructure(wallet_, WalletDesk::Structure::Agency, name, depositCurrency_, form);
        const std::optional<QString> refusal = co_await std::move(creating);
        if (!self)
            co_return;
        if (refusal) {
            self->showMessage(*refusal);
            co_return;
        }
        self->showMessage(QStringLiteral("Agence creee. Completez les conditions pour l activation."));
        self->publicName_.clear();
        self->city_.clear();
        self->province_.clear();
        self->commune_.clear();
        self->avenue_.clear();
        self->address_.clear();
        // The new agency's own record must not overwrite what was kept.
        self->detailsSyncedAgencyId_ = self->desk() ? self->desk()->selectedAgencyIdText() : QString();
        self->showView(QStringLiteral("details"));
        Q_EMIT self->changed();
        QCoro::Task<> quoting = self->refreshQuote();
        co_await std::move(quoting);
    } catch (...) {
        if (self)
            self->showMessage(QStringLiteral("Creation impossible."));
    }
}

void AgencyOnboardingScreenState::chooseTier(const QString &tierCode)
{
    const QString next = tierCode.isEmpty() ? QStringLiteral("gold") : tierCode;
    if (next == tierCode_)
        return;
    tierCode_ = next;
    Q_EMIT changed();
    refreshQuote();
}

void AgencyOnboardingScreenState::completeAgency()
{
    doComplete();
}

QCoro::Task<> AgencyOnboardingScreenState::doComplete()
{
    QPointer<AgencyOnboardingScreenState> self(this);
    try {
        WalletDesk *d = desk();
        if (!d || busy())
            co_return;
        const StructureRegistrationForm form{legalName_, country_, city_, province_, commune_, avenue_, address_};
        QCoro::Task<std::optional<QString>> completing =
            completeRegisteredStructure(wallet_, WalletDesk::Structure::Agency, tierCode_, form);
        const std::optional<QString> refusal = co_await std::move(completing);
        if (!self)
            co_return;
        if (refusal) {
            self->showMessage(*refusal);
            co_return;
        }
        self->showMessage(QStringLiteral("Dossier enregistré gratuitement. Root doit l’approuver avant votre paiement d’activation."));
        QCoro::Task<> quoting = self->refreshQuote();
        co_await std::move(quoting);
    } catch (...) {
        if (self)
            self->showMessage(QStringLiteral("Completion impossible."));
    }
}

void AgencyOnboardingScreenState::depositFromWallet()
{
    showView(QStringLiteral("details"));
    showMessage(depositExplanation);
}

void AgencyOnboardingScreenState::showBankInstructions()
{
    showBankFor(selectedAgency());
}

void AgencyOnboardingScreenState::showBankFor(const std::optional<OrderedJson> &agency)
{
    bank_ = bankInstructionsOf(agency.value_or(OrderedJson::object()));
    Q_EMIT changed();
}

void AgencyOnboardingScreenState::focusFinalize()
{
    doFocus(focusPanel().value(QStringLiteral("agencyId")).toString(), Finalize);
}

void AgencyOnboardingScreenState::focusDeposit()
{
    doFocus(focusPanel().value(QStringLiteral("agencyId")).toString(), Deposit);
}

void AgencyOnboardingScreenState::focusBank()
{
    doFocus(focusPanel().value(QStringLiteral("agencyId")).toString(), Bank);
}

QCoro::Task<> AgencyOnboardingScreenState::doFocus(QString agencyId, int action)
{
    QPointer<AgencyOnboardingScreenState> self(this);
    try {
        WalletDesk *d = desk();
        if (!d || agencyId.isEmpty())
            co_return;
        QCoro::Task<void> selecting = d->selectAgency(agencyId);
        co_await std::move(selecting);
        if (!self)
            co_return;
        if (action == Bank) {
            self->showBankInstructions();
            co_return;
        }
        if (action == Finalize)
            self->showView(QStringLiteral("details"));
        QCoro::Task<> quoting = self->refreshQuote();
        co_await std::move(quoting);
        if (self && action == Deposit)
            self->depositFromWallet();
    } catch (...) {
    }
}

void AgencyOnboardingScreenState::showMessage(const QString &text)
{
    message_ = text;
    Q_EMIT changed();
}

void AgencyOnboardingScreenState::dismissMessage()
{
    showMessage(QString());
}

void AgencyOnboardingScreenState::closeBankInstructions()
{
    bank_.clear();
    Q_EMIT changed();
}
