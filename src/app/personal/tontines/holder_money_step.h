#pragma once

// What the group pages add to a money step sent through a state holder:
// the holder's write under the PIN, read as the client library read its
// answer (the holder's last outcome), and the scripted PIN of a test that
// stands for the review and the PIN card.

#include "foundation/moneystep/money_step.h"

#include <QCoroTask>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>
#include <utility>

namespace HolderMoneyStep {

// `call` under the PIN, then the holder's lastOutcome() (not confirmed
// when the holder went away meanwhile); an applied answer that says
// nothing of itself (no message of the service) is told in the page's
// `appliedText`.
template <class Holder>
MoneyStep::Send send(QPointer<Holder> holder, std::function<QCoro::Task<bool>(QString pin)> call,
                     QString appliedText = QString())
{
    return [holder, call, appliedText](QString pin) -> QCoro::Task<WriteOutcome> {
        if (!holder || !call)
            co_return WriteOutcome::notConfirmed();
        QCoro::Task<bool> calling = call(std::move(pin));
        co_await std::move(calling);
        if (!holder)
            co_return WriteOutcome::notConfirmed();
        const WriteOutcome outcome = holder->lastOutcome();
        const bool plain = outcome.text().isEmpty() || outcome.text() == WriteOutcome::appliedText();
        if (outcome.kind() == WriteOutcome::Kind::Applied && plain && !appliedText.isEmpty()) {
            const WriteOutcome named = WriteOutcome::applied(outcome.answer(), appliedText);
            co_return named;
        }
        co_return outcome;
    };
}

// The PIN a test scripts under a title.
using PinAsk = std::function<QCoro::Task<std::optional<QString>>(QString title)>;

// With a scripted PIN, the review is taken as read and the script types
// the PIN; without one, the shared dialogs ask.
void script(MoneyStep &step, PinAsk ask);

// Runs `step` in `outcome` for the page `where`, scripted with `ask` when
// a test gives one (see script).
QCoro::Task<MoneyStepOutcome::Result> run(MoneyStepOutcome *outcome, QObject *where, MoneyStep step, PinAsk ask);

} // namespace HolderMoneyStep
