/*
 * Drives the agency side of the structure onboarding page on top of StructureOnboardingState,
 * which gets the agency wording and the hooks for listing, quotes and tiles. focusPanel() picks
 * one agency that still needs finalizing and works out its missing capital; the three focus
 * buttons read the agency id back from that panel. Opening an agency or using a focus button first
 * selects it on the wallet desk, waits for that, and only then navigates, quotes or deposits. The
 * selected id therefore ties the tiles, the panel and the requirements together.
 */
#include "agency_onboarding_screen_state.h"

#include "structure_rules.h"

#include "client/core/identifiers.h"
#include "foundation/shell/wallet_app.h"
#include "foundation/wallet/wallet_desk.h"
#include "foundation/wallet/wallet_provider.h"

using namespace StructureRules;

namespace {

// The first present, non-null value among the keys of the given maps.
const OrderedJson *firstOf(std::initializer_list<std::pair<const OrderedJson *, QStringView>> places)
{
    // Order is priority: the first hit wins. The result points into one of the maps passed in, so
    // that map must outlive it.
    for (const auto &[map, key] : places) {
        if (!map)
            continue;
        const OrderedJson *value = map->find(key);
        // Only an absent or null value falls through to the next place; an empty string counts as
        // found.
        if (value && !value->isNull())
            return value;
    }
    return nullptr;
}

enum FocusAction { Finalize, Deposit, Bank };

StructureOnboardingState::Words agencyWords()
{
    // The texts are matched by position, so their order must follow the fields of Words.
    return {QStringLiteral("Mes Agences"),
            QStringLiteral("Nouvelle Agence"),
            QStringLiteral("Finaliser agence"),
            QStringLiteral("Gerer agence"),
            QStringLiteral("Aucune agence selectionnee"),
            QStringLiteral("Agence"),
            QStringLiteral("Le nom de l agence est requis."),
            QStringLiteral("Agence creee. Completez les conditions pour l activation.")};
}

} // namespace

// Without a running WalletApp the wallet is null, so the methods below that use the desk test it
// first.
AgencyOnboardingScreenState::AgencyOnboardingScreenState(QObject *parent)
    : AgencyOnboardingScreenState(WalletApp::current() ? WalletApp::current()->holderAs<WalletProvider>(HolderSlot::wallet)
                                                      : nullptr,
                                  parent)
{
}

AgencyOnboardingScreenState::AgencyOnboardingScreenState(WalletProvider *wallet, QObject *parent)
    : StructureOnboardingState(wallet, WalletDesk::Structure::Agency, agencyWords(), parent)
{
}

AgencyOnboardingScreenState::~AgencyOnboardingScreenState() = default;

bool AgencyOnboardingScreenState::isListed(const OrderedJson &record) const
{
    return isVisibleAgency(record);
}

std::optional<OrderedJson> AgencyOnboardingScreenState::quotedRequirements(const OrderedJson &answer) const
{
    // The requirements may sit at the top of the answer or under its `quote` key; the top level
    // wins.
    if (auto requirements = requirementsOf(answer))
        return requirements;
    return requirementsOf(answer.value(u"quote"));
}

void AgencyOnboardingScreenState::addTileFacts(QVariantMap &tile, const OrderedJson &record) const
{
    const QString chosen = selectedId();
    tile.insert(QStringLiteral("kind"), QStringLiteral("AGENCE"));
    // The empty check keeps a record without an id from showing as selected when nothing is
    // selected.
    tile.insert(QStringLiteral("selected"), !chosen.isEmpty() && idOf(record) == chosen);
}

// The selected agency wins if it still needs finalizing, otherwise the first in list order that
// does. With A, B and C all pending and C selected the result is C; if C is already final, it is
// A.
std::optional<OrderedJson> AgencyOnboardingScreenState::focusAgency() const
{
    std::optional<OrderedJson> first;
    const QString selected = selectedId();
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
    // effectiveRequirements() carries no agency id, so it is used only when the focus is the
    // selected agency; any other agency uses what its own record holds.
    if (selected && idOf(*selected) == idOf(focus)) {
        if (auto effective = effectiveRequirements())
            return effective;
    }
    return requirementsOf(focus);
}

QVariantMap AgencyOnboardingScreenState::focusPanel() const
{
    const std::optional<OrderedJson> focus = focusAgency();
    // This map has no `agencyId`, so the focus buttons then pass an empty id and doFocus() stops
    // at once.
    if (!focus || idOf(*focus).isEmpty())
        return {{QStringLiteral("visible"), false}};
    const std::optional<OrderedJson> requirements = requirementsForListAgency(*focus);
    // A named copy, because the pointers returned by firstOf() below point into it.
    const OrderedJson req = requirements.value_or(OrderedJson::object());
    const OrderedJson *currencyValue = firstOf({{&req, u"fee_currency"}, {&*focus, u"capital_currency"}, {&*focus, u"balance_currency"}});
    QString currency = currencyValue ? currencyValue->scalarText() : QString();
    if (currency.isEmpty())
        currency = QStringLiteral("USD");
    const Exact required = amountOf(req.find(u"minimum_capital_amount"));
    const Exact balance = amountOf(firstOf({{&req, u"current_balance"}, {&*focus, u"current_balance"}}));
    // Clamped at zero so that a surplus is not shown as a negative remainder. Required 500 with a
    // balance of 120 leaves 380, and a personal balance of 400 then allows the deposit; with a
    // balance of 600 nothing remains and the deposit is off. The explicit type is needed because
    // the literal 0 is an int.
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

void AgencyOnboardingScreenState::tapTile(const QString &agencyId)
{
    WalletDesk *d = desk();
    if (!d)
        return;
    // A first tap selects the agency and shows its details; tapping the one already selected opens
    // it.
    if (!agencyId.isEmpty() && d->selectedAgencyIdText() == agencyId) {
        openAgency(agencyId);
        return;
    }
    d->chooseAgency(agencyId);
    showView(QStringLiteral("details"));
}

void AgencyOnboardingScreenState::createAgency()
{
    doCreate();
}

void AgencyOnboardingScreenState::completeAgency()
{
    doComplete();
}

void AgencyOnboardingScreenState::openAgency(const QString &agencyId)
{
    doOpen(agencyId);
}

// The id is taken by value because the coroutine still needs it after the wait, when the caller's
// string may be gone.
QCoro::Task<> AgencyOnboardingScreenState::doOpen(QString agencyId)
{
    // The page can be destroyed during the wait, so members are reached through `self` afterwards.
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
        // The list is read after the selection has finished, so the choice between `/agency` and
        // the details rests on the record as it stands then.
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
        // Bank instructions need the selection but no fresh quote, so this path ends before the
        // refresh.
        if (action == Bank) {
            self->showBankInstructions();
            co_return;
        }
        if (action == Finalize)
            self->showView(QStringLiteral("details"));
        QCoro::Task<> quoting = self->refreshQuote();
        co_await std::move(quoting);
        // The deposit starts only after the quote refresh has been awaited, and `self` is tested
        // again because that was a second wait.
        if (self && action == Deposit)
            self->depositFromWallet();
    } catch (...) {
    }
}

QVariantMap AgencyOnboardingScreenState::capitalFigures(const std::optional<OrderedJson> &requirements)
{
    return structureCapitalFigures(requirements);
}
