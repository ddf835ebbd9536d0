#pragma once

// The icon names a source tree hands to ZorvaneIcon, found by reading it,
// and the check that each has its glyph. A module's test can run both over
// its own folder:
//
//     const QList<IconUse> uses = IconNames::usedUnder(sourceFolder);
//     const QStringList missing = IconNames::withoutGlyph(uses);
//     QVERIFY2(missing.isEmpty(), qPrintable(missing.join('\n')));
//
// Read are the QML bindings of icon properties (`iconName:`, `icon:`,
// `…Icon:`) and `name:` inside a ZorvaneIcon, and the C++ that hands names
// to QML: table rows of a struct with an icon field, calls of a function or
// constructor with an icon parameter, the returns of a `…Icon()` function
// and `"icon"` entries of a map. Only literal names count (a name built at
// run time has to come from one of these).

#include <QList>
#include <QString>
#include <QStringList>

struct IconUse {
    QString name;
    QString file; // relative to the folder read
    int line = 0;
};

namespace IconNames {

// Every distinct name with the first place it appears, sorted by name.
QList<IconUse> usedUnder(const QString &folder);
QList<IconUse> usedInQml(const QString &text, const QString &file);
QList<IconUse> usedInCpp(const QString &text, const QString &file, const QStringList &otherTexts = {});

// "name (file:line)" for each use whose name does not shape to one glyph
// of its icon family. Needs a QGuiApplication.
QStringList withoutGlyph(const QList<IconUse> &uses);

} // namespace IconNames
