/*
 * Drives the bill payment page: it loads the billers and, from the chosen one, opens either a
 * connected sheet or a manual form. In the manual form a balance read may prefill the amounts,
 * then submitting validates the fields, builds a money step and hands it to the shared outcome
 * object, which also serves the connected sheet. The slow work runs in coroutines started without
 * waiting for them, so each captures a guarded pointer and, where needed, a generation number and
 * the session, and checks them after resuming. A change of user, role or lock state bumps the
 * generation, closes what is open and reads the history again.
 */
#include "personal/bills/bills_screen_state.h"
#include "personal/bills/bills_screen_state_internal.h"

#include "personal/bills/bill_payment_texts.h"
#include "personal/bills/connected_bill_sheet_state.h"

#include "foundation/auth/auth_provider.h"
#include "client/core/http_client.h"
#include "client/core/identifiers.h"
#include "client/core/wallet_exception.h"
#include "client/intents/financial_intent_bodies.h"
#include "client/intents/financial_intent_kind.h"
#include "client/outcomes/operation_receipts.h"
#include "client/outcomes/unsettled_items.h"
#include "client/outcomes/write_outcome.h"
#include "client/wallet/wallet_service.h"
#include "foundation/shell/exact_money.h"
#include "foundation/shell/formatter.h"
#include "foundation/shell/money_input.h"
#include "foundation/wallet/financial_intent_provider.h"
#include "foundation/wallet/wallet_provider.h"
#include "foundation/moneystep/money_step.h"
#include "foundation/shell/holder_interfaces.h"
#include "widgets/operation_feedback_notice.h"
#include "widgets/page_told_outcome.h"

#include <QDate>
#include <QPointer>
#include <QTimer>

namespace {

// A bill-balance value: a number or a decimal text, else 0.
double amountOf(const OrderedJson &map, QStringView key)
{
    const OrderedJson *value = map.find(key);
    if (!value)
        return 0;
    bool ok = false;
    // A value that does not parse clears ok and counts as 0, while "12.50" reads as 12.5. Doubles
    // serve only the follow-up figures and the prefilled fields; the amount sent comes from the
    // normalised text.
    const double read = (value->isNumber() ? value->numberText() : value->toString()).toDouble(&ok);
    return ok ? read : 0;
}

// What Zorvane recorded of one bill: never the supplier's balance.
struct BalanceFigures {
    double total = 0;
    double paid = 0;
    double remaining = 0;
    // All zeros means nothing is recorded for the bill, which changes the heading and hides the
    // detail lines.
    bool any() const { return total > 0 || paid > 0 || remaining > 0; }
    static BalanceFigures of(const OrderedJson &balance)
    {
        // A present, non-null paid_amount wins even when it is 0. Only an absent or null one falls
        // back to paid_after, so {paid_amount: 0, paid_after: 30} gives 0 and {paid_after: 30}
        // gives 30.
        const OrderedJson *paidAmount = balance.find(u"paid_amount");
        return {amountOf(balance, u"total_due"),
                paidAmount && !paidAmount->isNull() ? amountOf(balance, u"paid_amount") : amountOf(balance, u"paid_after"),
                amountOf(balance, u"balance_due")};
    }
};

} // namespace

BillsScreenState::BillsScreenState(QObject *parent)
    : BillsScreenState(BillsContext::fromApp(), parent)
{
    // The PIN dialog needs this object, so it is set here, once the delegated constructor has
    // built it.
    context_.askPin = BillsContext::pinDialogOver(this);
}

BillsScreenState::BillsScreenState(BillsContext context, QObject *parent)
    : QObject(parent)
    , context_(std::move(context))
    , outcome_(new MoneyStepOutcome(this))
{
    connect(outcome_, &MoneyStepOutcome::changed, this, &BillsScreenState::changed);
    // Without a client the service stays null: the biller list then reports an error and the
    // balance read does nothing.
    if (context_.client)
        service_ = std::make_unique<WalletService>(*context_.client, false);
    if (context_.auth)
        connect(context_.auth, &AuthProvider::changed, this, &BillsScreenState::sessionMoved);
    // Records the starting user and role, for example "42:personal", so that the first auth signal
    // for the same person is not taken for a switch and does not close anything.
    if (const std::optional<Session> s = session())
        sessionKey_ = s->userId + u':' + s->userType;
    // Waits for the event loop so the caller can finish building the object and connect to its
    // signals before the first change is emitted. With this object as context, the call is dropped
    // if the object dies first.
    QTimer::singleShot(0, this, [this] {
        QCoro::Task<void> billers = loadBillers();
        // Dropping the task handle does not stop the coroutine, so the billers and the history
        // load side by side.
        Q_UNUSED(billers)
        QCoro::Task<void> history = loadHistory();
        Q_UNUSED(history)
    });
}

BillsScreenState::~BillsScreenState() = default;

// Session.

std::optional<BillsScreenState::Session> BillsScreenState::session() const
{
    // A locked session counts as no session, just like a signed-out one, so an answer that arrives
    // while locked fails the check in same().
    const AuthProvider *auth = context_.auth;
    if (!auth || !auth->isAuthenticated() || auth->isLocked() || !auth->userId() || !auth->userType()
        || auth->userIdText().isEmpty())
        return std::nullopt;
    return Session{auth->userIdText(), *auth->userType()};
}

bool BillsScreenState::same(const Session &captured) const
{
    // Compares the user and the role with those captured before an await. The same user under
    // another role is a different session.
    const std::optional<Session> now = session();
    return now && now->userId == captured.userId && now->userType == captured.userType;
}

void BillsScreenState::sessionMoved()
{
    const std::optional<Session> s = session();
    // No session gives an empty key, so locking or signing out differs from any "user:role" key
    // and takes the full reset below.
    const QString key = s ? s->userId + u':' + s->userType : QString();
    // The auth provider also signals changes that leave the user and role alone. The page then
    // only redraws, and an open form keeps its contents.
    if (key == sessionKey_) {
        Q_EMIT changed();
        return;
    }
    sessionKey_ = key;
    // Outdates the balance read and the payment step started under the previous session: both
    // compare this number when they resume.
    ++generation_;
    manualBiller_.reset();
    submitting_ = false;
    // Has to be cleared here, because an outdated balance read returns before it reaches its own
    // reset of this flag.
    balanceLoading_ = false;
    if (connected_) {
        connected_->deleteLater();
        connected_ = nullptr;
    }
    historyBusy_ = false;
    Q_EMIT changed();
    QCoro::Task<void> history = loadHistory();
    Q_UNUSED(history)
}

void BillsScreenState::refreshBalances()
{
    if (context_.wallet) {
        QCoro::Task<void> dashboard = context_.wallet->loadDashboard(true);
        Q_UNUSED(dashboard)
    }
}

// Billers.

void BillsScreenState::reload()
{
    QCoro::Task<void> billers = loadBillers();
    Q_UNUSED(billers)
    QCoro::Task<void> history = loadHistory();
    Q_UNUSED(history)
}

QCoro::Task<void> BillsScreenState::loadBillers()
{
    QPointer<BillsScreenState> self(this);
    // The newest load wins. If one load holds 4 and a second starts and takes 5, the first finds 5
    // on return and writes nothing.
    const qint64 generation = ++generation_;
    loading_ = true;
    billersError_.reset();
    Q_EMIT changed();
    std::optional<QString> error;
    QList<OrderedJson> rows;
    try {
        // A missing service is thrown rather than returned, so that it ends in the same error
        // state as a failed request and loading still finishes.
        if (!service_)
            throw WalletException(QStringLiteral("Les services de paiement ne peuvent pas être chargés."));
        QCoro::Task<OrderedJson> asking = service_->billers();
        const OrderedJson answer = co_await std::move(asking);
        rows = objectsOf(answer, u"billers");
    } catch (const WalletException &failure) {
        // A wallet failure carries its own text for the page; any other exception gets the fixed
        // sentence.
        error = failure.message();
    } catch (...) {
        error = QStringLiteral("Les services de paiement ne peuvent pas être chargés.");
    }
    // The object may have been destroyed during the await, so the guarded pointer is tested before
    // any member is read.
    if (!self || self->generation_ != generation)
        co_return;
    loading_ = false;
    billersError_ = error;
    // A failed reload drops the earlier rows too, so the page shows an error and never an old list
    // beside it.
    billers_ = error ? QList<OrderedJson>() : rows;
    Q_EMIT changed();
}

QVariantList BillsScreenState::billers() const
{
    QVariantList cards;
    for (const OrderedJson &biller : billers_) {
        const QString id = textOf(biller, u"id");
        const QString name = textOf(biller, u"name");
        const BillPaymentTexts::BillerStyle style = BillPaymentTexts::billerStyle(id);
        const bool connected = isTrue(biller, u"provider_connected");
        // A biller without a name is shown by its id, so a card is blank only when both are
        // missing.
        cards.append(QVariantMap{{QStringLiteral("label"), name.isEmpty() ? id : name},
                                 {QStringLiteral("subtitle"), connected ? QStringLiteral("Connexion fournisseur")
                                                                        : QStringLiteral("Traitement manuel")},
                                 {QStringLiteral("icon"), style.icon},
                                 {QStringLiteral("accent"), style.accent},
                                 {QStringLiteral("connected"), connected}});
    }
    return cards;
}

void BillsScreenState::openBiller(int index)
{
    // The index is a position in billers_, which billers() turns into cards in the same order.
    // Nothing opens over a form or sheet already open, so one bill at a time uses the shared
    // outcome.
    if (index < 0 || index >= billers_.size() || manualOpen() || connected_)
        return;
    const std::optional<Session> s = session();
    if (!s)
        return;
    const OrderedJson biller = billers_.at(index);
    if (isTrue(biller, u"provider_connected")) {
        connected_ = new ConnectedBillSheetState(biller, context_, {}, this);
        // A new payment starts with nothing told.
        outcome_->dismiss();
        connected_->tellThrough(outcome_);
        // The sheet may report its payment after the user changed. It is closed in any case, but
        // the history and balances are refreshed only for the person who opened it.
        const Session captured = *s;
        connect(connected_, &ConnectedBillSheetState::paid, this, [this, captured] {
            closeConnected();
            if (same(captured)) {
                refreshHistory();
                refreshBalances();
            }
        });
        Q_EMIT changed();
        return;
    }
    // Checked before the form opens, so nobody fills in a bill they cannot pay. runSubmit checks
    // again, since the status can change while the form is open.
    if (!context_.auth || context_.auth->transactionPinStatus() != TransactionPinStatus::present) {
        Q_EMIT pinSetupRequested(pinMissingText);
        return;
    }
    // Holding a biller is what makes the form open. The fields below are all reset so that nothing
    // typed or read for an earlier bill reaches this one.
    manualBiller_ = biller;
    // A new payment starts with nothing told.
    outcome_->dismiss();
    customerName_.clear();
    customerReference_.clear();
    secondaryReference_.clear();
    period_ = currentBillPeriod(QDate::currentDate());
    totalDue_.clear();
    amount_.clear();
    currency_ = context_.wallet ? context_.wallet->selectedCurrency() : QStringLiteral("USD");
    // The form handles only these two currencies, as setCurrency does, so a wallet set to another
    // one starts in USD.
    if (currency_ != u"USD" && currency_ != u"CDF")
        currency_ = QStringLiteral("USD");
    referenceError_.clear();
    totalError_.clear();
    amountError_.clear();
    manualError_.reset();
    balance_.reset();
    balanceLoading_ = false;
    submitting_ = false;
    Q_EMIT changed();
}

void BillsScreenState::closeConnected()
{
    if (!connected_)
        return;
    // A refusal was the sheet's: it goes with it.
    if (outcome_->refused() && !outcome_->busy())
        outcome_->dismiss();
    // Deletion is deferred because this can run inside the sheet's own paid signal, and deleting
    // the sender during its emission would be undefined behaviour.
    connected_->deleteLater();
    connected_ = nullptr;
    Q_EMIT changed();
}

// The manual form.

QString BillsScreenState::currentBillPeriod(const QDate &today)
{
    // The month is padded to two digits: 7 March 2025 gives "2025-03".
    return QString::number(today.year()) + u'-' + QStringLiteral("%1").arg(today.month(), 2, 10, QLatin1Char('0'));
}

std::optional<QString> BillsScreenState::validateBillAmount(const QString &text, const QString &currency)
{
    // Text that cannot be normalised is refused first, which includes whatever the normaliser
    // rejects before any currency rule applies.
    const std::optional<QString> normalised = normalizeMoneyInput(text);
    if (!normalised)
        return QStringLiteral("Montant invalide");
    try {
        // Called only for its exception: the form applies the rule of the intent bodies instead of
        // a copy of it, and the error's message becomes the field's text.
        FinancialIntentBodies::billAmount(*normalised, currency);
    } catch (const JsonFormatError &error) {
        return error.message();
    }
    return std::nullopt;
}

QString BillsScreenState::manualTitle() const
{
    const QString name = manualBiller_ ? textOf(*manualBiller_, u"name") : QString();
    return name.isEmpty() ? QStringLiteral("Facture") : name;
}

QString BillsScreenState::secondaryLabel() const
{
    const QString label = manualBiller_ ? textOf(*manualBiller_, u"secondary_reference_label") : QString();
    return label.isEmpty() ? QStringLiteral("Compteur / reference secondaire") : label;
}

void BillsScreenState::clearBalanceAndError()
{
    // A balance answers for one reference, period and currency, so the setters of those three come
    // here. The amount and the total are not part of that question, and editing them keeps the
    // balance.
    balance_.reset();
    manualError_.reset();
    // The person changed the bill: what was told of it goes.
    outcome_->dismiss();
}

void BillsScreenState::setCustomerReference(const QString &text)
{
    // Ignoring an unchanged text avoids a needless signal back to the bound field. While a payment
    // is being submitted the value stays as it was when the step was built.
    if (text == customerReference_ || submitting_)
        return;
    customerReference_ = text;
    clearBalanceAndError();
    Q_EMIT changed();
}

void BillsScreenState::setAmount(const QString &text)
{
    if (text == amount_ || submitting_)
        return;
    amount_ = text;
    amountError_.clear();
    // What was told concerned the previous amount, so it goes, but the balance read stays valid.
    outcome_->dismiss();
    Q_EMIT changed();
}

void BillsScreenState::setTotalDue(const QString &text)
{
    if (text == totalDue_ || submitting_)
        return;
    totalDue_ = text;
    totalError_.clear();
    Q_EMIT changed();
}

void BillsScreenState::setPeriod(const QString &text)
{
    if (text == period_ || submitting_)
        return;
    period_ = text;
    clearBalanceAndError();
    Q_EMIT changed();
}

void BillsScreenState::setCurrency(const QString &currency)
{
    if (currency == currency_ || submitting_ || (currency != u"USD" && currency != u"CDF"))
        return;
    currency_ = currency;
    clearBalanceAndError();
    Q_EMIT changed();
}

void BillsScreenState::closeManual()
{
    if (!manualBiller_)
        return;
    // Testing for an open form is not enough: if the person closes it and opens another bill
    // during an await, a biller is set again. The new number tells the two forms apart.
    ++generation_;
    manualBiller_.reset();
    submitting_ = false;
    balanceLoading_ = false;
    // A refusal was the sheet's: it goes with it.
    if (outcome_->refused() && !outcome_->busy())
        outcome_->dismiss();
    Q_EMIT changed();
}

void BillsScreenState::loadBalance()
{
    QCoro::Task<void> running = runBalance();
    Q_UNUSED(running)
}

QCoro::Task<void> BillsScreenState::runBalance()
{
    QPointer<BillsScreenState> self(this);
    if (!manualBiller_ || balanceLoading_ || submitting_ || !service_)
        co_return;
    const std::optional<Session> s = session();
    if (!s)
        co_return;
    const QString reference = customerReference_.trimmed();
    // Without a reference there is nothing to ask. The earlier balance is removed so it does not
    // stay beside the error.
    if (reference.isEmpty()) {
        manualError_ = QStringLiteral("Reference client requise");
        balance_.reset();
        Q_EMIT changed();
        co_return;
    }
    balanceLoading_ = true;
    manualError_.reset();
    Q_EMIT changed();
    const QString period = period_.trimmed();
    // Remembers what was asked, for example "A17|2025-03|USD", to be compared with the form when
    // the answer comes. The fields stay editable during the read.
    const QString inputs = reference + u'|' + period + u'|' + currency_;
    const QString asked = currency_;
    const qint64 generation = generation_;
    std::optional<OrderedJson> found;
    std::optional<QString> error;
    try {
        QCoro::Task<OrderedJson> asking = service_->billBalance(
            textOf(*manualBiller_, u"id"), reference, period.isEmpty() ? QStringLiteral("current") : period, asked);
        const OrderedJson answer = co_await std::move(asking);
        const OrderedJson *object = answer.find(u"bill_balance");
        // An answer without a balance object becomes an empty one, not an error. All its figures
        // read as 0, and the heading then says that no bill is recorded.
        found = object && object->isObject() ? *object : OrderedJson::object();
    } catch (const WalletException &failure) {
        error = failure.message();
    } catch (...) {
        error = QStringLiteral("Le suivi de cette facture est indisponible. Réessayez.");
    }
    // The order matters: the pointer is tested before the members, and the session last. An
    // outdated read leaves the flags alone, since they may by now belong to another form.
    if (!self || generation_ != generation || !manualBiller_ || !same(*s))
        co_return;
    // Cleared even when the inputs have changed, so that the person can ask again for the new
    // reference.
    balanceLoading_ = false;
    const QString now = customerReference_.trimmed() + u'|' + period_.trimmed() + u'|' + currency_;
    if (now == inputs) {
        if (found) {
            balance_ = found;
            balanceCurrency_ = asked;
            manualError_.reset();
            const double total = amountOf(*found, u"total_due");
            const double remaining = amountOf(*found, u"balance_due");
            // A known total replaces the typed one, while the remainder only fills an empty
            // amount. With a total of 120.5 and 40 remaining, the fields become "120.50" and
            // "40.00", but an amount of "25" already typed is kept.
            if (total > 0)
                totalDue_ = QString::number(total, 'f', 2);
            if (remaining > 0 && amount_.trimmed().isEmpty())
                amount_ = QString::number(remaining, 'f', 2);
        } else {
            balance_.reset();
            manualError_ = error;
        }
    }
    Q_EMIT changed();
}

QString BillsScreenState::balanceHeading() const
{
    if (!balance_)
        return {};
    if (!BalanceFigures::of(*balance_).any())
        return QStringLiteral("Aucune facture enregistrée dans Zorvane pour cette référence. Le total indiqué "
                              "permettra de suivre vos paiements.");
    // Any status other than these two, including a missing one, is shown as an open follow-up.
    const QString status = textOf(*balance_, u"status");
    if (status == u"paid")
        return QStringLiteral("Total du suivi atteint");
    if (status == u"partial")
        return QStringLiteral("Suivi partiellement couvert");
    return QStringLiteral("Suivi Zorvane ouvert");
}

QStringList BillsScreenState::balanceLines() const
{
    if (!balance_)
        return {};
    const BalanceFigures figures = BalanceFigures::of(*balance_);
    // With no figures the heading says it all, and lines of zeros would look like a real balance.
    if (!figures.any())
        return {};
    const auto money = [this](double value) {
        // Uses the currency the balance was asked in, which is stored with the answer.
        return financialMoneyText(QString::number(value, 'f', 2), balanceCurrency_);
    };
    return {QStringLiteral("Suivi Zorvane uniquement · solde fournisseur non vérifié"),
            QStringLiteral("Total suivi dans Zorvane : ") + money(figures.total),
            QStringLiteral("Enregistré dans Zorvane : ") + money(figures.paid),
            QStringLiteral("Reste sur ce suivi : ") + money(figures.remaining)};
}

void BillsScreenState::submitManual()
{
    QCoro::Task<void> running = runSubmit();
    Q_UNUSED(running)
}

// Needs an open form, as the biller is read without a test. The fields are copied now, so the
// review, the request and the receipt all describe the same bill even if the form closes while the
// step runs.
MoneyStep BillsScreenState::manualStep(const Session &captured, const std::function<bool()> &stillHere)
{
    QPointer<BillsScreenState> self(this);
    const OrderedJson biller = *manualBiller_;
    const QString billerId = textOf(biller, u"id");
    const QString title = manualTitle();
    const QString reference = customerReference_.trimmed();
    const QString period = period_.trimmed();
    const QString currency = currency_;
    const QString customer = customerName_.trimmed();

    FinancialBillPayment bill;
    bill.biller = billerId;
    bill.customerReference = reference;
    bill.amount = normalizeMoneyInput(amount_).value_or(QString());
    bill.currency = currency;
    bill.customerName = customerName_;
    bill.meterNumber = secondaryReference_;
    bill.billPeriod = period_;
    const QString label = textOf(biller, u"name");
    if (!label.isEmpty())
        bill.billLabel = label;
    if (!totalDue_.trimmed().isEmpty())
        bill.totalDue = FinancialAmountInput(normalizeMoneyInput(totalDue_).value_or(QString()));
    // Throws a format error for an amount the bill cannot carry.
    const OrderedJson body = FinancialIntentBodies::billPayment(bill);
    // Read back from the body, so the review shows the very amount that will be sent and not the
    // text as typed.
    const QString amount = body.value(u"amount").scalarText();

    const std::optional<QJsonObject> account =
        context_.accounts ? context_.accounts->activeAccount() : std::optional<QJsonObject>();
    const QString debited = reviewAccountText(account ? &*account : nullptr);

    MoneyStep step(MoneyStepNames::manualBillPayment);
    step.pinTitle = QStringLiteral("PIN paiement facture");
    step.receiptTitle = QStringLiteral("Facture ") + title;
    // The amount and its fee are reserved until Zorvane documents the
    // settlement: the reservation is what was debited.
    step.receiptWhenHeld = true;
    if (context_.auth)
        step.receiptPayer = context_.auth->displayNameText();
    step.receiptLines = {{QStringLiteral("Référence client"), reference}, {QStringLiteral("Période"), period}};
    step.current = stillHere;
    // The bill's follow-up, read within the press, gives the fee of this
    // currency: the review states it, and the total is checked against the
    // balance (read too when the page has none yet) before any PIN.
    const QPointer<WalletProvider> wallet = context_.wallet;
    // The captures of a coroutine lambda live in the lambda object and not in the coroutine, so
    // the step must outlive this call. The screen and wallet are held by guarded pointers because
    // either can go away during the reads.
    step.prepare = [self, wallet, billerId, reference, period, currency, title, customer, amount,
                    debited](MoneyStep &running) -> QCoro::Task<std::optional<MoneyStepRefusal>> {
        if (!self || !self->service_)
            co_return std::nullopt;
        QCoro::Task<OrderedJson> asking = self->service_->billBalance(
            billerId, reference, period.isEmpty() ? QStringLiteral("current") : period, currency);
        const OrderedJson answer = co_await std::move(asking);
        // The wallet is read only when it has no exact balance in this currency, which spares a
        // request on most presses where the page already shows one.
        if (wallet && !wallet->exactBalanceFor(currency)) {
            QCoro::Task<void> reading = wallet->loadBalance(true);
            co_await std::move(reading);
        }
        // Tested again after the awaits: the screen that was there when the reads began may be
        // gone.
        if (!self)
            co_return std::nullopt;
        if (wallet) {
            running.facts.available = wallet->exactBalanceFor(currency);
            running.facts.availableCurrency = currency;
        }
        const OrderedJson *object = answer.find(u"bill_balance");
        // The fee stays text all the way to the review, so no conversion to a double can alter it.
        const QString fee = object && object->isObject() ? textOf(*object, u"fee_amount") : QString();
        MoneyStepReview review(QStringLiteral("Vérifier le paiement de la facture"));
        review.recipient(title, QStringLiteral("Fournisseur"))
            .line(QStringLiteral("Référence client"), reference);
        if (!customer.isEmpty())
            review.line(QStringLiteral("Nom du client"), customer);
        if (!period.isEmpty())
            review.line(QStringLiteral("Période"), period);
        review.amount(amount, currency);
        // No fee read: the review stays incomplete and no PIN is asked.
        if (!fee.isEmpty())
            review.fee(fee);
        review.debited(debited)
            .closing(QStringLiteral("Cet enregistrement Zorvane ne constitue pas une confirmation du fournisseur."));
        running.review = review;
        co_return std::nullopt;
    };
    const QPointer<FinancialIntentProvider> intents = context_.intents;
    OrderedJson presentation = OrderedJson::object();
    presentation.set(QStringLiteral("title"), title);
    // Taken from the same body as the request, so what is presented cannot differ from what is
    // sent.
    presentation.set(QStringLiteral("amount"), body.value(u"amount"));
    presentation.set(QStringLiteral("currency"), currency);
    // The send fills this shared answer and runSubmit reads it once the step has ended. Each step
    // gets a new one, so an old refusal or intent key is not read again.
    auto seen = std::make_shared<BillPaymentAnswer>();
    manualSeen_ = seen;
    step.send = billPaymentSend(intents, body, presentation, stillHere, seen);
    // A new payment starts from an empty sheet: the reservation is told on
    // the page with its receipt.
    step.clear = [self] {
        // Removing the biller closes the form, and from then on the step's stillHere check is
        // false.
        if (self)
            self->manualBiller_.reset();
    };
    step.reload = [self, captured] {
        if (self && self->same(captured))
            self->refreshHistory();
    };
    // A test answers the review and types the PIN through its script.
    context_.scriptStep(step, QString());
    return step;
}

QCoro::Task<void> BillsScreenState::runSubmit()
{
    QPointer<BillsScreenState> self(this);
    // The outcome is shared with the connected sheet, so its busy state is tested as well as this
    // form's own flag.
    if (!manualBiller_ || submitting_ || balanceLoading_ || outcome_->busy())
        co_return;
    const std::optional<Session> s = session();
    if (!s)
        co_return;
    // The form is judged when the payment is asked, under the currency chosen then.
    referenceError_ = customerReference_.trimmed().isEmpty() ? QStringLiteral("Reference requise") : QString();
    // The total is optional and judged only when filled in, whereas an empty amount goes through
    // the validation. All three errors are set before the test below, so the person sees them
    // together.
    totalError_ = totalDue_.trimmed().isEmpty() ? QString() : validateBillAmount(totalDue_.trimmed(), currency_).value_or(QString());
    amountError_ = validateBillAmount(amount_, currency_).value_or(QString());
    if (!referenceError_.isEmpty() || !totalError_.isEmpty() || !amountError_.isEmpty()) {
        outcome_->dismiss();
        Q_EMIT changed();
        co_return;
    }
    if (!context_.auth || context_.auth->transactionPinStatus() != TransactionPinStatus::present) {
        Q_EMIT pinSetupRequested(pinMissingText);
        co_return;
    }
    const qint64 generation = generation_;
    // True only while the same form is open for the same person. The step receives this check, and
    // it is used again below after the await.
    const std::function<bool()> stillHere = [self, generation, s] {
        return self && self->generation_ == generation && self->manualBiller_ && self->same(*s);
    };
    std::optional<MoneyStep> step;
    try {
        step = manualStep(*s, stillHere);
    } catch (const JsonFormatError &error) {
        // Nothing has been marked as submitting yet, so the form stays editable and the refusal is
        // shown at the amount.
        outcome_->refuse(MoneyStepNames::manualBillPayment, PageToldOutcome::Place::Amount, error.message());
        co_return;
    }
    // Kept locally because another submit would replace the member while this one is still
    // waiting.
    const std::shared_ptr<BillPaymentAnswer> seen = manualSeen_;
    // Set only once the step exists, so a failure to build it cannot leave the fields locked.
    submitting_ = true;
    Q_EMIT changed();
    MoneyStepOutcome::Result result = MoneyStepOutcome::Result::Abandoned;
    try {
        QCoro::Task<MoneyStepOutcome::Result> running = outcome_->run(this, std::move(*step));
        result = co_await std::move(running);
    } catch (...) {
        // The result stays Abandoned after an exception, so neither branch below runs. The person
        // is told to look at the transactions first, because the payment may have gone through.
        if (stillHere())
            outcome_->tell(PageToldOutcome::Place::Action, manualFailureText, OperationFeedbackTone::Warning);
    }
    if (!self)
        co_return;
    // Cleared before the session is compared, so the flag is reset even if the user changed during
    // the payment.
    submitting_ = false;
    Q_EMIT changed();
    if (!same(*s))
        co_return;
    using Result = MoneyStepOutcome::Result;
    // An identity-level refusal is passed on only if its form is still open, so it does not
    // interrupt a page that has moved on to another bill.
    if (result == Result::Refused && seen && seen->kyc && stillHere()) {
        // The manual sheet closes for the identity-level sheet.
        outcome_->dismiss();
        manualBiller_.reset();
        Q_EMIT changed();
        Q_EMIT kycRefused(seen->kyc->toVariantMap());
    } else if ((result == Result::Applied || result == Result::Held) && seen && context_.intents) {
        // Told on the page with its receipt: the intent's result is seen.
        const QString key = seen->answer.value(u"_client_intent_key").scalarText();
        // Without a key there is no intent to acknowledge.
        if (!key.isEmpty()) {
            try {
                QCoro::Task<void> seen = context_.intents->acknowledge(key);
                // No member is used after this await, which is why the guarded pointer is not
                // tested again. Code added below it would need that test.
                co_await std::move(seen);
            } catch (...) {
                // Left to the follow-up banner.
            }
        }
    }
}

