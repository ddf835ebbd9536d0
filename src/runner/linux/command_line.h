#pragma once

#include <string>
#include <vector>

// The UTF-8 text of one argument as the system passed it (bytes in the
// locale's encoding). None, and an argument that is not valid in that
// encoding, give the empty text.
std::string argumentToUtf8(const char *argument);

// Every argument after the program path, converted with argumentToUtf8.
std::vector<std::string> commandLineArguments(int argc, char **argv);
