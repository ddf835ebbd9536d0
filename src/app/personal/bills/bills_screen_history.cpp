/*
 * Runs the history part of the bills page: it lists the payments, opens or rechecks one, cancels a
 * reservation and shows the receipt. Each coroutine captures the session at its start and tests it
 * again after a wait, so an answer for an earlier session is not shown. Opening and cancelling
 * share `historyBusy_`, so one excludes the other, while list loads are ordered by
 * `historyGeneration_`. An opened payment becomes the receipt, and finishing that receipt
 * acknowledges the payment's intent and then reloads the list and the balances.
 */
#include "personal/bills/bills_screen_state.h"
#include "personal/bills/bills_screen_state_internal.h"

#include "personal/bills/bill_payment_texts.h"
#include "personal/bills/connected_bill_sheet_state.h"

#include "foundation/auth/auth_provider.h"
#include "client/core/http_client.h"
#include "client/core/identifiers.h"
#include "client/core/wallet_exception.h"
#include "client/intents/financial_intent_bodies.h"
#include "client/intents/financial_intent_kind.h"
#include "client/outcomes/operation_receipts.h"
#include "client/outcomes/unsettled_items.h"
#include "client/outcomes/write_outcome.h"
#include "client/wallet/wallet_service.h"
#include "foundation/shell/exact_money.h"
#include "foundation/shell/formatter.h"
#include "foundation/shell/money_input.h"
#include "foundation/wallet/financial_intent_provider.h"
#include "foundation/wallet/wallet_provider.h"
#include "foundation/moneystep/money_step.h"
#include "foundation/shell/holder_interfaces.h"
#include "widgets/operation_feedback_notice.h"
#include "widgets/page_told_outcome.h"

#include <QDate>
#include <QPointer>
#include <QTimer>

namespace {

const QString reservationsFailure = QStringLiteral("Impossible de charger vos réservations.");

// Used both when the step reports an unconfirmed cancellation and when running the step throws,
// since in either case the result is unknown.
const QString unconfirmedCancelText = QStringLiteral(
    "Résultat non confirmé. Actualisez ce suivi avant de réessayer ; la même référence d’annulation sera conservée.");

// True for an intent that has reached its end but that the user has not yet been shown. Only such
// an intent needs an acknowledgement.
bool isOpenFinal(const FinancialIntent &intent)
{
    const FinancialIntentState state = intent.state();
    return (state == FinancialIntentState::completed || state == FinancialIntentState::rejected
            || state == FinancialIntentState::cancelled)
        && !intent.acknowledged();
}

} // namespace

// History.

void BillsScreenState::refreshHistory()
{
    // The coroutine starts at once and keeps running after the task object is dropped, so the
    // caller does not wait for the list.
    QCoro::Task<void> history = loadHistory();
    Q_UNUSED(history)
}

QCoro::Task<void> BillsScreenState::loadHistory()
{
    QPointer<BillsScreenState> self(this);
    // Each load takes the next number and only the latest may publish. If load 4 is still waiting
    // when load 5 starts, the answer of 4 finds 5 in `historyGeneration_` and leaves the list, the
    // error and the loading flag to load 5.
    const qint64 generation = ++historyGeneration_;
    const std::optional<Session> s = session();
    historyLoading_ = true;
    historyError_.reset();
    Q_EMIT changed();
    QList<OrderedJson> rows;
    std::optional<QString> error;
    if (s && service_) {
        try {
            QCoro::Task<OrderedJson> asking = service_->billPayments(false);
            const OrderedJson answer = co_await std::move(asking);
            // The page may have gone meanwhile, and its context with it.
            if (!self)
                co_return;
            rows = objectsOf(answer, u"payments");
            // Every payment was read again: one left unconfirmed takes
            // actions again.
            if (self->context_.client)
                UnsettledItems::of(*self->context_.client).readAll(u"bill:");
        } catch (const WalletException &failure) {
            error = failure.message();
        } catch (...) {
            error = reservationsFailure;
        }
    }
    // The loading flag is not cleared on this way out: either the page is gone or a newer load
    // owns the flag.
    if (!self || self->historyGeneration_ != generation)
        co_return;
    historyLoading_ = false;
    // With no session, or one that changed during the wait, the list ends up empty and without an
    // error text. A failure under the same session also empties the list, so old rows never stand
    // beside an error.
    const bool still = s && same(*s);
    historyError_ = still ? error : std::nullopt;
    payments_ = still && !error ? rows : QList<OrderedJson>();
    Q_EMIT changed();
}

// One card is made for each record, in the order of `payments_`. `openPayment` and `cancelPayment`
// take the position in that list, so skipping or sorting cards here would make them act on another
// payment.
QVariantList BillsScreenState::payments() const
{
    QVariantList cards;
    for (const OrderedJson &record : payments_) {
        const bool connected = BillPaymentTexts::isConnected(record);
        const QString reference = textOf(record, u"customer_reference");
        cards.append(QVariantMap{
            {QStringLiteral("title"), BillPaymentTexts::title(record)},
            {QStringLiteral("status"), BillPaymentTexts::historyLabel(record)},
            {QStringLiteral("amount"), financialMoneyText(textOf(record, u"amount"), textOf(record, u"currency"))},
            {QStringLiteral("reference"), connected ? QStringLiteral("Référence client : ") + reference
                                                    : QStringLiteral("Référence : ") + reference + QStringLiteral(" · ")
                                                          + textOf(record, u"bill_period")},
            {QStringLiteral("id"), textOf(record, u"bill_payment_id")},
            {QStringLiteral("canRecheck"), isTrue(record, u"can_provider_recheck")},
            {QStringLiteral("canCancel"), isTrue(record, u"can_cancel")}});
    }
    return cards;
}

// Finds the payment's intent through its stored response, where the id may stand at the top level
// or inside a `payment` object. Intents of another kind or without a response are passed over, and
// the first match is returned.
std::optional<FinancialIntent> BillsScreenState::intentFor(const QString &billPaymentId) const
{
    if (!context_.intents)
        return std::nullopt;
    for (const FinancialIntent &intent : context_.intents->intents()) {
        if (intent.kind() != FinancialIntentKind::billPayment || !intent.response())
            continue;
        const OrderedJson &response = *intent.response();
        if (textOf(response, u"bill_payment_id") == billPaymentId)
            return intent;
        const OrderedJson *payment = response.find(u"payment");
        if (payment && payment->isObject() && textOf(*payment, u"bill_payment_id") == billPaymentId)
            return intent;
    }
    return std::nullopt;
}

// The index comes from the view and may be out of range after a reload, so it is checked first.
// The record is then passed by value, and a list replaced during the request does not affect the
// running one.
void BillsScreenState::openPayment(int index, bool recheck)
{
    if (historyBusy_ || index < 0 || index >= payments_.size())
        return;
    QCoro::Task<void> running = runOpen(payments_.at(index), recheck);
    Q_UNUSED(running)
}

QCoro::Task<void> BillsScreenState::runOpen(OrderedJson record, bool recheck)
{
    QPointer<BillsScreenState> self(this);
    const std::optional<Session> s = session();
    if (historyBusy_ || !s || !service_)
        co_return;
    historyBusy_ = true;
    Q_EMIT changed();
    const QString id = textOf(record, u"bill_payment_id");
    try {
        OrderedJson answer;
        if (recheck) {
            BillProviderService provider(*context_.client);
            // The provider service lives in the coroutine's frame, so it stays alive until the
            // answer has arrived.
            QCoro::Task<OrderedJson> asking = provider.recheck(id, s->userId);
            answer = co_await std::move(asking);
        } else {
            QCoro::Task<OrderedJson> asking = service_->billPayment(id);
            answer = co_await std::move(asking);
        }
        // The answer belongs to a session that has ended: nothing of it is shown, but the busy
        // flag must still be cleared or the history would stay locked.
        if (!self || !same(*s)) {
            if (self) {
                historyBusy_ = false;
                Q_EMIT changed();
            }
            co_return;
        }
        if (recheck)
            refreshBalances();
        const OrderedJson *inner = answer.find(u"data");
        // The payment may come bare or wrapped in `data`. For {"data": {"bill_payment_id": "7"}}
        // the top level has no id, so the inner object is taken; an answer with its own id is used
        // whole even if it also has `data`.
        const OrderedJson shown = !answer.contains(u"bill_payment_id") && inner && inner->isObject() ? *inner : answer;
        std::optional<QString> acknowledge;
        // The key is only remembered here. The acknowledgement itself waits until the user
        // finishes the receipt, and an intent still in progress gives no key, so it stays unseen.
        if (const std::optional<FinancialIntent> intent = intentFor(id); intent && isOpenFinal(*intent))
            acknowledge = intent->key();
        showReceipt(shown, BillPaymentTexts::title(record), acknowledge);
    } catch (const WriteNotConfirmedException &unconfirmed) {
        // An unconfirmed recheck may have taken effect, so it is told as a warning and not as an
        // error.
        if (self && same(*s))
            Q_EMIT noticeRequested(unconfirmed.message(), OperationFeedbackTone::Warning);
    } catch (const WalletException &error) {
        if (self && same(*s))
            Q_EMIT noticeRequested(error.message(), OperationFeedbackTone::Error);
    } catch (...) {
        if (self && same(*s))
            Q_EMIT noticeRequested(QStringLiteral("Ce suivi ne peut pas être chargé. Réessayez."),
                                   OperationFeedbackTone::Error);
    }
    if (!self)
        co_return;
    historyBusy_ = false;
    Q_EMIT changed();
    // The failures above fall through to this point, so the list is read again after a failed or
    // unconfirmed recheck too. Plainly opening a payment does not reload it.
    if (recheck && same(*s))
        refreshHistory();
}

void BillsScreenState::cancelPayment(int index)
{
    // This tests the flag of the listed row, which may be out of date; the step's check asks the
    // service again before the review.
    if (historyBusy_ || index < 0 || index >= payments_.size() || !isTrue(payments_.at(index), u"can_cancel"))
        return;
    QCoro::Task<void> running = runCancel(payments_.at(index));
    Q_UNUSED(running)
}

QCoro::Task<void> BillsScreenState::runCancel(OrderedJson record)
{
    QPointer<BillsScreenState> self(this);
    const std::optional<Session> s = session();
    // Nothing is awaited between this test and the line that sets `historyBusy_`, so a second
    // cancellation cannot slip in while the step is being prepared.
    if (historyBusy_ || outcome_->busy() || !s || !service_)
        co_return;
    // Without a transaction PIN the cancellation could not be authorised, so the page is asked to
    // set one up and the user starts the cancellation again afterwards.
    if (!context_.auth || context_.auth->transactionPinStatus() != TransactionPinStatus::present) {
        Q_EMIT pinSetupRequested(QStringLiteral("Définissez votre PIN avant d’annuler cette réservation."));
        co_return;
    }
    // Tests the page before the session, because `same` needs a living page. The step uses the
    // same test as its `current`.
    const std::function<bool()> stillHere = [self, s] { return self && self->same(*s); };
    const FinancialIntentScope scope(s->userId, s->userType);
    const QString id = textOf(record, u"bill_payment_id");
    const QString currency = textOf(record, u"currency");
    const QString amount = textOf(record, u"amount");
    const QString fee = textOf(record, u"fee_amount");
    const std::optional<QJsonObject> account =
        context_.accounts ? context_.accounts->activeAccount() : std::optional<QJsonObject>();

    // The shared road: the reservation read again before the review (still
    // cancellable), the review of what comes back and where, the PIN, the
    // cancellation sent once under its key, one outcome on the page.
    MoneyStep step(MoneyStepNames::billCancellation);
    // The figures come from the listed record. An absent fee counts as 0, so an amount of 1500
    // without a fee gives a total of 1500, and with a fee of 25.50 the total is 1525.50. The sum
    // is made on exact decimals, not floating point, and is left blank if it cannot be made.
    step.review = MoneyStepReview(QStringLiteral("Annuler cette réservation ?"))
                      .line(QStringLiteral("Facture"), BillPaymentTexts::title(record))
                      .amount(amount, currency, QStringLiteral("Montant réservé"))
                      .fee(fee.isEmpty() ? QStringLiteral("0") : fee)
                      .total(addExactDecimals(amount, fee.isEmpty() ? QStringLiteral("0") : fee).value_or(QString()))
                      .debited(QStringLiteral("Réservation · ") + BillPaymentTexts::title(record))
                      .recipient(reviewAccountText(account ? &*account : nullptr), QStringLiteral("Compte crédité"))
                      .closing(QStringLiteral("Si le règlement n’a pas commencé, le montant réservé et les frais seront "
                                              "restitués dans Zorvane. Le suivi serveur confirme si cette annulation est "
                                              "encore possible."));
    step.pinTitle = QStringLiteral("PIN annulation facture");
    step.receiptTitle = QStringLiteral("Restitution de facture");
    step.notConfirmedText = unconfirmedCancelText;
    step.current = stillHere;
    // Answering none lets the step go on; a refusal stops it with its text. If the reservation can
    // no longer be cancelled, the list is reloaded as well, so that the row the user clicked shows
    // its present state.
    step.check = [self, id]() -> QCoro::Task<std::optional<MoneyStepRefusal>> {
        if (!self || !self->service_)
            co_return std::nullopt;
        QCoro::Task<OrderedJson> reading = self->service_->billPayment(id);
        const OrderedJson answer = co_await std::move(reading);
        const OrderedJson *inner = answer.find(u"data");
        const OrderedJson now = !answer.contains(u"bill_payment_id") && inner && inner->isObject() ? *inner : answer;
        if (isTrue(now, u"can_cancel"))
            co_return std::nullopt;
        // The list says what the reservation is now.
        if (self)
            self->refreshHistory();
        // Named first: a braced value in a co_return is destroyed twice by
        // GCC 12.
        std::optional<MoneyStepRefusal> refused = MoneyStepRefusal();
        refused->text = notCancellableText;
        co_return refused;
    };
    auto written = std::make_shared<OrderedJson>();
    BillsScreenState *page = this;
    // `page` is a plain pointer to the same object as `self`, and is only followed after `self`
    // has been found alive. If the page is already gone nothing is sent.
    step.send = [self, page, id, scope, written](QString pin) -> QCoro::Task<WriteOutcome> {
        if (!self)
            co_return WriteOutcome::notConfirmed();
        QCoro::Task<WriteOutcome> cancelling = WriteOutcome::of(page->service_->cancelBillPayment(id, pin, scope));
        pin.fill(u'0');
        const WriteOutcome outcome = co_await std::move(cancelling);
        *written = outcome.answer();
        // Only an empty or general success text is replaced by the cancellation's own wording. A
        // more specific text from the service is kept, and so is any outcome other than applied.
        if (outcome.isApplied() && (outcome.text().isEmpty() || outcome.text() == WriteOutcome::appliedText())) {
            // Said in this step's words.
            const WriteOutcome named = WriteOutcome::applied(outcome.answer(), cancelledText);
            co_return named;
        }
        co_return outcome;
    };
    // Nothing typed to empty: the reservation is read again, its
    // cancellation gone.
    step.clear = [] {};
    // The cancelled amount and fee go back to the account, so the balances are read again along
    // with the list.
    step.reload = [self, s] {
        if (self && self->same(*s)) {
            self->refreshHistory();
            self->refreshBalances();
        }
    };
    // A test answers the review and types the PIN through its script.
    context_.scriptStep(step, QString());
    historyBusy_ = true;
    Q_EMIT changed();
    // Starting from Abandoned means that an exception during the run never leads to the
    // acknowledgement below.
    MoneyStepOutcome::Result result = MoneyStepOutcome::Result::Abandoned;
    try {
        QCoro::Task<MoneyStepOutcome::Result> running = outcome_->run(this, std::move(step));
        result = co_await std::move(running);
    } catch (...) {
        // The exception may come after the request was sent, so the user is told to refresh before
        // trying again and not that the cancellation failed.
        if (stillHere())
            outcome_->tell(PageToldOutcome::Place::Action, unconfirmedCancelText, OperationFeedbackTone::Warning);
    }
    if (!self)
        co_return;
    historyBusy_ = false;
    Q_EMIT changed();
    // The busy flag is already cleared here, so the page takes new actions while the intents are
    // refreshed. The refresh must come before the lookup: the intents held so far may predate the
    // cancellation and not yet be final.
    if ((result == MoneyStepOutcome::Result::Applied || result == MoneyStepOutcome::Result::Held) && stillHere()
        && context_.intents) {
        // Told on the page: the payment's own intent, now final, is seen.
        try {
            QCoro::Task<void> refreshing = context_.intents->refresh(false, false, true);
            co_await std::move(refreshing);
            // Session and page are tested again because the refresh was a wait. The intent is
            // acknowledged only if it is now final, and one still in progress is left as it is.
            if (stillHere()) {
                if (const std::optional<FinancialIntent> intent = intentFor(id); intent && isOpenFinal(*intent)) {
                    QCoro::Task<void> seen = context_.intents->acknowledge(intent->key());
                    co_await std::move(seen);
                }
            }
        } catch (...) {
            // Left to the follow-up banner.
        }
    }
}

// The receipt.

void BillsScreenState::showReceipt(OrderedJson record, QString title, const std::optional<QString> &acknowledgeKey)
{
    // The session is stored with the receipt so that `receiptCurrent` can tell later whether it
    // still belongs to the user signed in. The acknowledgement key is replaced even by none, so a
    // key from an earlier receipt cannot be used for this one.
    receipt_ = BillPaymentTexts::merged(record);
    receiptTitle_ = std::move(title);
    receiptSession_ = session();
    receiptAcknowledge_ = acknowledgeKey;
    Q_EMIT changed();
}

// False without a receipt, and also once the session differs from the one the receipt was opened
// under. The receipt itself stays stored in that second case.
bool BillsScreenState::receiptCurrent() const
{
    return receipt_ && receiptSession_ && same(*receiptSession_);
}

QString BillsScreenState::receiptHeading() const
{
    return receipt_ ? BillPaymentTexts::receiptHeading(*receipt_).heading : QString();
}

QString BillsScreenState::receiptExplanation() const
{
    return receipt_ ? BillPaymentTexts::receiptHeading(*receipt_).explanation : QString();
}

QVariantList BillsScreenState::receiptLines() const
{
    if (!receipt_)
        return {};
    const OrderedJson &r = *receipt_;
    const QString status = BillPaymentTexts::status(r);
    // These three states mean the money is held but the bill is not settled, which decides below
    // whether the total is called reserved or debited.
    const bool inProgress = status == u"pending" || status == u"processing" || status == u"awaiting_review";
    const QString currency = textOf(r, u"currency");
    QVariantList lines;
    // A line with an empty value is left out, so callers can pass fields the service may not have
    // sent.
    const auto add = [&lines](const QString &label, const QString &value, bool technical = false) {
        if (!value.isEmpty())
            lines.append(QVariantMap{{QStringLiteral("label"), label}, {QStringLiteral("value"), value},
                                     {QStringLiteral("technical"), technical}});
    };
    // An absent amount stays empty and drops its line; it is not shown as zero.
    const auto money = [&](QStringView key) {
        const QString value = textOf(r, key);
        return value.isEmpty() ? QString() : financialMoneyText(value, currency);
    };
    add(QStringLiteral("Montant"), money(u"amount"));
    add(QStringLiteral("Frais"), money(u"fee_amount"));
    // The reserved total wins when both are present. The label depends on the status alone, so a
    // settled payment that carries `total_reserved` still reads "Total débité".
    const QString total = textOf(r, u"total_reserved").isEmpty() ? money(u"total_debited") : money(u"total_reserved");
    add(inProgress ? QStringLiteral("Total réservé") : QStringLiteral("Total débité"), total);
    add(QStringLiteral("Référence Zorvane"), textOf(r, u"reference"));
    // The provider's reference is held back until the payment counts as confirmed by the provider,
    // so that an unfinished one is not presented with a provider receipt.
    if (OperationReceipts::isConfirmedProviderBill(r))
        add(QStringLiteral("Reçu fournisseur"), textOf(r, u"provider_reference"));
    // When it was paid (or asked), in Kinshasa.
    for (QStringView key : {u"settled_at", u"paid_at", u"created_at"}) {
        // The keys go from the latest event to the earliest, and the first one that can be read as
        // a date wins. With `settled_at` null and `paid_at` set, the payment date is shown; a
        // value that does not parse also passes on to the next key.
        const OrderedJson *value = r.find(key);
        const std::optional<QDateTime> at =
            value && !value->isNull() ? ConfirmedReceipt::parseDate(*value) : std::optional<QDateTime>();
        if (at) {
            add(QStringLiteral("Date"), Formatter::formatKinshasaDateTime(*at));
            break;
        }
    }
    // The service's identifiers, each once, for the support.
    QStringList shownIds;
    // The first label keeps a repeated identifier. If `transaction_id` and `operation_id` are both
    // "T9", only the "Transaction" line appears. The order of the calls below therefore matters.
    const auto addId = [&](const QString &label, QStringView key) {
        const QString id = textOf(r, key);
        if (id.isEmpty() || shownIds.contains(id))
            return;
        shownIds.append(id);
        add(label, id, true);
    };
    addId(QStringLiteral("Transaction"), u"transaction_id");
    addId(QStringLiteral("Opération"), u"operation_id");
    addId(QStringLiteral("Transaction de restitution"), u"refund_transaction_id");
    return lines;
}

QString BillsScreenState::receiptNote() const
{
    // Either identifier is enough for the user to follow the payment, so the note appears only
    // when both are empty.
    if (!receipt_ || !textOf(*receipt_, u"reference").isEmpty() || !textOf(*receipt_, u"transaction_id").isEmpty())
        return {};
    return QStringLiteral("Les identifiants du paiement sont indisponibles. Consultez Transactions avant de réessayer.");
}

std::optional<ConfirmedReceipt> BillsScreenState::confirmedReceiptOf() const
{
    if (!receipt_)
        return std::nullopt;
    const OrderedJson &r = *receipt_;
    // A connected bill needs the provider's confirmation on top of the settled status; for other
    // bills the status is enough.
    const bool confirmed = BillPaymentTexts::status(r) == u"settled"
        && (!BillPaymentTexts::isConnected(r) || OperationReceipts::isConfirmedProviderBill(r));
    const OrderedJson *settled = r.find(u"settled_at");
    // The review date stands in when `settled_at` is absent or null. The date line shown on the
    // receipt uses other fallbacks, so the two may differ.
    const std::optional<QDateTime> date = ConfirmedReceipt::parseDate(
        settled && !settled->isNull() ? *settled : r.value(u"reviewed_at"));
    const std::vector<OrderedJson> references{r.value(u"reference"), r.value(u"operation_id"),
                                              r.value(u"settlement_transaction_id")};
    return ConfirmedReceipt::create(r.value(u"amount"), confirmed, r.value(u"currency"), date, references,
                                    QStringLiteral("Paiement de facture"));
}

void BillsScreenState::finishReceipt()
{
    QCoro::Task<void> running = runFinish();
    Q_UNUSED(running)
}

QCoro::Task<void> BillsScreenState::runFinish()
{
    QPointer<BillsScreenState> self(this);
    if (!receipt_)
        co_return;
    // Copied before the wait, since another receipt may be opened meanwhile and change the member.
    const std::optional<Session> captured = receiptSession_;
    // The acknowledgement is skipped if there is no key or the session has changed; the receipt is
    // still closed in those cases.
    if (receiptAcknowledge_ && context_.intents && captured && same(*captured)) {
        try {
            QCoro::Task<void> seen = context_.intents->acknowledge(*receiptAcknowledge_);
            co_await std::move(seen);
        } catch (const WalletException &error) {
            if (self)
                Q_EMIT self->noticeRequested(error.message(), OperationFeedbackTone::Error);
            // A failed acknowledgement leaves the receipt and its key in place, so finishing again
            // repeats it.
            co_return;
        } catch (...) {
            co_return;
        }
    }
    if (!self)
        co_return;
    receipt_.reset();
    receiptAcknowledge_.reset();
    Q_EMIT changed();
    // Only the session that opened the receipt gets the reload; after a change of session, closing
    // it starts no request.
    if (captured && same(*captured)) {
        refreshHistory();
        refreshBalances();
    }
}
