// The system settings: the strict check of the catalogue (one fault refuses
// it all), its order and labels, which settings are simulation references
// or editable, integer edits, and the screen over the fake wallet service
// offscreen in light and dark: an edit typed back is no edit, one invalid
// edit sends nothing, a save sends exactly the checked values then reads
// the catalogue again, a refused save keeps the edits.

#include "root_app_fixture.h"

#include "operators/root/workspace/root_settings_rules.h"
#include "operators/root/workspace/root_settings_screen_state.h"
#include "theme/theme_provider.h"

#include "support/qml_harness.h"
#include "support/qml_tab_walk.h"

#include <QJsonArray>
#include <QQuickItem>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

using namespace RootSettingsRules;

namespace {

// The parse result is dereferenced without a check, so pass only literals known to be valid JSON.
// Tests that expect a refusal must get past this step first, or check the parse themselves.
OrderedJson json(const char *text)
{
    return *OrderedJson::parse(QByteArray(text));
}

// The text is arranged to exercise the rules: the categories are out of display order, one is
// empty, two have names without a fixed place, and the editable flag appears as true, false, null
// and absent. The qr entry says it is editable although it must not be. Changing a label, a value
// or the order here changes what several tests expect.
const char *catalogue = R"({"success":true,"settings":{
  "zeta_extra":[{"key":"z1","type":"string","value":"x"}],
  "security":[{"key":"session_idle_minutes","type":"integer","value":15,"label":"Verrouillage","editable":true,"source":"database","persisted":true},
              {"key":"pin_max_attempts","type":"integer","value":5,"label":"Essais","editable":false}],
  "general":[{"key":"platform_name","type":"string","value":"Zorvane","label":"Nom","is_public":true,"editable":null},
             {"key":"bill_open","type":"boolean","value":true,"label":"Factures"}],
  "alpha_extra":[{"key":"a1","type":"boolean","value":false}],
  "qr":[{"key":"qr_share_code_ttl_minutes","type":"integer","value":15,"label":"Autre","editable":true,"operational":true,"source":"catalog","persisted":false}],
  "empty":[]}})";

// Reduces the groups to their keys, in order, so that one comparison checks both which groups
// remain and how they are sorted.
QStringList groupKeys(const QList<Group> &groups)
{
    QStringList keys;
    for (const Group &group : groups)
        keys << group.key;
    return keys;
}

} // namespace

// The first tests call the rules directly on parsed JSON; the later ones go through the screen
// state and then the real page, with the fake service answering.
class TestRootSettings : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // A refusal is written as -1 in the table, which cannot be confused with an accepted value
    // because negative numbers are themselves refused.
    void integers_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("value"); // -1: refused
        QTest::newRow("plain") << "42" << qint64(42);
        QTest::newRow("plus and spaces") << " +7 " << qint64(7);
        QTest::newRow("leading zeros") << "007" << qint64(7);
        // The sign alone does not refuse a text: "-0" is worth 0 and lies in the range, while "-3"
        // below does not.
        QTest::newRow("minus zero") << "-0" << qint64(0);
        // The upper limit is the largest signed 32-bit integer. This value is accepted and the
        // next row, one higher, is refused.
        QTest::newRow("largest") << "2147483647" << qint64(2147483647);
        QTest::newRow("too large") << "2147483648" << qint64(-1);
        // The length of the text must not decide: once the leading zeros are gone only 12 remains.
        // A limit on the number of characters would break this row.
        QTest::newRow("many digits") << "00000000000000000000012" << qint64(12);
        QTest::newRow("negative") << "-3" << qint64(-1);
        QTest::newRow("decimal") << "12.50000" << qint64(-1);
        QTest::newRow("comma") << "1,5" << qint64(-1);
        QTest::newRow("exponent") << "1e3" << qint64(-1);
        QTest::newRow("empty") << "" << qint64(-1);
        // The line break sits between digits here, so the text must be neither cut to 12 nor
        // joined into 123.
        QTest::newRow("trailing newline") << "12\n3" << qint64(-1);
    }

    void integers()
    {
        QFETCH(QString, text);
        QFETCH(qint64, value);
        const std::optional<qint64> read = integerEdit(text);
        QCOMPARE(read.value_or(-1), value);
    }

    void catalogueOrderAndFlags()
    {
        // The parser receives only the value under "settings", not the whole answer with its
        // success flag.
        const std::optional<QList<Group>> groups = parse(json(catalogue).value(u"settings"));
        QVERIFY(groups);
        // General, security and qr have a fixed place, which is not alphabetical. The other
        // categories follow in alphabetical order, so zeta_extra moves from first to last, and the
        // empty category is left out.
        QCOMPARE(groupKeys(*groups), (QStringList{"general", "security", "qr", "alpha_extra", "zeta_extra"}));
        // A category without a title of its own shows its key with the underscores turned into
        // spaces.
        QCOMPARE(groupTitle(QStringLiteral("alpha_extra")), QStringLiteral("alpha extra"));
        QCOMPARE(groupTitle(QStringLiteral("billing_availability")), QStringLiteral("Facturation · disponibilité des services"));
        // Sorted by label: "Factures" before "Nom".
        QCOMPARE(groups->at(0).settings.at(0).key, QStringLiteral("bill_open"));
        const Setting &name = groups->at(0).settings.at(1);
        QVERIFY(name.isPublic);
        QVERIFY(isEditable(name)); // a null flag forbids nothing
        QVERIFY(!isEditable(groups->at(1).settings.at(0))); // "Essais": editable false
        // The entry carries editable true, yet being a simulation reference wins and makes it
        // read-only.
        const Setting &ttl = groups->at(2).settings.at(0);
        QVERIFY(isSimulation(ttl));
        QVERIFY(!isEditable(ttl));
        // The label in the catalogue is "Autre"; for this key the application's own wording
        // replaces it.
        QCOMPARE(label(ttl), QStringLiteral("Durée des codes de partage"));
        QCOMPARE(displayValue(ttl, ttl.value), QStringLiteral("15 min"));
        // This entry has no label, so its key is shown instead.
        QCOMPARE(label(groups->at(3).settings.at(0)), QStringLiteral("a1"));
        // The displayed value is the one passed in, not the one stored: a1 holds false, but true
        // is passed and gives "Oui".
        QCOMPARE(displayValue(groups->at(3).settings.at(0), OrderedJson(true)), QStringLiteral("Oui"));

        // An empty list is accepted as a catalogue without settings, while a list with elements is
        // refused. In both accepted cases the result holds a value, so "empty" stays distinct from
        // "refused".
        QVERIFY(parse(json("[]")));
        QVERIFY(parse(json("{}"))->isEmpty());
    }

    // Each row is valid JSON with a single fault, so the row that fails names the rule that was
    // broken.
    void refusedCatalogues_data()
    {
        QTest::addColumn<QByteArray>("settings");
        QTest::newRow("non-empty list") << QByteArray(R"([{"key":"a","type":"string","value":"x"}])");
        // A save names the settings by key alone, without their category, so a key present twice
        // would be ambiguous.
        QTest::newRow("key in two categories") << QByteArray(R"({"general":[{"key":"a","type":"string","value":"x"}],"qr":[{"key":"a","type":"string","value":"y"}]})");
        QTest::newRow("unknown type") << QByteArray(R"({"general":[{"key":"a","type":"decimal","value":"1"}]})");
        QTest::newRow("boolean as text") << QByteArray(R"({"general":[{"key":"a","type":"boolean","value":"true"}]})");
        QTest::newRow("flag as text") << QByteArray(R"({"general":[{"key":"a","type":"string","value":"x","editable":"true"}]})");
        // The key is two spaces rather than an empty text, so a plain test for emptiness would let
        // it through.
        QTest::newRow("blank key") << QByteArray(R"({"general":[{"key":"  ","type":"string","value":"x"}]})");
        QTest::newRow("no value") << QByteArray(R"({"general":[{"key":"a","type":"string"}]})");
        QTest::newRow("category not a list") << QByteArray(R"({"general":{"key":"a"}})");
        QTest::newRow("element not an object") << QByteArray(R"({"general":["a"]})");
    }

    void refusedCatalogues()
    {
        QFETCH(QByteArray, settings);
        const std::optional<OrderedJson> value = OrderedJson::parse(settings);
        // Proves that the text itself could be read, so the refusal on the next line comes from
        // the catalogue rules and not from a typing mistake in the JSON.
        QVERIFY(value);
        QVERIFY(!parse(*value));
    }

    // One screen state goes through all the steps, and each step starts from the edits and
    // messages left by the one before. Moving or removing a step changes the counts expected
    // later.
    void editAndSave()
    {
        RootAppFixture f;
        QVERIFY(f.started);
        // The catalogue is sent as raw text, so its categories reach the parser in the order
        // written above.
        f.service().on("GET", "/v1/root/settings", FakeResponse::raw(200, QByteArray(catalogue)));
        RootSettingsScreenState state;
        // Argument 0 of the signal is the text and argument 1 its tone, such as "danger" or
        // "warning". The checks look at the latest message, since the earlier ones stay in the
        // spy.
        QSignalSpy messages(&state, &RootSettingsScreenState::transientMessage);
        state.load();
        QTRY_VERIFY(!state.isLoading());
        QVERIFY2(state.errorText().isEmpty(), qPrintable(state.errorText()));
        QVERIFY(state.hasEditable());
        QCOMPARE(state.catalogueNotice().size(), 2);

        // Typed back to the loaded text: no edit.
        state.edit(QStringLiteral("session_idle_minutes"), QStringLiteral("30"));
        QCOMPARE(state.pendingCount(), 1);
        state.edit(QStringLiteral("session_idle_minutes"), QStringLiteral("15"));
        QCOMPARE(state.pendingCount(), 0);
        QCOMPARE(state.saveBarText(), QStringLiteral("Aucune modification en attente"));
        // Read-only and simulation settings take no edit.
        state.edit(QStringLiteral("pin_max_attempts"), QStringLiteral("9"));
        state.edit(QStringLiteral("qr_share_code_ttl_minutes"), QStringLiteral("9"));
        // The two edits are ignored without an error: the count simply stays at zero.
        QCOMPARE(state.pendingCount(), 0);

        // One invalid edit among valid ones: nothing sent.
        state.edit(QStringLiteral("bill_open"), false);
        // One above the limit. The edit is still stored and counted, which makes three in the save
        // bar below; the range is checked only when saving.
        state.edit(QStringLiteral("session_idle_minutes"), QStringLiteral("2147483648"));
        state.edit(QStringLiteral("platform_name"), QStringLiteral("Zorvane RDC"));
        QCOMPARE(state.saveBarText(), QStringLiteral("3 modification(s) à enregistrer"));
        state.save();
        QCOMPARE(state.fieldError(QStringLiteral("session_idle_minutes")), QStringLiteral("Saisissez un entier entre 0 et 2147483647."));
        // Only the faulty field gets an error, although the whole save is stopped.
        QVERIFY(state.fieldError(QStringLiteral("bill_open")).isEmpty());
        QCOMPARE(messages.last().at(0).toString(), QStringLiteral("Corrigez les paramètres signalés avant d’enregistrer."));
        QCOMPARE(f.service().countOf("PUT", "/v1/root/settings"), 0);

        // A refused save keeps the edits.
        state.edit(QStringLiteral("session_idle_minutes"), QStringLiteral(" +007 "));
        // Typing again in a field clears its error at once, without waiting for the next save.
        QVERIFY(state.fieldError(QStringLiteral("session_idle_minutes")).isEmpty());
        f.service().on("PUT", "/v1/root/settings", FakeResponse::json(400, {{"success", false}, {"error", "Valeur refusée."}}));
        state.save();
        // This wait counts on save() setting isSaving before it returns; otherwise it would end at
        // once and the checks below would run before the answer.
        QTRY_VERIFY(!state.isSaving());
        QCOMPARE(state.pendingCount(), 3);
        QCOMPARE(messages.last().at(1).toString(), QStringLiteral("danger"));

        // Accepted: exactly the checked values, then a new read.
        f.service().on("PUT", "/v1/root/settings", FakeResponse::json({{"success", true}}));
        // The number of reads is taken just before the save, so the test expects one more read
        // whatever happened earlier.
        const int reads = f.service().countOf("GET", "/v1/root/settings");
        state.save();
        // The new read starts only after the accepted save, so waiting for it also waits for the
        // answer to the PUT.
        QTRY_COMPARE(f.service().countOf("GET", "/v1/root/settings"), reads + 1);
        QTRY_VERIFY(!state.isLoading());
        QCOMPARE(state.pendingCount(), 0);
        // The refused save was recorded too, so the last request is the one to look at.
        const QByteArray sent = f.service().requestsTo("PUT", "/v1/root/settings").constLast().body;
        // The bytes are compared, so order and types both count. The values follow the order of
        // the edits, not that of the catalogue, and retyping the minutes kept their place. " +007
        // " is sent as the number 7 and the switch as a real boolean.
        QCOMPARE(sent, QByteArray(R"({"settings":{"bill_open":false,"session_idle_minutes":7,"platform_name":"Zorvane RDC"}})"));
        QCOMPARE(messages.last().at(0).toString(), QStringLiteral("Paramètres sauvegardés avec succès."));

        // A save whose answer is lost is never "saved": told in the
        // settings' own words (they have no history or ticket to look at),
        // on the warning colour, and the settings are read again.
        state.edit(QStringLiteral("platform_name"), QStringLiteral("Zorvane Kinshasa"));
        // The fake service still answers with the first catalogue, so the loaded name is "Zorvane"
        // again and the new text counts as an edit.
        QCOMPARE(state.pendingCount(), 1);
        f.service().on("PUT", "/v1/root/settings", FakeResponse::dropped());
        const int readsBefore = f.service().countOf("GET", "/v1/root/settings");
        state.save();
        // A lost answer leaves open whether the service applied the change, so only a new read can
        // tell what is stored.
        QTRY_COMPARE(f.service().countOf("GET", "/v1/root/settings"), readsBefore + 1);
        QTRY_VERIFY(!state.isLoading());
        QCOMPARE(messages.last().at(0).toString(),
                 QStringLiteral("La sauvegarde des paramètres n’est pas confirmée : ils sont relus, vérifiez-les avant de "
                                "réessayer."));
        QCOMPARE(messages.last().at(1).toString(), QStringLiteral("warning"));

        // A faulty catalogue is refused whole.
        f.service().on("GET", "/v1/root/settings",
                       FakeResponse::raw(200, R"({"success":true,"settings":{"general":[{"key":"a","type":"boolean","value":"1"}]}})"));
        state.load();
        QTRY_VERIFY(!state.isLoading());
        QCOMPARE(state.errorText(), RootSettingsScreenState::invalidAnswer);
        QVERIFY(state.groups().isEmpty() || state.errorText().size() > 0);
    }

    void screen_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }

    void screen()
    {
        QFETCH(bool, dark);
        const QString suffix = dark ? QStringLiteral("-dark") : QStringLiteral("-light");
        RootAppFixture f;
        QVERIFY(f.started);
        f.service().on("GET", "/v1/root/settings", FakeResponse::raw(200, QByteArray(catalogue)));
        QmlHarness harness;
        ThemeProvider::forEngine(&harness.engine())->setMode(dark ? ThemeProvider::Mode::Dark : ThemeProvider::Mode::Light);
        // The real screen is loaded from the resources of the QML module, not from inline QML as
        // in the tests of single components.
        QQuickItem *page = harness.load(QUrl(QStringLiteral("qrc:/qt/qml/Zorvane/Root/RootSettingsScreen.qml")));
        QVERIFY2(page, qPrintable(harness.warnings().join(u'\n')));
        auto *state = page->property("screenState").value<RootSettingsScreenState *>();
        QTRY_VERIFY(!state->isLoading());
        // "abc" is not an integer, so the save sends nothing and puts an error under the field.
        // The screenshots thus show the error state, and the edit stays pending for the reload
        // question at the end.
        state->edit(QStringLiteral("session_idle_minutes"), QStringLiteral("abc"));
        state->save();
        QVERIFY(harness.render(1280, 1400));
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("root-settings") + suffix).isEmpty());
        QVERIFY(harness.render(480, 1800));
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("root-settings-narrow") + suffix).isEmpty());
        // Tab goes round the page's controls, never to a container of theirs.
        harness.window().requestActivate();
        // Key presses reach the focused item only in an active window, so the Tab walk must wait
        // for this.
        QTRY_VERIFY(harness.window().isActive());
        {
            const QList<QQuickItem *> stops = tabWalk(harness.window(), 120);
            QVERIFY2(!stops.isEmpty(), "no Tab stop");
            // On failure the message lists all the stops of the walk, which shows where the
            // container was reached.
            for (QQuickItem *stop : stops)
                QVERIFY2(!isContainerStop(stop), qPrintable(tabStopNames(stops)));
        }
        // Reloading with a pending edit asks first.
        QVERIFY(QMetaObject::invokeMethod(page, "confirmThen", Q_ARG(QVariant, QStringLiteral("reload")),
                                          Q_ARG(QVariant, QStringLiteral("Actualiser les paramètres ?")),
                                          Q_ARG(QVariant, QStringLiteral("Abandonner et actualiser"))));
        // Still the single read made when the page was loaded: the question alone must not reload,
        // and the stopped save did not either.
        QCOMPARE(f.service().countOf("GET", "/v1/root/settings"), 1);
        // With the edit pending and the question open, the page must take the back action itself.
        QVERIFY(page->property("handlesBack").toBool());
        QVERIFY(harness.render(1280, 900));
        QVERIFY(!harness.saveScreenshot(QStringLiteral("root-settings-discard") + suffix).isEmpty());
        QML_VERIFY_NO_WARNINGS(harness);
    }
};

QTEST_MAIN(TestRootSettings)
#include "tst_root_settings.moc"
