// The critical security changes: the texts of one change (dates in Kinshasa
// time, labels, the suspension lines, the review history), which ids a link
// may open, the list panel (ten rows at a time, failure and retry), and the
// details dialog over the fake wallet service offscreen in light and dark:
// a blank note opens no PIN dialog, a review is sent once with its PIN and
// rereads the list, a refused one keeps the dialog and the list, a lost one
// is to check and goes again under its first key after a reading, an own
// change shows no form, a session change empties the dialog and refuses the
// PIN without sending.

#include "root_app_fixture.h"

#include "foundation/auth/pin_dialog_state.h"
#include "operators/root/workspace/root_critical_changes.h"
#include "operators/root/workspace/root_provider.h"
#include "foundation/shell/wallet_app.h"
#include "theme/theme_provider.h"

#include "support/qml_harness.h"

#include <QJsonArray>
#include <QQuickItem>
#include <QStandardPaths>
#include <QTest>

using namespace std::chrono_literals;

namespace {

// A lower-case id of 36 characters. It holds the letters a to f, so its upper-case form is a
// different string; labelsAndIds() and review() both depend on that.
const QString changeId = QStringLiteral("4c1f0e2a-7b3d-4e5f-9a10-00000000b001");
const QByteArray listPath = "/v1/root/security/critical-changes";
// Repeats the text of changeId, so the two must be edited together: a dialog opened on changeId
// would otherwise ask for a path with no answer registered here. List and detail reads are counted
// apart, under their own paths.
const QByteArray detailPath = "/v1/root/security/critical-changes/4c1f0e2a-7b3d-4e5f-9a10-00000000b001";
const QByteArray reviewPath = detailPath + "/review";

// Builds one full change as the service would send it. The same userId fills user_id and actor_id,
// so passing the viewer's own id ("root-1") makes a change that the viewer may not review. The
// history entry has no date on purpose, which brings out the "Date non renseignée" text in
// detailLines().
QJsonObject change(const QString &id, const QString &title, const QString &userId, const QString &status)
{
    return QJsonObject{{"id", id},
                       {"title", title},
                       {"description", "L’adresse e-mail du compte a été modifiée depuis un nouvel appareil."},
                       {"status", status},
                       {"risk_level", "high"},
                       {"user_id", userId},
                       {"actor_id", userId},
                       {"created_at", "2026-12-17T07:00:00Z"},
                       {"notification_status", "accepted"},
                       {"old_email", "bintou@demo.zorvane.cd"},
                       {"new_email", "bintou.kalala@exemple.cd"},
                       {"suspension_active", true},
                       {"suspended_until", "2026-12-19T07:00:00Z"},
                       {"review_history", QJsonArray{QJsonObject{{"status", "new"}, {"reviewed_by", "root@demo.zorvane.cd"},
                                                                 {"note", "Appel prévu."}}}}};
}

// Answers with count changes followed by one entry that is not an object, which the panel must
// leave out: listOf(25) sends 26 entries and listPages() expects a total of 25. The first change
// is the full one under changeId, so even a count of 0 would send it.
QJsonObject listOf(int count)
{
    QJsonArray items;
    items << change(changeId, QStringLiteral("Changement d’adresse e-mail de Bintou"), QStringLiteral("u-bintou"),
                    QStringLiteral("new"));
    // These rows have no title and a date without zone, so they show the fallback title and the
    // unconverted time.
    for (int i = 1; i < count; ++i)
        items << QJsonObject{{"id", QStringLiteral("c%1").arg(i)}, {"created_at", "2026-12-16 10:00"}, {"risk_level", "low"}};
    items << QStringLiteral("not an object");
    return {{"success", true}, {"items", items}};
}

// The rules take variant maps, as the states do with parsed answers; toVariantMap() also converts
// the nested history into lists and maps.
QVariantMap mapOf(const QJsonObject &object)
{
    return object.toVariantMap();
}

// Keeps the text of each line in order and drops its other keys, so a comparison covers wording
// and order but not styling. A line without text would come out as an empty string.
QStringList texts(const QVariantList &lines)
{
    QStringList out;
    for (const QVariant &line : lines)
        out << line.toMap().value(QStringLiteral("text")).toString();
    return out;
}

// The details dialog belongs to the panel that opened it.
QObject *named(QmlHarness &harness, const QString &name)
{
    // findChild() follows QObject ownership, not the visual tree. An item shown in the window but
    // owned elsewhere is missed here, which is why the visual children are searched next.
    if (QObject *found = harness.window().contentItem()->findChild<QObject *>(name))
        return found;
    // This pass looks below each visual child and does not compare the child's own name.
    const QList<QQuickItem *> items = harness.window().contentItem()->childItems();
    for (QQuickItem *item : items)
        if (QObject *found = item->findChild<QObject *>(name))
            return found;
    // Null is a normal result: the tests read it as "the dialog is closed".
    return nullptr;
}

// Waits for a PIN dialog to be on screen and returns its state, or null once the wait budget is
// spent. The lookup is repeated at each poll because the dialog may not exist yet when the wait
// starts.
PinDialogState *shownPinDialog(QmlHarness &harness)
{
    PinDialogState *pin = nullptr;
    const bool shown = QTest::qWaitFor([&] {
        pin = harness.window().contentItem()->findChild<PinDialogState *>();
        return pin && pin->shown();
    }, zorvane::testing::waitBudget(3000));
    // After a timeout pin may still point to a dialog that exists but is hidden, so the pointer
    // alone does not tell that it is shown.
    return shown ? pin : nullptr;
}

// A host for the panel, standing in for the screen around it. initialId plays the id carried by a
// link, and openedCount counts how often the panel reports that it opened that id, so a test can
// tell "never" from "once".
const QByteArray panelQml = R"qml(
import QtQuick
import Zorvane.Root
Item {
    property alias panel: panel
    property int openedCount: 0
    property string initialId: ""
    width: 800; height: 900
    RootCriticalChangesPanel {
        id: panel
        width: parent.width
        initialChangeId: parent.initialId
        onInitialChangeOpened: parent.openedCount += 1
    }
}
)qml";

} // namespace

// The first tests call the rules directly, without a service. The later ones each build their own
// RootAppFixture, so request counts start at zero and can be compared as exact totals. Answers are
// registered before the step that asks for them, and registering the same path again changes what
// later requests get.
class TestRootCriticalChanges : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Sends the standard paths to test locations, so a run does not read or write the user's own
    // settings and data.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // Kinshasa is one hour ahead of UTC all year, with no summer time, so the expected texts do
    // not depend on the season or on the machine's zone.
    void dates_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("utc") << QVariant(QStringLiteral("2025-03-01T10:00:00Z")) << QStringLiteral("01/03/2025 11:00");
        // 10:00 at +03:00 is 07:00 UTC, hence 08:00 in Kinshasa.
        QTest::newRow("offset") << QVariant(QStringLiteral("2025-03-01T10:00:00+03:00")) << QStringLiteral("01/03/2025 08:00");
        // A date without zone is taken as Kinshasa time already, so the hour stays 10:00.
        QTest::newRow("no zone") << QVariant(QStringLiteral("2025-03-01T10:00:00")) << QStringLiteral("01/03/2025 10:00");
        // 23:30 UTC plus one hour passes midnight, and 2025 has no 29 February, so both day and
        // month change.
        QTest::newRow("day change") << QVariant(QStringLiteral("2025-02-28T23:30:00Z")) << QStringLiteral("01/03/2025 00:30");
        QTest::newRow("not a date") << QVariant(QStringLiteral("hier")) << QStringLiteral("Date non renseignée");
        // An impossible day gives the fallback text and does not roll over to 1 March.
        QTest::newRow("no day 29") << QVariant(QStringLiteral("2025-02-29T10:00:00Z")) << QStringLiteral("Date non renseignée");
        QTest::newRow("absent") << QVariant() << QStringLiteral("Date non renseignée");
    }

    // Runs once for each row of dates_data(), which Qt Test pairs with this slot by name.
    void dates()
    {
        QFETCH(QVariant, value);
        QFETCH(QString, text);
        QCOMPARE(CriticalChangeRules::dateText(value), text);
    }

    void labelsAndIds()
    {
        using namespace CriticalChangeRules;
        // Codes are matched exactly, case included: "REVIEWED" is as unknown as a missing status,
        // and both get a text that claims no state.
        QCOMPARE(reviewLabel(QStringLiteral("new")), QStringLiteral("À examiner"));
        QCOMPARE(reviewLabel(QStringLiteral("in_review")), QStringLiteral("En cours"));
        QCOMPARE(reviewLabel(QStringLiteral("reviewed")), QStringLiteral("Examinée"));
        QCOMPARE(reviewLabel(QStringLiteral("REVIEWED")), QStringLiteral("État indisponible"));
        QCOMPARE(reviewLabel(QVariant()), QStringLiteral("État indisponible"));
        QCOMPARE(notificationLabel(QStringLiteral("queued")), QStringLiteral("En attente d’envoi"));
        QCOMPARE(notificationLabel(QStringLiteral("no_verified_contact")), QStringLiteral("Adresse vérifiée indisponible"));
        // An unknown notification status gives an empty label, not a fallback text; detailLines()
        // then leaves the whole line out.
        QCOMPARE(notificationLabel(QStringLiteral("bounced")), QString());
        QCOMPARE(title(QVariantMap{}), QStringLiteral("Modification sensible"));

        // Only the exact lower-case form of 36 characters may be opened from a link. The refusals
        // below each differ from it in one respect: case, one character less, one more, a trailing
        // newline, nothing at all.
        QVERIFY(linkableId(changeId));
        QVERIFY(!linkableId(changeId.toUpper()));
        QVERIFY(!linkableId(changeId.left(35)));
        QVERIFY(!linkableId(changeId + QLatin1Char('0')));
        // Tested apart from the extra digit because in Perl-style patterns "$" also matches just
        // before a final newline, so a pattern ended that way would let this id through.
        QVERIFY(!linkableId(changeId + QLatin1Char('\n')));
        QVERIFY(!linkableId(QString()));
    }

    void detailLines()
    {
        using namespace CriticalChangeRules;
        QVariantMap item = mapOf(change(changeId, QStringLiteral("E-mail"), QStringLiteral("u-bintou"), QStringLiteral("new")));
        // The call is qualified because this slot has the same name: inside the class, plain
        // detailLines would find the slot and not the function brought in by the using directive.
        // The expected list is in parentheses because the macro would otherwise split it at its
        // commas. The dates show the hour added, 07:00 UTC becoming 08:00.
        QCOMPARE(texts(CriticalChangeRules::detailLines(item, QStringLiteral("root-1"))),
                 (QStringList{QStringLiteral("L’adresse e-mail du compte a été modifiée depuis un nouvel appareil."),
                              QStringLiteral("Signalée le · 17/12/2026 08:00"), QStringLiteral("Examen · À examiner"),
                              QStringLiteral("Utilisateur · u-bintou"), QStringLiteral("Origine de la modification · u-bintou"),
                              QStringLiteral("Alerte e-mail · Transmise au serveur de messagerie"),
                              QStringLiteral("Ancienne adresse e-mail · bintou@demo.zorvane.cd"),
                              QStringLiteral("Nouvelle adresse e-mail · bintou.kalala@exemple.cd"),
                              QStringLiteral("Sorties suspendues jusqu’au · 19/12/2026 08:00 (Kinshasa)"),
                              QStringLiteral("Historique de l’examen"), QStringLiteral("À examiner · Date non renseignée"),
                              QStringLiteral("Root · root@demo.zorvane.cd"), QStringLiteral("Appel prévu.")}));
        // A change can be reviewed when it concerns someone else and is not yet reviewed; the
        // checks below take away one condition at a time.
        QVERIFY(reviewable(item, QStringLiteral("root-1")));
        // The viewer's own change: details, no review.
        QVERIFY(!concernsOther(item, QStringLiteral("u-bintou")));
        QVERIFY(!reviewable(item, QStringLiteral("u-bintou")));

        // The suspension has ended but its date is kept, so the line changes from "until" to
        // "ended on" and does not vanish.
        item.insert(QStringLiteral("suspension_active"), false);
        item.insert(QStringLiteral("notification_status"), QStringLiteral("bounced"));
        item.insert(QStringLiteral("status"), QStringLiteral("reviewed"));
        const QStringList ended = texts(CriticalChangeRules::detailLines(item, QStringLiteral("root-1")));
        QVERIFY(ended.contains(QStringLiteral("Suspension terminée le · 19/12/2026 08:00 (Kinshasa)")));
        QVERIFY(!ended.join(u'\n').contains(QStringLiteral("Alerte e-mail")));
        // The viewer is still someone else here, so the "reviewed" status alone closes the review.
        QVERIFY(!reviewable(item, QStringLiteral("root-1")));

        // An active suspension is told even when its end is unknown, with the fallback in place of
        // the date.
        item.remove(QStringLiteral("suspended_until"));
        item.insert(QStringLiteral("suspension_active"), true);
        // A description that is not a string gets no line, neither "12" nor a blank one, so the
        // report date moves up to first place.
        item.insert(QStringLiteral("description"), 12);
        const QStringList none = texts(CriticalChangeRules::detailLines(item, QStringLiteral("root-1")));
        QVERIFY(none.at(0).startsWith(QStringLiteral("Signalée le")));
        QVERIFY(none.contains(QStringLiteral("Sorties suspendues jusqu’au · Date non renseignée (Kinshasa)")));
        // Neither active nor dated: there is no suspension to tell, and no line appears.
        item.insert(QStringLiteral("suspension_active"), false);
        QVERIFY(!texts(CriticalChangeRules::detailLines(item, QStringLiteral("root-1"))).join(u'\n').contains(
            QStringLiteral("Suspension")));
    }

    // Drives the panel's state without any QML. With 25 changes the visible rows go 10, 20, then
    // 25, the last step being cut to what is left.
    void listPages()
    {
        RootAppFixture f;
        QVERIFY(f.started);
        f.service().on("GET", listPath, FakeResponse::json(listOf(25)));
        // Declared after the fixture, so it is destroyed before the holder and the application
        // object it works with.
        RootCriticalChangesPanelState state;
        state.reload();
        // The wait relies on reload() raising the loading flag before it returns; otherwise it
        // would end at once and the checks would see the earlier list.
        QTRY_VERIFY(!state.isLoading());
        QVERIFY(!state.isFailed());
        QCOMPARE(state.total(), 25);
        QCOMPARE(state.visibleRows().size(), 10);
        // Row 1 is the first of the sparse ones, without a title.
        QCOMPARE(state.visibleRows().at(1).toMap().value(QStringLiteral("title")).toString(), QStringLiteral("Modification sensible"));
        // This date has a space where the others have a "T"; it is read all the same and, having
        // no zone, is not shifted.
        QCOMPARE(state.visibleRows().at(1).toMap().value(QStringLiteral("dateText")).toString(), QStringLiteral("16/12/2026 10:00"));
        state.showMore();
        // 20 of the 25 rows are visible now, so a further page remains.
        QVERIFY(state.hasMore());
        state.showMore();
        QCOMPARE(state.visibleRows().size(), 25);
        QVERIFY(!state.hasMore());

        // A refusal, then a read whose `items` is not a list.
        f.service().on("GET", listPath, FakeResponse::json(503, {{"success", false}, {"error", "Indisponible"}}));
        state.reload();
        QTRY_VERIFY(!state.isLoading());
        // A failed read also empties the list: the 25 earlier rows must not stay beside the
        // failure.
        QVERIFY(state.isFailed());
        QCOMPARE(state.total(), 0);
        f.service().on("GET", listPath, FakeResponse::json({{"success", true}, {"items", "aucun"}}));
        state.reload();
        QTRY_VERIFY(!state.isLoading());
        // A successful answer with unusable items counts as an empty list, not as a failure.
        QVERIFY(!state.isFailed());
        QCOMPARE(state.total(), 0);

        // Only a signed-in unlocked root opens a change.
        QVERIFY(state.canOpen(changeId));
        QVERIFY(!state.canOpen(QString()));
        // The same id was accepted just before, so the lock alone makes the difference.
        f.session.auth->lock();
        QVERIFY(!state.canOpen(changeId));
    }

    // A read cut by a new root session (the session settling after
    // sign-in) is made again under the new one, and so is a list read
    // under an earlier one: the panel never stays failed or stale.
    void followsTheRootSession()
    {
        RootAppFixture f;
        QVERIFY(f.started);
        // The delay keeps the first answer pending long enough for the holder to be reset in the
        // middle of the read.
        f.service().on("GET", listPath, FakeResponse::json(listOf(3)).withDelay(400));
        RootCriticalChangesPanelState state;
        state.reload();
        // Wait until the request has reached the service; a reset before that would not cut a read
        // in progress.
        QTRY_COMPARE(f.service().countOf("GET", listPath), 1);
        f.holder->reset();
        // The test does not call reload() again: the state makes the second request by itself.
        QTRY_COMPARE(f.service().countOf("GET", listPath), 2);
        QTRY_VERIFY(!state.isLoading());
        QVERIFY(!state.isFailed());
        QCOMPARE(state.total(), 3);

        f.service().on("GET", listPath, FakeResponse::json(listOf(12)));
        // This time no read is running. The loaded list belongs to the earlier session, which is
        // reason enough to read it again.
        f.holder->reset();
        QTRY_COMPARE(state.total(), 12);
        QVERIFY(!state.isFailed());
        // One read at the start and one for each of the two resets; a higher count would mean the
        // panel keeps rereading.
        QCOMPARE(f.service().countOf("GET", listPath), 3);
    }

    void review_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }

    // Follows one review from end to end in each theme: the panel opens the dialog, the details
    // state checks the note and asks for the PIN, and the fourth digit sends the request. The
    // request counts are running totals, so a step added in between shifts the later ones.
    void review()
    {
        QFETCH(bool, dark);
        // Keeps the screenshots of the two runs from overwriting each other.
        const QString suffix = dark ? QStringLiteral("-dark") : QStringLiteral("-light");
        RootAppFixture f;
        QVERIFY(f.started);
        f.service().on("GET", listPath, FakeResponse::json(listOf(12)));
        f.service().on("GET", detailPath,
                       FakeResponse::json({{"success", true},
                                           {"item", change(changeId, QStringLiteral("Changement d’adresse e-mail de Bintou"),
                                                           QStringLiteral("u-bintou"), QStringLiteral("new"))}}));
        QmlHarness harness;
        // Set before the panel is loaded, so its first drawing already has the right colours.
        ThemeProvider::forEngine(&harness.engine())->setMode(dark ? ThemeProvider::Mode::Dark : ThemeProvider::Mode::Light);
        // The link's id in capitals opens nothing and is not reported.
        QQuickItem *host = harness.loadInline(panelQml, {{"initialId", changeId.toUpper()}});
        QVERIFY2(host, qPrintable(harness.warnings().join(u'\n')));
        auto *panel = host->property("panel").value<QQuickItem *>();
        auto *state = panel->property("panelState").value<RootCriticalChangesPanelState *>();
        QTRY_VERIFY(!state->isLoading());
        QVERIFY(harness.render(1280, 900));
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("root-critical-changes") + suffix).isEmpty());
        QCOMPARE(host->property("openedCount").toInt(), 0);
        QVERIFY(!named(harness, QStringLiteral("root-critical-change-details")));
        // The panel read its list by itself on loading; this 1 is the base for the count after the
        // review.
        QCOMPARE(f.service().countOf("GET", listPath), 1);

        // Functions declared in QML take their untyped arguments as QVariant, so the strings must
        // be passed that way for the call to be found. It runs directly, so the dialog can be
        // looked up on the next line without waiting.
        QMetaObject::invokeMethod(panel, "open", Q_ARG(QVariant, changeId), Q_ARG(QVariant, QStringLiteral("Changement")));
        QObject *dialog = named(harness, QStringLiteral("root-critical-change-details"));
        QVERIFY(dialog);
        auto *details = dialog->property("detailsState").value<RootCriticalChangeDetailsState *>();
        QTRY_VERIFY(!details->isLoading());
        QVERIFY(details->isCurrent());
        // Taking charge needs a change that is still "new"; once "in_review" it is no longer
        // offered, as ownChangeAndSessionChange() shows.
        QVERIFY(details->canTakeCharge());
        QVERIFY(details->pinConfigured());
        QVERIFY(harness.render(1280, 900));
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("root-critical-change-details") + suffix).isEmpty());
        QVERIFY(harness.render(480, 900));
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("root-critical-change-details-narrow") + suffix).isEmpty());

        // A blank note: said, and no PIN asked.
        details->review(QStringLiteral("in_review"), QStringLiteral("   "));
        QCOMPARE(details->noteError(), QStringLiteral("Renseignez une note."));
        QVERIFY(!details->isBusy());
        // The PIN dialog may not exist yet, or may exist hidden; both mean that no PIN was asked.
        QVERIFY(!harness.window().contentItem()->findChild<PinDialogState *>()
                || !harness.window().contentItem()->findChild<PinDialogState *>()->shown());

        // A refused review keeps the PIN dialog with its message; the list
        // is not read again.
        f.service().on("POST", reviewPath, FakeResponse::json(403, {{"success", false}, {"error", "PIN incorrect"}}));
        details->review(QStringLiteral("in_review"), QStringLiteral("  Appel au titulaire  "));
        PinDialogState *pin = shownPinDialog(harness);
        QVERIFY(pin);
        // Busy begins when the PIN is asked, before anything is sent.
        QVERIFY(details->isBusy());
        for (const char *digit : {"1", "2", "3", "4"})
            pin->addDigit(QString::fromLatin1(digit));
        QTRY_COMPARE(pin->errorText(), QStringLiteral("PIN incorrect"));
        QCOMPARE(f.service().countOf("POST", reviewPath), 1);
        // The body carries the trimmed note and the PIN as typed; the spaces around the note given
        // above must not reach the service.
        const QJsonObject sent = f.service().requestsTo("POST", reviewPath).constFirst().json();
        QCOMPARE(sent.value(QStringLiteral("status")).toString(), QStringLiteral("in_review"));
        QCOMPARE(sent.value(QStringLiteral("note")).toString(), QStringLiteral("Appel au titulaire"));
        QCOMPARE(sent.value(QStringLiteral("transaction_pin")).toString(), QStringLiteral("1234"));

        // The right PIN: sent once more, the dialog ends and the list is read again.
        f.service().on("POST", reviewPath, FakeResponse::json({{"success", true}}));
        // The refused digits are cleared first. Typing before that would mix the new PIN with the
        // four old digits.
        QTRY_COMPARE(pin->digitCount(), 0);
        for (const char *digit : {"9", "1", "7", "3"})
            pin->addDigit(QString::fromLatin1(digit));
        QTRY_VERIFY(!named(harness, QStringLiteral("root-critical-change-details")));
        // The total includes the refused attempt: one request for each PIN entered.
        QCOMPARE(f.service().countOf("POST", reviewPath), 2);
        // One read on loading and one after the success, which also proves that the refusal caused
        // none.
        QTRY_COMPARE(f.service().countOf("GET", listPath), 2);
        QML_VERIFY_NO_WARNINGS(harness);
    }

    // A decision whose answer is lost is no refusal: the PIN dialog closes,
    // the details say the result is to check and read the change again;
    // no new decision goes before that reading, and the same decision then
    // goes again under its first Idempotency-Key.
    void lostReviewIsToCheck()
    {
        RootAppFixture f;
        QVERIFY(f.started);
        f.service().on("GET", listPath, FakeResponse::json(listOf(1)));
        const QJsonObject detail{{"success", true},
                                 {"item", change(changeId, QStringLiteral("Changement d’adresse e-mail de Bintou"),
                                                 QStringLiteral("u-bintou"), QStringLiteral("new"))}};
        f.service().on("GET", detailPath, FakeResponse::json(detail));
        QmlHarness harness;
        // An empty initial id means no link, so nothing opens until open() is called below.
        QQuickItem *host = harness.loadInline(panelQml, {{"initialId", QString()}});
        QVERIFY2(host, qPrintable(harness.warnings().join(u'\n')));
        auto *panel = host->property("panel").value<QQuickItem *>();
        QMetaObject::invokeMethod(panel, "open", Q_ARG(QVariant, changeId), Q_ARG(QVariant, QStringLiteral("Changement")));
        QObject *dialog = named(harness, QStringLiteral("root-critical-change-details"));
        QVERIFY(dialog);
        auto *details = dialog->property("detailsState").value<RootCriticalChangeDetailsState *>();
        QTRY_VERIFY(!details->isLoading());
        QVERIFY(details->canTakeCharge());

        f.service().on("POST", reviewPath, FakeResponse::dropped());
        // Replaces the immediate answer used for the opening. The delay holds the second reading
        // back, leaving time to observe the held state.
        f.service().on("GET", detailPath, FakeResponse::json(detail).withDelay(400));
        details->review(QStringLiteral("in_review"), QStringLiteral("Appel au titulaire"));
        PinDialogState *pin = shownPinDialog(harness);
        QVERIFY(pin);
        for (const char *digit : {"1", "2", "3", "4"})
            pin->addDigit(QString::fromLatin1(digit));
        QTRY_VERIFY(!details->notice().isEmpty());
        QVERIFY(details->notice().startsWith(QStringLiteral("Résultat à vérifier")));
        // The outcome is unknown, so the notice must not sound like a plain failure.
        QVERIFY(!details->notice().contains(QStringLiteral("indisponible")));
        QVERIFY(named(harness, QStringLiteral("root-critical-change-details"))); // not told as reviewed
        // The lost request is not sent again on its own; the user has to decide again.
        QCOMPARE(f.service().countOf("POST", reviewPath), 1);
        // Kept to compare with the second request. The same key lets a service recognise a
        // repeated decision that it may already have recorded.
        const QByteArray firstKey = f.service().requestsTo("POST", reviewPath).constFirst().header("idempotency-key");
        QVERIFY(!firstKey.isEmpty());
        // Held until the change was read again: no PIN is asked.
        QVERIFY(details->isHeld());
        // Busy ends while the hold lasts. The two are separate, so the refusal of the next
        // review() comes from the hold and not from a request still running.
        QTRY_VERIFY(!details->isBusy());
        details->review(QStringLiteral("in_review"), QStringLiteral("Appel au titulaire"));
        QVERIFY(!details->isBusy());
        QCOMPARE(f.service().countOf("POST", reviewPath), 1);
        // The opening and the automatic reading after the loss; the review() refused in between
        // adds none.
        QTRY_COMPARE(f.service().countOf("GET", detailPath), 2);
        QTRY_VERIFY(!details->isHeld());
        QVERIFY(harness.render(900, 900));
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("root-critical-change-to-check")).isEmpty());

        // Read again: the same decision goes under its first key.
        f.service().on("POST", reviewPath, FakeResponse::json({{"success", true}}));
        // Same status and same note as the first time: this is what makes it the same decision,
        // entitled to the earlier key.
        details->review(QStringLiteral("in_review"), QStringLiteral("Appel au titulaire"));
        pin = shownPinDialog(harness);
        QVERIFY(pin);
        // The digits of the first attempt must be gone before the new ones are typed.
        QTRY_COMPARE(pin->digitCount(), 0);
        for (const char *digit : {"9", "1", "7", "3"})
            pin->addDigit(QString::fromLatin1(digit));
        QTRY_VERIFY(!named(harness, QStringLiteral("root-critical-change-details")));
        QCOMPARE(f.service().countOf("POST", reviewPath), 2);
        // The PIN differs between the two requests, 1234 then 9173, yet the key is unchanged: it
        // follows the decision and not the PIN.
        QCOMPARE(f.service().requestsTo("POST", reviewPath).at(1).header("idempotency-key"), firstKey);
        QCOMPARE(f.service().requestsTo("POST", reviewPath).at(1).json().value(QStringLiteral("transaction_pin")).toString(),
                 QStringLiteral("9173"));
        QML_VERIFY_NO_WARNINGS(harness);
    }

    // Takes two changes through the same panel: one of the viewer's own, opened by a link, then
    // someone else's, during which the root session is replaced.
    void ownChangeAndSessionChange()
    {
        RootAppFixture f;
        QVERIFY(f.started);
        f.service().on("GET", listPath, FakeResponse::json(listOf(1)));
        f.service().on("GET", detailPath,
                       FakeResponse::json({{"success", true},
                                           {"item", change(changeId, QStringLiteral("Mon adresse"), QStringLiteral("root-1"),
                                                           QStringLiteral("new"))}}));
        QmlHarness harness;
        // A link's id in lower case opens at once, the host told first.
        QQuickItem *host = harness.loadInline(panelQml, {{"initialId", changeId}});
        QVERIFY2(host, qPrintable(harness.warnings().join(u'\n')));
        QTRY_VERIFY(named(harness, QStringLiteral("root-critical-change-details")));
        QCOMPARE(host->property("openedCount").toInt(), 1);
        QObject *dialog = named(harness, QStringLiteral("root-critical-change-details"));
        // A link brings an id but no title, so the dialog has a general one; open() is given the
        // title by its caller.
        QCOMPARE(dialog->property("title").toString(), QStringLiteral("Alerte critique"));
        auto *details = dialog->property("detailsState").value<RootCriticalChangeDetailsState *>();
        QTRY_VERIFY(!details->isLoading());
        // The viewer's own change: no form, no protection link.
        QVERIFY(!details->isReviewable());
        QVERIFY(!details->concernsOther());
        // Called directly, past the missing form: the state itself must refuse, without becoming
        // busy or asking for a PIN.
        details->review(QStringLiteral("reviewed"), QStringLiteral("Vu"));
        QVERIFY(!details->isBusy());
        QVERIFY(harness.render(900, 800));
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("root-critical-change-own")).isEmpty());

        // Another change, then a new root session while the PIN is asked:
        // the PIN is refused and nothing is sent.
        f.service().on("GET", detailPath,
                       FakeResponse::json({{"success", true},
                                           {"item", change(changeId, QStringLiteral("E-mail"), QStringLiteral("u-bintou"),
                                                           QStringLiteral("in_review"))}}));
        QMetaObject::invokeMethod(dialog, "finish", Q_ARG(QVariant, false));
        // Wait until the old dialog is gone, or named() could return it in place of the new one.
        QTRY_VERIFY(!named(harness, QStringLiteral("root-critical-change-details")));
        auto *panel = host->property("panel").value<QQuickItem *>();
        QMetaObject::invokeMethod(panel, "open", Q_ARG(QVariant, changeId), Q_ARG(QVariant, QStringLiteral("E-mail")));
        dialog = named(harness, QStringLiteral("root-critical-change-details"));
        QVERIFY(dialog);
        // Fetched again because the earlier pointer belongs to the dialog that was closed.
        details = dialog->property("detailsState").value<RootCriticalChangeDetailsState *>();
        QTRY_VERIFY(!details->isLoading());
        // A change already "in_review" can still be concluded, but not taken in charge a second
        // time.
        QVERIFY(details->isReviewable());
        QVERIFY(!details->canTakeCharge());
        details->review(QStringLiteral("reviewed"), QStringLiteral("Vérifié"));
        PinDialogState *pin = shownPinDialog(harness);
        QVERIFY(pin);
        f.holder->reset();
        // No wait here: the details must stop being current as soon as the holder is reset, before
        // any digit is typed.
        QVERIFY(!details->isCurrent());
        for (const char *digit : {"9", "1", "7", "3"})
            pin->addDigit(QString::fromLatin1(digit));
        QTRY_COMPARE(pin->errorText(), QStringLiteral("La session a changé."));
        // Covers the whole test, the refused review of the viewer's own change included.
        QCOMPARE(f.service().countOf("POST", reviewPath), 0);
        QVERIFY(harness.render(900, 800));
        QVERIFY(!harness.saveScreenshot(QStringLiteral("root-critical-change-stale")).isEmpty());
        // The refusal leaves the PIN dialog open with its message, and the details stay busy until
        // it is cancelled.
        pin->cancel();
        QTRY_VERIFY(!details->isBusy());
        // The list itself was read again under the new root session.
        QCOMPARE(f.service().countOf("GET", listPath), 2);
        QML_VERIFY_NO_WARNINGS(harness);
    }
};

// Supplies main() with the application object the QML window needs. The include after it is
// required because the Q_OBJECT class is defined in a source file, so its generated code has to be
// compiled here.
QTEST_MAIN(TestRootCriticalChanges)
#include "tst_root_critical_changes.moc"
