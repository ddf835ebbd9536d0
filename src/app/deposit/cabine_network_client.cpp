/*
 * Sends the cash-point requests and turns each outcome into either a confirmed answer or an
 * exception. `get` and `post` only pick the verb; `call` builds the path, scopes the request to
 * the actor and checks the answer. `rows` then takes a list out of an answer that `call` has let
 * through.
 */
#include "deposit/cabine_network_client.h"

#include "cash/cash_answer.h"
#include "client/core/http_client.h"
#include "client/core/wallet_exception.h"

namespace {

const QString unconfirmed = QStringLiteral("Cette demande n’a pas été confirmée.");
const QString interrupted = QStringLiteral("Connexion interrompue. Vérifiez le résultat avant de poursuivre.");

} // namespace

QCoro::Task<OrderedJson> CabineNetworkClient::call(QByteArray method, QString actorId, QString path,
                                                   OrderedJson data)
{
    const QString fullPath = QStringLiteral("/v1/cabine-network/") + path;
    RequestOptions options = CashAnswer::scope(actorId);
    std::optional<HttpResponse> response;
    try {
        // `data` travels as the query of a GET and as the body of any other method.
        if (method == "GET") {
            response = co_await client_.get(fullPath, data, options);
        } else {
            std::optional<OrderedJson> body = data;
            response = co_await client_.post(fullPath, body, options);
        }
    } catch (const TransportFailure &failure) {
        // A wallet error carried inside the transport failure keeps its own text; other failures
        // get the interrupted-connection wording.
        if (const WalletException *cause = failure.walletCause())
            throw WalletException(*cause);
        throw CashAnswer::fromFailure(failure, interrupted);
    }
    const OrderedJson &answer = response->data;
    // Only the JSON boolean true confirms: an answer that is no object, or says 1 or "true", is
    // refused.
    const OrderedJson *success = answer.isObject() ? answer.find(u"success") : nullptr;
    if (!success || !success->isBool() || !success->toBool())
        throw WalletException(unconfirmed);
    co_return answer;
}

QCoro::Task<OrderedJson> CabineNetworkClient::get(QString actorId, QString path, OrderedJson query)
{
    co_return co_await call(QByteArrayLiteral("GET"), std::move(actorId), std::move(path), std::move(query));
}

QCoro::Task<OrderedJson> CabineNetworkClient::post(QString actorId, QString path, OrderedJson body)
{
    co_return co_await call(QByteArrayLiteral("POST"), std::move(actorId), std::move(path), std::move(body));
}

std::vector<OrderedJson> CabineNetworkClient::rows(const OrderedJson &answer, QStringView key)
{
    const OrderedJson *list = answer.find(key);
    if (!list || !list->isArray())
        throw WalletException(QStringLiteral("Le résultat est incomplet. Actualisez la page."));
    std::vector<OrderedJson> out;
    for (const OrderedJson &entry : list->elements()) {
        // Entries that are not objects are dropped, so a list of one record, null and 3 gives one
        // record.
        if (entry.isObject())
            out.push_back(entry);
    }
    return out;
}
