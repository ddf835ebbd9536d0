/*
 * Sends the wallet's HTTP calls and keeps them tied to the session and business account they were
 * started under. A call becomes an HttpRequest, passes an offline check if it is a post, put or
 * delete, and goes to the transport, which runs the request, response and error hooks installed by
 * the constructor. The request hook adds credentials and records the session epoch and bound
 * account; the error hook relies on those records to renew a rejected session, replay the request
 * once or sign out locally. Because the session can change at each co_await, the epoch is read
 * before a wait and compared after it. init() must come before the first request.
 */
#include "http_client.h"

#include "client/core/http_client_private.h"
#include "client/core/http_transport.h"
#include "client/core/log_redaction.h"
#include "client/core/identifiers.h"
#include "client/core/operation_outcome_hooks.h"
#include "client/core/serial_chain.h"
#include "client/core/session_store.h"
#include "client/core/wallet_exception.h"
#include "platform/memory_secure_store.h"
#include "platform/preferences_store.h"

#include <QDebug>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QRegularExpression>

#include <chrono>
#include <stdexcept>

namespace {

// Both paths are compared for equality with the path stripped of its query. The first is sent
// without credentials; a 401 on the second goes through its own rules in errorHook.
const QString pinRecoveryPath = QStringLiteral("/auth/request-pin-recovery");
const QString pinVerifyPath = QStringLiteral("/auth/pin/verify");

const QString redirectTargetRefusedText =
    QStringLiteral("L’adresse vers laquelle le service a redirigé la demande l’a refusée. Votre session reste ouverte.");

// An error for a request stopped on this side. The 409 is set here, not received from the service,
// so callers tell the cases apart by the code.
WalletException refusal(const char *code, QString message)
{
    return WalletException(std::move(message), 409, QString::fromLatin1(code));
}

// An absent member, a non-string member and a body that is not an object all give an empty string.
// Pass `present` when an empty text must be told apart from these.
QString textMember(const OrderedJson &object, QStringView key, bool *present = nullptr)
{
    const OrderedJson *member = object.isObject() ? object.find(key) : nullptr;
    if (present)
        *present = member && member->isString();
    return member && member->isString() ? member->toString() : QString();
}

// The 7 is the length of "Bearer ", so "Bearer abc" gives "abc". A header holding only the prefix
// gives an empty string rather than nullopt, so a caller that needs a real token also tests for
// emptiness.
std::optional<QString> bearerToken(const HttpRequest &request)
{
    const std::optional<QByteArray> header = headerValue(request.headers, "Authorization");
    if (!header || !header->startsWith("Bearer "))
        return std::nullopt;
    return QString::fromUtf8(header->mid(7));
}

// Anchored at the start only: "/wallet/transfer/quote" and "/v1/withdrawals/tickets" match,
// "/v2/wallet/transfer" does not. The static keeps the expression from being compiled for each
// request.
const QRegularExpression &moneyRequestPattern()
{
    static const QRegularExpression re(QStringLiteral(
        "^(?:/wallet/(?:transfer|exchange|debit|account-migration|withdraw)"
        "|/v1/(?:money/(?:transfer|exchange)|withdrawals/(?:quote|tickets)|services/bills/pay))"));
    return re;
}

struct DefaultStorage {
    MemorySecureStore secure;
    MemoryPreferencesStore preferences;
};

} // namespace

// One session refresh in flight. Requests rejected while it runs share it through a shared_ptr and
// wait on `done`, then read either `error` or `result`. The record is tied to one epoch, so a
// request of a later session does not join it.
struct HttpClientPrivate::PendingRotation {
    qint64 epoch = 0;
    Completion *done = nullptr;
    SessionRenewal result = SessionRenewal::Unavailable;
    std::exception_ptr error;
};

// Wires the transport to this object. The hooks capture `this`, so they may run only while this
// private object is alive; the destructor of HttpClient shuts the transport down first for that
// reason.
HttpClientPrivate::HttpClientPrivate(HttpClient &client)
    : client_(client)
    , transport_(new HttpTransport(&client))
    , session_(new SessionStore(&client))
    , defaultOutcomeHooks_(std::make_unique<OperationOutcomeHooks>())
{
    // This pointer stays non-null from here on, because setOperationOutcomeHooks puts the default
    // back when given null. The code below dereferences it without a check.
    outcomeHooks_ = defaultOutcomeHooks_.get();
    // Until the app passes the platform's stores, the session lives in memory.
    static DefaultStorage *fallback = new DefaultStorage;
    // The fallback is a static that is never destroyed, so clients without stores of their own
    // share it and the pointers handed over here stay valid for the whole run.
    session_->setStorage(&fallback->secure, &fallback->preferences);
    QObject::connect(session_, &SessionStore::epochChanged, &client_, &HttpClient::sessionEpochChanged);

    // Returning nullopt lets the request go on to the network. The hook has no answer of its own
    // to give; it stops a request by throwing.
    transport_->addRequestHook([this](HttpRequest &request) -> QCoro::Task<std::optional<HttpResponse>> {
        co_await requestHook(request);
        co_return std::nullopt;
    });
    transport_->addResponseHook([this](HttpRequest &request, HttpResponse &response) { responseHook(request, response); });
    // A response returned by errorHook resolves the original call, which is how a replay's answer
    // reaches the first caller. A TransportFailure thrown by it becomes the rejection and may
    // differ from the failure that came in.
    transport_->addErrorHook([this](TransportFailure &failure) -> QCoro::Task<HttpTransport::ErrorStep> {
        try {
            HttpResponse replayed = co_await errorHook(failure);
            co_return HttpTransport::ErrorStep::resolve(std::move(replayed));
        } catch (const TransportFailure &passed) {
            co_return HttpTransport::ErrorStep::reject(passed);
        }
    });
}

HttpClientPrivate::~HttpClientPrivate() = default;

HttpClient::HttpClient(QObject *parent)
    : QObject(parent)
    , d_(new HttpClientPrivate(*this))
{
}

HttpClient::~HttpClient()
{
    // While every member is still alive: requests still waiting end now,
    // with a failure, instead of never resuming their callers.
    d_->transport_->shutDown();
}

HttpClient &HttpClient::instance()
{
    // Kept for the whole run, never destroyed.
    static HttpClient *client = new HttpClient();
    return *client;
}

void HttpClient::setStorage(SecureStore *secureStore, PreferencesStore *preferences)
{
    d_->session_->setStorage(secureStore, preferences);
}

// Call this after init(), which sets the receive timeout to 30 seconds and would overwrite an
// earlier value.
void HttpClient::setDefaultReceiveTimeout(std::chrono::milliseconds timeout)
{
    d_->transport_->receiveTimeout = timeout;
}

// The first call wins: a later one changes neither the address nor the timeouts, even with another
// URL. Sending gets no default time limit, while connecting and receiving get 30 seconds each.
void HttpClient::init(const QString &baseUrl)
{
    if (d_->initialised_)
        return;
    d_->baseUrl_ = baseUrl;
    d_->transport_->connectTimeout = std::chrono::seconds(30);
    d_->transport_->receiveTimeout = std::chrono::seconds(30);
    d_->transport_->sendTimeout.reset();
    d_->initialised_ = true;
}

bool HttpClient::isInitialised() const
{
    return d_->initialised_;
}

QString HttpClient::baseUrl() const
{
    return d_->baseUrl();
}

// Throws before init(). The request methods reach it inside a coroutine, so their callers meet the
// exception when they await the task.
QString HttpClientPrivate::baseUrl() const
{
    if (!initialised_) {
        throw std::logic_error(
            "HttpClient non initialisé. Appelez HttpClient().init(baseUrl: ...) avant d'utiliser le client.");
    }
    return baseUrl_;
}

HttpRequest HttpClientPrivate::makeRequest(QByteArray method, QString path, RequestOptions options) const
{
    HttpRequest request;
    request.baseUrl = baseUrl();
    request.method = std::move(method);
    request.path = std::move(path);
    request.headers = {
        {"Content-Type", "application/json"},
        {"Accept", "application/json"},
        {"X-Zorvane-Reference-Epoch", "3"},
    };
    // Applied after the defaults, so that a caller's value for one of those names is the one that
    // counts.
    for (const auto &h : options.headers)
        setHeader(request.headers, h.first, h.second);
    request.extras = std::move(options.extras);
    // Set after the extras are moved in, so a presentation key given in the options is replaced by
    // the one current now. fetch() differs: it keeps a key that is already there.
    request.extras.presentationKey = outcomeHooks_->currentPresentationKey();
    request.multipart = std::move(options.multipart);
    request.responseType = options.responseType;
    // Only a GET can follow redirects, and does unless told not to. A POST with followRedirects
    // set to true still gets false here, so a mutation is not sent on to another address.
    request.followRedirects = request.method == "GET" && options.followRedirects.value_or(true);
    request.sendTimeout = options.sendTimeout;
    request.receiveTimeout = options.receiveTimeout;
    request.connectTimeout = options.connectTimeout;
    request.maxResponseBytes = options.maxResponseBytes;
    return request;
}

QCoro::Task<HttpResponse> HttpClient::get(QString path, OrderedJson queryParameters, RequestOptions options)
{
    return d_->get(std::move(path), std::move(queryParameters), std::move(options));
}

QCoro::Task<HttpResponse> HttpClientPrivate::get(QString path, OrderedJson queryParameters, RequestOptions options)
{
    HttpRequest request = makeRequest("GET", std::move(path), std::move(options));
    request.queryParameters = std::move(queryParameters);
    co_return co_await send(std::move(request));
}

QCoro::Task<HttpResponse> HttpClientPrivate::post(QString path, std::optional<OrderedJson> data, RequestOptions options)
{
    HttpRequest request = makeRequest("POST", std::move(path), std::move(options));
    request.body = std::move(data);
    // The check runs before send(), so an offline refusal passes through no hook and publishes no
    // operation outcome.
    requireOnlineMutation(request.method, request.path);
    co_return co_await send(std::move(request));
}

QCoro::Task<HttpResponse> HttpClientPrivate::put(QString path, std::optional<OrderedJson> data, RequestOptions options)
{
    HttpRequest request = makeRequest("PUT", std::move(path), std::move(options));
    request.body = std::move(data);
    requireOnlineMutation(request.method, request.path);
    co_return co_await send(std::move(request));
}

QCoro::Task<HttpResponse> HttpClientPrivate::deleteRequest(QString path, RequestOptions options)
{
    HttpRequest request = makeRequest("DELETE", std::move(path), std::move(options));
    requireOnlineMutation(request.method, request.path);
    co_return co_await send(std::move(request));
}

// The actor id travels in the extras, not to the service as a field. requestHook compares it with
// the stored user and with the token just before the token is attached, so a payment prepared by
// one user is not sent under another's token.
QCoro::Task<HttpResponse> HttpClientPrivate::postForActor(QString path, QString actorId,
                                                          std::optional<OrderedJson> data)
{
    RequestOptions options;
    options.extras.expectedActorId = std::move(actorId);
    co_return co_await post(std::move(path), std::move(data), std::move(options));
}

// For requests built by the caller: only a missing base address and a missing presentation key are
// filled in, and the default headers of makeRequest are not added.
QCoro::Task<HttpResponse> HttpClientPrivate::fetch(HttpRequest request)
{
    if (request.baseUrl.isEmpty())
        request.baseUrl = baseUrl();
    if (!request.extras.presentationKey)
        request.extras.presentationKey = outcomeHooks_->currentPresentationKey();
    co_return co_await send(std::move(request));
}

SessionStore &sessionStoreOf(const HttpClient &http)
{
    return HttpClientPrivate::of(http).sessionStore();
}

namespace {

// What the request hook added to prove the session stays in the client: a
// failure that leaves it (to the outcome hooks, to the caller) names its
// request without the bearer.
void forgetBearer(HttpRequest &request)
{
    removeHeader(request.headers, "Authorization");
    removeHeader(request.headers, "X-Zorvane-Mfa-Trust");
}

// The failure is caught by non-const reference and rethrown with a bare `throw`, so the caller
// receives the same object with its headers removed. Catching a copy would leave the bearer in the
// one that travels on.
QCoro::Task<HttpResponse> withoutBearer(QCoro::Task<HttpResponse> answer)
{
    try {
        co_return co_await std::move(answer);
    } catch (TransportFailure &failure) {
        forgetBearer(failure.request());
        throw;
    }
}

} // namespace

QCoro::Task<HttpResponse> HttpClientPrivate::send(HttpRequest request)
{
    // The caller resumes under the presentation key of the request's start,
    // so what it sends after the answer still belongs to its operation.
    std::optional<QString> key = request.extras.presentationKey;
    // The key was copied out beforehand because the request is moved away here.
    QCoro::Task<HttpResponse> answer = withoutBearer(transport_->fetch(std::move(request)));
    co_return co_await outcomeHooks_->awaitUnderPresentationKey(std::move(answer), std::move(key));
}

// Throws when offline unless the path is exempt; being online returns at once. A GET does not come
// through here, so reads are still attempted offline.
void HttpClientPrivate::requireOnlineMutation(const QByteArray &method, const QString &path) const
{
    if (!isOffline())
        return;
    HttpRequest probe;
    probe.method = method;
    probe.path = path;
    // The query is dropped before comparing, so "/v1/money/context?x=1" equals the exempt path
    // tested below. That path is exempt as a whole, not as a prefix: "/v1/money/transfer" is
    // blocked.
    const QString bare = probe.pathWithoutQuery();
    static const QStringList exemptPrefixes = {
        QStringLiteral("/auth/"), QStringLiteral("/v1/account-security/"), QStringLiteral("/v1/support/"),
        QStringLiteral("/v1/chat/"), QStringLiteral("/v1/notifications/"),
    };
    for (const QString &prefix : exemptPrefixes) {
        if (bare.startsWith(prefix))
            return;
    }
    if (bare == u"/v1/money/context")
        return;
    // The probe only names the request inside the failure. It carries method, path and base
    // address, without headers or body.
    probe.baseUrl = baseUrl_;
    throw TransportFailure::refusal(
        probe, refusal("offline_action_blocked",
                       QStringLiteral("Connexion indisponible. Cette opération n’a pas été envoyée. "
                                      "Réessayez lorsque la connexion revient.")));
}

qint64 HttpClient::sessionEpoch() const
{
    return d_->sessionEpoch();
}

qint64 HttpClientPrivate::sessionEpoch() const
{
    return session_->epoch();
}

const std::optional<QString> &HttpClient::boundBusinessAccount() const
{
    return d_->boundBusinessAccount_;
}

qint64 HttpClient::boundContextVersion() const
{
    return d_->boundContextVersion_;
}

bool HttpClient::accountContextPending() const
{
    return d_->accountContextPending_;
}

void HttpClient::setAccountContextPending(bool pending)
{
    d_->accountContextPending_ = pending;
}

// Account and version are both part of the replay scope. If either changes between a request and
// its replay, the replay is refused, even when the same account is bound again under a new
// version.
void HttpClient::bindBusinessAccount(std::optional<QString> accountId, qint64 contextVersion)
{
    d_->boundBusinessAccount_ = std::move(accountId);
    d_->boundContextVersion_ = contextVersion;
}

// The returned id proves who installed the current reader. If A gets 1 and B then gets 2,
// clearOfflineReader(1) does nothing, so a late cleanup by A cannot remove B's reader.
quint64 HttpClient::setOfflineReader(OfflineReader reader)
{
    d_->offlineReader_ = std::move(reader);
    return ++d_->offlineReaderId_;
}

void HttpClient::clearOfflineReader(quint64 readerId)
{
    if (readerId == d_->offlineReaderId_)
        d_->offlineReader_ = nullptr;
}

bool HttpClient::isOffline() const
{
    return d_->isOffline();
}

// With no reader installed the client counts as online.
bool HttpClientPrivate::isOffline() const
{
    return offlineReader_ && offlineReader_();
}

bool HttpClient::tokenActorMatches(QStringView token, QStringView actorId)
{
    return SessionTokens::tokenActorMatches(token, actorId);
}

// The hooks are not owned here: they must stay alive until replaced. Passing null goes back to the
// built-in default.
void HttpClient::setOperationOutcomeHooks(OperationOutcomeHooks *hooks)
{
    d_->outcomeHooks_ = hooks ? hooks : d_->defaultOutcomeHooks_.get();
}

OperationOutcomeHooks &HttpClient::operationOutcomeHooks() const
{
    return *d_->outcomeHooks_;
}

// The state a replay must still match: epoch, account, account version and outcome scope
// generation. errorHook builds the same four values from what the first send recorded.
ReplayScope HttpClientPrivate::currentScope() const
{
    return {sessionEpoch(), boundBusinessAccount_, boundContextVersion_, outcomeHooks_->outcomeScopeGeneration()};
}

// False for a request without a replay scope, so a first send is never refused by this test.
bool HttpClientPrivate::replayScopeDiffers(const HttpRequest &request) const
{
    return request.extras.replayScope && *request.extras.replayScope != currentScope();
}

// Reports an operation's result to the outcome hooks. Requests that requestHook did not mark as
// operations, refresh calls and outcomes already emitted are skipped, so this can be called on
// different paths for the same request.
void HttpClientPrivate::publish(HttpRequest &request, const HttpResponse *response, const TransportFailure *failure)
{
    if (request.extras.refreshTransport || !request.extras.operationContext || request.extras.operationEmitted)
        return;
    try {
        // The outcome layer reads what was asked, never the session's bearer.
        HttpRequest told = request;
        forgetBearer(told);
        std::optional<TransportFailure> toldFailure;
        if (failure) {
            toldFailure = *failure;
            forgetBearer(toldFailure->request());
        }
        outcomeHooks_->emitOperationOutcome(told, response, toldFailure ? &*toldFailure : nullptr);
        // The hooks worked on a copy, so whatever they noted in its extras has to be copied back,
        // or later calls would not see it. The headers are not copied back, as the copy has lost
        // its bearer.
        request.extras = told.extras;
    } catch (...) {
        // A failing publication never changes the result of the request.
    }
}

// Prepares a request for sending, or refuses it by throwing. The order matters: account checks,
// then the token read, then the actor check, then the session checks again, since each wait on the
// store may let another task sign out or switch account. Replays pass through here too, which is
// why stale headers are removed as well as new ones set.
QCoro::Task<void> HttpClientPrivate::requestHook(HttpRequest &request)
{
    // Refresh calls must go out while a renewal is in progress and carry their credential in the
    // body, so none of the steps below apply to them.
    if (request.extras.refreshTransport)
        co_return;
    const QString path = request.pathWithoutQuery();
    // PIN recovery is sent without bearer or account. Leaving here also means that no session
    // epoch is recorded, so a rejection cannot renew or end the open session.
    if (path == pinRecoveryPath) {
        removeHeader(request.headers, "Authorization");
        removeHeader(request.headers, "X-Zorvane-Account");
        co_return;
    }
    if (replayScopeDiffers(request))
        throw TransportFailure::refusal(request, refusal("account_context_changed",
                                                         QStringLiteral("Le compte actif a changé avant le nouvel envoi.")));
    request.extras.outcomeScopeGeneration = outcomeHooks_->outcomeScopeGeneration();

    // While the active account is still loading, a money POST would go out with no account named.
    // POST /wallet/transfer is refused in that state; a GET, or the same POST once an account is
    // bound, goes on.
    if (accountContextPending_ && !boundBusinessAccount_ && request.method == "POST"
        && moneyRequestPattern().match(path).hasMatch()) {
        throw TransportFailure::refusal(request, refusal("account_context_loading",
                                                         QStringLiteral("Attendez le chargement du compte actif avant de confirmer.")));
    }
    // An expected account also fails to match when none is bound. Without an expectation any
    // account passes. It runs a second time after the waits below, because the binding may have
    // changed meanwhile.
    const auto requireExpectedAccount = [this, &request] {
        if (request.extras.expectedBusinessAccount && request.extras.expectedBusinessAccount != boundBusinessAccount_)
            throw TransportFailure::refusal(request, refusal("account_context_changed",
                                                             QStringLiteral("Le compte actif a changé avant l’envoi.")));
    };
    requireExpectedAccount();

    if (boundBusinessAccount_)
        setHeader(request.headers, "X-Zorvane-Account", boundBusinessAccount_->toUtf8());
    else
        removeHeader(request.headers, "X-Zorvane-Account");
    // These two values are read back by errorHook to build the replay scope, so they must describe
    // the account this send was prepared with.
    request.extras.operationContextVersion = boundContextVersion_;
    request.extras.businessAccount = boundBusinessAccount_;

    // A rejected body or query becomes a TransportFailure with the JSON error as its cause, so
    // callers handle it like other request failures. Nothing has been sent at this point.
    try {
        if (request.body)
            ZorvaneAccountNumber::requireJsonStrings(*request.body);
        ZorvaneAccountNumber::requireJsonStrings(request.queryParameters);
    } catch (const JsonFormatError &error) {
        throw TransportFailure(request, TransportFailure::Kind::Unknown, error.message(), std::nullopt,
                               std::make_shared<JsonFormatError>(error));
    }

    qDebug().noquote() << "[HttpClient] Request:" << QString::fromLatin1(request.method) << locationForLog(path);

    // The second-factor trust token is attached to these two paths only. A header left from an
    // earlier send is dropped when the store has no token now.
    if (path == u"/auth/login" || path == u"/auth/2fa/status") {
        const std::optional<QString> trust = co_await session_->mfaTrustToken();
        if (trust)
            setHeader(request.headers, "X-Zorvane-Mfa-Trust", trust->toUtf8());
        else
            removeHeader(request.headers, "X-Zorvane-Mfa-Trust");
    }

    // Read before the wait on the store. If the epoch is 4 here and 5 after the token arrives, the
    // token may belong to another session and the request is refused with session_changed.
    const qint64 epoch = sessionEpoch();
    const std::optional<QString> token = co_await session_->token();
    if (sessionEpoch() != epoch || replayScopeDiffers(request)) {
        throw TransportFailure::refusal(
            request, refusal("session_changed",
                             QStringLiteral("La session a changé avant l’envoi. Recommencez depuis le compte actif.")));
    }
    // Renewal and local sign-out act on a later 401 only if this epoch is still the current one.
    request.extras.authSession = epoch;

    if (token && !token->isEmpty()) {
        // Two independent checks: the stored user id and the actor named by the token itself must
        // both equal the expected one.
        if (request.extras.expectedActorId) {
            const std::optional<QString> userId = co_await session_->userId();
            if (userId != request.extras.expectedActorId
                || !HttpClient::tokenActorMatches(*token, *request.extras.expectedActorId))
                throw TransportFailure::refusal(request, refusal("intent_actor_changed",
                                                                 QStringLiteral("La session a changé avant l’envoi du paiement.")));
        }
        setHeader(request.headers, "Authorization", "Bearer " + token->toUtf8());
    } else {
        // A signed-out request goes on without a bearer; whether that is acceptable is left to the
        // service.
        removeHeader(request.headers, "Authorization");
    }

    requireExpectedAccount();
    const WalletException changed = refusal("session_changed", QStringLiteral("La session a changé avant l’envoi."));
    // Repeats the session test because reading the user id above may have suspended.
    if (sessionEpoch() != epoch || replayScopeDiffers(request))
        throw TransportFailure::refusal(request, changed);

    HttpRequest asked = request;
    forgetBearer(asked);
    // A replay arrives with its operation context already filled and stops here, so it keeps the
    // request id of the first send and counts as the same operation.
    if (!outcomeHooks_->isOperation(asked) || request.extras.operationContext)
        co_return;

    const std::optional<QString> actor = co_await session_->userId();
    if (sessionEpoch() != epoch)
        throw TransportFailure::refusal(request, changed);
    // The counter tells apart two operations started in the same microsecond: the id is the time,
    // a dash and the count, such as "1700000000000000-7".
    ++requestCounter_;
    const auto now = std::chrono::duration_cast<std::chrono::microseconds>(
        std::chrono::system_clock::now().time_since_epoch());
    OperationContext context;
    context.requestId = QString::number(now.count()) + u'-' + QString::number(requestCounter_);
    context.actorId = actor;
    context.presentationKey = request.extras.presentationKey;
    context.sessionGeneration = epoch;
    context.outcomeScopeGeneration = request.extras.outcomeScopeGeneration.value_or(0);
    if (const auto account = headerValue(request.headers, "X-Zorvane-Account"))
        context.businessAccountId = QString::fromUtf8(*account);
    context.businessContextVersion = request.extras.operationContextVersion.value_or(0);
    request.extras.operationContext = std::move(context);
}

// The body is checked before anything is published, so an answer with a malformed body is not
// reported to the outcome hooks as a success.
void HttpClientPrivate::responseHook(HttpRequest &request, HttpResponse &response)
{
    if (request.extras.refreshTransport)
        return;
    try {
        ZorvaneAccountNumber::requireJsonStrings(response.data);
    } catch (const JsonFormatError &error) {
        // The final `true` marks the request as sent: the service has answered and may have
        // carried it out, unlike the refusals of requestHook.
        throw TransportFailure(request, TransportFailure::Kind::BadResponse, error.message(), response,
                               std::make_shared<JsonFormatError>(error), true);
    }
    publish(request, &response, nullptr);
}

// Decides what a failure means for the session. Failures other than a 401, and a wrong current
// password, are published and passed on. A 401 may lead to a renewal and one replay, to an error
// that keeps the session, or to a local sign-out. The failure is taken by value because it must
// outlive the waits.
QCoro::Task<HttpResponse> HttpClientPrivate::errorHook(TransportFailure failure)
{
    const std::optional<int> status = failure.statusCode();
    qDebug().noquote() << "[HttpClient] HTTP error:" << (status ? QString::number(*status) : QString());
    HttpRequest &request = failure.request();
    if (request.extras.refreshTransport)
        throw failure;

    if (status == 401 && !isCurrentPasswordRejection(failure)) {
        const OrderedJson &body = failure.response()->data;
        bool codeIsText = false;
        const QString code = textMember(body, u"error_code", &codeIsText);
        // Judged by the host that answered: one reached by a redirect to
        // another origin never renews nor ends the session.
        const QUrl answeredBy = failure.response()->url.isEmpty() ? request.url() : failure.response()->url;
        // Both the address asked and the address that answered must be the API's. A GET redirected
        // to another host that replies 401 gives false here.
        const bool sameOrigin = sameApiOrigin(request.url()) && sameApiOrigin(answeredBy);
        const bool sessionRejected = sameOrigin && codeIsText && code == u"access_session_rejected";
        // For the PIN check, a 401 without one of the PIN codes below leads to a renewal attempt
        // even without the access_session_rejected code.
        const bool pinCheck = sameOrigin && request.method == "POST" && request.pathWithoutQuery() == pinVerifyPath;

        // A wrong PIN is not a dead session.
        if (pinCheck && codeIsText && (code.startsWith(u"transaction_pin_") || code == u"pin_setup_required"))
            throw failure;

        if (sessionRejected || pinCheck) {
            // This request is already a replay and is not renewed again. If the token has changed
            // since, the caller is asked to retry; if it is still the rejected one,
            // renewAfterRejection answers NotAttempted and the rules below apply.
            if (request.extras.replayScope) {
                const std::optional<QString> sent = bearerToken(request);
                if (!sent || session_->memoryToken() != *sent)
                    throw renewalError(request);
            }
            const SessionRenewal renewal = co_await renewAfterRejection(request);
            if (renewal == SessionRenewal::Refreshed) {
                // The session is renewed, but the body cannot be sent twice, so the user is asked
                // to choose the file again instead of an incomplete request being replayed.
                if (!request.hasReusableBody())
                    throw renewalError(request, false);
                // The scope is taken from what the first send recorded, not from the present
                // state, so requestHook can refuse the replay if the user or account changed
                // during the renewal.
                HttpRequest replay = request;
                replay.extras.replayScope = ReplayScope{
                    request.extras.authSession.value_or(-1),
                    request.extras.businessAccount,
                    request.extras.operationContextVersion.value_or(0),
                    request.extras.outcomeScopeGeneration.value_or(0),
                };
                // The replay passes all three hooks again and publishes its
                // own outcome; its failure replaces this one.
                co_return co_await transport_->fetch(std::move(replay));
            }
            // The session is kept when the renewal could not be completed. A PIN check that was
            // not renewed gets the same answer unless the service explicitly rejected the session,
            // so a doubtful 401 there does not sign the user out.
            if (renewal == SessionRenewal::Unavailable || (pinCheck && !sessionRejected && renewal == SessionRenewal::NotAttempted)) {
                TransportFailure renewalFailure = renewalError(request);
                publish(renewalFailure.request(), nullptr, &renewalFailure);
                throw renewalFailure;
            }
        }
        if (!sameOrigin) {
            // Another host's refusal: the session stays as it is, and the
            // caller reads what happened rather than an expired session.
            const WalletException cause(redirectTargetRefusedText, 403, QStringLiteral("redirect_target_refused"));
            TransportFailure refused(request, failure.kind(), redirectTargetRefusedText, failure.response(),
                                     std::make_shared<WalletException>(cause), failure.requestSent());
            publish(refused.request(), &*refused.response(), &refused);
            throw refused;
        }
        // Reached by a same-origin 401 that was not recognised above, and by a renewal that was
        // refused or not attempted. The original failure is still published and thrown afterwards.
        co_await revokeRejectedSession(request);
    }

    publish(request, failure.response() ? &*failure.response() : nullptr, &failure);
    throw failure;
}

// A wrong old password also answers 401, and without this test it would sign the user out. It is
// recognised only by an absent or null error_code together with this exact text; any other wording
// is handled like an ordinary 401.
bool HttpClientPrivate::isCurrentPasswordRejection(const TransportFailure &failure) const
{
    const HttpRequest &request = failure.request();
    if (request.method != "POST" || request.pathWithoutQuery() != u"/auth/change-password" || !failure.response())
        return false;
    const OrderedJson &body = failure.response()->data;
    if (!body.isObject())
        return false;
    const OrderedJson *code = body.find(u"error_code");
    if (code && !code->isNull())
        return false;
    bool errorIsText = false;
    const QString error = textMember(body, u"error", &errorIsText);
    return errorIsText && error == u"Ancien mot de passe incorrect";
}

// Compares scheme, host and port, with the scheme's usual port filled in: https without a port
// equals https with port 443, but not http on the same host.
bool HttpClientPrivate::sameApiOrigin(const QUrl &url) const
{
    const QUrl base(baseUrl_);
    auto port = [](const QUrl &u) { return u.port(u.scheme() == u"https" ? 443 : 80); };
    return url.scheme() == base.scheme() && url.host() == base.host() && port(url) == port(base);
}

// Paths whose 401 concerns the submitted data and not the open session. They neither renew nor end
// it. The comparison is exact, so a longer path under one of these is not excluded.
bool HttpClientPrivate::excludedFromRenewal(const QString &path)
{
    static const QStringList excluded = {
        QStringLiteral("/auth/login"), QStringLiteral("/auth/register"), QStringLiteral("/auth/resend-verification"),
        QStringLiteral("/auth/verify-email"), QStringLiteral("/auth/forgot-password"), QStringLiteral("/auth/reset-password"),
        QStringLiteral("/auth/recover-account"), QStringLiteral("/auth/recover-pin"), QStringLiteral("/auth/request-pin-recovery"),
        QStringLiteral("/auth/emergency-freeze"),
    };
    return excluded.contains(path);
}

// Obtains a new token for a rejected request, with at most one refresh running per epoch.
// NotAttempted means that the request has no claim to a renewal: its session is gone, it had no
// bearer, it is a replay, its path is excluded or no refresh credential exists.
QCoro::Task<HttpClientPrivate::SessionRenewal> HttpClientPrivate::renewAfterRejection(const HttpRequest &request)
{
    const std::optional<QString> sent = bearerToken(request);
    if (!request.extras.authSession || *request.extras.authSession != sessionEpoch() || !sent
        || request.extras.replayScope || excludedFromRenewal(request.pathWithoutQuery()))
        co_return SessionRenewal::NotAttempted;
    const qint64 epoch = *request.extras.authSession;

    const std::optional<QString> refresh = co_await session_->refreshCredential();
    if (sessionEpoch() != epoch || !refresh)
        co_return SessionRenewal::NotAttempted;
    // Two requests sent with token A may both be rejected. Once the first has installed token B,
    // the second finds B in memory and is replayed with it, without spending another refresh.
    if (session_->memoryToken() != *sent)
        co_return SessionRenewal::Refreshed; // another renewal already replaced it

    if (pendingRotation_ && pendingRotation_->epoch == epoch) {
        // The local shared_ptr keeps the record alive, since the request that started the rotation
        // clears the member before waking the waiters.
        const std::shared_ptr<PendingRotation> pending = pendingRotation_;
        co_await pending->done->wait();
        if (pending->error)
            std::rethrow_exception(pending->error);
        co_return pending->result;
    }

    auto pending = std::make_shared<PendingRotation>();
    pending->epoch = epoch;
    pending->done = new Completion(&client_);
    // There is no suspension between the test for a pending rotation and this assignment, so two
    // requests on the same event loop cannot both start one.
    pendingRotation_ = pending;
    try {
        pending->result = co_await rotateSession(epoch, *sent, *refresh);
    } catch (...) {
        // Kept rather than thrown at once: the waiters must be released first, and each of them
        // then rethrows the same error.
        pending->error = std::current_exception();
    }
    // A rotation for a newer epoch may have taken this place during the wait; only our own record
    // is cleared.
    if (pendingRotation_ == pending)
        pendingRotation_.reset();
    pending->done->finish();
    // Deletion is left to the event loop, as waiters may still be returning from wait() on this
    // object.
    pending->done->deleteLater();
    if (pending->error)
        std::rethrow_exception(pending->error);
    co_return pending->result;
}

// The flag makes all three hooks step aside, so a 401 on the refresh itself cannot start another
// renewal. No bearer is added; the refresh token in the body is the credential.
HttpRequest HttpClientPrivate::refreshTransportRequest(const QString &path, const QString &refreshToken) const
{
    HttpRequest request = makeRequest("POST", path, {});
    request.extras.refreshTransport = true;
    request.followRedirects = false;
    request.body = OrderedJson::object({{QStringLiteral("refresh_token"), OrderedJson(refreshToken)}});
    return request;
}

// Exchanges the refresh token for a new pair. The result decides the user's fate in errorHook:
// Rejected leads on to a local sign-out, while Unavailable keeps the session and asks for a retry.
QCoro::Task<HttpClientPrivate::SessionRenewal> HttpClientPrivate::rotateSession(qint64 epoch, QString sentToken,
                                                                                QString refreshToken)
{
    const std::optional<QString> actor = session_->memoryActor();
    if (!actor)
        co_return SessionRenewal::Rejected;

    std::optional<HttpResponse> answer;
    std::optional<TransportFailure> failure;
    try {
        answer = co_await transport_->fetch(refreshTransportRequest(QStringLiteral("/auth/refresh"), refreshToken));
    } catch (const TransportFailure &f) {
        failure = f;
    }
    if (failure) {
        const auto &response = failure->response();
        // Only this explicit refusal counts as Rejected. A timeout, a 500 or a 401 with another
        // code says nothing certain about the session, so it stays open.
        if (response && response->statusCode == 401 && textMember(response->data, u"error_code") == u"refresh_session_rejected")
            co_return SessionRenewal::Rejected;
        co_return SessionRenewal::Unavailable;
    }

    const OrderedJson &body = answer->data;
    bool userIsText = false, tokenIsText = false, refreshIsText = false;
    const QString userId = textMember(body, u"user_id", &userIsText);
    const QString newToken = textMember(body, u"token", &tokenIsText);
    const QString newRefresh = textMember(body, u"refresh_token", &refreshIsText);
    const OrderedJson *success = body.isObject() ? body.find(u"success") : nullptr;
    // The new pair is accepted only as a whole: same user, valid tokens, both different from the
    // old ones, and a refresh token whose first 32 characters equal those of the old one. A new
    // refresh token with the same 32 characters and another ending passes this part; one that
    // differs within them does not.
    if (!success || !success->isBool() || !success->toBool() || !userIsText || userId != *actor || !tokenIsText
        || !refreshIsText || !SessionTokens::validRefreshToken(newRefresh, newToken, *actor)
        || QStringView(newRefresh).left(32) != QStringView(refreshToken).left(32) || newRefresh == refreshToken
        || newToken == sentToken) {
        co_return SessionRenewal::Unavailable;
    }
    // The epoch and the old pair are passed along so the store can tell whether they are still
    // current. When it declines, the result is Rejected, and revokeRejectedSession checks epoch
    // and token again before it ends anything.
    const bool kept = co_await session_->replaceRotatedTokens(epoch, sentToken, refreshToken, newToken, newRefresh);
    co_return kept ? SessionRenewal::Refreshed : SessionRenewal::Rejected;
}

// An error that keeps the session open. It uses 409 when the file must be chosen again and 503
// otherwise, both set here, so the caller does not take it for an expired session.
TransportFailure HttpClientPrivate::renewalError(const HttpRequest &request, bool reusableBody) const
{
    if (!reusableBody) {
        return TransportFailure::refusal(
            request, WalletException(QStringLiteral("Session renouvelée. Choisissez à nouveau le fichier puis renvoyez la demande."),
                                     409, QStringLiteral("request_body_requires_reselection")));
    }
    const QString message = request.pathWithoutQuery() == pinVerifyPath
        ? QStringLiteral("La vérification du PIN est momentanément indisponible. Réessayez.")
        : QStringLiteral("Le renouvellement de session est indisponible. Réessayez.");
    return TransportFailure::refusal(request, WalletException(message, 503, QStringLiteral("refresh_session_unavailable")));
}

// Signs out locally, but only if the rejected token is still the current one in the same epoch. A
// late 401 for token A, arriving after the user signed in again with token B, changes nothing.
QCoro::Task<void> HttpClientPrivate::revokeRejectedSession(const HttpRequest &request)
{
    const std::optional<QString> sent = bearerToken(request);
    if (excludedFromRenewal(request.pathWithoutQuery()) || !request.extras.authSession || !sent)
        co_return;
    const std::optional<QString> current = co_await session_->token();
    if (sessionEpoch() != *request.extras.authSession || sent->isEmpty() || current != *sent)
        co_return;
    qDebug() << "[HttpClient] Session rejected by the service; signing out locally";
    // Started but not yet awaited. A QCoro task runs at once up to its first suspension, so the
    // account is already unbound when the listeners are called.
    QCoro::Task<void> cleanup = client_.logout();
    const qint64 epoch = sessionEpoch();
    // A copy, so a listener may add or remove listeners, itself included, without disturbing this
    // loop. They run in the order of their ids.
    const std::map<quint64, HttpClient::RevocationListener> listeners = revocationListeners_;
    for (const auto &[id, listener] : listeners) {
        // One listener's exception must not keep the others from being told or the cleanup from
        // being awaited.
        try {
            listener(epoch);
        } catch (...) {
        }
    }
    co_await std::move(cleanup);
}

QCoro::Task<std::optional<QString>> HttpClientPrivate::getToken()
{
    co_return co_await session_->token();
}

// Reads the `jti` claim from the middle part of a three-part JWT. A wrong number of parts, bad
// base64url, invalid JSON or a claim of another type gives nullopt. Decoding aborts on an invalid
// character, which Qt would otherwise skip.
std::optional<QString> HttpClient::tokenId(const QString &token)
{
    const QStringList parts = token.split(QLatin1Char('.'));
    if (parts.size() != 3)
        return std::nullopt;
    const auto decoded = QByteArray::fromBase64Encoding(parts.at(1).toLatin1(),
                                                        QByteArray::Base64UrlEncoding | QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(*decoded, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const QJsonValue jti = document.object().value(QLatin1String("jti"));
    if (jti.isString())
        return jti.toString();
    // A numeric id is written in plain digits without an exponent: 42 becomes "42".
    if (jti.isDouble())
        return QString::number(jti.toDouble(), 'f', QLocale::FloatingPointShortest);
    return std::nullopt;
}

QCoro::Task<std::optional<QString>> HttpClient::currentSessionId()
{
    const std::optional<QString> token = co_await d_->session_->token();
    if (!token)
        co_return std::nullopt;
    co_return tokenId(*token);
}

// Gives the length without handing out the token. An empty token gives 0, and no token gives
// nullopt.
QCoro::Task<std::optional<qsizetype>> HttpClient::storedTokenLength()
{
    const std::optional<QString> token = co_await d_->session_->token();
    if (!token)
        co_return std::nullopt;
    co_return token->size();
}

QCoro::Task<std::optional<QString>> HttpClient::getUserId()
{
    co_return co_await d_->session_->userId();
}

// Looks at the stored token only and does not ask the service. An empty token counts as signed
// out.
QCoro::Task<bool> HttpClient::isAuthenticated()
{
    const std::optional<QString> token = co_await d_->session_->token();
    co_return token && !token->isEmpty();
}

QCoro::Task<void> HttpClient::saveToken(QString token, QString userId, std::optional<QString> refreshToken)
{
    co_await d_->session_->open(std::move(token), std::move(userId), std::move(refreshToken));
}

QCoro::Task<void> HttpClient::saveMfaTrust(QString token, QString expiresAt)
{
    co_await d_->session_->saveMfaTrust(std::move(token), std::move(expiresAt));
}

QCoro::Task<std::optional<QString>> HttpClient::getMfaTrustToken()
{
    co_return co_await d_->session_->mfaTrustToken();
}

// Ends the session on this side only and sends nothing itself; signOut() also tells the service.
QCoro::Task<void> HttpClient::logout()
{
    // One step: whoever hears the new epoch already finds no account bound.
    bindBusinessAccount(std::nullopt, 0);
    d_->accountContextPending_ = false;
    QCoro::Task<void> cleanup = d_->session_->clear();
    co_await std::move(cleanup);
}

QCoro::Task<void> HttpClient::signOut()
{
    return d_->signOut();
}

// Signs out here and at the service. The local session ends even if the service call fails, and
// that failure is rethrown only afterwards.
QCoro::Task<void> HttpClientPrivate::signOut()
{
    const qint64 epoch = sessionEpoch();
    const std::optional<QString> refresh = co_await session_->refreshCredential();
    // Another sign-in or sign-out happened during the wait, so the session now open is not the one
    // to end.
    if (sessionEpoch() != epoch)
        co_return;

    std::exception_ptr failure;
    if (!refresh) {
        try {
            // Without a refresh credential the service recognises the session by its bearer, so
            // this call must precede the local cleanup that removes the token.
            co_await post(QStringLiteral("/auth/logout"));
        } catch (...) {
            failure = std::current_exception();
        }
        // The call may itself have ended the session through errorHook, or a new one may have
        // begun; in both cases the epoch has moved and nothing more is cleared.
        if (sessionEpoch() == epoch)
            co_await client_.logout();
    } else {
        // The session is gone locally before the service is asked.
        QCoro::Task<void> cleanup = client_.logout();
        try {
            // The refresh token was read before the cleanup started, so it is still at hand here
            // although the store is being cleared.
            co_await transport_->fetch(refreshTransportRequest(QStringLiteral("/auth/revoke-refresh"), *refresh));
        } catch (...) {
            failure = std::current_exception();
        }
        co_await std::move(cleanup);
    }
    if (failure)
        std::rethrow_exception(failure);
}

QCoro::Task<void> HttpClient::clearLocalPin()
{
    co_await d_->session_->clearLocalPin();
}

bool HttpClient::usesTemporarySession() const
{
    return d_->session_->usesTemporarySession();
}

// Ids only grow and are not reused, so removing a listener twice, or with an old id, cannot hit
// another one.
quint64 HttpClient::addSessionRevocationListener(RevocationListener listener)
{
    const quint64 id = ++d_->nextListenerId_;
    d_->revocationListeners_.emplace(id, std::move(listener));
    return id;
}

void HttpClient::removeSessionRevocationListener(quint64 listenerId)
{
    d_->revocationListeners_.erase(listenerId);
}
