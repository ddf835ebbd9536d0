#pragma once

#include <string>
#include <vector>

// The UTF-8 text of a UTF-16 text, converted in the system's strict mode.
// None, an empty text, and a text that is not valid UTF-16 (a lone
// surrogate) all give the empty text.
std::string toUtf8(const wchar_t *text);

// Splits a command line the way the shell does and converts every argument
// after the first (the program path) with toUtf8. Empty when it cannot be
// split.
std::vector<std::string> splitCommandLine(const wchar_t *commandLine);

// The process's own arguments, program path excluded.
std::vector<std::string> commandLineArguments();
