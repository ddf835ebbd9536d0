/*
 * Drives the counter payout of an international transfer in two stages that share one dialog
 * state. lookUpTask sends the typed reference and code, checks the answer and keeps it in found_;
 * submitTask turns what was found into a money step with its review, PIN and send, or runs the
 * look-up when nothing has been found yet. Both take a snapshot of the session, the agency and
 * fields_ before they wait, so that what comes back can be held against what is current by then.
 * busy_ locks the two fields and refuses a second start while either stage runs.
 */
#include "professional/structures/agency_payout_dialog_state.h"

#include "client/core/http_client.h"
#include "client/core/wallet_exception.h"
#include "client/outcomes/operation_outcomes.h"
#include "client/records/record_readers.h"
#include "client/wallet/write_door.h"
#include "foundation/shell/exact_money.h"
#include "foundation/wallet/wallet_desk.h"
#include "foundation/wallet/wallet_provider.h"
#include "professional/structures/money_step_while_busy.h"
#include "personal/payments/pin_choice.h"
#include "widgets/page_told_outcome.h"

#include <QPointer>

namespace {

const QString payoutLookupPath = QStringLiteral("/v1/agency/international-transfer/lookup");
const QString payoutImpossibleText = QStringLiteral("Retrait international impossible.");

// A text member of the answer, trimmed; empty for anything else.
QString payoutText(const OrderedJson &answer, QStringView key)
{
    const OrderedJson *value = answer.find(key);
    return value && value->isString() ? value->toString().trimmed() : QString();
}

} // namespace

// The lambdas capture this before the object is complete, but they are only stored here and called
// later. A delegating constructor can have no member initializers of its own, so scripted_ is
// cleared in the body; submitTask then leaves the step's own review and PIN dialogs in place.
AgencyPayoutDialogState::AgencyPayoutDialogState(QObject *parent)
    : AgencyPayoutDialogState(
          PaymentHolders::fromApp(),
          [this](QString title, QString subtitle) { return pinDialogAsk(this)(std::move(title), std::move(subtitle)); },
          [this](OperationReview review) { return showOperationReview(this, std::move(review)); }, parent)
{
    // The shared review and PIN card of the payout's step ask.
    scripted_ = false;
}

// Asks passed in here are used by submitTask, because scripted_ keeps its default of true.
// outcome_ is a child of the dialog and its changes are relayed as the dialog's own changed().
AgencyPayoutDialogState::AgencyPayoutDialogState(PaymentHolders holders, PinAsk askPin, ReviewAsk review,
                                                 QObject *parent)
    : AgencyAdminDialogState(parent), holders_(std::move(holders)), askPin_(std::move(askPin)), review_(std::move(review)),
      outcome_(new MoneyStepOutcome(this))
{
    connect(outcome_, &MoneyStepOutcome::changed, this, &AgencyPayoutDialogState::changed);
    wallet_ = holders_.wallet;
}

AgencyPayoutDialogState::~AgencyPayoutDialogState()
{
    pickupCode_.fill(u'0');
}

// The raw text is compared, so even an added space counts as a change and drops the transfer
// found, although lookUpTask trims it. While busy_ is set the write is ignored: the request or
// step under way keeps the fields it started with.
void AgencyPayoutDialogState::setTransferId(const QString &text)
{
    if (text == transferId_ || busy_)
        return;
    transferId_ = text;
    forget();
}

void AgencyPayoutDialogState::setPickupCode(const QString &text)
{
    if (text == pickupCode_ || busy_)
        return;
    pickupCode_ = text;
    forget();
}

// Another reference or code is another transfer: nothing of the one found
// stays on screen, and a look-up still running for the old fields is dropped.
void AgencyPayoutDialogState::forget()
{
    // The new number also turns false the current check that submitTask gives its step, so a
    // review opened for the earlier fields no longer counts as current.
    ++fields_;
    found_.reset();
    error_.clear();
    outcome_->dismiss();
    Q_EMIT changed();
}

QString AgencyPayoutDialogState::handOverAmount() const
{
    return found_ ? financialMoneyText(found_->amount, found_->currency) : QString();
}

QString AgencyPayoutDialogState::selectedAgency() const
{
    return holders_.wallet ? holders_.wallet->desk()->selectedAgencyIdText() : QString();
}

// Three forms of the typed text are accepted, ignoring case: the full reference, the full transfer
// id, or exactly its first 8 characters. For an id starting with "3F2A9C01", "3f2a9c01" matches,
// while the 7 characters "3f2a9c0" do not. The empty checks keep an absent member from counting as
// a match.
bool AgencyPayoutDialogState::names(const QString &typed, const QString &transferId, const QString &reference) const
{
    if (!reference.isEmpty() && typed.compare(reference, Qt::CaseInsensitive) == 0)
        return true;
    if (transferId.isEmpty())
        return false;
    if (typed.compare(transferId, Qt::CaseInsensitive) == 0)
        return true;
    return typed.size() == 8 && transferId.left(8).compare(typed, Qt::CaseInsensitive) == 0;
}

void AgencyPayoutDialogState::lookUp()
{
    // A QCoro task starts at once and goes on after its handle is dropped, so the call returns at
    // the first real wait and the result shows through changed().
    QCoro::Task<> running = lookUpTask();
    Q_UNUSED(running);
}

void AgencyPayoutDialogState::submit()
{
    QCoro::Task<> running = submitTask();
    Q_UNUSED(running);
}

QCoro::Task<> AgencyPayoutDialogState::lookUpTask()
{
    if (busy_ || stepping_)
        co_return;
    const QString transfer = transferId_.trimmed();
    QString code = pickupCode_.trimmed();
    if (transfer.isEmpty()) {
        setError(QStringLiteral("ID transfert requis."));
        co_return;
    }
    if (code.isEmpty()) {
        setError(QStringLiteral("Saisissez le code de retrait présenté par le bénéficiaire."));
        co_return;
    }
    const PaymentSession session = holders_.session();
    HttpClient *http = holders_.client;
    if (!http || !session.usable()) {
        setError(payoutImpossibleText);
        co_return;
    }
    // The dialog may be closed during the request, so the pointer, the field number and the agency
    // are taken now and checked once the answer is in.
    QPointer<AgencyPayoutDialogState> self(this);
    const qint64 fields = fields_;
    const QString agency = selectedAgency();
    OrderedJson body = OrderedJson::object();
    // Without a selected agency the member is left out of the request rather than sent empty.
    if (!agency.isEmpty())
        body.set(QStringLiteral("agency_id"), agency);
    body.set(QStringLiteral("transfer_id"), transfer);
    body.set(QStringLiteral("pickup_code"), code);
    code.fill(u'0');
    RequestOptions options;
    options.extras.expectedActorId = session.userId;
    busy_ = true;
    error_.clear();
    Q_EMIT changed();

    std::optional<HttpResponse> answer;
    QString failure;
    // Both handlers turn a failure into text, so no exception leaves the coroutine, whose task
    // lookUp() has already dropped.
    try {
        QCoro::Task<HttpResponse> reading = WalletReader::post(*http, payoutLookupPath, std::move(body), std::move(options));
        answer = co_await std::move(reading);
    } catch (const WalletException &error) {
        failure = serviceMessageMoney(error.message());
    } catch (...) {
        failure = WalletReader::unavailableText();
    }
    // This must come before any member is touched: the coroutine outlives the dialog.
    if (!self)
        co_return;
    // Cleared before the check for outdated answers, so that a dropped answer still unlocks the
    // fields. A failure of an outdated request is dropped in the same silent way.
    busy_ = false;
    // An answer for other fields, another session or another agency says
    // nothing of what is typed now.
    if (fields_ != fields || holders_.session() != session || selectedAgency() != agency) {
        Q_EMIT changed();
        co_return;
    }
    if (!failure.isEmpty()) {
        refuseLookUp(failure);
        co_return;
    }
    const OrderedJson &data = answer->data;
    Found f;
    f.transferId = payoutText(data, u"transfer_id");
    f.reference = payoutText(data, u"reference");
    // The amount stays decimal text and never passes through a floating-point number. One that
    // can't be read becomes empty and is refused below.
    f.amount = RecordReaders::exactDecimalText(data.find(u"amount")).value_or(QString());
    f.currency = payoutText(data, u"currency").toUpper();
    f.beneficiary = payoutText(data, u"recipient_name");
    f.destination = payoutText(data, u"destination_country");
    const QString status = payoutText(data, u"status");
    // Shown only when the service answered for the transfer typed, with
    // everything the agent must check before handing cash over.
    if (!data.isObject() || !names(transfer, f.transferId, f.reference) || f.amount.isEmpty() || f.currency.isEmpty()
        || f.beneficiary.isEmpty()) {
        refuseLookUp(QStringLiteral("La réponse du service ne correspond pas au transfert demandé. Réessayez."));
        co_return;
    }
    // An absent status passes; one that is present must be exactly "funded".
    if (!status.isEmpty() && status != u"funded") {
        refuseLookUp(QStringLiteral("Ce transfert ne peut pas être payé."));
        co_return;
    }
    // With no id in the answer, names() can only have matched the reference, so the typed text
    // stands in as the id that the payout will send.
    if (f.transferId.isEmpty())
        f.transferId = transfer;
    // An id "3f2a9c01-77" gives the reference "3F2A9C01", the same 8 characters that names()
    // accepts when typed.
    if (f.reference.isEmpty())
        f.reference = f.transferId.size() > 8 ? f.transferId.left(8).toUpper() : f.transferId.toUpper();
    found_ = f;
    outcome_->dismiss();
    Q_EMIT changed();
}

// The look-up's refusal is the payout's, said once at the code typed.
void AgencyPayoutDialogState::refuseLookUp(const QString &text)
{
    busy_ = false;
    outcome_->refuse(MoneyStepNames::agencyPayout, MoneyStepRefusal{PageToldOutcome::Place::Code, text});
    Q_EMIT changed();
}

QCoro::Task<> AgencyPayoutDialogState::submitTask()
{
    if (busy_ || stepping_ || outcome_->busy())
        co_return;
    // A first press without a transfer found only looks it up and stops there, so the agent sees
    // the amount and the beneficiary before a second press opens the review.
    if (!found_) {
        QCoro::Task<> looking = lookUpTask();
        co_await std::move(looking);
        co_return;
    }
    // A copy, because found_ may be reset while the step waits; the review, the request and the
    // receipt must all speak of the same transfer.
    const Found f = *found_;
    const PaymentSession session = holders_.session();
    const QString agency = selectedAgency();
    const qint64 fields = fields_;
    QPointer<AgencyPayoutDialogState> self(this);
    // self is tested first, since the other three comparisons read the dialog's members.
    const auto current = [self, session, agency, fields] {
        return self && self->fields_ == fields && self->holders_.session() == session && self->selectedAgency() == agency;
    };
    error_.clear();

    // The review: what the agent hands over, to whom; the cash is counted
    // and the person checked before the PIN. The transfer was paid for by
    // its sender: nothing is charged at the payout.
    MoneyStep step(MoneyStepNames::agencyPayout);
    step.review = MoneyStepReview(QStringLiteral("Vérifier le retrait"))
                      .amount(f.amount, f.currency, QStringLiteral("Montant à remettre"))
                      .fee(QStringLiteral("0"))
                      .total(f.amount)
                      .recipient(f.beneficiary)
                      .payer(f.beneficiary, QStringLiteral("Client servi"))
                      .debited(QStringLiteral("Espèces de la caisse de l’agence"))
                      .line(QStringLiteral("Destination"), f.destination)
                      .line(QStringLiteral("Référence"), f.reference)
                      .closing(QStringLiteral("Vérifiez la pièce d’identité du bénéficiaire et comptez les espèces avant "
                                              "de confirmer : la remise est définitive."))
                      .confirmLabel(QStringLiteral("Continuer avec mon PIN"));
    step.pinTitle = QStringLiteral("PIN Retrait International");
    step.pinNote = QStringLiteral("Confirmez la remise de ") + handOverAmount() + QStringLiteral(" à ") + f.beneficiary
        + u'.';
    step.receiptTitle = QStringLiteral("Retrait international");
    step.current = current;
    // The dialog closes once paid: the success is one notice of the page
    // under it, with its receipt.
    step.closesOnSuccess = true;
    // The desk can go away while the review or the PIN is open, so it is held weakly and tested
    // both before and after the request.
    QPointer<WalletDesk> desk = this->desk();
    step.send = [self, desk, f, code = pickupCode_.trimmed()](QString pin) mutable -> QCoro::Task<WriteOutcome> {
        if (!desk) {
            pin.fill(u'0');
            co_return WriteOutcome::refused(payoutImpossibleText);
        }
        // The id sent is the one found by the look-up, not the typed text, which may be just a
        // reference or an 8-character prefix.
        QCoro::Task<std::optional<OrderedJson>> confirming = desk->agencyConfirmInternational(code, pin, f.transferId);
        pin.fill(u'0');
        const std::optional<OrderedJson> answer = co_await std::move(confirming);
        // The request has already been made by now, so a vanished desk leaves the result unknown:
        // it is told as not confirmed, whereas the check above could refuse because nothing had
        // been sent.
        if (!desk)
            co_return WriteOutcome::notConfirmed();
        if (!answer) {
            const WriteOutcome failed = desk->outcomeOf(answer);
            co_return failed;
        }
        code.fill(u'0');
        // What the service says it paid, else what the look-up showed.
        QString paidAmount = RecordReaders::exactDecimalText(answer->find(u"amount")).value_or(QString());
        QString currency = payoutText(*answer, u"currency").toUpper();
        // Amount and currency are replaced as a pair. If the answer has "100" but no currency,
        // both come from the look-up, so an amount is never shown with the currency of another
        // source.
        if (paidAmount.isEmpty() || currency.isEmpty()) {
            paidAmount = f.amount;
            currency = f.currency;
        }
        QString name = payoutText(*answer, u"recipient_name");
        if (name.isEmpty())
            name = f.beneficiary;
        QString country = payoutText(*answer, u"destination_country");
        if (country.isEmpty())
            country = f.destination;
        QString handOver = QStringLiteral("Remettez ") + financialMoneyText(paidAmount, currency) + QStringLiteral(" à ")
            + name;
        if (!country.isEmpty())
            handOver += QStringLiteral(" (") + country + u')';
        handOver += u'.';
        if (self)
            self->handOver_ = handOver;
        // The receipt names the transfer paid out.
        OrderedJson told = *answer;
        // An operation_id in the answer is kept; otherwise its transfer_id is used, and failing
        // that the id that was sent.
        if (!told.contains(u"operation_id"))
            told.set(QStringLiteral("operation_id"), told.contains(u"transfer_id") ? told.value(u"transfer_id")
                                                                                 : OrderedJson(f.transferId));
        const WriteOutcome done =
            WriteOutcome::applied(told, QStringLiteral("Retrait international confirmé. ") + handOver);
        co_return done;
    };
    // Does the work of forget() but leaves outcome_ alone, so the result being told isn't
    // dismissed along with the fields.
    step.clear = [self] {
        if (!self)
            return;
        self->pickupCode_.fill(u'0');
        self->pickupCode_.clear();
        self->transferId_.clear();
        ++self->fields_;
        self->found_.reset();
        Q_EMIT self->changed();
    };
    if (scripted_) {
        // A test answers the review and types the PIN through its scripts.
        ReviewAsk review = review_;
        PinAsk ask = askPin_;
        step.askReview = [review](QObject *, OperationReview shown, QString) -> QCoro::Task<bool> {
            QCoro::Task<bool> asking = review(std::move(shown));
            const bool confirmed = co_await std::move(asking);
            co_return confirmed;
        };
        step.askPin = [ask](QObject *, QString title, QString subtitle,
                            std::function<bool()>) -> QCoro::Task<std::optional<QString>> {
            QCoro::Task<std::optional<QString>> typed = ask(std::move(title), std::move(subtitle));
            const std::optional<QString> pin = co_await std::move(typed);
            co_return pin;
        };
    }
    // busy_ stays set through the review, the PIN and the request, which is what makes the setters
    // ignore edits for the whole step.
    QCoro::Task<std::optional<MoneyStepOutcome::Result>> running =
        runMoneyStepWhileBusy(this, &AgencyPayoutDialogState::busy_, outcome_, std::move(step));
    const std::optional<MoneyStepOutcome::Result> result = co_await std::move(running);
    // An empty result means the dialog was destroyed meanwhile. It compares unequal to Applied, so
    // done() isn't emitted on an object that is gone.
    if (result == MoneyStepOutcome::Result::Applied)
        Q_EMIT done();
}
