#pragma once

#include <QCoroTask>
#include <QString>

#include <coroutine>
#include <exception>
#include <optional>
#include <type_traits>
#include <utility>
#include <variant>

// The presentation key of the operation that the running code belongs to.
// A screen names its own operation with `withOperationFeedbackKey`, so
// that the outcome the HTTP client publishes for it carries the key and the
// feedback host shows one notice per operation. The key never goes on the
// wire.
//
// C++ coroutines have no ambient context, so the key is a scoped value of
// the UI thread: set while code runs inside the operation, restored when it
// suspends. Code that awaits on the operation's behalf keeps the key for its
// continuation with `carry`. The HTTP client does this for every request
// with the key current when the request was created: the code awaiting the
// request resumes under that key, so a request it sends after the answer
// (a confirmation after a quote) still belongs to the operation.
class OperationFeedbackKey
{
public:
    static std::optional<QString> current();

    // The key of the notices of an intent: what a desk asks of one item
    // ("bank-deposit:<ticket or form fingerprint>", secrets left out). It
    // stays the same while the intent is open, so that the outcome of a
    // resend replaces the notice of the press whose result was not
    // confirmed; once an outcome settled it, the next press of the same
    // intent is a new operation with a key of its own. The key is not the
    // request's idempotency key.
    static QString forIntent(const QString &intent);
    // What an outcome published under `key` says of its intent: `settled`
    // (the service answered: done, held or refused) ends the intent, a
    // result not confirmed keeps it open, even after a settled one of the
    // same press.
    static void noteOutcome(const QString &key, bool settled);
    // Ends the intent at once (the desk read a definite answer itself).
    static void settleIntent(const QString &intent);

    // Sets the key for its lifetime, then restores the previous one.
    class Scope
    {
    public:
        explicit Scope(std::optional<QString> key);
        ~Scope();
        Scope(const Scope &) = delete;
        Scope &operator=(const Scope &) = delete;

    private:
        std::optional<QString> previous_;
    };

    // Runs `action` (returning a QCoro::Task) with `key` as the current key.
    // The action's synchronous start runs under the key; its continuations
    // run under it wherever they are resumed through `carry`.
    template <typename Action>
    static auto with(QString key, Action &&action) -> std::invoke_result_t<Action>
    {
        Scope scope(std::move(key));
        return std::forward<Action>(action)();
    }

    // Awaits `task` and resumes the awaiting coroutine with `key` as the
    // current key (by default the key current at the time of the call), until
    // that coroutine suspends again or ends.
    template <typename T>
    static auto carry(QCoro::Task<T> task, std::optional<QString> key = current());

private:
    template <typename T>
    class CarryAwaiter;
};

template <typename T>
class OperationFeedbackKey::CarryAwaiter
{
    using Stored = std::conditional_t<std::is_void_v<T>, std::monostate, T>;

    struct State {
        std::optional<Stored> value;
        std::exception_ptr error;
    };

public:
    CarryAwaiter(QCoro::Task<T> task, std::optional<QString> key)
        : task_(std::move(task))
        , key_(std::move(key))
    {
    }

    bool await_ready() const noexcept { return false; }

    void await_suspend(std::coroutine_handle<> awaiting)
    {
        // The runner owns the task from here; it resumes `awaiting` when the
        // task is done. Nothing of `this` is touched after the call.
        run(std::move(task_), key_, awaiting, &state_);
    }

    T await_resume()
    {
        if (state_.error)
            std::rethrow_exception(state_.error);
        if constexpr (!std::is_void_v<T>)
            return std::move(*state_.value);
    }

private:
    static QCoro::Task<> run(QCoro::Task<T> task, std::optional<QString> key, std::coroutine_handle<> awaiting,
                             State *state)
    {
        try {
            if constexpr (std::is_void_v<T>) {
                co_await std::move(task);
                state->value.emplace();
            } else {
                state->value.emplace(co_await std::move(task));
            }
        } catch (...) {
            state->error = std::current_exception();
        }
        Scope scope(std::move(key));
        awaiting.resume();
    }

    QCoro::Task<T> task_;
    std::optional<QString> key_;
    State state_;
};

template <typename T>
auto OperationFeedbackKey::carry(QCoro::Task<T> task, std::optional<QString> key)
{
    return CarryAwaiter<T>(std::move(task), std::move(key));
}
