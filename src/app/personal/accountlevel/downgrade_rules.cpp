/*
 * Turns the service's JSON about a tier downgrade into checked values, and throws when a required
 * field is missing, has the wrong type or belongs to another account or currency.
 * DowngradeOffer::parse reads the outer answer and hands a nested request to
 * DowngradeRequest::parse. Both test fees with the same function. No result is kept between calls,
 * so a caller gets a complete value or an exception.
 */
#include "downgrade_rules.h"

#include "client/wallet/wallet_service_base.h"

#include <QRegularExpression>

namespace {

const QString invalidRequest = QStringLiteral("Demande de rétrogradation invalide.");
const QString invalidOffer = QStringLiteral("Offre de rétrogradation invalide.");

bool isText(const OrderedJson *value)
{
    return value && value->isString();
}

// Matching is case-sensitive, so "gold" is accepted and "Gold" is not.
bool isLowerTierCode(const QString &code)
{
    static const QStringList codes = {QStringLiteral("basic"), QStringLiteral("silver"), QStringLiteral("gold"),
                                      QStringLiteral("platinum"), QStringLiteral("diamond")};
    return codes.contains(code);
}

} // namespace

bool isDowngradeFee(const OrderedJson &value)
{
    // Anchoring makes the pattern cover the whole text: "12.5000" matches, while "012.5000",
    // "12.50" and "12.5000 USD" do not.
    static const QRegularExpression fee(QRegularExpression::anchoredPattern(QStringLiteral("(?:0|[1-9][0-9]{0,13})\\.[0-9]{4}")));
    // A JSON number is refused even if its value would fit, so the fee stays the exact decimal
    // text that was received.
    return value.isString() && fee.match(value.toString()).hasMatch();
}

DowngradeRequest DowngradeRequest::parse(const OrderedJson &value, const QString &accountId)
{
    if (!value.isObject())
        throw WalletDataFormatError(invalidRequest);
    const OrderedJson *account = value.find(u"account_id");
    const OrderedJson *id = value.find(u"request_id");
    const OrderedJson *status = value.find(u"status");
    const OrderedJson *from = value.find(u"from_tier_code");
    const OrderedJson *to = value.find(u"to_tier_code");
    const OrderedJson *name = value.find(u"target_name");
    const OrderedJson *fee = value.find(u"fee_amount");
    const OrderedJson *currency = value.find(u"currency");
    const OrderedJson *reference = value.find(u"reference");
    if (!isText(account) || account->toString() != accountId || !isText(id) || id->toString().isEmpty())
        throw WalletDataFormatError(invalidRequest);
    // A missing or non-text status becomes an empty string, which the next test refuses like any
    // unknown word.
    const QString state = isText(status) ? status->toString() : QString();
    if (state != u"pending" && state != u"applied" && state != u"rejected")
        throw WalletDataFormatError(invalidRequest);
    if (!isText(from) || !isText(to) || !fee || !isDowngradeFee(*fee) || !isText(currency)
        || (currency->toString() != u"USD" && currency->toString() != u"CDF"))
        throw WalletDataFormatError(invalidRequest);
    // Only an applied request must carry a reference; a pending or rejected one may lack it.
    if (state == u"applied" && (!isText(reference) || reference->toString().isEmpty()))
        throw WalletDataFormatError(invalidRequest);
    DowngradeRequest request;
    request.status = state;
    request.sourceTier = from->toString();
    request.targetTier = to->toString();
    request.targetName = isText(name) ? name->toString() : request.targetTier;
    request.fee = fee->toString();
    request.currency = currency->toString();
    if (isText(reference))
        request.reference = reference->toString();
    return request;
}

DowngradeOffer DowngradeOffer::parse(const OrderedJson &answer, const QString &accountId, const QString &currency)
{
    if (!answer.isObject())
        throw WalletDataFormatError(invalidOffer);
    const OrderedJson *success = answer.find(u"success");
    const OrderedJson *eligible = answer.find(u"eligible");
    const OrderedJson *answered = answer.find(u"currency");
    const OrderedJson *targets = answer.find(u"targets");
    const OrderedJson *fee = answer.find(u"fee_amount");
    const OrderedJson *eligibleAt = answer.find(u"eligible_at");
    const OrderedJson *request = answer.find(u"request");
    // The answered currency must equal the asked one because the fee is bare text that names no
    // currency.
    if (!success || !success->isBool() || !success->toBool() || !eligible || !eligible->isBool() || !isText(answered)
        || answered->toString() != currency || !targets || !targets->isArray())
        throw WalletDataFormatError(invalidOffer);
    // Null and absent both mean no fee, but a malformed fee invalidates the whole offer.
    if (fee && !fee->isNull() && !isDowngradeFee(*fee))
        throw WalletDataFormatError(invalidOffer);
    DowngradeOffer offer;
    offer.eligible = eligible->toBool();
    for (const OrderedJson &item : targets->elements()) {
        const OrderedJson *code = item.isObject() ? item.find(u"tier_code") : nullptr;
        const OrderedJson *name = item.isObject() ? item.find(u"tier_name") : nullptr;
        // An unusable target is skipped without failing the offer, so codes "gold", "other" and
        // "basic" leave two targets.
        if (!isText(code) || !isText(name) || !isLowerTierCode(code->toString()))
            continue;
        offer.targets.append({code->toString(), name->toString(), item.value(u"max_wallet_balance_usd")});
    }
    if (fee && fee->isString())
        offer.fee = fee->toString();
    if (isText(eligibleAt)) {
        const QDateTime at = QDateTime::fromString(eligibleAt->toString(), Qt::ISODateWithMs);
        // An unreadable date leaves eligibleAt empty; it does not fail the offer.
        if (at.isValid())
            offer.eligibleAt = at;
    }
    if (request && !request->isNull()) {
        // The nested failure is thrown again with the offer's text, so callers see one message
        // whichever part was invalid.
        try {
            offer.request = DowngradeRequest::parse(*request, accountId);
        } catch (const WalletDataFormatError &) {
            throw WalletDataFormatError(invalidOffer);
        }
    }
    return offer;
}

// Leaves this offer unchanged and does not check the replacement against the account again.
DowngradeOffer DowngradeOffer::withRequest(const DowngradeRequest &replacement) const
{
    DowngradeOffer copy = *this;
    copy.request = replacement;
    return copy;
}
