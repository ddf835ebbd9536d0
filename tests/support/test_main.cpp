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

static std::map<std::string, TestEntry> &entries()
{
    static std::map<std::string, TestEntry> registered;
    return registered;
}

bool registerTestEntry(const char *name, TestEntry entry)
{
    const bool added = entries().emplace(name, entry).second;
    if (!added) {
        std::fprintf(stderr, "test %s is registered twice\n", name);
        std::abort();
    }
    return true;
}
} // namespace zorvane::testing

int main(int argc, char **argv)
{
    const auto &entries = zorvane::testing::entries();
    const bool list = argc < 2 || std::strcmp(argv[1], "-l") == 0 || std::strcmp(argv[1], "--list") == 0;
    if (list) {
        std::printf("usage: %s <test class> [QTest arguments]\ntest classes:\n", argc > 0 ? argv[0] : "tests");
        for (const auto &[name, entry] : entries)
            std::printf("  %s\n", name.c_str());
        return argc < 2 ? 2 : 0;
    }
    const auto found = entries.find(argv[1]);
    if (found == entries.end()) {
        std::fprintf(stderr, "no test class %s here (-l lists them)\n", argv[1]);
        return 2;
    }
    // The class's own main() sees the program name and the QTest arguments.
    argv[1] = argv[0];
    return found->second(argc - 1, argv + 1);
}
