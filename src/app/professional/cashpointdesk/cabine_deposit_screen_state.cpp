/*
 * Runs the counter's cash deposit in two forms: a direct credit to a scanned customer, and a
 * customer's request that a teller forwards or a manager controls. Each one builds a MoneyStep
 * from the form or the request row, and runStep hands it to the shared outcome object, which the
 * page's error and success texts are then read from. A Scope, the session with the selected cash
 * point, is captured when a flow starts and compared again after waits, so an answer for another
 * user or cash point is dropped. busy_ closes the form meanwhile; it is set before runStep and
 * freed at its end or by a scope change.
 */
#include "professional/cashpointdesk/cabine_deposit_screen_state.h"

#include "client/core/identifiers.h"
#include "client/outcomes/outcome_members.h"

#include "foundation/auth/auth_provider.h"
#include "professional/cashpointdesk/cabine_rules.h"
#include "personal/withdrawal/cash_deposit_request_service.h"
#include "client/core/wallet_exception.h"
#include "personal/deposit/cash_deposit_request_chooser_state.h"
#include "foundation/shell/exact_money.h"
#include "foundation/shell/money_input.h"
#include "foundation/shell/quoted_amounts.h"
#include "foundation/wallet/wallet_desk.h"
#include "foundation/wallet/wallet_provider.h"
#include "foundation/moneystep/money_step.h"
#include "widgets/page_told_outcome.h"

#include <QCoroSignal>

namespace {

// The wallet desk's words for a deposit whose answer was lost.
const QString deskUnconfirmedText = QStringLiteral(
    "Le dépôt n’est pas confirmé. Conservez ce brouillon et réessayez pour retrouver le reçu sans nouveau crédit.");

using outcome_members::textOf;

// The PIN card's own words for every deposit, above what it restates.
const QString depositPinNote = QStringLiteral("Confirmez ce dépôt cash par votre code PIN.");
const QString cabineShortText = QStringLiteral("Solde de la cabine insuffisant pour ce dépôt");

// The cash point's account short of a deposit: the refusal names the
// amount asked and what the account holds (the service's own refusal is
// told in its words).
QString cabineShortOf(const QString &asked, const QString &available, const QString &currency)
{
    // With no amount to name, the sentence stands alone; otherwise both figures follow it. Asked
    // 100 with 40 held, the text gives 100 as asked and 40 as available, both in the same
    // currency.
    if (asked.isEmpty())
        return cabineShortText + u'.';
    return cabineShortText + QStringLiteral(" : ") + financialMoneyText(asked, currency) + QStringLiteral(" demandés, ")
        + financialMoneyText(available, currency) + QStringLiteral(" disponibles.");
}
const QString cabineAccountText = QStringLiteral("Compte de la cabine");

// A deposit's answer completed by what the service wrote in its receipt
// (the reference, amount, fee and date the receipt names).
OrderedJson withReceiptMembers(const OrderedJson &answer)
{
    // Only gaps are filled, so a member the answer already has at its top level wins over the
    // receipt's. An answer with amount 50 and a receipt with amount 50.00 and reference R1 keeps
    // 50 and gains R1. Without a receipt object the answer comes back unchanged.
    OrderedJson told = answer;
    if (const OrderedJson *receipt = answer.find(u"receipt"); receipt && receipt->isObject()) {
        for (QStringView member : {u"reference", u"amount", u"fee_amount", u"created_at"}) {
            if (told.find(member) == nullptr && receipt->find(member) != nullptr)
                told.set(member.toString(), receipt->value(member));
        }
    }
    return told;
}

// The customer's credit comes out of the cash point's account: what it
// holds in `currency`, read again, becomes the step's available balance,
// and, for a step it pays (`debits`), its name the account the review
// says is debited. A balance that does not read leaves the check to the
// service.
QCoro::Task<void> cabineAccountIntoStep(QPointer<WalletProvider> wallet, QString currency, bool debits,
                                        MoneyStep &step, bool readsBalance = true)
{
    // The step is held by reference across the wait below, so a caller has to await this task to
    // its end while the step is still alive. A missing wallet leaves the step as it was.
    if (!wallet)
        co_return;
    QCoro::Task<void> loading = wallet->desk()->loadCabineDashboard(true);
    co_await std::move(loading);
    // The wallet is a QPointer and may have gone while the dashboard was loading, so it is tested
    // again before use. No dashboard means no balance facts and no fuller account name in the
    // step.
    if (!wallet || !wallet->desk()->cabineDashboard())
        co_return;
    const CabineDashboard &dashboard = *wallet->desk()->cabineDashboard();
    QString name = textOf(dashboard.structure(), u"name");
    if (name.isEmpty())
        name = textOf(dashboard.structure(), u"agency_name");
    // Named as the banner names an account: its holder and its number.
    QStringList account{cabineAccountText};
    if (!name.isEmpty())
        account.append(name);
    if (const QString number = textOf(dashboard.structure(), u"zorvane_account_number"); !number.isEmpty())
        account.append(ZorvaneAccountNumber::format(number));
    if (debits)
        step.review.debited(account.join(QStringLiteral(" · ")));
    // The direct deposit stops here: it wants the account's name only, while the two request flows
    // go on to the balance.
    if (!readsBalance)
        co_return;
    for (const OrderedJson &balance : dashboard.balances()) {
        // Currency codes match whatever their case, and a row without a balance text is passed
        // over, so an unread balance is not taken for zero. There is no early exit: if two rows
        // matched, the later one would stay.
        if (textOf(balance, u"currency").compare(currency, Qt::CaseInsensitive) == 0
            && !textOf(balance, u"balance").isEmpty()) {
            step.facts.available = textOf(balance, u"balance");
            step.facts.availableCurrency = currency;
            // The amount asked is the review's total, so the review has to be filled in before
            // this runs. Both request flows build theirs before the step starts, for that reason.
            step.facts.shortBalanceText = cabineShortOf(step.review.totalValue(), *step.facts.available, currency);
        }
    }
}

QVariantMap reviewRow(const QString &label, const QString &value)
{
    return {{QStringLiteral("label"), label}, {QStringLiteral("value"), value}};
}

// Who the quote says pays the deposit's fee: nobody when there is none,
// the customer (with the cash he hands over) unless it names the cash point.
QString feePayerText(const OrderedJson &quote, const QString &fee)
{
    if (exactUnits(fee) == 0)
        return QStringLiteral("Aucun frais sur ce dépôt");
    if (textOf(quote, u"fee_payer") == u"cabine")
        return QStringLiteral("La cabine");
    return QStringLiteral("Le client, en plus du montant");
}

// The amount validator's refusals: a sign or more decimals than the
// currency takes, empty, not a money text, zero.
QString amountRefusal(const QString &typed, const QString &currency)
{
    // The order picks the most precise message: the currency's own refusal, then empty, then
    // unreadable, then zero. The two normalizeMoneyInput calls differ only in their flag; a text
    // that passes the first and fails the second, such as 0, is told it must be above zero instead
    // of being called invalid.
    if (const std::optional<QString> refusal = currencyStepRefusal(typed, currency))
        return *refusal;
    if (typed.trimmed().isEmpty())
        return QStringLiteral("Le montant est requis");
    if (!normalizeMoneyInput(typed, true))
        return QStringLiteral("Montant invalide");
    if (!normalizeMoneyInput(typed, false))
        return QStringLiteral("Doit être supérieur à 0");
    // directDeposit parses the text with this same function, so an amount accepted here parses
    // there too.
    if (!CabineRules::exactAmount(typed))
        return QStringLiteral("Montant invalide");
    return QString();
}

} // namespace

// The delegated constructor runs in full first, and scripted_ is turned off after it. That is
// early enough because the flag is read only when a step starts, in answerThroughPage. With it
// off, the PIN function given here is kept but the step's own asking is left in place.
CabineDepositScreenState::CabineDepositScreenState(QObject *parent)
    : CabineDepositScreenState(
          PaymentHolders::fromApp(),
          [this](QString title, QString subtitle) { return pinDialogAsk(this)(std::move(title), std::move(subtitle)); },
          parent)
{
    // The page's own: the shared review and PIN card ask.
    scripted_ = false;
}

CabineDepositScreenState::CabineDepositScreenState(PaymentHolders holders, PinAsk askPin, QObject *parent)
    : QObject(parent), holders_(std::move(holders)), askPin_(std::move(askPin)), outcome_(new MoneyStepOutcome(this))
{
    // The page's texts are computed from the outcome on each read, so its change has to be passed
    // on as the page's own for bindings to read them again.
    connect(outcome_, &MoneyStepOutcome::changed, this, &CabineDepositScreenState::changed);
    chooser_ = new CashDepositRequestChooserState(holders_.auth, holders_.wallet, this);
    holders_.listen(this, [this] { followScope(); });
    // Called once by hand to set the first scope and currency; later calls come from the holders'
    // notifications.
    followScope();
}

CabineDepositScreenState::~CabineDepositScreenState()
{
    // A flow waiting on a dialog ends with the page.
    dialog_ = Dialog::None;
}

// The service is made on first use and kept. The client is dereferenced without a test, so it must
// exist by then: openRequests checks it before making the first call, and the approval and
// forwarding flows start from a row chosen there.
CashDepositRequestService &CabineDepositScreenState::requests()
{
    if (!requests_)
        requests_ = std::make_unique<CashDepositRequestService>(*holders_.client);
    return *requests_;
}

// Gives a value only when the session is usable, a wallet exists and a cash point is selected.
// Callers take an empty result as "nothing may start", and current() takes it as "no longer the
// same".
std::optional<CabineDepositScreenState::Scope> CabineDepositScreenState::scope() const
{
    const PaymentSession session = holders_.session();
    if (!session.usable() || !holders_.wallet)
        return std::nullopt;
    const QString cabine = holders_.wallet->desk()->selectedCabineIdText();
    if (cabine.isEmpty())
        return std::nullopt;
    return Scope{session, cabine};
}

QString CabineDepositScreenState::cabineId() const
{
    const std::optional<Scope> s = scope();
    return s ? s->cabine : QString();
}

void CabineDepositScreenState::clearErrors()
{
    amountError_.clear();
    customerError_.clear();
    requestError_.clear();
    outcome_->dismiss();
}

bool CabineDepositScreenState::current(const Scope &scope) const
{
    const std::optional<Scope> now = this->scope();
    return now && *now == scope;
}

// True while the scope noted when the confirmation opened is still the live one. answerDialog
// relies on it to turn down a confirmation given after a switch.
bool CabineDepositScreenState::flowCurrent() const
{
    return dialogScope_ && current(*dialogScope_);
}

// Brings the form in line with the session and cash point. An unchanged scope only signals, which
// keeps what was typed when the wallet reports something unrelated. A changed one drops the open
// request, and also the customer, the busy mark and the errors if there was a scope before.
void CabineDepositScreenState::followScope()
{
    const std::optional<Scope> now = scope();
    // scopeSeen_ tells the first call from a repeat. lastScope_ starts empty, so a first call
    // without a scope would otherwise look unchanged and skip the currency set below.
    if (scopeSeen_ && now == lastScope_) {
        Q_EMIT changed();
        return;
    }
    const bool hadScope = scopeSeen_ && lastScope_.has_value();
    scopeSeen_ = true;
    if (request_)
        clearRequest();
    if (hadScope) {
        customer_.reset();
        // A flow started under the old scope will not free the page: runStep returns early once
        // its scope is no longer current. Without this line the form would stay closed after a
        // switch in mid-flow.
        busy_ = false;
        clearErrors();
    }
    lastScope_ = now;
    // The wallet's currency is taken only when the scope changes, so one picked by hand survives
    // ordinary notifications. A wallet currency other than CDF becomes USD, the form's only other
    // choice.
    if (holders_.wallet)
        currency_ = holders_.wallet->selectedCurrency() == u"CDF" ? QStringLiteral("CDF") : QStringLiteral("USD");
    Q_EMIT changed();
}

// Empties the fields a request fills along with the request, so nothing of it can end up in a
// direct deposit. The outcome is left alone and no signal is sent: callers do both where they need
// to.
void CabineDepositScreenState::clearRequest()
{
    request_.reset();
    amount_.clear();
    note_.clear();
    reference_.clear();
    amountError_.clear();
    customer_.reset();
}

void CabineDepositScreenState::setAmountText(const QString &text)
{
    // Once a request has named its amount, the teller cannot change it. Edits are also ignored
    // while a step runs, since that step already works on its own copy.
    if (amount_ == text || busy_ || amountLocked())
        return;
    amount_ = text;
    amountError_.clear();
    // What was told belongs to the previous amount, so it goes as soon as the amount changes.
    outcome_->dismiss();
    Q_EMIT changed();
}

void CabineDepositScreenState::setNote(const QString &text)
{
    if (note_ == text || busy_)
        return;
    note_ = text;
    outcome_->dismiss();
    Q_EMIT changed();
}

void CabineDepositScreenState::setReference(const QString &text)
{
    if (reference_ == text || busy_)
        return;
    // Cut to 120 UTF-16 units, the same limit applied to a reference that comes with a request.
    reference_ = text.left(120);
    Q_EMIT changed();
}

// The form's own refusal comes first, then the outcome's words about the amount. For an approval
// those words are withheld here, as the amount field is not what is being controlled.
QString CabineDepositScreenState::amountError() const
{
    if (!amountError_.isEmpty() || toldAtRequests())
        return amountError_;
    return outcome_->amountText();
}

// The control of a request is told under the customers' requests button,
// the page's other steps under the submit button.
bool CabineDepositScreenState::toldAtRequests() const
{
    return outcome_->stepName() == MoneyStepNames::cabineDepositApproval;
}

QString CabineDepositScreenState::requestError() const
{
    // The page's own refusal wins. The outcome's text is added only for an approval that did not
    // succeed, so a success is not also shown as an error.
    if (!requestError_.isEmpty() || !toldAtRequests() || !successText().isEmpty())
        return requestError_;
    return outcome_->text();
}

QString CabineDepositScreenState::actionError() const
{
    // A success or a request forwarded is told by its own line, with its
    // receipt.
    if (toldAtRequests() || !successText().isEmpty())
        return QString();
    return outcome_->actionText();
}

bool CabineDepositScreenState::actionUnsettled() const
{
    // A warning tone marks a result that is not settled, as opposed to a plain refusal;
    // requestUnsettled is its counterpart for approvals.
    return !toldAtRequests() && !outcome_->actionText().isEmpty() && outcome_->tone() == OperationFeedbackTone::Warning;
}

bool CabineDepositScreenState::requestUnsettled() const
{
    return toldAtRequests() && outcome_->shown() && outcome_->tone() == OperationFeedbackTone::Warning;
}

QString CabineDepositScreenState::successText() const
{
    // Pending counts as good news too: a request handed to the manager is done for the teller even
    // though the customer is not credited yet.
    const OperationFeedbackTone::Tone tone = outcome_->tone();
    if (tone == OperationFeedbackTone::Success || tone == OperationFeedbackTone::Pending)
        return outcome_->actionText();
    return QString();
}

QString CabineDepositScreenState::amountLabel() const
{
    return QStringLiteral("Montant (") + currency_ + QStringLiteral(")");
}

// A request may come without an amount. In that case the field stays open and the teller enters
// what was counted.
bool CabineDepositScreenState::amountLocked() const
{
    return request_ && !cashDepositRequestAmount(*request_).isEmpty();
}

// One line of text for the whole confirmation. With 50 USD as the amount and a single row Client /
// X, it reads "Montant à déposer : 50 USD ; Client : X".
QString CabineDepositScreenState::confirmSummary() const
{
    QStringList parts{QStringLiteral("Montant à déposer : ") + confirmAmount_};
    for (const QVariant &row : confirmRows_) {
        const QVariantMap m = row.toMap();
        parts << m.value(QStringLiteral("label")).toString() + QStringLiteral(" : ") + m.value(QStringLiteral("value")).toString();
    }
    return parts.join(QStringLiteral(" ; "));
}

ZorvaneQrIdentity CabineDepositScreenState::customerIdentity() const
{
    return customer_ ? customer_->identityOrEmpty() : ZorvaneQrIdentity();
}

QString CabineDepositScreenState::requestBanner() const
{
    if (!request_)
        return QString();
    QStringList parts;
    // A member that is missing, empty or not a string is skipped, so the separator appears only
    // between two parts that are both there.
    for (QStringView key : {u"target_label", u"target_account_number"}) {
        const OrderedJson value = request_->value(key);
        if (value.isString() && !value.toString().isEmpty())
            parts.append(key == u"target_account_number" ? ZorvaneAccountNumber::format(value.toString()) : value.toString());
    }
    return parts.join(QStringLiteral(" · "));
}

QString CabineDepositScreenState::submitLabel() const
{
    return request_ ? QStringLiteral("Transmettre au gérant") : QStringLiteral("Valider le dépôt");
}

void CabineDepositScreenState::chooseCurrency(const QString &currency)
{
    // An open request fixes its own currency, so the switch is refused until the request is left
    // or forwarded. Codes other than USD and CDF are ignored without a message.
    if (busy_ || request_ || currency_ == currency || !(currency == u"USD" || currency == u"CDF"))
        return;
    currency_ = currency;
    outcome_->dismiss();
    Q_EMIT changed();
}

void CabineDepositScreenState::takeCustomer(const ZorvaneQrPayload &payload)
{
    if (busy_)
        return;
    // A QR that cannot receive a transfer sets an error and leaves the customer already scanned in
    // place.
    if (!payload.isTransferTarget()) {
        customerError_ = QStringLiteral("QR non valide pour identifier un client.");
        Q_EMIT changed();
        return;
    }
    // The whole payload is kept, not only the identity, because the quote and the deposit both
    // send its value and its raw text.
    customer_ = payload;
    customerError_.clear();
    outcome_->dismiss();
    Q_EMIT changed();
}

void CabineDepositScreenState::leaveRequest()
{
    if (busy_ || !request_)
        return;
    clearRequest();
    Q_EMIT changed();
}

// ---- the customers' requests ---------------------------------------------------------

void CabineDepositScreenState::openRequests()
{
    const std::optional<Scope> s = scope();
    if (!s || busy_ || !holders_.client)
        return;
    // The scope is noted for requestsClosed, which runs later, when the user may have moved to
    // another cash point. The list gets its own copy in the guard below, so rows arriving for an
    // old scope can be told apart.
    chooserScope_ = s;
    requestError_.clear();
    Q_EMIT changed();
    const Scope captured = *s;
    QPointer<CabineDepositScreenState> self(this);
    QCoro::Task<std::vector<OrderedJson>> listing =
        requests().list(captured.session.userId, captured.cabine, QStringLiteral("cabine"), true);
    chooser_->start(std::move(listing), [self, captured] { return self && self->current(captured); });
    Q_EMIT requestsShown();
}

void CabineDepositScreenState::requestsClosed()
{
    if (!chooserScope_)
        return;
    const Scope captured = *chooserScope_;
    // Reset before anything else is decided, so a second close signal finds no scope and cannot
    // start the same request twice.
    chooserScope_.reset();
    const std::optional<OrderedJson> row = chooser_->chosen();
    if (!row || !current(captured))
        return;
    // Dropping a QCoro task does not stop it: the coroutine runs on by itself. That is why the
    // flows guard their callbacks with a QPointer to the page.
    QCoro::Task<void> running = requestChosenTask(*row, captured);
    Q_UNUSED(running);
}

// The row and scope are taken by value because the coroutine outlives the call that started it.
// The row is checked again here instead of being trusted from the list: it must be for this cash
// point, carry a text id and use a currency the form knows.
QCoro::Task<void> CabineDepositScreenState::requestChosenTask(OrderedJson row, Scope scope)
{
    const QString currency = textOf(row, u"currency");
    const OrderedJson id = row.value(u"request_id");
    if (textOf(row, u"agency_id") != scope.cabine || !id.isString() || id.toString().isEmpty()
        || !(currency == u"USD" || currency == u"CDF")) {
        requestError_ = QStringLiteral("Cette demande ne correspond plus à votre cabine.");
        Q_EMIT changed();
        co_return;
    }
    // Approval is tested first, so a row allowing both approval and submission goes straight to
    // the manager's control and never fills the form.
    if (row.value(u"can_approve").toBool()) {
        QCoro::Task<void> approving = approveRequest(row, scope);
        co_await std::move(approving);
        co_return;
    }
    if (!row.value(u"can_submit").toBool() || busy_)
        co_return;
    // Has to come before the assignments below, since it empties the same fields they fill.
    clearRequest();
    // The next customer's request opens: what was told of the last deposit
    // is past, as when a new customer is scanned.
    outcome_->dismiss();
    request_ = row;
    currency_ = currency;
    // Empty when the request names no amount, which leaves the field unlocked for the teller.
    amount_ = cashDepositRequestAmount(row);
    note_ = textOf(row, u"notes");
    reference_ = textOf(row, u"reference").left(120);
    Q_EMIT changed();
}

QCoro::Task<void> CabineDepositScreenState::approveRequest(OrderedJson row, Scope scope)
{
    // Control requires a transaction PIN and stops without one. Forwarding and the direct deposit
    // instead use the same test to decide whether the PIN is asked at all.
    if (!pinRequired()) {
        requestError_ = QStringLiteral("Configurez votre PIN transactionnel pour valider ce dépôt.");
        Q_EMIT changed();
        co_return;
    }
    if (busy_)
        co_return;
    clearErrors();
    QPointer<CabineDepositScreenState> self(this);
    QPointer<WalletProvider> wallet = holders_.wallet;
    busy_ = true;
    Q_EMIT changed();
    const QString currency = textOf(row, u"currency");
    const QString amount = textOf(row, u"amount");
    const QString holder = textOf(row, u"target_label");
    const QString requestId = textOf(row, u"request_id");
    // A missing fee is shown as zero, so the review keeps its fee line.
    QString fee = textOf(row, u"fee_amount");
    if (fee.isEmpty())
        fee = QStringLiteral("0");

    MoneyStep step(MoneyStepNames::cabineDepositApproval);
    // The manager's control: what the teller counted, credited to the
    // customer from the cash point's account.
    step.review = MoneyStepReview(QStringLiteral("Contrôler le dépôt de la cabine"))
                      .recipient(holder, QStringLiteral("Titulaire"))
                      .line(QStringLiteral("Compte Zorvane"),
                            ZorvaneAccountNumber::format(textOf(row, u"target_account_number")))
                      .amount(amount, currency, QStringLiteral("Montant reçu"))
                      .fee(fee)
                      .total(amount)
                      .debited(cabineAccountText)
                      .payer(holder, QStringLiteral("Client"));
    if (!textOf(row, u"reference").isEmpty())
        step.review.line(QStringLiteral("Référence"), textOf(row, u"reference"));
    if (!textOf(row, u"notes").isEmpty())
        step.review.line(QStringLiteral("Note"), textOf(row, u"notes"));
    step.review.closing(
        QStringLiteral("Vérifiez la réception des espèces et les informations transmises avant le crédit."));
    step.pinTitle = QStringLiteral("PIN du gérant");
    step.pinNote = depositPinNote;
    step.receiptTitle = QStringLiteral("Dépôt cash");
    // Holds the page weakly and compares the whole scope, so the step can see that the page closed
    // or the cash point changed.
    step.current = [self, scope] { return self && self->current(scope); };
    // Reads the account just before the review, so that the balance is fresh. This function
    // refuses nothing itself; it only puts the facts and the shortage text into the step.
    step.prepare = [wallet, currency](MoneyStep &running) -> QCoro::Task<std::optional<MoneyStepRefusal>> {
        QCoro::Task<void> reading = cabineAccountIntoStep(wallet, currency, true, running);
        co_await std::move(reading);
        co_return std::nullopt;
    };
    step.send = [self, scope, requestId, amount, currency, holder](QString pin) -> QCoro::Task<WriteOutcome> {
        if (!self)
            co_return WriteOutcome::notConfirmed();
        QCoro::Task<OrderedJson> approving =
            self->requests().approveCabine(scope.cabine, scope.session.userId, pin, requestId);
        pin.fill(u'0');
        // Nothing of the page is touched after this wait, only copies captured by the lambda, so
        // the page may close in the meantime. A failure thrown by the service is not caught here
        // and passes to whoever awaits the send.
        const OrderedJson answer = co_await std::move(approving);
        QString told = QStringLiteral("Dépôt confirmé : ") + financialMoneyText(amount, currency)
            + QStringLiteral(" crédités");
        if (!holder.isEmpty())
            told += QStringLiteral(" à ") + holder;
        const WriteOutcome done = WriteOutcome::applied(withReceiptMembers(answer), told + u'.');
        co_return done;
    };
    step.notConfirmedText = deskUnconfirmedText;
    // Nothing was typed: the request controlled leaves the customers' list.
    step.clear = [] {};
    // The credit changed the cash point's account, so its dashboard is read again. The task is
    // left to run by itself.
    step.reload = [wallet] {
        if (!wallet)
            return;
        QCoro::Task<void> reading = wallet->desk()->loadCabineDashboard(true);
        Q_UNUSED(reading)
    };
    QCoro::Task<void> running = runStep(std::move(step), Dialog::Summary, scope);
    co_await std::move(running);
}

QCoro::Task<void> CabineDepositScreenState::forwardRequest(OrderedJson row)
{
    // The request must still belong to the selected cash point; if not, nothing is sent and
    // nothing is told.
    const std::optional<Scope> s = scope();
    if (!s || textOf(row, u"agency_id") != s->cabine)
        co_return;
    const Scope scope = *s;
    // The decimals argument depends on the currency: 0 for CDF and 4 for USD. The result must also
    // pass exactAmount, and it is this parsed form, not the typed text, that the step shows and
    // sends.
    const std::optional<QString> amount = financialAmountInput(amount_, currency_ == u"CDF" ? 0 : 4);
    if (!amount || !CabineRules::exactAmount(*amount)) {
        amountError_ = QStringLiteral("Le montant saisi ne correspond pas à la devise.");
        Q_EMIT changed();
        co_return;
    }
    const QString note = note_.trimmed();
    const QString reference = reference_.trimmed();
    const QString currency = currency_;
    QPointer<CabineDepositScreenState> self(this);
    QPointer<WalletProvider> wallet = holders_.wallet;
    // Set only after the early returns above, so none of them has to undo it. From here on runStep
    // frees the page.
    busy_ = true;
    Q_EMIT changed();

    // What is forwarded: the amount counted, the fee, the total, who pays
    // it and whose account it is for.
    QString fee = textOf(row, u"fee_amount");
    if (fee.isEmpty())
        fee = QStringLiteral("0");
    const QString holder = textOf(row, u"target_label");
    // Joined as "name · number", with the separator added only when there is a name. A row with
    // neither gives an empty recipient.
    QString receiver = holder;
    if (!textOf(row, u"target_account_number").isEmpty()) {
        if (!receiver.isEmpty())
            receiver += QStringLiteral(" · ");
        receiver += ZorvaneAccountNumber::format(textOf(row, u"target_account_number"));
    }
    MoneyStep step(MoneyStepNames::cabineDepositRequest);
    // Here the fee is added to the amount: 50 with a fee of 1.5 makes a total of 51.5. A sum that
    // cannot be made leaves the total empty, so no wrong figure is shown.
    step.review = MoneyStepReview(QStringLiteral("Vérifier la demande avant le PIN"))
                      .amount(*amount, currency, QStringLiteral("Montant reçu"))
                      .fee(fee)
                      .total(addExactDecimals(*amount, fee).value_or(QString()))
                      .line(QStringLiteral("Frais payés par"), feePayerText(row, fee))
                      .recipient(receiver, QStringLiteral("Crédité sur le compte de"))
                      .debited(cabineAccountText)
                      .payer(holder, QStringLiteral("Client"));
    if (!reference.isEmpty())
        step.review.line(QStringLiteral("Référence"), reference);
    if (!note.isEmpty())
        step.review.line(QStringLiteral("Note"), note);
    step.review.closing(QStringLiteral("La demande sera transmise au gérant, qui crédite le client après son contrôle."));
    step.pinTitle = QStringLiteral("PIN du guichetier");
    step.pinNote = depositPinNote;
    step.asksPin = pinRequired();
    step.receiptTitle = QStringLiteral("Dépôt cash transmis au gérant");
    // The request forwarded waits for its control: held, with the receipt
    // of the cash counted.
    step.receiptWhenHeld = true;
    // Stricter than the approval's test: the same row must also still be open on the form. If the
    // request is cleared or replaced, the step no longer counts as current.
    step.current = [self, scope, row] { return self && self->current(scope) && self->request_ && *self->request_ == row; };
    // The credit comes out of the cash point's account at the control: a
    // request it cannot cover is not forwarded.
    step.prepare = [wallet, currency](MoneyStep &running) -> QCoro::Task<std::optional<MoneyStepRefusal>> {
        QCoro::Task<void> reading = cabineAccountIntoStep(wallet, currency, true, running);
        co_await std::move(reading);
        co_return std::nullopt;
    };
    step.send = [self, scope, row, amount = *amount, currency, note,
                 reference](QString pin) -> QCoro::Task<WriteOutcome> {
        if (!self)
            co_return WriteOutcome::notConfirmed();
        // An empty note, reference or PIN is passed as absent, not as an empty text.
        std::optional<QString> sentNote;
        if (!note.isEmpty())
            sentNote = note;
        std::optional<QString> sentReference;
        if (!reference.isEmpty())
            sentReference = reference;
        // A member without a transaction PIN forwards without one.
        std::optional<QString> sentPin;
        if (!pin.isEmpty())
            sentPin = pin;
        // The PIN was copied into sentPin above, and that order matters: QString detaches when
        // written to, so filling this one with zeros leaves the copy to send intact.
        pin.fill(u'0');
        QCoro::Task<OrderedJson> submitting =
            self->requests().submitCabine(scope.cabine, amount, currency, scope.session.userId, sentNote, sentPin,
                                          sentReference, textOf(row, u"request_id"));
        if (sentPin)
            sentPin->fill(u'0');
        const OrderedJson answer = co_await std::move(submitting);
        // The receipt of the cash counted: the request as the service
        // recorded it, under the reference typed or its own id.
        OrderedJson told = answer.value(u"request");
        // An answer without a request object still yields a receipt: it starts empty and gets the
        // id and, if missing, the amount. The id is always the row's own, whatever the service
        // returned under that name.
        if (!told.isObject())
            told = OrderedJson::object();
        told.set(QStringLiteral("id"), OrderedJson(textOf(row, u"request_id")));
        if (told.find(u"amount") == nullptr)
            told.set(QStringLiteral("amount"), OrderedJson(amount));
        // Held and not applied, because the customer is credited only after the manager's control.
        const WriteOutcome held = WriteOutcome::held(told, QStringLiteral("Demande transmise au gérant pour contrôle."));
        co_return held;
    };
    step.notConfirmedText = deskUnconfirmedText;
    step.clear = [self] {
        if (self)
            self->clearRequest();
    };
    QCoro::Task<void> running = runStep(std::move(step), Dialog::Summary, scope);
    co_await std::move(running);
}

// ---- the direct deposit ----------------------------------------------------------------

bool CabineDepositScreenState::pinRequired() const
{
    return holders_.auth && holders_.auth->transactionPinStatus() == TransactionPinStatus::present;
}

void CabineDepositScreenState::submit()
{
    QCoro::Task<void> running = submitTask();
    Q_UNUSED(running);
}

QCoro::Task<void> CabineDepositScreenState::submitTask()
{
    if (busy_)
        co_return;
    // The old messages go first and the amount is checked before the paths part, so a request and
    // a direct deposit are refused with the same words. An open request decides the path, even if
    // a customer was scanned as well.
    clearErrors();
    amountError_ = amountRefusal(amount_, currency_);
    Q_EMIT changed();
    if (!amountError_.isEmpty())
        co_return;
    if (request_) {
        QCoro::Task<void> forwarding = forwardRequest(*request_);
        co_await std::move(forwarding);
        co_return;
    }
    QCoro::Task<void> depositing = directDeposit();
    co_await std::move(depositing);
}

// The customer, amount, currency and note are copied before the first wait. The quote, the review
// and the send therefore speak of the same deposit, whatever happens to the form afterwards.
QCoro::Task<void> CabineDepositScreenState::directDeposit()
{
    if (!customer_ || !customer_->hasIdentity()) {
        customerError_ = QStringLiteral("Veuillez scanner le QR code du client.");
        Q_EMIT changed();
        co_return;
    }
    const std::optional<Scope> s = scope();
    const std::optional<QString> amount = CabineRules::exactAmount(amount_);
    // Stops without a message: submitTask has already told the user about a bad amount, and
    // without a scope or wallet there is no deposit to make.
    if (!s || !amount || !holders_.wallet)
        co_return;
    const Scope scope = *s;
    const ZorvaneQrPayload customer = *customer_;
    const QString currency = currency_;
    const QString note = note_.trimmed();
    QPointer<CabineDepositScreenState> self(this);
    QPointer<WalletProvider> wallet = holders_.wallet;
    busy_ = true;
    Q_EMIT changed();

    MoneyStep step(MoneyStepNames::cashDeposit);
    step.pinTitle = QStringLiteral("PIN Dépôt Cash");
    step.asksPin = pinRequired();
    step.receiptTitle = QStringLiteral("Dépôt cash");
    // The wallet is tested along with the page, as both the quote and the deposit go through its
    // desk.
    const auto holds = [self, scope, wallet] { return self && wallet && self->current(scope); };
    step.current = holds;
    // The quote first: the fee the service charges and a cash point short
    // of the amount (refused at the amount, before the review and the PIN).
    step.prepare = [self, wallet, scope, customer, amount = *amount,
                    currency](MoneyStep &running) -> QCoro::Task<std::optional<MoneyStepRefusal>> {
        QCoro::Task<std::optional<OrderedJson>> quoting = wallet->desk()->quoteCabineCashDeposit(
            amount, currency, customer.value(), scope.session.userId, customer.raw());
        const std::optional<OrderedJson> quote = co_await std::move(quoting);
        // An answer that arrives after the page has closed or the scope has changed is dropped
        // with no refusal to show.
        if (!self || !wallet || !self->current(scope))
            co_return std::nullopt;
        const std::optional<QuotedAmounts> priced = quote ? quotedAmounts(*quote) : std::nullopt;
        if (!quote) {
            // The wallet's own error is placed at the amount. When it left none, a general text
            // goes to the action line instead, as nothing points at the amount.
            const QString error = serviceMessageMoney(wallet->errorText());
            if (error.isEmpty())
                co_return MoneyStepRefusal{PageToldOutcome::Place::Action,
                                           QStringLiteral("Le devis du dépôt est indisponible.")};
            co_return MoneyStepRefusal{PageToldOutcome::Place::Amount, error};
        }
        // The quote has to price exactly what was typed. If 50 was entered and the quote speaks of
        // 55, the step ends here, before the user could confirm a different sum.
        if (!priced || exactUnits(priced->amount) != exactUnits(amount))
            co_return MoneyStepRefusal{PageToldOutcome::Place::Amount,
                                       QStringLiteral("Le devis reçu ne correspond pas au montant saisi. Réessayez.")};
        // The client as the service names him, else as his QR did.
        QString client = textOf(*quote, u"customer_name");
        if (client.isEmpty())
            client = customer.identityOrEmpty().displayName();
        // The account credited by its number: the service's, else the QR's.
        QString number = textOf(*quote, u"customer_account_number");
        if (number.isEmpty())
            number = customer.identityOrEmpty().accountNumber();
        QString credited = client;
        // Gives "name · number", or the number alone when neither the service nor the QR names the
        // client.
        if (!number.isEmpty())
            credited += (credited.isEmpty() ? QString() : QStringLiteral(" · ")) + ZorvaneAccountNumber::format(number);
        // The cash handed over stays at the counter: the customer's credit
        // comes out of the cash point's account.
        running.review = MoneyStepReview(QStringLiteral("Confirmer le dépôt cash"))
                             .amount(amount, currency, QStringLiteral("Montant à déposer"))
                             .fee(priced->fee)
                             .total(priced->total)
                             .line(QStringLiteral("Frais payés par"), feePayerText(*quote, priced->fee))
                             .recipient(credited, QStringLiteral("Compte crédité"))
                             .debited(cabineAccountText)
                             .payer(client, QStringLiteral("Client"))
                             .confirmLabel(QStringLiteral("Confirmer"));
        // The quote checked the cash point's balance: its account is only
        // named.
        QCoro::Task<void> naming = cabineAccountIntoStep(wallet, currency, true, running, false);
        co_await std::move(naming);
        co_return std::nullopt;
    };
    step.send = [self, wallet, scope, customer, amount = *amount, currency,
                 note](QString pin) -> QCoro::Task<WriteOutcome> {
        if (!self || !wallet)
            co_return WriteOutcome::notConfirmed();
        // An empty note is sent as no note at all.
        std::optional<QString> sentNote;
        if (!note.isEmpty())
            sentNote = note;
        std::optional<QString> actor = scope.session.userId;
        // The door keeps the deposit's key until the service settles it:
        // the same deposit sent again goes under it.
        QCoro::Task<std::optional<OrderedJson>> depositing = wallet->desk()->cabineCashDeposit(
            amount, currency, customer.value(), actor, sentNote, WalletDesk::ReceiptCallback(), pin,
            customer.raw());
        pin.fill(u'0');
        const std::optional<OrderedJson> answer = co_await std::move(depositing);
        if (!self || !wallet)
            co_return WriteOutcome::notConfirmed();
        if (!answer) {
            // The data is copied out before the exception is cleared, because kyc is a reference
            // into the wallet and would be empty afterwards. The page is signalled, and the
            // failure is then still reported as the step's outcome.
            if (const std::optional<WalletException> &kyc = wallet->kycException(); kyc && kyc->kycData()) {
                const QVariantMap data = kyc->kycData()->toVariantMap();
                wallet->clearKycException();
                Q_EMIT self->kycRefused(data);
            }
            const WriteOutcome failed = wallet->desk()->outcomeOf(answer);
            co_return failed;
        }
        // The receipt names the account credited: what the service wrote
        // in the deposit's receipt completes the answer.
        const WriteOutcome done = WriteOutcome::applied(
            withReceiptMembers(*answer), QStringLiteral("Dépôt confirmé : ") + financialMoneyText(amount, currency)
                      + QStringLiteral(" crédités au client."));
        co_return done;
    };
    step.notConfirmedText = deskUnconfirmedText;
    // Clears the customer as well as the amount, so the next deposit needs a new scan. The signal
    // is sent from here because this clearing does not go through clearRequest.
    step.clear = [self] {
        if (!self)
            return;
        self->amount_.clear();
        self->note_.clear();
        self->customer_.reset();
        Q_EMIT self->changed();
    };
    // Removes the amount of an earlier confirmation; the review writes the new one when it opens.
    confirmAmount_.clear();
    QCoro::Task<void> running = runStep(std::move(step), Dialog::Confirm, scope);
    co_await std::move(running);
}

// The shared end of the three flows. Callers set busy_ before coming here, and the step is moved
// into the outcome object, so the page's own answers have to be attached to it first.
QCoro::Task<void> CabineDepositScreenState::runStep(MoneyStep step, Dialog dialog, Scope scope)
{
    QPointer<CabineDepositScreenState> self(this);
    answerThroughPage(step, dialog);
    QCoro::Task<MoneyStepOutcome::Result> running = outcome_->run(this, std::move(step));
    const MoneyStepOutcome::Result result = co_await std::move(running);
    Q_UNUSED(result)
    if (!self || !current(scope))
        co_return;
    // Reached only if the page lives and the scope is unchanged; otherwise followScope has already
    // dealt with busy_. The step's own current test would not do here: a forwarded request is
    // cleared from the form, and the page would then stay busy.
    busy_ = false;
    Q_EMIT changed();
}

// ---- dialogs ---------------------------------------------------------------------------

void CabineDepositScreenState::answerThroughPage(MoneyStep &step, Dialog dialog)
{
    if (!scripted_)
        return;
    // A test answers the review through the page's own confirmation (the
    // direct deposit's, or the summary of a request) and types the PIN
    // through its script.
    QPointer<CabineDepositScreenState> self(this);
    step.askReview = [self, dialog](QObject *, OperationReview review, QString) -> QCoro::Task<bool> {
        if (!self)
            co_return false;
        if (dialog == Dialog::Confirm) {
            // The amount on its own line, the other rows under it.
            self->confirmRows_.clear();
            // The direct deposit adds its amount to the review first, and this depends on it. With
            // amount, fee and total as the lines, the amount goes to confirmAmount_ and the loop
            // takes the other two from index 1. A summary keeps its lines together, with the title
            // and closing.
            self->confirmAmount_ = review.lines.isEmpty() ? QString() : review.lines.first().second;
            for (qsizetype row = 1; row < review.lines.size(); ++row)
                self->confirmRows_.append(reviewRow(review.lines.at(row).first, review.lines.at(row).second));
        } else {
            self->summaryRows_.clear();
            for (const auto &[label, value] : review.lines)
                self->summaryRows_.append(reviewRow(label, value));
            self->summaryTitle_ = review.title;
            self->summaryClosing_ = review.closing;
        }
        // Noted just before the dialog opens, so that the answer is judged against the scope the
        // user was looking at.
        self->dialogScope_ = self->scope();
        QCoro::Task<bool> asking = self->ask(dialog);
        const bool confirmed = co_await std::move(asking);
        co_return confirmed;
    };
    // The function is copied so that the lambda does not have to reach the page when the PIN is
    // asked. The last argument it receives is not used.
    PinAsk ask = askPin_;
    step.askPin = [ask](QObject *, QString title, QString subtitle,
                        std::function<bool()>) -> QCoro::Task<std::optional<QString>> {
        QCoro::Task<std::optional<QString>> typed = ask(std::move(title), std::move(subtitle));
        const std::optional<QString> pin = co_await std::move(typed);
        co_return pin;
    };
}

QCoro::Task<bool> CabineDepositScreenState::ask(Dialog dialog)
{
    dialog_ = dialog;
    Q_EMIT changed();
    QPointer<CabineDepositScreenState> self(this);
    // Waits until answerDialog emits its signal, whose value becomes the answer. The open dialog
    // is announced before the wait, so the page can show it.
    const bool answer = co_await qCoro(this, &CabineDepositScreenState::dialogAnswered);
    if (self) {
        dialog_ = Dialog::None;
        Q_EMIT changed();
    }
    co_return answer;
}

void CabineDepositScreenState::answerDialog(bool confirmed)
{
    // An answer with no dialog open is ignored, so a second tap does nothing.
    if (dialog_ == Dialog::None)
        return;
    // A yes counts only under the scope in which the dialog opened. If the user switched cash
    // point meanwhile, it is passed on as a no: the waiting flow still resumes and can end, but
    // nothing is confirmed for the wrong cash point.
    Q_EMIT dialogAnswered(confirmed && flowCurrent());
}
