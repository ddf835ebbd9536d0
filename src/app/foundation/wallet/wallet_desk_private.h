#pragma once

// What the desk's source files share: the texts, the readings of an answer,
// the exact amounts, the family table of agencies and cash points and the
// time limit of a read. Included by wallet_desk*.cpp only.

#include "wallet_desk.h"

#include "client/core/identifiers.h"
#include "client/core/wallet_exception.h"
#include "client/wallet/financial_intent_operations.h"
#include "task_deadline.h"
#include "wallet_provider.h"

#include <QRegularExpression>

#include <exception>

#include "client/outcomes/outcome_members.h"

namespace walletdesk {

inline const QString connectionError = QStringLiteral("Erreur de connexion");
inline const QString connectionErrorPrefix = QStringLiteral("Erreur de connexion: ");
inline const QString deskTimeoutCode = QStringLiteral("desk_timeout");
inline const QString deskUncertainCode = QStringLiteral("desk_uncertain");
inline const QString unconfirmedSuffix =
    QStringLiteral(" Le résultat n’est pas confirmé : les données seront rechargées avant tout nouvel envoi.");
inline const QString reloadedText = QStringLiteral(
    "Le résultat de l’opération précédente n’est pas confirmé. Les données viennent d’être rechargées : "
    "vérifiez-les avant de recommencer.");
inline const QString invalidAmountText = QStringLiteral("Montant invalide.");
inline const QString pinText = QStringLiteral("Un PIN de quatre chiffres est requis.");
inline const QString recipientNameText = QStringLiteral("Indiquez le nom du bénéficiaire.");

inline QString failureText(const std::exception &error)
{
    return QString::fromUtf8(error.what());
}

// The French text a failed read leaves in the holder's error.
inline QString readFailureText(const std::exception_ptr &failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const WalletException &error) {
        return error.message();
    } catch (const std::exception &error) {
        return connectionErrorPrefix + failureText(error);
    } catch (...) {
        return connectionErrorPrefix;
    }
}

// The French text a failed request leaves in the holder's error: the
// service's words, else the connection error.
inline QString requestFailureText(const std::exception_ptr &failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const WalletException &error) {
        return error.message();
    } catch (...) {
        return connectionError;
    }
}

inline bool isText(const OrderedJson &map, QStringView key)
{
    const OrderedJson *value = map.find(key);
    return value && value->isString() && !value->toString().isEmpty();
}

using outcome_members::isTrue;

inline bool hasStatus(const OrderedJson &map, QStringView status)
{
    const OrderedJson *value = map.find(u"status");
    return value && value->isString() && value->toString() == status;
}

// A plain non-negative decimal ("12", "12.50"): what an amount field holds.
inline bool isPlainDecimal(const QString &text)
{
    static const QRegularExpression pattern(QStringLiteral("\\A(0|[1-9][0-9]*)(\\.[0-9]+)?\\z"));
    return pattern.match(text).hasMatch();
}

inline bool isPositiveDecimal(const QString &text)
{
    return isPlainDecimal(text) && text.contains(QRegularExpression(QStringLiteral("[1-9]")));
}

// Why a desk form's amount and PIN are refused before anything is sent, the
// amount first; empty when both may go (an empty PIN is asked for later).
inline QString amountAndPinRefusal(const QString &exact, const QString &pin)
{
    if (!isPositiveDecimal(exact))
        return invalidAmountText;
    if (!pin.isEmpty() && !isValidTransactionPin(pin))
        return pinText;
    return QString();
}

// The exact decimal text as a JSON number; anything else is refused before
// sending.
inline OrderedJson exactNumber(const QString &text, bool positive)
{
    const QString trimmed = text.trimmed();
    if (!(positive ? isPositiveDecimal(trimmed) : isPlainDecimal(trimmed)))
        throw WalletException(invalidAmountText, 400, QStringLiteral("invalid_amount"));
    return *OrderedJson::number(trimmed);
}

inline void requirePinForm(const QString &pin)
{
    if (!pin.isEmpty() && !isValidTransactionPin(pin))
        throw WalletException(pinText, 400, QStringLiteral("transaction_pin_invalid"));
}

inline std::optional<QString> textOrNone(const QString &text)
{
    return text.isEmpty() ? std::nullopt : std::optional<QString>(text);
}

// The structure's identity: its `agency_id` as text.
inline std::optional<QString> entryId(const OrderedJson &entry)
{
    const OrderedJson *id = entry.find(u"agency_id");
    if (!id)
        return std::nullopt;
    if (id->isString())
        return id->toString();
    if (id->isNumber())
        return id->numberText();
    return std::nullopt;
}

inline QList<OrderedJson> mapsUnder(const OrderedJson &answer, QStringView key)
{
    QList<OrderedJson> maps;
    const OrderedJson *list = answer.find(key);
    if (!list || !list->isArray())
        return maps;
    for (const OrderedJson &element : list->elements())
        if (element.isObject())
            maps.append(element);
    return maps;
}

inline const OrderedJson *findEntry(const QList<OrderedJson> &list, const std::optional<QString> &id)
{
    if (!id)
        return nullptr;
    for (const OrderedJson &entry : list)
        if (entryId(entry) == id)
            return &entry;
    return nullptr;
}

inline bool isActive(const OrderedJson *entry)
{
    return entry && hasStatus(*entry, u"active");
}

inline OrderedJson withAgencyFirst(const std::optional<QString> &agencyId, const OrderedJson &payload)
{
    OrderedJson body = OrderedJson::object();
    if (agencyId)
        body.set(QStringLiteral("agency_id"), *agencyId);
    if (payload.isObject())
        for (const OrderedJson::Member &member : payload.members())
            body.set(member.first, member.second);
    return body;
}

inline OrderedJson emptyListsMap(const QStringList &keys)
{
    OrderedJson map = OrderedJson::object();
    for (const QString &key : keys)
        map.set(key, OrderedJson::array());
    return map;
}

} // namespace walletdesk

struct WalletDesk::Family {
    QString preference;
    QString listKey;
    QString listTimeout;
    QString dashboardTimeout;
    QString quoteTimeout;
    QString createTimeout;
    QString completeTimeout;
    QString fundTimeout;
    QString name;
};

template<typename T>
QCoro::Task<T> WalletDesk::within(QCoro::Task<T> task, QString timeoutText) const
{
    const std::chrono::milliseconds limit = wallet_.readLimit_;
    try {
        T answer = co_await awaitWithin(std::move(task), limit);
        co_return answer;
    } catch (const WalletReadTimeout &) {
    }
    throw WalletException(timeoutText, std::nullopt, walletdesk::deskTimeoutCode);
}
