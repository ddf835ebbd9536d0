// The icon fonts are registered from the program's assets on disk when it
// names their folder (the font engine maps a file; a font embedded in the
// library is copied into memory whole), and from the embedded copy for a
// file missing there.

#include "widgets/material_icons.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class TestIconFontFiles : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void stylesComeFromTheAssetsFolderElseFromTheLibrary()
    {
        QTemporaryDir assets;
        QVERIFY(assets.isValid());
        QVERIFY(QDir(assets.path()).mkpath(QStringLiteral("icons")));
        const QString source = QStringLiteral(ZORVANE_SOURCE_ASSETS "/icons/MaterialIcons-Regular.ttf");
        // The regular file where it belongs; the same file under the
        // outlined style's name, which declares no outlined family; no
        // rounded file at all.
        QVERIFY(QFile::copy(source, assets.filePath(QStringLiteral("icons/MaterialIcons-Regular.ttf"))));
        QVERIFY(QFile::copy(source, assets.filePath(QStringLiteral("icons/MaterialIconsOutlined-Regular.otf"))));
        MaterialIcons::useAssetsFolder(assets.path());

        QCOMPARE(MaterialIcons::family(MaterialIcons::Style::Regular), QStringLiteral("Material Icons"));
        QVERIFY(MaterialIcons::resolves(QStringLiteral("home")));
        // The file on disk is what was read, not the embedded outlined font.
        QCOMPARE(MaterialIcons::family(MaterialIcons::Style::Outlined), QString());
        // Missing on disk: the embedded font.
        QCOMPARE(MaterialIcons::family(MaterialIcons::Style::Round), QStringLiteral("Material Icons Round"));
        QVERIFY(MaterialIcons::resolves(QStringLiteral("home_rounded")));
    }
};

QTEST_MAIN(TestIconFontFiles)
#include "tst_icon_font_files.moc"
