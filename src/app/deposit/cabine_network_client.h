#pragma once

// The customer's side of the cash-point network ("/v1/cabine-network/..."):
// every call names the signed-in user as its expected actor, and an answer
// counts only when it says "success": true.

#include "client/json/ordered_json.h"

#include <QCoroTask>
#include <QString>

#include <vector>

class HttpClient;

class CabineNetworkClient
{
public:
    explicit CabineNetworkClient(HttpClient &client) : client_(client) {}

    QCoro::Task<OrderedJson> get(QString actorId, QString path, OrderedJson query);
    QCoro::Task<OrderedJson> post(QString actorId, QString path, OrderedJson body);

    // The records of the list under `key`; a WalletException "Le résultat
    // est incomplet. Actualisez la page." when it is not a list.
    static std::vector<OrderedJson> rows(const OrderedJson &answer, QStringView key);

private:
    QCoro::Task<OrderedJson> call(QByteArray method, QString actorId, QString path, OrderedJson data);

    HttpClient &client_;
};
