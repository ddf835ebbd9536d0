#pragma once

// Opens a console of its own for a program started under a debugger, and
// points the standard streams at it.
void attachConsoleForDebugging();

// After attaching to the parent's console: points the standard streams at it
// when they have nowhere else to go.
void reopenStandardStreams();
