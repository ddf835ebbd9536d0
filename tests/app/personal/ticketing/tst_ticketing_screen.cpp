// The ticketing home over the fake wallet service: the three tabs read
// together, signed in and out, in both modes; paging without a row twice;
// a failure of one tab; a newer load or another user dropping older
// answers; what a tap or a pasted link opens; and the page offscreen in
// light and dark without a QML warning.

#include "app/foundation/shell/session_holder_fixture.h"

#include "foundation/groupfinance/group_finance_guard.h"
#include "foundation/shell/wallet_app.h"
#include "support/qml_harness.h"
#include "theme/theme_provider.h"
#include "personal/ticketing/ticketing_screen_state.h"

#include <QJsonArray>
#include <QQuickItem>
#include <QQuickWindow>
#include <QStandardPaths>

namespace {

// The letter matters as well as the length: links_data() upper-cases this token and expects the
// lower-case form back, which a token made of digits could not show.
const QString homeToken = QString(64, QLatin1Char('c'));

// Each event carries the same share_url token whatever its id, so a public row's route is told by
// the token and the rows themselves by event_id. Tests insert() over a field when they need a
// variant.
QJsonObject homeEvent(const QString &id, const QString &title = QStringLiteral("Concert de la Gombe"))
{
    return {{"event_id", id},
            {"title", title},
            {"venue", "Jardin de la Gombe"},
            {"city", "Kinshasa"},
            {"starts_at", "2026-12-31T18:00:00Z"},
            {"ends_at", "2026-12-31T22:00:00Z"},
            {"status", "active"},
            {"sales_open", true},
            {"currency", "USD"},
            {"share_url", "https://zorvane.cd/api/v1/public/ticket-events/" + homeToken + "/page"}};
}

// The range is half open: homeEvents(0, 100) gives e0 to e99, exactly one full page of the
// service's limit of 100.
QJsonArray homeEvents(int from, int count)
{
    QJsonArray list;
    for (int i = from; i < from + count; ++i)
        list.append(homeEvent(QStringLiteral("e%1").arg(i)));
    return list;
}

FakeResponse homeOk(const QJsonValue &data)
{
    return FakeResponse::json({{"success", true}, {"data", data}});
}

// Order and repeats are kept, so comparing the result with a list also catches a row shown twice
// or out of place. Orders have their own id next to the event's, hence the key: the tickets tab is
// read with order_id.
QStringList homeIds(const QList<OrderedJson> &items, QStringView key = u"event_id")
{
    QStringList ids;
    for (const OrderedJson &item : items)
        ids.append(item.value(key).scalarText());
    return ids;
}

// Must run before the state is built, since the state starts loading on its own. The three answers
// carry different ids (e1, o1, e2), so an answer put in the wrong tab shows up. A test that needs
// another answer calls on() again for the same route, and the newer one takes over.
void serveHome(FakeWalletService &service)
{
    service.on("GET", "/v1/public/ticket-events", homeOk(QJsonObject{{"events", QJsonArray{homeEvent("e1")}}}));
    QJsonObject order{{"order_id", "o1"}, {"event_id", "e1"}, {"event_title", "Concert de la Gombe"},
                      {"category_name", "VIP"}, {"status", "held"}};
    service.on("GET", "/v1/tickets/mine", homeOk(QJsonObject{{"orders", QJsonArray{order}}}));
    service.on("GET", "/v1/ticket-events/mine", homeOk(QJsonObject{{"events", QJsonArray{homeEvent("e2", "Mon atelier")}}}));
}

} // namespace

class TestTicketingScreen : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt's test mode moves the standard paths to separate test locations, so a run neither reads
    // nor overwrites the settings and data of the user who starts it.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void signedInLoadsThreeTabs()
    {
        SessionHolderFixture fx;
        QVERIFY(fx.startUnlocked(QStringLiteral("user-1")));
        serveHome(fx.service);
        // No load() follows: building the state is enough to start the first read. The wait below
        // relies on loading() being already true at this point; otherwise it would pass at once
        // over empty tabs.
        TicketingScreenState state(fx.auth.get(), &fx.client);
        QTRY_VERIFY(!state.guard()->loading());
        QCOMPARE(homeIds(state.items(0)), QStringList{"e1"});
        QCOMPARE(homeIds(state.items(1), u"order_id"), QStringList{"o1"});
        QCOMPARE(homeIds(state.items(2)), QStringList{"e2"});
        // The subtitle joins the category name and the label of the order's status with a line
        // break: "VIP" and "held" give "VIP", then "Fonds réservés".
        QCOMPARE(state.tickets().first().toMap().value("subtitle").toString(), QStringLiteral("VIP\nFonds réservés"));
        // The public list goes without the session.
        QVERIFY(!fx.service.requestsTo("GET", "/v1/public/ticket-events").first().hasHeader("authorization"));

        // What a tap opens.
        QCOMPARE(state.routeOf(0, 0), QStringLiteral("/ticket-events/invite/") + homeToken);
        // Unlike the public row above, which opens by the token of its share_url, these tabs open
        // by event id. The order row therefore leads to e1, the event it was bought for, and not
        // to its own id o1.
        QCOMPARE(state.routeOf(1, 0), QStringLiteral("/ticket-events/e1"));
        QCOMPARE(state.routeOf(2, 0), QStringLiteral("/ticket-events/e2"));
        // The id is percent-encoded as one path segment, so the space in "e 9" becomes %20 and the
        // route stays readable as a single id.
        QCOMPARE(state.routeOfCreated({{"event_id", "e 9"}}), QStringLiteral("/ticket-events/e%209"));
    }

    void signedOut_data()
    {
        QTest::addColumn<bool>("transport");
        QTest::newRow("events") << false;
        QTest::newRow("transport") << true;
    }

    void signedOut()
    {
        QFETCH(bool, transport);
        SessionHolderFixture fx;
        QVERIFY(fx.start());
        serveHome(fx.service);
        TicketingScreenState state(fx.auth.get(), &fx.client);
        // The state is built in events mode and switched before the event loop runs again. The
        // transport row expects no request at all, so the events read begun by the constructor
        // must not have gone out by the time of the switch.
        state.setTransport(transport);
        QTRY_VERIFY(!state.guard()->loading());
        QCOMPARE(state.items(0).size(), transport ? 0 : 1);
        QVERIFY(state.items(1).isEmpty() && state.items(2).isEmpty());
        // Only the public list was read, and only for events.
        QCOMPARE(fx.service.requests().size(), transport ? 0 : 1);
        QVERIFY(!state.canPublish());
        // loadMore() raises loadingMore() before it returns, as pagesWithoutRepeats() checks, so
        // looking right after the call is enough to see that a signed-out user starts no paging.
        state.loadMore(1);
        QVERIFY(!state.loadingMore());
    }

    void transportSpace()
    {
        SessionHolderFixture fx;
        QVERIFY(fx.startUnlocked(QStringLiteral("user-1")));
        QJsonObject offer = homeEvent("t1", QStringLiteral("Kinshasa – Matadi"));
        offer.insert("transport_mode", "single");
        fx.service.on("GET", "/v1/transport", homeOk(QJsonObject{{"events", QJsonArray{offer}}}));
        fx.service.on("GET", "/v1/transport/my-tickets", homeOk(QJsonObject{{"orders", QJsonArray{}}}));
        // The answer has no `events` key at all. For this route that counts as an empty list and
        // raises no feedback, while a key holding something other than a list is an error, as the
        // end of this test shows.
        fx.service.on("GET", "/v1/transport/mine", homeOk(QJsonObject{{"can_publish", true}}));
        TicketingScreenState state(fx.auth.get(), &fx.client);
        state.setTransport(true);
        QTRY_VERIFY(!state.guard()->loading());
        QVERIFY(!state.guard()->hasFeedback());
        QVERIFY(state.canPublish());
        QCOMPARE(homeIds(state.items(0)), QStringList{"t1"});
        QVERIFY(state.items(2).isEmpty());
        QCOMPARE(state.routeOf(0, 0), QStringLiteral("/transport/t1"));
        // The same call gives /ticket-events/ in events mode: the prefix follows the mode the
        // state is in when asked, not a field of the created record.
        QCOMPARE(state.routeOfCreated({{"event_id", "t2"}}), QStringLiteral("/transport/t2"));

        // `can_publish` other than the boolean true does not open publishing;
        // an `events` that is not a list fails the whole load.
        fx.service.on("GET", "/v1/transport/mine", homeOk(QJsonObject{{"can_publish", "true"}, {"events", QJsonArray{}}}));
        state.load();
        QTRY_VERIFY(!state.guard()->loading());
        QVERIFY(!state.canPublish());
        fx.service.on("GET", "/v1/transport/mine", homeOk(QJsonObject{{"can_publish", true}, {"events", offer}}));
        state.load();
        QTRY_VERIFY(!state.guard()->loading());
        QCOMPARE(state.guard()->errorValue(), QStringLiteral("La liste de billetterie est incomplète."));
        // The public offers were answered correctly in this load too, yet the row seen here would
        // be the same either way; what counts is that the failure of the third list does not empty
        // the first.
        QCOMPARE(homeIds(state.items(0)), QStringList{"t1"});
    }

    void pagesWithoutRepeats()
    {
        SessionHolderFixture fx;
        QVERIFY(fx.startUnlocked(QStringLiteral("user-1")));
        serveHome(fx.service);
        // The handler replaces the one-row answer of serveHome() and looks at the offset asked
        // for, so one route can play several pages.
        fx.service.on("GET", "/v1/ticket-events/mine", [](const RecordedRequest &request) {
            const int offset = request.query().queryItemValue("offset").toInt();
            if (offset == 0)
                return homeOk(QJsonObject{{"events", homeEvents(0, 100)}});
            // e99 again, e100 twice, then a page of 100 already held.
            if (offset == 100)
                return homeOk(QJsonObject{{"events", QJsonArray{homeEvent("e99"), homeEvent("e100"), homeEvent("e100"),
                                                            homeEvent("e101")}}});
            return homeOk(QJsonObject{{"events", homeEvents(0, 100)}});
        });
        TicketingScreenState state(fx.auth.get(), &fx.client);
        QTRY_VERIFY(!state.guard()->loading());
        // A tab has more when its last page came back full: 100 rows for a limit of 100 here,
        // against a single row in the public tab.
        QCOMPARE(state.hasMore().at(2).toBool(), true);
        QCOMPARE(state.hasMore().at(0).toBool(), false);
        state.loadMore(2);
        QVERIFY(state.loadingMore());
        state.loadMore(2); // one at a time
        QTRY_VERIFY(!state.loadingMore());
        // One request from the first load and one from loadMore(). A third would mean that the
        // second call was not ignored while the first was still running.
        QCOMPARE(fx.service.requestsTo("GET", "/v1/ticket-events/mine").size(), 2);
        // The first page ends at e99. The second brings four rows, of which e99 is already held
        // and one e100 repeats within the page itself, so two are added and 102 are held. From
        // index 98 on, that leaves e98, e99, e100 and e101.
        QCOMPARE(homeIds(state.items(2)).mid(98), (QStringList{"e98", "e99", "e100", "e101"}));
        // The second page had four rows, fewer than the limit of 100, so there is nothing further
        // to ask for.
        QVERIFY(!state.hasMore().at(2).toBool());

        // A full page of rows already held adds nothing and keeps the button.
        state.load();
        QTRY_VERIFY(!state.guard()->loading());
        // Replaced only after the reload has ended, so the reload still reads its first page from
        // the handler above and only the next page gets the repeated rows.
        fx.service.on("GET", "/v1/ticket-events/mine", homeOk(QJsonObject{{"events", homeEvents(0, 100)}}));
        state.loadMore(2);
        QTRY_VERIFY(!state.loadingMore());
        QCOMPARE(state.items(2).size(), 100);
        QVERIFY(state.hasMore().at(2).toBool());
        // The reload went back to a single page, so paging starts again at 100 and not after the
        // 102 rows held before it.
        QCOMPARE(fx.service.requestsTo("GET", "/v1/ticket-events/mine").last().rawQuery, QByteArray("offset=100&limit=100"));
    }

    // One tab failing fails the load, and what was shown stays.
    void oneFailureFailsTheLoad()
    {
        SessionHolderFixture fx;
        QVERIFY(fx.startUnlocked(QStringLiteral("user-1")));
        serveHome(fx.service);
        TicketingScreenState state(fx.auth.get(), &fx.client);
        QTRY_VERIFY(!state.guard()->loading());
        fx.service.on("GET", "/v1/tickets/mine", FakeResponse::json(503, {{"success", false}, {"error", "Billetterie indisponible."}}));
        // This tab succeeds with an empty list while the tickets fail. Were each tab applied on
        // its own, e2 would vanish; its presence below shows that the three answers are taken
        // together or not at all.
        fx.service.on("GET", "/v1/ticket-events/mine", homeOk(QJsonObject{{"events", QJsonArray{}}}));
        state.load();
        QTRY_VERIFY(!state.guard()->loading());
        QCOMPARE(state.guard()->errorValue(), QStringLiteral("Billetterie indisponible."));
        QCOMPARE(homeIds(state.items(2)), QStringList{"e2"});
        QVERIFY(state.guard()->canRetry());
    }

    // A sign-in change reloads; the late answer of the older load is
    // dropped.
    void anotherUserDropsOlderAnswers()
    {
        SessionHolderFixture fx;
        QVERIFY(fx.startUnlocked(QStringLiteral("user-1")));
        serveHome(fx.service);
        TicketingScreenState state(fx.auth.get(), &fx.client);
        QTRY_VERIFY(!state.guard()->loading());
        // The first read answers late with the first user's event; every
        // later one with the new user's.
        int reads = 0;
        fx.service.on("GET", "/v1/ticket-events/mine", [&reads](const RecordedRequest &) {
            if (++reads == 1)
                return FakeResponse::json({{"success", true},
                                           {"data", QJsonObject{{"events", QJsonArray{homeEvent("old")}}}}})
                    .withDelay(200);
            return homeOk(QJsonObject{{"events", QJsonArray{homeEvent("new")}}});
        });
        state.load();
        // Waits until the first read has reached the service. Signing in earlier could let the new
        // user's read be number one and receive the late answer, and the test would then check
        // nothing.
        QTRY_COMPARE(reads, 1);
        QVERIFY(fx.signInAs(QStringLiteral("user-2")));
        // The test calls no load() for user-2: the change of session alone has to bring the new
        // rows.
        QTRY_COMPARE(homeIds(state.items(2)), QStringList{"new"});
        // Longer than the 200 ms delay of the first answer, so that answer has had time to arrive
        // before the list is compared again. Without the wait, a state that accepted it late would
        // still pass.
        QTest::qWait(250);
        QCOMPARE(homeIds(state.items(2)), QStringList{"new"});
    }

    void links_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("route");
        // The leading space and the upper-case token stand for what pasting can do to a link: the
        // first is dropped and the second lowered. In the other two rows the token is good, but a
        // query or another path is enough to refuse the link.
        QTest::newRow("app link") << " zorvane://app/ticket-events/invite/" + homeToken.toUpper() << "/ticket-events/invite/" + homeToken;
        QTest::newRow("with a query") << "zorvane://app/ticket-events/invite/" + homeToken + "?utm=x" << "";
        QTest::newRow("a pot") << "zorvane://app/cagnottes/invite/" + homeToken << "";
    }

    void links()
    {
        QFETCH(QString, text);
        QFETCH(QString, route);
        SessionHolderFixture fx;
        QVERIFY(fx.start());
        TicketingScreenState state(fx.auth.get(), &fx.client);
        QCOMPARE(state.routeOfLink(text), route);
        // A refused link gives an empty route together with a notice, and an accepted one leaves
        // the notice empty, so a caller can test the route alone.
        QCOMPARE(state.guard()->noticeText(), route.isEmpty() ? TicketingScreenState::unknownLinkText : QString());
    }

    void unreadablePublicEvent()
    {
        SessionHolderFixture fx;
        QVERIFY(fx.start());
        QJsonObject event = homeEvent("e1");
        // The event stays in the list, but no token can be read from this address. routeOf() then
        // returns an empty route and sets the notice; it does not fall back on the event's id,
        // although the row has one.
        event.insert("share_url", "https://ailleurs.example/e1");
        fx.service.on("GET", "/v1/public/ticket-events", homeOk(QJsonObject{{"events", QJsonArray{event}}}));
        TicketingScreenState state(fx.auth.get(), &fx.client);
        QTRY_VERIFY(!state.guard()->loading());
        QCOMPARE(state.routeOf(0, 0), QString());
        QCOMPARE(state.guard()->noticeText(), TicketingScreenState::unreadableEventText);
    }

    void screen_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::addColumn<bool>("transport");
        QTest::addColumn<bool>("signedIn");
        QTest::newRow("events light") << false << false << true;
        QTest::newRow("events dark") << true << false << true;
        QTest::newRow("events signed out light") << false << false << false;
        QTest::newRow("transport dark") << true << true << true;
        QTest::newRow("transport light") << false << true << true;
    }

    void screen()
    {
        QFETCH(bool, dark);
        QFETCH(bool, transport);
        QFETCH(bool, signedIn);
        // Declared before the app and the harness, so it is destroyed after both. They hold plain
        // pointers to its client and its auth holder, which must outlive the page.
        SessionHolderFixture fx;
        QVERIFY(signedIn ? fx.startUnlocked(QStringLiteral("user-1")) : fx.start());
        serveHome(fx.service);
        QJsonObject offer = homeEvent("t1", QStringLiteral("Kinshasa – Matadi"));
        offer.insert("transport_mode", "subscription");
        offer.insert("operator_name", "Boutique Express");
        fx.service.on("GET", "/v1/transport", homeOk(QJsonObject{{"events", QJsonArray{offer}}}));
        fx.service.on("GET", "/v1/transport/my-tickets", homeOk(QJsonObject{{"orders", QJsonArray{}}}));
        fx.service.on("GET", "/v1/transport/mine", homeOk(QJsonObject{{"can_publish", true}, {"events", QJsonArray{offer}}}));
        WalletApp app(nullptr, &fx.client);
        // Gives the app the fixture's own auth holder, so the page sees the session started above.
        // It has to be in place before the page is loaded, since the page builds its state from
        // it.
        app.provide(HolderSlot::auth, [&fx](WalletApp &) -> QObject * { return fx.auth.get(); });

        QmlHarness harness;
        ThemeProvider::forEngine(&harness.engine())->setMode(dark ? ThemeProvider::Mode::Dark : ThemeProvider::Mode::Light);
        QQuickItem *page = harness.load(QUrl(QStringLiteral("qrc:/qt/qml/Zorvane/Ticketing/TicketingScreen.qml")),
                                        {{QStringLiteral("transportMode"), transport}});
        QVERIFY2(page, qPrintable(harness.warnings().join(u'\n')));
        auto *state = page->property("screenState").value<TicketingScreenState *>();
        QVERIFY(state);
        QTRY_VERIFY(!state->guard()->loading());
        QCOMPARE(state->transport(), transport);
        QVERIFY(harness.render(440, 1000));
        QML_VERIFY_NO_WARNINGS(harness);
        QQuickItem *create = QmlHarness::findNamed(page, QStringLiteral("ticketing-create"));
        QVERIFY(create);
        QCOMPARE(create->isEnabled(), signedIn);
        // The name differs for each row of screen_data(), for example
        // "ticketing-events-signed-out-light", so no row overwrites another's picture.
        const QString name = QStringLiteral("ticketing-") + (transport ? QStringLiteral("transport") : QStringLiteral("events"))
            + (signedIn ? QString() : QStringLiteral("-signed-out")) + (dark ? QStringLiteral("-dark") : QStringLiteral("-light"));
        QVERIFY(!harness.saveScreenshot(name).isEmpty());
        page->setProperty("tab", 1);
        QVERIFY(harness.render(440, 1000));
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(!harness.saveScreenshot(name + QStringLiteral("-tickets")).isEmpty());
        if (transport || !signedIn)
            return;

        // "Ouvrir un lien" with a pasted text that is no event.
        QVERIFY(QMetaObject::invokeMethod(QmlHarness::findNamed(page, QStringLiteral("ticketing-open-link")), "clicked"));
        QObject *dialog = page->findChild<QObject *>(QStringLiteral("ticket-link-dialog"));
        QVERIFY(dialog);
        // A Qt Quick popup reports opened only once its enter transition has ended, so the picture
        // below does not catch it half faded in.
        QTRY_VERIFY(dialog->property("opened").toBool());
        // An open popup's items are shown in the window's overlay and not under the page. The
        // field and the confirm button are therefore looked up from the window's root item, while
        // the dialog object itself is found through the page.
        QQuickItem *overlay = harness.window().contentItem();
        QQuickItem *field = QmlHarness::findNamed(overlay, QStringLiteral("ticket-link-field"));
        QVERIFY(field);
        field->setProperty("text", QStringLiteral("https://zorvane.cd/autre"));
        QVERIFY(harness.render(440, 1000));
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("ticketing-link") + (dark ? QStringLiteral("-dark") : QStringLiteral("-light"))).isEmpty());
        QVERIFY(QMetaObject::invokeMethod(QmlHarness::findNamed(overlay, QStringLiteral("ticket-link-confirm")), "clicked"));
        // The dialog closes even though the link is refused; the explanation appears as a notice
        // on the page's guard.
        QTRY_VERIFY(!dialog->property("visible").toBool());
        QCOMPARE(state->guard()->noticeText(), TicketingScreenState::unknownLinkText);
    }
};

// The page needs windows and rendering, so this main creates an application with GUI support. The
// .moc include below is needed because the Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(TestTicketingScreen)
#include "tst_ticketing_screen.moc"
