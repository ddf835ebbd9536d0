#pragma once

// What each app module linked into the program holds, as the build wrote it
// beside the list of the modules' plugins: the module's resource folder
// (:/qt/qml/Zorvane/<folder>), its screens (the <Name>Screen.qml files at the
// top of that folder) and whether it declares workspace entries.
//
// Looking for a file in the resources costs a search of every resource tree
// the program registered (each module brings two): the shell reads this
// instead of trying every module's folder for the first page's screen.
// A program built without it (nothing published) and a screen it does not
// name are looked for in the resources as before.

#include <QString>
#include <QStringList>

#include <cstddef>
#include <optional>

namespace ModuleIndex {

struct Module {
    const char *folder;  // "Signin"
    const char *screens; // "LoginScreen LockScreen", space separated
    bool workspaceEntries;
};

// Called once, from the build's generated source, before main().
bool publish(const Module *modules, std::size_t count);

// The published modules' resource folders (":/qt/qml/Zorvane/Signin"), in
// name order; nothing when nothing was published.
std::optional<QStringList> folders();
// Those of them that hold `screen`, in the same order; nothing when nothing
// was published.
std::optional<QStringList> holders(const QString &screen);
// Those of them that declare workspace entries; nothing when nothing was
// published.
std::optional<QStringList> withWorkspaceEntries();
// The module folders of the resources themselves, in name order: a search
// of every resource tree, for a program built without the index.
QStringList resourceFolders();
// Where the index and the resources differ (a module folder, a screen or a
// workspace entries file that one has and the other lacks), one line each;
// none when nothing was published.
QStringList disagreements();

} // namespace ModuleIndex
