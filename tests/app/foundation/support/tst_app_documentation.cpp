// The documents' reading: sections and title, accent folding and section
// search, the Markdown blocks in one forward pass and the inline rendering,
// which escapes everything the text holds; and the documentation page's
// state over its two assets.

#include "foundation/support/app_documentation.h"
#include "foundation/support/app_documentation_screen_state.h"

#include <QTest>

namespace {

// Flattens each block to "kind:text", so a whole parse compares as one string list. A block
// without text ends at the colon.
QStringList kinds(const QVariantList &blocks)
{
    QStringList out;
    for (const QVariant &b : blocks)
        out.append(b.toMap().value("kind").toString() + u':' + b.toMap().value("text").toString());
    return out;
}

// The fenced "## pas une rubrique" must not open a section, so this text holds three sections, not
// four. Several tests count on that number and on the order of the titles.
const QString manual = QStringLiteral(
    "# Guide\n\nBienvenue dans **Zorvane**.\n\n## Démarrer\nOuvrez l’application.\n\n"
    "## Sécurité du compte\nGardez votre PIN, toujours.\n### Détail\n```\n## pas une rubrique\n```\n\n"
    "## Version 2.4.0\nNouveautés.\n");

} // namespace

// A slot ending in _data fills the rows for the slot of the same name, which then runs once per
// row.
class TestAppDocumentation : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void parsing()
    {
        AppDocumentation doc = AppDocumentation::parse(QStringLiteral("# Guide\n## Démarrer"));
        QCOMPARE(doc.title, QStringLiteral("Guide"));
        QCOMPARE(doc.intro, QString());
        QCOMPARE(doc.sections.size(), 1);
        QCOMPARE(doc.sections.first().title, QStringLiteral("Démarrer"));

        // The intro is what lies between the title and the first "## " line, without the blank
        // lines around it.
        doc = AppDocumentation::parse(manual);
        QCOMPARE(doc.intro, QStringLiteral("Bienvenue dans **Zorvane**."));
        QCOMPARE(doc.sections.size(), 3);
        // The "###" line and the fence stay in the body as written; splitting them into blocks is
        // left to DocumentationMarkdown.
        QCOMPARE(doc.sections.at(1).body, QStringLiteral("Gardez votre PIN, toujours.\n### Détail\n```\n## pas une rubrique\n```"));
        // CR LF reads as LF; a second "# " line and an indented heading stay.
        QString crlf = manual;
        crlf.replace(u"\n"_qs, u"\r\n"_qs);
        const AppDocumentation same = AppDocumentation::parse(crlf);
        QCOMPARE(same.sections.at(1).body, doc.sections.at(1).body);
        // The first "# " line gives the title and the second falls into the intro. The space
        // before "## Retrait" keeps it from being a heading, whereas "## " with nothing after it
        // does open a section, with an empty title.
        doc = AppDocumentation::parse(QStringLiteral("# Un\n# Deux\n ## Retrait\n## \nfin"));
        QCOMPARE(doc.intro, QStringLiteral("# Deux\n ## Retrait"));
        QCOMPARE(doc.sections.first().title, QString());
        QCOMPARE(doc.sections.first().body, QStringLiteral("fin"));
    }

    void folding()
    {
        QCOMPARE(normalizeDocumentationText(QStringLiteral("Élève Œuvre")), QStringLiteral("eleve oeuvre"));
        // Folding isn't a general removal of accents: é, è and œ change, but ñ, ÿ and á keep
        // theirs and are just lowercased.
        QCOMPARE(normalizeDocumentationText(QStringLiteral("Ñ ÿ á")), QStringLiteral("ñ ÿ á"));
        const DocumentationSection section{QStringLiteral("Sécurité du compte"), QStringLiteral("La Sécurité, d’abord.")};
        QVERIFY(section.matches(QStringLiteral("securite")));
        // An empty query matches, so a page without a search shows its full list.
        QVERIFY(section.matches(QString()));
        const DocumentationSection body{QStringLiteral("Accès"), QStringLiteral("Votre sécurité, d’abord.")};
        // Folding keeps punctuation and matches() doesn't trim: the body reads "securite," and so
        // lacks "securite" followed by a space. Trimming is the caller's work.
        QVERIFY(!body.matches(QStringLiteral("securite ")));
    }

    void blocks_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("expected");
        // A rule standing alone ends the paragraph and yields no block of its own.
        QTest::newRow("rule between paragraphs") << "un\n\n---\n\ndeux" << QStringList{"paragraph:un", "paragraph:deux"};
        // Right under a paragraph line the dashes are joined to it as text; they make neither a
        // rule nor a heading.
        QTest::newRow("rule after a paragraph line") << "un\n---" << QStringList{"paragraph:un ---"};
        // Lines starting with a pipe that form no table become one paragraph each, unlike plain
        // lines, which are joined.
        QTest::newRow("two dashes: no table") << "| a | b |\n| -- | -- |\n| 1 | 2 |"
                                              << QStringList{"paragraph:| a | b |", "paragraph:| -- | -- |", "paragraph:| 1 | 2 |"};
        // A marker needs a space after it, so "-trois" is a paragraph, and it isn't drawn into the
        // item above either.
        QTest::newRow("markers") << "1) un\n- deux\n-trois" << QStringList{"item:un", "item:deux", "paragraph:-trois"};
        // A quote covers its own line; the unmarked line after it starts a paragraph.
        QTest::newRow("heading and quote") << "### Titre\n> cité\nsuite" << QStringList{"heading:Titre", "quote:cité", "paragraph:suite"};
        // A fence left open runs to the end of the text, keeping indentation and "## x" untouched.
        QTest::newRow("open fence") << "texte\n```\n  code\n## x" << QStringList{"paragraph:texte", "code:  code\n## x"};
        QTest::newRow("paragraph lines joined") << "un\n  deux\n# trois" << QStringList{"paragraph:un deux", "heading:trois"};
    }
    void blocks()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, expected);
        QCOMPARE(kinds(DocumentationMarkdown::blocks(text)), expected);
    }

    void tables()
    {
        // The header fixes the width at two columns: the row "1" is padded with an empty cell, and
        // "x, y, z" loses its third. The first line without a pipe ends the table.
        const QVariantList blocks = DocumentationMarkdown::blocks(QStringLiteral("| A | B |\n|:---|---:|\n| 1 |\n| x | y | z |\nfin"));
        QCOMPARE(blocks.size(), 2);
        const QVariantMap table = blocks.first().toMap();
        QCOMPARE(table.value("header").toStringList(), (QStringList{"A", "B"}));
        const QVariantList rows = table.value("rows").toList();
        QCOMPARE(rows.at(0).toStringList(), (QStringList{"1", ""}));
        QCOMPARE(rows.at(1).toStringList(), (QStringList{"x", "y"}));
        // A paragraph has no marker at all, hence the invalid QVariant. Numbered items keep theirs
        // as typed, and "*" turns into a bullet.
        QCOMPARE(blocks.at(1).toMap().value("marker"), QVariant());
        QCOMPARE(DocumentationMarkdown::blocks(QStringLiteral("1. un")).first().toMap().value("marker").toString(), QStringLiteral("1."));
        QCOMPARE(DocumentationMarkdown::blocks(QStringLiteral("* un")).first().toMap().value("marker").toString(), QStringLiteral("•"));
    }

    void inlineRendering_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        const QString bold = QStringLiteral("<span style=\"font-weight:800\">");
        QTest::newRow("bold") << "a **b** c" << "a " + bold + "b</span> c";
        // Bold can't hold a star, so the outer pair fails: the first star stays text, "*a *" and
        // "* c*" become italic, and the last star is left over.
        QTest::newRow("no nesting") << "**a *b* c**" << "*<i>a </i>b<i> c</i>*";
        QTest::newRow("code keeps markers") << "`**x**`" << "<span style=\"font-family:monospace\">**x**</span>";
        QTest::newRow("HTML is text") << "<b>gras</b> & <script>x</script>" << "&lt;b&gt;gras&lt;/b&gt; &amp; &lt;script&gt;x&lt;/script&gt;";
        QTest::newRow("https link") << "[site](https://zorvane.cd/a?b=1)"
                                    << "<a href=\"https://zorvane.cd/a?b=1\" style=\"color:#123456;text-decoration:underline\">site</a>";
        // The address ends at the first closing parenthesis, after "alert(1", so the second one
        // remains as text. Since the scheme isn't https, the label alone is kept.
        QTest::newRow("javascript link") << "[clic](javascript:alert(1))" << "clic)";
        QTest::newRow("mail link") << "[écrire](mailto:aide@zorvane.cd)" << "écrire";
        QTest::newRow("relative link") << "[guide](/aide)" << "guide";
        // A quote in the address drops the link even under https, as it would end the href
        // attribute early. The label is still escaped.
        QTest::newRow("quote in a label") << "[\"x\"](https://a.cd/\"y)" << "&quot;x&quot;";
    }
    void inlineRendering()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        const QString html = DocumentationMarkdown::inlineHtml(text, false, QStringLiteral("#123456"));
        const QString prefix = QStringLiteral("<p style=\"margin:0;line-height:150%;\">");
        // The prefix is checked first because the next line cuts by length: the prefix in front,
        // and four characters, the length of the closing p tag, at the end.
        QVERIFY(html.startsWith(prefix));
        QCOMPARE(html.mid(prefix.size()).chopped(4), expected);
    }

    void documentationPage()
    {
        // The reader captures this map by reference, so files added or removed below are seen at
        // the next reload().
        QHash<QString, QString> files{{"docs/manuel-formation.md", manual}, {"version.txt", "version: 2.4.0+57\n"}};
        AppDocumentationScreenState state([&files](const QString &path) {
            if (!files.contains(path))
                throw std::runtime_error("missing");
            return files.value(path);
        });
        QTRY_VERIFY(!state.loading());
        QCOMPARE(state.pageTitle(), QStringLiteral("Aide"));
        QCOMPARE(state.documentTitle(), QStringLiteral("Guide"));
        // The version text is split at the plus sign: 2.4.0 is the version, 57 the build.
        QCOMPARE(state.buildLine(), QStringLiteral("Version installée : 2.4.0 · build 57"));
        QCOMPARE(state.countText(), QStringLiteral("3 rubriques"));
        const auto expandedOf = [&state] {
            QList<bool> out;
            for (const QVariant &s : state.sections())
                out.append(s.toMap().value("expanded").toBool());
            return out;
        };
        QCOMPARE(expandedOf(), (QList<bool>{true, false, false}));
        // This opening isn't kept through the search: once the query is blank again, the list
        // reads true, false, false.
        state.setExpanded(QStringLiteral("Version 2.4.0:false"), true);

        // The outer spaces don't count. The one hit is the second section, closed until now, and a
        // search shows it open.
        state.setQuery(QStringLiteral("  securite "));
        QCOMPARE(state.countText(), QStringLiteral("1 rubrique"));
        QCOMPARE(expandedOf(), QList<bool>{true});
        state.setQuery(QStringLiteral("2.4.0"));
        QCOMPARE(state.sections().first().toMap().value("title").toString(), QStringLiteral("Version 2.4.0"));
        // Ending the search: only the first tile open again.
        state.setQuery(QStringLiteral("   "));
        QVERIFY(!state.searching());
        QCOMPARE(expandedOf(), (QList<bool>{true, false, false}));
        // Zero takes the plural here, one the singular.
        state.setQuery(QStringLiteral("introuvable"));
        QCOMPARE(state.countText(), QStringLiteral("0 rubriques"));

        // The release notes are missing: the page says so; the build line stays.
        state.setReleaseNotes(true);
        // The notes aren't in the map yet, so the reader throws and the page turns to failed. The
        // state is checked at once, without waiting as after construction.
        state.reload();
        QVERIFY(state.failed());
        QCOMPARE(state.otherRoute(), QStringLiteral("/help-manual"));
        files.insert("docs/nouveautes.md", "# Notes\nRien de neuf.");
        // A missing version file alone doesn't make the page fail.
        files.remove("version.txt");
        state.reload();
        QVERIFY(!state.failed());
        // "introuvable" is still the query and would give zero by itself. Cleared, the zero comes
        // from the notes, which have an intro but no "## " line.
        state.clearQuery();
        QCOMPARE(state.countText(), QStringLiteral("0 rubriques"));
        QCOMPARE(state.intro(), QStringLiteral("Rien de neuf."));
    }
};

// No window is needed, so a QCoreApplication is enough to turn the event loop for QTRY_VERIFY. The
// moc file is included below because the Q_OBJECT class is declared in this .cpp.
QTEST_GUILESS_MAIN(TestAppDocumentation)
#include "tst_app_documentation.moc"
