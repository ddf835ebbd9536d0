#pragma once

// The holder's client of the downgrade requests of one money account: the
// offer in a currency and a new request with the transaction PIN. The
// offer comes back as sent (failures of the HTTP client pass unchanged);
// a request is what the write door made of its answer.

#include "client/json/ordered_json.h"
#include "client/outcomes/write_outcome.h"

#include <QCoroTask>
#include <QString>

class HttpClient;
struct RequestOptions;

class AccountDowngradeService
{
public:
    explicit AccountDowngradeService(HttpClient &client);

    static QString path(const QString &accountId);
    // expected_actor_id, expected_business_account, no published outcome.
    static RequestOptions options(const QString &accountId, const QString &actor);

    QCoro::Task<OrderedJson> read(QString accountId, QString actor, QString currency) const;
    // Whether the account's Premium request still waits for its decision
    // (a read: one change of level at a time); false when unreadable.
    QCoro::Task<bool> premiumPending(QString accountId, QString actor) const;
    // A request left unconfirmed holds the account's item until its offer
    // was read again.
    QCoro::Task<WriteOutcome> submit(QString accountId, QString actor, QString currency, QString fee, QString pin,
                                     QString targetTier) const;
    static QString item(const QString &accountId);

private:
    HttpClient &client_;
};
