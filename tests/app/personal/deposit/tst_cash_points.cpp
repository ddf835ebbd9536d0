// Finding cash: the agent directory and its filters and maps link, the
// availability requests at a cash point, and the desks' chooser of deposit
// requests, against the fake wallet service.

#include "deposit_fixture.h"

#include "personal/withdrawal/cash_deposit_request_service.h"
#include "personal/deposit/agent_locator_screen_state.h"
#include "personal/deposit/cash_availability_screen_state.h"
#include "personal/deposit/cash_deposit_request_chooser_state.h"

#include "support/scripted_platform_services.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QJsonArray>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

#include <ctime>
#include <QUrlQuery>

namespace {

// Builds a row that passes the directory's filters as it stands. Entries in extra are inserted
// last and replace a default of the same key, so {"is_active", "true"} turns the boolean into text
// and {"city", "Gombe"} moves the place to another city.
QJsonObject place(const QString &id, const QString &type, const QString &name, const QString &city,
                  QJsonObject extra = {})
{
    QJsonObject location{{"location_id", id},     {"location_name", name}, {"agency_type", type},
                         {"agency_status", "active"}, {"is_active", true}, {"city", city}};
    for (auto it = extra.begin(); it != extra.end(); ++it)
        location.insert(it.key(), it.value());
    return location;
}

FakeResponse locations(const QJsonArray &rows)
{
    return FakeResponse::json({{"success", true}, {"locations", rows}});
}

} // namespace

// Each test builds its own DepositFixture, so scripted answers, request counts and the session
// start afresh and no test depends on the order in which the others run.
class TestCashPoints : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Test mode sends QStandardPaths to separate locations, which keeps the run away from the
    // user's real settings and data.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // The two lists merged: only active places, one per id at the cash
    // point's position with the agency's fields, sorted by city and name.
    void directoryMerge()
    {
        DepositFixture f;
        QVERIFY(f.started);
        // Only L-2 and L-1 survive from this list. L-3 carries the text "true", which does not
        // count as active, while the agency rows show that 1 and "1" do. L-4 is suspended, and the
        // fourth kind of reject has an empty id.
        f.service().on("GET", "/v1/cabine/locations", locations({
            place("L-2", "cabine", "Cabine Kintambo", "Kinshasa", {{"commune", "Kintambo"}}),
            place("L-1", "cabine", "Cabine Bel Air", "Lubumbashi"),
            place("L-3", "cabine", "Cabine texte vrai", "Kinshasa", {{"is_active", "true"}}),
            place("L-4", "cabine", "Cabine suspendue", "Kinshasa", {{"agency_status", "suspended"}}),
            place("", "cabine", "Sans identifiant", "Kinshasa"),
        }));
        // L-1 appears in both lists and ends up with the agency's name and city. That moves it
        // from Lubumbashi, which would sort last, to Goma, which sorts first. L-5 has its default
        // city replaced by Gombe, so the cities run Goma, Gombe, Kinshasa, Matadi.
        f.service().on("GET", "/v1/agency/locations", locations({
            place("L-1", "agency", "Agence Bel Air", "Goma", {{"is_active", 1}, {"is_origin", true}}),
            place("L-5", "agency", "Agence Gombe", "Kinshasa", {{"is_active", "1"}, {"is_origin", "1"},
                                                              {"address_line", "12 av. du Commerce"},
                                                              {"commune", "Gombe"}, {"city", "Gombe"}}),
            place("L-6", "agency", "Agence Matadi", "Matadi", {{"is_origin", false}}),
        }));
        RecordingUrlLauncher launcher;
        // Building the state is enough to begin the load; there is no separate start call, so the
        // scripted answers must be in place before this point.
        AgentLocatorScreenState state(&f.session.client, &launcher);
        QTRY_VERIFY(!state.loading());
        QVERIFY2(state.errorText().isEmpty(), qPrintable(state.errorText()));
        QStringList names;
        for (const QVariant &row : state.locations())
            names.append(row.toMap().value("name").toString());
        QCOMPARE(names, (QStringList{"Agence Bel Air", "Agence Gombe", "Cabine Kintambo", "Agence Matadi"}));
        for (const QByteArray &path : {QByteArray("/v1/cabine/locations"), QByteArray("/v1/agency/locations")}) {
            const RecordedRequest request = f.service().requestsTo("GET", path).first();
            QCOMPARE(request.query().queryItemValue("status"), QStringLiteral("active"));
            // The expected type is cut out of the path itself: the word begins at index 4, after
            // "/v1/", and the next slash is at index 10, so mid(4, 6) gives "cabine" or "agency".
            QCOMPARE(request.query().queryItemValue("agency_type"), QString::fromLatin1(path.mid(4, path.indexOf('/', 4) - 4)));
        }
        // "Gombe" both commune and city: written once.
        QCOMPARE(state.locations().at(1).toMap().value("address").toString(),
                 QStringLiteral("12 av. du Commerce, Gombe"));
        QCOMPARE(state.locations().at(2).toMap().value("kind").toString(), QStringLiteral("Cabine"));

        // The search ignores case and surrounding spaces: "  KINTAMBO " still finds the one place
        // with that commune and name.
        state.setSearchText(QStringLiteral("  KINTAMBO "));
        QCOMPARE(state.locations().size(), 1);
        state.setSearchText(QStringLiteral("Lemba"));
        QVERIFY(state.showsEmpty());
        QCOMPARE(state.emptyTitle(), QStringLiteral("Aucun résultat"));

        // The search is cleared before the international filter is switched on, otherwise "Lemba"
        // would still hide every row and the filter could not be observed.
        state.setSearchText(QString());
        state.setInternational(true);
        names.clear();
        for (const QVariant &row : state.locations())
            names.append(row.toMap().value("name").toString());
        // Only rows marked as origin remain: L-1 with true and L-5 with "1". L-6 says false, and
        // L-2 has no such field, so both drop out. No new load is awaited, because the filter
        // works on rows already held.
        QCOMPARE(names, (QStringList{"Agence Bel Air", "Agence Gombe"}));
        QCOMPARE(state.title(), QStringLiteral("Agences internationales"));
    }

    void directoryFailures_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("message");
        const QString unreadable = QStringLiteral("L’annuaire n’a pas pu être chargé. Réessayez.");
        const QString unreachable =
            QStringLiteral("Connexion à l’annuaire impossible. Vérifiez votre réseau et réessayez.");
        // An answer that arrives with status 200 but cannot be used gives the "unreadable"
        // message, whether it reports success false, lacks the list or has an object in the list's
        // place.
        QTest::newRow("success false") << 200 << QByteArray(R"({"success":false,"locations":[]})") << unreadable;
        QTest::newRow("no list") << 200 << QByteArray(R"({"success":true})") << unreadable;
        QTest::newRow("list not a list") << 200 << QByteArray(R"({"locations":{"a":1}})") << unreadable;
        // A refused request gives the network message; the service's own "Maintenance" text is not
        // shown by the directory.
        QTest::newRow("refused") << 503 << QByteArray(R"({"error":"Maintenance"})") << unreachable;
    }
    void directoryFailures()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, message);
        DepositFixture f;
        QVERIFY(f.started);
        // The cash point list succeeds while the agency list fails. One bad half is enough to give
        // up the whole directory, so the good row must not appear as if the result were complete.
        f.service().on("GET", "/v1/cabine/locations", locations({place("L-1", "cabine", "Cabine", "Kinshasa")}));
        f.service().on("GET", "/v1/agency/locations", FakeResponse::raw(status, body));
        // No launcher is passed, since this test never opens a map.
        AgentLocatorScreenState state(&f.session.client, nullptr);
        QTRY_VERIFY(!state.loading());
        QCOMPARE(state.errorText(), message);
        QVERIFY(state.locations().isEmpty());
        // The error and the empty message exclude each other: an empty list after a failure must
        // not read as "no place found".
        QVERIFY(!state.showsEmpty());
    }

    // A maps link that cannot be opened leaves the address to copy.
    void mapLink()
    {
        DepositFixture f;
        QVERIFY(f.started);
        f.service().on("GET", "/v1/cabine/locations",
                       locations({place("L-1", "cabine", "Cabine Gombe", "Kinshasa",
                                        {{"address_line", "12 av. du Commerce & Fils"}, {"commune", "Gombe"}}),
                                  place("L-2", "cabine", "Cabine Lemba", "Kinshasa", {{"province", "Kinshasa"}})}));
        f.service().on("GET", "/v1/agency/locations", locations({}));
        RecordingUrlLauncher launcher;
        AgentLocatorScreenState state(&f.session.client, &launcher);
        QTRY_VERIFY(!state.loading());
        QCOMPARE(state.locations().size(), 2);
        QVERIFY(state.locations().at(0).toMap().value("mappable").toBool());
        // Only city and province: an address, but no map.
        QVERIFY(!state.locations().at(1).toMap().value("mappable").toBool());
        // City and province are both Kinshasa and the address names it once, by the same rule that
        // drops a repeated commune.
        QCOMPARE(state.locations().at(1).toMap().value("address").toString(), QStringLiteral("Kinshasa"));

        state.openMap(0);
        QCOMPARE(launcher.opened.size(), 1);
        const QUrl url = launcher.opened.first();
        QCOMPARE(url.scheme(), QStringLiteral("https"));
        QCOMPARE(url.path(), QStringLiteral("/maps/search/"));
        QCOMPARE(QUrlQuery(url).queryItemValue("api"), QStringLiteral("1"));
        // The address contains "&", which would end the query value after "Commerce" if it were
        // not percent-encoded. Reading it back fully decoded as a single item shows that the whole
        // address travelled in one parameter.
        QCOMPARE(QUrlQuery(url).queryItemValue("query", QUrl::FullyDecoded),
                 QStringLiteral("12 av. du Commerce & Fils, Gombe, Kinshasa"));
        QVERIFY(state.mapFailure().isEmpty());

        // With the launcher now refusing, opening the same row sets a failure message. The state
        // also remembers which address failed, which is why copyAddress takes no index.
        launcher.opens = false;
        state.openMap(0);
        QCOMPARE(state.mapFailure(), QStringLiteral("La carte n’a pas pu être ouverte."));
        state.copyAddress();
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("12 av. du Commerce & Fils, Gombe, Kinshasa"));
        // Copying the address settles the failure, so its message goes away.
        QVERIFY(state.mapFailure().isEmpty());
    }

    // Directory pages and the requests: a search restarts at offset 0, more
    // points are appended, a send writes the decimal point and reloads.
    void availability()
    {
        DepositFixture f;
        QVERIFY(f.started);
        const QByteArray directory = "/v1/cabine-network/directory";
        const QByteArray availability = "/v1/cabine-network/availability";
        // The two queued answers are used up in order, by the first load and by the next page. The
        // standing answer registered after them then serves the search and the reload that follows
        // the send.
        f.service().enqueue("GET", directory, FakeResponse::json({{"success", true}, {"has_more", true},
            {"locations", QJsonArray{place("L-1", "cabine", "Cabine Gombe", "Kinshasa", {{"address_line", "12 av. du Commerce"}, {"opening_hours", "8h–18h"}})}}}));
        // This place has an empty location_name, so its label has to come from agency_name:
        // "Cabine du Lac · Goma".
        f.service().enqueue("GET", directory, FakeResponse::json({{"success", true}, {"has_more", false},
            {"locations", QJsonArray{place("L-2", "cabine", "", "Goma", {{"agency_name", "Cabine du Lac"}})}}}));
        f.service().on("GET", directory, FakeResponse::json({{"success", true},
            {"locations", QJsonArray{place("L-2", "cabine", "Cabine du Lac", "Goma")}}}));
        // The three rows vary what the screen must cope with: an amount as text and as a number, a
        // name from either field, an expiry that is no date, and a state, "asked", that is neither
        // confirmed nor unavailable.
        f.service().on("GET", availability, FakeResponse::json({{"success", true}, {"requests", QJsonArray{
            QJsonObject{{"amount", "150.00"}, {"currency", "USD"}, {"location_name", "Cabine Gombe"}, {"city", "Kinshasa"},
                        {"state", "confirmed"}, {"expires_at", "not a date"}},
            QJsonObject{{"amount", 20000}, {"currency", "CDF"}, {"agency_name", "Cabine du Lac"}, {"state", "unavailable"}},
            QJsonObject{{"amount", "5"}, {"currency", "USD"}, {"state", "asked"}}}}}));
        f.service().on("POST", availability, FakeResponse::json({{"success", true}}));

        CashAvailabilityScreenState state(f.session.auth.get(), &f.session.client);
        // Set before start, so that the preselected id is known when the first page arrives and
        // L-1 can be selected from it.
        state.setInitialLocationId(QStringLiteral("L-1"));
        state.start();
        QTRY_VERIFY(!state.loading());
        QVERIFY2(state.errorText().isEmpty(), qPrintable(state.errorText()));
        QCOMPARE(state.selectedId(), QStringLiteral("L-1"));
        QCOMPARE(state.selectedAddress(), QStringLiteral("12 av. du Commerce"));
        QCOMPARE(state.selectedHours(), QStringLiteral("8h–18h"));
        QVERIFY(state.hasMore());
        // The expiry cannot be read, so the sentence ends with the fallback words that localDate
        // gives for such a value instead of a date.
        QCOMPARE(state.requests().at(0).toMap().value("line").toString(), QStringLiteral("Confirmé jusqu’au délai indiqué"));
        QCOMPARE(state.requests().at(0).toMap().value("title").toString(), QStringLiteral("150,00 USD · Cabine Gombe · Kinshasa"));
        QCOMPARE(state.requests().at(1).toMap().value("line").toString(), QStringLiteral("Montant indisponible à ce point"));
        QCOMPARE(state.requests().at(1).toMap().value("title").toString(), QStringLiteral("20 000,00 CDF · Cabine du Lac"));
        // A state that is neither confirmed nor unavailable reads as still waiting for the cash
        // point.
        QCOMPARE(state.requests().at(2).toMap().value("line").toString(), QStringLiteral("En attente de la cabine"));
        const RecordedRequest first = f.service().requestsTo("GET", directory).first();
        QCOMPARE(first.query().queryItemValue("offset"), QStringLiteral("0"));

        state.loadMore();
        QTRY_VERIFY(!state.loading());
        QCOMPARE(state.locations().size(), 2);
        QCOMPARE(state.locations().at(1).toMap().value("label").toString(), QStringLiteral("Cabine du Lac · Goma"));
        // One row was held, so the next page is asked for from offset 1; its row is added after
        // L-1, not put in its place.
        QCOMPARE(f.service().requestsTo("GET", directory).last().query().queryItemValue("offset"), QStringLiteral("1"));
        QVERIFY(!state.hasMore());

        // Typing a search alone loads nothing; the search restarts the list
        // and drops a selection it no longer holds.
        state.setSearchText(QStringLiteral(" Goma "));
        // The pause gives a request started by typing time to reach the fake service. Without it
        // the count of 2 would hold even if typing did trigger a load.
        QTest::qWait(50);
        QCOMPARE(f.service().countOf("GET", directory), 2);
        // Reloading sends the search trimmed, " Goma " becoming "Goma", and replaces both pages
        // with the single row L-2. L-1 was selected and is no longer listed, so the selection is
        // emptied.
        state.reload();
        QTRY_VERIFY(!state.loading());
        const RecordedRequest searched = f.service().requestsTo("GET", directory).last();
        QCOMPARE(searched.query().queryItemValue("search"), QStringLiteral("Goma"));
        QCOMPARE(searched.query().queryItemValue("offset"), QStringLiteral("0"));
        QCOMPARE(state.locations().size(), 1);
        QVERIFY(state.selectedId().isEmpty());

        state.select(QStringLiteral("L-2"));
        // An amount made only of spaces counts as no amount, even though a place is selected.
        state.setAmountText(QStringLiteral("   "));
        QVERIFY(!state.canSend());
        state.setAmountText(QStringLiteral(" 25,50 "));
        state.setCurrency(QStringLiteral("USD"));
        QVERIFY(state.canSend());
        state.send();
        QTRY_COMPARE(f.service().countOf("POST", availability), 1);
        const QJsonObject body = f.service().requestsTo("POST", availability).first().json();
        // " 25,50 " is trimmed and its comma becomes a point. The final zero is kept, and the
        // amount is sent as text, so no rounding through a floating number can occur.
        QCOMPARE(body.value("amount").toString(), QStringLiteral("25.50"));
        QCOMPARE(body.value("currency").toString(), QStringLiteral("USD"));
        QCOMPARE(body.value("location_id").toString(), QStringLiteral("L-2"));
        // The fourth directory request is the reload after the send, following the first page, the
        // second page and the search. Waiting for the count first matters: loading could still be
        // false just before that reload begins.
        QTRY_COMPARE(f.service().countOf("GET", directory), 4);
        QTRY_VERIFY(!state.loading());
        // The field keeps what the user typed, spaces and comma included; only the request body
        // holds the converted form.
        QCOMPARE(state.amountText(), QStringLiteral(" 25,50 "));
    }

    // A refusal shows the service's words; a load for a user who signed out
    // meanwhile is dropped.
    void availabilityFailures()
    {
        DepositFixture f;
        QVERIFY(f.started);
        const QByteArray directory = "/v1/cabine-network/directory";
        const QByteArray availability = "/v1/cabine-network/availability";
        f.service().on("GET", directory, FakeResponse::json({{"success", true}, {"locations", QJsonArray{place("L-1", "cabine", "Cabine Gombe", "Kinshasa")}}}));
        // Three loads meet three availability answers in turn: a refusal, a success without the
        // requests list, and a complete answer held back for 300 ms. The directory answers well
        // each time, so the outcome depends on this call alone.
        f.service().enqueue("GET", availability, FakeResponse::json(429, {{"error", "Trop de demandes."}, {"error_code", "rate_limited"}}));
        f.service().enqueue("GET", availability, FakeResponse::json({{"success", true}}));
        f.service().on("GET", availability, FakeResponse::json({{"success", true}, {"requests", QJsonArray{}}}).withDelay(300));
        CashAvailabilityScreenState state(f.session.auth.get(), &f.session.client);
        state.start();
        QTRY_VERIFY(!state.loading());
        QCOMPARE(state.errorText(), QStringLiteral("Trop de demandes."));
        // The directory did return L-1, but the screen shows nothing from a load of which one half
        // failed.
        QVERIFY(state.locations().isEmpty());
        state.reload();
        QTRY_VERIFY(!state.loading());
        // A success answer lacking its requests list is reported as incomplete and not taken for
        // an empty list.
        QCOMPARE(state.errorText(), QStringLiteral("Le résultat est incomplet. Actualisez la page."));
        state.reload();
        // The delayed answer keeps this load in flight, so the sign-out below falls in the middle
        // of it. Loading must still end, and the late answer must not fill the list for a user who
        // has left.
        QVERIFY(state.loading());
        f.session.signOut();
        QTRY_VERIFY(!state.loading());
        QVERIFY(state.locations().isEmpty());
        // Nothing was typed, so no request carries a search. An absent parameter and an empty one
        // both read as an empty string here.
        for (const RecordedRequest &request : f.service().requestsTo("GET", directory))
            QCOMPARE(request.query().queryItemValue("search"), QString());
    }

    // Availability answers are written in the device's own time.
    void localDate_data()
    {
        QTest::addColumn<QByteArray>("zone");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("shown");
        // These rows expect one text whatever the zone is set to. 23:30Z on 15 December is 00:30
        // on the 16th one hour ahead of UTC, and 00:30+01:00 names the same instant.
        QTest::newRow("Kinshasa") << QByteArray("Africa/Kinshasa") << "2026-12-15T23:30:00Z" << "16/12/2026 à 00:30";
        QTest::newRow("UTC") << QByteArray("UTC") << "2026-12-15T23:30:00Z" << "16/12/2026 à 00:30";
        QTest::newRow("offset given") << QByteArray("UTC") << "2026-12-16T00:30:00+01:00" << "16/12/2026 à 00:30";
        // Text that is no date gives words that still fit after "jusqu’au" in a request's line.
        QTest::newRow("unreadable") << QByteArray("UTC") << "demain" << "délai indiqué";
    }
    void localDate()
    {
        QFETCH(QByteArray, zone);
        QFETCH(QString, value);
        QFETCH(QString, shown);
        // The zone belongs to the whole process, so the old value is put back before the
        // comparison: a failing QCOMPARE returns at once and would leave later tests in the wrong
        // zone. tzset is needed after each change for the C library to take it up. An empty old
        // value is treated as unset.
        const QByteArray before = qgetenv("TZ");
        qputenv("TZ", zone);
        tzset();
        const QString text = CashAvailabilityScreenState::localDate(OrderedJson(value));
        if (before.isEmpty())
            qunsetenv("TZ");
        else
            qputenv("TZ", before);
        tzset();
        QCOMPARE(text, shown);
    }

    void requestAmount_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("text");
        // Zeros are dropped only after the decimal point, and the point goes with them when
        // nothing is left: "1500.0000" gives "1500" and "1500.5000" gives "1500.5", while "1000"
        // has no point and stays whole.
        QTest::newRow("1500.0000") << QByteArray(R"({"amount":"1500.0000"})") << "1500";
        QTest::newRow("1500.5000") << QByteArray(R"({"amount":"1500.5000"})") << "1500.5";
        QTest::newRow("1500") << QByteArray(R"({"amount":"1500"})") << "1500";
        QTest::newRow("1000 keeps its zeros") << QByteArray(R"({"amount":"1000"})") << "1000";
        QTest::newRow("number 25.50") << QByteArray(R"({"amount":25.50})") << "25.5";
        QTest::newRow("absent") << QByteArray(R"({})") << "";
    }
    void requestAmount()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, text);
        // The parse result is dereferenced unchecked, so each row's bytes must be valid JSON. An
        // absent amount is written as an empty object, not as empty bytes.
        QCOMPARE(cashDepositRequestAmount(*OrderedJson::parse(json)), text);
    }

    // The chooser over the real list call: rows the desk can work on, and a
    // session that moves while it is open.
    void chooser()
    {
        DepositFixture f;
        QVERIFY(f.started);
        // r-2 may be neither submitted nor approved and is left out. r-1 has padded text that must
        // come out trimmed. r-3 has no label or account number, so its title falls back to "Compte
        // Zorvane" and its subtitle starts with the amount.
        f.service().on("GET", "/v1/cash-deposit-requests", FakeResponse::json({{"success", true}, {"requests", QJsonArray{
            QJsonObject{{"request_id", "r-1"}, {"amount", "1500.0000"}, {"currency", " CDF "}, {"target_label", " Amani K. "},
                        {"target_account_number", "243000000000017"}, {"can_submit", true}},
            QJsonObject{{"request_id", "r-2"}, {"can_submit", false}, {"can_approve", false}},
            QJsonObject{{"request_id", "r-3"}, {"amount", "20.5000"}, {"currency", "USD"}, {"can_submit", true}, {"can_approve", true}},
        }}}).withDelay(200));
        CashDepositRequestService service(f.session.client);
        CashDepositRequestChooserState chooser(f.session.auth.get(), nullptr);
        AuthProvider *auth = f.session.auth.get();
        // The user id is copied now, so the check passed to the chooser compares the later session
        // with the one that asked. Reading both sides at check time would match any user.
        const QString user = auth->userIdText();
        chooser.start(service.list(user, QStringLiteral("ag-7"), QStringLiteral("cabine"), true),
                      [auth, user] { return auth->isAuthenticated() && auth->userIdText() == user; });
        // The answer is delayed by 200 ms, which leaves the loading state long enough to be seen.
        QCOMPARE(chooser.content(), CashDepositRequestChooserState::Content::Loading);
        QTRY_COMPARE(chooser.content(), CashDepositRequestChooserState::Content::Rows);
        const QVariantList rows = chooser.rows();
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows.at(0).toMap().value("title").toString(), QStringLiteral("Amani K."));
        // The account number is shown with its first three digits set apart, and "1500.0000"
        // becomes "1 500,00".
        QCOMPARE(rows.at(0).toMap().value("subtitle").toString(), QStringLiteral("243 000000000017 · 1 500,00 CDF · À compléter"));
        QCOMPARE(rows.at(1).toMap().value("title").toString(), QStringLiteral("Compte Zorvane"));
        // r-3 can be both submitted and approved; approval decides the wording, so it reads "À
        // contrôler" and not "À compléter".
        QCOMPARE(rows.at(1).toMap().value("subtitle").toString(), QStringLiteral("20,50 USD · À contrôler"));
        const RecordedRequest sent = *f.service().last();
        QCOMPARE(sent.query().queryItemValue("scope"), QStringLiteral("staff"));

        QSignalSpy chosen(&chooser, &CashDepositRequestChooserState::requestChosen);
        // The index counts the rows shown, not those the service sent: row 1 is r-3, because r-2
        // was filtered out.
        chooser.choose(1);
        QCOMPARE(chosen.size(), 1);
        QCOMPARE(chooser.chosen()->value(u"request_id").toString(), QStringLiteral("r-3"));
        // Spent on its first press: the second click of a double click, on
        // this row or the next one under the pointer, chooses nothing more.
        chooser.choose(1);
        chooser.choose(0);
        QCOMPARE(chosen.size(), 1);
        QCOMPARE(chooser.chosen()->value(u"request_id").toString(), QStringLiteral("r-3"));

        f.session.signOut();
        // No wait is used, so the chooser must react during the sign-out itself. Its rows go at
        // once, and a press on a row that is no longer there emits nothing.
        QCOMPARE(chooser.content(), CashDepositRequestChooserState::Content::SessionChanged);
        QCOMPARE(chooser.message(), QStringLiteral("La session a changé."));
        QVERIFY(chooser.rows().isEmpty());
        chooser.choose(0);
        QCOMPARE(chosen.size(), 1);
    }

    void chooserFailure()
    {
        DepositFixture f;
        QVERIFY(f.started);
        f.service().on("GET", "/v1/cash-deposit-requests", FakeResponse::json({{"success", true}, {"requests", QJsonArray{
            QJsonObject{{"request_id", "r-2"}, {"can_submit", false}}}}}));
        CashDepositRequestService service(f.session.client);
        CashDepositRequestChooserState chooser(f.session.auth.get(), nullptr);
        // The check on the session is optional here: a null function is accepted, and the load
        // still completes.
        chooser.start(service.list(QStringLiteral("user-1"), std::nullopt, std::nullopt, true), nullptr);
        QTRY_COMPARE(chooser.content(), CashDepositRequestChooserState::Content::Empty);
        QCOMPARE(chooser.message(), QStringLiteral("Aucune demande à traiter."));

        // Registering the same path again replaces the earlier answer. Starting the same chooser a
        // second time then shows that it leaves Empty and reports the new failure in the service's
        // own words.
        f.service().on("GET", "/v1/cash-deposit-requests", FakeResponse::json(500, {{"error", "Service en maintenance."}}));
        chooser.start(service.list(QStringLiteral("user-1"), std::nullopt, std::nullopt, true), nullptr);
        QTRY_COMPARE(chooser.content(), CashDepositRequestChooserState::Content::Failed);
        QCOMPARE(chooser.message(), QStringLiteral("Service en maintenance."));
    }
};

// With Qt Gui in use this macro creates a GUI application, which the clipboard check needs. The
// moc file is included at the end because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(TestCashPoints)
#include "tst_cash_points.moc"
