// Ends the precompiled header of every grouped test object (see
// zorvane_add_test in cmake/Zorvane.cmake). QTEST_MAIN defines main(); the
// test classes of one folder share one executable, so this turns that main()
// into a function registered under its source file. The executable's real
// main() (test_main.cpp) runs the class named by its first argument and gives
// QTest the rest.
//
// The macro is function-like on purpose: only `main(` is renamed, never a
// variable or member that happens to be called main. The test objects of a
// folder are compiled in batches (several test sources in one compiler run),
// so each entry's names carry a number of their own (__COUNTER__).
#pragma once

#define main(...) ZORVANE_TEST_ENTRY_NUMBERED(__COUNTER__, __VA_ARGS__)
#define ZORVANE_TEST_ENTRY_NUMBERED(n, ...) ZORVANE_TEST_ENTRY(n, __VA_ARGS__)
#define ZORVANE_TEST_ENTRY(n, ...)                                                                 \
    static zorvaneTestEntry##n(__VA_ARGS__);                                                       \
    namespace zorvane::testing {                                                                   \
    bool registerTestEntry(const char *sourceFile, int (*entry)(int, char **));                    \
    }                                                                                              \
    [[maybe_unused]] static const bool zorvaneTestEntryRegistered##n =                             \
        ::zorvane::testing::registerTestEntry(__FILE__, &zorvaneTestEntry##n);                     \
    int static zorvaneTestEntry##n(__VA_ARGS__)

// Every wait of QtTest's QTRY_* macros takes the run's budget (see
// wait_budget.h), in every test object of a folder.
#include "wait_budget.h"
