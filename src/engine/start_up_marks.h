// Start-up marks for the benchmark (scripts/bench.sh): when the environment
// names a file in ZORVANE_START_UP_MARKS, each call appends one line
// "<mark> <CLOCK_MONOTONIC nanoseconds>" to it, so that the benchmark can
// split the time from the process start to the first frame into its
// phases. Without the variable a call reads the environment once and does
// nothing else. No Qt here: the runner marks its main() before Qt exists.
#pragma once

#if defined(__unix__)
#include <cstdio>
#include <cstdlib>
#include <ctime>
#endif

namespace start_up_marks {

inline void mark(const char *name)
{
#if defined(__unix__)
    static const char *const file = std::getenv("ZORVANE_START_UP_MARKS");
    if (!file || !*file)
        return;
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    if (std::FILE *out = std::fopen(file, "a")) {
        std::fprintf(out, "%s %lld\n", name, static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec);
        std::fclose(out);
    }
#else
    (void)name;
#endif
}

} // namespace start_up_marks
