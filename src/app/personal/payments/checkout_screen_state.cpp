/*
 * Takes one merchant payment from its details to its receipt. With a payment code, loadCheckout
 * reads the request first and its fields win over the parameters; without one, the parameters
 * describe an order. pay enters runPayment, which checks session and PIN, then payOnTheRoad hands
 * outcome_ a step with its send and clear callbacks and settles the page by the result. Coroutines
 * test again after an await that the page and session are still theirs. A payment with an unknown
 * outcome raises uncertain_, which blocks paying until a check or a reset lowers it.
 */
#include "checkout_screen_state.h"
#include "payment_step_checks.h"
#include "foundation/wallet/financial_intent_provider.h"
#include "widgets/operation_feedback_host.h"
#include "widgets/page_told_outcome.h"

#include "client/json/json_objects.h"
#include "foundation/auth/auth_provider.h"
#include "client/core/identifiers.h"
#include "client/intents/financial_intent.h"
#include "client/intents/financial_intent_bodies.h"
#include "client/outcomes/operation_outcomes.h"
#include "client/wallet/financial_intent_operations.h"
#include "client/wallet/write_door.h"
#include "foundation/shell/exact_money.h"
#include "foundation/shell/money_input.h"
#include "foundation/wallet/financial_intent_provider.h"
#include "foundation/wallet/wallet_provider.h"
#include "widgets/operation_feedback_controller.h"
#include "widgets/operation_feedback_notice.h"

#include <QCoroSignal>
#include <QDebug>
#include <QHash>
#include <QRegularExpression>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace {

using Tone = OperationFeedbackTone::Tone;

const QString currencyUsd = QStringLiteral("USD");
const QString currencyCdf = QStringLiteral("CDF");

// The notices' keys of payment requests whose payment is open, by user
// and code. They outlive the page: a payment sent from a page that was left
// since is still the same payment (the client keeps its request's key).
QHash<QString, QString> &openPayments()
{
    static QHash<QString, QString> keys;
    return keys;
}

// The control character keeps the two parts distinct: without it, user "1" with code "23" and user
// "12" with code "3" would share a slot.
QString openPaymentSlot(const QString &actorId, const QString &code)
{
    return actorId + QChar(0x1f) + code;
}

} // namespace

CheckoutScreenState::CheckoutScreenState(QObject *parent)
    : CheckoutScreenState(PaymentHolders::fromApp(), PinAsk(), parent)
{
    // The dialog is set after the delegated constructor has run with an empty PinAsk. Passed in as
    // an argument, it would turn scripted_ on and send real payments down the test path.
    askPin_ = pinDialogAsk(this);
}

CheckoutScreenState::CheckoutScreenState(PaymentHolders holders, PinAsk askPin, QObject *parent)
    : QObject(parent)
    , holders_(std::move(holders))
    , askPin_(std::move(askPin))
    , scripted_(static_cast<bool>(askPin_))
    , outcome_(new MoneyStepOutcome(this))
{
    outcome_->setContext(paymentStepContext(holders_));
    connect(outcome_, &MoneyStepOutcome::changed, this, &CheckoutScreenState::changed);
    holders_.listen(this, [this] { dependenciesChanged(); });
    session_ = holders_.session();
    sessionSeen_ = true;
}

CheckoutScreenState::~CheckoutScreenState()
{
    // A QPointer to the page becomes null only in the QObject destructor, which runs after this
    // body. disposed_ covers callbacks that arrive in between.
    disposed_ = true;
    ++generation_;
}

// ---------------------------------------------------------------------------
// Amounts

std::optional<QString> CheckoutScreenState::exactAmountOf(const QVariant &value)
{
    // Only a finite, positive double, an integer or a plain decimal text can become an amount. The
    // result is decimal text, so later steps never calculate with a double.
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float: {
        const double number = value.toDouble();
        if (!std::isfinite(number) || number <= 0)
            return std::nullopt;
        // Four decimals at most: binary noise (0.1 + 0.2) is dropped, a
        // real fifth decimal makes the amount unusable rather than rounded.
        const QString fixed = QString::number(number, 'f', 4);
        // 0.1 + 0.2 prints as 0.3000 and differs from it by far less than the tolerance, so it
        // passes. 1.23456 prints as 1.2346, differs by 0.00004, and gives nothing.
        if (std::fabs(fixed.toDouble() - number) > 1e-9 * std::max(1.0, number))
            return std::nullopt;
        return normalizeMoneyInput(fixed);
    }
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return normalizeMoneyInput(value.toString());
    case QMetaType::QString: {
        // Digits with an optional dot part only: "12.50" passes, while "12,5", "-3", "1 000" and
        // "1." are refused rather than interpreted.
        static const QRegularExpression plain(QRegularExpression::anchoredPattern(QStringLiteral("[0-9]+(?:\\.[0-9]+)?")));
        const QString text = value.toString().trimmed();
        if (!plain.match(text).hasMatch())
            return std::nullopt;
        return normalizeMoneyInput(text);
    }
    // A missing value, a boolean or any other type is no amount.
    default:
        return std::nullopt;
    }
}

std::optional<QString> CheckoutScreenState::exactAmountOf(const OrderedJson &value)
{
    if (value.isNumber()) {
        // The number is taken as the text it was written with, so its digits do not pass through a
        // double. An exponent form such as 1e3 is refused.
        const QString text = value.numberText();
        if (text.contains(u'e') || text.contains(u'E'))
            return std::nullopt;
        return exactAmountOf(QVariant(text));
    }
    if (value.isString())
        return exactAmountOf(QVariant(value.toString()));
    return std::nullopt;
}

QString CheckoutScreenState::amountTextOf(const QString &exact, const QString &currency)
{
    if (currency == currencyUsd)
        return financialMoneyText(exact, u"USD");
    // Francs: the digits as they are, without grouping; decimals, if any,
    // are shown rather than rounded away.
    QString digits = exact;
    // Zeros are cut only behind a decimal point, otherwise 1000 would shrink to 1. "12500.5000"
    // gives "12500,5 FC" and "300.00" gives "300 FC".
    if (digits.contains(u'.')) {
        while (digits.endsWith(u'0'))
            digits.chop(1);
        if (digits.endsWith(u'.'))
            digits.chop(1);
    }
    digits.replace(u'.', u',');
    return digits + QStringLiteral(" FC");
}

// ---------------------------------------------------------------------------
// Parameters and derived values

void CheckoutScreenState::setPaymentCode(const QString &code)
{
    if (code == paymentCode_)
        return;
    // The code decides which request the page is about, so everything read or told for the former
    // one is dropped. The other parameters only feed computed values and need no more than a
    // signal.
    paymentCode_ = code;
    resetCheckout();
}

void CheckoutScreenState::setAmount(const QVariant &amount)
{
    if (amount == amountParameter_)
        return;
    amountParameter_ = amount;
    Q_EMIT changed();
}

void CheckoutScreenState::setCurrency(const QString &currency)
{
    if (currency == currencyParameter_)
        return;
    currencyParameter_ = currency;
    Q_EMIT changed();
}

void CheckoutScreenState::setRecipientName(const QString &name)
{
    if (name == recipientNameParameter_)
        return;
    recipientNameParameter_ = name;
    Q_EMIT changed();
}

void CheckoutScreenState::setRecipientId(const QString &id)
{
    if (id == recipientIdParameter_)
        return;
    recipientIdParameter_ = id;
    Q_EMIT changed();
}

void CheckoutScreenState::setOrderId(const QVariant &orderId)
{
    if (orderId == orderIdParameter_)
        return;
    orderIdParameter_ = orderId;
    Q_EMIT changed();
}

OperationFeedbackController *CheckoutScreenState::feedbackController() const
{
    return feedbackController_;
}

void CheckoutScreenState::setFeedbackController(OperationFeedbackController *controller)
{
    if (controller == feedbackController_)
        return;
    feedbackController_ = controller;
    Q_EMIT changed();
}

QString CheckoutScreenState::textField(const OrderedJson &map, QStringView key) const
{
    const OrderedJson *value = map.isObject() ? map.find(key) : nullptr;
    return value ? jsonScalarText(*value) : QString();
}

std::optional<QString> CheckoutScreenState::exactAmount() const
{
    // The request's amount wins as soon as the field exists, even if it is unusable. Falling back
    // to the parameter then would offer a different amount from the one requested. Currency,
    // merchant and reference follow the same precedence below.
    if (checkout_) {
        if (const OrderedJson *value = checkout_->payment.find(u"amount"))
            return exactAmountOf(*value);
    }
    return exactAmountOf(amountParameter_);
}

QString CheckoutScreenState::currencyValue() const
{
    if (checkout_ && checkout_->payment.find(u"currency"))
        return textField(checkout_->payment, u"currency");
    return currencyParameter_;
}

QString CheckoutScreenState::recipientNameValue() const
{
    if (checkout_ && checkout_->merchant.find(u"business_name"))
        return textField(checkout_->merchant, u"business_name");
    return recipientNameParameter_;
}

QString CheckoutScreenState::recipientIdValue() const
{
    if (checkout_ && checkout_->merchant.find(u"merchant_id"))
        return textField(checkout_->merchant, u"merchant_id");
    return recipientIdParameter_;
}

std::optional<QString> CheckoutScreenState::orderReferenceValue() const
{
    if (checkout_ && checkout_->payment.find(u"reference"))
        return textField(checkout_->payment, u"reference");
    // Only a text order id serves as a reference; a number or a missing value gives none.
    if (orderIdParameter_.typeId() == QMetaType::QString)
        return orderIdParameter_.toString();
    return std::nullopt;
}

bool CheckoutScreenState::requestPending() const
{
    return checkout_ && textField(checkout_->payment, u"status") == u"pending";
}

bool CheckoutScreenState::payable() const
{
    // processing_ is deliberately left to the callers: runPayment tests it beside this method,
    // then asks again halfway through its own work.
    if (!session_.usable() || completed_ || loading_ || uncertain_)
        return false;
    const QString currency = currencyValue();
    if (!exactAmount() || (currency != currencyUsd && currency != currencyCdf) || recipientIdValue().isEmpty())
        return false;
    // An order has no request to consult. With a code, the request must have been read and still
    // be pending, so an unread one is not payable either.
    return !hasPaymentCode() || requestPending();
}

QString CheckoutScreenState::amountText() const
{
    const std::optional<QString> exact = exactAmount();
    const QString currency = currencyValue();
    if (!exact)
        return currency == currencyUsd ? financialMoneyText(QString(), u"USD") : QStringLiteral("— FC");
    return amountTextOf(*exact, currency);
}

QString CheckoutScreenState::recipientText() const
{
    return recipientNameValue();
}

QString CheckoutScreenState::summaryReference() const
{
    if (const std::optional<QString> reference = orderReferenceValue(); reference && !reference->isEmpty())
        return *reference;
    if (hasPaymentCode())
        return paymentCode_;
    return QStringLiteral("-");
}

QString CheckoutScreenState::payLabel() const
{
    return processing_ ? QStringLiteral("Traitement du paiement...") : QStringLiteral("Payer maintenant");
}

bool CheckoutScreenState::bannerRetryable() const
{
    // A warning offers the retry button only while the outcome is in doubt. The missing-PIN
    // warning does not, since trying again would meet the same obstacle.
    return !processing_ && !loading_ && hasBanner()
        && (bannerTone_ == OperationFeedbackTone::Error || (uncertain_ && bannerTone_ == OperationFeedbackTone::Warning));
}

QString CheckoutScreenState::bannerRetryLabel() const
{
    return uncertain_ ? QStringLiteral("Vérifier") : QStringLiteral("Réessayer");
}

QString CheckoutScreenState::openPaymentKey(const QString &actorId, const QString &code)
{
    return openPayments().value(openPaymentSlot(actorId, code));
}

// ---------------------------------------------------------------------------
// Session

bool CheckoutScreenState::isCurrent(const PaymentSession &seen) const
{
    // Coroutines keep the session they started with and ask here after waiting. False means their
    // result belongs to another user or session, or to a page being destroyed, and must not be
    // shown.
    return !disposed_ && seen.usable() && holders_.session() == seen;
}

void CheckoutScreenState::dependenciesChanged()
{
    if (disposed_)
        return;
    // When followSession answers false only the bindings are refreshed, so an unrelated notice
    // does not throw away a request already read. Otherwise the page starts over.
    if (!followSession(holders_.session(), sessionSeen_, session_)) {
        Q_EMIT changed();
        return;
    }
    resetCheckout();
}

void CheckoutScreenState::resetCheckout()
{
    // Raising the number makes reads already under way drop their answers. openPayments is left
    // alone on purpose: a payment that was sent stays the same payment after a reset.
    ++generation_;
    checkout_.reset();
    bannerTitle_.clear();
    bannerMessage_.clear();
    bannerTone_ = OperationFeedbackTone::Info;
    processing_ = false;
    completed_ = false;
    uncertain_ = false;
    readBeforePaying_ = false;
    pinSetupNeeded_ = false;
    orderIntentKey_.clear();
    // A step that is still running is left to finish by itself; only a settled one is taken off
    // the page.
    if (!outcome_->busy())
        outcome_->dismiss();
    // The flag goes up at once although the read starts later, so the page is not payable in the
    // meantime.
    loading_ = hasPaymentCode() && session_.usable();
    Q_EMIT changed();
    if (!loading_)
        return;
    // Each reset in a row raises generation_ and sets its own timer. Only the last timer finds its
    // number unchanged, so setting a code and changing session in one turn starts one read.
    const qint64 generation = generation_;
    QPointer<CheckoutScreenState> self(this);
    QTimer::singleShot(0, this, [self, generation] {
        if (!self || self->disposed_ || generation != self->generation_)
            return;
        QCoro::Task<> reading = self->loadCheckout();
        Q_UNUSED(reading);
    });
}

void CheckoutScreenState::setBanner(const QString &message, const QString &title, int tone)
{
    bannerMessage_ = message;
    bannerTitle_ = title;
    bannerTone_ = tone;
    Q_EMIT changed();
}

void CheckoutScreenState::clearBanner()
{
    bannerMessage_.clear();
    bannerTitle_.clear();
    bannerTone_ = OperationFeedbackTone::Info;
    Q_EMIT changed();
}

// ---------------------------------------------------------------------------
// Reading the payment request

QCoro::Task<> CheckoutScreenState::loadCheckout()
{
    const PaymentSession seen = holders_.session();
    // A read during a payment would replace the request under it, so processing_ stops it.
    // runPayment has to lower that flag before it calls here.
    if (disposed_ || !hasPaymentCode() || !seen.usable() || processing_ || !holders_.wallet)
        co_return;
    QPointer<CheckoutScreenState> self(this);
    // Each read takes its own number, so with two under way only the later one may store its
    // answer.
    const qint64 generation = ++generation_;
    const QString code = paymentCode_;
    loading_ = true;
    checkout_.reset();
    bannerMessage_.clear();
    bannerTitle_.clear();
    Q_EMIT changed();

    std::optional<OrderedJson> answer;
    try {
        QCoro::Task<std::optional<OrderedJson>> reading = holders_.wallet->merchantPaymentCheckout(code);
        answer = co_await std::move(reading);
    } catch (...) {
        answer.reset();
    }
    if (!self || generation != generation_ || !isCurrent(seen))
        co_return;
    loading_ = false;

    // Without an answer both stand as empty values, so the checks below fail in the ordinary way
    // instead of needing a branch of their own.
    const OrderedJson payment = answer ? answer->value(u"payment") : OrderedJson();
    const OrderedJson merchant = answer ? answer->value(u"merchant") : OrderedJson();
    const QString currency = payment.isObject() ? textField(payment, u"currency") : QString();
    // The answer must repeat the code that was asked for and carry a usable amount, a known
    // currency and a merchant id. checkout_ is therefore either absent or complete in these
    // fields, which payable and the getters build on.
    const bool valid = answer && answer->value(u"success").isBool() && answer->value(u"success").toBool()
        && payment.isObject() && merchant.isObject() && textField(payment, u"payment_code") == code
        && exactAmountOf(payment.value(u"amount")) && (currency == currencyUsd || currency == currencyCdf)
        && !textField(merchant, u"merchant_id").trimmed().isEmpty();
    if (!valid) {
        const QString error = holders_.wallet ? holders_.wallet->errorText() : QString();
        setBanner(error.isEmpty() ? QStringLiteral("Les informations du paiement ne peuvent pas être chargées. Réessayez.")
                                  : error,
                  QStringLiteral("Paiement indisponible"), OperationFeedbackTone::Error);
        co_return;
    }
    Checkout read;
    read.payment = payment;
    read.merchant = merchant;
    checkout_ = read;
    // The request as it stands now settles any earlier attempt's doubt.
    uncertain_ = false;
    readBeforePaying_ = false;
    const QString status = textField(payment, u"status");
    if (status != u"pending") {
        // A request that is no longer pending takes no further payment here, so its recorded key
        // is forgotten. checkout_ stays filled, and the page can still show what the request was
        // about.
        openPayments().remove(openPaymentSlot(seen.userId, code));
        setBanner(QStringLiteral("Cette demande n’est plus en attente. Aucun nouveau paiement ne peut être confirmé ici."),
                  status == u"completed" ? QStringLiteral("Paiement déjà effectué") : QStringLiteral("Paiement indisponible"),
                  OperationFeedbackTone::Info);
        co_return;
    }
    Q_EMIT changed();
}

// ---------------------------------------------------------------------------
// Paying

void CheckoutScreenState::pay()
{
    if (processing_ || disposed_)
        return;
    QCoro::Task<> running = runPayment();
    Q_UNUSED(running);
}

void CheckoutScreenState::retry()
{
    if (processing_ || loading_ || disposed_)
        return;
    // An uncertain payment is looked up, not sent again: an order through its intents, a coded
    // request by reading it afresh. Paying comes last, once there is no doubt and any request has
    // been read.
    if (uncertain_ && !hasPaymentCode()) {
        QCoro::Task<> verifying = verifyOrder();
        Q_UNUSED(verifying);
        return;
    }
    if (uncertain_) {
        QCoro::Task<> reading = loadCheckout();
        Q_UNUSED(reading);
        return;
    }
    if (hasPaymentCode() && !checkout_) {
        QCoro::Task<> reading = loadCheckout();
        Q_UNUSED(reading);
        return;
    }
    pay();
}

MoneyStep CheckoutScreenState::step() const
{
    // The merchant bears the fee of a shop payment: the payer's is zero.
    MoneyStep step(MoneyStepNames::merchantCheckout);
    step.review = MoneyStepReview(QStringLiteral("Confirmer le paiement"))
                      .recipient(recipientNameValue())
                      .amount(exactAmount().value_or(QString()), currencyValue())
                      .fee(QStringLiteral("0"))
                      .debited(paymentDebitedAccount(holders_));
    if (const std::optional<QString> reference = orderReferenceValue(); reference && !reference->isEmpty())
        step.review.line(QStringLiteral("Référence commande"), *reference);
    return step;
}

QString CheckoutScreenState::feeText() const
{
    return financialMoneyText(QStringLiteral("0"), currencyValue());
}

QString CheckoutScreenState::totalText() const
{
    return financialMoneyText(exactAmount().value_or(QString()), currencyValue());
}

QString CheckoutScreenState::debitedText() const
{
    return paymentDebitedAccount(holders_);
}

void CheckoutScreenState::openReceipt()
{
    outcome_->openReceipt();
}

QCoro::Task<> CheckoutScreenState::runPayment()
{
    QPointer<CheckoutScreenState> self(this);
    try {
        if (processing_ || !payable())
            co_return;
        const PaymentSession seen = holders_.session();
        if (!holders_.wallet || !holders_.client)
            co_return;
        if (!isCurrent(seen) || !holders_.auth) {
            setBanner(QStringLiteral("Veuillez deverrouiller Zorvane avant le paiement."),
                      QStringLiteral("Compte verrouille"), OperationFeedbackTone::Error);
            co_return;
        }
        // Any status other than present stops the payment before the page is marked as processing,
        // so the user can set a PIN and press again.
        if (holders_.auth->transactionPinStatus() != TransactionPinStatus::present) {
            pinSetupNeeded_ = true;
            setBanner(QStringLiteral("Définissez votre PIN avant de payer."), QStringLiteral("PIN requis"),
                      OperationFeedbackTone::Warning);
            co_return;
        }
        pinSetupNeeded_ = false;
        processing_ = true;
        Q_EMIT changed();

        // An attempt reached the service since the last read: what it
        // left is read first, so that a paid request is not paid again.
        if (hasPaymentCode() && readBeforePaying_) {
            // loadCheckout returns at once while processing_ is up, so the flag is lowered for the
            // read.
            processing_ = false;
            QCoro::Task<> reading = loadCheckout();
            co_await std::move(reading);
            // The fresh read may show the request already paid, or fail; payable is false in both
            // cases. processing_ is already down, so returning here leaves the page usable.
            if (!self || !isCurrent(seen) || !payable())
                co_return;
            processing_ = true;
            Q_EMIT changed();
        }

        QCoro::Task<> paying = payOnTheRoad(seen);
        co_await std::move(paying);
        co_return;
    } catch (const std::exception &error) {
        // An exception does not tell whether the payment reached the service. It is therefore
        // shown as open and to be checked, not as failed, which would invite a second payment.
        qDebug() << "[CheckoutScreen] payment:" << error.what();
        if (self && !disposed_) {
            processing_ = false;
            failed(QString(), QString(), true, std::nullopt);
        }
    } catch (...) {
        if (self && !disposed_) {
            processing_ = false;
            failed(QString(), QString(), true, std::nullopt);
        }
    }
}

QCoro::Task<> CheckoutScreenState::payOnTheRoad(PaymentSession seen)
{
    QPointer<CheckoutScreenState> self(this);
    // Code and slot are copied before any wait. paymentCode_ can change while the user reviews or
    // types the PIN, and the record must stay with the request that was sent.
    const QString code = paymentCode_;
    const QString slot = openPaymentSlot(seen.userId, code);
    // What the payment left, read by the step's send: its key stays open
    // while the outcome is unknown.
    auto sent = std::make_shared<std::optional<WriteOutcome>>();

    MoneyStep step = this->step();
    if (holders_.wallet) {
        // The available balance is given to the step only when the wallet knows it; an unknown
        // balance is left out rather than stated as zero.
        if (const std::optional<QString> available = holders_.wallet->exactBalanceFor(currencyValue())) {
            step.facts.available = *available;
            step.facts.availableCurrency = currencyValue();
        }
    }
    step.pinTitle = QStringLiteral("PIN paiement");
    step.receiptTitle = QStringLiteral("Paiement marchand");
    if (holders_.auth)
        step.receiptPayer = holders_.auth->displayNameText();
    if (const std::optional<QString> reference = orderReferenceValue(); reference && !reference->isEmpty())
        step.receiptLines = {{QStringLiteral("Référence commande"), *reference}};
    step.notConfirmedText = interruptedText;
    // The step can ask this at any moment, even after the page is gone: a null self answers false.
    step.current = [self, seen] { return self && self->isCurrent(seen); };
    HttpClient *client = holders_.client;
    // A coroutine lambda reads its captures from the lambda object, so step.send must stay alive
    // until the send has ended. The key and the request do not depend on the page; self is used
    // only if it still exists.
    step.send = [self, client, code, slot, sent](QString pin) -> QCoro::Task<WriteOutcome> {
        if (!client)
            co_return WriteOutcome::notConfirmed(interruptedText);
        // The notices' key of this request's payment, recorded before
        // anything is sent: a payment left open goes again under it.
        QString key = openPayments().value(slot);
        if (key.isEmpty()) {
            key = PageToldOutcome::newKey(u"merchant-payment");
            openPayments().insert(slot, key);
        }
        // Raised before the write, so that whatever happens next, a further attempt first reads
        // what this one left.
        if (self)
            self->readBeforePaying_ = true;
        // Through the door, which keys the payment until the service settles
        // it, and reads it paid only with the ledger's proof in its answer.
        WriteRequest request;
        request.path = QStringLiteral("/v1/merchant/payment/") + encodedPathSegment(code) + QStringLiteral("/pay");
        OrderedJson body = OrderedJson::object();
        body.set(QStringLiteral("pin"), pin);
        body.set(QStringLiteral("transaction_pin"), pin);
        pin.fill(u'0');
        request.body = body;
        request.notConfirmedText = interruptedText;
        const std::function<QCoro::Task<WriteOutcome>()> paying = [client, request] {
            return WriteDoor::send(*client, request);
        };
        QCoro::Task<WriteOutcome> write = OperationOutcomes::withOperationFeedbackKey(key, paying);
        const WriteOutcome outcome = co_await std::move(write);
        // The page tells this payment's outcome: the shell's notices of its
        // key go, and a late one is dropped.
        PageToldOutcome::toldByPage(key);
        *sent = outcome;
        co_return outcome;
    };
    // An order replaces the send built above. It has no code to file under openPayments and no
    // request to read again, so neither the key nor readBeforePaying_ is touched.
    if (!hasPaymentCode()) {
        // An order: one financial intent of kind payment.
        const std::optional<QString> reference = orderReferenceValue();
        const QString description = QStringLiteral("Paiement commande #")
            + (reference && !reference->isEmpty() ? *reference : QStringLiteral("N/A"));
        const std::optional<QString> merchant = recipientIdValue();
        // Amount, currency and merchant are fixed here, in the same turn as the review. A
        // parameter that changes while the PIN is typed does not alter what is sent.
        const QString exact = exactAmount().value_or(QString());
        const QString currency = currencyValue();
        const QPointer<FinancialIntentProvider> intents = holders_.intents;
        step.send = [self, intents, description, merchant, exact, currency, seen,
                     sent](QString pin) -> QCoro::Task<WriteOutcome> {
            if (!intents)
                co_return WriteOutcome::notConfirmed();
            const OrderedJson body =
                FinancialIntentBodies::payment(FinancialAmountInput(exact), currency, description, merchant);
            const FinancialIntentProvider::SessionCheck check = [self, seen]() -> std::optional<bool> {
                return self && self->isCurrent(seen);
            };
            QCoro::Task<OrderedJson> running = intents->execute(body, FinancialIntentKind::payment, pin, std::nullopt,
                                                                OrderedJson::object(), check);
            pin.fill(u'0');
            QCoro::Task<WriteOutcome> reading = WriteOutcome::of(std::move(running));
            const WriteOutcome outcome = co_await std::move(reading);
            *sent = outcome;
            co_return outcome;
        };
    }
    step.clear = [self] {
        // A paid request is not payable again: the page offers its receipt
        // and the way back to the merchant.
        if (!self)
            return;
        self->completed_ = true;
        self->readBeforePaying_ = false;
        Q_EMIT self->changed();
    };
    if (scripted_) {
        // A test types the PIN through its script and answers the review.
        scriptPaymentStep(step, askPin_, stepReview_);
    }
    clearBanner();
    // The step is moved away and must not be used after this line; what the send learned comes
    // back through the shared `sent`.
    QCoro::Task<MoneyStepOutcome::Result> running = outcome_->run(this, std::move(step));
    const MoneyStepOutcome::Result result = co_await std::move(running);
    if (!self)
        co_return;
    // Lowered before the session test, so a page whose session changed meanwhile does not stay
    // locked. That path leaves the recorded key in place, and a later payment of the same request
    // by the same user finds it.
    processing_ = false;
    if (!isCurrent(seen)) {
        Q_EMIT changed();
        co_return;
    }
    using Result = MoneyStepOutcome::Result;
    const std::optional<WriteOutcome> outcome = *sent;
    // `sent` is filled only if the send ran to its end, so its presence is tested before the
    // intent's key is read. An answer without that key is simply not acknowledged.
    if (result == Result::Applied && !hasPaymentCode() && outcome) {
        // Told on the page: the order's intent is seen.
        orderIntentKey_ = outcome->answer().value(u"_client_intent_key").scalarText();
        if (!orderIntentKey_.isEmpty()) {
            const std::optional<QString> key = orderIntentKey_;
            QCoro::Task<void> acknowledging = acknowledgeFinancialResult(holders_.intents, QPointer<QObject>(this), key);
            Q_UNUSED(acknowledging)
        }
    } else if (result == Result::Applied) {
        // The request is paid, so no later attempt needs its key.
        openPayments().remove(slot);
    } else if (result == Result::NotConfirmed) {
        // Open until the request says otherwise: "Vérifier" reads it
        // again, and a new payment goes under the key it went with.
        uncertain_ = true;
        // The step's own result gives way to the banner set next, which carries the "Vérifier"
        // button; keeping both would tell the same doubt twice.
        outcome_->dismiss();
        failed(interruptedText, QString(), true, std::nullopt);
    } else if (result == Result::Refused && outcome) {
        // Some refusals leave the key in use, and the next attempt then goes under it again. Only
        // a refusal that ends it clears the slot.
        if (outcome->endsKey())
            openPayments().remove(slot);
        if (outcome->kycData())
            Q_EMIT kycRefused(outcome->kycData()->toVariantMap());
    }
    Q_EMIT changed();
}

void CheckoutScreenState::failed(const QString &message, const QString &key, bool open,
                                 const std::optional<QJsonObject> &kyc)
{
    // The page tells this payment's outcome, once, beside its button: the
    // shell's notice of it goes (it would cover "Payer maintenant").
    if (!key.isEmpty())
        PageToldOutcome::toldByPage(key);
    // Doubt comes before any reason given: the caller's message is ignored, since the money may
    // have left. uncertain_ also changes the retry label and stops payable.
    if (open) {
        uncertain_ = true;
        setBanner(interruptedText, QStringLiteral("Paiement à vérifier"), OperationFeedbackTone::Warning);
        return;
    }
    if (kyc) {
        setBanner(message, QStringLiteral("Vérification d’identité requise"), OperationFeedbackTone::Warning);
        // The identity sheet explains what the refusal asks for.
        Q_EMIT kycRefused(kyc->toVariantMap());
        return;
    }
    setBanner(message.isEmpty() ? QStringLiteral("Le paiement n a pas pu etre finalise.") : message,
              QStringLiteral("Echec du paiement"), OperationFeedbackTone::Error);
}

// ---------------------------------------------------------------------------
// Orders: an open intent is followed by the intent holder

bool CheckoutScreenState::orderStillOpen() const
{
    if (!holders_.intents)
        return false;
    const QString merchantId = recipientIdValue();
    // The match is by merchant, not by amount or reference. Any unfinished payment intent to this
    // merchant therefore keeps the order in doubt.
    for (const FinancialIntent &intent : holders_.intents->intents()) {
        if (intent.kind() == FinancialIntentKind::payment && !intent.isFinal()
            && intent.body().value(u"merchant_id").toString() == merchantId)
            return true;
    }
    return false;
}

QCoro::Task<> CheckoutScreenState::verifyOrder()
{
    const PaymentSession seen = holders_.session();
    if (!holders_.intents || !isCurrent(seen))
        co_return;
    QPointer<CheckoutScreenState> self(this);
    // The number is taken without raising it. A reset or a read that starts during the refresh
    // raises it, and this check then leaves the page to the newer work.
    const qint64 generation = generation_;
    loading_ = true;
    Q_EMIT changed();
    // A failed refresh is not reported: the intents the holder has are examined either way, and an
    // open one keeps the doubt and its banner.
    try {
        QCoro::Task<void> verifying = holders_.intents->refresh(false, false, true);
        co_await std::move(verifying);
    } catch (...) {
    }
    if (!self || generation != generation_ || !isCurrent(seen))
        co_return;
    loading_ = false;
    if (!orderStillOpen()) {
        uncertain_ = false;
        bannerMessage_.clear();
        bannerTitle_.clear();
    }
    Q_EMIT changed();
}

// ---------------------------------------------------------------------------
// Leaving

void CheckoutScreenState::finish()
{
    // Only a paid page finishes; leave also serves an unpaid one and passes on whether the payment
    // was completed.
    if (!completed_)
        return;
    Q_EMIT leaveRequested(true);
}

void CheckoutScreenState::leave()
{
    // Leaving waits for the running payment, because its outcome is told on this page.
    if (processing_)
        return;
    Q_EMIT leaveRequested(completed_);
}
