// Every icon name the sources hand to ZorvaneIcon has its glyph in the
// Material Icons family its suffix names, and ZorvaneIcon draws it. The
// reading of the sources is checked on small samples of each form it knows.

#include "support/icon_names.h"
#include "support/qml_harness.h"
#include "theme/theme_provider.h"
#include "widgets/material_icons.h"

#include <QFontInfo>
#include <QQmlEngine>
#include <QQuickItem>
#include <QTest>

namespace {

// The visual tree, where Repeater delegates live.
void collect(QQuickItem *item, QList<QQuickItem *> &out)
{
    // The walk is depth first with the parent ahead of its children, so the list starts with the
    // item passed in. Nothing is filtered here; the caller picks its icons out by objectName.
    out.append(item);
    for (QQuickItem *child : item->childItems())
        collect(child, out);
}

} // namespace

// The first tests fix how MaterialIcons splits and resolves a name, the next ones how IconNames
// reads QML and C++ text. The last ones join the two over the real source tree, so a fault in
// either half shows up in its small test first.
class TestIconNames : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void styleAndLigature_data()
    {
        // The style is held as a plain int, so a failed compare prints both values.
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("style");
        QTest::addColumn<QString>("ligature");
        QTest::addColumn<QString>("family");
        QTest::newRow("regular") << "receipt_long" << int(MaterialIcons::Style::Regular) << "receipt_long"
                                 << "Material Icons";
        // The suffix in the name and the one in the family differ: "home_rounded" loses
        // "_rounded", which leaves the ligature "home", and is drawn in "Material Icons Round".
        QTest::newRow("rounded") << "home_rounded" << int(MaterialIcons::Style::Round) << "home"
                                 << "Material Icons Round";
        QTest::newRow("outlined") << "explore_outlined" << int(MaterialIcons::Style::Outlined) << "explore"
                                  << "Material Icons Outlined";
        // A name that holds a suffix word in its middle stays regular.
        QTest::newRow("suffix word inside") << "lock_outline" << int(MaterialIcons::Style::Regular)
                                            << "lock_outline" << "Material Icons";
        // A trailing "_2" belongs to the ligature; what follows the last underscore is cut just
        // for a style suffix.
        QTest::newRow("digit") << "qr_code_2" << int(MaterialIcons::Style::Regular) << "qr_code_2"
                               << "Material Icons";
    }
    void styleAndLigature()
    {
        QFETCH(QString, name);
        QFETCH(int, style);
        QFETCH(QString, ligature);
        QFETCH(QString, family);
        // Each call gets the whole name, suffix included. Passing the bare ligature instead would
        // turn "home_rounded" into the regular "home".
        QCOMPARE(int(MaterialIcons::styleOf(name)), style);
        QCOMPARE(MaterialIcons::ligatureOf(name), ligature);
        QCOMPARE(MaterialIcons::familyOf(name), family);
        QVERIFY(MaterialIcons::resolves(name));
    }

    // Names a font lacks, or that only the text font would draw, never pass.
    void unknownNamesDoNotResolve_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("made up") << "not_an_icon";
        QTest::newRow("misspelt") << "recipt_long";
        // Once the suffix is taken off, no ligature is left to look up.
        QTest::newRow("suffix only") << "_rounded";
        QTest::newRow("letters") << "a";
        // Both halves are icons, so a check that merely finds glyphs for the text would accept it.
        // A name has to give one glyph.
        QTest::newRow("two ligatures") << "homehome";
        QTest::newRow("old look-alike glyph") << QStringLiteral("⌂");
        QTest::newRow("empty") << "";
    }
    void unknownNamesDoNotResolve()
    {
        QFETCH(QString, name);
        QVERIFY(!MaterialIcons::resolves(name));
    }

    // A page that shows a name the font lacks draws nothing for it and
    // fails its QML test.
    void unknownNameIsAWarning()
    {
        QmlHarness harness;
        // The inline page imports Zorvane.Widgets, which the engine finds under this resource
        // path; it has to be added before the page is loaded.
        harness.engine().addImportPath(QStringLiteral("qrc:/qt/qml"));
        QQuickItem *icon = harness.loadInline("import QtQuick\nimport Zorvane.Widgets\n"
                                              "ZorvaneIcon { name: \"receipt_lnog\" }\n");
        QVERIFY(icon);
        QVERIFY(harness.render(100, 100));
        // The name itself must not reach the text property, or the page would show it as a word.
        QCOMPARE(icon->property("text").toString(), QString());
        const QStringList seen = harness.takeWarnings();
        // Exactly one warning is expected for the one icon, so a binding that warned again on each
        // evaluation would be caught too.
        QCOMPARE(seen.size(), 1);
        QVERIFY2(seen.first().contains(QLatin1String("receipt_lnog")), qPrintable(seen.first()));
    }

    void readsEveryFormOfQml()
    {
        // Names count by where they stand: an icon property, either branch of a conditional, a key
        // of an object in a list. The decoys are "transfer", which is compared and not shown, the
        // name of a Text, a colour, a label and a commented line.
        const QString qml = QStringLiteral(
            "import QtQuick\n"
            "Item {\n"
            "    property string icon: \"payments\"\n"
            "    ZorvaneIcon { name: busy ? \"timelapse\" : \"check\"; size: 18 }\n"
            "    ZorvaneIcon {\n"
            "        size: 20\n"
            "        name: kind === \"transfer\" ? \"send\" : root.icon\n"
            "    }\n"
            "    Text { name: \"not_an_icon_name\" }\n"
            "    ZorvaneButton { text: \"Envoyer\"; iconName: \"arrow_forward\" }\n"
            "    Tile { primaryIcon: \"home_rounded\"; iconColor: \"red\" }\n"
            "    property var rows: [{ icon: \"lock\", label: \"mail\" }]\n"
            "    // iconName: \"commented_out\"\n"
            "}\n");
        QStringList names;
        for (const IconUse &use : IconNames::usedInQml(qml, QStringLiteral("Sample.qml")))
            names << use.name;
        // The order of the finds is left open, but duplicates are kept, so each use in the sample
        // has to be reported once.
        names.sort();
        QCOMPARE(names, (QStringList{"arrow_forward", "check", "home_rounded", "lock", "payments", "send",
                                     "timelapse"}));
    }

    void readsEveryFormOfCpp()
    {
        // The brace list with "group" in the source below does not say which string is the icon.
        // The constructor's parameter names do: icon is the third, so the third string is taken.
        const QString header = QStringLiteral(
            "class Capability {\n"
            "public:\n"
            "    Capability(QString key, QString label, QString icon)\n"
            "        : key_(std::move(key)) {}\n"
            "};\n");
        // The position comes from a struct's fields, a function's or lambda's parameters, or an
        // "icon" key; submitIcon() counts by its returned strings, not by the "form" it compares
        // with. The list named words has "closed" in third place, where Row and Capability hold
        // their icon, so position without a matching type must not be enough.
        const QString source = QStringLiteral(
            "struct Row {\n"
            "    const char *id;\n"
            "    const char *label;\n"
            "    const char *icon; // the Material name\n"
            "    bool outlined;\n"
            "};\n"
            "const QStringList words{QStringLiteral(\"open\"), QStringLiteral(\"soon\"), QStringLiteral(\"closed\"), QStringLiteral(\"gone\")};\n"
            "constexpr Row rows[] = {\n"
            "    {\"bills\", \"Factures\", \"receipt_long\", false},\n"
            "    {\"contacts\", \"Contacts\", \"people_alt\", true},\n"
            "};\n"
            "const QList<Capability> all{\n"
            "    {QStringLiteral(\"users\"), QStringLiteral(\"Utilisateurs\"), QStringLiteral(\"group\")},\n"
            "};\n"
            "Item fixed(const char *label, const char *route, const char *icon)\n"
            "{\n"
            "    return {QString::fromUtf8(label), QString::fromUtf8(route), QString::fromUtf8(icon)};\n"
            "}\n"
            "void f() {\n"
            "    list << fixed(\"Accueil\", \"/home\", \"home_rounded\");\n"
            "    const auto add = [&items](const QString &color, const QString &icon, bool platform) {};\n"
            "    add(QStringLiteral(\"primary\"), QStringLiteral(\"workspace_premium\"), false);\n"
            "    card.insert(QStringLiteral(\"icon\"), QStringLiteral(\"storefront\"));\n"
            "    items.append(QVariantMap{{\"color\", color}, {\"icon\", \"verified\"}});\n"
            "}\n"
            "QString State::submitIcon() const\n"
            "{\n"
            "    if (phase == QStringLiteral(\"form\"))\n"
            "        return QStringLiteral(\"receipt\");\n"
            "    return done ? QStringLiteral(\"check_circle\") : QString();\n"
            "}\n");
        QStringList names;
        for (const IconUse &use : IconNames::usedInCpp(source, QStringLiteral("sample.cpp"), {header}))
            names << use.name;
        // Unlike the QML test, this one accepts a name reported more than once.
        names.removeDuplicates();
        names.sort();
        QCOMPARE(names, (QStringList{"check_circle", "group", "home_rounded", "people_alt", "receipt",
                                     "receipt_long", "storefront", "verified", "workspace_premium"}));
    }

    // The reading finds what the known tables hand over, so that it does not
    // pass by finding nothing.
    void findsTheKnownTables()
    {
        const QList<IconUse> uses = IconNames::usedUnder(QStringLiteral(ZORVANE_SOURCE_DIR "/src"));
        // Keyed by name, so a name used in several files keeps the last one inserted; the check
        // below needs the keys alone.
        QHash<QString, QString> fileOf;
        for (const IconUse &use : uses)
            fileOf.insert(use.name, use.file);
        // These names must stay in use under src. When one is dropped there, put another in its
        // place here.
        for (const char *known : {"receipt_long", "directions_bus", "how_to_vote", "home_rounded", "qr_code_2"})
            QVERIFY2(fileOf.contains(QLatin1String(known)), known);
        QVERIFY(uses.size() > 100);
    }

    void everyNameUsedHasItsGlyph()
    {
        const QList<IconUse> uses = IconNames::usedUnder(QStringLiteral(ZORVANE_SOURCE_DIR "/src"));
        // The names without a glyph are gathered first and printed together, so one run shows the
        // full list.
        const QStringList missing = IconNames::withoutGlyph(uses);
        QVERIFY2(missing.isEmpty(), qPrintable(QStringLiteral("Icon names without a glyph:\n")
                                               + missing.join(QLatin1Char('\n'))));
    }

    // ZorvaneIcon draws each name in its family, without QML warnings; the
    // sheet of all of them is saved, light and dark.
    void zorvaneIconDrawsEveryName_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }
    void zorvaneIconDrawsEveryName()
    {
        QFETCH(bool, dark);
        QmlHarness harness;
        harness.engine().addImportPath(QStringLiteral("qrc:/qt/qml"));
        // The mode is set before the page is loaded, so the icons are created in the theme under
        // test.
        ThemeProvider::forEngine(&harness.engine())
            ->setMode(dark ? ThemeProvider::Mode::Dark : ThemeProvider::Mode::Light);
        QStringList names;
        for (const IconUse &use : IconNames::usedUnder(QStringLiteral(ZORVANE_SOURCE_DIR "/src")))
            names << use.name;
        // Each delegate carries its icon name as objectName, which is how the loop below finds it
        // again and knows what it should draw.
        QQuickItem *root = harness.loadInline(
            "import QtQuick\nimport Zorvane.Theme\nimport Zorvane.Widgets\n"
            "Rectangle {\n"
            "    property var names: []\n"
            "    color: ZorvaneTheme.palette.appBackground\n"
            "    Flow {\n"
            "        anchors.fill: parent; anchors.margins: 8; spacing: 8\n"
            "        Repeater {\n"
            "            model: names\n"
            "            ZorvaneIcon { objectName: modelData; name: modelData; size: 24 }\n"
            "        }\n"
            "    }\n"
            "}\n",
            {{QStringLiteral("names"), names}});
        QVERIFY(root);
        // With 24 px icons, 8 px gaps and 8 px margins, 800 by 760 holds 24 icons a row in 23
        // rows, 552 in all. Further icons would still be checked but would fall outside the
        // picture.
        QVERIFY(harness.render(800, 760));
        QML_VERIFY_NO_WARNINGS(harness);
        QList<QQuickItem *> icons;
        collect(root, icons);
        int drawn = 0;
        for (QQuickItem *icon : icons) {
            // Skips the root, the Flow and whatever else in the tree carries no icon name.
            if (!names.contains(icon->objectName()))
                continue;
            const QString name = icon->objectName();
            QCOMPARE(icon->property("text").toString(), MaterialIcons::ligatureOf(name));
            const QFont font = icon->property("font").value<QFont>();
            // QFontInfo gives the family really used, while QFont::family() gives back the one
            // asked for and would hide a fallback to another font.
            QCOMPARE(QFontInfo(font).family(), MaterialIcons::familyOf(name));
            // One glyph: a square about the icon's size, not a word.
            QVERIFY2(icon->implicitWidth() > 12 && icon->implicitWidth() < 36, qPrintable(name));
            ++drawn;
        }
        // A name listed twice gets two delegates and is counted twice, so the totals agree with or
        // without duplicates. A smaller count means that a delegate was not created.
        QCOMPARE(drawn, names.size());
        // A failed check above returns from the test, so the sheet is saved after a full pass
        // through the icons.
        harness.saveScreenshot(dark ? QStringLiteral("icons_all_dark") : QStringLiteral("icons_all_light"));
    }
};

// Rendering and font lookup need a GUI application object, which QTEST_MAIN creates.
QTEST_MAIN(TestIconNames)
#include "tst_icon_names.moc"
