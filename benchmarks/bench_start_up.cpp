// Start-up from outside, on an X display of its own (run under xvfb-run):
// starts a program, times it until its first window is mapped (the program
// maps its window once its first frame is ready), reads its resident memory
// after it has stayed idle, then stops it. Runs the wallet program and the
// bare window alternately and prints the medians and their ratios.
//
//   bench_start_up --program bin/zorvane --bare bench_bare_window [--runs 5]
//                  [--idle 5] [--callgrind] [--title "fresh user, sign-in page"]
//
// Both programs leave start-up marks (engine/start_up_marks.h) in a file the
// benchmark names; their medians split the time to the first frame into its
// phases: process start to main(), the application object, the engine and
// the first QML file, the first frame, and the window mapped.
//
// Both programs name the renderer their first frame was drawn with (a mark
// "renderer-<name>"): the benchmark prints it and gives no ratio when the
// two differ. After the idle time it also reads the process's
// /proc/<pid>/smaps and splits its resident memory by mapping (the app
// library, Qt's libraries, the other libraries, fonts, the heap, the script
// engine's reservations, its compiled code, window buffers), printed side
// by side.
//
// With --callgrind, each program also runs once under callgrind until its
// window is mapped, and the instruction counts are compared; without
// valgrind, or when a count cannot be read, it says so and exits non-zero.
// BENCH_CALLGRIND_KEEP=<folder> keeps each program's callgrind file there
// (named after the program), to be read with callgrind_annotate.
// Whatever fails (no display, a program that does not start, never shows a
// window or leaves no marks), it prints no ratio and exits non-zero.

#include <X11/Xlib.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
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

// The marks the programs leave, in order, and the phase each one ends.
const char *const markNames[] = {"main", "application", "first-qml", "first-frame"};
const char *const phaseNames[] = {"process start to main()", "application object", "engine, first QML file",
                                  "first frame", "mapped after first frame"};
constexpr int phaseCount = 5;

// Where the resident memory is, by the kind of mapping. Qt's script engine
// names its heap, its stacks and its compiled code (memfd "JSGCHeap",
// "JSVMStack", "JITCode"); an anonymous mapping's kind is read from its
// neighbours: glibc reserves a thread's malloc arena as 64 MiB aligned on
// 64 MiB, of which it makes only the used part writable, and a thread's
// stack has one inaccessible guard page below it.
enum Part {
    AppLibrary,
    OwnFiles,
    QtLibraries,
    OtherLibraries,
    Fonts,
    Buffers,
    MainHeap,
    MallocArenas,
    AnonymousMaps,
    ScriptReservations,
    ExecutableAnonymous,
    Stacks,
    OtherMaps,
    partCount
};
const char *const partNames[] = {"app library (data/app.so)",
                                 "program's own other files",
                                 "Qt libraries, plug-ins, QML",
                                 "other libraries",
                                 "fonts and font caches",
                                 "images, window buffers (shm)",
                                 "malloc main heap ([heap])",
                                 "malloc thread arenas",
                                 "other anonymous (malloc maps)",
                                 "script engine heap and stacks",
                                 "anonymous code (script JIT)",
                                 "thread and main stacks",
                                 "other mappings"};

struct Run {
    double mappedSeconds = -1; // negative: never mapped
    long rssKb = -1;
    std::vector<double> phases; // seconds, phaseCount of them when every mark was left
    std::string renderer;       // from its "renderer-<name>" mark
    std::vector<long> partsKb;  // partCount of them once read
};

double monotonicSeconds(Clock::time_point at)
{
    return std::chrono::duration<double>(at.time_since_epoch()).count();
}

// The phases of one run from its marks file: each phase ends at its mark,
// the first one starts when the process was spawned.
std::vector<double> readPhases(const std::string &file, double spawnedAt, double mappedAt)
{
    std::map<std::string, double> marks;
    std::ifstream in(file);
    std::string name;
    long long nanoseconds = 0;
    while (in >> name >> nanoseconds)
        marks.emplace(name, nanoseconds / 1e9); // the first of a name counts
    std::vector<double> phases;
    double from = spawnedAt;
    for (const char *mark : markNames) {
        const auto found = marks.find(mark);
        if (found == marks.end() || found->second < from)
            return {};
        phases.push_back(found->second - from);
        from = found->second;
    }
    phases.push_back(std::max(0.0, mappedAt - from));
    return phases;
}

std::string readRenderer(const std::string &file)
{
    std::ifstream in(file);
    std::string name;
    long long nanoseconds = 0;
    while (in >> name >> nanoseconds) {
        if (name.rfind("renderer-", 0) == 0)
            return name.substr(9);
    }
    return {};
}

bool endsWith(const std::string &text, const char *end)
{
    const size_t n = std::strlen(end);
    return text.size() >= n && text.compare(text.size() - n, n, end) == 0;
}

bool contains(const std::string &text, const char *part)
{
    return text.find(part) != std::string::npos;
}

struct Mapping {
    unsigned long from = 0, to = 0;
    std::string permissions, path;
    long rssKb = 0;
};

Part fileMappingPart(const std::string &path, const std::string &ownFolder)
{
    if (endsWith(path, "/data/app.so"))
        return AppLibrary;
    if (contains(path, "/fonts/") || contains(path, "fontconfig") || endsWith(path, ".ttf") ||
        endsWith(path, ".otf") || endsWith(path, ".ttc") || endsWith(path, ".pfb"))
        return Fonts;
    if (!ownFolder.empty() && path.rfind(ownFolder, 0) == 0)
        return OwnFiles;
    if (path.rfind("/memfd:JSGCHeap", 0) == 0 || path.rfind("/memfd:JSVMStack", 0) == 0)
        return ScriptReservations;
    if (path.rfind("/memfd:JIT", 0) == 0)
        return ExecutableAnonymous;
    if (contains(path, "/libQt6") || contains(path, "/qt6/"))
        return QtLibraries;
    if (contains(path, "/SYSV") || contains(path, "/dev/shm/") || path.rfind("/memfd:", 0) == 0 ||
        endsWith(path, ".png") || endsWith(path, ".svg") || endsWith(path, ".jpg"))
        return Buffers;
    if (contains(path, ".so"))
        return OtherLibraries;
    return OtherMaps;
}

bool inaccessible(const Mapping &mapping)
{
    return mapping.path.empty() && mapping.permissions.rfind("---", 0) == 0;
}

Part anonymousPart(const std::vector<Mapping> &mappings, size_t at)
{
    constexpr unsigned long arenaSize = 64UL << 20;
    const Mapping &m = mappings[at];
    if (m.permissions.size() > 2 && m.permissions[2] == 'x')
        return ExecutableAnonymous;
    if (m.from % arenaSize == 0) {
        const bool whole = m.to - m.from == arenaSize;
        const bool reserved = at + 1 < mappings.size() && inaccessible(mappings[at + 1]) &&
                              mappings[at + 1].from == m.to && mappings[at + 1].to == m.from + arenaSize;
        if (whole || reserved)
            return MallocArenas;
    }
    if (at > 0 && inaccessible(mappings[at - 1]) && mappings[at - 1].to == m.from &&
        mappings[at - 1].to - mappings[at - 1].from == 4096)
        return Stacks;
    return AnonymousMaps;
}

// Resident kB by part, from /proc/<pid>/smaps; empty when it cannot be read.
std::vector<long> residentParts(pid_t pid, const std::string &ownFolder)
{
    std::ifstream smaps("/proc/" + std::to_string(pid) + "/smaps");
    std::vector<Mapping> mappings;
    std::string line;
    while (std::getline(smaps, line)) {
        unsigned long from = 0, to = 0;
        char permissions[8] = {};
        int pathAt = 0;
        if (std::sscanf(line.c_str(), "%lx-%lx %7s %*s %*s %*s %n", &from, &to, permissions, &pathAt) >= 3 &&
            line.find(':') > line.find(' ')) {
            Mapping mapping{from, to, permissions, pathAt > 0 ? line.substr(static_cast<size_t>(pathAt)) : ""};
            mappings.push_back(std::move(mapping));
        } else if (line.rfind("Rss:", 0) == 0 && !mappings.empty()) {
            mappings.back().rssKb = std::strtol(line.c_str() + 4, nullptr, 10);
        }
    }
    if (mappings.empty())
        return {};
    std::vector<long> parts(partCount, 0);
    for (size_t i = 0; i < mappings.size(); ++i) {
        const Mapping &m = mappings[i];
        Part part = OtherMaps; // [vdso], [vvar], ...
        if (m.path.empty())
            part = anonymousPart(mappings, i);
        else if (m.path == "[heap]")
            part = MainHeap;
        else if (m.path == "[stack]")
            part = Stacks;
        else if (m.path[0] != '[')
            part = fileMappingPart(m.path, ownFolder);
        parts[part] += m.rssKb;
    }
    return parts;
}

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

std::string folderOf(const std::string &program)
{
    char resolved[PATH_MAX];
    if (!realpath(program.c_str(), resolved))
        return {};
    const std::string path = resolved;
    return path.substr(0, path.rfind('/') + 1);
}

Run measure(const std::vector<std::string> &command, double idleSeconds, double timeoutSeconds,
            const std::string &marksFile)
{
    Run run;
    Display *x = display();
    std::remove(marksFile.c_str());
    setenv("ZORVANE_START_UP_MARKS", marksFile.c_str(), 1);
    const auto started = Clock::now();
    const pid_t pid = start(command);
    unsetenv("ZORVANE_START_UP_MARKS");
    if (pid > 0) {
        if (waitForMap(x, pid, timeoutSeconds)) {
            const auto mapped = Clock::now();
            run.mappedSeconds = std::chrono::duration<double>(mapped - started).count();
            usleep(static_cast<useconds_t>(idleSeconds * 1e6));
            run.rssKb = residentKb(pid);
            run.partsKb = residentParts(pid, folderOf(command.front()));
            run.phases = readPhases(marksFile, monotonicSeconds(started), monotonicSeconds(mapped));
            run.renderer = readRenderer(marksFile);
        }
        stop(pid);
    }
    return run;
}

bool onPath(const char *program)
{
    const char *path = std::getenv("PATH");
    std::string folders = path ? path : "";
    size_t from = 0;
    while (from <= folders.size()) {
        const size_t to = std::min(folders.find(':', from), folders.size());
        const std::string candidate = folders.substr(from, to - from) + "/" + program;
        if (to > from && access(candidate.c_str(), X_OK) == 0)
            return true;
        from = to + 1;
    }
    return false;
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
    std::optional<double> count;
    std::ifstream counts(out);
    std::string line;
    while (!count && std::getline(counts, line)) {
        if (line.rfind("summary:", 0) == 0 || line.rfind("totals:", 0) == 0)
            count = std::strtod(line.c_str() + line.find(':') + 1, nullptr);
    }
    if (const char *keep = std::getenv("BENCH_CALLGRIND_KEEP"); keep && *keep) {
        const std::string &program = command.front();
        const std::string kept = std::string(keep) + "/" + program.substr(program.rfind('/') + 1) + ".callgrind";
        std::ifstream from(out, std::ios::binary);
        std::ofstream to(kept, std::ios::binary);
        if (from && to && (to << from.rdbuf()))
            std::fprintf(stderr, "callgrind counts kept in %s\n", kept.c_str());
        else
            std::fprintf(stderr, "callgrind counts could not be kept in %s\n", kept.c_str());
    }
    std::remove(out.c_str());
    return count;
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
    std::string title = "start-up (median of runs)";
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
        else if (arg == "--title")
            title = next();
    }
    if (program.empty() || bare.empty()) {
        std::fprintf(stderr, "usage: %s --program <zorvane> --bare <bare window> [--runs n] [--idle s] [--callgrind]\n", argv[0]);
        return 2;
    }

    if (callgrind && !onPath("valgrind")) {
        std::fprintf(stderr, "--callgrind: valgrind is not installed on this machine, no instruction count\n");
        return 3;
    }
    char folder[] = "/tmp/zorvane-bench-XXXXXX";
    if (!mkdtemp(folder)) {
        std::fprintf(stderr, "cannot make a temporary folder: %s\n", std::strerror(errno));
        return 1;
    }
    const std::string marksFile = std::string(folder) + "/marks.txt";

    std::vector<double> programTimes, bareTimes, programRss, bareRss;
    std::vector<std::vector<double>> programPhases(phaseCount), barePhases(phaseCount);
    std::vector<std::vector<double>> programParts(partCount), bareParts(partCount);
    std::string renderer;
    for (int round = 0; round < runs; ++round) {
        // Alternate, so that a slow moment of the machine hits both.
        const Run p = measure({program}, idle, 60, marksFile);
        const Run b = measure({bare}, idle, 60, marksFile);
        if (p.mappedSeconds < 0 || b.mappedSeconds < 0) {
            std::fprintf(stderr, "round %d: a window never appeared (program %.3f s, bare %.3f s)\n", round + 1,
                         p.mappedSeconds, b.mappedSeconds);
            return 1;
        }
        if (p.rssKb < 0 || b.rssKb < 0) {
            std::fprintf(stderr, "round %d: a program ended while idling\n", round + 1);
            return 1;
        }
        if (p.phases.size() != phaseCount || b.phases.size() != phaseCount) {
            std::fprintf(stderr, "round %d: the %s left no complete start-up marks\n", round + 1,
                         p.phases.size() != phaseCount ? "program" : "bare window");
            return 1;
        }
        if (p.renderer.empty() || p.renderer != b.renderer) {
            std::fprintf(stderr, "round %d: the program drew with the renderer \"%s\", the bare window with \"%s\": "
                         "no comparison\n", round + 1, p.renderer.c_str(), b.renderer.c_str());
            return 1;
        }
        if (p.partsKb.size() != partCount || b.partsKb.size() != partCount) {
            std::fprintf(stderr, "round %d: the %s's mappings could not be read\n", round + 1,
                         p.partsKb.size() != partCount ? "program" : "bare window");
            return 1;
        }
        renderer = p.renderer;
        for (int i = 0; i < partCount; ++i) {
            programParts[i].push_back(p.partsKb[i] / 1024.0);
            bareParts[i].push_back(b.partsKb[i] / 1024.0);
        }
        programTimes.push_back(p.mappedSeconds);
        bareTimes.push_back(b.mappedSeconds);
        programRss.push_back(p.rssKb / 1024.0);
        bareRss.push_back(b.rssKb / 1024.0);
        for (int i = 0; i < phaseCount; ++i) {
            programPhases[i].push_back(p.phases[i]);
            barePhases[i].push_back(b.phases[i]);
        }
    }
    std::optional<double> pi, bi;
    if (callgrind) {
        pi = instructions({program}, folder);
        bi = instructions({bare}, folder);
        if (!pi || !bi) {
            std::fprintf(stderr, "--callgrind: the %s gave no instruction count to its first frame\n",
                         !pi ? "program" : "bare window");
            return 1;
        }
    }
    const double pt = median(programTimes), bt = median(bareTimes);
    const double pr = median(programRss), br = median(bareRss);
    std::printf("%-32s %12s %12s %8s\n", title.c_str(), "program", "bare window", "ratio");
    std::printf("%-32s %12s %12s\n", "renderer (both)", renderer.c_str(), renderer.c_str());
    std::printf("%-32s %12.3f %12.3f %7.2fx\n", "first frame (window mapped), s", pt, bt, pt / bt);
    std::printf("%-32s %12.1f %12.1f %7.2fx\n", "resident after idle, MB", pr, br, pr / br);
    // The bare window maps its window before its first frame, the program
    // after it: the first frame itself is the sum of the first four phases.
    std::vector<double> programFrames, bareFrames;
    for (int round = 0; round < runs; ++round) {
        double p = 0, b = 0;
        for (int i = 0; i < phaseCount - 1; ++i) {
            p += programPhases[i][round];
            b += barePhases[i][round];
        }
        programFrames.push_back(p);
        bareFrames.push_back(b);
    }
    const double pf = median(programFrames), bf = median(bareFrames);
    std::printf("%-32s %12.3f %12.3f %7.2fx\n", "first frame (marks), s", pf, bf, pf / bf);
    for (int i = 0; i < phaseCount; ++i) {
        const double pp = median(programPhases[i]) * 1000, bp = median(barePhases[i]) * 1000;
        char ratio[16] = "-";
        if (bp > 0.05)
            std::snprintf(ratio, sizeof ratio, "%.2fx", pp / bp);
        std::printf("  %-30s %12.1f %12.1f %8s\n", (std::string(phaseNames[i]) + ", ms").c_str(), pp, bp, ratio);
    }
    std::printf("%-32s %12s %12s %8s\n", "resident by mapping, MB", "program", "bare window", "more");
    for (int i = 0; i < partCount; ++i) {
        const double pp = median(programParts[i]), bp = median(bareParts[i]);
        std::printf("  %-30s %12.1f %12.1f %+8.1f\n", partNames[i], pp, bp, pp - bp);
    }
    if (callgrind)
        std::printf("%-32s %12.0f %12.0f %7.2fx\n", "instructions to first frame", *pi, *bi, *pi / *bi);
    std::printf("runs %d, idle %.1f s\n", runs, idle);
    std::remove(marksFile.c_str());
    rmdir(folder);
    return 0;
}
