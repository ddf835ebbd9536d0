#pragma once

// Runs a coroutine to its end from a test, spinning the event loop, and
// hands back its result or rethrows its exception. QCoro 0.8's waitFor()
// never returns when the awaited task throws, so tests use this instead.

#include "support/wait_budget.h"

#include <QCoreApplication>
#include <QCoroTask>
#include <QDeadlineTimer>

#include <exception>
#include <optional>
#include <stdexcept>
#include <type_traits>

namespace task_runner_detail {

template<typename T>
struct Slot {
    std::optional<T> value;
    std::exception_ptr error;
    bool done = false;
};

template<>
struct Slot<void> {
    std::exception_ptr error;
    bool done = false;
};

template<typename T>
QCoro::Task<void> drive(QCoro::Task<T> task, Slot<T> *slot)
{
    try {
        if constexpr (std::is_void_v<T>)
            co_await std::move(task);
        else
            slot->value.emplace(co_await std::move(task));
    } catch (...) {
        slot->error = std::current_exception();
    }
    slot->done = true;
}

} // namespace task_runner_detail

template<typename T>
T runTask(QCoro::Task<T> task, int timeoutMs = 30000)
{
    task_runner_detail::Slot<T> slot;
    QCoro::Task<void> driver = task_runner_detail::drive(std::move(task), &slot);
    QDeadlineTimer deadline(zorvane::testing::waitBudget(timeoutMs));
    while (!slot.done && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
    if (!slot.done)
        throw std::runtime_error("task did not finish in time");
    if (slot.error)
        std::rethrow_exception(slot.error);
    if constexpr (!std::is_void_v<T>)
        return std::move(*slot.value);
}
