// Another person's text is never markup. The QML sources show every text
// that holds data as plain text (the few deliberate rich texts, built from
// escaped parts, are listed here), and the shared controls of the widgets
// module draw a text holding tags as written, fetching nothing from the
// address an `<img>` in it names.

#include "support/allow_list.h"
#include "support/markup_probe.h"
#include "support/qml_harness.h"
#include "support/qml_text_formats.h"

#include <QQmlEngine>
#include <QQuickItem>
#include <QSet>
#include <QTest>

namespace {

// One permitted exception. The first three fields together form the key matched against keyOf();
// no code reads `why`, which tells the reader the reason for the exception.
struct Allowed {
    const char *file;
    const char *type;
    // Compared as written, while the scanned binding is passed through simplified(), so an entry
    // needs single spaces and no line breaks to match. For a link handler it is just the handler's
    // name.
    const char *binding;
    const char *why;
};

// Relative to src/app. Rich texts built from escaped parts, and the links
// they carry that a person opens by a click.
const Allowed allowed[] = {
    {"foundation/support/DocumentationMarkdown.qml", "TextEdit", "text: DocumentationRules.inlineHtml(source, bold, root.linkColor)",
     "the program's own documents; DocumentationRules escapes every part (toHtmlEscaped) and writes no image"},
    {"foundation/support/DocumentationMarkdown.qml", "onLinkActivated", "onLinkActivated",
     "opens only an http(s) link of the program's own documents, by the URL launcher, on a click"},
};

// Builds the key that a scanned use shares with an allow-list entry: file, type and binding parted
// by single spaces. The line number is left out, so moving a text within its file keeps its entry
// valid, and two identical bindings in one file share one entry. A link handler gives
// "foundation/support/DocumentationMarkdown.qml onLinkActivated onLinkActivated".
QString keyOf(const RichTextUse &use)
{
    // A handler is named by itself: its body may change.
    const QString binding = use.type == QLatin1String("onLinkActivated") ? use.type : use.binding.simplified();
    return use.file + QLatin1Char(' ') + use.type + QLatin1Char(' ') + binding;
}

// Scans a QML sample and turns each use into "line type binding", so a test can compare whole
// lists and a failure shows where they differ. A binding spread over several lines comes out as
// one, with its runs of blanks reduced to single spaces.
QStringList found(const QString &qml)
{
    QStringList out;
    for (const RichTextUse &use : QmlTextFormats::richDataInQml(qml, QStringLiteral("Sample.qml")))
        out << QStringLiteral("%1 %2 %3").arg(use.line).arg(use.type, use.binding.simplified());
    return out;
}

} // namespace

// Works in three stages: the text reader is checked on small samples, then run over the
// application's sources, and finally the shared controls are rendered with a hostile text. The
// sources check is worth only as much as the reader, so a new QML form the reader learns needs a
// sample here too.
class TestPlainTexts : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // An expression counts as own text when whatever it can yield is a literal or a qsTr() of one.
    // The condition of a choice may be data, since it is never shown.
    void ownTextOrData_data()
    {
        QTest::addColumn<QString>("expression");
        QTest::addColumn<bool>("own");
        QTest::newRow("literal") << R"("Loyers")" << true;
        QTest::newRow("single quotes") << R"('Loyers')" << true;
        QTest::newRow("qsTr") << R"(qsTr("Loyers"))" << true;
        QTest::newRow("choice of literals") << R"(busy ? "Envoi…" : "Envoyer")" << true;
        QTest::newRow("nested choice") << R"(a ? "Un" : (b ? "Deux" : "Trois"))" << true;
        // The colons inside the strings must not be taken for the one that parts the two branches.
        QTest::newRow("literal with a colon") << R"(done ? "Fait : oui" : "Fait : non")" << true;
        QTest::newRow("property") << "root.screenState.card.unitLabel" << false;
        QTest::newRow("fallback") << R"(card.unitLabel || "")" << false;
        QTest::newRow("joined") << R"("Retirer " + modelData.label)" << false;
        // One branch of data is enough to make the whole choice data.
        QTest::newRow("one side data") << R"(isMore ? "Autres espaces" : fullLabel)" << false;
        QTest::newRow("template with data") << "`Bonjour ${name}`" << false;
        // The format is a literal, but the argument brings data into the result.
        QTest::newRow("qsTr with arguments") << R"(qsTr("%1 USD").arg(amount))" << false;
        // Holds no data, yet is classed as data: a joined text is not looked into, which errs
        // towards asking for a plain format.
        QTest::newRow("two literals joined") << R"("a" + "b")" << false;
    }
    void ownTextOrData()
    {
        QFETCH(QString, expression);
        QFETCH(bool, own);
        QCOMPARE(QmlTextFormats::isLiteral(expression), own);
    }

    void readsEveryForm()
    {
        const QString qml = QStringLiteral(
            "import QtQuick\n"
            "import QtQuick.Controls\n"
            "Item {\n"
            "    Label { text: card.unitLabel; font.bold: true }\n"                            // 4: found
            "    Label { text: card.unitLabel; textFormat: Text.PlainText }\n"
            "    Label { text: \"<b>Nos</b> tarifs\" }\n"
            "    Text {\n"
            "        // textFormat: Text.PlainText\n"
            "        text: root.ready\n"                                                         // 9: found
            "              ? row.name\n"
            "              : \"\"\n"
            "    }\n"
            "    Label { text: row.name; textFormat: Text.StyledText }\n"                      // 13: found
            "    TextEdit { text: row.note; readOnly: true }\n"
            "    TextArea { text: row.note; textFormat: TextEdit.RichText }\n"                 // 15: found
            "    Button { text: row.name }\n"                                                  // 16: found
            "    Button { text: row.name; contentItem: Label { text: parent.text; textFormat: Text.PlainText } }\n"
            "    ToolButton { text: row.name; display: AbstractButton.IconOnly }\n"
            "    ItemDelegate {\n"
            "        text: row.name\n"                                                         // 20: found
            "        onClicked: { const t = \"}\"; open(t) }\n"
            "    }\n"
            "    Dialog { title: row.name }\n"                                                 // 23: found
            "    Dialog { id: d; title: row.name; header: Label { text: d.title; textFormat: Text.PlainText } }\n"
            "    Rectangle { ToolTip.visible: hovered; ToolTip.text: row.name }\n"             // 25: found
            "    Rectangle { ToolTip.text: busy ? \"Envoi\" : \"Envoyer\" }\n"
            "    Label { text: \"Lire\"; onLinkActivated: (link) => Qt.openUrlExternally(link) }\n" // 27: found
            "    property list<Item> rows: [ Label { text: a.b }, Label { text: \"c\" } ]\n"   // 28: found
            "    component Title: Label { font.bold: true }\n"                                 // 29: found
            "    Repeater { model: 2; delegate: MenuItem { text: modelData.label } }\n"        // 30: found
            "    Menu { Action { text: modelData.label } }\n"                                  // 31: found
            "    ComboBox { model: names }\n"                                                  // 32: found
            "    function f() { return { text: x } }\n"
            "}\n");
        QCOMPARE(found(qml), (QStringList{
            "4 Label text: card.unitLabel",
            "9 Text text: root.ready ? row.name : \"\"",
            "13 Label text: row.name",
            "15 TextArea text: row.note",
            "16 Button text: row.name",
            "20 ItemDelegate text: row.name",
            "23 Dialog title: row.name",
            "25 ToolTip.text ToolTip.text: row.name",
            "27 onLinkActivated onLinkActivated: (link) => Qt.openUrlExternally(link)",
            "28 Label text: a.b",
            "29 Label (set by its users)",
            "30 MenuItem text: modelData.label",
            "31 Action text: modelData.label",
            "32 ComboBox model: names",
        }));
    }

    // A file whose root is a text element leaves its format to its users.
    void rootOfAFile()
    {
        // With no text binding to point at, the use is reported at the line of the root element,
        // here 2.
        QCOMPARE(found(QStringLiteral("import QtQuick\nLabel {\n    font.bold: true\n}\n")),
                 QStringList{"2 Label (set by its users)"});
        QCOMPARE(found(QStringLiteral("import QtQuick\nLabel {\n    textFormat: Text.PlainText\n}\n")),
                 QStringList{});
        QCOMPARE(found(QStringLiteral("import QtQuick.Controls\nItemDelegate {\n    id: control\n}\n")),
                 QStringList{"2 ItemDelegate (set by its users)"});
    }

    void everyTextOfDataIsPlain()
    {
        // These keys must be put together exactly as keyOf() does it, or an entry would show up as
        // both unlisted and stale.
        QSet<QString> listed;
        for (const Allowed &a : allowed)
            listed.insert(QStringLiteral("%1 %2 %3").arg(QLatin1String(a.file), QLatin1String(a.type),
                                                         QLatin1String(a.binding)));
        // Pairs the key used for matching with a description for the failure message; only the
        // latter has the line number. This local hides the found() helper above.
        QList<AllowListFinding> found;
        for (const RichTextUse &use : QmlTextFormats::richDataUnder(QStringLiteral(ZORVANE_SOURCE_DIR "/src/app")))
            found.append({keyOf(use), QStringLiteral("%1:%2 %3 %4").arg(use.file).arg(use.line).arg(use.type, use.binding)});
        const AllowListDifference difference = compareWithAllowList(found, listed);
        QVERIFY2(difference.unlisted.isEmpty(),
                 qPrintable(QStringLiteral("Texts of data that would be read as markup (textFormat: Text.PlainText, "
                                           "or the widgets' ZorvaneToolTip, ZorvaneMenuItem, ZorvaneDialogTitle):\n")
                            + difference.unlisted.join(QLatin1Char('\n'))));
        // Fails when an entry no longer matches a use, so an exception goes away with the text it
        // was made for.
        QVERIFY2(difference.stale.isEmpty(),
                 qPrintable(QStringLiteral("Listed but not found:\n") + difference.stale.join(QLatin1Char('\n'))));
    }

    // The shared controls given a text with tags: each shows it as written,
    // and the image's address is never asked for.
    void sharedControlsShowTagsAsWritten_data()
    {
        QTest::addColumn<QString>("qml");
        // The outer item holds the hostile text as a property, and the control put in place of %1
        // binds to it by name.
        const char *frame = "import QtQuick\nimport QtQuick.Controls\nimport Zorvane.Theme\nimport Zorvane.Widgets\n"
                            "Item {\n    property string hostile\n    %1\n}\n";
        const auto row = [&](const char *name, const char *control) {
            QTest::newRow(name) << QString::fromLatin1(frame).arg(QLatin1String(control));
        };
        row("ZorvaneLabel", "ZorvaneLabel { text: hostile }");
        row("ZorvaneButton", "ZorvaneButton { text: hostile }");
        row("ZorvaneItemDelegate", "ZorvaneItemDelegate { width: 300; text: hostile }");
        row("ZorvaneTabButton", "TabBar { width: 300; ZorvaneTabButton { text: hostile } }");
        row("ZorvaneCheckBox", "ZorvaneCheckBox { text: hostile }");
        row("ZorvaneSwitch", "ZorvaneSwitch { text: hostile }");
        // Popups are opened by `visible: true`, so that their text is among the items searched for
        // in the window.
        row("ZorvaneToolTip", "Rectangle { width: 40; height: 40; ZorvaneToolTip { visible: true; text: hostile } }");
        row("ZorvaneMenuItem", "ZorvaneMenu { visible: true; ZorvaneMenuItem { text: hostile } }");
        // The title is set on the dialog, and the header is handed only the dialog, so this row
        // covers the way from one to the other.
        row("ZorvaneDialogTitle", "Dialog { id: d; visible: true; title: hostile; header: ZorvaneDialogTitle { dialog: d } }");
        row("ZorvaneDialogSheet", "ZorvaneDialogSheet { visible: true; title: hostile }");
    }
    void sharedControlsShowTagsAsWritten()
    {
        QFETCH(QString, qml);
        // Declared before the harness and so destroyed after it: the probe outlives the scene that
        // might still call it.
        MarkupProbe probe;
        QVERIFY(probe.listening());
        QmlHarness harness;
        // Has to come before loadInline(), which resolves the imports of the Zorvane modules.
        harness.engine().addImportPath(QStringLiteral("qrc:/qt/qml"));
        // Passed as a property value, not written into the QML source, so its tags and quotes need
        // no escaping.
        QQuickItem *root = harness.loadInline(qml.toUtf8(), {{QStringLiteral("hostile"), probe.hostileText()}});
        QVERIFY2(root, qPrintable(harness.warnings().join(QLatin1Char('\n'))));
        QVERIFY(harness.render(420, 420));
        // Searched from the window, not from `root`: an open popup is placed in the window's
        // overlay, outside the root item.
        const QList<QQuickItem *> shown = MarkupProbe::itemsHolding(harness.window(), probe.hostileText());
        // Without this, a control that shows nothing would pass, as the loop below would have no
        // item to check.
        QVERIFY(!shown.isEmpty());
        for (QQuickItem *item : shown)
            QVERIFY2(MarkupProbe::plain(item), item->metaObject()->className());
        // An image is fetched asynchronously, so a request gets time to arrive before none is
        // asserted.
        QTest::qWait(150);
        QCOMPARE(probe.connections(), 0);
        QML_VERIFY_NO_WARNINGS(harness);
    }

    // The probe itself: a text that reads markup does fetch the image.
    void theStylesLabelFetchesTheImage()
    {
        // Gives meaning to the zero connections asserted above: the same hostile text does reach
        // the probe when it is read as markup.
        MarkupProbe probe;
        QmlHarness harness;
        // No textFormat is set, so Text falls back on AutoText, which detects the tags and renders
        // them.
        QQuickItem *root = harness.loadInline("import QtQuick\nText { property string hostile; text: hostile }\n",
                                              {{QStringLiteral("hostile"), probe.hostileText()}});
        QVERIFY(root);
        QVERIFY(harness.render(200, 100));
        // Polls until a connection arrives or the time runs out, where the test above has to wait
        // a fixed time because it expects none.
        QTRY_VERIFY(probe.connections() > 0);
        harness.takeWarnings(); // the image that does not load
    }
};

// The class with Q_OBJECT is defined in this source file, so the moc output is included below,
// after the class it refers to.
QTEST_MAIN(TestPlainTexts)
#include "tst_plain_texts.moc"
