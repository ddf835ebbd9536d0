#pragma once

// What the walking tests count as a fault a person would see or feel: a
// QML warning (a polish or binding loop among them), an English text on a
// French screen, a raw value (a timestamp, an id, an amount as the
// service writes it), and a process that keeps a core busy once nothing happens.

#include <QString>
#include <QStringList>

#include <sys/types.h>

namespace screen_faults {

// A console message that says a QML component misbehaved: any warning
// naming a QML file, and every polish or binding loop whatever names it.
bool isQmlFault(const QString &message);

// The English words among the texts shown (whole words, with their case);
// proper nouns that contain one ("Mobile Money") are left out first.
QStringList englishAmong(const QStringList &texts);

// The raw values among the texts shown, each with the text it is in: an
// ISO timestamp, a UUID, a "$" amount, a snake_case word, an amount in the
// service's form (a point before two or four decimals, "150.0000", "1500.00")
// or with four decimals. Addresses (e-mail, links) are left out.
QStringList rawValuesAmong(const QStringList &texts);

// What `texts` (shown at `where`, a location) hold that a person should not
// see, one line each: English words (among `system` too: what a system
// dialog shows, the fields' placeholders), raw values (except on the
// diagnostics page, which shows them on purpose).
QStringList shownFaults(const QString &where, const QStringList &texts, const QStringList &system = {});

// CPU seconds (user + system) the process has used so far; -1 when it
// cannot be read. `pid` 0 is this process.
double cpuSeconds(pid_t pid = 0);

// The resident memory of this process in KiB (VmRSS); -1 when it cannot be
// read.
qint64 residentKiB();

} // namespace screen_faults
