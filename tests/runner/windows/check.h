/*
 * Failures add up in one counter, are printed to the error output as they happen, and become the
 * exit code when main() returns the result of checkSummary().
 */
#pragma once

// A small test harness for the cross-built checks (no Qt on that toolchain):
// CHECK records a failure with its place and goes on; main() returns the
// number of failures.

#include <cstdio>
#include <string>

// The static inside an inline function gives one counter for the whole program, even when several
// source files include this header.
inline int &checkFailures()
{
    static int failures = 0;
    return failures;
}

inline void checkFailed(const char *file, int line, const std::string &what)
{
    ++checkFailures();
    std::fprintf(stderr, "FAIL %s:%d: %s\n", file, line, what.c_str());
}

// The do/while wrapper makes the macro a single statement, so it can follow an if without braces.
#define CHECK(condition)                                                                                       \
    do {                                                                                                       \
        if (!(condition))                                                                                      \
            checkFailed(__FILE__, __LINE__, #condition);                                                       \
    } while (false)

// Converting the name to std::string first lets + join it to the literal.
#define CHECK_CASE(condition, name)                                                                            \
    do {                                                                                                       \
        if (!(condition))                                                                                      \
            checkFailed(__FILE__, __LINE__, std::string(name) + ": " #condition);                              \
    } while (false)

// Returns 1 for any number of failures.
inline int checkSummary(const char *suite)
{
    std::printf("%s: %s (%d failure%s)\n", suite, checkFailures() ? "FAILED" : "passed", checkFailures(),
                checkFailures() == 1 ? "" : "s");
    return checkFailures() ? 1 : 0;
}
