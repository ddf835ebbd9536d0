/*
 * Runs one currency exchange from typed amount to receipt, with two coroutines at its centre: one
 * asks the wallet for a quote, the other confirms that quote through the shared money step with
 * its review and PIN. They meet in the stored quote and its key, which are set and dropped
 * together. Both remember the user and a generation counter before they wait, and drop their
 * result if either has moved on. A confirmation with an unknown outcome locks the form and keeps
 * the quote until it is verified. The view reads its texts from this state after each changed
 * signal.
 */
#include "exchange_screen_state.h"
#include "payment_step_checks.h"
#include "foundation/shell/formatter.h"

#include "foundation/auth/auth_provider.h"
#include "client/core/identifiers.h"
#include "client/intents/financial_intent.h"
#include "client/outcomes/write_outcome.h"
#include "foundation/shell/exact_money.h"
#include "client/json/json_objects.h"
#include "foundation/shell/money_input.h"
#include "foundation/wallet/financial_intent_feedback.h"
#include "foundation/wallet/financial_intent_provider.h"
#include "foundation/wallet/wallet_provider.h"

#include <QPointer>
#include <QRegularExpression>
#include <QTimer>

namespace {

// The quote as the service sent it: the reply itself or its `quote` member.
const OrderedJson &quoteBody(const OrderedJson &reply)
{
    // The result refers into the reply, so the reply must outlive it; doPrepare() copies the body
    // into quote_ while the reply is still alive. A `quote` member that is not an object is
    // ignored and the reply itself is used.
    const OrderedJson *nested = reply.find(u"quote");
    return nested && nested->isObject() ? *nested : reply;
}

// Gives none for an empty or unreadable text, which expired() treats as already expired and
// doPrepare() as a reason to refuse the quote.
std::optional<QDateTime> parseInstant(const QString &text)
{
    if (text.isEmpty())
        return std::nullopt;
    QDateTime at = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!at.isValid())
        at = QDateTime::fromString(text, Qt::ISODate);
    if (!at.isValid())
        return std::nullopt;
    return at;
}

bool isQuoteId(const QString &text)
{
    // The pattern is anchored, so the whole text must be exactly 64 lowercase hex digits; 63
    // digits or one capital letter refuses the quote.
    static const QRegularExpression pattern(QRegularExpression::anchoredPattern(QStringLiteral("[a-f0-9]{64}")));
    return pattern.match(text).hasMatch();
}

// Used just to compare a margin or a fee with zero. The amounts on screen come from the service's
// own text, so no rounding of a double reaches them.
std::optional<double> numberOf(const QString &text)
{
    bool ok = false;
    const double value = text.toDouble(&ok);
    return ok ? std::optional<double>(value) : std::nullopt;
}

} // namespace

ExchangeScreenState::ExchangeScreenState(QObject *parent)
    : ExchangeScreenState(PaymentHolders::fromApp(), PinAsk(), [] { return QDateTime::currentDateTimeUtc(); }, parent)
{
}

// The clock is injected so that expiry can be judged against any time source. The last call runs
// the session reset once by hand, so the currency pair is set before any notification arrives.
ExchangeScreenState::ExchangeScreenState(PaymentHolders holders, PinAsk askPin, Clock clock, QObject *parent)
    : QObject(parent)
    , holders_(std::move(holders))
    , askPin_(std::move(askPin))
    , clock_(std::move(clock))
    , outcome_(new MoneyStepOutcome(this))
{
    outcome_->setContext(paymentStepContext(holders_));
    connect(outcome_, &MoneyStepOutcome::changed, this, &ExchangeScreenState::changed);
    holders_.listen(this, [this] { dependenciesChanged(); });
    dependenciesChanged();
}

ExchangeScreenState::~ExchangeScreenState()
{
    // A coroutine still waiting is not stopped by this destructor; when it resumes it finds its
    // QPointer null and returns before touching a member.
    ++generation_;
    cancelExpiry();
}

std::optional<QString> ExchangeScreenState::canonicalAmount(const QString &text)
{
    // Refuses signs, spaces and letters before the shared parser sees the text; an empty text
    // fails here too.
    static const QRegularExpression typed(QRegularExpression::anchoredPattern(QStringLiteral("[0-9.,]+")));
    if (!typed.match(text).hasMatch())
        return std::nullopt;
    std::optional<QString> canonical = financialAmountInput(text, 4);
    if (!canonical)
        return std::nullopt;
    // Counts the digits before the point, or the whole text when there is none.
    // "12345678901234.0000" has its point at 14 and passes; one more digit gives 15 and is
    // refused.
    const qsizetype point = canonical->indexOf(u'.');
    if ((point < 0 ? canonical->size() : point) > 14)
        return std::nullopt;
    return canonical;
}

QString ExchangeScreenState::courseText(const OrderedJson &value)
{
    QString text = jsonScalarText(&value);
    if (text.isEmpty())
        return QStringLiteral("—");
    // Zeros are cut only behind a decimal point, otherwise "2800" would become "28". "2850.0000"
    // shrinks to "2850." and then loses the point as well.
    if (text.contains(u'.')) {
        while (text.endsWith(u'0'))
            text.chop(1);
        if (text.endsWith(u'.'))
            text.chop(1);
    }
    return text.replace(u'.', u',');
}

// Runs on each notice from the holders, and also when a coroutine finds that its session or
// generation is no longer current.
void ExchangeScreenState::dependenciesChanged()
{
    // Without a session change the form, the quote and a pending confirmation stay, and the view
    // is just refreshed, for example to show another balance.
    if (!followSession(holders_.session(), sessionSeen_, session_)) {
        Q_EMIT changed();
        return;
    }
    invalidate();
    receipt_.reset();
    confirming_ = false;
    pinMissing_ = false;
    amountText_.clear();
    amountTouched_ = false;
    // The wallet's selected currency becomes the source. Any other currency, or no wallet, starts
    // from USD to CDF. This is read at a session change only, so a pair the user swapped survives
    // ordinary notices.
    const bool cdf = holders_.wallet && holders_.wallet->selectedCurrency() == u"CDF";
    from_ = cdf ? QStringLiteral("CDF") : QStringLiteral("USD");
    to_ = cdf ? QStringLiteral("USD") : QStringLiteral("CDF");
    Q_EMIT changed();
}

void ExchangeScreenState::invalidate()
{
    // Moving the counter makes a quote request still in flight stale: its reply will fail
    // current(). That is why preparing_ can be cleared here without waiting for the reply.
    ++generation_;
    cancelExpiry();
    quote_.reset();
    quoteKey_.reset();
    preparing_ = false;
    uncertain_ = false;
    error_.reset();
    quoteRefused_ = false;
    // A running money step is left alone; only an outcome already told is taken off the screen.
    if (outcome_ && !outcome_->busy())
        outcome_->dismiss();
}

// Tells a resumed coroutine whether its result may still be applied: nothing reset the form, the
// same user is signed in, the session equals the one last followed, and it is not locked.
bool ExchangeScreenState::current(const QString &actor, qint64 generation) const
{
    const PaymentSession now = holders_.session();
    return generation == generation_ && now.userId == actor && now == session_ && !now.locked;
}

void ExchangeScreenState::setAmountText(const QString &text)
{
    // Setting the same text again must not cost the user the quote. While a confirmation runs or
    // awaits verification the amount is frozen, but typing during a quote request is allowed and
    // makes that request stale.
    if (text == amountText_ || busy())
        return;
    amountText_ = text;
    amountTouched_ = true;
    invalidate();
    Q_EMIT changed();
}

// Stays silent until the user types or asks for a quote. Then the currency's own rule speaks
// first, next a refusal the money step placed on the amount, and last the general format message.
QString ExchangeScreenState::amountError() const
{
    if (!amountTouched_)
        return {};
    if (const std::optional<QString> refusal = currencyStepRefusal(amountText_, from_))
        return *refusal;
    if (!outcome_->amountText().isEmpty())
        return outcome_->amountText();
    if (canonicalAmount(amountText_))
        return {};
    return invalidAmountText;
}

QString ExchangeScreenState::errorText() const
{
    return error_.value_or(QString());
}

// Built from the stored quote and not from the typed text, so the review shows the figures the
// service committed to. doPrepare() uses it to look for early refusals and doConfirm() to run the
// step.
MoneyStep ExchangeScreenState::step() const
{
    MoneyStep step(MoneyStepNames::personalExchange);
    step.review = MoneyStepReview(QStringLiteral("Confirmer le change"))
                      .recipient(QStringLiteral("Mon compte ") + to_)
                      .debited(paymentDebitedAccount(holders_))
                      .amount(quoteField(u"amount"), from_, QStringLiteral("Montant à convertir"))
                      .fee(quoteField(u"fee"), QStringLiteral("Frais ZORVANE"))
                      .total(quoteField(u"total_debited"))
                      .line(QStringLiteral("Montant reçu"), convertedText());
    return step;
}

QString ExchangeScreenState::amountHelperText() const
{
    return currencyDecimals(from_) == 0
        ? QStringLiteral("Montant entier en francs. Le devis indique les frais applicables.")
        : QStringLiteral("Jusqu’à 2 décimales en USD. Le devis indique les frais applicables.");
}

QString ExchangeScreenState::balanceTitle() const
{
    return QStringLiteral("Solde source (") + from_ + u')';
}

QString ExchangeScreenState::balanceParagraph() const
{
    const double balance = holders_.wallet ? holders_.wallet->balanceFor(from_) : 0.0;
    return financialMoneyText(QString::number(balance, 'f', 4), from_)
        + QStringLiteral(" disponibles.\nConsultez le taux et les frais avant de confirmer.");
}

void ExchangeScreenState::swapCurrencies()
{
    if (busy())
        return;
    // The quote must go before the pair turns round, because its amounts are labelled with from_
    // and to_. The typed amount stays and is judged again under the new source currency.
    invalidate();
    std::swap(from_, to_);
    Q_EMIT changed();
}

// A missing quote or an unreadable date counts as expired. The limit itself is excluded: a quote
// valid until 12:00:00.000 is expired at exactly that instant.
bool ExchangeScreenState::expired() const
{
    if (!quote_)
        return true;
    const std::optional<QDateTime> at = parseInstant(quoteField(u"expires_at"));
    return !at || *at <= clock_();
}

QString ExchangeScreenState::quoteField(QStringView key) const
{
    return quote_ ? jsonScalarText(quote_->find(key)) : QString();
}

QString ExchangeScreenState::receiptField(QStringView key) const
{
    return receipt_ ? jsonScalarText(receipt_->find(key)) : QString();
}

QString ExchangeScreenState::quoteLine() const
{
    // Tested before expiry, since a quote awaiting verification remains usable after its time has
    // passed.
    if (uncertain_)
        return QStringLiteral("Ce devis est conservé pour vérifier votre confirmation initiale.");
    if (expired())
        return expiredText;
    // The dereference relies on the test above: expired() is false only when this same field was
    // read as a date.
    const QDateTime until = *parseInstant(quoteField(u"expires_at"));
    return QStringLiteral("Taux et frais conservés pour ce devis jusqu’à ")
        + Formatter::formatKinshasa(until, QStringLiteral("HH:mm:ss"))
        + u'.';
}

QString ExchangeScreenState::quoteAmountText() const
{
    return financialMoneyText(quoteField(u"amount"), from_);
}

QString ExchangeScreenState::quoteFeeText() const
{
    return financialMoneyText(quoteField(u"fee"), from_);
}

QString ExchangeScreenState::quoteTotalText() const
{
    return financialMoneyText(quoteField(u"total_debited"), from_);
}

QString ExchangeScreenState::convertedText() const
{
    return financialMoneyText(quoteField(u"converted"), to_);
}

// A quote without `reference_rate` shows its plain rate in the direction of the exchange. With it,
// the rate is stated per USD in both directions, and the direction only selects which course is
// read: "2850.5000" gives "1 USD = 2850,5 CDF".
QString ExchangeScreenState::rateText() const
{
    if (!quote_)
        return {};
    if (!quote_->find(u"reference_rate")) {
        const QString rate = quoteField(u"rate");
        return QStringLiteral("1 ") + from_ + QStringLiteral(" = ") + QString(rate).replace(u'.', u',') + u' ' + to_;
    }
    const OrderedJson *course = quote_->find(from_ == u"USD" ? u"usd_to_cdf_course" : u"cdf_to_usd_course");
    // In the currency form the amounts of the card use ("28 500,00 CDF").
    return QStringLiteral("1 USD = ") + (course ? courseText(*course) : QStringLiteral("—")) + QStringLiteral(" CDF");
}

// Notes exist only for exchanges out of CDF. With a margin of "2.5000" and a fee of "100.0000"
// there are two: the increase of 2,5 % and the separate commission. A zero margin is mentioned
// only when the quote has a reference rate.
QStringList ExchangeScreenState::quoteNotes() const
{
    QStringList notes;
    if (!quote_ || from_ != u"CDF")
        return notes;
    const std::optional<double> margin = numberOf(quoteField(u"margin_percent"));
    const std::optional<double> fee = numberOf(quoteField(u"fee"));
    // A parsed margin proves that the field exists, so the pointer from find() can be dereferenced
    // here.
    if (margin && *margin > 0)
        notes << QStringLiteral("Cours du jour majoré de ") + courseText(*quote_->find(u"margin_percent"))
                     + QStringLiteral(" %.");
    if (margin && *margin == 0 && quote_->find(u"reference_rate"))
        notes << QStringLiteral("Cours de référence du jour sans majoration.");
    if (margin && fee && *fee > 0)
        notes << QStringLiteral("La commission affichée ci-dessus est prélevée séparément.");
    return notes;
}

bool ExchangeScreenState::canConfirm() const
{
    // An expired quote can still be confirmed when uncertain_ is set, because that press verifies
    // an earlier attempt instead of starting a new exchange.
    return !confirming_ && !preparing_ && quote_ && !quoteRefused_ && !outcome_->busy() && (uncertain_ || !expired());
}

QString ExchangeScreenState::confirmLabel() const
{
    if (confirming_)
        return QStringLiteral("Confirmation en cours…");
    if (uncertain_)
        return QStringLiteral("Vérifier la confirmation");
    return QStringLiteral("Confirmer le change");
}

// The receipt texts take their currencies from the receipt itself, so they stay right even if the
// form's pair is swapped afterwards.
QString ExchangeScreenState::receiptAmountText() const
{
    return financialMoneyText(receiptField(u"amount"), receiptField(u"from_currency"));
}

QString ExchangeScreenState::receiptFeeText() const
{
    return financialMoneyText(receiptField(u"fee"), receiptField(u"from_currency"));
}

QString ExchangeScreenState::receiptTotalText() const
{
    return financialMoneyText(receiptField(u"total_debited"), receiptField(u"from_currency"));
}

QString ExchangeScreenState::receiptConvertedText() const
{
    return financialMoneyText(receiptField(u"converted"), receiptField(u"to_currency"));
}

QString ExchangeScreenState::receiptReference() const
{
    // The order is a preference: `operation_id` is shown only when `reference` is missing or
    // empty.
    for (const auto key : {u"reference", u"operation_id"}) {
        const QString text = receiptField(key);
        if (!text.isEmpty())
            return text;
    }
    return QStringLiteral("—");
}

// Clearing the pointer lets this be called repeatedly; deleteLater() leaves the timer alive until
// control is back in the event loop.
void ExchangeScreenState::cancelExpiry()
{
    if (expiryTimer_) {
        expiryTimer_->stop();
        expiryTimer_->deleteLater();
        expiryTimer_ = nullptr;
    }
}

void ExchangeScreenState::scheduleExpiry()
{
    cancelExpiry();
    const std::optional<QDateTime> at = parseInstant(quoteField(u"expires_at"));
    if (!at)
        return;
    // The timer only makes the view read expired() again. It fires 10 ms after the limit so that
    // the clock has passed it. The cap of 24 days is 2,073,600,000 ms, just under the int maximum
    // of 2,147,483,647.
    const qint64 left = clock_().msecsTo(*at);
    if (left < 0)
        return;
    expiryTimer_ = new QTimer(this);
    expiryTimer_->setSingleShot(true);
    // A timer holds an int of milliseconds; a quote never lives that long.
    expiryTimer_->setInterval(int(std::min<qint64>(left + 10, qint64(24) * 24 * 3600 * 1000)));
    connect(expiryTimer_, &QTimer::timeout, this, [this] { Q_EMIT changed(); });
    expiryTimer_->start();
}

void ExchangeScreenState::showKyc()
{
    if (!holders_.wallet || !holders_.wallet->kycException())
        return;
    // Message and data are read out before the wallet's exception is cleared. Clearing it keeps
    // the same refusal from being reported again by a later call.
    const QString message = holders_.wallet->kycException()->message();
    const std::optional<QJsonObject> data = holders_.wallet->kycException()->kycData();
    holders_.wallet->clearKycException();
    // Said once: by the step's outcome when it told the refusal.
    if (!message.isEmpty() && !outcome_->shown())
        error_ = message;
    if (data)
        Q_EMIT kycRefused(data->toVariantMap());
}

void ExchangeScreenState::prepare()
{
    // The coroutine starts at once and runs on after this task object is dropped, so the view gets
    // its result through changed() and not through a return value.
    QCoro::Task<> running = doPrepare();
    Q_UNUSED(running);
}

QCoro::Task<> ExchangeScreenState::doPrepare()
{
    // busy() includes an unverified confirmation: a new quote would overwrite the one needed to
    // verify it.
    if (preparing_ || busy())
        co_return;
    // Makes amountError() speak even if the field was never edited, so pressing the button on an
    // empty form explains itself.
    amountTouched_ = true;
    const std::optional<QString> amount = canonicalAmount(amountText_);
    if (!amount || currencyStepRefusal(amountText_, from_)) {
        Q_EMIT changed();
        co_return;
    }
    QPointer<ExchangeScreenState> self(this);
    const QString actor = session_.userId;
    // Takes a new generation, so any earlier request still waiting becomes stale.
    const qint64 generation = ++generation_;
    cancelExpiry();
    preparing_ = true;
    // The old quote is dropped before the request, so its rate cannot be confirmed while the new
    // one is on its way.
    quote_.reset();
    quoteKey_.reset();
    error_.reset();
    Q_EMIT changed();
    // Copies are needed because the user may swap the currencies during the wait; the reply is
    // checked against what was asked.
    const QString from = from_;
    const QString to = to_;
    std::optional<OrderedJson> reply;
    try {
        if (holders_.wallet) {
            QCoro::Task<std::optional<OrderedJson>> asking = holders_.wallet->exchangeQuoteExact(*amount, from, to);
            reply = co_await std::move(asking);
        }
    } catch (...) {
        // An exception is treated like a missing reply, so both end in the same error message
        // below.
        reply.reset();
    }
    // This check must come before any member is read, since the object may have been destroyed
    // during the wait.
    if (!self)
        co_return;
    if (!current(actor, generation)) {
        dependenciesChanged();
        co_return;
    }
    preparing_ = false;
    bool accepted = false;
    if (reply && reply->isObject()) {
        const OrderedJson &body = quoteBody(*reply);
        const QString id = jsonScalarText(body.find(u"quote_id"));
        // The quote has to echo the request exactly. "10,5" was sent as "10.5000", so an answer of
        // "10.5" is refused even though the value is equal.
        accepted = isQuoteId(id) && jsonScalarText(body.find(u"amount")) == *amount
            && jsonScalarText(body.find(u"from_currency")) == from && jsonScalarText(body.find(u"to_currency")) == to
            && parseInstant(jsonScalarText(body.find(u"expires_at")));
        if (accepted) {
            quote_ = body;
            // The key is derived from the quote id, so every attempt that uses it names the same
            // exchange.
            quoteKey_ = QStringLiteral("exchange-") + id;
            pinNotice_.reset();
            scheduleExpiry();
            // What the quote shows already refused (a total above the
            // balance, a frozen account) is said now, at its place.
            if (const std::optional<MoneyStepRefusal> refusal = paymentRefusalBeforePin(holders_, step())) {
                // The quote stays on screen with its figures, but canConfirm() now says no.
                quoteRefused_ = true;
                outcome_->tell(refusal->place, refusal->text, OperationFeedbackTone::Error);
            }
        }
    }
    if (!accepted) {
        const QString walletText = holders_.wallet ? holders_.wallet->errorText() : QString();
        error_ = walletText.isEmpty() ? QStringLiteral("Le devis est indisponible. Réessayez.") : walletText;
    }
    showKyc();
    Q_EMIT changed();
}

void ExchangeScreenState::confirm()
{
    QCoro::Task<> running = doConfirm();
    Q_UNUSED(running);
}

QCoro::Task<> ExchangeScreenState::doConfirm()
{
    if (confirming_ || preparing_ || !quote_ || outcome_->busy())
        co_return;
    // Expiry is checked only for a first attempt; verifying an earlier one must remain possible
    // after the quote has run out.
    if (!uncertain_ && expired()) {
        error_ = expiredText;
        Q_EMIT changed();
        co_return;
    }
    QPointer<ExchangeScreenState> self(this);
    const QString actor = session_.userId;
    // Unlike doPrepare(), this does not advance the counter: the confirmation belongs to the
    // generation of the quote it confirms.
    const qint64 generation = generation_;
    const QString quoteId = quoteField(u"quote_id");
    // quoteKey_ holds a value whenever quote_ does, though it may be an empty string after a
    // refused attempt. Id and key are copied because the members can be reset during the waits.
    const QString key = *quoteKey_;
    confirming_ = true;
    pinMissing_ = false;
    error_.reset();
    Q_EMIT changed();

    try {
        if (holders_.auth) {
            QCoro::Task<bool> checking = holders_.auth->refreshTransactionPinStatus();
            co_await std::move(checking);
        }
        if (!self)
            co_return;
        // Without an auth provider the PIN counts as missing, and the confirmation stops before
        // any review or write.
        const bool pinSet =
            holders_.auth && holders_.auth->transactionPinStatus() == AuthEnums::TransactionPinStatus::present;
        if (!current(actor, generation)) {
            dependenciesChanged();
            co_return;
        }
        if (!pinSet) {
            pinMissing_ = true;
            confirming_ = false;
            Q_EMIT changed();
            co_return;
        }
        // The shared road: its checks before the review (the balance
        // against the total with its fee, a frozen account, the quote still
        // valid), the review, the PIN, the one told outcome and the receipt.
        // A confirmation left to verify sends the same quote again under
        // its key: what it may have debited already is not checked again.
        MoneyStep step = this->step();
        if (!uncertain_) {
            paymentReadsBalance(step, holders_);
            step.quoteExpiresAt = quoteField(u"expires_at");
        }
        step.pinTitle = QStringLiteral("PIN de change");
        // After a refused PIN the card says why, in the service's words.
        step.pinNote = pinNotice_.value_or(QString());
        step.receiptTitle = QStringLiteral("Change");
        // The text is fixed now, because the step's clear callback drops the quote that
        // convertedText() reads.
        step.receiptLines = {{QStringLiteral("Montant reçu"), convertedText()}};
        // Leftovers of an earlier attempt are wiped, so that wrote_ staying false really means
        // this run sent nothing and got no answer.
        sent_.reset();
        sentFailure_.reset();
        sentOpen_ = false;
        wrote_ = false;
        step.send = [self, quoteId, key](QString pin) -> QCoro::Task<WriteOutcome> {
            if (!self || !self->holders_.wallet)
                co_return WriteOutcome::notConfirmed();
            const QPointer<WalletProvider> wallet = self->holders_.wallet;
            // The quote's own key, or none: the journal keys the attempt.
            const std::optional<QString> initialKey = key.isEmpty() ? std::nullopt : std::optional<QString>(key);
            QCoro::Task<std::optional<OrderedJson>> sending = wallet->confirmExchangeQuote(initialKey, pin, quoteId);
            pin.fill(u'0');
            const std::optional<OrderedJson> result = co_await std::move(sending);
            if (!self || !wallet)
                co_return WriteOutcome::notConfirmed();
            const std::optional<WalletException> failure = wallet->lastOperationException();
            // Not confirmed is the starting point: with neither an answer nor a recorded failure,
            // nobody can tell whether the debit took place.
            WriteOutcome outcome = WriteOutcome::notConfirmed();
            if (result)
                outcome = WriteOutcome::ofAnswer(*result);
            else if (failure)
                outcome = WriteOutcome::ofFailure(std::make_exception_ptr(*failure));
            self->wrote_ = true;
            self->sent_ = result;
            self->sentFailure_ = failure;
            // Looks in the journal for an intent of this very quote that has not reached a final
            // state. Finding one means that a refusal cannot yet be taken as the last word.
            if (!outcome.isApplied() && self->holders_.intents) {
                for (const FinancialIntent &intent : self->holders_.intents->intents()) {
                    if (intent.kind() == FinancialIntentKind::exchange
                        && intent.body().value(u"quote_id").toString() == quoteId
                        && !isFinalFinancialIntentState(intent.state())) {
                        self->sentOpen_ = true;
                        break;
                    }
                }
            }
            co_return outcome;
        };
        // Empties the form but leaves sent_ alone, since the receipt is taken from it once the run
        // has returned.
        step.clear = [self] {
            if (!self)
                return;
            self->cancelExpiry();
            self->quote_.reset();
            self->quoteKey_.reset();
            self->uncertain_ = false;
            self->pinNotice_.reset();
            self->amountText_.clear();
            self->amountTouched_ = false;
            Q_EMIT self->changed();
        };
        step.current = [self, actor, generation] { return self && self->current(actor, generation); };
        scriptPaymentStep(step, askPin_);
        QCoro::Task<MoneyStepOutcome::Result> running = outcome_->run(this, std::move(step));
        const MoneyStepOutcome::Result result = co_await std::move(running);
        if (!self)
            co_return;
        if (!current(actor, generation)) {
            dependenciesChanged();
            co_return;
        }
        using Result = MoneyStepOutcome::Result;
        if (result == Result::Applied) {
            receipt_ = sent_;
            // Done: the journal's entry is settled, the next exchange
            // starts from an empty form.
            const QString intentKey = receiptField(u"_client_intent_key");
            if (!intentKey.isEmpty() && holders_.intents) {
                QCoro::Task<void> acknowledging = holders_.intents->acknowledge(intentKey);
                co_await std::move(acknowledging);
                if (!self)
                    co_return;
            }
        } else if (result == Result::Refused && wrote_) {
            const std::optional<WalletException> failure = sentFailure_;
            static const QStringList unusable = {QStringLiteral("quote_expired"), QStringLiteral("quote_consumed"),
                                                 QStringLiteral("quote_not_found"), QStringLiteral("quote_mismatch"),
                                                 QStringLiteral("idempotency_conflict")};
            const std::optional<QString> code = failure ? failure->errorCode() : std::nullopt;
            const bool spent = code && unusable.contains(*code);
            // The open intent is tested first, so even a code that marks the quote as unusable
            // leads to verification while the journal still holds the attempt.
            if (sentOpen_) {
                // Open: the same quote is verified under its key.
                uncertain_ = true;
            } else if (spent) {
                quote_.reset();
                quoteKey_.reset();
                uncertain_ = false;
                cancelExpiry();
            } else if (failure) {
                // Refused before anything was done (a mistyped PIN, a short
                // balance): the form and the quote stay, and the corrected
                // attempt is a new intent of the journal, under a key of
                // its own, the refused one being settled.
                uncertain_ = false;
                // An empty string and not a reset, since the next confirmation dereferences this
                // value. There the empty key is turned into none, and the wallet is called without
                // an initial key.
                quoteKey_ = QString();
                const bool pinRefused = failure->statusCode() == std::optional<int>(403)
                    || (code && code->contains(u"pin", Qt::CaseInsensitive));
                // Kept for the title note of the next PIN request and dropped when a new quote is
                // accepted or the form is cleared.
                if (pinRefused)
                    pinNotice_ = outcome_->text();
            }
            showKyc();
        } else if (result == Result::NotConfirmed) {
            // From here busy() is true, so amount, currencies and new quotes are blocked, and the
            // confirm button offers verification with the same quote and key.
            uncertain_ = true;
            showKyc();
        }
    } catch (...) {
        if (self && current(actor, generation))
            error_ = QStringLiteral("Impossible de vérifier le PIN. Réessayez.");
    }
    // Also reached after a refusal or an exception, so the button is released as long as the
    // session that started the run is still the current one.
    if (self && current(actor, generation)) {
        confirming_ = false;
        Q_EMIT changed();
    }
}

void ExchangeScreenState::dismissPinMissing()
{
    if (!pinMissing_)
        return;
    pinMissing_ = false;
    Q_EMIT changed();
}

void ExchangeScreenState::startAnother()
{
    QCoro::Task<> running = doStartAnother();
    Q_UNUSED(running);
}

QCoro::Task<> ExchangeScreenState::doStartAnother()
{
    if (!receipt_)
        co_return;
    const QString key = receiptField(u"_client_intent_key");
    QPointer<ExchangeScreenState> self(this);
    try {
        if (!key.isEmpty() && holders_.intents) {
            // doConfirm() acknowledges the same key after a success; asking again here covers the
            // case where that call failed, as the receipt was already stored by then.
            QCoro::Task<void> acknowledging = holders_.intents->acknowledge(key);
            co_await std::move(acknowledging);
        }
    } catch (...) {
        // Left for the follow-up screen.
    }
    if (!self)
        co_return;
    // Runs after the wait whether or not the acknowledgement worked, so a journal problem does not
    // trap the user on the receipt. The currency pair is kept for the next exchange.
    invalidate();
    receipt_.reset();
    amountText_.clear();
    amountTouched_ = false;
    Q_EMIT changed();
}
