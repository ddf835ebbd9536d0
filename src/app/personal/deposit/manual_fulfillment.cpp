/*
 * Reads the manually processed Mobile Money and airtime services over HTTP and turns their JSON
 * into values the screens can use. The free functions pick texts, revisions, labels and offered
 * actions out of a row, answering a missing or mistyped entry with an empty value. Reads go
 * through sendForActor, which ties them to the expected user, except the Mobile Money instructions
 * and the first page of requests, which go through the wallet service. Whatever the road, the body
 * passes through unwrap, which returns its content or throws a WalletException with the server's
 * words; capabilities then pass through catalog.
 */
#include "manual_fulfillment.h"

#include "client/core/http_client.h"
#include "client/core/http_types.h"
#include "client/core/wallet_exception.h"
#include "client/wallet/wallet_service.h"
#include "client/wallet/write_door.h"

namespace {

// An empty code counts as none, so an exception carries either a word to compare or nothing.
std::optional<QString> errorCodeOf(const OrderedJson &body)
{
    const QString code = manualText(body, u"error_code");
    if (code.isEmpty())
        return std::nullopt;
    return code;
}

// A failure of the HTTP call as the screens show it.
WalletException failureOf(const TransportFailure &failure)
{
    // A wallet failure wrapped in the transport one keeps its own message and code; the wording
    // below would replace them.
    if (const WalletException *cause = failure.walletCause())
        return *cause;
    const std::optional<HttpResponse> &response = failure.response();
    std::optional<int> status;
    if (response && response->statusCode > 0)
        status = response->statusCode;
    // The service's own words are shown when it sent any. A 409 with {"error": "", "message":
    // "Déjà traitée"} gives that message, the status 409 and no code.
    if (response && response->data.isObject()) {
        QString message = manualFirstText(response->data, {u"error", u"message"});
        if (message.isEmpty())
            message = QStringLiteral("Action non confirmée.");
        return WalletException(message, status, errorCodeOf(response->data));
    }
    // Without a JSON object nothing tells whether the service acted, so the text asks for a
    // refresh instead of announcing a refusal. A status above zero is still passed on.
    return WalletException(QStringLiteral("Connexion interrompue. Actualisez pour vérifier le résultat."), status);
}

} // namespace

// Callers cannot tell an empty string from a missing entry here; those to whom the type matters
// look at the entry itself.
QString manualText(const OrderedJson &row, QStringView key)
{
    const OrderedJson *value = row.find(key);
    return value && !value->isNull() && !value->isArray() && !value->isObject() ? value->scalarText() : QString();
}

// The order of the keys is the order of preference, and a key that is present but empty does not
// stop the search.
QString manualFirstText(const OrderedJson &row, std::initializer_list<QStringView> keys)
{
    for (QStringView key : keys) {
        const QString text = manualText(row, key);
        if (!text.isEmpty())
            return text;
    }
    return QString();
}

std::optional<qint64> manualRevision(const OrderedJson &row, qint64 lowest)
{
    const OrderedJson *value = row.find(u"revision");
    // A revision sent as text is refused, even when its digits would read as a number.
    if (!value || !value->isNumber())
        return std::nullopt;
    bool ok = false;
    // Parsed as a 64-bit integer: a fraction such as 3.5 or a number out of range leaves `ok`
    // false and gives nothing. With `lowest` 1, a revision of 0 is refused too.
    const qint64 revision = value->numberText().toLongLong(&ok);
    if (!ok || revision < lowest)
        return std::nullopt;
    return revision;
}

namespace ManualServicePresentation {

QString title(ManualServiceKind kind)
{
    return kind == ManualServiceKind::airtime ? QStringLiteral("Crédit téléphonique") : QStringLiteral("Mobile Money");
}

FinancialIntentKind actionKind(ManualServiceKind kind, const QString &action)
{
    // Tested first, so that an airtime "cancel" does not become the Mobile Money cancellation.
    if (kind == ManualServiceKind::airtime)
        return FinancialIntentKind::airtimeAction;
    if (action == u"cancel")
        return FinancialIntentKind::mmManualCancel;
    if (action == u"reauthorize")
        return FinancialIntentKind::mmManualReauthorize;
    return FinancialIntentKind::mmManualAdminAction;
}

} // namespace ManualServicePresentation

QString manualRequestStatus(const QString &status)
{
    if (status == u"pending" || status == u"pending_review")
        return QStringLiteral("En attente de traitement manuel");
    if (status == u"processing")
        return QStringLiteral("Prise en charge · livraison non confirmée");
    if (status == u"uncertain" || status == u"verification_required")
        return QStringLiteral("À vérifier · ne pas payer de nouveau");
    if (status == u"delivered")
        return QStringLiteral("Livraison déclarée manuellement");
    if (status == u"approved")
        return QStringLiteral("Traitement manuel confirmé");
    if (status == u"failed" || status == u"rejected")
        return QStringLiteral("Refus ou échec confirmé");
    if (status == u"cancelled")
        return QStringLiteral("Annulée avant traitement");
    // An unknown or empty status claims neither success nor failure.
    return QStringLiteral("Résultat à vérifier");
}

bool manualServiceEnabled(const OrderedJson &capabilities)
{
    const OrderedJson *availability = capabilities.find(u"availability");
    // Both entries are read from the same object. An `availability` object hides the outer
    // entries, so one that is empty closes the service whatever the outer `enabled` says.
    const OrderedJson &source = availability && availability->isObject() ? *availability : capabilities;
    const OrderedJson *enabled = source.find(u"enabled");
    const OrderedJson *mode = source.find(u"mode");
    // The types are strict: `enabled` sent as 1 or as the text "true" leaves the service closed.
    return enabled && enabled->isBool() && enabled->toBool() && mode && mode->isString() && mode->toString() == u"manual";
}

QStringList manualOperatorActions(ManualServiceKind kind, const OrderedJson &row, const QString &viewerId, bool viewerIsRoot)
{
    const bool mobileMoney = kind == ManualServiceKind::mobileMoney;
    if (mobileMoney) {
        const OrderedJson *version = row.find(u"workflow_version");
        // The version must be a number: the text "2" gives no action either. Airtime rows carry no
        // such condition.
        if (!version || !version->isNumber() || version->numberText() != u"2")
            return {};
    }
    QStringList allowed;
    if (const OrderedJson *list = row.find(u"allowed_actions"); list && list->isArray()) {
        for (const OrderedJson &entry : list->elements()) {
            if (entry.isString())
                allowed.append(entry.toString());
        }
    }
    const QString status = manualText(row, u"status");
    const bool waiting = status == u"pending" || status == u"pending_review";
    const bool active = status == u"processing" || status == u"uncertain" || status == u"verification_required";
    const QString holder = manualText(row, mobileMoney ? u"claimed_by_user_id" : u"processor_user_id");
    // The test for an empty id keeps a viewer without one from matching a row that has no holder.
    const bool held = !viewerId.isEmpty() && holder == viewerId;

    QStringList offered;
    // The local conditions can narrow the row's own list, not widen it. The calls below fix the
    // order: a Mobile Money row in "processing", held by the viewer and allowing approve and
    // reject, gives reject, then approve.
    const auto offer = [&](const char *word, bool when) {
        const QString action = QString::fromLatin1(word);
        if (when && allowed.contains(action))
            offered.append(action);
    };
    offer("takeover", viewerIsRoot && active);
    offer("claim", waiting);
    if (mobileMoney)
        offer("reject", waiting || (active && held));
    if (active && held) {
        if (mobileMoney) {
            offer("approve", true);
            offer("verification", true);
        } else {
            offer("confirm_delivery", true);
            offer("confirm_failure", true);
            offer("mark_uncertain", true);
        }
    }
    return offered;
}

// ---- the service ----------------------------------------------------------------

ManualFulfillmentService::ManualFulfillmentService(HttpClient &client)
    : client_(client)
    , service_(std::make_unique<WalletService>(client, false))
{
}

// Defined here, where WalletService is a complete type: the header only declares it, and the
// unique_ptr needs the full type to delete it.
ManualFulfillmentService::~ManualFulfillmentService() = default;

OrderedJson ManualFulfillmentService::unwrap(const OrderedJson &body)
{
    if (!body.isObject())
        throw WalletException(QStringLiteral("Réponse serveur incomplète."));
    const OrderedJson *success = body.find(u"success");
    // A boolean false is what counts as a refusal; an answer without `success` is taken as
    // content.
    if (success && success->isBool() && !success->toBool()) {
        QString message = manualFirstText(body, {u"error", u"message"});
        if (message.isEmpty())
            message = QStringLiteral("Action refusée.");
        throw WalletException(message, std::nullopt, errorCodeOf(body));
    }
    const OrderedJson *data = body.find(u"data");
    if (data && data->isObject())
        return *data;
    return body;
}

OrderedJson ManualFulfillmentService::catalog(const OrderedJson &answer)
{
    OrderedJson out = answer;
    // The list is rebuilt while the other entries, such as the availability and the terms, are
    // carried over unchanged from the copy.
    OrderedJson providers = OrderedJson::array();
    if (const OrderedJson *list = answer.find(u"providers"); list && list->isArray()) {
        for (const OrderedJson &entry : list->elements()) {
            if (!entry.isObject())
                continue;
            OrderedJson provider = entry;
            // After this fallback a provider can be found by `code` alone: an entry holding only
            // {"id": "x"} gets both code and label "x".
            const QString code = manualFirstText(entry, {u"code", u"provider", u"id"});
            provider.set(QStringLiteral("code"), OrderedJson(code));
            provider.set(QStringLiteral("label"), OrderedJson(manualFirstText(entry, {u"label", u"name", u"code", u"provider", u"id"})));
            providers.append(provider);
        }
    }
    // Set even when the answer had no list, so that readers find an array, possibly empty.
    out.set(QStringLiteral("providers"), providers);
    return out;
}

QCoro::Task<OrderedJson> ManualFulfillmentService::sendForActor(bool post, QString path, OrderedJson data, QString actorId)
{
    // Past a co_await the service may have gone: its client is kept here.
    HttpClient &client = client_;
    RequestOptions options;
    options.extras.expectedActorId = actorId;
    HttpResponse response;
    if (post) {
        // A quote changes nothing: its failure is the reader's "try again".
        response = co_await WalletReader::post(client, path, data, options);
        co_return unwrap(response.data);
    }
    try {
        response = co_await client.get(path, data, options);
    } catch (const TransportFailure &failure) {
        // Rethrown as a WalletException, so that the screens catch one type with a message they
        // can show.
        throw failureOf(failure);
    }
    // unwrap is static, so no member of the service is touched after the wait.
    co_return unwrap(response.data);
}

QCoro::Task<OrderedJson> ManualFulfillmentService::capabilities(ManualServiceKind kind, QString actorId)
{
    if (kind == ManualServiceKind::airtime) {
        const OrderedJson answer =
            co_await sendForActor(false, QStringLiteral("/v1/services/airtime/capabilities"), OrderedJson(), actorId);
        co_return catalog(answer);
    }
    const OrderedJson instructions = co_await service_->mobileMoneyInstructions();
    // Unwrapped here because these instructions do not come through sendForActor, which does it
    // for the airtime branch.
    co_return catalog(unwrap(instructions));
}

QCoro::Task<OrderedJson> ManualFulfillmentService::channels(QString actorId)
{
    co_return co_await sendForActor(false, QStringLiteral("/v1/admin/mobile-money/channels"), OrderedJson(), actorId);
}

QCoro::Task<OrderedJson> ManualFulfillmentService::queue(ManualServiceKind kind, QString actorId, qint64 offset)
{
    OrderedJson query = OrderedJson::object();
    query.set(QStringLiteral("status"), OrderedJson(QStringLiteral("all")));
    // Pages hold up to 50 rows and the offset counts rows, not pages: the second full page starts
    // at 50.
    query.set(QStringLiteral("limit"), OrderedJson::integer(50));
    query.set(QStringLiteral("offset"), OrderedJson::integer(offset));
    const QString path = kind == ManualServiceKind::airtime ? QStringLiteral("/v1/services/airtime/queue")
                                                            : QStringLiteral("/v1/admin/mobile-money");
    co_return co_await sendForActor(false, path, query, actorId);
}

QCoro::Task<OrderedJson> ManualFulfillmentService::requests(QString actorId, qint64 offset)
{
    // The first page comes from the wallet service and needs its own unwrap; later pages are asked
    // by offset and come back unwrapped.
    if (offset == 0) {
        const OrderedJson first = co_await service_->mobileMoneyRequests();
        co_return unwrap(first);
    }
    OrderedJson query = OrderedJson::object();
    query.set(QStringLiteral("limit"), OrderedJson::integer(50));
    query.set(QStringLiteral("offset"), OrderedJson::integer(offset));
    co_return co_await sendForActor(false, QStringLiteral("/v1/mobile-money/requests"), query, actorId);
}

QCoro::Task<OrderedJson> ManualFulfillmentService::quote(QString actorId, OrderedJson body)
{
    co_return co_await sendForActor(true, QStringLiteral("/v1/mobile-money/quote"), body, actorId);
}
