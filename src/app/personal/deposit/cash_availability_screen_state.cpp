#include "personal/deposit/cash_availability_screen_state.h"
#include "foundation/shell/display_labels.h"
#include "foundation/shell/formatter.h"
#include "foundation/shell/exact_money.h"

#include "foundation/auth/auth_provider.h"
#include "personal/withdrawal/cash_answer.h"
#include "client/core/http_client.h"
#include "client/core/wallet_exception.h"
#include "client/services/cabine_network_api.h"
#include "foundation/receipts/confirmed_receipt.h"
#include "foundation/shell/wallet_app.h"

#include <QVariantMap>

namespace {

const QString connectionFailed = QStringLiteral("Connexion impossible. Actualisez avant de poursuivre.");

// What a failed read or write shows: the service's words, else the lost
// connection.
QString failureText(const std::exception_ptr &failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const WalletException &error) {
        return error.message();
    } catch (...) {
    }
    return connectionFailed;
}

// The name of a location or a request: its location name, else its agency's.
QString nameOf(const OrderedJson &record)
{
    const QString location = record.value(u"location_name").toString().trimmed();
    if (!location.isEmpty())
        return location;
    const QString agency = record.value(u"agency_name").toString().trimmed();
    return agency.isEmpty() ? QStringLiteral("Cabine") : agency;
}

} // namespace

CashAvailabilityScreenState::CashAvailabilityScreenState(QObject *parent)
    : CashAvailabilityScreenState(WalletApp::current() ? WalletApp::current()->authProvider() : nullptr,
                                  WalletApp::current() ? &WalletApp::current()->client() : nullptr, parent)
{
}

CashAvailabilityScreenState::CashAvailabilityScreenState(AuthProvider *auth, HttpClient *client, QObject *parent)
    : QObject(parent)
    , auth_(auth)
{
    if (client)
        network_ = std::make_shared<CabineNetworkApi>(*client);
}

CashAvailabilityScreenState::~CashAvailabilityScreenState()
{
    alive_ = false;
}

QString CashAvailabilityScreenState::localDate(const OrderedJson &value)
{
    if (!value.isString())
        return QStringLiteral("délai indiqué");
    const std::optional<QDateTime> when = ConfirmedReceipt::parseDate(value.toString());
    if (!when || !when->isValid())
        return QStringLiteral("délai indiqué");
    return Formatter::formatKinshasa(*when, QStringLiteral("dd/MM/yyyy 'à' HH:mm"));
}

QString CashAvailabilityScreenState::stateLine(const QString &state, const OrderedJson &expiresAt)
{
    if (state == u"confirmed")
        return QStringLiteral("Confirmé jusqu’au ") + localDate(expiresAt);
    if (state == u"unavailable")
        return QStringLiteral("Montant indisponible à ce point");
    if (state == u"expired")
        return QStringLiteral("Demande expirée");
    return QStringLiteral("En attente de la cabine");
}

void CashAvailabilityScreenState::setInitialLocationId(const QString &id)
{
    if (id == initialId_)
        return;
    initialId_ = id;
    Q_EMIT changed();
}

void CashAvailabilityScreenState::setSearchText(const QString &text)
{
    // A new search is loaded by the search button or the field's submit.
    if (text == search_)
        return;
    search_ = text;
    Q_EMIT changed();
}

void CashAvailabilityScreenState::setAmountText(const QString &text)
{
    if (text == amount_)
        return;
    amount_ = text;
    Q_EMIT changed();
}

void CashAvailabilityScreenState::setCurrency(const QString &currency)
{
    if (loading_ || currency == currency_ || (currency != u"CDF" && currency != u"USD"))
        return;
    currency_ = currency;
    Q_EMIT changed();
}

QString CashAvailabilityScreenState::userId() const
{
    return auth_ ? auth_->userIdText() : QString();
}

bool CashAvailabilityScreenState::stillFor(const QString &user) const
{
    return alive_ && !user.isEmpty() && userId() == user;
}

QVariantList CashAvailabilityScreenState::locations() const
{
    QVariantList out;
    for (const OrderedJson &location : locations_) {
        out.append(QVariantMap{
            {QStringLiteral("id"), CashAnswer::asText(location.value(u"location_id"))},
            {QStringLiteral("label"), nameOf(location) + QStringLiteral(" · ") + location.value(u"city").toString()},
        });
    }
    return out;
}

const OrderedJson *CashAvailabilityScreenState::selectedLocation() const
{
    if (!selected_)
        return nullptr;
    for (const OrderedJson &location : locations_) {
        if (CashAnswer::asText(location.value(u"location_id")) == *selected_)
            return &location;
    }
    return nullptr;
}

int CashAvailabilityScreenState::selectedIndex() const
{
    const OrderedJson *location = selectedLocation();
    return location ? int(location - locations_.data()) : -1;
}

QString CashAvailabilityScreenState::selectedAddress() const
{
    const OrderedJson *location = selectedLocation();
    if (!location)
        return QString();
    const QString address = location->value(u"address_line").toString().trimmed();
    return address.isEmpty() ? QStringLiteral("Adresse non publiée") : address;
}

QString CashAvailabilityScreenState::selectedHours() const
{
    const OrderedJson *location = selectedLocation();
    return location ? location->value(u"opening_hours").toString().trimmed() : QString();
}

QVariantList CashAvailabilityScreenState::requests() const
{
    QVariantList out;
    for (const OrderedJson &request : requests_) {
        const QString amount = CashAnswer::asText(request.value(u"amount"));
        const QString currency = request.value(u"currency").toString();
        const QString title = DisplayLabels::joinedParts({financialMoneyText(amount, currency), nameOf(request), request.value(u"city").toString()});
        out.append(QVariantMap{
            {QStringLiteral("title"), title},
            {QStringLiteral("line"), stateLine(request.value(u"state").toString(), request.value(u"expires_at"))},
        });
    }
    return out;
}

void CashAvailabilityScreenState::start()
{
    if (started_)
        return;
    started_ = true;
    reload();
}

void CashAvailabilityScreenState::reload()
{
    QCoro::Task<> loadingTask = load(false);
    Q_UNUSED(loadingTask);
}

void CashAvailabilityScreenState::loadMore()
{
    if (!hasMore_)
        return;
    QCoro::Task<> loadingTask = load(true);
    Q_UNUSED(loadingTask);
}

void CashAvailabilityScreenState::select(const QString &locationId)
{
    if (loading_ || selected_ == locationId)
        return;
    selected_ = locationId;
    Q_EMIT changed();
}

QCoro::Task<> CashAvailabilityScreenState::load(bool next)
{
    if (!alive_ || loading_ || !network_)
        co_return;
    const QString user = userId();
    if (user.isEmpty())
        co_return;
    QPointer<CashAvailabilityScreenState> self(this);
    loading_ = true;
    error_.clear();
    Q_EMIT changed();
    OrderedJson query = OrderedJson::object();
    query.set(QStringLiteral("search"), OrderedJson(search_.trimmed()));
    query.set(QStringLiteral("offset"), OrderedJson::integer(next ? qint64(locations_.size()) : 0));
    std::optional<QString> failure;
    std::vector<OrderedJson> found;
    std::vector<OrderedJson> asked;
    bool more = false;
    try {
        // Both reads leave at once; the load fails when either does.
        const std::shared_ptr<CabineNetworkApi> network = network_;
        QCoro::Task<OrderedJson> directory = network->get(user, QStringLiteral("directory"), query);
        QCoro::Task<OrderedJson> availability =
            network->get(user, QStringLiteral("availability"), OrderedJson::object());
        const OrderedJson places = co_await std::move(directory);
        const OrderedJson mine = co_await std::move(availability);
        found = CabineNetworkApi::rows(places, u"locations");
        asked = CabineNetworkApi::rows(mine, u"requests");
        const OrderedJson *hasMore = places.find(u"has_more");
        more = hasMore && hasMore->isBool() && hasMore->toBool();
    } catch (...) {
        failure = failureText(std::current_exception());
    }
    if (!self || !settle(user, failure))
        co_return;
    if (next) {
        for (OrderedJson &location : found)
            locations_.push_back(std::move(location));
    } else {
        locations_ = std::move(found);
    }
    requests_ = std::move(asked);
    hasMore_ = more;
    if (!selected_ && !initialId_.isEmpty())
        selected_ = initialId_;
    if (!selectedLocation())
        selected_.reset();
    Q_EMIT changed();
}

bool CashAvailabilityScreenState::settle(const QString &user, const std::optional<QString> &failure)
{
    if (!alive_)
        return false;
    loading_ = false;
    const bool sameUser = stillFor(user);
    if (sameUser && failure)
        error_ = *failure;
    if (!sameUser || failure) {
        Q_EMIT changed();
        return false;
    }
    return true;
}

void CashAvailabilityScreenState::send()
{
    const QString user = userId();
    if (loading_ || !selected_ || amount_.trimmed().isEmpty() || user.isEmpty() || !network_)
        return;
    // The service judges the amount; the client only writes its decimal point.
    QString amount = amount_.trimmed();
    amount.replace(QLatin1Char(','), QLatin1Char('.'));
    loading_ = true;
    Q_EMIT changed();
    QCoro::Task<> sending = sendTask(user, *selected_, amount, currency_);
    Q_UNUSED(sending);
}

QCoro::Task<> CashAvailabilityScreenState::sendTask(QString user, QString locationId, QString amount,
                                                    QString currency)
{
    QPointer<CashAvailabilityScreenState> self(this);
    OrderedJson body = OrderedJson::object();
    body.set(QStringLiteral("location_id"), OrderedJson(locationId));
    body.set(QStringLiteral("amount"), OrderedJson(amount));
    body.set(QStringLiteral("currency"), OrderedJson(currency));
    std::optional<QString> failure;
    try {
        const std::shared_ptr<CabineNetworkApi> network = network_;
        QCoro::Task<WriteOutcome> asking = network->write(user, QStringLiteral("availability"), body);
        const WriteOutcome outcome = co_await std::move(asking);
        outcome.throwUnlessApplied();
    } catch (...) {
        failure = failureText(std::current_exception());
    }
    if (!self || !settle(user, failure))
        co_return;
    Q_EMIT changed();
    // Both the directory and "Mes demandes" are read again.
    QCoro::Task<> reloading = load(false);
    co_await std::move(reloading);
}
