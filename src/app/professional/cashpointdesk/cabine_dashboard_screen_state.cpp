/*
 * Turns the selected cash point's row and its loaded dashboard into the texts, tiles, lists and
 * routes of the page. Two sources feed it: the row from the list of structures, and the dashboard
 * held by the wallet desk, which may not have arrived yet. Most getters prefer the dashboard, fall
 * back to the row and end in a fixed default, so the page has something to show during loading.
 * What the user may do depends on professionalAgent() and canOperate(), which decide the actions
 * offered. Selection, loading and the funding dialog's state come from the base class, and the
 * methods at the end guard the changes to that dialog.
 */
#include "professional/cashpointdesk/cabine_dashboard_screen_state.h"

#include "foundation/shell/display_labels.h"
#include "client/outcomes/outcome_members.h"

#include "foundation/auth/auth_provider.h"
#include "professional/structures/structure_funding.h"
#include "professional/cashpointdesk/cabine_rules.h"
#include "professional/structures/structure_rules.h"
#include "client/core/identifiers.h"
#include "client/records/cabine_dashboard.h"
#include "foundation/wallet/wallet_desk.h"
#include "foundation/wallet/wallet_provider.h"

#include <QPointer>
#include <QRegularExpression>
#include <QUrlQuery>

using CabineRules::numberOf;

namespace {

// The common shape of statistics and actions. Action tiles leave the value empty, and their route
// is inserted afterwards by the method that builds the list.
QVariantMap tile(const QString &key, const QString &label, const QString &icon, const QString &role,
                 const QString &value = QString())
{
    return {{QStringLiteral("key"), key},
            {QStringLiteral("label"), label},
            {QStringLiteral("icon"), icon},
            {QStringLiteral("role"), role},
            {QStringLiteral("value"), value}};
}

using outcome_members::textOf;

using StructureRules::currencyOf;

} // namespace

CabineDashboardScreenState::CabineDashboardScreenState(QObject *parent)
    : StructureDashboardState(WalletDesk::Structure::Cabine, parent)
{
}

CabineDashboardScreenState::CabineDashboardScreenState(PaymentHolders holders, PinAsk askPin, Clock clock,
                                                       QObject *parent)
    : StructureDashboardState(WalletDesk::Structure::Cabine, std::move(holders), std::move(askPin), std::move(clock),
                              parent)
{
}

CabineDashboardScreenState::~CabineDashboardScreenState() = default;

// Without a dashboard this gives an empty object, so callers can look up fields without testing
// hasDashboard() themselves.
OrderedJson CabineDashboardScreenState::dashboardCabine() const
{
    if (!hasDashboard())
        return OrderedJson::object();
    return holders_.wallet->desk()->cabineDashboard()->structure();
}

QString CabineDashboardScreenState::selectedCabineId() const
{
    return selectedId();
}

QVariantList CabineDashboardScreenState::cabineChoices() const
{
    return choices(QStringLiteral("Cabine"));
}

// Judged on the selected row alone, not on the dashboard. No selected row means not active.
bool CabineDashboardScreenState::active() const
{
    const OrderedJson row = selectedRow();
    return !row.members().empty() && row.value(u"status").toString() == u"active";
}

// A first load shows Loading, but a reload with a dashboard already held stays on Tabs. In the
// same way, an error replaces the page only when there is nothing to show: error plus dashboard
// gives Tabs, error without one gives Failure. NotActive is reached only once loading has ended,
// so the page does not flash it while the row's status is still being fetched.
int CabineDashboardScreenState::content() const
{
    const bool busy = loading();
    if (active() || busy) {
        if (busy && !hasDashboard())
            return Loading;
        if (!errorText().isEmpty() && !hasDashboard())
            return Failure;
        return Tabs;
    }
    return NotActive;
}

// A name from the dashboard is taken whenever it is a string, even an empty one. The row is
// consulted only when the dashboard has no such string.
QString CabineDashboardScreenState::displayName() const
{
    const OrderedJson name = dashboardCabine().value(u"agency_name");
    if (name.isString())
        return name.toString();
    const QString fromRow = textOf(selectedRow(), u"agency_name");
    return fromRow.isEmpty() ? QStringLiteral("Cabine") : fromRow;
}

QString CabineDashboardScreenState::displayId() const
{
    const OrderedJson id = dashboardCabine().value(u"agency_id");
    if (id.isString())
        return id.toString();
    const QString selected = selectedCabineId();
    return selected.isEmpty() ? QStringLiteral("N/A") : selected;
}

// Takes the dashboard's status, then the row's, and treats a cash point with neither as
// "pending_deposit", so the label and the heading built from it have a status to work with.
QString CabineDashboardScreenState::status() const
{
    QString status = textOf(dashboardCabine(), u"status");
    if (status.isEmpty())
        status = textOf(selectedRow(), u"status");
    return status.isEmpty() ? QStringLiteral("pending_deposit") : status;
}

QString CabineDashboardScreenState::statusLabel() const
{
    return CabineRules::statusTitle(status());
}

// A registration number "123" gives "Cabine nationale - N° 123 - " and the status label. When it
// is missing or blank, its separator goes too, leaving "Cabine nationale - " and the label.
QString CabineDashboardScreenState::subtitle() const
{
    // The cash point's internal id is never shown; its registration number is.
    const QString registration = textOf(dashboardCabine(), u"registration_number").trimmed();
    return QStringLiteral("Cabine nationale - ")
        + (registration.isEmpty() ? QString() : QStringLiteral("N° ") + registration + QStringLiteral(" - ")) + statusLabel();
}

bool CabineDashboardScreenState::professionalAgent() const
{
    return holders_.auth && holders_.auth->isProfessionalAgent();
}

// Users who are not professional agents may operate at once. An agent has to wait for the
// dashboard, and needs its can_operate to be a boolean true.
bool CabineDashboardScreenState::canOperate() const
{
    if (!professionalAgent())
        return true;
    if (!hasDashboard())
        return false;
    const OrderedJson cabine = dashboardCabine();
    const OrderedJson rowId = selectedRow().value(u"agency_id");
    const OrderedJson permissions = cabine.value(u"permissions");
    // The dashboard may still be that of the cash point shown before a switch, so its permissions
    // count only if its id equals the selected row's. The null test comes first so that two
    // missing ids do not pass as a match.
    return !rowId.isNull() && cabine.value(u"agency_id") == rowId && permissions.isObject()
        && permissions.value(u"can_operate").isBool() && permissions.value(u"can_operate").toBool();
}

// The dashboard's currency wins over the row's, and whatever is not "CDF" is shown as USD,
// including when neither source has one. The balance and the pending amount both use this result.
QString CabineDashboardScreenState::balanceCurrency() const
{
    std::optional<QString> currency = currencyOf(dashboardCabine());
    if (!currency)
        currency = currencyOf(selectedRow());
    return currency.value_or(QString()) == u"CDF" ? QStringLiteral("CDF") : QStringLiteral("USD");
}

// Looks for an amount in the displayed currency, from the most detailed source to the least: the
// dashboard's balance rows, its structure, then the selected row. An amount in another currency is
// passed over rather than shown under the wrong label. With USD displayed, a single balance row of
// 5000 CDF and a structure in USD holding 12, the result is 12. If nothing matches it is 0.
double CabineDashboardScreenState::balance() const
{
    const QString currency = balanceCurrency();
    if (hasDashboard()) {
        for (const OrderedJson &row : holders_.wallet->desk()->cabineDashboard()->balances()) {
            // Upper-casing lets a row marked "cdf" match "CDF". The first matching row ends the
            // search, so several rows in one currency are not added up.
            if (row.value(u"currency").scalarText().toUpper() == currency)
                return numberOf(row.value(u"balance"));
        }
    }
    const OrderedJson cabine = dashboardCabine();
    const OrderedJson row = selectedRow();
    if (currencyOf(cabine).value_or(QString()) == currency)
        return numberOf(cabine.value(u"current_balance"));
    if (currencyOf(row).value_or(QString()) == currency)
        return numberOf(row.value(u"current_balance"));
    return 0;
}

QString CabineDashboardScreenState::balanceText() const
{
    return CabineRules::balanceCardMoney(balance(), balanceCurrency());
}

QString CabineDashboardScreenState::pendingText() const
{
    // Without a dashboard the pending amount shows as zero instead of disappearing.
    const double pending = hasDashboard() ? holders_.wallet->desk()->cabineDashboard()->summary().pendingAmount() : 0;
    return CabineRules::balanceCardMoney(pending, balanceCurrency());
}

QString CabineDashboardScreenState::notActiveHeading() const
{
    return QStringLiteral("Compte ") + CabineRules::statusWord(status());
}

QString CabineDashboardScreenState::notActiveText() const
{
    if (professionalAgent())
        return QStringLiteral("Cette cabine Zorvane attend son capital et sa validation. Root organise son activation ; "
                              "aucun retrait ni dépôt ne peut encore être effectué.");
    return QStringLiteral("Veuillez finaliser l activation de votre cabine pour acceder au tableau de bord.");
}

// Lists what the selected row still lacks. A row without requirements, or with a field of another
// type, gives an empty list.
QStringList CabineDashboardScreenState::requirements() const
{
    QStringList out;
    const OrderedJson requirements = selectedRow().value(u"requirements");
    if (!requirements.isObject())
        return out;
    const OrderedJson missing = requirements.value(u"missing");
    if (!missing.isArray())
        return out;
    for (const OrderedJson &entry : missing.elements()) {
        // Only the first four entries are kept, in the service's order: of six missing items, the
        // last two are not shown.
        if (out.size() == 4)
            break;
        out.append(entry.scalarText());
    }
    return out;
}

// The three tiles are there from the start and read zero until a dashboard is held. performance()
// differs: it returns no tiles at all in that case.
QVariantList CabineDashboardScreenState::stats() const
{
    const bool held = hasDashboard();
    const qsizetype places = held ? holders_.wallet->desk()->cabineDashboard()->locations().size() : 0;
    const qint64 operations = held ? holders_.wallet->desk()->cabineDashboard()->summary().totalTransfers() : 0;
    const double volume = held ? holders_.wallet->desk()->cabineDashboard()->summary().totalAmount() : 0;
    return {tile(QStringLiteral("places"), QStringLiteral("Cabines"), QStringLiteral("place"), QStringLiteral("info"),
                 QString::number(places)),
            tile(QStringLiteral("operations"), QStringLiteral("Ops cash"), QStringLiteral("swap_horiz"),
                 QStringLiteral("success"), QString::number(operations)),
            tile(QStringLiteral("volume"), QStringLiteral("Volume"), QStringLiteral("trending_up"),
                 QStringLiteral("primary"), CabineRules::compactDollars(volume))};
}

QVariantList CabineDashboardScreenState::performance() const
{
    if (!hasDashboard())
        return {};
    const StructureSummary &summary = holders_.wallet->desk()->cabineDashboard()->summary();
    return {tile(QStringLiteral("fees"), QStringLiteral("Frais Cabine"), QStringLiteral("account_balance_wallet"),
                 QStringLiteral("accent"), CabineRules::compactDollars(summary.fees())),
            tile(QStringLiteral("platform"), QStringLiteral("Frais ZORVANE"), QStringLiteral("business"),
                 QStringLiteral("primary"), CabineRules::compactDollars(summary.platformFees()))};
}

// Builds the action grid; the order of the add calls is the order of the tiles. A user who is not
// an agent gets funding, scanning and the listing besides the cash actions. An agent allowed to
// operate gets the cash actions but not those three, and an agent without that right gets only the
// revenue tile.
QVariantList CabineDashboardScreenState::quickActions() const
{
    const bool agent = professionalAgent();
    const bool operate = canOperate();
    // The QR tile depends on the selected row having a usable id, since cabineQr() is empty
    // otherwise.
    const bool qr = !cabineQr().isEmpty();
    QVariantList out;
    // An action that is not allowed is left out of the list, not passed on as disabled. Funding
    // and the QR code are added without a route, so their key alone tells the page what was
    // chosen.
    auto add = [&out](bool shown, QVariantMap action, const QString &route = QString()) {
        if (!shown)
            return;
        action.insert(QStringLiteral("route"), route);
        out.append(action);
    };
    add(!agent, tile(QStringLiteral("fund"), QStringLiteral("Alimenter"), QStringLiteral("add_card"),
                     QStringLiteral("info")));
    add(operate, tile(QStringLiteral("deposit"), QStringLiteral("Depot cash"), QStringLiteral("account_balance_wallet"),
                      QStringLiteral("success")),
        QStringLiteral("/cabine/cash-deposit"));
    add(operate, tile(QStringLiteral("withdraw"), QStringLiteral("Retrait cash"), QStringLiteral("money_off"),
                      QStringLiteral("primary")),
        QStringLiteral("/cabine/cash-withdraw"));
    add(operate && qr, tile(QStringLiteral("qr"), QStringLiteral("QR de la cabine"), QStringLiteral("qr_code"),
                            QStringLiteral("primary")));
    add(operate, tile(QStringLiteral("network"), QStringLiteral("Envois et disponibilités"),
                      QStringLiteral("swap_horiz"), QStringLiteral("primary")),
        QStringLiteral("/cabine/network"));
    add(operate, tile(QStringLiteral("invoices"), QStringLiteral("Factures partenaires"),
                      QStringLiteral("receipt_long"), QStringLiteral("info")),
        QStringLiteral("/cabine/partner-invoices"));
    add(!agent, tile(QStringLiteral("scan"), QStringLiteral("Scanner QR"), QStringLiteral("qr_code_scanner"),
                     QStringLiteral("accent")),
        QStringLiteral("/qr/scan"));
    add(operate, tile(QStringLiteral("closure"), QStringLiteral("Clôture"), QStringLiteral("point_of_sale"),
                      QStringLiteral("warning")),
        QStringLiteral("/cabine/cash-closures"));
    add(true, tile(QStringLiteral("revenue"), QStringLiteral("Bénéfices"), QStringLiteral("paid"),
                   QStringLiteral("info")),
        QStringLiteral("/cabine/revenue"));
    add(operate, tile(QStringLiteral("airtime"), QStringLiteral("Crédit & forfaits"), QStringLiteral("phone_android"),
                      QStringLiteral("primary")),
        QStringLiteral("/cabine/airtime"));
    add(!agent, tile(QStringLiteral("listing"), QStringLiteral("Visibilité"), QStringLiteral("visibility"),
                     QStringLiteral("info")),
        QStringLiteral("/cabine/airtime/listing"));
    return out;
}

// The shorter set for the balance card. Receiving is offered to everyone, funding to users who are
// not agents, deposit and withdrawal to those who can operate. An agent without that right
// therefore sees a single action. The keys match those of quickActions() where both offer the same
// thing.
QVariantList CabineDashboardScreenState::cardActions() const
{
    QVariantList out;
    QVariantMap receive = tile(QStringLiteral("receive"), QStringLiteral("Recevoir"), QStringLiteral("qr_code"),
                               QStringLiteral("primary"));
    receive.insert(QStringLiteral("route"), QStringLiteral("/cabine/receive"));
    out.append(receive);
    if (!professionalAgent()) {
        QVariantMap fund = tile(QStringLiteral("fund"), QStringLiteral("Alimenter"), QStringLiteral("add_card"),
                                QStringLiteral("primary"));
        fund.insert(QStringLiteral("route"), QString());
        out.append(fund);
    }
    if (canOperate()) {
        QVariantMap deposit = tile(QStringLiteral("deposit"), QStringLiteral("Depot cash"),
                                   QStringLiteral("account_balance_wallet"), QStringLiteral("primary"));
        deposit.insert(QStringLiteral("route"), QStringLiteral("/cabine/cash-deposit"));
        out.append(deposit);
        QVariantMap withdraw = tile(QStringLiteral("withdraw"), QStringLiteral("Retrait cash"),
                                    QStringLiteral("money_off"), QStringLiteral("primary"));
        withdraw.insert(QStringLiteral("route"), QStringLiteral("/cabine/cash-withdraw"));
        out.append(withdraw);
    }
    return out;
}

// Prepares each recent transfer for display, in the desk's order, so the page itself has no rule
// to apply to status, direction or amount.
QVariantList CabineDashboardScreenState::operations() const
{
    QVariantList out;
    if (!hasDashboard())
        return out;
    // Read once before the loop, so the ages of all rows are measured from the same moment.
    const QDateTime now = clock_();
    for (const StructureTransfer &t : holders_.wallet->desk()->cabineDashboard()->recentTransfers()) {
        // The recipient names the row. Without one the sender does, and a transfer that has
        // neither a recipient nor a sender's first name is called "Transfert".
        QString title = t.recipientName();
        if (title.isEmpty()) {
            if (t.senderFirstName())
                title = *t.senderFirstName() + u' ' + t.senderLastName().value_or(QString());
            else
                title = QStringLiteral("Transfert");
        }
        const QString status = t.status();
        // Finished and waiting statuses get their own tone. Everything else is neutral, including
        // a failed, cancelled or unknown status.
        const QString tone = status == u"paid" || status == u"completed" ? QStringLiteral("success")
            : status == u"pending" || status == u"issued"               ? QStringLiteral("warning")
                                                                         : QStringLiteral("neutral");
        // The arrow, the sign and the colour all follow whether the money
        // came in or left.
        const bool cameIn = StructureRules::transferCameIn(t.operationKind(), status);
        const QString type = StructureRules::transferTypeLabel(t.operationKind());
        // The detail line keeps only parts with at least one visible character, so a missing age
        // leaves no stray bullet: an empty age, "Retrait" and "USD" give "Retrait • USD". "paid"
        // is true for that one status only, although "completed" shares its success tone.
        out.append(QVariantMap{{QStringLiteral("title"), title},
                               {QStringLiteral("deposit"), cameIn},
                               {QStringLiteral("incoming"), cameIn},
                               {QStringLiteral("typeLabel"), type},
                               {QStringLiteral("detailRows"), StructureRules::transferDetailRows(t)},
                               {QStringLiteral("status"), status},
                               {QStringLiteral("statusLabel"), status.isEmpty() ? QString() : DisplayLabels::status(status)},
                               {QStringLiteral("statusTone"), tone},
                               {QStringLiteral("detail"), QStringList{CabineRules::timeAgo(t.createdAtText(), now), type,
                                                                      t.currency()}
                                                              .filter(QRegularExpression(QStringLiteral("\\S")))
                                                              .join(QStringLiteral(" • "))},
                               {QStringLiteral("amount"), CabineRules::signedAmount(t.operationKind(), status, t.amount())},
                               {QStringLiteral("paid"), status == u"paid"}});
    }
    return out;
}

QVariantList CabineDashboardScreenState::locations() const
{
    QVariantList out;
    if (!hasDashboard())
        return out;
    for (const OrderedJson &place : holders_.wallet->desk()->cabineDashboard()->locations()) {
        const OrderedJson nameValue = place.value(u"location_name");
        const OrderedJson idValue = place.value(u"location_id");
        // A place without a name is called after its id: "Point 7" for the id "7". A name that is
        // present but empty stays empty and gets "?" as its initial below.
        const QString name = nameValue.isString() ? nameValue.toString()
                                                  : QStringLiteral("Point ") + (idValue.isString() ? idValue.toString() : QString());
        const OrderedJson flag = place.value(u"is_active");
        // The flag is accepted as a boolean true or as the number 1. A text such as "true" or a
        // missing flag counts as inactive.
        const bool on = (flag.isBool() && flag.toBool()) || (flag.isNumber() && numberOf(flag) == 1);
        const OrderedJson addressValue = place.value(u"address_line");
        const OrderedJson cityValue = place.value(u"city");
        const QString city = cityValue.isString() ? cityValue.toString() : QString();
        // The city stands in for a missing or empty address. If the city is missing too, the
        // address stays empty while the city itself shows as "-".
        const QString address = addressValue.isString() && !addressValue.toString().isEmpty() ? addressValue.toString()
                                                                                                 : city;
        out.append(QVariantMap{{QStringLiteral("initial"), name.isEmpty() ? QStringLiteral("?") : name.left(1)},
                               {QStringLiteral("name"), name},
                               {QStringLiteral("active"), on},
                               {QStringLiteral("address"), address},
                               {QStringLiteral("city"), city.isEmpty() ? QStringLiteral("-") : city}});
    }
    return out;
}

// Uses the selected row's id, so the code follows the selection without waiting for the dashboard.
// An id that is missing, empty or not a string gives no code, and quickActions() then hides the QR
// tile.
QString CabineDashboardScreenState::cabineQr() const
{
    const OrderedJson id = selectedRow().value(u"agency_id");
    if (!id.isString() || id.toString().isEmpty())
        return QString();
    return QStringLiteral("ZORVANE:CABINE:") + id.toString();
}

// Unlike cabineQr(), this also takes an id sent as a number, and turns to selectedCabineId() if
// the row has none. Without any id the route still opens, with the view parameter alone.
QString CabineDashboardScreenState::detailsRoute() const
{
    QString id = selectedRow().value(u"agency_id").scalarText().trimmed();
    if (id.isEmpty())
        id = selectedCabineId().trimmed();
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("view"), QStringLiteral("details"));
    // The id is percent-encoded before it enters the query, so a reserved character cannot split
    // it: "A&B" travels as id=A%26B. The fully encoded output below keeps that form.
    if (!id.isEmpty())
        query.addQueryItem(QStringLiteral("id"), QString::fromUtf8(QUrl::toPercentEncoding(id)));
    return QStringLiteral("/cabine/create?") + query.toString(QUrl::FullyEncoded);
}

void CabineDashboardScreenState::chooseCabine(const QString &id)
{
    choose(id);
}

// Agents cannot fund a cash point, and their tiles leave the action out; the test here also covers
// a direct call. A dialog already open is left as it is, so a second tap does not start it again.
void CabineDashboardScreenState::openFunding()
{
    if (professionalAgent() || funding_.open)
        return;
    openFundingFor(selectedRow());
}

// The dialog cannot be closed while a funding request runs.
void CabineDashboardScreenState::closeFunding()
{
    if (!funding_.open || funding_.busy)
        return;
    funding_.open = false;
    // The counter moves on closing, so a number noted while this dialog was open no longer matches
    // afterwards.
    ++funding_.dialog;
    Q_EMIT changed();
}

void CabineDashboardScreenState::setFundingCurrency(const QString &currency)
{
    // The currency is frozen during a request, and only the exact codes "USD" and "CDF" are
    // accepted. Choosing the current one again emits nothing.
    if (funding_.busy || funding_.currency == currency || !(currency == u"USD" || currency == u"CDF"))
        return;
    funding_.currency = currency;
    Q_EMIT changed();
}

// An amount that is not exact comes back as an empty optional. The text parameter is left
// untouched, so a caller cannot expect an explanation in it.
std::optional<QString> CabineDashboardScreenState::exactFundingAmount(QString *) const
{
    return CabineRules::exactAmount(funding_.amount);
}

// changed goes out before funded, so directly connected bindings have been refreshed by the time
// the page reacts to the funding.
void CabineDashboardScreenState::fundingDone()
{
    Q_EMIT changed();
    Q_EMIT funded();
}
