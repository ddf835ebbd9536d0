/*
 * Moves demo money in two steps, a stored quote and then an execution, and serves the receipts and
 * the status of past requests. The quote methods write a row to quotes; transfer and exchange read
 * it back, delete it, change the balances and write one operations row with a debit and a credit
 * entry. Both run inside once(), which holds the transaction and stores the answer in intents
 * under the user and the idempotency key. A repeated request is therefore answered from intents
 * without moving money again. The intent methods read that same table, or close a key before it
 * has been used.
 */
#include "sandbox_service.h"

#include "sandbox_handlers.h"

#include "sandbox_money.h"
#include "sandbox_store.h"

#include <QJsonDocument>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <QUuid>

namespace {

using namespace SandboxHandlers;

// What identifies a request for its idempotency key: the body without the
// key itself and without the PIN, keys sorted.
QString fingerprint(QJsonObject body)
{
    // The object is taken by value, so these removals leave the caller's body intact, PIN
    // included.
    for (const char *key : {"idempotency_key", "transaction_pin", "pin"})
        body.remove(QLatin1String(key));
    // The comparison is textual: an amount sent as 5 and later as "5" gives two different
    // fingerprints, and so counts as a different request under the same key.
    return SandboxStore::sha256(QString::fromUtf8(QJsonDocument(body).toJson(QJsonDocument::Compact)));
}

} // namespace

// ---- quotes

SandboxReply SandboxService::transferQuote(const Caller &caller, const QJsonObject &body, bool moneyPath)
{
    // Refusals here are thrown outside once(), so a refused quote leaves no trace under an
    // idempotency key and can simply be asked for again.
    const qint64 amount = requireAmount(body.value(QLatin1String("amount")));
    const QString currency = requireCurrency(body.value(QLatin1String("currency")));
    // On the money path the client names the account to debit, and it must be the one of the
    // session. Otherwise the field is ignored and the caller's own account is used.
    if (moneyPath && body.value(QLatin1String("source_account_id")).toString() != caller.user.accountId)
        throw refusal(403, QStringLiteral("Ce compte n’est pas accessible avec cette session."), QStringLiteral("account_forbidden"));
    // The first non-empty field wins: id, then phone, then account. An id that matches nobody ends
    // in a 404 even when a valid phone was sent with it.
    QString target = body.value(QLatin1String("recipient_id")).toString();
    if (target.isEmpty())
        target = body.value(QLatin1String("recipient_phone")).toString();
    if (target.isEmpty())
        target = body.value(QLatin1String("recipient_account")).toString();
    const std::optional<User> recipient = findRecipient(target);
    if (!recipient)
        throw refusal(404, QStringLiteral("Destinataire introuvable."), QStringLiteral("recipient_not_found"));
    if (recipient->id == caller.user.id)
        throw refusal(400, QStringLiteral("Vous ne pouvez pas vous envoyer de l’argent."), QStringLiteral("self_transfer"));
    // Transfers cost nothing, yet the fee is stored and shown like the others: transfer() debits
    // the fee it reads from the quote, so a value set here carries through to the execution.
    const qint64 fee = 0;
    const QString quoteId = newId();
    const QString expires = expiry(quoteMinutes);
    // The row fixes amount, fee, currency and recipient for the later transfer, which looks it up
    // by id, user and kind. The kind keeps an exchange from consuming a transfer quote.
    store_.exec(QStringLiteral("INSERT INTO quotes (id, user_id, kind, currency, amount_units, fee_units, recipient_id,"
                               " source_account_id, recipient_account_id, created_at, expires_at)"
                               " VALUES (?, ?, 'transfer', ?, ?, ?, ?, ?, ?, ?, ?)"),
                {quoteId, caller.user.id, currency, amount, fee, recipient->id, caller.user.accountId, recipient->accountId,
                 SandboxStore::now(), expires});
    // The balance is only reported. A quote reserves no money and is issued even when funds are
    // short, so transfer() checks the balance again.
    const qint64 available = balanceUnits(caller.user.accountId, currency);
    return SandboxReply::ok({
        {QStringLiteral("quote_id"), quoteId},
        {QStringLiteral("amount"), SandboxMoney::text(amount)},
        {QStringLiteral("fee"), SandboxMoney::text(fee)},
        {QStringLiteral("total_debited"), SandboxMoney::text(amount + fee)},
        {QStringLiteral("currency"), currency},
        {QStringLiteral("to_currency"), currency},
        {QStringLiteral("recipient"), publicUser(*recipient)},
        {QStringLiteral("recipient_name"), recipient->name()},
        {QStringLiteral("recipient_id"), recipient->id},
        {QStringLiteral("recipient_account_id"), recipient->accountId},
        {QStringLiteral("source_account_id"), caller.user.accountId},
        {QStringLiteral("sufficient_balance"), available >= amount + fee},
        {QStringLiteral("expires_at"), expires},
    });
}

// Prices a change between the caller's own two currencies and stores the result, so exchange()
// applies these figures rather than computing them again.
SandboxReply SandboxService::exchangeQuote(const Caller &caller, const QJsonObject &body)
{
    const qint64 amount = requireAmount(body.value(QLatin1String("amount")));
    const QString from = requireCurrency(body.value(QLatin1String("from_currency")));
    const QString to = requireCurrency(body.value(QLatin1String("to_currency")));
    if (from == to)
        throw refusal(400, QStringLiteral("Choisissez deux devises différentes."), QStringLiteral("same_currency"));
    // Integer division drops the remainder, so the fee rounds down: 12,345 units give a fee of 123
    // and a total debit of 12,468. Below 100 units the fee is 0.
    const qint64 fee = amount / 100; // 1 %
    // The fee comes on top of the amount, so the full amount is converted. Any source currency
    // other than USD is treated as CDF and divided, dropping the remainder.
    const qint64 converted = from == u"USD" ? amount * usdToCdf : amount / usdToCdf;
    const QString quoteId = newId();
    const QString expires = expiry(quoteMinutes);
    store_.exec(QStringLiteral("INSERT INTO quotes (id, user_id, kind, currency, amount_units, fee_units, source_account_id,"
                               " to_currency, converted_units, created_at, expires_at)"
                               " VALUES (?, ?, 'exchange', ?, ?, ?, ?, ?, ?, ?, ?)"),
                {quoteId, caller.user.id, from, amount, fee, caller.user.accountId, to, converted, SandboxStore::now(), expires});
    // The rate is given as CDF for one USD in both directions. It is a whole number, hence the
    // multiplication by unitsPerWhole before it is formatted as an amount in units.
    return SandboxReply::ok({
        {QStringLiteral("quote_id"), quoteId},
        {QStringLiteral("amount"), SandboxMoney::text(amount)},
        {QStringLiteral("fee"), SandboxMoney::text(fee)},
        {QStringLiteral("total_debited"), SandboxMoney::text(amount + fee)},
        {QStringLiteral("from_currency"), from},
        {QStringLiteral("to_currency"), to},
        {QStringLiteral("rate"), SandboxMoney::text(usdToCdf * SandboxMoney::unitsPerWhole)},
        {QStringLiteral("rate_description"), QStringLiteral("1 USD = %1 CDF").arg(usdToCdf)},
        {QStringLiteral("converted"), SandboxMoney::text(converted)},
        {QStringLiteral("source_account_id"), caller.user.accountId},
        {QStringLiteral("expires_at"), expires},
    });
}

// ---- idempotent execution

SandboxReply SandboxService::once(const Caller &caller, const QString &kind, const QJsonObject &body, const QString &pinKey,
                                  const Execution &execute)
{
    // Runs execute at most once for a key already recorded for this user, in this order: check the
    // key, check the PIN, look for a stored outcome, then execute and store the reply. A refusal
    // thrown before the execution starts is not recorded.
    const QJsonValue key = body.value(QLatin1String("idempotency_key"));
    // The length may be 16 to 128 inclusive, counted in UTF-16 units as QString does.
    if (!key.isString() || key.toString().size() < 16 || key.toString().size() > 128)
        throw refusal(400, QStringLiteral("Clé d’idempotence manquante ou invalide."), QStringLiteral("idempotency_key_required"));
    // The PIN is checked at every sending, a repeated one included; a wrong
    // PIN leaves nothing behind, so the same key may be sent again.
    requirePin(caller.user, body.value(pinKey), 403);
    const QString print = fingerprint(body);
    // Keys belong to a user: the same key sent by two users names two independent requests.
    QSqlQuery known = store_.exec(QStringLiteral("SELECT kind, fingerprint, state, response_status, response FROM intents"
                                                 " WHERE user_id = ? AND key = ?"),
                                  {caller.user.id, key.toString()});
    if (known.next()) {
        // This test must come before the comparison below. A cancelled row has an empty
        // fingerprint and a kind supplied by the client, so it would otherwise be reported as a
        // reused key.
        if (known.value(2).toString() == u"cancelled")
            throw refusal(409, QStringLiteral("Cette demande a été annulée ; elle ne sera pas exécutée."),
                          QStringLiteral("financial_intent_cancelled"));
        if (known.value(0).toString() != kind || known.value(1).toString() != print)
            throw refusal(409, QStringLiteral("Cette clé d’idempotence a déjà servi pour une autre demande."),
                          QStringLiteral("idempotency_key_reused"));
        // Only the first eight characters of the key go to the console.
        console_(QStringLiteral("Demande %1… déjà traitée : réponse rejouée.").arg(key.toString().left(8)));
        // Rejected requests are replayed like completed ones. A transfer refused for lack of funds
        // gets the same 422 under its key even after the balance has grown; a new attempt needs a
        // new key.
        SandboxReply replayed;
        replayed.status = known.value(3).toInt();
        replayed.body = QJsonDocument::fromJson(known.value(4).toByteArray()).object();
        return replayed;
    }

    // The optional lets the transaction be ended and replaced in the middle of the function, which
    // a plain local object would not allow.
    std::optional<SandboxTransaction> transaction;
    transaction.emplace(store_);
    SandboxReply reply;
    // Only business refusals become replies. A SandboxStoreError passes through, the transaction's
    // destructor rolls back and no intent is written, so the same key can be sent again.
    try {
        reply = execute();
    } catch (const SandboxRefusal &refused) {
        reply = refused.reply;
    }
    const bool completed = reply.status >= 200 && reply.status < 300;
    // The test covers a non-2xx reply that execute returned as well as one it threw. For example,
    // transfer() deletes its quote before checking the balance: on a 422 this rollback brings the
    // quote back, and it can serve under a new key until it expires.
    if (!completed) {
        // Keep nothing the execution may have begun, but remember the
        // definitive refusal under its key.
        transaction.reset();
        transaction.emplace(store_);
    }
    // On success this row shares the transaction of the balance changes, so the money and the
    // remembered answer are kept or lost together. The response is stored as JSON text, which the
    // replay above and intentStatus() parse back.
    store_.exec(QStringLiteral("INSERT INTO intents (user_id, key, kind, fingerprint, state, response_status, response, created_at)"
                               " VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                {caller.user.id, key.toString(), kind, print, completed ? QStringLiteral("completed") : QStringLiteral("rejected"),
                 reply.status, QString::fromUtf8(QJsonDocument(reply.body).toJson(QJsonDocument::Compact)), SandboxStore::now()});
    // Without this call the destructor would undo both the execution and its intent.
    transaction->commit();
    return reply;
}

// Executes a transfer from a stored quote or, off the money path and without a quote_id, directly
// from the fields of the body. Both ways meet at the recipient check and share the rest.
SandboxReply SandboxService::transfer(const Caller &caller, const QJsonObject &body, bool moneyPath)
{
    // Capturing by reference works because once() calls the lambda before it returns. Refusals
    // thrown inside are caught there and recorded under the key.
    return once(caller, QStringLiteral("transfer"), body, QStringLiteral("transaction_pin"), [&]() -> SandboxReply {
        qint64 amount = 0;
        qint64 fee = 0;
        QString currency;
        std::optional<User> recipient;
        const QString quoteId = body.value(QLatin1String("quote_id")).toString();
        // The money path enters this branch even with an empty quote_id; the lookup then finds
        // nothing and answers 409, so a quote is mandatory there.
        if (moneyPath || !quoteId.isEmpty()) {
            if (moneyPath && body.value(QLatin1String("source_account_id")).toString() != caller.user.accountId)
                throw refusal(403, QStringLiteral("Ce compte n’est pas accessible avec cette session."), QStringLiteral("account_forbidden"));
            // A quote of another user, of the wrong kind, already used or expired gets the same
            // 409. The comparison is strict: a quote expiring exactly now is refused.
            QSqlQuery quote = store_.exec(QStringLiteral("SELECT currency, amount_units, fee_units, recipient_id FROM quotes"
                                                         " WHERE id = ? AND user_id = ? AND kind = 'transfer' AND expires_at > ?"),
                                          {quoteId, caller.user.id, SandboxStore::now()});
            if (!quote.next())
                throw refusal(409, QStringLiteral("Le devis a expiré ou a déjà servi. Demandez un nouveau devis."),
                              QStringLiteral("quote_expired"));
            currency = quote.value(0).toString();
            amount = quote.value(1).toLongLong();
            fee = quote.value(2).toLongLong();
            recipient = userById(quote.value(3).toString());
            // The amount is optional beside a quote, but if sent it must equal the quoted one.
            // Currency, fee and recipient are taken from the quote.
            if (body.contains(QLatin1String("amount")) && SandboxMoney::parse(body.value(QLatin1String("amount"))) != amount)
                throw refusal(409, QStringLiteral("Le montant ne correspond pas au devis."), QStringLiteral("quote_mismatch"));
            // Deleting the row makes the quote single-use. The deletion belongs to the transaction
            // of once(), so a refusal further down restores it.
            store_.exec(QStringLiteral("DELETE FROM quotes WHERE id = ?"), {quoteId});
        } else {
            // A direct transfer keeps the fee at 0 and finds its recipient by id first, then by
            // phone.
            amount = requireAmount(body.value(QLatin1String("amount")));
            currency = requireCurrency(body.value(QLatin1String("currency")));
            QString target = body.value(QLatin1String("recipient_id")).toString();
            if (target.isEmpty())
                target = body.value(QLatin1String("recipient_phone")).toString();
            recipient = findRecipient(target);
        }
        // Checked for both branches: the user recorded in a quote is looked up again at execution
        // and may yield nothing.
        if (!recipient)
            throw refusal(404, QStringLiteral("Destinataire introuvable."), QStringLiteral("recipient_not_found"));
        if (recipient->id == caller.user.id)
            throw refusal(400, QStringLiteral("Vous ne pouvez pas vous envoyer de l’argent."), QStringLiteral("self_transfer"));
        // The fee counts too: with 5,000 units and a fee of 50, a balance of 5,000 is refused and
        // 5,050 is just enough.
        if (balanceUnits(caller.user.accountId, currency) < amount + fee)
            throw refusal(422, QStringLiteral("Solde insuffisant pour ce transfert."), QStringLiteral("insufficient_funds"));

        const QString operation = newId();
        const QString reference = newReference();
        // One timestamp serves the operation and both entries, so the two sides show the same
        // moment.
        const QString at = SandboxStore::now();
        // A longer note is cut to 200 characters rather than refused.
        const QString note = body.value(QLatin1String("note")).toString().left(200);
        // The sender loses amount plus fee while the recipient gains the amount alone; no account
        // is credited with the fee here.
        addToBalance(caller.user.accountId, currency, -(amount + fee));
        addToBalance(recipient->accountId, currency, amount);
        store_.exec(QStringLiteral("INSERT INTO operations (id, reference, kind, status, source_user_id, recipient_user_id,"
                                   " source_account_id, recipient_account_id, currency, amount_units, fee_units, note, created_at)"
                                   " VALUES (?, ?, 'transfer', 'completed', ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                    {operation, reference, caller.user.id, recipient->id, caller.user.accountId, recipient->accountId,
                     currency, amount, fee, note, at});
        // Entries hold positive amounts, and entry_type gives the direction. The debit includes
        // the fee, so it equals what left the balance.
        const QString insertEntry = QStringLiteral(
            "INSERT INTO entries (id, operation_id, user_id, entry_type, amount_units, currency, description,"
            " counterparty_user_id, created_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)");
        store_.exec(insertEntry, {newId(), operation, caller.user.id, QStringLiteral("debit"), amount + fee, currency,
                                  QStringLiteral("Transfert envoyé — %1").arg(recipient->name()), recipient->id, at});
        store_.exec(insertEntry, {newId(), operation, recipient->id, QStringLiteral("credit"), amount, currency,
                                  QStringLiteral("Transfert reçu — %1").arg(caller.user.name()), caller.user.id, at});
        notify(recipient->id, QStringLiteral("transfer_received"), QStringLiteral("Transfert reçu"),
               QStringLiteral("Vous avez reçu %1 %2 de %3.").arg(SandboxMoney::text(amount), currency, caller.user.name()));
        console_(QStringLiteral("Transfert %1 : %2 %3 de %4 vers %5")
                     .arg(reference, SandboxMoney::text(amount), currency, caller.user.email, recipient->email));

        // Read back from the operations row, so this must come after its insertion; the open
        // transaction sees its own writes.
        const QJsonObject receipt = operationReceipt(operation);
        // new_balance is queried after the debit, in the currency sent, and concerns the caller
        // alone.
        QJsonObject answer{
            {QStringLiteral("success"), true},
            {QStringLiteral("message"), QStringLiteral("Transfert effectué.")},
            {QStringLiteral("operation_id"), operation},
            {QStringLiteral("reference"), reference},
            {QStringLiteral("new_balance"), SandboxMoney::text(balanceUnits(caller.user.accountId, currency))},
        };
        // The same receipt goes under "data" on the money path and under "receipt" elsewhere.
        answer.insert(moneyPath ? QStringLiteral("data") : QStringLiteral("receipt"), receipt);
        return SandboxReply::ok(answer);
    });
}

// Applies an exchange quote to the caller's two balances. Unlike transfer(), it has no direct
// form: a missing quote_id ends in the 409 below on either path.
SandboxReply SandboxService::exchange(const Caller &caller, const QJsonObject &body, bool moneyPath)
{
    return once(caller, QStringLiteral("exchange"), body, QStringLiteral("transaction_pin"), [&]() -> SandboxReply {
        if (moneyPath && body.value(QLatin1String("source_account_id")).toString() != caller.user.accountId)
            throw refusal(403, QStringLiteral("Ce compte n’est pas accessible avec cette session."), QStringLiteral("account_forbidden"));
        const QString quoteId = body.value(QLatin1String("quote_id")).toString();
        QSqlQuery quote = store_.exec(QStringLiteral("SELECT currency, amount_units, fee_units, to_currency, converted_units"
                                                     " FROM quotes WHERE id = ? AND user_id = ? AND kind = 'exchange'"
                                                     " AND expires_at > ?"),
                                      {quoteId, caller.user.id, SandboxStore::now()});
        if (!quote.next())
            throw refusal(409, QStringLiteral("Le devis a expiré ou a déjà servi. Demandez un nouveau devis."),
                          QStringLiteral("quote_expired"));
        // Both currencies, the fee and the converted sum come from the quote, so the client gets
        // the figures it was shown.
        const QString from = quote.value(0).toString();
        const qint64 amount = quote.value(1).toLongLong();
        const qint64 fee = quote.value(2).toLongLong();
        const QString to = quote.value(3).toString();
        const qint64 converted = quote.value(4).toLongLong();
        // The source currency must cover the fee as well, since the fee is taken on top of the
        // converted amount.
        if (balanceUnits(caller.user.accountId, from) < amount + fee)
            throw refusal(422, QStringLiteral("Solde insuffisant pour ce change."), QStringLiteral("insufficient_funds"));
        store_.exec(QStringLiteral("DELETE FROM quotes WHERE id = ?"), {quoteId});
        const QString operation = newId();
        const QString reference = newReference();
        const QString at = SandboxStore::now();
        // One account, two currencies: for 10,000 units and a fee of 100, the source balance drops
        // by 10,100 and the other gains the sum converted from 10,000.
        addToBalance(caller.user.accountId, from, -(amount + fee));
        addToBalance(caller.user.accountId, to, converted);
        // The caller stands on both sides, so receipt() finds the operation by either user column.
        // The row records the source currency and amount; the converted sum is kept in the credit
        // entry.
        store_.exec(QStringLiteral("INSERT INTO operations (id, reference, kind, status, source_user_id, recipient_user_id,"
                                   " source_account_id, recipient_account_id, currency, amount_units, fee_units, note, created_at)"
                                   " VALUES (?, ?, 'exchange', 'completed', ?, ?, ?, ?, ?, ?, ?, '', ?)"),
                    {operation, reference, caller.user.id, caller.user.id, caller.user.accountId, caller.user.accountId,
                     from, amount, fee, at});
        const QString insertEntry = QStringLiteral(
            "INSERT INTO entries (id, operation_id, user_id, entry_type, amount_units, currency, description, created_at)"
            " VALUES (?, ?, ?, ?, ?, ?, ?, ?)");
        store_.exec(insertEntry, {newId(), operation, caller.user.id, QStringLiteral("debit"), amount + fee, from,
                                  QStringLiteral("Change %1 vers %2").arg(from, to), at});
        store_.exec(insertEntry, {newId(), operation, caller.user.id, QStringLiteral("credit"), converted, to,
                                  QStringLiteral("Change %1 vers %2").arg(from, to), at});
        // Built from the local values rather than through operationReceipt(), because the
        // operations row holds neither the target currency nor the converted sum.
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
        // The receipt fields sit at the top level on both paths, and the money path repeats them
        // under "data". That copy lacks success and message, which are added to answer alone.
        QJsonObject answer = receipt;
        answer.insert(QStringLiteral("success"), true);
        answer.insert(QStringLiteral("message"), QStringLiteral("Change effectué."));
        if (moneyPath)
            answer.insert(QStringLiteral("data"), receipt);
        return SandboxReply::ok(answer);
    });
}

// Builds a receipt for an operation id, or an empty object when there is none. It does not check
// who is asking: receipt() does so before calling, and transfer() passes the operation it has just
// written.
QJsonObject SandboxService::operationReceipt(const QString &operationId)
{
    // The values below are read by position, so a change to this column list must be matched
    // there.
    QSqlQuery query = store_.exec(QStringLiteral("SELECT id, reference, kind, status, source_user_id, recipient_user_id,"
                                                 " source_account_id, recipient_account_id, currency, amount_units,"
                                                 " fee_units, note, created_at FROM operations WHERE id = ?"),
                                  {operationId});
    if (!query.next())
        return {};
    const qint64 amount = query.value(9).toLongLong();
    const qint64 fee = query.value(10).toLongLong();
    QJsonObject receipt{
        {QStringLiteral("operation_id"), query.value(0).toString()},
        {QStringLiteral("reference"), query.value(1).toString()},
        {QStringLiteral("kind"), query.value(2).toString()},
        {QStringLiteral("status"), query.value(3).toString()},
        {QStringLiteral("source_account_id"), query.value(6).toString()},
        {QStringLiteral("recipient_account_id"), query.value(7).toString()},
        {QStringLiteral("currency"), query.value(8).toString()},
        {QStringLiteral("to_currency"), query.value(8).toString()},
        {QStringLiteral("amount"), SandboxMoney::text(amount)},
        {QStringLiteral("fee"), SandboxMoney::text(fee)},
        {QStringLiteral("total_debited"), SandboxMoney::text(amount + fee)},
        {QStringLiteral("note"), query.value(11).toString()},
        {QStringLiteral("created_at"), query.value(12).toString()},
    };
    // A user who can't be found leaves the key out of the receipt instead of giving it a null
    // value.
    if (const std::optional<User> sender = userById(query.value(4).toString()))
        receipt.insert(QStringLiteral("sender"), publicUser(*sender));
    if (const std::optional<User> recipient = userById(query.value(5).toString())) {
        receipt.insert(QStringLiteral("recipient"), publicUser(*recipient));
        receipt.insert(QStringLiteral("recipient_name"), recipient->name());
    }
    return receipt;
}

// Finds an operation by id, by reference or by both, for a user who took part in it. Refusals are
// returned here, not thrown.
SandboxReply SandboxService::receipt(const SandboxRequest &request, const Caller &caller)
{
    const QString operationId = request.queryValue(QStringLiteral("operation_id"));
    const QString reference = request.queryValue(QStringLiteral("reference"));
    // Two empty strings would switch off both filters of the query below and leave only the user
    // condition.
    if (operationId.isEmpty() && reference.isEmpty())
        return SandboxReply::refusal(400, QStringLiteral("Indiquez l’opération ou sa référence."), QStringLiteral("invalid_request"));
    // A filter bound to an empty string accepts all rows, which is why each value is bound twice.
    // With an empty id and a reference, the reference alone selects; with both given, one
    // operation must match both. An operation between other users gives the same 404 as an unknown
    // one.
    const QVariant id = store_.scalar(
        QStringLiteral("SELECT id FROM operations WHERE (? = '' OR id = ?) AND (? = '' OR reference = ?)"
                       " AND (source_user_id = ? OR recipient_user_id = ?)"),
        {operationId, operationId, reference, reference, caller.user.id, caller.user.id});
    if (!id.isValid())
        return SandboxReply::refusal(404, QStringLiteral("Reçu introuvable."), QStringLiteral("receipt_not_found"));
    const QJsonObject found = operationReceipt(id.toString());
    return SandboxReply::ok({{QStringLiteral("receipt"), found},
                             {QStringLiteral("operation_id"), found.value(QLatin1String("operation_id"))},
                             {QStringLiteral("reference"), found.value(QLatin1String("reference"))}});
}

// ---- intents

SandboxReply SandboxService::intentStatus(const Caller &caller, const QString &key)
{
    QSqlQuery known = store_.exec(QStringLiteral("SELECT kind, state, response_status, response FROM intents WHERE user_id = ? AND key = ?"),
                                  {caller.user.id, key});
    // An unknown key is not definitive: the request may still arrive and be executed. The three
    // recorded states, completed, rejected and cancelled, are final.
    if (!known.next())
        return SandboxReply::ok({{QStringLiteral("status"), QStringLiteral("not_found")}, {QStringLiteral("definitive"), false}});
    const QString state = known.value(1).toString();
    QJsonObject answer{{QStringLiteral("status"), state}, {QStringLiteral("definitive"), true},
                       {QStringLiteral("kind"), known.value(0).toString()}};
    // A cancelled intent was closed without being executed, so it has no stored response to show.
    if (state != u"cancelled") {
        answer.insert(QStringLiteral("response"), QJsonDocument::fromJson(known.value(3).toByteArray()).object());
        answer.insert(QStringLiteral("response_status"), known.value(2).toInt());
    }
    return SandboxReply::ok(answer);
}

// Closes an unused key and answers with the state the key then has. The reply is a success even if
// nothing was cancelled, so the client must read "status" to learn whether the request had already
// been completed or rejected.
SandboxReply SandboxService::intentCancel(const Caller &caller, const QString &key, const QJsonObject &body)
{
    requirePin(caller.user, body.value(QLatin1String("transaction_pin")), 403);
    // An existing row is left as it is, so cancelling can't undo an execution, and cancelling
    // twice gives the same answer.
    if (!store_.scalar(QStringLiteral("SELECT state FROM intents WHERE user_id = ? AND key = ?"), {caller.user.id, key}).isValid()) {
        // Never executed: the key is closed, so a late sending does nothing.
        store_.exec(QStringLiteral("INSERT INTO intents (user_id, key, kind, fingerprint, state, created_at)"
                                   " VALUES (?, ?, ?, '', 'cancelled', ?)"),
                    {caller.user.id, key, body.value(QLatin1String("kind")).toString().left(64), SandboxStore::now()});
    }
    return intentStatus(caller, key);
}
