/*
 * Turns ticket records and scanned codes into what the desk can process, and holds the state of
 * the code being searched. Sequences are launched through `start` and may pause in awaitDialog,
 * until an answer method or a closed dialog releases them. Everything about the actor is read
 * through the callbacks of `scope_` at the time of asking, so setScope must come first: without it
 * there is no actor, and no epoch counts as current.
 */
#include "professional/bankdesk/bank_ticket_processing.h"
#include "professional/bankdesk/bank_ticket_processing_internal.h"

QString BankTicketProcessing::ticketCodeFromPayload(const ZorvaneQrPayload &payload)
{
    return ticketCodeFromPayload(payload.type(), payload.value(), payload.raw());
}

QString BankTicketProcessing::ticketCodeFromPayload(const QString &type, const QString &value, const QString &raw)
{
    // These two types carry the ticket code as their value; for any other type the code is taken
    // from the raw text.
    if (type == u"cash" || type == u"withdrawal")
        return value.trimmed();
    return trimmedPrefixless(raw);
}

OrderedJson BankTicketProcessing::ticketOf(const OrderedJson &answer)
{
    // The ticket may come wrapped in a `ticket` object or be the answer itself; both forms give
    // the same record.
    const OrderedJson *ticket = member(answer, u"ticket");
    if (ticket && ticket->isObject())
        return *ticket;
    return answer;
}

QString BankTicketProcessing::exactAmountOf(const OrderedJson &ticket)
{
    // Text is preferred because it keeps the digits as sent, without passing through a double. An
    // `amount_exact` of "125.50" is returned unchanged, a numeric `amount` read as 125.5 becomes
    // "125.5000", and a ticket with neither gives "0.0000".
    const OrderedJson *exact = member(ticket, u"amount_exact");
    if (exact && exact->isString())
        return exact->toString();
    const OrderedJson *amount = member(ticket, u"amount");
    if (amount && amount->isString())
        return amount->toString();
    return QString::number(amount ? moneyToDouble(*amount) : 0.0, 'f', 4);
}

BankTicketProcessing::Payment BankTicketProcessing::paymentOf(const OrderedJson &ticket)
{
    Payment p;
    p.ticketId = textOf(ticket, u"ticket_id");
    p.exactAmount = exactAmountOf(ticket);
    p.creator = BankTicket::fromJson(ticket).depositCreatorText();
    // A missing currency leaves the default of Payment in place, as a missing operation type does
    // below.
    const QString currency = textIfString(ticket, u"currency");
    if (!currency.isEmpty())
        p.currency = currency;
    const OrderedJson *control = member(ticket, u"deposit_control");
    if (control && control->isObject())
        p.control = *control;
    const QString type = textIfString(ticket, u"operation_type");
    if (!type.isEmpty())
        p.operationType = type;
    p.ticketKind = textIfString(ticket, u"ticket_kind");
    p.fee = textOf(ticket, u"fee_amount");
    p.bankName = textIfString(ticket, u"bank_name");
    p.branchName = textIfString(ticket, u"branch_name");
    // The holder the verification confirmed, else the ticket's customer.
    const OrderedJson *identity = member(ticket, u"identity");
    if (identity && identity->isObject()) {
        p.holderName = textIfString(*identity, u"display_name");
        p.holderAccount = textIfString(*identity, u"zorvane_account_number");
    }
    // Name and account are filled separately, so a confirmed name can stand beside the account
    // number of the ticket's customer.
    const OrderedJson *user = member(ticket, u"user");
    if (user && user->isObject()) {
        if (p.holderName.isEmpty())
            p.holderName = BankTicketUser::fromJson(*user).fullName();
        if (p.holderAccount.isEmpty())
            p.holderAccount = textIfString(*user, u"zorvane_account_number");
    }
    return p;
}

BankTicketProcessing::BankTicketProcessing(PaymentHolders holders, PinAsk askPin, QObject *parent)
    : QObject(parent), holders_(std::move(holders)), askPin_(askPin), outcome_(new MoneyStepOutcome(this))
{
    connect(outcome_, &MoneyStepOutcome::changed, this, &BankTicketProcessing::changed);
    // `askPin` was copied into `askPin_` in the initialiser list, so it can be moved here.
    // `holders` was already moved there, which is why the member is passed.
    complement_ = new BankWithdrawalComplement(holders_, std::move(askPin), this);
    connect(complement_, &BankWithdrawalComplement::notice, this, &BankTicketProcessing::notice);
}

// Tells coroutines still waiting, which share this flag, that the object is gone.
BankTicketProcessing::~BankTicketProcessing()
{
    *alive_ = false;
}

void BankTicketProcessing::setScope(Scope scope)
{
    scope_ = std::move(scope);
}

QString BankTicketProcessing::actorId() const
{
    return scope_.actorId ? scope_.actorId() : QString();
}

qint64 BankTicketProcessing::epoch() const
{
    return scope_.epoch ? scope_.epoch() : 0;
}

bool BankTicketProcessing::actorCurrent(qint64 e) const
{
    return scope_.actorIsCurrent && scope_.actorIsCurrent(e);
}

std::optional<OrderedJson> BankTicketProcessing::staff() const
{
    return scope_.staff ? scope_.staff() : std::nullopt;
}

bool BankTicketProcessing::isRoot() const
{
    return scope_.isRoot && scope_.isRoot();
}

bool BankTicketProcessing::isBankManager() const
{
    // Root is not counted as a manager, even with a staff record whose role is "manager".
    const std::optional<OrderedJson> record = staff();
    return !isRoot() && record && textOf(*record, u"role") == u"manager";
}

qint64 BankTicketProcessing::resetEpoch() const
{
    return holders_.wallet ? holders_.wallet->generation() : 0;
}

void BankTicketProcessing::say(const QString &text, int tone, const QString &key)
{
    // A reason in the service's words shows its amounts in the shared form.
    Q_EMIT notice(serviceMessageMoney(text), tone, key);
}

void BankTicketProcessing::refuseCode(const QString &text)
{
    // The list has no code field: its refusals stay notices.
    if (style_ == Style::List) {
        say(text, OperationFeedbackTone::Error);
        return;
    }
    codeError_ = serviceMessageMoney(text);
    Q_EMIT changed();
    Q_EMIT codeRefused();
}

void BankTicketProcessing::refuseTicket(const QString &ticketId, const QString &text)
{
    refusedTicketId_ = ticketId;
    ticketRefusal_ = serviceMessageMoney(text);
    Q_EMIT changed();
}

void BankTicketProcessing::forgetTicketRefusal()
{
    if (ticketRefusal_.isEmpty() && refusedTicketId_.isEmpty())
        return;
    refusedTicketId_.clear();
    ticketRefusal_.clear();
    Q_EMIT changed();
}

// A QCoro task starts when it is called and goes on after its handle is dropped, so letting it go
// here does not stop it. Nobody awaits the result, which is why each sequence must check for
// itself after a wait that it still applies.
void BankTicketProcessing::start(QCoro::Task<void> task)
{
    Q_UNUSED(task);
}

void BankTicketProcessing::forgetAnswers()
{
    codeError_.clear();
    refusedTicketId_.clear();
    ticketRefusal_.clear();
    kept_.reset();
    // A step still running keeps its outcome, so that its result can be shown; only a finished one
    // is dismissed.
    if (!outcome_->busy())
        outcome_->dismiss();
}

void BankTicketProcessing::reset()
{
    code_.clear();
    forgetAnswers();
    validating_ = false;
    opening_ = false;
    identifiedCode_.clear();
    holder_ = ZorvaneQrIdentity();
    // Moves on the count by which a verification still waiting finds that it was overtaken.
    ++generation_;
    Q_EMIT changed();
}

void BankTicketProcessing::setCodeText(const QString &text)
{
    // Setting the same text again must not drop a running verification or a kept payment, as a
    // real edit does.
    if (text == code_)
        return;
    code_ = text;
    forgetAnswers();
    // Editing the code drops the verification that waits and forgets the
    // identified ticket.
    ++generation_;
    identifiedCode_.clear();
    holder_ = ZorvaneQrIdentity();
    validating_ = false;
    Q_EMIT changed();
}

void BankTicketProcessing::verify(const QString &codeOverride)
{
    start(verifyTask(codeOverride));
}

void BankTicketProcessing::takeScan(const ZorvaneQrPayload &payload)
{
    const QString code = ticketCodeFromPayload(payload);
    if (code.isEmpty()) {
        refuseCode(QStringLiteral("QR ticket non compatible"));
        return;
    }
    verify(code);
}

void BankTicketProcessing::openRecord(const QVariantMap &record)
{
    openTicket(OrderedJson::fromQJson(QJsonObject::fromVariantMap(record)));
}

void BankTicketProcessing::openTicket(const OrderedJson &ticket)
{
    start(openTask(ticket));
}

// Pauses the calling sequence until finishDialog emits `answered`. The answer is not returned but
// left in `action_`, `proof_`, `reviewAsked_` or `review_`; a dialog closed without one leaves
// these as they were.
QCoro::Task<void> BankTicketProcessing::awaitDialog(Guard guard)
{
    dialogGuard_ = std::move(guard);
    waiting_ = true;
    Q_EMIT changed();
    // The object can be destroyed during the wait, so members are reached through `self`
    // afterwards.
    QPointer<BankTicketProcessing> self(this);
    co_await qCoro(this, &BankTicketProcessing::answered);
    if (self) {
        self->dialogGuard_ = {};
        Q_EMIT self->changed();
    }
}

void BankTicketProcessing::answerAction(int action)
{
    if (!waiting_)
        return;
    // Stored before finishDialog, whose signal lets the sequence go on and read it; the other
    // answers keep the same order.
    action_ = action;
    finishDialog();
}

void BankTicketProcessing::answerProof(const BankWithdrawalProof &proof)
{
    if (!waiting_)
        return;
    proof_ = proof;
    finishDialog();
}

void BankTicketProcessing::answerReviewRequest()
{
    if (!waiting_)
        return;
    reviewAsked_ = true;
    finishDialog();
}

void BankTicketProcessing::answerReview(const BankDepositReview &review)
{
    if (!waiting_)
        return;
    review_ = review;
    finishDialog();
}

void BankTicketProcessing::dialogClosed()
{
    finishDialog();
}

// The waiting sequence resumes once (the signal's wait is queued): a second
// answer, or a dialog closed after its answer, has nothing more to end and
// leaves the answer already taken as it is.
void BankTicketProcessing::finishDialog()
{
    if (!waiting_)
        return;
    // Cleared before the signal, so a call made in reaction to it finds nothing left to end.
    waiting_ = false;
    Q_EMIT answered();
}
