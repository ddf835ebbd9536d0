#pragma once

// Small pieces the money handlers share: identifiers, refusals raised from
// anywhere in a handler, the checked reading of amounts and currencies, and
// expiry times.

#include "sandbox_money.h"
#include "sandbox_feature.h"
#include "sandbox_store.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSqlQuery>
#include <QUuid>

#include <algorithm>
#include <cmath>
#include <optional>

namespace SandboxHandlers {

inline constexpr qint64 usdToCdf = 2850; // francs for one dollar
inline constexpr int quoteMinutes = 15;

// One page of `items` as {key: items, has_more}, from the request's
// `offset` (0 when absent or not positive) and `limit` (1 to 100, else 100).
inline QJsonObject listPage(SandboxContext &c, const QString &key, const QJsonArray &items)
{
    bool ok = false;
    int offset = c.query(QStringLiteral("offset")).toInt(&ok);
    offset = ok && offset > 0 ? offset : 0;
    int limit = c.query(QStringLiteral("limit")).toInt(&ok);
    limit = ok && limit > 0 && limit <= 100 ? limit : 100;
    QJsonArray shown;
    for (int i = offset; i < items.size() && i < offset + limit; ++i)
        shown.append(items.at(i));
    return QJsonObject{{key, shown}, {QStringLiteral("has_more"), offset + limit < items.size()}};
}

// A whole number of the request's query `key`, at most `maximum`;
// `fallback` when it is absent, not a number or negative.
inline int pageValue(SandboxContext &c, const QString &key, int fallback, int maximum)
{
    bool ok = false;
    const int value = c.query(key).toInt(&ok);
    if (!ok || value < 0)
        return fallback;
    return std::min(value, maximum);
}

// A page read from a query asked for one row more than its limit: the rows
// as shown, at most the limit, and whether a further row came.
struct QueryPage {
    QJsonArray list;
    bool more = false;
};

// Reads `q` row by row through `row` (called with the query on its row)
// until `limit` rows are shown; a row beyond them sets `more`.
template <typename Row>
QueryPage readPage(QSqlQuery &q, qint64 limit, Row &&row)
{
    QueryPage page;
    while (q.next()) {
        if (page.list.size() == limit) {
            page.more = true;
            break;
        }
        page.list.append(row(q));
    }
    return page;
}

// A lowercase UUID.
inline QString newId()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

inline SandboxRefusal refusal(int status, const QString &message, const QString &code)
{
    return SandboxRefusal{SandboxReply::refusal(status, message, code)};
}

inline qint64 requireAmount(const QJsonValue &value)
{
    const std::optional<qint64> units = SandboxMoney::parse(value);
    if (!units)
        throw refusal(400, QStringLiteral("Montant invalide : indiquez un montant positif avec au plus quatre décimales."),
                      QStringLiteral("invalid_amount"));
    return *units;
}

// An amount the client sent as a JSON number (the exact text it typed,
// read back here as a double) or as a decimal text, in units; refused as
// `invalid_amount` otherwise, and for zero unless `allowZero`.
inline qint64 requireNumberUnits(const QJsonValue &value, bool allowZero = false)
{
    std::optional<qint64> units;
    if (value.isString())
        units = SandboxMoney::parseText(value.toString(), allowZero);
    else if (value.isDouble() && std::isfinite(value.toDouble()) && std::abs(value.toDouble()) <= 1e12)
        units = SandboxMoney::parseText(QString::number(value.toDouble(), 'f', 4), allowZero);
    if (!units || *units < 0)
        throw refusal(400, QStringLiteral("Montant invalide : indiquez un montant positif avec au plus quatre décimales."),
                      QStringLiteral("invalid_amount"));
    return *units;
}

inline QString requireCurrency(const QJsonValue &value)
{
    const QString code = value.toString().trimmed().toUpper();
    if (!SandboxMoney::isCurrency(code))
        throw refusal(400, QStringLiteral("Devise non prise en charge : USD ou CDF."), QStringLiteral("invalid_currency"));
    return code;
}

// The smallest amount a currency moves by: the cent, or the whole franc.
inline qint64 currencyStep(const QString &currency)
{
    return currency == u"CDF" ? SandboxMoney::unitsPerWhole : SandboxMoney::unitsPerWhole / 100;
}

// A fee shared half and half between a desk (agency, cash point, partner)
// and the service: the desk's half is rounded down to what the currency
// moves by, the service takes the rest, so that no balance ever holds a
// fraction of a cent ("0,75" → 0,37 and 0,38).
struct FeeHalves {
    qint64 desk = 0;
    qint64 service = 0;
};
inline FeeHalves feeHalves(qint64 fee, const QString &currency)
{
    const qint64 step = currencyStep(currency);
    const qint64 desk = fee / 2 / step * step;
    return {desk, fee - desk};
}

// Refuses an amount finer than its currency moves by (as the client does
// before sending): sub-cent dollars, fractional francs.
inline void requireCurrencyStep(qint64 units, const QString &currency)
{
    if (units % currencyStep(currency) != 0)
        throw refusal(400,
                      currency == u"CDF" ? QStringLiteral("Saisissez un nombre entier de francs.")
                                         : QStringLiteral("Utilisez au maximum deux décimales."),
                      QStringLiteral("invalid_amount"));
}

inline QString expiry(int minutes)
{
    return SandboxStore::isoTime(QDateTime::currentDateTimeUtc().addSecs(60LL * minutes));
}

inline SandboxRefusal accountForbidden()
{
    return refusal(403, QStringLiteral("Ce compte n’est pas accessible avec cette session."),
                   QStringLiteral("account_forbidden"));
}

inline SandboxRefusal quoteExpired()
{
    return refusal(409, QStringLiteral("Le devis a expiré ou a déjà servi. Demandez un nouveau devis."),
                   QStringLiteral("quote_expired"));
}

// A creation that runs once per idempotency key (the body's
// `idempotency_key`), kept in `table` (user_id, key, body, and the made
// record's id in `idColumn`). `known` is the id made earlier under the
// same key and the same body; the same key with another body is refused.
struct OnceCreation {
    QString key;
    QString print; // the body without its key, as recorded
    std::optional<QString> known;
};

inline OnceCreation onceCreation(SandboxContext &c, const SandboxCaller &caller, const QString &table,
                                 const QString &idColumn)
{
    OnceCreation creation;
    const QJsonObject &body = c.body();
    creation.key = body.value(QLatin1String("idempotency_key")).toString();
    if (creation.key.size() < 16 || creation.key.size() > 128)
        throw refusal(400, QStringLiteral("Clé d’idempotence manquante ou invalide."),
                      QStringLiteral("idempotency_key_required"));
    QJsonObject request = body;
    request.remove(QStringLiteral("idempotency_key"));
    creation.print = QString::fromUtf8(QJsonDocument(request).toJson(QJsonDocument::Compact));
    QSqlQuery known = c.store().exec(QStringLiteral("SELECT body, ") + idColumn + QStringLiteral(" FROM ") + table
                                         + QStringLiteral(" WHERE user_id = ? AND key = ?"),
                                     {caller.user.id, creation.key});
    if (known.next()) {
        if (known.value(0).toString() != creation.print)
            throw refusal(409, QStringLiteral("Cette clé d’idempotence a déjà servi pour une autre demande."),
                          QStringLiteral("idempotency_key_reused"));
        creation.known = known.value(1).toString();
    }
    return creation;
}

// Records what a creation made under its key.
inline void recordCreation(SandboxContext &c, const SandboxCaller &caller, const QString &table,
                           const QString &idColumn, const OnceCreation &creation, const QString &id)
{
    c.store().exec(QStringLiteral("INSERT INTO ") + table + QStringLiteral(" (user_id, key, body, ") + idColumn
                       + QStringLiteral(") VALUES (?, ?, ?, ?)"),
                   {caller.user.id, creation.key, creation.print, id});
}

} // namespace SandboxHandlers
