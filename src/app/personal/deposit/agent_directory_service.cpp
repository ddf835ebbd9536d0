#include "personal/deposit/agent_directory_service.h"

#include "personal/withdrawal/cash_answer.h"
#include "client/core/http_client.h"
#include "client/core/wallet_exception.h"

#include <algorithm>

namespace {

const QString unreadable = QStringLiteral("L’annuaire n’a pas pu être chargé. Réessayez.");
const QString unreachable = QStringLiteral("Connexion à l’annuaire impossible. Vérifiez votre réseau et réessayez.");

} // namespace

bool AgentDirectoryService::flagSet(const OrderedJson *value)
{
    if (!value)
        return false;
    if (value->isBool())
        return value->toBool();
    if (value->isNumber())
        return value->numberText() == u"1";
    return value->isString() && value->toString() == u"1";
}

QCoro::Task<std::vector<OrderedJson>> AgentDirectoryService::locations(QString kind)
{
    OrderedJson query = OrderedJson::object();
    query.set(QStringLiteral("status"), OrderedJson(QStringLiteral("active")));
    query.set(QStringLiteral("agency_type"), OrderedJson(kind));
    const QString path = QStringLiteral("/v1/") + kind + QStringLiteral("/locations");
    std::optional<HttpResponse> response;
    try {
        response = co_await client_.get(path, query);
    } catch (const TransportFailure &failure) {
        if (const WalletException *cause = failure.walletCause())
            throw WalletException(*cause);
        throw WalletException(unreachable);
    } catch (const WalletException &) {
        throw;
    } catch (...) {
        throw WalletException(unreachable);
    }
    const OrderedJson &answer = response->data;
    const OrderedJson *success = answer.isObject() ? answer.find(u"success") : nullptr;
    const OrderedJson *list = answer.isObject() ? answer.find(u"locations") : nullptr;
    if (!answer.isObject() || (success && success->isBool() && !success->toBool()) || !list || !list->isArray())
        throw WalletException(unreadable);
    std::vector<OrderedJson> out;
    for (const OrderedJson &entry : list->elements()) {
        if (entry.isObject())
            out.push_back(entry);
    }
    co_return out;
}

std::vector<OrderedJson> AgentDirectoryService::merge(const std::vector<OrderedJson> &cabines,
                                                      const std::vector<OrderedJson> &agencies)
{
    std::vector<QString> order;
    QHash<QString, OrderedJson> byId;
    for (const std::vector<OrderedJson> *list : {&cabines, &agencies}) {
        for (const OrderedJson &location : *list) {
            if (location.value(u"agency_status").toString() != u"active" || !flagSet(location.find(u"is_active")))
                continue;
            const OrderedJson *idValue = location.find(u"location_id");
            const QString id = idValue && !idValue->isNull() ? CashAnswer::asText(*idValue) : QString();
            if (id.isEmpty())
                continue;
            if (!byId.contains(id))
                order.push_back(id);
            byId.insert(id, location);
        }
    }
    std::vector<OrderedJson> out;
    out.reserve(order.size());
    for (const QString &id : order)
        out.push_back(byId.value(id));
    const auto key = [](const OrderedJson &location) {
        return (location.value(u"city").toString() + u' ' + location.value(u"location_name").toString()).toLower();
    };
    std::stable_sort(out.begin(), out.end(),
                     [&key](const OrderedJson &a, const OrderedJson &b) { return key(a) < key(b); });
    return out;
}

QCoro::Task<std::vector<OrderedJson>> AgentDirectoryService::load()
{
    // Both lists leave at once; the load fails when either does.
    QCoro::Task<std::vector<OrderedJson>> cabineList = locations(QStringLiteral("cabine"));
    QCoro::Task<std::vector<OrderedJson>> agencyList = locations(QStringLiteral("agency"));
    const std::vector<OrderedJson> cabines = co_await std::move(cabineList);
    const std::vector<OrderedJson> agencies = co_await std::move(agencyList);
    co_return merge(cabines, agencies);
}
