// The manual fulfilment admin screen's decisions: the dialog, its checks, the
// PIN for a decision that moves money, and the outcome told once.

#include "manual_fulfillment_admin_screen_state.h"

#include "widgets/page_told_outcome.h"
#include "foundation/moneystep/money_step.h"

#include "manual_pin.h"

#include "foundation/auth/app_permissions.h"
#include "foundation/auth/auth_provider.h"
#include "foundation/shell/display_labels.h"
#include "client/core/wallet_exception.h"
#include "client/outcomes/unsettled_items.h"
#include "client/outcomes/write_outcome.h"
#include "client/services/financial_funding_service.h"
#include "personal/deposit/funding_proof.h"
#include "foundation/shell/exact_money.h"
#include "foundation/shell/wallet_app.h"
#include "foundation/wallet/financial_intent_provider.h"
#include "foundation/receipts/confirmed_receipt.h"
#include "widgets/operation_feedback_notice.h"

#include <QCryptographicHash>
#include <QRegularExpression>
#include <QVariantMap>

namespace {

// Takes the whole text or nothing: anchoredPattern ties the expression to both ends, so a UUID
// followed by a space or a word fails. runDecision drops an id that does not pass before any PIN
// is asked. The expression is static, so it is built once.
bool isUuid(const QString &text)
{
    static const QRegularExpression uuid(QRegularExpression::anchoredPattern(
        QStringLiteral("[0-9a-fA-F]{8}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{12}")));
    return uuid.match(text).hasMatch();
}

// Wraps an answer already known in a task. The check of a money step can then return a task
// without being a coroutine itself, so its captures need not outlive the call.
QCoro::Task<std::optional<MoneyStepRefusal>> refusalOf(std::optional<MoneyStepRefusal> refusal)
{
    co_return refusal;
}

// Answers yes to any review without showing it. runMoneyDecision puts it in place only when the
// PIN asking was injected, so that such a caller meets no review dialog.
QCoro::Task<bool> reviewTaken(QObject *, OperationReview, QString)
{
    co_return true;
}

} // namespace

// Starts a decision without the dialog. The returned task is dropped: a QCoro task starts at once
// and runs on without its handle, so refusals and results reach the page through the notice and
// the changed signal, not through this call.
void ManualFulfillmentAdminScreenState::decide(const QString &requestId, const QString &action, const QString &reference,
                                               const QString &reason)
{
    runDecision(requestId, action, reference, reason);
}

// Opens the dialog for one row and one action. Nothing happens while a decision runs, while
// another dialog is open, or when the row is gone, no longer offers the action or is held by a
// lost decision, so a stale button has no effect.
void ManualFulfillmentAdminScreenState::openDecision(const QString &requestId, const QString &action)
{
    if (busy_ || !auth_ || decisionOpen())
        return;
    const std::optional<OrderedJson> row = rowOf(requestId);
    if (!row || !offered(*row).contains(action) || unsettled(requestId))
        return;
    decisionId_ = requestId;
    decisionAction_ = action;
    // Keeps who opened the dialog. decisionSessionChanged compares this with the present viewer,
    // so that another operator cannot confirm what this one typed.
    decisionViewer_ = viewerKey();
    reference_.clear();
    note_.clear();
    referenceError_.clear();
    noteError_.clear();
    decisionError_.clear();
    // Closing the dialog leaves the proof and the attestation in place, so they are emptied here;
    // otherwise a box ticked for one row would count for the next.
    proof_ = FundingProofFile();
    attested_ = false;
    Q_EMIT changed();
}

void ManualFulfillmentAdminScreenState::closeDecision()
{
    // While its review or PIN is open, the dialog keeps what was typed.
    if (!decisionOpen() || outcome_->busy())
        return;
    // A refusal left in outcome_ would show again in the next dialog, since referenceError and
    // decisionError both fall back on it while one is open.
    if (outcome_->refused())
        outcome_->dismiss();
    dropDecision();
}

// Empties the dialog without asking whether outcome_ is busy, a test closeDecision does make. The
// money step's clear callback relies on that, as it may be called before the run has ended.
void ManualFulfillmentAdminScreenState::dropDecision()
{
    if (!decisionOpen())
        return;
    decisionId_.clear();
    decisionAction_.clear();
    decisionViewer_.clear();
    reference_.clear();
    note_.clear();
    referenceError_.clear();
    noteError_.clear();
    decisionError_.clear();
    Q_EMIT changed();
}

// Two roads leave here. A money decision goes straight to runDecision, whose step refuses bad
// fields itself; any other is checked here first, so that a refusal lands beside its field instead
// of in the page's notice.
void ManualFulfillmentAdminScreenState::confirmDecision()
{
    if (!decisionOpen() || decisionSessionChanged() || busy_ || outcome_->busy())
        return;
    // A decision that moves money has its fields checked on its road,
    // before its review.
    if (const std::optional<OrderedJson> row = rowOf(decisionId_); row && movesMoney(*row, decisionAction_)) {
        referenceError_.clear();
        noteError_.clear();
        decisionError_.clear();
        // Takes away the former refusal, which the dialog would otherwise go on showing while the
        // new try runs.
        outcome_->dismiss();
        runDecision(decisionId_, decisionAction_, reference_, note_);
        return;
    }
    // The texts are trimmed for the check only: the fields keep what was typed, and runDecision
    // trims again because decide reaches it without passing here.
    const Refusals refusals = refusalsOf(decisionAction_, reference_.trimmed(), note_.trimmed());
    referenceError_ = refusals.reference;
    noteError_ = refusals.note;
    decisionError_ = refusals.form;
    if (!refusals.first().isEmpty()) {
        Q_EMIT changed();
        return;
    }
    // The dialog stays open with what was typed while the PIN is asked: a
    // PIN dismissed or refused leaves it as it was; it closes once the
    // decision went.
    decisionError_.clear();
    Q_EMIT changed();
    runDecision(decisionId_, decisionAction_, reference_, note_);
}

// True only while a dialog is open and its opener has signed out, locked the session, changed role
// or been replaced. From then on typing, a new proof, the attestation and confirmDecision have no
// effect, while closing the dialog is not blocked by it.
bool ManualFulfillmentAdminScreenState::decisionSessionChanged() const
{
    return decisionOpen()
        && (!auth_ || !auth_->isAuthenticated() || auth_->isLocked() || viewerKey() != decisionViewer_);
}

QString ManualFulfillmentAdminScreenState::decisionTitle() const
{
    return decisionSessionChanged() ? QStringLiteral("Session modifiée") : actionLabel(decisionAction_);
}

QString ManualFulfillmentAdminScreenState::decisionSubject() const
{
    const std::optional<OrderedJson> row = decisionOpen() ? rowOf(decisionId_) : std::nullopt;
    return row ? decisionSubjectOf(*row) : QString();
}

// Falls back from the provider's label to its plain word, and from the contact phone to the phone
// number: a row with provider "P", no label and only phone_number "0102" reads "P · 0102". The
// dialog, the PIN card and the review all take their subject here.
QString ManualFulfillmentAdminScreenState::decisionSubjectOf(const OrderedJson &row)
{
    QString provider = manualText(row, u"provider_label");
    if (provider.isEmpty())
        provider = manualText(row, u"provider");
    QString phone = manualText(row, u"contact_phone");
    if (phone.isEmpty())
        phone = manualText(row, u"phone_number");
    return provider + QStringLiteral(" · ") + phone;
}

// Read from the present rows, not kept from the opening, so it turns empty when the dialog is
// closed or a later reading no longer holds the row.
QString ManualFulfillmentAdminScreenState::decisionAmount() const
{
    const std::optional<OrderedJson> row = decisionOpen() ? rowOf(decisionId_) : std::nullopt;
    return row ? financialMoneyText(manualText(*row, u"amount"), manualText(*row, u"currency")) : QString();
}

// Covers approve and the two actions with proof, the same ones for which refusalsOf tests the
// reference. The two must change together, or the dialog would refuse a field it does not ask for.
bool ManualFulfillmentAdminScreenState::referenceAsked() const
{
    return decisionAction_ == u"approve" || proofAsked();
}

// The open test matters here: with the dialog closed the action is empty, which is neither approve
// nor claim, and a note would seem to be asked.
bool ManualFulfillmentAdminScreenState::noteAsked() const
{
    return decisionOpen() && decisionAction_ != u"approve" && decisionAction_ != u"claim";
}

bool ManualFulfillmentAdminScreenState::proofAsked() const
{
    return decisionAction_ == u"confirm_delivery" || decisionAction_ == u"confirm_failure";
}

// A refused reference may be told by outcome_ as well as by referenceError_, so typing clears
// both. A step that is running is left alone.
void ManualFulfillmentAdminScreenState::setReference(const QString &text)
{
    if (text == reference_ || decisionSessionChanged())
        return;
    reference_ = text;
    referenceError_.clear();
    if (!outcome_->busy())
        outcome_->dismiss();
    Q_EMIT changed();
}

void ManualFulfillmentAdminScreenState::setNote(const QString &text)
{
    if (text == note_ || decisionSessionChanged())
        return;
    note_ = text;
    noteError_.clear();
    Q_EMIT changed();
}

void ManualFulfillmentAdminScreenState::showProof(const QString &requestId)
{
    if (busy_)
        return;
    QCoro::Task<void> running = proofTask(requestId);
    Q_UNUSED(running);
}

// Reads the row's private proof and shows it until the viewer closes.
QCoro::Task<void> ManualFulfillmentAdminScreenState::proofTask(QString requestId)
{
    // The row is a copy and its evidence id is taken before the first wait, as a reading may
    // replace rows_ meanwhile. A row without evidence ends quietly.
    const std::optional<OrderedJson> row = rowOf(requestId);
    const QString evidenceId = row ? manualText(*row, u"evidence_id") : QString();
    if (evidenceId.isEmpty() || !client_ || !auth_)
        co_return;
    // After a wait the screen may be destroyed or the viewer changed. The QPointer tells the
    // first, current() the second; self is tested first because current() reads members.
    QPointer<ManualFulfillmentAdminScreenState> self(this);
    const quint64 generation = generation_;
    const QString viewer = viewerKey();
    const std::function<bool()> stillHere = [self, generation, viewer]() { return self && self->current(generation, viewer); };
    if (!stillHere())
        co_return;
    QString failure;
    try {
        const FinancialFundingService funding(*client_);
        QCoro::Task<QByteArray> reading = funding.evidence(evidenceId);
        const QByteArray bytes = co_await std::move(reading);
        if (!stillHere())
            co_return;
        QPointer<FundingProofPreviewState> preview = preview_;
        preview->open(bytes, stillHere);
        // Waits on the preview's signal until it is closed, and tests both pointers at each turn
        // since either object can go meanwhile. The bytes live in this frame until then.
        while (self && preview && preview->isOpen())
            co_await qCoro(preview.data(), &FundingProofPreviewState::changed);
        co_return;
    } catch (const FundingProofError &) {
        failure = proofUnavailableText;
    } catch (const WalletException &error) {
        failure = error.message();
    } catch (...) {
        failure = proofUnavailableText;
    }
    if (stillHere())
        setNotice(failure, OperationFeedbackTone::Error);
}

// Why a decision cannot leave with these inputs, in the dialog's order:
// the fields first, then the proof, then the attestation.
ManualFulfillmentAdminScreenState::Refusals ManualFulfillmentAdminScreenState::refusalsOf(const QString &action,
                                                                                         const QString &reference,
                                                                                         const QString &note) const
{
    const bool withProof = action == u"confirm_delivery" || action == u"confirm_failure";
    Refusals refusals;
    if ((withProof || action == u"approve") && !FundingProof::fundingReferenceIsValid(reference))
        refusals.reference = referenceRefusedText;
    // Callers pass trimmed text, so padding does not help: "non livré" has 9 characters and is
    // refused, "non livrée" has 10 and passes.
    if (action != u"approve" && action != u"claim" && note.size() < 10)
        refusals.note = reasonRefusedText;
    // A bad field ends the check, so a refusal about the proof or the attestation never stands
    // beside one about a field.
    if (!refusals.reference.isEmpty() || !refusals.note.isEmpty())
        return refusals;
    // Actions for which actionAttestation returns an empty text, such as claim, need no ticked box
    // and pass the second test.
    if (withProof && proof_.isEmpty())
        refusals.form = proofMissingText;
    else if (!actionAttestation(action).isEmpty() && !attested_)
        refusals.form = attestationText;
    return refusals;
}

// Carries a decision from either entry, decide or confirmDecision, and therefore checks the row,
// the offer and the inputs anew. The parameters are taken by value because confirmDecision passes
// the dialog's own fields, which may be emptied while this coroutine waits. A money decision is
// handed to runMoneyDecision; the others ask the PIN here and then go through sendDecision.
QCoro::Task<void> ManualFulfillmentAdminScreenState::runDecision(QString requestId, QString action, QString reference,
                                                                 QString reason)
{
    if (busy_ || !auth_ || !ready_)
        co_return;
    const std::optional<OrderedJson> found = rowOf(requestId);
    if (!found || !isUuid(requestId))
        co_return;
    // Works on a copy, so that what the PIN card shows and what is sent stay the same even if
    // rows_ is replaced during a wait.
    const OrderedJson row = *found;
    // This number goes out as expected_revision, so a row that yields none cannot be decided.
    const std::optional<qint64> revision = manualRevision(row, 1);
    // rows() disables these three words while deliveryEnabled_ is false; testing them again covers
    // a call that did not come from an enabled button.
    const bool delivery = action == u"claim" || action == u"confirm_delivery" || action == u"confirm_failure";
    if (!revision || !offered(row).contains(action) || (delivery && !deliveryEnabled_))
        co_return;
    // A lost decision holds its row: nothing more goes until it was read.
    if (unsettled(requestId)) {
        setNotice(UnsettledItems::resultToVerify(), OperationFeedbackTone::Warning);
        co_return;
    }
    reference = reference.trimmed();
    reason = reason.trimmed();
    if (movesMoney(row, action)) {
        QCoro::Task<void> deciding = runMoneyDecision(row, *revision, action, reference, reason);
        co_await std::move(deciding);
        co_return;
    }
    if (!intents_)
        co_return;
    outcome_->dismiss();
    // confirmDecision has made this check already, decide has not. With no field to mark, only the
    // first refusal is told, as a notice.
    if (const QString refused = refusalsOf(action, reference, reason).first(); !refused.isEmpty()) {
        setNotice(refused, OperationFeedbackTone::Error);
        co_return;
    }
    const bool withProof = action == u"confirm_delivery" || action == u"confirm_failure";
    const FundingProofFile proof = withProof ? proof_ : FundingProofFile();
    QPointer<ManualFulfillmentAdminScreenState> self(this);
    const quint64 generation = generation_;
    const QString viewer = viewerKey();
    // Raised before the first wait of this road, so a second call returns at the top instead of
    // asking for another PIN.
    busy_ = true;
    notice_.clear();
    // The dialog this decision was typed in, kept on a refusal.
    const bool inDialog = decisionOpen() && decisionId_ == requestId && decisionAction_ == action;
    // Set before askPin_ runs, because the default PIN dialog reads pinCard_ to say what is being
    // confirmed.
    pinCard_ = pinCardOf(row, action);
    Q_EMIT changed();
    const std::function<bool()> stillHere = [self, generation, viewer]() { return self && self->current(generation, viewer); };
    // A refusal is told once, in the dialog beside its fields when the
    // decision came from it, else on the page; anything else closes it.
    const auto refuse = [this, inDialog, requestId](const QString &text) {
        // This helper and settle hold a bare this, so they are called only after self was tested.
        // The dialog is looked at again since it may have been closed during the waits.
        if (inDialog && decisionOpen() && decisionId_ == requestId) {
            decisionError_ = text;
            return;
        }
        notice_ = text;
        noticeTone_ = OperationFeedbackTone::Error;
    };
    const auto settle = [this, inDialog, requestId] {
        if (inDialog && decisionOpen() && decisionId_ == requestId)
            closeDecision();
    };
    try {
        if (auth_->transactionPinStatus() != TransactionPinStatus::present) {
            busy_ = false;
            setNotice(pinMissingText, OperationFeedbackTone::Error);
            co_return;
        }
        QCoro::Task<std::optional<QString>> asking = askPin_(QStringLiteral("PIN du responsable"), stillHere);
        std::optional<QString> pin = co_await std::move(asking);
        if (!self)
            co_return;
        // A dismissed PIN sends nothing and is not told as a refusal: busy_ is released and the
        // dialog keeps its text. The same end serves a session that changed while the PIN was
        // asked.
        if (!pin || !stillHere()) {
            busy_ = false;
            Q_EMIT changed();
            co_return;
        }
        // The page tells the outcome itself: no notice of the shell besides.
        const QString told = PageToldOutcome::newKey(u"manual-decision");
        const StepNotices notices;
        const qint64 expected = *revision;
        QCoro::Task<WriteOutcome> running = PageToldOutcome::under(told, [&] {
            return sendDecision(row, expected, action, reference, reason, proof, *pin);
        });
        pin->fill(u'0');
        const WriteOutcome outcome = co_await std::move(running);
        PageToldOutcome::toldByPage(told);
        notices.toldByPage();
        if (!self || !stillHere())
            co_return;
        // Applied, held and unconfirmed results close the dialog; a refusal keeps it, with its
        // texts, proof and attestation, for another try.
        if (!outcome.isRefused())
            settle();
        if (outcome.isApplied() || outcome.isHeld()) {
            proof_ = FundingProofFile();
            attested_ = false;
            notice_ = outcome.text();
            noticeTone_ = outcome.isHeld() ? OperationFeedbackTone::Pending : OperationFeedbackTone::Success;
        } else if (outcome.isRefused()) {
            refuse(outcome.text());
        } else {
            // May have been carried out: the row waits for a reading.
            notice_ = unconfirmedText;
            noticeTone_ = OperationFeedbackTone::Warning;
        }
    } catch (const WalletException &failure) {
        if (!self || !stillHere())
            co_return;
        // A WalletException is told like a refusal, with its own message and the dialog kept. The
        // handler below takes any other standard exception as a decision that may have gone
        // through.
        refuse(failure.message());
    } catch (const std::exception &) {
        if (!self || !stillHere())
            co_return;
        settle();
        notice_ = unconfirmedText;
        noticeTone_ = OperationFeedbackTone::Warning;
    }
    busy_ = false;
    pinCard_.clear();
    Q_EMIT changed();
    // Reads the rows again with their new revisions. loadPage clears error_ but not notice_, so
    // the outcome just told stays on the page.
    load();
}

QString ManualFulfillmentAdminScreenState::pinCardOf(const OrderedJson &row, const QString &action) const
{
    // The step and what it concerns: its amount and the person served.
    QStringList parts{actionLabel(action)};
    const QString amount = manualText(row, u"amount");
    const QString currency = manualText(row, u"currency");
    // Left out unless both the number and the currency are known, so that no sum is shown without
    // its unit.
    if (!amount.isEmpty() && !currency.isEmpty())
        parts << QStringLiteral("Montant ") + financialMoneyText(amount, currency);
    if (const QString subject = decisionSubjectOf(row); !subject.isEmpty())
        parts << subject;
    return parts.join(QStringLiteral(" · "));
}

// The dialog's own refusal comes first. A reference refused inside a money step was placed at
// Place::Code and is read back here through codeText, so both roads mark the same field.
QString ManualFulfillmentAdminScreenState::referenceError() const
{
    return !referenceError_.isEmpty() ? referenceError_ : decisionOpen() ? outcome_->codeText() : QString();
}

// The dialog's own refusal comes first. Otherwise a refused outcome gives its action, amount and
// recipient texts in that order; the code text is left out because referenceError shows it beside
// the field.
QString ManualFulfillmentAdminScreenState::decisionError() const
{
    if (!decisionError_.isEmpty() || !decisionOpen() || !outcome_->refused())
        return decisionError_;
    return outcome_->actionText() + outcome_->amountText() + outcome_->recipientText();
}

// Chooses the road: true leads to the reviewed money step, false to the plain PIN of runDecision.
// Rejecting a withdrawal gives back reserved funds and is true, rejecting a deposit is false;
// claim, takeover and mark_uncertain are false for both services.
bool ManualFulfillmentAdminScreenState::movesMoney(const OrderedJson &row, const QString &action) const
{
    if (kind_ == ManualServiceKind::airtime)
        return action == u"confirm_delivery" || action == u"confirm_failure";
    // A deposit refused was never credited: nothing moves.
    return action == u"approve" || (action == u"reject" && manualText(row, u"operation_type") == u"withdrawal");
}

// Builds what the operator reads before his PIN. With an amount of 1000 and a fee of 20, a
// rejected withdrawal shows 1020 given back and a fee of 0; an approved withdrawal shows 1000 paid
// out and a fee of 20; an approved deposit shows 980 credited, a fee of 20 and a total of 1000.
MoneyStepReview ManualFulfillmentAdminScreenState::decisionReview(const OrderedJson &row, const QString &action,
                                                                  const QString &reference, const QString &note) const
{
    const QString currency = manualText(row, u"currency");
    const QString amount = manualText(row, u"amount");
    // A row without a fee counts as zero, which gives the exact sums below a number to work with.
    const QString fee = manualText(row, u"fee_amount").isEmpty() ? QStringLiteral("0") : manualText(row, u"fee_amount");
    QString client = manualText(row, u"user_name");
    if (client.isEmpty())
        client = manualText(row, u"user_email");
    const QString number = decisionSubjectOf(row);
    const QString customerAccount =
        client.isEmpty() ? QStringLiteral("Compte Zorvane du client") : client + QStringLiteral(" · compte Zorvane");
    const QString reserved = QStringLiteral("Fonds réservés") + (client.isEmpty() ? QString() : QStringLiteral(" de ") + client);
    MoneyStepReview review(actionLabel(action));
    if (kind_ == ManualServiceKind::airtime) {
        // The order's reserved price pays the network that delivered, or
        // goes back to the buyer.
        const bool delivered = action == u"confirm_delivery";
        review.recipient(delivered ? number : QStringLiteral("Compte Zorvane de l’acheteur"))
            .debited(QStringLiteral("Fonds réservés de la commande"))
            .amount(amount, currency, delivered ? QStringLiteral("Montant versé") : QStringLiteral("Montant restitué"))
            .fee(fee);
    } else if (action == u"reject") {
        // The withdrawal's reservation, its fee with it, goes back whole.
        review.recipient(customerAccount)
            .debited(reserved)
            .amount(addExactDecimals(amount, fee).value_or(QString()), currency, QStringLiteral("Montant restitué"))
            .fee(QStringLiteral("0"));
    } else if (manualText(row, u"operation_type") == u"withdrawal") {
        // The customer's reserved funds go out to his Mobile Money number.
        review.recipient(client.isEmpty() ? number : client + QStringLiteral(" · ") + number)
            .debited(reserved)
            .amount(amount, currency, QStringLiteral("Montant versé"))
            .fee(fee);
    } else {
        // The transfer received on the collection number is credited to the
        // customer's account, less its fee.
        review.recipient(customerAccount)
            .debited(number, QStringLiteral("Reçu de"))
            .amount(subtractExactDecimals(amount, fee).value_or(QString()), currency, QStringLiteral("Montant crédité"))
            .fee(fee)
            .total(amount, QStringLiteral("Total débité"));
    }
    // The review is built before the step's check has run, so an approval can arrive here with an
    // empty reference; its line is added all the same, while other actions show one only when it
    // is filled.
    if (!reference.isEmpty() || action == u"approve")
        review.line(QStringLiteral("Référence externe"), reference);
    if (!note.isEmpty())
        review.line(QStringLiteral("Note de vérification"), note);
    return review;
}

// Runs a money decision as one step. The check, the sending, the clearing and the receipt are laid
// in step as callbacks, and outcome_ drives them. runDecision has already checked the row and
// trimmed the texts, but the fields are judged only in the step's check.
QCoro::Task<void> ManualFulfillmentAdminScreenState::runMoneyDecision(OrderedJson row, qint64 revision, QString action,
                                                                      QString reference, QString note)
{
    const QString requestId = manualText(row, idKey());
    QPointer<ManualFulfillmentAdminScreenState> self(this);
    const quint64 generation = generation_;
    const QString viewer = viewerKey();
    const std::function<bool()> stillHere = [self, generation, viewer]() { return self && self->current(generation, viewer); };
    notice_.clear();
    pinCard_.clear();

    // Only the approval of a mobile money request takes its own step name; withdrawal rejections
    // and airtime declarations share the other.
    const bool approval = kind_ == ManualServiceKind::mobileMoney && action == u"approve";
    MoneyStep step(approval ? MoneyStepNames::manualMobileMoney : MoneyStepNames::manualDecision);
    step.review = decisionReview(row, action, reference, note);
    step.pinTitle = QStringLiteral("PIN du responsable");
    step.current = stillHere;
    // The operator's own inputs, then his PIN set, before any review.
    step.check = [this, action, reference, note]() {
        // A bad reference goes to Place::Code and shows beside its field. A bad note, a missing
        // proof, a missing attestation or a PIN not yet set goes to Place::Action and shows as the
        // dialog's error.
        std::optional<MoneyStepRefusal> refusal;
        const Refusals refusals = refusalsOf(action, reference, note);
        if (!refusals.reference.isEmpty())
            refusal = MoneyStepRefusal{PageToldOutcome::Place::Code, refusals.reference};
        else if (!refusals.first().isEmpty())
            refusal = MoneyStepRefusal{PageToldOutcome::Place::Action, refusals.first()};
        else if (auth_ && auth_->transactionPinStatus() != TransactionPinStatus::present)
            refusal = MoneyStepRefusal{PageToldOutcome::Place::Action, pinMissingText};
        return refusalOf(refusal);
    };
    // The proof as it stands when the PIN was given.
    step.send = [this, row, revision, action, reference, note](QString pin) {
        const bool withProof = action == u"confirm_delivery" || action == u"confirm_failure";
        const FundingProofFile proof = withProof ? proof_ : FundingProofFile();
        return sendDecision(row, revision, action, reference, note, proof, std::move(pin));
    };
    // Carried out or held: the dialog closes, a later decision starts empty.
    step.clear = [this, requestId] {
        proof_ = FundingProofFile();
        attested_ = false;
        if (decisionOpen() && decisionId_ == requestId)
            dropDecision();
    };
    // step is moved into the run below, so the receipt callback carries its own copies of the
    // review, the id and the title instead of reaching into it.
    const MoneyStepReview review = step.review;
    const QString receiptTitle = title();
    step.receiptOf = [review, requestId, receiptTitle](const OrderedJson &answer) {
        // An answer that is not an object still gives a receipt, started from an empty one. The
        // amount is overwritten with the review's, so the receipt agrees with what was confirmed;
        // the request id serves as reference only when the answer has none.
        OrderedJson proof = answer.isObject() ? answer : OrderedJson::object();
        proof.set(QStringLiteral("amount"), OrderedJson(review.amountValue()));
        if (!proof.find(u"reference"))
            proof.set(QStringLiteral("reference"), OrderedJson(requestId));
        return moneyStepReceipt(proof, review, receiptTitle);
    };
    step.notConfirmedText = unconfirmedText;
    // An injected PinAsk takes a title and a session check, so the wrapper drops the other two
    // arguments, and the review is accepted without a dialog.
    if (askInjected_) {
        step.askReview = reviewTaken;
        const PinAsk ask = askPin_;
        step.askPin = [ask](QObject *, QString title, QString, std::function<bool()> current) { return ask(title, current); };
    }
    // Raised before the run, so that a second decision, a change of proof or a switch of service
    // returns early while this one is under way.
    busy_ = true;
    Q_EMIT changed();
    QCoro::Task<MoneyStepOutcome::Result> running = outcome_->run(this, std::move(step));
    const MoneyStepOutcome::Result result = co_await std::move(running);
    if (!self)
        co_return;
    busy_ = false;
    // A result to verify holds the row: the page says it, the dialog goes.
    if (result == MoneyStepOutcome::Result::NotConfirmed && decisionOpen() && decisionId_ == requestId)
        closeDecision();
    Q_EMIT changed();
    // After these four results the row on screen may be out of date, so the queue is read again;
    // any other end leaves the rows as they are.
    if (stillHere() && (result == MoneyStepOutcome::Result::Applied || result == MoneyStepOutcome::Result::Held
                        || result == MoneyStepOutcome::Result::NotConfirmed || result == MoneyStepOutcome::Result::Refused))
        load();
}

// Sends one decision for both roads: it uploads the proof if there is one, builds the body, runs
// it through the intents, records the outcome and acknowledges its key. A missing provider or a
// failed upload comes back as a refusal, as no decision has gone out by then.
QCoro::Task<WriteOutcome> ManualFulfillmentAdminScreenState::sendDecision(OrderedJson row, qint64 revision, QString action,
                                                                          QString reference, QString note,
                                                                          FundingProofFile proof, QString pin)
{
    // What is needed later is copied from the members now, since the screen may be gone after a
    // wait.
    QPointer<ManualFulfillmentAdminScreenState> self(this);
    QPointer<FinancialIntentProvider> intents = intents_;
    const ManualServiceKind kind = kind_;
    const QString idKeyText = idKey();
    const QString requestId = manualText(row, idKeyText);
    // The same key as unsettled() builds, "airtime-order:" followed by the id for instance; if the
    // two differed, a lost decision would not hold its row.
    const QString item = family() + requestId;
    const QString actor = auth_ ? auth_->userIdText() : QString();
    const quint64 generation = generation_;
    const QString viewer = viewerKey();
    const auto stillHere = [self, generation, viewer]() { return self && self->current(generation, viewer); };
    if (!intents)
        co_return WriteOutcome::refused(WriteOutcome::refusedText());
    // The proof of this row, action and image, uploaded once: nothing is
    // decided without it.
    QString evidenceId;
    QString proofKey;
    if (!proof.isEmpty()) {
        // The hash of the image is part of the key: the same file tried again for the same row and
        // action finds its evidence id, while a replaced file gets another key and is uploaded.
        proofKey = requestId + u'|' + action + u'|'
                   + QString::fromLatin1(QCryptographicHash::hash(proof.bytes(), QCryptographicHash::Sha256).toHex());
        evidenceId = uploaded_.value(proofKey);
        if (evidenceId.isEmpty()) {
            if (!client_)
                co_return WriteOutcome::refused(proofUnconfirmedText);
            QString failure;
            try {
                FinancialFundingService funding(*client_);
                QCoro::Task<OrderedJson> uploading =
                    funding.uploadEvidence(proof.bytes(), proof.name(), QStringLiteral("airtime_order"), actor);
                const OrderedJson answer = co_await std::move(uploading);
                evidenceId = manualText(answer, u"evidence_id");
            } catch (const WalletException &refused) {
                failure = refused.message();
            }
            // The session, the generation or the screen changed during the upload, so the decision
            // is given up before it is sent.
            if (!stillHere())
                co_return WriteOutcome::refused(proofUnconfirmedText);
            if (!failure.isEmpty())
                co_return WriteOutcome::refused(failure);
            if (evidenceId.isEmpty())
                co_return WriteOutcome::refused(proofUnconfirmedText);
            // Kept before the decision goes, so that one refused and tried again does not upload
            // the same image twice.
            uploaded_.insert(proofKey, evidenceId);
        }
    }
    OrderedJson body = OrderedJson::object();
    body.set(idKeyText, OrderedJson(requestId));
    body.set(QStringLiteral("action"), OrderedJson(action));
    body.set(QStringLiteral("expected_revision"), OrderedJson::integer(revision));
    if (action == u"approve") {
        body.set(QStringLiteral("external_reference"), OrderedJson(reference));
        body.set(QStringLiteral("external_verified"), OrderedJson(true));
        body.set(QStringLiteral("verification_method"), OrderedJson(QStringLiteral("operator_statement")));
    } else if (!proof.isEmpty()) {
        // A declaration with proof carries one flag chosen by the action: confirm_delivery sets
        // confirm_delivered, confirm_failure sets confirm_no_delivery.
        body.set(QStringLiteral("external_reference"), OrderedJson(reference));
        body.set(QStringLiteral("evidence_id"), OrderedJson(evidenceId));
        body.set(QStringLiteral("note"), OrderedJson(note));
        body.set(action == u"confirm_delivery" ? QStringLiteral("confirm_delivered") : QStringLiteral("confirm_no_delivery"),
                 OrderedJson(true));
    } else if (action == u"mark_uncertain") {
        // The operator's text is named note here and reason below, and claim sends none. So a
        // reject carries reason and no_external_payment_confirmed, and a takeover carries reason
        // alone.
        body.set(QStringLiteral("note"), OrderedJson(note));
    } else if (action != u"claim") {
        body.set(QStringLiteral("reason"), OrderedJson(note));
        if (action == u"reject")
            body.set(QStringLiteral("no_external_payment_confirmed"), OrderedJson(true));
    }
    OrderedJson presentation = OrderedJson::object();
    presentation.set(idKeyText, OrderedJson(requestId));
    presentation.set(QStringLiteral("action"), OrderedJson(action));
    presentation.set(QStringLiteral("amount"), OrderedJson(manualText(row, u"amount")));
    presentation.set(QStringLiteral("currency"), OrderedJson(manualText(row, u"currency")));
    // Lets the intents ask whether the screen still stands for the same viewer, signed in and
    // unlocked. It answers true or false and never leaves the optional empty.
    FinancialIntentProvider::SessionCheck check = [stillHere]() -> std::optional<bool> { return stillHere(); };
    // What was asked, its action with it (the path names it): a failure
    // confirmed leaves its item "failed" as asked, no refusal.
    OrderedJson asked = body;
    asked.set(QStringLiteral("action"), OrderedJson(action));
    // The intents' journal keeps the key of a decision whose answer was
    // lost (its resend goes through Reprise des paiements).
    QCoro::Task<OrderedJson> running =
        intents->execute(body, ManualServicePresentation::actionKind(kind, action), pin, std::nullopt, presentation, check);
    pin.fill(u'0');
    QCoro::Task<WriteOutcome> reading = WriteOutcome::of(std::move(running), std::move(asked));
    WriteOutcome outcome = co_await std::move(reading);
    // Only the screen's life is tested, not the viewer: an outcome that arrives after a change of
    // operator must still be recorded against its row.
    if (!self)
        co_return outcome;
    // A lost decision holds its row, so that no other decision goes out on
    // it before the queue was read again.
    if (client_)
        UnsettledItems::of(*client_).record(item, action, outcome);
    if (outcome.isApplied() || outcome.isHeld()) {
        // Settled: a later decision on this row takes a new proof.
        if (!proofKey.isEmpty())
            uploaded_.remove(proofKey);
        const OrderedJson answer = outcome.answer();
        // The key is announced before it is acknowledged. intents is tested again because the
        // provider may have gone during the waits, and after the acknowledgement only locals are
        // read, as the screen may be gone too.
        if (const QString key = manualText(answer, u"_client_intent_key"); !key.isEmpty() && intents) {
            Q_EMIT outcomeShownHere(key);
            QCoro::Task<void> acknowledging = intents->acknowledge(key);
            co_await std::move(acknowledging);
        }
        // The service's text, else the row's new state in words.
        const QString status = manualText(answer, u"status");
        // An applied answer with a status but no message takes that status in words; one with its
        // own message is returned unchanged.
        if (outcome.isApplied() && manualText(answer, u"message").isEmpty() && !status.isEmpty())
            co_return WriteOutcome::applied(answer, manualRequestStatus(status));
    }
    co_return outcome;
}
