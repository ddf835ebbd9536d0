// The root users pages offscreen in light and dark, failing on any QML
// warning and leaving screenshots: the directory with its cards, banned and
// active, its footer with the total, the card's dialogs (role, risk score,
// ban), and the empty directory.

#include "app/root/root_app_fixture.h"

#include "rootusers/root_user_card_state.h"
#include "rootusers/root_users_screen_state.h"
#include "theme/theme_provider.h"

#include "support/qml_harness.h"

#include <QJsonArray>
#include <QQuickItem>
#include <QStandardPaths>
#include <QTest>

namespace {

// Three users whose fields differ on purpose: is_active comes as true, 0 and "1", the second has a
// phone but no email, and the third has no name, number or risk score. The page must list all
// three and read the 0 as inactive.
QJsonArray directory()
{
    return QJsonArray{
        QJsonObject{{"user_id", "u-bintou"}, {"user_number", 42}, {"first_name", "Bintou"}, {"last_name", "Kalala"},
                    {"email", "bintou@demo.zorvane.cd"}, {"user_type", "individual"}, {"is_active", true}, {"risk_score", 12}},
        QJsonObject{{"user_id", "u-boutique"}, {"first_name", "Boutique"}, {"last_name", "Kivu"}, {"phone", "+243810000003"},
                    {"user_type", "merchant"}, {"is_active", 0}, {"risk_score", 90}},
        QJsonObject{{"user_id", "u-root2"}, {"email", "root2@demo.zorvane.cd"}, {"user_type", "root"}, {"is_active", "1"}},
    };
}

} // namespace

class TestRootUsersQml : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Test mode moves the QStandardPaths locations into separate test folders, so a run leaves the
    // user's own settings and data alone.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // Qt Test pairs this with directory() by its name and runs that slot once for the row "light"
    // and once for "dark".
    void directory_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }

    void directory()
    {
        QFETCH(bool, dark);
        const QString suffix = dark ? QStringLiteral("-dark") : QStringLiteral("-light");
        RootAppFixture f;
        QVERIFY(f.started);
        // The leading :: picks the free function, since inside the class directory names the test
        // slot itself. The total of 120 is far above the three users sent, so it cannot be
        // mistaken for a count of the loaded rows.
        f.service().on("GET", "/v1/root/users", FakeResponse::json({{"users", ::directory()}, {"total", 120}}));
        QmlHarness harness;
        // The mode is set before the page loads, so its bindings start out in the theme under
        // test.
        ThemeProvider::forEngine(&harness.engine())->setMode(dark ? ThemeProvider::Mode::Dark : ThemeProvider::Mode::Light);
        QQuickItem *page = harness.load(QUrl(QStringLiteral("qrc:/qt/qml/Zorvane/RootUsers/RootUsersScreen.qml")));
        QVERIFY2(page, qPrintable(harness.warnings().join(u'\n')));
        auto *state = page->property("screenState").value<RootUsersScreenState *>();
        QVERIFY(state);
        // The reply arrives through the event loop, so the count is polled until it reaches 3 or
        // the wait runs out. Rendering earlier could catch a page still loading.
        QTRY_COMPARE(state->list()->count(), 3);
        QVERIFY(harness.render(1100, 1000));
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(QmlHarness::findNamed(page, QStringLiteral("root-user-number-u-bintou")));
        QVERIFY(!harness.saveScreenshot(QStringLiteral("root-users") + suffix).isEmpty());
        QVERIFY(harness.render(420, 1400));
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("root-users-narrow") + suffix).isEmpty());

        // The card's dialogs.
        QQuickItem *card = QmlHarness::findNamed(page, QStringLiteral("root-user-row-u-boutique"));
        QVERIFY(card);
        auto *cardState = card->property("cardState").value<RootUserCardState *>();
        QVERIFY(cardState);
        // This user was sent with is_active 0, a number where the first one has a boolean.
        QVERIFY(!cardState->isActive());
        for (const char *kind : {"role", "risk", "status"}) {
            if (qstrcmp(kind, "role") == 0)
                cardState->changeRole();
            else if (qstrcmp(kind, "risk") == 0)
                cardState->editRiskScore();
            else
                cardState->changeStatus();
            // The same three words choose the action, name the expected dialog and go into the
            // screenshot's file name, so a new kind needs a branch above as well as a word in the
            // list.
            QCOMPARE(cardState->dialogKind(), QString::fromLatin1(kind));
            QVERIFY(harness.render(900, 900));
            QML_VERIFY_NO_WARNINGS(harness);
            QVERIFY(!harness.saveScreenshot(QStringLiteral("root-users-") + QString::fromLatin1(kind) + suffix).isEmpty());
            // The dialog is closed without a choice, and the card must stop being busy before the
            // next pass opens another one on it.
            cardState->dialog()->dismiss();
            QTRY_VERIFY(!cardState->isBusy());
        }

        // A new root session empties the directory.
        f.holder->reset();
        // A plain check without polling: the directory has to be empty as soon as reset() returns.
        QVERIFY(state->emptyShown());
        QVERIFY(harness.render(900, 700));
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("root-users-empty") + suffix).isEmpty());
    }
};

QTEST_MAIN(TestRootUsersQml)
#include "tst_rootusers_qml.moc"
