#pragma once

// A library of the program's data folder that is loaded only when a screen
// first needs what it holds (the QR codec and the camera, for example), so
// that the program does not map it and the libraries it needs at start-up.
// It is looked for beside this platform library, loaded once and never
// unloaded.

#include "platform_export.h"

#include <QString>

namespace OnDemandLibrary {

// The address of `entry` in the library `name` (its base name: "zorvane_qr_media"
// for data/libzorvane_qr_media.so), loading the library the first time;
// null when the library or the entry is missing, which is logged once per
// library.
ZORVANE_PLATFORM_EXPORT void *entry(const QString &name, const char *entry);

// What such a library's entry `Interface *entry(int version)` gives for
// `version` (null for a version it does not know), or null without it.
template<typename Interface>
Interface *instance(const char *name, const char *entryName, int version)
{
    using Entry = Interface *(*)(int);
    const auto found = reinterpret_cast<Entry>(entry(QString::fromLatin1(name), entryName));
    return found ? found(version) : nullptr;
}

} // namespace OnDemandLibrary

// The entry such a library defines: `Interface *name(int version)`, its one
// `Implementation` for `version`, null for any other.
#define ZORVANE_ON_DEMAND_ENTRY(name, Interface, Implementation, version)                                            \
    extern "C" Q_DECL_EXPORT Interface *name(int asked)                                                              \
    {                                                                                                                \
        if (asked != (version))                                                                                      \
            return nullptr;                                                                                          \
        static Implementation one;                                                                                   \
        return &one;                                                                                                 \
    }
