// The collection-pot list over the fake wallet service: both tabs and their
// paging, a failure of one request, a session change while a load is out,
// links; and the page offscreen in light and dark without a QML warning.

#include "app/foundation/shell/session_holder_fixture.h"

#include "personal/collectionpots/cagnottes_screen_state.h"
#include "personal/contacts/contact_intents.h"
#include "foundation/groupfinance/group_finance_guard.h"
#include "foundation/shell/wallet_app.h"
#include "support/qml_harness.h"
#include "theme/theme_provider.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QJsonArray>
#include <QQuickItem>
#include <QQuickWindow>
#include <QStandardPaths>

namespace {

// A complete list row. Its amounts are texts, and 125.50 collected out of 500.00 is what the
// progress check below relies on.
QJsonObject listedPot(const QString &id, const QString &title = QStringLiteral("Mariage d’Amani"))
{
    return {{"campaign_id", id},         {"title", title},           {"currency", "USD"},
            {"mode", "target_required"}, {"target_amount", "500.00"}, {"collected_amount", "125.50"},
            {"contribution_count", 3},   {"status", "open"},         {"closes_at", "2026-03-01T22:59:59.000Z"}};
}

// Consecutive ids from `from` on: pots(0, 100) gives c0 to c99, which is exactly one full page.
QJsonArray pots(int from, int count)
{
    QJsonArray list;
    for (int i = from; i < from + count; ++i)
        list.append(listedPot(QStringLiteral("c%1").arg(i)));
    return list;
}

FakeResponse screenOk(const QJsonValue &data)
{
    return FakeResponse::json({{"success", true}, {"data", data}});
}

// Reduces cards to their ids, so a test can compare content and order in a single assertion.
QStringList idsOf(const QVariantList &cards)
{
    QStringList ids;
    for (const QVariant &card : cards)
        ids.append(card.toMap().value("campaignId").toString());
    return ids;
}

} // namespace

class TestCagnottesScreen : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Sends Qt's standard locations to a test area, so a run leaves the user's own settings and
    // files alone.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void loadsBothTabsAndPages()
    {
        SessionHolderFixture fx;
        QVERIFY(fx.startUnlocked(QStringLiteral("user-1")));
        // Answers by offset, so the same route can give a full first page and a short second one.
        fx.service.on("GET", "/v1/cagnottes", [](const RecordedRequest &request) {
            const int offset = request.query().queryItemValue("offset").toInt();
            // The next page repeats c99 and repeats c100 inside itself.
            return offset == 0 ? screenOk(pots(0, 100)) : screenOk(QJsonArray{listedPot("c99"), listedPot("c100"), listedPot("c100"), listedPot("c101")});
        });
        fx.service.on("GET", "/v1/cagnottes/participations", screenOk(QJsonArray{listedPot("p1")}));
        CagnottesScreenState state(fx.auth.get(), &fx.client);
        // Nothing called load: constructing the state on an unlocked session starts it.
        QTRY_VERIFY(!state.guard()->loading());
        QCOMPARE(state.campaigns().size(), 100);
        QCOMPARE(idsOf(state.participations()), QStringList{"p1"});
        // A full page of 100 suggests that more follow; the single participation is a short page
        // and ends its list.
        QVERIFY(state.hasMoreCampaigns());
        QVERIFY(!state.hasMoreParticipations());

        // The flag names the tab, false being the user's own pots.
        state.loadMore(false);
        // Set before the call returns, so the page can show its busy sign at once.
        QVERIFY(state.loadingMore());
        QTRY_VERIFY(!state.loadingMore());
        // Four rows arrive and two count: c99 is already listed and the second c100 repeats the
        // first, so 100 becomes 102. Without this, a list that shifts between two requests would
        // show a pot twice.
        QCOMPARE(state.campaigns().size(), 102);
        QCOMPARE(idsOf(state.campaigns()).mid(98), (QStringList{"c98", "c99", "c100", "c101"}));
        QVERIFY(!state.hasMoreCampaigns());
        // The next page starts after the 100 rows already held.
        QCOMPARE(fx.service.requestsTo("GET", "/v1/cagnottes").last().rawQuery, QByteArray("offset=100&limit=100"));

        const QVariantMap card = state.campaigns().first().toMap();
        // The prefix is 11 characters long and mid(11) puts back whatever follows it, so this
        // fixes the label and leaves the amount's formatting free.
        QCOMPARE(card.value("goalText").toString(), QStringLiteral("Objectif : ") + card.value("goalText").toString().mid(11));
        QCOMPARE(card.value("statusLine").toString(), QStringLiteral("Collecte ouverte · 3 participation(s)"));
        // 22:59:59 UTC is 23:59:59 in Kinshasa, and the seconds are left out.
        QCOMPARE(card.value("closesText").toString(), QStringLiteral("Clôture : 01/03/2026 23:59 (Kinshasa)"));
        QCOMPARE(card.value("progress").toDouble(), 125.5 / 500.0);
    }

    void cards_data()
    {
        QTest::addColumn<QJsonValue>("target");
        // An empty text stands for a row without `collected_amount`, not for an empty amount.
        QTest::addColumn<QString>("collected");
        QTest::addColumn<bool>("hasGoal");
        QTest::addColumn<double>("progress");
        QTest::newRow("no goal") << QJsonValue() << "10" << false << 0.0;
        // A target of zero is treated as no goal, which also keeps the progress from dividing by
        // zero.
        QTest::newRow("zero goal") << QJsonValue("0") << "10" << false << 0.0;
        QTest::newRow("goal a word") << QJsonValue("beaucoup") << "10" << false << 0.0;
        // 250 out of 100 would be 2.5; the bar stops at full.
        QTest::newRow("over the goal") << QJsonValue("100") << "250" << true << 1.0;
        QTest::newRow("nothing collected") << QJsonValue("100") << "" << true << 0.0;
    }

    // Edits one row and reads the card made from it. cardOf is static, so neither a session nor a
    // request is needed.
    void cards()
    {
        QFETCH(QJsonValue, target);
        QFETCH(QString, collected);
        QFETCH(bool, hasGoal);
        QFETCH(double, progress);
        QJsonObject row = listedPot("c1");
        // A missing count must read as 0 in the status line instead of leaving a gap.
        row.remove("contribution_count");
        if (target.isUndefined() || target.isNull())
            row.remove("target_amount");
        else
            row.insert("target_amount", target);
        if (collected.isEmpty())
            row.remove("collected_amount");
        else
            row.insert("collected_amount", collected);
        row.insert("refund_available", "true"); // a text is not true
        const QVariantMap card = CagnottesScreenState::cardOf(OrderedJson::fromQJson(row));
        QCOMPARE(card.value("hasGoal").toBool(), hasGoal);
        QCOMPARE(card.value("progress").toDouble(), progress);
        QCOMPARE(card.value("statusLine").toString(), QStringLiteral("Collecte ouverte · 0 participation(s)"));
        QVERIFY(!card.value("refundable").toBool());
    }

    // A first load succeeds, then one of the two requests of a second load fails.
    void oneFailureFailsTheLoad()
    {
        SessionHolderFixture fx;
        QVERIFY(fx.startUnlocked(QStringLiteral("user-1")));
        fx.service.on("GET", "/v1/cagnottes", screenOk(QJsonArray{listedPot("c1")}));
        fx.service.on("GET", "/v1/cagnottes/participations", screenOk(QJsonArray{listedPot("p1")}));
        CagnottesScreenState state(fx.auth.get(), &fx.client);
        QTRY_VERIFY(!state.guard()->loading());
        fx.service.on("GET", "/v1/cagnottes", screenOk(QJsonArray{listedPot("c2")}));
        fx.service.on("GET", "/v1/cagnottes/participations",
                      FakeResponse::raw(502, "<html>Bad gateway</html>", "text/html"));
        state.load();
        QTRY_VERIFY(!state.guard()->loading());
        QCOMPARE(state.guard()->errorValue(), QStringLiteral("Connexion interrompue. Vérifiez le résultat avant de recommencer."));
        // The pots request succeeded with c2, yet c1 stays. The two lists change together or not
        // at all, so the page never mixes an old tab with a new one.
        QCOMPARE(idsOf(state.campaigns()), QStringList{"c1"});
        QCOMPARE(idsOf(state.participations()), QStringList{"p1"});
        // The earlier lists stay on view, and the user is offered another try.
        QVERIFY(state.guard()->canRetry());
    }

    void lockWhileLoading()
    {
        SessionHolderFixture fx;
        QVERIFY(fx.startUnlocked(QStringLiteral("user-1")));
        fx.service.on("GET", "/v1/cagnottes", screenOk(QJsonArray{listedPot("c1")}));
        fx.service.on("GET", "/v1/cagnottes/participations", screenOk(QJsonArray{}));
        CagnottesScreenState state(fx.auth.get(), &fx.client);
        QTRY_VERIFY(!state.guard()->loading());
        // Long enough for the lock to fall between the request and its answer.
        fx.service.on("GET", "/v1/cagnottes", screenOk(QJsonArray{listedPot("c2")}).withDelay(300));
        state.load();
        // Waits until the second request has reached the service. Locking earlier could stop it
        // from being sent, and the late answer would go untested.
        QTRY_COMPARE(fx.service.requestsTo("GET", "/v1/cagnottes").size(), 2);
        fx.auth->lock();
        // Checked without returning to the event loop: the lock itself empties the list, so
        // nothing of the user stays visible.
        QVERIFY(state.campaigns().isEmpty());
        // 500 ms outlasts the 300 ms delay, so the late answer has had time to arrive and must not
        // have filled the list again.
        QTest::qWait(500);
        QVERIFY(state.campaigns().isEmpty());
        QVERIFY(!state.guard()->loading());
        QVERIFY(!state.canCreate());
    }

    void links()
    {
        SessionHolderFixture fx;
        QVERIFY(fx.start());
        CagnottesScreenState state(fx.auth.get(), &fx.client);
        // Upper case on purpose: the route must come back with the token in lower case.
        const QString token = QString(64, QLatin1Char('B'));
        QCOMPARE(state.routeOfLink("https://zorvane.cd/api/v1/public/cagnottes/" + token + "/page"),
                 "/cagnottes/invite/" + token.toLower());
        // A link that opens says nothing; the notice is for the refused one below.
        QVERIFY(state.guard()->noticeText().isEmpty());
        QCOMPARE(state.routeOfLink("https://example.com/cagnottes/invite/" + token), QString());
        QCOMPARE(state.guard()->noticeText(), QStringLiteral("Ce lien ne correspond pas à une cagnotte Zorvane."));
        // Without a session the state must still settle instead of staying busy, and it must not
        // have asked for any pots.
        QTRY_VERIFY(!state.guard()->loading());
        QVERIFY(fx.service.requestsTo("GET", "/v1/cagnottes").isEmpty());
    }

    // A scanned QR opens the invitation only when the scanner read a pot's
    // token; anything else is said and opens nothing.
    void scans_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("route");
        const QString token = QString(64, QLatin1Char('b'));
        QTest::newRow("pot invitation") << "cagnotte" << token << "/cagnottes/invite/" + token;
        QTest::newRow("upper-case token") << "cagnotte" << token.toUpper() << "/cagnottes/invite/" + token;
        QTest::newRow("short token") << "cagnotte" << token.left(63) << QString();
        // The token is well formed, so it is the kind alone that refuses it.
        QTest::newRow("a tontine") << "tontine" << token << QString();
        QTest::newRow("a payment") << "payment" << "243100000000017" << QString();
    }

    void scans()
    {
        QFETCH(QString, kind);
        QFETCH(QString, value);
        QFETCH(QString, route);
        SessionHolderFixture fx;
        QVERIFY(fx.start());
        CagnottesScreenState state(fx.auth.get(), &fx.client);
        QCOMPARE(state.routeOfScan(kind, value), route);
        // A refused scan is told in its own words, which speak of a QR and not of a link.
        QCOMPARE(state.guard()->noticeText(), route.isEmpty() ? QStringLiteral("Ce QR ne correspond pas à une cagnotte.") : QString());
    }

    // "Ouvrir un lien": "Coller" replaces the field with the clipboard's
    // text (empty when it holds none); "Ouvrir" hands back the text as it
    // stands, and a text that is no pot link is said.
    void linkDialog_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }

    void linkDialog()
    {
        QFETCH(bool, dark);
        SessionHolderFixture fx;
        // The dialog is tested signed out: opening an invitation link needs no session.
        QVERIFY(fx.start());
        WalletApp app(nullptr, &fx.client);
        // The page gets its session from the app's auth slot. The raw pointer is lent; fx goes on
        // owning the object.
        app.provide(HolderSlot::auth, [&fx](WalletApp &) -> QObject * { return fx.auth.get(); });
        // Declared after fx and app, so the engine and the page are destroyed first, while the
        // session they use still exists.
        QmlHarness harness;
        ThemeProvider::forEngine(&harness.engine())->setMode(dark ? ThemeProvider::Mode::Dark : ThemeProvider::Mode::Light);
        QQuickItem *page = harness.load(QUrl(QStringLiteral("qrc:/qt/qml/Zorvane/Cagnottes/CagnottesScreen.qml")));
        QVERIFY2(page, qPrintable(harness.warnings().join(u'\n')));
        auto *state = page->property("screenState").value<CagnottesScreenState *>();
        QTRY_VERIFY(!state->guard()->loading());
        QVERIFY(harness.render(440, 900));
        QQuickItem *scan = QmlHarness::findNamed(page, QStringLiteral("cagnottes-scan"));
        QVERIFY(scan && scan->isVisible());
        QQuickItem *open = QmlHarness::findNamed(page, QStringLiteral("cagnottes-open-link"));
        // Emits the button's signal directly, so the test depends on neither the button's position
        // nor mouse events.
        QVERIFY(QMetaObject::invokeMethod(open, "clicked"));
        QObject *dialog = page->findChild<QObject *>(QStringLiteral("cagnotte-link-dialog"));
        QVERIFY(dialog);
        QTRY_VERIFY(dialog->property("opened").toBool());
        // An open popup's content sits in the window's overlay and not under the page, so its
        // fields are searched from the window's content item.
        QQuickItem *overlay = harness.window().contentItem();
        QQuickItem *field = QmlHarness::findNamed(overlay, QStringLiteral("cagnotte-link-field"));
        QQuickItem *paste = QmlHarness::findNamed(overlay, QStringLiteral("cagnotte-link-paste"));
        QVERIFY(field && paste);
        QGuiApplication::clipboard()->setText(QStringLiteral("bonjour"));
        QVERIFY(QMetaObject::invokeMethod(paste, "clicked"));
        QCOMPARE(field->property("text").toString(), QStringLiteral("bonjour"));
        QVERIFY(harness.render(440, 900));
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("cagnotte-link") + (dark ? QStringLiteral("-dark") : QStringLiteral("-light"))).isEmpty());
        // With nothing to paste, the field must be emptied. Keeping "bonjour" would look as if the
        // clipboard still held it.
        QGuiApplication::clipboard()->clear();
        QVERIFY(QMetaObject::invokeMethod(paste, "clicked"));
        QCOMPARE(field->property("text").toString(), QString());
        QGuiApplication::clipboard()->setText(QStringLiteral(" bonjour "));
        QVERIFY(QMetaObject::invokeMethod(paste, "clicked"));
        QQuickItem *openLink = QmlHarness::findNamed(overlay, QStringLiteral("cagnotte-link-open"));
        QVERIFY(QMetaObject::invokeMethod(openLink, "clicked"));
        // The dialog closes even on a text that is no link; the refusal then appears as the page's
        // notice.
        QTRY_VERIFY(!dialog->property("visible").toBool());
        QCOMPARE(state->guard()->noticeText(), QStringLiteral("Ce lien ne correspond pas à une cagnotte Zorvane."));
        QML_VERIFY_NO_WARNINGS(harness);
    }

    // A contact is usable only as the typed intent, for the signed-in user and while the session
    // is unlocked. In all other cases the reference comes back empty.
    void contactOpensTheCreation()
    {
        SessionHolderFixture fx;
        QVERIFY(fx.startUnlocked(QStringLiteral("user-1")));
        CagnottesScreenState state(fx.auth.get(), &fx.client);
        // The intent carries the session generation in which it was made, so it can be tied to
        // that one session.
        const qint64 generation = fx.auth->sessionGeneration();
        const ContactPaymentIntent contact(QStringLiteral("user-1"), generation, QStringLiteral("Grâce"), std::nullopt,
                                           QStringLiteral("Grâce Mbuyi"), QStringLiteral("243100000000017"));
        QCOMPARE(state.contactReference(QVariant::fromValue(contact)), QStringLiteral("243100000000017"));
        // Same generation and a valid account, but another user's id.
        const ContactPaymentIntent other(QStringLiteral("user-2"), generation, QStringLiteral("243100000000017"));
        QCOMPARE(state.contactReference(QVariant::fromValue(other)), QString());
        // The bare account number is refused, since it says nothing about who chose it or in which
        // session.
        QCOMPARE(state.contactReference(QVariant(QStringLiteral("243100000000017"))), QString());
        fx.auth->lock();
        // The very intent that was accepted above stops working once the session is locked.
        QCOMPARE(state.contactReference(QVariant::fromValue(contact)), QString());
    }

    void screen_data()
    {
        QTest::addColumn<bool>("dark");
        // True makes the pots request fail with a 409 while the participations answer an empty
        // list, so the page is drawn with an error and no cards.
        QTest::addColumn<bool>("empty");
        QTest::newRow("light") << false << false;
        QTest::newRow("dark") << true << false;
        QTest::newRow("light, failed and empty") << false << true;
        QTest::newRow("dark, failed and empty") << true << true;
    }

    void screen()
    {
        QFETCH(bool, dark);
        QFETCH(bool, empty);
        SessionHolderFixture fx;
        QVERIFY(fx.startUnlocked(QStringLiteral("user-1")));
        // The second card covers what the first does not: refunds open and no goal, hence no
        // progress bar to fill.
        QJsonObject refundable = listedPot("c2", QStringLiteral("Anniversaire de Bintou"));
        refundable.insert("status", "refundable");
        refundable.insert("refund_available", true);
        refundable.remove("target_amount");
        fx.service.on("GET", "/v1/cagnottes",
                      empty ? FakeResponse::json(409, {{"success", false}, {"error", "Service des cagnottes indisponible."}})
                            : screenOk(QJsonArray{listedPot("c1"), refundable}));
        fx.service.on("GET", "/v1/cagnottes/participations", screenOk(QJsonArray{}));
        WalletApp app(nullptr, &fx.client);
        app.provide(HolderSlot::auth, [&fx](WalletApp &) -> QObject * { return fx.auth.get(); });

        QmlHarness harness;
        ThemeProvider::forEngine(&harness.engine())->setMode(dark ? ThemeProvider::Mode::Dark : ThemeProvider::Mode::Light);
        QQuickItem *page = harness.load(QUrl(QStringLiteral("qrc:/qt/qml/Zorvane/Cagnottes/CagnottesScreen.qml")));
        QVERIFY2(page, qPrintable(harness.warnings().join(u'\n')));
        auto *state = page->property("screenState").value<CagnottesScreenState *>();
        QVERIFY(state);
        QTRY_VERIFY(!state->guard()->loading());
        // The load must have ended in the expected state before the picture is taken, or the shot
        // could show the wrong page.
        QCOMPARE(state->campaigns().size(), empty ? 0 : 2);
        QVERIFY(harness.render(440, 1000));
        // Checked after rendering, because some bindings are evaluated only once the items are
        // laid out and drawn.
        QML_VERIFY_NO_WARNINGS(harness);
        // Gives each row its own file, for example "cagnottes-list-failed-dark".
        const QString name = QStringLiteral("cagnottes-list") + (empty ? QStringLiteral("-failed") : QString())
            + (dark ? QStringLiteral("-dark") : QStringLiteral("-light"));
        QVERIFY(!harness.saveScreenshot(name).isEmpty());
        // The creation flow is followed only from the populated page.
        if (empty)
            return;

        // The event picker opens the creation from its template.
        QObject *picker = page->findChild<QObject *>(QStringLiteral("cagnottes-templates"));
        QVERIFY(picker);
        QQuickItem *forEvent = QmlHarness::findNamed(page, QStringLiteral("cagnottes-create-event"));
        QVERIFY(forEvent && forEvent->isEnabled());
        QVERIFY(QMetaObject::invokeMethod(forEvent, "clicked"));
        QTRY_VERIFY(picker->property("opened").toBool());
        QVERIFY(harness.render(440, 1000));
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("cagnottes-templates") + (dark ? QStringLiteral("-dark") : QStringLiteral("-light"))).isEmpty());
        // Searched from the window, as the open picker's entries are not under the page.
        QQuickItem *bereavement =
            QmlHarness::findNamed(harness.window().contentItem(), QStringLiteral("cagnottes-template-bereavement"));
        QVERIFY(bereavement);
        QVERIFY(QMetaObject::invokeMethod(bereavement, "clicked"));
        QObject *created = nullptr;
        // The creation dialog may not exist yet when the click returns, so the search is repeated
        // until it is found. The pointer is kept for the checks that follow.
        QTRY_VERIFY((created = page->findChild<QObject *>(QStringLiteral("cagnotte-create-dialog"))) != nullptr);
        auto *form = created->property("form").value<QObject *>();
        QVERIFY(form);
        // The template fills the title and chooses the flexible mode, in which no target has to be
        // reached.
        QCOMPARE(form->property("title").toString(), QStringLiteral("Collecte de soutien"));
        QCOMPARE(form->property("mode").toString(), QStringLiteral("flexible"));
        QVERIFY(harness.render(440, 1000));
        QML_VERIFY_NO_WARNINGS(harness);
    }
};


// A full GUI application, needed here for the window, the rendering and the clipboard.
QTEST_MAIN(TestCagnottesScreen)
#include "tst_cagnottes_screen.moc"
