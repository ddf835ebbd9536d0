// Given to the compiler (-include) for every grouped test source (see
// zorvane_add_test in cmake/Zorvane.cmake). QTEST_MAIN defines main(); the
// test classes of one folder share one executable, so this turns that main()
// into a function registered under the test's name, ZORVANE_TEST_NAME. The
// executable's real main() (test_main.cpp) runs the class named by its first
// argument and gives QTest the rest.
//
// The macro is function-like on purpose: only `main(` is renamed, never a
// variable or member that happens to be called main. The header holds
// nothing but the macro, so the precompiled header that follows it on the
// command line is still used.
#pragma once

#define main(...)                                                                                  \
    static zorvaneTestEntry(__VA_ARGS__);                                                          \
    namespace zorvane::testing {                                                                   \
    bool registerTestEntry(const char *name, int (*entry)(int, char **));                          \
    }                                                                                              \
    [[maybe_unused]] static const bool zorvaneTestEntryRegistered =                                \
        ::zorvane::testing::registerTestEntry(ZORVANE_TEST_NAME, &zorvaneTestEntry);               \
    int static zorvaneTestEntry(__VA_ARGS__)
