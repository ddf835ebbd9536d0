/*
 * Reads one flag from a bank record, given either as the client's JSON or as a QVariant handed
 * over by a page, and answers false for any other shape.
 */
#include "professional/bankdesk/partner_bank.h"

#include "client/json/ordered_json.h"

#include <QJSValue>
#include <QJsonObject>
#include <QVariantMap>

namespace {

const QString provisionalKey = QStringLiteral("configuration_provisional");

} // namespace

bool PartnerBankRules::isProvisional(const OrderedJson *bank)
{
    if (!bank || !bank->isObject())
        return false;
    const OrderedJson *flag = bank->find(provisionalKey);
    return flag && flag->isBool() && flag->toBool();
}

bool PartnerBankRules::isProvisional(const QVariant &bank)
{
    QVariant value = bank;
    // Unwrapped first, since the type tests below match the plain Qt containers only.
    if (value.metaType() == QMetaType::fromType<QJSValue>())
        value = value.value<QJSValue>().toVariant();
    QVariant flag;
    if (value.metaType() == QMetaType::fromType<QVariantMap>())
        flag = value.toMap().value(provisionalKey);
    else if (value.metaType() == QMetaType::fromType<QVariantHash>())
        flag = value.toHash().value(provisionalKey);
    else if (value.metaType() == QMetaType::fromType<QJsonObject>())
        flag = value.toJsonObject().value(provisionalKey).toVariant();
    else
        return false;
    // QVariant::toBool() alone would also turn the number 1 into true, so the stored type is
    // compared first.
    return flag.metaType() == QMetaType::fromType<bool>() && flag.toBool();
}
