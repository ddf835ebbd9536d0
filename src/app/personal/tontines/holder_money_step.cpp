#include "holder_money_step.h"

namespace HolderMoneyStep {

void script(MoneyStep &step, PinAsk ask)
{
    if (!ask)
        return;
    step.askReview = [](QObject *, OperationReview, QString) -> QCoro::Task<bool> { co_return true; };
    step.askPin = [ask](QObject *, QString title, QString, std::function<bool()>) -> QCoro::Task<std::optional<QString>> {
        QCoro::Task<std::optional<QString>> typed = ask(std::move(title));
        const std::optional<QString> pin = co_await std::move(typed);
        co_return pin;
    };
}

} // namespace HolderMoneyStep
