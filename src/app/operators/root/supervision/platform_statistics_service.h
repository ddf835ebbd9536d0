#pragma once

// The platform's figures of one period, read directly from the wallet
// service for the signed-in root: bound to him (the client refuses to send
// under another user) and without any operation banner. An answer is taken
// only when it is an object with `success` true, a `period` object and a
// `generated_at` text; anything else is "Statistiques incomplètes".

#include "client/json/ordered_json.h"

#include <QCoroTask>
#include <QString>

class HttpClient;

class PlatformStatisticsService
{
public:
    static inline const QString incomplete = QStringLiteral("Statistiques incomplètes");

    explicit PlatformStatisticsService(HttpClient &http);

    QCoro::Task<OrderedJson> read(QString actorId, QString period);
    // The same check, for an answer already read.
    static bool valid(const OrderedJson &answer);

private:
    HttpClient &http_;
};
