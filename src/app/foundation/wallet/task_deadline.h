/*
 * Races a coroutine against a single-shot timer. awaitWithin hands the task to drive, which leaves
 * its value or exception in a shared State, and both drive and the timer wake the waiter through
 * one TaskDeadlineSignal. The waiter then reads finished to learn which came first.
 */
#pragma once

// Waiting for a task at most a given time. The task itself runs on to its
// end (a request cannot be taken back); only its answer is no longer
// awaited. A wait that runs out fails with WalletReadTimeout.

#include <QCoroSignal>
#include <QCoroTask>
#include <QObject>
#include <QTimer>

#include <chrono>
#include <exception>
#include <memory>
#include <optional>
#include <stdexcept>
#include <type_traits>

class WalletReadTimeout : public std::runtime_error
{
public:
    WalletReadTimeout()
        : std::runtime_error("wallet read timed out")
    {
    }
};

class TaskDeadlineSignal : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    bool settled = false;
    // Emits done at most once: after a timeout, the task's late end finds settled true and stays
    // silent.
    void settle()
    {
        if (settled)
            return;
        settled = true;
        Q_EMIT done();
    }

Q_SIGNALS:
    void done();
};

namespace task_deadline_detail {

template<typename T>
struct State {
    // bool replaces void, which std::optional cannot hold.
    std::optional<std::conditional_t<std::is_void_v<T>, bool, T>> value;
    std::exception_ptr error;
    bool finished = false;
    TaskDeadlineSignal signal;
};

template<typename T>
QCoro::Task<void> drive(QCoro::Task<T> task, std::shared_ptr<State<T>> state)
{
    try {
        if constexpr (std::is_void_v<T>) {
            co_await std::move(task);
            state->value.emplace(true);
        } else {
            state->value.emplace(co_await std::move(task));
        }
    } catch (...) {
        state->error = std::current_exception();
    }
    // Set before settle(), whose signal may resume the waiter at once and would otherwise look
    // like a timeout.
    state->finished = true;
    state->signal.settle();
}

} // namespace task_deadline_detail

template<typename T>
QCoro::Task<T> awaitWithin(QCoro::Task<T> task, std::chrono::milliseconds limit)
{
    // drive shares ownership, so a late result still has a place to land after the waiter has
    // thrown.
    auto state = std::make_shared<task_deadline_detail::State<T>>();
    QCoro::Task<void> driver = task_deadline_detail::drive<T>(std::move(task), state);
    Q_UNUSED(driver);
    // A task that ended without suspending has already emitted done; waiting now would hang, as
    // the timer's settle() would return early.
    if (!state->finished) {
        QTimer timer;
        timer.setSingleShot(true);
        TaskDeadlineSignal *signal = &state->signal;
        QObject::connect(&timer, &QTimer::timeout, signal, [signal] { signal->settle(); });
        timer.start(limit);
        co_await qCoro(signal, &TaskDeadlineSignal::done);
    }
    if (!state->finished)
        throw WalletReadTimeout();
    if (state->error)
        std::rethrow_exception(state->error);
    if constexpr (!std::is_void_v<T>)
        co_return std::move(*state->value);
}
