// The manual processing's screens offscreen in light and dark: the
// operators' Mobile Money queue (a waiting deposit with its decisions, a held
// withdrawal, a row of the earlier workflow, the decision dialog), the
// customer's Mobile Money requests reached from /mobile-money (the form, a
// deposit's collection number, the history, the review and the same review
// once the account changed); no QML warning, screenshots under the build
// folder.

#include "../../personal/history/quick_items.h"
#include "../../personal/payments/payments_fixture.h"

#include "operators/manualfulfillment/admin_mobile_money_channels_screen_state.h"
#include "operators/manualfulfillment/manual_fulfillment_admin_screen_state.h"
#include "operators/admin/admin_provider.h"
#include "operators/manualfulfillment/legacy_mobile_money_history_state.h"
#include "personal/deposit/manual_service_screen_state.h"
#include "widgets/page_told_outcome.h"

#include "platform/preferences_store.h"
#include "foundation/shell/wallet_app.h"
#include "support/qml_harness.h"
#include "theme/theme_provider.h"

#include <QBuffer>
#include <QImage>
#include <QJsonArray>
#include <QQuickItem>
#include <QQuickWindow>
#include <QStandardPaths>
#include <QSet>
#include <QTest>

namespace {

// Whether the window shows `text` (its popups included).
bool shows(QmlHarness &harness, const QString &text)
{
    // The search starts at the window's content item and not at the loaded page, because Qt Quick
    // Controls puts open popups in an overlay under the window, outside the page's own tree. A
    // search from the page would miss the dialogs.
    return visibleTexts(harness.window().contentItem()).contains(text);
}

} // namespace

// Qt Test runs each private slot once for each row of the matching _data slot. The screen tests
// build their fake service, session, app and harness as local variables, so the light and dark
// rows share no state. The declaration order matters too: locals are destroyed in reverse, so the
// harness goes before the app, and the app before the session it points to.
class TestManualQml : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs once, before the first test. In test mode QStandardPaths points to separate folders, so
    // a run neither reads nor changes the real settings and data of the user's account.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // The data slots of the other screen tests call this one, so a row added here runs every
    // screen test once more. The column must keep the name and type that the tests fetch, a bool
    // called "dark".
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
        // The user id matters here: "op-1" is also the holder given to the second request below,
        // so the signed-in operator is the one who claimed it.
        QVERIFY(session.start(QStringLiteral("op-1")) && session.signInAs(QStringLiteral("op-1"), QStringLiteral("admin")));
        session.auth->unlock();
        // Builds one request as the service sends it. The four allowed actions are the same
        // whatever the arguments, so any difference between the actions shown on the cards comes
        // from the screen's own rules and not from the reply.
        const auto row = [](const char *id, const char *type, const char *status, int version, const char *holder) {
            QJsonObject r{{"request_id", id}, {"revision", 2}, {"workflow_version", version}, {"operation_type", type},
                          {"status", status}, {"provider", "orange_money"}, {"provider_label", "Orange Money"},
                          {"contact_phone", "+243810000001"}, {"amount", "10.0000"}, {"fee_amount", "0.5000"},
                          {"currency", "USD"}, {"user_email", "amani@demo.zorvane.cd"}, {"user_name", "Amani Mukendi"},
                          {"allowed_actions", QJsonArray{"claim", "reject", "approve", "verification"}}};
            // A null holder leaves the three keys out altogether instead of sending them empty.
            // Only the claimed withdrawal therefore has an evidence id and a transfer code, and
            // the two texts checked after the first render come from that single row.
            if (holder) {
                r.insert("claimed_by_user_id", holder);
                r.insert("evidence_id", "ev-7781");
                r.insert("transfer_code", "OM-7781");
            }
            return r;
        };
        // Replies are registered before the page loads, since the screen starts asking as soon as
        // it exists. The three rows cover a free request, one held by the signed-in operator and
        // one of workflow version 1.
        session.service.on("GET", "/v1/admin/mobile-money",
                           FakeResponse::json({{"success", true},
                                               {"data", QJsonObject{{"requests", QJsonArray{
                                                    row("6d3a0000-0001-4a00-8000-000000000001", "deposit", "pending", 2, nullptr),
                                                    row("6d3a0000-0002-4a00-8000-000000000002", "withdrawal", "processing", 2, "op-1"),
                                                    row("6d3a0000-0003-4a00-8000-000000000003", "deposit", "approved", 1, nullptr)}},
                                                                    {"has_more", true}}}}));
        // The mode in this reply decides what the entry screen shows: "manual" leads to the queue,
        // while legacyHistory() sends "legacy" and gets the read-only history from the same QML
        // file.
        session.service.on("GET", "/v1/mobile-money/instructions",
                           FakeResponse::json({{"success", true},
                                               {"data", QJsonObject{{"availability", QJsonObject{{"enabled", true}, {"mode", "manual"}}}}}}));
        MemoryPreferencesStore prefs;
        WalletApp app(nullptr, &session.client);
        // The lambda hands out a bare pointer, and ownership stays with the fixture's smart
        // pointer. The session must therefore outlive the app, which holds because it is declared
        // first.
        app.provide(HolderSlot::auth, [&session](WalletApp &) -> QObject * { return session.auth.get(); });

        QmlHarness harness;
        // The theme belongs to the engine, so it is set on the harness's own engine, and before
        // the load, so that the page is created in the right mode from its first frame.
        ThemeProvider::forEngine(&harness.engine())->setMode(dark ? ThemeProvider::Mode::Dark : ThemeProvider::Mode::Light);
        QQuickItem *page = harness.load(QUrl(QStringLiteral("qrc:/qt/qml/Zorvane/Manual/AdminMobileMoneyScreen.qml")));
        QVERIFY2(page, qPrintable(harness.warnings().join(u'\n')));
        // The service runs in the manual mode: the entry shows the queue.
        QQuickItem *queuePage = nullptr;
        // The queue appears only once the availability reply has come in. The assignment sits
        // inside the macro so that each retry searches again, and the pointer found is kept for
        // the lines below.
        QTRY_VERIFY((queuePage = QmlHarness::findNamed(page, QStringLiteral("manual-fulfillment-admin-screen"))) != nullptr);
        QVERIFY(!QmlHarness::findNamed(page, QStringLiteral("legacy-mobile-money-history")));
        // value<T *>() gives null when the property is missing or holds another type, so the check
        // that follows also proves that the screen exposes the expected state object.
        auto *state = queuePage->property("screenState").value<ManualFulfillmentAdminScreenState *>();
        QVERIFY(state);
        QTRY_COMPARE(state->rows().size(), 3);
        const QVariantList rows = state->rows();
        // Each row was sent the same four actions, so the counts 2, 3 and 0 show the filtering: a
        // free pending request can be claimed or rejected, a held one can be decided but not
        // claimed again, and the approved row of version 1 offers nothing.
        QCOMPARE(rows.at(0).toMap().value("actions").toList().size(), 2); // claim, reject
        QCOMPARE(rows.at(1).toMap().value("actions").toList().size(), 3); // reject, approve, verification
        QVERIFY(rows.at(2).toMap().value("actions").toList().isEmpty());
        // The service's four decimals become two, with a decimal comma: "10.0000" is shown as
        // "10,00 USD". The earlier history formats its amounts with a point instead, as
        // legacyHistory() checks.
        QCOMPARE(rows.at(0).toMap().value("amountText").toString(), QStringLiteral("10,00 USD"));
        // The render comes before the warning check, so that warnings raised while the page is
        // laid out and drawn at this size are counted as well.
        QVERIFY(harness.render(440, 1300));
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("manual-queue") + suffix).isEmpty());

        QVERIFY(shows(harness, QStringLiteral("Consulter la preuve privée")));
        QVERIFY(shows(harness, QStringLiteral("Transfert déclaré par le client : OM-7781")));
        // The client by name, the request by a short reference; its whole id
        // last, in small print.
        const QStringList lines = rows.at(0).toMap().value("lines").toStringList();
        QVERIFY2(lines.contains(QStringLiteral("Client : Amani Mukendi (amani@demo.zorvane.cd)")), qPrintable(lines.join(u'|')));
        QVERIFY2(lines.contains(QStringLiteral("Référence : 6D3A0000")), qPrintable(lines.join(u'|')));
        QCOMPARE(lines.last(), QStringLiteral("Suivi : 6d3a0000-0001-4a00-8000-000000000001"));

        // The approval asks the real reference and the operator's attestation.
        state->openDecision(QStringLiteral("6d3a0000-0002-4a00-8000-000000000002"), QStringLiteral("approve"));
        // "OM-1" has 4 characters, below the minimum of 8, and the attestation is not given
        // either. Confirming must leave the dialog open with the length message in it, which is
        // what the texts below prove.
        state->setReference(QStringLiteral("OM-1"));
        state->confirmDecision();
        QVERIFY(harness.render(440, 900));
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(shows(harness, QStringLiteral("Confirmer après vérification opérateur")));
        QVERIFY(shows(harness, QStringLiteral("J’ai vérifié la réception ou le paiement réel sur le relevé de l’opérateur.")));
        QVERIFY(shows(harness, QStringLiteral("Référence vérifiable de 8 à 160 caractères.")));
        QVERIFY(!harness.saveScreenshot(QStringLiteral("manual-decision") + suffix).isEmpty());
        // On the narrow window both buttons stay on the card (the long
        // confirmation wraps "Retour" onto a row of its own), and the card's
        // right edge is one border from top to bottom: no title band over it.
        {
            const QRectF card = QmlHarness::sceneRect(QmlHarness::findNamed(harness.window().contentItem(),
                                                                            QStringLiteral("manual-decision-background")));
            QVERIFY(!card.isEmpty());
            // Both rectangles are in scene coordinates, so contains() compares them directly. The
            // button's name is passed as the failure message, to tell which of the two left the
            // card.
            for (const char *name : {"manual-decision-confirm", "manual-decision-back"}) {
                const QRectF button = QmlHarness::sceneRect(QmlHarness::findNamed(harness.window().contentItem(),
                                                                                  QString::fromLatin1(name)));
                QVERIFY2(card.contains(button), name);
            }
            const QImage shown = harness.window().grabWindow();
            QSet<QRgb> edge;
            // The walk reads the last pixel column inside the card and skips 20 pixels at each end
            // to leave the corners out. For a card from y 100 to 500 with its right edge at 420,
            // it reads column 419 from y 120 to 479. A set keeps each colour once, so a size of 1
            // means one unbroken border.
            for (int y = qRound(card.top()) + 20; y < qRound(card.bottom()) - 20; ++y)
                edge.insert(shown.pixel(qRound(card.right()) - 1, y));
            QCOMPARE(edge.size(), 1);
        }
        // The dialog is closed before the page is unloaded, so the next load starts without a
        // decision in progress. The pointers into the old page are not used after clear().
        state->closeDecision();
        harness.clear();

        // Another operator signs in while the queue's dialog is open: the
        // dialog only says so.
        QQuickItem *direct = harness.load(QUrl(QStringLiteral("qrc:/qt/qml/Zorvane/Manual/ManualFulfillmentAdminScreen.qml")));
        QVERIFY2(direct, qPrintable(harness.warnings().join(u'\n')));
        // The queue screen is loaded by itself this time, so its state is read from the root item,
        // with no search through the entry screen.
        auto *queueState = direct->property("screenState").value<ManualFulfillmentAdminScreenState *>();
        QTRY_COMPARE(queueState->rows().size(), 3);
        queueState->openDecision(QStringLiteral("6d3a0000-0002-4a00-8000-000000000002"), QStringLiteral("reject"));
        QVERIFY(queueState->decisionOpen());
        // The order is the point of this step: the decision is opened as "op-1" first, and only
        // then does the session pass to "op-2". The open dialog has to notice the change by
        // itself, since nothing is called on the queue's state in between.
        QVERIFY(session.signInAs(QStringLiteral("op-2"), QStringLiteral("admin")));
        QVERIFY(harness.render(440, 900));
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(shows(harness, QStringLiteral("Session modifiée")));
        QVERIFY(shows(harness, QStringLiteral("Fermez le dossier et reconnectez-vous.")));
        // Checking that the usual way forward is gone matters as much as the new message: a dialog
        // that showed both would still let the new operator go on with a decision opened by the
        // previous one.
        QVERIFY(!shows(harness, QStringLiteral("Continuer puis saisir mon PIN")));
        QVERIFY(!harness.saveScreenshot(QStringLiteral("manual-decision-session") + suffix).isEmpty());
        queueState->closeDecision();
        harness.clear();
    }

    // Without the manual mode the entry shows the earlier requests, read
    // only: the default filters as sent, the cards' fallbacks, and the
    // capture in its viewer (or "Image indisponible").
    void legacyHistory_data() { queue_data(); }
    // The steps share one loaded page and depend on their order: the single read made on opening
    // is counted before a filter changes, the captures are opened from the rows of that first
    // read, and the filters change last.
    void legacyHistory()
    {
        QFETCH(bool, dark);
        const QString suffix = dark ? QStringLiteral("-dark") : QStringLiteral("-light");
        SessionHolderFixture session;
        QVERIFY(session.start(QStringLiteral("op-1")) && session.signInAs(QStringLiteral("op-1"), QStringLiteral("admin")));
        session.auth->unlock();
        session.service.on("GET", "/v1/mobile-money/instructions",
                           FakeResponse::json({{"success", true},
                                               {"data", QJsonObject{{"availability", QJsonObject{{"enabled", true}, {"mode", "legacy"}}}}}}));
        // The gaps in these objects are deliberate inputs for the fallbacks. The first has no
        // operation type, provider label or transfer code, so it reads as a deposit by "Mobile
        // Money" with "Sans code". The third has only a user id and no capture, so its user is "-"
        // and no proof is offered.
        const QJsonArray requests{
            QJsonObject{{"amount", "25"}, {"fee_amount", "0.5"}, {"net_amount", "24.5"}, {"currency", "USD"},
                        {"user_email", "amani@demo.zorvane.cd"}, {"contact_phone", "+243810000001"},
                        {"status", "pending_review"}, {"created_at", "2026-03-02T09:15:00Z"},
                        {"user_notes", "Transfert fait depuis mon compte Orange."}, {"proof_path", "/files/capture-ok.png"}},
            QJsonObject{{"operation_type", "withdrawal"}, {"amount", "10"}, {"fee_amount", "0.25"}, {"total_amount", "10.25"},
                        {"currency", "USD"}, {"provider_label", "Vodacom M-Pesa"}, {"transfer_code", "MP-4471"},
                        {"status", "approved"}, {"proof_path", "/files/capture-lost.png"}},
            QJsonObject{{"amount", "5000"}, {"currency", "CDF"}, {"status", "rejected"}, {"user_id", "u-9"}}};
        // This is the same path as in queue(), but in the reply's earlier shape: the requests, the
        // total and the summary stand at the top level and not under "data".
        session.service.on("GET", "/v1/admin/mobile-money",
                           FakeResponse::json({{"success", true}, {"requests", requests}, {"total", 3},
                                               {"summary", QJsonArray{QJsonObject{{"status", "pending_review"}, {"gross_amount", "25"},
                                                                                  {"fees", "0.5"}, {"currency", "USD"}}}}}));
        // The picture is encoded in memory, so no file is needed on disk. Its sides differ, 64 by
        // 40, so the later size check would also catch a swapped width and height.
        QImage picture(64, 40, QImage::Format_RGB32);
        picture.fill(Qt::darkGreen);
        QByteArray png;
        QBuffer buffer(&png);
        QVERIFY(buffer.open(QIODevice::WriteOnly) && picture.save(&buffer, "PNG"));
        session.service.on("GET", "/files/capture-ok.png", FakeResponse::raw(200, png, "image/png"));
        // The second request's capture answers 404, which drives the viewer's failure path without
        // touching the first one.
        session.service.on("GET", "/files/capture-lost.png", FakeResponse::json(404, {{"error", "Introuvable"}}));
        MemoryPreferencesStore prefs;
        // The history also needs the admin holder, provided below by address. It is a local
        // declared before the app, so it is still alive while the app can hand it out.
        AdminProvider admin(session.client);
        WalletApp app(nullptr, &session.client);
        app.provide(HolderSlot::auth, [&session](WalletApp &) -> QObject * { return session.auth.get(); });
        app.provide(HolderSlot::admin, [&admin](WalletApp &) -> QObject * { return &admin; });

        QmlHarness harness;
        ThemeProvider::forEngine(&harness.engine())->setMode(dark ? ThemeProvider::Mode::Dark : ThemeProvider::Mode::Light);
        QQuickItem *page = harness.load(QUrl(QStringLiteral("qrc:/qt/qml/Zorvane/Manual/AdminMobileMoneyScreen.qml")));
        QVERIFY2(page, qPrintable(harness.warnings().join(u'\n')));
        QQuickItem *history = nullptr;
        QTRY_VERIFY((history = QmlHarness::findNamed(page, QStringLiteral("legacy-mobile-money-history"))) != nullptr);
        auto *state = history->property("screenState").value<LegacyMobileMoneyHistoryState *>();
        QVERIFY(state);
        // On a timeout the message gives the list's error and the number of reads received, which
        // tells a refused or unreadable reply apart from a read that was never sent.
        QTRY_VERIFY2(state->rows().size() == 3, qPrintable(state->list()->error().value_or(QString()) + QStringLiteral("|") + QString::number(session.service.countOf("GET", "/v1/admin/mobile-money"))));
        QCOMPARE(session.service.countOf("GET", "/v1/admin/mobile-money"), 1);
        const QByteArray query = session.service.requestsTo("GET", "/v1/admin/mobile-money").first().rawQuery;
        // The default filter on the status is sent, while "all types" is expressed by leaving the
        // operation type out of the query altogether.
        QVERIFY2(query.contains("status=pending_review") && !query.contains("operation_type"), query.constData());
        const QVariantList rows = state->rows();
        QCOMPARE(rows.at(0).toMap().value("title").toString(), QStringLiteral("Dépôt Mobile Money"));
        QCOMPARE(rows.at(0).toMap().value("amount").toString(), QStringLiteral("25.00 USD"));
        QCOMPARE(rows.at(0).toMap().value("statusLabel").toString(), QStringLiteral("À vérifier"));
        QCOMPARE(rows.at(1).toMap().value("title").toString(), QStringLiteral("Retrait Mobile Money"));
        QCOMPARE(rows.at(2).toMap().value("user").toString(), QStringLiteral("-"));
        QVERIFY(!rows.at(2).toMap().value("proofShown").toBool());
        // Cards are opened by their row's key and not by position. The first gives the deposit's
        // "Crédit net", where "24.5" becomes "24.50 USD", and the second the withdrawal's "Débit
        // total".
        state->toggle(rows.at(0).toMap().value("key").toString());
        state->toggle(rows.at(1).toMap().value("key").toString());
        QVERIFY(harness.render(440, 1600));
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(shows(harness, QStringLiteral("Ancien historique Mobile Money")));
        QVERIFY(shows(harness, QStringLiteral("Mobile Money · +243810000001")));
        QVERIFY(shows(harness, QStringLiteral("Crédit net")));
        QVERIFY(shows(harness, QStringLiteral("24.50 USD")));
        QVERIFY(shows(harness, QStringLiteral("Débit total")));
        QVERIFY(shows(harness, QStringLiteral("Sans code")));
        QVERIFY(shows(harness, QStringLiteral("Transfert fait depuis mon compte Orange.")));
        QVERIFY(!shows(harness, QStringLiteral("Confirmer après vérification opérateur")));
        QVERIFY(!harness.saveScreenshot(QStringLiteral("manual-legacy-history") + suffix).isEmpty());

        // The capture opens in its viewer; one that cannot be fetched says so.
        state->showProof(rows.at(0).toMap().value("key").toString());
        // Both conditions are needed: "not loading" is also true before a viewer has opened, so
        // taken alone it would not prove that a capture was fetched.
        QTRY_VERIFY(state->proofOpen() && !state->proofLoading());
        QCOMPARE(state->proofImage().size(), QSize(64, 40));
        QVERIFY(!state->proofFailed());
        QVERIFY(harness.render(440, 900));
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(shows(harness, QStringLiteral("Capture Mobile Money")));
        QVERIFY(!harness.saveScreenshot(QStringLiteral("manual-legacy-capture") + suffix).isEmpty());
        state->closeProof();
        state->showProof(rows.at(1).toMap().value("key").toString());
        // The viewer was closed and opened again on another row, so this also shows that the
        // failure is reported for the new capture, after one that had loaded well.
        QTRY_VERIFY(state->proofFailed());
        QVERIFY(harness.render(440, 900));
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(shows(harness, QStringLiteral("Image indisponible")));
        QVERIFY(shows(harness, QStringLiteral("Impossible de charger la capture.")));
        state->closeProof();
        // A capture is read up to 8 MiB: the same picture, carried in a
        // larger file, shows below that bound and is unavailable above it.
        if (!dark) {
            // The two sizes stand on either side of the bound: 7 MiB is 7,340,032 bytes and must
            // show, while 8 MiB plus 4,096 is 8,392,704 bytes and must not. The qint64 keeps both
            // pairs the same type, which the braced list needs.
            for (const auto &[bytes, readable] : {std::pair{qint64(7) * 1024 * 1024, true},
                                                  std::pair{qint64(8) * 1024 * 1024 + 4096, false}}) {
                // A PNG ends with its own closing chunk and the decoder stops there, so the zero
                // bytes added after it change the file's length but not the picture. Appending the
                // size minus what the picture already takes makes the total exactly the wanted
                // number of bytes.
                QByteArray padded = png;
                padded.append(QByteArray(bytes - png.size(), '\0'));
                session.service.on("GET", "/files/capture-ok.png", FakeResponse::raw(200, padded, "image/png"));
                state->showProof(rows.at(0).toMap().value("key").toString());
                // Several megabytes have to travel and be read, so the wait is longer than the
                // macro's default of five seconds.
                QTRY_VERIFY_WITH_TIMEOUT(!state->proofLoading(), 15000);
                QCOMPARE(state->proofFailed(), !readable);
                // The flag and the image are checked together: a capture over the bound must be
                // reported as failed and must also leave no picture behind, not even the one shown
                // in the previous round.
                QCOMPARE(state->proofImage().isNull(), !readable);
                state->closeProof();
            }
        }

        // "Tous statuts" and "Toutes": the status still goes, as all.
        state->setOperationType(QStringLiteral("withdrawal"));
        state->setStatus(QStringLiteral("all"));
        state->setOperationType(QStringLiteral("all"));
        // The three changes send three reads, close together: they may reach
        // the service in another order than they left (each on a connection
        // of its own), so the read of "all" is looked for among them.
        const auto allRead = [&session] {
            // The filters pass through withdrawal with pending_review, withdrawal with all, then
            // all with all. The second read also carries "status=all", so the test for a missing
            // operation type is what singles out the last one.
            for (const auto &request : session.service.requestsTo("GET", "/v1/admin/mobile-money")) {
                if (request.rawQuery.contains("status=all") && !request.rawQuery.contains("operation_type"))
                    return true;
            }
            return false;
        };
        QTRY_VERIFY_WITH_TIMEOUT(allRead(), 20000);
        // The page is unloaded only when no read is pending, so a late reply cannot reach a list
        // that is being destroyed.
        QTRY_VERIFY_WITH_TIMEOUT(!state->list()->isLoading(), 20000);
        harness.clear();
    }

    void service_data() { queue_data(); }
    // One page is kept through the whole path: a filled form, a deposit refused for its missing
    // reference, a withdrawal reviewed and confirmed after the account changed, then a
    // cancellation reviewed and given up. The account change made halfway stays in force for the
    // later steps.
    void service()
    {
        QFETCH(bool, dark);
        const QString suffix = dark ? QStringLiteral("-dark") : QStringLiteral("-light");
        PaymentsFixture f;
        QVERIFY(f.started);
        const QJsonObject orange{{"code", "orange_money"}, {"label", "Orange Money"}, {"currencies", QJsonArray{"USD", "CDF"}},
                                 {"operation_types", QJsonArray{"deposit", "withdrawal"}},
                                 {"collection_phone", "+243890000101"}, {"beneficiary_name", "ZORVANE SARL"}};
        f.service().on("GET", "/v1/mobile-money/instructions",
                       FakeResponse::json({{"success", true},
                                           {"data", QJsonObject{{"availability", QJsonObject{{"enabled", true}, {"mode", "manual"}}},
                                                                {"providers", QJsonArray{orange}},
                                                                {"terms_text", "Un opérateur traite la demande à la main."}}}}));
        // Unlike the queue's rows, each request here brings its own allowed actions, so the
        // fixture decides which card can be confirmed again, cancelled or only read.
        const auto row = [](const char *id, int version, const char *status, QJsonArray allowed) {
            return QJsonObject{{"request_id", id}, {"workflow_version", version}, {"status", status}, {"revision", 2},
                               {"provider_label", "Orange Money"}, {"contact_phone", "+243812345678"}, {"amount", "10.0000"},
                               {"fee_amount", "0.5000"}, {"currency", "USD"}, {"external_reference", "OM-REF-20261217"},
                               {"message", "Vérification demandée : le titulaire doit reconfirmer sa demande."},
                               {"allowed_actions", allowed}};
        };
        // The order of the list counts: the cancellation further down names its request by index
        // 1, which is the pending one, the only row that allows "cancel".
        f.service().on("GET", "/v1/mobile-money/requests",
                       FakeResponse::json({{"success", true},
                                           {"data", QJsonObject{{"requests", QJsonArray{
                                                row("6d3a0000-0001-4a00-8000-000000000001", 2, "verification_required", {"reauthorize"}),
                                                row("6d3a0000-0002-4a00-8000-000000000002", 2, "pending", {"cancel"}),
                                                row("6d3a0000-0003-4a00-8000-000000000003", 1, "approved", {})}},
                                                                {"has_more", true}}}}));
        // The expiry is worked out from the current time, ten minutes ahead, because a fixed date
        // would sooner or later make the quote expired. The amounts agree with each other: 10.0000
        // plus a fee of 0.5000 gives the 10.5000 debited.
        f.service().on("POST", "/v1/mobile-money/quote",
                       FakeResponse::json({{"success", true},
                                           {"data", QJsonObject{{"quote_id", "q-1"},
                                                                {"expires_at", QDateTime::currentDateTimeUtc().addSecs(600).toString(Qt::ISODate)},
                                                                {"provider_label", "Orange Money"}, {"contact_phone", "+243812345678"},
                                                                {"amount", "10.0000"}, {"fee_amount", "0.5000"}, {"total_debited", "10.5000"},
                                                                {"currency", "USD"}, {"source_account_number", "ZV-0001"}}}}));
        // The account is active, may spend and has the number that the quote names as its source,
        // so the form has an account to debit.
        f.accounts.setProperty("accounts", QVariantList{QVariantMap{{"account_id", "acc-1"}, {"holder_type", "user"},
                                                                    {"holder_id", "user-1"}, {"product", "money"},
                                                                    {"status", "active"}, {"label", "Money"},
                                                                    {"zorvane_account_number", "ZV-0001"},
                                                                    {"permissions", QVariantMap{{"spend", true}}}}});
        MemoryPreferencesStore prefs;
        WalletApp app(nullptr, &f.session.client);
        app.provide(HolderSlot::auth, [&f](WalletApp &) -> QObject * { return f.session.auth.get(); });
        app.provide(HolderSlot::moneyAccounts, [&f](WalletApp &) -> QObject * { return &f.accounts; });
        app.provide(HolderSlot::financialIntents, [&f](WalletApp &) -> QObject * { return f.intents.get(); });
        app.setStores(&f.memory, &prefs);

        QmlHarness harness;
        ThemeProvider::forEngine(&harness.engine())->setMode(dark ? ThemeProvider::Mode::Dark : ThemeProvider::Mode::Light);
        // /mobile-money shows the manual requests.
        QQuickItem *entry = harness.load(QUrl(QStringLiteral("qrc:/qt/qml/Zorvane/Deposit/MobileMoneyScreen.qml")));
        QVERIFY2(entry, qPrintable(harness.warnings().join(u'\n')));
        QQuickItem *page = nullptr;
        QTRY_VERIFY((page = entry->findChild<QQuickItem *>(QStringLiteral("manual-service-screen"))) != nullptr);
        auto *state = page->property("screenState").value<ManualServiceScreenState *>();
        QVERIFY(state);
        QCOMPARE(state->serviceKind(), QStringLiteral("mobile_money"));
        // Availability and the list arrive through replies, so both are waited for. Filling in the
        // form earlier would test a screen that is still loading.
        QTRY_VERIFY(state->available() && !state->loading());
        QCOMPARE(state->requests().size(), 3);
        state->setPhone(QStringLiteral("+243812345678"));
        state->setAmount(QStringLiteral("10"));
        state->setTermsAccepted(true);
        // A phone, an amount and the accepted terms are enough to enable the button, although no
        // transfer reference has been typed. That one is checked at submission, as the deposit
        // below shows.
        QVERIFY(state->canSubmit());
        QVERIFY(harness.render(480, 2200));
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("manual-service") + suffix).isEmpty());

        state->setOperationType(QStringLiteral("deposit"));
        state->submit(); // the deposit's reference is missing: the fields say so
        // The error is read straight after submit(), with no wait: the missing reference is found
        // on the spot, before any reply could have come back from the service.
        QCOMPARE(state->referenceError(), QStringLiteral("Indiquez la référence réelle du transfert déjà effectué."));
        QVERIFY(harness.render(480, 1400));
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("manual-service-deposit") + suffix).isEmpty());

        // The shared review of the quote; once the active account changed,
        // its confirmation sends nothing.
        state->setOperationType(QStringLiteral("withdrawal"));
        // The terms are accepted after the operation type is set and not before, so the acceptance
        // stands for the withdrawal whatever a change of type does to it.
        state->setTermsAccepted(true);
        state->submit();
        QObject *review = nullptr;
        // Finding the object is not enough, since a review can exist while closed. The "opened"
        // property must be true as well before its summary is read.
        QTRY_VERIFY((review = harness.window().contentItem()->findChild<QObject *>(QStringLiteral("operation-review")))
                    && review->property("opened").toBool());
        QTest::qWait(400);
        const QString described = review->property("summaryText").toString();
        // These labels hold accented letters in plain literals, so they are read as UTF-8. Read as
        // Latin-1, "Total débité" would never match. The whole summary is the failure message.
        for (const char *part : {"Frais", "Total débité", "Numéro Mobile Money", "Compte débité"})
            QVERIFY2(described.contains(QString::fromUtf8(part)), qPrintable(described));
        QVERIFY(harness.render(480, 1000));
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("manual-service-review") + suffix).isEmpty());
        // "acc-2" is not in the account list above. What matters is that the active account is no
        // longer the one for which the quote was made.
        f.accounts.activate(QStringLiteral("acc-2"));
        QVERIFY(harness.render(480, 1000));
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("manual-service-session") + suffix).isEmpty());
        // Both behaviours are accepted: the review may have closed by itself on the change or may
        // still be open. If it is open, it is answered with a yes, the harder case. The QML
        // function takes untyped arguments, hence the QVariant.
        if (review->property("opened").toBool())
            QVERIFY(QMetaObject::invokeMethod(review, "answer", Q_ARG(QVariant, true)));
        // The count below means something only once the state and its outcome are both idle. Taken
        // earlier, it would be zero even if a request were about to leave.
        QTRY_VERIFY(!state->busy() && !state->outcome()->busy());
        QCOMPARE(f.service().countOf("POST", "/v1/mobile-money/requests"), 0);

        // A listed request's cancellation: the shared review says what
        // comes back and where; going back sends nothing.
        state->action(1, QStringLiteral("cancel"));
        QTRY_VERIFY((review = harness.window().contentItem()->findChild<QObject *>(QStringLiteral("operation-review")))
                    && review->property("opened").toBool());
        QTest::qWait(400);
        const QString cancelled = review->property("summaryText").toString();
        // Two labels set this review apart from the withdrawal's: "Montant réservé", the sum being
        // held, and "Compte crédité", the account it returns to.
        for (const char *part : {"Montant réservé", "Frais", "Total débité", "Compte débité", "Compte crédité"})
            QVERIFY2(cancelled.contains(QString::fromUtf8(part)), qPrintable(cancelled));
        QVERIFY(harness.render(480, 1000));
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("manual-service-cancel-review") + suffix).isEmpty());
        QVERIFY(QMetaObject::invokeMethod(review, "answer", Q_ARG(QVariant, false)));
        QTRY_VERIFY(!state->busy() && !state->outcome()->busy());
        // The path contains the id of the request at index 1, so the check is about that very
        // cancellation.
        QCOMPARE(f.service().countOf("POST", "/v1/mobile-money/requests/6d3a0000-0002-4a00-8000-000000000002/cancel"), 0);
        // Its refusal is told above the list, not under the form's button.
        state->outcome()->refuse(MoneyStepNames::mobileMoneyCancel, PageToldOutcome::Place::Action,
                                 ManualServiceScreenState::notCancellableText);
        QVERIFY(harness.render(480, 2200));
        QML_VERIFY_NO_WARNINGS(harness);
        QQuickItem *above = QmlHarness::findNamed(page, QStringLiteral("manual-action-outcome"));
        QQuickItem *form = QmlHarness::findNamed(page, QStringLiteral("manual-outcome"));
        // The refusal was given straight to the outcome object, with no request sent, so only its
        // placement is tested. The form's message must exist and be hidden: without the test for
        // null, a renamed item would pass for a hidden one.
        QVERIFY(above && above->isVisible() && form && !form->isVisible());
        QCOMPARE(above->property("message").toString(), ManualServiceScreenState::notCancellableText);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("manual-service-action-refused") + suffix).isEmpty());
        harness.clear();
    }

    void channels_data() { queue_data(); }
    void channels()
    {
        QFETCH(bool, dark);
        const QString suffix = dark ? QStringLiteral("-dark") : QStringLiteral("-light");
        SessionHolderFixture session;
        // The channels are opened with the "root" role, where the queue and the history use
        // "admin".
        QVERIFY(session.start(QStringLiteral("root-1")) && session.signInAs(QStringLiteral("root-1"), QStringLiteral("root")));
        session.auth->unlock();
        // The first channel brings its label, the second does not, so its title "Vodacom M-Pesa"
        // has to come from the provider code. The currency CDF is written "FC" in the title. The
        // revision 1.5 is there for the editing check below.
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
        QCOMPARE(state->channelCards().at(0).toMap().value("title").toString(), QStringLiteral("Orange Money · FC"));
        QCOMPARE(state->channelCards().at(1).toMap().value("stateText").toString(), QStringLiteral("Désactivé"));
        QCOMPARE(state->channelCards().at(1).toMap().value("title").toString(), QStringLiteral("Vodacom M-Pesa · USD"));
        QVERIFY(harness.render(440, 1100));
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("manual-channels") + suffix).isEmpty());
        // A revision that is not a whole number cannot be edited.
        state->edit(1);
        QVERIFY(!state->editorOpen());
        // An index of -1 matches no listed channel and opens the editor for a new one, as the
        // later editorOpen() check confirms.
        state->edit(-1);
        // Without its inner space this number would be accepted: "243812345678" is a valid row of
        // collectionNumbers_data(). The holder's name is also wrong, a single letter once the
        // spaces around it are dropped, so one confirmation must report both fields and keep the
        // editor open.
        state->setPhone(QStringLiteral("243 812345678"));
        state->setHolder(QStringLiteral(" Z "));
        state->confirmEditor();
        QCOMPARE(state->phoneError(), QStringLiteral("Saisissez un numéro congolais valide."));
        QCOMPARE(state->holderError(), QStringLiteral("Nom exact du titulaire requis."));
        QVERIFY(state->editorOpen());
        QVERIFY(harness.render(440, 900));
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("manual-channel-editor") + suffix).isEmpty());
        state->cancelEditor();
        harness.clear();
    }

    // The rows give the accepted shapes: nine digits after "0" or after "243", a plus sign only
    // before "243", and spaces only around the number. "24381234567" fails because just eight
    // digits follow the prefix, and "812 345 678" has neither a prefix nor unbroken digits.
    void collectionNumbers_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("valid");
        QTest::newRow("zero") << "0812345678" << true;
        QTest::newRow("243") << "243812345678" << true;
        QTest::newRow("+243, spaces around") << " +243812345678 " << true;
        QTest::newRow("plus before zero") << "+0812345678" << false;
        QTest::newRow("243 and eight digits") << "24381234567" << false;
        QTest::newRow("space inside") << "812 345 678" << false;
    }
    void collectionNumbers()
    {
        QFETCH(QString, typed);
        QFETCH(bool, valid);
        // The check is static, so it is called without a page, a session or a service, and each
        // row tests the rule alone.
        QCOMPARE(AdminMobileMoneyChannelsScreenState::phoneIsValid(typed), valid);
    }
};

// This macro supplies main(), which creates the Qt application and runs the slots. The moc file is
// included after it because the class with Q_OBJECT is declared in this source file and not in a
// header.
QTEST_MAIN(TestManualQml)
#include "tst_manual_qml.moc"
