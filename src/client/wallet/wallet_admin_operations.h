#pragma once

#include "client/core/http_client.h"
#include "client/wallet/wallet_service_base.h"

#include <optional>

// The edit of one fee rule as an administrator typed it. Every amount and
// share is exact decimal text; `percentage` is the typed percentage (2.5 for
// 2.5 %), sent as `percentage_rate` divided by 100.
struct AdminFeeRuleEdit {
    QString feeRuleId;
    QString feeMode;
    QString percentage;
    QString fixedAmount;
    QString minFee;
    QString maxFee;
    QString zorvaneSharePercent;
    QString partnerSharePercent;
    QString agencySharePercent;
    bool isActive = true;
};

// Operations of the administrators' space, all under /v1/admin/. Every one
// hands back the service's answer object unchanged.
class WalletAdminOperations : public virtual WalletServiceBase
{
public:
    QCoro::Task<OrderedJson> adminDashboard() const;
    QCoro::Task<OrderedJson> adminEffectivePermissions() const;

    // `status` is always sent, even when empty.
    QCoro::Task<OrderedJson> adminListKyc(qint64 limit, qint64 offset, QString status) const;
    QCoro::Task<OrderedJson> adminUpdateKyc(QString userId, QString status,
                                            std::optional<QString> reason = std::nullopt) const;

    QCoro::Task<OrderedJson> adminListMobileMoneyRequests(qint64 limit, qint64 offset,
                                                          std::optional<QString> operationType = std::nullopt,
                                                          std::optional<QString> status = std::nullopt) const;
    // `reason` is always sent, even when empty.
    QCoro::Task<OrderedJson> adminRejectMobileMoneyRequest(QString requestId, QString reason) const;

    QCoro::Task<OrderedJson> adminListTransactions(qint64 limit, qint64 offset,
                                                   std::optional<QString> operationType = std::nullopt,
                                                   std::optional<QString> status = std::nullopt,
                                                   std::optional<QString> currency = std::nullopt) const;

    QCoro::Task<OrderedJson> adminListAgencies(qint64 limit, qint64 offset, std::optional<QString> status = std::nullopt,
                                               std::optional<QString> agencyType = std::nullopt) const;
    QCoro::Task<OrderedJson> adminUpdateAgencyStatus(QString agencyId, QString status) const;

    // `bankId` is sent whenever it is given, even when empty.
    QCoro::Task<OrderedJson> adminListStaff(qint64 limit, qint64 offset, std::optional<QString> bankId = std::nullopt) const;
    // The caller's body: user_id, qr_payload, bank_id, branch_id, role.
    QCoro::Task<OrderedJson> adminCreateStaff(OrderedJson body) const;
    QCoro::Task<OrderedJson> adminRemoveStaff(QString staffId) const;

    // `bankId` is sent whenever it is given, even when empty.
    QCoro::Task<OrderedJson> adminListBranches(qint64 limit, qint64 offset,
                                               std::optional<QString> bankId = std::nullopt) const;
    // The caller's body: bank_id, branch_name, city, province, address_line.
    QCoro::Task<OrderedJson> adminCreateBranch(OrderedJson body) const;

    QCoro::Task<OrderedJson> adminListBanks(qint64 limit, qint64 offset) const;
    // The caller's body: bank_name, legal_name, contact_phone, contact_email.
    QCoro::Task<OrderedJson> adminCreateBank(OrderedJson body) const;

    QCoro::Task<OrderedJson> adminListUsers(qint64 limit, qint64 offset, std::optional<QString> search = std::nullopt,
                                            std::optional<QString> role = std::nullopt) const;
    // `userType` is a role word of the role model.
    QCoro::Task<OrderedJson> adminUpdateUserRole(QString userId, QString userType) const;

    QCoro::Task<OrderedJson> adminBillingSummary() const;
    // The caller's body; see adminFeeRuleBody for building it from typed texts.
    QCoro::Task<OrderedJson> adminUpdateFeeRule(OrderedJson body) const;

    // The fee-rule body with its amounts and shares as JSON numbers taken
    // from the exact texts (never through a double); percentage_rate is the
    // typed percentage divided by 100, exactly. A text that is not a decimal
    // number fails with "Montant invalide." (400, invalid_amount) and nothing
    // is built.
    static OrderedJson adminFeeRuleBody(const AdminFeeRuleEdit &edit);

protected:
    WalletAdminOperations() : WalletServiceBase(HttpClient::instance(), false, ClientPart()) {}
};
