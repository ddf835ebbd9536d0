// The sheet of one event over the fake wallet service: by id and through
// an invitation (signed out: the public preview), the checks of what came
// back, the owner's lists, paging without a row twice; and the sheet
// offscreen in light and dark without a QML warning.

#include "app/foundation/shell/session_holder_fixture.h"

#include "foundation/groupfinance/group_finance_guard.h"
#include "foundation/shell/wallet_app.h"
#include "support/qml_harness.h"
#include "theme/theme_provider.h"
#include "personal/ticketing/ticket_event_screen_state.h"

#include <QJsonArray>
#include <QQuickItem>
#include <QStandardPaths>

namespace {

// Lower case on purpose for the checks below: one test passes this token upper-cased and still
// expects the request path and share() to carry the lower-case form.
const QString sheetToken = QString(64, QLatin1Char('d'));

// The event answer the tests serve or alter. The owner flag changes only is_owner and
// payout_count. The second category has no "remaining" and a one-decimal price, which feeds the
// missing-count and padding checks. There is no transport_mode key, so the answer counts as an
// event, and share_url carries sheetToken, which a sheet opened by token compares with its own.
QJsonObject sheetEvent(bool owner = false)
{
    return {{"event_id", "e1"},
            {"title", "Concert de la Gombe"},
            {"description", "Rumba au jardin."},
            {"venue", "Jardin de la Gombe"},
            {"city", "Kinshasa"},
            {"starts_at", "2026-12-31T18:00:00Z"},
            {"ends_at", "2026-12-31T22:00:00Z"},
            {"status", "active"},
            {"sales_open", true},
            {"currency", "USD"},
            {"is_owner", owner},
            {"organizer_display_name", "Amani Kabila"},
            {"payout_count", owner ? 1 : 0},
            {"paid_amount", "0.00"},
            {"payable_amount", "55.00"},
            {"protected_amount", "0.00"},
            {"categories", QJsonArray{QJsonObject{{"category_id", "k1"}, {"name", "VIP"}, {"price", "40.00"}, {"remaining", 12}},
                                      QJsonObject{{"category_id", "k2"}, {"name", "Standard"}, {"price", "15.5"}}}},
            {"share_url", "https://zorvane.cd/api/v1/public/ticket-events/" + sheetToken + "/page"}};
}

// Rows differ only in order_id and operation_id, so two calls with the same id give the same order
// twice, which the paging test relies on.
QJsonObject sheetOrder(const QString &id)
{
    return {{"order_id", id}, {"category_name", "VIP"}, {"quantity", 2}, {"amount", "80.00"}, {"currency", "USD"},
            {"status", "held"}, {"source_account_label", "Compte principal"}, {"source_account_number", "243000000000101"},
            {"operation_id", "op-" + id}};
}

// Wraps a payload in the success/data envelope used by the answers here.
FakeResponse sheetOk(const QJsonValue &data)
{
    return FakeResponse::json({{"success", true}, {"data", data}});
}

} // namespace

class TestTicketEventScreen : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt's test mode points the standard paths at separate test folders, so a run leaves the
    // user's own settings and data alone.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void signedOutInvitationIsThePublicPreview()
    {
        SessionHolderFixture fx;
        QVERIFY(fx.start());
        fx.service.on("GET", "/v1/public/ticket-events/" + sheetToken.toUtf8(), sheetOk(sheetEvent()));
        TicketEventScreenState state(fx.auth.get(), &fx.client);
        // Only the lower-case path is registered, so the load succeeds only if the state
        // normalises the token first.
        state.setToken(sheetToken.toUpper());
        QTRY_VERIFY(!state.guard()->loading());
        QVERIFY2(state.hasEvent(), qPrintable(state.guard()->errorValue()));
        // The preview must cost one request, and that request must carry no authorization header.
        const QList<RecordedRequest> sent = fx.service.requestsTo("GET", "/v1/public/ticket-events/" + sheetToken.toUtf8());
        QCOMPARE(sent.size(), 1);
        QVERIFY(!sent.first().hasHeader("authorization"));
        QCOMPARE(state.categories().at(0).toMap().value("line").toString(),
                 QStringLiteral("40,00 USD · 12 place(s) disponible(s)"));
        // "15.5" is padded to two decimals, and the absent "remaining" shows as a dash: an unknown
        // count must not read as zero places.
        QCOMPARE(state.categories().at(1).toMap().value("line").toString(),
                 QStringLiteral("15,50 USD · — place(s) disponible(s)"));
        // Kinshasa is one hour ahead of UTC all year, so starts_at 18:00Z shows as 19:00 on the
        // same date.
        QCOMPARE(state.view().value("opensLine").toString(), QStringLiteral("Ouverture du contrôle : 31/12/2026 19:00 (Kinshasa)"));
        // share() gives the bare token, not the full share_url.
        QCOMPARE(state.share(), sheetToken);
    }

    // A cancelled event offers no places, whatever its categories still count.
    void cancelledEventShowsNoPlaces()
    {
        SessionHolderFixture fx;
        QVERIFY(fx.start());
        QJsonObject cancelled = sheetEvent();
        cancelled.insert("status", "cancelled");
        cancelled.insert("sales_open", false);
        fx.service.on("GET", "/v1/public/ticket-events/" + sheetToken.toUtf8(), sheetOk(cancelled));
        TicketEventScreenState state(fx.auth.get(), &fx.client);
        state.setToken(sheetToken);
        QTRY_VERIFY(!state.guard()->loading());
        QVERIFY2(state.hasEvent(), qPrintable(state.guard()->errorValue()));
        QCOMPARE(state.categories().at(0).toMap().value("line").toString(), QStringLiteral("40,00 USD · Événement annulé"));
        // Covers the second category too: with no "remaining" it would otherwise show the dash
        // wording, which also contains "place(s)".
        for (const QVariant &category : state.categories())
            QVERIFY(!category.toMap().value("line").toString().contains(QStringLiteral("place(s)")));
    }

    // Each row gives the way the sheet is opened, the answer served and the exact error expected.
    void answersThatDoNotFit_data()
    {
        QTest::addColumn<QString>("route");
        QTest::addColumn<QJsonObject>("answer");
        QTest::addColumn<QString>("error");
        QJsonObject offer = sheetEvent();
        // This one key turns the event into a transport offer; all else stays equal, so the
        // refusal can only come from it.
        offer.insert("transport_mode", "single");
        QJsonObject other = sheetEvent();
        // Same event_id but a share_url with another token, so only the token comparison can catch
        // it.
        other.insert("share_url", "https://zorvane.cd/api/v1/public/ticket-events/" + QString(64, u'e') + "/page");
        QTest::newRow("an offer on the event sheet") << "id" << offer << "L’offre ne correspond pas au service ouvert.";
        QTest::newRow("an event on the transport sheet") << "transport" << sheetEvent() << "L’offre ne correspond pas au service ouvert.";
        QTest::newRow("another event's token") << "token" << other << "Le lien et l’événement confirmé ne correspondent pas.";
        // The answer itself is sound here, so the error has to come from the token alone.
        QTest::newRow("a bad token") << "bad" << sheetEvent() << "Lien d’événement invalide.";
    }

    void answersThatDoNotFit()
    {
        QFETCH(QString, route);
        QFETCH(QJsonObject, answer);
        QFETCH(QString, error);
        SessionHolderFixture fx;
        QVERIFY(fx.startUnlocked(QStringLiteral("user-1")));
        // All three routes give the same answer, so a row fails on the content check and not on an
        // unregistered route.
        fx.service.on("GET", "/v1/ticket-events/e1", sheetOk(answer));
        fx.service.on("GET", "/v1/transport/e1", sheetOk(answer));
        fx.service.on("GET", "/v1/ticket-events/invite/" + sheetToken.toUtf8(), sheetOk(answer));
        // Drops whatever unlocking the session recorded, so the request check at the end sees only
        // what the sheet sent.
        fx.service.clearRequests();
        TicketEventScreenState state(fx.auth.get(), &fx.client);
        if (route == u"token")
            state.setToken(sheetToken);
        else if (route == u"bad")
            state.setToken(sheetToken.left(63));
        else
            state.setEventId(QStringLiteral("e1"));
        // The mode is set after the id and before the event loop runs again, so the outcome must
        // hold for that order of calls.
        state.setTransport(route == u"transport");
        QTRY_VERIFY(!state.guard()->loading());
        QCOMPARE(state.guard()->errorValue(), error);
        QVERIFY(!state.hasEvent());
        if (route == u"bad")
        {
            // A malformed token must be refused locally. The substring matches both the public and
            // the invite path, so neither may have been asked.
            for (const RecordedRequest &sent : fx.service.requests())
                QVERIFY2(!sent.path.contains("ticket-events"), sent.path.constData());
        }
    }

    void ownerListsAndPaging()
    {
        SessionHolderFixture fx;
        QVERIFY(fx.startUnlocked(QStringLiteral("user-1")));
        fx.service.on("GET", "/v1/ticket-events/e1", sheetOk(sheetEvent(true)));
        // The second page repeats o2 from the first and holds o3 twice: five rows served, three
        // distinct orders. It leaves out has_more, which must read as the end of the list.
        fx.service.on("GET", "/v1/ticket-events/e1/my-orders", [](const RecordedRequest &request) {
            if (request.query().queryItemValue("offset") == u"0")
                return sheetOk(QJsonObject{{"orders", QJsonArray{sheetOrder("o1"), sheetOrder("o2")}}, {"has_more", true}});
            return sheetOk(QJsonObject{{"orders", QJsonArray{sheetOrder("o2"), sheetOrder("o3"), sheetOrder("o3")}}});
        });
        fx.service.on("GET", "/v1/ticket-events/e1/staff",
                      sheetOk(QJsonObject{{"staff", QJsonArray{QJsonObject{{"mandate_id", "m1"}, {"display_name", "Bintou"},
                                                                      {"account_masked", "••••0102"}, {"is_active", true}}}}}));
        fx.service.on("GET", "/v1/ticket-events/e1/payouts", sheetOk(QJsonObject{{"payouts", QJsonArray{}}, {"has_more", false}}));
        TicketEventScreenState state(fx.auth.get(), &fx.client);
        state.setEventId(QStringLiteral("e1"));
        QTRY_VERIFY(!state.guard()->loading());
        QVERIFY(state.hasEvent());
        // Read without a further wait: the guard's loading flag must stay up until the owner's
        // lists have arrived too.
        QCOMPARE(state.orders().size(), 2);
        QCOMPARE(state.orders().first().toMap().value("title").toString(), QStringLiteral("VIP · 2 billet(s)"));
        QCOMPARE(state.staff().first().toMap().value("subtitle").toString(), QStringLiteral("••••0102 · Actif"));
        QCOMPARE(fx.service.requestsTo("GET", "/v1/ticket-events/e1/payouts").size(), 1);
        QVERIFY(state.ordersHaveMore());
        state.moreOrders();
        // Further pages have their own loading flag, so waiting on the guard would not be enough
        // here.
        QTRY_VERIFY(!state.loadingMoreOrders());
        QCOMPARE(state.orderItems().size(), 3);
        QVERIFY(!state.ordersHaveMore());
        // The next offset equals the two rows already held from the first page.
        QCOMPARE(fx.service.requestsTo("GET", "/v1/ticket-events/e1/my-orders").last().rawQuery, QByteArray("offset=2&limit=100"));

        // A sign-out clears the sheet.
        fx.auth->lock();
        QTRY_VERIFY(!state.guard()->loading());
        QVERIFY(!state.hasEvent());
        QVERIFY(state.orders().isEmpty());
    }

    void screen_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::addColumn<bool>("signedIn");
        QTest::newRow("owner light") << false << true;
        QTest::newRow("owner dark") << true << true;
        QTest::newRow("preview dark") << true << false;
    }

    void screen()
    {
        QFETCH(bool, dark);
        QFETCH(bool, signedIn);
        SessionHolderFixture fx;
        QVERIFY(signedIn ? fx.startUnlocked(QStringLiteral("user-1")) : fx.start());
        // The owner's version sits on the invite route and the plain one on the public route, so
        // the session decides which sheet is drawn.
        fx.service.on("GET", "/v1/ticket-events/invite/" + sheetToken.toUtf8(), sheetOk(sheetEvent(true)));
        fx.service.on("GET", "/v1/public/ticket-events/" + sheetToken.toUtf8(), sheetOk(sheetEvent()));
        fx.service.on("GET", "/v1/ticket-events/e1/my-orders", sheetOk(QJsonObject{{"orders", QJsonArray{sheetOrder("o1")}}}));
        fx.service.on("GET", "/v1/ticket-events/e1/staff", sheetOk(QJsonObject{{"staff", QJsonArray{}}}));
        fx.service.on("GET", "/v1/ticket-events/e1/payouts", sheetOk(QJsonObject{{"payouts", QJsonArray{}}}));
        WalletApp app(nullptr, &fx.client);
        // Hands the page the fixture's own session. The lambda holds fx by reference, so fx must
        // be declared before app and outlive it.
        app.provide(HolderSlot::auth, [&fx](WalletApp &) -> QObject * { return fx.auth.get(); });
        QmlHarness harness;
        // Set before loading, so the page is built in the wanted theme from the start.
        ThemeProvider::forEngine(&harness.engine())->setMode(dark ? ThemeProvider::Mode::Dark : ThemeProvider::Mode::Light);
        QQuickItem *page = harness.load(QUrl(QStringLiteral("qrc:/qt/qml/Zorvane/Ticketing/TicketEventScreen.qml")),
                                        {{QStringLiteral("token"), sheetToken}});
        QVERIFY2(page, qPrintable(harness.warnings().join(u'\n')));
        auto *state = page->property("screenState").value<TicketEventScreenState *>();
        QVERIFY(state);
        QTRY_VERIFY(!state->guard()->loading());
        QVERIFY2(state->hasEvent(), qPrintable(state->guard()->errorValue()));
        QVERIFY(harness.render(440, 1400));
        // Checked after rendering, so warnings raised while drawing count as well as those from
        // loading.
        QML_VERIFY_NO_WARNINGS(harness);
        // The name comes from the row, for example ticket-event-owner-dark, so the rows do not
        // overwrite each other; an empty result means nothing was saved.
        QVERIFY(!harness.saveScreenshot(QStringLiteral("ticket-event-") + (signedIn ? QStringLiteral("owner") : QStringLiteral("preview"))
                                        + (dark ? QStringLiteral("-dark") : QStringLiteral("-light"))).isEmpty());
    }
};

// The Q_OBJECT class is defined in a .cpp, so its moc output has to be included below, after the
// class.
QTEST_MAIN(TestTicketEventScreen)
#include "tst_ticket_event_screen.moc"
