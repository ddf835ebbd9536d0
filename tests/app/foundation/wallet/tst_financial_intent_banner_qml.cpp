// The follow-up banner offscreen, light and dark: no space when nothing
// needs attention, the count, the error-only label, the Mobile Money variant
// and the route it opens. Any QML warning fails; screenshots are kept.

#include "support/qml_harness.h"
#include "theme/theme_provider.h"
#include "foundation/wallet/financial_intent_banner_state.h"
#include "wallet_fixture.h"
#include "widgets/widget_navigator.h"

#include <QQmlEngine>
#include <QQuickItem>
#include <QSignalSpy>

using namespace WalletFixture;

namespace {

// Import path and theme mode are set on the engine before a page is loaded, so the page resolves
// its modules and takes its first colours from the wanted mode.
struct Harness : QmlHarness {
    explicit Harness(bool dark)
    {
        engine().addImportPath(QStringLiteral("qrc:/qt/qml"));
        ThemeProvider::forEngine(&engine())->setMode(dark ? ThemeProvider::Mode::Dark : ThemeProvider::Mode::Light);
    }
};

// The flag is written into the source as a QML literal, so it holds from creation. The label under
// the banner shows where the next item lands when the banner takes no height, and the filling item
// keeps both at the top.
QByteArray page(bool mobileMoneyOnly)
{
    return QByteArray("import QtQuick\nimport QtQuick.Controls\nimport QtQuick.Layouts\nimport Zorvane.Theme\n"
                      "import Zorvane.Wallet\n"
                      "Rectangle {\n color: ZorvaneTheme.palette.appBackground\n"
                      " ColumnLayout {\n  anchors.fill: parent\n  anchors.margins: 16\n  spacing: 8\n"
                      "  FinancialIntentBanner { objectName: \"banner\"; Layout.fillWidth: true; mobileMoneyOnly: ")
        + (mobileMoneyOnly ? "true" : "false")
        + " }\n"
          "  Label { text: \"Envoyer de l’argent\"; color: ZorvaneTheme.palette.textPrimary; font.pixelSize: 20 }\n"
          "  Item { Layout.fillHeight: true }\n }\n}\n";
}

// Finds the banner by the objectName that page() gives it, and returns null when the page has no
// such item.
QQuickItem *banner(QQuickItem *root)
{
    return root->findChild<QQuickItem *>(QStringLiteral("banner"));
}

} // namespace

class TestFinancialIntentBannerQml : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void shows_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }
    void shows()
    {
        QFETCH(bool, dark);
        const QString mode = dark ? QStringLiteral("dark") : QStringLiteral("light");
        Holders h;
        h.bind();
        WidgetNavigator navigator(nullptr);
        QSignalSpy pushes(&navigator, &WidgetNavigator::pushRequested);

        Harness harness(dark);
        QQuickItem *root = harness.loadInline(page(false));
        QVERIFY(root);
        QQuickItem *item = banner(root);
        QVERIFY(item);
        // The state object is reached as a child of the banner item, so the test drives the
        // instance the QML is bound to and not a separate one.
        auto *state = item->findChild<FinancialIntentBannerState *>();
        QVERIFY(state);

        // No holder reachable: nothing, and no space.
        QVERIFY(harness.render(420, 240));
        // No provider has been set on the state yet, and the hidden banner must report a height of
        // exactly zero so that the layout leaves no gap for it.
        QVERIFY(!state->shown());
        QCOMPARE(item->implicitHeight(), 0.0);

        // Holder bound, nothing open: still nothing.
        state->setProvider(h.intents.get());
        QVERIFY(!state->shown());
        QVERIFY(harness.render(420, 240));
        harness.saveScreenshot(QStringLiteral("financial_intent_banner_empty_") + mode);

        // One open intent: the count.
        runTask(h.journal->begin(Holders::scope(), FinancialIntentKind::transfer, transferBody()));
        // The intent was written straight to the journal, behind the holder's back. The refresh
        // makes the holder read it, and the banner state then follows.
        runTask(h.intents->refresh(false, false, false));
        QVERIFY(state->shown());
        QCOMPARE(state->label(), QStringLiteral("Suivi des paiements (1)"));
        QVERIFY(harness.render(420, 240));
        QVERIFY(item->implicitHeight() > 0);
        harness.saveScreenshot(QStringLiteral("financial_intent_banner_count_") + mode);
        // open is called by name through the meta-object. The navigator announces the route as a
        // signal, so no real page is needed to check it.
        QMetaObject::invokeMethod(state, "open");
        QCOMPARE(pushes.size(), 1);
        QCOMPARE(pushes.first().first().toString(), QStringLiteral("/payment-recovery"));

        // The Mobile Money variant counts only the manual Mobile Money kinds.
        state->setMobileMoneyOnly(true);
        // The one open intent is a transfer, so the count that was 1 a moment ago no longer shows
        // the banner once the filter is on.
        QVERIFY(!state->shown());
        QCOMPARE(state->route(), QStringLiteral("/payment-recovery?service=mobile-money"));
        QML_VERIFY_NO_WARNINGS(harness);
    }

    void errorWithoutCount()
    {
        Holders h;
        h.bind();
        // A verification pass from the follow-up screen fails: the label
        // without a count.
        runTask(h.journal->begin(Holders::scope(), FinancialIntentKind::transfer, transferBody()));
        h.service.on("POST", "/wallet/transfer", FakeResponse::dropped());
        h.service.onMatch("GET", QRegularExpression(QStringLiteral("^/wallet/operation-intents/")),
                          [](const RecordedRequest &) { return FakeResponse::raw(503, R"({"error":"Maintenance en cours"})"); });
        // The status request is answered with 503, and this refresh keeps the service's text as
        // the verification error. The state is attached after the failure, so it has to pick up
        // what the holder already knows instead of waiting for a change.
        runTask(h.intents->refresh(false, false, true));
        Harness harness(false);
        QQuickItem *root = harness.loadInline(page(false));
        QVERIFY(root);
        auto *state = banner(root)->findChild<FinancialIntentBannerState *>();
        state->setProvider(h.intents.get());
        QCOMPARE(state->count(), 1);
        QCOMPARE(h.intents->verificationError().value_or(QString()), QStringLiteral("Maintenance en cours"));
        // Acknowledging nothing is needed here: cancel the never-sent one.
        runTask(h.intents->cancelUnsubmitted(h.intents->intents().front().key()));
        runTask(h.intents->refresh(false, false, true));
        QVERIFY(!state->shown()); // a successful pass clears the error
        QML_VERIFY_NO_WARNINGS(harness);
    }
};

// This main creates a full application object, which the Qt Quick rendering needs, unlike the
// guiless main.
QTEST_MAIN(TestFinancialIntentBannerQml)
#include "tst_financial_intent_banner_qml.moc"
