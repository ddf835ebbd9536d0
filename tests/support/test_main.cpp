// The one main() of a folder's test executable: runs the test class named by
// the first argument; the other arguments go to QTest unchanged, so
//   tests_app_payments tst_payments_qml someTestFunction -v2
// runs one function of one class. With no argument (or -l) it lists the
// classes it holds.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

namespace zorvane::testing {
using TestEntry = int (*)(int, char **);

// Generated per executable: {test name, source file name}, then {nullptr, nullptr}.
extern const char *const testSources[][2];

namespace {

std::map<std::string, TestEntry> &entries()
{
    static std::map<std::string, TestEntry> registered;
    return registered;
}

std::string fileName(const char *path)
{
    const char *slash = std::strrchr(path, '/');
    return slash ? slash + 1 : path;
}

} // namespace

bool registerTestEntry(const char *sourceFile, TestEntry entry)
{
    if (!entries().emplace(fileName(sourceFile), entry).second) {
        std::fprintf(stderr, "two test entries in files named %s\n", sourceFile);
        std::abort();
    }
    return true;
}

} // namespace zorvane::testing

int main(int argc, char **argv)
{
    using namespace zorvane::testing;
    const bool list = argc < 2 || std::strcmp(argv[1], "-l") == 0 || std::strcmp(argv[1], "--list") == 0;
    if (list) {
        std::printf("usage: %s <test class> [QTest arguments]\ntest classes:\n", argc > 0 ? argv[0] : "tests");
        for (int i = 0; testSources[i][0]; ++i)
            std::printf("  %s\n", testSources[i][0]);
        return argc < 2 ? 2 : 0;
    }
    for (int i = 0; testSources[i][0]; ++i) {
        if (std::strcmp(testSources[i][0], argv[1]) != 0)
            continue;
        const auto found = entries().find(testSources[i][1]);
        if (found == entries().end()) {
            std::fprintf(stderr, "test class %s: no entry from %s\n", argv[1], testSources[i][1]);
            return 2;
        }
        // The class's own main() sees the program name and the QTest arguments.
        argv[1] = argv[0];
        return found->second(argc - 1, argv + 1);
    }
    std::fprintf(stderr, "no test class %s here (-l lists them)\n", argv[1]);
    return 2;
}
