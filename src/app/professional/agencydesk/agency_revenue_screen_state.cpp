/*
 * Reads an agency's revenue report through the wallet desk and serves it to QML as label and value
 * maps. loadTask() replaces the agency object and the three row lists, then emits changed(); the
 * list getters rebuild their maps from those rows on every call, so no formatted text is kept. The
 * generation noted at the start of a load ties the report to the provider's state, and a different
 * one later starts another load. Figures pass through AgencyRules::num, so a null or unreadable
 * one shows as zero.
 */
#include "professional/agencydesk/agency_revenue_screen_state.h"

#include "client/outcomes/outcome_members.h"

#include "professional/agencydesk/agency_rules.h"
#include "professional/structures/structure_rules.h"
#include "personal/payments/payment_context.h"
#include "foundation/shell/display_labels.h"
#include "foundation/shell/formatter.h"
#include "foundation/wallet/wallet_desk.h"
#include "foundation/wallet/wallet_provider.h"

#include <cmath>

namespace {

using outcome_members::textOf;

// A revenue figure of the row, in the row's currency.
QString money(const OrderedJson &row, QStringView key)
{
    // A row with an empty currency is shown in USD.
    const QString currency = textOf(row, u"currency");
    return Formatter::formatCurrencyAmount(currency.isEmpty() ? QStringLiteral("USD") : currency,
                                           AgencyRules::num(row.value(key)));
}

// A count as a whole number: "3", never "3.00".
QString count(const OrderedJson &row, QStringView key)
{
    // Rounds to the nearest whole number instead of cutting: 2.6 gives "3".
    return QString::number(std::llround(AgencyRules::num(row.value(key))));
}

QString kindAndCurrency(const OrderedJson &row)
{
    return DisplayLabels::operationKind(textOf(row, u"operation_type")) + QStringLiteral(" - ") + textOf(row, u"currency");
}

// Shared by both kinds of card, whose rows name their figures differently, so the keys come from
// the caller. The three keys have one type: fee, platform, agency is the order to keep, as a swap
// would still compile.
QVariantMap card(const QString &title, const QString &subtitle, const OrderedJson &row, QStringView fee,
                 QStringView platform, QStringView agency)
{
    return {{QStringLiteral("title"), title},
            {QStringLiteral("subtitle"), subtitle + QStringLiteral(" | frais ") + money(row, fee)},
            {QStringLiteral("agency"), QStringLiteral("Agence ") + money(row, agency)},
            {QStringLiteral("platform"), QStringLiteral("ZORVANE ") + money(row, platform)}};
}

} // namespace

AgencyRevenueScreenState::AgencyRevenueScreenState(QObject *parent)
    : AgencyRevenueScreenState(PaymentHolders::fromApp().wallet, parent)
{
}

// A null wallet is accepted: nothing is connected and load() then ends with the empty report.
AgencyRevenueScreenState::AgencyRevenueScreenState(WalletProvider *wallet, QObject *parent)
    : QObject(parent), wallet_(wallet)
{
    // The holder drops the answers in flight when it is reset (another
    // account bound): an open page reads its report again.
    if (wallet_)
        connect(wallet_, &WalletProvider::changed, this, [this] {
            // Nothing is read before the first load(), and a change within the same generation is
            // ignored, so ordinary wallet updates do not read the report again.
            if (started_ && wallet_ && wallet_->generation() != generation_)
                load();
        });
}

QString AgencyRevenueScreenState::title() const
{
    // A missing or null name gives "Benefices - Agence", which is also the title before the first
    // load.
    const OrderedJson *name = agency_.find(u"agency_name");
    return QStringLiteral("Benefices - ") + (name && !name->isNull() ? name->scalarText() : QStringLiteral("Agence"));
}

QVariantMap AgencyRevenueScreenState::summaryTile(const OrderedJson &row)
{
    const auto line = [&row](const QString &label, QStringView key) {
        return QVariantMap{{QStringLiteral("label"), label}, {QStringLiteral("value"), money(row, key)}};
    };
    return {{QStringLiteral("currency"), textOf(row, u"currency")},
            {QStringLiteral("lines"), QVariantList{line(QStringLiteral("Benefice agence"), u"agency_revenue"),
                                                   line(QStringLiteral("Part ZORVANE"), u"zorvane_revenue"),
                                                   line(QStringLiteral("Frais bruts"), u"gross_fees"),
                                                   QVariantMap{{QStringLiteral("label"), QStringLiteral("Operations")},
                                                               {QStringLiteral("value"), count(row, u"operations_count")}}}}};
}

// The count goes through count() first, so the number given to operationCount is already rounded
// to a whole one.
QVariantMap AgencyRevenueScreenState::operationCard(const OrderedJson &row)
{
    return card(kindAndCurrency(row),
                StructureRules::operationCount(count(row, u"operations_count").toLongLong()) + QStringLiteral(" | volume ")
                    + money(row, u"volume"),
                row,
                u"gross_fees", u"zorvane_revenue", u"agency_revenue");
}

QVariantMap AgencyRevenueScreenState::recentCard(const OrderedJson &row)
{
    const QString created = textOf(row, u"operation_created_at");
    const QString subtitle = created.isEmpty() ? DisplayLabels::operationKind(textOf(row, u"source_type"))
                                               : Formatter::formatServiceTime(created);
    return card(kindAndCurrency(row), subtitle, row,
                u"fee_amount", u"zorvane_amount", u"agency_amount");
}

QVariantList AgencyRevenueScreenState::summary() const
{
    QVariantList out;
    for (const OrderedJson &row : summary_)
        out.append(summaryTile(row));
    return out;
}

QVariantList AgencyRevenueScreenState::byOperation() const
{
    QVariantList out;
    for (const OrderedJson &row : byOperation_)
        out.append(operationCard(row));
    return out;
}

QVariantList AgencyRevenueScreenState::recent() const
{
    QVariantList out;
    for (const OrderedJson &row : recent_)
        out.append(recentCard(row));
    return out;
}

void AgencyRevenueScreenState::load()
{
    // QCoro starts the coroutine at once and lets it run on after its handle is gone, so the task
    // can be dropped here.
    QCoro::Task<void> running = loadTask();
    Q_UNUSED(running);
}

QCoro::Task<void> AgencyRevenueScreenState::loadTask()
{
    // The page or the provider can be destroyed while the read is suspended; these guarded copies
    // live in the coroutine and stay readable then.
    QPointer<AgencyRevenueScreenState> self(this);
    QPointer<WalletProvider> wallet = wallet_;
    started_ = true;
    // Noted before the read, so that an account change during it differs from this number and
    // makes the constructor's handler load again.
    generation_ = wallet ? wallet->generation() : 0;
    loading_ = true;
    Q_EMIT changed();
    OrderedJson report = OrderedJson::object();
    if (wallet) {
        try {
            QCoro::Task<OrderedJson> reading = wallet->desk()->loadRevenueReport(WalletDesk::Structure::Agency);
            report = co_await std::move(reading);
        } catch (...) {
            // Any failure ends in the empty report, so the code below still runs and loading_ is
            // cleared.
            report = OrderedJson::object();
        }
    }
    // No member may be touched after the wait until this check has passed.
    if (!self)
        co_return;
    const OrderedJson agency = report.value(u"agency");
    agency_ = agency.isObject() ? agency : OrderedJson::object();
    summary_ = AgencyRules::mapsOf(report.value(u"summary"));
    byOperation_ = AgencyRules::mapsOf(report.value(u"by_operation"));
    recent_ = AgencyRules::mapsOf(report.value(u"recent"));
    loading_ = false;
    Q_EMIT changed();
}
