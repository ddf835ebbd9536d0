// The support pages loaded offscreen in light and dark with no QML warning,
// with screenshots under the build folder: the user's ticket list, the
// operator's queue and one ticket with its staff actions.

#include "app/foundation/shell/session_holder_fixture.h"

#include "foundation/shell/wallet_app.h"
#include "support/qml_harness.h"
#include "personal/settings/about_app_screen_state.h"
#include "foundation/support/app_update_host_state.h"
#include "foundation/support/transaction_support_screen_state.h"
#include "update_manifest_fixture.h"
#include "foundation/shell/app_lifecycle.h"
#include "platform/preferences_store.h"
#include "support_fixture.h"
#include "theme/theme_provider.h"

#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QStandardPaths>
#include <QTest>

using namespace SupportFixture;

namespace {

// A page of the support module, or of the settings module that holds the
// about, help and privacy pages.
QUrl screen(const char *name, const char *module = "Support")
{
    // For example, screen("AboutAppScreen", "Settings") gives
    // qrc:/qt/qml/Zorvane/Settings/AboutAppScreen.qml.
    return QUrl(QStringLiteral("qrc:/qt/qml/Zorvane/") + QLatin1String(module) + u'/' + QLatin1String(name)
                + QStringLiteral(".qml"));
}

} // namespace

class TestSupportQml : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Keeps the settings and data of the user who runs the tests out of reach.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // Three other tests call this function for their own rows, so a column or row added here
    // reaches them too.
    void ticketScreens_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }
    // Goes through the page's roles in one run: first the user's list, then, after a change of
    // session, the operator's queue, its audit dialog and a single ticket. Each step sets the
    // server's answers before the page or dialog that asks for them is opened.
    void ticketScreens()
    {
        QFETCH(bool, dark);
        // Goes into the screenshot names so that the dark row doesn't overwrite the pictures of
        // the light one.
        const QString suffix = dark ? QStringLiteral("-dark") : QStringLiteral("-light");
        SessionHolderFixture f;
        QVERIFY(f.startUnlocked(QStringLiteral("u-1")));
        WalletApp app(nullptr, &f.client);
        // Makes the app use the fixture's auth object for this slot. The fixture still owns it, so
        // f is declared before app and is destroyed after it.
        app.provide(HolderSlot::auth, [&f](WalletApp &) -> QObject * { return f.auth.get(); });
        // Must be registered before the page is loaded, because the page asks for the list on its
        // own.
        f.service.on("GET", "/v1/support/tickets",
                     FakeResponse::json(page(QJsonArray{ticket(kTicket), ticket(QStringLiteral("ZRV-00000000000000B2"), QJsonValue::Null, "resolved")}, 2)));

        QmlHarness harness;
        // The theme belongs to the engine and is set before the load, so the page is built in the
        // right mode from the start.
        ThemeProvider::forEngine(&harness.engine())->setMode(dark ? ThemeProvider::Mode::Dark : ThemeProvider::Mode::Light);
        QQuickItem *view = harness.load(screen("TransactionSupportScreen"));
        QVERIFY2(view, qPrintable(harness.warnings().join(u'\n')));
        // The property gives a null pointer if the page holds no state of this type, which the
        // next line catches.
        auto *state = view->property("screenState").value<TransactionSupportScreenState *>();
        QVERIFY(state);
        // Waits for both at once: a page that is not loading could also be one that has no session
        // yet.
        QTRY_VERIFY(state->hasSession() && !state->loading());
        QCOMPARE(state->rows().size(), 2);
        // Rendering comes before the check for warnings, so that those raised during layout and
        // drawing are counted as well.
        QVERIFY(harness.render(440, 800));
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("support-user-list") + suffix).isEmpty());
        // Takes the user's page away before the session changes hands; the operator's page is then
        // built from nothing.
        harness.clear();

        // The operator's queue and one ticket assigned to him.
        QVERIFY(f.signInAs(QStringLiteral("root-1"), QStringLiteral("root")));
        // The queue needs the tools and the list; the third answer, for the single ticket, serves
        // the page opened at the end.
        f.service.on("GET", "/v1/root/support-tickets/tools", FakeResponse::json(tools()));
        f.service.on("GET", "/v1/root/support-tickets", FakeResponse::json(page(QJsonArray{ticket(kTicket)}, QJsonValue::Null)));
        f.service.on("GET", "/v1/root/support-tickets/" + kTicket.toUtf8(),
                     FakeResponse::json(QJsonObject{{"success", true}, {"ticket", ticket(kTicket, "root-1", "in_progress")}}));
        // The same page file as above: rootMode alone turns it into the operator's queue.
        view = harness.load(screen("TransactionSupportScreen"), {{"rootMode", true}});
        QVERIFY2(view, qPrintable(harness.warnings().join(u'\n')));
        state = view->property("screenState").value<TransactionSupportScreenState *>();
        QTRY_VERIFY(state->hasSession() && !state->loading());
        QVERIFY(!state->metricsLines().isEmpty());
        QVERIFY(harness.render(440, 800));
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("support-root-queue") + suffix).isEmpty());

        // The audit journal's dialog over the queue.
        f.service.on("GET", "/v1/root/support-tickets/audit",
                     FakeResponse::raw(200, R"({"success":true,"events":[{"action":"assign"},{"action":"reply"}],"next_offset":2})"));
        // findChild looks through the QObject tree by object name, so the dialog is found even
        // though it is still closed.
        QObject *audit = view->findChild<QObject *>(QStringLiteral("support-audit-dialog"));
        QVERIFY(audit);
        QMetaObject::invokeMethod(audit, "open");
        // The events are fetched after the dialog opens, so the count can only be read once the
        // state says the audit is ready.
        QTRY_VERIFY(state->auditReady());
        // The two events of the answer above, counted for this page of the journal only.
        QCOMPARE(state->auditCountText(), QStringLiteral("2 entrées dans cette page"));
        QVERIFY(harness.render(440, 800));
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("support-root-audit") + suffix).isEmpty());
        harness.clear();

        // With a dossier given, the page opens that ticket directly instead of the queue.
        view = harness.load(screen("TransactionSupportScreen"), {{"rootMode", true}, {"dossier", kTicket}});
        QVERIFY2(view, qPrintable(harness.warnings().join(u'\n')));
        state = view->property("screenState").value<TransactionSupportScreenState *>();
        QTRY_VERIFY(state->hasTicket() && !state->loading());
        // The five actions belong to a ticket in progress that is assigned to root-1, the operator
        // signed in here. Changing the status or the assignee in the answer above may change this
        // number.
        QCOMPARE(state->staffButtons().size(), 5);
        QVERIFY(harness.render(440, 1000));
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("support-root-ticket") + suffix).isEmpty());
    }

    void creationDialog_data() { ticketScreens_data(); }
    // Follows the dialog through three states: filled in and ready, refused by the server, and
    // closed off because the account changed. The steps build on each other, so their order can't
    // be changed.
    void creationDialog()
    {
        QFETCH(bool, dark);
        const QString suffix = dark ? QStringLiteral("-dark") : QStringLiteral("-light");
        SessionHolderFixture f;
        QVERIFY(f.startUnlocked(QStringLiteral("u-1")));
        // The same account as the dialog's currentAccountId and the one passed to openFor; the
        // last step breaks this match on purpose.
        f.client.bindBusinessAccount(QStringLiteral("acc-1"), 1);
        WalletApp app(nullptr, &f.client);
        app.provide(HolderSlot::auth, [&f](WalletApp &) -> QObject * { return f.auth.get(); });
        // The server refuses on purpose: the dialog has to stay open and show this text.
        f.service.on("POST", "/v1/support/tickets",
                     FakeResponse::json(409, QJsonObject{{"success", false}, {"error", "Un dossier est déjà ouvert pour cette opération."}}));

        QmlHarness harness;
        ThemeProvider::forEngine(&harness.engine())->setMode(dark ? ThemeProvider::Mode::Dark : ThemeProvider::Mode::Light);
        // The dialog is wrapped in a plain Item for the harness to load, and the alias lets the
        // test reach it as a property of that item.
        QQuickItem *page = harness.loadInline(R"(
import QtQuick
import Zorvane.Support
Item {
    property alias dialog: dialog
    TransactionSupportDialog { id: dialog; currentAccountId: "acc-1" }
})");
        QVERIFY2(page, qPrintable(harness.warnings().join(u'\n')));
        QObject *dialog = page->property("dialog").value<QObject *>();
        QVERIFY(dialog);
        // An entry with an empty reference, so the dialog has to cope with an operation known only
        // by its entryId.
        const QVariantMap entry{{"entryId", "4821"}, {"reference", ""}, {"amount", "25.5"}, {"currency", "USD"},
                                {"createdAt", QDateTime::currentDateTimeUtc()}};
        // QML functions with untyped parameters take QVariant arguments; with other types
        // invokeMethod would not find the function.
        QMetaObject::invokeMethod(dialog, "openFor", Q_ARG(QVariant, entry), Q_ARG(QVariant, QStringLiteral("acc-1")));
        QVERIFY(harness.render(440, 800));
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("support-create-dialog") + suffix).isEmpty());

        // Its buttons stand inside the dialog's frame, clear of its rounded edges.
        QQuickItem *send = QmlHarness::findNamed(harness.window().contentItem(), QStringLiteral("support-dialog-send"));
        QVERIFY(send);
        auto *frame = dialog->property("background").value<QQuickItem *>();
        QVERIFY(frame);
        for (const char *name : {"support-dialog-send", "support-dialog-cancel"}) {
            QQuickItem *button = QmlHarness::findNamed(harness.window().contentItem(), QString::fromLatin1(name));
            QVERIFY(button);
            // Brings the button into the frame's own coordinates, so the margins hold wherever the
            // dialog stands in the window.
            const QRectF inFrame = button->mapRectToItem(frame, QRectF(0, 0, button->width(), button->height()));
            // Asks for 12 pixels on the left, the right and the bottom. In a frame 400 wide, the
            // button's right edge may reach 388 at most. The message gives the measured numbers
            // when this fails.
            QVERIFY2(inFrame.left() >= 12 && inFrame.right() <= frame->width() - 12 && inFrame.bottom() <= frame->height() - 12,
                     qPrintable(QStringLiteral("%1 at %2,%3 %4x%5 in %6x%7").arg(QLatin1String(name)).arg(inFrame.x())
                                    .arg(inFrame.y()).arg(inFrame.width()).arg(inFrame.height()).arg(frame->width())
                                    .arg(frame->height())));
        }

        // A refusal stays in the dialog.
        QMetaObject::invokeMethod(send, "clicked");
        auto *state = dialog->property("dialogState").value<QObject *>();
        // The answer comes later, so the text is waited for. It is the server's own sentence,
        // shown unchanged.
        QTRY_COMPARE(state->property("errorText").toString(), QStringLiteral("Un dossier est déjà ouvert pour cette opération."));
        QVERIFY(harness.render(440, 800));
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("support-create-dialog-refused") + suffix).isEmpty());

        // Another account in the meantime: only "Fermer".
        dialog->setProperty("currentAccountId", QStringLiteral("acc-2"));
        // The dialog was opened for acc-1, so it stops being valid as soon as the current account
        // is another one, with no request to the server.
        QVERIFY(!state->property("valid").toBool());
        QVERIFY(harness.render(440, 800));
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("support-create-dialog-closed") + suffix).isEmpty());
        // No empty frame the height of what it no longer shows.
        QTRY_VERIFY2(frame->height() < 160, qPrintable(QString::number(frame->height())));
    }

    void aboutAndBanner_data() { ticketScreens_data(); }
    // Two separate parts share the session and the harness: the about page of the app, then the
    // update banner over a checker of its own.
    void aboutAndBanner()
    {
        QFETCH(bool, dark);
        const QString suffix = dark ? QStringLiteral("-dark") : QStringLiteral("-light");
        SessionHolderFixture f;
        QVERIFY(f.startUnlocked(QStringLiteral("u-1")));
        WalletApp app(nullptr, &f.client);
        app.provide(HolderSlot::auth, [&f](WalletApp &) -> QObject * { return f.auth.get(); });
        // The version shown is read from the assets of the source tree, so the test needs no
        // installed copy.
        app.setAssetsFolder(QStringLiteral(ZORVANE_SOURCE_DIR "/assets"));

        QmlHarness harness;
        ThemeProvider::forEngine(&harness.engine())->setMode(dark ? ThemeProvider::Mode::Dark : ThemeProvider::Mode::Light);
        QQuickItem *view = harness.load(screen("AboutAppScreen", "Settings"));
        QVERIFY2(view, qPrintable(harness.warnings().join(u'\n')));
        auto *state = view->property("screenState").value<AboutAppScreenState *>();
        QTRY_VERIFY(!state->versionLoading());
        // The version is written out here and again in documentation(); both have to change when
        // the app's version does.
        QCOMPARE(state->versionTitle(), QStringLiteral("Version 2.2.66"));
        QVERIFY(state->canCheck()); // the built-in key
        QVERIFY(harness.render(900, 800));
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("support-about") + suffix).isEmpty());
        harness.clear();

        // The banner over a manifest signed here.
        MemoryPreferencesStore prefs;
        Checker c(&prefs);
        // Served before the host state is built, because that object starts the check by itself;
        // the test only waits for the offer.
        c.serve(121);
        AppLifecycle lifecycle;
        // Gets bare pointers to the service and the lifecycle, so both are declared before it and
        // outlive it.
        AppUpdateHostState host(c.service.get(), &lifecycle);
        QTRY_VERIFY(host.offered());
        view = harness.load(screen("AppUpdateBanner"), {{"hostState", QVariant::fromValue(&host)}});
        QVERIFY2(view, qPrintable(harness.warnings().join(u'\n')));
        // Nothing lays the banner out here, so it has to be given a width before its height can
        // mean anything.
        view->setWidth(440);
        QVERIFY(view->isVisible());
        QVERIFY(view->implicitHeight() > 0);
        QVERIFY(harness.render(440, 120));
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("support-update-banner") + suffix).isEmpty());
        host.later();
        // Checked without waiting: the banner follows the host state at once.
        QVERIFY(!view->isVisible());
    }

    // Crosses the two flags, so the manual and the release notes are each shown in light and in
    // dark.
    void documentation_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::addColumn<bool>("releaseNotes");
        QTest::newRow("manual light") << false << false;
        QTest::newRow("manual dark") << true << false;
        QTest::newRow("notes light") << false << true;
        QTest::newRow("notes dark") << true << true;
    }
    void documentation()
    {
        QFETCH(bool, dark);
        QFETCH(bool, releaseNotes);
        const QString name = QStringLiteral("support-documentation-") + (releaseNotes ? u"notes"_qs : u"manual"_qs)
            + (dark ? u"-dark"_qs : u"-light"_qs);
        // No session is started here, unlike in the other page tests: the documentation opens
        // without a signed-in user.
        SessionHolderFixture f;
        WalletApp app(nullptr, &f.client);
        app.setAssetsFolder(QStringLiteral(ZORVANE_SOURCE_DIR "/assets"));
        QmlHarness harness;
        ThemeProvider::forEngine(&harness.engine())->setMode(dark ? ThemeProvider::Mode::Dark : ThemeProvider::Mode::Light);
        QQuickItem *view = harness.load(screen("AppDocumentationScreen"), {{"releaseNotes", releaseNotes}});
        QVERIFY2(view, qPrintable(harness.warnings().join(u'\n')));
        // Read as a plain QObject through its property names, so the test doesn't depend on the
        // state's class.
        QObject *state = view->property("screenState").value<QObject *>();
        QTRY_VERIFY(!state->property("loading").toBool());
        // Checked on its own, since loading also ends when the text could not be read.
        QVERIFY(!state->property("failed").toBool());
        // Only the beginning is compared, which leaves the rest of the line free.
        QVERIFY(state->property("buildLine").toString().startsWith(u"Version installée : 2.2.66"));
        QVERIFY(harness.render(440, 1400));
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(!harness.saveScreenshot(name).isEmpty());
        if (!releaseNotes) {
            // The search is tried on the manual alone; the picture with the filtered text gets a
            // name of its own.
            state->setProperty("query", QStringLiteral("assistance"));
            QVERIFY(harness.render(440, 1400));
            QML_VERIFY_NO_WARNINGS(harness);
            QVERIFY(!harness.saveScreenshot(name + u"-search"_qs).isEmpty());
        }
    }

    void helpAndPrivacy_data() { ticketScreens_data(); }
    void helpAndPrivacy()
    {
        QFETCH(bool, dark);
        const QString suffix = dark ? QStringLiteral("-dark") : QStringLiteral("-light");
        SessionHolderFixture f;
        QVERIFY(f.startUnlocked(QStringLiteral("u-1")));
        WalletApp app(nullptr, &f.client);
        app.provide(HolderSlot::auth, [&f](WalletApp &) -> QObject * { return f.auth.get(); });
        QmlHarness harness;
        ThemeProvider::forEngine(&harness.engine())->setMode(dark ? ThemeProvider::Mode::Dark : ThemeProvider::Mode::Light);
        QQuickItem *view = harness.load(screen("HelpSupportScreen", "Settings"));
        QVERIFY2(view, qPrintable(harness.warnings().join(u'\n')));
        // A wide window first; the same page is drawn again below at 440, the width of a phone.
        QVERIFY(harness.render(1100, 900));
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("support-help") + suffix).isEmpty());
        QObject *state = view->property("screenState").value<QObject *>();
        // A word that no help answer contains, to bring up the notice for an empty result.
        state->setProperty("query", QStringLiteral("zzz"));
        QVERIFY(harness.render(440, 1400));
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(QmlHarness::findNamed(view, QStringLiteral("help-no-answer"))->isVisible());
        QVERIFY(!harness.saveScreenshot(QStringLiteral("support-help-no-answer") + suffix).isEmpty());
        harness.clear();

        view = harness.load(screen("PrivacyScreen", "Settings"));
        QVERIFY2(view, qPrintable(harness.warnings().join(u'\n')));
        QVERIFY(harness.render(440, 1300));
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("support-privacy") + suffix).isEmpty());
    }

    // Mixes HTML tags, a remote image, a script link and an ordinary link with the Markdown forms:
    // heading, table, code block, list and quote. The checks are that all of it renders without a
    // QML warning; how each piece comes out is to be seen in the screenshot.
    void markdownNeverTakesMarkupFromTheText()
    {
        SessionHolderFixture f;
        WalletApp app(nullptr, &f.client);
        QmlHarness harness;
        QQuickItem *view = harness.load(screen("DocumentationMarkdown"),
                                        {{"text", QStringLiteral("## Titre <b>x</b>\n\n<img src=\"https://a.cd/i.png\"> [clic](javascript:alert(1))"
                                                                 " [site](https://zorvane.cd)\n\n| A | B |\n|---|---|\n| **1** | `2` |\n\n"
                                                                 "```\nbrut <i>\n```\n- un\n> cité")}});
        QVERIFY2(view, qPrintable(harness.warnings().join(u'\n')));
        // The component stands alone here, so its text gets a width to wrap in from the test.
        view->setWidth(420);
        QVERIFY(harness.render(440, 600));
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("support-markdown")).isEmpty());
    }
};

// The moc code of the class above has to be included in this same file, because the class is
// declared in it and not in a header.
QTEST_MAIN(TestSupportQml)
#include "tst_support_qml.moc"
