// The professional side of the wallet holder over the fake wallet service:
// the structure selection and its preference, till writes and funding with
// their exact number texts, agency transfers and cash deposits accepted only
// with their proofs, keys kept for the same form, nothing sent again after a
// failure that may have reached the service, the bank desk and draw games.

#include "platform/preferences_store.h"
#include "foundation/wallet/offline_wallet_provider.h"
#include "foundation/wallet/wallet_desk.h"
#include "foundation/wallet/wallet_provider.h"
#include "wallet_fixture.h"

#include <QJsonArray>

using namespace WalletFixture;
using Structure = WalletDesk::Structure;

namespace {

// Four digits, the form that the desk's PIN checks accept. Several expected bodies spell this
// value out literally, so a change here must also be made in the fundingBody rows and in
// nationalTransferProofs.
const QString deskPin = QStringLiteral("9173");
// A version-4 UUID: its third group, 469f, starts with the version digit. The version-1 row of the
// cash deposit test is this same text with 169f there, so the version is all that makes that row
// fail.
const QString uuid = QStringLiteral("0f8fad5b-d9cb-469f-a165-70867728950e");

// The fixture of one test run. A test builds its own on the stack, so preferences, kept keys,
// recorded requests and queued answers start afresh for each data row. The base part is built
// first and destroyed last, so the service, the http client and the intents outlive the wallet
// that is given them.
struct DeskHolders : Holders {
    DeskHolders()
    {
        // The last argument is the wait that the time-out test relies on: its answer takes 2500 ms
        // and so comes too late, while the answers delayed by 200 and 400 ms in other tests stay
        // well inside 1500 ms. Change it and those delays must still fall on the same sides.
        wallet = std::make_unique<WalletProvider>(intents.get(), nullptr, http, &prefs, clock.function(),
                                                  std::chrono::milliseconds(1500));
        desk = wallet->desk();
        // Accepted transfers, token purchases and draws read the wallet dashboard again, so an
        // answer is ready for all tests; some of them count these readings to tell that a reload
        // took place.
        service.on("GET", "/wallet/dashboard", FakeResponse::json(QJsonObject{{"success", true}}));
    }
    // Answers the list of structures. For cabines the caller changes both the path and the name of
    // the list, while the entries keep the same agency_id field, which is why agency() below
    // serves both kinds.
    void agencies(const QJsonArray &list, const QByteArray &path = "/v1/agency/my-agencies",
                  const char *key = "agencies")
    {
        service.on("GET", path, FakeResponse::json(QJsonObject{{key, list}}));
    }
    // Picks the POSTs out of everything the service received, in order of arrival, so that the
    // reloading GETs around a money write do not disturb the counts. The list is returned by
    // value: a caller must copy the element it wants or use it within the same expression, since a
    // reference into the temporary would dangle.
    QList<RecordedRequest> posts() const
    {
        QList<RecordedRequest> found;
        for (const RecordedRequest &r : service.requests())
            if (r.method == "POST")
                found.append(r);
        return found;
    }
    // Declared before the wallet because the wallet holds its address: members are destroyed in
    // reverse order, so the wallet goes first.
    MemoryPreferencesStore prefs;
    std::unique_ptr<WalletProvider> wallet;
    // Borrowed from the wallet and not deleted here. It must not be used once the wallet is gone.
    WalletDesk *desk = nullptr;
};

// The id is a QJsonValue so that a test can list a number, such as 12, as well as a text. The
// status decides whether the desk asks the service about the structure once it is selected.
QJsonObject agency(const QJsonValue &id, const char *status = "active")
{
    return QJsonObject{{"agency_id", id}, {"status", status}};
}

// The smallest answer that proves an agency transfer: success, an id given as text, and the status
// funded. The rejected rows of nationalTransferProofs each spoil one of the three.
QJsonObject fundedTransfer()
{
    return QJsonObject{{"success", true}, {"agency_transfer_id", "AT-1"}, {"status", "funded"}};
}

} // namespace

// Qt Test calls the private slots one by one and runs a slot once for each row of the _data slot
// of the same name. There is no init or cleanup slot: whatever state a test needs lives in its own
// DeskHolders.
class TestWalletDesk : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The selection is an optional, so the checks read it through value_or: a missing selection
    // then fails the comparison with an empty text instead of reading an empty optional.
    void listKeepsTheSelectionInsideIt()
    {
        DeskHolders h;
        h.prefs.setString(WalletDesk::agencyPreference, QStringLiteral("gone"));
        h.agencies(QJsonArray{agency(12), agency("ag-2")});
        runTask(h.desk->loadMyAgencies());
        // A stored id no longer listed gives way to the first entry, whose
        // number id is compared and stored as its decimal text.
        QCOMPARE(h.desk->selectedAgencyId().value_or(QString()), QStringLiteral("12"));
        // The replacement is written back because a preference was already there. The second half
        // shows the other case, where the first entry is selected and the preference stays absent.
        QCOMPARE(h.prefs.stringValue(WalletDesk::agencyPreference).value_or(QString()), QStringLiteral("12"));

        // With no preference the first entry is taken but not written.
        DeskHolders fresh;
        // A second holder is needed because the first one now has a stored choice, and this part
        // must begin with no preference at all.
        fresh.agencies(QJsonArray{agency("c-1")}, "/v1/cabine/my-cabines", "cabines");
        runTask(fresh.desk->loadMyCabines());
        QCOMPARE(fresh.desk->selectedCabineId().value_or(QString()), QStringLiteral("c-1"));
        QVERIFY(!fresh.prefs.contains(WalletDesk::cabinePreference));

        // An empty list keeps the selection; the dashboard then asks nothing.
        fresh.agencies(QJsonArray{}, "/v1/cabine/my-cabines", "cabines");
        runTask(fresh.desk->loadMyCabines());
        QCOMPARE(fresh.desk->selectedCabineId().value_or(QString()), QStringLiteral("c-1"));
        fresh.service.clearRequests();
        // The selected id c-1 is still set, but no entry of the list stands behind it, so even a
        // call with true sends no request and leaves no dashboard and no loading flag behind.
        runTask(fresh.desk->loadCabineDashboard(true));
        QCOMPARE(fresh.service.countOf("GET", "/v1/cabine/dashboard"), 0);
        QVERIFY(!fresh.desk->hasCabineDashboard());
        QVERIFY(!fresh.desk->isLoadingAgency());
    }

    // The choice of a structure that is not active is still a valid choice: it is stored, yet no
    // dashboard is requested for it and no error is shown. The list is loaded first because the
    // status that decides this comes from its entries.
    void selectingAnInactiveStructureAsksNothing()
    {
        DeskHolders h;
        h.agencies(QJsonArray{agency("ag-1"), agency("ag-2", "pending_approval")});
        runTask(h.desk->loadMyAgencies());
        // Drops the record of the list request, so that the emptiness checked below speaks of the
        // selection alone.
        h.service.clearRequests();
        runTask(h.desk->selectAgency(QStringLiteral("ag-2")));
        QCOMPARE(h.prefs.stringValue(WalletDesk::agencyPreference).value_or(QString()), QStringLiteral("ag-2"));
        QVERIFY(h.service.requests().isEmpty());
        QVERIFY(h.wallet->errorText().isEmpty());

        // The reset forgets the fields and the stored choice.
        h.wallet->reset();
        QVERIFY(h.desk->myAgencies().isEmpty());
        QVERIFY(!h.desk->selectedAgencyId());
        // The fields are checked at once, but the stored preference is polled, because its removal
        // may finish only after reset() has returned and the event loop has run.
        QTRY_VERIFY(!h.prefs.contains(WalletDesk::agencyPreference));
    }

    // The structure column holds 0 for an agency and 1 for a cabine, turned into the enum in the
    // test. Bodies are compared as bytes, so the order of the fields counts as well as their
    // values.
    void tillWritesSendExactNumbers_data()
    {
        QTest::addColumn<int>("structure");
        QTest::addColumn<bool>("opening");
        QTest::addColumn<QByteArray>("path");
        QTest::addColumn<QByteArray>("body");
        // The amount must arrive as 1500000.50, unquoted and with its last zero. Passing it
        // through a double would give 1500000.5 and fail the comparison. An opening sends it as
        // opening_balance, a closure as declared_balance.
        QTest::newRow("agency opening") << 0 << true << QByteArray("/v1/agency/cash-closures/open")
                                        << QByteArray(R"({"agency_id":"ag-1","closure_date":"2026-12-15","currency":"CDF","opening_balance":1500000.50,"notes":"matin"})");
        QTest::newRow("agency closure") << 0 << false << QByteArray("/v1/agency/cash-closures")
                                        << QByteArray(R"({"agency_id":"ag-1","closure_date":"2026-12-15","currency":"CDF","declared_balance":1500000.50,"notes":"matin"})");
        // A cabine's id also travels under agency_id; what tells the two structures apart here is
        // the path.
        QTest::newRow("cabine closure") << 1 << false << QByteArray("/v1/cabine/cash-closures")
                                        << QByteArray(R"({"agency_id":"ag-1","closure_date":"2026-12-15","currency":"CDF","declared_balance":1500000.50,"notes":"matin"})");
    }
    void tillWritesSendExactNumbers()
    {
        QFETCH(int, structure);
        QFETCH(bool, opening);
        QFETCH(QByteArray, path);
        QFETCH(QByteArray, body);
        DeskHolders h;
        const Structure kind = structure ? Structure::Cabine : Structure::Agency;
        // The stored preference is enough to name the structure: the till writes go out although
        // no list of structures has been loaded in this test.
        h.prefs.setString(structure ? WalletDesk::cabinePreference : WalletDesk::agencyPreference,
                          QStringLiteral("ag-1"));
        h.service.on("POST", path, FakeResponse::json(QJsonObject{{"success", true}}));
        // The list read after the write. For an opening it differs from the path posted to, which
        // ends in /open; for the two closures it is the same path, told apart by the method.
        const QByteArray list = structure ? "/v1/cabine/cash-closures" : "/v1/agency/cash-closures";
        // The bare 7 among the closures is there to be dropped: of the two entries, the desk keeps
        // just the object.
        h.service.on("GET", list,
                     FakeResponse::json(QJsonObject{{"closures", QJsonArray{QJsonObject{{"id", 1}}, 7}},
                                                    {"today_summary", QJsonObject{{"count", 1}}}}));
        const QString date = QStringLiteral("2026-12-15");
        const QString amount = QStringLiteral("1500000.50");
        const bool done = opening
            ? runTask(h.desk->openCashClosure(kind, date, QStringLiteral("CDF"), QStringLiteral("matin"), amount))
            : runTask(h.desk->createCashClosure(kind, date, QStringLiteral("CDF"), QStringLiteral("matin"), amount));
        QVERIFY(done);
        const QList<RecordedRequest> sent = h.posts();
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent.first().path, path);
        QCOMPARE(sent.first().body, body);
        // Each structure has its own list of closures, so the reload must have filled the one that
        // belongs to the kind just written.
        const QList<OrderedJson> &closures = structure ? h.desk->cabineClosures() : h.desk->agencyClosures();
        QCOMPARE(closures.size(), 1); // only the maps of the list
        QVERIFY(!h.desk->isLoadingAgency());
    }

    // A comma is not a decimal point, so 12,5 is refused rather than read as 12 or 125. No agency
    // is selected here either, and the error is still the one about the amount.
    void tillBalanceThatIsNotADecimalIsNotSent()
    {
        DeskHolders h;
        QVERIFY(!runTask(h.desk->openCashClosure(Structure::Agency, QStringLiteral("2026-12-15"), QStringLiteral("USD"),
                                                 QString(), QStringLiteral("12,5"))));
        QCOMPARE(h.wallet->errorText(), QStringLiteral("Montant invalide."));
        QVERIFY(h.posts().isEmpty());
    }

    // A closure whose answer comes too late may have been recorded. The desk therefore reports it
    // as unconfirmed, not as refused, and holds the next attempt back until the list has been read
    // again.
    void tillTimeOutIsNotConfirmedAndReloadsBeforeSendingAgain()
    {
        DeskHolders h;
        h.prefs.setString(WalletDesk::agencyPreference, QStringLiteral("ag-1"));
        // A success that arrives after 2500 ms, beyond the 1500 ms the wallet waits. The service
        // has received the post all the same, which is what makes a blind second one dangerous.
        h.service.on("POST", "/v1/agency/cash-closures",
                     FakeResponse::json(QJsonObject{{"success", true}}).withDelay(2500));
        h.service.on("GET", "/v1/agency/cash-closures", FakeResponse::json(QJsonObject{{"closures", QJsonArray{}}}));
        const QString date = QStringLiteral("2026-12-15");
        QVERIFY(!runTask(h.desk->createCashClosure(Structure::Agency, date, QStringLiteral("USD"), QString(),
                                                   QStringLiteral("10"))));
        QVERIFY(h.wallet->errorText().startsWith(QStringLiteral("La cloture de caisse a expire.")));
        QVERIFY(h.wallet->errorText().contains(QStringLiteral("n’est pas confirmé")));
        QCOMPARE(h.service.countOf("POST", "/v1/agency/cash-closures"), 1);

        // The next attempt reloads the closures and sends nothing.
        h.service.clearRequests();
        // The form is the same as before, and the call still returns false: reloading is not a
        // success of the closure. The message tells the user that the list is fresh, so he can see
        // whether the first attempt was recorded.
        QVERIFY(!runTask(h.desk->createCashClosure(Structure::Agency, date, QStringLiteral("USD"), QString(),
                                                   QStringLiteral("10"))));
        QCOMPARE(h.service.countOf("POST", "/v1/agency/cash-closures"), 0);
        QCOMPARE(h.service.countOf("GET", "/v1/agency/cash-closures"), 1);
        QVERIFY(h.wallet->errorText().contains(QStringLiteral("rechargées")));
    }

    // With an empty PIN the field is left out, not sent as an empty text. The amount 0.10 keeps
    // its final zero, as the till balances do.
    void fundingBody_data()
    {
        QTest::addColumn<QString>("pinText");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("with pin") << deskPin << QByteArray(R"({"agency_id":"ag-1","amount":0.10,"currency":"USD","pin":"9173"})");
        QTest::newRow("no pin") << QString() << QByteArray(R"({"agency_id":"ag-1","amount":0.10,"currency":"USD"})");
    }
    void fundingBody()
    {
        QFETCH(QString, pinText);
        QFETCH(QByteArray, body);
        DeskHolders h;
        // A structure that still waits for its payment may be funded, unlike one that must be
        // active to have its dashboard read. Loading the list is what selects ag-1 here, since no
        // preference is stored.
        h.agencies(QJsonArray{agency("ag-1", "pending_payment")});
        runTask(h.desk->loadMyAgencies());
        h.service.on("POST", "/v1/agency/fund-from-wallet", FakeResponse::json(QJsonObject{{"success", true}}));
        QVERIFY(runTask(h.desk->fundFromWallet(Structure::Agency, QStringLiteral("USD"), pinText, QStringLiteral("0.10"))));
        QCOMPARE(h.posts().size(), 1);
        QCOMPARE(h.posts().first().body, body);
    }

    // A PIN may be absent, as the no pin row of fundingBody shows, but one that is given must have
    // four digits. The amount must be a plain decimal above zero: 1e3 is a valid JSON number and
    // is refused nonetheless, because the user's text goes into the body as typed.
    void fundingBadInputIsNotSent_data()
    {
        QTest::addColumn<QString>("pinText");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("error");
        QTest::newRow("3-digit pin") << QStringLiteral("123") << QStringLiteral("5") << QStringLiteral("Un PIN de quatre chiffres est requis.");
        QTest::newRow("zero") << deskPin << QStringLiteral("0.00") << QStringLiteral("Montant invalide.");
        QTest::newRow("exponent") << deskPin << QStringLiteral("1e3") << QStringLiteral("Montant invalide.");
        QTest::newRow("negative") << deskPin << QStringLiteral("-5") << QStringLiteral("Montant invalide.");
    }
    // No cabine is selected and no answer is set up, so the error can come from the local checks
    // alone.
    void fundingBadInputIsNotSent()
    {
        QFETCH(QString, pinText);
        QFETCH(QString, amount);
        QFETCH(QString, error);
        DeskHolders h;
        QVERIFY(!runTask(h.desk->fundFromWallet(Structure::Cabine, QStringLiteral("USD"), pinText, amount)));
        QCOMPARE(h.wallet->errorText(), error);
        QVERIFY(h.posts().isEmpty());
    }

    // Three equal attempts, and the count of POSTs goes 1, 1, 2: the first is lost, the second
    // reloads, the third is sent. Without the middle step the user could pay twice without having
    // seen whether the first payment went through.
    void droppedFundingIsNeverSentAgainBlindly()
    {
        DeskHolders h;
        h.agencies(QJsonArray{agency("ag-1")});
        runTask(h.desk->loadMyAgencies());
        // The reload made by the held attempt reads the dashboard and the routes of an active
        // agency, so both need an answer.
        h.service.on("GET", "/v1/agency/dashboard", FakeResponse::json(QJsonObject{{"success", true}}));
        h.service.on("GET", "/v1/agency/routes", FakeResponse::json(QJsonObject{{"routes", QJsonArray{}}}));
        // A queued answer is used up by one request, and the standing answer below then serves the
        // later ones. The lost connection hits the first funding alone.
        h.service.enqueue("POST", "/v1/agency/fund-from-wallet", FakeResponse::dropped());
        h.service.on("POST", "/v1/agency/fund-from-wallet", FakeResponse::json(QJsonObject{{"success", true}}));
        const QString amount = QStringLiteral("25");
        // The connection drops without any answer, so the desk cannot know whether the wallet was
        // debited and says that it could not be confirmed.
        QVERIFY(!runTask(h.desk->fundFromWallet(Structure::Agency, QStringLiteral("USD"), deskPin, amount)));
        QVERIFY(h.wallet->errorText().contains(QStringLiteral("pas pu être confirmé")));
        QVERIFY(!h.desk->isLoadingAgency());
        QCOMPARE(h.service.countOf("POST", "/v1/agency/fund-from-wallet"), 1);

        // The next attempt only reloads what the screen shows.
        QVERIFY(!runTask(h.desk->fundFromWallet(Structure::Agency, QStringLiteral("USD"), deskPin, amount)));
        QCOMPARE(h.service.countOf("POST", "/v1/agency/fund-from-wallet"), 1);
        QVERIFY(h.service.countOf("GET", "/v1/agency/dashboard") >= 1);
        // Then the user may fund again, on what he has seen.
        QVERIFY(runTask(h.desk->fundFromWallet(Structure::Agency, QStringLiteral("USD"), deskPin, amount)));
        QCOMPARE(h.service.countOf("POST", "/v1/agency/fund-from-wallet"), 2);
    }

    // The caller gets a report of the usual shape even on a 403: the three parts are present and
    // empty, so a screen can go through them without a special case. The service's own words
    // become the error text.
    void failedRevenueReportGivesEmptyLists()
    {
        DeskHolders h;
        h.service.on("GET", "/v1/cabine/revenue-report",
                     FakeResponse::json(403, QJsonObject{{"error", "Accès refusé"}}));
        const OrderedJson report = runTask(h.desk->loadRevenueReport(Structure::Cabine));
        QCOMPARE(report.serialize(), QByteArray(R"({"summary":[],"by_operation":[],"recent":[]})"));
        QCOMPARE(h.wallet->errorText(), QStringLiteral("Accès refusé"));
    }

    // The caller's payload says agency, and the desk overrules it with cabine according to the
    // structure. The field keeps its place before city, and the id of the selected structure comes
    // first.
    void completionAlwaysSendsCabineType()
    {
        DeskHolders h;
        h.prefs.setString(WalletDesk::cabinePreference, QStringLiteral("c-1"));
        h.agencies(QJsonArray{agency("c-1", "pending")}, "/v1/cabine/my-cabines", "cabines");
        runTask(h.desk->loadMyCabines());
        h.service.on("POST", "/v1/cabine/complete", FakeResponse::json(QJsonObject{{"success", true}}));
        OrderedJson payload = OrderedJson::object();
        payload.set(QStringLiteral("agency_type"), QStringLiteral("agency"));
        payload.set(QStringLiteral("city"), QStringLiteral("Goma"));
        QVERIFY(runTask(h.desk->completeActivation(Structure::Cabine, payload)));
        QCOMPARE(h.posts().first().body, QByteArray(R"({"agency_id":"c-1","agency_type":"cabine","city":"Goma"})"));
    }

    // An answer that belongs to a session already reset must change nothing: the task ends in
    // false, the new id ag-9 is not selected, and the list is not read again.
    void resetDuringRegistrationDropsTheAnswer()
    {
        DeskHolders h;
        h.service.on("POST", "/v1/agency/register",
                     FakeResponse::json(QJsonObject{{"success", true}, {"agency_id", "ag-9"}}).withDelay(200));
        QCoro::Task<bool> creating = h.desk->createStructure(Structure::Agency, OrderedJson::object());
        // Makes sure the registration has reached the service before the reset. The 200 ms delay
        // then leaves the answer on its way, which is the moment this test is about.
        QVERIFY(h.service.waitForRequests(1));
        h.wallet->reset();
        // A QCoro task can be moved but not copied. It has to be awaited here, before the holders
        // it works on go out of scope.
        QVERIFY(!runTask(std::move(creating)));
        QVERIFY(!h.desk->selectedAgencyId());
        QCOMPARE(h.service.countOf("GET", "/v1/agency/my-agencies"), 0);
    }

    // The service says 200 in all four rows, so the HTTP status alone proves nothing: each failing
    // row changes one field of a good answer and must be taken as unconfirmed.
    void nationalTransferProofs_data()
    {
        QTest::addColumn<QJsonObject>("answer");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("funded") << fundedTransfer() << true;
        QJsonObject numberId = fundedTransfer();
        // An id given as the number 41 is no proof, even though it could be written as text; the
        // desk expects a JSON string here.
        numberId["agency_transfer_id"] = 41;
        QTest::newRow("number id") << numberId << false;
        QJsonObject pending = fundedTransfer();
        pending["status"] = "pending";
        QTest::newRow("pending") << pending << false;
        QJsonObject notSuccess = fundedTransfer();
        notSuccess.remove("success");
        QTest::newRow("no success") << notSuccess << false;
    }
    void nationalTransferProofs()
    {
        QFETCH(QJsonObject, answer);
        QFETCH(bool, accepted);
        DeskHolders h;
        h.prefs.setString(WalletDesk::agencyPreference, QStringLiteral("ag-1"));
        h.agencies(QJsonArray{agency("ag-1")});
        runTask(h.desk->loadMyAgencies());
        h.service.on("POST", "/v1/agency/transfer", FakeResponse::json(answer));
        const std::optional<QString> noActor;
        // The recipient's name is given with spaces around it and must reach the service trimmed,
        // as the expected body shows.
        const std::optional<OrderedJson> result = runTask(h.desk->createAgencyTransfer(
            QStringLiteral("120.00"), QStringLiteral("USD"), noActor, deskPin, QStringLiteral(" Amani "),
            QStringLiteral("r-1"), QStringLiteral("acc-1")));
        QCOMPARE(result.has_value(), accepted);
        const RecordedRequest sent = h.posts().first();
        const OrderedJson body = *OrderedJson::parse(sent.body);
        // The key differs from run to run, so it is taken out of the sent body and put into the
        // expected one. Everything else in the body can then be compared byte for byte.
        const QString key = body.value(u"idempotency_key").toString();
        QCOMPARE(key.size(), 48); // a key kept for this form, though none was given
        const QByteArray expected = QByteArray("{\"route_id\":\"r-1\",\"source_account_id\":\"acc-1\",\"idempotency_key\":\"")
            + key.toLatin1()
            + "\",\"agency_id\":\"ag-1\",\"recipient_name\":\"Amani\",\"amount\":120.00,\"currency\":\"USD\",\"pin\":\"9173\"}";
        QCOMPARE(sent.body, expected);
        // The source account goes out twice, in the body and in this header, and the two must
        // agree.
        QCOMPARE(sent.header("x-zorvane-account"), QByteArray("acc-1"));
        QVERIFY(!h.wallet->isLoading());
        // A proven transfer has changed the balance, so the wallet dashboard is read again. An
        // unproven one leaves a message that asks the user to keep the draft, because a retry goes
        // under the same key.
        if (accepted) {
            QVERIFY(h.service.countOf("GET", "/wallet/dashboard") >= 1);
        } else {
            QCOMPARE(h.wallet->errorText(),
                     QStringLiteral("Le financement du transfert n’est pas confirmé. Conservez ce brouillon et "
                                    "réessayez pour retrouver le reçu sans nouveau débit."));
        }
    }

    // A key lasts as long as the fate of its transfer is unknown. The lost first attempt and its
    // retry share one key, so the service can recognise them as one transfer; the proof received
    // by the retry ends that key, and the third call, though identical, draws another.
    void droppedTransferRetriesWithTheSameKey()
    {
        DeskHolders h;
        h.service.enqueue("POST", "/v1/agency/transfer", FakeResponse::dropped());
        h.service.on("POST", "/v1/agency/transfer", FakeResponse::json(fundedTransfer()));
        // The three calls differ in nothing, so it is the outcome of the previous call, not a
        // change in the form, that decides whether the key is kept.
        const auto send = [&h](const QString &name) {
            return runTask(h.desk->createAgencyTransfer(QStringLiteral("5"), QStringLiteral("CDF"), std::nullopt,
                                                        deskPin, name, QStringLiteral("r-1"),
                                                        QStringLiteral("acc-1")));
        };
        QVERIFY(!send(QStringLiteral("Amani")));
        QVERIFY(h.wallet->errorText().startsWith(QStringLiteral("Le financement du transfert n’est pas confirmé.")));
        QVERIFY(send(QStringLiteral("Amani")));
        QVERIFY(send(QStringLiteral("Amani"))); // a new transfer after the proven one
        const QList<RecordedRequest> sent = h.posts();
        QCOMPARE(sent.size(), 3);
        const auto keyOf = [](const RecordedRequest &r) { return r.json().value("idempotency_key").toString(); };
        QCOMPARE(keyOf(sent[0]), keyOf(sent[1]));
        QVERIFY(keyOf(sent[2]) != keyOf(sent[1]));
    }

    // A refused international transfer: the service settled it, so the
    // same form, unchanged, is another request under a key of its own, and
    // a changed form too.
    void refusedInternationalTransferEndsItsKey()
    {
        DeskHolders h;
        // A readable 422 settles the request: nothing was paid, so its key need not be kept. This
        // is the opposite of a dropped connection or a server error, after which the key must
        // stay.
        h.service.enqueue("POST", "/v1/agency/international-transfer",
                          FakeResponse::json(422, QJsonObject{{"error", "Montant hors plafond de l’agence."}}));
        h.service.on("POST", "/v1/agency/international-transfer",
                     FakeResponse::json(QJsonObject{{"success", true}, {"transfer_id", "IT-1"}, {"status", "funded"},
                                                    {"pickup_code", "483920"}}));
        WalletDesk::InternationalTransfer t;
        t.amount = QStringLiteral("300.5");
        t.destinationCity = QStringLiteral("Lubumbashi");
        t.destinationCountry = QStringLiteral("CD");
        t.originCity = QStringLiteral("Kinshasa");
        t.pin = deskPin;
        t.recipientName = QStringLiteral("Bahati");
        t.sourceIdentifier = QStringLiteral("ZRV-100");
        QVERIFY(!runTask(h.desk->agencyInternationalTransfer(t)));
        QCOMPARE(h.wallet->errorText(), QStringLiteral("Montant hors plafond de l’agence."));
        QVERIFY(runTask(h.desk->agencyInternationalTransfer(t)));
        t.amount = QStringLiteral("301");
        QVERIFY(runTask(h.desk->agencyInternationalTransfer(t)));
        // The three requests are the refused one, the same form again, and the form with 301 in
        // place of 300.5.
        const QList<RecordedRequest> sent = h.service.requestsTo("POST", "/v1/agency/international-transfer");
        QCOMPARE(sent.size(), 3);
        const auto keyOf = [](const RecordedRequest &r) { return r.json().value("idempotency_key").toString(); };
        // A missing field reads as an empty text, so the keys are first shown to exist; otherwise
        // a request without a key would also count as different.
        QVERIFY(!keyOf(sent[0]).isEmpty());
        QVERIFY(!keyOf(sent[1]).isEmpty());
        QVERIFY(keyOf(sent[1]) != keyOf(sent[0]));
        QVERIFY(keyOf(sent[2]) != keyOf(sent[1]));
    }

    // Two spaces are no name, 917 is one digit short, and 5,5 is not a decimal. Each row has one
    // bad value among good ones, so the error names that value.
    void transferBadInputIsNotSent_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("pinText");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("error");
        QTest::newRow("blank name") << QStringLiteral("  ") << deskPin << QStringLiteral("5") << QStringLiteral("Indiquez le nom du bénéficiaire.");
        QTest::newRow("3-digit pin") << QStringLiteral("Amani") << QStringLiteral("917") << QStringLiteral("5") << QStringLiteral("Un PIN de quatre chiffres est requis.");
        QTest::newRow("comma amount") << QStringLiteral("Amani") << deskPin << QStringLiteral("5,5") << QStringLiteral("Montant invalide.");
    }
    void transferBadInputIsNotSent()
    {
        QFETCH(QString, name);
        QFETCH(QString, pinText);
        QFETCH(QString, amount);
        QFETCH(QString, error);
        DeskHolders h;
        // This is the form of the call that takes a keying and a text as third argument. It must
        // make the same local checks as the shorter form, before anything is sent, readings
        // included.
        QVERIFY(!runTask(h.desk->createAgencyTransfer(amount, QStringLiteral("USD"), QStringLiteral("user-1"),
                                                      FinancialIntentKeying(), pinText, name, QStringLiteral("r-1"),
                                                      QStringLiteral("acc-1"))));
        QCOMPARE(h.wallet->errorText(), error);
        QVERIFY(h.service.requests().isEmpty());
    }

    // The transfer names acc-1 as its source while the session is bound to acc-2. Sending it would
    // draw on an account that is no longer the one in use, so the desk stops with an error of its
    // own.
    void intentTransferNeedsTheBoundSourceAccount()
    {
        DeskHolders h;
        h.bind(QStringLiteral("acc-2"));
        // Whatever the binding itself asked of the service is not part of this test.
        h.service.clearRequests();
        QVERIFY(!runTask(h.desk->createAgencyTransfer(QStringLiteral("5"), QStringLiteral("USD"), QStringLiteral("user-1"),
                                                      FinancialIntentKeying(), deskPin, QStringLiteral("Amani"),
                                                      QStringLiteral("r-1"), QStringLiteral("acc-1"))));
        QCOMPARE(h.wallet->errorText(), QStringLiteral("Le compte source du transfert a changé."));
        QVERIFY(h.posts().isEmpty());
    }

    // Besides success, id and status, an international transfer must bring its pick-up code as
    // text. The number 483920 is refused like a missing code; a code kept as a number would also
    // lose any leading zero.
    void internationalTransferNeedsItsPickupCode_data()
    {
        QTest::addColumn<QJsonObject>("answer");
        QTest::addColumn<bool>("accepted");
        const QJsonObject funded{{"success", true}, {"transfer_id", "IT-1"}, {"status", "funded"}, {"pickup_code", "483920"}};
        QTest::newRow("funded") << funded << true;
        QJsonObject noCode = funded;
        noCode.remove("pickup_code");
        QTest::newRow("no pickup code") << noCode << false;
        QJsonObject numberCode = funded;
        numberCode["pickup_code"] = 483920;
        QTest::newRow("number code") << numberCode << false;
    }
    void internationalTransferNeedsItsPickupCode()
    {
        QFETCH(QJsonObject, answer);
        QFETCH(bool, accepted);
        DeskHolders h;
        h.service.on("POST", "/v1/agency/international-transfer", FakeResponse::json(answer));
        WalletDesk::InternationalTransfer t;
        t.amount = QStringLiteral("300.5");
        t.destinationCity = QStringLiteral("Lubumbashi");
        t.destinationCountry = QStringLiteral("CD");
        t.originCity = QStringLiteral("Kinshasa");
        t.pin = deskPin;
        t.recipientName = QStringLiteral("Bahati");
        // The phone is optional: the refused transfer test leaves it out and its form is sent all
        // the same.
        t.recipientPhone = QStringLiteral("+243810000002");
        t.sourceIdentifier = QStringLiteral("ZRV-100");
        const std::optional<OrderedJson> result = runTask(h.desk->agencyInternationalTransfer(t));
        QCOMPARE(result.has_value(), accepted);
        const OrderedJson body = *OrderedJson::parse(h.posts().first().body);
        // Reads the number as it was written in the body, not as a double, so the check covers the
        // exact text.
        QCOMPARE(body.value(u"amount").numberText(), QStringLiteral("300.5"));
        // Under the key the client's store draws for this intent.
        QVERIFY(!body.value(u"idempotency_key").toString().isEmpty());
        if (!accepted)
            QVERIFY(h.wallet->errorText().startsWith(
                QStringLiteral("Le financement du transfert international n’est pas confirmé.")));
    }

    // The first row has the right length but a letter in it, the second has digits but one too
    // few: both the length and the characters are checked.
    void payoutConfirmationChecksThePinForm_data()
    {
        QTest::addColumn<QString>("pinText");
        QTest::newRow("letter") << QStringLiteral("12a4");
        QTest::newRow("three digits") << QStringLiteral("123");
    }
    void payoutConfirmationChecksThePinForm()
    {
        QFETCH(QString, pinText);
        DeskHolders h;
        QVERIFY(!runTask(h.desk->agencyConfirmInternational(QStringLiteral("483920"), pinText, QStringLiteral("IT-1"))));
        QCOMPARE(h.wallet->errorText(), QStringLiteral("Un PIN de quatre chiffres est requis."));
        // No request of any kind may leave, so the PIN is checked before the payout is even begun.
        QVERIFY(h.service.requests().isEmpty());
    }

    // The accepted and receipt columns are separate because a deposit can be proven while its
    // receipt is not usable.
    void cashDepositProofAndReceipt_data()
    {
        QTest::addColumn<QJsonObject>("answer");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<bool>("receipt");
        const QString upper = uuid.toUpper();
        // A UUID means the same in either case, so an uppercase one is accepted as proof, and the
        // receipt that repeats it is passed on.
        QTest::newRow("uppercase uuid with receipt")
            << QJsonObject{{"success", true}, {"operation_id", upper}, {"receipt", QJsonObject{{"operation_id", upper}}}}
            << true << true;
        // The deposit itself is proven by its operation id and stays accepted. The receipt names
        // another operation, so it is withheld from the callback rather than shown for the wrong
        // deposit.
        QTest::newRow("mismatched receipt")
            << QJsonObject{{"success", true}, {"operation_id", uuid}, {"receipt", QJsonObject{{"operation_id", "x"}}}}
            << true << false;
        QTest::newRow("version-1 uuid")
            << QJsonObject{{"success", true}, {"operation_id", "0f8fad5b-d9cb-169f-a165-70867728950e"}} << false << false;
        QTest::newRow("no success") << QJsonObject{{"operation_id", uuid}} << false << false;
    }
    void cashDepositProofAndReceipt()
    {
        QFETCH(QJsonObject, answer);
        QFETCH(bool, accepted);
        QFETCH(bool, receipt);
        DeskHolders h;
        h.service.on("POST", "/v1/cabine/cash-deposit", FakeResponse::json(answer));
        int receipts = 0;
        // The callback counts its calls through a reference to a local variable. That is sound
        // here because runTask returns once the deposit has finished, while the counter is still
        // alive.
        const WalletDesk::ReceiptCallback onReceipt = [&receipts](const OrderedJson &) { ++receipts; };
        const bool done = runTask(h.desk->cabineCashDeposit(QStringLiteral("40000"), QStringLiteral("CDF"),
                                                            QStringLiteral("user-7"), std::nullopt, std::nullopt,
                                                            onReceipt, deskPin, QStringLiteral("ZRV-7")))
                              .has_value();
        QCOMPARE(done, accepted);
        // A lost or unproven answer is one to check, never a refusal.
        QCOMPARE(h.desk->outcomeOf(std::nullopt).isNotConfirmed(), !accepted);
        QCOMPARE(receipts, receipt ? 1 : 0);
        const QByteArray body = h.posts().first().body;
        // The whole amount goes out as 40000, with no decimals added to what was typed.
        QVERIFY(body.contains(R"("amount":40000,"currency":"CDF")"));
        if (!accepted)
            QVERIFY(h.wallet->errorText().startsWith(QStringLiteral("Le dépôt n’est pas confirmé.")));
    }

    // The first answer is queued and used once; from the second request on the service fails. The
    // second flag of the call decides what such a failure does: with true it leaves no message and
    // the ticket already shown stays, with false the service's error is reported.
    void bankTicketsSilentFailureKeepsWhatIsShown()
    {
        DeskHolders h;
        h.service.enqueue("GET", "/v1/bank/tickets",
                          FakeResponse::json(QJsonObject{{"tickets", QJsonArray{QJsonObject{{"ticket_id", "t-1"}}}}}));
        h.service.on("GET", "/v1/bank/tickets", FakeResponse::json(500, QJsonObject{{"error", "Panne"}}));
        runTask(h.desk->loadBankTickets());
        QCOMPARE(h.desk->bankTickets().size(), 1);
        QVERIFY(!h.desk->bankStaff()); // no bank_staff in the answer
        runTask(h.desk->loadBankTickets(false, true));
        QVERIFY(h.wallet->errorText().isEmpty());
        QCOMPARE(h.desk->bankTickets().size(), 1);
        QVERIFY(!h.desk->isLoadingBankTickets());
        runTask(h.desk->loadBankTickets(false, false));
        QCOMPARE(h.wallet->errorText(), QStringLiteral("Panne"));
    }

    // Two readings of the dashboard overlap, and the later one answers first. When the slow answer
    // with 1 arrives after 400 ms it must not overwrite the 2 already shown.
    void forcedBankDashboardSupersedesTheEarlierOne()
    {
        DeskHolders h;
        h.service.enqueue("GET", "/v1/bank/dashboard", FakeResponse::json(QJsonObject{{"n", 1}}).withDelay(400));
        h.service.enqueue("GET", "/v1/bank/dashboard", FakeResponse::json(QJsonObject{{"n", 2}}));
        QCoro::Task<void> first = h.desk->loadBankDashboard();
        // The first request must be in before the second is made, or the two queued answers could
        // go to the wrong calls.
        QVERIFY(h.service.waitForRequests(1));
        runTask(h.desk->loadBankDashboard(true));
        // The loading flag follows the newest reading: it is down as soon as the forced one is
        // done, without waiting for the one it replaced.
        QVERIFY(!h.desk->isLoadingBankDashboard());
        // Lets the superseded reading run to its end, so that the comparison below sees its effect
        // if it had one.
        runTask(std::move(first));
        QCOMPARE(h.desk->bankDashboard()->serialize(), QByteArray(R"({"n":2})"));
    }

    // A ticket is proven by its id or by its code, and one of them is enough. A text of spaces
    // counts as blank, so an id of one space beside the code BK-1 passes, and two blanks do not.
    void bankDepositNeedsItsTicket_data()
    {
        QTest::addColumn<QJsonObject>("answer");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("code only")
            << QJsonObject{{"success", true}, {"ticket", QJsonObject{{"ticket_id", " "}, {"ticket_code", "BK-1"}}}} << true;
        QTest::newRow("both blank")
            << QJsonObject{{"success", true}, {"ticket", QJsonObject{{"ticket_id", ""}, {"ticket_code", " "}}}} << false;
        QTest::newRow("no ticket") << QJsonObject{{"success", true}} << false;
    }
    void bankDepositNeedsItsTicket()
    {
        QFETCH(QJsonObject, answer);
        QFETCH(bool, accepted);
        DeskHolders h;
        h.service.on("POST", "/v1/bank/cash/initiate-deposit", FakeResponse::json(answer));
        // A proven deposit reads the dashboard and the tickets again, so that the new ticket
        // appears at the desk.
        h.service.on("GET", "/v1/bank/dashboard", FakeResponse::json(QJsonObject{}));
        h.service.on("GET", "/v1/bank/tickets", FakeResponse::json(QJsonObject{{"tickets", QJsonArray{}}}));
        WalletDesk::BankCashDeposit d;
        d.amount = QStringLiteral("250.75");
        d.currency = QStringLiteral("USD");
        d.depositorName = QStringLiteral("Furaha");
        d.bankReceivedOn = QStringLiteral("2026-12-15");
        d.expectedBankAccountLabel = QStringLiteral("Compte Zorvane");
        d.pin = deskPin;
        d.sourceKind = QStringLiteral("counter");
        d.sourceReference = QStringLiteral("REF-1");
        d.targetIdentifier = QStringLiteral("ZRV-8");
        QCOMPARE(runTask(h.desk->createBankCashDeposit(d)).has_value(), accepted);
        if (!accepted)
            QVERIFY(h.wallet->errorText().startsWith(QStringLiteral("Le ticket de dépôt n’a pas pu être confirmé.")));
        else
            QCOMPARE(h.service.countOf("GET", "/v1/bank/tickets"), 1);
    }

    // The standing answer drops each deposit, so a count that stays at 1 shows that the second
    // attempt was held and not that it was sent and failed. The one reading of the tickets is what
    // that attempt did instead.
    void droppedBankDepositIsNotSentAgain()
    {
        DeskHolders h;
        h.service.on("POST", "/v1/bank/cash/initiate-deposit", FakeResponse::dropped());
        h.service.on("GET", "/v1/bank/dashboard", FakeResponse::json(QJsonObject{}));
        h.service.on("GET", "/v1/bank/tickets", FakeResponse::json(QJsonObject{{"tickets", QJsonArray{}}}));
        WalletDesk::BankCashDeposit d;
        d.amount = QStringLiteral("10");
        d.currency = QStringLiteral("USD");
        d.depositorName = QStringLiteral("Furaha");
        QVERIFY(!runTask(h.desk->createBankCashDeposit(d)));
        QVERIFY(h.wallet->errorText().startsWith(QStringLiteral("Le dépôt n’a pas pu être confirmé.")));
        QVERIFY(!runTask(h.desk->createBankCashDeposit(d)));
        QCOMPARE(h.service.countOf("POST", "/v1/bank/cash/initiate-deposit"), 1);
        QCOMPARE(h.service.countOf("GET", "/v1/bank/tickets"), 1);

        // A blank depositor is refused before sending.
        d.depositorName = QStringLiteral("  ");
        // The reload has already been done, so the wait for it no longer explains why nothing is
        // sent: this time it is the blank name that stops the deposit.
        QVERIFY(!runTask(h.desk->createBankCashDeposit(d)));
        QCOMPARE(h.service.countOf("POST", "/v1/bank/cash/initiate-deposit"), 1);
    }

    // A server error or an unreadable success after a desk's money post may
    // hide a payout that was made: the bank desk's next attempt reloads and
    // sends nothing, the international transfer is resent under its key,
    // and the payout confirmation reloads before it pays again.
    void serverErrorAfterADeskMoneyPostIsNotARefusal_data()
    {
        // The number in this column is a position in three places at once: the names below, the
        // paths in the test and the cases of its switch. A new operation must be added at the same
        // index in all of them.
        QTest::addColumn<int>("operation");
        QTest::addColumn<FakeResponse>("fault");
        // Four of the faults are server errors, two with a JSON message and two with an HTML page.
        // The last has the status 200 with a body cut off in the middle, so success is claimed but
        // cannot be read.
        const QList<QPair<const char *, FakeResponse>> faults = {
            {"500", FakeResponse::json(500, QJsonObject{{"error", "Erreur interne"}})},
            {"502", FakeResponse::raw(502, "<html>Bad Gateway</html>", "text/html")},
            {"503", FakeResponse::json(503, QJsonObject{{"error", "Service indisponible"}})},
            {"504", FakeResponse::raw(504, "<html>Gateway Timeout</html>", "text/html")},
            {"garbled 200", FakeResponse::raw(200, "{\"success\":tr")},
        };
        const char *operations[] = {"bank pay", "bank cash completion", "bank cash deposit", "international transfer",
                                    "payout confirmation"};
        // Crosses the five operations with the five faults into 25 rows, each named after both,
        // such as bank pay, 502.
        for (int op = 0; op < 5; ++op)
            for (const auto &[name, fault] : faults)
                QTest::newRow((QByteArray(operations[op]) + ", " + name).constData()) << op << fault;
    }
    void serverErrorAfterADeskMoneyPostIsNotARefusal()
    {
        QFETCH(int, operation);
        QFETCH(FakeResponse, fault);
        DeskHolders h;
        h.service.on("GET", "/v1/bank/dashboard", FakeResponse::json(QJsonObject{}));
        h.service.on("GET", "/v1/bank/tickets", FakeResponse::json(QJsonObject{{"tickets", QJsonArray{}}}));
        h.service.on("GET", "/v1/agency/dashboard", FakeResponse::json(QJsonObject{{"success", true}}));
        // What the desk reads again before a payout of the kind (a reading
        // that fails leaves it to verify).
        h.agencies(QJsonArray{});
        const QByteArray paths[] = {"/v1/bank/pay", "/v1/bank/cash/complete", "/v1/bank/cash/initiate-deposit",
                                    "/v1/agency/international-transfer", "/v1/agency/confirm-international"};
        const QByteArray path = paths[operation];
        h.service.enqueue("POST", path, fault);
        // The fault is queued for the first post alone, and later ones get this answer. It carries
        // the fields that prove an international transfer, the one operation that is resent at
        // once.
        h.service.on("POST", path, FakeResponse::json(QJsonObject{{"success", true}, {"transfer_id", "IT-1"},
                                                                  {"status", "funded"}, {"pickup_code", "483920"}}));
        WalletDesk::InternationalTransfer t;
        t.amount = QStringLiteral("300.5");
        t.destinationCity = QStringLiteral("Lubumbashi");
        t.destinationCountry = QStringLiteral("CD");
        t.originCity = QStringLiteral("Kinshasa");
        t.pin = deskPin;
        t.recipientName = QStringLiteral("Bahati");
        t.sourceIdentifier = QStringLiteral("ZRV-100");
        WalletDesk::BankCashDeposit d;
        d.amount = QStringLiteral("10");
        d.currency = QStringLiteral("USD");
        d.depositorName = QStringLiteral("Furaha");
        WalletDesk::CashTicketCompletion c;
        c.ticketId = QStringLiteral("T-1");
        c.pin = deskPin;
        // Runs the chosen operation with the same form on each call, which is what lets the desk
        // recognise a repetition. The lambda's return type is deduced, so all cases must yield the
        // same type.
        const auto attempt = [&]() {
            switch (operation) {
            case 0:
                return runTask(h.desk->payBankTicket(true, std::nullopt, std::nullopt, std::nullopt, deskPin,
                                                     QStringLiteral("T-1")));
            case 1: return runTask(h.desk->completeBankCashTicket(c));
            case 2: return runTask(h.desk->createBankCashDeposit(d));
            case 3: return runTask(h.desk->agencyInternationalTransfer(t));
            default:
                return runTask(h.desk->agencyConfirmInternational(QStringLiteral("483920"), deskPin,
                                                                  QStringLiteral("IT-1")));
            }
        };
        QVERIFY(!attempt());
        QVERIFY(!h.wallet->errorText().isEmpty());
        QCOMPARE(h.service.countOf("POST", path), 1);
        // The result is left unread because it depends on the operation: the international
        // transfer is sent again now, while the other four are held and reload.
        attempt();
        const QList<RecordedRequest> sent = h.service.requestsTo("POST", path);
        if (operation == 3) {
            // Resent under the same key, which the service finds again.
            QCOMPARE(sent.size(), 2);
            // The international transfer carries its key in the body. The other operations carry
            // theirs in a header, which is why the checks at the end look there.
            QCOMPARE(sent[1].json().value("idempotency_key"), sent[0].json().value("idempotency_key"));
            QVERIFY(!sent[0].json().value("idempotency_key").toString().isEmpty());
            return;
        }
        // Nothing sent again: the desk reloaded what it shows instead.
        QCOMPARE(sent.size(), 1);
        QVERIFY(h.wallet->errorText().contains(QStringLiteral("rechargées")));
        // The next attempt, after that reload, goes under the first key.
        attempt();
        const QList<RecordedRequest> again = h.service.requestsTo("POST", path);
        QCOMPARE(again.size(), 2);
        QVERIFY(!again[0].header("idempotency-key").isEmpty());
        // The reload lifts the hold but does not end the key. Should the first post have gone
        // through after all, the service can still match the two and avoid a second payment.
        QCOMPARE(again[1].header("idempotency-key"), again[0].header("idempotency-key"));
    }

    // An agency payout is one item, its transfer, however it was reached:
    // reached by its pick-up code (looked up first) and its answer lost,
    // the same transfer reached by its id is held (the desk reads its
    // figures again and pays nothing), then goes under the first key; the
    // pick-up code is never written into the user's store.
    void aPayoutIsOneItemByCodeOrById()
    {
        DeskHolders h;
        h.service.on("GET", "/v1/agency/dashboard", FakeResponse::json(QJsonObject{{"success", true}}));
        h.agencies(QJsonArray{});
        const QByteArray lookup = "/v1/agency/international-transfer/lookup";
        const QByteArray path = "/v1/agency/confirm-international";
        h.service.on("POST", lookup, FakeResponse::json(QJsonObject{{"success", true}, {"transfer_id", "IT-1"}}));
        h.service.enqueue("POST", path, FakeResponse::dropped());
        h.service.on("POST", path, FakeResponse::json(QJsonObject{{"success", true}, {"transfer_id", "IT-1"},
                                                                  {"status", "paid"}}));
        const QString code = QStringLiteral("483920");
        // The empty last argument means that the transfer is known by its code alone, so the desk
        // looks its id up before it confirms.
        QVERIFY(!runTask(h.desk->agencyConfirmInternational(code, deskPin, QString())));
        QCOMPARE(h.service.countOf("POST", lookup), 1);
        QCOMPARE(h.service.countOf("POST", path), 1);
        // The last request is the dropped confirmation, and it already carries the id IT-1 that
        // the lookup returned.
        QCOMPARE(h.service.last()->json().value("transfer_id").toString(), QStringLiteral("IT-1"));
        // By its id: held, nothing paid.
        QVERIFY(!runTask(h.desk->agencyConfirmInternational(code, deskPin, QStringLiteral("IT-1"))));
        QCOMPARE(h.service.countOf("POST", path), 1);
        QVERIFY(h.wallet->errorText().contains(QStringLiteral("rechargées")));
        // Read again: under the key the first attempt went with.
        QVERIFY(runTask(h.desk->agencyConfirmInternational(code, deskPin, QStringLiteral("IT-1"))));
        const QList<RecordedRequest> sent = h.service.requestsTo("POST", path);
        QCOMPARE(sent.size(), 2);
        QVERIFY(!sent[0].header("idempotency-key").isEmpty());
        QCOMPARE(sent[1].header("idempotency-key"), sent[0].header("idempotency-key"));
        // The two later calls were given the id, so neither of them needed a lookup and the count
        // is still 1.
        QCOMPARE(h.service.countOf("POST", lookup), 1);
        // Goes through the entries of the session's secure store, since what is kept about a
        // pending payout outlasts the call and must identify it without the code. A failure prints
        // the entry concerned.
        for (const QString &text : h.sessionSecure.entries())
            QVERIFY2(!text.contains(code), qPrintable(text));
    }

    // No dashboard has been loaded, so the desk has no user to name: the field is absent from the
    // body, not empty. The currency falls back to USD because the call gives none.
    void userBankAccountWithoutDashboardSendsNoUser()
    {
        DeskHolders h;
        h.service.on("POST", "/v1/user/bank-accounts", FakeResponse::json(QJsonObject{{"success", true}}));
        runTask(h.desk->createUserBankAccount(QStringLiteral("b-1")));
        QCOMPARE(h.posts().first().body, QByteArray(R"({"bank_id":"b-1","currency":"USD"})"));
    }

    // Buying tokens and drawing read the wallet dashboard again, one time each, which makes 2;
    // shuffling leaves the count at 2. An empty PIN is allowed and left out of the body, so a draw
    // without one sends an empty object.
    void drawGames()
    {
        DeskHolders h;
        h.service.on("POST", "/v1/tirages/games/g-1/buy", FakeResponse::json(QJsonObject{{"success", true}}));
        h.service.on("POST", "/v1/tirages/games/g-1/draw", FakeResponse::json(QJsonObject{{"success", true}}));
        h.service.on("POST", "/v1/tirages/games/g-1/shuffle", FakeResponse::json(QJsonObject{{"success", true}}));
        h.service.on("GET", "/v1/tirages/games/g-2", FakeResponse::json(404, QJsonObject{{"error", "Jeu introuvable"}}));
        QVERIFY(runTask(h.desk->tirageBuyTokens(QStringLiteral("g-1"), QString(), 3)));
        QCOMPARE(h.posts().last().body, QByteArray(R"({"token_count":3})"));
        QVERIFY(runTask(h.desk->tirageDraw(QStringLiteral("g-1"), QString())));
        QCOMPARE(h.posts().last().body, QByteArray("{}"));
        QCOMPARE(h.service.countOf("GET", "/wallet/dashboard"), 2);
        QVERIFY(runTask(h.desk->tirageShuffle(QStringLiteral("g-1"))));
        QCOMPARE(h.service.countOf("GET", "/wallet/dashboard"), 2);
        // A PIN of three digits is refused before sending, unlike an empty one, so the count of
        // draws stays at the one made above.
        QVERIFY(!runTask(h.desk->tirageDraw(QStringLiteral("g-1"), QStringLiteral("917"))));
        QCOMPARE(h.service.countOf("POST", "/v1/tirages/games/g-1/draw"), 1);

        // A game that cannot be found still comes back in the usual shape: a null game, an empty
        // player and no recent draws, with the service's message as the error text.
        const OrderedJson game = runTask(h.desk->tirageGame(QStringLiteral("g-2")));
        QCOMPARE(game.serialize(), QByteArray(R"({"game":null,"player":{},"recent_draws":[]})"));
        QCOMPARE(h.wallet->errorText(), QStringLiteral("Jeu introuvable"));
    }

    // A draw whose answer is lost may have taken place, so the second call must not post it again.
    // The service would drop that post too, but the count would rise to 2.
    void droppedDrawIsNotSentAgain()
    {
        DeskHolders h;
        h.service.on("POST", "/v1/tirages/games/g-1/draw", FakeResponse::dropped());
        QVERIFY(!runTask(h.desk->tirageDraw(QStringLiteral("g-1"), deskPin)));
        QVERIFY(h.wallet->errorText().contains(QStringLiteral("pas pu être confirmé")));
        QVERIFY(!runTask(h.desk->tirageDraw(QStringLiteral("g-1"), deskPin)));
        QCOMPARE(h.service.countOf("POST", "/v1/tirages/games/g-1/draw"), 1);
    }
};

// Runs the tests with a QCoreApplication, which gives the event loop that the tasks and timers
// need without a display. The class with Q_OBJECT is defined in this source file, so the moc
// output has to be included after it.
QTEST_GUILESS_MAIN(TestWalletDesk)
#include "tst_wallet_desk.moc"
