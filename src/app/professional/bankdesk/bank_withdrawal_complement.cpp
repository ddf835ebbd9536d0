/*
 * Runs two dialog sequences as coroutines that share one waiting slot. Each resets its answer,
 * starts awaitDialog, emits its request signal and resumes when finishDialog emits `answered`. The
 * answer methods only store a result and end the wait; the resumed sequence tests the guard again,
 * asks a PIN and sends one request through CashTicketService. Actor, epoch and staff record come
 * from the BankTicketProcessing object, whose validating_ flag the release also raises. Results
 * are told through `notice`.
 */
#include "professional/bankdesk/bank_withdrawal_complement.h"

#include "professional/bankdesk/bank_app_access.h"
#include "professional/bankdesk/bank_ticket_processing.h"
#include "personal/withdrawal/cash_ticket_service.h"
#include "client/core/wallet_exception.h"
#include "client/outcomes/outcome_members.h"
#include "foundation/wallet/wallet_desk.h"
#include "foundation/wallet/wallet_provider.h"
#include "widgets/operation_feedback_notice.h"

#include <QPointer>

using outcome_members::isTrue;
using outcome_members::member;
using outcome_members::textOf;

namespace {

const QString complementDecisionSubtitle = QStringLiteral("Saisissez votre PIN à 4 chiffres");

// The last text serves submit_review, the one remaining action that complementKnownAction lets
// through.
QString complementSuccessText(const QString &action)
{
    if (action == u"approve_review")
        return QStringLiteral("Complément approuvé. Le guichetier peut reprendre le retrait.");
    if (action == u"reject_review")
        return QStringLiteral("Complément renvoyé au guichetier.");
    return QStringLiteral("Complément transmis au gérant.");
}

bool complementKnownAction(const QString &action)
{
    return action == u"submit_review" || action == u"approve_review" || action == u"reject_review";
}

} // namespace

BankWithdrawalComplement::BankWithdrawalComplement(PaymentHolders holders, PinAsk askPin,
                                                   BankTicketProcessing *processing)
    : QObject(processing), holders_(std::move(holders)), askPin_(std::move(askPin)), processing_(processing)
{
    // The guard behind dialogCurrent reads state held over there, so its changes are passed on to
    // make the page read the property again.
    connect(processing_, &BankTicketProcessing::changed, this, &BankWithdrawalComplement::changed);
    // The staff record (and so the release offered) comes with the desk's reads.
    if (holders_.wallet)
        connect(holders_.wallet, &WalletProvider::changed, this, &BankWithdrawalComplement::changed);
}

// Guards that share this flag answer false from here on, before they reach the processing pointer.
BankWithdrawalComplement::~BankWithdrawalComplement()
{
    *alive_ = false;
}

// The exact text comes first, then `amount` as text, then as a number, then "0". An `amount_exact`
// of "10.50" with currency "EUR" gives "10.50 EUR", whatever `amount` says.
QString BankWithdrawalComplement::amountLabelOf(const OrderedJson &ticket)
{
    QString amount;
    const OrderedJson *exact = member(ticket, u"amount_exact");
    const OrderedJson *plain = member(ticket, u"amount");
    if (exact && exact->isString())
        amount = exact->toString();
    else if (plain && plain->isString())
        amount = plain->toString();
    else if (plain && plain->isNumber())
        amount = plain->numberText();
    else
        amount = QStringLiteral("0");
    const OrderedJson *currency = member(ticket, u"currency");
    return amount + u' ' + (currency && currency->isString() ? currency->toString() : QString()).trimmed();
}

void BankWithdrawalComplement::say(const QString &text, int tone)
{
    Q_EMIT notice(text, tone, QString());
}

// Call this before emitting the request signal. The task runs at once up to its wait, so waiting_
// and the guard are already set when the dialog opens; an answer given while waiting_ is false
// would be dropped.
QCoro::Task<void> BankWithdrawalComplement::awaitDialog(Guard guard)
{
    dialogGuard_ = std::move(guard);
    waiting_ = true;
    Q_EMIT changed();
    QPointer<BankWithdrawalComplement> self(this);
    co_await qCoro(this, &BankWithdrawalComplement::answered);
    if (self) {
        self->dialogGuard_ = {};
        Q_EMIT self->changed();
    }
}

// An answer that is unknown or comes after the guard failed is ignored without ending the wait;
// dialogClosed still ends it.
void BankWithdrawalComplement::answerDecision(const QString &action, const QString &note)
{
    if (!waiting_ || !complementKnownAction(action) || !dialogCurrent())
        return;
    decision_ = std::make_pair(action, note.trimmed());
    finishDialog();
}

void BankWithdrawalComplement::answerRelease()
{
    if (!waiting_ || !canRelease() || !dialogCurrent())
        return;
    releaseAnswered_ = true;
    finishDialog();
}

// Stores no answer, so the resumed sequence finds none and stops. After a real answer, waiting_ is
// already false and this does nothing.
void BankWithdrawalComplement::dialogClosed()
{
    finishDialog();
}

// The waiting sequence resumes once (the signal's wait is queued): a dialog
// closed after its answer has nothing more to end.
void BankWithdrawalComplement::finishDialog()
{
    if (!waiting_)
        return;
    waiting_ = false;
    Q_EMIT answered();
}

// Longer text is cut, not refused: of 310 characters the first 300 stay.
void BankWithdrawalComplement::setReleaseReason(const QString &value)
{
    if (BankAppAccess::assign(releaseReason_, value.left(releaseReasonLimit)))
        Q_EMIT changed();
}

void BankWithdrawalComplement::setNoCashConfirmed(bool value)
{
    if (BankAppAccess::assign(noCashConfirmed_, value))
        Q_EMIT changed();
}

// Blanks at the ends do not count: "vol" followed by ten spaces has 3 characters and fails,
// "controle" has 8 and passes.
bool BankWithdrawalComplement::canRelease() const
{
    return noCashConfirmed_ && releaseReason_.trimmed().size() >= releaseReasonMinimum;
}

bool BankWithdrawalComplement::releaseOffered() const
{
    const std::optional<OrderedJson> staff = processing_->staff();
    if (!staff)
        return false;
    const QString role = textOf(*staff, u"role");
    return role == u"supervisor" || role == u"manager";
}

QCoro::Task<void> BankWithdrawalComplement::review(OrderedJson ticket, Guard guard)
{
    const QString actor = processing_->actorId();
    const bool approves = isTrue(ticket, u"can_approve_cash_review");
    // The guard is tested for being set before it is called, since calling an empty std::function
    // throws.
    if (!guard || !guard() || !processing_->staff() || actor.isEmpty()
        || !(approves || textOf(ticket, u"payout_claimed_by") == actor))
        co_return;
    QPointer<BankWithdrawalComplement> self(this);
    // Filled before awaitDialog, whose changed() makes the dialog's properties read these values.
    approver_ = approves;
    ticketCode_ = textOf(ticket, u"ticket_code");
    amountLabel_ = amountLabelOf(ticket);
    tellerNote_ = textOf(ticket, u"cash_review_note");
    decision_.reset();
    QCoro::Task<void> waiting = awaitDialog(guard);
    Q_EMIT reviewRequested();
    co_await std::move(waiting);
    if (!self)
        co_return;
    const std::optional<std::pair<QString, QString>> decision = std::exchange(decision_, std::nullopt);
    if (!decision || !guard())
        co_return;
    const QString pinTitle = approves ? QStringLiteral("PIN du gérant") : QStringLiteral("PIN Caissier");
    QCoro::Task<std::optional<QString>> asking = askPin_(pinTitle, complementDecisionSubtitle);
    std::optional<QString> pin = co_await std::move(asking);
    if (!self || !pin || !guard() || !holders_.client)
        co_return;
    const QString action = decision->first;
    // Only a submission carries the note; with an approval or a rejection the text from the dialog
    // is not sent.
    const std::optional<QString> note =
        action == u"submit_review" ? std::optional<QString>(decision->second) : std::nullopt;
    const QString ticketId = textOf(ticket, u"ticket_id");
    std::optional<QString> failure;
    // Only WalletException is turned into a notice here. Other exceptions travel through co_await
    // to the caller, and verifyTask and openTask both catch them.
    try {
        CashTicketService service(*holders_.client);
        QCoro::Task<OrderedJson> sending = service.reviewWithdrawal(action, actor, note, *pin, ticketId, std::nullopt);
        pin->fill(u'0');
        const OrderedJson reviewed = co_await std::move(sending);
        Q_UNUSED(reviewed);
    } catch (const WalletException &error) {
        failure = error.message();
    }
    if (!self || !guard())
        co_return;
    if (failure) {
        say(*failure, OperationFeedbackTone::Error);
        co_return;
    }
    say(complementSuccessText(action), OperationFeedbackTone::Success);
    if (processing_->scope_.refresh) {
        QCoro::Task<void> refreshing = processing_->scope_.refresh();
        co_await std::move(refreshing);
    }
}

// Starts the sequence from the page without waiting for it; a QCoro coroutine continues after its
// Task object is dropped.
void BankWithdrawalComplement::release()
{
    QCoro::Task<void> running = releaseTask();
    Q_UNUSED(running);
}

QCoro::Task<void> BankWithdrawalComplement::releaseTask()
{
    BankTicketProcessing *p = processing_;
    if (p->validating_)
        co_return;
    const qint64 epoch = p->epoch();
    const QString actor = p->actorId();
    // The identified code comes first because, after an identification, code_ holds the holder's
    // account number instead of a ticket code.
    const QString code = !p->identifiedCode_.trimmed().isEmpty() ? p->identifiedCode_.trimmed() : p->code_.trimmed();
    if (actor.isEmpty() || code.isEmpty()) {
        say(QStringLiteral("Saisissez le code du ticket à contrôler."), OperationFeedbackTone::Error);
        co_return;
    }
    QPointer<BankWithdrawalComplement> self(this);
    const std::shared_ptr<bool> alive = alive_;
    const Guard guard = [alive, p, epoch]() { return *alive && p->actorCurrent(epoch); };
    // Each release starts with an empty reason and an unticked box, so canRelease is false until
    // the dialog has been filled in again.
    releaseReason_.clear();
    noCashConfirmed_ = false;
    releaseAnswered_ = false;
    QCoro::Task<void> waiting = awaitDialog(guard);
    Q_EMIT releaseRequested();
    co_await std::move(waiting);
    if (!self)
        co_return;
    // Copied before the fields are cleared; the request below uses this copy.
    const QString reason = releaseReason_.trimmed();
    const bool answered = std::exchange(releaseAnswered_, false);
    // The reason is not kept once the dialog is gone.
    releaseReason_.clear();
    noCashConfirmed_ = false;
    Q_EMIT changed();
    // The length is tested again on the copy, because the sequence resumes after the answer was
    // accepted and the field could have changed in between.
    if (!answered || reason.size() < releaseReasonMinimum || !guard())
        co_return;
    QCoro::Task<std::optional<QString>> asking =
        askPin_(QStringLiteral("PIN du responsable"), QStringLiteral("Libération après contrôle indépendant de non-remise."));
    std::optional<QString> pin = co_await std::move(asking);
    if (!self || !pin || !guard() || !holders_.client)
        co_return;
    // While this is set, verifyTask, openTask and another release return at once, so none of them
    // starts during the request.
    p->validating_ = true;
    Q_EMIT p->changed();
    std::optional<std::pair<QString, int>> failure;
    try {
        CashTicketService service(*holders_.client);
        QCoro::Task<OrderedJson> sending = service.releaseBank(actor, *pin, reason, code);
        pin->fill(u'0');
        const OrderedJson released = co_await std::move(sending);
        Q_UNUSED(released);
    } catch (const WalletException &error) {
        // A WalletException brings its own message as an error. Any other failure leaves the
        // outcome unknown, so it is told as a warning that no refund may be assumed.
        failure = std::make_pair(error.message(), int(OperationFeedbackTone::Error));
    } catch (...) {
        failure = std::make_pair(QStringLiteral("Le contrôle n’est pas confirmé. Aucun remboursement ne doit être supposé."),
                                 int(OperationFeedbackTone::Warning));
    }
    if (!self || !guard())
        co_return;
    if (failure) {
        say(failure->first, failure->second);
    } else {
        say(QStringLiteral("Prise en charge libérée après contrôle. Le titulaire peut annuler son ticket."),
            OperationFeedbackTone::Success);
        // The tickets are reloaded before validating_ falls, so a new verification is refused
        // until the reload has ended.
        QPointer<WalletProvider> wallet = holders_.wallet;
        if (wallet) {
            QCoro::Task<void> loading = wallet->desk()->loadBankTickets(false, false, std::nullopt);
            co_await std::move(loading);
        }
    }
    // The reload was another wait, so the object and the guard are tested once more before the
    // shared flag is lowered.
    if (self && guard() && p->validating_) {
        p->validating_ = false;
        Q_EMIT p->changed();
    }
}
