// Offscreen in light and dark, failing on any QML warning: an
// organization's cash-point invoices (to pay, claimed, paid with its
// receipt), and the company funding form for a contribution and for an
// endowment; screenshots under the build folder.

#include "app/foundation/shell/session_holder_fixture.h"

#include "professional/payroll/company_funding_form_state.h"
#include "professional/payroll/organization_cabine_invoices_screen_state.h"
#include "foundation/shell/wallet_app.h"
#include "support/qml_harness.h"
#include "theme/theme_provider.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QQuickItem>
#include <QStandardPaths>
#include <QTest>

namespace {

// An empty receipt leaves receipt_number and paid_at out of the row altogether, so an unpaid
// invoice has no such keys rather than blank ones. The pointer is dereferenced to test for that,
// so it must not be null.
QJsonObject invoiceQmlRow(const char *reference, const char *status, const char *description, const char *external,
                          const char *amount, const char *currency, const char *receipt = "")
{
    QJsonObject row{{"reference", reference}, {"status", status}, {"description", description},
                    {"external_reference", external}, {"amount", amount}, {"currency", currency}};
    if (*receipt) {
        row.insert("receipt_number", receipt);
        row.insert("paid_at", "2026-12-15T09:30:00Z");
    }
    return row;
}

} // namespace

class TestInvoicesFundingQml : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Test mode moves the standard paths to test locations; it is set before the first test so
    // that whatever is stored through them stays out of the user's own folders.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void invoices_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }
    void invoices()
    {
        QFETCH(bool, dark);
        SessionHolderFixture session;
        // The route is scripted before the page exists, because the page asks for its list by
        // itself once loaded. One row per status lets a single load cover the cases checked below
        // by index.
        session.service.on(
            "GET", "/v1/organizations/org-ecole/cabine-invoices",
            FakeResponse::json({{"success", true},
                                {"data", QJsonObject{{"invoices",
                                                      QJsonArray{invoiceQmlRow("FAC-0001", "issued", "Frais scolaires", "EA-014", "150000", "CDF"),
                                                                 invoiceQmlRow("FAC-0002", "claimed", "Examen d’État", "EA-021", "45.50", "USD"),
                                                                 invoiceQmlRow("FAC-0003", "paid", "Uniforme", "EA-009", "25000", "CDF",
                                                                               "UNI-20261215-A1B2C3")}}}}}));
        QVERIFY(session.start() && session.signInAs(QStringLiteral("amani-1"), QStringLiteral("individual")));
        if (session.auth->isLocked())
            session.auth->unlock();
        // app is declared after session and is given a lambda that refers to it, so it must be
        // destroyed first; swapping the two would leave that reference dangling.
        WalletApp app(nullptr, &session.client);
        app.provide(HolderSlot::auth, [&session](WalletApp &) -> QObject * { return session.auth.get(); });
        QmlHarness harness;
        // The mode is set before the page loads, so its bindings are evaluated in the theme under
        // test from the start.
        ThemeProvider::forEngine(&harness.engine())->setMode(dark ? ThemeProvider::Mode::Dark : ThemeProvider::Mode::Light);
        QQuickItem *page = harness.load(QUrl(QStringLiteral("qrc:/qt/qml/Zorvane/Payroll/OrganizationCabineInvoicesScreen.qml")),
                                        {{QStringLiteral("orgId"), QStringLiteral("org-ecole")}});
        QVERIFY2(page, qPrintable(harness.warnings().join(u'\n')));
        auto *state = page->property("screenState").value<OrganizationCabineInvoicesScreenState *>();
        QVERIFY(state);
        // Not being busy is not enough, since that can also be true before the list has come.
        QVERIFY(QTest::qWaitFor([&] { return state->listed() && !state->busy(); }, zorvane::testing::waitBudget(15000)));
        const QVariantList rows = state->invoiceRows();
        QCOMPARE(rows.size(), 3);
        QCOMPARE(rows.at(0).toMap().value("title").toString(), QStringLiteral("Frais scolaires · À payer"));
        // Cancelling goes with the status: the issued invoice can still be cancelled, the claimed
        // one cannot.
        QVERIFY(rows.at(0).toMap().value("canCancel").toBool());
        QVERIFY(!rows.at(1).toMap().value("canCancel").toBool());
        QVERIFY(rows.at(2).toMap().value("hasReceipt").toBool());
        QCOMPARE(rows.at(2).toMap().value("receiptLine").toString(), QStringLiteral("Reçu UNI-20261215-A1B2C3"));
        // A refused amount shows under its field.
        state->setForm(QStringLiteral("EA-030"), QStringLiteral("Cantine"), QString(), QStringLiteral("1500,5"));
        // The refused form is issued before rendering, so the error text is laid out too and a QML
        // warning it causes is caught below.
        state->issue();
        QVERIFY(harness.render(440, 1500));
        QML_VERIFY_NO_WARNINGS(harness);
        // The test takes an empty result as a picture not saved. The mode in the name keeps the
        // two runs from overwriting each other.
        QVERIFY(!harness.saveScreenshot(QStringLiteral("cabine-invoices") + QString::fromLatin1(dark ? "-dark" : "-light")).isEmpty());
    }

    void fundingForm_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::addColumn<QString>("kind");
        QTest::newRow("contribution light") << false << "contribution";
        QTest::newRow("contribution dark") << true << "contribution";
        QTest::newRow("allocation light") << false << "allocation";
        QTest::newRow("allocation dark") << true << "allocation";
    }
    void fundingForm()
    {
        QFETCH(bool, dark);
        QFETCH(QString, kind);
        SessionHolderFixture session;
        QVERIFY(session.start() && session.signInAs(QStringLiteral("bank-1"), QStringLiteral("bank_staff")));
        if (session.auth->isLocked())
            session.auth->unlock();
        WalletApp app(nullptr, &session.client);
        app.provide(HolderSlot::auth, [&session](WalletApp &) -> QObject * { return session.auth.get(); });
        QmlHarness harness;
        ThemeProvider::forEngine(&harness.engine())->setMode(dark ? ThemeProvider::Mode::Dark : ThemeProvider::Mode::Light);
        const QVariantList banks{QVariantMap{{"bank_id", "bk-1"}, {"bank_name", "Rawbank"}, {"pool_account_usd", "RAW-USD-001"},
                                             {"can_attest_bank_receipt", true}, {"configuration_provisional", true},
                                             {"branches", QVariantList{QVariantMap{{"branch_id", "br-1"}, {"branch_name", "Gombe"}}}}}};
        // The form is not loaded as the root: the inline Item hosts it and the alias hands the
        // dialog out to C++, where its own form property then leads to the state.
        QQuickItem *host = harness.loadInline(
            "import QtQuick\nimport Zorvane.Payroll\nItem { property alias form: f\n CompanyFundingForm { id: f } }");
        QVERIFY2(host, qPrintable(harness.warnings().join(u'\n')));
        QObject *dialog = host->property("form").value<QObject *>();
        QVERIFY(dialog);
        auto *state = dialog->property("form").value<CompanyFundingFormState *>();
        QVERIFY(state);
        state->setKind(kind);
        state->setBanks(banks);
        // The treasury source is set for the endowment alone, and before the bank, which is then
        // chosen from the list given just above.
        if (kind == u"allocation")
            state->setTreasurySource(QStringLiteral("bank"));
        state->setBankId(QStringLiteral("bk-1"));
        state->setText(QStringLiteral("1 234,5"), QStringLiteral("court"), QStringLiteral("RAW-TK-001"), QStringLiteral("Joël"),
                       QStringLiteral("243000000000033"));
        // Opened by name through the meta-object, as the test holds a plain QObject; invokeMethod
        // returns false if there is no such method. The dialog is opened before submit, so the
        // errors are drawn in the open form.
        QVERIFY(QMetaObject::invokeMethod(dialog, "open"));
        state->submit();
        QVERIFY(harness.render(600, 1100));
        // Runs the event loop a little longer, so that updates still queued after the render
        // happen before errors and warnings are checked.
        QTest::qWait(50);
        QVERIFY(!state->fieldErrors().isEmpty());
        QML_VERIFY_NO_WARNINGS(harness);
        // Kind and mode together give four different names, such as funding-allocation-dark.
        QVERIFY(!harness.saveScreenshot(QStringLiteral("funding-") + kind + QString::fromLatin1(dark ? "-dark" : "-light")).isEmpty());
    }
};

QTEST_MAIN(TestInvoicesFundingQml)
#include "tst_invoices_funding_qml.moc"
