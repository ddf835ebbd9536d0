#pragma once

// Small pieces the money handlers share: identifiers, refusals raised from
// anywhere in a handler, the checked reading of amounts and currencies, and
// expiry times.

#include "sandbox_money.h"
#include "sandbox_feature.h"
#include "sandbox_store.h"

#include <QDateTime>
#include <QUuid>

#include <cmath>

namespace SandboxHandlers {

inline constexpr qint64 usdToCdf = 2850; // francs for one dollar
inline constexpr int quoteMinutes = 15;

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

} // namespace SandboxHandlers
