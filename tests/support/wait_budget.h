#ifndef ZORVANE_TESTS_WAIT_BUDGET_H
#define ZORVANE_TESTS_WAIT_BUDGET_H

// (An include guard: the header also comes in through the test objects' precompiled
// header, which #pragma once does not see across.)
//
// The one scaling of the suite's waits. A test waits for a condition, never
// for a fixed time, and the budget it names is what a quiet machine needs
// with room to spare; a busy or slower machine gets that budget times the
// run's factor: ZORVANE_TEST_TIME_FACTOR, a whole number of at least 1 that
// scripts/test.sh, scripts/sanitize.sh and scripts/test-under-load.sh set
// from the machine's load and its processors (scripts/time-factor.sh), 2
// when unset (a test run by hand). ctest's time limit of each test and Qt
// Test's limit of one function grow by the same factor (tests/CMakeLists.txt).
//
// Every QTRY_* wait of QtTest (theirs of 5 s as well as those given a
// budget) takes its budget through waitBudget(), below; QTest::qWaitFor,
// QSignalSpy::wait and the tests' own poll loops name theirs as
// waitBudget(ms). The suite's scripts read the same factor.

#include <QtCore/QByteArray>
#include <QtCore/qglobal.h>
#include <QtTest/qtestcase.h>

#include <algorithm>
#include <climits>

#include <QCoreApplication>
#include <QEventLoop>

namespace zorvane::testing {

inline int waitFactor()
{
    static const int factor = [] {
        bool ok = false;
        const int given = qEnvironmentVariableIntValue("ZORVANE_TEST_TIME_FACTOR", &ok);
        return ok && given >= 1 ? std::min(given, 100) : 2;
    }();
    return factor;
}

// `ms` times the run's factor, in milliseconds (QTimer's and QTest's int).
constexpr int waitBudgetLimit = INT_MAX / 4;
inline int waitBudget(int ms)
{
    return int(std::clamp<qint64>(qint64(ms) * waitFactor(), 0, waitBudgetLimit));
}

// What the event loop holds now is done: posted events, deferred calls of
// QML (Qt.callLater) and zero timers, a few rounds deep. For a check that
// nothing happens meanwhile (the keys stay where they are), in place of a
// fixed sleep, which a busy machine outlasts.
inline void drainEvents()
{
    for (int round = 0; round < 5; ++round) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
}

} // namespace zorvane::testing

// QtTest's QTRY_* macros all wait through QTRY_IMPL: the same loop, with the
// budget scaled. (The step stays QtTest's: 50 ms, or a seventh of a budget
// under 350 ms.)
#undef QTRY_IMPL
#define QTRY_IMPL(expr, timeout)                                                                   \
    const int qt_test_timeoutValue = ::zorvane::testing::waitBudget(timeout);                      \
    const int qt_test_step = qt_test_timeoutValue < 350 ? qt_test_timeoutValue / 7 + 1 : 50;       \
    { QTRY_LOOP_IMPL(expr, qt_test_timeoutValue, qt_test_step) }                                   \
    QTRY_TIMEOUT_DEBUG_IMPL(expr, qt_test_timeoutValue, qt_test_step)

#endif // ZORVANE_TESTS_WAIT_BUDGET_H
