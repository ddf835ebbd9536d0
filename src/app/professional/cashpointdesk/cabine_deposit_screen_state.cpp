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
#include "foundation/groupfinance/money_step.h"
#include "widgets/page_told_outcome.h"

#include <QCoroSignal>

namespace {

const QString unconfirmedText = QStringLiteral(
    "Le résultat du dépôt ne peut pas être confirmé. Conservez ce brouillon et réessayez pour retrouver le reçu sans "
    "nouveau crédit.");
// The wallet desk's words for a deposit whose answer was lost.
const QString deskUnconfirmedText = QStringLiteral(
    "Le dépôt n’est pas confirmé. Conservez ce brouillon et réessayez pour retrouver le reçu sans nouveau crédit.");

using outcome_members::textOf;

QVariantMap reviewRow(const QString &label, const QString &value)
{
    return {{QStringLiteral("label"), label}, {QStringLiteral("value"), value}};
}

// The notice for a deposit that failed: the service's own message, or the
// general one.
QString depositFailureText(const std::exception_ptr &failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const WalletException &error) {
        return serviceMessageMoney(error.message());
    } catch (...) {
        return QStringLiteral("Erreur lors du dépôt cash");
    }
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
    if (const std::optional<QString> refusal = currencyStepRefusal(typed, currency))
        return *refusal;
    if (typed.trimmed().isEmpty())
        return QStringLiteral("Le montant est requis");
    if (!normalizeMoneyInput(typed, true))
        return QStringLiteral("Montant invalide");
    if (!normalizeMoneyInput(typed, false))
        return QStringLiteral("Doit être supérieur à 0");
    if (!CabineRules::exactAmount(typed))
        return QStringLiteral("Montant invalide");
    return QString();
}

} // namespace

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
    connect(outcome_, &MoneyStepOutcome::changed, this, &CabineDepositScreenState::changed);
    chooser_ = new CashDepositRequestChooserState(holders_.auth, holders_.wallet, this);
    holders_.listen(this, [this] { followScope(); });
    followScope();
}

CabineDepositScreenState::~CabineDepositScreenState()
{
    // A flow waiting on a dialog ends with the page.
    dialog_ = Dialog::None;
}

CashDepositRequestService &CabineDepositScreenState::requests()
{
    if (!requests_)
        requests_ = std::make_unique<CashDepositRequestService>(*holders_.client);
    return *requests_;
}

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

// A deposit flow ends on its page: its failure, if any, shows on the line
// it belongs to, and the page is no longer busy.
void CabineDepositScreenState::endFlow(const QString &failure, Line line)
{
    if (!failure.isEmpty()) {
        if (line == Line::Request) {
            requestError_ = failure;
        } else {
            actionError_ = failure;
            actionUnsettled_ = failure == unconfirmedText || failure == deskUnconfirmedText;
        }
    }
    busy_ = false;
    Q_EMIT changed();
}

void CabineDepositScreenState::clearErrors()
{
    amountError_.clear();
    customerError_.clear();
    actionError_.clear();
    actionUnsettled_ = false;
    requestError_.clear();
    outcome_->dismiss();
}

bool CabineDepositScreenState::current(const Scope &scope) const
{
    const std::optional<Scope> now = this->scope();
    return now && *now == scope;
}

bool CabineDepositScreenState::flowCurrent() const
{
    return dialogScope_ && current(*dialogScope_);
}

void CabineDepositScreenState::followScope()
{
    const std::optional<Scope> now = scope();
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
        busy_ = false;
        clearErrors();
    }
    lastScope_ = now;
    if (holders_.wallet)
        currency_ = holders_.wallet->selectedCurrency() == u"CDF" ? QStringLiteral("CDF") : QStringLiteral("USD");
    Q_EMIT changed();
}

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
    if (amount_ == text || busy_ || amountLocked())
        return;
    amount_ = text;
    amountError_.clear();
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
    reference_ = text.left(120);
    Q_EMIT changed();
}

QString CabineDepositScreenState::amountError() const
{
    return amountError_.isEmpty() ? outcome_->amountText() : amountError_;
}

QString CabineDepositScreenState::actionError() const
{
    if (!actionError_.isEmpty())
        return actionError_;
    // A success is told by its own line, with its receipt.
    return outcome_->tone() == OperationFeedbackTone::Success ? QString() : outcome_->actionText();
}

bool CabineDepositScreenState::actionUnsettled() const
{
    if (!actionError_.isEmpty())
        return actionUnsettled_;
    return !outcome_->actionText().isEmpty() && outcome_->tone() != OperationFeedbackTone::Error;
}

QString CabineDepositScreenState::successText() const
{
    return outcome_->tone() == OperationFeedbackTone::Success ? outcome_->actionText() : QString();
}

QString CabineDepositScreenState::amountLabel() const
{
    return QStringLiteral("Montant (") + currency_ + QStringLiteral(")");
}

bool CabineDepositScreenState::amountLocked() const
{
    return request_ && !cashDepositRequestAmount(*request_).isEmpty();
}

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
    if (!payload.isTransferTarget()) {
        customerError_ = QStringLiteral("QR non valide pour identifier un client.");
        Q_EMIT changed();
        return;
    }
    customer_ = payload;
    customerError_.clear();
    actionError_.clear();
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
    chooserScope_.reset();
    const std::optional<OrderedJson> row = chooser_->chosen();
    if (!row || !current(captured))
        return;
    QCoro::Task<void> running = requestChosenTask(*row, captured);
    Q_UNUSED(running);
}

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
    if (row.value(u"can_approve").toBool()) {
        QCoro::Task<void> approving = approveRequest(row, scope);
        co_await std::move(approving);
        co_return;
    }
    if (!row.value(u"can_submit").toBool() || busy_)
        co_return;
    clearRequest();
    request_ = row;
    currency_ = currency;
    amount_ = cashDepositRequestAmount(row);
    note_ = textOf(row, u"notes");
    reference_ = textOf(row, u"reference").left(120);
    Q_EMIT changed();
}

QCoro::Task<void> CabineDepositScreenState::approveRequest(OrderedJson row, Scope scope)
{
    if (!holders_.auth || holders_.auth->transactionPinStatus() != TransactionPinStatus::present) {
        requestError_ = QStringLiteral("Configurez votre PIN transactionnel pour valider ce dépôt.");
        Q_EMIT changed();
        co_return;
    }
    if (busy_)
        co_return;
    QPointer<CabineDepositScreenState> self(this);
    busy_ = true;
    Q_EMIT changed();
    summaryRows_ = {reviewRow(QStringLiteral("Titulaire"), textOf(row, u"target_label")),
                    reviewRow(QStringLiteral("Compte Zorvane"), ZorvaneAccountNumber::format(textOf(row, u"target_account_number"))),
                    reviewRow(QStringLiteral("Montant reçu"),
                         financialMoneyText(textOf(row, u"amount"), textOf(row, u"currency")))};
    if (!textOf(row, u"reference").isEmpty())
        summaryRows_.append(reviewRow(QStringLiteral("Référence"), textOf(row, u"reference")));
    if (!textOf(row, u"notes").isEmpty())
        summaryRows_.append(reviewRow(QStringLiteral("Note"), textOf(row, u"notes")));
    summaryTitle_ = QStringLiteral("Contrôler le dépôt de la cabine");
    summaryClosing_ = QStringLiteral("Vérifiez la réception des espèces et les informations transmises avant le crédit.");
    dialogScope_ = scope;
    // The page says the approval's outcome itself (its closing dialog, or
    // the refusal under the requests button), not the shell's notice.
    const QString shown = PageToldOutcome::newKey(u"cabine-deposit-approval");
    QString failure;
    try {
        QCoro::Task<bool> asking = ask(Dialog::Summary);
        const bool confirmed = co_await std::move(asking);
        if (!self)
            co_return;
        if (confirmed && current(scope)) {
            // The PIN restates what it credits, and to whom.
            QString pinText = QStringLiteral("Dépôt de ")
                + financialMoneyText(textOf(row, u"amount"), textOf(row, u"currency"));
            if (!textOf(row, u"target_label").isEmpty())
                pinText += QStringLiteral(" pour ") + textOf(row, u"target_label");
            if (!textOf(row, u"target_account_number").isEmpty())
                pinText += QStringLiteral(" · Compte ") + ZorvaneAccountNumber::format(textOf(row, u"target_account_number"));
            pinText += QStringLiteral(". Confirmez ce dépôt cash par votre code PIN.");
            QCoro::Task<std::optional<QString>> pinAsk = askPin_(QStringLiteral("PIN du gérant"), pinText);
            std::optional<QString> pin = co_await std::move(pinAsk);
            if (!self)
                co_return;
            if (pin && current(scope)) {
                QCoro::Task<OrderedJson> approving = PageToldOutcome::under(shown, [&] {
                    return requests().approveCabine(scope.cabine, scope.session.userId, *pin,
                                                    textOf(row, u"request_id"));
                });
                pin->fill(u'0');
                const OrderedJson answer = co_await std::move(approving);
                PageToldOutcome::toldByPage(shown);
                if (!self)
                    co_return;
                if (current(scope)) {
                    const OrderedJson receipt = answer.value(u"receipt");
                    receipt_.reset();
                    if (receipt.isObject())
                        receipt_ = CashOperationReceipt::fromJson(receipt, CashReceiptKind::Deposit,
                                                                  CashReceiptLocation::Cabine);
                    QCoro::Task<bool> closing = ask(Dialog::Completion);
                    co_await std::move(closing);
                    if (!self)
                        co_return;
                }
            }
        }
    } catch (...) {
        failure = depositFailureText(std::current_exception());
        PageToldOutcome::toldByPage(shown);
    }
    if (!self || !current(scope))
        co_return;
    endFlow(failure, Line::Request);
}

QCoro::Task<void> CabineDepositScreenState::forwardRequest(OrderedJson row)
{
    const std::optional<Scope> s = scope();
    if (!s || textOf(row, u"agency_id") != s->cabine)
        co_return;
    const Scope scope = *s;
    const std::optional<QString> amount = financialAmountInput(amount_, currency_ == u"CDF" ? 0 : 4);
    if (!amount || !CabineRules::exactAmount(*amount)) {
        amountError_ = QStringLiteral("Le montant saisi ne correspond pas à la devise.");
        Q_EMIT changed();
        co_return;
    }
    const QString note = note_.trimmed();
    const QString reference = reference_.trimmed();
    const QString currency = currency_;
    const bool pinRequired =
        holders_.auth && holders_.auth->transactionPinStatus() == TransactionPinStatus::present;
    QPointer<CabineDepositScreenState> self(this);
    busy_ = true;
    Q_EMIT changed();
    auto sameRow = [this, &row] { return request_ && *request_ == row; };
    const QString shown = PageToldOutcome::newKey(u"cabine-deposit-forward");
    QString failure;
    try {
        // What is forwarded, read once before the PIN: the amount counted,
        // the fee, the total, who pays it and whose account it is for.
        const QString fee = textOf(row, u"fee_amount");
        std::optional<qint64> feeUnits = 0;
        if (!fee.isEmpty())
            feeUnits = exactUnits(fee);
        const std::optional<qint64> amountUnits = exactUnits(*amount);
        summaryRows_ = {reviewRow(QStringLiteral("Montant reçu"), financialMoneyText(*amount, currency))};
        if (feeUnits && amountUnits) {
            QString feeText = fee;
            if (feeText.isEmpty())
                feeText = QStringLiteral("0");
            const qint64 totalUnits = *amountUnits + *feeUnits;
            const QString total = QString::number(totalUnits / 10000) + u'.'
                + QStringLiteral("%1").arg(totalUnits % 10000, 4, 10, QLatin1Char('0'));
            summaryRows_.append(reviewRow(QStringLiteral("Frais"), financialMoneyText(feeText, currency)));
            summaryRows_.append(reviewRow(QStringLiteral("Total à encaisser"), financialMoneyText(total, currency)));
            summaryRows_.append(reviewRow(QStringLiteral("Frais payés par"), feePayerText(row, feeText)));
        }
        QString receiver = textOf(row, u"target_label");
        if (!textOf(row, u"target_account_number").isEmpty()) {
            if (!receiver.isEmpty())
                receiver += QStringLiteral(" · ");
            receiver += ZorvaneAccountNumber::format(textOf(row, u"target_account_number"));
        }
        if (!receiver.isEmpty())
            summaryRows_.append(reviewRow(QStringLiteral("Crédité sur le compte de"), receiver));
        if (!reference.isEmpty())
            summaryRows_.append(reviewRow(QStringLiteral("Référence"), reference));
        if (!note.isEmpty())
            summaryRows_.append(reviewRow(QStringLiteral("Note"), note));
        summaryTitle_ = QStringLiteral("Vérifier la demande avant le PIN");
        summaryClosing_ = QStringLiteral("La demande sera transmise au gérant, qui crédite le client après son contrôle.");
        dialogScope_ = scope;
        QCoro::Task<bool> reviewing = ask(Dialog::Summary);
        const bool reviewed = co_await std::move(reviewing);
        if (!self)
            co_return;
        std::optional<QString> pin;
        bool go = reviewed && current(scope) && sameRow();
        if (go && pinRequired) {
            // The PIN names what it confirms: the amount counted and whose
            // account it is for.
            QString pinSummary = QStringLiteral("Dépôt de ") + financialMoneyText(*amount, currency);
            if (!receiver.isEmpty())
                pinSummary += QStringLiteral(" pour ") + receiver;
            pinSummary += QStringLiteral(". Confirmez ce dépôt cash par votre code PIN.");
            QCoro::Task<std::optional<QString>> pinAsk = askPin_(QStringLiteral("PIN du guichetier"), pinSummary);
            pin = co_await std::move(pinAsk);
            if (!self)
                co_return;
            go = pin.has_value();
        }
        if (go && current(scope) && sameRow()) {
            std::optional<QString> sentNote;
            if (!note.isEmpty())
                sentNote = note;
            std::optional<QString> sentReference;
            if (!reference.isEmpty())
                sentReference = reference;
            QCoro::Task<OrderedJson> submitting = PageToldOutcome::under(shown, [&] {
                return requests().submitCabine(scope.cabine, *amount, currency, scope.session.userId, sentNote, pin,
                                               sentReference, textOf(row, u"request_id"));
            });
            if (pin)
                pin->fill(u'0');
            co_await std::move(submitting);
            PageToldOutcome::toldByPage(shown);
            if (!self)
                co_return;
            if (current(scope) && sameRow()) {
                clearRequest();
                Q_EMIT notice(QStringLiteral("Demande transmise au gérant pour contrôle."), false);
            }
        }
    } catch (...) {
        failure = depositFailureText(std::current_exception());
        PageToldOutcome::toldByPage(shown);
    }
    if (!self || !current(scope))
        co_return;
    if (!failure.isEmpty() && sameRow()) {
        actionError_ = failure;
        actionUnsettled_ = false;
    }
    busy_ = false;
    Q_EMIT changed();
}

// ---- the direct deposit ----------------------------------------------------------------

void CabineDepositScreenState::submit()
{
    QCoro::Task<void> running = submitTask();
    Q_UNUSED(running);
}

QCoro::Task<void> CabineDepositScreenState::submitTask()
{
    if (busy_)
        co_return;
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

QCoro::Task<void> CabineDepositScreenState::directDeposit()
{
    if (!customer_ || !customer_->hasIdentity()) {
        customerError_ = QStringLiteral("Veuillez scanner le QR code du client.");
        Q_EMIT changed();
        co_return;
    }
    const std::optional<Scope> s = scope();
    const std::optional<QString> amount = CabineRules::exactAmount(amount_);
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
    step.receiptTitle = QStringLiteral("Dépôt cash");
    const auto holds = [self, scope, wallet] { return self && wallet && self->current(scope); };
    step.current = holds;
    // The quote first: the fee the service charges and a cash point short
    // of the amount (refused at the amount, before the review and the PIN).
    step.prepare = [self, wallet, scope, customer, amount = *amount,
                    currency](MoneyStep &running) -> QCoro::Task<std::optional<MoneyStepRefusal>> {
        QCoro::Task<std::optional<OrderedJson>> quoting = wallet->desk()->quoteCabineCashDeposit(
            amount, currency, customer.value(), scope.session.userId, customer.raw());
        const std::optional<OrderedJson> quote = co_await std::move(quoting);
        if (!self || !wallet || !self->current(scope))
            co_return std::nullopt;
        const std::optional<QuotedAmounts> priced = quote ? quotedAmounts(*quote) : std::nullopt;
        if (!quote) {
            const QString error = serviceMessageMoney(wallet->errorText());
            if (error.isEmpty())
                co_return MoneyStepRefusal{PageToldOutcome::Place::Action,
                                           QStringLiteral("Le devis du dépôt est indisponible.")};
            co_return MoneyStepRefusal{PageToldOutcome::Place::Amount, error};
        }
        if (!priced || exactUnits(priced->amount) != exactUnits(amount))
            co_return MoneyStepRefusal{PageToldOutcome::Place::Amount,
                                       QStringLiteral("Le devis reçu ne correspond pas au montant saisi. Réessayez.")};
        // The client as the service names him, else as his QR did.
        QString client = textOf(*quote, u"customer_name");
        if (client.isEmpty())
            client = customer.identityOrEmpty().displayName();
        running.review = MoneyStepReview(QStringLiteral("Confirmer le dépôt cash"))
                             .amount(amount, currency, QStringLiteral("Montant à déposer"))
                             .fee(priced->fee)
                             .total(priced->total)
                             .line(QStringLiteral("Frais payés par"), feePayerText(*quote, priced->fee))
                             .recipient(client, QStringLiteral("Compte crédité"))
                             .debited(QStringLiteral("Espèces remises par le client au guichet"))
                             .payer(client, QStringLiteral("Client"))
                             .confirmLabel(QStringLiteral("Confirmer"));
        co_return std::nullopt;
    };
    step.send = [self, wallet, scope, customer, amount = *amount, currency,
                 note](QString pin) -> QCoro::Task<WriteOutcome> {
        if (!self || !wallet)
            co_return WriteOutcome::notConfirmed();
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
        OrderedJson told = *answer;
        if (const OrderedJson *receipt = answer->find(u"receipt"); receipt && receipt->isObject()) {
            for (QStringView member : {u"reference", u"amount", u"fee_amount", u"created_at"}) {
                if (told.find(member) == nullptr && receipt->find(member) != nullptr)
                    told.set(member.toString(), receipt->value(member));
            }
        }
        const WriteOutcome done = WriteOutcome::applied(
            told, QStringLiteral("Dépôt confirmé : ") + financialMoneyText(amount, currency)
                      + QStringLiteral(" crédités au client."));
        co_return done;
    };
    step.notConfirmedText = deskUnconfirmedText;
    step.clear = [self] {
        if (!self)
            return;
        self->amount_.clear();
        self->note_.clear();
        self->customer_.reset();
        Q_EMIT self->changed();
    };
    if (scripted_) {
        // A test answers the review through the page's own confirmation
        // and types the PIN through its script.
        step.askReview = [self](QObject *, OperationReview review, QString) -> QCoro::Task<bool> {
            if (!self)
                co_return false;
            // The amount on its own line, the other rows under it.
            self->confirmRows_.clear();
            self->confirmAmount_ = review.lines.isEmpty() ? QString() : review.lines.first().second;
            for (qsizetype row = 1; row < review.lines.size(); ++row)
                self->confirmRows_.append(reviewRow(review.lines.at(row).first, review.lines.at(row).second));
            self->dialogScope_ = self->scope();
            QCoro::Task<bool> asking = self->ask(Dialog::Confirm);
            const bool confirmed = co_await std::move(asking);
            co_return confirmed;
        };
        PinAsk ask = askPin_;
        step.askPin = [ask](QObject *, QString title, QString subtitle,
                            std::function<bool()>) -> QCoro::Task<std::optional<QString>> {
            QCoro::Task<std::optional<QString>> typed = ask(std::move(title), std::move(subtitle));
            const std::optional<QString> pin = co_await std::move(typed);
            co_return pin;
        };
    }
    confirmAmount_.clear();
    QCoro::Task<MoneyStepOutcome::Result> running = outcome_->run(this, std::move(step));
    const MoneyStepOutcome::Result result = co_await std::move(running);
    Q_UNUSED(result)
    if (!self || !current(scope))
        co_return;
    busy_ = false;
    Q_EMIT changed();
}

// ---- dialogs ---------------------------------------------------------------------------

QCoro::Task<bool> CabineDepositScreenState::ask(Dialog dialog)
{
    dialog_ = dialog;
    Q_EMIT changed();
    QPointer<CabineDepositScreenState> self(this);
    const bool answer = co_await qCoro(this, &CabineDepositScreenState::dialogAnswered);
    if (self) {
        dialog_ = Dialog::None;
        Q_EMIT changed();
    }
    co_return answer;
}

void CabineDepositScreenState::answerDialog(bool confirmed)
{
    if (dialog_ == Dialog::None)
        return;
    Q_EMIT dialogAnswered(confirmed && flowCurrent());
}
