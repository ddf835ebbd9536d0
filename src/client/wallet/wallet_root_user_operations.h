#pragma once

#include "client/core/http_client.h"
#include "client/wallet/wallet_service_base.h"

#include <QDate>

#include <optional>

// The root operator's operations on user accounts, risk, personnel, admin
// capabilities and the audit trail, all under /v1/root/. Writes may be
// applied at once or recorded as a proposal for a second root; the answer
// (success, error, message, requires_second_approval) is handed back whole.
class WalletRootUserOperations : public virtual WalletServiceBase
{
public:
    QCoro::Task<OrderedJson> rootListUsers(qint64 limit, qint64 offset, std::optional<QString> search = std::nullopt,
                                           std::optional<QString> role = std::nullopt,
                                           std::optional<QString> status = std::nullopt) const;
    QCoro::Task<OrderedJson> rootUserDetail(QString userId) const;
    // Both addresses are trimmed and lower-cased before sending.
    QCoro::Task<OrderedJson> rootUpdateUserEmail(QString userId, QString email, QString expectedEmail) const;
    // `changes` holds the new values of the changed fields, `expected` the
    // values they had; `reason` is trimmed and sent when not empty.
    QCoro::Task<OrderedJson> rootUpdateUserDetails(QString userId, OrderedJson changes, OrderedJson expected,
                                                   std::optional<QString> reason = std::nullopt) const;
    QCoro::Task<OrderedJson> rootUpdateUserRole(QString userId, QString userType, QString expectedUserType) const;
    QCoro::Task<OrderedJson> rootUpdateUserStatus(QString userId, bool isActive, qint64 riskScore,
                                                  std::optional<QString> reason = std::nullopt) const;
    QCoro::Task<OrderedJson> rootEvaluateUserRisk(QString userId) const;
    QCoro::Task<OrderedJson> rootUpdateUserRiskScore(QString userId, qint64 riskScore) const;
    QCoro::Task<OrderedJson> rootRiskReport() const;
    // Always asks for 100 entries.
    QCoro::Task<OrderedJson> rootAudit(std::optional<QString> riskLevel = std::nullopt) const;
    QCoro::Task<OrderedJson> rootAdminPermissions() const;
    // The caller's body: role_name, capability_key, is_enabled.
    QCoro::Task<OrderedJson> rootSaveAdminPermission(OrderedJson body) const;

    // Personnel: every request is bound to the operator who opened the
    // screen (`expectedActorId`); the HTTP client refuses to send it under
    // another signed-in user. Each hands back a copy of the answer object.
    // An empty search is left out; a role or status is sent whenever given.
    QCoro::Task<OrderedJson> rootPersonnelPage(QString expectedActorId, qint64 limit, qint64 offset,
                                               std::optional<QString> search = std::nullopt,
                                               std::optional<QString> role = std::nullopt,
                                               std::optional<QString> status = std::nullopt) const;
    QCoro::Task<OrderedJson> rootPersonnelPerson(QString expectedActorId, QString personId) const;
    QCoro::Task<OrderedJson> rootPersonnelActivity(QString expectedActorId, qint64 staffNumber, QString period,
                                                   std::optional<QDate> date = std::nullopt) const;
    // `changes` holds the new values of the changed fields only, `expected`
    // the previous values of the same fields.
    QCoro::Task<OrderedJson> rootPersonnelProposeAssignment(QString expectedActorId, QString personId, QString scope,
                                                            QString entityId, OrderedJson changes, OrderedJson expected,
                                                            std::optional<QString> reason = std::nullopt) const;

protected:
    WalletRootUserOperations() : WalletServiceBase(HttpClient::instance(), false, ClientPart()) {}

private:
    QCoro::Task<OrderedJson> rootPersonnelGet(QString path, QString expectedActorId, OrderedJson query = {}) const;
};
