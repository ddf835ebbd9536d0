#include "public_institution_service.h"

#include "client/core/http_client.h"
#include "client/core/identifiers.h"
#include "client/core/wallet_exception.h"
#include "client/wallet/wallet_service_base.h"
#include "client/wallet/write_door.h"
#include "client/json/json_objects.h"

#include <QHash>

namespace {

QList<OrderedJson> objectsOf(const OrderedJson &answer, QStringView key)
{
    const OrderedJson *list = answer.find(key);
    return list ? objectsOfList(*list) : QList<OrderedJson>();
}

QHash<QString, QString> &names()
{
    static QHash<QString, QString> known;
    return known;
}

} // namespace

QString PublicInstitutionService::knownName(const QString &organizationId)
{
    return names().value(organizationId);
}

PublicInstitutionService::PublicInstitutionService(HttpClient &http)
    : http_(http)
{
}

QCoro::Task<OrderedJson> PublicInstitutionService::read(QString path, OrderedJson query) const
{
    QCoro::Task<HttpResponse> reading = WalletReader::get(http_, std::move(path), std::move(query));
    const HttpResponse response = co_await std::move(reading);
    if (!response.data.isObject())
        throw WalletDataFormatError(QStringLiteral("La réponse du serveur n’est pas un objet JSON."));
    OrderedJson answer = response.data;
    co_return answer;
}

QCoro::Task<QList<OrderedJson>> PublicInstitutionService::paymentDefinitions(QString organizationId) const
{
    const QString path =
        QStringLiteral("/v1/public/organizations/") + encodedPathSegment(organizationId) + QStringLiteral("/payment-definitions");
    const OrderedJson answer = co_await read(path);
    co_return objectsOf(answer, u"definitions");
}

QCoro::Task<QList<OrderedJson>> PublicInstitutionService::organizations(QString type, QString search) const
{
    OrderedJson query = OrderedJson::object();
    if (!type.isEmpty())
        query.set(QStringLiteral("type"), type);
    if (!search.isEmpty())
        query.set(QStringLiteral("search"), search);
    const OrderedJson answer = co_await read(QStringLiteral("/v1/public/organizations"), query);
    QList<OrderedJson> organizations = objectsOf(answer, u"organizations");
    for (const OrderedJson &organization : organizations) {
        const OrderedJson *id = organization.find(u"organization_id");
        const OrderedJson *name = organization.find(u"name");
        if (id && id->isString() && name && name->isString() && !name->toString().trimmed().isEmpty())
            names().insert(id->toString(), name->toString());
    }
    co_return organizations;
}

QCoro::Task<OrderedJson> PublicInstitutionService::pay(QString organizationId, QString definitionId, QString amount,
                                                       QString currency, OrderedJson formData, QString pin,
                                                       KeyPlace keyPlace) const
{
    if (!pin.isEmpty() && !isValidTransactionPin(pin))
        throw WalletException(QStringLiteral("Un PIN de quatre chiffres est requis."), 400,
                              QStringLiteral("transaction_pin_invalid"));
    const std::optional<OrderedJson> number = OrderedJson::number(amount);
    if (!number)
        throw WalletException(QStringLiteral("Saisissez un montant valide."), 400, QStringLiteral("invalid_amount"));
    OrderedJson body = OrderedJson::object();
    if (!definitionId.isEmpty())
        body.set(QStringLiteral("definition_id"), definitionId);
    body.set(QStringLiteral("amount"), *number);
    body.set(QStringLiteral("currency"), currency);
    if (formData.isObject() && !formData.members().empty())
        body.set(QStringLiteral("form_data"), formData);
    RequestOptions options;
    // A null member asks the door to put the intent's key in the body.
    if (keyPlace == KeyPlace::Body)
        body.set(QStringLiteral("idempotency_key"), OrderedJson());
    body.set(QStringLiteral("transaction_pin"), pin);
    WriteRequest request;
    request.path = QStringLiteral("/v1/public/organizations/") + encodedPathSegment(organizationId) + QStringLiteral("/payments");
    request.body = std::move(body);
    request.options = std::move(options);
    QCoro::Task<WriteOutcome> writing = WriteDoor::send(http_, std::move(request));
    const WriteOutcome outcome = co_await std::move(writing);
    OrderedJson answer = outcome.appliedOrThrow();
    co_return answer;
}
