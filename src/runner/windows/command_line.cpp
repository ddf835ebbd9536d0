/*
 * Splits the process's command line and converts its arguments to UTF-8, each in two passes: one
 * to measure, one to write.
 */
#include "command_line.h"

#include <windows.h>
#include <shellapi.h>

std::string toUtf8(const wchar_t *text)
{
    if (!text || !*text)
        return {};
    // WC_ERR_INVALID_CHARS makes a lone surrogate fail with length 0 instead of being replaced; -1
    // reads up to the final zero.
    const int length = WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, text, -1, nullptr, 0, nullptr, nullptr);
    // The length counts the terminating zero, which the text does not keep.
    if (length <= 1)
        return {};
    std::string utf8(static_cast<std::size_t>(length - 1), '\0');
    // For "ab" the length is 3 and the string holds 2; the third byte, a zero, lands on the
    // string's own terminator.
    const int written = WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, text, -1, utf8.data(), length,
                                            nullptr, nullptr);
    if (written != length)
        return {};
    return utf8;
}

std::vector<std::string> splitCommandLine(const wchar_t *commandLine)
{
    std::vector<std::string> arguments;
    if (!commandLine)
        return arguments;
    int count = 0;
    wchar_t **split = CommandLineToArgvW(commandLine, &count);
    if (!split)
        return arguments;
    for (int i = 1; i < count; ++i)
        arguments.push_back(toUtf8(split[i]));
    // CommandLineToArgvW returns the array and its strings as one block, so a single LocalFree
    // releases everything.
    LocalFree(split);
    return arguments;
}

std::vector<std::string> commandLineArguments()
{
    return splitCommandLine(GetCommandLineW());
}
