// The staff member's page offscreen in light and dark while a salary
// payment waits for its outcome (its record found in the store at
// opening): "Versement à vérifier" with its two actions, every other action
// disabled, and the summary of the resumed payment; no QML warning,
// screenshots under the build folder.

#include "app/foundation/shell/session_holder_fixture.h"

#include "professional/payroll/personnel_salary_panel_state.h"
#include "professional/payroll/personnel_salary_payment.h"
#include "platform/memory_secure_store.h"
#include "foundation/shell/wallet_app.h"
#include "support/qml_harness.h"
#include "support/task_runner.h"
#include "theme/theme_provider.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QQuickItem>
#include <QStandardPaths>
#include <QTest>

namespace {

const QString salaryQmlId = QStringLiteral("5a1a7000-0007-4a00-8000-000000000011");

// A fixed answer in which the first entry stays approved, so loading it cannot settle the waiting
// payment. The second entry, for October, is paid and has a payment_operation_id; the test expects
// a receipt on that row.
QJsonObject salaryQmlDossier()
{
    return QJsonObject{{"success", true}, {"user_number", 7}, {"can_prepare", true}, {"source_configured", true},
                       {"staff_role", "support"}, {"pending_proposals", QJsonArray()},
                       {"beneficiary", QJsonObject{{"status", "active"}, {"staff_role", "support"},
                                                   {"personal_name", "Bintou Kalala"}, {"personal_number", "243000000000025"}}},
                       {"entries", QJsonArray{QJsonObject{{"payroll_id", salaryQmlId}, {"status", "approved"},
                                                          {"period_start", "2026-11-01"}, {"period_end", "2026-11-30"},
                                                          {"amount", "450.0000"}, {"currency", "USD"}},
                                              QJsonObject{{"payroll_id", "5a1a7000-0007-4a00-8000-000000000010"}, {"status", "paid"},
                                                          {"period_start", "2026-10-01"}, {"period_end", "2026-10-31"},
                                                          {"amount", "450.0000"}, {"currency", "USD"},
                                                          {"paid_at", "2026-11-02T08:00:00Z"}, {"reference", "UNI-20261102-0A1B2C"},
                                                          {"payment_operation_id", "75d5064b-0f45-4266-aaf8-3fe0f490a190"}}}}};
}

} // namespace

// Puts a record in the store first, then loads the QML panel over a fake service and lets it find
// the payment by itself. The test drives the panel through its C++ state object and checks the
// items on screen against that state. It ends by turning down the resumed payment, which must
// leave the record waiting.
class TestSalaryPaymentQml : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Keeps the standard paths in test directories, away from the user's own data.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void pending_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }
    // Runs once for each theme with a fresh session, store and engine, so nothing carries over
    // from light to dark.
    void pending()
    {
        QFETCH(bool, dark);
        // Added to the screenshot names, so the dark run does not overwrite the pictures of the
        // light one.
        const QString suffix = QString::fromLatin1(dark ? "-dark" : "-light");
        SessionHolderFixture session;
        session.service.on("GET", "/auth/pin/status", FakeResponse::json({{"success", true}, {"has_pin", true}}));
        session.service.on("GET", "/v1/root/personnel/7/payroll", FakeResponse::json(salaryQmlDossier()));
        QVERIFY(session.start() && session.signInAs(QStringLiteral("root-1"), QStringLiteral("root")));
        if (session.auth->isLocked())
            session.auth->unlock();
        MemorySecureStore secure;
        // Building the record with fromQuote() and encode() gives it the form that restore()
        // expects. The sum has to hold here too: 450 + 2.25 = 452.25. The entry id comes from the
        // second argument, as the map has no payroll_entry_id.
        const std::optional<PersonnelSalaryPayment> payment = PersonnelSalaryPayment::fromQuote(
            QVariantMap{{"quote_id", QString(64, u'b')}, {"source_number", "243000000000901"},
                        {"recipient_number", "243000000000025"}, {"recipient_label", "Bintou Kalala · compte personnel"},
                        {"amount", "450"}, {"fee", "2.25"}, {"total_debited", "452.25"}, {"currency", "USD"},
                        {"expires_at", "2026-12-16T12:00:00Z"}},
            salaryQmlId, QStringLiteral("Bintou Kalala"));
        QVERIFY(payment);
        // Must come before the page is loaded, because the panel looks for a record when it opens.
        // The "root-1" and 7 in the key have to match the signed-in user and the staffNumber in
        // the QML below.
        QVERIFY(runTask(secure.write(PersonnelSalaryPayment::storageKey(QStringLiteral("root-1"), 7), payment->encode())).ok());
        // Declared after the session and the store it points to, so it is destroyed before them.
        // The harness follows for the same reason: the QML objects go before the app they use.
        WalletApp app(nullptr, &session.client);
        app.setStores(&secure, nullptr);
        // Hands the app the session's own auth object, so that the page works as the user signed
        // in above. The session still owns it.
        app.provide(HolderSlot::auth, [&session](WalletApp &) -> QObject * { return session.auth.get(); });
        QmlHarness harness;
        // Set before the page is loaded, so its items are created in the theme under test.
        ThemeProvider::forEngine(&harness.engine())->setMode(dark ? ThemeProvider::Mode::Dark : ThemeProvider::Mode::Light);
        // The panel as the personnel page's "Salaire" tab holds it.
        QQuickItem *page = harness.loadInline("import QtQuick\nimport Zorvane.Payroll\n"
                                              "Item { width: 440; height: 1000\n"
                                              "  PersonnelSalaryPanel { width: parent.width; staffNumber: 7 } }");
        QVERIFY2(page, qPrintable(harness.warnings().join(u'\n')));
        QQuickItem *panel = QmlHarness::findNamed(page, QStringLiteral("personnel-salary-panel"));
        QVERIFY(panel);
        // The state object behind the QML panel. Reading it from the property means that the test
        // acts on the same object the page shows.
        auto *state = panel->property("panelState").value<PersonnelSalaryPanelState *>();
        QVERIFY(state);
        // Not being busy would also hold before loading starts, so the wait asks for the pending
        // payment too.
        QVERIFY(QTest::qWaitFor([&] { return state->hasPending() && !state->busy(); }, zorvane::testing::waitBudget(15000)));
        QVERIFY(harness.render(440, 1000));
        QQuickItem *pay = QmlHarness::findNamed(page, QStringLiteral("personnel-salary-pay"));
        QQuickItem *link = QmlHarness::findNamed(page, QStringLiteral("personnel-salary-link"));
        QQuickItem *verify = QmlHarness::findNamed(page, QStringLiteral("personnel-salary-verify"));
        QQuickItem *resume = QmlHarness::findNamed(page, QStringLiteral("personnel-salary-resume"));
        QVERIFY(pay && link && verify && resume);
        // The paid salary of October carries its receipt.
        QVERIFY(state->entryRows().value(1).toMap().value(QStringLiteral("hasReceipt")).toBool());
        QVERIFY(QmlHarness::findNamed(page, QStringLiteral("confirmed-receipt-actions")));
        // The pay button stays in view but cannot be used while the outcome is open; verify and
        // resume are the actions left enabled.
        QVERIFY(pay->isVisible() && !pay->isEnabled());
        QVERIFY(!link->isEnabled());
        QVERIFY(verify->isVisible() && verify->isEnabled());
        QVERIFY(resume->isVisible() && resume->isEnabled());
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("salary-to-verify") + suffix).isEmpty());

        // The resumed payment's summary, then "Revenir": nothing is sent.
        const int before = int(session.service.requests().size());
        // Returns before the user has answered: the panel stays busy while the summary is open, so
        // the test has to look for the dialog next.
        state->resume();
        // The shared review of a money step.
        const auto review = [&harness]() -> QObject * {
            // More than one dialog may bear this name, so the open one is picked. Until it opens
            // the result is null, which the wait below relies on.
            for (QObject *dialog : harness.window().contentItem()->findChildren<QObject *>(QStringLiteral("operation-review")))
                if (dialog->property("opened").toBool())
                    return dialog;
            return nullptr;
        };
        QVERIFY(QTest::qWaitFor([&] { return review() != nullptr; }, zorvane::testing::waitBudget(15000)));
        QVERIFY(harness.render(440, 1000));
        QTest::qWait(50);
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("salary-resume-summary") + suffix).isEmpty());
        // Answers no, as "Revenir" does. The method is called by name, and its argument is a
        // QVariant because that is how QML passes untyped parameters.
        QMetaObject::invokeMethod(review(), "answer", Q_ARG(QVariant, false));
        QVERIFY(QTest::qWaitFor([&] { return !state->busy(); }, zorvane::testing::waitBudget(15000)));
        QCOMPARE(session.service.requestsTo("POST", "/v1/root/personnel/7/payroll/" + salaryQmlId.toLatin1() + "/confirm").size(),
                 0);
        // Turning down the summary ends this attempt but not the payment: its record stays, so it
        // can still be verified or resumed.
        QVERIFY(state->hasPending());
        QVERIFY(int(session.service.requests().size()) >= before);
        // Checked once more to catch warnings raised while the dialog closed.
        QML_VERIFY_NO_WARNINGS(harness);
    }
};

QTEST_MAIN(TestSalaryPaymentQml)
#include "tst_salary_payment_qml.moc"
