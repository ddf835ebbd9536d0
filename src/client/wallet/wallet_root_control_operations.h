#pragma once

#include "client/core/http_client.h"
#include "client/wallet/wallet_service_base.h"

#include <optional>

// The root operator's control center: dashboards, global search, the alert,
// data-quality, entity-health, support, validation and document centers,
// business rules, sensitive approvals, system settings, queues, cash
// closures, receipt proofs, internal notes, the view of a user's account and
// the CSV exports. Methods taking a map send it unchanged as the body.
class WalletRootControlOperations : public virtual WalletServiceBase
{
public:
    // Dashboard, search and centers.
    QCoro::Task<OrderedJson> rootDashboard() const;
    QCoro::Task<OrderedJson> rootModuleDashboard() const;
    QCoro::Task<OrderedJson> rootGlobalSearch(QString searchText, qint64 limit) const;
    QCoro::Task<OrderedJson> rootAlerts(qint64 limit) const;
    QCoro::Task<OrderedJson> rootDataQuality() const;
    QCoro::Task<OrderedJson> rootEntityHealth() const;
    QCoro::Task<OrderedJson> rootSupportCenter() const;
    QCoro::Task<OrderedJson> rootSupportAction(OrderedJson body) const;
    QCoro::Task<OrderedJson> rootValidationCenter(qint64 limit, std::optional<QString> status = std::nullopt) const;
    QCoro::Task<OrderedJson> rootValidationAction(OrderedJson body) const;
    QCoro::Task<OrderedJson> rootDocumentCenter() const;
    QCoro::Task<OrderedJson> rootSendDocumentReminder(OrderedJson body) const;
    QCoro::Task<OrderedJson> rootBusinessRules() const;
    QCoro::Task<OrderedJson> rootSimulateBusinessRule(OrderedJson body) const;

    // Approvals, settings, queues, receipts and notes.
    QCoro::Task<OrderedJson> rootSensitiveApprovals(QString status, qint64 limit) const;
    // With `expectedActor`, the client refuses to send under another user.
    QCoro::Task<OrderedJson> rootDecideSensitiveApproval(OrderedJson body,
                                                         std::optional<QString> expectedActor = std::nullopt) const;
    QCoro::Task<OrderedJson> rootDecisionHistory() const;
    QCoro::Task<OrderedJson> rootGetSystemSettings() const;
    QCoro::Task<OrderedJson> rootUpdateSystemSettings(OrderedJson body) const;
    QCoro::Task<OrderedJson> rootWorkQueue() const;
    QCoro::Task<OrderedJson> rootCashClosures() const;
    QCoro::Task<OrderedJson> rootReviewCashClosure(OrderedJson body) const;
    QCoro::Task<OrderedJson> rootReceiptProofJournal(qint64 limit, QString query = QString()) const;
    QCoro::Task<OrderedJson> rootReceiptProofDetail(QString receiptId) const;
    QCoro::Task<OrderedJson> rootAddInternalNote(QString entityType, QString entityId, QString note) const;
    QCoro::Task<OrderedJson> rootViewAsUser(QString userId) const;

    // CSV exports: the answer body as text, empty when there is none. The
    // body is read to csvExportLimit bytes at most: a longer one is never
    // gathered and fails like an answer that cannot be read.
    static constexpr qint64 csvExportLimit = qint64(5) * 1024 * 1024;
    QCoro::Task<QString> rootExportComplianceCsv() const;
    QCoro::Task<QString> rootExportAuditCsv() const;
    QCoro::Task<QString> rootExportZorvaneRevenueCsv() const;
    QCoro::Task<QString> rootExportAgenciesCsv() const;
    QCoro::Task<QString> rootExportTransactionsCsv() const;
    QCoro::Task<QString> rootExportUsersCsv() const;

protected:
    WalletRootControlOperations() : WalletServiceBase(HttpClient::instance(), false, ClientPart()) {}

private:
    QCoro::Task<QString> exportCsv(QString path) const;
};
