#pragma once

// The money step every page takes to move money: the names of the steps
// (MoneyStepNames), what a step's review states (MoneyStepReview), the
// step itself (MoneyStep) with the checks before its PIN, and the page's
// told outcome that runs it (MoneyStepOutcome) and keeps its receipt.
//
// The contract every money step keeps, whatever the audience (an
// individual's transfer, a shop's checkout, a group's contribution, a
// desk's cash deposit, a payroll, an operator's dotation):
//
//  1. What the client knows is checked before the PIN: the review is whole
//     (amount, fee with its unit, total, who receives as the service named
//     them, the account debited and, at a desk, who pays), the available
//     balance covers the total, the account's spending is not frozen, the
//     amount is within what is due or allowed, and the page's own check (a
//     read step, a pending request, a locked goal) passes. A refusal goes
//     beside its field and no PIN is asked.
//  2. The review opens with the focus on its confirmation; the PIN card
//     restates amount, fee, total, who and the account debited from the
//     same review. A page that showed the review itself, whose control
//     promises the PIN ("Continuer avec mon PIN"), says so
//     (`reviewedByPage`): the PIN card opens at once, never a second
//     review.
//  3. The outcome is told once, by the page, at its place: a refusal in
//     the refusal tone with the service's reason, the form kept; a write
//     held or recorded never in red and with no retry; a write not
//     confirmed "à vérifier" (never a refusal); the shell's notices of the
//     same write go.
//  4. After success the form is cleared (the page's `clear`), the receipt
//     is offered and the balances and lists are read again.
//  5. While one step runs, its press is spent: a second press does nothing.
//
// A page keeps one MoneyStepOutcome (its told outcome and receipt) and runs
// each step through it:
//
//     MoneyStep step(MoneyStepNames::personalTransfer);
//     step.review = MoneyStepReview(QStringLiteral("Vérifier le transfert"))
//                       .recipient(confirmedName)
//                       .debited(reviewAccountText(account))
//                       .amount(amount, currency)
//                       .fee(fee)
//                       .total(total);
//     step.facts.available = available;           // exact, in `currency`
//     step.send = [...](QString pin) { return door(pin); };
//     step.clear = [this] { clearForm(); };
//     co_await outcome_->run(this, std::move(step));

#include "client/outcomes/write_outcome.h"
#include "foundation/moneystep/money_step_context.h"
#include "widgets/operation_feedback_notice.h"
#include "widgets/operation_review.h"
#include "widgets/page_told_outcome.h"
#include "widgets/receipt_view.h"

#include <QCoroTask>
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

class ConfirmedReceipt;
class MoneyAccountsHolder;

// The names of the program's money steps. A step runs only under a name of
// this table (an unknown one asks no PIN), and the walk over every money
// step compares its own table with this one: a new step is added here, then
// to the walk.
namespace MoneyStepNames {
inline const QString personalTransfer = QStringLiteral("personal.transfer");
inline const QString personalExchange = QStringLiteral("personal.exchange");
inline const QString savingsDeposit = QStringLiteral("personal.savings.deposit");
inline const QString savingsWithdrawal = QStringLiteral("personal.savings.withdrawal");
inline const QString billPayment = QStringLiteral("personal.bill");
inline const QString manualBillPayment = QStringLiteral("personal.bill.manual");
inline const QString billCancellation = QStringLiteral("personal.bill.cancel");
inline const QString mobileMoney = QStringLiteral("personal.mobile_money");
inline const QString mobileMoneyCancel = QStringLiteral("personal.mobile_money.cancel");
inline const QString mobileMoneyReconfirm = QStringLiteral("personal.mobile_money.reconfirm");
inline const QString merchantCheckout = QStringLiteral("personal.checkout");
inline const QString tontineContribution = QStringLiteral("group.tontine.contribution");
inline const QString tontinePayout = QStringLiteral("group.tontine.payout");
inline const QString potContribution = QStringLiteral("group.pot.contribution");
inline const QString potRefund = QStringLiteral("group.pot.refund");
inline const QString potPayout = QStringLiteral("group.pot.payout");
inline const QString escrow = QStringLiteral("group.escrow");
inline const QString groupPurchase = QStringLiteral("group.purchase");
inline const QString cashDeposit = QStringLiteral("desk.cash_deposit");
inline const QString cashWithdrawal = QStringLiteral("desk.cash_withdrawal");
inline const QString agencyIntlTransfer = QStringLiteral("desk.agency.intl_transfer");
inline const QString agencyPayout = QStringLiteral("desk.agency.payout");
// The agency's national transfer, paid from its account and collected in
// cash along its route.
inline const QString agencyNationalTransfer = QStringLiteral("desk.agency.national_transfer");
inline const QString bankTicket = QStringLiteral("desk.bank.ticket");
// A cash deposit a partner bank received, recorded by its desk as a ticket
// that waits for its control.
inline const QString bankDeposit = QStringLiteral("desk.bank.deposit");
// A partner organization's invoice paid in cash at a cash point: the cash
// point's account pays the organization and keeps the cash.
inline const QString cabinePartnerInvoice = QStringLiteral("desk.cabine.partner_invoice");
inline const QString payroll = QStringLiteral("organization.payroll");
inline const QString manualMobileMoney = QStringLiteral("operator.manual_mobile_money");
inline const QString rootDepositControl = QStringLiteral("root.deposit_control");
// The control of a deposit a bank desk recorded (root, or a manager of the
// bank), before the customer's credit.
inline const QString rootBankDepositControl = QStringLiteral("root.bank_deposit_control");
inline const QString rootDotation = QStringLiteral("root.dotation");
inline const QString rootSalary = QStringLiteral("root.salary");
// Airtime reserved for a cash point to deliver, bought by an individual.
inline const QString commerceAirtime = QStringLiteral("commerce.airtime");
// A payment to a public institution (a fee of a definition or a free amount).
inline const QString commerceInstitution = QStringLiteral("commerce.institution");
// A partner bank's creation fee, paid by root from a wallet account.
inline const QString rootPartnerBankFee = QStringLiteral("root.partner_bank_fee");
// A platform invoice settled by the holder of the account it bills.
inline const QString businessBilling = QStringLiteral("business.billing");
inline const QString ticketPurchase = QStringLiteral("leisure.ticket");
inline const QString drawTokens = QStringLiteral("leisure.draw");
inline const QString cashWithdrawalTicket = QStringLiteral("trust.withdrawal");
// A tournament team's entry fee, paid by its captain and held with the
// tournament until its payout.
inline const QString tournamentStake = QStringLiteral("leisure.tournament");
// A school's fee paid at its counter: the payer hands over the cash, the
// school's account is credited under the cashier's PIN.
inline const QString organizationCounterPayment = QStringLiteral("organization.counter_payment");
// An organisation's money paid out to a person who shows his QR.
inline const QString organizationWithdrawal = QStringLiteral("organization.withdrawal");
// A tenant's rent installment, paid to the landlord's account.
inline const QString commerceRent = QStringLiteral("commerce.rent");
// A cash sending of the cash-point network handed over to its beneficiary
// at the destination point: taken in charge once the pick-up code read.
inline const QString cabinePickup = QStringLiteral("desk.cabine.pickup");
// A loan repaid by its borrower, and paid out by its lender once signed.
inline const QString loanRepayment = QStringLiteral("trust.loan.repayment");
inline const QString loanFunding = QStringLiteral("trust.loan");
// A weekend pass bought: its price held for the merchants of its parts.
inline const QString weekendPassPurchase = QStringLiteral("personal.weekend_pass");
// A standing order's mandate authorized: the amount and its fee debited at
// each due date, from the first one chosen.
inline const QString standingOrder = QStringLiteral("trust.standing_order");
// A customer's deposit request whose cash the cash point's teller counted:
// it waits for another member's control before the credit.
inline const QString cabineDepositRequest = QStringLiteral("desk.cabine.deposit_request");
// That request controlled by the cash point's manager: the customer is
// credited from the cash point's account.
inline const QString cabineDepositApproval = QStringLiteral("desk.cabine.deposit_approval");
// A reservation's deposit or balance, paid to its provider under the
// cancellation terms the customer accepted.
inline const QString reservationPayment = QStringLiteral("personal.reservation");
// A buyer's airtime order, still pending at its cash point: cancelled
// (its reservation back to the buyer) or confirmed again as it stands.
inline const QString commerceAirtimeCancel = QStringLiteral("commerce.airtime.cancel");
inline const QString commerceAirtimeReconfirm = QStringLiteral("commerce.airtime.reconfirm");
// A tontine cancelled by its manager: what its unpaid cycles collected
// goes from its cash back to each member who paid it in.
inline const QString tontineCancellation = QStringLiteral("group.tontine.cancel");
// A participant's whole share of an expense paid to its creator, from one
// of her personal accounts, under a quote.
inline const QString sharedExpensePart = QStringLiteral("group.shared_expense");
// An operation reversed by root: its amount taken back from its payee and
// given back to its payer.
inline const QString rootReversal = QStringLiteral("root.reversal");
// A cash withdrawal of a payroll lot cancelled before its pick-up: its
// reserved amount goes back to the account that funded the lot.
inline const QString payrollCancel = QStringLiteral("organization.payroll.cancel");
// A ticket order refunded from an event's reserve once the event is
// cancelled, and the available orders paid out to the organiser once it
// has ended.
inline const QString ticketRefund = QStringLiteral("leisure.ticket.refund");
inline const QString ticketPayout = QStringLiteral("leisure.ticket.payout");
// A tournament team's entry fee refunded to its captain once the
// tournament is cancelled.
inline const QString tournamentRefund = QStringLiteral("leisure.tournament.refund");
// A paid ballot: its amount paid into the vote's revenue, its points to
// the candidate chosen.
inline const QString votePayment = QStringLiteral("leisure.vote.paid");
// A transfer taken back by its payer from the history, within its short
// delay: its amount comes back from the recipient to the payer's account.
inline const QString historyTransferCancel = QStringLiteral("personal.history.transfer_cancel");
// A household's owner pays a member's request for funds, under its quote,
// from the household's fixed account to the member's.
inline const QString householdPayment = QStringLiteral("personal.household.payment");
// A car goal's whole savings paid to the dealer it is linked to, under its
// quote, the dealer's commission deducted.
inline const QString goalDealerPayment = QStringLiteral("personal.goal.dealer");
// An escrow's held money released to its beneficiary once its payer accepts
// the receipt, and given back to its payer who cancels it before any
// declaration of the beneficiary.
inline const QString escrowRelease = QStringLiteral("trust.escrow.release");
inline const QString escrowCancel = QStringLiteral("trust.escrow.cancel");
// A group purchase cancelled by its organizer: what it collected goes back
// to each contributor.
inline const QString groupPurchaseCancel = QStringLiteral("trust.group_purchase.cancel");
// An airtime order a cash point delivered: the buyer's reservation paid to
// the cash point's account (with the delivery, or alone once the delivery
// is declared); and one it attests not delivered, the reservation returned
// to the buyer.
inline const QString cabineAirtimeDelivery = QStringLiteral("desk.cabine.airtime.delivery");
inline const QString cabineAirtimeFailure = QStringLiteral("desk.cabine.airtime.failure");
// The entry fees a tournament held, paid out to its organiser once it has
// ended.
inline const QString tournamentPayout = QStringLiteral("leisure.tournament.payout");
// A weekend pass's parts not used refunded to the buyer's account once the
// pass is over or cancelled, and a part's share paid to the merchant who
// validates it, from the pass's reserve.
inline const QString weekendPassRefund = QStringLiteral("leisure.weekend_pass.refund");
inline const QString weekendPassRedeem = QStringLiteral("leisure.weekend_pass.redeem");
// A sender's cash collected at a point of the cash-point network for a
// recipient who collects it at a point of another cash point.
inline const QString cabineCashSending = QStringLiteral("desk.cabine.cash_sending");
// Such a sending's cash handed to its recipient at the destination point,
// and given back to its sender at the point of origin.
inline const QString cabineHandover = QStringLiteral("desk.cabine.handover");
inline const QString cabineRestitution = QStringLiteral("desk.cabine.restitution");
// The money a manual request reserved, released by an operator's decision:
// a Mobile Money withdrawal refused (back to its customer), an airtime
// order delivered (to the operator network) or not delivered (back to its
// buyer).
inline const QString manualDecision = QStringLiteral("operator.manual_decision");
// A period of public visibility paid by a partner cash point from its
// account, under its quote.
inline const QString cabineAirtimeListing = QStringLiteral("desk.cabine.airtime.listing");
// A statement of a money account bought under its quote: its price
// debited from that account.
inline const QString statementPurchase = QStringLiteral("personal.statement.purchase");
// A batch of targeted vouchers funded by an organisation, under its quote:
// the value of every voucher reserved from the account debited for the
// beneficiaries' kits at the partner merchant.
inline const QString voucherBatchIssue = QStringLiteral("commerce.vouchers.issue");
// A structure's activation, subscription or change of tier paid under its
// quote: the source account funds the structure, whose account pays the
// fees and the first month.
inline const QString structureActivation = QStringLiteral("desk.structure.activation");
// An agency's or a cash point's working funds added by its owner from his
// personal account.
inline const QString structureFunding = QStringLiteral("desk.structure.funding");
// At the partner merchant, a voucher in charge settled: its kit handed over
// (its value paid from the batch's reservation to the merchant), or its
// claim closed with nothing handed over (its value back to the issuer).
inline const QString voucherHandover = QStringLiteral("commerce.vouchers.handover");
inline const QString voucherClaimClose = QStringLiteral("commerce.vouchers.claim_close");
// A gift card funded by its donor from his personal account, under its
// quote: its amount reserved for the beneficiary at the chosen partner.
inline const QString giftPurchase = QStringLiteral("personal.gift.purchase");
// A merchant's request paid by the gift's beneficiary from its reserved
// balance, under its quote; and the whole balance left returned, under its
// quote, to the donor's source account.
inline const QString giftPayment = QStringLiteral("personal.gift.payment");
inline const QString giftReturn = QStringLiteral("personal.gift.return");

// Every name, in the order above.
const QStringList &all();
bool isKnown(const QString &name);
} // namespace MoneyStepNames

// What a step's review says, built part by part. The parts a money step
// must state (amount, fee, total, recipient, account debited, and at a desk
// who pays) are checked by `missing()`: the road asks no PIN for a review
// that lacks one. Rows show in the order they were added.
class MoneyStepReview
{
public:
    static inline const QString amountLabel = QStringLiteral("Montant");
    static inline const QString feeLabel = QStringLiteral("Frais");
    static inline const QString totalLabel = QStringLiteral("Total débité");
    static inline const QString recipientLabel = QStringLiteral("Bénéficiaire");
    static inline const QString debitedLabel = QStringLiteral("Compte débité");
    static inline const QString payerLabel = QStringLiteral("Client");
    static inline const QString confirmText = QStringLiteral("Continuer avec mon PIN");

    MoneyStepReview() = default;
    explicit MoneyStepReview(QString title);

    // The amount, as an exact decimal text, in `currency` (USD, CDF).
    MoneyStepReview &amount(QString exact, QString currency, QString label = amountLabel);
    // The fee in the amount's currency ("0" when there is none: a fee of
    // zero is still stated).
    MoneyStepReview &fee(QString exact, QString label = feeLabel);
    // The total debited; when not given, amount plus fee.
    MoneyStepReview &total(QString exact, QString label = totalLabel);
    // Who receives, as the service named them (never as typed).
    MoneyStepReview &recipient(QString confirmedName, QString label = recipientLabel);
    // The account debited ("Compte Zorvane · ZRV-…"; reviewAccountText).
    MoneyStepReview &debited(QString account, QString label = debitedLabel);
    // At a desk: who pays (the client). A step with a payer is a desk's:
    // its PIN card names the client.
    MoneyStepReview &payer(QString who, QString label = payerLabel);
    // Any other row (a quote's validity, a due date), in its place.
    MoneyStepReview &line(QString label, QString value);
    MoneyStepReview &closing(QString text);
    // The review's own confirmation label ("Confirmer").
    MoneyStepReview &confirmLabel(QString label);

    const QString &title() const { return title_; }
    const QString &currency() const { return currency_; }
    const QString &amountValue() const { return amount_; }
    const QString &feeValue() const { return fee_; }
    // The total debited as an exact text ("" when the amount or fee is not
    // a decimal).
    QString totalValue() const;
    const QString &recipientName() const { return recipient_; }
    const QString &payerName() const { return payer_; }
    // The account debited as the review states it ("" when not stated).
    QString debitedAccount() const;
    bool atDesk() const { return !payer_.isEmpty(); }

    // The parts a money step must state that this review lacks, by their
    // label ("Frais", "Bénéficiaire"…); empty once whole. `desk`: the step
    // is a desk's and must say who pays.
    QStringList missing(bool desk = false) const;
    // The shared review dialog's content.
    OperationReview review() const;
    // What the PIN card restates: "Montant 100,00 USD · Frais 0,00 USD ·
    // Total débité 100,00 USD · Bénéficiaire Bintou Kanku · Compte débité
    // Compte principal · 243 000000000017" (for a desk, "Client …" too).
    QString pinSubtitle() const;
    // Every row as one text, for a screen reader.
    QString summary() const;
    // What the PIN card restates of a write that moves no money: every row
    // ("Foyer Maison Kanku · Devise USD"), or the closing when it has none.
    QString restatedRows() const;

private:
    struct Row {
        enum class Part { Amount, Fee, Total, Recipient, Debited, Payer, Line } part;
        QString label;
        QString value; // as given (exact decimals for money)
    };
    QString shown(const Row &row) const;
    const Row *find(Row::Part part) const;
    void setRow(Row::Part part, QString label, QString value);

    QString title_;
    QString currency_;
    QString amount_;
    QString fee_;
    QString total_;
    QString recipient_;
    QString payer_;
    QString closing_;
    QString confirmLabel_;
    QList<Row> rows_;
};

// A refusal told before or after the PIN, at its place.
struct MoneyStepRefusal {
    PageToldOutcome::Place place = PageToldOutcome::Place::Action;
    QString text;
};

// What the client knows before the PIN, given by the page.
struct MoneyStepFacts {
    // The available balance of the account debited, exact, and its currency
    // (the review's). None: the step reads no balance (the service checks).
    std::optional<QString> available;
    QString availableCurrency;
    // The page's own words for a balance short of the total ("Solde
    // insuffisant (USD)."); the road's when empty.
    QString shortBalanceText;
    // The account's spending is frozen (an account hold, a frozen money
    // account). The road also reads the active money account's status.
    bool frozen = false;
    // At most this much may be sent (what is due, a limit), exact; with its
    // refusal text (told at the amount).
    std::optional<QString> allowedMax;
    QString allowedText;
    // The recipient was typed and not found by a read: its text (told at
    // the recipient). Empty: resolved.
    QString unresolvedRecipient;
};

// One run of a money step.
struct MoneyStep {
    using Send = std::function<QCoro::Task<WriteOutcome>(QString pin)>;
    using Check = std::function<QCoro::Task<std::optional<MoneyStepRefusal>>()>;
    using ReceiptOf = std::function<std::optional<ConfirmedReceipt>(const OrderedJson &answer)>;
    using Prepare = std::function<QCoro::Task<std::optional<MoneyStepRefusal>>(MoneyStep &step)>;

    explicit MoneyStep(QString stepName = QString());

    QString name;
    MoneyStepReview review;
    MoneyStepFacts facts;
    // The page's own check before the PIN (a read step: a code, a pending
    // request, a locked goal); none passes.
    Check check;
    // Reads, within the step's press, what its review states before it is
    // checked (a desk's quote: its fee and total), and fills the step's
    // review and facts; a refusal (the quote refused) is told at its place
    // and no review or PIN follows.
    Prepare prepare;
    // The quote's end of validity (ISO 8601), for a quoted step: one that
    // does not read, or is over, before the review, after it or after the
    // PIN, is refused and nothing is sent.
    std::optional<QString> quoteExpiresAt;
    // The clock the quote's validity is read on; the system's when none.
    std::function<QDateTime()> clock;
    // The page showed this review itself, whole, and the control that
    // started the step promised the PIN ("Continuer avec mon PIN"): after
    // the same checks the PIN card opens at once, restating the review; the
    // shared review is not shown a second time.
    bool reviewedByPage = false;
    // The write moves no money (a request made for another to pay, a
    // household's change, a decision): it keeps the road (its checks, its
    // review, the PIN card restating it, the door once under its key, one
    // outcome told at its place, the form cleared on success) but its
    // review states what it does rather than an amount, fee and total, its
    // name need not be a money step's, the transaction PIN must be set
    // before its card opens, and its outcome is told as `tellWrite` tells
    // it, with no receipt and no balance read again.
    bool movesMoney = true;
    // The service takes this step on the session alone (an operator's
    // reversal): the review's confirmation sends it, with no PIN card, and
    // `send` gets an empty PIN. Everything else of the contract holds.
    bool asksPin = true;
    // The PIN card's title.
    QString pinTitle = QStringLiteral("PIN de transaction");
    // The page's own words on the PIN card, above what it restates of the
    // review (which it always does).
    QString pinNote;
    // The PIN card's subtitle: the page's words, then the review restated.
    // A PIN asked outside the step (a desk's verification ahead of it)
    // shows its card from the same text.
    QString pinSubtitle() const;
    // Sends the write once through the door under the typed PIN. A write
    // through the financial intents: WriteOutcome::of(intents->execute(…)).
    Send send;
    // Required: empties the form after success (a new step starts empty).
    std::function<void()> clear;
    // The page's lists read again after success (the balances are always).
    std::function<void()> reload;
    // Still the page's session and form (checked after every wait).
    std::function<bool()> current;
    // The receipt of the answer; by default read from the answer's
    // reference, amount, fee, date and parties, completed by the review.
    ReceiptOf receiptOf;
    // The keys of the answer that name this operation, the first found
    // first, ahead of the answer's generic ones (its `reference`, then the
    // id of its ledger operation): an international transfer is its
    // `transfer_id`, the one its payout asks for. The receipt, the page's
    // success line and what the beneficiary is given carry that one
    // reference (`MoneyStepOutcome::reference`).
    QStringList referenceKeys;
    QString receiptTitle;
    // Who paid, as the receipt names them when the answer does not (the
    // person's own account, for a step that is not a desk's).
    QString receiptPayer;
    // Rows the receipt adds after its own, in this order (an exchange's
    // amount received): label and value as shown.
    QList<QPair<QString, QString>> receiptLines;
    // The hold itself debits (a reservation the service settles later): a
    // held outcome offers the receipt of what was debited too.
    bool receiptWhenHeld = false;
    // The page closes on success (it goes back where it came from): the
    // success is told by one notice of the shell, with its "Reçu", on the
    // page that comes next, instead of by the page.
    bool closesOnSuccess = false;
    // The page's own words for a success and for a refusal, told where the
    // outcome carries none of its own (the service said none, the page's
    // `send` gave none); the client's generic words only when these are
    // empty.
    QString appliedText;
    QString refusedText;
    // The text of a step not confirmed, when the page has its own.
    QString notConfirmedText;
    // A write that moves no money held by the service (a request that
    // waits for another's answer), told in these words where the service
    // said none of its own.
    QString heldText;
    // The step's success records what the service does later (a mandate,
    // whose debits come at its due dates): told under this title in the
    // recorded tone, never as an operation confirmed, with its receipt.
    // Empty: a success is told as confirmed.
    QString recordedTitle;
    // The review and PIN (tests replace them).
    std::function<QCoro::Task<bool>(QObject *where, OperationReview review, QString description)> askReview;
    std::function<QCoro::Task<std::optional<QString>>(QObject *where, QString title, QString subtitle,
                                                      std::function<bool()> current)> askPin;
};

// What the client checks before the PIN, in this order: the step's name,
// the recipient resolved, a whole review, a quote still valid, the frozen
// account, the amount against what is allowed, the balance against the
// total. None: all hold.
std::optional<MoneyStepRefusal> moneyStepRefusalBeforePin(const MoneyStep &step,
                                                          const MoneyAccountsHolder *accounts = nullptr);

// The step's quote is still valid (true for a step without a quote).
bool moneyStepQuoteValid(const MoneyStep &step);

// The exact sum of two decimal texts ("12.5" + "0.25" = "12.7500"), none
// when either is not a decimal.
std::optional<QString> addExactDecimals(const QString &a, const QString &b);
// a − b, exact ("10" − "0.5" = "9.5000"), none when either is not a
// decimal or b is the larger.
std::optional<QString> subtractExactDecimals(const QString &a, const QString &b);

// A page's told outcome of its money steps, and the road they take. One per
// page: it says one thing at a time, at one place.
class MoneyStepOutcome : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Créé par l’état de la page")
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(QString text READ text NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(OperationFeedbackTone::Tone tone READ tone NOTIFY changed)
    Q_PROPERTY(bool shown READ shown NOTIFY changed)
    Q_PROPERTY(bool refused READ refused NOTIFY changed)
    // The text at each place (empty elsewhere).
    Q_PROPERTY(QString actionText READ actionText NOTIFY changed)
    Q_PROPERTY(QString amountText READ amountText NOTIFY changed)
    Q_PROPERTY(QString recipientText READ recipientText NOTIFY changed)
    Q_PROPERTY(QString codeText READ codeText NOTIFY changed)
    Q_PROPERTY(bool hasReceipt READ hasReceipt NOTIFY changed)
    Q_PROPERTY(QVariant receipt READ receipt NOTIFY changed)
    // The reference the receipt carries, as it shows it ("" without one).
    Q_PROPERTY(QString reference READ reference NOTIFY changed)
    Q_PROPERTY(QString stepName READ stepName NOTIFY changed)

public:
    enum class Result { Refused, Abandoned, Held, NotConfirmed, Applied, Busy };
    Q_ENUM(Result)

    static inline const QString frozenText = QStringLiteral(
        "Dépenses gelées : les transferts, paiements et retraits de ce compte sont bloqués.");
    static inline const QString unknownRecipientText =
        QStringLiteral("Destinataire introuvable. Vérifiez le compte saisi.");
    static inline const QString incompleteText =
        QStringLiteral("Le récapitulatif de cette opération est incomplet : aucun PIN n’est demandé.");
    static inline const QString expiredText = QStringLiteral("Ce devis a expiré. Demandez un nouveau devis.");
    static inline const QString refusedTitle = QStringLiteral("Opération refusée");
    static inline const QString heldTitle = QStringLiteral("Demande enregistrée");
    static inline const QString notConfirmedTitle = QStringLiteral("Résultat à vérifier");
    static inline const QString appliedTitle = QStringLiteral("Opération confirmée");

    explicit MoneyStepOutcome(QObject *parent = nullptr);
    ~MoneyStepOutcome() override;

    // What the road reads and reloads (the money accounts, the balances);
    // the application's by default.
    void setContext(MoneyStepContext context);

    // Runs `step` from `where` (the page's state or item: its window hosts
    // the review and the PIN). While a step runs, another is not started
    // (Busy).
    QCoro::Task<Result> run(QObject *where, MoneyStep step);

    bool busy() const { return busy_; }
    QString text() const { return text_; }
    QString title() const;
    OperationFeedbackTone::Tone tone() const { return tone_; }
    bool shown() const { return !text_.isEmpty(); }
    bool refused() const { return shown() && tone_ == OperationFeedbackTone::Error; }
    PageToldOutcome::Place place() const { return place_; }
    QString actionText() const { return at(PageToldOutcome::Place::Action); }
    QString amountText() const { return at(PageToldOutcome::Place::Amount); }
    QString recipientText() const { return at(PageToldOutcome::Place::Recipient); }
    QString codeText() const { return at(PageToldOutcome::Place::Code); }
    QString at(PageToldOutcome::Place place) const { return place_ == place ? text_ : QString(); }
    bool hasReceipt() const { return receipt_.has_value(); }
    QVariant receipt() const;
    const std::optional<ReceiptView> &receiptView() const { return receipt_; }
    QString reference() const;
    // The step that ran last.
    QString stepName() const { return stepName_; }

    // Tells `text` at `place` in `tone` (the page's own refusal of a field).
    void tell(PageToldOutcome::Place place, const QString &text, OperationFeedbackTone::Tone tone);
    // Refuses step `name` before its review can be built (a look-up of a
    // code the person typed, a balance the page knows short before it asks
    // a quote): told at its place in the refusal tone, as the step's, with
    // no review and no PIN.
    void refuse(const QString &name, const MoneyStepRefusal &refusal);
    void refuse(const QString &name, PageToldOutcome::Place place, const QString &text)
    {
        refuse(name, MoneyStepRefusal{place, text});
    }
    // The person changed the form: what was told goes at once, and the
    // page hears of it once the edit is taken (see dismiss); the receipt of
    // the last step stays within reach.
    Q_INVOKABLE void dismiss();
    // Another write of the page starts that is no step of this outcome (a
    // proposal sent for another's approval, a decision): what was told goes
    // and so does the receipt of the earlier step, so that nothing told of
    // that write offers it.
    void another(const QString &name);
    // A write of the page that moves no money (a request refused, a
    // decision), sent through the door by the page: told at the action
    // from its outcome, in the tones of a step's (a refusal in the service's
    // words, a write not confirmed "à vérifier"), with no receipt; an
    // applied write the service said nothing of in `appliedText`.
    void tellWrite(const QString &name, const WriteOutcome &outcome, const QString &appliedText = QString());
    // Opens the shared receipt dialog of the last success.
    Q_INVOKABLE void openReceipt();

Q_SIGNALS:
    void changed();

private:
    Result conclude(const MoneyStep &step, const WriteOutcome &outcome);
    // The outcome of a write that moves no money, at its place, in a
    // step's tones (`appliedText`: the page's words for a success the
    // service said nothing of).
    void tellWriteOutcome(const WriteOutcome &outcome, const QString &appliedText);
    // tell, under the title of a record (none: the tone's).
    void tellAs(PageToldOutcome::Place place, const QString &text, OperationFeedbackTone::Tone tone,
                const QString &recordedTitle);
    // The receipt of the step's answer, with the step's own rows.
    void keepReceipt(const MoneyStep &step, const WriteOutcome &outcome);
    // The success as one notice of the shell carried to the next page;
    // false without a shell to tell it.
    bool tellOnNextPage(const QString &text);
    QString text_;
    QString recordedTitle_;
    OperationFeedbackTone::Tone tone_ = OperationFeedbackTone::Info;
    PageToldOutcome::Place place_ = PageToldOutcome::Place::Action;
    std::optional<ReceiptView> receipt_;
    QString stepName_;
    std::optional<MoneyStepContext> context_;
    bool busy_ = false;
    // A dismissal's notice is on its way (one for several dismissals).
    bool dismissalToTell_ = false;
};

// The shell's notices of what a step sends, which the page tells itself:
// made before the write, `toldByPage` withdraws the notices that came
// since (under the write's own key or its financial intent's) and drops
// their later ones, so that one text says the outcome.
class StepNotices
{
public:
    StepNotices();
    void toldByPage() const;

private:
    QList<QPointer<QObject>> before_;
};

// A PIN asked by a page's own script (a test's) in place of the shared
// card: its title, its subtitle and whether the step is still current.
using MoneyStepPinScript =
    std::function<QCoro::Task<std::optional<QString>>(QString title, QString subtitle, std::function<bool()> current)>;

// A step whose page was given a scripted PIN asks the script and takes the
// review as read (or answers it with `review` when given). Nothing without
// a script: the road shows the shared review and PIN card.
void scriptMoneyStepPin(MoneyStep &step, const MoneyStepPinScript &ask,
                        const decltype(MoneyStep::askReview) &review = {});

// The receipt of a money answer: its reference, amount, currency, fee,
// total, date and parties, the review's where the answer says nothing.
// `referenceKeys`: the keys that name the operation, ahead of the
// answer's generic ones (MoneyStep::referenceKeys).
std::optional<ConfirmedReceipt> moneyStepReceipt(const OrderedJson &answer, const MoneyStepReview &review,
                                                 const QString &title, const QString &payer = QString(),
                                                 const QStringList &referenceKeys = QStringList());
