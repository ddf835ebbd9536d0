#pragma once

// A source check's findings against its test's list of allowed ones, both
// named by a key that survives edits around them: what was found and is not
// listed (with where it stands), and what is listed and no longer found (a
// stale entry would let a new use take its place).

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

struct AllowListFinding {
    QString key;
    QString place; // "file:line …", for the failure's message
};

struct AllowListDifference {
    QStringList unlisted;
    QStringList stale;
};

inline AllowListDifference compareWithAllowList(const QList<AllowListFinding> &found, const QSet<QString> &listed)
{
    AllowListDifference out;
    QSet<QString> seen;
    for (const AllowListFinding &f : found) {
        seen.insert(f.key);
        if (!listed.contains(f.key))
            out.unlisted << f.place;
    }
    for (const QString &key : listed) {
        if (!seen.contains(key))
            out.stale << key;
    }
    out.stale.sort();
    return out;
}
