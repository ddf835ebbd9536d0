/*
 * Declares the wallet's asynchronous bank calls and the two records they exchange with callers: a
 * page of tickets coming back and a deposit going out. Methods take their arguments by value, so
 * the coroutine's own copies stay valid while it is suspended. The object itself is held only
 * through its this pointer and must outlive a running task. Apart from the ticket page, answers
 * are returned as JSON objects for the caller to read.
 */
#pragma once

#include "client/core/http_client.h"
#include "client/records/bank_ticket.h"
#include "client/wallet/wallet_service_base.h"

#include <QList>

#include <optional>

// One page of the bank desk's tickets.
struct BankTicketList {
    // In the order of the service's answer.
    QList<BankTicket> tickets;
    // Can exceed the number of tickets held, since one page asks for at most 50. It falls back to
    // that number when the service gives a null total.
    qint64 total = 0;
    // Matches the limit that getBankTickets requests and its fallback for a null limit; change the
    // three together.
    qint64 limit = 50;
    qint64 offset = 0;
    OrderedJson bankStaff; // the service's value, unchanged, or null
};

// A deposit credited by a bank teller. Keys without a mark are always sent.
struct BankDepositCreditRequest {
    QString amount; // exact decimal text
    QString currency;
    std::optional<QString> cashDepositRequestId;
    QString sourceKind;
    QString sourceReference;
    std::optional<QString> evidenceId;
    QString depositorName;
    QString bankReceivedOn;
    QString expectedBankAccountLabel;
    std::optional<QString> bankId;
    std::optional<QString> branchId;
    QString targetIdentifier;
    std::optional<QString> notes;
    std::optional<QString> pin;
    // Goes into the request options as the actor; it is not a field of the deposit body.
    std::optional<QString> actorId;
};

// Operations of partner banks, their desks and tellers, and the user's
// linked bank accounts.
class WalletBankOperations : public virtual WalletServiceBase
{
public:
    // Throws a WalletException with code "session_changed" when the session changes during the
    // call, and a WalletDataFormatError for a ticket that is not an object or a paging value that
    // is not an integer.
    QCoro::Task<BankTicketList> getBankTickets(std::optional<QString> status = std::nullopt) const;
    QCoro::Task<OrderedJson> getBankDashboard(std::optional<QString> bankId = std::nullopt) const;
    QCoro::Task<OrderedJson> getBankPartnerPortal(std::optional<QString> bankId = std::nullopt) const;
    // All four parameters have the same type, so arguments in the wrong order still compile. Note
    // that the actor comes second here, not last.
    QCoro::Task<OrderedJson> getBankTransactions(std::optional<QString> currency = std::nullopt,
                                                 std::optional<QString> actorId = std::nullopt,
                                                 std::optional<QString> operationType = std::nullopt,
                                                 std::optional<QString> status = std::nullopt) const;
    QCoro::Task<OrderedJson> getBankStaff(std::optional<QString> bankId = std::nullopt) const;
    // `actorId`: the request guard's expected actor (nothing is sent after
    // a change of user).
    QCoro::Task<OrderedJson> createBankStaff(OrderedJson body, std::optional<QString> actorId = std::nullopt) const;
    QCoro::Task<OrderedJson> removeBankStaff(QString staffId, std::optional<QString> actorId = std::nullopt) const;
    // The actor comes first and is required, whereas the neighbouring methods take it last.
    QCoro::Task<OrderedJson> validateBankTicket(QString actorId, std::optional<QString> ticketCode,
                                                std::optional<QString> pin = std::nullopt) const;
    // The PIN and the actor are adjacent and of the same type; swapping them compiles and would
    // send the PIN as the actor.
    QCoro::Task<OrderedJson> payBankTicket(QString ticketId, bool bankReceiptChecked,
                                           std::optional<QString> bankReference = std::nullopt,
                                           std::optional<QString> evidenceId = std::nullopt,
                                           std::optional<QString> pin = std::nullopt,
                                           std::optional<QString> actorId = std::nullopt) const;
    QCoro::Task<OrderedJson> completeBankCashTicket(QString ticketId, std::optional<QString> countedAmount = std::nullopt,
                                                    std::optional<QString> currency = std::nullopt,
                                                    std::optional<QString> bankReference = std::nullopt,
                                                    std::optional<QString> evidenceId = std::nullopt,
                                                    std::optional<bool> bankReceiptChecked = std::nullopt,
                                                    std::optional<QString> pin = std::nullopt,
                                                    std::optional<QString> actorId = std::nullopt) const;
    // scannedText has no default, so a caller without a scan must pass std::nullopt explicitly.
    QCoro::Task<OrderedJson> resolveBankCashTarget(QString currency, QString targetIdentifier, std::optional<QString> scannedText,
                                                   std::optional<QString> actorId = std::nullopt) const;
    QCoro::Task<OrderedJson> bankDepositCredit(BankDepositCreditRequest request) const;
    QCoro::Task<OrderedJson> listBanksPublic() const;
    QCoro::Task<OrderedJson> listUserBankAccounts() const;
    QCoro::Task<OrderedJson> createUserBankAccount(QString bankId, std::optional<QString> userId) const;

protected:
    // Protected, so the class serves as a base. Because WalletServiceBase is a virtual base, the
    // most derived class constructs it, and the arguments given here are ignored when this class
    // is only a part of another.
    WalletBankOperations() : WalletServiceBase(HttpClient::instance(), false, ClientPart()) {}
};
