/*
 * Holds the loaded savings goal as JSON and derives from it what the page shows: its card,
 * schedule, dealer, movements and past runs. The getters compute on demand, and changed() tells
 * the page to read them again. load() opens a new generation in the guard, reads the goal, then
 * fetches the runs and the first page of movements side by side. Answers from an older generation
 * are discarded, so a slow reply can't overwrite newer data. The guard is given load() and
 * clearData() as callbacks, and it also supplies the session, busy and loading state that the
 * permission getters combine.
 */
#include "personal/savings/savings_goal_screen_state.h"

#include "foundation/accounts/money_accounts_provider.h"
#include "foundation/moneystep/money_step.h"
#include "foundation/moneystep/money_step_intent.h"
#include "widgets/page_told_outcome.h"
#include "foundation/auth/auth_provider.h"
#include "client/core/identifiers.h"
#include "client/core/wallet_exception.h"
#include "client/intents/financial_intent_kind.h"
#include "personal/savings/savings_dealer_dialogs.h"
#include "personal/savings/savings_form_state.h"
#include "personal/savings/savings_service.h"
#include "personal/savings/savings_texts.h"
#include "foundation/wallet/financial_intent_provider.h"
#include "foundation/wallet/wallet_provider.h"
#include "foundation/shell/exact_money.h"

using SavingsTexts::text;

namespace {

// Accepts the two ways a flag may be sent, true or the number 1. The number is compared by its
// text, so 1.0 does not count, nor does the string "1" or a missing field.
bool isTrueOrOne(const OrderedJson *value)
{
    if (!value)
        return false;
    if (value->isBool())
        return value->toBool();
    return value->isNumber() && value->numberText() == u"1";
}

} // namespace

SavingsGoalScreenState::SavingsGoalScreenState(QObject *parent)
    : SavingsGoalScreenState(SavingsContext::fromApp(), parent)
{
}

SavingsGoalScreenState::SavingsGoalScreenState(SavingsContext context, QObject *parent)
    : QObject(parent)
    , context_(std::move(context))
{
    // The callbacks capture the raw pointer, which holds because the guard is a child of this
    // object and is disposed of in the destructor.
    guard_ = new SavingsGuard([this] { return load(); }, [this] { clearData(); }, this);
    form_ = new SavingsFormState(this);
    form_->setAuth(context_.auth);
    outcome_ = new MoneyStepOutcome(this);
    outcome_->setContext(context_);
    // The getters also read the outcome and the guard, so their changes are passed on as changes
    // of this object.
    connect(outcome_, &MoneyStepOutcome::changed, this, &SavingsGoalScreenState::changed);
    dealerChoice_ = new SavingsDealerChoiceState(this);
    dealerChoice_->setAuth(context_.auth);
    connect(guard_, &SavingsGuard::changed, this, &SavingsGoalScreenState::changed);
    connect(guard_, &SavingsGuard::noticeRequested, this, &SavingsGoalScreenState::noticeRequested);
    // Attached last, so that whatever the guard starts from here finds the form, outcome and
    // dealer choice created and the signals connected.
    guard_->attach(context_.auth, context_.accounts);
}

SavingsGoalScreenState::~SavingsGoalScreenState()
{
    // The helpers are QObject children and are deleted after this body, so they can still be told
    // here to stop and to close what is open.
    guard_->dispose();
    form_->cancel();
    dealerChoice_->close();
}

void SavingsGoalScreenState::setGoalId(const QString &goalId)
{
    if (goalId_ == goalId)
        return;
    // Only the identifier changes. The goal shown stays until load() is called and has answered.
    goalId_ = goalId;
    Q_EMIT changed();
}

SavingsService &SavingsGoalScreenState::service()
{
    // Created on first use from the context's client, which must not be null by then; load() tests
    // it before coming here.
    if (!service_)
        service_ = std::make_unique<SavingsService>(*context_.client);
    return *service_;
}

// Drops what was loaded but keeps goalId_, so load() can fetch the same goal again. It emits
// nothing itself.
void SavingsGoalScreenState::clearData()
{
    goal_.reset();
    runs_.clear();
    movements_.clear();
    movementTotal_ = 0;
    loadingMore_ = false;
    staleNotice_.clear();
}

std::function<std::optional<bool>()> SavingsGoalScreenState::moneyCheck(qint64 generation, qint64 revision,
                                                                       const QString &sourceId)
{
    QPointer<SavingsGoalScreenState> self(this);
    // The session values are copied into the callback, which can thus outlive this call. It gives
    // a definite answer each time, and false once the page is gone.
    return [self, generation, revision, sourceId]() {
        return std::optional<bool>(self && self->guard_->moneyCurrent(generation, revision, sourceId));
    };
}

QString SavingsGoalScreenState::currency() const
{
    return goal_ ? text(*goal_, u"currency") : QString();
}

QString SavingsGoalScreenState::title() const
{
    const QString name = goal_ ? text(*goal_, u"name") : QString();
    // A goal without a name, or one not loaded yet, still gets a title for reviews and receipts.
    return name.isEmpty() ? QStringLiteral("Ma tirelire") : name;
}

QVariantMap SavingsGoalScreenState::card() const
{
    return goal_ ? SavingsTexts::goalCard(*goal_) : QVariantMap();
}

bool SavingsGoalScreenState::paid() const
{
    if (!goal_)
        return false;
    const OrderedJson *operation = goal_->find(u"paid_operation_id");
    const OrderedJson *payment = goal_->find(u"dealer_payment");
    // Either trace of a payment is enough: an operation identifier that isn't null, or a dealer
    // payment object. With paid_operation_id null and a dealer_payment object present, the goal
    // counts as paid.
    return (operation && !operation->isNull()) || (payment && payment->isObject());
}

bool SavingsGoalScreenState::canDeposit() const
{
    // Stricter than canAct(): a completed goal takes no more deposits but can still be withdrawn
    // from or paid out.
    return goal_ && guard_->available() && !guard_->busy() && !guard_->loading() && !paid()
        && text(*goal_, u"status") == u"active";
}

bool SavingsGoalScreenState::canAct() const
{
    if (!goal_ || !guard_->available() || guard_->busy() || guard_->loading() || paid())
        return false;
    const QString status = text(*goal_, u"status");
    return status == u"active" || status == u"completed";
}

bool SavingsGoalScreenState::canReload() const
{
    return guard_->available() && !guard_->busy() && !guard_->loading();
}

bool SavingsGoalScreenState::locked() const
{
    return goal_ && isTrueOrOne(goal_->find(u"is_locked"));
}

// Returns a copy, so an action can keep it across waits while load() replaces goal_. A null or
// non-object schedule counts as none.
std::optional<OrderedJson> SavingsGoalScreenState::schedule() const
{
    if (!goal_)
        return std::nullopt;
    const OrderedJson *value = goal_->find(u"schedule");
    if (!value || !value->isObject())
        return std::nullopt;
    return *value;
}

QString SavingsGoalScreenState::scheduleHeadline() const
{
    const std::optional<OrderedJson> s = schedule();
    if (!s)
        return QString();
    return SavingsTexts::money(s->value(u"amount"), currency()) + QStringLiteral(" · ")
        + SavingsTexts::frequencyLabel(text(*s, u"frequency"));
}

// Describes the schedule line by line: source account, state, rhythm, last result and, when it was
// blocked, what to do next.
QStringList SavingsGoalScreenState::scheduleLines() const
{
    const std::optional<OrderedJson> s = schedule();
    if (!s)
        return {};
    QStringList lines;
    const QString label = text(*s, u"source_account_label");
    lines.append(QStringLiteral("Compte source : ") + (label.isEmpty() ? QStringLiteral("Money personnel") : label));
    const QString number = ZorvaneAccountNumber::format(text(*s, u"source_account_number"));
    if (!number.isEmpty())
        lines.append(number);
    const QString status = text(*s, u"status");
    // Any status other than paused or completed is worded as active, with its next due date.
    if (status == u"paused")
        lines.append(QStringLiteral("En pause"));
    else if (status == u"completed")
        lines.append(QStringLiteral("Objectif atteint · programmation terminée"));
    else
        lines.append(QStringLiteral("Active · prochaine échéance le ") + SavingsTexts::date(s->value(u"next_run_at"))
                     + QStringLiteral(" (Kinshasa)"));
    const QString frequency = text(*s, u"frequency");
    if (frequency == u"weekly") {
        bool ok = false;
        // An unreadable weekday becomes 1, and the value is then held within 1 to 7: 0 gives 1 and
        // 9 gives 7.
        int weekday = text(*s, u"weekday").toInt(&ok);
        if (!ok)
            weekday = 1;
        lines.append(QStringLiteral("Chaque ") + SavingsTexts::weekdayName(qBound(1, weekday, 7)).toLower());
    } else if (frequency == u"monthly") {
        lines.append(QStringLiteral("Le ") + text(*s, u"month_day")
                     + QStringLiteral(" de chaque mois · dernier jour pour les mois plus courts"));
    }
    lines.append(SavingsTexts::runLabel(s->value(u"last_result"), s->value(u"last_result_code")));
    // The advice appears only when the pause follows a blocked run; a schedule paused by the
    // person shows no instruction.
    if (status == u"paused" && text(*s, u"last_result") == u"blocked") {
        lines.append(text(*s, u"last_result_code") == u"savings_custody_review_required"
                         ? QStringLiteral("Contactez l’assistance Zorvane avec la référence de la tirelire. Vous pourrez "
                                          "reprendre les versements après vérification.")
                         : QStringLiteral("Vérifiez votre compte source, puis reprenez les versements avec votre PIN."));
    }
    return lines;
}

bool SavingsGoalScreenState::showToggle() const
{
    const std::optional<OrderedJson> s = schedule();
    // A completed schedule has nothing left to pause or resume.
    return s && text(*s, u"status") != u"completed";
}

QString SavingsGoalScreenState::toggleText() const
{
    const std::optional<OrderedJson> s = schedule();
    return s && text(*s, u"status") == u"active" ? QStringLiteral("Mettre en pause") : QStringLiteral("Reprendre");
}

QString SavingsGoalScreenState::toggleIcon() const
{
    const std::optional<OrderedJson> s = schedule();
    const bool running = s && text(*s, u"status") == u"active";
    return running ? QStringLiteral("pause") : QStringLiteral("play_arrow");
}

bool SavingsGoalScreenState::isCar() const
{
    return goal_ && text(*goal_, u"category") == u"car";
}

bool SavingsGoalScreenState::hasDealer() const
{
    const OrderedJson *dealer = goal_ ? goal_->find(u"dealer") : nullptr;
    return dealer && dealer->isObject();
}

QString SavingsGoalScreenState::dealerName() const
{
    if (!hasDealer())
        return QStringLiteral("Découvrez les concessionnaires inscrits sur Zorvane.");
    // The goal can be dereferenced here because hasDealer() is true only with a goal loaded.
    return text(goal_->value(u"dealer"), u"business_name");
}

QString SavingsGoalScreenState::dealerCity() const
{
    return hasDealer() ? text(goal_->value(u"dealer"), u"city") : QString();
}

bool SavingsGoalScreenState::canPay() const
{
    // Through canAct() this also requires that the goal has not been paid yet, so the payment
    // isn't offered twice.
    return canAct() && goal_ && SavingsTexts::targetReached(*goal_);
}

bool SavingsGoalScreenState::hasDealerPayment() const
{
    const OrderedJson *payment = goal_ ? goal_->find(u"dealer_payment") : nullptr;
    return payment && payment->isObject();
}

QStringList SavingsGoalScreenState::dealerPaymentLines() const
{
    if (!hasDealerPayment())
        return {};
    const OrderedJson payment = goal_->value(u"dealer_payment");
    // The payment's amounts are shown in the goal's currency; none is read from the payment
    // itself.
    const QString c = currency();
    return {QStringLiteral("Paiement confirmé le ") + SavingsTexts::date(payment.value(u"paid_at")),
            SavingsTexts::money(payment.value(u"total_debited"), c) + QStringLiteral(" débités · ")
                + SavingsTexts::money(payment.value(u"net_settlement"), c)
                + QStringLiteral(" reçus par le concessionnaire"),
            QStringLiteral("Référence : ") + text(payment, u"operation_id")};
}

// Turns each movement into an icon, a title and a subtitle of several lines. The direction is
// looked at first, and contribution_type matters only for what is neither a payment nor a
// withdrawal.
QVariantList SavingsGoalScreenState::movements() const
{
    QVariantList rows;
    for (const OrderedJson &row : movements_) {
        const QString direction = text(row, u"direction");
        QString title;
        if (direction == u"dealer_payment")
            title = QStringLiteral("Paiement au concessionnaire");
        else if (direction == u"withdrawal")
            title = QStringLiteral("Retrait vers Money");
        else if (text(row, u"contribution_type") == u"recurring")
            title = QStringLiteral("Versement automatique");
        else
            title = QStringLiteral("Versement manuel");
        const QString rowCurrency = text(row, u"currency");
        // A deposit names the account the money came from, other directions the one it went to. A
        // row without a currency is shown in the goal's.
        QStringList lines{SavingsTexts::date(row.value(u"created_at")) + QStringLiteral(" (Kinshasa)"),
                          SavingsTexts::money(row.value(u"amount"), rowCurrency.isEmpty() ? currency() : rowCurrency),
                          text(row, direction == u"deposit" ? u"source_account_label" : u"destination_account_label")};
        const QString operation = SavingsTexts::shortReference(text(row, u"operation_id"));
        if (!operation.isEmpty())
            lines.append(QStringLiteral("Référence : ") + operation);
        rows.append(QVariantMap{{QStringLiteral("icon"), direction == u"deposit" ? QStringLiteral("south_west")
                                                                                  : QStringLiteral("north_east")},
                                {QStringLiteral("title"), title},
                                {QStringLiteral("subtitle"), lines.join(u'\n')}});
    }
    return rows;
}

bool SavingsGoalScreenState::canMore() const
{
    return !guard_->loading() && !guard_->busy() && !loadingMore_ && guard_->available();
}

QVariantList SavingsGoalScreenState::runs() const
{
    QVariantList rows;
    for (const OrderedJson &run : runs_) {
        const QString runCurrency = text(run, u"currency").isEmpty() ? currency() : text(run, u"currency");
        const bool completed = text(run, u"status") == u"completed";
        QString subtitle = QStringLiteral("Échéance du ") + SavingsTexts::date(run.value(u"due_at"))
            + QStringLiteral(" (Kinshasa)\n") + SavingsTexts::money(run.value(u"scheduled_amount"), runCurrency)
            + QStringLiteral(" prévus");
        // The planned amount is always given, the paid one only for a completed run: planned 50
        // and paid 30 read as "50 prévus · 30 versés", while another status stops after the
        // planned part.
        if (completed)
            subtitle += QStringLiteral(" · ") + SavingsTexts::money(run.value(u"amount"), runCurrency)
                + QStringLiteral(" versés");
        rows.append(QVariantMap{{QStringLiteral("completed"), completed},
                                {QStringLiteral("title"), SavingsTexts::runLabel(run.value(u"status"),
                                                                                 run.value(u"result_code"))},
                                {QStringLiteral("subtitle"), subtitle}});
    }
    return rows;
}

// Loads.

void SavingsGoalScreenState::reload()
{
    QCoro::Task<void> loading = load();
    Q_UNUSED(loading)
}

// Reads the goal first and the lists after it. If the goal fails, the lists are not requested and
// the error goes to the guard; if a list fails, its own error is set and the goal stays shown.
QCoro::Task<void> SavingsGoalScreenState::load()
{
    if (!guard_->available() || !context_.client)
        co_return;
    QPointer<SavingsGoalScreenState> self(this);
    // Taking a new generation makes earlier loads out of date, along with actions still waiting on
    // a form or PIN.
    const qint64 generation = guard_->nextGeneration();
    guard_->setLoading(true);
    guard_->setError(std::nullopt);
    runsError_.reset();
    movementsError_.reset();
    Q_EMIT changed();
    const QString actor = guard_->actorId();
    const QString goalId = goalId_;
    try {
        QCoro::Task<OrderedJson> reading = service().goal(actor, goalId);
        OrderedJson goal = co_await std::move(reading);
        if (!self || !guard_->current(generation))
            co_return;
        goal_ = std::move(goal);
        // The revision just read is the current one, so schedule changes blocked after a conflict
        // are allowed again.
        scheduleStale_ = false;
        Q_EMIT changed();
        // Both tasks start when called, so the two requests overlap, and awaiting them one after
        // the other only collects the ends. Each catches its own errors, so one failing doesn't
        // stop the other.
        QCoro::Task<void> runs = loadRuns(generation);
        QCoro::Task<void> firstPage = loadMovements(generation, false);
        co_await std::move(runs);
        co_await std::move(firstPage);
    } catch (...) {
        if (self && guard_->current(generation))
            guard_->setError(savingsError(std::current_exception()));
    }
    // Only the latest load lowers the flag. One that has been overtaken leaves it to its
    // successor, which is still running.
    if (self && guard_->current(generation))
        guard_->setLoading(false);
}

QCoro::Task<void> SavingsGoalScreenState::loadRuns(qint64 generation)
{
    QPointer<SavingsGoalScreenState> self(this);
    try {
        QCoro::Task<QList<OrderedJson>> reading = service().history(guard_->actorId(), goalId_);
        QList<OrderedJson> rows = co_await std::move(reading);
        if (self && guard_->current(generation)) {
            runs_ = std::move(rows);
            Q_EMIT changed();
        }
    } catch (...) {
        // The runs already held are kept; only the error beside them changes.
        if (self && guard_->current(generation)) {
            runsError_ = savingsError(std::current_exception());
            Q_EMIT changed();
        }
    }
}

void SavingsGoalScreenState::loadMore()
{
    if (!canMore())
        return;
    // Uses the current generation without taking a new one, since a further page adds to the
    // loaded goal and doesn't replace it.
    QCoro::Task<void> loading = loadMovements(guard_->generation(), true);
    Q_UNUSED(loading)
}

// Reads one page of movements. With more set the rows are appended to those held, otherwise they
// replace them.
QCoro::Task<void> SavingsGoalScreenState::loadMovements(qint64 generation, bool more)
{
    if (more && loadingMore_)
        co_return;
    QPointer<SavingsGoalScreenState> self(this);
    if (more) {
        loadingMore_ = true;
        Q_EMIT changed();
    }
    try {
        // The offset is the number of rows held: with 20 shown, the next page starts at 20, and a
        // first page at 0.
        const int offset = more ? int(movements_.size()) : 0;
        QCoro::Task<OrderedJson> reading = service().movements(guard_->actorId(), goalId_, offset);
        OrderedJson page = co_await std::move(reading);
        if (self && guard_->current(generation)) {
            const OrderedJson *list = page.find(u"contributions");
            // An answer without the list is treated as an error, so the rows already shown are
            // kept and not replaced by an empty list.
            if (!list || !list->isArray())
                throw WalletException(incompleteMovementsText);
            // The new list is built apart and stored in one move once it is complete.
            QList<OrderedJson> rows = more ? movements_ : QList<OrderedJson>();
            for (const OrderedJson &element : list->elements()) {
                if (element.isObject())
                    rows.append(element);
            }
            movements_ = std::move(rows);
            bool ok = false;
            const qint64 total = text(page, u"total").toLongLong(&ok);
            // When the total can't be read, the rows held stand for it: 20 rows and no total give
            // 20.
            movementTotal_ = ok ? total : movements_.size();
            movementsError_.reset();
            Q_EMIT changed();
        }
    } catch (...) {
        if (self && guard_->current(generation)) {
            movementsError_ = savingsError(std::current_exception());
            Q_EMIT changed();
        }
    }
    // Tests availability, not the generation, so that a reload started while a further page was
    // being read doesn't leave the flag set and canMore() false.
    if (self && guard_->available() && loadingMore_) {
        loadingMore_ = false;
        Q_EMIT changed();
    }
}

