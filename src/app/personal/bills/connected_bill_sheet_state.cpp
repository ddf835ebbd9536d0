/*
 * Looks up a connected biller's invoices for a typed reference, lets one be selected and pays it
 * through the shared money step. The session, role and business account are captured at
 * construction, and both the lookup and the payment compare them again after their waits. The
 * lookup fills the invoice list, the selection points into that list, and the payment works on its
 * own copy of the selected entry. One busy flag covers both operations and blocks edits of the
 * inputs meanwhile. Changes are announced through a single signal, after the state behind it is
 * set.
 */
#include "personal/bills/connected_bill_sheet_state.h"

#include "foundation/auth/auth_provider.h"
#include "foundation/moneystep/money_step.h"
#include "foundation/shell/holder_interfaces.h"
#include "widgets/operation_review.h"
#include "widgets/page_told_outcome.h"
#include "client/core/http_client.h"
#include "client/core/wallet_exception.h"
#include "client/intents/financial_intent_kind.h"
#include "client/outcomes/operation_receipts.h"
#include "foundation/shell/exact_money.h"
#include "foundation/wallet/financial_intent_feedback.h"
#include "foundation/wallet/financial_intent_provider.h"
#include "foundation/wallet/wallet_provider.h"
#include "widgets/operation_feedback_notice.h"

#include <QPointer>

MoneyStep::Send billPaymentSend(QPointer<FinancialIntentProvider> intents, OrderedJson body, OrderedJson presentation,
                                std::function<bool()> current, std::shared_ptr<BillPaymentAnswer> seen)
{
    // The coroutine reads these captures from the closure itself, so whoever holds the returned
    // callable must keep it alive until the task ends.
    return [intents, body, presentation, current, seen](QString pin) -> QCoro::Task<WriteOutcome> {
        // The provider may be destroyed between building the step and typing the PIN; the step is
        // then answered as not confirmed.
        if (!intents)
            co_return WriteOutcome::notConfirmed();
        FinancialIntentProvider::SessionCheck check = [current]() -> std::optional<bool> { return current(); };
        QCoro::Task<OrderedJson> running =
            intents->execute(body, FinancialIntentKind::billPayment, pin, std::nullopt, presentation, check);
        pin.fill(u'0');
        QCoro::Task<WriteOutcome> reading = WriteOutcome::of(std::move(running));
        const WriteOutcome outcome = co_await std::move(reading);
        // Filled for whatever outcome comes back, before it is returned, so the page can read the
        // identity data of a refusal. Shared ownership keeps the target valid even if the sheet is
        // gone by now.
        seen->kyc = outcome.kycData();
        seen->answer = outcome.answer();
        co_return outcome;
    };
}

// The context's client must not be null: the provider is built on it and the bound account is read
// from it here. The provider is initialised from the stored context, so context_ has to stay
// declared before provider_. An empty clock falls back to the current UTC time.
ConnectedBillSheetState::ConnectedBillSheetState(OrderedJson biller, BillsContext context, Clock clock,
                                                 QObject *parent)
    : QObject(parent)
    , biller_(std::move(biller))
    , context_(std::move(context))
    , clock_(clock ? std::move(clock) : Clock([] { return QDateTime::currentDateTimeUtc(); }))
    , provider_(*context_.client)
    , outcome_(new MoneyStepOutcome(this))
{
    connect(outcome_, &MoneyStepOutcome::changed, this, &ConnectedBillSheetState::changed);
    // Taken once and never refreshed; current() compares the live session with these values.
    // Without an auth provider they stay empty, and the sheet can neither look up nor pay.
    if (context_.auth) {
        actor_ = context_.auth->userIdText();
        role_ = context_.auth->userType().value_or(QString());
    }
    source_ = context_.client->boundBusinessAccount();
    // The provinces come as an object of code to label. When it is absent or empty the list stays
    // empty, and runLookup() then asks for no province.
    const OrderedJson *provinces = biller_.find(u"provider_provinces");
    if (provinces && provinces->isObject()) {
        for (const OrderedJson::Member &member : provinces->members())
            provinces_.append(QVariantMap{{QStringLiteral("code"), member.first},
                                          {QStringLiteral("label"), member.second.scalarText()}});
    }
    watch();
}

// current() and the link flags are computed from these holders, so their changes are passed on as
// the sheet's own; otherwise QML would keep showing old values.
void ConnectedBillSheetState::watch()
{
    if (context_.auth)
        connect(context_.auth, &AuthProvider::changed, this, &ConnectedBillSheetState::changed);
    if (context_.wallet)
        connect(context_.wallet, &WalletProvider::changed, this, &ConnectedBillSheetState::changed);
    if (context_.intents)
        connect(context_.intents, &FinancialIntentProvider::changed, this, &ConnectedBillSheetState::changed);
}

// A missing, null or empty name gives the generic word, so the review and the receipt title have
// something to show.
QString ConnectedBillSheetState::title() const
{
    const OrderedJson *name = biller_.find(u"name");
    return name && !name->isNull() && !name->scalarText().isEmpty() ? name->scalarText() : QStringLiteral("Facture");
}

QString ConnectedBillSheetState::referenceLabel() const
{
    const OrderedJson *label = biller_.find(u"reference_label");
    return label && !label->isNull() && !label->scalarText().isEmpty() ? label->scalarText()
                                                                         : QStringLiteral("Référence client");
}

// Holds only while the same user, in the same role, is signed in and unlocked with the same
// business account bound. No bound account at opening and none now also count as equal.
bool ConnectedBillSheetState::current() const
{
    const AuthProvider *auth = context_.auth;
    return auth && !actor_.isEmpty() && !role_.isEmpty() && auth->isAuthenticated() && !auth->isLocked()
        && auth->userIdText() == actor_ && auth->userType().value_or(QString()) == role_
        && context_.client->boundBusinessAccount() == source_;
}

// The three go together: selected_ is an index into invoices_, and the error belongs to the last
// attempt. Nothing is emitted here, so callers emit changed() once their own state is complete.
void ConnectedBillSheetState::clearQuote()
{
    invoices_.reset();
    selected_ = -1;
    error_.reset();
}

void ConnectedBillSheetState::tellThrough(MoneyStepOutcome *outcome)
{
    if (!outcome || outcome == outcome_)
        return;
    // Only an outcome created by this sheet is deleted; one handed in by a page belongs to that
    // page. Deletion is deferred, so a signal being delivered from the old outcome can finish.
    if (outcome_->parent() == this)
        outcome_->deleteLater();
    outcome_ = outcome;
    connect(outcome_, &MoneyStepOutcome::changed, this, &ConnectedBillSheetState::changed);
}

void ConnectedBillSheetState::setReference(const QString &reference)
{
    // Cut before comparing, so typing past 120 characters gives the same value and does not throw
    // away the invoices already found.
    const QString limited = reference.left(120);
    if (limited == reference_ || busy_)
        return;
    reference_ = limited;
    // Invoices found for the old reference must not stay payable under the new one.
    clearQuote();
    outcome_->dismiss();
    Q_EMIT changed();
}

void ConnectedBillSheetState::setProvince(const QString &code)
{
    if (code == province_ || busy_)
        return;
    province_ = code;
    // The province is part of the lookup, so another one makes the found invoices stale just as a
    // new reference does.
    clearQuote();
    outcome_->dismiss();
    Q_EMIT changed();
}

bool ConnectedBillSheetState::showRecoveryLink() const
{
    // A payment left to verify is followed in the recovery list.
    const bool toVerify = outcome_ && outcome_->shown() && outcome_->tone() == OperationFeedbackTone::Warning;
    return (error_ || toVerify) && context_.intents && context_.intents->hasAttention();
}

// Shown only beside an error. A status other than present shows the link, whatever the error was
// about.
bool ConnectedBillSheetState::showPinLink() const
{
    return error_ && context_.auth && context_.auth->transactionPinStatus() != TransactionPinStatus::present;
}

// Empty unless there is a real choice: a single invoice is selected by runLookup() without asking.
QStringList ConnectedBillSheetState::invoiceChoices() const
{
    QStringList choices;
    if (invoices_ && invoices_->size() > 1) {
        for (const ProviderInvoice &invoice : *invoices_)
            choices.append(invoice.invoiceNumber() + QStringLiteral(" · ")
                           + financialMoneyText(invoice.amount(), invoice.currency()));
    }
    return choices;
}

// Refused while busy, so the invoice on screen stays the one being paid. An index outside the list
// is ignored, and the selection cannot be set back to none from here.
void ConnectedBillSheetState::setSelectedIndex(int index)
{
    if (busy_ || !invoices_ || index < 0 || index >= invoices_->size() || index == selected_)
        return;
    selected_ = index;
    Q_EMIT changed();
}

QStringList ConnectedBillSheetState::invoiceLines() const
{
    // With several invoices nothing is selected at first, so there are no details until the user
    // picks one.
    if (!invoices_ || selected_ < 0 || selected_ >= invoices_->size())
        return {};
    const ProviderInvoice &invoice = invoices_->at(selected_);
    QStringList lines{QStringLiteral("Facture ") + invoice.invoiceNumber()};
    if (!invoice.customerName().isEmpty())
        lines.append(invoice.customerName());
    lines.append(QStringLiteral("Référence ") + invoice.customerReference());
    lines.append(QStringLiteral("Montant ") + financialMoneyText(invoice.amount(), invoice.currency()));
    lines.append(QStringLiteral("Frais ") + financialMoneyText(invoice.feeAmount(), invoice.currency()));
    lines.append(QStringLiteral("Total ") + financialMoneyText(invoice.totalDebited(), invoice.currency()));
    lines.append(QStringLiteral("Compte débité ") + debitedAccount());
    // Tells the user that the invoice's currency differs from the one selected in the wallet; the
    // amounts above stay in the invoice's currency.
    if (context_.wallet && context_.wallet->selectedCurrency() != invoice.currency())
        lines.append(QStringLiteral("La facture est payable en ") + invoice.currency() + u'.');
    return lines;
}

QString ConnectedBillSheetState::debitedAccount() const
{
    // Without an accounts holder or an active account a null pointer goes to the text helper.
    const std::optional<QJsonObject> account =
        context_.accounts ? context_.accounts->activeAccount() : std::optional<QJsonObject>();
    return reviewAccountText(account ? &*account : nullptr);
}

MoneyStep ConnectedBillSheetState::stepOf(const ProviderInvoice &invoice) const
{
    MoneyStep step(MoneyStepNames::billPayment);
    step.review = MoneyStepReview(QStringLiteral("Vérifier le paiement de la facture"))
                      .recipient(title())
                      .line(QStringLiteral("Facture"), invoice.invoiceNumber())
                      .amount(invoice.amount(), invoice.currency())
                      .fee(invoice.feeAmount())
                      .total(invoice.totalDebited())
                      .debited(debitedAccount());
    // The balance is taken in the invoice's currency, not the wallet's selected one, so it can be
    // compared with the total. Without a wallet these facts stay unset.
    if (context_.wallet) {
        step.facts.available = context_.wallet->exactBalanceFor(invoice.currency());
        step.facts.availableCurrency = invoice.currency();
    }
    return step;
}

void ConnectedBillSheetState::lookup()
{
    // A QCoro task starts running at once and goes on when its handle is dropped, so QML can call
    // this without waiting. Errors are caught inside the coroutine.
    QCoro::Task<void> running = runLookup();
    Q_UNUSED(running)
}

void ConnectedBillSheetState::pay()
{
    QCoro::Task<void> running = runPay();
    Q_UNUSED(running)
}

QCoro::Task<void> ConnectedBillSheetState::runLookup()
{
    QPointer<ConnectedBillSheetState> self(this);
    try {
        // This early return skips the end of the coroutine, so a second call cannot clear the busy
        // flag of the lookup still running.
        if (busy_ || !current())
            co_return;
        const QString reference = reference_.trimmed();
        // Blanks around the reference do not count, so three spaces are treated as missing. The
        // province is required only when the biller lists some.
        if (reference.isEmpty() || (!provinces_.isEmpty() && province_.isEmpty())) {
            error_ = missingInputText;
            Q_EMIT changed();
            co_return;
        }
        // Old invoices go before the request leaves, so a failed lookup cannot leave an earlier
        // quote on screen to be paid.
        clearQuote();
        busy_ = true;
        Q_EMIT changed();
        const QString biller = biller_.value(u"id").scalarText();
        QCoro::Task<QList<ProviderInvoice>> asking = provider_.lookup(actor_, biller, province_, reference, source_);
        QList<ProviderInvoice> found = co_await std::move(asking);
        // The sheet may be destroyed during the wait, so no member may be touched before this
        // test.
        if (!self)
            co_return;
        // An answer that arrives after the session or account changed is dropped. One invoice is
        // selected directly; with two, selected_ stays -1 until the user chooses; with none, the
        // empty list makes noInvoice() true.
        if (current()) {
            invoices_ = found;
            if (found.size() == 1)
                selected_ = 0;
        }
    } catch (const WalletException &error) {
        if (self && self->current())
            self->error_ = error.message();
    } catch (...) {
        if (self && self->current())
            self->error_ = BillProviderService::unavailableText;
    }
    // Reached after success and failure alike, and also when the session changed, so the sheet
    // does not stay busy.
    if (self) {
        self->busy_ = false;
        Q_EMIT self->changed();
    }
}

QCoro::Task<void> ConnectedBillSheetState::runPay()
{
    QPointer<ConnectedBillSheetState> self(this);
    try {
        // The outcome has a busy state of its own, and the page may share it with other steps, so
        // both flags are tested.
        if (busy_ || !current() || !invoices_ || selected_ < 0 || selected_ >= invoices_->size() || outcome_->busy())
            co_return;
        // A copy, because clearQuote() can empty the list while the payment is still under way.
        const ProviderInvoice invoice = invoices_->at(selected_);
        // The expiry itself is already too late: a quote ending at 10:00:00 is refused at
        // 10:00:00.
        if (!(clock_() < invoice.expiresAt())) {
            clearQuote();
            error_ = expiredText;
            Q_EMIT changed();
            co_return;
        }
        // Tested before the review opens, so the user does not go through it only to find there is
        // no PIN. The error set here also makes showPinLink() true.
        if (!context_.auth || context_.auth->transactionPinStatus() != TransactionPinStatus::present) {
            error_ = noPinText;
            Q_EMIT changed();
            co_return;
        }
        busy_ = true;
        error_.reset();
        Q_EMIT changed();

        // The shared road: the balance against the total with its fee and
        // a frozen account are checked before the review and the PIN; the
        // outcome is told once, the sheet kept on a refusal.
        MoneyStep step = stepOf(invoice);
        step.pinTitle = QStringLiteral("PIN de paiement de la facture");
        step.receiptTitle = QStringLiteral("Facture ") + title();
        step.receiptWhenHeld = true;
        if (context_.auth)
            step.receiptPayer = context_.auth->displayNameText();
        step.receiptLines = {{QStringLiteral("Facture"), invoice.invoiceNumber()},
                             {QStringLiteral("Référence client"), invoice.customerReference()}};
        // Both conditions can change while the user reads the review or types the PIN, so the step
        // gets a test to repeat instead of the result found above.
        const QDateTime expiry = invoice.expiresAt();
        const std::function<bool()> stillCurrent = [self, expiry] {
            return self && self->current() && self->clock_() < expiry;
        };
        step.current = stillCurrent;
        const QPointer<FinancialIntentProvider> intents = context_.intents;
        const OrderedJson body = invoice.paymentBody(source_);
        OrderedJson presentation = OrderedJson::object();
        presentation.set(QStringLiteral("title"), title());
        presentation.set(QStringLiteral("amount"), invoice.totalDebited());
        presentation.set(QStringLiteral("currency"), invoice.currency());
        auto seen = std::make_shared<BillPaymentAnswer>();
        // The send's own check leaves out the expiry: it follows only the session and the account.
        const std::function<bool()> sheetCurrent = [self] { return self && self->current(); };
        step.send = billPaymentSend(intents, body, presentation, sheetCurrent, seen);
        // The sheet closes once the payment is reserved: the page tells it,
        // with its receipt, and a new payment starts from an empty sheet.
        step.clear = [self] {
            if (self)
                self->clearQuote();
        };
        // A test answers the review and types the PIN through its script.
        context_.scriptStep(step, pinRefusedText);
        // The step runs on the sheet's parent when there is one, so it is not tied to an object
        // that may close during the payment.
        QObject *where = parent() ? parent() : this;
        QCoro::Task<MoneyStepOutcome::Result> running = outcome_->run(where, std::move(step));
        const MoneyStepOutcome::Result result = co_await std::move(running);
        if (!self)
            co_return;
        // Cleared before the signals below, so a page reacting to them finds the sheet idle.
        busy_ = false;
        Q_EMIT changed();
        // With another user or account active, neither the identity sheet nor the paid signal may
        // appear for the old payment.
        if (!current())
            co_return;
        using Result = MoneyStepOutcome::Result;
        if (result == Result::Refused && seen->kyc) {
            // The identity-level sheet over the payment sheet, which stays.
            Q_EMIT kycRefused(seen->kyc->toVariantMap());
        } else if (result == Result::Applied || result == Result::Held) {
            Q_EMIT paid();
        }
        co_return;
    } catch (...) {
        // The failure may have come after the request left, so the text sends the user to the
        // transactions instead of calling the payment failed.
        if (self && self->current())
            self->error_ = QStringLiteral("Le paiement ne peut pas être confirmé. Consultez Transactions avant de réessayer.");
    }
    if (self) {
        self->busy_ = false;
        Q_EMIT self->changed();
    }
}
