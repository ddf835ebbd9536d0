/*
 * Feeds a page from a private copy of the holder's dashboard JSON. A read runs in loadTask(),
 * which notes the id, the serial and the holder's generation, waits for the holder, and takes the
 * answer only if all three are unchanged. The panel getters rebuild their rows from that copy at
 * each call and put French placeholders where a value is missing. setOrgId() and a reset of the
 * holder both bump the serial and drop the copy, so a read still in flight can no longer land. One
 * changed() signal covers every property.
 */
#include "organization_collection_space_screen_state.h"

#include "client/outcomes/outcome_members.h"
#include "professional/organizations/organization_provider.h"
#include "client/json/json_objects.h"
#include "foundation/shell/wallet_app.h"

#include <QTimer>

#include <cmath>

namespace {

using outcome_members::member;

QVariantMap collectionTile(const QString &title, const QString &subtitle, const QString &amount)
{
    return QVariantMap{{QStringLiteral("title"), title},
                       {QStringLiteral("subtitle"), subtitle},
                       {QStringLiteral("amount"), amount}};
}

// A row that names no currency is shown in USD: an amount of 25 without one reads "25.00 USD".
QString collectionCurrency(const OrderedJson &row)
{
    return OrganizationCollectionSpaceScreenState::textOr(row, u"currency", QStringLiteral("USD"));
}

} // namespace

// Without a running WalletApp the holder is null: loadTask() returns at once, loading() is false
// and the panels stay empty.
OrganizationCollectionSpaceScreenState::OrganizationCollectionSpaceScreenState(QObject *parent)
    : OrganizationCollectionSpaceScreenState(
          WalletApp::current() ? WalletApp::current()->holderAs<OrganizationProvider>(HolderSlot::organizations) : nullptr,
          parent)
{
}

OrganizationCollectionSpaceScreenState::OrganizationCollectionSpaceScreenState(OrganizationProvider *holder,
                                                                               QObject *parent)
    : QObject(parent)
    , holder_(holder)
{
    if (holder_) {
        // loading() and errorText() read straight from the holder, so its changes have to be
        // passed on for bindings to follow them.
        connect(holder_, &OrganizationProvider::changed, this, &OrganizationCollectionSpaceScreenState::changed);
        connect(holder_, &OrganizationProvider::wasReset, this, [this] {
            // Bumped along with the drop of the copy, so that a read begun before the reset fails
            // its serial test when it resumes.
            ++serial_;
            dashboard_.reset();
            Q_EMIT changed();
            // Deferred to the event loop, so the read starts after the reset's signal has been
            // fully delivered; pageCurrent_ is tested at that moment, not now.
            QTimer::singleShot(0, this, [this] {
                if (pageCurrent_)
                    load();
            });
        });
    }
    // After the first frame, once the route's id is set.
    QTimer::singleShot(0, this, [this] {
        // Until this is set, setOrgId() just stores the id. The id given at creation is thus read
        // once, by the load() that follows, instead of twice.
        started_ = true;
        load();
    });
}

OrganizationCollectionSpaceScreenState::~OrganizationCollectionSpaceScreenState() = default;

void OrganizationCollectionSpaceScreenState::setOrgId(const QString &id)
{
    if (orgId_ == id)
        return;
    orgId_ = id;
    // The id and the serial both change before load(), since loadTask() notes them as soon as it
    // starts.
    ++serial_;
    dashboard_.reset();
    Q_EMIT changed();
    if (started_)
        load();
}

void OrganizationCollectionSpaceScreenState::setPageCurrent(bool current)
{
    if (pageCurrent_ == current)
        return;
    pageCurrent_ = current;
    // Only the flag moves here. Coming back to the front starts no read; the flag matters when the
    // holder is reset.
    Q_EMIT changed();
}

bool OrganizationCollectionSpaceScreenState::loading() const
{
    return holder_ && holder_->isLoading();
}

QString OrganizationCollectionSpaceScreenState::errorText() const
{
    return holder_ ? holder_->errorText() : QString();
}

void OrganizationCollectionSpaceScreenState::load()
{
    // A QCoro task starts at the call and goes on to its end when its handle is dropped, so
    // nothing here waits for it or can cancel it.
    QCoro::Task<void> task = loadTask();
    Q_UNUSED(task);
}

QCoro::Task<void> OrganizationCollectionSpaceScreenState::loadTask()
{
    QPointer<OrganizationProvider> holder = holder_;
    if (!holder || holder->isDisposed())
        co_return;
    // The page or the holder may be destroyed during the wait. These guarded pointers live in the
    // coroutine's own frame, so they can be tested on resuming before any member is touched.
    QPointer<OrganizationCollectionSpaceScreenState> self(this);
    const QString id = orgId_;
    // load() does not bump the serial: two refreshes of the same organization both pass the test
    // below, and the one that ends last sets the copy.
    const quint64 serial = serial_;
    const qint64 generation = holder->generation();
    try {
        co_await holder->loadCollectionDashboard(id);
    } catch (...) {
        co_return;
    }
    // The holder stored (or refused) this read's answer just before
    // resuming here; a reset, another id or a failure keeps the copy.
    if (!self || !holder || holder->generation() != generation || serial != serial_ || id != orgId_)
        co_return;
    if (holder->errorMessage() || !holder->collectionDashboard())
        co_return;
    dashboard_ = *holder->collectionDashboard();
    Q_EMIT changed();
}

// Reading rules.

QString OrganizationCollectionSpaceScreenState::textOr(const OrderedJson &object, QStringView key, const QString &fallback)
{
    // Scalars give their own text, lists and objects their JSON. Blank counts as missing: "  "
    // with the fallback "-" gives "-".
    const OrderedJson *value = member(object, key);
    if (!value || value->isNull())
        return fallback;
    QString text;
    if (value->isString() || value->isNumber() || value->isBool())
        text = value->scalarText();
    else
        text = QString::fromUtf8(value->serialize());
    text = text.trimmed();
    return text.isEmpty() ? fallback : text;
}

QString OrganizationCollectionSpaceScreenState::amountText(const OrderedJson &object, QStringView key)
{
    bool ok = false;
    const double number = textOr(object, key).toDouble(&ok);
    return QString::number(ok && std::isfinite(number) ? number : 0.0, 'f', 2);
}

QString OrganizationCollectionSpaceScreenState::payerName(const OrderedJson &payment)
{
    // With one of the two names missing, the join leaves a stray space at one end, and with both
    // missing a lone space; trimming handles both cases.
    const QString full = (textOr(payment, u"payer_first_name") + u' ' + textOr(payment, u"payer_last_name")).trimmed();
    if (!full.isEmpty())
        return full;
    // The first key that is present and not null decides. If its text is blank, the result is
    // "Payeur" and the later keys are not tried.
    for (QStringView key : {u"student_name", u"payer_phone", u"payer_email"}) {
        const OrderedJson *value = member(payment, key);
        if (value && !value->isNull())
            return textOr(payment, key, QStringLiteral("Payeur"));
    }
    return QStringLiteral("Payeur");
}

QList<OrderedJson> OrganizationCollectionSpaceScreenState::objects(const OrderedJson &object, QStringView key)
{
    const OrderedJson *value = member(object, key);
    return value ? objectsOfList(*value) : QList<OrderedJson>();
}

OrderedJson OrganizationCollectionSpaceScreenState::section(QStringView key) const
{
    // No dashboard, no such key and a value that is not an object all give an empty object, so
    // callers reach their fallbacks without testing dashboard_ themselves.
    const OrderedJson *value = dashboard_ ? member(*dashboard_, key) : nullptr;
    return value && value->isObject() ? *value : OrderedJson::object();
}

// What the panels show.

QString OrganizationCollectionSpaceScreenState::organizationName() const
{
    return textOr(section(u"organization"), u"name", QStringLiteral("Organisation"));
}

QString OrganizationCollectionSpaceScreenState::organizationLine() const
{
    const OrderedJson organization = section(u"organization");
    return textOr(organization, u"organization_type", QStringLiteral("institution")) + QStringLiteral(" - ")
           + textOr(organization, u"status", QStringLiteral("pending"));
}

QString OrganizationCollectionSpaceScreenState::qrPayload() const
{
    return textOr(section(u"qr"), u"payload");
}

QString OrganizationCollectionSpaceScreenState::qrAccount() const
{
    return textOr(section(u"qr"), u"account_number", QStringLiteral("Compte Zorvane non lie"));
}

QVariantList OrganizationCollectionSpaceScreenState::summary() const
{
    QVariantList out;
    if (!dashboard_)
        return out;
    // Unlike the other lists this one has no cap. A CDF row with a volume of 1500 and 3 payments
    // gives the label "CDF" and the value "1500.00 / 3 paiements".
    for (const OrderedJson &row : objects(*dashboard_, u"summary"))
        out.append(QVariantMap{{QStringLiteral("label"), collectionCurrency(row)},
                               {QStringLiteral("value"), amountText(row, u"completed_volume") + QStringLiteral(" / ")
                                                             + textOr(row, u"payments_count", QStringLiteral("0"))
                                                             + QStringLiteral(" paiements")}});
    return out;
}

QVariantList OrganizationCollectionSpaceScreenState::definitions() const
{
    QVariantList out;
    if (!dashboard_)
        return out;
    for (const OrderedJson &row : objects(*dashboard_, u"definitions")) {
        // Tested before appending, so the list stops at listLimit tiles: with 12, a thirteenth row
        // ends the loop.
        if (out.size() == listLimit)
            break;
        // Presence decides, not the value: a fixed amount of 0 shows "0.00 USD", while an absent
        // or null one shows the minimum, such as "min 5.00 USD".
        const OrderedJson *fixed = member(row, u"fixed_amount");
        const QString amount = fixed && !fixed->isNull()
                                   ? amountText(row, u"fixed_amount") + u' ' + collectionCurrency(row)
                                   : QStringLiteral("min ") + amountText(row, u"min_amount") + u' ' + collectionCurrency(row);
        out.append(collectionTile(textOr(row, u"title", QStringLiteral("Paiement")),
                                  textOr(row, u"payment_category", QStringLiteral("other")), amount));
    }
    return out;
}

QVariantList OrganizationCollectionSpaceScreenState::payers() const
{
    QVariantList out;
    if (!dashboard_)
        return out;
    for (const OrderedJson &row : objects(*dashboard_, u"payers")) {
        if (out.size() == listLimit)
            break;
        // The payer's key stands in for a missing name, and "Payeur" for a missing key.
        const QString name = textOr(row, u"payer_name", textOr(row, u"payer_key", QStringLiteral("Payeur")));
        out.append(collectionTile(name,
                                  textOr(row, u"payments_count", QStringLiteral("0")) + QStringLiteral(" paiements - dernier ")
                                      + textOr(row, u"last_payment_at", QStringLiteral("-")),
                                  amountText(row, u"total_paid") + u' ' + collectionCurrency(row)));
    }
    return out;
}

QVariantList OrganizationCollectionSpaceScreenState::payments() const
{
    QVariantList out;
    if (!dashboard_)
        return out;
    for (const OrderedJson &row : objects(*dashboard_, u"recent_payments")) {
        if (out.size() == listLimit)
            break;
        out.append(collectionTile(textOr(row, u"definition_title", QStringLiteral("Paiement")) + QStringLiteral(" - ")
                                      + textOr(row, u"status", QStringLiteral("-")),
                                  payerName(row) + QStringLiteral(" - recu ") + textOr(row, u"receipt_number", QStringLiteral("-")),
                                  amountText(row, u"amount") + u' ' + collectionCurrency(row)));
    }
    return out;
}

QVariantList OrganizationCollectionSpaceScreenState::reports() const
{
    QVariantList out;
    const OrderedJson reportSection = section(u"reports");
    // The two lists are capped apart by a counter, because out.size() runs across both: up to 6
    // tiles by definition, then up to 6 by day, 12 at the most.
    int n = 0;
    for (const OrderedJson &row : objects(reportSection, u"by_definition")) {
        if (n++ == reportLimit)
            break;
        out.append(collectionTile(textOr(row, u"title", QStringLiteral("Paiement")),
                                  textOr(row, u"payments_count", QStringLiteral("0")) + QStringLiteral(" paiements"),
                                  amountText(row, u"total_amount") + u' ' + collectionCurrency(row)));
    }
    n = 0;
    for (const OrderedJson &row : objects(reportSection, u"by_day")) {
        if (n++ == reportLimit)
            break;
        out.append(collectionTile(textOr(row, u"payment_date", QStringLiteral("-")),
                                  textOr(row, u"payments_count", QStringLiteral("0")) + QStringLiteral(" paiements"),
                                  amountText(row, u"total_amount") + u' ' + collectionCurrency(row)));
    }
    return out;
}
