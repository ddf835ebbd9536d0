#pragma once

// Gives memory back when the user is back on a top page (home, the sign-in
// or lock page) and has left it alone for a moment: the screens left behind
// no longer hold their objects, but the engine still keeps their compiled
// types, the script heap its garbage, and the allocator the freed pages.
// Then, in that order: a script collection, the deferred deletes it left
// (from the event loop), the component cache trimmed to what is in use, and (with glibc) the free
// heap pages returned to the system, the pages of the app library's
// code and constants dropped from the process, and the relocation tables of
// every library loaded. A screen opened again is compiled again
// from the library's ahead-of-time units, which costs a few milliseconds.
//
// The relief stops the interface for as long as it runs (tens of
// milliseconds, a few hundred after a long walk through heavy screens), so
// it waits for a pause: any press, key, wheel or pointer move starts the
// wait again. It runs once per arrival on a top page.

#include <cstddef>

class AppRouter;
class QQmlEngine;

class MemoryRelief
{
public:
    // How long a top page must be left alone before the relief runs.
    static constexpr int quietMs = 1500;

    // Watches `router` for as long as both it and `engine` live.
    static void watch(QQmlEngine *engine, AppRouter *router);
    // The relief itself, at once; the trimming runs from the event loop.
    static void relieve(QQmlEngine *engine);
    // Whether a relief is due on the page shown (its pause has begun) or
    // still under way.
    static bool pending();
    // Drops the pages of the read-only segments (code, constants, symbol
    // and relocation tables) of the library or program that holds this
    // code from the process (Linux): the start-up reads pages of all its
    // modules once (their registrations, the kernel maps 64 KB around each
    // page read), and they stay resident. They stay in the system's file
    // cache, and a page used again comes back at its next read. Never a
    // writable segment, nor under a debugger. Returns the bytes dropped.
    static std::size_t releaseReadOnlyPages();
    // Drops the pages of the relocation tables of every library and of the
    // program (Linux): the loader reads each table whole when it loads the
    // library (Qt Widgets' alone is 0.6 MB) and never again once every
    // address is bound; a call table stays where functions are bound at
    // their first call. They stay in the system's file cache (the tables
    // are read-only, never written). Returns the bytes dropped.
    static std::size_t releaseRelocationTables();
    // How many reliefs have completed in this process (for tests).
    static int completed();
};
