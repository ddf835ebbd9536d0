#pragma once

// The entries of a workspace's menus (root's tool catalog), each declared
// by the module that holds its screen: a module lists
// its entries in the file workspace_entries.json of its own resources,
//
//   {"entries": [{"workspace": "root", "label": "Trésorerie Zorvane",
//                 "route": "/company-treasury", "icon": "account_balance_wallet",
//                 "category": "Finance et comptes", "order": 9,
//                 "description": "Apports de la société et fonds disponibles."}]}
//
// and the menus show, in order, those whose route opens a screen that some
// module holds. No shared list: a screen that lands brings its entry.

#include <QList>
#include <QString>
#include <QStringList>

struct WorkspaceEntry {
    QString workspace;
    QString label;
    QString route;
    QString icon;
    QString category;
    QString description;
    int order = 0;
    // The module whose file declared it.
    QString module;
    bool operator==(const WorkspaceEntry &) const = default;
};

namespace WorkspaceEntries {

// The entries declared in `json` (a module's file) for `module`, sorted;
// what cannot be read goes to `problems`, one line each.
QList<WorkspaceEntry> read(const QByteArray &json, const QString &module, QStringList *problems);
// Every module's entries, read once, by workspace, order and label.
const QList<WorkspaceEntry> &declared();
// The entries of `workspace` whose route opens a screen now.
QList<WorkspaceEntry> opening(const QString &workspace);
// Unreadable files or entries, and entries whose route opens nothing.
QStringList problems();

} // namespace WorkspaceEntries
