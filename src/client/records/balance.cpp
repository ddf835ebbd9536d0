/*
 * Turns the balance answer into a value holding each amount as a double and as an optional exact
 * text, and writes it back from the doubles alone.
 */
#include "balance.h"

#include "record_readers.h"

using namespace RecordReaders;

Balance::Balance(double usdBalance, double cdfBalance, std::optional<QString> accountCode,
                 std::optional<QString> exactUsd, std::optional<QString> exactCdf)
    : usdBalance_(usdBalance)
    , cdfBalance_(cdfBalance)
    , accountCode_(std::move(accountCode))
    , exactUsd_(std::move(exactUsd))
    , exactCdf_(std::move(exactCdf))
{
}

Balance Balance::fromJson(const OrderedJson &json)
{
    // The chosen member feeds both money and exactDecimalText below, so the double and the exact
    // text come from the same source even when `balance` stands in for `usd_balance`.
    const OrderedJson *usd = present(json, u"usd_balance");
    if (!usd)
        usd = present(json, u"balance");
    const OrderedJson *cdf = present(json, u"cdf_balance");
    return Balance(money(usd), money(cdf), strictText(json, u"account_code"), exactDecimalText(usd),
                   exactDecimalText(cdf));
}

OrderedJson Balance::toJson() const
{
    return OrderedJson::object({
        {QStringLiteral("usd_balance"), jsonNumber(usdBalance_)},
        {QStringLiteral("cdf_balance"), jsonNumber(cdfBalance_)},
        {QStringLiteral("account_code"), accountCode_ ? OrderedJson(*accountCode_) : OrderedJson()},
    });
}

// Follows operator==: the exact texts stay out, since equal balances must hash alike, and
// has_value tells a null account code from an empty one.
size_t qHash(const Balance &balance, size_t seed)
{
    return qHashMulti(seed, balance.usdBalance(), balance.cdfBalance(), balance.accountCodeText(),
                      balance.accountCode().has_value());
}
