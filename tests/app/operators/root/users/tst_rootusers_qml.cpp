// The root users pages offscreen in light and dark, failing on any QML
// warning and leaving screenshots: the directory with its cards, banned and
// active, its footer with the total, the card's dialogs (role, risk score,
// ban), and the empty directory; a dossier with its sections, its
// records, the documents first, the details editor with a refused date, the
// e-mail dialog, the residence dialog, and the lock panel.

#include "app/operators/root/workspace/root_app_fixture.h"

#include "operators/root/users/root_user_card_state.h"
#include "operators/root/users/root_user_detail_screen_state.h"
#include "operators/root/users/root_users_screen_state.h"
#include "theme/theme_provider.h"

#include "support/qml_harness.h"

#include <QJsonArray>
#include <QQuickItem>
#include <QStandardPaths>
#include <QTest>

namespace {

// Three records that read differently on purpose. Only the first has a `user_number`. The second
// has `is_active` 0 and reads as banned, which the dialogs and the menu below depend on. The third
// has the text "1", which reads as active, and neither a name nor a score. The count of 3 is
// compared in the test, so a record added here changes it too.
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

// Each step follows the same round: bring the page to a state, render it at a given size, fail on
// QML warnings, then save a screenshot. The pictures are not compared with a reference; a step
// only checks that one was saved. Each data row builds its own fixture and harness, so the light
// run leaves no session or page to the dark one.
class TestRootUsersQml : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs before the fixtures are built, so that paths asked of QStandardPaths point to the test
    // locations and not to the user's own data.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void directory_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }

    void directory()
    {
        QFETCH(bool, dark);
        // Keeps the two rows apart on disk: "root-users" is saved as "root-users-light", then as
        // "root-users-dark", and neither overwrites the other.
        const QString suffix = dark ? QStringLiteral("-dark") : QStringLiteral("-light");
        RootAppFixture f;
        QVERIFY(f.started);
        // The `::` is required: inside this slot, plain `directory` names the slot itself, which
        // returns nothing. A total of 120 against 3 records leaves the list incomplete, so the
        // footer has a total to show. The answer is registered before the page loads, because the
        // page asks for its list without a call from the test.
        f.service().on("GET", "/v1/root/users", FakeResponse::json({{"users", ::directory()}, {"total", 120}}));
        // Declared after the fixture, so it is destroyed first, even when a failed check returns
        // early: the page goes while the session it works on still exists.
        QmlHarness harness;
        // The theme belongs to the engine and is set before the page is loaded, so the page is
        // built in the right mode from the start.
        ThemeProvider::forEngine(&harness.engine())->setMode(dark ? ThemeProvider::Mode::Dark : ThemeProvider::Mode::Light);
        QQuickItem *page = harness.load(QUrl(QStringLiteral("qrc:/qt/qml/Zorvane/RootUsers/RootUsersScreen.qml")));
        QVERIFY2(page, qPrintable(harness.warnings().join(u'\n')));
        // The cast gives null when the property is missing or of another type, hence the check
        // before use.
        auto *state = page->property("screenState").value<RootUsersScreenState *>();
        QVERIFY(state);
        // The answer comes through the event loop, so the count is polled; rendering earlier would
        // picture a list still loading.
        QTRY_COMPARE(state->list()->count(), 3);
        QVERIFY(harness.render(1100, 1000));
        QML_VERIFY_NO_WARNINGS(harness);
        // u-bintou is the one record with a public number, 42, so hers is the card that can be
        // asked for a number line.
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
        // Precondition for the rest: with `is_active` 0 the status action is a reactivation, and
        // the menu entry must read "Réactiver".
        QVERIFY(!cardState->isActive());
        // The dialogs are opened one after another on the same card, which accepts one action at a
        // time. Each is dismissed, not accepted, so no write is sent; the fake service has no
        // answer registered here for one.
        for (const char *kind : {"role", "risk", "status"}) {
            if (qstrcmp(kind, "role") == 0)
                cardState->changeRole();
            else if (qstrcmp(kind, "risk") == 0)
                cardState->editRiskScore();
            else
                cardState->changeStatus();
            QCOMPARE(cardState->dialogKind(), QString::fromLatin1(kind));
            // The sheets are built when asked: the role sheet still opens
            // on the user's current role.
            if (qstrcmp(kind, "role") == 0) {
                QObject *choice = nullptr;
                // The search runs again at each poll, since the sheet may not exist yet. The inner
                // parentheses matter: `&&` binds tighter than `=`, so without them the pointer
                // would be assigned the result of the whole condition. For this card the expected
                // value is "merchant".
                QTRY_VERIFY((choice = QmlHarness::findNamed(harness.window().contentItem(),
                                                            QStringLiteral("root-user-role-choice")))
                            && choice->property("currentValue").toString() == cardState->currentRole());
            }
            QVERIFY(harness.render(900, 900));
            QML_VERIFY_NO_WARNINGS(harness);
            QVERIFY(!harness.saveScreenshot(QStringLiteral("root-users-") + QString::fromLatin1(kind) + suffix).isEmpty());
            cardState->dialog()->dismiss();
            // Without this wait the next action could reach a card that is still busy and be
            // ignored, and the dialog kind would then be the wrong one.
            QTRY_VERIFY(!cardState->isBusy());
        }

        // The management menu is built when its button is pressed, under it,
        // and its entries act on the card's user; it goes once closed.
        QQuickItem *manage = QmlHarness::findNamed(card, QStringLiteral("root-user-manage"));
        QVERIFY(manage);
        // Checked before the first press: an entry found here would mean the menu had been built
        // with the page.
        QVERIFY(!QmlHarness::findNamed(harness.window().contentItem(), QStringLiteral("root-user-menu-status")));
        // Two openings for the two ways out: the first triggers the entry, the second closes the
        // menu without choosing. The second also proves that the menu can be built again after it
        // went.
        for (int opening = 0; opening < 2; ++opening) {
            // Emits the button's signal by name, with no mouse event, so the test does not depend
            // on where the button is laid out.
            QVERIFY(QMetaObject::invokeMethod(manage, "clicked"));
            QQuickItem *status = nullptr;
            QTRY_VERIFY((status = QmlHarness::findNamed(harness.window().contentItem(),
                                                        QStringLiteral("root-user-menu-status")))
                        && status->isVisible());
            QCOMPARE(status->property("text").toString(), QStringLiteral("Réactiver"));
            QVERIFY(harness.render(900, 900));
            QML_VERIFY_NO_WARNINGS(harness);
            if (opening == 0) {
                QVERIFY(!harness.saveScreenshot(QStringLiteral("root-users-menu") + suffix).isEmpty());
                QVERIFY(QMetaObject::invokeMethod(status, "triggered"));
                QTRY_COMPARE(cardState->dialogKind(), QStringLiteral("status"));
                cardState->dialog()->dismiss();
                QTRY_VERIFY(!cardState->isBusy());
            } else {
                QVERIFY(QMetaObject::invokeMethod(status->property("menu").value<QObject *>(), "close"));
            }
            // The removal is polled because it need not be finished when the menu closes. It must
            // be over before the next opening, or the search there could find the old entry.
            QTRY_VERIFY(!QmlHarness::findNamed(harness.window().contentItem(), QStringLiteral("root-user-menu-status")));
        }

        // A held write's notice with "Voir".
        QObject *notice = page->findChild<QObject *>(QStringLiteral("root-users-notice"));
        QVERIFY(notice);
        // The notice is called directly; no write is held in this test. Untyped parameters of a
        // QML function are exposed as QVariant, so the arguments must be passed as that type for
        // the call to match.
        QVERIFY(QMetaObject::invokeMethod(notice, "show", Q_ARG(QVariant, RootUserCardState::pendingText),
                                          Q_ARG(QVariant, QStringLiteral("/root/sensitive-approvals"))));
        QVERIFY(notice->property("visible").toBool());
        QVERIFY(QmlHarness::findNamed(harness.window().contentItem(), QStringLiteral("root-users-notice-open")));
        QVERIFY(harness.render(900, 700));
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("root-users-notice") + suffix).isEmpty());

        // A new root session empties the directory.
        f.holder->reset();
        // Read with no wait: the list must already be empty when the reset returns.
        QVERIFY(state->emptyShown());
        QVERIFY(harness.render(900, 700));
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("root-users-empty") + suffix).isEmpty());
    }

    void dossier_data() { directory_data(); }

    void dossier()
    {
        QFETCH(bool, dark);
        const QString suffix = dark ? QStringLiteral("-dark") : QStringLiteral("-light");
        RootAppFixture f;
        QVERIFY(f.started);
        // The same id goes into the service path, the record and the page's property; if one
        // differed, the page would request a path with no answer.
        const QString id = QStringLiteral("5a1c0d2e-0002-4a00-8000-000000000002");
        QJsonArray transactions;
        // The day is a "0" followed by one digit: i = 0 gives 2026-12-01 and i = 5 gives
        // 2026-12-06. Beyond nine records the dates would be malformed.
        for (int i = 0; i < 6; ++i)
            transactions.append(QJsonObject{{"operation_type", "transfer"}, {"amount", "25.00"}, {"currency", "USD"},
                                            {"status", "completed"}, {"created_at", "2026-12-0" + QString::number(i + 1) + " 09:00"}});
        const QJsonObject user{{"user_id", id}, {"user_number", 100042}, {"first_name", "Bintou"}, {"last_name", "Kalala"},
                               {"email", "bintou@demo.zorvane.cd"}, {"phone", "+243810000002"}, {"user_type", "individual"},
                               {"is_active", true}, {"risk_score", 18}, {"kyc_status", "submitted"}, {"gender", "female"},
                               {"city", "Kinshasa"}, {"country", "CD"}, {"zorvane_account_number", "243000000000025"}};
        // `editable_fields` names `date_of_birth` although the record has none; the editor step
        // below types into that field.
        f.service().on("GET", "/v1/root/users/" + id.toUtf8(),
                       FakeResponse::json({{"success", true}, {"user", user}, {"transactions", transactions},
                                           {"balances", QJsonArray{QJsonObject{{"balance", "300.00"}, {"currency", "USD"}, {"account_type", "principal"}}}},
                                           {"agencies", QJsonArray{QJsonObject{{"agency_name", "Point Gombe"}, {"status", "active"}}}},
                                           {"founder_role_request", QJsonObject{{"status", "pending_root_approval"}}},
                                           {"editable_fields", QJsonArray{"first_name", "last_name", "phone", "gender", "date_of_birth", "is_active"}}}));
        f.service().on("GET", "/v1/root/votes/residence",
                       FakeResponse::json({{"success", true},
                                           {"residence", QJsonObject{{"country_code", "CD"}, {"province", "Kinshasa"}, {"city", "Kinshasa"},
                                                                   {"verified", false}, {"has_saved_location", true},
                                                                   {"review_fingerprint", "fp"}}}}));
        QmlHarness harness;
        ThemeProvider::forEngine(&harness.engine())->setMode(dark ? ThemeProvider::Mode::Dark : ThemeProvider::Mode::Light);
        // Both passes share the fixture and the harness. The first goes through every dialog, then
        // unlocks the session and clears the harness for the second, which stops after its one
        // screenshot. With the order reversed, the `continue` would skip that clearing between the
        // two loads.
        for (bool documentsFirst : {false, true}) {
            QQuickItem *page = harness.load(QUrl(QStringLiteral("qrc:/qt/qml/Zorvane/RootUsers/RootUserDetailScreen.qml")),
                                            {{"userId", id}, {"documentsFirst", documentsFirst}});
            QVERIFY2(page, qPrintable(harness.warnings().join(u'\n')));
            auto *state = page->property("screenState").value<RootUserDetailScreenState *>();
            QVERIFY(state);
            QTRY_COMPARE(state->body(), QStringLiteral("dossier"));
            QVERIFY(harness.render(1280, 1500));
            QML_VERIFY_NO_WARNINGS(harness);
            QVERIFY(QmlHarness::findNamed(page, QStringLiteral("root-dossier-user-number")));
            QVERIFY(!harness.saveScreenshot(QStringLiteral("root-user-dossier") + (documentsFirst ? QStringLiteral("-documents") : QString()) + suffix).isEmpty());
            if (documentsFirst)
                continue;
            QVERIFY(harness.render(420, 2600));
            QML_VERIFY_NO_WARNINGS(harness);
            QVERIFY(!harness.saveScreenshot(QStringLiteral("root-user-dossier-narrow") + suffix).isEmpty());

            state->editDetails();
            QVERIFY(state->editor());
            // 2023 is not a leap year, so 29 February is well formed but does not exist. The
            // submission is refused and the editor stays open with its error for the screenshot,
            // until it is cancelled.
            state->editor()->setText(QStringLiteral("date_of_birth"), QStringLiteral("2023-02-29"));
            state->editor()->submit();
            QVERIFY(harness.render(1100, 1000));
            QML_VERIFY_NO_WARNINGS(harness);
            QVERIFY(!harness.saveScreenshot(QStringLiteral("root-user-editor") + suffix).isEmpty());
            state->editor()->cancel();
            QTRY_VERIFY(!state->savingDetails());

            state->editEmail();
            QVERIFY(harness.render(900, 800));
            QML_VERIFY_NO_WARNINGS(harness);
            QVERIFY(!harness.saveScreenshot(QStringLiteral("root-user-email") + suffix).isEmpty());
            state->emailDialog()->dismiss();
            QTRY_VERIFY(!state->savingEmail());

            state->openVoteResidence();
            QVERIFY(state->residence());
            // The residence object exists as soon as it is opened, but its content comes from a
            // second request; rendering before it is loaded would picture the waiting state.
            QTRY_VERIFY(state->residence()->isLoaded());
            QVERIFY(harness.render(900, 800));
            QML_VERIFY_NO_WARNINGS(harness);
            QVERIFY(!harness.saveScreenshot(QStringLiteral("root-user-residence") + suffix).isEmpty());
            state->residence()->cancel();
            QTRY_VERIFY(!state->residence());

            // The page's notice shows what the state tells.
            Q_EMIT state->notice(RootUserDetailScreenState::pendingDefault, QStringLiteral("/root/sensitive-approvals"));
            QObject *notice = page->findChild<QObject *>(QStringLiteral("root-users-notice"));
            QVERIFY(notice);
            // Unlike the directory test, which calls the notice itself, this goes through the
            // page's own connection: the signal was emitted on the state, and its text must arrive
            // here.
            QCOMPARE(notice->property("text").toString(), RootUserDetailScreenState::pendingDefault);
            QVERIFY(harness.render(900, 800));
            QML_VERIFY_NO_WARNINGS(harness);
            QVERIFY(!harness.saveScreenshot(QStringLiteral("root-user-notice") + suffix).isEmpty());

            // Locked: the lock panel in place of the dossier.
            f.session.auth->lock();
            QVERIFY(harness.render(900, 600));
            QML_VERIFY_NO_WARNINGS(harness);
            QVERIFY(!harness.saveScreenshot(QStringLiteral("root-user-dossier-locked") + suffix).isEmpty());
            // Needed by the second pass, which loads the page again in this same session and waits
            // for the dossier, not the lock panel.
            f.session.auth->unlock();
            harness.clear();
        }
    }
};

// The test class is declared in a .cpp file, so the generated moc source has to be included below
// it; without it the class's meta-object would be undefined at link time.
QTEST_MAIN(TestRootUsersQml)
#include "tst_rootusers_qml.moc"
