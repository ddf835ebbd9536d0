/*
 * Splits an icon name into a font family and a ligature, registers a family's font the first time
 * it is asked for, and shapes the ligature to find out whether the name really draws something.
 * The QML object only forwards to these static methods, which share one registry for the life of
 * the process. The assets folder has to be set before a style is first asked for, because each
 * style is tried once and its outcome is kept.
 */
#include "widgets/material_icons.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFont>
#include <QFontDatabase>
#include <QGlyphRun>
#include <QHash>
#include <QPainterPath>
#include <QRawFont>
#include <QSet>
#include <QTextLayout>

namespace {

const QString roundSuffix = QStringLiteral("_rounded");
const QString outlinedSuffix = QStringLiteral("_outlined");

struct StyleFont {
    const char *resource;
    const char *family; // the family the file declares
};

// Indexed by int(Style), so the rows must stay in the order of the enum: 0 regular, 1 outlined, 2
// round. The arrays of three in Registry follow the same order.
const StyleFont styleFonts[] = {
    {":/zorvane/icons/MaterialIcons-Regular.ttf", "Material Icons"},
    {":/zorvane/icons/MaterialIconsOutlined-Regular.otf", "Material Icons Outlined"},
    {":/zorvane/icons/MaterialIconsRound-Regular.otf", "Material Icons Round"},
};

struct Registry {
    // Set before the attempt, so a font that fails is not tried again and its family stays empty.
    bool tried[3] = {false, false, false};
    QString families[3];
    QHash<QString, bool> resolved;
    QString assetsFolder;
};

Registry &registry()
{
    static Registry r;
    return r;
}

} // namespace

MaterialIcons::Style MaterialIcons::styleOf(const QString &name)
{
    if (name.endsWith(roundSuffix))
        return Style::Round;
    if (name.endsWith(outlinedSuffix))
        return Style::Outlined;
    return Style::Regular;
}

// "home_rounded" loses the 8 characters of "_rounded" and gives "home". A name that is nothing but
// a suffix gives an empty ligature, which resolves() refuses.
QString MaterialIcons::ligatureOf(const QString &name)
{
    switch (styleOf(name)) {
    case Style::Round:
        return name.chopped(roundSuffix.size());
    case Style::Outlined:
        return name.chopped(outlinedSuffix.size());
    case Style::Regular:
        break;
    }
    return name;
}

QString MaterialIcons::family(Style style)
{
    const int index = int(style);
    Registry &r = registry();
    if (!r.tried[index]) {
        r.tried[index] = true;
        const StyleFont &font = styleFonts[index];
        const QString resource = QString::fromLatin1(font.resource);
        // ":/zorvane/icons/<file>" is also <assets>/icons/<file>.
        const QString onDisk = r.assetsFolder.isEmpty()
            ? QString()
            : QDir(r.assetsFolder).filePath(QStringLiteral("icons/") + resource.section(QLatin1Char('/'), -1));
        const int id = QFontDatabase::addApplicationFont(!onDisk.isEmpty() && QFile::exists(onDisk) ? onDisk : resource);
        const QStringList declared = id < 0 ? QStringList() : QFontDatabase::applicationFontFamilies(id);
        // A family is recorded only if the loaded file declares it. Otherwise QFont would quietly
        // match some other installed font under that name.
        if (declared.contains(QLatin1String(font.family)))
            r.families[index] = QString::fromLatin1(font.family);
        else
            qDebug().noquote() << "[ZorvaneIcon] Icon font not registered:" << font.resource;
    }
    return r.families[index];
}

void MaterialIcons::useAssetsFolder(const QString &assetsFolder)
{
    registry().assetsFolder = assetsFolder;
}

bool MaterialIcons::resolves(const QString &name)
{
    Registry &r = registry();
    const auto cached = r.resolved.constFind(name);
    if (cached != r.resolved.constEnd())
        return *cached;
    const QString familyName = familyOf(name);
    const QString ligature = ligatureOf(name);
    bool ok = false;
    if (!familyName.isEmpty() && !ligature.isEmpty()) {
        QFont font(familyName);
        font.setPixelSize(24);
        // Without this, Qt could take a missing glyph from another font and the name would seem to
        // resolve.
        font.setStyleStrategy(QFont::NoFontMerging);
        QTextLayout layout(ligature, font);
        layout.beginLayout();
        layout.createLine();
        layout.endLayout();
        const QList<QGlyphRun> runs = layout.glyphRuns();
        // One glyph of the icon font itself, with a drawing: the font also
        // has blank glyphs for the letters its ligatures are made of.
        if (runs.size() == 1 && runs.first().glyphIndexes().size() == 1) {
            const quint32 glyph = runs.first().glyphIndexes().first();
            const QRawFont raw = runs.first().rawFont();
            // Glyph 0 is the missing-glyph box of a font. "home" passes as one drawn glyph, while
            // an unknown word stays a row of separate letters and already fails the count above.
            ok = glyph != 0 && raw.familyName() == familyName && !raw.pathForGlyph(glyph).isEmpty();
        }
    }
    // Failures are cached too, so a name asked for while its font was unavailable stays
    // unresolved.
    r.resolved.insert(name, ok);
    return ok;
}

QString ZorvaneIconFont::family(const QString &name) const
{
    return MaterialIcons::familyOf(name);
}

QString ZorvaneIconFont::text(const QString &name) const
{
    if (name.isEmpty())
        return {};
    if (!MaterialIcons::resolves(name)) {
        static QSet<QString> told;
        if (!told.contains(name)) {
            told.insert(name);
            // A QML warning, so that the page tests fail on it.
            qWarning().noquote() << "QML ZorvaneIcon: no glyph for the icon name" << name;
        }
        return {};
    }
    return MaterialIcons::ligatureOf(name);
}
