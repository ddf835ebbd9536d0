// Start-up from outside, on an X display of its own (run under xvfb-run):
// starts a program, times it until its first window is mapped (the program
// maps its window once its first frame is ready), reads its resident memory
// after it has stayed idle, then stops it. Runs the wallet program and the
// bare window alternately and prints the medians and their ratios.
//
//   bench_start_up --program bin/zorvane --bare bench_bare_window [--runs 5]
//                  [--idle 5] [--callgrind]
//
// With --callgrind, each program also runs once under callgrind until its
// window is mapped, and the instruction counts are compared.

#include <X11/Xlib.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>
#include <signal.h>
#include <spawn.h>
#include <string>
#include <sys/select.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char **environ;

namespace {

using Clock = std::chrono::steady_clock;

struct Run {
    double mappedSeconds = -1; // negative: never mapped
    long rssKb = -1;
};

long residentKb(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0)
            return std::strtol(line.c_str() + 6, nullptr, 10);
    }
    return -1;
}

pid_t start(const std::vector<std::string> &command)
{
    std::vector<char *> argv;
    for (const std::string &part : command)
        argv.push_back(const_cast<char *>(part.c_str()));
    argv.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) {
        std::fprintf(stderr, "cannot start %s: %s\n", argv[0], std::strerror(errno));
        return -1;
    }
    return pid;
}

void stop(pid_t pid)
{
    kill(pid, SIGTERM);
    for (int i = 0; i < 100; ++i) {
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid)
            return;
        usleep(50'000);
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
}

// Waits for the first top-level window mapped on the display.
bool waitForMap(Display *display, pid_t pid, double timeoutSeconds)
{
    const auto deadline = Clock::now() + std::chrono::duration<double>(timeoutSeconds);
    const int fd = ConnectionNumber(display);
    while (Clock::now() < deadline) {
        while (XPending(display)) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == MapNotify && !event.xmap.override_redirect)
                return true;
        }
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid)
            return false; // ended before showing anything
        fd_set readable;
        FD_ZERO(&readable);
        FD_SET(fd, &readable);
        timeval tick{0, 2000};
        select(fd + 1, &readable, nullptr, nullptr, &tick);
    }
    return false;
}

// One connection for the whole run: an X server resets when its last
// client leaves, and refuses connections meanwhile.
Display *display()
{
    static Display *const connection = [] {
        Display *opened = XOpenDisplay(nullptr);
        if (!opened) {
            std::fprintf(stderr, "no X display (run under xvfb-run)\n");
            std::exit(2);
        }
        XSelectInput(opened, DefaultRootWindow(opened), SubstructureNotifyMask);
        return opened;
    }();
    XSync(connection, True); // drops the events of earlier runs
    return connection;
}

Run measure(const std::vector<std::string> &command, double idleSeconds, double timeoutSeconds)
{
    Run run;
    Display *x = display();
    const auto started = Clock::now();
    const pid_t pid = start(command);
    if (pid > 0) {
        if (waitForMap(x, pid, timeoutSeconds)) {
            run.mappedSeconds = std::chrono::duration<double>(Clock::now() - started).count();
            usleep(static_cast<useconds_t>(idleSeconds * 1e6));
            run.rssKb = residentKb(pid);
        }
        stop(pid);
    }
    return run;
}

// Instructions until the window is mapped, under callgrind.
std::optional<double> instructions(const std::vector<std::string> &command, const std::string &folder)
{
    const std::string out = folder + "/callgrind.out";
    std::remove(out.c_str());
    std::vector<std::string> wrapped{"valgrind", "--tool=callgrind", "--quiet", "--callgrind-out-file=" + out};
    wrapped.insert(wrapped.end(), command.begin(), command.end());
    const pid_t pid = start(wrapped);
    const bool mapped = pid > 0 && waitForMap(display(), pid, 600);
    if (pid > 0) {
        // callgrind writes its counts when the program ends, also on SIGTERM.
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
    }
    if (!mapped)
        return std::nullopt;
    std::ifstream counts(out);
    std::string line;
    while (std::getline(counts, line)) {
        if (line.rfind("summary:", 0) == 0 || line.rfind("totals:", 0) == 0)
            return std::strtod(line.c_str() + line.find(':') + 1, nullptr);
    }
    return std::nullopt;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? -1 : values[values.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    std::string program;
    std::string bare;
    int runs = 5;
    double idle = 5;
    bool callgrind = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        auto next = [&] { return i + 1 < argc ? std::string(argv[++i]) : std::string(); };
        if (arg == "--program")
            program = next();
        else if (arg == "--bare")
            bare = next();
        else if (arg == "--runs")
            runs = std::max(1, std::atoi(next().c_str()));
        else if (arg == "--idle")
            idle = std::atof(next().c_str());
        else if (arg == "--callgrind")
            callgrind = true;
    }
    if (program.empty() || bare.empty()) {
        std::fprintf(stderr, "usage: %s --program <zorvane> --bare <bare window> [--runs n] [--idle s] [--callgrind]\n", argv[0]);
        return 2;
    }

    std::vector<double> programTimes, bareTimes, programRss, bareRss;
    for (int round = 0; round < runs; ++round) {
        // Alternate, so that a slow moment of the machine hits both.
        const Run p = measure({program}, idle, 60);
        const Run b = measure({bare}, idle, 60);
        if (p.mappedSeconds < 0 || b.mappedSeconds < 0) {
            std::fprintf(stderr, "round %d: a window never appeared (program %.3f s, bare %.3f s)\n", round + 1,
                         p.mappedSeconds, b.mappedSeconds);
            return 1;
        }
        programTimes.push_back(p.mappedSeconds);
        bareTimes.push_back(b.mappedSeconds);
        programRss.push_back(p.rssKb / 1024.0);
        bareRss.push_back(b.rssKb / 1024.0);
    }
    const double pt = median(programTimes), bt = median(bareTimes);
    const double pr = median(programRss), br = median(bareRss);
    std::printf("%-28s %12s %12s %8s\n", "start-up (median of runs)", "program", "bare window", "ratio");
    std::printf("%-28s %12.3f %12.3f %7.2fx\n", "first frame, s", pt, bt, pt / bt);
    std::printf("%-28s %12.1f %12.1f %7.2fx\n", "resident after idle, MB", pr, br, pr / br);
    if (callgrind) {
        char folder[] = "/tmp/zorvane-bench-XXXXXX";
        if (mkdtemp(folder)) {
            const auto pi = instructions({program}, folder);
            const auto bi = instructions({bare}, folder);
            if (pi && bi)
                std::printf("%-28s %12.0f %12.0f %7.2fx\n", "instructions (callgrind)", *pi, *bi, *pi / *bi);
            else
                std::printf("%-28s %12s\n", "instructions (callgrind)", "unavailable");
        }
    }
    std::printf("runs %d, idle %.1f s\n", runs, idle);
    return 0;
}
