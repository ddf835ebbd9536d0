// Loans of the sandbox, once signed: the parties' decisions and the money.
//
// A decision (accept, decline, cancel, revoke-automatic) is signed with the
// transaction PIN and the fingerprint of the terms the person was shown;
// another fingerprint is refused, and a key used again answers what it
// answered the first time. The lender pays an accepted loan out of his
// money account (it becomes active); the borrower repays an active loan in
// one or several payments, each at most what is still due (the last one
// makes it repaid). Each payment is quoted first and confirmed once under
// its idempotency key; its receipt names both accounts, the quote and the
// amounts. The agreements themselves live in the trust feature's table.

#include "sandbox_feature.h"
#include "sandbox_handlers.h"
#include "sandbox_store.h"

#include <QDateTime>
#include <QJsonArray>
#include <QSqlQuery>

namespace {

using namespace SandboxHandlers;

// Carries a loan through signature, funding and repayment, with each step guarded by the loan's
// status and by the caller's side of it. Every handler first loads the row through loanOfCaller,
// which hides loans the caller is no party to. Payments take two calls: loanQuote stores an amount
// in trust_debt_quotes, and loanConfirm reads it back, checks the loan afresh, moves the money and
// updates the loan. A funding moves the loan from accepted to active, and repayments bring it to
// repaid when nothing remains. Decisions and confirmations run inside once(), quotes do not.
struct LoanRow {
    QString id;
    QString lender;
    QString borrower;
    // The party who made the offer, either lender or borrower; the other one is who may accept or
    // decline.
    QString proposer;
    QString currency;
    QString status;
    QString termsHash;
    bool automatic = false;
    // True once automatic_revoked_at holds a time. The automatic flag itself is left as agreed, so
    // the two are read together.
    bool revoked = false;
    // The three amounts are whole units here but texts in trust_debts, so they pass through
    // parseText() on reading and SandboxMoney::text() on writing.
    qint64 principal = 0;
    qint64 repaid = 0;
    qint64 remaining = 0;
};

LoanRow loanOfCaller(SandboxContext &c, const SandboxCaller &caller)
{
    // The party test is part of the query, so a stranger to the loan gets the same 404 as for an
    // id that does not exist.
    QSqlQuery q = c.store().exec(
        QStringLiteral("SELECT id, lender_id, borrower_id, proposer_id, currency, status, terms_hash,"
                       " automatic_collection, automatic_revoked_at, principal, repaid_amount, remaining_amount"
                       " FROM trust_debts WHERE id = ? AND (lender_id = ? OR borrower_id = ?)"),
        {c.param(u"id"), caller.user.id, caller.user.id});
    if (!q.next())
        throw refusal(404, QStringLiteral("Accord introuvable."), QStringLiteral("debt_not_found"));
    LoanRow row;
    row.id = q.value(0).toString();
    row.lender = q.value(1).toString();
    row.borrower = q.value(2).toString();
    row.proposer = q.value(3).toString();
    row.currency = q.value(4).toString();
    row.status = q.value(5).toString();
    row.termsHash = q.value(6).toString();
    row.automatic = q.value(7).toBool();
    row.revoked = !q.value(8).toString().isEmpty();
    // A text that does not parse counts as zero. For the remaining amount this means that any
    // positive repayment is refused as too high.
    row.principal = SandboxMoney::parseText(q.value(9).toString(), true).value_or(0);
    row.repaid = SandboxMoney::parseText(q.value(10).toString(), true).value_or(0);
    row.remaining = SandboxMoney::parseText(q.value(11).toString(), true).value_or(0);
    return row;
}

// Shared by wrong status and wrong party alike, so the answer does not say which of the two
// failed.
SandboxRefusal loanStageRefusal()
{
    return refusal(409, QStringLiteral("Cet accord a changé. Actualisez avant de continuer."),
                   QStringLiteral("debt_status_changed"));
}

// Serves both to stamp rows and to compare with a quote's expiry, which is a comparison of texts.
QString loanNow()
{
    return SandboxStore::isoTime(QDateTime::currentDateTimeUtc());
}

// POST /v1/debts/{id}/{action}: accept, decline, cancel, revoke-automatic.
SandboxReply loanDecision(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    const QString action = c.param(u"action");
    // The route takes any word as action, so it is checked before it becomes part of the
    // operation's name, such as debt_accept. It also lets the last branch below stand for
    // revoke-automatic without naming it.
    if (action != u"accept" && action != u"decline" && action != u"cancel" && action != u"revoke-automatic")
        throw refusal(404, QStringLiteral("Action inconnue."), QStringLiteral("not_found"));
    return c.once(caller, QStringLiteral("debt_") + action, c.body(), QStringLiteral("transaction_pin"), [&] {
        // The loan is read inside once(), so the checks below judge the row as it stands when the
        // decision is carried out.
        const LoanRow row = loanOfCaller(c, caller);
        c.requirePin(caller.user, c.body().value(QLatin1String("transaction_pin")));
        // The fingerprint sent must equal the stored one exactly, which ties the signature to the
        // terms that were on screen.
        if (c.body().value(QLatin1String("terms_hash")).toString() != row.termsHash)
            throw refusal(409, QStringLiteral("Les conditions ont changé. Actualisez avant de signer."),
                          QStringLiteral("debt_terms_changed"));
        const bool proposer = row.proposer == caller.user.id;
        const bool borrower = row.borrower == caller.user.id;
        QString status = row.status;
        if (action == u"accept" || action == u"decline") {
            // Nobody can accept or decline their own offer; that needs the other party, while the
            // loan is still proposed.
            if (row.status != u"proposed" || proposer)
                throw loanStageRefusal();
            status = action == u"accept" ? QStringLiteral("accepted") : QStringLiteral("declined");
        } else if (action == u"cancel") {
            // An offer can be withdrawn by its proposer alone, but an accepted loan by either
            // party as long as it is not funded. The other party to a proposed loan has to decline
            // it instead. Once active, a loan can no longer be cancelled.
            if (!(row.status == u"proposed" && proposer) && row.status != u"accepted")
                throw loanStageRefusal();
            status = QStringLiteral("cancelled");
        } else {
            const bool open = row.status == u"proposed" || row.status == u"accepted" || row.status == u"active";
            // Only the borrower can revoke automatic collection, once, and on a loan that has it
            // and is not yet over.
            if (!borrower || !open || !row.automatic || row.revoked)
                throw loanStageRefusal();
            c.store().exec(QStringLiteral("UPDATE trust_debts SET automatic_revoked_at = ? WHERE id = ?"),
                           {loanNow(), row.id});
        }
        // For revoke-automatic the status is still the one read from the row, so this writes it
        // back unchanged.
        c.store().exec(QStringLiteral("UPDATE trust_debts SET status = ? WHERE id = ?"), {status, row.id});
        const QString other = row.lender == caller.user.id ? row.borrower : row.lender;
        if (action == u"accept")
            c.notify(other, QStringLiteral("debt_accepted"), QStringLiteral("Dette"),
                     QStringLiteral("Votre accord de prêt a été signé."));
        return SandboxReply::ok({{"success", true}, {"data", QJsonObject{{"debt_id", row.id}, {"status", status}}}});
    });
}

// POST /v1/debts/{id}/fund/quote and /repay/quote: the payment's amounts,
// valid fifteen minutes.
SandboxReply loanQuote(SandboxContext &c, bool fund)
{
    // A quote reserves nothing and moves no money. Several can be open on one loan, so
    // loanConfirm() must check status, party and amount again.
    const SandboxCaller caller = c.authenticate();
    const LoanRow row = loanOfCaller(c, caller);
    qint64 amount = 0;
    if (fund) {
        if (row.status != u"accepted" || row.lender != caller.user.id)
            throw loanStageRefusal();
        // A loan is funded whole: the amount comes from the agreement, and one sent in the body is
        // not read.
        amount = row.principal;
    } else {
        if (row.status != u"active" || row.borrower != caller.user.id)
            throw loanStageRefusal();
        amount = requireAmount(c.body().value(QLatin1String("amount")));
        // The amount must fit the currency's step before it is compared with what is due; a
        // payment of exactly the remaining amount is allowed and closes the loan once confirmed.
        requireCurrencyStep(amount, row.currency);
        if (amount > row.remaining)
            throw refusal(400, QStringLiteral("Le montant dépasse le reste à rembourser."),
                          QStringLiteral("debt_amount_too_high"));
    }
    const QString quote = newId();
    // The quote is bound to loan, user and kind, and loanConfirm() looks it up by all three. The
    // amount is stored as whole units, so the confirmation needs no parsing.
    c.store().exec(QStringLiteral("INSERT INTO trust_debt_quotes (id, debt_id, user_id, kind, amount_units, expires_at,"
                                  " used) VALUES (?, ?, ?, ?, ?, ?, 0)"),
                   {quote, row.id, caller.user.id, fund ? QStringLiteral("fund") : QStringLiteral("repay"), amount,
                    expiry(15)});
    QJsonObject data{{"quote_id", quote},
                     {"currency", row.currency},
                     {"amount", SandboxMoney::text(amount)},
                     {"fee", SandboxMoney::text(0)},
                     {"total_debited", SandboxMoney::text(amount)}};
    // Only a repayment names the lender's share. With no commission it equals the amount, so the
    // lender receives all that the borrower pays.
    if (!fund) {
        data.insert("commission_amount", SandboxMoney::text(0));
        data.insert("lender_net_amount", SandboxMoney::text(amount));
    }
    return SandboxReply::ok({{"success", true}, {"data", data}});
}

// A route takes a function of the context alone, so this and its three siblings only fix the
// direction of the payment.
SandboxReply loanFundQuote(SandboxContext &c)
{
    return loanQuote(c, true);
}

SandboxReply loanRepayQuote(SandboxContext &c)
{
    return loanQuote(c, false);
}

// POST /v1/debts/{id}/fund/confirm and /repay/confirm: the quoted payment,
// once per idempotency key.
SandboxReply loanConfirm(SandboxContext &c, bool fund)
{
    const SandboxCaller caller = c.authenticate();
    const QString kind = fund ? QStringLiteral("fund") : QStringLiteral("repay");
    return c.once(caller, QStringLiteral("debt_") + kind, c.body(), QStringLiteral("transaction_pin"), [&] {
        const LoanRow row = loanOfCaller(c, caller);
        c.requirePin(caller.user, c.body().value(QLatin1String("transaction_pin")));
        const QString quote = c.body().value(QLatin1String("quote_id")).toString();
        QSqlQuery q = c.store().exec(QStringLiteral("SELECT amount_units, expires_at, used FROM trust_debt_quotes"
                                                    " WHERE id = ? AND debt_id = ? AND user_id = ? AND kind = ?"),
                                     {quote, row.id, caller.user.id, kind});
        // next() has to come first, since it places the query on the row that the later tests
        // read. A quote that is unknown, used, past its time or made for another loan, user or
        // kind gets one and the same refusal.
        if (!q.next() || q.value(2).toBool() || q.value(1).toString() < loanNow())
            throw quoteExpired();
        const qint64 amount = q.value(0).toLongLong();
        // The loan may have changed since the quote. With 10 000 due and two open quotes of 6 000,
        // confirming the first leaves 4 000, and the second is refused here because 6 000 is more
        // than that.
        if (fund ? (row.status != u"accepted" || row.lender != caller.user.id)
                 : (row.status != u"active" || row.borrower != caller.user.id || amount > row.remaining))
            throw loanStageRefusal();
        // The other party is looked up before any money moves, since both the transfer and the
        // receipt need that account.
        const std::optional<SandboxUser> payee = c.userById(fund ? row.borrower : row.lender);
        if (!payee)
            throw loanStageRefusal();
        // A balance equal to the amount is enough, as no fee is added.
        if (c.balanceUnits(caller.user.accountId, row.currency) < amount)
            throw refusal(402, QStringLiteral("Solde insuffisant."), QStringLiteral("insufficient_balance"));
        const SandboxOperation op = SandboxLedger::move(
            c.store(), {.from = caller.user.accountId,
                        .to = payee->accountId,
                        .currency = row.currency,
                        .units = amount,
                        .kind = fund ? QStringLiteral("debt_funding") : QStringLiteral("debt_repayment"),
                        .fromText = fund ? QStringLiteral("Prêt versé — %1").arg(payee->name())
                                         : QStringLiteral("Remboursement de prêt — %1").arg(payee->name()),
                        .toText = fund ? QStringLiteral("Prêt reçu — %1").arg(caller.user.name())
                                       : QStringLiteral("Remboursement reçu — %1").arg(caller.user.name())});
        // Marked only after the transfer has returned, so a payment refused above leaves its quote
        // usable until it expires.
        c.store().exec(QStringLiteral("UPDATE trust_debt_quotes SET used = 1 WHERE id = ?"), {quote});
        // These references point into op, which lives until the end of the lambda, past their last
        // use in the receipt.
        const QString &reference = op.reference;
        const QString &operation = op.id;
        const QString now = loanNow();
        if (fund) {
            c.store().exec(QStringLiteral("UPDATE trust_debts SET status = 'active', funding_reference = ?,"
                                          " funded_at = ? WHERE id = ?"),
                           {reference, now, row.id});
            c.notify(row.borrower, QStringLiteral("debt_funded"), QStringLiteral("Dette"),
                     QStringLiteral("Le prêt a été versé sur votre compte."));
        } else {
            // Cannot fall below zero, because a larger amount was refused above. What is added to
            // repaid is taken from remaining, so their sum stays the same: 30 000 repaid and 20
            // 000 due, after a payment of 20 000, become 50 000 and 0, and the loan is repaid.
            const qint64 remaining = row.remaining - amount;
            c.store().exec(QStringLiteral("UPDATE trust_debts SET repaid_amount = ?, remaining_amount = ?, status = ?"
                                          " WHERE id = ?"),
                           {SandboxMoney::text(row.repaid + amount), SandboxMoney::text(remaining),
                            remaining == 0 ? QStringLiteral("repaid") : QStringLiteral("active"), row.id});
            // Each repayment gets its own row, as one loan can have several. A funding happens
            // once, so its reference is kept on the loan itself.
            c.store().exec(QStringLiteral("INSERT INTO trust_debt_payments (id, debt_id, method, amount, reference,"
                                          " commission_amount, created_at) VALUES (?, ?, 'manual', ?, ?, ?, ?)"),
                           {newId(), row.id, SandboxMoney::text(amount), reference, SandboxMoney::text(0), now});
            c.notify(row.lender, QStringLiteral("debt_repaid"), QStringLiteral("Dette"),
                     QStringLiteral("Un remboursement de votre prêt est arrivé."));
        }
        c.console(QStringLiteral("Dette ") + row.id + u' ' + kind + u' ' + SandboxMoney::shown(amount, row.currency)
                  + QStringLiteral(" · ") + reference);
        // Built from the values just used for the transfer, so it agrees with the ledger's
        // operation and with the quote it settles.
        const QJsonObject receipt{{"operation_id", operation},
                                  {"reference", reference},
                                  {"quote_id", quote},
                                  {"debt_id", row.id},
                                  {"source_account_id", caller.user.accountId},
                                  {"recipient_account_id", payee->accountId},
                                  {"currency", row.currency},
                                  {"amount", SandboxMoney::text(amount)},
                                  {"fee", SandboxMoney::text(0)},
                                  {"total_debited", SandboxMoney::text(amount)},
                                  {"status", "completed"}};
        return SandboxReply::ok({{"success", true}, {"data", QJsonObject{{"receipt", receipt}}}});
    });
}

SandboxReply loanFundConfirm(SandboxContext &c)
{
    return loanConfirm(c, true);
}

SandboxReply loanRepayConfirm(SandboxContext &c)
{
    return loanConfirm(c, false);
}

// Creates only the tables of quotes and payments. The handlers also read and update trust_debts,
// which must exist before the first request on a loan.
const SandboxFeatureRegistration loanPaymentsRegistration{[] {
    SandboxFeature feature;
    feature.name = QStringLiteral("debt-payments");
    feature.schema = {
        QStringLiteral("CREATE TABLE IF NOT EXISTS trust_debt_quotes (id TEXT PRIMARY KEY, debt_id TEXT NOT NULL,"
                       " user_id TEXT NOT NULL, kind TEXT NOT NULL, amount_units INTEGER NOT NULL,"
                       " expires_at TEXT NOT NULL, used INTEGER NOT NULL DEFAULT 0)"),
        QStringLiteral("CREATE TABLE IF NOT EXISTS trust_debt_payments (id TEXT PRIMARY KEY, debt_id TEXT NOT NULL,"
                       " method TEXT NOT NULL, amount TEXT NOT NULL, reference TEXT NOT NULL,"
                       " commission_amount TEXT NOT NULL, created_at TEXT NOT NULL)"),
    };
    feature.routes = {{"POST", "/v1/debts/{id}/{action}", loanDecision},
                      {"POST", "/v1/debts/{id}/fund/quote", loanFundQuote},
                      {"POST", "/v1/debts/{id}/repay/quote", loanRepayQuote},
                      {"POST", "/v1/debts/{id}/fund/confirm", loanFundConfirm, 0, true},
                      {"POST", "/v1/debts/{id}/repay/confirm", loanRepayConfirm, 0, true}};
    return feature;
}()};

} // namespace
