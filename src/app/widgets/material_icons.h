#pragma once

// The Material Icons fonts that ship with the application (regular,
// outlined and round families) and the names ZorvaneIcon draws with them.
// A name such as "home_rounded" is drawn by the ligature "home" of the
// family its suffix names: "_rounded" the round family, "_outlined" the
// outlined one, any other name the regular one. The fonts are embedded in
// the widgets module and registered on first use, one family at a time.

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

class MaterialIcons
{
public:
    MaterialIcons() = delete;

    enum class Style { Regular, Outlined, Round };

    static Style styleOf(const QString &name);
    // The name without its family suffix: the ligature typed in the font.
    static QString ligatureOf(const QString &name);
    // The family name of that style, registering its font first if needed
    // (empty when the embedded font cannot be registered).
    static QString family(Style style);
    // Where the program's assets are on disk (the folder holding icons/):
    // a style not registered yet is then registered from its file there,
    // which the font engine maps, instead of from the copy embedded in the
    // library, which it would have to copy into memory whole. A file
    // missing there falls back to the embedded one.
    static void useAssetsFolder(const QString &assetsFolder);
    static QString familyOf(const QString &name) { return family(styleOf(name)); }
    // Whether the name shapes to exactly one glyph of its own family (no
    // fallback font, no missing glyph). Answers are cached.
    static bool resolves(const QString &name);
};

// What ZorvaneIcon binds to: the family and the text of a name.
class ZorvaneIconFont : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    Q_INVOKABLE QString family(const QString &name) const;
    // The ligature to draw, or nothing for a name the font lacks (told once
    // as a QML warning, which fails the page tests), so that no stray
    // letters show.
    Q_INVOKABLE QString text(const QString &name) const;
};
