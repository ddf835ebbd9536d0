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

    // What the one send path (WalletSendPath, a private header of the
    // client library) reads for a write that may leave its outcome open.
    using UncertainReading = std::function<WalletException(const TransportFailure &)>;

protected:
    // The send path reads its answers and failures with the rules below.
    friend class WalletSendPath;

    // The rule of the send path's reading, for a failed money request: true
    // unless the service stated a refusal or the request surely never left.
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
    HttpClient &http_;
    bool compactDashboard_;
};
