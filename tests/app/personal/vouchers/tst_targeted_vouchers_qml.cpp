// The targeted vouchers page loaded offscreen in light and dark with no QML
// warning, with screenshots: the issuer's form and batches, the quote (and
// its funding refused for a short balance), a batch with its codes, and the merchant's check of a voucher with the
// pending claims.

#include "vouchers_fixture.h"

#include "theme/theme_provider.h"

#include "support/qml_harness.h"

#include <QQuickItem>
#include <QStandardPaths>
#include <QTest>

using namespace VouchersFixture;

class TestTargetedVouchersQml : public QObject
{
    Q_OBJECT

private Q_SLOTS:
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
        const QUrl screen(QStringLiteral("qrc:/qt/qml/Zorvane/Vouchers/TargetedVouchersScreen.qml"));
        AppWorld world;
        QVERIFY(world.w.f.started);
        {
            QmlHarness harness;
            ThemeProvider::forEngine(&harness.engine())->setMode(dark ? ThemeProvider::Mode::Dark : ThemeProvider::Mode::Light);
            QQuickItem *root = harness.load(screen);
            QVERIFY2(root, qPrintable(harness.warnings().join(u'\n')));
            auto *state = root->property("screenState").value<TargetedVouchersScreenState *>();
            QTRY_VERIFY(!state->busy() && state->organizationNames().size() == 1);
            state->setItems(QStringLiteral("2 | Cahiers"));
            state->setBeneficiaries(QStringLiteral("F01 | Aline"));
            QVERIFY(harness.render(560, 1300));
            QML_VERIFY_NO_WARNINGS(harness);
            QVERIFY(!harness.saveScreenshot(QStringLiteral("vouchers-form") + suffix).isEmpty());
            state->prepare();
            QTRY_VERIFY(!state->busy() && state->hasQuote());
            QVERIFY(harness.render(560, 800));
            QML_VERIFY_NO_WARNINGS(harness);
            QVERIFY(!harness.saveScreenshot(QStringLiteral("vouchers-quote") + suffix).isEmpty());
            // The organisation's balance short of the total: told on the
            // quote, beside its button, before any review or PIN.
            world.w.balanceUsd = QStringLiteral("10.0000");
            state->issue();
            QTRY_VERIFY(!state->outcome()->busy() && state->outcome()->refused());
            QVERIFY(harness.render(560, 800));
            QML_VERIFY_NO_WARNINGS(harness);
            QVERIFY(!harness.saveScreenshot(QStringLiteral("vouchers-quote-refused") + suffix).isEmpty());
            state->backToForm();
            state->openBatch(0);
            QTRY_VERIFY(!state->busy() && state->hasBatch());
            QVERIFY(harness.render(560, 900));
            QML_VERIFY_NO_WARNINGS(harness);
            QVERIFY(!harness.saveScreenshot(QStringLiteral("vouchers-batch") + suffix).isEmpty());
        }
        QmlHarness harness;
        ThemeProvider::forEngine(&harness.engine())->setMode(dark ? ThemeProvider::Mode::Dark : ThemeProvider::Mode::Light);
        QQuickItem *root = harness.load(screen, {{QStringLiteral("merchantView"), true}});
        QVERIFY2(root, qPrintable(harness.warnings().join(u'\n')));
        auto *state = root->property("screenState").value<TargetedVouchersScreenState *>();
        QTRY_VERIFY(!state->busy() && state->claimRows().size() == 1);
        // The code typed in its field and Return, as a person checks it from
        // the keyboard alone.
        QVERIFY(harness.render(560, 900));
        QQuickItem *code = QmlHarness::findNamed(root, QStringLiteral("vouchers-code"));
        QVERIFY(code);
        code->forceActiveFocus(Qt::TabFocusReason);
        for (const char typed : QByteArrayLiteral("KIT-4821-B1D0"))
            QTest::keyClick(&harness.window(), typed);
        QCOMPARE(state->code(), QStringLiteral("KIT-4821-B1D0"));
        QVERIFY(!state->hasPreview());
        QTest::keyClick(&harness.window(), Qt::Key_Return);
        QTRY_VERIFY(!state->busy() && state->hasPreview());
        QVERIFY(harness.render(560, 900));
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("vouchers-merchant") + suffix).isEmpty());
    }
};

QTEST_MAIN(TestTargetedVouchersQml)
#include "tst_targeted_vouchers_qml.moc"
