/*
 * Lets coroutines take turns by ticket number and wait for one-shot completions, with Qt signals
 * as the wake-up.
 */
#include "serial_chain.h"

#include <QCoroSignal>

SerialChain::SerialChain(QObject *parent)
    : QObject(parent)
{
}

QCoro::Task<void> SerialChain::run(Action action)
{
    const quint64 ticket = issued_++;
    // One signal wakes all waiters, so the loop sends back those whose ticket has not come up.
    while (running_ || ticket != nextTicket_)
        co_await qCoro(this, &SerialChain::advanced);
    running_ = true;
    std::exception_ptr failure;
    try {
        co_await action();
    } catch (...) {
        failure = std::current_exception();
    }
    running_ = false;
    ++nextTicket_;
    Q_EMIT advanced();
    if (failure)
        std::rethrow_exception(failure);
}

QCoro::Task<void> Completion::wait()
{
    if (!done_)
        co_await qCoro(this, &Completion::finished);
}
