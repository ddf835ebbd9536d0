#pragma once

// The client of the wallet service's cash deposit requests, for the
// customer (resolve the scanned desk, create, list) and the desks (list the
// queue, submit with the counted amount, approve). Stateless; every answer
// must say "success": true and hold the records asked for, else the caller
// is told to refresh the requests before trying again.

#include "client/json/ordered_json.h"

#include <QCoroTask>
#include <QString>

#include <optional>
#include <vector>

class HttpClient;
struct RequestOptions;

class CashDepositRequestService
{
public:
    explicit CashDepositRequestService(HttpClient &client) : client_(client) {}

    // Completes with the created request record.
    QCoro::Task<OrderedJson> create(std::optional<QString> accountId, std::optional<QString> amount,
                                    QString currency, QString expectedActorId, QString idempotencyKey,
                                    QString qrText);
    // Completes with the deposit point behind a scanned QR.
    QCoro::Task<OrderedJson> resolvePoint(QString currency, QString expectedActorId, QString qrText);
    // The requests visible to the caller; the desks pass their channel, the
    // staff scope and (cash point) their agency.
    QCoro::Task<std::vector<OrderedJson>> list(std::optional<QString> expectedActorId,
                                               std::optional<QString> agencyId, std::optional<QString> channel,
                                               bool staff);
    // The teller's submission with the counted amount (an exact decimal
    // text); completes with the updated request.
    QCoro::Task<OrderedJson> submitCabine(QString agencyId, QString amount, QString currency,
                                          QString expectedActorId, std::optional<QString> notes,
                                          std::optional<QString> pin, std::optional<QString> reference,
                                          QString requestId);
    // The manager's approval, which performs the deposit; completes with the
    // whole answer (its "receipt" is the cash receipt). The idempotency key
    // depends on the request alone, so every approval of it is the same one.
    QCoro::Task<OrderedJson> approveCabine(QString agencyId, QString expectedActorId, QString pin, QString requestId);

    static QString approvalKey(const QString &requestId);

private:
    QCoro::Task<OrderedJson> call(QByteArray method, QString path, OrderedJson data, RequestOptions options);
    static OrderedJson object(const OrderedJson *value);

    HttpClient &client_;
};
