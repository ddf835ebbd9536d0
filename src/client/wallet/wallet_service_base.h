#pragma once

#include "client/core/http_types.h"
#include "client/core/wallet_exception.h"
#include "client/json/ordered_json.h"

#include <QCoroTask>
#include <QString>

#include <functional>
#include <optional>
#include <stdexcept>

class HttpClient;

// The one call shape of every wallet operation: building the request, sending
// it through the HTTP client, reading the answer, and the one error mapping.
// The operations of each area derive from this base; `WalletService` gathers
// them.
class WalletServiceBase
{
public:
    // What the client library's operation areas (and the tests' probes)
    // hold to derive from this base: the app writes through the one door
    // (WriteDoor), never through a helper of its own.
    class ClientPart
    {
        ClientPart() = default;
        friend class FinancialIntentOperations;
        friend class WalletTransferOperations;
        friend class WalletContactOperations;
        friend class WalletBillOperations;
        friend class WalletTontineOperations;
        friend class WalletBankOperations;
        friend class WalletAgencyOperations;
        friend class WalletAdminOperations;
        friend class WalletRootUserOperations;
        friend class WalletRootNetworkOperations;
        friend class WalletRootControlOperations;
        friend class WalletService;
        friend struct HttpClientTestAccess;
    };

    virtual ~WalletServiceBase();

    bool compactDashboard() const { return compactDashboard_; }
    HttpClient &http() const { return http_; }

    // The WalletException for a failure of the HTTP client.
    static WalletException handleError(const TransportFailure &failure);
    // The same for a read step (a quote, a look-up), which changes nothing:
    // no answer, a 5xx or a 408 is "try again" (WalletReader's unavailable
    // text); an answer that came and cannot be read says so, as any other
    // read does; a stated refusal is the service's.
    static WalletException readStepFailure(const TransportFailure &failure);
    // Absent, empty or exactly four ASCII digits; else "Un PIN de quatre
    // chiffres est requis." (400, transaction_pin_invalid).
    static void validateOptionalPin(const std::optional<QString> &pin);

    // One path segment: every character outside the unreserved set is
    // percent-encoded, so a "/" or "?" stays inside the segment; an empty or
    // dots-only id is refused ("Identifiant invalide.", 400,
    // invalid_identifier).
    static QString segment(QStringView id);

    // Optional members: a text is written when present and not empty, a
    // "when given" text when present, any other value when present.
    static void putOptional(OrderedJson &map, const QString &key, const std::optional<QString> &text);
    static void putWhenGiven(OrderedJson &map, const QString &key, const std::optional<QString> &text);
    static void putOptional(OrderedJson &map, const QString &key, const std::optional<OrderedJson> &value);
    static void putOptional(OrderedJson &map, const QString &key, const std::optional<bool> &value);
    static void putOptional(OrderedJson &map, const QString &key, const std::optional<qint64> &value);

    // The body member `idempotency_key` of a route that reads its key in
    // the body: the given key, else a null that the send path fills with
    // the key kept for the request's intent.
    static void putKeyMember(OrderedJson &body, const std::optional<QString> &key);

    // Request options carrying `expected_actor_id` when an actor is given.
    static RequestOptions actorOptions(const std::optional<QString> &actorId);

    // An object of one member; the query {"limit": limit}; a path under
    // /v1/root/.
    static OrderedJson oneMember(const QString &key, OrderedJson value);
    static OrderedJson limitQuery(qint64 limit);
    static QString rootPath(const char *rest);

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
    using UncertainReading = std::function<WalletException(const TransportFailure &)>;

protected:
    // The one send path, for the door and the client's own services.
    friend class WriteDoor;
    friend class CabineNetworkApi;
    friend class CabinePartnerInvoiceService;
    friend class FinancialFundingService;
    friend struct HttpClientTestAccess;
    static QCoro::Task<HttpResponse> sendClassified(HttpClient &http, QByteArray method, QString path,
                                                    std::optional<OrderedJson> body, RequestOptions options,
                                                    UncertainReading uncertain);
    // The same for a write the door has keyed already.
    static QCoro::Task<HttpResponse> sendKeyed(HttpClient &http, QByteArray method, QString path,
                                               std::optional<OrderedJson> body, RequestOptions options,
                                               UncertainReading uncertain);

    // Sending with the error mapping; the answer as the service sent it.
    //
    // Whether a request moves money is decided once, by sendClassified,
    // whichever helper a call site picked; for the object helpers, an
    // answer to a money request that is not an object is uncertain too.
    QCoro::Task<HttpResponse> sendGet(QString path, OrderedJson query = {}, RequestOptions options = {}) const;
    QCoro::Task<HttpResponse> sendPost(QString path, std::optional<OrderedJson> body, RequestOptions options = {}) const;
    QCoro::Task<HttpResponse> sendPut(QString path, std::optional<OrderedJson> body, RequestOptions options = {}) const;
    QCoro::Task<HttpResponse> sendDelete(QString path, RequestOptions options = {}) const;
    QCoro::Task<HttpResponse> sendPostForActor(QString path, QString actorId, std::optional<OrderedJson> body) const;

    // The same, reading the answer as a payload map (a JSON object; anything
    // else is a WalletDataFormatError, or uncertain for a money request).
    QCoro::Task<OrderedJson> getObject(QString path, OrderedJson query = {}, RequestOptions options = {}) const;
    QCoro::Task<OrderedJson> postObject(QString path, std::optional<OrderedJson> body, RequestOptions options = {}) const;
    QCoro::Task<OrderedJson> putObject(QString path, std::optional<OrderedJson> body, RequestOptions options = {}) const;
    QCoro::Task<OrderedJson> deleteObject(QString path, RequestOptions options = {}) const;
    QCoro::Task<OrderedJson> postForActorObject(QString path, QString actorId, std::optional<OrderedJson> body) const;
    // postObject under the name the money call sites use; it reads the
    // answer exactly as postObject does, since the path decides.
    QCoro::Task<OrderedJson> postMoneyObject(QString path, OrderedJson body) const;
    QCoro::Task<OrderedJson> postMoneyObject(QString path, OrderedJson body, RequestOptions options) const;
    // The rule of that reading, for a failed money request: true unless the
    // service stated a refusal or the request surely never left.
    static bool leavesMoneyUncertain(const TransportFailure &failure);

    // Throws the service's refusal (a WriteRefusedException) when
    // `response`, a 2xx to a write, refuses it: the one send path's
    // reading, for a caller that sends on its own.
    static void throwIfRefused(const QByteArray &method, const QString &path, const std::optional<OrderedJson> &body,
                               const HttpResponse &response);

    static OrderedJson objectOf(const HttpResponse &response);
    // A body that must be an object, else a WalletException with only `message`.
    static OrderedJson strictObjectOf(const HttpResponse &response, const QString &message);

    WalletServiceBase(HttpClient &http, bool compactDashboard, ClientPart);

private:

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

    // The one send path of the helpers above.
    QCoro::Task<HttpResponse> send(QByteArray method, QString path, std::optional<OrderedJson> body,
                                   RequestOptions options) const;
    QCoro::Task<OrderedJson> sendForObject(QByteArray method, QString path, std::optional<OrderedJson> body,
                                           RequestOptions options) const;

    HttpClient &http_;
    bool compactDashboard_;
};
