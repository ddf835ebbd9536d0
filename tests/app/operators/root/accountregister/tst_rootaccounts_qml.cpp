// The register and the reserved-accounts pages offscreen in light and dark
// with no QML warning, with screenshots: the register with its policy and
// rows (one opened), the proposal dialog with its field errors and once
// finished, the reserved-accounts page on a blocked and an eligible step
// with its confirmation, and the reserved-accounts page once signed out.

#include "root_accounts_fixture.h"

#include "operators/root/accountregister/root_financial_account_register_screen_state.h"
#include "operators/root/accountregister/root_reserved_accounts_screen_state.h"
#include "theme/theme_provider.h"

#include "support/qml_harness.h"

#include <QQuickItem>
#include <QStandardPaths>
#include <QTest>

using namespace RootAccountsFixture;

namespace {

// An item by its object name among the visual children, else any object.
QObject *named(QObject *root, const QString &name)
{
    // The visual tree comes first because a QML item's visual parent can differ from its QObject
    // parent. The cast gives null for a root that is not an item, and the search moves on.
    if (auto *item = qobject_cast<QQuickItem *>(root))
        if (QQuickItem *found = QmlHarness::findNamed(item, name))
            return found;
    // findChildren goes through all descendants, but not the root itself, so a root bearing the
    // name is not found by this loop.
    for (QObject *child : root->findChildren<QObject *>())
        if (child->objectName() == name)
            return child;
    return nullptr;
}

} // namespace

// One test walks through both pages in a single session, once per theme. Its steps build on each
// other: the dialog needs the loaded register, and signing out comes last because it empties the
// page.
class TestRootAccountsQml : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs once before the other slots, so that standard paths already point to the test locations
    // when the pages are created, and not to the user's own files.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void pages_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }

    void pages()
    {
        QFETCH(bool, dark);
        const QString suffix = dark ? QStringLiteral("-dark") : QStringLiteral("-light");
        World world;
        QVERIFY(world.app.started);
        world.currentPolicy = policy(false);
        // The scheduled change and the billing protection start at the same instant, so the
        // register is drawn with both policy notices filled in.
        world.currentPolicy.insert("scheduled", QJsonObject{{"enabled", true}, {"effective_at", "2027-01-01T00:00:00Z"}});
        world.currentPolicy.insert("billing_protected_from", "2027-01-01T00:00:00Z");
        // Takes the place of the second account and gives one tile the rarer values together:
        // exempt, without a holder, and with non-zero billing counts. It is the tile opened below.
        QJsonObject exempt = account(QStringLiteral("acc-002"), QStringLiteral("reserve"), QStringLiteral("unassigned"));
        exempt.insert("reserved_fee_exempt", true);
        exempt.insert("holder_name", QJsonValue::Null);
        exempt.insert("billing", QJsonObject{{"contracts", 1}, {"open_invoices", 2}, {"scheduled_changes", 0}});
        world.accounts[1] = exempt;
        // The two previews differ only in the flag given to layoutPreview: false is the blocked
        // step, true the eligible one. They are registered before any page can ask for them.
        world.app.service().on("GET", "/v1/root/financial-layout/preview",
                               FakeResponse::json({{"success", true}, {"data", layoutPreview(false)}}));
        world.app.service().on("GET", "/v1/root/business-setup/preview",
                               FakeResponse::json({{"success", true}, {"data", layoutPreview(true)}}));

        // Declared after world and therefore destroyed before it, so the session and fake service
        // outlive the harness.
        QmlHarness harness;
        // The theme is set before the page is loaded, so its first bindings already see the right
        // mode.
        ThemeProvider::forEngine(&harness.engine())->setMode(dark ? ThemeProvider::Mode::Dark : ThemeProvider::Mode::Light);
        QQuickItem *page =
            harness.load(QUrl(QStringLiteral("qrc:/qt/qml/Zorvane/RootAccounts/RootFinancialAccountRegisterScreen.qml")));
        QVERIFY2(page, qPrintable(harness.warnings().join(u'\n')));
        // The conversion gives null when the property is missing or of another type, hence the
        // check that follows.
        auto *state = page->property("screenState").value<RootFinancialAccountRegisterScreenState *>();
        QVERIFY(state);
        // The first page arrives through the event loop, which the retry keeps turning. 30
        // accounts make a full page.
        QTRY_VERIFY(!state->loading() && state->accounts().size() == 30);
        QObject *tile = named(page, QStringLiteral("financial-account-acc-002"));
        QVERIFY(tile);
        tile->setProperty("expanded", true);
        QVERIFY(harness.render(1100, 1400));
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("root-financial-register") + suffix).isEmpty());
        // The same page again at 480 pixels, where the narrow layout could raise warnings that the
        // wide one does not.
        QVERIFY(harness.render(480, 1400));
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("root-financial-register-narrow") + suffix).isEmpty());

        // The dialog: refused fields, then a time-out that finishes it.
        world.app.service().on("POST", "/v1/root/financial-account-register/policy/proposals", FakeResponse::dropped());
        state->propose();
        QObject *send = named(harness.window().contentItem(), QStringLiteral("register-policy-send"));
        QTRY_VERIFY(send && send->property("visible").toBool());
        // Emits the signal by name instead of simulating a mouse press. The fields are still
        // empty, so this click brings up their errors.
        QMetaObject::invokeMethod(send, "clicked");
        QVERIFY(harness.render(1100, 900));
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("root-policy-dialog-errors") + suffix).isEmpty());
        QObject *date = named(harness.window().contentItem(), QStringLiteral("register-effective-date"));
        QObject *reason = named(harness.window().contentItem(), QStringLiteral("register-policy-reason"));
        QObject *pin = named(harness.window().contentItem(), QStringLiteral("register-policy-pin"));
        QVERIFY(date && reason && pin);
        date->setProperty("text", futureMoment().typed);
        // Setting text from code does not count as typing, so textEdited is emitted by hand for
        // handlers that listen to it.
        QMetaObject::invokeMethod(date, "textEdited");
        reason->setProperty("text", QStringLiteral("Offre de lancement"));
        QMetaObject::invokeMethod(reason, "textEdited");
        pin->setProperty("text", QStringLiteral("1234"));
        QMetaObject::invokeMethod(send, "clicked");
        // Checked without waiting: the PIN must leave the field during the click itself, not once
        // the answer is in.
        QCOMPARE(pin->property("text").toString(), QString());
        QObject *error = named(harness.window().contentItem(), QStringLiteral("register-policy-error"));
        // The error appears only after the dropped request has failed, which can take longer than
        // the default five seconds of a retry.
        QTRY_VERIFY_WITH_TIMEOUT(error && !error->property("text").toString().isEmpty(), 10000);
        // A dropped answer does not tell whether the proposal was stored, so the finished dialog
        // must not offer a second send.
        QVERIFY(!send->property("enabled").toBool());
        QVERIFY(harness.render(1100, 900));
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("root-policy-dialog-finished") + suffix).isEmpty());
        QMetaObject::invokeMethod(named(harness.window().contentItem(), QStringLiteral("register-policy-cancel")), "clicked");
        QTRY_VERIFY(!state->proposing());

        // The reserved-accounts page: blocked, then an eligible step.
        QQuickItem *reserved = harness.load(QUrl(QStringLiteral("qrc:/qt/qml/Zorvane/RootAccounts/RootReservedAccountsScreen.qml")));
        QVERIFY2(reserved, qPrintable(harness.warnings().join(u'\n')));
        auto *reservedState = reserved->property("screenState").value<RootReservedAccountsScreenState *>();
        QVERIFY(reservedState);
        QTRY_VERIFY(reservedState->hasPreview() && !reservedState->loading());
        QVERIFY(harness.render(1100, 1100));
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("root-reserved-accounts-blocked") + suffix).isEmpty());
        reservedState->selectStep(QStringLiteral("business-setup"));
        // Waiting for canSubmit as well as for a preview matters here, since the blocked preview
        // was already loaded before the step changed.
        QTRY_VERIFY(reservedState->hasPreview() && reservedState->canSubmit());
        // Submitting first asks for confirmation. The dialog is cancelled below, so no answer to a
        // write is registered for this step.
        reservedState->submit();
        QObject *confirm = named(harness.window().contentItem(), QStringLiteral("reserved-accounts-confirm-cancel"));
        QTRY_VERIFY(confirm && confirm->property("visible").toBool());
        QVERIFY(harness.render(1100, 1100));
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("root-reserved-accounts-confirm") + suffix).isEmpty());
        QMetaObject::invokeMethod(confirm, "clicked");
        QTRY_VERIFY(!reservedState->loading());
        // After a cancelled confirmation the step must still be open to submission.
        QVERIFY(reservedState->canSubmit());

        // Losing the session must also clear the preview already on screen, so that no account
        // data stays visible to whoever comes next.
        world.app.session.signOut();
        QTRY_VERIFY(!reservedState->allowed() && !reservedState->hasPreview());
        QVERIFY(harness.render(1100, 600));
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("root-reserved-accounts-signed-out") + suffix).isEmpty());
    }
};

// Unlike the service tests, these draw Qt Quick windows and need a GUI application object, even
// offscreen.
QTEST_MAIN(TestRootAccountsQml)
#include "tst_rootaccounts_qml.moc"
