#pragma once

// The client of the airtime REST family for everything that only reads or
// quotes. Every change of state and every movement of money goes as a
// financial intent (see AirtimeCabineSession::command), never through here.
// Every read is a GET with `limit` 50 and `offset`; every request carries
// the signed-in user's id so that the HTTP client refuses it under another
// user. Answers come back as the payload map (`data` when it is an object).

#include "client/json/ordered_json.h"

#include <QCoroTask>
#include <QString>

class HttpClient;

class AirtimeCabineService
{
public:
    explicit AirtimeCabineService(HttpClient &client) : client_(client) {}

    QCoro::Task<OrderedJson> capabilities(QString actorId);
    QCoro::Task<OrderedJson> catalog(QString actorId);
    QCoro::Task<OrderedJson> listingPolicy(QString actorId, bool admin = false);
    QCoro::Task<OrderedJson> cabines(QString actorId, int offset = 0);
    QCoro::Task<OrderedJson> offers(QString actorId, QString cabineId, int offset);
    QCoro::Task<OrderedJson> quote(QString actorId, OrderedJson body);
    QCoro::Task<OrderedJson> mine(QString actorId, int offset);
    QCoro::Task<OrderedJson> myCabines(QString actorId, int offset = 0);
    QCoro::Task<OrderedJson> sellerOffers(QString actorId, QString cabineId, int offset = 0);
    QCoro::Task<OrderedJson> sellerOrders(QString actorId, QString cabineId, int offset);
    QCoro::Task<OrderedJson> cabineListing(QString actorId, QString cabineId);
    QCoro::Task<OrderedJson> listingQuote(QString actorId, QString cabineId, OrderedJson body);
    QCoro::Task<OrderedJson> listingInvoices(QString actorId, QString cabineId, int offset);
    QCoro::Task<OrderedJson> rootCatalog(QString actorId, int offset = 0);
    QCoro::Task<OrderedJson> rootCabines(QString actorId, int offset = 0);

private:
    QCoro::Task<OrderedJson> get(QString actorId, QString path, int offset);
    // A POST the service only reads (a quote).
    QCoro::Task<OrderedJson> readStep(QString actorId, QString path, OrderedJson body);

    HttpClient &client_;
};
