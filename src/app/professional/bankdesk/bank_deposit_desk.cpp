/*
 * Holds the draft of a bank deposit: customer and resolved target, amount and currency, bank and
 * branch, reference, depositor, proof and ticket date. The input setters ignore edits while work
 * is running, drop what depended on the old value and announce the change. Two counters,
 * draftGeneration_ and resolutionCounter_, rise whenever the customer, currency, bank or branch
 * changes, which separates a resolution under way from the present draft. The actor, its session
 * and its staff record are read through the callbacks given to setScope(), and each has a neutral
 * answer when its callback is absent.
 */
#include "professional/bankdesk/bank_deposit_desk.h"
#include "professional/bankdesk/bank_deposit_desk_internal.h"

const QString BankDepositDesk::recordedText = QStringLiteral(
    "Ticket de dépôt enregistré. Le crédit attend le contrôle d’un gérant affecté ou d’un Root indépendant.");
const QString BankDepositDesk::unexpectedText =
    QStringLiteral("Le dépôt n’a pas pu être confirmé. Consultez les tickets de la banque et recherchez la référence "
                   "du reçu avant de réessayer.");
const QString BankDepositDesk::notConfirmedText =
    QStringLiteral("Le dépôt n’a pas pu être confirmé. Vérifiez les tickets de la banque avant de réessayer avec la "
                   "même référence bancaire.");

BankDepositDesk::BankDepositDesk(PaymentHolders holders, PinAsk askPin, QObject *parent)
    : QObject(parent), holders_(std::move(holders)), askPin_(std::move(askPin)), outcome_(new MoneyStepOutcome(this))
{
    chooser_ = new CashDepositRequestChooserState(holders_.auth, holders_.wallet, this);
    // The error texts below are read from outcome_, so its changes have to be announced as changes
    // of the desk.
    connect(outcome_, &MoneyStepOutcome::changed, this, &BankDepositDesk::changed);
}

BankDepositDesk::~BankDepositDesk()
{
    *alive_ = false;
}

void BankDepositDesk::setScope(Scope scope)
{
    scope_ = std::move(scope);
}

CashDepositRequestService &BankDepositDesk::requests()
{
    // Built at first use, not in the constructor. The client pointer is dereferenced here, so it
    // must be present by the first call.
    if (!requests_)
        requests_ = std::make_unique<CashDepositRequestService>(*holders_.client);
    return *requests_;
}

QString BankDepositDesk::actorId() const
{
    return scope_.actorId ? scope_.actorId() : QString();
}

qint64 BankDepositDesk::epoch() const
{
    return scope_.epoch ? scope_.epoch() : 0;
}

bool BankDepositDesk::actorCurrent(qint64 e) const
{
    // Without a callback no epoch is current, so a desk with no scope fails closed:
    // chooseTicketDate(), for example, then changes nothing.
    return scope_.actorIsCurrent && scope_.actorIsCurrent(e);
}

std::optional<OrderedJson> BankDepositDesk::staff() const
{
    return scope_.staff ? scope_.staff() : std::nullopt;
}

bool BankDepositDesk::isRoot() const
{
    return scope_.isRoot && scope_.isRoot();
}

void BankDepositDesk::say(const QString &text, int tone, const QString &key)
{
    // Without a feedback host an error of the deposit tab goes to its banner.
    if (!feedbackHost_ && tone == OperationFeedbackTone::Error && scope_.tab && scope_.tab() == depositTab) {
        resultText_ = text;
        // The banner shares resultText_ with the result of a deposit, so the flag is lowered to
        // keep an error from passing for a recorded ticket.
        recorded_ = false;
        Q_EMIT changed();
        return;
    }
    Q_EMIT notice(text, tone, key);
}

void BankDepositDesk::refuseAt(const QString &field, const QString &text)
{
    using Place = PageToldOutcome::Place;
    // Set before outcome_ is told, because the error getters choose their source by this field and
    // may be read as soon as outcome_ reports a change. Reference, depositor and proof all share
    // Place::Code, so only this name tells them apart.
    refusalField_ = field;
    const Place place = field == u"customer" ? Place::Recipient : field == u"amount" ? Place::Amount : Place::Code;
    outcome_->refuse(MoneyStepNames::bankDeposit, place, text);
    Q_EMIT changed();
}

void BankDepositDesk::forgetRefusal(QStringView field)
{
    // Only an edit of the refused field lifts the refusal: changing the amount leaves one at the
    // customer standing.
    if (refusalField_ != field)
        return;
    refusalField_.clear();
    outcome_->dismiss();
}

QString BankDepositDesk::customerError() const
{
    // A refusal made by the desk takes precedence; the outcome's recipient text shows only when no
    // field is refused, so one message does not appear under two fields.
    return refusalField_.isEmpty() ? outcome_->recipientText() : fieldRefusal(u"customer");
}

QString BankDepositDesk::amountError() const
{
    return refusalField_.isEmpty() ? outcome_->amountText() : fieldRefusal(u"amount");
}

QString BankDepositDesk::outcomeText() const
{
    // The refused field already shows the text, so it is not repeated here.
    if (!refusalField_.isEmpty())
        return QString();
    // A refusal at a place with no field of its own is told here.
    return outcome_->place() == PageToldOutcome::Place::Code ? outcome_->text() : outcome_->actionText();
}

void BankDepositDesk::setFeedbackHost(bool present)
{
    if (feedbackHost_ == present)
        return;
    feedbackHost_ = present;
    Q_EMIT changed();
}

// ---- the draft ------------------------------------------------------------------------

void BankDepositDesk::invalidateTarget()
{
    // Raising both counters makes a resolution still under way stale. The remembered QR and number
    // are kept, as on a currency change where the customer stays the same; clearTargetIdentity()
    // drops them too.
    ++draftGeneration_;
    ++resolutionCounter_;
    target_.reset();
    targetIdentity_ = ZorvaneQrIdentity();
    resolvedReference_.reset();
    resolving_ = false;
}

void BankDepositDesk::clearTargetIdentity()
{
    invalidateTarget();
    rememberedQr_.reset();
    rememberedNumber_.reset();
}

void BankDepositDesk::setCustomerInput(const QString &text)
{
    const QString limited = text.left(300);
    // A loaded deposit request fixes the customer, so typing is ignored until the request is left.
    // The comparison uses the cut text: a change past character 300 is no change.
    if (limited == customer_ || request_ || busy())
        return;
    customer_ = limited;
    clearTargetIdentity();
    forgetRefusal(u"customer");
    Q_EMIT changed();
}

void BankDepositDesk::setAmountText(const QString &text)
{
    if (text == amount_ || amountLocked() || busy())
        return;
    amount_ = text;
    forgetRefusal(u"amount");
    Q_EMIT changed();
}

void BankDepositDesk::setNotes(const QString &text)
{
    if (text == notes_ || busy())
        return;
    notes_ = text;
    Q_EMIT changed();
}

void BankDepositDesk::setBankReference(const QString &text)
{
    // Kept whole: a reference cut to fit is another reference than the
    // bank's, so a long one is refused at submission instead.
    if (text == reference_ || busy())
        return;
    reference_ = text;
    forgetRefusal(u"reference");
    Q_EMIT changed();
}

QString BankDepositDesk::bankReferenceError() const
{
    const QString trimmed = reference_.trimmed();
    // Surrounding spaces do not count: 160 characters between blanks pass, while 161 show the
    // length text at once, ahead of any refusal from submission.
    if (trimmed.size() <= 160)
        return fieldRefusal(u"reference");
    return QStringLiteral("Référence bancaire exacte, de 1 à 160 caractères.");
}

void BankDepositDesk::setDepositorName(const QString &text)
{
    const QString limited = text.left(160);
    if (limited == depositor_ || busy())
        return;
    depositor_ = limited;
    forgetRefusal(u"depositor");
    Q_EMIT changed();
}

void BankDepositDesk::setProof(const FundingProofFile &file)
{
    if (file == proof_ || busy())
        return;
    proof_ = file;
    // Another photo is uploaded again.
    evidenceId_.clear();
    forgetRefusal(u"proof");
    Q_EMIT changed();
}

void BankDepositDesk::removeProof()
{
    // Goes through setProof() so that the busy test applies and the evidence id is cleared along
    // with the photo.
    setProof(FundingProofFile());
}

void BankDepositDesk::chooseRootBank(int index)
{
    const QList<OrderedJson> banks = rootBankRecords();
    if (!isRoot() || busy() || index < 0 || index >= banks.size())
        return;
    const QString id = textOf(banks.at(index), u"bank_id");
    if (rootBankId_ == id)
        return;
    rootBankId_ = id;
    // The branch was picked from the former bank's list, so it cannot be carried over to another
    // bank.
    chosenBranchId_.reset();
    // A resolution in flight is dropped; a target shown stays.
    ++draftGeneration_;
    ++resolutionCounter_;
    resolving_ = false;
    Q_EMIT changed();
}

void BankDepositDesk::chooseBranch(int index)
{
    const QList<OrderedJson> all = depositBranches();
    if (!branchSelectable() || index < 0 || index >= all.size())
        return;
    const QString id = textOf(all.at(index), u"branch_id");
    if (chosenBranchId_ == id)
        return;
    chosenBranchId_ = id;
    ++draftGeneration_;
    ++resolutionCounter_;
    resolving_ = false;
    Q_EMIT changed();
}

void BankDepositDesk::chooseCurrency(const QString &code)
{
    // Codes are matched exactly, so "usd" or "EUR" is ignored. A loaded request fixes the currency
    // as it does the customer.
    if (request_ || busy() || code == currency_ || !(code == u"USD" || code == u"CDF"))
        return;
    currency_ = code;
    // The target was resolved under the former currency and has to be resolved again; the customer
    // text itself stays.
    invalidateTarget();
    forgetRefusal(u"amount");
    forgetRefusal(u"customer");
    Q_EMIT changed();
}

void BankDepositDesk::chooseSourceKind(const QString &kind)
{
    // Any kind other than "bank_transfer" counts as cash, so an unknown word never reaches
    // sourceKind_.
    const QString value = kind == u"bank_transfer" ? kind : QStringLiteral("cash");
    if (value == sourceKind_ || submitting_)
        return;
    sourceKind_ = value;
    Q_EMIT changed();
}

void BankDepositDesk::chooseTicketDate(int year, int month, int day)
{
    const QDate picked(year, month, day);
    const QDate today = QDate::currentDate();
    // Both ends are allowed: 1 January 2020 and today by the local calendar. An impossible day
    // such as 30 February makes an invalid date and is ignored.
    if (!picked.isValid() || picked < QDate(2020, 1, 1) || picked > today || submitting_)
        return;
    if (!actorCurrent(epoch()))
        return;
    ticketDate_ = picked;
    Q_EMIT changed();
}

// Empties the entered fields only; request, target, source kind and date are left to the callers.
// The outcome is dismissed only when it belongs to a refused field, so one told without a field
// stays.
void BankDepositDesk::clearEntry()
{
    customer_.clear();
    amount_.clear();
    notes_.clear();
    reference_.clear();
    depositor_.clear();
    proof_ = FundingProofFile();
    evidenceId_.clear();
    if (!refusalField_.isEmpty()) {
        refusalField_.clear();
        outcome_->dismiss();
    }
}

// Prepares the draft for another request or for none. The chosen bank and branch stay, unlike in
// reset().
void BankDepositDesk::clearDraftForRequest()
{
    request_.reset();
    clearTargetIdentity();
    clearEntry();
    sourceKind_ = QStringLiteral("cash");
    ticketDate_ = QDate::currentDate();
    resultText_.clear();
    recorded_ = false;
    created_.reset();
}

void BankDepositDesk::leaveRequest()
{
    if (!request_ || busy())
        return;
    clearDraftForRequest();
    Q_EMIT changed();
}

void BankDepositDesk::reset()
{
    // Has no busy test, unlike leaveRequest(): it lowers reviewing_ and submitting_ itself, and
    // the counters raised here make a pending resolution stale.
    clearTargetIdentity();
    request_.reset();
    clearEntry();
    rootBankId_.reset();
    chosenBranchId_.reset();
    reviewing_ = false;
    submitting_ = false;
    resultText_.clear();
    created_.reset();
    recorded_ = false;
    ticketDate_ = QDate::currentDate();
    chooserEpoch_.reset();
    scan_.reset();
    Q_EMIT changed();
}
