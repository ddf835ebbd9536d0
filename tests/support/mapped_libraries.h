#pragma once

// Which of the given shared libraries this process has mapped, read from
// /proc/self/maps: a library the program loads only when a screen needs it
// must not be there before.

#include <QByteArray>
#include <QFile>
#include <QStringList>

namespace test_support {

// The names of `names` (file names without the version: "libZXing.so")
// that a mapping of this process ends in, in the order given; the one text
// "(no /proc/self/maps)" when it cannot be read.
inline QStringList mappedLibraries(const QStringList &names)
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly))
        return {QStringLiteral("(no /proc/self/maps)")};
    const QByteArray text = maps.readAll();
    QStringList out;
    for (const QString &name : names) {
        if (text.contains(QByteArray("/") + name.toUtf8()))
            out.append(name);
    }
    return out;
}

} // namespace test_support
