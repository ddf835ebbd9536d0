#pragma once

// What the parts of the structure activation panel's state share: the
// readings of the terms and of the money accounts.

#include "structure_activation_panel_state.h"

#include "client/core/identifiers.h"
#include "structure_rules.h"

#include "foundation/accounts/money_accounts_provider.h"
#include "foundation/auth/auth_provider.h"
#include "client/core/http_client.h"
#include "client/core/http_types.h"
#include "client/core/wallet_exception.h"
#include "client/outcomes/unsettled_items.h"
#include "client/wallet/write_door.h"
#include "platform/preferences_store.h"
#include "foundation/shell/holder_interfaces.h"
#include "foundation/shell/wallet_app.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>
#include <QUrl>

using StructureRules::activationAmount;
using StructureRules::activationMoney;

namespace {

// A time of the terms as the panel writes it, in UTC as the service keeps
// it ("30/01/2027 05:14"); a text that is no time shows as sent.
inline QString termsTime(const OrderedJson &value)
{
    const QString sent = value.scalarText();
    QDateTime at = QDateTime::fromString(sent, Qt::ISODateWithMs);
    if (!at.isValid())
        return sent;
    // A time with no zone is the service's, in UTC.
    if (at.timeSpec() == Qt::LocalTime)
        at.setTimeSpec(Qt::UTC);
    return at.toUTC().toString(QStringLiteral("dd/MM/yyyy HH:mm"));
}

// A refusal of the panel itself (a quote that does not match what was
// asked): shown as the unavailable text.
struct PanelRefusal {
};

inline OrderedJson mapOf(const OrderedJson *value)
{
    return value && value->isObject() ? *value : OrderedJson::object();
}

inline QList<OrderedJson> appAccounts(QPointer<QObject> accounts)
{
    QList<OrderedJson> out;
    if (!accounts)
        return out;
    const QVariantList list = accounts->property("accounts").toList();
    for (const QVariant &row : list) {
        const OrderedJson json = OrderedJson::fromQJson(QJsonValue::fromVariant(row));
        if (json.isObject())
            out.append(json);
    }
    return out;
}

inline QCoro::Task<bool> appSelectAccount(QPointer<QObject> accounts, QString accountId)
{
    auto *provider = qobject_cast<MoneyAccountsProvider *>(accounts.data());
    if (!provider)
        co_return false;
    QCoro::Task<bool> switching = provider->selectAccount(accountId);
    const bool switched = co_await std::move(switching);
    co_return switched;
}

} // namespace
