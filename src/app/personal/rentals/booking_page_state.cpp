/*
 * Drives the loading and payments of a booking page and drops answers that belong to an earlier
 * session or load. scope_ records the session, and generation_ rises with each load, session move
 * and leave(), so a load that resumes late finds one of them changed and leaves the page's flags
 * alone. A payment starts in openPayment(), which sets busy_, and passes through its quote and
 * balance to runPaymentStep(), which calls settle() at the end. A session move clears the page and
 * loads again if somebody is signed in.
 */
#include "personal/rentals/booking_page_state.h"

#include "foundation/auth/auth_provider.h"
#include "client/core/http_client.h"
#include "foundation/wallet/financial_intent_feedback.h"
#include "foundation/wallet/financial_intent_provider.h"
#include "foundation/wallet/wallet_provider.h"
#include "foundation/shell/exact_money.h"
#include "client/core/wallet_exception.h"
#include "foundation/moneystep/money_step_intent.h"
#include "personal/rentals/booking_rules.h"
#include "widgets/operation_feedback_host.h"
#include "widgets/operation_feedback_notice.h"

#include <QTimer>

#include <cmath>

BookingPageState::BookingPageState(BookingContext context, SessionStamp stamp, QString failureText, QObject *parent)
    : QObject(parent)
    , context_(std::move(context))
    , stamp_(stamp)
    , failureText_(std::move(failureText))
{
    review_ = new BookingReviewState(this);
    review_->watch(context_.auth, SIGNAL(changed()));
    review_->watch(context_.accounts, SIGNAL(changed()));
    if (context_.auth)
        connect(context_.auth, &AuthProvider::changed, this, &BookingPageState::sessionMoved);
    // Sign-in changes are watched for both kinds of page; the client's epoch matters only to pages
    // stamped with it.
    if (stamp_ == SessionStamp::clientEpoch && context_.client)
        connect(context_.client, &HttpClient::sessionEpochChanged, this, &BookingPageState::sessionMoved);
    scope_ = captureScope();
    // The first load waits for the event loop because loadPage() is pure virtual here and needs
    // the derived object fully built. An item id set before then is only stored, so the page does
    // not load twice.
    QTimer::singleShot(0, this, [this] {
        started_ = true;
        reload();
    });
}

void BookingPageState::leave()
{
    // Raising the generation makes the still() test of a waiting load false.
    ++generation_;
    review_->close();
}

void BookingPageState::setItemId(const QString &id)
{
    if (itemId_ == id)
        return;
    itemId_ = id;
    Q_EMIT changed();
    if (started_)
        reload();
}

std::optional<BookingPageState::Scope> BookingPageState::captureScope() const
{
    const AuthProvider *auth = context_.auth;
    const bool byEpoch = stamp_ == SessionStamp::clientEpoch;
    if (!auth || (byEpoch && !context_.client) || !auth->isAuthenticated() || auth->isLocked() || !auth->userId()
        || !auth->userType() || auth->userId()->isEmpty() || auth->userType()->isEmpty())
        return std::nullopt;
    return Scope{*auth->userId(), *auth->userType(),
                 byEpoch ? context_.client->sessionEpoch() : auth->sessionGeneration()};
}

bool BookingPageState::scopeCurrent() const
{
    // A page without a recorded scope is never current, even if nobody is signed in now either.
    const std::optional<Scope> now = captureScope();
    return scope_ && now && now->userId == scope_->userId && now->userType == scope_->userType
        && now->stamp == scope_->stamp;
}

void BookingPageState::sessionMoved()
{
    // Two cases change nothing: the same session, or no session before and none now. A sign-out
    // therefore clears the page once, and repeated notifications while signed out stop here.
    if (scopeCurrent() || (!scope_ && !captureScope()))
        return;
    // Another session: the page starts over.
    ++generation_;
    review_->close();
    clearPage();
    error_.reset();
    hasMore_ = false;
    busy_ = false;
    pinMissing_ = false;
    scope_ = captureScope();
    // Loading shows at once when a session exists, so the cleared page is not taken for an empty
    // result; without one, no load would ever lower the flag.
    loading_ = scope_.has_value();
    Q_EMIT changed();
    if (scope_ && started_)
        reload();
}

void BookingPageState::notice(const QString &text, int tone, const QString &key)
{
    Q_EMIT noticeRequested(text, tone, key);
}

void BookingPageState::reload()
{
    // A QCoro task starts at once and runs on after its handle is dropped; load() catches the
    // failures of the page's reading itself.
    QCoro::Task<void> loading = load(false);
    Q_UNUSED(loading)
}

void BookingPageState::loadMore()
{
    QCoro::Task<void> loading = load(true);
    Q_UNUSED(loading)
}

void BookingPageState::roleChosen()
{
    // The old role's "more" no longer applies to the cleared rows, and the reload's new generation
    // drops any answer still due for that role.
    hasMore_ = false;
    Q_EMIT changed();
    reload();
}

void BookingPageState::dismissPinMissing()
{
    if (!pinMissing_)
        return;
    pinMissing_ = false;
    Q_EMIT changed();
}

void BookingPageState::settle()
{
    if (!scopeCurrent())
        return;
    busy_ = false;
    Q_EMIT changed();
}

QCoro::Task<void> BookingPageState::load(bool append)
{
    // Loading more is refused during a load, but a full reload may overtake one: if load 4 is
    // waiting and a reload becomes 5, the answer to 4 fails still() and is dropped.
    if (!scopeCurrent() || (append && loading_))
        co_return;
    QPointer<BookingPageState> self(this);
    const qint64 generation = ++generation_;
    loading_ = true;
    error_.reset();
    Q_EMIT changed();
    const QString actor = scope_->userId;
    const std::function<bool()> still = [self, generation] {
        return self && self->scopeCurrent() && self->generation_ == generation;
    };
    try {
        QCoro::Task<void> reading = loadPage(append, actor, still);
        co_await std::move(reading);
    } catch (...) {
        if (still())
            error_ = BookingRules::failureText(std::current_exception(), failureText_);
    }
    // An overtaken load leaves loading_ alone, since the flag now belongs to the newer load.
    if (!still())
        co_return;
    loading_ = false;
    Q_EMIT changed();
}

std::optional<BookingPageState::Payment> BookingPageState::openPayment(const QString &accountText, const QString &pinText)
{
    QPointer<BookingPageState> self(this);
    // The scope must be current on entry, because scope_ is read here without a test.
    const QString actor = scope_->userId;
    const std::optional<BookingPaymentStart> start =
        BookingPaymentStart::open(context_, actor, [self] { return self && self->scopeCurrent(); });
    if (!start) {
        notice(accountText, OperationFeedbackTone::Warning);
        return std::nullopt;
    }
    // Any status other than present stops the payment, and pinMissing_ stays set until it is
    // dismissed or the session moves.
    if (!context_.auth || context_.auth->transactionPinStatus() != TransactionPinStatus::present) {
        pinMissing_ = true;
        Q_EMIT changed();
        notice(pinText, OperationFeedbackTone::Warning);
        return std::nullopt;
    }
    Payment payment;
    payment.actor = actor;
    payment.sourceId = start->sourceAccountId;
    payment.spending = start->spendingAccount;
    payment.current = start->current;
    payment.clock = [self] { return self ? self->context_.now() : QDateTime::currentDateTimeUtc(); };
    payment.intents = context_.intents;
    payment.wallet = context_.wallet;
    // Set only once every check has passed, so a refused start leaves nothing to undo; a payment
    // that is returned must end in settle().
    busy_ = true;
    Q_EMIT changed();
    return payment;
}

QString BookingPageState::shortfallText(const OrderedJson &spending, double balance, const QString &currency,
                                       const QString &total)
{
    // A label of "  Courses " is shown as "Courses"; one that is absent, blank or not text gives
    // the general name.
    const OrderedJson *label = spending.find(u"label");
    const QString name = label && label->isString() && !label->toString().trimmed().isEmpty()
                             ? label->toString().trimmed()
                             : QStringLiteral("Compte Zorvane");
    return QStringLiteral("Solde insuffisant sur « %1 » : %2 disponibles pour %3 à débiter.")
        .arg(name, financialMoneyText(QString::number(balance, 'f', 2), currency), financialMoneyText(total, currency));
}

QCoro::Task<void> BookingPageState::readBalance(QPointer<WalletProvider> wallet, QString currency)
{
    // Nothing is read when the wallet already has an exact balance in this currency.
    if (!wallet || wallet->exactBalanceFor(currency))
        co_return;
    try {
        QCoro::Task<void> reading = wallet->loadBalance(true);
        co_await std::move(reading);
    } catch (...) {
        // Unread: the service decides.
    }
}

void BookingPageState::balanceFacts(MoneyStep &step, const Payment &payment, const QString &currency,
                                    const QString &total)
{
    if (!payment.wallet)
        return;
    const std::optional<QString> available = payment.wallet->exactBalanceFor(currency);
    // With no exact balance the facts stay unset, and the step has no figure to compare.
    if (!available)
        return;
    // The fact keeps the exact text, while the double serves only the message, where 12.5 is
    // written with two decimals as 12.50 before formatting.
    step.facts.available = *available;
    step.facts.availableCurrency = currency;
    step.facts.shortBalanceText = shortfallText(payment.spending, payment.wallet->balanceFor(currency), currency, total);
}

void BookingPageState::preparePaymentStep(MoneyStep &step, const Payment &payment, const QDateTime &expiresAt,
                                          const QString &currency, const QString &total)
{
    // The end of validity is written in UTC: 14:00 at UTC+2 becomes 12:00:00.000Z.
    step.quoteExpiresAt = expiresAt.toUTC().toString(Qt::ISODateWithMs);
    step.clock = payment.clock;
    balanceFacts(step, payment, currency, total);
    if (context_.auth)
        step.receiptPayer = context_.auth->displayNameText();
    step.current = payment.current;
    QPointer<BookingPageState> self(this);
    step.reload = [self] {
        if (self)
            self->reload();
    };
    step.askReview = stepReview_;
    step.askPin = stepPin_;
}

MoneyStep::Send BookingPageState::paymentSend(FinancialIntentKind kind, const Payment &payment, OrderedJson body,
                                              OrderedJson presentation, QString doneText)
{
    const std::function<bool()> current = payment.current;
    // Wraps the plain yes or no in the optional form the provider's check takes; it always holds a
    // value.
    const FinancialIntentProvider::SessionCheck check = [current]() -> std::optional<bool> { return current(); };
    return intentMoneyStepSend(kind, payment.intents, payment.wallet, std::move(body), std::move(presentation), check,
                               current, [doneText](const OrderedJson &) { return doneText; });
}

QCoro::Task<void> BookingPageState::runPaymentStep(MoneyStepOutcome *outcome, std::optional<MoneyStep> step)
{
    QPointer<BookingPageState> self(this);
    if (step) {
        QCoro::Task<MoneyStepOutcome::Result> running = outcome->run(this, std::move(*step));
        co_await std::move(running);
    }
    // Also reached without a step, so a failed quote still frees the page. The page may have been
    // destroyed during the run, hence the test.
    if (self)
        settle();
}

void BookingPageState::quoteFailed(MoneyStepOutcome *outcome, const QString &name, std::exception_ptr failure) const
{
    try {
        // Sorts the failure by type: a stopped flow stays silent, a definitive one is refused
        // under the step's name, and the rest become a warning. The mismatch thrown by payQuoted()
        // comes through here too.
        std::rethrow_exception(failure);
    } catch (const Stopped &) {
        // Stopped: nothing more to say.
    } catch (...) {
        const QString text = BookingRules::failureText(failure, failureText_);
        if (BookingRules::definitive(failure))
            outcome->refuse(name, PageToldOutcome::Place::Action, text);
        else
            outcome->tell(PageToldOutcome::Place::Action, text, OperationFeedbackTone::Warning);
    }
}
