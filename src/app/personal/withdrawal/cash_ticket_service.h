#pragma once

// The client of the wallet service's cash-desk endpoints for withdrawal
// tickets: the customer's options, destination and history reads, and the
// cash point and bank desks' claims, hand-overs, releases, reviews and
// cancellations. Stateless: every operation is one request through the
// shared HTTP client followed by strict checks, so that no cash leaves a
// desk on an answer the client cannot verify. Answers are handed back as
// JSON objects in the service's key order, numbers as their exact text.

#include "client/json/ordered_json.h"

#include <QCoroTask>
#include <QString>

#include <optional>

class HttpClient;
class HttpRequest;
struct RequestOptions;

class CashTicketService
{
public:
    explicit CashTicketService(HttpClient &client) : client_(client) {}

    // The tickets waiting at a cash point (pages of 20; read "tickets").
    QCoro::Task<OrderedJson> cabineTickets(QString actorId, QString agencyId, int offset);

    // Takes charge of a standard ticket, or confirms that its cash was
    // handed over (`cashHanded`).
    QCoro::Task<OrderedJson> cabine(QString actorId, QString agencyId, QString idempotencyKey, QString pin,
                                    QString ticketCode, std::optional<QString> ticketId, bool cashHanded);
    // Takes charge of a beneficiary ticket once the identity document was
    // checked.
    QCoro::Task<OrderedJson> claimBeneficiary(QString actorId, QString agencyId, QString beneficiaryCode,
                                              QString documentLast4, QString documentType,
                                              QString idempotencyKey, QString pin, QString ticketCode);
    QCoro::Task<OrderedJson> confirmBeneficiaryHandover(QString actorId, QString agencyId, QString idempotencyKey,
                                                        QString pin, QString ticketCode, QString ticketId);

    // Releases a claim after an independent check that no cash was paid.
    QCoro::Task<OrderedJson> release(QString actorId, QString agencyId, QString pin, QString reason,
                                     QString ticketCode);
    QCoro::Task<OrderedJson> releaseBank(QString actorId, QString pin, QString reason, QString ticketCode);

    // Cancels a bank cash deposit for which no cash moved; completes only
    // when the answer proves the cancellation.
    QCoro::Task<void> cancelBankDeposit(QString actorId, QString cashTicketId, QString pin, QString reason);

    // One step of the four-eyes review ("submit_review", "approve_review",
    // "reject_review"); at a cash point with `agencyId`, at the bank without.
    // Completes with the reviewed ticket.
    QCoro::Task<OrderedJson> reviewWithdrawal(QString action, QString actorId, std::optional<QString> reviewNote,
                                              QString pin, QString ticketId, std::optional<QString> agencyId);

    // The customer's reads.
    QCoro::Task<OrderedJson> options(QString currency, bool beneficiaryMode);
    QCoro::Task<OrderedJson> resolveDestination(QString channel, QString currency, QString qrText);
    QCoro::Task<OrderedJson> history(bool beneficiaryMode, int offset, QString sourceAccountId, QString status);

private:
    enum class Check { None, ExactAmounts };
    // Runs one request and checks the answer: a JSON object, and with
    // ExactAmounts, "amount", "fee_amount" and "total_debited" as texts.
    QCoro::Task<OrderedJson> call(QByteArray method, QString path, OrderedJson data, RequestOptions options,
                                  Check check);
    // A cash-moving request at a cash point, whose answer must also say
    // "success": true before the desk may treat the cash as moved.
    QCoro::Task<OrderedJson> cashMove(QString path, OrderedJson body, QString actorId, bool exactAmounts);
    QCoro::Task<OrderedJson> cabineRequest(QString actorId, QString agencyId, QString pin, QString idempotencyKey,
                                           OrderedJson bodyPart);

    HttpClient &client_;
};
