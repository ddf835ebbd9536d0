/*
 * Builds the functions a money step runs when its write is a financial intent: the prepare that
 * reads a quote, the PIN request and the send. The send executes the intent, settles an applied or
 * held result and picks the words for success. A write that moves no money reuses that same send
 * with no wallet. The functions outlive the call that builds them, so they hold copies of what
 * they need, and `still` tells them after a wait whether the page still wants the result.
 */
#include "foundation/moneystep/money_step_intent.h"

#include "client/intents/financial_intent_kind.h"
#include "client/outcomes/write_outcome.h"
#include "foundation/moneystep/money_step_session.h"
#include "foundation/moneystep/money_review_state.h"
#include "foundation/wallet/wallet_provider.h"

MoneyStep::Send intentMoneyStepSend(FinancialIntentKind kind, QPointer<FinancialIntentProvider> intents,
                                    QPointer<WalletProvider> wallet, OrderedJson body, OrderedJson presentation,
                                    FinancialIntentProvider::SessionCheck check, std::function<bool()> still,
                                    std::function<QString(const OrderedJson &answer)> named,
                                    std::optional<QString> key)
{
    return [kind, intents, wallet, body, presentation, check, still, named, key](QString pin) -> QCoro::Task<WriteOutcome> {
        // The intents holder is a guarded pointer and may be gone by the time the PIN is typed;
        // the step is then refused before anything is sent.
        if (!intents)
            co_return WriteOutcome::refused(MoneyStepSession::connectionFailedText);
        QCoro::Task<OrderedJson> running = intents->execute(body, kind, std::move(pin), key, presentation, check);
        QCoro::Task<WriteOutcome> reading = WriteOutcome::of(std::move(running));
        const WriteOutcome outcome = co_await std::move(reading);
        // The intent's result is told by the page: it leaves the
        // follow-up once told.
        if (outcome.isApplied() || outcome.isHeld()) {
            QCoro::Task<bool> settling = settleMoneyResult(intents, wallet, outcome.answer(), still);
            co_await std::move(settling);
        }
        // The service's own words win: `named` is used only when the applied outcome has no text
        // or just the generic one.
        if (named && outcome.isApplied() && (outcome.text().isEmpty() || outcome.text() == WriteOutcome::appliedText())) {
            const WriteOutcome told = WriteOutcome::applied(outcome.answer(), named(outcome.answer()));
            co_return told;
        }
        co_return outcome;
    };
}

void intentWriteStep(MoneyStep &step, FinancialIntentKind kind, QPointer<FinancialIntentProvider> intents,
                     OrderedJson body, OrderedJson presentation, std::function<bool()> still, QString appliedText,
                     MoneyStepWriteFill completed)
{
    step.movesMoney = false;
    if (step.pinNote.isEmpty())
        step.pinNote = MoneyStepSession::pinSubtitle;
    // An empty `still` answers false here, not an empty optional, so the session check fails
    // instead of being left undecided.
    const FinancialIntentProvider::SessionCheck check = [still] { return std::optional<bool>(still && still()); };
    step.send = [kind, intents, body, presentation, check, still, appliedText,
                 completed](QString pin) -> QCoro::Task<WriteOutcome> {
        // Copies, because `completed` edits them: the captured body and presentation stay as
        // given, and each send starts from them afresh.
        OrderedJson sent = body;
        OrderedJson shown = presentation;
        if (completed)
            completed(sent, shown);
        // No money moves: no balance is read again.
        const MoneyStep::Send send = intentMoneyStepSend(kind, intents, QPointer<WalletProvider>(), sent, shown, check,
                                                         still, [appliedText](const OrderedJson &) { return appliedText; });
        QCoro::Task<WriteOutcome> sending = send(std::move(pin));
        const WriteOutcome outcome = co_await std::move(sending);
        co_return outcome;
    };
    step.appliedText = appliedText;
    // Moved only now, after the lambdas above took their copies; moved earlier, they would capture
    // an emptied function.
    step.current = std::move(still);
}

void closedFormMoneyStep(MoneyStep &step, std::function<bool()> still, std::function<void()> reload,
                         decltype(MoneyStep::askReview) review, decltype(MoneyStep::askPin) pin)
{
    step.clear = [] {};
    step.reload = std::move(reload);
    step.current = std::move(still);
    step.askReview = std::move(review);
    step.askPin = std::move(pin);
}

decltype(MoneyStep::askPin) moneyStepPinOf(MoneyStepPinAsk ask)
{
    // An empty ask has to give an empty function: a wrapper around it would look set to the step,
    // then throw when called.
    if (!ask)
        return {};
    return [ask](QObject *, QString title, QString subtitle, std::function<bool()>) -> QCoro::Task<std::optional<QString>> {
        QCoro::Task<std::optional<QString>> typed = ask(std::move(title), std::move(subtitle));
        const std::optional<QString> pin = co_await std::move(typed);
        co_return pin;
    };
}

WriteOutcome appliedWithRecord(const WriteOutcome &outcome, QStringView key)
{
    const OrderedJson *record = outcome.answer().find(key);
    if (!outcome.isApplied() || !record || !record->isObject())
        return outcome;
    OrderedJson told = outcome.answer();
    // The answer's own fields win over the record's: an answer with id A and a record with id B
    // and amount 5 becomes id A, amount 5, with the record still under its key.
    for (const OrderedJson::Member &member : record->members())
        if (!told.find(member.first))
            told.set(member.first, member.second);
    return WriteOutcome::applied(told, outcome.text());
}

QCoro::Task<std::optional<MoneyStepRefusal>> moneyStepQuote(QCoro::Task<OrderedJson> reading, OrderedJson &into)
{
    QString refusal;
    try {
        // `into` is a reference held across the wait, so the caller's variable must live until
        // this task ends. When the reading throws, it is left unassigned.
        into = co_await std::move(reading);
    } catch (...) {
        refusal = MoneyStepSession::failureText(std::current_exception());
    }
    if (refusal.isEmpty())
        co_return std::nullopt;
    // Named first: a braced value in a co_return is destroyed twice by
    // GCC 12.
    std::optional<MoneyStepRefusal> refused = MoneyStepRefusal();
    refused->text = refusal;
    co_return refused;
}

MoneyStep::Prepare quotedMoneyStep(std::function<QCoro::Task<OrderedJson>()> read, std::function<bool()> still,
                                   std::function<void(MoneyStep &step, const OrderedJson &quote)> fill)
{
    return [read, still, fill](MoneyStep &step) -> QCoro::Task<std::optional<MoneyStepRefusal>> {
        OrderedJson quote;
        QCoro::Task<std::optional<MoneyStepRefusal>> reading = moneyStepQuote(read(), quote);
        std::optional<MoneyStepRefusal> refused = co_await std::move(reading);
        // Tested before the refusal, so a page that has moved on is told nothing. An empty result
        // therefore does not prove that the step was filled. `still` must be set, as it is called
        // without a test.
        if (!still())
            co_return std::nullopt;
        if (refused)
            co_return refused;
        fill(step, quote);
        co_return std::nullopt;
    };
}
