/*
 * Builds the /v1/families requests and reads their answers into JSON. The public readers only
 * choose a path and a query, then hand over to get, or to readStep for the quote, which is a POST.
 * Both attach the actor's options and pass the pending call through readAnswer, where failures get
 * this service's own texts. The static helpers work on a page already received and need no client.
 */
#include "personal/family/family_service.h"

#include "client/core/http_client.h"
#include "client/core/http_types.h"
#include "client/core/identifiers.h"
#include "client/core/wallet_exception.h"
#include "client/wallet/write_door.h"
#include "foundation/groupfinance/group_finance_requests.h"

namespace {

// Encodes the family id but appends the tail as given, so any id inside the tail must be encoded
// by the caller. Id "f1" with "/budgets" gives /v1/families/f1/budgets.
QString familyPath(const QString &familyId, const QString &tail = QString())
{
    return QStringLiteral("/v1/families/") + encodedPathSegment(familyId) + tail;
}

RequestOptions actorOptions(const QString &actorId)
{
    return GroupFinanceRequests::forActor(actorId);
}

OrderedJson pageQuery(int offset)
{
    return GroupFinanceRequests::pageQuery(offset, FamilyService::pageSize);
}

QCoro::Task<OrderedJson> readAnswer(QCoro::Task<HttpResponse> call)
{
    // The four texts are matched by position, so their order matters: not confirmed, incomplete
    // answer, incomplete household, interrupted.
    return GroupFinanceRequests::answerData(std::move(call),
                                            {FamilyService::notConfirmedText, FamilyService::incompleteAnswerText,
                                             FamilyService::incompleteFamilyText, FamilyService::interruptedText});
}

} // namespace

FamilyService::FamilyService(HttpClient &client)
    : client_(client)
{
}

QCoro::Task<OrderedJson> FamilyService::get(QString actorId, QString path, OrderedJson query) const
{
    // The parameters are taken by value because this coroutine suspends on the network; references
    // to a caller's strings could dangle by the time it resumes.
    RequestOptions options = actorOptions(actorId);
    // A query that is not an object, such as a null one, is sent as an empty object.
    OrderedJson sent = query.isObject() ? query : OrderedJson::object();
    co_return co_await readAnswer(client_.get(path, sent, options));
}

QCoro::Task<OrderedJson> FamilyService::readStep(QString actorId, QString path, OrderedJson body) const
{
    RequestOptions options = actorOptions(actorId);
    std::optional<OrderedJson> sent = body;
    co_return co_await readAnswer(WalletReader::post(client_, path, sent, options));
}

QCoro::Task<OrderedJson> FamilyService::mine(QString actorId, int offset) const
{
    return get(std::move(actorId), QStringLiteral("/v1/families/mine"), pageQuery(offset));
}

QCoro::Task<OrderedJson> FamilyService::invitations(QString actorId, int offset) const
{
    return get(std::move(actorId), QStringLiteral("/v1/families/invitations"), pageQuery(offset));
}

QCoro::Task<OrderedJson> FamilyService::receipts(QString actorId, std::optional<QString> familyId, int offset) const
{
    // The presence of the id decides: with one, that household's receipts; without, the caller's
    // own across households.
    const QString path =
        familyId ? familyPath(*familyId, QStringLiteral("/receipts")) : QStringLiteral("/v1/families/receipts");
    return get(std::move(actorId), path, pageQuery(offset));
}

QCoro::Task<OrderedJson> FamilyService::detail(QString actorId, QString familyId) const
{
    return get(std::move(actorId), familyPath(familyId), OrderedJson::object());
}

QCoro::Task<OrderedJson> FamilyService::requests(QString actorId, QString familyId, int offset) const
{
    return get(std::move(actorId), familyPath(familyId, QStringLiteral("/requests")), pageQuery(offset));
}

QCoro::Task<OrderedJson> FamilyService::budgets(QString actorId, QString familyId) const
{
    return get(std::move(actorId), familyPath(familyId, QStringLiteral("/budgets")), OrderedJson::object());
}

QCoro::Task<OrderedJson> FamilyService::participant(QString actorId, QString account, QString currency) const
{
    OrderedJson query = OrderedJson::object();
    query.set(QStringLiteral("account"), account);
    query.set(QStringLiteral("currency"), currency);
    return get(std::move(actorId), QStringLiteral("/v1/families/participant"), query);
}

QCoro::Task<OrderedJson> FamilyService::paymentQuote(QString actorId, QString familyId, QString requestId) const
{
    // The request id is encoded here, since familyPath leaves its tail untouched.
    const QString path =
        familyPath(familyId, QStringLiteral("/requests/") + encodedPathSegment(requestId) + QStringLiteral("/payment/quote"));
    return readStep(std::move(actorId), path, OrderedJson::object());
}

QList<OrderedJson> FamilyService::maps(const OrderedJson &page, QStringView key)
{
    QList<OrderedJson> items;
    // Absent or null counts as an empty list, while another type throws, so a malformed page is
    // not mistaken for an empty one. In [{…}, 3, {…}] the 3 is dropped and the two objects keep
    // their order.
    const OrderedJson *value = page.find(key);
    if (!value || value->isNull())
        return items;
    if (!value->isArray())
        throw WalletException(incompleteListText);
    for (const OrderedJson &item : value->elements()) {
        if (item.isObject())
            items.append(item);
    }
    return items;
}

bool FamilyService::hasMore(const OrderedJson &page)
{
    return GroupFinanceRequests::hasMore(page);
}

void FamilyService::merge(QList<OrderedJson> &held, const QList<OrderedJson> &page, QStringView idKey)
{
    GroupFinanceRequests::merge(held, page, idKey);
}
