#pragma once

// The REST client of the merchant extras: deals, neighbourhood challenges,
// orders of deals and challenge cards, and their actions, under
// /v1/merchant-extras. Every request is scoped to the signed-in user who
// asked for it and kept out of the client's stream of operation outcomes
// (the extras page shows its own notices). An answer counts only when its
// `success` is true; the whole object is the result.

#include "client/json/ordered_json.h"

#include <QCoroTask>
#include <QList>
#include <QString>

class HttpClient;

class MerchantExtrasService
{
public:
    static inline const QString unavailableText = QStringLiteral("Service marchand indisponible. Réessayez.");
    static inline const QString incompleteListText = QStringLiteral("Liste marchande incomplète.");

    explicit MerchantExtrasService(HttpClient &client);

    // GET /v1/merchant-extras/<section> (`mine`: the merchant's own records):
    // the records under the section's key, each an object.
    QCoro::Task<QList<OrderedJson>> list(QString actorId, QString section, bool mine) const;
    // POST /v1/merchant-extras/<path> with `body` (an empty object when null):
    // a preview is read; any other action goes through the write door and
    // gives the answer of an applied write, else throws what it did (a
    // WriteNotConfirmedException when its result is to be checked).
    QCoro::Task<OrderedJson> action(QString actorId, QString path, OrderedJson body) const;

private:
    HttpClient &client_;
};
