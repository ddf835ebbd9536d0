// The desk's decisions on an order (the dialog, the attested proof, the
// decision sent) and the order actions, those that move money through their
// money step: what AirtimeCabineScreenState does, beside its readers and loads.

#include "personal/airtime/airtime_cabine_screen_state.h"

#include "personal/airtime/airtime_cabine_session.h"
#include "personal/airtime/airtime_flow.h"
#include "personal/airtime/airtime_records.h"
#include "foundation/auth/auth_provider.h"
#include "client/core/http_client.h"
#include "client/core/wallet_exception.h"
#include "client/services/financial_funding_service.h"
#include "foundation/shell/display_labels.h"
#include "foundation/shell/exact_money.h"
#include "foundation/shell/holder_interfaces.h"
#include "foundation/wallet/financial_intent_provider.h"

#include <QCoroSignal>
#include <QPointer>

namespace {

// Shown for a decision that explanationOf does not name, such as mark_uncertain.
const QString uncertainText = QStringLiteral(
    "Les fonds restent réservés. Aucun nouvel achat, aucune nouvelle livraison et aucune restitution automatique.");
const QString orderPinTitle = QStringLiteral("PIN de traitement de la commande");
const QString settlePinTitle = QStringLiteral("PIN d’encaissement sans nouvelle livraison");
const QString evidenceUnconfirmed =
    QStringLiteral("Justificatif non confirmé. Aucune décision n’a été envoyée : joignez-le de nouveau.");

// What the decision of `action` says it does.
QString explanationOf(QStringView action)
{
    if (action == u"claim")
        return QStringLiteral("Attendez la confirmation de votre prise en charge exclusive avant toute opération "
                              "externe.");
    if (action == u"confirm_delivery")
        return QStringLiteral("Vous confirmez une livraison réellement effectuée puis autorisez le paiement du compte "
                              "cabine fixé. Si l’encaissement échoue, seule son exécution sera à reprendre : ne livrez "
                              "pas de nouveau.");
    if (action == u"confirm_failure")
        return QStringLiteral("Attestez uniquement une absence vérifiée de livraison. En cas d’incertitude, signalez-la "
                              "sans rembourser ni relivrer.");
    if (action == u"takeover")
        return QStringLiteral("Vérifiez uniquement l’opération externe déjà tentée. Cette reprise ne permet aucune "
                              "nouvelle livraison ni restitution automatique.");
    if (action == u"settle")
        return QStringLiteral("La livraison est déjà enregistrée. Cette confirmation ne fait qu’encaisser les fonds sur "
                              "le compte cabine fixé ; aucune nouvelle livraison et aucun changement de bénéficiaire.");
    return uncertainText;
}

} // namespace

using Airtime::accountsBinding;
using Airtime::BusyEnd;
using Airtime::str;

// --- the decision dialog ---------------------------------------------------

QString AirtimeCabineScreenState::decisionTitle() const
{
    if (!decisionCurrent())
        return QStringLiteral("Session modifiée");
    return actionLabel(decisionAction_, reviewMode());
}

// A set decisionGuard_ means a dialog is open. decisionOrder_ outlives the dialog so that decide
// can compare it with the next order, so the guard, not the order, tells whether there is
// something to show.
QVariantMap AirtimeCabineScreenState::decisionOrder() const
{
    if (!decisionGuard_)
        return {};
    return Airtime::orderSummary(decisionOrder_);
}

QString AirtimeCabineScreenState::decisionExplanation() const
{
    if (!decisionCurrent())
        return QStringLiteral("Fermez ce dossier et reconnectez-vous.");
    return explanationOf(decisionAction_);
}

// True for the two decisions that state what happened outside the application. They need a
// reference, a file and the attestation; claim, takeover, settle and mark_uncertain do not.
bool AirtimeCabineScreenState::decisionProof() const
{
    return decisionAction_ == u"confirm_delivery" || decisionAction_ == u"confirm_failure";
}

// Claiming and settling ask for no note. While this is true, decisionNoteError requires at least
// 10 characters, so the field and its check appear together.
bool AirtimeCabineScreenState::decisionNoteShown() const
{
    return decisionGuard_ && decisionAction_ != u"claim" && decisionAction_ != u"settle";
}

QString AirtimeCabineScreenState::decisionAttestText() const
{
    if (decisionAction_ == u"confirm_delivery")
        return QStringLiteral("J’atteste que cette livraison a réellement été effectuée.");
    if (decisionAction_ == u"confirm_failure")
        return QStringLiteral("J’atteste qu’aucune livraison externe n’a eu lieu.");
    return {};
}

void AirtimeCabineScreenState::setDecisionReference(const QString &text)
{
    if (text == decisionReference_)
        return;
    // The cut matches the upper bound told by decisionReferenceError: of 170 characters pasted,
    // the first 160 are kept. The lower bound is checked on the trimmed text at submission, not
    // here.
    decisionReference_ = text.left(160);
    Q_EMIT changed();
}

// Empty until the first submission sets decisionValidated_, so a person still typing is not told
// of an error. Decisions without proof get no error here, whatever the reference holds.
QString AirtimeCabineScreenState::decisionReferenceError() const
{
    if (!decisionValidated_ || !decisionProof() || FundingProof::fundingReferenceIsValid(decisionReference_.trimmed()))
        return {};
    return QStringLiteral("Référence vérifiable de 8 à 160 caractères.");
}

void AirtimeCabineScreenState::setDecisionNote(const QString &text)
{
    if (text == decisionNote_)
        return;
    decisionNote_ = text.left(500);
    Q_EMIT changed();
}

QString AirtimeCabineScreenState::decisionNoteError() const
{
    // Spaces at both ends do not count: nine letters between two spaces are 11 characters typed
    // but 9 measured, and are refused.
    if (!decisionValidated_ || !decisionNoteShown() || decisionNote_.trimmed().size() >= 10)
        return {};
    return QStringLiteral("Précisez au moins 10 caractères.");
}

void AirtimeCabineScreenState::setDecisionAttested(bool on)
{
    if (on == decisionAttested_)
        return;
    decisionAttested_ = on;
    Q_EMIT changed();
}

void AirtimeCabineScreenState::setDecisionFile(const FundingProofFile &file)
{
    // A file chosen once the flow is no longer current is not taken.
    if (!decisionCurrent())
        return;
    decisionFile_ = file;
    Q_EMIT changed();
}

void AirtimeCabineScreenState::clearDecisionFile()
{
    decisionFile_ = FundingProofFile();
    Q_EMIT changed();
}

// Checks the form and closes the dialog; it sends nothing itself. The flow waiting in decide
// resumes on the closing signal and reads the typed fields from the members.
void AirtimeCabineScreenState::submitDecision()
{
    if (!decisionCurrent())
        return;
    // Must come before the two error readers are called: both answer empty while this is false,
    // and an incomplete form would pass.
    decisionValidated_ = true;
    if (!decisionReferenceError().isEmpty() || !decisionNoteError().isEmpty()) {
        Q_EMIT changed();
        return;
    }
    // The file and the attestation have no error beside a field, so a missing one is told in
    // decisionError_. decide clears that text when a dialog next opens.
    if (decisionProof() && (decisionFile_.isEmpty() || !decisionAttested_)) {
        decisionError_ = QStringLiteral("Joignez un justificatif réel et cochez l’attestation correspondant au résultat.");
        Q_EMIT changed();
        return;
    }
    closeDecision(true);
}

// Tests the guard's presence, not whether it still holds: a dialog whose session has changed must
// still close, or the coroutine in decide would go on waiting for decisionClosed.
void AirtimeCabineScreenState::cancelDecision()
{
    if (decisionGuard_)
        closeDecision(false);
}

// The typed fields are left in place, because the flow that resumes needs the note, the reference
// and the file after the dialog has gone.
void AirtimeCabineScreenState::closeDecision(bool decided)
{
    // Reset before the signal: the resumed flow, or a slot that opens another decision, would
    // otherwise be turned away by decide as if a dialog were still open.
    decisionGuard_ = nullptr;
    Q_EMIT changed();
    Q_EMIT decisionClosed(decided);
}

// Opens the dialog and suspends until closeDecision emits decisionClosed. The answer is true when
// the form was submitted, and false when it was cancelled, when another dialog was open or when
// the guard no longer held.
QCoro::Task<bool> AirtimeCabineScreenState::decide(std::function<bool()> guard, OrderedJson order, QString action)
{
    if (decisionGuard_ || !guard())
        co_return false;
    // The same decision on the same order, after it did not go through,
    // opens as it was typed.
    const bool again = decisionKept_ && decisionAction_ == action
                       && Airtime::text(decisionOrder_, u"order_id") == Airtime::text(order, u"order_id");
    // The comparison above had to be made first, since these assignments replace the previous
    // order and action it reads.
    decisionGuard_ = std::move(guard);
    decisionOrder_ = std::move(order);
    decisionAction_ = std::move(action);
    if (!again)
        clearDecisionForm();
    // The permission to reopen a typed form is used up here. It is granted again only if
    // orderMoneyStep ends without an applied or held result.
    decisionKept_ = false;
    decisionValidated_ = false;
    decisionError_.clear();
    Q_EMIT changed();
    QPointer<AirtimeCabineScreenState> self(this);
    const bool decided = co_await qCoro(this, &AirtimeCabineScreenState::decisionClosed);
    co_return self && decided;
}

// Empties what the person entered, not the order or the action. Dropping decisionKept_ too keeps a
// later decide from presenting the emptied form as one to resume.
void AirtimeCabineScreenState::clearDecisionForm()
{
    decisionReference_.clear();
    decisionNote_.clear();
    decisionAttested_ = false;
    decisionFile_ = FundingProofFile();
    decisionKept_ = false;
}

// --- flows -----------------------------------------------------------------

void AirtimeCabineScreenState::remember(const OrderedJson &result)
{
    // Merges an answer into the listed row so that the card changes before the list is read again.
    // Members the answer does not carry stay: a row with a phone number and revision 4, answered
    // with revision 5 alone, keeps its number. An answer without an order id changes nothing.
    const QString id = Airtime::text(result, u"order_id");
    if (id.isEmpty())
        return;
    for (OrderedJson &order : orderRows_) {
        if (Airtime::text(order, u"order_id") != id)
            continue;
        for (const auto &[key, value] : result.members())
            order.set(key, value);
    }
    Q_EMIT changed();
}

// Files the answer's intent key under the order that was asked for, once per key, until
// settleSteps hands the keys out. An answer without a key adds nothing.
void AirtimeCabineScreenState::noteStep(const QString &orderId, const OrderedJson &result)
{
    const QString key = Airtime::text(result, u"_client_intent_key");
    if (!key.isEmpty() && !stepKeys_[orderId].contains(key))
        stepKeys_[orderId].append(key);
}

// A delivered and paid order is closed for the desk: what its claim and
// its delivery left open ("en attente") is answered by the card.
void AirtimeCabineScreenState::settleSteps(const QString &orderId)
{
    // take removes the entry before the signals go out, so a second call for the same order emits
    // nothing.
    const QStringList keys = stepKeys_.take(orderId);
    for (const QString &key : keys)
        Q_EMIT stepSettled(key);
}

void AirtimeCabineScreenState::orderAction(int index, const QString &action)
{
    // A QCoro task starts at the call and goes on after its handle is destroyed, so dropping it
    // here does not stop the flow. Index and action are passed by value because the caller's
    // arguments are gone by the time it resumes.
    QCoro::Task<void> running = orderActionTask(index, action);
    Q_UNUSED(running);
}

// Chooses the road in orderActionTask. confirm_failure belongs here although nothing is collected:
// it returns the reservation to the buyer.
bool AirtimeCabineScreenState::movesMoney(const QString &action)
{
    return action == u"confirm_delivery" || action == u"settle" || action == u"confirm_failure";
}

// Runs one action on a listed order: checks, dialog, then either orderMoneyStep or a PIN and a
// plain command. Each wait can outlast the session, the selection or the screen itself, so the
// guard is asked again before going on.
QCoro::Task<void> AirtimeCabineScreenState::orderActionTask(int index, QString action)
{
    // The index comes from the view, whose list may have changed since it was drawn, so it is
    // checked against the current rows.
    if (!session_->canMutate() || outcome_->busy() || !selected_ || index < 0 || index >= orderRows_.size())
        co_return;
    // A copy, not a reference: orderRows_ may be replaced by a reload while the dialog or the PIN
    // is awaited.
    const OrderedJson order = orderRows_.at(index);
    const QString cabineId = *selected_;
    // The row must belong to the selected cash point and still offer the action, whatever the card
    // was showing when it was pressed.
    if (Airtime::text(order, u"cabine_id") != cabineId || !actionsOf(order).contains(action))
        co_return;
    // An order without a revision of at least 1 cannot be acted on, since the revision is sent as
    // expected_revision.
    const std::optional<qint64> revision = Airtime::integer(order, u"revision");
    if (!revision || *revision < 1)
        co_return;
    const QString orderId = Airtime::text(order, u"order_id");
    // The generation, the cash point and the accounts binding are noted before the first wait; the
    // guard compares the present values with these.
    const qint64 g = session_->generation();
    const qint64 binding = accountsBinding(holders_.accounts);
    QPointer<AirtimeCabineScreenState> self(this);
    // self is tested first because the other conditions go through it. Selecting another cash
    // point is enough to make this false, even in the same session.
    const AirtimeCabineSession::Guard guard = [self, g, cabineId, binding] {
        return self && self->session_->current(g) && self->selected_ == cabineId
               && accountsBinding(self->holders_.accounts) == binding;
    };
    // Kept in a named local so that it lasts until the coroutine ends, whichever co_return is
    // taken. An unnamed temporary would end on this line.
    const BusyEnd ending = session_->busyUntilEnd(g);
    std::optional<QString> pin;
    // C++ does not allow co_await inside a catch block, so the handler only raises this flag and
    // the reload is done after it.
    bool reloadOrdersQuietly = false;
    try {
        const bool decided = co_await decide(guard, order, action);
        if (!decided || !guard())
            co_return;
        // From here on, the rest of the block serves the actions movesMoney does not name: claim,
        // mark_uncertain and takeover.
        if (movesMoney(action)) {
            co_await orderMoneyStep(guard, g, order, action);
            co_return;
        }
        // Taken in charge, reported uncertain or taken over to verify: the
        // reservation stays where it is.
        const QString note = decisionNote_.trimmed();
        pin = co_await session_->requestPin(guard, orderPinTitle);
        if (!pin || !guard())
            co_return;
        OrderedJson body = OrderedJson::object();
        body.set(QStringLiteral("order_id"), str(orderId));
        body.set(QStringLiteral("action"), str(action));
        body.set(QStringLiteral("expected_revision"), OrderedJson::integer(*revision));
        // The same typed text travels under two names: note when reporting uncertainty, reason
        // when taking over. A claim carries neither.
        if (action == u"mark_uncertain")
            body.set(QStringLiteral("note"), str(note));
        if (action == u"takeover")
            body.set(QStringLiteral("reason"), str(note));
        // The presentation given with the command holds identifiers and the action, but neither
        // the note nor the PIN.
        OrderedJson shown = OrderedJson::object();
        shown.set(QStringLiteral("order_id"), str(orderId));
        shown.set(QStringLiteral("cabine_id"), str(cabineId));
        shown.set(QStringLiteral("action"), str(action));
        const OrderedJson result =
            co_await session_->command(QStringLiteral("airtime_action"), body, *pin, guard, shown);
        // Wiped before the guard is asked, so it happens on the early return too. If the command
        // throws instead, the catch block wipes it.
        pin->fill(u'0');
        if (!guard())
            co_return;
        noteStep(orderId, result);
        // The answer is merged into the list only when it names the order that was asked for.
        if (Airtime::text(result, u"order_id") == orderId)
            remember(result);
        co_await session_->acknowledge(result);
        if (!guard())
            co_return;
        session_->showNotice(QStringLiteral("Le résultat de la commande a été enregistré."));
        co_await loadOrders(g, cabineId, false);
    } catch (...) {
        if (pin)
            pin->fill(u'0');
        // After a change of session or of cash point, the failure concerns a page no longer shown,
        // so it is neither told nor followed by a reload.
        if (guard()) {
            session_->showFailure(std::current_exception());
            reloadOrdersQuietly = true;
        }
    }
    if (reloadOrdersQuietly && guard()) {
        // An error here is dropped so that it does not replace the failure just shown.
        try {
            co_await loadOrders(g, cabineId, false);
        } catch (...) {
        }
    }
}

// Fills a MoneyStep with its review, check, send and clear parts, runs it through outcome_, then
// reads the orders again. The closures hold self and copies of the values they need, because they
// run later, when the screen may be gone or the form emptied.
QCoro::Task<void> AirtimeCabineScreenState::orderMoneyStep(std::function<bool()> guard, qint64 g, OrderedJson order,
                                                           QString action)
{
    QPointer<AirtimeCabineScreenState> self(this);
    const QString orderId = Airtime::text(order, u"order_id");
    const QString cabineId = Airtime::text(order, u"cabine_id");
    // orderActionTask has already refused an order without a revision, so the fallback of 0 is not
    // reached from there.
    const qint64 shown = Airtime::integer(order, u"revision").value_or(0);
    // The check reads this same page again. An order that has slipped to another page in the
    // meantime is not found, and counts as moved.
    const int offset = ordersOffset_;
    const QString actor = session_->actorId();
    // The note, the reference and the file are copied now because step.clear empties the form they
    // come from.
    const QString note = decisionNote_.trimmed();
    const QString reference = decisionReference_.trimmed();
    const FundingProofFile proof = decisionFile_;
    const bool refund = action == u"confirm_failure";
    const Airtime::OrderMoney money = Airtime::orderMoney(order);
    // The buyer is known to the desk by the number to credit.
    const QString buyer = Airtime::text(order, u"phone_number");
    QString cabineAccount = Airtime::cabineName(order);
    if (const QString number = Airtime::text(order, u"destination_account_number"); !number.isEmpty())
        cabineAccount += QStringLiteral(" · ") + number;

    // The shared road: the order read again before the review (still open
    // to this decision, at the revision shown), the review of what moves
    // from the reservation and to whom, the PIN, the decision sent once as
    // a financial intent (a delivery then its payment under that one PIN),
    // one told outcome above the orders, the orders read again.
    MoneyStep step(refund ? MoneyStepNames::cabineAirtimeFailure : MoneyStepNames::cabineAirtimeDelivery);
    MoneyStepReview review(actionLabel(action, reviewMode()));
    review.line(QStringLiteral("Commande"), DisplayLabels::shortReference(orderId));
    if (const QString offer = Airtime::text(Airtime::snapshotOf(order), u"offer_name"); !offer.isEmpty())
        review.line(QStringLiteral("Offre"), offer);
    // The payer is the buyer in both directions. Only the label of the amount and the recipient
    // change between a collection and a refund.
    review.payer(buyer)
        .amount(money.amount, money.currency,
                refund ? QStringLiteral("Montant restitué") : QStringLiteral("Montant encaissé"))
        .fee(money.fee)
        .total(money.total);
    if (refund)
        review.recipient(QStringLiteral("Acheteur · ") + buyer, QStringLiteral("Restitué à"));
    else
        review.recipient(cabineAccount, QStringLiteral("Compte cabine crédité"));
    review.debited(QStringLiteral("Réservation de la commande ") + DisplayLabels::shortReference(orderId),
                   QStringLiteral("Payé depuis"));
    if (!reference.isEmpty())
        review.line(QStringLiteral("Référence déclarée"), reference);
    review.closing(explanationOf(action));
    step.review = review;
    step.pinTitle = action == u"settle" ? settlePinTitle : orderPinTitle;
    step.receiptTitle = refund ? QStringLiteral("Réservation restituée") : QStringLiteral("Commande livrée et encaissée");
    step.receiptPayer = buyer;
    // The step uses the same guard as the rest of the flow, so both stop on the same conditions.
    step.current = guard;
    step.check = [self, g, actor, cabineId, orderId, action, shown, offset]()
        -> QCoro::Task<std::optional<MoneyStepRefusal>> {
        // With the screen gone there is no list to refresh and no refusal to tell; the guard given
        // as step.current is already false.
        if (!self)
            co_return std::nullopt;
        QCoro::Task<OrderedJson> reading = self->service().sellerOrders(actor, cabineId, offset);
        const OrderedJson page = co_await std::move(reading);
        if (!self)
            co_return std::nullopt;
        std::optional<OrderedJson> now;
        for (const OrderedJson &entry : Airtime::rows(page, u"orders"))
            if (Airtime::text(entry, u"order_id") == orderId)
                now = entry;
        // All three must hold. An order reviewed at revision 4 and read back at 5 is refused even
        // if it still offers the action, because the review describes the earlier state. A missing
        // revision never equals the one shown.
        if (now && self->actionsOf(*now).contains(action) && Airtime::integer(*now, u"revision") == shown)
            co_return std::nullopt;
        // The list says what the order is now.
        if (self->session_->current(g) && self->selected_ == cabineId)
            self->takeOrders(page, cabineId, offset);
        // Named first: a braced value in a co_return is destroyed twice by
        // GCC 12.
        std::optional<MoneyStepRefusal> refused = MoneyStepRefusal();
        refused->text = AirtimeCabineSession::orderMovedText;
        co_return refused;
    };
    // Shared between the send closure, which passes it to the commands, and the code after the
    // run, which acknowledges what it holds. The step is moved away, so a plain local could not
    // serve both.
    auto answered = std::make_shared<OrderedJson>(OrderedJson::object());
    step.send = [self, guard, actor, orderId, cabineId, action, shown, note, reference, proof,
                 answered](QString pin) -> QCoro::Task<WriteOutcome> {
        if (!self) {
            pin.fill(u'0');
            co_return WriteOutcome::notConfirmed();
        }
        QCoro::Task<WriteOutcome> running =
            self->sendDecision(guard, actor, orderId, cabineId, action, shown, note, reference, proof, pin, answered);
        // sendDecision takes its PIN by value, so wiping this copy once the task is started leaves
        // the one it works with intact.
        pin.fill(u'0');
        const WriteOutcome outcome = co_await std::move(running);
        co_return outcome;
    };
    step.receiptOf =
        AirtimeCabineSession::orderReceiptOf(std::make_shared<MoneyStepReview>(review), step.receiptTitle, buyer);
    // The decision is done: its form goes, and the order's card no longer
    // offers it, before the list is read again.
    step.clear = [self, orderId] {
        if (!self)
            return;
        // settleSteps releases the keys gathered for this order, including those sendDecision has
        // just noted.
        self->clearDecisionForm();
        self->settleSteps(orderId);
        Q_EMIT self->changed();
    };
    scriptPaymentStep(step, scriptedPin_, stepReview_);
    // The step is moved here and must not be read afterwards; what follows relies on the locals
    // and on answered.
    QCoro::Task<MoneyStepOutcome::Result> running = outcome_->run(this, std::move(step));
    const MoneyStepOutcome::Result result = co_await std::move(running);
    if (!self || !guard())
        co_return;
    using Result = MoneyStepOutcome::Result;
    if (result != Result::Applied && result != Result::Held) {
        // Refused, not confirmed or left at the review: the decision stays
        // typed for this order, and the list shows what the service kept.
        decisionKept_ = true;
        try {
            // A failed reload is dropped: the outcome has already been told, and an error here
            // would say nothing about the decision.
            co_await loadOrders(g, cabineId, false);
        } catch (...) {
        }
        co_return;
    }
    // Only an applied or held result gets this far; the other results have returned above without
    // an acknowledgement.
    co_await session_->acknowledge(*answered);
    if (!guard())
        co_return;
    try {
        co_await loadOrders(g, cabineId, false);
    } catch (...) {
    }
}

// Uploads the proof if there is one, sends the decision and judges the answer. A delivery not yet
// paid is followed by a settle command. An answer that names another order or lacks the expected
// state becomes notConfirmed rather than refused, because the command did reach the service.
QCoro::Task<WriteOutcome> AirtimeCabineScreenState::sendDecision(std::function<bool()> guard, QString actor,
                                                                 QString orderId, QString cabineId, QString action,
                                                                 qint64 shown, QString note, QString reference,
                                                                 FundingProofFile proof, QString pin,
                                                                 std::shared_ptr<OrderedJson> answered)
{
    QPointer<AirtimeCabineScreenState> self(this);
    QString evidenceId;
    if (!proof.isEmpty()) {
        // Nothing is decided until the proof is kept.
        std::optional<QString> refusal;
        try {
            QCoro::Task<OrderedJson> uploading =
                funding().uploadEvidence(proof.bytes(), proof.name(), QStringLiteral("airtime_order"), actor);
            const OrderedJson uploaded = co_await std::move(uploading);
            evidenceId = Airtime::text(uploaded, u"evidence_id");
        } catch (const WalletException &e) {
            refusal = e.message();
        } catch (...) {
        }
        // An empty id covers both an upload that threw and an answer without evidence_id. The
        // outcome is refused, not unconfirmed, because no decision has been sent. A
        // WalletException gives its own message; anything else gets the fixed text.
        if (evidenceId.isEmpty()) {
            pin.fill(u'0');
            co_return WriteOutcome::refused(refusal.value_or(evidenceUnconfirmed));
        }
        // The file may have been kept by now, but the decision has not been sent, so this too is a
        // refusal.
        if (!self || !guard()) {
            pin.fill(u'0');
            co_return WriteOutcome::refused(evidenceUnconfirmed);
        }
    }
    // Builds the presentation for either command; only the action word differs between the
    // delivery and the payment that follows it.
    const auto presentation = [orderId, cabineId](const QString &word) {
        OrderedJson shownTo = OrderedJson::object();
        shownTo.set(QStringLiteral("order_id"), str(orderId));
        shownTo.set(QStringLiteral("cabine_id"), str(cabineId));
        shownTo.set(QStringLiteral("action"), str(word));
        return shownTo;
    };
    OrderedJson body = OrderedJson::object();
    body.set(QStringLiteral("order_id"), str(orderId));
    body.set(QStringLiteral("action"), str(action));
    body.set(QStringLiteral("expected_revision"), OrderedJson::integer(shown));
    // settle carries none of these fields: its delivery was declared earlier, with its own proof.
    if (action == u"confirm_delivery" || action == u"confirm_failure") {
        body.set(QStringLiteral("note"), str(note));
        body.set(QStringLiteral("external_reference"), str(reference));
        body.set(QStringLiteral("evidence_id"), str(evidenceId));
        // The value can be fixed at true because submitDecision does not close a proof decision
        // until the attestation is ticked.
        body.set(action == u"confirm_delivery" ? QStringLiteral("confirm_delivered")
                                               : QStringLiteral("confirm_no_delivery"),
                 OrderedJson(true));
    }
    const OrderedJson firstShown = presentation(action);
    QCoro::Task<WriteOutcome> sending =
        session_->stepCommand(QStringLiteral("airtime_action"), body, pin, guard, firstShown, answered);
    WriteOutcome first = co_await std::move(sending);
    // An outcome that is not applied is passed on unchanged, so a refusal keeps its own text.
    if (!self || !guard() || !first.isApplied()) {
        pin.fill(u'0');
        co_return first;
    }
    const OrderedJson result = first.answer();
    const bool sameOrder = Airtime::text(result, u"order_id") == orderId;
    // Noted before the answer is judged, so the key is kept even if the result turns out
    // unconfirmed, and a later settleSteps can still release it.
    noteStep(orderId, result);
    // settle and confirm_failure end in this block; what follows concerns deliveries only.
    if (action != u"confirm_delivery") {
        pin.fill(u'0');
        // A payment, or a reservation returned, is for this order only; a
        // payment leaves it delivered and paid.
        if (!sameOrder || (action == u"settle" && (!Airtime::delivered(result) || !Airtime::paid(result))))
            co_return WriteOutcome::notConfirmed();
        remember(result);
        co_return first;
    }
    const std::optional<qint64> after = Airtime::integer(result, u"revision");
    // The revision must have advanced: for an order shown at 4, an answer at 5 is accepted, while
    // 4, or no revision, is not taken as proof that the delivery was recorded.
    if (!Airtime::delivered(result) || !sameOrder || !after || *after <= shown) {
        pin.fill(u'0');
        co_return WriteOutcome::notConfirmed();
    }
    remember(result);
    // When the answer already shows the order paid, no second command is sent.
    if (Airtime::paid(result)) {
        pin.fill(u'0');
        co_return first;
    }
    // The delivery is kept: its payment follows under the same PIN, at the
    // revision the delivery returned.
    QCoro::Task<void> acknowledging = session_->acknowledge(result);
    co_await std::move(acknowledging);
    // The delivery is recorded but its payment has not been sent, so the whole cannot be reported
    // as applied.
    if (!self || !guard()) {
        pin.fill(u'0');
        co_return WriteOutcome::notConfirmed();
    }
    OrderedJson settle = OrderedJson::object();
    settle.set(QStringLiteral("order_id"), str(orderId));
    settle.set(QStringLiteral("action"), str(QStringLiteral("settle")));
    // With a delivery shown at 4 and answered at 5, the payment is sent with 5. Sending 4 again
    // would name a state the order has already left.
    settle.set(QStringLiteral("expected_revision"), OrderedJson::integer(*after));
    const OrderedJson settleShown = presentation(QStringLiteral("settle"));
    QCoro::Task<WriteOutcome> paying =
        session_->stepCommand(QStringLiteral("airtime_action"), settle, pin, guard, settleShown, answered);
    pin.fill(u'0');
    WriteOutcome paid = co_await std::move(paying);
    // If the payment fails, its own outcome is returned. The delivery stays merged in the list by
    // the earlier remember, so what remains to be done is the payment, not the delivery.
    if (!self || !guard() || !paid.isApplied())
        co_return paid;
    const OrderedJson settled = paid.answer();
    // The payment's answer must show the order both delivered and paid, and name this order,
    // before the list is updated.
    if (!Airtime::delivered(settled) || !Airtime::paid(settled) || Airtime::text(settled, u"order_id") != orderId)
        co_return WriteOutcome::notConfirmed();
    noteStep(orderId, settled);
    remember(settled);
    co_return paid;
}

void AirtimeCabineScreenState::setAvailability(int index, bool available)
{
    QCoro::Task<void> running = availabilityTask(index, available);
    Q_UNUSED(running);
}

// Offers or suspends one catalogue offer at the selected cash point: confirmation, PIN, command,
// then a reload of the cash point. It uses no MoneyStep, as no funds move.
QCoro::Task<void> AirtimeCabineScreenState::availabilityTask(int index, bool available)
{
    if (!session_->canMutate() || !canManage() || !selected_ || index < 0 || index >= offerRows_.size())
        co_return;
    const OrderedJson offer = offerRows_.at(index);
    const std::optional<qint64> revision = Airtime::integer(offer, u"availability_revision");
    // Zero is accepted here, unlike an order's revision, which must be at least 1. An inactive
    // offer cannot be changed in either direction.
    if (!Airtime::isTrue(offer, u"is_active") || !revision || *revision < 0)
        co_return;
    const qint64 g = session_->generation();
    const QString cabineId = *selected_;
    QPointer<AirtimeCabineScreenState> self(this);
    // The right to manage is part of this guard, so losing it during the confirmation or the PIN
    // stops the flow. The accounts binding is not watched, since the command names no account.
    const AirtimeCabineSession::Guard guard = [self, g, cabineId] {
        return self && self->session_->current(g) && self->selected_ == cabineId && self->canManage();
    };
    const BusyEnd ending = session_->busyUntilEnd(g);
    try {
        const QString title = available ? QStringLiteral("Proposer cette offre Zorvane ?")
                                        : QStringLiteral("Suspendre cette disponibilité ?");
        const QString text = available
                                 ? QStringLiteral("Vous confirmez pouvoir livrer cette offre. Son contenu et son prix "
                                                  "restent ceux fixés par Zorvane.")
                                 : QStringLiteral("Cette offre ne pourra plus être choisie pour de nouvelles commandes "
                                                  "dans votre cabine. Les commandes existantes restent suivies.");
        const QStringList lines{Airtime::offerName(offer), text};
        const bool confirmed = co_await session_->ask(guard, title, lines, QStringLiteral("Continuer"));
        if (!confirmed || !guard())
            co_return;
        std::optional<QString> pin = co_await session_->requestPin(guard, QStringLiteral("PIN de disponibilité"));
        if (!pin || !guard())
            co_return;
        const QString offerId = Airtime::text(offer, u"offer_id");
        OrderedJson body = OrderedJson::object();
        body.set(QStringLiteral("action"), str(QStringLiteral("set_availability")));
        body.set(QStringLiteral("cabine_id"), str(cabineId));
        body.set(QStringLiteral("offer_id"), str(offerId));
        body.set(QStringLiteral("is_available"), OrderedJson(available));
        // This is the revision of the offer's availability, read when the flow began, not that of
        // an order.
        body.set(QStringLiteral("expected_revision"), OrderedJson::integer(*revision));
        OrderedJson presentation = OrderedJson::object();
        presentation.set(QStringLiteral("cabine_id"), str(cabineId));
        presentation.set(QStringLiteral("offer_id"), str(offerId));
        presentation.set(QStringLiteral("action"), str(QStringLiteral("set_availability")));
        const OrderedJson result =
            co_await session_->command(QStringLiteral("airtime_cabine_action"), body, *pin, guard, presentation);
        pin->fill(u'0');
        if (!guard())
            co_return;
        session_->showNotice(
            QStringLiteral("Disponibilité enregistrée. Le catalogue et le prix restent définis par Zorvane."));
        // The answer is acknowledged before the reload, so a reload that fails does not leave it
        // unacknowledged.
        co_await session_->acknowledge(result);
        if (guard())
            co_await loadCabine(g, cabineId);
    } catch (...) {
        // The failure is told only while the same cash point is still shown and managed; the list
        // is not read again here.
        if (guard())
            session_->showFailure(std::current_exception());
    }
}
