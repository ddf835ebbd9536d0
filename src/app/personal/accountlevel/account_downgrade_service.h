#pragma once

// The holder's client of the downgrade requests of one money account: the
// offer in a currency and a new request with the transaction PIN. Answers
// come back as sent; failures of the HTTP client pass unchanged.

#include "client/json/ordered_json.h"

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
    QCoro::Task<OrderedJson> submit(QString accountId, QString actor, QString currency, QString fee, QString pin,
                                    QString targetTier) const;

private:
    HttpClient &client_;
};
