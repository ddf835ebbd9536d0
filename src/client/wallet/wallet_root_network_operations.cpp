/*
 * Builds the root operator's requests for agencies, entities, banks, money settings, tontines and
 * draw games, and returns the service's answer as a JSON object. A method assembles a query or
 * body from its arguments, or passes on the caller's map, then hands it with a rootPath() address
 * to a WalletSendPath call that matches the HTTP verb. Two methods stand apart: the entity
 * registry checks its answer strictly, and the tontine report calls the HTTP client itself to cap
 * the size and reword one failure. The methods are const and keep nothing between calls, so no
 * order of calls is needed here. Arguments are taken by value because these are coroutines: a
 * reference could dangle once the method is suspended.
 */
#include "wallet_root_network_operations.h"

#include "client/core/wallet_exception.h"
#include "client/wallet/wallet_send_path.h"

namespace {

// Starts a body with its first text field; callers with more to send add their keys to the
// returned object. It is a plain function, not a coroutine, so taking the value by reference is
// fine: the text is used before the call returns.
OrderedJson withText(const char *key, const QString &value)
{
    OrderedJson map = OrderedJson::object();
    map.set(QString::fromUtf8(key), OrderedJson(value));
    return map;
}

// A text trimmed, or nothing when blank.
std::optional<QString> trimmedReason(const std::optional<QString> &reason)
{
    // Tested first because reading an empty optional below would be undefined behaviour.
    if (!reason)
        return std::nullopt;
    const QString text = reason->trimmed();
    // The emptiness test must follow the trim: "  closed  " gives "closed", while three spaces
    // trim to nothing and count as no reason given.
    if (text.isEmpty())
        return std::nullopt;
    return text;
}

} // namespace

// Agencies, cash points and agency rules.

QCoro::Task<OrderedJson> WalletRootNetworkOperations::rootListAgencies(qint64 limit, qint64 offset, std::optional<QString> status,
                                                                       std::optional<QString> agencyType,
                                                                       std::optional<QString> search) const
{
    // The limit and offset go out on each call, while the three filters are added through
    // putOptional and stay out of the query when they hold nothing.
    OrderedJson query = limitQuery(limit);
    query.set(QStringLiteral("offset"), OrderedJson::integer(offset));
    putOptional(query, QStringLiteral("status"), status);
    putOptional(query, QStringLiteral("agency_type"), agencyType);
    putOptional(query, QStringLiteral("search"), search);
    co_return co_await WalletSendPath::getObject(http(), rootPath("agencies"), std::move(query));
}

// Takes no paging arguments: it asks for 50 entries from offset 0, so a caller cannot reach a
// later page through this method.
QCoro::Task<OrderedJson> WalletRootNetworkOperations::rootListPendingAgencies() const
{
    OrderedJson query = limitQuery(50);
    query.set(QStringLiteral("offset"), OrderedJson::integer(0));
    co_return co_await WalletSendPath::getObject(http(), rootPath("agencies/pending"), std::move(query));
}

// The agency is named in the body, not in the path, so the address is the same whichever agency is
// approved.
QCoro::Task<OrderedJson> WalletRootNetworkOperations::rootApproveAgency(QString agencyId) const
{
    co_return co_await WalletSendPath::postObject(http(), rootPath("agencies/approve"),
                                                  withText("agency_id", agencyId));
}

QCoro::Task<OrderedJson> WalletRootNetworkOperations::rootRejectAgency(QString agencyId) const
{
    co_return co_await WalletSendPath::postObject(http(), rootPath("agencies/reject"), withText("agency_id", agencyId));
}

QCoro::Task<OrderedJson> WalletRootNetworkOperations::rootUpdateAgencyStatus(QString agencyId, QString status) const
{
    // Both fields are set unconditionally, so an empty status would still be sent as empty text.
    OrderedJson body = withText("agency_id", agencyId);
    body.set(QStringLiteral("status"), OrderedJson(status));
    co_return co_await WalletSendPath::putObject(http(), rootPath("agencies/status"), std::move(body));
}

QCoro::Task<OrderedJson> WalletRootNetworkOperations::rootCreateAgency(OrderedJson body) const
{
    // Same path as rootListAgencies; the verb alone tells creation (POST) from listing (GET), so
    // the two must not be swapped.
    co_return co_await WalletSendPath::postObject(http(), rootPath("agencies"), std::move(body));
}

QCoro::Task<OrderedJson> WalletRootNetworkOperations::rootListAgencyRules() const
{
    co_return co_await WalletSendPath::getObject(http(), rootPath("agency-rules"));
}

// Creates or edits with the same POST: the presence of rule_id in the body is what separates the
// two. The key, name, value type, value and active flag are sent either way, so an edit must fill
// the whole struct and not just the field that changed.
QCoro::Task<OrderedJson> WalletRootNetworkOperations::rootSaveAgencyRule(RootAgencyRule rule) const
{
    OrderedJson body = OrderedJson::object();
    putOptional(body, QStringLiteral("rule_id"), rule.ruleId);
    body.set(QStringLiteral("rule_key"), OrderedJson(rule.ruleKey));
    body.set(QStringLiteral("rule_name"), OrderedJson(rule.ruleName));
    // An empty description is left out of the body rather than sent as blank text; the currency
    // below follows the same rule.
    putOptional(body, QStringLiteral("description"), rule.description);
    body.set(QStringLiteral("value_type"), OrderedJson(rule.valueType));
    // The value is already JSON and goes in as it stands, with no check here that it agrees with
    // value_type.
    body.set(QStringLiteral("value"), rule.value);
    putOptional(body, QStringLiteral("currency"), rule.currency);
    body.set(QStringLiteral("is_active"), OrderedJson(rule.isActive));
    co_return co_await WalletSendPath::postObject(http(), rootPath("agency-rules"), std::move(body));
}

// Entities and banks.

QCoro::Task<OrderedJson> WalletRootNetworkOperations::rootEntities() const
{
    // Fetches the raw answer with sendGet and lets strictObjectOf judge its shape, where the
    // neighbouring reads use getObject. Going through getObject would lose this message, which is
    // specific to the registry.
    co_return strictObjectOf(co_await WalletSendPath::sendGet(http(),
                                                              rootPath("entities")), QStringLiteral("Le registre des entités reçu est invalide."));
}

QCoro::Task<OrderedJson> WalletRootNetworkOperations::rootEntityDetail(QString entityType, QString entityId) const
{
    // The type and the id are passed through segment() one by one, and the slash between them is
    // added afterwards. Escaping the joined text instead would treat that separator as part of an
    // id. A type "bank" with id "7" ends in entities/bank/7.
    co_return co_await WalletSendPath::getObject(http(),
                                                 rootPath("entities/") + segment(entityType) + QLatin1Char('/') + segment(entityId));
}

QCoro::Task<OrderedJson> WalletRootNetworkOperations::rootEntityCreationRules() const
{
    co_return co_await WalletSendPath::getObject(http(), rootPath("entity-creation-rules"));
}

QCoro::Task<OrderedJson> WalletRootNetworkOperations::rootSaveEntityCreationRule(OrderedJson body) const
{
    co_return co_await WalletSendPath::postObject(http(), rootPath("entity-creation-rules"), std::move(body));
}

QCoro::Task<OrderedJson> WalletRootNetworkOperations::rootUpdateEntityRequestStatus(QString entityType, QString entityId,
                                                                                    QString status,
                                                                                    std::optional<QString> reason) const
{
    OrderedJson body = withText("entity_type", entityType);
    body.set(QStringLiteral("entity_id"), OrderedJson(entityId));
    body.set(QStringLiteral("status"), OrderedJson(status));
    // trimmedReason turns a blank reason into nothing before putOptional sees it, so spaces typed
    // in a form do not become a reason on record.
    putOptional(body, QStringLiteral("reason"), trimmedReason(reason));
    co_return co_await WalletSendPath::putObject(http(), rootPath("entity-requests/status"), std::move(body));
}

QCoro::Task<OrderedJson> WalletRootNetworkOperations::rootCreateBank(OrderedJson body) const
{
    co_return co_await WalletSendPath::postObject(http(), rootPath("banks"), std::move(body));
}

// Sends the wanted state together with the state the caller last saw. The two flags are
// neighbouring bools, so swapping them at a call site compiles and yields a body that states the
// opposite change.
QCoro::Task<OrderedJson> WalletRootNetworkOperations::rootUpdateBankStatus(QString bankId, bool currentActive, bool newActive,
                                                                           std::optional<QString> reason) const
{
    OrderedJson body = withText("bank_id", bankId);
    body.set(QStringLiteral("is_active"), OrderedJson(newActive));
    // To switch off bank 12 while it is active, the body holds bank_id "12", is_active false and
    // expected {is_active: true}. The nested object keeps the old value apart from the new one, as
    // both use the same key.
    OrderedJson expected = OrderedJson::object();
    expected.set(QStringLiteral("is_active"), OrderedJson(currentActive));
    body.set(QStringLiteral("expected"), std::move(expected));
    putOptional(body, QStringLiteral("reason"), trimmedReason(reason));
    co_return co_await WalletSendPath::putObject(http(), rootPath("banks/status"), std::move(body));
}

// Partner banks and their branches.

QCoro::Task<OrderedJson> WalletRootNetworkOperations::rootListPartnerBanks(std::optional<QString> search,
                                                                           std::optional<QString> status) const
{
    // With neither filter given, the query stays an empty object.
    OrderedJson query = OrderedJson::object();
    putOptional(query, QStringLiteral("status"), status);
    putOptional(query, QStringLiteral("search"), search);
    co_return co_await WalletSendPath::getObject(http(), rootPath("partner-banks"), std::move(query));
}

QCoro::Task<OrderedJson> WalletRootNetworkOperations::rootGetPartnerBank(QString bankId) const
{
    co_return co_await WalletSendPath::getObject(http(), rootPath("partner-banks/") + segment(bankId));
}

QCoro::Task<OrderedJson> WalletRootNetworkOperations::rootCreatePartnerBank(OrderedJson body) const
{
    co_return co_await WalletSendPath::postObject(http(), rootPath("partner-banks"), std::move(body));
}

QCoro::Task<OrderedJson> WalletRootNetworkOperations::rootUpdatePartnerBank(OrderedJson body) const
{
    // The path names no bank, so the caller's body is the one place that can say which bank is
    // edited.
    co_return co_await WalletSendPath::putObject(http(), rootPath("partner-banks"), std::move(body));
}

QCoro::Task<OrderedJson> WalletRootNetworkOperations::rootTogglePartnerBankStatus(QString bankId,
                                                                                  QString subscriptionStatus) const
{
    // Despite the method's name nothing is flipped here: the caller gives the subscription status
    // to reach, and repeating the call sends the same body.
    OrderedJson body = withText("bank_id", bankId);
    body.set(QStringLiteral("subscription_status"), OrderedJson(subscriptionStatus));
    co_return co_await WalletSendPath::putObject(http(), rootPath("partner-banks/status"), std::move(body));
}

QCoro::Task<OrderedJson> WalletRootNetworkOperations::rootCertifyPartnerBank(OrderedJson body) const
{
    co_return co_await WalletSendPath::postObject(http(), rootPath("partner-banks/certify"), std::move(body));
}

// This overload posts by the ordinary path and sets no key of its own. The overload below, chosen
// by passing a second argument, uses the money path instead.
QCoro::Task<OrderedJson> WalletRootNetworkOperations::rootRecordBankOnboardingPayment(OrderedJson body) const
{
    co_return co_await WalletSendPath::postObject(http(), rootPath("partner-banks/onboarding-payment"),
                                                  std::move(body));
}

QCoro::Task<OrderedJson> WalletRootNetworkOperations::rootRecordBankOnboardingPayment(OrderedJson body,
                                                                                      QString idempotencyKey) const
{
    RequestOptions options;
    // An empty key sets no header at all, yet the request still takes the money path below. For a
    // retry to count as the same payment, the caller must keep the key and pass it again, since
    // nothing here stores it.
    if (!idempotencyKey.isEmpty())
        setHeader(options.headers, "Idempotency-Key", idempotencyKey.toUtf8());
    co_return co_await WalletSendPath::postMoneyObject(http(), rootPath("partner-banks/onboarding-payment"),
                                                       std::move(body), std::move(options));
}

QCoro::Task<OrderedJson> WalletRootNetworkOperations::rootListPartnerBankBranches(QString bankId) const
{
    // The fixed "/branches" is added after segment(), so it stays a path level of its own: bank 7
    // gives partner-banks/7/branches.
    co_return co_await WalletSendPath::getObject(http(),
                                                 rootPath("partner-banks/") + segment(bankId) + QStringLiteral("/branches"));
}

QCoro::Task<OrderedJson> WalletRootNetworkOperations::rootCreatePartnerBankBranch(QString bankId, OrderedJson body) const
{
    co_return co_await WalletSendPath::postObject(http(),
                                                  rootPath("partner-banks/") + segment(bankId) + QStringLiteral("/branches"),
                                                  std::move(body));
}

QCoro::Task<OrderedJson> WalletRootNetworkOperations::rootUpdatePartnerBankBranch(QString bankId, QString branchId,
                                                                                  OrderedJson body) const
{
    // Both ids travel in the path, for example partner-banks/7/branches/3, and the body is left as
    // the caller made it.
    co_return co_await WalletSendPath::putObject(http(),
                                                 rootPath("partner-banks/") + segment(bankId) + QStringLiteral("/branches/") + segment(branchId),
                                                 std::move(body));
}

// Reconciliation, finance, limits, fees and rates.

QCoro::Task<OrderedJson> WalletRootNetworkOperations::rootListBankReconciliations(std::optional<QString> status) const
{
    OrderedJson query = OrderedJson::object();
    putOptional(query, QStringLiteral("status"), status);
    co_return co_await WalletSendPath::getObject(http(), rootPath("bank-reconciliations"), std::move(query));
}

QCoro::Task<OrderedJson> WalletRootNetworkOperations::rootCreateBankReconciliation(OrderedJson body) const
{
    co_return co_await WalletSendPath::postObject(http(), rootPath("bank-reconciliations"), std::move(body));
}

QCoro::Task<OrderedJson> WalletRootNetworkOperations::rootFinance() const
{
    co_return co_await WalletSendPath::getObject(http(), rootPath("finance"));
}

QCoro::Task<OrderedJson> WalletRootNetworkOperations::rootRevenueReport() const
{
    // The limit of 120 is fixed here, so callers cannot ask for a longer or shorter report.
    co_return co_await WalletSendPath::getObject(http(), rootPath("revenue-report"), limitQuery(120));
}

QCoro::Task<OrderedJson> WalletRootNetworkOperations::rootAccountingConsolidation() const
{
    co_return co_await WalletSendPath::getObject(http(), rootPath("accounting-consolidation"));
}

// Sent through postMoneyObject like the keyed onboarding payment, but with no options, so no
// caller key goes with it. The reason is passed on untrimmed, unlike in the entity and bank status
// updates.
QCoro::Task<OrderedJson> WalletRootNetworkOperations::rootReverseOperation(QString operationId,
                                                                           std::optional<QString> reason) const
{
    OrderedJson body = withText("operation_id", operationId);
    putOptional(body, QStringLiteral("reason"), reason);
    co_return co_await WalletSendPath::postMoneyObject(http(), rootPath("operations/reverse"), std::move(body));
}

QCoro::Task<OrderedJson> WalletRootNetworkOperations::rootSaveLimit(OrderedJson body) const
{
    co_return co_await WalletSendPath::postObject(http(), rootPath("limits"), std::move(body));
}

QCoro::Task<OrderedJson> WalletRootNetworkOperations::rootSaveFeeRule(OrderedJson body) const
{
    co_return co_await WalletSendPath::postObject(http(), rootPath("fee-rules"), std::move(body));
}

QCoro::Task<OrderedJson> WalletRootNetworkOperations::rootSaveExchangeRate(OrderedJson body) const
{
    co_return co_await WalletSendPath::postObject(http(), rootPath("exchange-rates"), std::move(body));
}

// Tontines and draw games.

QCoro::Task<OrderedJson> WalletRootNetworkOperations::rootListTontines(qint64 limit, std::optional<QString> status,
                                                                       std::optional<QString> rootVisibility,
                                                                       std::optional<QString> rootStatus,
                                                                       std::optional<QString> tontineType) const
{
    // Two pairs of filters are easy to mix up: status and root_status are separate keys, and the
    // argument order (status, visibility, root status, type) decides which text lands under which.
    OrderedJson query = limitQuery(limit);
    putOptional(query, QStringLiteral("status"), status);
    putOptional(query, QStringLiteral("root_visibility"), rootVisibility);
    putOptional(query, QStringLiteral("root_status"), rootStatus);
    putOptional(query, QStringLiteral("tontine_type"), tontineType);
    co_return co_await WalletSendPath::getObject(http(), rootPath("tontines"), std::move(query));
}

QCoro::Task<OrderedJson> WalletRootNetworkOperations::rootTontineDetail(QString tontineId) const
{
    co_return co_await WalletSendPath::getObject(http(), rootPath("tontines/") + segment(tontineId));
}

QCoro::Task<OrderedJson> WalletRootNetworkOperations::rootUpdateTontineStatus(QString tontineId, std::optional<QString> rootStatus,
                                                                              std::optional<QString> status) const
{
    // Either status may be changed without the other, as an absent one is left out of the body.
    // With neither given, the request is still sent and holds just the tontine id. Here root
    // status comes before status, the reverse of rootListTontines.
    OrderedJson body = withText("tontine_id", tontineId);
    putOptional(body, QStringLiteral("root_status"), rootStatus);
    putOptional(body, QStringLiteral("status"), status);
    co_return co_await WalletSendPath::putObject(http(), rootPath("tontines/status"), std::move(body));
}

QCoro::Task<OrderedJson> WalletRootNetworkOperations::rootUpdateTontineVisibility(QString tontineId, QString rootVisibility) const
{
    OrderedJson body = withText("tontine_id", tontineId);
    body.set(QStringLiteral("root_visibility"), OrderedJson(rootVisibility));
    co_return co_await WalletSendPath::putObject(http(), rootPath("tontines/visibility"), std::move(body));
}

QCoro::Task<OrderedJson> WalletRootNetworkOperations::rootRunTontineMaintenance() const
{
    // The limit object serves as the POST body here, not as a query string, with a fixed limit of
    // 800.
    co_return co_await WalletSendPath::postObject(http(), rootPath("tontines/maintenance"), limitQuery(800));
}

QCoro::Task<OrderedJson> WalletRootNetworkOperations::rootExportTontinesReport() const
{
    // The report is read to 5 MiB at most: a longer one is never gathered
    // and reads as unavailable, like an answer that cannot be read.
    RequestOptions options;
    // The cap is 5 * 1024 * 1024 = 5242880 bytes, so a report of 6 MiB (6291456 bytes) is over it.
    // It has to be set before the options are moved into the call.
    options.maxResponseBytes = tontineReportLimit;
    // Declared outside the try so that it is still in scope for the conversion at the end.
    HttpResponse response;
    try {
        // Called on the HTTP client directly, so a TransportFailure arrives here as such and its
        // kind can be examined.
        response = co_await http().get(rootPath("tontines/export"), OrderedJson(), std::move(options));
    } catch (const TransportFailure &failure) {
        // Both conditions matter: a bad response with no response attached becomes the fixed
        // message, while one that carries a response goes on to handleError with the other kinds
        // of failure, so what it holds is not hidden.
        if (failure.kind() == TransportFailure::Kind::BadResponse && !failure.response())
            throw WalletException(QStringLiteral("Rapport indisponible."));
        throw handleError(failure);
    }
    // Converted after the try block, so an error raised by the conversion is not caught and
    // reworded above.
    co_return objectOf(response);
}

QCoro::Task<OrderedJson> WalletRootNetworkOperations::rootTirageGames() const
{
    co_return co_await WalletSendPath::getObject(http(), rootPath("tirages"));
}

QCoro::Task<OrderedJson> WalletRootNetworkOperations::rootCreateTirageGame(OrderedJson body) const
{
    co_return co_await WalletSendPath::postObject(http(), rootPath("tirages"), std::move(body));
}

QCoro::Task<OrderedJson> WalletRootNetworkOperations::rootUpdateTirageGameStatus(QString gameId, QString status) const
{
    // The game is named in the body, and the status is sent as given, with no check against a list
    // of known values.
    OrderedJson body = withText("game_id", gameId);
    body.set(QStringLiteral("status"), OrderedJson(status));
    co_return co_await WalletSendPath::putObject(http(), rootPath("tirages/status"), std::move(body));
}
