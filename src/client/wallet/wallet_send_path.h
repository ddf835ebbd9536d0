#pragma once

// The send path of the wallet operations: how every request of the client
// library's operation areas and services leaves (through the HTTP client's
// own part), under which key a write goes, and how its failure and its
// answer are read. A private header of the client library
// (cmake/Zorvane.cmake), off the app's include path: no file of the app can
// name what sends, not even through a template argument. The app writes
// through WriteDoor and reads through WalletReader.

#include "client/core/http_types.h"
#include "client/json/ordered_json.h"
#include "client/wallet/wallet_service_base.h"

#include <QCoroTask>
#include <QString>

#include <optional>

class HttpClient;

class WalletSendPath
{
public:
    using UncertainReading = WalletServiceBase::UncertainReading;

    // The one send path of every mutating request, also for the services
    // that read their answers themselves (the helpers below go through it):
    // the request classification (OperationSpec::uncertainAfterSending)
    // decides whether it moves money. For such a request:
    // - it goes under the key the client's one store of keys keeps for its
    //   intent (UnsettledItems: per intent and user, across a sign-out and
    //   sign-in and a restart) until the service has answered it
    //   definitely; a key of its own (body `idempotency_key` or an
    //   Idempotency-Key header) is adopted as the intent's key when none is
    //   kept, and replaced by the kept one otherwise;
    // - once it may have left, a failure without a stated refusal (a
    //   dropped connection, a time-out, a 5xx, an unreadable 2xx) is a
    //   FinancialIntentUncertainException, whose text `uncertain` reads from
    //   the failure (the uncertain outcome's text when none is given), never a
    //   plain failure that invites a second charge.
    // Any other failure is the HTTP client's TransportFailure, unchanged,
    // for the caller's own reading. A 2xx answer that refuses the write
    // (`success` false, an error or an `error_code` stated, a failed status
    // the body did not ask for: WriteOutcome's reading) is thrown as the
    // service's refusal, a WriteRefusedException with its text, code and
    // answer: no caller is handed a refusal as an answer, so an answer in
    // hand is one applied or held. A read step's answer is its caller's.
    static QCoro::Task<HttpResponse> sendClassified(HttpClient &http, QByteArray method, QString path,
                                                    std::optional<OrderedJson> body, RequestOptions options,
                                                    UncertainReading uncertain);
    // The same for a write the door has keyed already.
    static QCoro::Task<HttpResponse> sendKeyed(HttpClient &http, QByteArray method, QString path,
                                               std::optional<OrderedJson> body, RequestOptions options,
                                               UncertainReading uncertain);

    // Whether a write carries its own key (body `idempotency_key` or an
    // Idempotency-Key header).
    static bool carriesOwnKey(const std::optional<OrderedJson> &body, const RequestOptions &options);
    // The key a write brings of its own (its header's, else its body's),
    // empty when none.
    static QString ownKey(const std::optional<OrderedJson> &body, const RequestOptions &options);
    // Sends the write under `key`: in the body's `idempotency_key` where
    // the body names that member (with a key, or a null that leaves the key
    // to the door), and in the Idempotency-Key header unless only the body
    // carries it.
    static void putKey(std::optional<OrderedJson> &body, RequestOptions &options, const QString &key);

    // Sending with the error mapping (WalletServiceBase::handleError); the
    // answer as the service sent it.
    //
    // Whether a request moves money is decided once, by sendClassified,
    // whichever helper a call site picked; for the object helpers, an
    // answer to a money request that is not an object is uncertain too.
    static QCoro::Task<HttpResponse> sendGet(HttpClient &http, QString path, OrderedJson query = {},
                                             RequestOptions options = {});
    static QCoro::Task<HttpResponse> sendPost(HttpClient &http, QString path, std::optional<OrderedJson> body,
                                              RequestOptions options = {});
    static QCoro::Task<HttpResponse> sendPut(HttpClient &http, QString path, std::optional<OrderedJson> body,
                                             RequestOptions options = {});
    static QCoro::Task<HttpResponse> sendDelete(HttpClient &http, QString path, RequestOptions options = {});
    static QCoro::Task<HttpResponse> sendPostForActor(HttpClient &http, QString path, QString actorId,
                                                      std::optional<OrderedJson> body);

    // The same, reading the answer as a payload map (a JSON object; anything
    // else is a WalletDataFormatError, or uncertain for a money request).
    static QCoro::Task<OrderedJson> getObject(HttpClient &http, QString path, OrderedJson query = {},
                                              RequestOptions options = {});
    static QCoro::Task<OrderedJson> postObject(HttpClient &http, QString path, std::optional<OrderedJson> body,
                                               RequestOptions options = {});
    static QCoro::Task<OrderedJson> putObject(HttpClient &http, QString path, std::optional<OrderedJson> body,
                                              RequestOptions options = {});
    static QCoro::Task<OrderedJson> deleteObject(HttpClient &http, QString path, RequestOptions options = {});
    static QCoro::Task<OrderedJson> postForActorObject(HttpClient &http, QString path, QString actorId,
                                                       std::optional<OrderedJson> body);
    // postObject under the name the money call sites use; it reads the
    // answer exactly as postObject does, since the path decides.
    static QCoro::Task<OrderedJson> postMoneyObject(HttpClient &http, QString path, OrderedJson body);
    static QCoro::Task<OrderedJson> postMoneyObject(HttpClient &http, QString path, OrderedJson body,
                                                    RequestOptions options);

private:
    // The one send path of the helpers above.
    static QCoro::Task<HttpResponse> send(HttpClient &http, QByteArray method, QString path,
                                          std::optional<OrderedJson> body, RequestOptions options);
    static QCoro::Task<OrderedJson> sendForObject(HttpClient &http, QByteArray method, QString path,
                                                  std::optional<OrderedJson> body, RequestOptions options);
};
