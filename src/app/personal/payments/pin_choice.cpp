#include "personal/payments/pin_choice.h"

#include "foundation/auth/auth_provider.h"

namespace {

PinChoice pinChoiceStopped(const QString &error)
{
    PinChoice choice;
    choice.error = error;
    return choice;
}

bool pinChoiceStillCurrent(const PinChoiceStep &step)
{
    return !step.stillCurrent || step.stillCurrent();
}

} // namespace

QCoro::Task<bool> pinStatusReadAgain(QPointer<AuthProvider> auth)
{
    if (!auth)
        co_return false;
    try {
        QCoro::Task<bool> refreshing = auth->refreshTransactionPinStatus();
        co_await std::move(refreshing);
    } catch (...) {
        co_return false;
    }
    co_return auth && auth->transactionPinStatus() != TransactionPinStatus::unknown;
}

QCoro::Task<PinChoice> choosePin(PinChoiceStep step)
{
    QPointer<AuthProvider> auth = step.auth;
    if (!auth) {
        PinChoice unread = pinChoiceStopped(pinStatusUnreadText);
        co_return unread;
    }
    if (auth->transactionPinStatus() == TransactionPinStatus::unknown) {
        if (step.reading)
            step.reading(true);
        QCoro::Task<bool> reading = pinStatusReadAgain(auth);
        const bool known = co_await std::move(reading);
        if (!step.owner) {
            PinChoice gone;
            co_return gone;
        }
        if (step.reading)
            step.reading(false);
        if (!known) {
            PinChoice unread = pinChoiceStopped(pinStatusUnreadText);
            co_return unread;
        }
        if (!pinChoiceStillCurrent(step)) {
            PinChoice moved;
            co_return moved;
        }
        if (!auth || auth->transactionPinStatus() == TransactionPinStatus::unknown) {
            PinChoice unread = pinChoiceStopped(pinStatusUnreadText);
            co_return unread;
        }
    }
    if (auth->transactionPinStatus() != TransactionPinStatus::present) {
        PinChoice without;
        without.way = PinChoice::Way::withoutPin;
        co_return without;
    }
    std::optional<QString> typed;
    if (step.ask) {
        try {
            QCoro::Task<std::optional<QString>> asking = step.ask(step.title, step.subtitle);
            typed = co_await std::move(asking);
        } catch (...) {
            typed.reset();
        }
    }
    if (!step.owner || !typed || !pinChoiceStillCurrent(step)) {
        if (typed)
            typed->fill(u'0');
        PinChoice cancelled;
        co_return cancelled;
    }
    PinChoice chosen;
    chosen.way = PinChoice::Way::withPin;
    chosen.pin = std::move(*typed);
    co_return chosen;
}
