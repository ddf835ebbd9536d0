#pragma once

#include "client/core/identifiers.h"
#include "client/core/wallet_exception.h"
#include "client/intents/financial_intent.h"
#include "client/intents/financial_intent_journal.h"

#include <QCoroTask>
#include <QDateTime>

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <vector>

namespace detail {
// QCoro::waitFor never returns when the task throws: carry the failure out.
template<typename T>
struct Outcome {
    std::optional<T> value;
    std::exception_ptr error;
};
template<typename T>
QCoro::Task<Outcome<T>> caught(QCoro::Task<T> task)
{
    Outcome<T> outcome;
    try {
        outcome.value.emplace(co_await std::move(task));
    } catch (...) {
        outcome.error = std::current_exception();
    }
    co_return outcome;
}
inline QCoro::Task<Outcome<bool>> caughtVoid(QCoro::Task<void> task)
{
    Outcome<bool> outcome;
    try {
        co_await std::move(task);
        outcome.value = true;
    } catch (...) {
        outcome.error = std::current_exception();
    }
    co_return outcome;
}
} // namespace detail

// Waits for a task in a local event loop; rethrows its failure.
template<typename T>
T runSync(QCoro::Task<T> task)
{
    if constexpr (std::is_void_v<T>) {
        const detail::Outcome<bool> outcome = QCoro::waitFor(detail::caughtVoid(std::move(task)));
        if (outcome.error)
            std::rethrow_exception(outcome.error);
    } else {
        detail::Outcome<T> outcome = QCoro::waitFor(detail::caught(std::move(task)));
        if (outcome.error)
            std::rethrow_exception(outcome.error);
        return std::move(*outcome.value);
    }
}

// A clock that moves only when told.
class TestClock
{
public:
    explicit TestClock(QDateTime start = QDateTime(QDate(2026, 12, 1), QTime(10, 0), Qt::UTC))
        : now_(std::make_shared<QDateTime>(std::move(start)))
    {
    }
    FinancialIntentJournal::Clock clock() const
    {
        auto now = now_;
        return [now] { return *now; };
    }
    QDateTime now() const { return *now_; }
    void advanceDays(int days) { *now_ = now_->addDays(days); }
    void advanceSeconds(qint64 seconds) { *now_ = now_->addSecs(seconds); }

private:
    std::shared_ptr<QDateTime> now_;
};

// The outcome of a journal call that may throw: the WalletException's code
// and message, or nothing.
struct Refusal {
    bool thrown = false;
    bool pending = false; // a FinancialIntentPendingException
    QString code;
    QString message;
};
Refusal refusalOf(const std::function<void()> &action);

FinancialIntentScope testScope(const QString &actor = QStringLiteral("user-1"),
                               const QString &role = QStringLiteral("individual"),
                               std::optional<QString> account = QStringLiteral("acc-1"));
// A transfer body of `amount` to `phone`.
OrderedJson transferBody(const QString &amount, const QString &phone = QStringLiteral("+243810000001"));
OrderedJson parseJson(const QString &text);

// A stored record made directly, for documents built by the tests.
FinancialIntent makeIntent(const FinancialIntentScope &scope, int serial, const QDateTime &created,
                           FinancialIntentState state, bool acknowledged);
// The text of a journal document of that version holding those records and
// those archive references (JSON texts).
QString documentText(const std::vector<FinancialIntent> &intents, int version = 2,
                     const QStringList &archives = {});
