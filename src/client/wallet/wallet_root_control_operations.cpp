/*
 * Reads and changes the data behind the root administration screens, and downloads its tables as
 * CSV text. JSON methods build a path with rootPath, add a query or body, and await one
 * WalletSendPath call; the export methods differ only in their path and share exportCsv. Bodies
 * received as OrderedJson are passed on unchanged, so their callers are responsible for the
 * members. The methods keep no state between calls and need no fixed order.
 */
#include "wallet_root_control_operations.h"

#include "client/wallet/wallet_send_path.h"

// Dashboard, search and centers.

QCoro::Task<OrderedJson> WalletRootControlOperations::rootDashboard() const
{
    co_return co_await WalletSendPath::getObject(http(), rootPath("dashboard"));
}

QCoro::Task<OrderedJson> WalletRootControlOperations::rootModuleDashboard() const
{
    co_return co_await WalletSendPath::getObject(http(), rootPath("module-dashboard"));
}

// Both members are always sent, even for an empty search text, and the text is not trimmed. The
// limit is the caller's and isn't bounded here.
QCoro::Task<OrderedJson> WalletRootControlOperations::rootGlobalSearch(QString searchText, qint64 limit) const
{
    OrderedJson query = OrderedJson::object();
    query.set(QStringLiteral("q"), OrderedJson(searchText));
    query.set(QStringLiteral("limit"), OrderedJson::integer(limit));
    co_return co_await WalletSendPath::getObject(http(), rootPath("global-search"), std::move(query));
}

QCoro::Task<OrderedJson> WalletRootControlOperations::rootAlerts(qint64 limit) const
{
    co_return co_await WalletSendPath::getObject(http(), rootPath("alerts"), limitQuery(limit));
}

QCoro::Task<OrderedJson> WalletRootControlOperations::rootDataQuality() const
{
    co_return co_await WalletSendPath::getObject(http(), rootPath("data-quality"));
}

QCoro::Task<OrderedJson> WalletRootControlOperations::rootEntityHealth() const
{
    co_return co_await WalletSendPath::getObject(http(), rootPath("entity-health"));
}

QCoro::Task<OrderedJson> WalletRootControlOperations::rootSupportCenter() const
{
    co_return co_await WalletSendPath::getObject(http(), rootPath("support-center"));
}

// Which action is taken is decided entirely by the caller's body, because the path is the same for
// all of them. rootValidationAction works in the same way.
QCoro::Task<OrderedJson> WalletRootControlOperations::rootSupportAction(OrderedJson body) const
{
    co_return co_await WalletSendPath::postObject(http(), rootPath("support-action"), std::move(body));
}

QCoro::Task<OrderedJson> WalletRootControlOperations::rootValidationCenter(qint64 limit, std::optional<QString> status) const
{
    OrderedJson query = limitQuery(limit);
    // The status filter joins the query only through putWhenGiven, so a caller who wants no filter
    // passes nullopt. In rootSensitiveApprovals the status is a plain text and is always sent.
    putWhenGiven(query, QStringLiteral("status"), status);
    co_return co_await WalletSendPath::getObject(http(), rootPath("validation-center"), std::move(query));
}

QCoro::Task<OrderedJson> WalletRootControlOperations::rootValidationAction(OrderedJson body) const
{
    co_return co_await WalletSendPath::postObject(http(), rootPath("validation-action"), std::move(body));
}

QCoro::Task<OrderedJson> WalletRootControlOperations::rootDocumentCenter() const
{
    co_return co_await WalletSendPath::getObject(http(), rootPath("document-center"));
}

QCoro::Task<OrderedJson> WalletRootControlOperations::rootSendDocumentReminder(OrderedJson body) const
{
    co_return co_await WalletSendPath::postObject(http(), rootPath("document-center/reminder"), std::move(body));
}

QCoro::Task<OrderedJson> WalletRootControlOperations::rootBusinessRules() const
{
    co_return co_await WalletSendPath::getObject(http(), rootPath("business-rules"));
}

// Posts to the simulate path below business-rules, the path that rootBusinessRules reads. Keep the
// suffix: without it the POST would go to the address of the rules themselves.
QCoro::Task<OrderedJson> WalletRootControlOperations::rootSimulateBusinessRule(OrderedJson body) const
{
    co_return co_await WalletSendPath::postObject(http(), rootPath("business-rules/simulate"), std::move(body));
}

// Approvals, settings, queues, receipts and notes.

QCoro::Task<OrderedJson> WalletRootControlOperations::rootSensitiveApprovals(QString status, qint64 limit) const
{
    OrderedJson query = OrderedJson::object();
    query.set(QStringLiteral("status"), OrderedJson(status));
    query.set(QStringLiteral("limit"), OrderedJson::integer(limit));
    co_return co_await WalletSendPath::getObject(http(), rootPath("sensitive-approvals"), std::move(query));
}

// The decision is in the body, while `expectedActor` travels apart from it in the request options.
// A caller that knows which user took the decision should pass that id, so the request is tied to
// that user.
QCoro::Task<OrderedJson> WalletRootControlOperations::rootDecideSensitiveApproval(OrderedJson body,
                                                                                 std::optional<QString> expectedActor) const
{
    co_return co_await WalletSendPath::postObject(http(), rootPath("sensitive-approvals/decide"), std::move(body),
                                                  actorOptions(expectedActor));
}

// The limit of 160 is fixed, so a longer history is not fully returned and the caller has no
// parameter to ask for more. The work queue and the cash closures do the same with 140.
QCoro::Task<OrderedJson> WalletRootControlOperations::rootDecisionHistory() const
{
    co_return co_await WalletSendPath::getObject(http(), rootPath("decision-history"), limitQuery(160));
}

QCoro::Task<OrderedJson> WalletRootControlOperations::rootGetSystemSettings() const
{
    co_return co_await WalletSendPath::getObject(http(), rootPath("settings"));
}

// Uses PUT on the same path that rootGetSystemSettings reads with GET. Nothing is merged with the
// current settings here: what the caller puts in the body is what is sent.
QCoro::Task<OrderedJson> WalletRootControlOperations::rootUpdateSystemSettings(OrderedJson body) const
{
    co_return co_await WalletSendPath::putObject(http(), rootPath("settings"), std::move(body));
}

QCoro::Task<OrderedJson> WalletRootControlOperations::rootWorkQueue() const
{
    co_return co_await WalletSendPath::getObject(http(), rootPath("work-queue"), limitQuery(140));
}

QCoro::Task<OrderedJson> WalletRootControlOperations::rootCashClosures() const
{
    co_return co_await WalletSendPath::getObject(http(), rootPath("cash-closures"), limitQuery(140));
}

QCoro::Task<OrderedJson> WalletRootControlOperations::rootReviewCashClosure(OrderedJson body) const
{
    co_return co_await WalletSendPath::postObject(http(), rootPath("cash-closures/review"), std::move(body));
}

// `query` is the text to search for, not the query object, which is therefore called `parameters`.
// It is wrapped in an optional because putOptional takes one.
QCoro::Task<OrderedJson> WalletRootControlOperations::rootReceiptProofJournal(qint64 limit, QString query) const
{
    OrderedJson parameters = limitQuery(limit);
    putOptional(parameters, QStringLiteral("q"), std::optional<QString>(query));
    co_return co_await WalletSendPath::getObject(http(), rootPath("receipt-proofs"), std::move(parameters));
}

QCoro::Task<OrderedJson> WalletRootControlOperations::rootReceiptProofDetail(QString receiptId) const
{
    // The literal ends in a slash so the id can be appended directly; for id 42 the path ends in
    // receipt-proofs/42. Dropping the slash would join the id to the word before it.
    co_return co_await WalletSendPath::getObject(http(), rootPath("receipt-proofs/") + segment(receiptId));
}

QCoro::Task<OrderedJson> WalletRootControlOperations::rootAddInternalNote(QString entityType, QString entityId,
                                                                         QString note) const
{
    // The type and the id together name the record the note belongs to. All three texts are sent
    // as given, so an empty note isn't stopped here.
    OrderedJson body = OrderedJson::object();
    body.set(QStringLiteral("entity_type"), OrderedJson(entityType));
    body.set(QStringLiteral("entity_id"), OrderedJson(entityId));
    body.set(QStringLiteral("note"), OrderedJson(note));
    co_return co_await WalletSendPath::postObject(http(), rootPath("internal-notes"), std::move(body));
}

// Fetches an object for the given user and returns it. The method itself switches no session and
// stores nothing; showing the view is left to the caller.
QCoro::Task<OrderedJson> WalletRootControlOperations::rootViewAsUser(QString userId) const
{
    co_return co_await WalletSendPath::getObject(http(), rootPath("view-as-user/") + segment(userId));
}

// CSV exports.

QCoro::Task<QString> WalletRootControlOperations::exportCsv(QString path) const
{
    // Shared by the export methods. It calls sendGet and not getObject because the answer is CSV
    // text, which would not parse as a JSON object.
    RequestOptions options;
    options.responseType = ResponseType::Bytes;
    // Sets this request's own size limit for the answer. The whole file is held in memory, first
    // as bytes and then as a QString, so raising the limit raises both.
    options.maxResponseBytes = csvExportLimit;
    const HttpResponse response = co_await WalletSendPath::sendGet(http(), std::move(path), OrderedJson(),
                                                                   std::move(options));
    // Reads the raw bytes, which the Bytes response type asks for. Decoding does not fail on
    // invalid UTF-8: Qt puts replacement characters in its place. An empty body gives an empty
    // text, not an exception.
    co_return QString::fromUtf8(response.rawBody);
}

// Returns the text only; saving it to a file or showing it is up to the caller, as with the other
// exports.
QCoro::Task<QString> WalletRootControlOperations::rootExportComplianceCsv() const
{
    co_return co_await exportCsv(rootPath("compliance/export"));
}

QCoro::Task<QString> WalletRootControlOperations::rootExportAuditCsv() const
{
    co_return co_await exportCsv(rootPath("audit/export"));
}

QCoro::Task<QString> WalletRootControlOperations::rootExportZorvaneRevenueCsv() const
{
    co_return co_await exportCsv(rootPath("zorvane-revenue-shares/export"));
}

QCoro::Task<QString> WalletRootControlOperations::rootExportAgenciesCsv() const
{
    co_return co_await exportCsv(rootPath("agencies/export"));
}

QCoro::Task<QString> WalletRootControlOperations::rootExportTransactionsCsv() const
{
    co_return co_await exportCsv(rootPath("transactions/export"));
}

// No filter or page can be given, here or in the other exports, since exportCsv sends an empty
// query. A new export needs only its own path.
QCoro::Task<QString> WalletRootControlOperations::rootExportUsersCsv() const
{
    co_return co_await exportCsv(rootPath("users/export"));
}
