// Moves the wall clock of a process, and of every process it starts, by
// ZORVANE_CLOCK_OFFSET_SECONDS; preloaded by scripts/shifted-clock.sh.
//
// Only the wall clock moves (CLOCK_REALTIME and its coarse form,
// gettimeofday, time): the monotonic clocks, timers, sleeps and timed waits
// stay as they are. Debian's libfaketime also rewrites the deadlines of
// condition variables, which made Qt's thread pool end and start a thread
// for every task (2 500 threads in one test) and cut timed waits short.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdlib.h>
#include <sys/time.h>
#include <time.h>

typedef int (*clock_gettime_fn)(clockid_t, struct timespec *);
typedef int (*gettimeofday_fn)(struct timeval *, void *);

static clock_gettime_fn real_clock_gettime;
static gettimeofday_fn real_gettimeofday;
static long long offset_seconds;

__attribute__((constructor)) static void clock_shift_init(void)
{
    real_clock_gettime = (clock_gettime_fn)dlsym(RTLD_NEXT, "clock_gettime");
    real_gettimeofday = (gettimeofday_fn)dlsym(RTLD_NEXT, "gettimeofday");
    const char *text = getenv("ZORVANE_CLOCK_OFFSET_SECONDS");
    offset_seconds = text ? strtoll(text, NULL, 10) : 0;
}

static int is_wall_clock(clockid_t id)
{
    return id == CLOCK_REALTIME || id == CLOCK_REALTIME_COARSE;
}

int clock_gettime(clockid_t id, struct timespec *time)
{
    // A call from another library's constructor may come before ours.
    if (!real_clock_gettime)
        clock_shift_init();
    const int result = real_clock_gettime(id, time);
    if (result == 0 && is_wall_clock(id))
        time->tv_sec += (time_t)offset_seconds;
    return result;
}

int gettimeofday(struct timeval *time, void *zone)
{
    if (!real_gettimeofday)
        clock_shift_init();
    const int result = real_gettimeofday(time, zone);
    if (result == 0)
        time->tv_sec += (time_t)offset_seconds;
    return result;
}

time_t time(time_t *out)
{
    struct timespec now;
    if (clock_gettime(CLOCK_REALTIME, &now) != 0)
        return (time_t)-1;
    if (out)
        *out = now.tv_sec;
    return now.tv_sec;
}
