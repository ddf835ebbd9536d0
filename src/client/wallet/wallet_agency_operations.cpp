/*
 * Builds the requests of the /v1/agency/ and /v1/cabine/ endpoints and hands back the service's
 * answers. A method assembles a query or JSON body with the small helpers of the unnamed
 * namespaces, then awaits WalletSendPath with the connection from http(). Agency and cabine calls
 * come in parallel pairs that share those helpers, readDashboard and createClosure, so a change to
 * a shared one reaches both sides. Most answers pass through as JSON, while the dashboards are
 * parsed into records and the routes are filtered into a list. Typed amounts go through
 * amountNumber while the body is built, so a malformed one stops the call before any request;
 * bodies supplied ready-made by the caller get no such check here.
 */
#include "wallet_agency_operations.h"

#include "client/core/identifiers.h"
#include "client/wallet/wallet_send_path.h"

namespace {

// Message readDashboard hands to strictObjectOf along with the raw response. It is in French, like
// the other error texts of these helpers.
const QString unexpectedFormat = QStringLiteral("Format de reponse inattendu du serveur");

// Wraps a value as a JSON string. Amounts must not go through here but through amountNumber, which
// yields a JSON number: "12.50" would leave this helper as a quoted string.
OrderedJson text(const QString &value)
{
    return OrderedJson(value);
}

// An exact decimal text sent as a JSON number; a text that is not a number
// is refused before anything is sent.
OrderedJson amountNumber(const QString &amount)
{
    // The parse result is an optional, so refusal is an empty value rather than an exception. A
    // text such as "abc" gives no number and becomes the 400 invalid_amount error below.
    const std::optional<OrderedJson> number = OrderedJson::number(amount);
    if (!number)
        throw WalletException(QStringLiteral("Montant invalide."), 400, QStringLiteral("invalid_amount"));
    return *number;
}

// Query shared by the dashboards, activation quotes and staff list. It starts from an object even
// when no agency is given, so callers can go on adding members, as the activation quotes do with
// the tier code.
OrderedJson agencyQuery(const std::optional<QString> &agencyId)
{
    OrderedJson query = OrderedJson::object();
    // Qualified with the class name because this is a free function, not a member; the methods
    // below call the same helper unqualified.
    WalletServiceBase::putOptional(query, QStringLiteral("agency_id"), agencyId);
    return query;
}

// Marks a caller's body as a cabine one, for registerCabine and completeCabineActivation. It takes
// the body by value, so the caller's object is moved in and changed here without a second copy.
OrderedJson asCabine(OrderedJson body)
{
    // set needs an object to write into. A body of another kind, such as the array [1, 2], is
    // dropped entirely, and the request then carries only agency_type.
    if (!body.isObject())
        body = OrderedJson::object();
    body.set(QStringLiteral("agency_type"), text(QStringLiteral("cabine")));
    return body;
}

// Turns a dashboard answer into its record and makes parse failures surface as WalletException, so
// callers have one error type to handle for them. Record must offer a static fromJson taking an
// OrderedJson. For example, a JsonFormatError with the message "x" becomes a WalletException whose
// text is the prefix followed by "x".
template<typename Record>
Record parseDashboard(const OrderedJson &answer, const QString &prefix)
{
    try {
        return Record::fromJson(answer);
    } catch (const WalletException &) {
        // Rethrown as it is, keeping its own text and code with no prefix added. Handlers are
        // tried in order, so this one has to stay ahead of the general std::exception handler.
        throw;
    } catch (const JsonFormatError &error) {
        throw WalletException(prefix + error.message());
    } catch (const std::exception &error) {
        // what() is a plain char string, read here as UTF-8 to join the QString prefix.
        throw WalletException(prefix + QString::fromUtf8(error.what()));
    }
}

} // namespace

// Fetch step common to the agency and cabine dashboards; only the path differs. The parameters are
// taken by value because a coroutine keeps its own copies in its frame, whereas a reference could
// dangle once the call suspends.
QCoro::Task<OrderedJson> WalletAgencyOperations::readDashboard(QString path, std::optional<QString> agencyId) const
{
    const HttpResponse response = co_await WalletSendPath::sendGet(http(), std::move(path), agencyQuery(agencyId));
    // Uses sendGet and checks the response itself, instead of getObject, so that the dashboards
    // report a malformed answer with unexpectedFormat.
    co_return strictObjectOf(response, unexpectedFormat);
}

// Fetches first, then parses. Errors raised by readDashboard happen outside parseDashboard's try
// block, so they reach the caller without the dashboard prefix; only failures of the record's
// fromJson carry it.
QCoro::Task<AgencyDashboard> WalletAgencyOperations::getAgencyDashboard(std::optional<QString> agencyId) const
{
    const OrderedJson answer = co_await readDashboard(QStringLiteral("/v1/agency/dashboard"), std::move(agencyId));
    co_return parseDashboard<AgencyDashboard>(answer, QStringLiteral("Erreur de traitement du tableau de bord agence: "));
}

QCoro::Task<OrderedJson> WalletAgencyOperations::getMyAgencies() const
{
    co_return co_await WalletSendPath::getObject(http(), QStringLiteral("/v1/agency/my-agencies"));
}

QCoro::Task<OrderedJson> WalletAgencyOperations::registerAgency(OrderedJson body) const
{
    co_return co_await WalletSendPath::postObject(http(), QStringLiteral("/v1/agency/register"), std::move(body));
}

// The agency comes first here and the tier second, the reverse of getCabineActivationQuote. A
// plain QString converts to an optional one, so two QString arguments compile in either order and
// a swap goes unnoticed.
QCoro::Task<OrderedJson> WalletAgencyOperations::getAgencyActivationQuote(std::optional<QString> agencyId, QString tierCode) const
{
    OrderedJson query = agencyQuery(agencyId);
    // The optional built here always holds a value, even for an empty tier code, so what happens
    // to an empty one is decided by putOptional.
    putOptional(query, QStringLiteral("agency_tier_code"), std::optional<QString>(tierCode));
    co_return co_await WalletSendPath::getObject(http(), QStringLiteral("/v1/agency/activation-quote"),
                                                 std::move(query));
}

QCoro::Task<OrderedJson> WalletAgencyOperations::completeAgencyActivation(OrderedJson body) const
{
    co_return co_await WalletSendPath::postObject(http(), QStringLiteral("/v1/agency/complete"), std::move(body));
}

QCoro::Task<OrderedJson> WalletAgencyOperations::getAgencyStaff(std::optional<QString> agencyId) const
{
    co_return co_await WalletSendPath::getObject(http(), QStringLiteral("/v1/agency/staff"), agencyQuery(agencyId));
}

QCoro::Task<OrderedJson> WalletAgencyOperations::createAgencyStaff(OrderedJson body) const
{
    co_return co_await WalletSendPath::postObject(http(), QStringLiteral("/v1/agency/staff"), std::move(body));
}

QCoro::Task<OrderedJson> WalletAgencyOperations::removeAgencyStaff(QString staffId) const
{
    OrderedJson body = OrderedJson::object();
    body.set(QStringLiteral("staff_id"), text(staffId));
    co_return co_await WalletSendPath::postObject(http(), QStringLiteral("/v1/agency/staff/remove"), std::move(body));
}

// Returns the objects found in the answer's "routes" array, in their original order. The shape is
// read leniently: an answer of another form gives an empty list, not an exception, so an empty
// result does not prove that the service listed no routes. Failures thrown by sendGet still reach
// the caller.
QCoro::Task<std::vector<OrderedJson>> WalletAgencyOperations::getAgencyRoutes(std::optional<QString> agencyId,
                                                                              std::optional<QString> currency) const
{
    OrderedJson query = OrderedJson::object();
    putOptional(query, QStringLiteral("currency"), currency);
    putOptional(query, QStringLiteral("agency_id"), agencyId);
    const HttpResponse response = co_await WalletSendPath::sendGet(http(), QStringLiteral("/v1/agency/routes"),
                                                                   std::move(query));
    std::vector<OrderedJson> routes;
    if (!response.data.isObject())
        co_return routes;
    // Kept in a named local so the loop below walks the elements of a value that outlives it.
    const OrderedJson list = response.data.value(u"routes");
    if (!list.isArray())
        co_return routes;
    for (const OrderedJson &element : list.elements()) {
        // Elements that are not objects are skipped one by one without spoiling the rest: of
        // {"id": 1}, 5 and {"id": 2}, the first and last are returned.
        if (element.isObject())
            routes.push_back(element);
    }
    co_return routes;
}

QCoro::Task<OrderedJson> WalletAgencyOperations::saveAgencyRoute(OrderedJson body) const
{
    co_return co_await WalletSendPath::postObject(http(), QStringLiteral("/v1/agency/routes"), std::move(body));
}

QCoro::Task<OrderedJson> WalletAgencyOperations::saveAgencyLocation(OrderedJson body) const
{
    co_return co_await WalletSendPath::postObject(http(), QStringLiteral("/v1/agency/locations"), std::move(body));
}

namespace {

// Query of both cash-closure lists. The limit is fixed at 60 and no offset is sent, so callers of
// these lists have no way to ask for a further page.
OrderedJson closuresQuery(const std::optional<QString> &agencyId, const QString &currency)
{
    OrderedJson query = OrderedJson::object({{QStringLiteral("limit"), OrderedJson::integer(60)}});
    WalletServiceBase::putOptional(query, QStringLiteral("agency_id"), agencyId);
    WalletServiceBase::putOptional(query, QStringLiteral("currency"), std::optional<QString>(currency));
    return query;
}

// Query of both revenue reports. It has its own fixed limit of 120 and, unlike closuresQuery, no
// currency filter.
OrderedJson revenueQuery(const std::optional<QString> &agencyId)
{
    OrderedJson query = OrderedJson::object({{QStringLiteral("limit"), OrderedJson::integer(120)}});
    WalletServiceBase::putOptional(query, QStringLiteral("agency_id"), agencyId);
    return query;
}

} // namespace

// Posts one till balance for the agency and cabine sides, both when opening and when closing. The
// path and balanceKey must match: the paths ending in /open go with opening_balance, the plain
// cash-closures paths with declared_balance. All parameters after agencyId are QString, so the
// compiler does not catch two of them in the wrong order.
QCoro::Task<OrderedJson> WalletAgencyOperations::createClosure(QString path, std::optional<QString> agencyId, QString closureDate,
                                                               QString currency, QString notes, QString balanceKey,
                                                               QString balance) const
{
    OrderedJson body = OrderedJson::object();
    putOptional(body, QStringLiteral("agency_id"), agencyId);
    body.set(QStringLiteral("closure_date"), text(closureDate));
    body.set(QStringLiteral("currency"), text(currency));
    // The member name varies with the operation, the checks do not. A balance that is not a number
    // throws here, before the post, so that failure is certain and leaves nothing written.
    body.set(balanceKey, amountNumber(balance));
    putOptional(body, QStringLiteral("notes"), std::optional<QString>(notes));
    // A till balance carries no idempotency key: a failure after sending is
    // uncertain, never a plain failure that invites a second write.
    co_return co_await WalletSendPath::postMoneyObject(http(), std::move(path), std::move(body));
}

QCoro::Task<OrderedJson> WalletAgencyOperations::agencyCashClosures(std::optional<QString> agencyId, QString currency) const
{
    co_return co_await WalletSendPath::getObject(http(), QStringLiteral("/v1/agency/cash-closures"),
                                                 closuresQuery(agencyId, currency));
}

QCoro::Task<OrderedJson> WalletAgencyOperations::agencyCreateCashClosure(std::optional<QString> agencyId, QString closureDate,
                                                                         QString currency, QString notes,
                                                                         QString declaredBalance) const
{
    co_return co_await createClosure(QStringLiteral("/v1/agency/cash-closures"), std::move(agencyId), std::move(closureDate),
                                     std::move(currency), std::move(notes), QStringLiteral("declared_balance"),
                                     std::move(declaredBalance));
}

// Opens the till: same body as agencyCreateCashClosure, but the amount travels as opening_balance
// and goes to the /open path.
QCoro::Task<OrderedJson> WalletAgencyOperations::agencyOpenCashClosure(std::optional<QString> agencyId, QString closureDate,
                                                                       QString currency, QString notes,
                                                                       QString openingBalance) const
{
    co_return co_await createClosure(QStringLiteral("/v1/agency/cash-closures/open"), std::move(agencyId),
                                     std::move(closureDate), std::move(currency), std::move(notes),
                                     QStringLiteral("opening_balance"), std::move(openingBalance));
}

QCoro::Task<OrderedJson> WalletAgencyOperations::agencyRevenueReport(std::optional<QString> agencyId) const
{
    co_return co_await WalletSendPath::getObject(http(), QStringLiteral("/v1/agency/revenue-report"),
                                                 revenueQuery(agencyId));
}

// Sends the transfer itself; quoteAgencyInternationalTransfer is its counterpart for the price.
// The two bodies are written out separately, so a change to the source, cities, country, amount or
// currency members belongs in both if a quote is to describe the transfer that follows.
QCoro::Task<OrderedJson> WalletAgencyOperations::agencyInternationalTransfer(AgencyInternationalTransferRequest request) const
{
    OrderedJson body = OrderedJson::object();
    putOptional(body, QStringLiteral("agency_id"), request.agencyId);
    body.set(QStringLiteral("source_identifier"), text(request.sourceIdentifier));
    putOptional(body, QStringLiteral("sender_identity"), request.senderIdentity);
    // The key goes in the body of the transfer only; the quote sends none.
    putKeyMember(body, request.idempotencyKey);
    body.set(QStringLiteral("sender_user_id"), text(QString()));
    body.set(QStringLiteral("recipient_name"), text(request.recipientName));
    putOptional(body, QStringLiteral("recipient_phone"), std::optional<QString>(request.recipientPhone));
    putOptional(body, QStringLiteral("recipient_document"), std::optional<QString>(request.recipientDocument));
    body.set(QStringLiteral("origin_city"), text(request.originCity));
    body.set(QStringLiteral("destination_city"), text(request.destinationCity));
    body.set(QStringLiteral("destination_country"), text(request.destinationCountry));
    // A malformed amount throws inside the coroutine, so the caller sees the error when it awaits
    // the task, and no request has been sent by then.
    body.set(QStringLiteral("amount"), amountNumber(request.amount));
    // The currency is fixed, not taken from the request: an amount of "100" is sent as 100 USD
    // whatever currency the caller has in mind.
    body.set(QStringLiteral("currency"), text(QStringLiteral("USD")));
    putOptional(body, QStringLiteral("pin"), request.pin);
    putOptional(body, QStringLiteral("sender_pin"), request.senderPin);
    // actorOptions carries the request's expected actor alongside the body, here and in the quote,
    // so both calls are made under the same expectation.
    co_return co_await WalletSendPath::postObject(http(), QStringLiteral("/v1/agency/international-transfer"),
                                                  std::move(body), actorOptions(request.expectedActorId));
}

// Takes the same request type as the transfer but sends a subset of it: the idempotency key, both
// PINs, and the recipient's phone and document are left out. A caller can therefore fill one
// request and use it for the quote and then the transfer.
QCoro::Task<OrderedJson> WalletAgencyOperations::quoteAgencyInternationalTransfer(AgencyInternationalTransferRequest request) const
{
    OrderedJson body = OrderedJson::object();
    putOptional(body, QStringLiteral("agency_id"), request.agencyId);
    body.set(QStringLiteral("source_identifier"), text(request.sourceIdentifier));
    putOptional(body, QStringLiteral("sender_identity"), request.senderIdentity);
    body.set(QStringLiteral("recipient_name"), text(request.recipientName));
    body.set(QStringLiteral("origin_city"), text(request.originCity));
    body.set(QStringLiteral("destination_city"), text(request.destinationCity));
    body.set(QStringLiteral("destination_country"), text(request.destinationCountry));
    body.set(QStringLiteral("amount"), amountNumber(request.amount));
    body.set(QStringLiteral("currency"), text(QStringLiteral("USD")));
    co_return co_await WalletSendPath::postObject(http(), QStringLiteral("/v1/agency/international-transfer/quote"),
                                                  std::move(body), actorOptions(request.expectedActorId));
}

// Reports a transfer as paid out. The pickup code, PIN and transfer id are all QString in a row,
// so a swapped pair compiles; note that the transfer id comes last although it is written to the
// body first.
QCoro::Task<OrderedJson> WalletAgencyOperations::agencyConfirmInternational(std::optional<QString> agencyId, QString pickupCode,
                                                                            QString pin, QString transferId) const
{
    // Runs before the body is built, so a PIN that it refuses by throwing never leaves the client.
    validateOptionalPin(pin);
    OrderedJson body = OrderedJson::object();
    putOptional(body, QStringLiteral("agency_id"), agencyId);
    body.set(QStringLiteral("transfer_id"), text(transferId));
    // The status is a constant: this method cannot report another outcome.
    body.set(QStringLiteral("status"), text(QStringLiteral("paid")));
    putOptional(body, QStringLiteral("pickup_code"), std::optional<QString>(pickupCode));
    putOptional(body, QStringLiteral("pin"), std::optional<QString>(pin));
    co_return co_await WalletSendPath::postObject(http(), QStringLiteral("/v1/agency/confirm-international"),
                                                  std::move(body));
}

// Forwards the caller's body untouched, so its amount does not pass through amountNumber. It posts
// through postMoneyObject, the same route as createClosure.
QCoro::Task<OrderedJson> WalletAgencyOperations::fundAgencyFromWallet(OrderedJson body) const
{
    co_return co_await WalletSendPath::postMoneyObject(http(), QStringLiteral("/v1/agency/fund-from-wallet"),
                                                       std::move(body));
}

// Sends a transfer along an agency route. Unlike the international one, it names a route and a
// source account and takes its currency from the request.
QCoro::Task<OrderedJson> WalletAgencyOperations::createAgencyTransfer(AgencyTransferRequest request) const
{
    OrderedJson body = OrderedJson::object();
    body.set(QStringLiteral("route_id"), text(request.routeId));
    body.set(QStringLiteral("source_account_id"), text(request.sourceAccountId));
    putKeyMember(body, request.idempotencyKey);
    putOptional(body, QStringLiteral("agency_id"), request.agencyId);
    body.set(QStringLiteral("recipient_name"), text(request.recipientName));
    body.set(QStringLiteral("amount"), amountNumber(request.amount));
    body.set(QStringLiteral("currency"), text(request.currency));
    putOptional(body, QStringLiteral("pin"), std::optional<QString>(request.pin));
    RequestOptions options = actorOptions(request.expectedActorId);
    // The source account is given twice, in the body and in the request options. Both are filled
    // from the same field so that they cannot disagree; keep it that way if the source of either
    // changes.
    options.extras.expectedBusinessAccount = request.sourceAccountId;
    co_return co_await WalletSendPath::postObject(http(), QStringLiteral("/v1/agency/transfer"), std::move(body),
                                                  std::move(options));
}

// Builds the body of createAgencyTransfer without the idempotency key and PIN, and sets the same
// actor and source-account options. Members that both bodies share need to change together.
QCoro::Task<OrderedJson> WalletAgencyOperations::quoteAgencyTransfer(AgencyTransferRequest request) const
{
    OrderedJson body = OrderedJson::object();
    body.set(QStringLiteral("route_id"), text(request.routeId));
    body.set(QStringLiteral("source_account_id"), text(request.sourceAccountId));
    putOptional(body, QStringLiteral("agency_id"), request.agencyId);
    body.set(QStringLiteral("recipient_name"), text(request.recipientName));
    body.set(QStringLiteral("amount"), amountNumber(request.amount));
    body.set(QStringLiteral("currency"), text(request.currency));
    RequestOptions options = actorOptions(request.expectedActorId);
    options.extras.expectedBusinessAccount = request.sourceAccountId;
    co_return co_await WalletSendPath::postObject(http(), QStringLiteral("/v1/agency/transfer/quote"), std::move(body),
                                                  std::move(options));
}

// Follows the same two steps as getAgencyDashboard, with its own path, record type and error
// prefix.
QCoro::Task<CabineDashboard> WalletAgencyOperations::getCabineDashboard(std::optional<QString> agencyId) const
{
    const OrderedJson answer = co_await readDashboard(QStringLiteral("/v1/cabine/dashboard"), std::move(agencyId));
    co_return parseDashboard<CabineDashboard>(answer, QStringLiteral("Erreur de traitement du tableau de bord cabine: "));
}

QCoro::Task<OrderedJson> WalletAgencyOperations::getMyCabines() const
{
    co_return co_await WalletSendPath::getObject(http(), QStringLiteral("/v1/cabine/my-cabines"));
}

// Credits a customer for cash handed in. The customer is named by both customer_user_id and
// target_identifier, which are sent unconditionally, while the agency, key, notes and PIN go
// through putOptional.
QCoro::Task<OrderedJson> WalletAgencyOperations::cabineCashDeposit(CabineCashDepositRequest request) const
{
    OrderedJson body = OrderedJson::object();
    putOptional(body, QStringLiteral("agency_id"), request.agencyId);
    body.set(QStringLiteral("customer_user_id"), text(request.customerUserId));
    body.set(QStringLiteral("target_identifier"), text(request.targetIdentifier));
    putOptional(body, QStringLiteral("idempotency_key"), request.idempotencyKey);
    body.set(QStringLiteral("amount"), amountNumber(request.amount));
    body.set(QStringLiteral("currency"), text(request.currency));
    putOptional(body, QStringLiteral("notes"), request.notes);
    putOptional(body, QStringLiteral("pin"), request.pin);
    co_return co_await WalletSendPath::postObject(http(), QStringLiteral("/v1/cabine/cash-deposit"), std::move(body),
                                                  actorOptions(request.expectedActorId));
}

// Sends the customer, amount and currency of a deposit, but not its key, notes or PIN, so the
// request prepared for cabineCashDeposit can serve here unchanged.
QCoro::Task<OrderedJson> WalletAgencyOperations::quoteCabineCashDeposit(CabineCashDepositRequest request) const
{
    OrderedJson body = OrderedJson::object();
    putOptional(body, QStringLiteral("agency_id"), request.agencyId);
    body.set(QStringLiteral("customer_user_id"), text(request.customerUserId));
    body.set(QStringLiteral("target_identifier"), text(request.targetIdentifier));
    body.set(QStringLiteral("amount"), amountNumber(request.amount));
    body.set(QStringLiteral("currency"), text(request.currency));
    co_return co_await WalletSendPath::postObject(http(), QStringLiteral("/v1/cabine/cash-deposit/quote"),
                                                  std::move(body), actorOptions(request.expectedActorId));
}

// Passes through asCabine first, so the caller need not supply agency_type. registerAgency, by
// contrast, forwards its body as given.
QCoro::Task<OrderedJson> WalletAgencyOperations::registerCabine(OrderedJson body) const
{
    co_return co_await WalletSendPath::postObject(http(), QStringLiteral("/v1/cabine/register"),
                                                  asCabine(std::move(body)));
}

// Takes the tier before the agency, the reverse of getAgencyActivationQuote; check the order when
// copying a call from one side to the other.
QCoro::Task<OrderedJson> WalletAgencyOperations::getCabineActivationQuote(QString tierCode, std::optional<QString> agencyId) const
{
    OrderedJson query = agencyQuery(agencyId);
    putOptional(query, QStringLiteral("agency_tier_code"), std::optional<QString>(tierCode));
    co_return co_await WalletSendPath::getObject(http(), QStringLiteral("/v1/cabine/activation-quote"),
                                                 std::move(query));
}

// Marked by asCabine just as at registration, so both steps send the same agency_type.
QCoro::Task<OrderedJson> WalletAgencyOperations::completeCabineActivation(OrderedJson body) const
{
    co_return co_await WalletSendPath::postObject(http(), QStringLiteral("/v1/cabine/complete"),
                                                  asCabine(std::move(body)));
}

QCoro::Task<OrderedJson> WalletAgencyOperations::cabineCashClosures(std::optional<QString> agencyId, QString currency) const
{
    co_return co_await WalletSendPath::getObject(http(), QStringLiteral("/v1/cabine/cash-closures"),
                                                 closuresQuery(agencyId, currency));
}

QCoro::Task<OrderedJson> WalletAgencyOperations::cabineCreateCashClosure(std::optional<QString> agencyId, QString closureDate,
                                                                         QString currency, QString notes,
                                                                         QString declaredBalance) const
{
    co_return co_await createClosure(QStringLiteral("/v1/cabine/cash-closures"), std::move(agencyId), std::move(closureDate),
                                     std::move(currency), std::move(notes), QStringLiteral("declared_balance"),
                                     std::move(declaredBalance));
}

// Cabine twin of agencyOpenCashClosure: only the path differs, and the body rules are those of
// createClosure.
QCoro::Task<OrderedJson> WalletAgencyOperations::cabineOpenCashClosure(std::optional<QString> agencyId, QString closureDate,
                                                                       QString currency, QString notes,
                                                                       QString openingBalance) const
{
    co_return co_await createClosure(QStringLiteral("/v1/cabine/cash-closures/open"), std::move(agencyId),
                                     std::move(closureDate), std::move(currency), std::move(notes),
                                     QStringLiteral("opening_balance"), std::move(openingBalance));
}

QCoro::Task<OrderedJson> WalletAgencyOperations::cabineRevenueReport(std::optional<QString> agencyId) const
{
    co_return co_await WalletSendPath::getObject(http(), QStringLiteral("/v1/cabine/revenue-report"),
                                                 revenueQuery(agencyId));
}

// Forwards the body as it is, without the agency_type mark that registration and activation add.
QCoro::Task<OrderedJson> WalletAgencyOperations::fundCabineFromWallet(OrderedJson body) const
{
    co_return co_await WalletSendPath::postMoneyObject(http(), QStringLiteral("/v1/cabine/fund-from-wallet"),
                                                       std::move(body));
}
