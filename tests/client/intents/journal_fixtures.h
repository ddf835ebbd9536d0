#pragma once

#include "client/core/identifiers.h"
#include "client/core/wallet_exception.h"
#include "client/intents/financial_intent.h"
#include "client/intents/financial_intent_journal.h"
#include "support/task_runner.h"

#include <QCoroTask>
#include <QDateTime>

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <vector>

// Runs a task to its end from a test; rethrows its failure. (QCoro::waitFor
// never returns when the task throws.) A write of a thousand records to the
// real keyring shares its one daemon with the whole suite: it is given up
// to 100 s, inside QtTest's 120 s for the test function.
template<typename T>
T runSync(QCoro::Task<T> task)
{
    return runTask(std::move(task), 100000);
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
