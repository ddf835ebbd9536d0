// The legal space offscreen in light and dark with no QML warning, with
// screenshots of the plain dossier, every treasury tab, a request form and
// the help dialog; then the request road against the fake service: a lost
// answer inside the PIN dialog (sent once, dialog closed, dossier read
// again), a refusal that keeps the dialog open, a lock inside the dialog,
// ids sent as one encoded segment, the form's checks, the viewer rules and
// the Markdown copied.

#include "root_legal_fixture.h"

#include "foundation/auth/pin_dialog_state.h"
#include "operators/root/legal/root_legal_screen_state.h"
#include "theme/theme_provider.h"

#include "support/qml_harness.h"

#include <QClipboard>
#include <QDate>
#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

using namespace RootLegalFixture;

namespace {

const QUrl screenUrl(QStringLiteral("qrc:/qt/qml/Zorvane/RootLegal/RootLegalScreen.qml"));

// Looks the dialog up again at every poll, since it may not exist yet when the form is sent. Null
// means it was not shown in time, so callers check the result before typing.
PinDialogState *shownPinDialog(QmlHarness &harness)
{
    PinDialogState *pin = nullptr;
    const bool shown = QTest::qWaitFor([&] {
        pin = harness.window().contentItem()->findChild<PinDialogState *>();
        return pin && pin->shown();
    }, zorvane::testing::waitBudget(3000));
    return shown ? pin : nullptr;
}

// A dialog that has been destroyed counts as closed too. The lookup is repeated each time so that
// no pointer to a deleted dialog is kept between polls.
bool pinClosed(QmlHarness &harness)
{
    return QTest::qWaitFor([&] {
        auto *pin = harness.window().contentItem()->findChild<PinDialogState *>();
        return !pin || !pin->shown();
    }, zorvane::testing::waitBudget(3000));
}

// Enters 1234 digit by digit. There is no confirming step: the tests expect the fourth digit to
// send the request.
void typePin(PinDialogState *pin)
{
    for (const char *digit : {"1", "2", "3", "4"})
        pin->addDigit(QString::fromLatin1(digit));
}

// Searches from the window's content item rather than from the page, so that fields and buttons of
// the forms are found as well.
QQuickItem *named(QmlHarness &harness, const QString &name)
{
    return QmlHarness::findNamed(harness.window().contentItem(), name);
}

// Emits the signal directly, with no mouse event, so a hidden or covered button would react as
// well. Tests that care whether a button can be reached check isVisible() themselves.
void click(QQuickItem *item)
{
    QVERIFY(item);
    QMetaObject::invokeMethod(item, "clicked");
}

// Types into the open request form and presses "Continuer".
// A documentary declaration's fields, filled as a root types them: last
// year's, due at the end of April of the year the clock reads.
QVariantMap documentaryDraft()
{
    const int year = QDate::currentDate().year();
    // With the clock in 2026 this gives the period "2025" and the due date "2026-04-30". No amount
    // or currency is typed: formChecks() expects the request to carry "0" and "CDF" all the same.
    return {{QStringLiteral("period_key"), QString::number(year - 1)},
            {QStringLiteral("legal_due_date"), QDate(year, 4, 30).toString(Qt::ISODate)},
            {QStringLiteral("assessment_reference"), QStringLiteral("DECL-1")},
            {QStringLiteral("evidence_reference"), QStringLiteral("PJ-1")},
            {QStringLiteral("recipient_name"), QStringLiteral("DGI")},
            {QStringLiteral("recipient_reference"), QStringLiteral("DGI-01")},
            {QStringLiteral("payment_channel"), QStringLiteral("Dépôt")}};
}

// Each key is the end of a field's object name: "reason" fills `legal-field-reason`. Every field
// is waited for, because the form appears some time after it was asked for. If one is missing the
// function returns before pressing the button, so a half-filled form is not sent.
void fillAndContinue(QmlHarness &harness, const QVariantMap &texts)
{
    for (auto it = texts.cbegin(); it != texts.cend(); ++it) {
        QQuickItem *field = nullptr;
        QVERIFY2(QTest::qWaitFor([&] { return (field = named(harness, QStringLiteral("legal-field-") + it.key())); }, zorvane::testing::waitBudget(3000)),
                 qPrintable(it.key()));
        // Replaces the whole text, so a second call on the same open form overwrites what the
        // first one typed.
        field->setProperty("text", it.value());
    }
    click(named(harness, QStringLiteral("legal-form-continue")));
}

// The dossier whose treasury holds one draft occurrence of id `id`.
QJsonObject dossierWithDraft(const QString &id)
{
    // QJsonObject values are taken out as copies, so each changed level has to be put back into
    // its parent: the treasury into `data`, then `data` into the answer. Leaving out either step
    // would serve the old occurrences. The draft ends up alone, at index 0.
    QJsonObject answer = dossier(true);
    QJsonObject data = answer.value(QLatin1String("data")).toObject();
    QJsonObject treasuryRecord = data.value(QLatin1String("treasury")).toObject();
    treasuryRecord.insert(QStringLiteral("occurrences"), QJsonArray{occurrence(id, QStringLiteral("draft"))});
    data.insert(QStringLiteral("treasury"), treasuryRecord);
    answer.insert(QStringLiteral("data"), data);
    return answer;
}

// Both pointers stay null when the page fails to load, and `state` is also null when the page has
// no state of the expected type, so checking `state` covers both.
struct Loaded {
    QQuickItem *page = nullptr;
    RootLegalScreenState *state = nullptr;
};

Loaded load(QmlHarness &harness)
{
    Loaded loaded;
    loaded.page = harness.load(screenUrl);
    if (!loaded.page)
        return loaded;
    loaded.state = loaded.page->property("screenState").value<RootLegalScreenState *>();
    // Ends on success or on failure, since some tests want the failure. A timeout is not reported
    // here: callers check loaded(), failed() or hasTreasury() afterwards.
    if (loaded.state)
        (void)QTest::qWaitFor([&] { return !loaded.state->loading() && (loaded.state->loaded() || loaded.state->failed()); }, zorvane::testing::waitBudget(5000));
    return loaded;
}

} // namespace

// Each test builds its own World and then its own harness, so no request or session passes from
// one test to another, and the page is destroyed before the service it uses.
class TestRootLegalQml : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Keeps what the application stores during the run out of the user's own locations.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void screens_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }

    void screens()
    {
        // One page goes through three states in order: plain dossier, treasury, locked. The lock
        // comes last because it takes away everything the earlier steps click on.
        QFETCH(bool, dark);
        const QString suffix = dark ? QStringLiteral("-dark") : QStringLiteral("-light");
        World world;
        QVERIFY(world.app.started);
        // Has to come before load(), which triggers the first read.
        world.answer = dossier(false);
        QmlHarness harness;
        ThemeProvider::forEngine(&harness.engine())->setMode(dark ? ThemeProvider::Mode::Dark : ThemeProvider::Mode::Light);
        Loaded plain = load(harness);
        QVERIFY2(plain.page && plain.state, qPrintable(harness.warnings().join(u'\n')));
        QVERIFY(plain.state->loaded() && !plain.state->hasTreasury());
        QVERIFY(harness.render(1100, 800));
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("root-legal-file") + suffix).isEmpty());
        click(named(harness, QStringLiteral("legal-reserves-tab")));
        QTRY_VERIFY(named(harness, QStringLiteral("legal-reserve-guarantee")));
        QVERIFY(harness.render(1100, 900));
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("root-legal-reserves") + suffix).isEmpty());
        // Each line exists only if its field does: the first designation gives reference, holder
        // and description in that order, while the guarantee fund, which has none of them, gives
        // no line at all.
        const QVariantList reserves = plain.state->reserves();
        QCOMPARE(reserves.first().toMap().value(QStringLiteral("lines")).toStringList(),
                 (QStringList{QStringLiteral("Compte · ZRV-CANT-CDF"), QStringLiteral("Titulaire · Zorvane SA"),
                              QStringLiteral("Fonds des clients.")}));
        QVERIFY(reserves.last().toMap().value(QStringLiteral("lines")).toStringList().isEmpty());

        // The same dossier with obligations: the treasury and its tabs.
        world.answer = dossier(true);
        // The handler reads `answer` at this request, so the page passes from the plain dossier to
        // the treasury without being loaded again.
        plain.state->refresh();
        QTRY_VERIFY(plain.state->loaded() && plain.state->hasTreasury());
        const QStringList tabs{QStringLiteral("legal-treasury-file-tab"), QStringLiteral("legal-treasury-accounts-tab"),
                               QStringLiteral("legal-treasury-obligations-tab"), QStringLiteral("legal-treasury-approvals-tab"),
                               QStringLiteral("legal-treasury-register-tab")};
        for (const QString &tab : tabs) {
            QQuickItem *button = nullptr;
            // The inner parentheses mark the assignment as meant: the button is looked up at each
            // try, and the last result is kept for the click.
            QTRY_VERIFY((button = named(harness, tab)));
            click(button);
            QTest::qWait(80);
            QVERIFY(harness.render(1100, 1000));
            QML_VERIFY_NO_WARNINGS(harness);
            QVERIFY(!harness.saveScreenshot(QStringLiteral("root-") + tab + suffix).isEmpty());
        }
        // The approvals: buttons only for root-2's proposal.
        click(named(harness, QStringLiteral("legal-treasury-approvals-tab")));
        // The lookup is tested before isVisible() because the button may not exist yet when the
        // tab has just been clicked.
        QTRY_VERIFY(named(harness, QStringLiteral("legal-approve-0")) && named(harness, QStringLiteral("legal-approve-0"))->isVisible());
        // The button of root-1's own proposal exists but is hidden, so visibility is what has to
        // be tested, not whether the lookup finds something.
        QVERIFY(!named(harness, QStringLiteral("legal-approve-1"))->isVisible());

        click(named(harness, QStringLiteral("legal-treasury-obligations-tab")));
        QTRY_VERIFY(named(harness, QStringLiteral("legal-prepare-0")) && named(harness, QStringLiteral("legal-prepare-0"))->isVisible());
        QVERIFY(named(harness, QStringLiteral("legal-prepare-1"))->isVisible());  // documentary
        QVERIFY(!named(harness, QStringLiteral("legal-prepare-2"))->isVisible()); // monitoring
        click(named(harness, QStringLiteral("legal-prepare-0")));
        // The request form counts as open once this field exists.
        QTRY_VERIFY(named(harness, QStringLiteral("legal-field-execute_at")));
        QVERIFY(harness.render(1100, 1000));
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("root-legal-draft-form") + suffix).isEmpty());
        // Closed before the help is opened, so that the form is not in the help's screenshot.
        click(named(harness, QStringLiteral("legal-form-cancel")));
        click(named(harness, QStringLiteral("legal-help-0")));
        QTRY_VERIFY(named(harness, QStringLiteral("legal-help-close")) && named(harness, QStringLiteral("legal-help-close"))->isVisible());
        QVERIFY(harness.render(1100, 800));
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("root-legal-help") + suffix).isEmpty());
        click(named(harness, QStringLiteral("legal-help-close")));

        // Locked: the refusal text only.
        world.app.session.auth->lock();
        QTRY_VERIFY(!plain.state->allowed());
        QVERIFY(named(harness, QStringLiteral("legal-session-required"))->isVisible());
        QVERIFY(harness.render(1100, 500));
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("root-legal-locked") + suffix).isEmpty());
    }

    // An occurrence whose id is not one the service writes ("../x", blank,
    // with a slash or a space) opens no form and sends nothing.
    void malformedOccurrenceIdOpensNothing_data()
    {
        // The long row holds only the letter a, so its length alone must get it refused. The id
        // "occ_7-a" used in the next test shows the other side: an underscore and a hyphen are
        // accepted.
        QTest::addColumn<QString>("id");
        QTest::newRow("parent path") << QStringLiteral("../x");
        QTest::newRow("dots") << QStringLiteral("..");
        QTest::newRow("slash") << QStringLiteral("occ/1");
        QTest::newRow("space") << QStringLiteral("occ 1");
        QTest::newRow("empty") << QString();
        QTest::newRow("129 characters") << QString(129, u'a');
    }
    void malformedOccurrenceIdOpensNothing()
    {
        QFETCH(QString, id);
        World world;
        world.answer = dossierWithDraft(id);
        QmlHarness harness;
        Loaded loaded = load(harness);
        QVERIFY(loaded.state && loaded.state->hasTreasury());
        // Attached before the call, so that a form requested at once would be counted.
        QSignalSpy forms(loaded.state, &RootLegalScreenState::formRequested);
        loaded.state->submitOccurrence(0);
        // There is no event to wait for when nothing should happen, so a form opened by mistake
        // gets a short time to appear before the checks.
        QTest::qWait(50);
        QCOMPARE(forms.size(), 0);
        QVERIFY(!named(harness, QStringLiteral("legal-field-reason")));
        QML_VERIFY_NO_WARNINGS(harness);
    }

    // A lost answer inside the PIN dialog: sent once, the dialog closes with
    // its text and the dossier is read again before anything else. The id
    // travels as one encoded segment.
    void lostAnswerInsideThePinDialog()
    {
        World world;
        world.answer = dossierWithDraft(QStringLiteral("occ_7-a"));
        // Nothing in this id needs encoding, so it appears in the path exactly as the dossier gave
        // it.
        const QByteArray path = "/v1/root/legal/occurrences/occ_7-a/submit";
        world.app.service().on("POST", path, FakeResponse::dropped());
        QmlHarness harness;
        Loaded loaded = load(harness);
        QVERIFY(loaded.state && loaded.state->hasTreasury());
        // Counted after the load, so that only a read caused by the lost answer can raise the
        // number.
        const int reads = world.app.service().countOf("GET", "/v1/root/legal");
        loaded.state->submitOccurrence(0);
        // The spaces around the reason are there to be removed: the body must hold "Pièce
        // vérifiée" without them.
        fillAndContinue(harness, {{QStringLiteral("reason"), QStringLiteral("  Pièce vérifiée  ")}});
        PinDialogState *pin = shownPinDialog(harness);
        QVERIFY(pin);
        typePin(pin);
        QVERIFY(pinClosed(harness));
        QTRY_COMPARE(loaded.state->noticeText(), RootLegalScreenState::unavailableText);
        // Compared with the earlier count rather than with a fixed number, so the test does not
        // depend on how many reads the load made.
        QTRY_VERIFY(world.app.service().countOf("GET", "/v1/root/legal") > reads);
        // A lost answer does not tell whether the service recorded the request. Sending it again
        // by itself could act twice, so the count must stay at one.
        QCOMPARE(world.app.service().countOf("POST", path), 1);
        const RecordedRequest sent = world.app.service().requestsTo("POST", path).first();
        QCOMPARE(sent.json().value(QLatin1String("reason")).toString(), QStringLiteral("Pièce vérifiée"));
        QCOMPARE(sent.json().value(QLatin1String("pin")).toString(), QStringLiteral("1234"));
        QVERIFY(!sent.header("idempotency-key").isEmpty());
        // Exactly `reason` and `pin`: any other field slipped into the body would make this fail.
        QCOMPARE(QJsonDocument::fromJson(sent.body).object().keys().size(), 2);
        QML_VERIFY_NO_WARNINGS(harness);
    }

    // A refusal keeps the dialog open for another try; the next PIN records it.
    void refusalKeepsTheDialog()
    {
        World world;
        const QByteArray path = "/v1/root/legal/approvals/ap-1/decision";
        // The queued refusal answers the first request only; the standing success registered below
        // answers the one after it.
        world.app.service().enqueue("POST", path, FakeResponse::json(403, {{"success", false}, {"error", "Code PIN incorrect."}}));
        world.app.service().on("POST", path, FakeResponse::json({{"success", true}}));
        QmlHarness harness;
        Loaded loaded = load(harness);
        QVERIFY(loaded.state && loaded.state->hasTreasury());
        loaded.state->decide(0, QStringLiteral("approve"));
        fillAndContinue(harness, {{QStringLiteral("notes"), QStringLiteral("Conforme")}});
        PinDialogState *pin = shownPinDialog(harness);
        QVERIFY(pin);
        typePin(pin);
        QTRY_COMPARE(pin->errorText(), QStringLiteral("Code PIN incorrect."));
        QVERIFY(pin->shown());
        // Typing again has to wait until the refused digits are gone, or the new ones would be
        // added to the old.
        QTRY_COMPARE(pin->digitCount(), 0);
        typePin(pin);
        QVERIFY(pinClosed(harness));
        QTRY_COMPARE(loaded.state->noticeText(), QStringLiteral("Décision enregistrée."));
        const QList<RecordedRequest> sent = world.app.service().requestsTo("POST", path);
        // One request per PIN typed: the refused one and the accepted one.
        QCOMPARE(sent.size(), 2);
        const QJsonObject body = sent.last().json();
        QCOMPARE(body.value(QLatin1String("decision")).toString(), QStringLiteral("approve"));
        // The hash is the one read with the approval, so the decision names the exact payload that
        // was shown to the person deciding.
        QCOMPARE(body.value(QLatin1String("payload_hash")).toString(), QStringLiteral("h1"));
        QCOMPARE(body.value(QLatin1String("notes")).toString(), QStringLiteral("Conforme"));
        // Own proposals are not decided, whatever is asked.
        QSignalSpy forms(loaded.state, &RootLegalScreenState::formRequested);
        // With the dossier loaded, the silence of decide(1) can only come from who made the
        // proposal, not from missing data.
        QTRY_VERIFY(loaded.state->loaded());
        loaded.state->decide(1, QStringLiteral("approve"));
        QCOMPARE(forms.size(), 0);
    }

    // A lock while the PIN dialog is open sends nothing and shows nothing.
    void lockInsideTheDialog()
    {
        World world;
        const QByteArray path = "/v1/root/legal/approvals";
        // A success is registered so that a request sent in spite of the lock would be answered
        // normally and show in both the count and the notice.
        world.app.service().on("POST", path, FakeResponse::json({{"success", true}}));
        QmlHarness harness;
        Loaded loaded = load(harness);
        QVERIFY(loaded.state && loaded.state->hasTreasury());
        loaded.state->proposePause(true);
        fillAndContinue(harness, {{QStringLiteral("reason"), QStringLiteral("Contrôle")}});
        PinDialogState *pin = shownPinDialog(harness);
        QVERIFY(pin);
        // The lock falls between the dialog's opening and the first digit.
        world.app.session.auth->lock();
        // The lock may have destroyed the dialog, so the old pointer is first only compared with a
        // new lookup. shown() is called on it only once that lookup has found the same object; the
        // order of these conditions must not change.
        if (pin && harness.window().contentItem()->findChild<PinDialogState *>() == pin && pin->shown())
            typePin(pin);
        // Leaves time for a wrongly sent request to reach the service before the count is read.
        QTest::qWait(300);
        QCOMPARE(world.app.service().countOf("POST", path), 0);
        QVERIFY(loaded.state->noticeText().isEmpty());
        QVERIFY(!loaded.state->allowed());
    }

    // The form: a blank required field keeps it open; blanks are trimmed away.
    void formChecks()
    {
        World world;
        world.app.service().on("POST", "/v1/root/legal/occurrences", FakeResponse::json({{"success", true}}));
        QmlHarness harness;
        Loaded loaded = load(harness);
        QVERIFY(loaded.state && loaded.state->hasTreasury());
        loaded.state->prepare(1); // documentary
        // Three spaces count as empty, so the form has to mark the field and send nothing.
        fillAndContinue(harness, {{QStringLiteral("period_key"), QStringLiteral("   ")}});
        QQuickItem *period = named(harness, QStringLiteral("legal-field-period_key"));
        QTRY_COMPARE(period->property("errorText").toString(), QStringLiteral("Champ requis"));
        // The button still being visible shows that the form stayed open; the next call fills in
        // the same form.
        QVERIFY(named(harness, QStringLiteral("legal-form-continue"))->isVisible());
        QVariantMap declaration = documentaryDraft();
        // insert() replaces the draft's own period. " 2026 " has to arrive as "2026".
        declaration.insert(QStringLiteral("period_key"), QStringLiteral(" 2026 "));
        // An optional field that holds only spaces is left out of the body altogether, not sent as
        // an empty string.
        declaration.insert(QStringLiteral("evidence_sha256"), QStringLiteral("   "));
        fillAndContinue(harness, declaration);
        // A draft is sent straight from the form with no PIN dialog between, which is why the body
        // must have no `pin`.
        QTRY_COMPARE(world.app.service().countOf("POST", "/v1/root/legal/occurrences"), 1);
        const QJsonObject body = world.app.service().last() ? world.app.service().requestsTo("POST", "/v1/root/legal/occurrences").first().json()
                                                            : QJsonObject();
        QCOMPARE(body.value(QLatin1String("period_key")).toString(), QStringLiteral("2026"));
        QVERIFY(!body.contains(QLatin1String("evidence_sha256")));
        QVERIFY(!body.contains(QLatin1String("pin")));
        // Neither value was typed: for a documentary obligation they are filled in on the way, the
        // amount as text.
        QCOMPARE(body.value(QLatin1String("amount")).toString(), QStringLiteral("0"));
        QCOMPARE(body.value(QLatin1String("currency")).toString(), QStringLiteral("CDF"));
        // Comes from the index given to prepare(): entry 1 of obligations().
        QCOMPARE(body.value(QLatin1String("obligation_key")).toString(), QStringLiteral("dgi_declaration"));
        QTRY_COMPARE(loaded.state->noticeText(), QStringLiteral("Brouillon enregistré."));
    }

    // An answer 200 whose `success` is false did not record the draft: the
    // space says it in its own words, never the service's `error`.
    void refusedDraftIsToldInTheSpacesWords()
    {
        World world;
        // The odd text is only a marker: if any of it reached the notice, the service's words
        // would have leaked to the screen.
        world.app.service().on("POST", "/v1/root/legal/occurrences",
                               FakeResponse::json({{"success", false}, {"error", "Erreur interne 0x2F"}}));
        QmlHarness harness;
        Loaded loaded = load(harness);
        QVERIFY(loaded.state && loaded.state->hasTreasury());
        loaded.state->prepare(1); // documentary
        fillAndContinue(harness, documentaryDraft());
        // Shows that the request did leave, so the notice checked next is about the service's
        // answer and not a refusal by the form.
        QTRY_COMPARE(world.app.service().countOf("POST", "/v1/root/legal/occurrences"), 1);
        QTRY_COMPARE(loaded.state->noticeText(), QStringLiteral("La demande n’a pas été enregistrée."));
        QVERIFY(!loaded.state->noticeText().contains(QStringLiteral("0x2F")));
    }

    // Viewer rules: an admin gets only the refusal; a dossier of three
    // designations gives the one banner; the Markdown is copied as it is.
    void viewerAndCopy()
    {
        {
            // The braces end each case's World and harness before the next begins, so the three
            // viewers share nothing.
            World world;
            QVERIFY(world.app.session.signInAs(QStringLiteral("admin-1"), QStringLiteral("admin")));
            // Forgets what was requested up to this point, so that the zero below speaks only for
            // the page opened by the admin.
            world.app.service().clearRequests();
            QmlHarness harness;
            // Uses the harness directly, since this case needs only the page and not the wait for
            // loaded() or failed() that load() adds.
            QQuickItem *page = harness.load(screenUrl);
            QVERIFY(page);
            // Gives the page time to send a read it should not send.
            QTest::qWait(100);
            QVERIFY(named(harness, QStringLiteral("legal-session-required"))->isVisible());
            QCOMPARE(world.app.service().countOf("GET", "/v1/root/legal"), 0);
        }
        {
            World world;
            QJsonObject answer = dossier(false);
            QJsonObject data = answer.value(QLatin1String("data")).toObject();
            QJsonArray three = designations();
            // Drops the guarantee fund. The answer still says `success`, so it is the missing
            // fourth designation that makes the state fail.
            three.removeLast();
            data.insert(QStringLiteral("accounts"), three);
            answer.insert(QStringLiteral("data"), data);
            world.answer = answer;
            QmlHarness harness;
            Loaded loaded = load(harness);
            QVERIFY(loaded.state && loaded.state->failed());
            QVERIFY(named(harness, QStringLiteral("legal-unavailable"))->isVisible());
            QVERIFY(harness.render(1100, 500));
            QML_VERIFY_NO_WARNINGS(harness);
            QVERIFY(!harness.saveScreenshot(QStringLiteral("root-legal-unavailable")).isEmpty());
        }
        {
            World world;
            QmlHarness harness;
            Loaded loaded = load(harness);
            QVERIFY(loaded.state && loaded.state->loaded());
            // Emptied first, so that the text found afterwards can only come from this copy.
            QGuiApplication::clipboard()->clear();
            loaded.state->copyMarkdown();
            QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("\n# Dossier juridique\n\nTexte du dossier.\n"));
            QCOMPARE(loaded.state->noticeText(), QStringLiteral("Markdown copié."));
            // A new root session before the rebuild: nothing copied.
            QGuiApplication::clipboard()->setText(QStringLiteral("avant"));
            // Holds back the holder's signals until the end of the block, so the page is not told
            // that its session was replaced. copyMarkdown() then has to notice it alone, which is
            // the moment this case is about.
            const QSignalBlocker quiet(world.app.holder.get());
            world.app.holder->reset();
            loaded.state->copyMarkdown();
            QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("avant"));
        }
    }
};

// With Qt GUI in use this creates a GUI application, which the clipboard and the window both need.
QTEST_MAIN(TestRootLegalQml)
#include "tst_root_legal_qml.moc"
