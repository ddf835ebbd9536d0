// The event page's money operations, each on the shared money road: a
// purchase, a refund, the reconfirmation of an order, the payout of the
// receipts and the cancellation of the event.

#include "personal/ticketing/ticket_event_screen_state.h"

#include "foundation/accounts/money_accounts_provider.h"
#include "foundation/auth/auth_provider.h"
#include "client/core/identifiers.h"
#include "client/core/wallet_exception.h"
#include "client/intents/financial_intent_kind.h"
#include "foundation/moneystep/money_review_state.h"
#include "foundation/moneystep/money_step_intent.h"
#include "foundation/groupfinance/personal_savings_accounts.h"
#include "foundation/receipts/confirmed_receipt.h"
#include "foundation/shell/exact_money.h"
#include "foundation/shell/launch_links.h"
#include "foundation/shell/money_input.h"
#include "foundation/shell/wallet_app.h"
#include "personal/ticketing/ticket_operation_states.h"
#include "personal/ticketing/ticketing_service.h"
#include "personal/ticketing/ticketing_texts.h"
#include "foundation/wallet/financial_intent_feedback.h"
#include "foundation/wallet/financial_intent_provider.h"
#include "widgets/operation_feedback_controller.h"
#include "widgets/operation_feedback_host.h"
#include "foundation/wallet/wallet_provider.h"
#include "personal/ticketing/ticket_event_fields.h"

#include <QCoroSignal>
#include <QCoroTimer>
#include <QDateTime>
#include <QSet>
#include <QTimer>

using namespace TicketEventFields;

// Starts the coroutine and lets its task go: a QCoro task runs at once up to its first wait, and
// goes on after its handle is dropped. Nobody awaits it here, so doPurchase has to tell its own
// failures. refund, reauthorize, payout and cancelEvent start their work in the same way.
void TicketEventScreenState::purchase()
{
    doPurchase();
}

// A purchase goes through the choice, the quote, the balance and the money step, and a refused
// step leads back to the choice. The context captured at the press is compared again after the
// waits: once it is no longer current, the purchase ends without a message.
QCoro::Task<> TicketEventScreenState::doPurchase()
{
    // The page can be destroyed during a co_await, and the coroutine then resumes without it. self
    // is null in that case, which is why it is tested first after a wait, before a member is read.
    QPointer<TicketEventScreenState> self(this);
    if (!event_ || !canAct())
        co_return;
    const std::optional<Context> context = capture();
    if (!context)
        co_return;
    const QList<OrderedJson> accounts = personalSavingsAccounts(money_.accounts->accounts(), context->actorId);
    // With no account to pay from, the purchase stops at a notice, before the choice opens and
    // before a quote is asked.
    if (accounts.isEmpty()) {
        guard_->showNotice(noPersonalAccountText);
        co_return;
    }
    // A copy, so that the choice, the quote and the review of this purchase speak of the same
    // event even if event_ is replaced during a wait.
    const OrderedJson event = *event_;
    TicketPurchaseState::Request asked;
    asked.session.actorId = context->actorId;
    asked.session.userType = context->userType;
    asked.sourceAccountId = context->sourceAccountId;
    asked.event = event;
    asked.accounts = accounts;
    outcome_->dismiss();
    try {
        // Until the step ends otherwise than refused, or the choice is
        // left: a refusal opens the choice again as it was, with the
        // refusal told in it (the page's line stays hidden under it).
        for (;;) {
            QCoro::Task<std::optional<OrderedJson>> asking = purchase_->ask(asked);
            const std::optional<OrderedJson> input = co_await std::move(asking);
            // No input means that the choice was left: nothing has been quoted or sent yet in this
            // turn, so there is nothing to undo.
            if (!self || !input || !contextCurrent(*context))
                co_return;
            guard_->startBusy();
            // The quote is asked again in each turn, for the input just given. After a refusal the
            // earlier quote is therefore not reused, even when the choice comes back unchanged.
            QCoro::Task<OrderedJson> quoting =
                service_->purchaseQuote(context->actorId, textOf(event, u"event_id"), *input);
            const OrderedJson quote = co_await std::move(quoting);
            if (!self || guard_->disposed())
                co_return;
            // The balance is checked before the PIN: one not read yet is
            // read first.
            const QPointer<WalletProvider> wallet = money_.wallet;
            // An empty balance for the quote's currency means that it has not been read. Without
            // this reading, purchaseStep would put no available amount in the step's facts. The
            // wallet is held by a QPointer of its own, and the reading is skipped when there is
            // none.
            if (wallet && !wallet->exactBalanceFor(textOf(quote, u"currency"))) {
                QCoro::Task<void> reading = wallet->loadBalance(true);
                co_await std::move(reading);
            }
            if (!self || guard_->disposed())
                co_return;
            // Busy is lowered before the context is compared. The other way round, a context that
            // changed during the quote would return early and leave the page busy.
            guard_->setBusy(false);
            if (!contextCurrent(*context))
                co_return;
            MoneyStep step = purchaseStep(event, *input, quote, *context);
            QCoro::Task<MoneyStepOutcome::Result> running = outcome_->run(this, std::move(step));
            const MoneyStepOutcome::Result ended = co_await std::move(running);
            // Refused is the one result that goes round the loop again; with another result the
            // step has ended the purchase, and asking again would open the choice over its
            // outcome.
            if (!self || ended != MoneyStepOutcome::Result::Refused || !contextCurrent(*context))
                co_return;
            // These two fields are what changes between two turns. The event, the accounts and the
            // session stay those taken at the press.
            asked.kept = *input;
            asked.refusal = outcome_->text();
        }
    } catch (...) {
        // A failed quote or balance reading arrives here with busy still raised. It is lowered
        // even when the context is out of date, whereas the error is told only to the generation
        // that started the purchase.
        if (self && !guard_->disposed())
            guard_->setBusy(false);
        if (self && guard_->current(context->generation))
            guard_->fail(std::current_exception());
    }
}

// Turns a quote into a step ready to run. It reads the members transport_, money_ and guard_ and
// waits for nothing, so doPurchase can call it directly after its checks. The amounts are taken as
// texts from the quote and no sum is made here.
MoneyStep TicketEventScreenState::purchaseStep(const OrderedJson &event, const OrderedJson &input,
                                               const OrderedJson &quote, const Context &context)
{
    const QString currency = textOf(quote, u"currency");
    QString source = textOf(quote, u"source_account_number");
    // The account number comes from the quote; when the quote names none, the id chosen in the
    // input is shown instead, so the debited line does not stay empty.
    if (source.isEmpty())
        source = textOf(input, u"source_account_id");
    const QString organizer = textOf(quote, u"organizer_display_name", textOf(event, u"organizer_display_name"));
    // What is bought, from whom, out of which account, with its fee and
    // its total, as the quote states them.
    MoneyStepReview review(QStringLiteral("Vérifier mon achat"));
    review.line(transport_ ? QStringLiteral("Trajet") : QStringLiteral("Événement"), textOf(event, u"title"));
    if (transport_) {
        review.line(QStringLiteral("Transporteur"), textOf(event, u"operator_name"))
            .line(QStringLiteral("Période"), ticketDate(event.value(u"starts_at")) + QStringLiteral(" – ")
                                                 + ticketDate(event.value(u"ends_at")));
    }
    review.line(QStringLiteral("Catégorie"), textOf(quote, u"category_name"))
        .line(QStringLiteral("Quantité"), textOf(quote, u"quantity"))
        .line(QStringLiteral("Prix unitaire"), financialMoneyText(textOf(quote, u"unit_price"), currency))
        .amount(textOf(quote, u"amount"), currency)
        .fee(textOf(quote, u"fee_amount"))
        .total(textOf(quote, u"total_debited"))
        .recipient(organizer, transport_ ? QStringLiteral("Transporteur payé") : QStringLiteral("Organisateur"))
        .debited(QStringLiteral("Compte source · ") + source)
        .line(QStringLiteral("Devis valable jusqu’au"),
              ticketDate(quote.value(u"expires_at")) + QStringLiteral(" (Kinshasa)"))
        .closing(TicketingTexts::terms(event));
    MoneyStep step(MoneyStepNames::ticketPurchase);
    step.review = review;
    // The raw text of the expiry goes into the step, while the review shows the same value
    // formatted as a date.
    step.quoteExpiresAt = textOf(quote, u"expires_at");
    // The balance the page reads is the active account's: another source
    // is checked by the service.
    if (money_.wallet && textOf(input, u"source_account_id") == context.sourceAccountId) {
        // doPurchase has tried to read this balance before building the step. If the chosen source
        // is not the context's account, both facts stay unset, since the figure would belong to a
        // different account.
        step.facts.available = money_.wallet->exactBalanceFor(currency);
        step.facts.availableCurrency = currency;
    }
    step.pinTitle = transport_ ? QStringLiteral("Confirmer l’achat du titre") : QStringLiteral("Confirmer l’achat de billets");
    step.receiptTitle = transport_ ? QStringLiteral("Achat du titre") : QStringLiteral("Achat de billets");
    if (AuthProvider *auth = guard_->auth())
        step.receiptPayer = auth->displayNameText();
    // The body carries the quote's id and nothing else: the amount, the quantity and the source
    // account are not repeated in it. The amount goes beside it, into the presentation.
    OrderedJson body = OrderedJson::object();
    body.set(QStringLiteral("quote_id"), quote.value(u"quote_id"));
    // The quantity reaches the presentation for a transport offer only: presentationOf leaves the
    // evidence out for an ordinary event.
    OrderedJson evidence = OrderedJson::object();
    evidence.set(QStringLiteral("quantity"), quote.value(u"quantity"));
    const QString bought = transport_ ? QStringLiteral("Achat du titre confirmé.") : QStringLiteral("Achat de billets confirmé.");
    step.send = intentStepSend(FinancialIntentKind::ticketPurchase, std::move(body), quote.value(u"amount"), context, bought,
                               std::move(evidence));
    // The choice closed when it was sent: the next one opens new.
    runOnTheSheet(step, context);
    return step;
}

// refundedId_ names the order under which orders() places the outcome of a refund. While a step is
// running it keeps its value, so a press on a second order does not move the running refund's
// outcome there.
void TicketEventScreenState::refund(const QString &orderId)
{
    if (!outcome_->busy())
        refundedId_ = orderId;
    doRefund(orderId);
}

// Tells where on the sheet the current outcome belongs, from the name of its step. The purchase is
// the default: a name that is neither the refund's nor the payout's, an empty one included, gives
// AtPurchase.
TicketEventScreenState::ToldAt TicketEventScreenState::toldAt() const
{
    const QString step = outcome_->stepName();
    if (step == MoneyStepNames::ticketRefund)
        return AtRefund;
    if (step == MoneyStepNames::ticketPayout)
        return AtPayout;
    return AtPurchase;
}

// orderId is taken by value because the coroutine outlives the call that started it: a reference
// kept in the frame could dangle after the first wait. The checks before the step end the refund
// silently when the event or the order is not there.
QCoro::Task<> TicketEventScreenState::doRefund(QString orderId)
{
    QPointer<TicketEventScreenState> self(this);
    const std::optional<OrderedJson> order = ownOrder(orderId);
    if (!event_ || !order || !canAct())
        co_return;
    const std::optional<Context> context = capture();
    if (!context)
        co_return;
    const OrderedJson event = *event_;
    const QString eventId = textOf(event, u"event_id");
    const QString currency = textOf(*order, u"currency");
    const QString amount = textOf(*order, u"amount");
    const QString origin = textOf(*order, u"source_account_label") + QStringLiteral(" · ")
        + ZorvaneAccountNumber::format(textOf(*order, u"source_account_number"));
    // The shared road: the order read again before the review (still held,
    // the event still cancelled), the review of what comes back from the
    // event's reserve and to which account, the PIN, the refund sent once
    // as a financial intent, one outcome on the sheet.
    MoneyStep step(MoneyStepNames::ticketRefund);
    step.review = MoneyStepReview(QStringLiteral("Rembourser ma commande ?"))
                      .line(QStringLiteral("Commande"), textOf(*order, u"quantity") + QStringLiteral(" billet(s)"))
                      .amount(amount, currency)
                      .fee(QStringLiteral("0"))
                      .total(amount)
                      .recipient(origin, QStringLiteral("Compte d’origine"))
                      .debited(reserveOf(event), QStringLiteral("Débité de"))
                      .closing(QStringLiteral("La commande entière sera remboursée ; aucun compte destinataire différent "
                                              "ne peut être choisi."));
    step.pinTitle = QStringLiteral("Confirmer mon remboursement");
    step.receiptTitle = QStringLiteral("Commande remboursée");
    step.receiptPayer = reserveOf(event);
    const QString actor = context->actorId;
    const TicketingService *service = service_.get();
    const bool transport = transport_;
    // The captures live in the lambda object and not in the coroutine's frame, so the step that
    // holds it has to last until the check has finished. self is tested before service is used,
    // because service points into the page; after the wait the check touches nothing of the page.
    step.check = [self, service, actor, eventId, orderId, transport]() -> QCoro::Task<std::optional<MoneyStepRefusal>> {
        if (!self)
            co_return std::nullopt;
        QCoro::Task<OrderedJson> reading =
            transport ? service->transportOrders(actor, eventId, 0) : service->orders(actor, eventId, 0);
        const OrderedJson mine = co_await std::move(reading);
        // An order beyond the first page is left to the service.
        for (const OrderedJson &row : mapsOf(mine, u"orders")) {
            // Refusing takes a row with this id and a status other than "held". A row still held
            // passes, and so does an order that is not found in the page read, for example one
            // listed further down than the first page reaches.
            if (textOf(row, u"order_id") == orderId && textOf(row, u"status") != u"held") {
                // Named first: a braced value in a co_return is destroyed
                // twice by GCC 12.
                std::optional<MoneyStepRefusal> refused = MoneyStepRefusal();
                refused->text = notRefundableText;
                co_return refused;
            }
        }
        co_return std::nullopt;
    };
    // The body names the event and the order, without an amount or a destination account. The
    // amount handed to intentStepSend serves the presentation.
    OrderedJson body = OrderedJson::object();
    body.set(QStringLiteral("event_id"), event.value(u"event_id"));
    body.set(QStringLiteral("order_id"), order->value(u"order_id"));
    step.send = intentStepSend(FinancialIntentKind::ticketRefund, std::move(body), order->value(u"amount"), *context,
                               QStringLiteral("Commande remboursée."), OrderedJson::object());
    // Comes before the step is moved into run, because it completes the step in place. The payout
    // keeps the same order.
    runOnTheSheet(step, *context);
    QCoro::Task<MoneyStepOutcome::Result> running = outcome_->run(this, std::move(step));
    const MoneyStepOutcome::Result ended = co_await std::move(running);
    // A refusal read before the PIN: the sheet shows what is true now.
    if (self && ended == MoneyStepOutcome::Result::Refused && contextCurrent(*context))
        load();
}

// The same wording names the reserve in the review and as the payer on the receipt, for the refund
// and for the payout. For an event titled "Gala" it gives "Réserve de l’événement « Gala »".
QString TicketEventScreenState::reserveOf(const OrderedJson &event) const
{
    return (transport_ ? QStringLiteral("Réserve du trajet « ") : QStringLiteral("Réserve de l’événement « "))
        + textOf(event, u"title") + QStringLiteral(" »");
}

// Builds the send of the purchase, the refund and the payout, so that the three reach the intent
// provider with the same checks. The presentation is made when this is called and not when the PIN
// arrives: what it shows has to be known by then.
MoneyStep::Send TicketEventScreenState::intentStepSend(FinancialIntentKind kind, OrderedJson body,
                                                       std::optional<OrderedJson> amount, const Context &context,
                                                       QString done, OrderedJson evidence)
{
    OrderedJson presentation = presentationOf(event_ ? *event_ : OrderedJson::object(), amount, evidence);
    const QPointer<TicketEventScreenState> self(this);
    // The context is captured by value, since the reference received here ends with the call while
    // the check runs later. A page that is gone answers false, the same as a context that is out
    // of date.
    const FinancialIntentProvider::SessionCheck check = [self, context]() -> std::optional<bool> {
        return self && self->contextCurrent(context);
    };
    return intentMoneyStepSend(kind, money_.intents, money_.wallet, std::move(body), std::move(presentation), check,
                               stillCurrent(context), [done](const OrderedJson &) { return done; });
}

// Gathers what describes the operation beside its body, for the money steps and for execute. An
// amount that is absent or a JSON null is left out instead of being stored as null: a
// cancellation, which passes no amount, gets no "amount" key.
OrderedJson TicketEventScreenState::presentationOf(const OrderedJson &event, const std::optional<OrderedJson> &amount,
                                                   const OrderedJson &evidence) const
{
    OrderedJson presentation = OrderedJson::object();
    presentation.set(QStringLiteral("event_id"), event.value(u"event_id"));
    presentation.set(QStringLiteral("title"), event.value(u"title"));
    presentation.set(QStringLiteral("currency"), event.value(u"currency"));
    if (amount && !amount->isNull())
        presentation.set(QStringLiteral("amount"), *amount);
    if (transport_) {
        presentation.set(QStringLiteral("transport_mode"), event.value(u"transport_mode"));
        for (const OrderedJson::Member &member : evidence.members())
            presentation.set(member.first, member.second);
    }
    return presentation;
}

void TicketEventScreenState::runOnTheSheet(MoneyStep &step, const Context &context)
{
    // Nothing typed to empty: the sheet is read again once it is done.
    const QPointer<TicketEventScreenState> self(this);
    // The reload can be called after the page has closed, hence the test of self before load.
    const auto reload = [self] {
        if (self)
            self->load();
    };
    closedFormMoneyStep(step, stillCurrent(context), reload, stepReview_, stepPin_);
}

void TicketEventScreenState::reauthorize(const QString &orderId)
{
    doReauthorize(orderId);
}

// A reconfirmation is a write under a PIN and not a money step: it builds no MoneyStep and creates
// no financial intent, and the guard's pinnedWrite leads it from the PIN to the notice. The order
// is looked up only to make sure that it is in the list of this page.
QCoro::Task<> TicketEventScreenState::doReauthorize(QString orderId)
{
    QPointer<TicketEventScreenState> self(this);
    if (!event_ || !ownOrder(orderId) || !canAct())
        co_return;
    const std::optional<Context> context = capture();
    if (!context)
        co_return;
    const QString eventId = currentEventId();
    const std::function<bool()> still = stillCurrent(*context);
    const QString actorId = context->actorId;
    const TicketingService *service = service_.get();
    // Holds copies of the ids, so the write uses the order and event of the press whatever the
    // page shows when the PIN is given.
    const std::function<QCoro::Task<void>(QString)> send = [service, actorId, eventId, orderId](QString pin) {
        return service->reauthorize(actorId, eventId, orderId, pin);
    };
    QCoro::Task<> writing =
        guard_->pinnedWrite(QStringLiteral("Reconfirmer ma commande"), context->generation, still, send, reconfirmedText);
    co_await std::move(writing);
}

void TicketEventScreenState::payout()
{
    doPayout();
}

// Differs from the purchase in that its quote is read inside the step, by prepare. The review, the
// PIN note and the receipt lines are therefore not filled when the step is built, but once the
// quote has arrived.
QCoro::Task<> TicketEventScreenState::doPayout()
{
    QPointer<TicketEventScreenState> self(this);
    const std::optional<Context> context = ownerCapture();
    if (!context)
        co_return;
    // event_ is read without a test of its own: this relies on ownerCapture giving no context when
    // there is no event. doCancel relies on the same rule.
    const OrderedJson event = *event_;
    const QString eventId = textOf(event, u"event_id");
    const QString reserve = reserveOf(event);
    const QString actor = context->actorId;
    const TicketingService *service = service_.get();
    const std::function<bool()> still = stillCurrent(*context);
    // The shared road: the quote read within the press (what the reserve
    // pays, to whom, until when), the review of the payout and of what it
    // leaves reserved, the PIN, the payout sent once as a financial intent
    // under the quote, one outcome on the sheet.
    MoneyStep step(MoneyStepNames::ticketPayout);
    step.pinTitle = QStringLiteral("Verser les recettes");
    step.receiptTitle = QStringLiteral("Recettes versées");
    step.receiptPayer = reserve;
    // Shared between prepare, which fills it, and send, which takes the quote's id and amount from
    // it. The two run at different times, after this step has been moved, so neither could keep a
    // reference to a local quote. Before prepare has run it holds an empty value.
    auto quoted = std::make_shared<OrderedJson>();
    step.prepare = quotedMoneyStep([service, actor, eventId] { return service->payoutQuote(actor, eventId); }, still,
                                   [event, reserve, quoted](MoneyStep &running, const OrderedJson &quote) {
        *quoted = quote;
        // The lambda writes to running and not to step: by the time the quote arrives, step has
        // been moved into run.
        running.review = payoutReview(event, quote, reserve);
        running.quoteExpiresAt = textOf(quote, u"expires_at");
        const QString currency = textOf(quote, u"currency");
        const QString reserved = textOf(quote, u"reserved_amount", QStringLiteral("0.00"));
        running.pinNote = QStringLiteral("Net versé ") + financialMoneyText(textOf(quote, u"net_settlement"), currency)
            + QStringLiteral(" au compte ") + ZorvaneAccountNumber::format(textOf(quote, u"destination_account_number"));
        // The receipt keeps where the money went and what stays reserved.
        running.receiptLines = {
            {QStringLiteral("Compte"), ZorvaneAccountNumber::format(textOf(quote, u"destination_account_number"))},
            {QStringLiteral("Réserve après ce versement"), financialMoneyText(reserved, currency)},
        };
        // The partial payout line depends on whether financialAmountInput accepts the reserved
        // amount, which is "0.00" when the quote does not state one.
        if (financialAmountInput(reserved))
            running.receiptLines.append({QStringLiteral("Versement partiel"),
                                         QStringLiteral("les commandes protégées restent réservées, sans débit.")});
    });
    // intentStepSend is called here, at sending time, because the quote's id does not exist when
    // the step is built. If the page has gone, the answer is a refusal and no intent is created.
    const MoneyStep::Send sendOf = [self, captured = *context, quoted](QString pin) -> QCoro::Task<WriteOutcome> {
        if (!self)
            co_return WriteOutcome::refused(WriteOutcome::refusedText());
        OrderedJson body = OrderedJson::object();
        body.set(QStringLiteral("quote_id"), quoted->value(u"quote_id"));
        // Kept as a local so that the function object, with what it captured, stays in this
        // coroutine's frame until the sending has ended.
        const MoneyStep::Send sending = self->intentStepSend(FinancialIntentKind::ticketPayout, std::move(body),
                                                             quoted->value(u"amount"), captured,
                                                             QStringLiteral("Recettes versées."), OrderedJson::object());
        QCoro::Task<WriteOutcome> sent = sending(std::move(pin));
        const WriteOutcome outcome = co_await std::move(sent);
        const WriteOutcome receipted = appliedWithRecord(outcome, u"payout");
        co_return receipted;
    };
    step.send = sendOf;
    runOnTheSheet(step, *context);
    QCoro::Task<MoneyStepOutcome::Result> running = outcome_->run(this, std::move(step));
    const MoneyStepOutcome::Result ended = co_await std::move(running);
    // A quote refused (paid out or cancelled since the sheet was read): the
    // sheet shows what is true now.
    if (self && ended == MoneyStepOutcome::Result::Refused && contextCurrent(*context))
        load();
}

// Receives all that it needs as arguments, because the prepare lambda calls it without holding the
// page. The reserved amount has the same "0.00" default as in doPayout, so that the review and the
// receipt state the same figure.
MoneyStepReview TicketEventScreenState::payoutReview(const OrderedJson &event, const OrderedJson &quote,
                                                     const QString &reserve)
{
    const QString currency = textOf(quote, u"currency");
    const QString organizer = textOf(quote, u"organizer_display_name", textOf(event, u"organizer_display_name"));
    const QString reserved = textOf(quote, u"reserved_amount", QStringLiteral("0.00"));
    return MoneyStepReview(QStringLiteral("Vérifier le versement des recettes"))
        .recipient(organizer, QStringLiteral("Titulaire organisateur"))
        .line(QStringLiteral("Libellé du compte"), textOf(quote, u"destination_account_label"))
        .line(QStringLiteral("Compte"), ZorvaneAccountNumber::format(textOf(quote, u"destination_account_number")))
        .amount(textOf(quote, u"amount"), currency, QStringLiteral("Commandes disponibles à verser"))
        .fee(textOf(quote, u"fee_amount"))
        .total(textOf(quote, u"total_debited"), QStringLiteral("Total débité de la réserve"))
        .line(QStringLiteral("Net versé"), financialMoneyText(textOf(quote, u"net_settlement"), currency))
        .line(QStringLiteral("En attente de vérification après ce versement"), financialMoneyText(reserved, currency))
        .debited(reserve, QStringLiteral("Débité de"))
        .closing(QStringLiteral("Après la fin de l’événement, seules les commandes disponibles sont versées. Les commandes "
                                "protégées restent réservées, sans débit, puis nécessitent vérification et nouveau "
                                "versement confirmé.\nDevis valable jusqu’au ")
                 + ticketDate(quote.value(u"expires_at")) + QStringLiteral(" (Kinshasa)."));
}

void TicketEventScreenState::cancelEvent()
{
    doCancel();
}

// The cancellation has no amount to review, so it does not use the money step: confirm asks the
// question, pinAfterReview follows it with the PIN, and execute sends the intent and shows the
// result.
QCoro::Task<> TicketEventScreenState::doCancel()
{
    QPointer<TicketEventScreenState> self(this);
    const std::optional<Context> context = ownerCapture();
    if (!context)
        co_return;
    // Copied before the review opens, so the event cancelled is the one the question was asked
    // about.
    const OrderedJson eventId = event_->value(u"event_id");
    try {
        QCoro::Task<bool> reviewing = confirm(
            *context, QStringLiteral("Annuler cet événement ?"),
            QStringLiteral("Possible uniquement avant le début : cette action arrête les ventes et invalide tous les "
                           "billets, y compris ceux contrôlés avant le début. Chaque acheteur pourra demander le "
                           "remboursement intégral vers son compte d’origine. Les recettes ne pourront pas être versées."),
            std::nullopt);
        const std::function<bool()> still = stillCurrent(*context);
        QCoro::Task<std::optional<QString>> pinning = guard_->pinAfterReview(
            std::move(reviewing), QStringLiteral("Confirmer l’annulation de l’événement"), context->generation, still);
        const std::optional<QString> pin = co_await std::move(pinning);
        // No PIN ends the cancellation here, with nothing sent and no error told.
        if (!pin)
            co_return;
        OrderedJson body = OrderedJson::object();
        body.set(QStringLiteral("event_id"), eventId);
        QCoro::Task<> running = execute(FinancialIntentKind::ticketCancel, std::move(body), *pin, *context,
                                        QStringLiteral("Événement annulé"), std::nullopt, OrderedJson::object());
        co_await std::move(running);
    } catch (...) {
        // Meant for failures of the review and the PIN: execute catches what goes wrong while it
        // sends and tells it itself.
        if (self && guard_->current(context->generation))
            guard_->fail(std::current_exception());
    }
}

// Sends one intent under a PIN already given, then shows its result in one of two ways: by the
// feedback host's own notice for a transport offer, or by the receipt dialog. The arguments are
// taken by value, since they have to outlive the caller's expressions across the waits.
QCoro::Task<> TicketEventScreenState::execute(FinancialIntentKind kind, OrderedJson body, QString pin, Context context,
                                              QString successTitle, std::optional<OrderedJson> amount,
                                              OrderedJson transportEvidence)
{
    QPointer<TicketEventScreenState> self(this);
    // Compared again because the review and the PIN took time. Returning here happens before busy
    // is raised, so there is nothing to lower.
    if (!event_ || !contextCurrent(context))
        co_return;
    // Local QPointers, because money_ goes with the page while these are still needed after the
    // wait.
    QPointer<FinancialIntentProvider> intents = money_.intents;
    QPointer<WalletProvider> wallet = money_.wallet;
    const OrderedJson event = *event_;
    guard_->startBusy();
    try {
        // Thrown instead of returned, so that a provider that is missing is told by the handler
        // below and busy is lowered at the end like after another failure.
        if (!intents)
            throw WalletException(GroupFinanceGuard::connectionFailedText);
        OrderedJson presentation = presentationOf(event, amount, transportEvidence);
        const FinancialIntentProvider::SessionCheck check = [self, context]() -> std::optional<bool> {
            return self && self->contextCurrent(context);
        };
        QCoro::Task<OrderedJson> running =
            intents->execute(std::move(body), kind, std::move(pin), std::nullopt, std::move(presentation), check);
        const OrderedJson result = co_await std::move(running);
        // A transport outcome the feedback host has already shown needs no
        // dialog of its own: it is acknowledged only when the host showed
        // an authoritative confirmation under its key.
        OperationFeedbackHost *host = OperationFeedbackHost::current();
        QPointer<OperationFeedbackController> controller = host && host->active() ? host->controller() : nullptr;
        // The dialog is skipped when all of this holds: a transport offer, an active host with a
        // controller, and a result marked as already shown. If one is missing, the receipt below
        // is presented. A page that is gone or out of date takes neither way.
        if (self && contextCurrent(context) && transport_ && controller && isTrue(result, u"_client_intent_notice_shown")) {
            const QString key = result.value(u"_client_intent_key").toString();
            if (!key.isEmpty()) {
                // A single shot of zero milliseconds returns to the event loop once, which lets
                // pending events run before the controller is asked what it has presented. The
                // page, the controller and the context can change meanwhile, so they are tested
                // again.
                QTimer frame;
                frame.setSingleShot(true);
                frame.start(0);
                // The timer's own awaiter (awaiting its timeout signal binds
                // the signal's private tag to nothing).
                co_await frame;
                if (self && controller && contextCurrent(context) && controller->hasPresentedAuthoritativeConfirmation(key)) {
                    const std::optional<QString> acknowledged = key;
                    QCoro::Task<void> acknowledging = acknowledgeFinancialResult(intents, QPointer<QObject>(self.data()), acknowledged);
                    co_await std::move(acknowledging);
                }
            }
            // Reached whether or not the result was acknowledged: the sheet is read again in both
            // cases.
            if (self && contextCurrent(context)) {
                guard_->setBusy(false);
                load();
            }
        } else if (self && contextCurrent(context)) {
            TicketReceiptState::Request shown = MoneyResultState::requestFor(context, successTitle);
            shown.result = result;
            const std::function<bool()> still = stillCurrent(context);
            QCoro::Task<bool> presenting = receipt_->present(std::move(shown), result, intents, wallet, still);
            // The sheet is read again when the receipt reports true; otherwise it is left as it
            // is, and busy is lowered at the end.
            if (co_await std::move(presenting)) {
                guard_->setBusy(false);
                load();
            }
        }
    } catch (const FinancialIntentFeedbackException &) {
        // The intent stays in the journal for its follow-up; the feedback
        // host has shown it for a transport offer.
        OperationFeedbackHost *host = OperationFeedbackHost::current();
        const bool hosted = transport_ && host && host->active() && host->controller();
        // Where the host is at work for a transport offer, the page stays silent to avoid telling
        // the same failure twice. This handler has to stand before the general one, which would
        // otherwise take the exception first.
        if (self && guard_->current(context.generation) && !hosted)
            guard_->fail(std::current_exception());
    } catch (...) {
        if (self && guard_->current(context.generation))
            guard_->fail(std::current_exception());
    }
    // Lowers busy on the ways that did not do so already, such as a failure or a context that
    // changed while the intent ran.
    if (self && !guard_->disposed())
        guard_->setBusy(false);
}
