#include "professional/bankdesk/bank_ticket_processing.h"

#include "foundation/shell/exact_money.h"
#include "foundation/auth/auth_provider.h"
#include "professional/bankdesk/bank_ticket_actions_state.h"
#include "professional/bankdesk/bank_withdrawal_complement.h"
#include "client/core/identifiers.h"
#include "client/core/wallet_exception.h"
#include "client/outcomes/outcome_members.h"
#include "client/outcomes/write_outcome.h"
#include "client/services/financial_funding_service.h"
#include "client/wallet/write_door.h"
#include "personal/payments/payment_step_checks.h"
#include "foundation/wallet/wallet_desk.h"
#include "foundation/wallet/wallet_provider.h"
#include "widgets/operation_feedback_notice.h"

#include <QJsonObject>
#include <QPointer>

using outcome_members::isTrue;
using outcome_members::member;
using outcome_members::textOf;

namespace {

const QString cashierPin = QStringLiteral("PIN Caissier");
const QString complementPending = QStringLiteral("Le complément attend la décision d’un gérant.");
const QString uploadFailedText = QStringLiteral("Le ticket bancaire ne peut pas être envoyé. Le retrait n’est pas confirmé.");
// What the desk tells of a payout or a credit done, and of one refused
// without the service's words; the tickets list tells both as one
// treatment.
const QString payoutDoneText = QStringLiteral("Ticket payé.");
const QString creditDoneText = QStringLiteral("Dépôt validé.");
const QString deskRefusedText = QStringLiteral("Échec du paiement");
const QString listDoneText = QStringLiteral("Ticket traité");
const QString listRefusedText = QStringLiteral("Traitement impossible");
// The receipt of an operation the service had already recorded.
const QString alreadyRecordedTitle = QStringLiteral("Opération déjà enregistrée");

// What a withdrawal's payout states: the amount handed over, its fee, the
// holder it is handed to and his account. The verification's PIN card
// restates it for a ticket opened from the list; the payout's review adds
// its exit reference.
MoneyStepReview payoutReview(const QString &title, const QString &amount, const QString &currency, const QString &fee,
                             const QString &holder, const QString &account)
{
    return MoneyStepReview(title)
        .amount(amount, currency, QStringLiteral("Montant à remettre"))
        .fee(fee.isEmpty() ? QStringLiteral("0") : fee)
        .recipient(holder, QStringLiteral("Remis à"))
        .payer(holder, QStringLiteral("Client"))
        .debited(account.isEmpty() ? QString() : QStringLiteral("Compte Zorvane · ") + ZorvaneAccountNumber::format(account));
}

QString trimmedPrefixless(const QString &raw)
{
    QString text = raw.trimmed();
    for (const QString &prefix : {QStringLiteral("ZORVANE:CASH:"), QStringLiteral("ZORVANE:WITHDRAWAL:")}) {
        if (text.startsWith(prefix, Qt::CaseInsensitive))
            return text.mid(prefix.size()).trimmed();
    }
    return text;
}

QString textIfString(const OrderedJson &map, QStringView key)
{
    const OrderedJson *value = member(map, key);
    return value && value->isString() ? value->toString() : QString();
}

// What a desk's completion answered, as one write outcome; applied, with
// the receipt's own parts copied where the answer does not carry them and
// `done` as its text (also for an operation the service had already
// recorded: its receipt says so).
WriteOutcome completionOutcome(const WalletDesk *desk, const std::optional<OrderedJson> &answer, const QString &ticketId,
                               const QString &done)
{
    if (!desk)
        return WriteOutcome::notConfirmed();
    if (!answer)
        return desk->outcomeOf(answer);
    const WriteOutcome read = WriteOutcome::ofAnswer(*answer);
    if (!read.isApplied())
        return read;
    // The receipt names the ticket, at the time the service completed it.
    OrderedJson told = *answer;
    if (const OrderedJson *receipt = answer->find(u"receipt"); receipt && receipt->isObject()) {
        for (QStringView part : {u"operation_id", u"amount", u"fee_amount", u"currency", u"completed_at"}) {
            if (told.find(part) == nullptr && receipt->find(part) != nullptr)
                told.set(part.toString(), receipt->value(part));
        }
    }
    if (told.find(u"operation_id") == nullptr)
        told.set(QStringLiteral("operation_id"), ticketId);
    return WriteOutcome::applied(told, done);
}

} // namespace

QString BankTicketProcessing::ticketCodeFromPayload(const ZorvaneQrPayload &payload)
{
    return ticketCodeFromPayload(payload.type(), payload.value(), payload.raw());
}

QString BankTicketProcessing::ticketCodeFromPayload(const QString &type, const QString &value, const QString &raw)
{
    if (type == u"cash" || type == u"withdrawal")
        return value.trimmed();
    return trimmedPrefixless(raw);
}

OrderedJson BankTicketProcessing::ticketOf(const OrderedJson &answer)
{
    const OrderedJson *ticket = member(answer, u"ticket");
    if (ticket && ticket->isObject())
        return *ticket;
    return answer;
}

QString BankTicketProcessing::exactAmountOf(const OrderedJson &ticket)
{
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
    complement_ = new BankWithdrawalComplement(holders_, std::move(askPin), this);
    connect(complement_, &BankWithdrawalComplement::notice, this, &BankTicketProcessing::notice);
}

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

void BankTicketProcessing::start(QCoro::Task<void> task)
{
    Q_UNUSED(task);
}

void BankTicketProcessing::reset()
{
    code_.clear();
    codeError_.clear();
    refusedTicketId_.clear();
    ticketRefusal_.clear();
    kept_.reset();
    if (!outcome_->busy())
        outcome_->dismiss();
    validating_ = false;
    opening_ = false;
    identifiedCode_.clear();
    holder_ = ZorvaneQrIdentity();
    ++generation_;
    Q_EMIT changed();
}

void BankTicketProcessing::setCodeText(const QString &text)
{
    if (text == code_)
        return;
    code_ = text;
    codeError_.clear();
    refusedTicketId_.clear();
    ticketRefusal_.clear();
    kept_.reset();
    if (!outcome_->busy())
        outcome_->dismiss();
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

QCoro::Task<void> BankTicketProcessing::awaitDialog(Guard guard)
{
    dialogGuard_ = std::move(guard);
    waiting_ = true;
    Q_EMIT changed();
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
    waiting_ = false;
    Q_EMIT answered();
}

QCoro::Task<void> BankTicketProcessing::verifyTask(QString codeOverride)
{
    // The ticket of the list row that asked for this verification, if any.
    const std::optional<Payment> row = std::exchange(verifiedRow_, std::nullopt);
    try {
        const QString actor = actorId();
        const qint64 e = epoch();
        if (validating_ || actor.isEmpty() || !actorCurrent(e) || !staff() || !holders_.wallet)
            co_return;
        const qint64 reset = resetEpoch();
        const QString code = (!codeOverride.isEmpty() ? codeOverride
                              : !identifiedCode_.isEmpty() ? identifiedCode_
                                                           : code_)
                                 .trimmed();
        if (code.isEmpty() || outcome_->busy())
            co_return;
        const bool known = code == identifiedCode_;
        kept_.reset();
        outcome_->dismiss();
        if (!codeOverride.isEmpty() && codeOverride != identifiedCode_) {
            ++generation_;
            identifiedCode_.clear();
            holder_ = ZorvaneQrIdentity();
            code_.clear();
        }
        const int generation = generation_;
        validating_ = true;
        codeError_.clear();
        refusedTicketId_.clear();
        ticketRefusal_.clear();
        Q_EMIT changed();
        QPointer<BankTicketProcessing> self(this);
        // Asked from a row of the list, its refusal is told beside that row,
        // on the tab it was opened from; a typed or scanned code's, at the
        // code's field.
        const auto refuse = [this, row](const QString &text) {
            if (row)
                refuseTicket(row->ticketId, text);
            else
                refuseCode(text);
        };
        const std::shared_ptr<bool> alive = alive_;
        const Guard guard = [this, alive, e, reset, generation]() {
            return *alive && actorCurrent(e) && resetEpoch() == reset && generation_ == generation;
        };
        const auto clearValidating = [this, e, generation]() {
            if (actorCurrent(e) && generation_ == generation && validating_) {
                validating_ = false;
                Q_EMIT changed();
            }
        };
        // A code typed or scanned that the desk does not list is the
        // payout's refusal at the code, before the cashier's PIN.
        if (style_ == Style::Desk && !known) {
            QCoro::Task<bool> reading = listsCode(code, guard);
            const bool listed = co_await std::move(reading);
            if (!self)
                co_return;
            if (!guard()) {
                clearValidating();
                co_return;
            }
            if (!listed) {
                clearValidating();
                outcome_->refuse(MoneyStepNames::bankTicket, PageToldOutcome::Place::Code,
                                 QStringLiteral("Ticket introuvable."));
                Q_EMIT codeRefused();
                co_return;
            }
        }
        // The PIN card restates what the cashier confirms: the ticket, and
        // for a row of the list the payout it names.
        MoneyStep restating(MoneyStepNames::bankTicket);
        restating.pinNote = QStringLiteral("Votre PIN de caissier vérifie le ticket ") + code + u'.';
        if (row)
            restating.review = payoutReview(QStringLiteral("Vérifier le retrait"), row->exactAmount, row->currency,
                                            row->fee, row->holderName, row->holderAccount);
        QCoro::Task<std::optional<QString>> asking = askPin_(cashierPin, restating.pinSubtitle());
        std::optional<QString> pin = co_await std::move(asking);
        if (!self)
            co_return;
        if (!pin || !guard()) {
            clearValidating();
            co_return;
        }
        QPointer<WalletProvider> wallet = holders_.wallet;
        QCoro::Task<std::optional<OrderedJson>> sending = wallet->desk()->validateBankTicket(actor, *pin, code);
        pin->fill(u'0');
        std::optional<OrderedJson> answer = co_await std::move(sending);
        if (!self)
            co_return;
        clearValidating();
        if (!guard())
            co_return;
        // The verification checks the ticket the code names: its refusal
        // is said at the code's field.
        if (!answer) {
            const QString error = wallet ? wallet->errorText() : QString();
            if (!error.isEmpty())
                refuse(error);
            co_return;
        }
        const OrderedJson ticket = ticketOf(*answer);
        std::optional<ZorvaneQrIdentity> holder = ZorvaneQrIdentity::fromResponse(ticket);
        if (!holder || !holder->isValid())
            holder = ZorvaneQrIdentity::fromResponse(*answer);
        if (!holder || !holder->isValid()) {
            code_.clear();
            Q_EMIT changed();
            refuse(QStringLiteral("Le titulaire actuel de ce ticket ne peut pas être confirmé. Faites contrôler le "
                                  "compte avant toute remise."));
            co_return;
        }
        identifiedCode_ = code;
        holder_ = holder->forActor(actor);
        code_ = holder_.accountNumber();
        Q_EMIT changed();
        Q_EMIT identifiedTicket();

        const QString review = textIfString(ticket, u"cash_review_status");
        if (review == u"pending") {
            say(complementPending, OperationFeedbackTone::Pending);
            co_return;
        }
        if (review == u"rejected") {
            QCoro::Task<void> reviewing = complement_->review(ticket, guard);
            co_await std::move(reviewing);
            co_return;
        }
        Payment payment = paymentOf(ticket);
        if (payment.operationType == u"deposit") {
            const BankTicket record = BankTicket::fromJson(ticket);
            const bool reviewer = isRoot() || isBankManager();
            if (!reviewer || !record.canReviewDeposit(actor)) {
                const QString approver = textOf(payment.control, u"approval_actor_id");
                const QString reason = textOf(payment.control, u"approval_block_reason");
                if (!approver.isEmpty() && approver != actor)
                    say(QStringLiteral("Actualisez les tickets pour vérifier vos droits sur ce dépôt."),
                        OperationFeedbackTone::Pending);
                else
                    say(!reason.isEmpty() ? reason
                                          : QStringLiteral("Ce dépôt attend le contrôle d’un gérant affecté ou d’un "
                                                           "Root indépendant."),
                        OperationFeedbackTone::Pending);
                co_return;
            }
        }
        if (textOf(ticket, u"payout_claimed_by") == actor && review.isEmpty())
            payment.reviewTicket = ticket;
        QCoro::Task<void> paying = confirmPayment(std::move(payment), guard);
        co_await std::move(paying);
    } catch (...) {
        // The edge of the sequence: a failure ends it with the flag cleared.
        if (*alive_ && validating_) {
            validating_ = false;
            Q_EMIT changed();
        }
    }
}

QCoro::Task<std::optional<QString>> BankTicketProcessing::uploadProof(const FundingProofFile &file, Guard guard,
                                                                      bool &failed, QString *failure)
{
    const auto tell = [this, failure](const QString &text) {
        if (failure)
            *failure = text;
        else
            say(text, OperationFeedbackTone::Error);
    };
    failed = false;
    if (!uploadedId_.isEmpty() && uploadedFile_ == file) {
        const QString known = uploadedId_;
        co_return known;
    }
    const std::shared_ptr<bool> alive = alive_;
    try {
        FinancialFundingService funding(*holders_.client);
        QCoro::Task<OrderedJson> sending =
            funding.uploadEvidence(file.bytes(), file.name(), QStringLiteral("bank_withdrawal"), actorId());
        const OrderedJson answer = co_await std::move(sending);
        if (!*alive || !guard())
            co_return std::nullopt;
        const QString id = textOf(answer, u"evidence_id").trimmed();
        if (id.isEmpty()) {
            failed = true;
            tell(QStringLiteral("Ticket bancaire non enregistré."));
            co_return std::nullopt;
        }
        uploadedFile_ = file;
        uploadedId_ = id;
        co_return id;
    } catch (const WalletException &error) {
        if (*alive && guard()) {
            failed = true;
            tell(error.message());
        }
    } catch (...) {
        if (*alive && guard()) {
            failed = true;
            tell(uploadFailedText);
        }
    }
    co_return std::nullopt;
}

QCoro::Task<void> BankTicketProcessing::confirmPayment(Payment payment, Guard guard)
{
    QPointer<BankTicketProcessing> self(this);
    const bool deposit = payment.operationType == u"deposit";
    const bool withdrawal = payment.operationType == u"withdrawal";
    std::optional<BankWithdrawalProof> proof;
    std::optional<BankDepositReview> review;
    if (withdrawal) {
        QString bankName = payment.bankName;
        if (bankName.isEmpty()) {
            const std::optional<OrderedJson> record = staff();
            if (record)
                bankName = textOf(*record, u"bank_name");
        }
        proof_.reset();
        reviewAsked_ = false;
        QCoro::Task<void> waiting = awaitDialog(guard);
        // The list shows no holder: only a verification confirms one.
        Q_EMIT proofRequested(payment.exactAmount, bankName, payment.branchName, payment.currency, payment.fee,
                              style_ == Style::List ? ZorvaneQrIdentity() : holder_, payment.reviewTicket.has_value());
        co_await std::move(waiting);
        if (!self)
            co_return;
        if (reviewAsked_ && payment.reviewTicket) {
            reviewAsked_ = false;
            if (guard()) {
                QCoro::Task<void> reviewing = complement_->review(*payment.reviewTicket, guard);
                co_await std::move(reviewing);
            }
            co_return;
        }
        proof = std::exchange(proof_, std::nullopt);
        if (!proof || !guard())
            co_return;
        QCoro::Task<void> paying = payWithdrawal(std::move(payment), *proof, guard, true);
        co_await std::move(paying);
        co_return;
    } else if (deposit) {
        const bool allowed = (isRoot() || isBankManager()) && isTrue(payment.control, u"can_complete")
                             && !textOf(payment.control, u"evidence_id").trimmed().isEmpty();
        if (!allowed) {
            const QString reason = textOf(payment.control, u"approval_block_reason");
            say(!reason.isEmpty() ? reason : QStringLiteral("Validation indépendante requise pour ce dépôt."),
                OperationFeedbackTone::Error);
            co_return;
        }
        review_.reset();
        QCoro::Task<void> waiting = awaitDialog(guard);
        Q_EMIT reviewRequested(payment.exactAmount, payment.creator, payment.currency,
                               textOf(payment.control, u"source_reference"), textOf(payment.control, u"evidence_id"));
        co_await std::move(waiting);
        if (!self)
            co_return;
        review = std::exchange(review_, std::nullopt);
        if (!review)
            co_return;
    }
    if (!guard() || !review)
        co_return;
    QCoro::Task<void> crediting = creditDeposit(std::move(payment), *review, guard, true);
    co_await std::move(crediting);
}

bool BankTicketProcessing::mayProcess(const BankTicket &ticket) const
{
    if (ticket.isDeposit())
        return (isRoot() || isBankManager()) && ticket.canReviewDeposit(actorId());
    if (style_ == Style::List && !ticket.isWithdrawal())
        return false;
    return staff().has_value() && ticket.isPending();
}

QCoro::Task<void> BankTicketProcessing::openTask(OrderedJson ticket)
{
    const QString actor = actorId();
    const qint64 e = epoch();
    if (opening_ || validating_ || actor.isEmpty() || !actorCurrent(e))
        co_return;
    const qint64 reset = resetEpoch();
    const std::shared_ptr<bool> alive = alive_;
    const Guard guard = [this, alive, e, reset]() { return *alive && actorCurrent(e) && resetEpoch() == reset; };
    QPointer<BankTicketProcessing> self(this);
    const BankTicket record = BankTicket::fromJson(ticket);
    const bool isDeposit = record.isDeposit();
    const bool mayProcess = this->mayProcess(record);
    const bool list = style_ == Style::List;
    opening_ = true;
    refusedTicketId_.clear();
    ticketRefusal_.clear();
    Q_EMIT changed();
    try {
        const QString review = textIfString(ticket, u"cash_review_status");
        if (!list
            && (isTrue(ticket, u"can_approve_cash_review")
                || (review == u"rejected" && textOf(ticket, u"payout_claimed_by") == actor))) {
            QCoro::Task<void> reviewing = complement_->review(ticket, guard);
            co_await std::move(reviewing);
        } else if (!list && review == u"pending") {
            say(complementPending, OperationFeedbackTone::Pending);
        } else {
            action_.reset();
            QCoro::Task<void> waiting = awaitDialog(guard);
            Q_EMIT actionsRequested(actor, mayProcess, ticket.toQJson().toObject().toVariantMap());
            co_await std::move(waiting);
            const std::optional<int> action = self ? std::exchange(action_, std::nullopt) : std::nullopt;
            if (self && action && guard()) {
                if (*action == int(BankTicketActionsState::Action::Process) && mayProcess) {
                    if (isDeposit) {
                        // Its review names the bank that received the funds.
                        Payment payment = paymentOf(ticket);
                        QCoro::Task<void> paying = confirmPayment(std::move(payment), guard);
                        co_await std::move(paying);
                    } else if (list) {
                        // The list pays from the ticket itself, with its
                        // exact fee; the service checks the payout.
                        Payment payment = paymentOf(ticket);
                        const OrderedJson *exactFee = member(ticket, u"fee_amount_exact");
                        payment.fee = exactFee && exactFee->isString() ? exactFee->toString()
                                                                       : QString::number(record.fee(), 'f', 4);
                        QCoro::Task<void> paying = confirmPayment(std::move(payment), guard);
                        co_await std::move(paying);
                    } else {
                        // The cashier PIN and the holder check come first.
                        verifiedRow_ = paymentOf(ticket);
                        QCoro::Task<void> verifying = verifyTask(record.ticketCode());
                        co_await std::move(verifying);
                    }
                } else if (*action == int(BankTicketActionsState::Action::CancelDeposit)) {
                    Q_EMIT cancellationRequested(actor, ticket.toQJson().toObject().toVariantMap());
                }
            }
        }
    } catch (const WalletException &error) {
        if (self && guard())
            say(error.message(), OperationFeedbackTone::Error);
    } catch (...) {
        if (self && guard())
            say(QStringLiteral("Actualisez les tickets pour vérifier l’état de l’opération."),
                OperationFeedbackTone::Error);
    }
    if (self && actorCurrent(e) && opening_) {
        opening_ = false;
        Q_EMIT changed();
    }
}

// ---- a withdrawal's payout, the desk's money step ---------------------------------------

QCoro::Task<bool> BankTicketProcessing::listsCode(QString code, Guard guard)
{
    HttpClient *http = holders_.client;
    if (!http)
        co_return true;
    OrderedJson query = OrderedJson::object();
    query.set(QStringLiteral("limit"), OrderedJson::integer(50));
    query.set(QStringLiteral("offset"), OrderedJson::integer(0));
    RequestOptions options;
    options.extras.expectedActorId = actorId();
    const std::shared_ptr<bool> alive = alive_;
    std::optional<HttpResponse> answer;
    try {
        QCoro::Task<HttpResponse> reading =
            WalletReader::get(*http, QStringLiteral("/v1/bank/tickets"), std::move(query), std::move(options));
        answer = co_await std::move(reading);
    } catch (...) {
        // Unread: the service decides.
        co_return true;
    }
    if (!*alive || !guard())
        co_return true;
    const OrderedJson *tickets = member(answer->data, u"tickets");
    if (!tickets || !tickets->isArray())
        co_return true;
    const std::vector<OrderedJson> rows = tickets->elements();
    for (const OrderedJson &row : rows) {
        if (textOf(row, u"ticket_code").trimmed().compare(code, Qt::CaseInsensitive) == 0)
            co_return true;
    }
    bool whole = false;
    const qsizetype total = textOf(answer->data, u"total").toLongLong(&whole);
    // A list that may hold more than it gave cannot say.
    co_return rows.size() >= 50 || (whole && total > qsizetype(rows.size()));
}

bool BankTicketProcessing::hasKeptPayment() const
{
    return kept_.has_value() && kept_->guard && kept_->guard();
}

QString BankTicketProcessing::keptPaymentText() const
{
    if (!hasKeptPayment())
        return QString();
    if (kept_->review) {
        QString text = QStringLiteral("Dépôt de ") + financialMoneyText(kept_->payment.exactAmount, kept_->payment.currency);
        if (!kept_->payment.holderName.isEmpty())
            text += QStringLiteral(" pour ") + kept_->payment.holderName;
        return text + QStringLiteral(" · référence bancaire ") + kept_->review->bankReference()
            + QStringLiteral(" : le contrôle est gardé.");
    }
    QString text = QStringLiteral("Retrait de ") + financialMoneyText(kept_->payment.exactAmount, kept_->payment.currency);
    if (!kept_->payment.holderName.isEmpty())
        text += QStringLiteral(" pour ") + kept_->payment.holderName;
    return text + QStringLiteral(" · référence de sortie ") + kept_->proof.bankReference()
        + QStringLiteral(" : la référence et la photo sont gardées.");
}

QString BankTicketProcessing::resumeText() const
{
    return hasKeptPayment() && kept_->review ? QStringLiteral("Reprendre le contrôle")
                                             : QStringLiteral("Reprendre le paiement");
}

QString BankTicketProcessing::depositControlStep()
{
    return MoneyStepNames::rootBankDepositControl;
}

void BankTicketProcessing::resumePayment()
{
    start(resumeTask());
}

QCoro::Task<void> BankTicketProcessing::resumeTask()
{
    if (!hasKeptPayment() || outcome_->busy() || validating_ || opening_)
        co_return;
    const KeptPayment kept = *kept_;
    if (kept.review) {
        QCoro::Task<void> crediting = creditDeposit(kept.payment, *kept.review, kept.guard, false);
        co_await std::move(crediting);
        co_return;
    }
    QCoro::Task<void> paying = payWithdrawal(kept.payment, kept.proof, kept.guard, false);
    co_await std::move(paying);
}

QCoro::Task<void> BankTicketProcessing::payWithdrawal(Payment payment, BankWithdrawalProof proof, Guard guard,
                                                    bool reviewed)
{
    QPointer<BankTicketProcessing> self(this);
    kept_.reset();
    const QString actor = actorId();
    const bool list = style_ == Style::List;
    QString holder = payment.holderName;
    QString account = payment.holderAccount;
    if (!list && holder_.isValid()) {
        if (holder.isEmpty())
            holder = holder_.displayName();
        if (account.isEmpty())
            account = holder_.accountNumber();
    }
    MoneyStep step(MoneyStepNames::bankTicket);
    step.review = payoutReview(QStringLiteral("Payer le retrait"), payment.exactAmount, payment.currency, payment.fee,
                               holder, account)
                      .line(QStringLiteral("Référence bancaire"), proof.bankReference())
                      .closing(QStringLiteral("Remettez le montant exact une seule fois, contre la sortie de caisse "
                                              "de la banque."))
                      .confirmLabel(QStringLiteral("Confirmer la remise"));
    step.pinTitle = cashierPin;
    step.pinNote = QStringLiteral("Votre PIN de caissier confirme la remise.");
    step.reviewedByPage = reviewed;
    step.receiptTitle = QStringLiteral("Retrait payé");
    step.current = guard;
    QPointer<WalletProvider> wallet = holders_.wallet;
    step.send = [self, wallet, payment, proof, guard, actor, list](QString pin) -> QCoro::Task<WriteOutcome> {
        if (!self || !wallet) {
            pin.fill(u'0');
            co_return WriteOutcome::refused(WriteOutcome::refusedText());
        }
        bool failed = false;
        QString failure;
        QCoro::Task<std::optional<QString>> uploading = self->uploadProof(proof.file(), guard, failed, &failure);
        const std::optional<QString> evidenceId = co_await std::move(uploading);
        if (!self || !wallet || !evidenceId) {
            pin.fill(u'0');
            // Nothing was paid: the photo did not reach the service.
            if (failure.isEmpty())
                failure = uploadFailedText;
            const WriteOutcome unsent = WriteOutcome::refused(failure);
            co_return unsent;
        }
        QPointer<WalletDesk> desk = wallet->desk();
        std::function<QCoro::Task<std::optional<OrderedJson>>()> send;
        if (payment.ticketKind == u"bank_cash") {
            WalletDesk::CashTicketCompletion c;
            c.ticketId = payment.ticketId;
            c.expectedActorId = actor;
            c.pin = pin;
            c.bankReceiptChecked = true;
            if (!proof.bankReference().isEmpty())
                c.bankReference = proof.bankReference();
            c.evidenceId = evidenceId;
            send = [desk, c]() { return desk->completeBankCashTicket(c); };
        } else {
            std::optional<QString> reference;
            if (!proof.bankReference().isEmpty())
                reference = proof.bankReference();
            send = [desk, reference, evidenceId, actor, pin, ticketId = payment.ticketId]() {
                return desk->payBankTicket(true, reference, evidenceId, actor, pin, ticketId);
            };
        }
        QCoro::Task<std::optional<OrderedJson>> paying = send();
        pin.fill(u'0');
        const std::optional<OrderedJson> answer = co_await std::move(paying);
        const WriteOutcome told = completionOutcome(desk, answer, payment.ticketId, list ? listDoneText : payoutDoneText);
        co_return told;
    };
    const KeptPayment kept{payment, proof, guard, std::nullopt};
    QCoro::Task<MoneyStepOutcome::Result> running = runTicketStep(std::move(step), kept);
    const MoneyStepOutcome::Result result = co_await std::move(running);
    if (!self || !guard())
        co_return;
    // The list loads again after every payout.
    if (list && result == MoneyStepOutcome::Result::Applied)
        Q_EMIT refreshRequested();
}

QCoro::Task<void> BankTicketProcessing::creditDeposit(Payment payment, BankDepositReview review, Guard guard,
                                                    bool reviewed)
{
    QPointer<BankTicketProcessing> self(this);
    kept_.reset();
    const QString actor = actorId();
    QString credited = payment.holderName;
    if (!payment.holderAccount.isEmpty())
        credited += (credited.isEmpty() ? QStringLiteral("Compte ") : QStringLiteral(" · compte "))
                    + ZorvaneAccountNumber::format(payment.holderAccount);
    QString bank = payment.bankName;
    if (!payment.branchName.isEmpty())
        bank += (bank.isEmpty() ? QString() : QStringLiteral(" · ")) + payment.branchName;
    MoneyStep step(MoneyStepNames::rootBankDepositControl);
    step.review = MoneyStepReview(QStringLiteral("Valider le dépôt"))
                      .amount(payment.exactAmount, payment.currency, QStringLiteral("Montant crédité"))
                      .fee(payment.fee.isEmpty() ? QStringLiteral("0") : payment.fee)
                      .recipient(credited, QStringLiteral("Crédité à"))
                      .debited(bank.isEmpty() ? QStringLiteral("Banque partenaire") : bank, QStringLiteral("Reçu par"))
                      .line(QStringLiteral("Montant contrôlé"), financialMoneyText(review.countedAmount(), payment.currency))
                      .line(QStringLiteral("Référence bancaire"), review.bankReference())
                      .line(QStringLiteral("Préparé par"), payment.creator)
                      .closing(QStringLiteral("La validation crédite le client une seule fois, du montant du ticket "
                                              "bancaire contrôlé."))
                      .confirmLabel(QStringLiteral("Valider le dépôt"));
    step.pinTitle = isRoot() ? QStringLiteral("PIN Root") : QStringLiteral("PIN du gérant");
    step.pinNote = QStringLiteral("Votre PIN confirme le crédit du client.");
    step.reviewedByPage = reviewed;
    step.receiptTitle = QStringLiteral("Dépôt validé");
    step.receiptPayer = bank;
    step.current = guard;
    QPointer<WalletProvider> wallet = holders_.wallet;
    const QString done = style_ == Style::List ? listDoneText : creditDoneText;
    step.send = [wallet, payment, review, actor, done](QString pin) -> QCoro::Task<WriteOutcome> {
        if (!wallet) {
            pin.fill(u'0');
            co_return WriteOutcome::refused(WriteOutcome::refusedText());
        }
        QPointer<WalletDesk> desk = wallet->desk();
        std::function<QCoro::Task<std::optional<OrderedJson>>()> send;
        if (payment.ticketKind == u"bank_cash") {
            WalletDesk::CashTicketCompletion c;
            c.ticketId = payment.ticketId;
            c.expectedActorId = actor;
            c.pin = pin;
            if (!review.bankReference().isEmpty())
                c.bankReference = review.bankReference();
            c.countedAmount = review.countedAmount();
            c.currency = payment.currency;
            send = [desk, c]() { return desk->completeBankCashTicket(c); };
        } else {
            send = [desk, actor, pin, ticketId = payment.ticketId]() {
                return desk->payBankTicket(false, std::nullopt, std::nullopt, actor, pin, ticketId);
            };
        }
        QCoro::Task<std::optional<OrderedJson>> crediting = send();
        pin.fill(u'0');
        const std::optional<OrderedJson> answer = co_await std::move(crediting);
        const WriteOutcome told = completionOutcome(desk, answer, payment.ticketId, done);
        co_return told;
    };
    const KeptPayment kept{payment, BankWithdrawalProof(), guard, review};
    QCoro::Task<MoneyStepOutcome::Result> running = runTicketStep(std::move(step), kept);
    const MoneyStepOutcome::Result result = co_await std::move(running);
    if (!self || !guard())
        co_return;
    // The desk and the list load again after a credit.
    if (result == MoneyStepOutcome::Result::Applied)
        Q_EMIT refreshRequested();
}

QCoro::Task<MoneyStepOutcome::Result> BankTicketProcessing::runTicketStep(MoneyStep step, KeptPayment kept)
{
    QPointer<BankTicketProcessing> self(this);
    const bool list = style_ == Style::List;
    step.clear = [self, list] {
        if (!self)
            return;
        // Done: the desk's search no longer shows the ticket and its
        // customer as if still to process.
        if (!list) {
            self->code_.clear();
            self->codeError_.clear();
            self->identifiedCode_.clear();
            self->holder_ = ZorvaneQrIdentity();
        }
        self->kept_.reset();
        Q_EMIT self->changed();
    };
    step.refusedText = list ? listRefusedText : deskRefusedText;
    // The receipt of an operation the service had already recorded says so.
    const MoneyStepReview review = step.review;
    const QString title = step.receiptTitle;
    const QString payer = step.receiptPayer;
    step.receiptOf = [review, title, payer](const OrderedJson &answer) {
        return moneyStepReceipt(answer, review, isTrue(answer, u"already_completed") ? alreadyRecordedTitle : title,
                                payer);
    };
    if (scripted_)
        scriptPaymentStep(step, askPin_);
    QCoro::Task<MoneyStepOutcome::Result> running = outcome_->run(this, std::move(step));
    const MoneyStepOutcome::Result result = co_await std::move(running);
    if (!self || !kept.guard || !kept.guard())
        co_return result;
    // A refused or interrupted step keeps what was proven or controlled for
    // another try; one that may have been carried out is never sent again
    // from here.
    if (result == MoneyStepOutcome::Result::Refused || result == MoneyStepOutcome::Result::Abandoned)
        kept_ = kept;
    Q_EMIT changed();
    co_return result;
}
