// The purchase of the buyer's page (the quote, the review, the PIN, the
// reservation told once) and the actions on its orders: what
// AirtimeBuyerScreenState does, beside its readers, choices and loads.

#include "personal/airtime/airtime_buyer_screen_state.h"

#include "personal/airtime/airtime_cabine_session.h"
#include "personal/airtime/airtime_flow.h"
#include "personal/airtime/airtime_records.h"
#include "foundation/auth/auth_provider.h"
#include "client/core/http_client.h"
#include "client/core/wallet_exception.h"
#include "foundation/shell/display_labels.h"
#include "foundation/shell/exact_money.h"
#include "foundation/shell/holder_interfaces.h"
#include "foundation/wallet/financial_intent_provider.h"
#include "foundation/wallet/wallet_provider.h"
#include "foundation/receipts/confirmed_receipt.h"
#include "widgets/operation_review.h"

#include <QJsonObject>

#include <QPointer>

namespace {

const QString refusedQuote =
    QStringLiteral("Résultat non confirmé. Consultez le suivi et Reprise des paiements avant de réessayer.");

// Reads valid_until only when expires_at is empty; an expires_at that cannot be parsed is not
// replaced by it. No result means the expiry is unknown, which prepare treats like an expired
// quote.
std::optional<QDateTime> expiryOf(const OrderedJson &quote)
{
    QString text = Airtime::text(quote, u"expires_at");
    if (text.isEmpty())
        text = Airtime::text(quote, u"valid_until");
    if (text.isEmpty())
        return std::nullopt;
    QDateTime when = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!when.isValid())
        when = QDateTime::fromString(text, Qt::ISODate);
    if (!when.isValid())
        return std::nullopt;
    return when;
}

// A quote proves only what was asked: the same number, cash point and offer
// (when it names them), the offer's currency and, for free credit, the
// amount typed.
bool quoteMatches(const OrderedJson &quote, const OrderedJson &offer, const QString &cabineId,
                  const QString &phone, const std::optional<QString> &amount)
{
    // Without an id the reservation could not point back at this quote, and another fulfilment
    // model would not be what the review describes.
    if (Airtime::text(quote, u"fulfillment_model") != u"cabine" || Airtime::text(quote, u"quote_id").isEmpty())
        return false;
    if (Airtime::text(quote, u"phone_number") != phone)
        return false;
    // The two ids are optional in the answer, hence the contains tests: an absent one is let
    // through, but one that is there must match, even if it is blank.
    if (quote.contains(u"cabine_id") && Airtime::text(quote, u"cabine_id") != cabineId)
        return false;
    if (quote.contains(u"offer_id") && Airtime::text(quote, u"offer_id") != Airtime::text(offer, u"offer_id"))
        return false;
    const QString currency = Airtime::text(offer, u"currency");
    if (Airtime::text(quote, u"currency") != currency)
        return false;
    if (amount) {
        // The typed amount went through priceInput in buyTask, so the quoted one does too before
        // the texts are compared. A quoted amount that priceInput cannot read counts as a
        // mismatch.
        const std::optional<QString> quoted = Airtime::priceInput(Airtime::text(quote, u"amount"), currency);
        if (!quoted || *quoted != *amount)
            return false;
    }
    return true;
}

// Both refusals say that the list is up to date. The check in orderActionTask keeps that promise
// by putting the page it has just read into the list before it returns the refusal.
const QString orderNotCancellable = QStringLiteral(
    "Cette commande ne peut plus être annulée : une cabine l’a peut-être déjà prise en charge. La liste est actualisée.");
const QString orderNotReconfirmable =
    QStringLiteral("Cette commande ne peut plus être reconfirmée. La liste est actualisée.");

} // namespace

using Airtime::BusyEnd;
using Airtime::str;

// --- flows -----------------------------------------------------------------

void AirtimeBuyerScreenState::buy()
{
    // The task starts at once and goes on after its handle is dropped here. Nobody awaits it, so
    // buyTask has to report its own failures to the page.
    QCoro::Task<void> running = buyTask();
    Q_UNUSED(running);
}

void AirtimeBuyerScreenState::formChanged()
{
    // While a step is running, the outcome belongs to that step, so an edit of the form must not
    // dismiss it.
    if (!outcome_->busy())
        outcome_->dismiss();
}

void AirtimeBuyerScreenState::clearForm()
{
    // The chosen cash point and account stay, ready for another purchase. Resetting the offer also
    // makes the guard of the running buyTask false, which matters for the checks made after the
    // step.
    selectedOfferId_.reset();
    phoneText_.clear();
    amountText_.clear();
    termsAccepted_ = false;
    validated_ = false;
    Q_EMIT changed();
}

QCoro::Task<void> AirtimeBuyerScreenState::buyTask()
{
    // Any unmet condition ends the press without a message. The busy test keeps a second press
    // from starting another purchase beside the first.
    const std::optional<OrderedJson> offerFound = selectedOffer();
    if (!session_->canMutate() || outcome_->busy() || !enabled() || !termsAccepted_ || !selectedCabineId_
        || selectedAccountId().isEmpty() || !offerFound)
        co_return;
    // Set before the phone check, so it stays true when the number is refused; clearForm takes it
    // back.
    validated_ = true;
    Q_EMIT changed();
    const OrderedJson offer = *offerFound;
    const bool free = Airtime::text(offer, u"product_type") == u"free_credit";
    if (!phoneValid())
        co_return;
    // An amount outside the offer's bounds is refused beside it, before any
    // quote or PIN.
    if (free && !amountValid()) {
        outcome_->refuse(MoneyStepNames::commerceAirtime, PageToldOutcome::Place::Amount, outOfBoundsText());
        co_return;
    }
    const qint64 g = session_->generation();
    const QString cabineId = *selectedCabineId_;
    const QString offerId = Airtime::text(offer, u"offer_id");
    // Notes which accounts and which active account the press was made with, so the guard can tell
    // whether either has changed during a later wait.
    const qint64 accountsVersion = Airtime::accountsBinding(holders_.accounts);
    const QString activeAccount =
        holders_.accounts ? holders_.accounts->sourceAccountId().value_or(QString()) : QString();
    QPointer<AirtimeBuyerScreenState> self(this);
    // Holds as long as the page exists and the session generation, cash point, offer and accounts
    // are those of the press. Choosing offer B while the PIN for offer A is open makes it false.
    // Phone and amount are left out because the request works on copies of them. The test on self
    // comes first, since the rest reads through it.
    const AirtimeCabineSession::Guard guard = [self, g, cabineId, offerId, accountsVersion, activeAccount] {
        if (!self || !self->session_->current(g) || self->selectedCabineId_ != cabineId
            || self->selectedOfferId_ != offerId)
            return false;
        MoneyAccountsHolder *accounts = self->holders_.accounts;
        return Airtime::accountsBinding(accounts) == accountsVersion
               && (!accounts || accounts->sourceAccountId().value_or(QString()) == activeAccount);
    };
    // Accounts that are still loading may change under the step, so the press ends here. The guard
    // is also run once before anything is sent.
    if ((holders_.accounts && holders_.accounts->isLoading()) || !guard())
        co_return;
    // Must stay a named local: it lives as long as the coroutine, across every wait and whichever
    // co_return is taken.
    const BusyEnd ending = session_->busyUntilEnd(g);
    const QString phone = phoneText_.trimmed();
    std::optional<QString> amount;
    // The body is filled before the first wait and copied into prepare, so later edits of the form
    // cannot change what the quote is asked for.
    OrderedJson body = OrderedJson::object();
    body.set(QStringLiteral("cabine_id"), str(cabineId));
    body.set(QStringLiteral("offer_id"), str(offerId));
    body.set(QStringLiteral("source_account_id"), str(selectedAccountId()));
    body.set(QStringLiteral("phone_number"), str(phone));
    // A constant true is right here, because the press has already ended if the terms were not
    // accepted.
    body.set(QStringLiteral("accept_terms"), OrderedJson(true));
    body.set(QStringLiteral("terms_version"), str(Airtime::termsVersion.toString()));
    if (free) {
        // For other offers the amount stays unset: the request has no "amount" field and
        // quoteMatches skips its comparison.
        amount = Airtime::priceInput(amountText_, paymentCurrency_);
        body.set(QStringLiteral("amount"), str(amount.value_or(QString())));
    }
    // The text for no particular account stands unless the selected id is found among the personal
    // accounts.
    QString debited = reviewAccountText(nullptr);
    for (const QVariantMap &account : personalAccounts()) {
        if (account.value(QStringLiteral("account_id")).toString() == selectedAccountId()) {
            const QJsonObject chosen = QJsonObject::fromVariantMap(account);
            debited = reviewAccountText(&chosen);
        }
    }
    const QString actor = session_->actorId();
    const QString cabineName = Airtime::cabineName(selectedCabine().value_or(OrderedJson::object()));
    const Clock clock = clock_;
    // The quote read within the press, and the answer of the reservation.
    auto quoted = std::make_shared<OrderedJson>(OrderedJson::object());
    auto answered = std::make_shared<OrderedJson>(OrderedJson::object());
    // These three are shared because prepare, send and the receipt run at different times: prepare
    // fills the quote and review, and the others read them later. Captured by value, they would
    // still be empty at that point.
    auto reviewed = std::make_shared<MoneyStepReview>();

    MoneyStep step(MoneyStepNames::commerceAirtime);
    step.pinTitle = QStringLiteral("PIN de réservation");
    step.receiptTitle = QStringLiteral("Crédit ou forfait réservé");
    // The price leaves the account when the reservation is recorded.
    step.receiptWhenHeld = true;
    if (holders_.auth)
        step.receiptPayer = holders_.auth->displayNameText();
    // The step gets the same guard that is passed to stepCommand in send, so both judge by one
    // definition of "still the same purchase".
    step.current = guard;
    // Asks for the quote, checks it, stores it, then builds the review. An empty result lets the
    // step go on. It is also returned when the page is gone, a case in which the guard is false as
    // well.
    step.prepare = [self, actor, body, offer, cabineId, phone, amount, cabineName, debited, clock,
                    quoted, reviewed](MoneyStep &running) -> QCoro::Task<std::optional<MoneyStepRefusal>> {
        if (!self)
            co_return std::nullopt;
        QCoro::Task<OrderedJson> asking = self->service().quote(actor, body);
        const OrderedJson quote = co_await std::move(asking);
        if (!self)
            co_return std::nullopt;
        // A quote proves only what was asked, and only while it is valid.
        const std::optional<QDateTime> expiry = expiryOf(quote);
        // Expiry is inclusive: a quote that ends at 10:00:00 is refused at 10:00:00. The whole
        // test comes before the quote is stored, so send cannot pick up a refused one.
        if (!expiry || *expiry <= clock() || !quoteMatches(quote, offer, cabineId, phone, amount))
            co_return MoneyStepRefusal{PageToldOutcome::Place::Action, refusedQuote};
        *quoted = quote;
        const OrderedJson snapshot = Airtime::snapshotOf(quote);
        const QString currency = Airtime::text(quote, u"currency");
        // Names come from the quote where it gives them, and from the offer or the selected cash
        // point otherwise, so the review shows what the service priced and not just what the list
        // said.
        auto orElse = [](const QString &first, const QString &second) { return first.isEmpty() ? second : first; };
        // The balance is read in the quote's currency and stored with it, since the figure means
        // nothing without it. Without a wallet these facts are left unset.
        if (QPointer<WalletProvider> wallet = self->holders_.wallet) {
            running.facts.available = wallet->exactBalanceFor(currency);
            running.facts.availableCurrency = currency;
        }
        running.quoteExpiresAt = expiry->toUTC().toString(Qt::ISODateWithMs);
        MoneyStepReview review(QStringLiteral("Vérifier la réservation auprès de la cabine"));
        review.recipient(orElse(Airtime::text(quote, u"cabine_name"), cabineName))
            .line(QStringLiteral("Offre"), orElse(Airtime::text(snapshot, u"offer_name"), Airtime::offerName(offer)));
        const QString content = orElse(Airtime::text(snapshot, u"content"), Airtime::text(offer, u"content"));
        if (!content.isEmpty())
            review.line(QStringLiteral("Contenu"), content);
        const QString validity =
            orElse(Airtime::text(snapshot, u"validity_text"), Airtime::text(offer, u"validity_text"));
        if (!validity.isEmpty())
            review.line(QStringLiteral("Validité"), validity);
        // Amount and total are the quote's own figures and are not added up here. A quote that
        // names no fee shows "0".
        review.line(QStringLiteral("Numéro"), Airtime::text(quote, u"phone_number"))
            .amount(Airtime::text(quote, u"amount"), currency)
            .fee(orElse(Airtime::text(quote, u"fee_amount"), QStringLiteral("0")))
            .total(Airtime::text(quote, u"total_debited"))
            .debited(debited);
        if (const QString account = Airtime::text(quote, u"destination_account_number"); !account.isEmpty())
            review.line(QStringLiteral("Compte cabine fixé"), account);
        review.closing(QStringLiteral("Les fonds sont réservés. La cabine effectuera la livraison manuellement ; une "
                                      "réservation ne confirme ni livraison ni paiement à la cabine."))
            .confirmLabel(QStringLiteral("Confirmer puis saisir mon PIN"));
        // Kept twice: the step shows one, and the shared copy serves the receipt, whose callback
        // was given the pointer before this review existed.
        running.review = review;
        *reviewed = review;
        co_return std::nullopt;
    };
    // Sends the quote that was reviewed and does not ask for a new one, so the price confirmed
    // with the PIN is the price in the intent.
    step.send = [self, guard, cabineId, offerId, quoted, answered](QString pin) -> QCoro::Task<WriteOutcome> {
        if (!self) {
            pin.fill(u'0');
            co_return WriteOutcome::notConfirmed();
        }
        const OrderedJson quote = *quoted;
        const OrderedJson intent = Airtime::quoteIntent(quote);
        // Details for display travel beside the intent, not inside it; the order is placed from
        // the intent that quoteIntent draws from the quote.
        OrderedJson presentation = Airtime::cabinePresentation(cabineId);
        presentation.set(QStringLiteral("offer_id"), str(offerId));
        presentation.set(QStringLiteral("offer_name"), str(Airtime::text(Airtime::snapshotOf(quote), u"offer_name")));
        presentation.set(QStringLiteral("amount"), str(Airtime::text(quote, u"amount")));
        presentation.set(QStringLiteral("currency"), str(Airtime::text(quote, u"currency")));
        QCoro::Task<WriteOutcome> running = self->session_->stepCommand(QStringLiteral("airtime_purchase"), intent, pin,
                                                                        guard, presentation, answered);
        // Overwrites this lambda's PIN once the command is started and before the wait, so the
        // digits do not stay in this frame while the answer is pending. The early exit above does
        // the same.
        pin.fill(u'0');
        const WriteOutcome outcome = co_await std::move(running);
        co_return outcome;
    };
    // The receipt names the order the reservation opened.
    step.receiptOf = AirtimeCabineSession::orderReceiptOf(reviewed, step.receiptTitle, step.receiptPayer);
    step.clear = [self] {
        if (self)
            self->clearForm();
    };
    // Has to come before the step is moved into run; after that move the local step must not be
    // used.
    scriptPaymentStep(step, scriptedPin_, stepReview_);
    try {
        QCoro::Task<MoneyStepOutcome::Result> running = outcome_->run(this, std::move(step));
        const MoneyStepOutcome::Result result = co_await std::move(running);
        // Tests the generation and not the guard: step.clear resets the selected offer, so after a
        // successful purchase the guard is false and would skip the reloads below. The test on
        // self comes first, as session_ belongs to a page that may be gone after the wait.
        if (!self || !session_->current(g))
            co_return;
        using Result = MoneyStepOutcome::Result;
        // A held reservation counts as success here, because the price has already left the
        // balance. Any other result leaves the figures and the list as they are.
        if (result != Result::Applied && result != Result::Held)
            co_return;
        // The reservation left the balance: the home figures are read again
        // now, not at the next background pass; the order joins the list.
        if (QPointer<WalletProvider> wallet = holders_.wallet) {
            QCoro::Task<void> reloading = wallet->loadDashboard(true);
            co_await std::move(reloading);
            if (!self || !session_->current(g))
                co_return;
        }
        // The answer was filled in by stepCommand through the shared pointer, which this frame
        // still holds although the step was moved away. It is acknowledged before the orders are
        // read.
        co_await session_->acknowledge(*answered);
        if (!self || !session_->current(g))
            co_return;
        co_await loadOrders(g, false);
    } catch (...) {
        // A failure that belongs to an earlier generation is dropped, so it does not appear in a
        // session it has nothing to do with.
        if (self && session_->current(g))
            session_->showFailure(std::current_exception());
    }
}

// Edits only the local row. With ["cancel", "reauthorize"], a cancellation leaves nothing, since a
// cancelled order cannot be reconfirmed, while a reconfirmation leaves "cancel". An unknown id
// changes no row.
void AirtimeBuyerScreenState::spendOrderAction(const QString &orderId, const QString &action)
{
    for (OrderedJson &order : orderRows_) {
        if (Airtime::text(order, u"order_id") != orderId)
            continue;
        OrderedJson left = OrderedJson::array();
        for (const QString &word : Airtime::orderActions(order))
            if (word != action && (action != u"cancel" || word != u"reauthorize"))
                left.append(str(word));
        order.set(QStringLiteral("allowed_actions"), left);
    }
    Q_EMIT changed();
}

// Purchases and order actions share one outcome_, so the name of its step is what tells them
// apart.
bool AirtimeBuyerScreenState::orderActionTold() const
{
    const QString &name = outcome_->stepName();
    return name == MoneyStepNames::commerceAirtimeCancel || name == MoneyStepNames::commerceAirtimeReconfirm;
}

void AirtimeBuyerScreenState::orderAction(int index, const QString &action)
{
    QCoro::Task<void> running = orderActionTask(index, action);
    Q_UNUSED(running);
}

// The action is taken by value on purpose: the coroutine keeps its own copy, while a reference
// could outlive the caller's string at the first wait.
QCoro::Task<void> AirtimeBuyerScreenState::orderActionTask(int index, QString action)
{
    if (!session_->canMutate() || outcome_->busy() || index < 0 || index >= orderRows_.size())
        co_return;
    // A copy, because the rows can be replaced during the waits and the index may then point at
    // another order.
    const OrderedJson order = orderRows_.at(index);
    // Two tests: the action must be one this task knows how to word, and the order must still
    // offer it.
    if ((action != u"cancel" && action != u"reauthorize") || !Airtime::orderActions(order).contains(action))
        co_return;
    // Without a revision there is nothing to compare in the check and nothing to send as the
    // expected one, so the action ends here.
    const std::optional<qint64> revision = Airtime::integer(order, u"revision");
    if (!revision)
        co_return;
    const qint64 g = session_->generation();
    QPointer<AirtimeBuyerScreenState> self(this);
    // Tied to the session generation and not to the purchase form, so changing the chosen offer
    // does not disturb an action on an order.
    const AirtimeCabineSession::Guard guard = session_->guardFor(g);
    const BusyEnd ending = session_->busyUntilEnd(g);
    const bool cancel = action == u"cancel";
    const QString orderId = Airtime::text(order, u"order_id");
    const QString actor = session_->actorId();
    const qint64 shown = *revision;
    // The check reads the same page of orders again, so the offset is fixed now, before paging can
    // move it.
    const int offset = ordersOffset_;
    const Airtime::OrderMoney reserved = Airtime::orderMoney(order);
    const QString cabineName = Airtime::cabineName(order);
    const QString money = paymentDebitedAccount(holders_);

    // The shared road: the order read again before the review (still open
    // to this action, at the revision shown), the review of what moves and
    // to whom, the PIN, the action sent once as a financial intent, one
    // told outcome above the orders, the orders read again.
    MoneyStep step(cancel ? MoneyStepNames::commerceAirtimeCancel : MoneyStepNames::commerceAirtimeReconfirm);
    // The order is already known, so the review is built at once; a purchase has to wait for its
    // quote in prepare.
    MoneyStepReview review(cancel ? QStringLiteral("Annuler avant livraison ?")
                                  : QStringLiteral("Reconfirmer la réservation ?"));
    review.line(QStringLiteral("Commande"), DisplayLabels::shortReference(orderId));
    if (const QString offer = Airtime::text(Airtime::snapshotOf(order), u"offer_name"); !offer.isEmpty())
        review.line(QStringLiteral("Offre"), offer);
    review.line(QStringLiteral("Numéro"), Airtime::text(order, u"phone_number"));
    if (cancel) {
        // The reservation comes back to the account, fee included.
        review.amount(reserved.amount, reserved.currency, QStringLiteral("Montant réservé"))
            .fee(reserved.fee)
            .total(reserved.total)
            .debited(QStringLiteral("Réservation · ") + cabineName)
            .recipient(money, QStringLiteral("Compte crédité"))
            .closing(QStringLiteral("Zorvane vérifiera que la demande peut encore être annulée. Une livraison déjà "
                                    "déclarée ne peut pas être annulée par ce parcours."));
    } else {
        // The same three sums run the other way: here the account is debited and the cash point
        // receives, while a cancellation debits the reservation and credits the account.
        review.amount(reserved.amount, reserved.currency)
            .fee(reserved.fee)
            .total(reserved.total)
            .recipient(cabineName)
            .debited(money)
            .closing(QStringLiteral("Vous reconfirmez la réservation existante, sans nouvel achat et sans nouvelle "
                                    "livraison automatique."));
    }
    review.confirmLabel(QStringLiteral("Continuer"));
    step.review = review;
    step.pinTitle = QStringLiteral("PIN de confirmation");
    step.receiptTitle = cancel ? QStringLiteral("Réservation annulée") : QStringLiteral("Réservation reconfirmée");
    if (holders_.auth)
        step.receiptPayer = holders_.auth->displayNameText();
    // A reconfirmed order stays pending with its price reserved: the hold
    // offers the receipt of what it keeps.
    step.receiptWhenHeld = !cancel;
    step.current = guard;
    // Compares the order as it is now with what was shown at the press, before a PIN is asked for.
    // An empty result lets the step go on.
    step.check = [self, g, actor, orderId, action, shown, offset,
                  cancel]() -> QCoro::Task<std::optional<MoneyStepRefusal>> {
        if (!self)
            co_return std::nullopt;
        QCoro::Task<OrderedJson> reading = self->service().mine(actor, offset);
        const OrderedJson page = co_await std::move(reading);
        std::optional<OrderedJson> now;
        // Looks through this one page only; an order that is no longer on it is treated as no
        // longer open to the action.
        for (const OrderedJson &entry : Airtime::rows(page, u"orders"))
            if (Airtime::text(entry, u"order_id") == orderId)
                now = entry;
        QString refusal;
        // The missing order is ruled out first, which lets the next branch read it. If revision 4
        // was shown and the service now has 5, the step is refused although the action is still
        // allowed; a revision that cannot be read is refused too.
        if (!now || !Airtime::orderActions(*now).contains(action))
            refusal = cancel ? orderNotCancellable : orderNotReconfirmable;
        else if (Airtime::integer(*now, u"revision") != shown)
            refusal = AirtimeCabineSession::orderMovedText;
        if (refusal.isEmpty())
            co_return std::nullopt;
        // The list says what the order is now.
        if (self && self->session_->current(g)) {
            // Uses the page already in hand, so a refusal refreshes the list without a second
            // request.
            Airtime::takePage(page, u"orders", offset, self->orderRows_, self->ordersOffset_, self->ordersHasMore_);
            Q_EMIT self->changed();
        }
        // Named first: a braced value in a co_return is destroyed twice by
        // GCC 12.
        std::optional<MoneyStepRefusal> refused = MoneyStepRefusal();
        refused->text = refusal;
        co_return refused;
    };
    auto answered = std::make_shared<OrderedJson>(OrderedJson::object());
    step.send = [self, guard, orderId, action, shown, cancel, answered](QString pin) -> QCoro::Task<WriteOutcome> {
        if (!self) {
            pin.fill(u'0');
            co_return WriteOutcome::notConfirmed();
        }
        OrderedJson body = OrderedJson::object();
        body.set(QStringLiteral("order_id"), str(orderId));
        body.set(QStringLiteral("action"), str(action));
        // Carries the revision that was shown and that the check compared, not one read later, so
        // the request names the exact state the user agreed to.
        body.set(QStringLiteral("expected_revision"), OrderedJson::integer(shown));
        if (cancel)
            body.set(QStringLiteral("reason"), str(QStringLiteral("Annulation demandée avant prise en charge.")));
        OrderedJson presentation = OrderedJson::object();
        presentation.set(QStringLiteral("order_id"), str(orderId));
        presentation.set(QStringLiteral("action"), str(action));
        QCoro::Task<WriteOutcome> running = self->session_->stepCommand(QStringLiteral("airtime_action"), body, pin,
                                                                        guard, presentation, answered);
        // As in the purchase, the PIN is overwritten before the wait and not after it.
        pin.fill(u'0');
        const WriteOutcome outcome = co_await std::move(running);
        co_return outcome;
    };
    // The review is complete by now, so a copy is enough; the purchase has to pass a pointer that
    // prepare fills later.
    step.receiptOf = AirtimeCabineSession::orderReceiptOf(std::make_shared<MoneyStepReview>(review), step.receiptTitle,
                                                          step.receiptPayer);
    // Nothing was typed: the order's card no longer offers what was done,
    // at once, before the list is read again.
    step.clear = [self, orderId, action] {
        if (self)
            self->spendOrderAction(orderId, action);
    };
    scriptPaymentStep(step, scriptedPin_, stepReview_);
    try {
        QCoro::Task<MoneyStepOutcome::Result> running = outcome_->run(this, std::move(step));
        const MoneyStepOutcome::Result result = co_await std::move(running);
        // Unlike the purchase, this task can use its guard after the step, because step.clear
        // leaves the session generation alone.
        if (!self || !guard())
            co_return;
        using Result = MoneyStepOutcome::Result;
        // A held result is the normal end of a reconfirmation, so it goes on to the
        // acknowledgement and the reload just as an applied one does.
        if (result != Result::Applied && result != Result::Held)
            co_return;
        co_await session_->acknowledge(*answered);
        if (guard())
            co_await loadOrders(g, false);
    } catch (...) {
        if (self && guard())
            session_->showFailure(std::current_exception());
    }
}
