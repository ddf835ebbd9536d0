#pragma once

#include "client/core/http_client.h"
#include "client/intents/financial_intent.h"
#include "client/records/balance.h"
#include "client/records/dashboard_snapshot.h"
#include "client/records/transaction.h"
#include "client/wallet/wallet_service_base.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>

#include <optional>

// One page of the ledger: the transactions in the order received and the
// service's pagination map.
struct TransactionPage {
    QList<Transaction> transactions;
    OrderedJson pagination;
};

// The named options of a ledger read. A user-provided constructor keeps it
// out of aggregate initialisation (see RequestOptions).
struct TransactionPageOptions {
    TransactionPageOptions() {}

    std::optional<QString> currency; // sent when given, even empty
    std::optional<QString> cursor;   // sent only in cursor mode
    bool cursorMode = false;
    std::optional<QDateTime> fromDate; // sent as its date part
    std::optional<QDateTime> toDate;
};

// The operations of an individual's own wallet: balance, dashboard and
// ledger reads, the quotes, the follow-up of a sent transfer, withdrawals
// and the QR operations.
class WalletTransferOperations : public virtual WalletServiceBase
{
public:
    // Wallet reads.
    QCoro::Task<Balance> getBalance() const;
    QCoro::Task<DashboardSnapshot> getDashboard() const;
    QCoro::Task<DashboardPlatformStats> getDashboardCounters() const;
    QCoro::Task<TransactionPage> getTransactions(int limit, int offset, TransactionPageOptions options = {}) const;

    // Quotes and transfer follow-up.
    QCoro::Task<OrderedJson> quoteTransfer(FinancialAmountInput amount, QString currency, QString recipient,
                                           std::optional<QString> note = std::nullopt) const;
    QCoro::Task<OrderedJson> exchangeQuoteExact(QString amount, QString fromCurrency, QString toCurrency) const;
    QCoro::Task<OrderedJson> accountMigrationQuote(QString currency, QString targetTierCode) const;
    QCoro::Task<OrderedJson> getTransferReceipt(std::optional<QString> operationId,
                                                std::optional<QString> reference) const;
    QCoro::Task<OrderedJson> createTransferDispute(QString reason, std::optional<QString> operationId,
                                                   std::optional<QString> reference,
                                                   std::optional<QByteArray> proofBytes = std::nullopt,
                                                   std::optional<QString> proofFileName = std::nullopt) const;
    QCoro::Task<OrderedJson> cancelTransfer(std::optional<QString> operationId, std::optional<QString> reference,
                                            std::optional<QString> pin = std::nullopt) const;

    // Withdrawals.
    QCoro::Task<OrderedJson> withdrawalQuote(QString amount, QString currency, QString sourceAccountId,
                                             QString channel, std::optional<QString> agencyId = std::nullopt,
                                             std::optional<QString> bankId = std::nullopt,
                                             std::optional<QString> branchId = std::nullopt) const;
    QCoro::Task<OrderedJson> beneficiaryWithdrawalQuote(QString agencyId, QString amount, QString beneficiaryName,
                                                        QString currency, QString sourceAccountId) const;
    QCoro::Task<OrderedJson> withdrawalTicket(QString ticketId) const;
    QCoro::Task<OrderedJson> cancelWithdrawalTicket(QString ticketId, std::optional<QString> pin = std::nullopt) const;

    // QR and sharing.
    QCoro::Task<OrderedJson> generateQr() const;
    QCoro::Task<OrderedJson> scanQr(QString scannedText, std::optional<QString> cabineId = std::nullopt) const;
    QCoro::Task<OrderedJson> generateZorvaneShareCode() const;
    QCoro::Task<OrderedJson> qrPhotoPrivacy(std::optional<QString> actorId = std::nullopt) const;
    QCoro::Task<OrderedJson> saveQrPhotoPrivacy(std::optional<QString> actorId, bool showPhoto) const;

protected:
    WalletTransferOperations() : WalletServiceBase(HttpClient::instance(), false, ClientPart()) {}

private:
    QCoro::Task<OrderedJson> scanQrImpl(QString scannedText, std::optional<QString> cabineId) const;
    // The first three keys of every withdrawal quote, then the kind's keys.
    QCoro::Task<OrderedJson> withdrawalQuoteImpl(QString amount, QString currency, QString sourceAccountId,
                                                 OrderedJson kindKeys) const;
};
