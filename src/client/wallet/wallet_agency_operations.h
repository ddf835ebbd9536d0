#pragma once

#include "client/core/http_client.h"
#include "client/records/agency_dashboard.h"
#include "client/records/cabine_dashboard.h"
#include "client/wallet/wallet_service_base.h"

#include <optional>
#include <vector>

// The agency's international transfer: the scanned sender pays a pickup at
// the destination agency. `amount` is an exact decimal text sent as a JSON
// number.
struct AgencyInternationalTransferRequest {
    std::optional<QString> agencyId;
    QString sourceIdentifier;
    std::optional<QString> senderIdentity;
    std::optional<QString> idempotencyKey;
    QString recipientName;
    QString recipientPhone;
    QString recipientDocument;
    QString originCity;
    QString destinationCity;
    QString destinationCountry;
    QString amount;
    std::optional<QString> pin;
    std::optional<QString> senderPin;
    std::optional<QString> expectedActorId;
};

// A national agency transfer from a business money account.
struct AgencyTransferRequest {
    QString routeId;
    QString sourceAccountId;
    std::optional<QString> idempotencyKey;
    std::optional<QString> agencyId;
    QString recipientName;
    QString amount; // exact decimal text, sent as a JSON number
    QString currency;
    QString pin;
    std::optional<QString> expectedActorId;
};

// A cash point crediting a customer's cash deposit.
struct CabineCashDepositRequest {
    std::optional<QString> agencyId;
    QString currency;
    QString customerUserId;
    std::optional<QString> expectedActorId;
    std::optional<QString> idempotencyKey;
    QString amount; // exact decimal text, sent as a JSON number
    std::optional<QString> notes;
    std::optional<QString> pin;
    QString targetIdentifier;
};

// Operations of agencies (/v1/agency/) and cash points (/v1/cabine/).
class WalletAgencyOperations : public virtual WalletServiceBase
{
public:
    // Agencies
    QCoro::Task<AgencyDashboard> getAgencyDashboard(std::optional<QString> agencyId = std::nullopt) const;
    QCoro::Task<OrderedJson> getMyAgencies() const;
    QCoro::Task<OrderedJson> registerAgency(OrderedJson body) const;
    QCoro::Task<OrderedJson> getAgencyActivationQuote(std::optional<QString> agencyId, QString tierCode) const;
    QCoro::Task<OrderedJson> completeAgencyActivation(OrderedJson body) const;
    QCoro::Task<OrderedJson> getAgencyStaff(std::optional<QString> agencyId = std::nullopt) const;
    QCoro::Task<OrderedJson> createAgencyStaff(OrderedJson body) const;
    QCoro::Task<OrderedJson> removeAgencyStaff(QString staffId) const;
    // Never fails on the shape of the answer: the map elements of `routes`.
    QCoro::Task<std::vector<OrderedJson>> getAgencyRoutes(std::optional<QString> agencyId = std::nullopt,
                                                          std::optional<QString> currency = std::nullopt) const;
    QCoro::Task<OrderedJson> saveAgencyRoute(OrderedJson body) const;
    QCoro::Task<OrderedJson> saveAgencyLocation(OrderedJson body) const;
    QCoro::Task<OrderedJson> agencyCashClosures(std::optional<QString> agencyId, QString currency) const;
    QCoro::Task<OrderedJson> agencyCreateCashClosure(std::optional<QString> agencyId, QString closureDate, QString currency,
                                                     QString notes, QString declaredBalance) const;
    QCoro::Task<OrderedJson> agencyOpenCashClosure(std::optional<QString> agencyId, QString closureDate, QString currency,
                                                   QString notes, QString openingBalance) const;
    QCoro::Task<OrderedJson> agencyRevenueReport(std::optional<QString> agencyId = std::nullopt) const;
    QCoro::Task<OrderedJson> agencyInternationalTransfer(AgencyInternationalTransferRequest request) const;
    // What the transfer of this form takes from the sender (amount, fee,
    // total, who pays the fee); no PIN, no key, nothing moves.
    QCoro::Task<OrderedJson> quoteAgencyInternationalTransfer(AgencyInternationalTransferRequest request) const;
    QCoro::Task<OrderedJson> agencyConfirmInternational(std::optional<QString> agencyId, QString pickupCode, QString pin,
                                                        QString transferId) const;
    QCoro::Task<OrderedJson> fundAgencyFromWallet(OrderedJson body) const;
    QCoro::Task<OrderedJson> createAgencyTransfer(AgencyTransferRequest request) const;
    // What that national transfer takes from the sender (amount, route fee,
    // total); its PIN and key unused, nothing moves.
    QCoro::Task<OrderedJson> quoteAgencyTransfer(AgencyTransferRequest request) const;

    // Cash points
    QCoro::Task<CabineDashboard> getCabineDashboard(std::optional<QString> agencyId = std::nullopt) const;
    QCoro::Task<OrderedJson> getMyCabines() const;
    QCoro::Task<OrderedJson> cabineCashDeposit(CabineCashDepositRequest request) const;
    // The service's quote of that deposit (amount, fee, total, who pays the
    // fee); its key, note and PIN are not sent.
    QCoro::Task<OrderedJson> quoteCabineCashDeposit(CabineCashDepositRequest request) const;
    QCoro::Task<OrderedJson> registerCabine(OrderedJson body) const;
    QCoro::Task<OrderedJson> getCabineActivationQuote(QString tierCode, std::optional<QString> agencyId) const;
    QCoro::Task<OrderedJson> completeCabineActivation(OrderedJson body) const;
    QCoro::Task<OrderedJson> cabineCashClosures(std::optional<QString> agencyId, QString currency) const;
    QCoro::Task<OrderedJson> cabineCreateCashClosure(std::optional<QString> agencyId, QString closureDate, QString currency,
                                                     QString notes, QString declaredBalance) const;
    QCoro::Task<OrderedJson> cabineOpenCashClosure(std::optional<QString> agencyId, QString closureDate, QString currency,
                                                   QString notes, QString openingBalance) const;
    QCoro::Task<OrderedJson> cabineRevenueReport(std::optional<QString> agencyId = std::nullopt) const;
    QCoro::Task<OrderedJson> fundCabineFromWallet(OrderedJson body) const;

protected:
    WalletAgencyOperations() : WalletServiceBase(HttpClient::instance(), false, ClientPart()) {}

private:
    QCoro::Task<OrderedJson> readDashboard(QString path, std::optional<QString> agencyId) const;
    QCoro::Task<OrderedJson> createClosure(QString path, std::optional<QString> agencyId, QString closureDate,
                                           QString currency, QString notes, QString balanceKey, QString balance) const;
};
