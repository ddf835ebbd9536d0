// Currency exchange within the signed-in user's account: the quote at the
// sandbox's fixed rate and the fee of the grid's active exchange rule for
// the currency given (1 % as seeded; none without an active rule), and the
// exchange run once per idempotency key (on the wallet path and the
// money-account path).

#include "sandbox_fee_grid.h"
#include "sandbox_feature.h"
#include "sandbox_handlers.h"
#include "sandbox_money.h"
#include "sandbox_store.h"

#include <QSqlQuery>

namespace {

using namespace SandboxHandlers;

// Prices an exchange and stores the result, without moving money. The stored row, not the client's
// later request, supplies the amounts when the exchange runs.
SandboxReply exchangeQuote(SandboxContext &c, const SandboxCaller &caller, const QJsonObject &body)
{
    const qint64 amount = requireAmount(body.value(QLatin1String("amount")));
    const QString from = requireCurrency(body.value(QLatin1String("from_currency")));
    const QString to = requireCurrency(body.value(QLatin1String("to_currency")));
    // The conversion below looks only at the source currency, so without this check dollars "to
    // dollars" would be multiplied by the course.
    if (from == to)
        throw refusal(400, QStringLiteral("Choisissez deux devises différentes."), QStringLiteral("same_currency"));
    // The fee grid prices it: what the grid shows is what is charged.
    const qint64 fee = SandboxFeeGrid::fee(c.store(), QStringLiteral("exchange"), from, amount).value_or(0);
    // Dollars are multiplied by the course and the other currency is divided by it, with the
    // division dropping the remainder. At a course of 2850, 5699 units of francs give 1 unit of
    // dollars, and 2849 give 0, which is refused next.
    const qint64 converted = from == u"USD" ? amount * usdToCdf : amount / usdToCdf;
    // Too small an amount converts to nothing: the exchange would debit
    // without crediting.
    if (converted == 0)
        throw refusal(400, QStringLiteral("Montant trop faible : ce change ne créditerait rien."),
                      QStringLiteral("amount_too_small"));
    // The client takes 64 lowercase hexadecimal digits for an exchange quote.
    const QString quoteId = SandboxStore::randomHex(32);
    const QString expires = expiry(quoteMinutes);
    // The row is tied to the user and to the kind 'exchange', and the confirmation looks for both.
    // Keeping the fee and the converted amount here means that a later change of the fee grid does
    // not alter a quote already given.
    c.store().exec(QStringLiteral("INSERT INTO quotes (id, user_id, kind, currency, amount_units, fee_units, source_account_id,"
                               " to_currency, converted_units, created_at, expires_at)"
                               " VALUES (?, ?, 'exchange', ?, ?, ?, ?, ?, ?, ?, ?)"),
                {quoteId, caller.user.id, from, amount, fee, caller.user.accountId, to, converted, SandboxStore::now(), expires});
    // The fee comes on top of the amount and is taken in the source currency; it does not reduce
    // what is converted. With a 1 % fee and a course of 2850, exchanging 100 USD debits 101 USD
    // and credits 285000 CDF. The course is multiplied by unitsPerWhole because the text function
    // takes units.
    return SandboxReply::ok({
        {QStringLiteral("quote_id"), quoteId},
        {QStringLiteral("amount"), SandboxMoney::text(amount)},
        {QStringLiteral("fee"), SandboxMoney::text(fee)},
        {QStringLiteral("total_debited"), SandboxMoney::text(amount + fee)},
        {QStringLiteral("from_currency"), from},
        {QStringLiteral("to_currency"), to},
        {QStringLiteral("rate"), SandboxMoney::text(usdToCdf * SandboxMoney::unitsPerWhole)},
        {QStringLiteral("rate_description"), QStringLiteral("1 USD = %1 CDF").arg(usdToCdf)},
        // The day's course both ways, in francs for a dollar, with no
        // margin: the page says "1 USD = 2850 CDF" whichever way.
        {QStringLiteral("reference_rate"), SandboxMoney::text(usdToCdf * SandboxMoney::unitsPerWhole)},
        {QStringLiteral("usd_to_cdf_course"), SandboxMoney::text(usdToCdf * SandboxMoney::unitsPerWhole)},
        {QStringLiteral("cdf_to_usd_course"), SandboxMoney::text(usdToCdf * SandboxMoney::unitsPerWhole)},
        {QStringLiteral("margin_percent"), QStringLiteral("0")},
        {QStringLiteral("converted"), SandboxMoney::text(converted)},
        {QStringLiteral("source_account_id"), caller.user.accountId},
        {QStringLiteral("expires_at"), expires},
    });
}

// Runs a stored quote. Both paths share the same checks and ledger moves; moneyPath adds the
// account check at the start and the nested data object in the answer.
SandboxReply exchange(SandboxContext &c, const SandboxCaller &caller, const QJsonObject &body, bool moneyPath)
{
    return c.once(caller, QStringLiteral("exchange"), body, QStringLiteral("transaction_pin"), [&]() -> SandboxReply {
        if (moneyPath && body.value(QLatin1String("source_account_id")).toString() != caller.user.accountId)
            throw refusal(403, QStringLiteral("Ce compte n’est pas accessible avec cette session."), QStringLiteral("account_forbidden"));
        const QString quoteId = body.value(QLatin1String("quote_id")).toString();
        // One query covers an unknown quote, another user's quote, one of another kind, one
        // already used and one expired, and all get the same refusal. The expiry is exclusive: a
        // quote expiring exactly now no longer serves.
        QSqlQuery quote = c.store().exec(QStringLiteral("SELECT currency, amount_units, fee_units, to_currency, converted_units"
                                                     " FROM quotes WHERE id = ? AND user_id = ? AND kind = 'exchange'"
                                                     " AND expires_at > ?"),
                                      {quoteId, caller.user.id, SandboxStore::now()});
        if (!quote.next())
            throw refusal(409, QStringLiteral("Le devis a expiré ou a déjà servi. Demandez un nouveau devis."),
                          QStringLiteral("quote_expired"));
        const QString from = quote.value(0).toString();
        const qint64 amount = quote.value(1).toLongLong();
        const qint64 fee = quote.value(2).toLongLong();
        const QString to = quote.value(3).toString();
        const qint64 converted = quote.value(4).toLongLong();
        // The balance must cover the fee as well as the amount, both in the source currency. The
        // check comes before the quote is deleted, so this refusal does not itself use up the
        // quote.
        if (c.balanceUnits(caller.user.accountId, from) < amount + fee)
            throw refusal(422, QStringLiteral("Solde insuffisant pour ce change."), QStringLiteral("insufficient_funds"));
        // Deleting the row is what makes a quote serve once: a second request under a different
        // idempotency key finds nothing and gets the expired refusal. The amounts were read into
        // variables beforehand.
        c.store().exec(QStringLiteral("DELETE FROM quotes WHERE id = ?"), {quoteId});
        // The market takes one currency and gives the other; the fee stays
        // with the service.
        const QString text = QStringLiteral("Change %1 vers %2").arg(from, to);
        // The debit leg, in the source currency. It runs first because its operation id is handed
        // to the credit leg, and it alone carries the fee, so the fee is not charged a second
        // time.
        const SandboxOperation op = SandboxLedger::move(c.store(), {.from = caller.user.accountId,
                                                                    .to = SandboxLedger::outside(u"exchange"),
                                                                    .currency = from,
                                                                    .units = amount,
                                                                    .fee = fee,
                                                                    .kind = QStringLiteral("exchange"),
                                                                    .fromText = text});
        // The credit leg, in the target currency, passes the first leg's operation id so that both
        // belong to one operation. Each leg sets only the text for the user's side: fromText when
        // he pays, toText when he receives.
        SandboxLedger::move(c.store(), {.from = SandboxLedger::outside(u"exchange"),
                                        .to = caller.user.accountId,
                                        .currency = to,
                                        .units = converted,
                                        .kind = QStringLiteral("exchange"),
                                        .toText = text,
                                        .operationId = op.id});
        const QString &operation = op.id;
        const QString &reference = op.reference;
        const QString at = SandboxStore::now();
        // Source and recipient are the same account, since the money only changes currency within
        // it. The amounts are those of the quote, whatever the request body may say.
        const QJsonObject receipt{
            {QStringLiteral("operation_id"), operation},
            {QStringLiteral("reference"), reference},
            {QStringLiteral("status"), QStringLiteral("completed")},
            {QStringLiteral("quote_id"), quoteId},
            {QStringLiteral("source_account_id"), caller.user.accountId},
            {QStringLiteral("recipient_account_id"), caller.user.accountId},
            {QStringLiteral("currency"), from},
            {QStringLiteral("from_currency"), from},
            {QStringLiteral("to_currency"), to},
            {QStringLiteral("amount"), SandboxMoney::text(amount)},
            {QStringLiteral("fee"), SandboxMoney::text(fee)},
            {QStringLiteral("total_debited"), SandboxMoney::text(amount + fee)},
            {QStringLiteral("converted"), SandboxMoney::text(converted)},
            {QStringLiteral("created_at"), at},
        };
        // A copy, so that success and message are added to the answer alone and the receipt nested
        // under data on the money path stays without them. The receipt's fields stand at the top
        // level on both paths.
        QJsonObject answer = receipt;
        answer.insert(QStringLiteral("success"), true);
        answer.insert(QStringLiteral("message"), QStringLiteral("Change effectué."));
        if (moneyPath)
            answer.insert(QStringLiteral("data"), receipt);
        return SandboxReply::ok(answer);
    });
}

const SandboxFeatureRegistration registration{[] {
    SandboxFeature feature;
    feature.name = QStringLiteral("exchange");
    // Both quote paths share one handler and one table, so the two confirmations accept the same
    // quotes. The flag passed to exchange is what tells the money path from the wallet path.
    // Authentication is an argument of each call, so it finishes before the handler's body starts.
    feature.routes = {
        {"POST", "/wallet/exchange/quote", [](SandboxContext &c) { return exchangeQuote(c, c.authenticate(), c.body()); }},
        {"POST", "/v1/money/exchange/quote", [](SandboxContext &c) { return exchangeQuote(c, c.authenticate(), c.body()); }},
        {"POST", "/wallet/exchange", [](SandboxContext &c) { return exchange(c, c.authenticate(), c.body(), false); }, 0, true},
        {"POST", "/v1/money/exchange/confirm", [](SandboxContext &c) { return exchange(c, c.authenticate(), c.body(), true); }, 0, true},
    };
    return feature;
}()};

} // namespace
