/*
 * Both overloads end in the OrderedJson one, which trims before testing, so a label of spaces
 * counts as missing.
 */
#include "account_identity_text.h"

QString accountAliasText(const OrderedJson &value)
{
    const QString label = value.toString().trimmed();
    if (label.isEmpty())
        return QStringLiteral("Libellé du compte non renseigné");
    return QStringLiteral("Libellé du compte : ") + label;
}

QString accountAliasText(const QJsonValue &value)
{
    return accountAliasText(OrderedJson::fromQJson(value));
}
