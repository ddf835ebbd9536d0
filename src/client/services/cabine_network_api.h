#pragma once

// The one client of the cash-point network ("/v1/cabine-network/..."): the
// customer's directory and availability requests, and a cash point's own
// "operator/..." operations. Every call names the signed-in user as its
// expected actor; an answer counts only when its "success" is the boolean
// true, and it is handed back whole, envelope included. Every failure is a
// WalletException whose message is shown unchanged.

#include "client/json/ordered_json.h"
#include "client/outcomes/write_outcome.h"

#include <QCoroTask>
#include <QString>

#include <vector>

class HttpClient;
struct HttpResponse;
struct WriteRequest;

class CabineNetworkApi
{
public:
    explicit CabineNetworkApi(HttpClient &client) : client_(client) {}

    // `path` below "/v1/cabine-network/", without a leading slash.
    QCoro::Task<OrderedJson> get(QString actorId, QString path, OrderedJson query = OrderedJson::object());
    // A read sent as a POST (a lookup, a quote, a pickup code recovered).
    // The app writes through write() or collect(), never here.
    QCoro::Task<OrderedJson> post(QString actorId, QString path, OrderedJson body);
    // A money step of the cash point (a sending's hand-over or return)
    // through the client's one door for writes: its outcome read there, its
    // key the intent's; an answer without "success": true is not confirmed.
    QCoro::Task<WriteOutcome> write(QString actorId, QString path, OrderedJson body);
    // The sender's cash collected at the counter ("operator/transfers"),
    // under the collection kept before the request (`record`, made by
    // `collectionRecord`): the door sends it under the record's key, kept
    // for `intent`, and reads its outcome; the PIN is the cashier's.
    QCoro::Task<WriteOutcome> collect(QString actorId, QString agencyId, WriteRequest intent, OrderedJson record,
                                      QString countedCash, QString pin);
    // The collection kept before its request: the quote's id, total and
    // currency, and `key`, the one the door drew for its intent.
    static OrderedJson collectionRecord(const OrderedJson &quote, const QString &key);

    // The records of the list under `key`, other elements skipped; a
    // WalletException "Le résultat est incomplet. Actualisez la page." when
    // it is not a list.
    static std::vector<OrderedJson> rows(const OrderedJson &answer, QStringView key);

    static QString unconfirmedText();
    static QString interruptedText();

private:
    QCoro::Task<OrderedJson> run(QCoro::Task<HttpResponse> request);

    HttpClient &client_;
};
