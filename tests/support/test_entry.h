// Ends the precompiled header of every grouped test object (see
// zorvane_add_test in cmake/Zorvane.cmake). QTEST_MAIN defines main(); the
// test classes of one folder share one executable, so this turns that main()
// into a function registered under its source file. The executable's real
// main() (test_main.cpp) runs the class named by its first argument and gives
// QTest the rest.
//
// The macro is function-like on purpose: only `main(` is renamed, never a
// variable or member that happens to be called main.
#pragma once

#define main(...)                                                                                  \
    static zorvaneTestEntry(__VA_ARGS__);                                                          \
    namespace zorvane::testing {                                                                   \
    bool registerTestEntry(const char *sourceFile, int (*entry)(int, char **));                    \
    }                                                                                              \
    [[maybe_unused]] static const bool zorvaneTestEntryRegistered =                                \
        ::zorvane::testing::registerTestEntry(__FILE__, &zorvaneTestEntry);                        \
    int static zorvaneTestEntry(__VA_ARGS__)
