/*
 * Reads the root's legal dossier and expense register over HTTP and sends the treasury requests.
 * Both reads build their options through one helper, which demands an actor id and forbids
 * caching, and check the answer before handing it on, throwing when it is unusable. Writes go
 * through the write door and come back as an outcome. Each write carries an item name that starts
 * with the family passed on once a dossier has been read.
 */
#include "root_legal_service.h"

#include "client/core/http_client.h"
#include "client/core/http_types.h"
#include "client/core/identifiers.h"
#include "client/core/wallet_exception.h"
#include "client/wallet/financial_intent_operations.h"
#include "client/outcomes/unsettled_items.h"
#include "client/wallet/wallet_service_base.h"
#include "client/wallet/write_door.h"

#include <QSet>

namespace {

const QString legalPath = QStringLiteral("/v1/root/legal");

// Throws on an empty actor id, so neither read reaches the network without one.
RequestOptions session(const QString &actorId)
{
    if (actorId.isEmpty())
        throw WalletException(QStringLiteral("Une session Root active est requise."));
    RequestOptions options = WalletServiceBase::actorOptions(actorId);
    setHeader(options.headers, QByteArrayLiteral("Cache-Control"), QByteArrayLiteral("no-store"));
    return options;
}

bool succeeded(const OrderedJson &answer)
{
    return answer.isObject() && answer.value(u"success") == OrderedJson(true);
}

} // namespace

// Blank text counts as absent: "  A " gives "A", while "   " or a number gives nothing.
std::optional<QString> RootLegalReserve::text(const OrderedJson &value)
{
    if (!value.isString())
        return std::nullopt;
    const QString trimmed = value.toString().trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    return trimmed;
}

// Key, label and a known state are mandatory. A reserved entry also needs its reference, so
// "reserved" without one throws while "unavailable" without one is accepted. Holder and
// description may be missing.
RootLegalReserve RootLegalReserve::fromJson(const OrderedJson &map)
{
    const std::optional<QString> key = text(map.value(u"key"));
    const std::optional<QString> label = text(map.value(u"label"));
    const std::optional<QString> reference = text(map.value(u"reference"));
    const OrderedJson state = map.value(u"state");
    const bool reserved = state == OrderedJson(QStringLiteral("reserved"));
    const bool unavailable = state == OrderedJson(QStringLiteral("unavailable"));
    if (!key || !label || (!reserved && !unavailable) || (reserved && !reference))
        throw JsonFormatError(QStringLiteral("Désignation de réserve incomplète."));
    RootLegalReserve reserve;
    reserve.key = *key;
    reserve.label = *label;
    reserve.reference = reference;
    reserve.holder = text(map.value(u"holder"));
    reserve.description = text(map.value(u"description"));
    reserve.reserved = reserved;
    return reserve;
}

// Elements that are not objects are dropped silently, so a row's index here can differ from its
// position in the received array.
QList<OrderedJson> legalRows(const OrderedJson &value)
{
    QList<OrderedJson> rows;
    if (!value.isArray())
        return rows;
    for (const OrderedJson &element : value.elements())
        if (element.isObject())
            rows.append(element);
    return rows;
}

// Falls back to an empty object, so a lookup can be chained on a section that is absent or
// malformed.
OrderedJson legalRecord(const OrderedJson &value)
{
    return value.isObject() ? value : OrderedJson::object();
}

RootLegalService::RootLegalService(HttpClient &http)
    : http_(http)
{
}

// Strict on the Markdown and the four accounts, lenient on the catalogue and treasury, which
// become empty when missing.
RootLegalDossier RootLegalService::readDossier(const OrderedJson &answer)
{
    if (!succeeded(answer) || !answer.value(u"data").isObject())
        throw JsonFormatError(QStringLiteral("Dossier juridique indisponible."));
    const OrderedJson data = answer.value(u"data");
    const OrderedJson markdown = data.value(u"markdown");
    const OrderedJson accounts = data.value(u"accounts");
    // The array test comes before the size test, so elements are counted only on a real array.
    bool complete = markdown.isString() && !markdown.toString().trimmed().isEmpty() && accounts.isArray()
        && accounts.elements().size() == 4;
    if (complete)
        for (const OrderedJson &element : accounts.elements())
            complete = complete && element.isObject();
    if (!complete)
        throw JsonFormatError(QStringLiteral("Le dossier juridique est incomplet."));
    RootLegalDossier dossier;
    QSet<QString> keys;
    for (const OrderedJson &element : accounts.elements()) {
        RootLegalReserve reserve = RootLegalReserve::fromJson(element);
        keys.insert(reserve.key);
        dossier.accounts.append(std::move(reserve));
    }
    // Four entries are not enough, their keys must differ: a, b, b, c leaves three keys in the set
    // and throws.
    if (keys.size() != 4)
        throw JsonFormatError(QStringLiteral("Les désignations de réserve sont incomplètes."));
    // An empty list here is what makes the screen state report no treasury.
    dossier.obligations = legalRows(legalRecord(data.value(u"catalogue")).value(u"obligations"));
    dossier.treasury = legalRecord(data.value(u"treasury"));
    // Kept as received; trimming served only the blank test.
    dossier.markdown = markdown.toString();
    return dossier;
}

QCoro::Task<RootLegalDossier> RootLegalService::load(QString actorId)
{
    RequestOptions options = session(actorId);
    const HttpResponse response = co_await http_.get(legalPath, OrderedJson(), std::move(options));
    RootLegalDossier dossier = readDossier(response.data);
    co_return dossier;
}

// Unlike an unusable dossier, an unusable register throws a WalletException, whose text is fixed
// here.
QCoro::Task<QList<OrderedJson>> RootLegalService::occurrences(QString actorId, OrderedJson query)
{
    RequestOptions options = session(actorId);
    const QString path = legalPath + QStringLiteral("/occurrences");
    const HttpResponse response = co_await http_.get(path, std::move(query), std::move(options));
    if (!succeeded(response.data) || !response.data.value(u"data").isArray())
        throw WalletException(QStringLiteral("Registre des dépenses indisponible."));
    QList<OrderedJson> rows = legalRows(response.data.value(u"data"));
    co_return rows;
}

// A missing actor gives a refused outcome instead of the exception the reads throw.
QCoro::Task<WriteOutcome> RootLegalService::submit(QString actorId, QString action, OrderedJson body)
{
    if (actorId.isEmpty())
        co_return WriteOutcome::refused(QStringLiteral("Une session Root active est requise."));
    WriteRequest request;
    // The screen says the outcome once, on its own line or banner.
    request.options.extras.suppressOperationOutcome = true;
    // The action is appended as it stands, so any id inside it must already be encoded:
    // "occurrences/7/x" becomes "/v1/root/legal/occurrences/7/x".
    request.path = legalPath + QLatin1Char('/') + action;
    request.body = std::move(body);
    request.actorId = actorId;
    setHeader(request.options.headers, QByteArrayLiteral("Cache-Control"), QByteArrayLiteral("no-store"));
    // Must keep the prefix that dossierRead passes on, or the two would no longer name the same
    // family.
    request.item = itemFamily + action;
    request.notConfirmedText = QStringLiteral("Le résultat est indisponible. Actualisez avant de réessayer.");
    QCoro::Task<WriteOutcome> sending = WriteDoor::send(http_, std::move(request));
    WriteOutcome outcome = co_await std::move(sending);
    co_return outcome;
}

void RootLegalService::dossierRead()
{
    UnsettledItems::of(http_).readAll(itemFamily);
}
