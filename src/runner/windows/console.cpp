#include "console.h"

#include "engine/embedding.h"

#include <windows.h>

#include <cstdio>
#include <io.h>
#include <iostream>

namespace {

bool hasStream(DWORD which)
{
    HANDLE handle = GetStdHandle(which);
    return handle && handle != INVALID_HANDLE_VALUE && GetFileType(handle) != FILE_TYPE_UNKNOWN;
}

} // namespace

void attachConsoleForDebugging()
{
    if (!AllocConsole())
        return;
    FILE *stream = nullptr;
    freopen_s(&stream, "CONOUT$", "w", stdout);
    if (freopen_s(&stream, "CONOUT$", "w", stderr) != 0)
        _dup2(_fileno(stdout), 2);
    std::ios::sync_with_stdio();
    embedding::resyncOutputStreams();
}

void reopenStandardStreams()
{
    // A GUI program inherits no standard streams from a console it attached
    // to later; redirected streams (a pipe, a file) are kept as they are.
    FILE *stream = nullptr;
    if (GetConsoleWindow() && !hasStream(STD_OUTPUT_HANDLE))
        freopen_s(&stream, "CONOUT$", "w", stdout);
    if (GetConsoleWindow() && !hasStream(STD_ERROR_HANDLE))
        freopen_s(&stream, "CONOUT$", "w", stderr);
}
