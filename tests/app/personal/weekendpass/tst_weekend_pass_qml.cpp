// The weekend pass page loaded offscreen in light and dark with no QML
// warning, with screenshots under the build folder: the catalogue with a
// card open, the purchases, the offers of a merchant, the account choice,
// an entitlement's QR, the scanner, the editor with its field checks and
// the partner search, and the page signed out.

#include "weekend_pass_fixture.h"

#include "foundation/auth/auth_provider.h"
#include "theme/theme_provider.h"

#include "support/qml_harness.h"

#include <QQuickItem>
#include <QStandardPaths>

using namespace WeekendPassFixture;

namespace {

QUrl screen()
{
    return QUrl(QStringLiteral("qrc:/qt/qml/Zorvane/WeekendPass/WeekendPassScreen.qml"));
}

// Opens the cards found under an item. Only cards that already exist are reached, so a page is
// rendered once before this call and again, taller, after it.
void expandCards(QQuickItem *item)
{
    // The validity check matters: setProperty() on an item without expanded would quietly add a
    // dynamic property instead of opening anything.
    if (item->objectName().startsWith(u"weekend-pass-card-") && item->property("expanded").isValid())
        item->setProperty("expanded", true);
    // childItems() follows the visual tree, which also holds delegates that are not QObject
    // children of their view.
    for (QQuickItem *child : item->childItems())
        expandCards(child);
}

} // namespace

// One screen instance goes through all its states in a single pass, so the steps depend on their
// order: each dialog is closed and the state no longer busy before the next action starts.
class TestWeekendPassQml : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Sends the standard paths to test locations, away from the user's own settings and data.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void pages_data()
    {
        // Each row runs the whole pass again with a world and a QML engine of its own.
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }
    void pages()
    {
        QFETCH(bool, dark);
        // Keeps the dark run's screenshots from overwriting the light run's.
        const QString suffix = dark ? QStringLiteral("-dark") : QStringLiteral("-light");
        AppWorld world;
        World &w = world.w;
        QVERIFY(w.f.started);
        // The lists are filled before the screen is loaded, since it reads them as it opens.
        w.catalogue = QJsonArray{pass(1), pass(2, QStringLiteral("Balade sur le fleuve"))};
        QJsonObject offer = pass(3, QStringLiteral("Balade sur le fleuve"));
        offer.insert("status", "pending");
        offer.insert("can_cancel", true);
        // Qt's JSON values are copies: the changed part has to be put back into the array, and the
        // array back into the offer, or the edit would be lost.
        QJsonArray parts = offer.value("components").toArray();
        QJsonObject part = parts.at(0).toObject();
        part.insert("accepted", false);
        part.insert("can_accept", true);
        parts.replace(0, part);
        offer.insert("components", parts);
        w.offers = QJsonArray{offer};
        // A cancelled purchase that can be refunded, beside an ordinary one, so that both kinds of
        // card are drawn.
        QJsonObject cancelled = order(2);
        cancelled.insert("pass_status", "cancelled");
        cancelled.insert("can_refund", true);
        cancelled.insert("refund_operation_id", uuid(777));
        w.orders = QJsonArray{order(1), cancelled};
        w.canPublish = true;
        w.mineMore = true;
        // Taken from the clock so the code is still valid when its dialog is drawn, and fixed once
        // per run. The pattern is anchored only at its end, so a POST to any path ending in /code
        // gets this answer.
        const QDateTime expires = QDateTime::currentDateTimeUtc().addSecs(90);
        w.f.service().onMatch("POST", QRegularExpression(QStringLiteral("/code$")), [expires](const RecordedRequest &) {
            return FakeResponse::json({{"success", true},
                                       {"data", QJsonObject{{"qr_payload", qr()},
                                                            {"expires_at", expires.toString(Qt::ISODateWithMs)}}}});
        });

        // Declared after the world, so the QML tree is torn down before the state and services it
        // is bound to.
        QmlHarness harness;
        // Set before the load, so the page is built in the wanted mode from its first binding.
        ThemeProvider::forEngine(&harness.engine())->setMode(dark ? ThemeProvider::Mode::Dark : ThemeProvider::Mode::Light);
        // Opens the page on the second pass of the catalogue; the check below expects it moved to
        // the front, ahead of pass(1).
        QQuickItem *root = harness.load(screen(), {{QStringLiteral("pass"), uuid(2)}});
        QVERIFY2(root, qPrintable(harness.warnings().join(u'\n')));
        auto *state = root->property("screenState").value<WeekendPassScreenState *>();
        QVERIFY(state);
        // The list's size is waited for as well as the end of loading, so an idle page with
        // nothing read yet does not pass.
        QTRY_VERIFY(!state->loading() && state->listOf(0).size() == 2);
        QCOMPARE(state->cards().first().toMap().value("title").toString(), QStringLiteral("Balade sur le fleuve"));
        QVERIFY(harness.render(560, 900));
        expandCards(root);
        QVERIFY(harness.render(560, 1100));
        // Checked after each state and before its screenshot, so a warning points to the step that
        // raised it.
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("weekend-pass-catalogue") + suffix).isEmpty());

        // The cards of this tab are opened anew: those opened before belonged to the catalogue.
        state->setTab(1);
        QVERIFY(harness.render(560, 900));
        expandCards(root);
        QVERIFY(harness.render(560, 1200));
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("weekend-pass-mine") + suffix).isEmpty());

        state->setTab(2);
        QVERIFY(harness.render(560, 900));
        expandCards(root);
        QVERIFY(harness.render(560, 1000));
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("weekend-pass-offers") + suffix).isEmpty());

        state->setTab(0);
        state->buy(0);
        // The dialog opens some time after the call, so its kind is waited for. Closing it without
        // a choice ends the purchase there, and the wait on busy() lets that end before the next
        // action.
        QTRY_VERIFY(state->dialog()->kind() == WeekendPassDialog::Account);
        QVERIFY(harness.render(560, 900));
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("weekend-pass-account") + suffix).isEmpty());
        state->dialog()->close();
        QTRY_VERIFY(!state->busy());

        state->showCode(0, 0);
        QTRY_VERIFY(state->dialog()->kind() == WeekendPassDialog::Code);
        QVERIFY(harness.render(560, 900));
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("weekend-pass-qr") + suffix).isEmpty());
        state->dialog()->close();
        QTRY_VERIFY(!state->busy());

        state->redeem();
        QTRY_VERIFY(state->dialog()->kind() == WeekendPassDialog::Scanner);
        // The text is handed over as if the scanner had read it, so no camera is needed: the
        // ticket prefix followed by 64 times the letter a.
        state->dialog()->detect({QStringLiteral("ZORVANE:TICKET:V1:") + QString(64, u'a')});
        QVERIFY(harness.render(560, 900));
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("weekend-pass-scanner") + suffix).isEmpty());
        state->dialog()->close();
        QTRY_VERIFY(!state->busy());

        state->create();
        QTRY_VERIFY(state->editor()->isOpen());
        // Submitted with a part added and nothing typed, to draw the field checks; the editor
        // stays open for the partner search that follows.
        state->editor()->addPart();
        state->editor()->submit();
        QVERIFY(harness.render(560, 1000));
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("weekend-pass-editor") + suffix).isEmpty());
        state->editor()->choosePartner(0);
        state->editor()->setQuery(QStringLiteral("K"));
        state->editor()->search();
        QVERIFY(harness.render(560, 1000));
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("weekend-pass-partners") + suffix).isEmpty());
        // The picker is closed but the editor is not, so that the lock falls on an open editor.
        state->editor()->closePicker();
        // Locked with the editor open: only the session text.
        w.f.session.auth->lock();
        QVERIFY(harness.render(560, 800));
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("weekend-pass-session-changed") + suffix).isEmpty());
        // The signed-out page is drawn only once the editor left open under the lock has been
        // closed.
        state->editor()->close();
        QVERIFY(harness.render(560, 800));
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("weekend-pass-signed-out") + suffix).isEmpty());
    }
};

// Loading and drawing QML items needs a GUI application, where the voucher state test does with
// the guiless main.
QTEST_MAIN(TestWeekendPassQml)
#include "tst_weekend_pass_qml.moc"
