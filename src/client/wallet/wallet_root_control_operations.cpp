#include "wallet_root_control_operations.h"

namespace {

QString root(const char *rest) { return QStringLiteral("/v1/root/") + QString::fromUtf8(rest); }

OrderedJson limitOf(qint64 limit)
{
    OrderedJson map = OrderedJson::object();
    map.set(QStringLiteral("limit"), OrderedJson::integer(limit));
    return map;
}

} // namespace

// Dashboard, search and centers.

QCoro::Task<OrderedJson> WalletRootControlOperations::rootDashboard() const
{
    co_return co_await getObject(root("dashboard"));
}

QCoro::Task<OrderedJson> WalletRootControlOperations::rootModuleDashboard() const
{
    co_return co_await getObject(root("module-dashboard"));
}

QCoro::Task<OrderedJson> WalletRootControlOperations::rootGlobalSearch(QString searchText, qint64 limit) const
{
    OrderedJson query = OrderedJson::object();
    query.set(QStringLiteral("q"), OrderedJson(searchText));
    query.set(QStringLiteral("limit"), OrderedJson::integer(limit));
    co_return co_await getObject(root("global-search"), std::move(query));
}

QCoro::Task<OrderedJson> WalletRootControlOperations::rootAlerts(qint64 limit) const
{
    co_return co_await getObject(root("alerts"), limitOf(limit));
}

QCoro::Task<OrderedJson> WalletRootControlOperations::rootDataQuality() const
{
    co_return co_await getObject(root("data-quality"));
}

QCoro::Task<OrderedJson> WalletRootControlOperations::rootEntityHealth() const
{
    co_return co_await getObject(root("entity-health"));
}

QCoro::Task<OrderedJson> WalletRootControlOperations::rootSupportCenter() const
{
    co_return co_await getObject(root("support-center"));
}

QCoro::Task<OrderedJson> WalletRootControlOperations::rootSupportAction(OrderedJson body) const
{
    co_return co_await postObject(root("support-action"), std::move(body));
}

QCoro::Task<OrderedJson> WalletRootControlOperations::rootValidationCenter(qint64 limit, std::optional<QString> status) const
{
    OrderedJson query = limitOf(limit);
    putWhenGiven(query, QStringLiteral("status"), status);
    co_return co_await getObject(root("validation-center"), std::move(query));
}

QCoro::Task<OrderedJson> WalletRootControlOperations::rootValidationAction(OrderedJson body) const
{
    co_return co_await postObject(root("validation-action"), std::move(body));
}

QCoro::Task<OrderedJson> WalletRootControlOperations::rootDocumentCenter() const
{
    co_return co_await getObject(root("document-center"));
}

QCoro::Task<OrderedJson> WalletRootControlOperations::rootSendDocumentReminder(OrderedJson body) const
{
    co_return co_await postObject(root("document-center/reminder"), std::move(body));
}

QCoro::Task<OrderedJson> WalletRootControlOperations::rootBusinessRules() const
{
    co_return co_await getObject(root("business-rules"));
}

QCoro::Task<OrderedJson> WalletRootControlOperations::rootSimulateBusinessRule(OrderedJson body) const
{
    co_return co_await postObject(root("business-rules/simulate"), std::move(body));
}

// Approvals, settings, queues, receipts and notes.

QCoro::Task<OrderedJson> WalletRootControlOperations::rootSensitiveApprovals(QString status, qint64 limit) const
{
    OrderedJson query = OrderedJson::object();
    query.set(QStringLiteral("status"), OrderedJson(status));
    query.set(QStringLiteral("limit"), OrderedJson::integer(limit));
    co_return co_await getObject(root("sensitive-approvals"), std::move(query));
}

QCoro::Task<OrderedJson> WalletRootControlOperations::rootDecideSensitiveApproval(OrderedJson body,
                                                                                 std::optional<QString> expectedActor) const
{
    co_return co_await postObject(root("sensitive-approvals/decide"), std::move(body), actorOptions(expectedActor));
}

QCoro::Task<OrderedJson> WalletRootControlOperations::rootDecisionHistory() const
{
    co_return co_await getObject(root("decision-history"), limitOf(160));
}

QCoro::Task<OrderedJson> WalletRootControlOperations::rootGetSystemSettings() const
{
    co_return co_await getObject(root("settings"));
}

QCoro::Task<OrderedJson> WalletRootControlOperations::rootUpdateSystemSettings(OrderedJson body) const
{
    co_return co_await putObject(root("settings"), std::move(body));
}

QCoro::Task<OrderedJson> WalletRootControlOperations::rootWorkQueue() const
{
    co_return co_await getObject(root("work-queue"), limitOf(140));
}

QCoro::Task<OrderedJson> WalletRootControlOperations::rootCashClosures() const
{
    co_return co_await getObject(root("cash-closures"), limitOf(140));
}

QCoro::Task<OrderedJson> WalletRootControlOperations::rootReviewCashClosure(OrderedJson body) const
{
    co_return co_await postObject(root("cash-closures/review"), std::move(body));
}

QCoro::Task<OrderedJson> WalletRootControlOperations::rootReceiptProofJournal(qint64 limit, QString query) const
{
    OrderedJson parameters = limitOf(limit);
    putOptional(parameters, QStringLiteral("q"), std::optional<QString>(query));
    co_return co_await getObject(root("receipt-proofs"), std::move(parameters));
}

QCoro::Task<OrderedJson> WalletRootControlOperations::rootReceiptProofDetail(QString receiptId) const
{
    co_return co_await getObject(root("receipt-proofs/") + segment(receiptId));
}

QCoro::Task<OrderedJson> WalletRootControlOperations::rootAddInternalNote(QString entityType, QString entityId,
                                                                         QString note) const
{
    OrderedJson body = OrderedJson::object();
    body.set(QStringLiteral("entity_type"), OrderedJson(entityType));
    body.set(QStringLiteral("entity_id"), OrderedJson(entityId));
    body.set(QStringLiteral("note"), OrderedJson(note));
    co_return co_await postObject(root("internal-notes"), std::move(body));
}

QCoro::Task<OrderedJson> WalletRootControlOperations::rootViewAsUser(QString userId) const
{
    co_return co_await getObject(root("view-as-user/") + segment(userId));
}

// CSV exports.

QCoro::Task<QString> WalletRootControlOperations::exportCsv(QString path) const
{
    RequestOptions options;
    options.responseType = ResponseType::Bytes;
    const HttpResponse response = co_await sendGet(std::move(path), OrderedJson(), std::move(options));
    co_return QString::fromUtf8(response.rawBody);
}

QCoro::Task<QString> WalletRootControlOperations::rootExportComplianceCsv() const
{
    co_return co_await exportCsv(root("compliance/export"));
}

QCoro::Task<QString> WalletRootControlOperations::rootExportAuditCsv() const
{
    co_return co_await exportCsv(root("audit/export"));
}

QCoro::Task<QString> WalletRootControlOperations::rootExportZorvaneRevenueCsv() const
{
    co_return co_await exportCsv(root("zorvane-revenue-shares/export"));
}

QCoro::Task<QString> WalletRootControlOperations::rootExportAgenciesCsv() const
{
    co_return co_await exportCsv(root("agencies/export"));
}

QCoro::Task<QString> WalletRootControlOperations::rootExportTransactionsCsv() const
{
    co_return co_await exportCsv(root("transactions/export"));
}

QCoro::Task<QString> WalletRootControlOperations::rootExportUsersCsv() const
{
    co_return co_await exportCsv(root("users/export"));
}
