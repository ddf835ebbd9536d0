/*
 * Turns the wallet desk's revenue report into lists of texts that QML can show as they are. Both
 * constructors end in the one that listens to the holders. A load awaits the report, then rebuilds
 * the cash point's name and the three lists before it signals the change. request_ numbers the
 * loads and generation_ keeps the wallet's state at the start of the latest one, so an overtaken
 * answer is dropped. Nothing is read until a first reload is asked for.
 */
#include "professional/cashpointdesk/cabine_revenue_screen_state.h"

#include "client/json/json_objects.h"
#include "professional/cashpointdesk/cabine_rules.h"
#include "professional/structures/structure_rules.h"
#include "client/json/ordered_json.h"
#include "foundation/shell/display_labels.h"
#include "foundation/shell/formatter.h"
#include "foundation/wallet/wallet_desk.h"
#include "foundation/wallet/wallet_provider.h"

#include <QPointer>

#include <cmath>

using CabineRules::numberOf;
namespace {

// A revenue figure in the row's currency, in the French form.
QString revenueMoney(double value, const OrderedJson &row)
{
    // A row without a currency has its amounts written in USD, while kindAndCurrency leaves the
    // currency blank in the title.
    const QString currency = row.value(u"currency").scalarText();
    return Formatter::formatCurrencyAmount(currency.isEmpty() ? QStringLiteral("USD") : currency, value);
}

QString kindAndCurrency(const OrderedJson &row)
{
    return DisplayLabels::operationKind(row.value(u"operation_type").scalarText()) + QStringLiteral(" - ")
        + row.value(u"currency").scalarText();
}

// The entries of a list member that are objects, in order.
QList<OrderedJson> objectsOf(const OrderedJson &report, QStringView key)
{
    return objectsOfList(report.value(key));
}

// The caller passes the member names because the report's two lists name their amounts
// differently: gross_fees in by_operation is fee_amount in recent. An amount that is not a number
// shows as zero.
QVariantMap card(const OrderedJson &row, const QString &detail, QStringView fee, QStringView cabine, QStringView platform)
{
    return {{QStringLiteral("title"), kindAndCurrency(row)},
            {QStringLiteral("detail"), detail + QStringLiteral(" | frais ") + revenueMoney(numberOf(row.value(fee)), row)},
            {QStringLiteral("cabineShare"), QStringLiteral("Cabine ") + revenueMoney(numberOf(row.value(cabine)), row)},
            {QStringLiteral("platformShare"),
             QStringLiteral("ZORVANE ") + revenueMoney(numberOf(row.value(platform)), row)}};
}

} // namespace

CabineRevenueScreenState::CabineRevenueScreenState(QObject *parent)
    : CabineRevenueScreenState(PaymentHolders::fromApp(), parent)
{
}

CabineRevenueScreenState::CabineRevenueScreenState(PaymentHolders holders, QObject *parent)
    : QObject(parent), holders_(std::move(holders))
{
    // An answer in flight is dropped when the holder is reset: load again.
    holders_.listen(this, [this] {
        const qint64 generation = holders_.wallet ? holders_.wallet->generation() : 0;
        // Before the first load there is nothing to repeat, and a notification that leaves the
        // generation unchanged starts no new read.
        if (request_ > 0 && generation != generation_)
            reload();
    });
}

QString CabineRevenueScreenState::title() const
{
    return QStringLiteral("Benefices - ") + (cabineName_.isEmpty() ? QStringLiteral("Cabine") : cabineName_);
}

void CabineRevenueScreenState::reload()
{
    // A QCoro task starts at once and runs on after its handle is destroyed, so the handle can be
    // dropped here.
    QCoro::Task<void> running = reloadTask();
    Q_UNUSED(running);
}

QCoro::Task<void> CabineRevenueScreenState::reloadTask()
{
    // With two loads under way, the first holds 1 and the second 2; when the first answer arrives,
    // 1 no longer equals request_ and it changes nothing.
    const qint64 mine = ++request_;
    generation_ = holders_.wallet ? holders_.wallet->generation() : 0;
    loading_ = true;
    Q_EMIT changed();
    // The screen or the wallet may be destroyed during the await, so both are held by pointers
    // that turn null.
    QPointer<CabineRevenueScreenState> self(this);
    QPointer<WalletProvider> wallet = holders_.wallet;
    OrderedJson report = OrderedJson::object();
    if (wallet) {
        try {
            QCoro::Task<OrderedJson> reading = wallet->desk()->loadRevenueReport(WalletDesk::Structure::Cabine);
            report = co_await std::move(reading);
        } catch (...) {
            // A failed read ends like an absent wallet: the lists are emptied and the title falls
            // back to "Cabine", with no older figures kept.
            report = OrderedJson::object();
        }
    }
    // self is tested first because request_ is a member. An overtaken load also leaves loading_
    // true for the newer one to end.
    if (!self || mine != request_)
        co_return;
    OrderedJson cabine = report.value(u"cabine");
    if (!cabine.isObject())
        cabine = report.value(u"agency");
    const OrderedJson name = cabine.isObject() ? cabine.value(u"agency_name") : OrderedJson();
    cabineName_ = name.scalarText();
    summaries_.clear();
    for (const OrderedJson &row : objectsOf(report, u"summary")) {
        // The share is the sum of both members, and an absent one counts as zero: cabine_revenue
        // 12.5 alone gives 0 + 12.5 = 12.5.
        const double cabineShare = numberOf(row.value(u"agency_revenue")) + numberOf(row.value(u"cabine_revenue"));
        summaries_.append(QVariantMap{
            {QStringLiteral("currency"), row.value(u"currency").scalarText()},
            {QStringLiteral("lines"),
             QVariantList{QVariantMap{{QStringLiteral("label"), QStringLiteral("Benefice cabine")},
                                      {QStringLiteral("value"), revenueMoney(cabineShare, row)}},
                          QVariantMap{{QStringLiteral("label"), QStringLiteral("Part ZORVANE")},
                                      {QStringLiteral("value"), revenueMoney(numberOf(row.value(u"zorvane_revenue")), row)}},
                          QVariantMap{{QStringLiteral("label"), QStringLiteral("Frais bruts")},
                                      {QStringLiteral("value"), revenueMoney(numberOf(row.value(u"gross_fees")), row)}},
                          QVariantMap{{QStringLiteral("label"), QStringLiteral("Operations")},
                                      {QStringLiteral("value"),
                                       QString::number(std::llround(numberOf(row.value(u"operations_count"))))}}}}});
    }
    byOperation_.clear();
    for (const OrderedJson &row : objectsOf(report, u"by_operation")) {
        const QString detail = StructureRules::operationCount(std::llround(numberOf(row.value(u"operations_count"))))
            + QStringLiteral(" | volume ") + revenueMoney(numberOf(row.value(u"volume")), row);
        byOperation_.append(card(row, detail, u"gross_fees", u"cabine_revenue", u"zorvane_revenue"));
    }
    recent_.clear();
    for (const OrderedJson &row : objectsOf(report, u"recent")) {
        const QString created = row.value(u"operation_created_at").scalarText();
        // An operation without a creation time shows its source type in the place of the time.
        const QString detail = created.isEmpty() ? DisplayLabels::operationKind(row.value(u"source_type").scalarText())
                                                 : Formatter::formatServiceTime(created);
        recent_.append(card(row, detail, u"fee_amount", u"cabine_amount", u"zorvane_amount"));
    }
    loading_ = false;
    Q_EMIT changed();
}
