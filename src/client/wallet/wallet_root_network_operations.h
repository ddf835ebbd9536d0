#pragma once

#include "client/core/http_client.h"
#include "client/wallet/wallet_service_base.h"

#include <optional>

// One agency rule, created (no rule id) or edited (rule id given).
struct RootAgencyRule {
    std::optional<OrderedJson> ruleId; // sent when not null
    QString ruleKey;
    QString ruleName;
    std::optional<QString> description; // sent when not empty
    QString valueType;
    OrderedJson value; // the rule's value, as the caller typed it
    std::optional<QString> currency; // sent when not empty
    bool isActive = true;
};

// Root supervision of the network and the platform's money: agencies and
// cash points, entities, banks and partner banks, reconciliations, finance,
// limits, fees and rates, supervised tontines and draw games. Methods taking
// a map send it unchanged as the body.
class WalletRootNetworkOperations : public virtual WalletServiceBase
{
public:
    // Agencies, cash points and agency rules.
    QCoro::Task<OrderedJson> rootListAgencies(qint64 limit, qint64 offset, std::optional<QString> status = std::nullopt,
                                              std::optional<QString> agencyType = std::nullopt,
                                              std::optional<QString> search = std::nullopt) const;
    QCoro::Task<OrderedJson> rootListPendingAgencies() const;
    QCoro::Task<OrderedJson> rootApproveAgency(QString agencyId) const;
    QCoro::Task<OrderedJson> rootRejectAgency(QString agencyId) const;
    QCoro::Task<OrderedJson> rootUpdateAgencyStatus(QString agencyId, QString status) const;
    QCoro::Task<OrderedJson> rootCreateAgency(OrderedJson body) const;
    QCoro::Task<OrderedJson> rootListAgencyRules() const;
    QCoro::Task<OrderedJson> rootSaveAgencyRule(RootAgencyRule rule) const;

    // Entities and banks.
    QCoro::Task<OrderedJson> rootEntities() const; // strict: "Le registre des entités reçu est invalide."
    QCoro::Task<OrderedJson> rootEntityDetail(QString entityType, QString entityId) const;
    QCoro::Task<OrderedJson> rootEntityCreationRules() const;
    QCoro::Task<OrderedJson> rootSaveEntityCreationRule(OrderedJson body) const;
    QCoro::Task<OrderedJson> rootUpdateEntityRequestStatus(QString entityType, QString entityId, QString status,
                                                           std::optional<QString> reason = std::nullopt) const;
    QCoro::Task<OrderedJson> rootCreateBank(OrderedJson body) const;
    QCoro::Task<OrderedJson> rootUpdateBankStatus(QString bankId, bool currentActive, bool newActive,
                                                  std::optional<QString> reason = std::nullopt) const;

    // Partner banks and their branches.
    QCoro::Task<OrderedJson> rootListPartnerBanks(std::optional<QString> search = std::nullopt,
                                                  std::optional<QString> status = std::nullopt) const;
    QCoro::Task<OrderedJson> rootGetPartnerBank(QString bankId) const;
    QCoro::Task<OrderedJson> rootCreatePartnerBank(OrderedJson body) const;
    QCoro::Task<OrderedJson> rootUpdatePartnerBank(OrderedJson body) const;
    QCoro::Task<OrderedJson> rootTogglePartnerBankStatus(QString bankId, QString subscriptionStatus) const;
    QCoro::Task<OrderedJson> rootCertifyPartnerBank(OrderedJson body) const;
    QCoro::Task<OrderedJson> rootRecordBankOnboardingPayment(OrderedJson body) const;
    // The same under the caller's own key, sent as the Idempotency-Key
    // header: a retry after a lost answer reuses it.
    QCoro::Task<OrderedJson> rootRecordBankOnboardingPayment(OrderedJson body, QString idempotencyKey) const;
    QCoro::Task<OrderedJson> rootListPartnerBankBranches(QString bankId) const;
    QCoro::Task<OrderedJson> rootCreatePartnerBankBranch(QString bankId, OrderedJson body) const;
    QCoro::Task<OrderedJson> rootUpdatePartnerBankBranch(QString bankId, QString branchId, OrderedJson body) const;

    // Reconciliation, finance, limits, fees and rates.
    QCoro::Task<OrderedJson> rootListBankReconciliations(std::optional<QString> status = std::nullopt) const;
    QCoro::Task<OrderedJson> rootCreateBankReconciliation(OrderedJson body) const;
    QCoro::Task<OrderedJson> rootFinance() const;
    QCoro::Task<OrderedJson> rootRevenueReport() const;
    QCoro::Task<OrderedJson> rootAccountingConsolidation() const;
    QCoro::Task<OrderedJson> rootReverseOperation(QString operationId, std::optional<QString> reason = std::nullopt) const;
    QCoro::Task<OrderedJson> rootSaveLimit(OrderedJson body) const;
    QCoro::Task<OrderedJson> rootSaveFeeRule(OrderedJson body) const;
    QCoro::Task<OrderedJson> rootSaveExchangeRate(OrderedJson body) const;

    // Tontines and draw games.
    QCoro::Task<OrderedJson> rootListTontines(qint64 limit, std::optional<QString> status = std::nullopt,
                                              std::optional<QString> rootVisibility = std::nullopt,
                                              std::optional<QString> rootStatus = std::nullopt,
                                              std::optional<QString> tontineType = std::nullopt) const;
    QCoro::Task<OrderedJson> rootTontineDetail(QString tontineId) const;
    QCoro::Task<OrderedJson> rootUpdateTontineStatus(QString tontineId, std::optional<QString> rootStatus = std::nullopt,
                                                     std::optional<QString> status = std::nullopt) const;
    QCoro::Task<OrderedJson> rootUpdateTontineVisibility(QString tontineId, QString rootVisibility) const;
    QCoro::Task<OrderedJson> rootRunTontineMaintenance() const;
    // Read to tontineReportLimit bytes; a longer answer is "Rapport indisponible.".
    static constexpr qint64 tontineReportLimit = qint64(5) * 1024 * 1024;
    QCoro::Task<OrderedJson> rootExportTontinesReport() const;
    QCoro::Task<OrderedJson> rootTirageGames() const;
    QCoro::Task<OrderedJson> rootCreateTirageGame(OrderedJson body) const;
    QCoro::Task<OrderedJson> rootUpdateTirageGameStatus(QString gameId, QString status) const;

protected:
    WalletRootNetworkOperations() : WalletServiceBase(HttpClient::instance(), false, ClientPart()) {}
};
