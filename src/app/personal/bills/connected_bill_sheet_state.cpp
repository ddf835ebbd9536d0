#include "personal/bills/connected_bill_sheet_state.h"

#include "foundation/auth/auth_provider.h"
#include "foundation/groupfinance/money_step.h"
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

ConnectedBillSheetState::ConnectedBillSheetState(OrderedJson biller, BillsContext context, Clock clock,
                                                 QObject *parent)
    : QObject(parent)
    , biller_(std::move(biller))
    , context_(std::move(context))
    , clock_(clock ? std::move(clock) : Clock([] { return QDateTime::currentDateTimeUtc(); }))
    , provider_(*context_.client)
{
    if (context_.auth) {
        actor_ = context_.auth->userIdText();
        role_ = context_.auth->userType().value_or(QString());
    }
    source_ = context_.client->boundBusinessAccount();
    const OrderedJson *provinces = biller_.find(u"provider_provinces");
    if (provinces && provinces->isObject()) {
        for (const OrderedJson::Member &member : provinces->members())
            provinces_.append(QVariantMap{{QStringLiteral("code"), member.first},
                                          {QStringLiteral("label"), member.second.scalarText()}});
    }
    watch();
}

void ConnectedBillSheetState::watch()
{
    if (context_.auth)
        connect(context_.auth, &AuthProvider::changed, this, &ConnectedBillSheetState::changed);
    if (context_.wallet)
        connect(context_.wallet, &WalletProvider::changed, this, &ConnectedBillSheetState::changed);
    if (context_.intents)
        connect(context_.intents, &FinancialIntentProvider::changed, this, &ConnectedBillSheetState::changed);
}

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

bool ConnectedBillSheetState::current() const
{
    const AuthProvider *auth = context_.auth;
    return auth && !actor_.isEmpty() && !role_.isEmpty() && auth->isAuthenticated() && !auth->isLocked()
        && auth->userIdText() == actor_ && auth->userType().value_or(QString()) == role_
        && context_.client->boundBusinessAccount() == source_;
}

void ConnectedBillSheetState::clearQuote()
{
    invoices_.reset();
    selected_ = -1;
    error_.reset();
}

void ConnectedBillSheetState::setReference(const QString &reference)
{
    const QString limited = reference.left(120);
    if (limited == reference_ || busy_)
        return;
    reference_ = limited;
    clearQuote();
    Q_EMIT changed();
}

void ConnectedBillSheetState::setProvince(const QString &code)
{
    if (code == province_ || busy_)
        return;
    province_ = code;
    clearQuote();
    Q_EMIT changed();
}

bool ConnectedBillSheetState::showRecoveryLink() const
{
    return error_ && context_.intents && context_.intents->hasAttention();
}

bool ConnectedBillSheetState::showPinLink() const
{
    return error_ && context_.auth && context_.auth->transactionPinStatus() != TransactionPinStatus::present;
}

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

void ConnectedBillSheetState::setSelectedIndex(int index)
{
    if (busy_ || !invoices_ || index < 0 || index >= invoices_->size() || index == selected_)
        return;
    selected_ = index;
    Q_EMIT changed();
}

QStringList ConnectedBillSheetState::invoiceLines() const
{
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
    if (context_.wallet && context_.wallet->selectedCurrency() != invoice.currency())
        lines.append(QStringLiteral("La facture est payable en ") + invoice.currency() + u'.');
    return lines;
}

QString ConnectedBillSheetState::debitedAccount() const
{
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
    if (context_.wallet) {
        step.facts.available = context_.wallet->exactBalanceFor(invoice.currency());
        step.facts.availableCurrency = invoice.currency();
    }
    return step;
}

void ConnectedBillSheetState::lookup()
{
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
        if (busy_ || !current())
            co_return;
        const QString reference = reference_.trimmed();
        if (reference.isEmpty() || (!provinces_.isEmpty() && province_.isEmpty())) {
            error_ = missingInputText;
            Q_EMIT changed();
            co_return;
        }
        clearQuote();
        busy_ = true;
        Q_EMIT changed();
        const QString biller = biller_.value(u"id").scalarText();
        QCoro::Task<QList<ProviderInvoice>> asking = provider_.lookup(actor_, biller, province_, reference, source_);
        QList<ProviderInvoice> found = co_await std::move(asking);
        if (!self)
            co_return;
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
    if (self) {
        self->busy_ = false;
        Q_EMIT self->changed();
    }
}

QCoro::Task<void> ConnectedBillSheetState::runPay()
{
    QPointer<ConnectedBillSheetState> self(this);
    try {
        if (busy_ || !current() || !invoices_ || selected_ < 0 || selected_ >= invoices_->size())
            co_return;
        const ProviderInvoice invoice = invoices_->at(selected_);
        if (!(clock_() < invoice.expiresAt())) {
            clearQuote();
            error_ = expiredText;
            Q_EMIT changed();
            co_return;
        }
        if (!context_.auth || context_.auth->transactionPinStatus() != TransactionPinStatus::present) {
            error_ = noPinText;
            Q_EMIT changed();
            co_return;
        }
        // The shared checks, then the review: the balance against the total
        // with its fee and a frozen account are said here, without a PIN.
        const MoneyStep step = stepOf(invoice);
        if (const std::optional<MoneyStepRefusal> refusal = moneyStepRefusalBeforePin(step, context_.accounts)) {
            error_ = refusal->text;
            Q_EMIT changed();
            co_return;
        }
        busy_ = true;
        error_.reset();
        Q_EMIT changed();
        const QDateTime expiry = invoice.expiresAt();
        std::function<bool()> stillCurrent = [self, expiry] {
            return self && self->current() && self->clock_() < expiry;
        };
        {
            QObject *where = parent() ? parent() : this;
            QCoro::Task<bool> reviewing = context_.askReview ? context_.askReview(where, step.review.review())
                                                             : showOperationReview(where, step.review.review());
            const bool confirmed = co_await std::move(reviewing);
            if (!self)
                co_return;
            if (!confirmed || !stillCurrent()) {
                busy_ = false;
                Q_EMIT changed();
                co_return;
            }
        }
        QCoro::Task<std::optional<QString>> asking =
            context_.askPin(QStringLiteral("PIN de paiement de la facture"), stillCurrent, pinRefusedText);
        std::optional<QString> pin = co_await std::move(asking);
        if (!self)
            co_return;
        if (!pin || !current() || !context_.intents) {
            busy_ = false;
            Q_EMIT changed();
            co_return;
        }
        const OrderedJson body = invoice.paymentBody(source_);
        OrderedJson presentation = OrderedJson::object();
        presentation.set(QStringLiteral("title"), title());
        presentation.set(QStringLiteral("amount"), invoice.totalDebited());
        presentation.set(QStringLiteral("currency"), invoice.currency());
        FinancialIntentProvider::SessionCheck check = [self]() -> std::optional<bool> {
            return self && self->current();
        };
        QCoro::Task<OrderedJson> running = context_.intents->execute(body, FinancialIntentKind::billPayment, *pin,
                                                                     std::nullopt, presentation, check);
        const OrderedJson result = co_await std::move(running);
        if (!self)
            co_return;
        if (current()) {
            const OrderedJson *shown = result.find(u"_client_intent_notice_shown");
            if (!shown || !shown->isBool() || !shown->toBool()) {
                const OrderedJson *message = result.find(u"message");
                const QString text = message && !message->scalarText().isEmpty()
                    ? message->scalarText()
                    : QStringLiteral("Consultez le suivi de la facture.");
                Q_EMIT noticeRequested(text, OperationReceipts::isConfirmedProviderBill(result));
            }
            busy_ = false;
            Q_EMIT changed();
            Q_EMIT paid();
            co_return;
        }
    } catch (const FinancialIntentFeedbackException &told) {
        // A definite refusal (a short balance, a closed invoice) keeps the
        // sheet and its invoice, told once beside the button.
        if (self && self->current() && told.feedback().status == OperationOutcomeStatus::Rejected) {
            PageToldOutcome::toldByPage(told.feedback().intentKey);
            self->error_ = told.message();
            self->busy_ = false;
            Q_EMIT self->changed();
            co_return;
        }
        // Any other outcome: the holder already published its notice and
        // the payment is followed there.
        if (self && self->current()) {
            self->busy_ = false;
            Q_EMIT self->changed();
            Q_EMIT self->paid();
            co_return;
        }
    } catch (const WalletException &error) {
        if (self && self->current()) {
            if (error.isKycInsufficient())
                Q_EMIT self->kycRefused(error.kycData().value_or(QJsonObject()).toVariantMap());
            else
                self->error_ = error.message();
        }
    } catch (...) {
        if (self && self->current())
            self->error_ = QStringLiteral("Le paiement ne peut pas être confirmé. Consultez Transactions avant de réessayer.");
    }
    if (self) {
        self->busy_ = false;
        Q_EMIT self->changed();
    }
}
