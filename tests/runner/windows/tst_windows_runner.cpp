// The Windows runner under Wine: argument splitting and strict UTF-8
// conversion, DPI scaling, the theme decision, and the program itself with
// the stand-in engine (arguments passed on, plug-ins in order, the window's
// place, size and title, exit codes).

#include "check.h"

#include "command_line.h"
#include "graphics_choice.h"
#include "runner/common/system_theme.h"
#include "runner/common/window_geometry.h"

#include <windows.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

namespace {

// Two lowercase digits per byte, high half first: 0xc3 gives "c3".
std::string hex(const std::string &bytes)
{
    static const char digits[] = "0123456789abcdef";
    std::string out;
    // The unsigned type matters: as a signed char, a byte from 0x80 up would be negative and index
    // outside `digits`.
    for (unsigned char byte : bytes) {
        out.push_back(digits[byte >> 4]);
        out.push_back(digits[byte & 15]);
    }
    return out;
}

// Null and empty input both give an empty string. One lone surrogate empties the whole result: the
// 'a' and 'b' around it are lost too.
void testToUtf8()
{
    struct Case {
        const char *name;
        const wchar_t *input;
        std::string expected;
    };
    const wchar_t loneHigh[] = {L'a', 0xD83D, L'b', 0};
    const wchar_t loneLow[] = {0xDE00, 0};
    // The pair stands for U+1F600, which takes the four UTF-8 bytes f0 9f 98 80.
    const wchar_t emoji[] = {0xD83D, 0xDE00, 0};
    const Case cases[] = {
        {"none", nullptr, ""},
        {"empty", L"", ""},
        {"ascii", L"zorvane", "zorvane"},
        {"accent", L"\u00e9t\u00e9", "\xc3\xa9t\xc3\xa9"},
        {"emoji", emoji, "\xf0\x9f\x98\x80"},
        {"lone high surrogate", loneHigh, ""},
        {"lone low surrogate", loneLow, ""},
    };
    for (const Case &c : cases)
        CHECK_CASE(toUtf8(c.input) == c.expected, c.name);
}

// The first item, the program's path, is left out of each result, quoted or not.
void testSplitCommandLine()
{
    struct Case {
        const char *name;
        const wchar_t *commandLine;
        std::vector<std::string> expected;
    };
    // Reads as "z", "ok", a lone surrogate with 'x', then "end". The bad argument becomes an empty
    // string instead of vanishing, so "end" keeps its position.
    const wchar_t withLone[] = {L'z', L' ', L'o', L'k', L' ', 0xDC00, L'x', L' ', L'e', L'n', L'd', 0};
    const Case cases[] = {
        {"program only", L"C:\\Zorvane\\zorvane.exe", {}},
        {"quoted path skipped", L"\"C:\\Program Files\\Zorvane\\zorvane.exe\"", {}},
        {"quoted space and plain", L"zorvane.exe \"un argument\" simple", {"un argument", "simple"}},
        {"non-ascii", L"zorvane.exe \u00e9 \U0001F600", {"\xc3\xa9", "\xf0\x9f\x98\x80"}},
        {"empty quoted argument stays", L"zorvane.exe \"\" x", {"", "x"}},
        {"invalid utf-16 becomes empty", withLone, {"ok", "", "end"}},
        {"link", L"zorvane.exe zorvane://pot/join?code=a%20b", {"zorvane://pot/join?code=a%20b"}},
    };
    for (const Case &c : cases)
        CHECK_CASE(splitCommandLine(c.commandLine) == c.expected, c.name);
    CHECK(splitCommandLine(nullptr).empty());
}

void testScaling()
{
    struct Case {
        unsigned dpi;
        PixelRect expected;
    };
    // The scale is the DPI over 96 and fractions are cut off: 168 gives 1.75, so 10 becomes 17.5
    // and then 17, while 1280 becomes 2240. A DPI of 0 counts as 96.
    const Case cases[] = {
        {96, {10, 10, 1280, 720}}, {144, {15, 15, 1920, 1080}}, {120, {12, 12, 1600, 900}},
        {168, {17, 17, 2240, 1260}}, {0, {10, 10, 1280, 720}},
    };
    for (const Case &c : cases)
        CHECK_CASE(scaledWindowRect({10, 10}, {1280, 720}, scaleForDpi(c.dpi)) == c.expected,
                   "dpi " + std::to_string(c.dpi));
}

// Zero asks for a dark title bar and any other number for a light one, 7 included. Without a value
// there is no decision, which is not the same as light.
void testTheme()
{
    CHECK(darkTitleBarForAppsUseLightTheme(0u) == std::optional<bool>(true));
    CHECK(darkTitleBarForAppsUseLightTheme(1u) == std::optional<bool>(false));
    CHECK(darkTitleBarForAppsUseLightTheme(7u) == std::optional<bool>(false));
    CHECK(!darkTitleBarForAppsUseLightTheme(std::nullopt).has_value());
}

// The renderer choice made before the engine starts: a renderer the user
// chose is kept, and asking DXGI for the adapters works under Wine too.
void testSceneGraph()
{
    // Set through the C runtime, whose own copy of the environment is what _wgetenv reads;
    // SetEnvironmentVariableW would not update that copy.
    CHECK(_wputenv_s(L"QT_QUICK_BACKEND", L"opengl") == 0);
    CHECK(!chooseSceneGraph());
    const wchar_t *kept = _wgetenv(L"QT_QUICK_BACKEND");
    CHECK(kept && std::wstring(kept) == L"opengl");
    // An empty value removes the variable, so the next call finds no choice made.
    CHECK(_wputenv_s(L"QT_QUICK_BACKEND", L"") == 0);
    const std::optional<std::vector<GraphicsAdapter>> adapters = graphicsAdapters();
    CHECK(adapters.has_value());
    const bool software = chooseSceneGraph();
    const wchar_t *chosen = _wgetenv(L"QT_QUICK_BACKEND");
    // Either answer may be right, depending on the adapters of the machine. What must hold is that
    // the return value, the variable and the rule applied to the same adapters agree.
    CHECK(software == (chosen && std::wstring(chosen) == L"software"));
    CHECK(software == prefersSoftwareSceneGraph(adapters, SceneGraphEnvironment{}));
    // Removed again because the program started later inherits this process's environment.
    CHECK(_wputenv_s(L"QT_QUICK_BACKEND", L"") == 0);
}

// Cuts at the last slash of either kind. Without one, find_last_of gives npos and the path comes
// back whole.
std::wstring folderOf(const std::wstring &path)
{
    return path.substr(0, path.find_last_of(L"\\/"));
}

std::wstring ownFolder()
{
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    return folderOf(path);
}

// The defaults are failing values: an exit code of 0xFFFFFFFF matches neither the 0 nor the 1
// expected, so a program that never started can't pass.
struct Run {
    DWORD exitCode = 0xFFFFFFFF;
    bool windowFound = false;
    bool windowVisible = false;
    RECT rect{};
    std::wstring title;
};

// Starts the program with `arguments` (the command line after its path) and,
// when a window is expected, waits for it to be shown, reads it and closes it.
Run runProgram(const std::wstring &folder, const std::wstring &arguments, bool expectWindow)
{
    Run run;
    // The quotes keep a folder with spaces in one piece. The string is not const because
    // CreateProcessW may write into its buffer.
    std::wstring commandLine = L"\"" + folder + L"\\zorvane.exe\" " + arguments;
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, folder.c_str(), &startup,
                        &process)) {
        checkFailed(__FILE__, __LINE__, "the program cannot be started");
        return run;
    }
    if (expectWindow) {
        // At most 200 turns of 50 ms, about 10 seconds. A window that exists but is still hidden
        // is looked up again on the next turn.
        for (int i = 0; i < 200 && !run.windowVisible; ++i) {
            // Searched by class alone, so a wrong title is reported by the caller's check and not
            // as a missing window.
            HWND window = FindWindowW(L"ZORVANE_RUNNER_WINDOW", nullptr);
            if (window) {
                run.windowFound = true;
                run.windowVisible = IsWindowVisible(window);
                if (run.windowVisible) {
                    GetWindowRect(window, &run.rect);
                    wchar_t title[64] = {};
                    GetWindowTextW(window, title, 64);
                    run.title = title;
                    // Asks the window to close as a user would, so that the exit code is the
                    // program's own.
                    PostMessageW(window, WM_CLOSE, 0, 0);
                }
            }
            if (!run.windowVisible)
                Sleep(50);
        }
    }
    if (WaitForSingleObject(process.hProcess, 20000) != WAIT_OBJECT_0) {
        checkFailed(__FILE__, __LINE__, "the program did not end");
        // Ends a stuck program with 99, which neither caller accepts.
        TerminateProcess(process.hProcess, 99);
        // TerminateProcess returns before the process is gone, and its files can't be deleted
        // until then.
        WaitForSingleObject(process.hProcess, 5000);
    }
    // Read after the wait, since a running process would give STILL_ACTIVE.
    GetExitCodeProcess(process.hProcess, &run.exitCode);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return run;
}

// A file that can't be opened gives an empty list, which the caller's comparison then reports. The
// path object lets the stream take a wide name.
std::vector<std::string> readLines(const std::wstring &path)
{
    std::vector<std::string> lines;
    std::ifstream file{std::filesystem::path(path)};
    for (std::string line; std::getline(file, line);)
        lines.push_back(line);
    return lines;
}

// Works on a copy of the program in a folder of its own, first without the app library and then
// with it. The order matters, as the first run relies on data\app.so not being there.
void testProgram()
{
    const std::wstring build = ownFolder();
    wchar_t temp[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, temp);
    const std::wstring folder = std::wstring(temp) + L"zorvane-runner-" + std::to_wstring(GetCurrentProcessId());
    CreateDirectoryW(folder.c_str(), nullptr);
    CHECK(CopyFileW((build + L"\\zorvane.exe").c_str(), (folder + L"\\zorvane.exe").c_str(), FALSE));

    // No data\app.so: exit code 1, no window, no crash.
    const Run missing = runProgram(folder, L"", false);
    CHECK(missing.exitCode == 1);

    // With an app library: the window opens, the arguments pass exactly.
    CreateDirectoryW((folder + L"\\data").c_str(), nullptr);
    // An empty file is enough for this run. It is opened without sharing, so the handle must be
    // closed before the program starts.
    HANDLE library = CreateFileW((folder + L"\\data\\app.so").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                 FILE_ATTRIBUTE_NORMAL, nullptr);
    CloseHandle(library);
    const std::wstring report = folder + L"\\report.txt";
    // The child gets this process's environment, since runProgram passes none of its own; the
    // variable is taken away again after the run.
    SetEnvironmentVariableW(L"ZORVANE_STAND_IN_OUTPUT", report.c_str());
    const Run opened = runProgram(folder, L"\"un argument avec espace\" \u00e9\U0001F600", true);
    SetEnvironmentVariableW(L"ZORVANE_STAND_IN_OUTPUT", nullptr);
    CHECK(opened.windowFound);
    CHECK(opened.windowVisible);
    CHECK(opened.title == L"Zorvane");
    // The unscaled place and size, which is what a display at 96 DPI gives.
    CHECK(opened.rect.left == 10 && opened.rect.top == 10);
    CHECK(opened.rect.right - opened.rect.left == 1280 && opened.rect.bottom - opened.rect.top == 720);
    CHECK(opened.exitCode == 0);

    // Arguments are compared as hex so that each byte counts: the second must be c3a9f09f9880. The
    // plug-in lines must also come in this order, since the lists are compared item by item.
    const std::vector<std::string> expected = {
        "arguments 2",
        "argument " + hex("un argument avec espace"),
        "argument " + hex("\xc3\xa9\xf0\x9f\x98\x80"),
        "plugin camera",
        "plugin file_selector",
        "plugin secure_storage",
        "plugin local_auth",
        "plugin printing",
        "plugin share",
        "plugin url_launcher",
    };
    const std::vector<std::string> lines = readLines(report);
    CHECK(lines == expected);
    if (lines != expected) {
        for (const std::string &line : lines)
            std::fprintf(stderr, "  report: %s\n", line.c_str());
    }

    // Files go before their folders, because RemoveDirectoryW only takes empty ones.
    DeleteFileW(report.c_str());
    DeleteFileW((folder + L"\\data\\app.so").c_str());
    RemoveDirectoryW((folder + L"\\data").c_str());
    DeleteFileW((folder + L"\\zorvane.exe").c_str());
    RemoveDirectoryW(folder.c_str());
}

} // namespace

int main(int argc, char **argv)
{
    testToUtf8();
    testSplitCommandLine();
    testScaling();
    testTheme();
    testSceneGraph();
    // The program run needs a display for Wine's windows.
    if (!(argc > 1 && std::string(argv[1]) == "--no-program"))
        testProgram();
    return checkSummary("tst_windows_runner");
}
