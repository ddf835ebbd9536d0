/*
 * Reads an agency's staff, counters, routes and totals for its administration page, and sends the
 * staff, location and route changes made there. The page merges two sources: the staff answer it
 * fetches itself, and the dashboard held by the wallet's desk. Getters rebuild their rows from
 * those sources on each call, so a change signal from the wallet, the desk or a staff read is
 * enough to refresh the view. The writes are coroutines that guard against their object being
 * destroyed while a request is out. The two dialogs check their fields in submit, then share one
 * save path through the desk, which ends by clearing the busy flag.
 */
#include "agency_admin_screen_state.h"

#include "structure_rules.h"

#include "client/core/http_client.h"
#include "client/core/wallet_exception.h"
#include "client/wallet/wallet_service.h"
#include "foundation/shell/display_labels.h"
#include "foundation/shell/exact_money.h"
#include "foundation/shell/money_input.h"
#include "foundation/shell/wallet_app.h"
#include "foundation/wallet/wallet_desk.h"
#include "foundation/wallet/wallet_provider.h"
#include "client/outcomes/operation_outcomes.h"

#include <QLocale>
#include <QRegularExpression>

using namespace StructureRules;

namespace {

// Null when no application is running, so the default constructors still work; every later use of
// the wallet tests for that.
WalletProvider *appWallet()
{
    WalletApp *app = WalletApp::current();
    return app ? app->holderAs<WalletProvider>(HolderSlot::wallet) : nullptr;
}

// A missing key and a JSON null both give the fallback, but a value that is present and empty is
// kept as it is.
QString orDefault(const OrderedJson &row, QStringView key, const QString &fallback)
{
    const OrderedJson *value = row.find(key);
    return value && !value->isNull() ? value->scalarText() : fallback;
}

// Accepts true, or a scalar whose text is exactly "1", whether it came as a number or a string. A
// missing flag counts as inactive.
bool activeFlag(const OrderedJson *value)
{
    if (!value)
        return false;
    if (value->isBool())
        return value->toBool();
    return value->scalarText() == u"1";
}

// Empty parts are dropped before joining, so no separator is doubled: city "Goma", commune "" and
// avenue "Lac" give "Goma - Lac".
QString joined(const OrderedJson &row, std::initializer_list<QStringView> keys, const QString &separator)
{
    QStringList parts;
    for (QStringView key : keys) {
        const QString text = row.value(key).scalarText();
        if (!text.isEmpty())
            parts.append(text);
    }
    return parts.join(separator);
}

// The pattern is anchored, so the whole text must match: "CD" passes, "CDF" and "cd" fail. Callers
// trim and uppercase first, which lets a typed " cd " through.
bool twoLetters(const QString &code)
{
    static const QRegularExpression pattern(QRegularExpression::anchoredPattern(QStringLiteral("[A-Z]{2}")));
    return pattern.match(code).hasMatch();
}

} // namespace

// ---- the page

AgencyAdminScreenState::AgencyAdminScreenState(QObject *parent)
    : AgencyAdminScreenState(appWallet(), WalletApp::current() ? &WalletApp::current()->client() : nullptr, parent)
{
}

AgencyAdminScreenState::AgencyAdminScreenState(WalletProvider *wallet, HttpClient *client, QObject *parent)
    : QObject(parent)
    , wallet_(wallet)
    , client_(client)
{
    // Without a client there is no service, and loading, removing and adding staff all return at
    // once on that test.
    if (client_)
        service_ = std::make_unique<WalletService>(*client_, false);
    // desk() reads wallet_, which the initializer list has already set. The desk's signal is
    // forwarded as this object's own, since most getters read desk data directly.
    if (WalletDesk *d = desk())
        connect(d, &WalletDesk::changed, this, &AgencyAdminScreenState::changed);
    if (wallet_)
        connect(wallet_, &WalletProvider::changed, this, &AgencyAdminScreenState::changed);
}

// Defined here because destroying the owned service needs the complete WalletService type, which
// this file includes.
AgencyAdminScreenState::~AgencyAdminScreenState() = default;

WalletDesk *AgencyAdminScreenState::desk() const
{
    return wallet_ ? wallet_->desk() : nullptr;
}

// Identifies the context a staff read belongs to: agency, wallet generation and session epoch.
// Taken before the request and compared after it, it shows whether any of the three moved
// meanwhile. A missing desk, wallet or client gives an empty or zero field, so the comparison
// still works.
AgencyStaffStamp AgencyAdminScreenState::stamp() const
{
    AgencyStaffStamp s;
    s.agencyId = desk() ? desk()->selectedAgencyIdText() : QString();
    s.walletGeneration = wallet_ ? wallet_->generation() : 0;
    s.sessionEpoch = client_ ? client_->sessionEpoch() : 0;
    return s;
}

bool AgencyAdminScreenState::syncing() const
{
    return loadingStaff_ || (desk() && desk()->isLoadingAgency());
}

QString AgencyAdminScreenState::walletError() const
{
    return wallet_ ? wallet_->errorText() : QString();
}

// Gives an empty object when there is no desk, no dashboard or no structure object, so callers can
// look up keys without testing first.
OrderedJson AgencyAdminScreenState::agencyMap() const
{
    if (desk() && desk()->agencyDashboard() && desk()->agencyDashboard()->structure().isObject())
        return desk()->agencyDashboard()->structure();
    return OrderedJson::object();
}

// Reads an array from the last accepted staff answer. No answer yet, a missing key or a value that
// is not an array gives an empty list, and elements that are not objects are skipped, so callers
// can treat each row as an object.
QList<OrderedJson> AgencyAdminScreenState::listOf(QStringView key) const
{
    QList<OrderedJson> out;
    if (!staffData_)
        return out;
    const OrderedJson list = staffData_->value(key);
    if (!list.isArray())
        return out;
    for (const OrderedJson &row : list.elements())
        if (row.isObject())
            out.append(row);
    return out;
}

// The staff answer's locations win when there is at least one; otherwise the dashboard's are used.
// The counter tile, the location rows and the counter choices all go through here, so they agree
// with each other.
QList<OrderedJson> AgencyAdminScreenState::locationList() const
{
    const QList<OrderedJson> own = listOf(u"locations");
    if (!own.isEmpty())
        return own;
    if (desk() && desk()->agencyDashboard())
        return desk()->agencyDashboard()->locations();
    return {};
}

// A loaded dashboard decides even when its route list is empty; the desk's own list serves only
// while there is no dashboard.
QList<OrderedJson> AgencyAdminScreenState::routeList() const
{
    if (!desk())
        return {};
    if (desk()->agencyDashboard())
        return desk()->agencyDashboard()->routes();
    return desk()->agencyRoutes();
}

// Management needs an explicit JSON true. A number 1, a text "1", a missing flag or an answer not
// yet received all leave the page read-only.
bool AgencyAdminScreenState::canManage() const
{
    if (!staffData_)
        return false;
    const OrderedJson *flag = staffData_->find(u"can_manage");
    return flag && flag->isBool() && flag->toBool();
}

// An agency that is not loaded yet counts as international, as does the type "agency"; any other
// type does not.
bool AgencyAdminScreenState::international() const
{
    const OrderedJson agency = agencyMap();
    return agency.members().empty() || agency.value(u"agency_type").scalarText() == u"agency";
}

QString AgencyAdminScreenState::agencyName() const
{
    return orDefault(agencyMap(), u"agency_name", QStringLiteral("Agence Zorvane"));
}

QString AgencyAdminScreenState::headerLine() const
{
    return QStringLiteral("Agence internationale - ") + orDefault(agencyMap(), u"status", QStringLiteral("active"))
        + QStringLiteral(" - ") + (canManage() ? QStringLiteral("Gestion active") : QStringLiteral("Lecture seule"));
}

// Transfers, volume and fees come from the dashboard summary and stay at zero until it is loaded.
// The counter tile uses the merged location list, so it can fill in earlier.
QVariantList AgencyAdminScreenState::stats() const
{
    qint64 transfers = 0;
    double volume = 0;
    double fees = 0;
    if (desk() && desk()->agencyDashboard()) {
        const StructureSummary &summary = desk()->agencyDashboard()->summary();
        transfers = summary.totalTransfers();
        volume = summary.totalAmount();
        fees = summary.fees();
    }
    const auto tile = [](const QString &label, const QString &value, const QString &icon, const QString &tone) {
        return QVariantMap{{QStringLiteral("label"), label},
                           {QStringLiteral("value"), value},
                           {QStringLiteral("icon"), icon},
                           {QStringLiteral("tone"), tone}};
    };
    return {tile(QStringLiteral("Transferts"), QString::number(transfers), QStringLiteral("swap_horiz"), QStringLiteral("success")),
            tile(QStringLiteral("Volume"), deskCompactDollars(volume), QStringLiteral("payments"), QStringLiteral("primary")),
            tile(QStringLiteral("Guichets"), QString::number(locationList().size()), QStringLiteral("storefront"),
                 QStringLiteral("warning")),
            tile(QStringLiteral("Frais nets"), deskCompactDollars(fees), QStringLiteral("percent"), QStringLiteral("accent"))};
}

QVariantList AgencyAdminScreenState::locationRows() const
{
    QVariantList out;
    for (const OrderedJson &row : locationList())
        out.append(QVariantMap{
            {QStringLiteral("title"), orDefault(row, u"location_name", QStringLiteral("Point")) + QStringLiteral(" - ")
                                          + orDefault(row, u"country_code", QStringLiteral("CD"))},
            {QStringLiteral("subtitle"), joined(row, {u"city", u"commune", u"avenue", u"address_line"}, QStringLiteral(" - "))},
            {QStringLiteral("active"), activeFlag(row.find(u"is_active"))}});
    return out;
}

// Each value is the location_id that addStaff expects back as its last argument. The label falls
// back from the location's name to its city, then to a fixed text, so no choice is blank.
QVariantList AgencyAdminScreenState::counterChoices() const
{
    QVariantList out;
    for (const OrderedJson &row : locationList()) {
        QString label = row.value(u"location_name").scalarText();
        if (label.isEmpty())
            label = row.value(u"city").scalarText();
        if (label.isEmpty())
            label = QStringLiteral("Point agence");
        out.append(QVariantMap{{QStringLiteral("value"), row.value(u"location_id").scalarText()}, {QStringLiteral("text"), label}});
    }
    return out;
}

QVariantList AgencyAdminScreenState::routeRows() const
{
    QVariantList out;
    for (const OrderedJson &row : routeList()) {
        QString fee;
        // A missing fee mode is treated as percent. A fixed fee is formatted as money in the
        // route's currency, with USD when none is given; a percentage uses French notation with
        // two decimals, so 2.5 reads "2,50 %".
        if (orDefault(row, u"fee_mode", QStringLiteral("percent")) == u"fixed")
            fee = financialMoneyText(row.value(u"agency_fee_fixed").scalarText(),
                                     orDefault(row, u"currency", QStringLiteral("USD")));
        else
            fee = QLocale(QLocale::French).toString(asPercent(row.find(u"agency_fee_percent")), 'f', 2)
                + QStringLiteral("\u00a0%");
        out.append(QVariantMap{
            {QStringLiteral("title"), orDefault(row, u"origin_country", QStringLiteral("CD")) + QStringLiteral(" -> ")
                                          + orDefault(row, u"destination_country", QString())},
            {QStringLiteral("subtitle"), joined(row, {u"origin_city", u"destination_city"}, QStringLiteral(" -> "))},
            {QStringLiteral("fee"), fee}});
    }
    return out;
}

// Builds the staff list with its place and its ban permission. A member without a location name or
// city is shown as covering all points.
QVariantList AgencyAdminScreenState::staffRows() const
{
    QVariantList out;
    const bool manage = canManage();
    for (const OrderedJson &row : staffList()) {
        const QString role = orDefault(row, u"role", QStringLiteral("operator"));
        QString place = row.value(u"location_name").scalarText();
        if (place.isEmpty())
            place = row.value(u"city").scalarText();
        if (place.isEmpty())
            place = QStringLiteral("Tous points");
        // Active here means a JSON true or the number 1; a text "1" does not count, unlike in
        // activeFlag.
        const OrderedJson *activeValue = row.find(u"is_active");
        const bool active = activeValue
            && ((activeValue->isBool() && activeValue->toBool()) || (activeValue->isNumber() && activeValue->numberText() == u"1"));
        // A ban is offered only when the viewer can manage, the member is still active and the
        // role is not owner. staffId is the value removeStaff takes.
        out.append(QVariantMap{{QStringLiteral("staffId"), row.value(u"staff_id").scalarText()},
                               {QStringLiteral("name"), staffName(row)},
                               {QStringLiteral("line"), DisplayLabels::role(role) + QStringLiteral(" - ") + place},
                               {QStringLiteral("active"), active},
                               {QStringLiteral("canBan"), manage && active && role != u"owner"}});
    }
    return out;
}

// ---- loading

void AgencyAdminScreenState::load()
{
    doLoad();
}

// Coroutines start running when called, so the staff read is already under way while the dashboard
// is awaited, and the two overlap. Staff failures are turned into staffError_ inside doLoadStaff;
// the catch here keeps a failing dashboard load from escaping.
QCoro::Task<> AgencyAdminScreenState::doLoad()
{
    try {
        QCoro::Task<> staff = doLoadStaff();
        if (WalletDesk *d = desk()) {
            QCoro::Task<void> dashboard = d->loadAgencyDashboard(false);
            co_await std::move(dashboard);
        }
        co_await std::move(staff);
    } catch (...) {
    }
}

void AgencyAdminScreenState::loadStaff()
{
    doLoadStaff();
}

// Fetches the staff and stores the answer or the error only if the context is unchanged. The weak
// pointer is needed because the page can be closed during the wait; after the await, members are
// reached through it and not through this.
QCoro::Task<> AgencyAdminScreenState::doLoadStaff()
{
    QPointer<AgencyAdminScreenState> self(this);
    if (!service_)
        co_return;
    const AgencyStaffStamp started = stamp();
    // Numbers the reads so that overlapping ones do not end each other's loading state. If read 1
    // finishes while read 2 is out, the counter is 2, so the flag stays set until read 2 ends.
    const int read = ++staffReads_;
    loadingStaff_ = true;
    staffError_.clear();
    Q_EMIT changed();
    try {
        // With no agency selected the request carries no agency at all rather than an empty
        // identifier.
        const std::optional<QString> agency = started.agencyId.isEmpty() ? std::nullopt : std::optional<QString>(started.agencyId);
        QCoro::Task<OrderedJson> reading = service_->getAgencyStaff(agency);
        const OrderedJson answer = co_await std::move(reading);
        if (!self)
            co_return;
        // An answer for agency A that arrives after the user has switched to B is dropped; the
        // error handlers below apply the same test.
        if (self->stamp() == started)
            self->staffData_ = answer;
    } catch (const WalletException &error) {
        if (self && self->stamp() == started)
            self->staffError_ = error.message();
    } catch (const std::exception &error) {
        if (self && self->stamp() == started)
            self->staffError_ = QStringLiteral("Erreur de connexion: ") + QString::fromUtf8(error.what());
    } catch (...) {
        if (self && self->stamp() == started)
            self->staffError_ = QStringLiteral("Erreur de connexion: ");
    }
    if (!self)
        co_return;
    // This depends on the read number and not on the stamp: a read whose answer was dropped must
    // still clear the flag when it is the latest, or the page would stay in its syncing state.
    if (self->staffReads_ == read)
        self->loadingStaff_ = false;
    Q_EMIT self->changed();
}

void AgencyAdminScreenState::removeStaff(const QString &staffId)
{
    doRemove(staffId);
}

// The identifier is taken by value because the coroutine outlives the call, while the caller's
// reference may not.
QCoro::Task<> AgencyAdminScreenState::doRemove(QString staffId)
{
    QPointer<AgencyAdminScreenState> self(this);
    if (!service_)
        co_return;
    try {
        QCoro::Task<OrderedJson> removing = service_->removeAgencyStaff(staffId);
        co_await std::move(removing);
        if (!self)
            co_return;
        // The list is read again after a removal instead of being edited locally, so the rows and
        // rights shown are those of the service. A refused removal skips this and leaves the list
        // in place with its message.
        QCoro::Task<> reading = self->doLoadStaff();
        co_await std::move(reading);
    } catch (const WalletException &error) {
        if (self) {
            self->staffError_ = error.message();
            Q_EMIT self->changed();
        }
    } catch (...) {
    }
}

void AgencyAdminScreenState::addStaff(const QString &qrText, const QString &userId, const QString &role,
                                      const QString &locationId)
{
    doAdd(qrText, userId, role, locationId);
}

// Registers a staff member and reports through staffAdded or staffAddFailed. A call made while
// another is running, or without a service, returns without either signal. Arguments are by value
// so that they survive the suspension.
QCoro::Task<> AgencyAdminScreenState::doAdd(QString qrText, QString userId, QString role, QString locationId)
{
    QPointer<AgencyAdminScreenState> self(this);
    if (!service_ || adding_)
        co_return;
    adding_ = true;
    QString failure;
    bool added = false;
    try {
        OrderedJson body = OrderedJson::object();
        const QString agency = desk() ? desk()->selectedAgencyIdText() : QString();
        // The agency and the location are left out of the body when empty, not sent as blank text;
        // an empty role becomes "operator".
        if (!agency.isEmpty())
            body.set(QStringLiteral("agency_id"), agency);
        body.set(QStringLiteral("user_id"), userId);
        body.set(QStringLiteral("qr_payload"), qrText);
        if (!locationId.isEmpty())
            body.set(QStringLiteral("location_id"), locationId);
        body.set(QStringLiteral("role"), role.isEmpty() ? QStringLiteral("operator") : role);
        QCoro::Task<OrderedJson> adding = service_->createAgencyStaff(body);
        co_await std::move(adding);
        added = true;
    } catch (const WalletException &error) {
        failure = error.message();
    } catch (const std::exception &error) {
        failure = QStringLiteral("Erreur de connexion: ") + QString::fromUtf8(error.what());
    } catch (...) {
        failure = QStringLiteral("Enregistrement impossible. Réessayez.");
    }
    if (!self)
        co_return;
    // Cleared before either signal, so a slot that reacts by calling addStaff again is not turned
    // away.
    self->adding_ = false;
    if (!added) {
        Q_EMIT self->staffAddFailed(failure);
        co_return;
    }
    // Announced before the list is read again, so the listener need not wait for that read, whose
    // failure goes to staffError_ and does not turn the addition into a failure.
    Q_EMIT self->staffAdded();
    QCoro::Task<> reading = self->doLoadStaff();
    co_await std::move(reading);
}

// ---- dialogs

WalletDesk *AgencyAdminDialogState::desk() const
{
    return wallet_ ? wallet_->desk() : nullptr;
}

WalletProvider *AgencyAdminDialogState::walletProvider() const
{
    return wallet_;
}

void AgencyAdminDialogState::setError(const QString &text)
{
    error_ = text;
    Q_EMIT changed();
}

// Ends a save. Success clears the error and emits done after changed; failure shows the wallet's
// error text when there is one, since it is more specific, and the fallback otherwise.
void AgencyAdminDialogState::finish(bool saved, const QString &fallback)
{
    busy_ = false;
    if (saved) {
        error_.clear();
        Q_EMIT changed();
        Q_EMIT done();
        return;
    }
    const QString holderError = wallet_ ? wallet_->errorText() : QString();
    error_ = holderError.isEmpty() ? fallback : holderError;
    Q_EMIT changed();
}

// Shared by both dialogs: route selects the desk call. Callers set busy_ beforehand, and each path
// that finds the dialog alive clears it. The weak pointer covers a dialog closed while the request
// is out.
QCoro::Task<> AgencyAdminDialogState::save(OrderedJson body, bool route)
{
    QPointer<AgencyAdminDialogState> self(this);
    WalletDesk *d = desk();
    if (!d) {
        finish(false, QStringLiteral("Enregistrement impossible."));
        co_return;
    }
    try {
        QCoro::Task<bool> saving = route ? d->saveAgencyRoute(body) : d->saveAgencyLocation(body);
        const bool saved = co_await std::move(saving);
        if (self)
            self->finish(saved, QStringLiteral("Enregistrement impossible."));
    } catch (...) {
        // busy_ is cleared first because setError emits changed, and the view should see both new
        // values together.
        if (self) {
            self->busy_ = false;
            self->setError(QStringLiteral("Enregistrement impossible. Réessayez."));
        }
    }
}

AgencyLocationDialogState::AgencyLocationDialogState(QObject *parent)
    : AgencyLocationDialogState(appWallet(), parent)
{
}

AgencyLocationDialogState::AgencyLocationDialogState(WalletProvider *wallet, QObject *parent)
    : AgencyAdminDialogState(parent)
{
    // Assigned in the body because wallet_ belongs to the base class and cannot appear in this
    // initializer list.
    wallet_ = wallet;
}

void AgencyLocationDialogState::submit()
{
    if (busy_)
        return;
    // Set before validation to block a second submit; a rejected form must therefore release it
    // before returning, or the dialog could not be sent again.
    busy_ = true;
    error_.clear();
    const QString city = city_.trimmed();
    const QString country = country_.trimmed().toUpper();
    if (city.isEmpty() || !twoLetters(country)) {
        busy_ = false;
        setError(QStringLiteral("Ville et code pays sur deux lettres requis."));
        return;
    }
    // Only city and country are required; the other address fields are sent even when blank. A
    // location saved here is always active and serves as both origin and destination.
    OrderedJson body = OrderedJson::object();
    body.set(QStringLiteral("country_code"), country);
    body.set(QStringLiteral("location_name"), name_.trimmed());
    body.set(QStringLiteral("city"), city);
    body.set(QStringLiteral("province"), province_.trimmed());
    body.set(QStringLiteral("commune"), commune_.trimmed());
    body.set(QStringLiteral("avenue"), avenue_.trimmed());
    body.set(QStringLiteral("address_line"), address_.trimmed());
    body.set(QStringLiteral("is_origin"), true);
    body.set(QStringLiteral("is_destination"), true);
    body.set(QStringLiteral("is_active"), true);
    // Tells the view that the dialog is busy before save starts, because save can finish at once
    // when there is no desk.
    Q_EMIT changed();
    save(body, false);
}

AgencyRouteDialogState::AgencyRouteDialogState(QObject *parent)
    : AgencyRouteDialogState(appWallet(), parent)
{
}

AgencyRouteDialogState::AgencyRouteDialogState(WalletProvider *wallet, QObject *parent)
    : AgencyAdminDialogState(parent)
{
    wallet_ = wallet;
}

// Anything other than "fixed" falls back to "percent", so submit has just two modes to handle. An
// unchanged value emits nothing, which avoids needless refreshes.
void AgencyRouteDialogState::setFeeMode(const QString &value)
{
    const QString next = value == u"fixed" ? QStringLiteral("fixed") : QStringLiteral("percent");
    if (next == feeMode_)
        return;
    feeMode_ = next;
    Q_EMIT changed();
}

// Only CDF and USD can be held: "EUR", for example, is stored as USD.
void AgencyRouteDialogState::setCurrency(const QString &value)
{
    const QString next = value == u"CDF" ? QStringLiteral("CDF") : QStringLiteral("USD");
    if (next == currency_)
        return;
    currency_ = next;
    Q_EMIT changed();
}

void AgencyRouteDialogState::submit()
{
    if (busy_)
        return;
    busy_ = true;
    error_.clear();
    const QString origin = originCountry_.trimmed().toUpper();
    const QString destination = destinationCountry_.trimmed().toUpper();
    if (!twoLetters(origin) || !twoLetters(destination)) {
        busy_ = false;
        setError(QStringLiteral("Indiquez les codes pays sur deux lettres."));
        return;
    }
    const bool percent = feeMode_ == u"percent";
    // Only the fee of the chosen mode is read, so unfinished text in the other field does not
    // block the form.
    const std::optional<QString> fee = normalizeMoneyInput(percent ? percentFee_ : fixedFee_);
    const std::optional<QString> minimum = normalizeMoneyInput(minAmount_, true);
    const std::optional<QString> maximum = normalizeMoneyInput(maxAmount_, true);
    // Compared exactly: never through a double.
    bool valid = fee && minimum && maximum && *exactOf(*maximum) >= *exactOf(*minimum);
    // The percentage limit is inclusive: 100 passes and 100.01 fails. A fixed fee has no such
    // limit. Testing valid first also ensures that fee holds a value before it is dereferenced;
    // equal bounds, such as 50 and 50, are accepted above.
    if (valid && percent)
        valid = *exactOf(*fee) <= *exactOf(u"100");
    if (!valid) {
        busy_ = false;
        setError(QStringLiteral("Indiquez des frais positifs (au plus 100 %) et des bornes valides : maximum ≥ minimum."));
        return;
    }
    OrderedJson body = OrderedJson::object();
    body.set(QStringLiteral("origin_country"), origin);
    body.set(QStringLiteral("destination_country"), destination);
    body.set(QStringLiteral("origin_city"), originCity_.trimmed());
    body.set(QStringLiteral("destination_city"), destinationCity_.trimmed());
    body.set(QStringLiteral("currency"), currency_);
    body.set(QStringLiteral("fee_mode"), feeMode_);
    // Both fee keys are always sent, with the unused one as an explicit zero. The typed percentage
    // is converted by percentFraction, whereas a fixed fee goes out as normalized.
    body.set(QStringLiteral("agency_fee_percent"), percent ? percentFraction(*fee) : QStringLiteral("0.000000"));
    body.set(QStringLiteral("agency_fee_fixed"), percent ? QStringLiteral("0.0000") : *fee);
    body.set(QStringLiteral("min_amount"), *minimum);
    body.set(QStringLiteral("max_amount"), *maximum);
    body.set(QStringLiteral("is_active"), true);
    Q_EMIT changed();
    save(body, true);
}
