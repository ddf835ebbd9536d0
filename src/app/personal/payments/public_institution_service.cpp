#include "public_institution_service.h"

#include "foundation/shell/json_objects.h"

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
    : WalletServiceBase(http)
{
}

QCoro::Task<QList<OrderedJson>> PublicInstitutionService::paymentDefinitions(QString organizationId) const
{
    const QString path =
        QStringLiteral("/v1/public/organizations/") + segment(organizationId) + QStringLiteral("/payment-definitions");
    const OrderedJson answer = co_await getObject(path);
    co_return objectsOf(answer, u"definitions");
}

QCoro::Task<QList<OrderedJson>> PublicInstitutionService::organizations(QString type, QString search) const
{
    OrderedJson query = OrderedJson::object();
    if (!type.isEmpty())
        query.set(QStringLiteral("type"), type);
    if (!search.isEmpty())
        query.set(QStringLiteral("search"), search);
    const OrderedJson answer = co_await getObject(QStringLiteral("/v1/public/organizations"), query);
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
                                                       QString currency, OrderedJson formData, QString idempotencyKey,
                                                       QString pin, KeyPlace keyPlace) const
{
    validateOptionalPin(pin);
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
    if (!idempotencyKey.isEmpty() && keyPlace == KeyPlace::Body)
        body.set(QStringLiteral("idempotency_key"), idempotencyKey);
    else if (!idempotencyKey.isEmpty())
        setHeader(options.headers, QByteArrayLiteral("Idempotency-Key"), idempotencyKey.toUtf8());
    body.set(QStringLiteral("transaction_pin"), pin);
    const QString path = QStringLiteral("/v1/public/organizations/") + segment(organizationId) + QStringLiteral("/payments");
    co_return co_await postMoneyObject(path, body, options);
}
