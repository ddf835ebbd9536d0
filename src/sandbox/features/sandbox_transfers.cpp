// Transfers between demo users: the quote, the transfer run once per
// idempotency key (on the wallet path and the money-account path), its
// receipt, its quick cancellation by the payer, and the follow-up of an
// operation by its key (its status, and the cancellation of one never
// carried out).

#include "sandbox_feature.h"
#include "sandbox_handlers.h"

#include "sandbox_money.h"
#include "sandbox_store.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSqlQuery>
#include <QUuid>

namespace {

using namespace SandboxHandlers;

// Declared ahead of its body because transfer, which comes first, answers with the receipt of the
// operation it has just recorded. The receipt route uses the same builder, so both replies start
// from the same stored fields.
QJsonObject operationReceipt(SandboxContext &c, const QString &operationId);

// ---- quotes

// Bintou's identity is verified at level 1 only: a transfer above
// 1 000 USD asks for level 2, refused with what the client's identity sheet
// explains.
void requireIdentityLevelFor(const SandboxCaller &caller, qint64 amount, const QString &currency)
{
    // Three ways to pass without a check: another user, a currency other than USD, or an amount up
    // to and including the limit. Amounts are in units, hence the multiplication: exactly 1 000
    // USD passes, and one unit more is refused.
    if (caller.user.id != SandboxStore::demoUser(u"bintou").id || currency != u"USD"
        || amount <= 1000 * SandboxMoney::unitsPerWhole)
        return;
    // The refusal is built first and thrown afterwards, so that the structured kyc_data can be
    // added to its body beside the message and the code.
    SandboxRefusal refused = refusal(403, QStringLiteral("Votre niveau de vérification d’identité ne permet pas ce montant."),
                                     QStringLiteral("kyc_insufficient"));
    refused.reply.body.insert(QStringLiteral("kyc_data"),
                              QJsonObject{{QStringLiteral("kyc_level"), 1},
                                          {QStringLiteral("required_level"), 2},
                                          {QStringLiteral("tier_code"), QStringLiteral("diamond")},
                                          {QStringLiteral("missing_fields"),
                                           QJsonArray{QStringLiteral("Photo de la pièce d’identité"),
                                                      QStringLiteral("Selfie de vérification")}}});
    throw refused;
}

// Checks the request, stores a quote row and returns its id with the figures to review. No money
// moves and nothing is reserved. transfer later reads currency, amount, fee and recipient back
// from that row, so what the payer reviewed is what gets charged. moneyPath adds the check on the
// source account; the rest is common to both routes.
SandboxReply transferQuote(SandboxContext &c, const SandboxCaller &caller, const QJsonObject &body, bool moneyPath)
{
    const qint64 amount = requireAmount(body.value(QLatin1String("amount")));
    const QString currency = requireCurrency(body.value(QLatin1String("currency")));
    // Needs both values already validated, since the accepted step depends on the currency as well
    // as the amount.
    requireCurrencyStep(amount, currency);
    // The wallet path does not read source_account_id. In both cases the account recorded in the
    // quote is the session user's own, so the field can confirm that account but not choose
    // another.
    if (moneyPath && body.value(QLatin1String("source_account_id")).toString() != caller.user.accountId)
        throw refusal(403, QStringLiteral("Ce compte n’est pas accessible avec cette session."), QStringLiteral("account_forbidden"));
    // The first non-empty field wins, in the order id, phone, account. The text is kept as typed
    // because the answer below depends on how the recipient was named.
    QString target = body.value(QLatin1String("recipient_id")).toString();
    if (target.isEmpty())
        target = body.value(QLatin1String("recipient_phone")).toString();
    if (target.isEmpty())
        target = body.value(QLatin1String("recipient_account")).toString();
    const std::optional<SandboxUser> recipient = c.findRecipient(target);
    if (!recipient)
        throw refusal(404, QStringLiteral("Destinataire introuvable."), QStringLiteral("recipient_not_found"));
    // Compared after the lookup and by user id, so naming yourself by your own phone number or
    // account is caught as well as by your id.
    if (recipient->id == caller.user.id)
        throw refusal(400, QStringLiteral("Vous ne pouvez pas vous envoyer de l’argent."), QStringLiteral("self_transfer"));
    requireIdentityLevelFor(caller, amount, currency);
    // A transfer between wallets is free in the sandbox: the fee grid's
    // transfer rules are seeded inactive to say so.
    const qint64 fee = 0;
    // Id and expiry are held in variables because the stored row and the answer must carry the
    // same values: the client sends this id back to transfer.
    const QString quoteId = newId();
    const QString expires = expiry(quoteMinutes);
    c.store().exec(QStringLiteral("INSERT INTO quotes (id, user_id, kind, currency, amount_units, fee_units, recipient_id,"
                               " source_account_id, recipient_account_id, created_at, expires_at)"
                               " VALUES (?, ?, 'transfer', ?, ?, ?, ?, ?, ?, ?, ?)"),
                {quoteId, caller.user.id, currency, amount, fee, recipient->id, caller.user.accountId, recipient->accountId,
                 SandboxStore::now(), expires});
    // Informative here: a balance that is too low still gets a quote, with sufficient_balance
    // false. With a fee of 0, a balance equal to the amount counts as sufficient. transfer reads
    // the balance again, as it may have changed since.
    const qint64 available = c.balanceUnits(caller.user.accountId, currency);
    // Named by the phone number the person typed: the review shows it.
    QJsonObject recipientShown = SandboxContext::publicUser(*recipient);
    // The phone is added just when the caller already named the recipient by it; otherwise the
    // answer keeps to what publicUser gives.
    if (SandboxContext::namesByPhone(target, *recipient))
        recipientShown.insert(QStringLiteral("phone"), recipient->phone);
    return SandboxReply::ok({
        {QStringLiteral("quote_id"), quoteId},
        {QStringLiteral("amount"), SandboxMoney::text(amount)},
        {QStringLiteral("fee"), SandboxMoney::text(fee)},
        {QStringLiteral("total_debited"), SandboxMoney::text(amount + fee)},
        {QStringLiteral("currency"), currency},
        {QStringLiteral("to_currency"), currency},
        {QStringLiteral("recipient"), recipientShown},
        {QStringLiteral("recipient_name"), recipient->name()},
        {QStringLiteral("recipient_id"), recipient->id},
        {QStringLiteral("recipient_account_id"), recipient->accountId},
        {QStringLiteral("source_account_id"), caller.user.accountId},
        {QStringLiteral("sufficient_balance"), available >= amount + fee},
        {QStringLiteral("expires_at"), expires},
    });
}

// Takes its terms from a stored quote or straight from the body, then runs the same checks, ledger
// move and notification for both. All of it sits inside the callback given to c.once, so a new
// side effect belongs in there too: placed outside, it would escape the once-per-key rule.
SandboxReply transfer(SandboxContext &c, const SandboxCaller &caller, const QJsonObject &body, bool moneyPath)
{
    return c.once(caller, QStringLiteral("transfer"), body, QStringLiteral("transaction_pin"), [&]() -> SandboxReply {
        // Both branches below fill these. The direct branch leaves fee at 0, which is also what
        // transferQuote stores.
        qint64 amount = 0;
        qint64 fee = 0;
        QString currency;
        std::optional<SandboxUser> recipient;
        const QString quoteId = body.value(QLatin1String("quote_id")).toString();
        // The money path goes through a quote even when quote_id is empty: the lookup then finds
        // no matching row and the request is refused. On the wallet path a quote is optional, and
        // without one the body supplies the terms.
        if (moneyPath || !quoteId.isEmpty()) {
            if (moneyPath && body.value(QLatin1String("source_account_id")).toString() != caller.user.accountId)
                throw refusal(403, QStringLiteral("Ce compte n’est pas accessible avec cette session."), QStringLiteral("account_forbidden"));
            // An unknown, expired or already used quote, or one belonging to another user, gives
            // no row and so the same quote_expired answer. The expiry test is done in SQL, so the
            // values written by expiry() must sort in time order against SandboxStore::now().
            QSqlQuery quote = c.store().exec(QStringLiteral("SELECT currency, amount_units, fee_units, recipient_id FROM quotes"
                                                         " WHERE id = ? AND user_id = ? AND kind = 'transfer' AND expires_at > ?"),
                                          {quoteId, caller.user.id, SandboxStore::now()});
            if (!quote.next())
                throw refusal(409, QStringLiteral("Le devis a expiré ou a déjà servi. Demandez un nouveau devis."),
                              QStringLiteral("quote_expired"));
            currency = quote.value(0).toString();
            amount = quote.value(1).toLongLong();
            fee = quote.value(2).toLongLong();
            recipient = c.userById(quote.value(3).toString());
            // The amount may be left out when a quote is used; if present, it has to equal the
            // quoted one. With a quote for 20 and a body saying 25, the request is refused. This
            // comes before the DELETE, so a mismatch does not use up the quote.
            if (body.contains(QLatin1String("amount")) && SandboxMoney::parse(body.value(QLatin1String("amount"))) != amount)
                throw refusal(409, QStringLiteral("Le montant ne correspond pas au devis."), QStringLiteral("quote_mismatch"));
            // Deleting the row is what makes a quote single-use: another request, under a new key,
            // no longer finds it.
            c.store().exec(QStringLiteral("DELETE FROM quotes WHERE id = ?"), {quoteId});
        } else {
            // Without a quote nothing has been validated yet, so the amount, currency and step
            // checks made by transferQuote are repeated here.
            amount = requireAmount(body.value(QLatin1String("amount")));
            currency = requireCurrency(body.value(QLatin1String("currency")));
            requireCurrencyStep(amount, currency);
            QString target = body.value(QLatin1String("recipient_id")).toString();
            if (target.isEmpty())
                target = body.value(QLatin1String("recipient_phone")).toString();
            recipient = c.findRecipient(target);
        }
        // Covers both branches: a quoted recipient that userById no longer finds, and a direct one
        // that findRecipient cannot resolve. Every use of recipient below relies on it.
        if (!recipient)
            throw refusal(404, QStringLiteral("Destinataire introuvable."), QStringLiteral("recipient_not_found"));
        if (recipient->id == caller.user.id)
            throw refusal(400, QStringLiteral("Vous ne pouvez pas vous envoyer de l’argent."), QStringLiteral("self_transfer"));
        // The fee counts towards what must be held. For an amount of 500 units and a fee of 0, a
        // balance of 500 passes and 499 is refused. This has to precede the move, which changes
        // that balance.
        if (c.balanceUnits(caller.user.accountId, currency) < amount + fee)
            throw refusal(422, QStringLiteral("Solde insuffisant pour ce transfert."), QStringLiteral("insufficient_funds"));

        // Each side gets its own wording: the payer's text names the recipient, the recipient's
        // text names the payer. The free note is cut to 200 characters, so a long one is
        // shortened, not refused.
        const SandboxOperation op = SandboxLedger::move(
            c.store(), {.from = caller.user.accountId,
                        .to = recipient->accountId,
                        .currency = currency,
                        .units = amount,
                        .fee = fee,
                        .kind = QStringLiteral("transfer"),
                        .fromText = QStringLiteral("Transfert envoyé — %1").arg(recipient->name()),
                        .toText = QStringLiteral("Transfert reçu — %1").arg(caller.user.name()),
                        .note = body.value(QLatin1String("note")).toString().left(200)});
        const QString &operation = op.id;
        const QString &reference = op.reference;
        // Comes after the move, so a transfer refused by one of the checks above notifies nobody.
        c.notify(recipient->id, QStringLiteral("transfer_received"), QStringLiteral("Transfert reçu"),
               QStringLiteral("Vous avez reçu %1 de %2.").arg(SandboxMoney::shown(amount, currency), caller.user.name()));
        c.console(QStringLiteral("Transfert %1 : %2 de %3 vers %4")
                     .arg(reference, SandboxMoney::shown(amount, currency), caller.user.email, recipient->email));

        // Read back from the operations table, so it shows what was stored, not what was asked. It
        // needs the row to exist already, hence its place after the move.
        const QJsonObject receipt = operationReceipt(c, operation);
        // new_balance is queried while the answer is being built, after the move, so it already
        // reflects the debit.
        QJsonObject answer{
            {QStringLiteral("success"), true},
            {QStringLiteral("message"), QStringLiteral("Transfert effectué.")},
            {QStringLiteral("operation_id"), operation},
            {QStringLiteral("reference"), reference},
            {QStringLiteral("new_balance"), SandboxMoney::text(c.balanceUnits(caller.user.accountId, currency))},
        };
        // Same receipt, different key: clients of the money path read it under data, those of the
        // wallet path under receipt.
        answer.insert(moneyPath ? QStringLiteral("data") : QStringLiteral("receipt"), receipt);
        return SandboxReply::ok(answer);
    });
}

// Builds a receipt from one operation row plus the two users it refers to. It does not look at who
// is asking, so the caller must first establish that the operation concerns the user: transfer
// passes the one it just made, and receipt filters by user in its query.
QJsonObject operationReceipt(SandboxContext &c, const QString &operationId)
{
    // Columns are read by position below: 9 is amount_units and 10 is fee_units. A column inserted
    // in the middle of this list shifts every index after it, so add new ones at the end.
    QSqlQuery query = c.store().exec(QStringLiteral("SELECT id, reference, kind, status, source_user_id, recipient_user_id,"
                                                 " source_account_id, recipient_account_id, currency, amount_units,"
                                                 " fee_units, note, created_at FROM operations WHERE id = ?"),
                                  {operationId});
    // An unknown id gives an empty object, not an error.
    if (!query.next())
        return {};
    const qint64 amount = query.value(9).toLongLong();
    const qint64 fee = query.value(10).toLongLong();
    // The row holds a single currency, so currency and to_currency are the same value. Totals are
    // computed, not stored: an amount of 2500 units with a fee of 0 gives 2500 for both
    // total_debited and total_amount.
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
        // The receipt's total, as the receipt readers name it.
        {QStringLiteral("total_amount"), SandboxMoney::text(amount + fee)},
        {QStringLiteral("note"), query.value(11).toString()},
        {QStringLiteral("created_at"), query.value(12).toString()},
    };
    // A party that userById does not find is left out, and the rest of the receipt still stands.
    // Readers must therefore accept a receipt without sender, recipient or recipient_name.
    if (const std::optional<SandboxUser> sender = c.userById(query.value(4).toString()))
        receipt.insert(QStringLiteral("sender"), SandboxContext::publicUser(*sender));
    if (const std::optional<SandboxUser> recipient = c.userById(query.value(5).toString())) {
        receipt.insert(QStringLiteral("recipient"), SandboxContext::publicUser(*recipient));
        receipt.insert(QStringLiteral("recipient_name"), recipient->name());
    }
    return receipt;
}

// Finds an operation by id, by reference or by both, for its payer or its recipient. Unlike the
// receipt inside transfer's answer, this one also passes through the receiptFields hooks of the
// registered features.
SandboxReply receipt(SandboxContext &c, const SandboxRequest &request, const SandboxCaller &caller)
{
    const QString operationId = request.queryValue(QStringLiteral("operation_id"));
    const QString reference = request.queryValue(QStringLiteral("reference"));
    if (operationId.isEmpty() && reference.isEmpty())
        return SandboxReply::refusal(400, QStringLiteral("Indiquez l’opération ou sa référence."), QStringLiteral("invalid_request"));
    // Each identifier is bound twice: once for the comparison with '' that switches its condition
    // off, once for the match itself. When both are given, both must match the same row. The bound
    // values have to follow the order of the question marks.
    const QVariant id = c.store().scalar(
        QStringLiteral("SELECT id FROM operations WHERE (? = '' OR id = ?) AND (? = '' OR reference = ?)"
                       " AND (source_user_id = ? OR recipient_user_id = ?)"),
        {operationId, operationId, reference, reference, caller.user.id, caller.user.id});
    // An operation between other users is answered exactly like one that does not exist.
    if (!id.isValid())
        return SandboxReply::refusal(404, QStringLiteral("Reçu introuvable."), QStringLiteral("receipt_not_found"));
    QJsonObject found = operationReceipt(c, id.toString());
    // The hook is optional, so it is tested before the call. The hooks run on the finished base
    // receipt, which lets them rely on its fields being there.
    for (const SandboxFeature *feature : SandboxFeatures::all()) {
        if (feature->receiptFields)
            feature->receiptFields(c.store(), caller.user.id, found);
    }
    return SandboxReply::ok({{QStringLiteral("receipt"), found},
                             {QStringLiteral("operation_id"), found.value(QLatin1String("operation_id"))},
                             {QStringLiteral("reference"), found.value(QLatin1String("reference"))}});
}

// ---- quick cancellation

// A transfer's payer takes it back within ten minutes of it, while its
// recipient still holds the amount: the amount goes back to the payer's
// account and the transfer reads cancelled.
constexpr qint64 quickCancelSeconds = 11 * 60;

// Undoes a transfer by recording a second operation in the opposite direction, then marking the
// first as cancelled. The original row is kept. The refusals all come before the move, so a
// refused request leaves both balances as they were.
SandboxReply cancelTransfer(SandboxContext &c, const SandboxCaller &caller, const QJsonObject &body)
{
    return c.once(caller, QStringLiteral("transfer_cancel"), body, QStringLiteral("transaction_pin"), [&]() -> SandboxReply {
        // A payer with no PIN cancels on the session alone.
        const QVariant pinSet = c.store().scalar(QStringLiteral("SELECT pin_hash FROM users WHERE id = ?"), {caller.user.id});
        // Both tests matter: an invalid value means no row came back, a null one means the user
        // has no PIN stored. When a PIN exists it is checked before the transfer is looked up, so
        // a wrong one reveals nothing about the operation.
        if (pinSet.isValid() && !pinSet.isNull())
            c.requirePin(caller.user, body.value(QLatin1String("transaction_pin")));
        const QString operationId = body.value(QLatin1String("operation_id")).toString();
        const QString reference = body.value(QLatin1String("reference")).toString();
        if (operationId.isEmpty() && reference.isEmpty())
            throw refusal(400, QStringLiteral("Indiquez l’opération ou sa référence."), QStringLiteral("invalid_request"));
        // The last two conditions limit this to transfers the caller paid for: a recipient gets
        // transfer_not_found, and so does a request naming an operation of kind
        // transfer_cancellation, which keeps a cancellation from being cancelled in turn.
        QSqlQuery q = c.store().exec(QStringLiteral("SELECT id, reference, status, recipient_user_id, source_account_id,"
                                                    " recipient_account_id, currency, amount_units, created_at FROM operations"
                                                    " WHERE (? = '' OR id = ?) AND (? = '' OR reference = ?)"
                                                    " AND kind = 'transfer' AND source_user_id = ?"),
                                     {operationId, operationId, reference, reference, caller.user.id});
        if (!q.next())
            throw refusal(404, QStringLiteral("Transfert introuvable."), QStringLiteral("transfer_not_found"));
        const QString id = q.value(0).toString();
        const QString ref = q.value(1).toString();
        const QString payer = q.value(4).toString();
        const QString payee = q.value(5).toString();
        const QString currency = q.value(6).toString();
        const qint64 units = q.value(7).toLongLong();
        const QDateTime made = QDateTime::fromString(q.value(8).toString(), Qt::ISODateWithMs);
        // Completed is the one status accepted. The UPDATE below changes it, so a second
        // cancellation under a different key stops here instead of moving the money twice.
        if (q.value(2).toString() != u"completed")
            throw refusal(409, QStringLiteral("Ce transfert a déjà été annulé."), QStringLiteral("already_cancelled"));
        // A stored date that does not parse is refused like one that is too old, since its age
        // cannot be measured.
        if (!made.isValid() || made.secsTo(QDateTime::currentDateTimeUtc()) >= quickCancelSeconds)
            throw refusal(409, QStringLiteral("Le délai d’annulation rapide de ce transfert est dépassé."),
                          QStringLiteral("cancellation_window_closed"));
        // All or nothing: if 40 was sent and the recipient holds 39 in that currency, the
        // cancellation is refused and no part is returned. Money the recipient received from
        // elsewhere counts, as only the balance is compared.
        if (c.balanceUnits(payee, currency) < units)
            throw refusal(422, QStringLiteral("Le destinataire ne détient plus ce montant : le transfert ne peut pas être annulé."),
                          QStringLiteral("recipient_balance_insufficient"));
        const std::optional<SandboxUser> recipient = c.userById(q.value(3).toString());
        // Payer and payee swap places relative to the transfer. Only the amount is moved: both
        // ways of starting a transfer here set a fee of 0, so that is all the payer was charged.
        // If the recipient's user is not found, the payer's text falls back to the transfer's
        // reference.
        const SandboxOperation op = SandboxLedger::move(
            c.store(), {.from = payee,
                        .to = payer,
                        .currency = currency,
                        .units = units,
                        .kind = QStringLiteral("transfer_cancellation"),
                        .fromText = QStringLiteral("Transfert annulé par %1").arg(caller.user.name()),
                        .toText = QStringLiteral("Transfert annulé — %1").arg(recipient ? recipient->name() : ref),
                        .note = body.value(QLatin1String("reason")).toString().left(200)});
        // Touches the original row, not the new one. Receipts read status from it, so the transfer
        // shows as cancelled from then on.
        c.store().exec(QStringLiteral("UPDATE operations SET status = 'cancelled' WHERE id = ?"), {id});
        if (recipient)
            c.notify(recipient->id, QStringLiteral("transfer_cancelled"), QStringLiteral("Transfert annulé"),
                     QStringLiteral("%1 a annulé son transfert de %2.").arg(caller.user.name(), SandboxMoney::shown(units, currency)));
        // Two operations are named: operation_id and reference belong to the refund,
        // cancelled_operation_id to the transfer it undoes.
        QJsonObject answer{
            {QStringLiteral("success"), true},
            {QStringLiteral("message"), QStringLiteral("Transfert annulé et montant remboursé.")},
            {QStringLiteral("operation_id"), op.id},
            {QStringLiteral("reference"), op.reference},
            {QStringLiteral("cancelled_operation_id"), id},
            {QStringLiteral("amount"), SandboxMoney::text(units)},
            {QStringLiteral("fee"), SandboxMoney::text(0)},
            {QStringLiteral("currency"), currency},
            {QStringLiteral("created_at"), SandboxStore::now()},
            {QStringLiteral("new_balance"), SandboxMoney::text(c.balanceUnits(payer, currency))},
        };
        return SandboxReply::ok(answer);
    });
}

// ---- intents

SandboxReply intentStatus(SandboxContext &c, const SandboxCaller &caller, const QString &key)
{
    // Keys are looked up per user, so a key sent by someone else reads as not_found.
    QSqlQuery known = c.store().exec(QStringLiteral("SELECT kind, state, response_status, response FROM intents WHERE user_id = ? AND key = ?"),
                                  {caller.user.id, key});
    // Not definitive because the request carrying this key may still arrive and run. It is a
    // normal reply, not a 404, so the client can tell an unknown key from a failed call.
    if (!known.next())
        return SandboxReply::ok({{QStringLiteral("status"), QStringLiteral("not_found")}, {QStringLiteral("definitive"), false}});
    const QString state = known.value(1).toString();
    QJsonObject answer{{QStringLiteral("status"), state}, {QStringLiteral("definitive"), true},
                       {QStringLiteral("kind"), known.value(0).toString()}};
    // A key closed by intentCancel has no stored response, so the two fields are left out. For
    // other states the response is replayed from its stored JSON; text that does not parse gives
    // an empty object.
    if (state != u"cancelled") {
        answer.insert(QStringLiteral("response"), QJsonDocument::fromJson(known.value(3).toByteArray()).object());
        answer.insert(QStringLiteral("response_status"), known.value(2).toInt());
    }
    return SandboxReply::ok(answer);
}

// Closes a key that has no row yet and leaves an existing one untouched. It does not reverse a
// transfer that went through: the client then gets that transfer's stored outcome, and taking the
// money back is cancelTransfer's work.
SandboxReply intentCancel(SandboxContext &c, const SandboxCaller &caller, const QString &key, const QJsonObject &body)
{
    // Checked before the table is read or written, so a key cannot be closed without passing it.
    c.requirePin(caller.user, body.value(QLatin1String("transaction_pin")), 403);
    if (!c.store().scalar(QStringLiteral("SELECT state FROM intents WHERE user_id = ? AND key = ?"), {caller.user.id, key}).isValid()) {
        // Never executed: the key is closed, so a late sending does nothing.
        c.store().exec(QStringLiteral("INSERT INTO intents (user_id, key, kind, fingerprint, state, created_at)"
                                   " VALUES (?, ?, ?, '', 'cancelled', ?)"),
                    {caller.user.id, key, body.value(QLatin1String("kind")).toString().left(64), SandboxStore::now()});
    }
    // Answering from the table gives one shape for each case: a key just closed, one closed
    // earlier, or one already carried out. Repeating the cancellation gives the same cancelled
    // status.
    return intentStatus(c, caller, key);
}

// The lambda is called on the spot and its result builds this namespace-scope constant, so the
// routes are registered during static initialisation. Avoid relying here on such objects from
// other source files, whose initialisation order is not fixed.
const SandboxFeatureRegistration registration{[] {
    SandboxFeature feature;
    feature.name = QStringLiteral("transfers");
    // Wallet and money routes share a handler and differ by the final flag. The entries ending in
    // 0, true are the three whose handlers go through c.once. C++ does not fix the order in which
    // authenticate() and body() are evaluated as arguments, so neither may depend on the other
    // having run. The name given to c.param must match the braces in the path.
    feature.routes = {
        {"POST", "/wallet/transfer/quote", [](SandboxContext &c) { return transferQuote(c, c.authenticate(), c.body(), false); }},
        {"POST", "/v1/money/transfer/quote", [](SandboxContext &c) { return transferQuote(c, c.authenticate(), c.body(), true); }},
        {"POST", "/wallet/transfer", [](SandboxContext &c) { return transfer(c, c.authenticate(), c.body(), false); }, 0, true},
        {"POST", "/v1/money/transfer/confirm", [](SandboxContext &c) { return transfer(c, c.authenticate(), c.body(), true); },
         0, true},
        {"POST", "/wallet/transfer/cancel", [](SandboxContext &c) { return cancelTransfer(c, c.authenticate(), c.body()); },
         0, true},
        {"GET", "/wallet/transfer/receipt", [](SandboxContext &c) { return receipt(c, c.request(), c.authenticate()); }},
        {"GET", "/wallet/operation-intents/{key}",
         [](SandboxContext &c) { return intentStatus(c, c.authenticate(), c.param(u"key")); }},
        {"POST", "/wallet/operation-intents/{key}/cancel",
         [](SandboxContext &c) { return intentCancel(c, c.authenticate(), c.param(u"key"), c.body()); }},
    };
    return feature;
}()};

} // namespace
