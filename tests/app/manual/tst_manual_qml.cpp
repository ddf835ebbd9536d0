// The operators' Mobile Money queue offscreen in light and dark: a waiting
// deposit with its decisions, a held withdrawal, a row of the earlier
// workflow, and the decision dialog; no QML warning, screenshots under the
// build folder.

#include "app/shell/session_holder_fixture.h"

#include "manual/admin_mobile_money_channels_screen_state.h"
#include "manual/manual_fulfillment_admin_screen_state.h"

#include "platform/preferences_store.h"
#include "shell/wallet_app.h"
#include "support/qml_harness.h"
#include "theme/theme_provider.h"

#include <QQuickItem>
#include <QStandardPaths>
#include <QTest>

// Drives two administration pages end to end: a fake service answers the HTTP calls, a signed-in
// and unlocked session is handed to WalletApp, and the QML page is loaded from resources with its
// C++ screen state read back through the screenState property. Checks go to that state, then to a
// rendered frame, its warnings and a saved picture. The answers must be registered before the page
// loads, because loading it is what starts the requests. The last test calls a static phone check
// and needs neither session nor page.
class TestManualQml : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs once before the first test and moves the QStandardPaths locations to test directories,
    // so files written through them stay apart from the user's own.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // Qt Test pairs this with queue() by the _data suffix and runs queue() once per row; column
    // name and type must match the QFETCH there.
    void queue_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }
    void queue()
    {
        QFETCH(bool, dark);
        const QString suffix = dark ? QStringLiteral("-dark") : QStringLiteral("-light");
        SessionHolderFixture session;
        // The id op-1 comes back as the holder of the second row below, which makes that
        // withdrawal the signed-in operator's own.
        QVERIFY(session.start(QStringLiteral("op-1")) && session.signInAs(QStringLiteral("op-1"), QStringLiteral("admin")));
        session.auth->unlock();
        // Every row carries the same four allowed_actions, so the different counts checked further
        // down come from what the screen state makes of status, holder and workflow version, not
        // from the service.
        const auto row = [](const char *id, const char *type, const char *status, int version, const char *holder) {
            QJsonObject r{{"request_id", id}, {"revision", 2}, {"workflow_version", version}, {"operation_type", type},
                          {"status", status}, {"provider", "orange_money"}, {"provider_label", "Orange Money"},
                          {"contact_phone", "+243810000001"}, {"amount", "10.0000"}, {"fee_amount", "0.5000"},
                          {"currency", "USD"}, {"user_email", "amani@demo.zorvane.cd"},
                          {"allowed_actions", QJsonArray{"claim", "reject", "approve", "verification"}}};
            // Without a holder the key is left out altogether instead of being sent as null.
            if (holder)
                r.insert("claimed_by_user_id", holder);
            return r;
        };
        session.service.on("GET", "/v1/admin/mobile-money",
                           FakeResponse::json({{"success", true},
                                               {"data", QJsonObject{{"requests", QJsonArray{
                                                    row("6d3a0000-0001-4a00-8000-000000000001", "deposit", "pending", 2, nullptr),
                                                    row("6d3a0000-0002-4a00-8000-000000000002", "withdrawal", "processing", 2, "op-1"),
                                                    row("6d3a0000-0003-4a00-8000-000000000003", "deposit", "approved", 1, nullptr)}},
                                                                    {"has_more", true}}}}));
        MemoryPreferencesStore prefs;
        WalletApp app(nullptr, &session.client);
        // Hands out the session's own auth object as a raw pointer; session is declared before app
        // and so outlives it.
        app.provide(HolderSlot::auth, [&session](WalletApp &) -> QObject * { return session.auth.get(); });

        // Declared after app and session, so it is destroyed before them, also when a failed check
        // returns early.
        QmlHarness harness;
        ThemeProvider::forEngine(&harness.engine())->setMode(dark ? ThemeProvider::Mode::Dark : ThemeProvider::Mode::Light);
        QQuickItem *page = harness.load(QUrl(QStringLiteral("qrc:/qt/qml/Zorvane/Manual/AdminMobileMoneyScreen.qml")));
        QVERIFY2(page, qPrintable(harness.warnings().join(u'\n')));
        auto *state = page->property("screenState").value<ManualFulfillmentAdminScreenState *>();
        QVERIFY(state);
        // The rows arrive through the event loop after load() has returned, hence the polling; the
        // checks by index below rely on all three being there.
        QTRY_COMPARE(state->rows().size(), 3);
        const QVariantList rows = state->rows();
        QCOMPARE(rows.at(0).toMap().value("actions").toList().size(), 2); // claim, reject
        // op-1 already holds this request, so of the four allowed actions only claim falls away.
        QCOMPARE(rows.at(1).toMap().value("actions").toList().size(), 3); // reject, approve, verification
        // Approved under workflow version 1: no action remains, although the service allows four.
        QVERIFY(rows.at(2).toMap().value("actions").toList().isEmpty());
        // The four decimals of the answer become two, with a decimal comma: 10.0000 is shown as
        // 10,00.
        QCOMPARE(rows.at(0).toMap().value("amountText").toString(), QStringLiteral("10,00 USD"));
        QVERIFY(harness.render(440, 1300));
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("manual-queue") + suffix).isEmpty());

        QObject *dialog = page->findChild<QObject *>(QStringLiteral("manual-decision-dialog"));
        QVERIFY(dialog);
        // Parameters of an untyped QML function are QVariant, so each argument is wrapped as one.
        // The id is that of the held withdrawal, the row that offers approve.
        QVERIFY(QMetaObject::invokeMethod(dialog, "ask", Q_ARG(QVariant, QStringLiteral("6d3a0000-0002-4a00-8000-000000000002")),
                                          Q_ARG(QVariant, QStringLiteral("approve")), Q_ARG(QVariant, QStringLiteral("Confirmer le traitement"))));
        QVERIFY(harness.render(440, 900));
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("manual-decision") + suffix).isEmpty());
        harness.clear();
    }

    // Reuses the light and dark rows; channels() therefore has to fetch the same bool column,
    // dark.
    void channels_data() { queue_data(); }
    void channels()
    {
        QFETCH(bool, dark);
        const QString suffix = dark ? QStringLiteral("-dark") : QStringLiteral("-light");
        SessionHolderFixture session;
        QVERIFY(session.start(QStringLiteral("root-1")) && session.signInAs(QStringLiteral("root-1"), QStringLiteral("root")));
        session.auth->unlock();
        // The second channel has no label and a fractional revision, to show how the state copes
        // with an incomplete record; the first one is complete.
        session.service.on("GET", "/v1/admin/mobile-money/channels",
                           FakeResponse::json({{"success", true},
                                               {"data", QJsonObject{{"channels", QJsonArray{
                                                    QJsonObject{{"channel_id", "c-1"}, {"provider", "orange_money"}, {"label", "Orange Money"},
                                                                {"currency", "CDF"}, {"collection_phone", "+243890000102"},
                                                                {"beneficiary_name", "ZORVANE SARL"}, {"is_active", true}, {"revision", 3}},
                                                    QJsonObject{{"channel_id", "c-2"}, {"provider", "vodacom_m_pesa"},
                                                                {"currency", "USD"}, {"collection_phone", "+243810000103"},
                                                                {"beneficiary_name", "ZORVANE SARL"}, {"is_active", false}, {"revision", 1.5}}}}}}}));
        MemoryPreferencesStore prefs;
        WalletApp app(nullptr, &session.client);
        app.provide(HolderSlot::auth, [&session](WalletApp &) -> QObject * { return session.auth.get(); });
        QmlHarness harness;
        ThemeProvider::forEngine(&harness.engine())->setMode(dark ? ThemeProvider::Mode::Dark : ThemeProvider::Mode::Light);
        QQuickItem *page = harness.load(QUrl(QStringLiteral("qrc:/qt/qml/Zorvane/Manual/AdminMobileMoneyChannelsScreen.qml")));
        QVERIFY2(page, qPrintable(harness.warnings().join(u'\n')));
        auto *state = page->property("screenState").value<AdminMobileMoneyChannelsScreenState *>();
        QVERIFY(state);
        QTRY_COMPARE(state->channelCards().size(), 2);
        // The title joins label and currency, and CDF is displayed as FC.
        QCOMPARE(state->channelCards().at(0).toMap().value("title").toString(), QStringLiteral("Orange Money · FC"));
        QCOMPARE(state->channelCards().at(1).toMap().value("stateText").toString(), QStringLiteral("Désactivé"));
        // With no label in the answer, the name is derived from the provider code vodacom_m_pesa.
        QCOMPARE(state->channelCards().at(1).toMap().value("title").toString(), QStringLiteral("Vodacom M-Pesa · USD"));
        QVERIFY(harness.render(440, 1100));
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("manual-channels") + suffix).isEmpty());
        // A revision that is not a whole number cannot be edited.
        state->edit(1);
        QVERIFY(!state->editorOpen());
        // Index -1 matches no card, yet the editor opens: this is the way in without an existing
        // channel, so no revision stands in the way.
        state->edit(-1);
        state->setPhone(QStringLiteral("243 812345678"));
        // Only one letter is left once the outer spaces are gone, too short for a holder's name.
        state->setHolder(QStringLiteral(" Z "));
        state->confirmEditor();
        // One confirmation reports both fields, so checking does not stop at the first error, and
        // the editor stays open with what was typed.
        QCOMPARE(state->phoneError(), QStringLiteral("Saisissez un numéro congolais valide."));
        QCOMPARE(state->holderError(), QStringLiteral("Nom exact du titulaire requis."));
        QVERIFY(state->editorOpen());
        QVERIFY(harness.render(440, 900));
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("manual-channel-editor") + suffix).isEmpty());
        state->cancelEditor();
        harness.clear();
    }

    void collectionNumbers_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("valid");
        // A leading 0 followed by nine digits; the next two rows put 243 or +243 in place of the
        // 0.
        QTest::newRow("zero") << "0812345678" << true;
        QTest::newRow("243") << "243812345678" << true;
        QTest::newRow("+243, spaces around") << " +243812345678 " << true;
        // The plus sign goes with the country code only, not with the local form.
        QTest::newRow("plus before zero") << "+0812345678" << false;
        // After 243 only 81234567 is left, eight digits where nine are needed.
        QTest::newRow("243 and eight digits") << "24381234567" << false;
        // Spaces are tolerated around the number but not within it; this one also lacks a prefix.
        QTest::newRow("space inside") << "812 345 678" << false;
    }
    void collectionNumbers()
    {
        QFETCH(QString, typed);
        QFETCH(bool, valid);
        QCOMPARE(AdminMobileMoneyChannelsScreenState::phoneIsValid(typed), valid);
    }
};

// The class with Q_OBJECT lives in this source file, so its generated moc code has to be included
// after it.
QTEST_MAIN(TestManualQml)
#include "tst_manual_qml.moc"
