/*
 * Builds the page's money steps (a quoted batch funded, a kit handed over, a claim closed) and
 * runs them through the shared `outcome_`. Each press copies the quote or voucher shown and takes
 * the session's generation and actor into one `still` check, which the step and its callbacks
 * consult again after they wait. A step's callbacks then work on the page's state: they replace
 * the quote's key, show the funded batch, refresh the voucher and claims, and empty the form. A
 * quote and its key live together until the service names the batch, so a retry repeats one
 * intent.
 */
#include "personal/vouchers/targeted_vouchers_screen_state.h"
#include "personal/vouchers/targeted_vouchers_screen_state_internal.h"

#include "foundation/auth/auth_provider.h"
#include "foundation/auth/pin_dialog.h"
#include "foundation/moneystep/money_step_intent.h"
#include "client/core/http_client.h"
#include "client/core/http_types.h"
#include "client/core/identifiers.h"
#include "client/core/wallet_exception.h"
#include "client/intents/financial_intent_kind.h"
#include "client/outcomes/operation_spec.h"
#include "client/outcomes/unsettled_items.h"
#include "client/wallet/write_door.h"
#include "platform/secret_clipboard.h"
#include "foundation/shell/exact_money.h"
#include "client/json/json_objects.h"
#include "foundation/shell/money_input.h"
#include "foundation/wallet/financial_intent_feedback.h"
#include "foundation/wallet/financial_intent_provider.h"
#include "foundation/wallet/wallet_provider.h"

#include <QRegularExpression>
#include <QTimer>

// --- the batch funded ---------------------------------------------------

void TargetedVouchersScreenState::issue()
{
    // A QCoro task starts at the call and goes on after its handle is dropped, so the press
    // returns to QML at the first wait.
    QCoro::Task<void> running = issueTask();
    Q_UNUSED(running)
}

QCoro::Task<void> TargetedVouchersScreenState::issueTask()
{
    // A press does nothing while the page or an earlier step is busy, or without a quote and its
    // key. Past this line `*actor_`, which `runStep` reads unchecked, is known to hold a value.
    if (busy_ || outcome_->busy() || !actor_ || !quote_ || !issueKey_ || !context_.intents)
        co_return;
    // Copies, because `showIssued` resets `quote_` and `issueKey_` while this step is still
    // running.
    const OrderedJson quote = *quote_;
    const QString key = *issueKey_;
    QCoro::Task<void> running = runStep([this, quote, key](std::function<bool()> still) { return issueStep(quote, key, still); });
    co_await std::move(running);
}

// Callers must have checked `actor_` first. `make` is called here, inside the `try`, so an
// exception thrown while building the step is told in the same way as one thrown while running it.
QCoro::Task<void> TargetedVouchersScreenState::runStep(std::function<MoneyStep(std::function<bool()> still)> make)
{
    const qint64 generation = generation_;
    const QString actor = *actor_;
    QPointer<TargetedVouchersScreenState> self(this);
    // False once the page is destroyed, the generation has moved on or the user has changed. The
    // `QPointer` is tested before `sameSession`, since the callbacks holding this check can
    // outlive the page.
    const std::function<bool()> still = [self, generation, actor] {
        return self && self->sameSession(generation, actor);
    };
    error_.reset();
    Q_EMIT changed();
    try {
        MoneyStep step = make(still);
        QCoro::Task<MoneyStepOutcome::Result> running = outcome_->run(this, std::move(step));
        co_await std::move(running);
    } catch (...) {
        // A failure that arrives after the session changed is dropped, so that it does not show as
        // an error to the next user.
        if (self && still()) {
            error_ = actionText;
            Q_EMIT changed();
        }
    }
}

// Gathers everything the step needs from the quote and the page's choices, in order: the texts of
// the review, the balance read when it applies, the send, then the clearing of the form. `key` is
// fixed for this step; a key renewed by its send serves the next press, which builds a new step.
MoneyStep TargetedVouchersScreenState::issueStep(const OrderedJson &quote, const QString &key, std::function<bool()> still)
{
    const QString currency = text(quote, u"currency");
    // Who receives: the beneficiaries as the quote names them, each one's
    // voucher kept for his kit at the partner merchant.
    QStringList names;
    for (const OrderedJson &person : objectsOfList(quote.value(u"beneficiaries")))
        names << text(person, u"name");
    // With five beneficiaries the first three are named and "et 2 autres" follows; with three or
    // fewer all are named.
    QString people = names.mid(0, 3).join(QStringLiteral(", "));
    if (names.size() > 3)
        people += QStringLiteral(" et %1 autres").arg(names.size() - 3);
    // The value of each voucher as the service quoted it, else as typed.
    QString each = text(quote, u"unit_amount");
    // The typed amount may carry a decimal comma: "12,50" becomes "12.50" before it is formatted.
    if (each.isEmpty())
        each = unitAmount_.trimmed().replace(u',', u'.');
    const QString vouchers = names.size() == 1
        ? QStringLiteral("1 bon de ") + financialMoneyText(each, currency)
        : QStringLiteral("%1 bons de %2 chacun").arg(names.size()).arg(financialMoneyText(each, currency));
    // The account debited, as the options name it, with its organisation.
    const OrderedJson *org = organization();
    // Without an organisation selected `org` is null, and both its name and the account's label
    // stay empty.
    const QString organizationName = org ? text(*org, u"name") : QString();
    const QString organizationId = organizationId_.value_or(QString());
    const QString accountId = accountId_.value_or(QString());
    QString account;
    if (org)
        for (const OrderedJson &row : objectsOfList(org->value(u"accounts")))
            if (text(row, u"account_id") == accountId)
                account = text(row, u"label");
    // Gives "label · organisation", or the organisation alone when no account row matched. The
    // same text serves as the debited line and as the receipt's payer.
    if (!organizationName.isEmpty())
        account += (account.isEmpty() ? QString() : QStringLiteral(" · ")) + organizationName;
    // Either may be absent or null in the quote. A missing fee is shown as "0", while a missing
    // total leaves the review's total unset rather than computed here.
    const OrderedJson *fee = quote.find(u"fee_amount");
    const OrderedJson *total = quote.find(u"total_debited");

    MoneyStepReview review(QStringLiteral("Vérifier le financement du lot"));
    review.line(QStringLiteral("Lot"), text(quote, u"title"))
        .line(QStringLiteral("Bons"), vouchers)
        .amount(text(quote, u"total_amount"), currency, QStringLiteral("Valeur des bons"))
        .fee(fee && !fee->isNull() ? fee->scalarText() : QStringLiteral("0"));
    if (total && !total->isNull())
        review.total(total->scalarText());
    review.recipient(people, QStringLiteral("Bénéficiaires"))
        .line(QStringLiteral("Marchand partenaire"), text(quote, u"merchant_name"))
        .debited(account)
        .line(QStringLiteral("Validité"), text(quote, u"valid_days") + QStringLiteral(" jours"));

    MoneyStep step(MoneyStepNames::voucherBatchIssue);
    step.review = review;
    if (const OrderedJson *expires = quote.find(u"expires_at"); expires && expires->isString())
        step.quoteExpiresAt = expires->toString();
    step.pinTitle = QStringLiteral("Financer le lot de bons");
    step.pinNote = pinSubtitle;
    step.receiptTitle = QStringLiteral("Financement de bons ciblés");
    step.receiptPayer = account;
    step.current = still;
    const qint64 generation = generation_;
    QPointer<TargetedVouchersScreenState> self(this);
    // The organisation's own account: its balance, read within the press,
    // covers the total before any PIN. Another account's is the service's
    // to check.
    if (!organizationId.isEmpty() && organizationId == accountId) {
        // The lambda is a coroutine that outlives this function, so it holds the page by
        // `QPointer` and copies the rest. A session already ended gives no refusal of its own;
        // `step.current` carries the same check.
        step.prepare = [self, organizationId, currency, generation,
                        still](MoneyStep &running) -> QCoro::Task<std::optional<MoneyStepRefusal>> {
            if (!self || !still())
                co_return std::nullopt;
            OrderedJson record;
            QCoro::Task<OrderedJson> reading = self->organizationRecord(organizationId, generation);
            // The answer lands in `record`, which stays alive in this coroutine's frame across the
            // wait, and a failed read comes back as a refusal to return instead of a balance.
            QCoro::Task<std::optional<MoneyStepRefusal>> asking = moneyStepQuote(std::move(reading), record);
            std::optional<MoneyStepRefusal> refused = co_await std::move(asking);
            if (refused || !still())
                co_return refused;
            // "CDF" reads `balance_cdf`; any other currency reads `balance_usd`. When the field is
            // empty the facts stay unset, so the step is given no available balance to compare.
            const QString balance =
                record.value(currency == u"CDF" ? u"balance_cdf" : u"balance_usd").scalarText();
            if (!balance.isEmpty()) {
                running.facts.available = balance;
                running.facts.availableCurrency = currency;
            }
            co_return std::nullopt;
        };
    }

    // The service receives only the quote's id as the order itself; title, amount and currency go
    // apart, as the intent's presentation.
    OrderedJson body = OrderedJson::object();
    body.set(QStringLiteral("quote_id"), quote.value(u"quote_id"));
    OrderedJson presentation = OrderedJson::object();
    presentation.set(QStringLiteral("title"), QStringLiteral("Financement de bons ciblés"));
    presentation.set(QStringLiteral("amount"), quote.value(u"total_amount"));
    presentation.set(QStringLiteral("currency"), quote.value(u"currency"));
    const FinancialIntentProvider::SessionCheck check = [still]() -> std::optional<bool> { return still(); };
    // Sent once under the key kept for this quote: a resend of the same
    // quote is the same intent.
    const MoneyStep::Send sending =
        intentMoneyStepSend(FinancialIntentKind::targetedVoucherIssue, context_.intents, context_.wallet, body,
                            presentation, check, still, [](const OrderedJson &) { return QStringLiteral("Lot de bons financé."); },
                            key);
    const QString quoteId = text(quote, u"quote_id");
    // Wraps the plain intent send to bring the page in line with its result: a definite refusal
    // renews the key, a batch named is shown, and anything else leaves quote and key untouched.
    step.send = [self, sending, still, generation, quoteId](QString pin) -> QCoro::Task<WriteOutcome> {
        QCoro::Task<WriteOutcome> running = sending(std::move(pin));
        const WriteOutcome outcome = co_await std::move(running);
        if (!self || !still())
            co_return outcome;
        // Refused for good (a wrong PIN, a balance gone short): nothing was
        // funded and, as the intents read a client error of the service,
        // the intent under this key is over (a refusal for now keeps it).
        // The quote stays for a new confirmation, under a key the door
        // draws for it anew.
        const std::optional<int> status = outcome.statusCode();
        // Two ways to be definite: the outcome itself ends the key, or the status is a client
        // error that `keepsKey` does not hold back. A 408 or a 500 fails the second test, so the
        // key is then renewed only if `endsKey()` says so. Renewing after an unclear result would
        // let a retry become a second intent for the same quote.
        const bool definite = outcome.endsKey()
            || (status && *status >= 400 && *status < 500 && *status != 408 && !WriteOutcome::keepsKey(status));
        if (outcome.isRefused() && definite) {
            // Awaited before the refusal is returned, so that the new key is normally in place
            // when the user confirms again.
            QCoro::Task<void> renewing = self->renewIssueKey(quoteId, generation);
            co_await std::move(renewing);
            co_return outcome;
        }
        if (!outcome.isApplied())
            co_return outcome;
        // Done only once the service names the batch: without it the quote
        // and its key stay, and a new confirmation repeats the same intent.
        const OrderedJson *batchId = outcome.answer().find(u"batch_id");
        // An applied answer without a batch id is told as not confirmed, which also keeps it from
        // being reported as a success.
        if (!batchId || !batchId->isString())
            co_return WriteOutcome::notConfirmed(recoveryText);
        // The batch shows before its outcome is told, so that the receipt
        // offered stays where it is placed.
        QCoro::Task<void> showing = self->showIssued(batchId->toString(), generation);
        co_await std::move(showing);
        co_return outcome;
    };
    // A success empties the batch's form (the choices of organisation,
    // account and merchant stay for the next batch).
    step.clear = [self] {
        // `validity_` goes back to "30", its initial value, not to empty; the currency chosen
        // stays as well.
        if (!self)
            return;
        self->batchTitle_.clear();
        self->unitAmount_.clear();
        self->validity_ = QStringLiteral("30");
        self->items_.clear();
        self->beneficiaries_.clear();
        Q_EMIT self->changed();
    };
    // Comes last, once the step is complete, so that a test's PIN and review take the place of
    // what was set above.
    scripted(step);
    return step;
}

// Called only when the debited account is the organisation's own. Throws when no organisation
// object is found, which the caller turns into a refusal through `moneyStepQuote`.
QCoro::Task<OrderedJson> TargetedVouchersScreenState::organizationRecord(QString organizationId, qint64 generation)
{
    QCoro::Task<OrderedJson> reading =
        read(QStringLiteral("/v1/organizations/") + encodedPathSegment(organizationId), std::nullopt, generation);
    const OrderedJson answer = co_await std::move(reading);
    const OrderedJson *data = answer.isObject() ? answer.find(u"data") : nullptr;
    // Accepts the record at `data.organization` or directly at `organization`: when `data` is
    // missing or is not an object, the whole answer is searched.
    const OrderedJson &holder = data && data->isObject() ? *data : answer;
    const OrderedJson *record = holder.isObject() ? holder.find(u"organization") : nullptr;
    if (!record || !record->isObject())
        throw FormatError{noAnswerText};
    const OrderedJson found = *record;
    co_return found;
}

QCoro::Task<void> TargetedVouchersScreenState::showIssued(QString batchId, qint64 generation)
{
    // Quote and key go before any wait, so `issue()` can't fund the same quote again while the
    // batch is being read.
    quote_.reset();
    issueKey_.reset();
    // `issueQuoteId_` outlives the quote just reset and still names the intent to settle at the
    // door.
    if (context_.client)
        WriteDoor::settle(*context_.client, issueIntent(issueQuoteId_));
    Q_EMIT changed();
    QPointer<TargetedVouchersScreenState> self(this);
    try {
        QCoro::Task<OrderedJson> reading =
            request(QStringLiteral("/batches/") + encodedPathSegment(batchId), std::nullopt, generation);
        const OrderedJson detail = co_await std::move(reading);
        // Stored before the list is asked for: if the second read fails, the batch still shows
        // beside the earlier list.
        batch_ = detail;
        QCoro::Task<OrderedJson> listing = request(QStringLiteral("/batches"), std::nullopt, generation);
        const OrderedJson list = co_await std::move(listing);
        batches_ = objectsOfList(list.value(u"batches"));
    } catch (...) {
        // The batch is funded all the same: its detail waits for a reload.
    }
    if (self)
        Q_EMIT changed();
}

QCoro::Task<void> TargetedVouchersScreenState::renewIssueKey(QString quoteId, qint64 generation)
{
    HttpClient *client = context_.client;
    if (!client || !actor_)
        co_return;
    const QString actor = *actor_;
    // Settling must come before `keyFor`. The door keeps one key per quote for its retries, so
    // asking first would give back the key that was just refused.
    WriteDoor::settle(*client, issueIntent(quoteId));
    QPointer<TargetedVouchersScreenState> self(this);
    QCoro::Task<QString> keying = WriteDoor::keyFor(*client, issueIntent(quoteId));
    const QString key = co_await std::move(keying);
    // The wait may have seen a new user or a new quote. Storing the key then would pair it with a
    // quote it was not drawn for.
    if (!self || !sameSession(generation, actor) || !quote_ || issueQuoteId_ != quoteId)
        co_return;
    issueKey_ = key;
}

// --- at the merchant: the kit handed over, the claim closed ---------------

QCoro::Task<void> TargetedVouchersScreenState::settleTask(bool delivered)
{
    // Handing over needs `canConfirm()` and closing needs `canRelease()`; the matching box must be
    // ticked too, `delivered_` for the first and `nothing_` for the second.
    if (busy_ || outcome_->busy() || !actor_ || !preview_ || !(delivered ? canConfirm() : canRelease()))
        co_return;
    if (delivered ? !delivered_ : !nothing_)
        co_return;
    // A copy, since the step's check and send both replace `preview_` while it runs.
    const OrderedJson voucher = *preview_;
    QCoro::Task<void> running =
        runStep([this, delivered, voucher](std::function<bool()> still) { return settleStep(delivered, voucher, still); });
    co_await std::move(running);
}

QCoro::Task<OrderedJson> TargetedVouchersScreenState::voucherAgain(QString voucherId, QString voucherCode, qint64 generation)
{
    // By its code when the page has it, else among the claims in hand.
    if (!voucherCode.isEmpty()) {
        OrderedJson body = OrderedJson::object();
        body.set(QStringLiteral("code"), voucherCode);
        QCoro::Task<OrderedJson> checking = request(QStringLiteral("/merchant/preview"), body, generation);
        const OrderedJson voucher = co_await std::move(checking);
        co_return voucher;
    }
    QCoro::Task<OrderedJson> reading = request(QStringLiteral("/merchant/claims"), std::nullopt, generation);
    const OrderedJson claims = co_await std::move(reading);
    for (const OrderedJson &row : objectsOfList(claims.value(u"claims")))
        if (text(row, u"voucher_id") == voucherId)
            co_return row;
    // An empty object has no `voucher_id`, so the caller's comparison fails and the voucher is
    // refused as stale without replacing the one shown.
    co_return OrderedJson::object();
}

// One builder for both outcomes of a claim: `delivered` selects the words, the receiver (merchant
// or issuer), the claim ownership expected and the service path. In both cases the full value
// leaves the batch's reserve with no fee, so amount and total are equal.
MoneyStep TargetedVouchersScreenState::settleStep(bool delivered, const OrderedJson &voucher, std::function<bool()> still)
{
    const QString voucherId = text(voucher, u"voucher_id");
    // The typed code wins over the voucher's own and is put in upper case. If both are empty the
    // review has no "Bon" line, and the new reading goes through the claims list.
    QString voucherCode = code_.trimmed().toUpper();
    if (voucherCode.isEmpty())
        voucherCode = text(voucher, u"code");
    const QString currency = text(voucher, u"currency");
    const QString value = text(voucher, u"unit_amount");
    const QString reserve = QStringLiteral("Réserve du lot « %1 »").arg(text(voucher, u"title"));
    const QString receiver = text(voucher, delivered ? u"merchant_name" : u"issuer_name");

    MoneyStepReview review(delivered ? QStringLiteral("Vérifier la remise du kit") : QStringLiteral("Vérifier la clôture du bon"));
    if (!voucherCode.isEmpty())
        review.line(QStringLiteral("Bon"), voucherCode);
    review.line(QStringLiteral("Bénéficiaire du bon"), text(voucher, u"beneficiary_name"));
    if (delivered)
        review.line(QStringLiteral("Kit"), kitLines(voucher).join(QStringLiteral(", ")));
    else
        review.line(QStringLiteral("Motif"), reason_.trimmed());
    review.amount(value, currency, delivered ? QStringLiteral("Valeur versée") : QStringLiteral("Montant restitué"))
        .fee(QStringLiteral("0"))
        .total(value)
        .recipient(receiver, delivered ? QStringLiteral("Versé à") : QStringLiteral("Restitué à"))
        .debited(reserve, QStringLiteral("Prélevé sur"));

    MoneyStep step(delivered ? MoneyStepNames::voucherHandover : MoneyStepNames::voucherClaimClose);
    step.review = review;
    step.pinTitle = delivered ? QStringLiteral("Confirmer la remise") : QStringLiteral("Clôturer et restituer le bon");
    step.pinNote = pinSubtitle;
    step.receiptTitle = delivered ? QStringLiteral("Remise d’un kit") : QStringLiteral("Restitution d’un bon ciblé");
    step.receiptPayer = reserve;
    step.current = still;
    const qint64 generation = generation_;
    QPointer<TargetedVouchersScreenState> self(this);
    // Read again at the press: a voucher acted on elsewhere since it was
    // shown (handed over, closed, taken by another) asks no PIN.
    step.check = [self, voucherId, voucherCode, delivered, generation,
                  still]() -> QCoro::Task<std::optional<MoneyStepRefusal>> {
        if (!self || !still())
            co_return std::nullopt;
        OrderedJson again;
        QCoro::Task<OrderedJson> reading = self->voucherAgain(voucherId, voucherCode, generation);
        QCoro::Task<std::optional<MoneyStepRefusal>> asking = moneyStepQuote(std::move(reading), again);
        std::optional<MoneyStepRefusal> refused = co_await std::move(asking);
        if (refused || !self || !still())
            co_return refused;
        // The voucher must still be claimed, and `claim_owned` must equal `delivered`: true for a
        // handover by the staff member who holds the claim, false for closing someone else's. A
        // missing flag counts as false.
        const bool expected = text(again, u"voucher_id") == voucherId && text(again, u"status") == u"claimed"
            && isTrue(again, u"claim_owned") == delivered;
        if (expected)
            co_return std::nullopt;
        if (text(again, u"voucher_id") == voucherId) {
            // The page takes the newer state, so the buttons and lines follow what the service now
            // says about this same voucher.
            self->preview_ = again;
            Q_EMIT self->changed();
        }
        const MoneyStepRefusal stale{PageToldOutcome::Place::Action, staleVoucherText};
        co_return stale;
    };

    OrderedJson body = OrderedJson::object();
    body.set(QStringLiteral("voucher_id"), voucherId);
    if (delivered) {
        body.set(QStringLiteral("goods_delivered"), true);
    } else {
        body.set(QStringLiteral("nothing_delivered"), true);
        // The reason is fixed when the step is built, so the text sent is the one the review
        // showed, even if the field changes meanwhile.
        body.set(QStringLiteral("reason"), reason_.trimmed());
    }
    const QString actor = actor_.value_or(QString());
    // Told once done, in the words of what was settled.
    QString done = (delivered ? QStringLiteral("Kit remis : ") : QStringLiteral("Bon clôturé : "))
        + financialMoneyText(value, currency);
    if (!receiver.isEmpty())
        done += (delivered ? QStringLiteral(" versés à ") : QStringLiteral(" restitués à ")) + receiver;
    done += u'.';
    // `body` and `done` are captured by value because the send runs after this function has
    // returned. A page or session gone before sending yields a not confirmed outcome, and nothing
    // is written.
    step.send = [self, body, voucherId, actor, generation, still, done](QString pin) -> QCoro::Task<WriteOutcome> {
        if (!self || !still() || !self->context_.client)
            co_return WriteOutcome::notConfirmed(noAnswerText);
        WriteRequest sent;
        // The path follows from the body: `goods_delivered` present leads to "confirm", otherwise
        // to "release", so the two can't disagree.
        sent.path = QStringLiteral("/v1/targeted-vouchers/merchant/")
            + (body.find(u"goods_delivered") ? QStringLiteral("confirm") : QStringLiteral("release"));
        // The PIN is added to a copy, so the body held by the step never contains it.
        OrderedJson withPin = body;
        withPin.set(QStringLiteral("transaction_pin"), pin);
        sent.body = withPin;
        sent.actorId = actor;
        // Handover and closing name the same item for one voucher, so the door ties both actions
        // to that voucher.
        sent.item = voucherItem(voucherId);
        QCoro::Task<WriteOutcome> writing = WriteDoor::send(*self->context_.client, std::move(sent));
        const WriteOutcome outcome = co_await std::move(writing);
        if (!self || !still() || !outcome.isApplied())
            co_return outcome;
        const OrderedJson *data = outcome.answer().find(u"data");
        if (!data || !data->isObject())
            co_return outcome;
        // The voucher as the service left it, and its receipt's reference.
        OrderedJson merged = self->preview_.value_or(OrderedJson::object());
        // Members in the answer overwrite those shown and the others stay, so a short answer with
        // a new status does not lose the title or the beneficiary's name.
        for (const auto &member : data->members())
            merged.set(member.first, member.second);
        self->preview_ = merged;
        OrderedJson told = *data;
        // The service's `receipt` and `unit_amount` are repeated as `reference` and `amount` in
        // the answer handed to the told outcome; `preview_` keeps only the service's own names.
        if (const OrderedJson *receipt = data->find(u"receipt"); receipt && receipt->isString())
            told.set(QStringLiteral("reference"), *receipt);
        if (const OrderedJson *amount = data->find(u"unit_amount"))
            told.set(QStringLiteral("amount"), *amount);
        Q_EMIT self->changed();
        // The claims in hand read again (the voucher settled leaves them).
        try {
            QCoro::Task<OrderedJson> reading = self->request(QStringLiteral("/merchant/claims"), std::nullopt, generation);
            const OrderedJson claims = co_await std::move(reading);
            // Checked again after the wait, so that one user's claims do not land on the page of
            // the next.
            if (self && still())
                self->claims_ = objectsOfList(claims.value(u"claims"));
        } catch (...) {
            // Settled all the same: the list waits for a reload.
        }
        co_return WriteOutcome::applied(told, done);
    };
    // Done: the checks and the code typed go; the voucher stays shown as
    // the service left it.
    step.clear = [self] {
        if (!self)
            return;
        self->code_.clear();
        self->reason_.clear();
        // `settleTask` requires a tick, so lowering all three makes the next voucher ask for its
        // own confirmation.
        self->identity_ = self->delivered_ = self->nothing_ = false;
        Q_EMIT self->changed();
    };
    scripted(step);
    return step;
}

void TargetedVouchersScreenState::scripted(MoneyStep &step) const
{
    // Only `setPinAsk` turns this on; a review given by `setStepReview` alone changes nothing.
    if (pinScripted_)
        scriptMoneyStepPin(step, pinAsk_, stepReview_);
}
