/*
 * Presents an agency's dashboard as texts, tiles and lists computed on demand from the desk's
 * loaded data. Two sources feed it: the dashboard once loaded, and the selected row of the agency
 * list, which fills in before that or where a member is missing. Accessors that read the dashboard
 * test hasDashboard() first, directly or through transferCount(). The base class runs loading,
 * selection and funding, while the methods at the end adjust the funding dialog and the message
 * shown after an operation.
 */
#include "professional/agencydesk/agency_dashboard_screen_state.h"

#include "client/outcomes/outcome_members.h"

#include "professional/agencydesk/agency_rules.h"
#include "professional/structures/structure_rules.h"
#include "foundation/auth/auth_provider.h"
#include "professional/structures/structure_funding.h"
#include "client/records/agency_dashboard.h"
#include "foundation/shell/money_input.h"
#include "foundation/wallet/wallet_desk.h"
#include "foundation/wallet/wallet_provider.h"

#include <QPointer>

namespace {

// The key identifies the tile to the page. Value and route are optional, and an empty route means
// the tile has no page to open by itself.
QVariantMap tile(const QString &key, const QString &label, const QString &icon, const QString &role,
                 const QString &value = QString(), const QString &route = QString())
{
    return {{QStringLiteral("key"), key},       {QStringLiteral("label"), label},
            {QStringLiteral("icon"), icon},     {QStringLiteral("role"), role},
            {QStringLiteral("value"), value},   {QStringLiteral("route"), route}};
}

QVariantMap clientTile(const AgencyRules::ClientTile &t)
{
    return {{QStringLiteral("name"), t.name},
            {QStringLiteral("initial"), AgencyRules::initialOf(t.name)},
            {QStringLiteral("subtitle"), t.subtitle},
            {QStringLiteral("active"), t.active},
            {QStringLiteral("trailing"), t.trailing}};
}

using outcome_members::textOf;

// Built once for the whole program and shared by every instance; fundingDone() passes them on to
// the message.
const QString fundedTitle = QStringLiteral("Alimentation terminee");
const QString fundedText = QStringLiteral("Le solde de la agence a ete alimente depuis votre compte personnel.");

} // namespace

AgencyDashboardScreenState::AgencyDashboardScreenState(QObject *parent)
    : StructureDashboardState(WalletDesk::Structure::Agency, parent)
{
}

AgencyDashboardScreenState::AgencyDashboardScreenState(PaymentHolders holders, PinAsk askPin, Clock clock,
                                                       QObject *parent)
    : StructureDashboardState(WalletDesk::Structure::Agency, std::move(holders), std::move(askPin), std::move(clock),
                              parent)
{
}

AgencyDashboardScreenState::~AgencyDashboardScreenState() = default;

void AgencyDashboardScreenState::setTransferFilter(const QString &filter)
{
    // An unknown filter is ignored, which keeps the previous one and guarantees that
    // transferMatchesFilter() receives one of these four words.
    if (transferFilter_ == filter || !(filter == u"all" || filter == u"paid" || filter == u"pending" || filter == u"failed"))
        return;
    transferFilter_ = filter;
    Q_EMIT changed();
}

// Gives an empty object rather than failing when no dashboard is loaded, so callers can look
// members up and fall through to the selected row.
OrderedJson AgencyDashboardScreenState::dashboardAgency() const
{
    if (!hasDashboard())
        return OrderedJson::object();
    return holders_.wallet->desk()->agencyDashboard()->structure();
}

QVariantList AgencyDashboardScreenState::agencyChoices() const
{
    return choices(QStringLiteral("Agence"));
}

// Chooses the page's single view, and the order of the tests matters. An inactive or missing
// agency is announced once loading has ended, so the notice does not flash while the list is still
// on its way.
int AgencyDashboardScreenState::content() const
{
    const bool busy = loading();
    const OrderedJson row = selectedRow();
    const bool active = !row.members().empty() && textOf(row, u"status") == u"active";
    if (!active && !busy)
        return NotActive;
    // A reload with a dashboard already held keeps the tabs on screen instead of returning to the
    // loading view.
    if (busy && !hasDashboard())
        return Loading;
    // An error hides the tabs only when there is nothing to show: active, idle, with an error and
    // no dashboard gives Failure, while the same error over a held dashboard gives Tabs.
    if (errorText().isEmpty() || hasDashboard())
        return Tabs;
    return Failure;
}

QString AgencyDashboardScreenState::agencyName() const
{
    // Named: a pointer into a temporary's member dies with the statement.
    const OrderedJson agency = dashboardAgency();
    const OrderedJson *name = agency.find(u"agency_name");
    // Absent and null both pass on to the next source, but an empty string counts as an answer and
    // is returned.
    if (name && !name->isNull())
        return name->scalarText();
    const OrderedJson row = selectedRow();
    const OrderedJson *fromRow = row.find(u"agency_name");
    if (fromRow && !fromRow->isNull())
        return fromRow->scalarText();
    return QStringLiteral("Agence");
}

QString AgencyDashboardScreenState::agencyId() const
{
    const OrderedJson agency = dashboardAgency();
    const OrderedJson *id = agency.find(u"agency_id");
    if (id && !id->isNull())
        return id->scalarText();
    const QString selected = selectedId();
    // The last resort when neither the dashboard nor the selection has an id, so the caller
    // receives a visible placeholder rather than an empty text.
    return selected.isEmpty() ? QStringLiteral("N/A") : selected;
}

QString AgencyDashboardScreenState::status() const
{
    // The dashboard comes first because it is the fuller record. Both objects live in the loop's
    // list until it ends, which keeps the pointer from find() valid inside the body.
    for (const OrderedJson &map : {dashboardAgency(), selectedRow()}) {
        const OrderedJson *value = map.find(u"status");
        if (value && !value->isNull())
            return value->scalarText();
    }
    // With no status known, the agency is treated as not yet active, the cautious reading for the
    // texts built on it.
    return QStringLiteral("pending_deposit");
}

QString AgencyDashboardScreenState::subtitle() const
{
    // The agency's internal id is never shown; its registration number is.
    QString registration;
    for (const OrderedJson &map : {dashboardAgency(), selectedRow()}) {
        const OrderedJson *value = map.find(u"registration_number");
        // The first non-blank text wins, dashboard before row. A member that is not a string is
        // skipped, and one made of spaces trims to empty, so the row still gets its chance.
        if (registration.isEmpty() && value && value->isString())
            registration = value->toString().trimmed();
    }
    // The registration part brings its own separator and disappears whole: the text runs "Agence
    // internationale - N° 123 - " plus the label, or "Agence internationale - " plus the label
    // when no number is known.
    return QStringLiteral("Agence internationale - ")
        + (registration.isEmpty() ? QString() : QStringLiteral("N° ") + registration + QStringLiteral(" - "))
        + AgencyRules::statusLabel(status());
}

QString AgencyDashboardScreenState::notActiveHeading() const
{
    return QStringLiteral("Compte ") + AgencyRules::getStatusLabel(status());
}

QString AgencyDashboardScreenState::balanceCurrency() const
{
    // Shared by the balance and the pending amount, so the two figures on the card carry the same
    // currency.
    return AgencyRules::balanceCurrency(dashboardAgency(), selectedRow());
}

double AgencyDashboardScreenState::balance() const
{
    // A named empty list, so the reference below has something to bind to that lives until the end
    // of the method when no dashboard is loaded.
    const QList<OrderedJson> none;
    const QList<OrderedJson> &balances = hasDashboard() ? holders_.wallet->desk()->agencyDashboard()->balances() : none;
    return AgencyRules::accountBalance(balances, dashboardAgency(), selectedRow(), balanceCurrency());
}

QString AgencyDashboardScreenState::balanceText() const
{
    return AgencyRules::formatMoney(balanceCurrency(), balance());
}

QString AgencyDashboardScreenState::pendingText() const
{
    // Without a dashboard the pending amount shows as zero, while the balance can still come from
    // the selected row.
    const double pending = hasDashboard() ? holders_.wallet->desk()->agencyDashboard()->summary().pendingAmount() : 0;
    return AgencyRules::formatMoney(balanceCurrency(), pending);
}

QVariantList AgencyDashboardScreenState::stats() const
{
    // Checked once and reused for the three figures. Without a dashboard the tiles stay in place
    // with zeros, so the page keeps its layout.
    const bool held = hasDashboard();
    const qsizetype places = held ? holders_.wallet->desk()->agencyDashboard()->locations().size() : 0;
    const qint64 count = held ? holders_.wallet->desk()->agencyDashboard()->summary().totalTransfers() : 0;
    const double volume = held ? holders_.wallet->desk()->agencyDashboard()->summary().totalAmount() : 0;
    return {tile(QStringLiteral("places"), QStringLiteral("Guichets"), QStringLiteral("place"), QStringLiteral("info"),
                 QString::number(places)),
            tile(QStringLiteral("transfers"), QStringLiteral("Transferts"), QStringLiteral("swap_horiz"),
                 QStringLiteral("success"), QString::number(count)),
            tile(QStringLiteral("volume"), QStringLiteral("Volume"), QStringLiteral("trending_up"),
                 QStringLiteral("primary"), AgencyRules::formatCurrency(volume))};
}

QVariantList AgencyDashboardScreenState::performance() const
{
    // Unlike stats(), this gives an empty list when nothing is loaded, so the section has no tiles
    // at all rather than zeros.
    if (!hasDashboard())
        return {};
    const StructureSummary &summary = holders_.wallet->desk()->agencyDashboard()->summary();
    return {tile(QStringLiteral("fees"), QStringLiteral("Frais Agence"), QStringLiteral("account_balance_wallet"),
                 QStringLiteral("accent"), AgencyRules::formatCurrency(summary.fees())),
            tile(QStringLiteral("platform"), QStringLiteral("Frais ZORVANE"), QStringLiteral("business"),
                 QStringLiteral("primary"), AgencyRules::formatCurrency(summary.platformFees()))};
}

// Funding and payout carry no route because they are not plain navigation: the page has to
// recognise their keys and start the action itself. A tile added without a route needs the same
// handling there.
QVariantList AgencyDashboardScreenState::quickActions() const
{
    return {tile(QStringLiteral("fund"), QStringLiteral("Alimenter"), QStringLiteral("add_card"), QStringLiteral("info")),
            tile(QStringLiteral("intl"), QStringLiteral("Transfert intl"), QStringLiteral("public"),
                 QStringLiteral("primary"), QString(), QStringLiteral("/agency/intl-transfer")),
            // The agency's national transfers (to Lubumbashi, Goma…) have
            // their own page; the bar's "Opérations" opens the international one.
            tile(QStringLiteral("national"), QStringLiteral("Transfert national"), QStringLiteral("swap_horiz"),
                 QStringLiteral("primary"), QString(), QStringLiteral("/agency/transfer")),
            tile(QStringLiteral("payout"), QStringLiteral("Retrait intl"), QStringLiteral("checklist"),
                 QStringLiteral("success")),
            tile(QStringLiteral("scan"), QStringLiteral("Scanner QR"), QStringLiteral("qr_code_scanner"),
                 QStringLiteral("accent"), QString(), QStringLiteral("/qr/scan")),
            tile(QStringLiteral("closure"), QStringLiteral("Clôture"), QStringLiteral("point_of_sale"),
                 QStringLiteral("warning"), QString(), QStringLiteral("/agency/cash-closures")),
            tile(QStringLiteral("revenue"), QStringLiteral("Bénéfices"), QStringLiteral("paid"), QStringLiteral("info"),
                 QString(), QStringLiteral("/agency/revenue"))};
}

// Answers zero without a dashboard, which is what keeps the loops below from calling
// transferTile() with nothing to read.
int AgencyDashboardScreenState::transferCount() const
{
    return hasDashboard() ? int(holders_.wallet->desk()->agencyDashboard()->recentTransfers().size()) : 0;
}

// Requires a loaded dashboard and an index from 0 to transferCount() - 1; neither is checked here,
// so callers must take their bounds from transferCount(). The index refers to the desk's
// unfiltered list.
QVariantMap AgencyDashboardScreenState::transferTile(int index) const
{
    const StructureTransfer &t = holders_.wallet->desk()->agencyDashboard()->recentTransfers().at(index);
    const QString status = t.status();
    // The arrow, the sign and the colour all follow whether the money came
    // in, left, or only passed through for a customer.
    const bool cameIn = StructureRules::transferCameIn(t.operationKind(), status);
    return {{QStringLiteral("kind"), cameIn ? QStringLiteral("deposit") : QStringLiteral("transfer")},
            {QStringLiteral("incoming"), cameIn},
            {QStringLiteral("through"), StructureRules::transferPassesThrough(t.operationKind())},
            {QStringLiteral("typeLabel"), StructureRules::transferTypeLabel(t.operationKind())},
            {QStringLiteral("detailRows"), StructureRules::transferDetailRows(t)},
            {QStringLiteral("title"), AgencyRules::transferTitle(t.recipientName(), t.senderFirstName(),
                                                                 t.senderLastName())},
            {QStringLiteral("amount"), AgencyRules::formatTransferAmount(t.operationKind(), status, t.amount())},
            {QStringLiteral("currency"), t.currency()},
            {QStringLiteral("time"), AgencyRules::formatTimeAgo(t.createdAtText(), clock_())},
            {QStringLiteral("status"), status},
            {QStringLiteral("statusLabel"), status.isEmpty() ? QString() : StructureRules::transferStatusLabel(status)},
            {QStringLiteral("statusRole"), AgencyRules::transferStatusRole(status)}};
}

QVariantList AgencyDashboardScreenState::recentTransfers() const
{
    QVariantList out;
    // At most five rows, in the desk's order and regardless of transferFilter_: 8 transfers give
    // rows 0 to 4, and 3 give 0 to 2.
    const int count = std::min(transferCount(), 5);
    for (int i = 0; i < count; ++i)
        out.append(transferTile(i));
    return out;
}

QVariantList AgencyDashboardScreenState::transfers() const
{
    QVariantList out;
    const int count = transferCount();
    for (int i = 0; i < count; ++i) {
        const QString status = holders_.wallet->desk()->agencyDashboard()->recentTransfers().at(i).status();
        // Tested before the tile is built, so hidden transfers cost no formatting. The loop index
        // stays that of the full list, which is what transferTile() expects.
        if (AgencyRules::transferMatchesFilter(status, transferFilter_))
            out.append(transferTile(i));
    }
    return out;
}

QVariantList AgencyDashboardScreenState::locations() const
{
    QVariantList out;
    if (!hasDashboard())
        return out;
    for (const OrderedJson &place : holders_.wallet->desk()->agencyDashboard()->locations())
        out.append(clientTile(AgencyRules::locationTile(place)));
    return out;
}

QVariantList AgencyDashboardScreenState::routes() const
{
    QVariantList out;
    if (!hasDashboard())
        return out;
    // Same shape of tile as the locations, so one list delegate can draw both.
    for (const OrderedJson &route : holders_.wallet->desk()->agencyDashboard()->routes())
        out.append(clientTile(AgencyRules::routeTile(route)));
    return out;
}

void AgencyDashboardScreenState::chooseAgency(const QString &id)
{
    choose(id);
}

void AgencyDashboardScreenState::openFunding()
{
    // A second tap while the dialog is open must not start it again, which would lose the amount
    // being typed.
    if (funding_.open)
        return;
    openFundingFor(selectedRow());
}

void AgencyDashboardScreenState::closeFunding()
{
    // A tap outside closes it too, busy or not: the answer then changes
    // nothing on screen.
    if (!funding_.open)
        return;
    funding_.open = false;
    // Cleared here because the answer of a request still running belongs to the dialog just closed
    // and will not clear it for the next one.
    funding_.busy = false;
    funding_.amount.clear();
    // A new number separates this dialog from the next, so a late answer can be told apart from
    // one meant for a dialog opened since.
    ++funding_.dialog;
    Q_EMIT changed();
}

void AgencyDashboardScreenState::setFundingCurrency(const QString &currency)
{
    // Anything but "CDF" becomes "USD", the same rule as on the cash closure page.
    const QString chosen = currency == u"CDF" ? QStringLiteral("CDF") : QStringLiteral("USD");
    // The currency is locked while a request runs, so the dialog keeps showing the one that was
    // sent.
    if (funding_.busy || funding_.currency == chosen)
        return;
    funding_.currency = chosen;
    Q_EMIT changed();
}

void AgencyDashboardScreenState::refresh()
{
    // A refresh asked for during a load is dropped, not queued, so repeated pulls do not pile up
    // requests.
    if (!loading())
        StructureDashboardState::refresh();
}

// Returns the normalised amount when both the general parsing and the currency's step accept it.
// The pointer is written without a null test, so the caller must supply a string.
std::optional<QString> AgencyDashboardScreenState::exactFundingAmount(QString *refusal) const
{
    const std::optional<QString> amount = normalizeMoneyInput(funding_.amount);
    const std::optional<QString> stepRefusal = currencyStepRefusal(funding_.amount, funding_.currency);
    if (amount && !stepRefusal)
        return amount;
    // Filled for a step refusal alone. For an amount that simply cannot be read, the string keeps
    // what the caller put there, so a default message belongs in it beforehand.
    if (stepRefusal)
        *refusal = *stepRefusal;
    return std::nullopt;
}

void AgencyDashboardScreenState::fundingDone()
{
    showMessage(QStringLiteral("success"), fundedText, fundedTitle);
    // Must follow showMessage(), which resets this flag to false. That call has already announced
    // the change with the flag down, hence the second signal.
    messageOffersReceipt_ = true;
    Q_EMIT changed();
}

// The hand-over sentence is appended after a space when there is one; an empty text leaves the
// plain confirmation.
void AgencyDashboardScreenState::payoutConfirmed(const QString &handOver)
{
    QString text = QStringLiteral("Le retrait international a ete confirme.");
    if (!handOver.isEmpty())
        text += u' ' + handOver;
    showMessage(QStringLiteral("success"), text, QStringLiteral("Retrait confirme"));
}

void AgencyDashboardScreenState::showMessage(const QString &role, const QString &message, const QString &title)
{
    messageRole_ = role;
    messageText_ = message;
    messageTitle_ = title;
    // Reset for each new message, so the receipt offer of an earlier funding does not carry over
    // to an unrelated text.
    messageOffersReceipt_ = false;
    Q_EMIT changed();
}

void AgencyDashboardScreenState::closeMessage()
{
    // A non-empty text is what marks a message as open, so closing twice emits a single change.
    // The role and the receipt flag are left as they are, since the next showMessage() sets both.
    if (messageText_.isEmpty())
        return;
    messageText_.clear();
    messageTitle_.clear();
    Q_EMIT changed();
}
