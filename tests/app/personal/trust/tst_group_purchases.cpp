// The group purchases page over the fake wallet service: the creation body
// (exact JSON numbers, absent optional keys) and its refusals, the ways a
// campaign opens (link, chat preview, scan) only in the session they were
// made in, the contribution's balance check in minor units, the PIN, a
// lost answer that blocks the campaign until the list shows it again, the
// directory switch, and every screen and sheet offscreen in light and dark.

#include "trust_app_fixture.h"

#include "personal/contacts/chat_contact_intent.h"
#include "support/qml_harness.h"
#include "support/task_runner.h"
#include "theme/theme_provider.h"
#include "personal/trust/group_purchases_screen_state.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QStandardPaths>

namespace {

// The ids differ only in the last digit, so one campaign's detail route never answers for another.
// They contain letters on purpose: the upper-case link row relies on toUpper() changing the text.
const QString idOpen = QStringLiteral("6f1c2a10-3b4d-4e5f-8a9b-0c1d2e3f4a01");
const QString idFunded = QStringLiteral("6f1c2a10-3b4d-4e5f-8a9b-0c1d2e3f4a02");
const QString idCancelled = QStringLiteral("6f1c2a10-3b4d-4e5f-8a9b-0c1d2e3f4a03");

// One row as the service would send it, used both in the list and inside the detail. Amounts are
// strings with two decimals, while progress and the counts are numbers. There is no retail price,
// which is why a card is expected to show "Detail: -". Changing a value here changes texts
// expected far below, such as "120,00 USD / 300,00 USD" and "31/12/2026 23:59".
QJsonObject campaign(const QString &id, const QString &status, bool organizer)
{
    return QJsonObject{{"campaign_id", id},
                       {"title", "Sacs de riz"},
                       {"product_name", "Riz parfumé 25 kg"},
                       {"supplier_name", "Grossiste Matonge"},
                       {"status", status},
                       {"is_organizer", organizer},
                       {"progress", 0.4},
                       {"collected_amount", "120.00"},
                       {"target_amount", "300.00"},
                       {"currency", "USD"},
                       {"participant_count", 3},
                       {"min_participants", 5},
                       {"deadline_at", "2026-12-31 23:59:59"},
                       {"wholesale_unit_price", "20.00"},
                       {"unit_label", "sacs"},
                       {"directory_listed", false}};
}

// An empty array stands for a person without campaigns, which is a successful read and not an
// error.
FakeResponse purchasesCampaignsOf(const QJsonArray &rows)
{
    return FakeResponse::json(QJsonObject{{"campaigns", rows}});
}

// The three contributions are three cases: a user with a name, a user with only a phone whose
// share was refunded, and the bare number 7, which is not an object at all. The opening test
// expects two rows out of these three, so an entry added here changes its count.
FakeResponse detailOf(const QJsonObject &c)
{
    return FakeResponse::json(QJsonObject{
        {"campaign", c},
        {"contributions",
         QJsonArray{QJsonObject{{"user", QJsonObject{{"name", "Bintou Kabila"}}}, {"amount", "60.00"}, {"currency", "USD"}},
                    QJsonObject{{"user", QJsonObject{{"phone", "+243810000002"}}},
                                {"amount", "60.00"},
                                {"currency", "USD"},
                                {"status", "refunded"}},
                    7}}});
}

// The balance is pasted into the JSON as raw text, so it reaches the wallet as the number written
// in the test: "50.1" becomes 50.1, without quotes. The argument must therefore be a valid JSON
// number. Registering the answer reads nothing by itself; the tests run loadBalance() afterwards.
void serveBalance(FakeWalletService &service, const QString &usd)
{
    service.on("GET", "/wallet/balance",
               FakeResponse::raw(200, QByteArray("{\"usd_balance\":") + usd.toUtf8() + ",\"cdf_balance\":0}"));
}

QUrl screen(const char *name)
{
    return QUrl(QStringLiteral("qrc:/qt/qml/Zorvane/Trust/") + QLatin1String(name) + QStringLiteral(".qml"));
}

// Works on the harness's engine, so it can be called before a page is loaded; the screens test
// does so to have the page created in the wanted mode.
void theme(QmlHarness &harness, bool dark)
{
    ThemeProvider::forEngine(&harness.engine())->setMode(dark ? ThemeProvider::Mode::Dark : ThemeProvider::Mode::Light);
}

// A page state made in C++ with a scripted PIN.
struct StateUnderTest {
    // The state receives raw pointers into the fixture, so the fixture must outlive this object;
    // the tests declare it first. The PIN callback captures this, so the object must also stay
    // where it was built: after a move the callback would still write to the old one.
    explicit StateUnderTest(TrustAppFixture &fixture, std::optional<QString> pin = QStringLiteral("9173"))
        : answer(std::move(pin))
    {
        state = std::make_unique<GroupPurchasesScreenState>(
            fixture.holder.get(), fixture.f.session.auth.get(), fixture.f.wallet.get(), &fixture.f.session.client,
            std::chrono::hours(1), nullptr, [this](QString title) -> QCoro::Task<std::optional<QString>> {
                // The title is recorded before the answer is given, so a dismissed PIN leaves its
                // trace in titles too. The answer is copied at the time of the question, so a test
                // can change it between two steps and the next question gets the new value.
                titles.append(title);
                std::optional<QString> given = answer;
                co_return given;
            });
    }
    // An empty optional plays the person who closes the PIN dialog; a value plays the digits
    // typed.
    std::optional<QString> answer;
    QStringList titles;
    // Declared last so that it is destroyed first, while the answer and titles its callback uses
    // still exist.
    std::unique_ptr<GroupPurchasesScreenState> state;
};

// The state's methods take a campaign as a variant map, so the tests convert the same JSON the
// service hands out.
QVariantMap mapOf(const QJsonObject &object)
{
    return object.toVariantMap();
}

} // namespace

// Each test function builds its own fixture, so routes, recorded requests and session start afresh
// for each data row. Checks made with QTRY_ wait for the coroutines behind the state; a plain
// QCOMPARE right after a call also asserts that the result is there at once.
class TestGroupPurchases : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Test mode sends the standard paths to separate test directories, so a run doesn't read or
    // overwrite the data of the person running it.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // The organizer's decisions refused inside a 2xx ({"success": false,
    // "error": …}): told as the refusal they are, in the service's words
    // and the refusal tone, never with the page's success line.
    void decisionsRefusedInA2xx_data()
    {
        // The action picks the method to call, the route is where its request must arrive, and the
        // success text is the line that must not be shown.
        QTest::addColumn<QString>("action");
        QTest::addColumn<QByteArray>("route");
        QTest::addColumn<QString>("success");
        QTest::newRow("ordered") << QStringLiteral("order") << QByteArray("/v1/group-purchases/order")
                                 << QStringLiteral("Achat groupe marque comme commande.");
        QTest::newRow("completed") << QStringLiteral("complete") << QByteArray("/v1/group-purchases/complete")
                                   << QStringLiteral("Achat groupe cloture.");
    }
    void decisionsRefusedInA2xx()
    {
        QFETCH(QString, action);
        QFETCH(QByteArray, route);
        QFETCH(QString, success);
        const QString refusal = QStringLiteral("Refusé par le test.");
        TrustAppFixture fixture;
        QVERIFY(fixture.f.started);
        // The campaign is funded and the user is its organizer, the situation in which both
        // decisions are tried.
        const QJsonObject funded = campaign(idFunded, QStringLiteral("funded"), true);
        fixture.f.service().on("GET", "/v1/group-purchases", purchasesCampaignsOf({funded}));
        // The status is a success at the HTTP level and only the body says no, so code that looks
        // at the status alone would announce the decision as done.
        fixture.f.service().on("POST", route, FakeResponse::json({{"success", false}, {"error", refusal}}));
        // The page itself, offscreen: what the person sees is its banner.
        QmlHarness harness;
        QQuickItem *page = harness.load(screen("GroupPurchasesScreen"));
        QVERIFY2(page, qPrintable(harness.warnings().join(u'\n')));
        // The state is the one the page made for itself, not a StateUnderTest, so that the banner
        // checked below is really bound to it.
        auto *state = page->property("screenState").value<GroupPurchasesScreenState *>();
        QVERIFY(state);
        QTRY_COMPARE(state->cards().size(), 1);
        if (action == u"order")
            state->order(mapOf(funded));
        else
            state->complete(mapOf(funded));
        checkRefusalTold(*state, refusal, success);
        // A failed check inside a helper function returns from that helper only. Without this test
        // the function would go on and bury the first failure under later ones.
        if (QTest::currentTestFailed())
            return;
        // Exactly one request: a refusal must not be sent a second time.
        QCOMPARE(fixture.f.service().requestsTo("POST", route).size(), 1);
        QVERIFY(harness.render(440, 1500));
        QQuickItem *banner = QmlHarness::findNamed(page, QStringLiteral("group-purchases-feedback"));
        QVERIFY(banner && banner->isVisible());
        // Text, title and tone are checked separately, since a banner could carry the right words
        // and still look like a success.
        QCOMPARE(banner->property("message").toString(), refusal);
        QCOMPARE(banner->property("title").toString(), QStringLiteral("Attention"));
        QCOMPARE(banner->property("tone").toInt(), int(OperationFeedbackTone::Error));
        QML_VERIFY_NO_WARNINGS(harness);
    }

    // The creation form: refusals shown under the fields with nothing sent,
    // and the exact body of an accepted form.
    void creation_data()
    {
        // The form holds what a person types, errors are keyed by the same field names, and an
        // empty body means that nothing may be sent.
        QTest::addColumn<QVariantMap>("form");
        QTest::addColumn<QVariantMap>("errors");
        QTest::addColumn<QByteArray>("body");
        // The title has spaces around it and the amount uses a space for thousands and a comma for
        // decimals. Both are cleaned on the way out: " Riz " is sent as "Riz" and "1 000,5" as
        // 1000.5.
        const QVariantMap base{{"title", " Riz "}, {"product", "Riz 25 kg"}, {"targetAmount", "1 000,5"}};
        QVariantMap zero = base;
        zero.insert("targetAmount", "0");
        zero.insert("minParticipants", "0");
        // The errors are compared as a whole map, so this row also proves that the valid title and
        // product get no error of their own.
        QTest::newRow("zero amount and participants")
            << zero << QVariantMap{{"targetAmount", "Montant invalide"}, {"minParticipants", "Valeur invalide"}}
            << QByteArray();
        QVariantMap bad = base;
        bad.insert("targetAmount", "1e3");
        bad.insert("wholesalePrice", "2.125");
        bad.insert("title", "  ");
        bad.insert("minParticipants", "");
        // "1e3" would be 1000 to an ordinary number parser, "2.125" has more decimals than cents
        // allow, and a title of two spaces is empty once trimmed. The emptied participant count
        // must be refused too, not replaced by the default of 2.
        QTest::newRow("exponent, three decimals, blank title, no participants")
            << bad
            << QVariantMap{{"targetAmount", "Montant invalide"},
                           {"wholesalePrice", "Montant invalide"},
                           {"title", "Champ requis"},
                           {"minParticipants", "Valeur invalide"}}
            << QByteArray();
        // The base form sets no currency, unit or participant count, so USD, pieces and 2 come
        // from the state's own defaults. The supplier is sent even when empty, while quantity,
        // deadline, prices and description are left out altogether.
        QTest::newRow("optional keys absent")
            << base << QVariantMap()
            << QByteArray(R"({"title":"Riz","product_name":"Riz 25 kg","supplier_name":"","target_amount":1000.5,)"
                          R"("currency":"USD","unit_label":"pieces","min_participants":2})");
        QVariantMap full = base;
        full.insert("targetQuantity", "12,5");
        full.insert("deadline", "2026-03-05");
        full.insert("wholesalePrice", "20");
        full.insert("retailPrice", "24.50");
        full.insert("details", " Livraison à Gombe ");
        full.insert("minParticipants", " 4 ");
        // Shows each conversion: "12,5" is sent as 12.5, "24.50" as 24.5, " 4 " as 4, and the day
        // 2026-03-05 becomes the last second of that day, so the campaign stays open through it.
        QTest::newRow("every key")
            << full << QVariantMap()
            << QByteArray(R"({"title":"Riz","product_name":"Riz 25 kg","supplier_name":"","target_amount":1000.5,)"
                          R"("currency":"USD","target_quantity":12.5,"unit_label":"pieces","min_participants":4,)"
                          R"("deadline_at":"2026-03-05 23:59:59","wholesale_unit_price":20,"retail_unit_price":24.5,)"
                          R"("description":"Livraison à Gombe"})");
    }
    void creation()
    {
        QFETCH(QVariantMap, form);
        QFETCH(QVariantMap, errors);
        QFETCH(QByteArray, body);
        TrustAppFixture fixture;
        QVERIFY(fixture.f.started);
        fixture.f.service().on("GET", "/v1/group-purchases", purchasesCampaignsOf({}));
        fixture.f.service().on("POST", "/v1/group-purchases/create", FakeResponse::json({{"success", true}}));
        StateUnderTest t(fixture);
        GroupPurchasesScreenState &state = *t.state;
        // The count only shows that the first list request has arrived, not that its answer was
        // handled, so the second wait is needed before the form is used.
        QTRY_COMPARE(fixture.f.service().countOf("GET", "/v1/group-purchases"), 1);
        QTRY_VERIFY(!state.busy());
        // Values go in as text, one field at a time, the way input fields deliver them.
        for (auto it = form.cbegin(); it != form.cend(); ++it)
            state.setField(it.key(), it.value().toString());
        state.createCampaign();
        if (!errors.isEmpty()) {
            // Compared without waiting: the refusals must be there as soon as createCampaign()
            // returns.
            QCOMPARE(state.formErrors(), errors);
            // An absent request can't be waited for, so a short pause gives one sent by mistake
            // the time to arrive before the count is read.
            QTest::qWait(50);
            QCOMPARE(fixture.f.service().countOf("POST", "/v1/group-purchases/create"), 0);
            return;
        }
        QTRY_COMPARE(state.feedback(), QStringLiteral("Campagne creee. Les participants peuvent cotiser."));
        const QList<RecordedRequest> sent = fixture.f.service().requestsTo("POST", "/v1/group-purchases/create");
        QCOMPARE(sent.size(), 1);
        // The body is compared byte for byte, so the order of the keys and the way numbers are
        // written are part of the expectation, not just the values.
        QCOMPARE(sent.first().body, body);
        // The form is emptied but keeps its unit and currency.
        QCOMPARE(state.form().value("title").toString(), QString());
        // The participant count goes back to its default of 2 and not to an empty field, which the
        // next creation would refuse.
        QCOMPARE(state.form().value("minParticipants").toString(), QStringLiteral("2"));
        QCOMPARE(state.form().value("unit").toString(), QStringLiteral("pieces"));
        QCOMPARE(state.currency(), QStringLiteral("USD"));
    }

    // A `campaign` link or a chat preview opens the campaign only in the
    // session it names; any other value opens nothing and says nothing.
    void opening_data()
    {
        QTest::addColumn<QString>("link");
        QTest::addColumn<int>("preview"); // 0 none, 1 this session, 2 another user, 3 older epoch
        QTest::addColumn<bool>("opens");
        // The id is upper case here while the service uses lower case; the link must open the
        // campaign all the same.
        QTest::newRow("upper-case uuid link") << idOpen.toUpper() << 0 << true;
        // A link comes from outside the page, so text that could alter the request path must not
        // lead to a detail read.
        QTest::newRow("not a uuid") << QStringLiteral("../../operators/admin") << 0 << false;
        QTest::newRow("preview of this session") << QString() << 1 << true;
        QTest::newRow("preview of another user") << QString() << 2 << false;
        QTest::newRow("preview of an older epoch") << QString() << 3 << false;
    }
    void opening()
    {
        QFETCH(QString, link);
        QFETCH(int, preview);
        QFETCH(bool, opens);
        TrustAppFixture fixture;
        QVERIFY(fixture.f.started);
        fixture.f.service().on("GET", "/v1/group-purchases", purchasesCampaignsOf({}));
        // The pattern accepts one path segment after the list route, so it answers for whichever
        // id is asked, but neither for the list itself nor for deeper routes.
        fixture.f.service().onMatch("GET", QRegularExpression("^/v1/group-purchases/[^/]+$"),
                                    [](const RecordedRequest &) { return detailOf(campaign(idOpen, "open", false)); });
        StateUnderTest t(fixture);
        // The spy is attached before the link or preview is set; a signal sent earlier would be
        // missed.
        QSignalSpy sheets(t.state.get(), &GroupPurchasesScreenState::sheetRequested);
        t.state->setCampaign(link);
        if (preview > 0) {
            // Each preview differs from a valid one in a single point. Value 2 changes the actor
            // and keeps the epoch, value 3 keeps the actor and takes the epoch just before the
            // current one, so each row tests one condition alone.
            const QString actor = preview == 2 ? QStringLiteral("user-2") : fixture.f.session.auth->userIdText();
            const qint64 epoch = fixture.f.session.auth->sessionGeneration() - (preview == 3 ? 1 : 0);
            t.state->setChatPreview(QVariant::fromValue(GroupPurchaseChatPreview{actor, epoch, idOpen}));
        }
        QTRY_COMPARE(fixture.f.service().countOf("GET", "/v1/group-purchases"), 1);
        if (opens) {
            QTRY_COMPARE(sheets.size(), 1);
            QCOMPARE(t.state->sheet().value("title").toString(), QStringLiteral("Sacs de riz"));
            // Non-map contributions are dropped; a phone-only user shows it.
            QCOMPARE(t.state->sheetRows().size(), 2);
            // After the drop, index 1 is the phone-only contribution. Its status "refunded" must
            // be shown as "Rembourse" and its "60.00" as "60,00 USD".
            QCOMPARE(t.state->sheetRows().at(1).toMap().value("name").toString(), QStringLiteral("+243810000002"));
            QCOMPARE(t.state->sheetRows().at(1).toMap().value("statusLabel").toString(), QStringLiteral("Rembourse"));
            QCOMPARE(t.state->sheetRows().at(1).toMap().value("amountText").toString(), QStringLiteral("60,00 USD"));
        } else {
            // Nothing is expected to happen, so there is no event to wait for; the pause leaves
            // time for a sheet opened by mistake.
            QTest::qWait(100);
            QCOMPARE(sheets.size(), 0);
            QCOMPARE(t.state->feedback(), QString());
        }
        // The trailing slash in the prefix keeps the list request out of the count. One read for
        // an opened campaign also shows that it isn't fetched twice; zero for a refused one shows
        // that the refusal comes before the network.
        const int detailReads = int(std::count_if(fixture.f.service().requests().cbegin(),
                                                  fixture.f.service().requests().cend(), [](const RecordedRequest &r) {
                                                      return r.path.startsWith("/v1/group-purchases/");
                                                  }));
        QCOMPARE(detailReads, opens ? 1 : 0);
    }

    void scanOfAnotherKind()
    {
        TrustAppFixture fixture;
        QVERIFY(fixture.f.started);
        fixture.f.service().on("GET", "/v1/group-purchases", purchasesCampaignsOf({}));
        StateUnderTest t(fixture);
        // The id is a well-formed one, so only the kind can be the cause of the refusal, and it is
        // told at once, without a request being answered first.
        t.state->scanned(QStringLiteral("tontine"), idOpen);
        QCOMPARE(t.state->feedback(), QStringLiteral("QR achat groupe invalide."));
        QVERIFY(t.state->feedbackError());
        fixture.f.service().on("GET", "/v1/group-purchases/" + idFunded.toUtf8(),
                               FakeResponse::json(404, {{"error", "Campagne inconnue."}}));
        // The right kind with an id the service doesn't know: the scan is accepted, the detail is
        // asked for, and the service's own words for the 404 replace the earlier message.
        t.state->scanned(QStringLiteral("group_purchase"), idFunded);
        QTRY_COMPARE(t.state->feedback(), QStringLiteral("Campagne inconnue."));
    }

    // The contribution: the balance of the campaign's currency (an equal
    // amount goes, one cent more is refused at the amount before any
    // review or PIN), the exact numbers sent, the PIN title; one outcome,
    // told by the sheet, which closes once the contribution went through.
    void contribution_data()
    {
        QTest::addColumn<QString>("balance");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("quantity");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("feedback");
        // In cents, both the balance 50.1 and the typed "50,10" are 5010, so nothing is missing
        // and the contribution goes. The amount is sent as the number 50.1, and 9173 is the PIN
        // that StateUnderTest gives by default.
        QTest::newRow("equal to the balance")
            << "50.1" << "50,10" << "" << QByteArray(R"({"campaign_id":")" + idOpen.toUtf8() + R"(","amount":50.1,"transaction_pin":"9173"})")
            << "applied";
        // A quantity adds the key quantity_requested, with "2,5" sent as 2.5. In the row above it
        // was left blank and the key is absent.
        QTest::newRow("a decimal quantity")
            << "50" << "10" << "2,5" << QByteArray(R"({"campaign_id":")" + idOpen.toUtf8() + R"(","amount":10,"quantity_requested":2.5,"transaction_pin":"9173"})")
            << "applied";
        // The typed amount is 5011 cents against 5010 available. The empty body means that no
        // request may arrive, and the message must show both amounts with two decimals, even
        // though the balance came as 50.1.
        QTest::newRow("one cent above the balance")
            << "50.1" << "50.11" << "" << QByteArray() << "Solde insuffisant : 50,10 USD disponibles pour 50,11 USD à débiter.";
    }
    void contribution()
    {
        QFETCH(QString, balance);
        QFETCH(QString, amount);
        QFETCH(QString, quantity);
        QFETCH(QByteArray, body);
        QFETCH(QString, feedback);
        TrustAppFixture fixture;
        QVERIFY(fixture.f.started);
        serveBalance(fixture.f.service(), balance);
        // The balance is fully read before the state exists, so the check made at submission has a
        // figure to compare with.
        runTask(fixture.f.wallet->loadBalance(false));
        fixture.f.service().on("GET", "/v1/group-purchases", purchasesCampaignsOf({campaign(idOpen, "open", false)}));
        fixture.f.service().on("POST", "/v1/group-purchases/contribute", FakeResponse::json({{"success", true}}));
        StateUnderTest t(fixture);
        QTRY_COMPARE(t.state->cards().size(), 1);
        // Counts the signal that lets the contribution sheet close: it must come exactly once
        // after a success and not at all after a refusal.
        int finished = 0;
        connect(t.state.get(), &GroupPurchasesScreenState::contributionFinished, this, [&finished] { ++finished; });
        const QVariantMap c = mapOf(campaign(idOpen, "open", false));
        // The returned map holds field errors only. It is empty for the insufficient balance as
        // well, because that refusal is told through the outcome.
        QVERIFY(t.state->submitContribution(c, amount, quantity).isEmpty());
        QTRY_VERIFY(t.state->outcome()->shown());
        // The page's own feedback line must stay empty, or the person would read the same result
        // in two places.
        QVERIFY(t.state->feedback().isEmpty());
        if (feedback == u"applied") {
            QCOMPARE(t.state->outcome()->tone(), OperationFeedbackTone::Success);
            QCOMPARE(finished, 1);
        } else {
            QCOMPARE(t.state->outcome()->amountText(), feedback);
            QCOMPARE(finished, 0);
        }
        const QList<RecordedRequest> sent = fixture.f.service().requestsTo("POST", "/v1/group-purchases/contribute");
        QCOMPARE(sent.size(), body.isEmpty() ? 0 : 1);
        if (!body.isEmpty()) {
            QCOMPARE(sent.first().body, body);
            // One entry in the list means that the PIN was asked for once, under the
            // contribution's title.
            QCOMPARE(t.titles, QStringList{QStringLiteral("PIN contribution")});
        }
    }

    // The campaign's sheet, open while a contribution goes through, shows
    // the campaign as the service holds it afterwards (its new total and
    // contributions), never the total read before the step.
    void theOpenSheetIsReadAgainAfterAContribution()
    {
        TrustAppFixture fixture;
        QVERIFY(fixture.f.started);
        serveBalance(fixture.f.service(), "100");
        runTask(fixture.f.wallet->loadBalance(false));
        // The two versions differ by what the contribution of 10 brings: 120.00 becomes 130.00 and
        // 3 participants become 4.
        const QJsonObject before = campaign(idOpen, "open", false);
        QJsonObject after = before;
        after.insert("collected_amount", "130.00");
        after.insert("participant_count", 4);
        fixture.f.service().on("GET", "/v1/group-purchases", purchasesCampaignsOf({before}));
        fixture.f.service().on("GET", "/v1/group-purchases/" + idOpen.toUtf8(), detailOf(before));
        fixture.f.service().on("POST", "/v1/group-purchases/contribute",
                               FakeResponse::json({{"success", true}, {"transaction_id", "tx-42"}}));
        StateUnderTest t(fixture);
        QTRY_COMPARE(t.state->cards().size(), 1);
        t.state->openCampaign(mapOf(before));
        // The sheet must have been filled from the first detail before the routes change;
        // otherwise it could show the new total without ever being read again.
        QTRY_COMPARE(t.state->sheet().value("campaignId").toString(), idOpen);
        const QString oldTotal = t.state->sheet().value("amountsText").toString();
        QVERIFY(oldTotal.contains(QStringLiteral("120,00")));
        // The service holds the contribution from now on.
        fixture.f.service().on("GET", "/v1/group-purchases", purchasesCampaignsOf({after}));
        fixture.f.service().on("GET", "/v1/group-purchases/" + idOpen.toUtf8(), detailOf(after));
        QVERIFY(t.state->submitContribution(mapOf(before), "10", "").isEmpty());
        QTRY_VERIFY(t.state->outcome()->shown());
        QCOMPARE(t.state->outcome()->tone(), OperationFeedbackTone::Success);
        // The second read starts on its own after the success is shown, so the wait is longer than
        // the usual five seconds of QTRY_ checks.
        QTRY_VERIFY_WITH_TIMEOUT(t.state->sheet().value("amountsText").toString().contains(QStringLiteral("130,00")), 15000);
        // The sheet must be refreshed in place: still open on the same campaign, not closed or
        // emptied by the reload.
        QCOMPARE(t.state->sheet().value("campaignId").toString(), idOpen);
    }

    void contributionRefusals()
    {
        TrustAppFixture fixture;
        QVERIFY(fixture.f.started);
        fixture.f.service().on("GET", "/v1/group-purchases", purchasesCampaignsOf({}));
        StateUnderTest t(fixture);
        const QVariantMap c = mapOf(campaign(idOpen, "open", false));
        // Both fields are wrong at once, three decimals in the amount and a zero quantity, and
        // each must get its own error from the same call.
        const QVariantMap errors = t.state->submitContribution(c, "12.345", "0");
        QCOMPARE(errors.value("amount").toString(), QStringLiteral("Montant invalide"));
        QCOMPARE(errors.value("quantity").toString(), QStringLiteral("Montant invalide"));
        // A dismissed PIN stops the contribution without a word.
        serveBalance(fixture.f.service(), "100");
        runTask(fixture.f.wallet->loadBalance(false));
        fixture.f.service().on("GET", "/v1/group-purchases", purchasesCampaignsOf({campaign(idOpen, "open", false)}));
        // The state first read an empty list; reading it again puts the campaign on the page
        // before a contribution to it is tried.
        t.state->refresh();
        QTRY_COMPARE(t.state->cards().size(), 1);
        // From here the PIN question is answered as if the dialog had been closed.
        t.answer.reset();
        QVERIFY(t.state->submitContribution(c, "10", "").isEmpty());
        QTRY_COMPARE(t.titles.size(), 1);
        // The title is recorded before the callback returns, so a request sent in spite of the
        // dismissal would come a little later; the pause lets it show.
        QTest::qWait(50);
        QCOMPARE(fixture.f.service().countOf("POST", "/v1/group-purchases/contribute"), 0);
        QCOMPARE(t.state->feedback(), QString());
        QVERIFY(!t.state->outcome()->shown());
        // A wrong PIN: the service's refusal, told once in the sheet, which
        // stays open with what was typed.
        int finished = 0;
        // Connected only now, so it counts the attempt with the wrong PIN alone.
        connect(t.state.get(), &GroupPurchasesScreenState::contributionFinished, this, [&finished] { ++finished; });
        // The body carries a sentence and a code; the sentence is what the sheet must show, word
        // for word.
        fixture.f.service().on("POST", "/v1/group-purchases/contribute",
                               FakeResponse::json(403, {{"error", "PIN de transaction incorrect."}, {"error_code", "invalid_pin"}}));
        t.answer = QStringLiteral("0000");
        QVERIFY(t.state->submitContribution(c, "10", "").isEmpty());
        QTRY_VERIFY(t.state->outcome()->refused());
        QCOMPARE(t.state->outcome()->text(), QStringLiteral("PIN de transaction incorrect."));
        // No finished signal, so the sheet isn't told to close and the person can correct the PIN
        // without typing the amount again.
        QCOMPARE(finished, 0);
        QVERIFY(t.state->feedback().isEmpty());
        // The refusal concerns one contribution, not the reading of the list, so the error shown
        // for the whole page must stay empty.
        QVERIFY(t.state->holderError().isEmpty());
    }

    // A campaign cancelled elsewhere since the list was read: refused when
    // it is read again, before any PIN, and nothing is sent.
    void aCampaignCancelledElsewhereAsksNoPin()
    {
        TrustAppFixture fixture;
        QVERIFY(fixture.f.started);
        fixture.f.service().on("GET", "/v1/group-purchases", purchasesCampaignsOf({campaign(idFunded, "funded", true)}));
        StateUnderTest t(fixture);
        QTRY_COMPARE(t.state->cards().size(), 1);
        // Only the detail says "cancelled"; the list and the map passed to cancel() still say
        // "funded". The refusal can therefore come only from reading the campaign again.
        fixture.f.service().on("GET", "/v1/group-purchases/" + idFunded.toUtf8(),
                               detailOf(campaign(idFunded, "cancelled", true)));
        t.state->cancel(mapOf(campaign(idFunded, "funded", true)));
        QTRY_VERIFY(t.state->outcome()->refused());
        QVERIFY2(t.state->outcome()->actionText().contains(QStringLiteral("ne peut plus être annulé")),
                 qPrintable(t.state->outcome()->text()));
        // The order matters here: asking for a PIN first would have the person authorise something
        // that can no longer be done.
        QVERIFY(t.titles.isEmpty());
        QCOMPARE(fixture.f.service().countOf("POST", "/v1/group-purchases/cancel"), 0);
    }

    // Cancelled from its detail sheet: the refunds reviewed from the detail
    // read again, the sheet closed once it went through, the receipt on
    // the page.
    void aCancellationFromTheSheetClosesIt()
    {
        TrustAppFixture fixture;
        QVERIFY(fixture.f.started);
        fixture.f.service().on("GET", "/v1/group-purchases", purchasesCampaignsOf({campaign(idFunded, "funded", true)}));
        fixture.f.service().on("GET", "/v1/group-purchases/" + idFunded.toUtf8(), detailOf(campaign(idFunded, "funded", true)));
        // The transaction id in this answer gives the receipt checked at the end something to
        // refer to.
        fixture.f.service().on("POST", "/v1/group-purchases/cancel",
                               FakeResponse::json({{"success", true}, {"status", "completed"},
                                                   {"transaction_id", "5d0c7a1e-0000-4000-8000-000000000001"},
                                                   {"campaign_id", idFunded}}));
        StateUnderTest t(fixture);
        QTRY_COMPARE(t.state->cards().size(), 1);
        // Both spies are in place before the sheet is opened, so that one opening and one closing
        // are the full count for the test.
        QSignalSpy opened(t.state.get(), &GroupPurchasesScreenState::sheetRequested);
        QSignalSpy closed(t.state.get(), &GroupPurchasesScreenState::sheetFinished);
        t.state->openCampaign(mapOf(campaign(idFunded, "funded", true)));
        QTRY_COMPARE(opened.size(), 1);
        t.state->cancel(mapOf(campaign(idFunded, "funded", true)));
        QTRY_COMPARE(t.state->outcome()->tone(), OperationFeedbackTone::Success);
        QCOMPARE(t.titles, QStringList{QStringLiteral("PIN annulation")});
        // Compared without waiting: by the time the success is shown, the sheet must already have
        // been told to close.
        QCOMPARE(closed.size(), 1);
        QCOMPARE(t.state->outcome()->text(), QStringLiteral("Campagne annulee et contributions remboursees."));
        QVERIFY(t.state->outcome()->hasReceipt());
    }

    // A cancellation whose answer was lost: never "failed", the campaign
    // takes no action until the list shows it, and the status the reloaded
    // list gives decides what the next press may do.
    void lostCancellation_data()
    {
        // Both rows lose the answer in the same way and differ only in what the list says
        // afterwards, which is all the page has to learn the truth from.
        QTest::addColumn<QString>("reloadedStatus");
        QTest::addColumn<bool>("mayCancelAgain");
        QTest::newRow("it was cancelled") << "cancelled" << false;
        QTest::newRow("it was not") << "funded" << true;
    }
    void lostCancellation()
    {
        QFETCH(QString, reloadedStatus);
        QFETCH(bool, mayCancelAgain);
        TrustAppFixture fixture;
        QVERIFY(fixture.f.started);
        fixture.f.service().on("GET", "/v1/group-purchases", purchasesCampaignsOf({campaign(idFunded, "funded", true)}));
        StateUnderTest t(fixture);
        QTRY_COMPARE(t.state->cards().size(), 1);
        const QVariantMap c = mapOf(campaign(idFunded, "funded", true));
        // Establishes that cancelling is allowed at first, so that the later refusal for the very
        // same map can be put down to the lost answer.
        QVERIFY(t.state->mayCancel(c));
        // What goes back is read again before the review.
        fixture.f.service().on("GET", "/v1/group-purchases/" + idFunded.toUtf8(), detailOf(campaign(idFunded, "funded", true)));
        // The request reaches the service but its answer does not come back, so the cancellation
        // may or may not have been carried out. That is why a warning is expected below and
        // neither a success nor a refusal.
        fixture.f.service().enqueue("POST", "/v1/group-purchases/cancel", FakeResponse::dropped());
        // The list reload after the lost answer fails: the campaign stays
        // blocked until a list is read.
        fixture.f.service().on("GET", "/v1/group-purchases", FakeResponse::raw(503, R"({"error":"Indisponible"})"));
        t.state->cancel(c);
        QTRY_COMPARE(t.state->outcome()->tone(), OperationFeedbackTone::Warning);
        QCOMPARE(t.titles, QStringList{QStringLiteral("PIN annulation")});
        QVERIFY(!t.state->outcome()->refused());
        // Inviting the person to try again would be wrong while the first cancellation may already
        // have gone through.
        QVERIFY(!t.state->outcome()->text().contains(QStringLiteral("Réessayez")));
        QVERIFY(t.state->feedback().isEmpty());
        // The map still says "funded", so the block must come from what the state remembers about
        // this campaign and not from the data passed in. The card must show the same through its
        // disabled button.
        QVERIFY(!t.state->mayCancel(c));
        QVERIFY(!t.state->cards().first().toMap().value("cancelEnabled").toBool());
        // A second press while the result is unknown must have no effect: the count stays at the
        // one request already sent.
        t.state->cancel(c);
        QTest::qWait(50);
        QCOMPARE(fixture.f.service().countOf("POST", "/v1/group-purchases/cancel"), 1);

        const QJsonObject reloaded = campaign(idFunded, reloadedStatus, true);
        fixture.f.service().on("GET", "/v1/group-purchases", purchasesCampaignsOf({reloaded}));
        t.state->refresh();
        // A list read with success is what lifts the block. The wait comes before the card is
        // examined, since the earlier reload failed and left the old card in place.
        QTRY_VERIFY(!fixture.holder->isPending(idFunded));
        QTRY_COMPARE(t.state->cards().first().toMap().value("statusLabel").toString(),
                     reloadedStatus == u"cancelled" ? QStringLiteral("Annule") : QStringLiteral("Finance"));
        // With the block gone, the reloaded status alone decides: "cancelled" leaves nothing to
        // cancel, "funded" allows another attempt.
        QCOMPARE(t.state->mayCancel(mapOf(reloaded)), mayCancelAgain);
    }

    // The directory switch: publishing asks first, the answer must name the
    // campaign and the wished value, and carries the user as expected actor.
    void listing_data()
    {
        // The answer is the raw body, listed is where the switch must stand afterwards, and
        // message is the text shown beside it, empty when the change is confirmed.
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<bool>("listed");
        QTest::addColumn<QString>("message");
        QTest::newRow("confirmed") << QByteArray(R"({"success":true,"data":{"campaign_id":")" + idOpen.toUtf8()
                                                 + R"(","listed":true}})")
                                   << true << QString();
        // The answer claims success but names the opposite value, so the switch must not move on
        // the strength of "success" alone.
        QTest::newRow("other value") << QByteArray(R"({"success":true,"data":{"campaign_id":")" + idOpen.toUtf8()
                                                   + R"(","listed":false}})")
                                     << false << QStringLiteral("Le serveur n’a pas confirmé la modification.");
        // Without data there is nothing to compare with the wish, and this case has a message of
        // its own.
        QTest::newRow("no data") << QByteArray(R"({"success":true})") << false
                                 << QStringLiteral("Le serveur n’a pas confirmé la publication.");
    }
    void listing()
    {
        QFETCH(QByteArray, answer);
        QFETCH(bool, listed);
        QFETCH(QString, message);
        TrustAppFixture fixture;
        QVERIFY(fixture.f.started);
        fixture.f.service().on("GET", "/v1/group-purchases", purchasesCampaignsOf({}));
        // The user is the organizer and the campaign isn't listed yet, so the switch must appear
        // and stand at off.
        fixture.f.service().on("GET", "/v1/group-purchases/" + idOpen.toUtf8(), detailOf(campaign(idOpen, "open", true)));
        fixture.f.service().on("POST", "/v1/group-purchases/" + idOpen.toUtf8() + "/directory",
                               FakeResponse::raw(200, answer));
        StateUnderTest t(fixture);
        QSignalSpy asks(t.state.get(), &GroupPurchasesScreenState::listingConfirmRequested);
        t.state->openCampaign(mapOf(campaign(idOpen, "open", true)));
        QTRY_VERIFY(t.state->sheetSwitchVisible());
        QVERIFY(!t.state->sheetListed());
        t.state->toggleListing(true);
        QCOMPARE(asks.size(), 1);
        // Turning the switch on has so far only asked for confirmation; the request must wait for
        // confirmListing().
        QCOMPARE(fixture.f.service().countOf("POST", "/v1/group-purchases/" + idOpen.toUtf8() + "/directory"), 0);
        t.state->confirmListing();
        QTRY_VERIFY(!t.state->sheetSaving());
        QTRY_COMPARE(fixture.f.service().countOf("POST", "/v1/group-purchases/" + idOpen.toUtf8() + "/directory"), 1);
        const RecordedRequest sent = fixture.f.service().requestsTo("POST", "/v1/group-purchases/" + idOpen.toUtf8() + "/directory").first();
        // The campaign is named by the path, so the body holds the wished value and nothing else.
        QCOMPARE(sent.body, QByteArray(R"({"listed":true})"));
        QCOMPARE(t.state->sheetListed(), listed);
        QCOMPARE(t.state->sheetListingMessage(), message);
    }

    // Every screen and sheet offscreen, light and dark, no QML warning.
    void screens_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }
    void screens()
    {
        QFETCH(bool, dark);
        const QString suffix = dark ? QStringLiteral("-dark") : QStringLiteral("-light");
        TrustAppFixture fixture;
        QVERIFY(fixture.f.started);
        // The delay holds the first answer back long enough for the loading view to be rendered
        // and saved before the empty view takes its place.
        fixture.f.service().on("GET", "/v1/group-purchases", purchasesCampaignsOf({}).withDelay(400));
        QmlHarness harness;
        // Set before the page is loaded, so that its first frame already has the right colours.
        theme(harness, dark);
        QQuickItem *page = harness.load(screen("GroupPurchasesScreen"));
        QVERIFY2(page, qPrintable(harness.warnings().join(u'\n')));
        auto *state = page->property("screenState").value<GroupPurchasesScreenState *>();
        QVERIFY(state);
        QTRY_VERIFY(state->showLoading());
        QVERIFY(harness.render(440, 1500));
        QVERIFY(!harness.saveScreenshot(QStringLiteral("group-purchases-loading") + suffix).isEmpty());
        QTRY_VERIFY(state->showEmpty());
        QVERIFY(harness.render(440, 1500));
        QVERIFY(!harness.saveScreenshot(QStringLiteral("group-purchases-empty") + suffix).isEmpty());

        // One campaign for each status, in the order the cards are read by index below: funded
        // first, open second, cancelled third.
        fixture.f.service().on("GET", "/v1/group-purchases",
                               purchasesCampaignsOf({campaign(idFunded, "funded", true), campaign(idOpen, "open", false),
                                            campaign(idCancelled, "cancelled", true)}));
        state->refresh();
        QTRY_COMPARE(state->cards().size(), 3);
        const QVariantMap cancelled = state->cards().at(2).toMap();
        QCOMPARE(cancelled.value("statusLabel").toString(), QStringLiteral("Annule"));
        QVERIFY(!cancelled.value("contributeEnabled").toBool());
        // The user does organise this campaign, so the missing cancel action must come from its
        // status and not from the role.
        QVERIFY(cancelled.value("organizer").toBool() && !cancelled.value("cancelEnabled").toBool());
        QCOMPARE(state->cards().at(0).toMap().value("pricesText").toString(), QStringLiteral("Gros: 20,00 USD | Detail: -"));
        QCOMPARE(state->cards().at(0).toMap().value("amountsText").toString(), QStringLiteral("120,00 USD / 300,00 USD"));
        QCOMPARE(state->cards().at(0).toMap().value("participantsText").toString(), QStringLiteral("3 participants"));
        // One participant must be written in the singular, while the chip counts against the
        // minimum: 1 of 5 keeps the plural.
        QJsonObject alone = campaign(idOpen, "open", false);
        alone.insert("participant_count", 1);
        fixture.f.service().on("GET", "/v1/group-purchases", purchasesCampaignsOf({alone}));
        state->refresh();
        // The number of cards tells the new list from the old one: three before, one now, then
        // three again. Two lists of the same length would let a check run on stale cards.
        QTRY_COMPARE(state->cards().size(), 1);
        QCOMPARE(state->cards().at(0).toMap().value("participantsText").toString(), QStringLiteral("1 participant"));
        QCOMPARE(state->cards().at(0).toMap().value("participantsChip").toString(), QStringLiteral("1 / 5 participants"));
        fixture.f.service().on("GET", "/v1/group-purchases",
                               purchasesCampaignsOf({campaign(idFunded, "funded", true), campaign(idOpen, "open", false),
                                            campaign(idCancelled, "cancelled", true)}));
        state->refresh();
        QTRY_COMPARE(state->cards().size(), 3);
        // The service's "2026-12-31 23:59:59" is shown with the day first and without its seconds.
        QCOMPARE(state->cards().at(0).toMap().value("deadline").toString(), QStringLiteral("31/12/2026 23:59"));
        // The message is set directly, so the list can be pictured with its banner without a
        // creation being sent.
        state->setFeedback(QStringLiteral("Campagne creee. Les participants peuvent cotiser."), false);
        QVERIFY(harness.render(440, 2200));
        // Read after rendering, so that warnings raised while the page is drawn are caught along
        // with those of its loading.
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("group-purchases-list") + suffix).isEmpty());

        // The refusals under the fields, and the holder's error banner.
        state->setField(QStringLiteral("targetAmount"), QStringLiteral("0"));
        // The target amount of 0 is refused in the form, so this call only brings up the field
        // errors; the failing reload then adds the banner, and one picture shows both.
        state->createCampaign();
        fixture.f.service().on("GET", "/v1/group-purchases", FakeResponse::json(500, {{"error", "Service en maintenance."}}));
        state->refresh();
        QTRY_COMPARE(state->holderError(), QStringLiteral("Service en maintenance."));
        QVERIFY(harness.render(440, 2200));
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("group-purchases-error") + suffix).isEmpty());

        // The deadline is chosen on the shared day picker, never typed: the
        // day picked reads as a person writes it and is kept as the service
        // reads it; a day past the 730 allowed changes nothing.
        QQuickItem *deadline = QmlHarness::findNamed(page, QStringLiteral("group-purchase-form-deadline"));
        QVERIFY(deadline);
        QQuickItem *deadlineText = QmlHarness::findNamed(deadline, QStringLiteral("group-purchase-form-deadline-text"));
        QVERIFY(deadlineText);
        QCOMPARE(deadlineText->property("placeholderText").toString(), QStringLiteral("Choisir le jour"));
        // The result is checked, since invokeMethod() only returns false when the item has no such
        // method; unchecked, a renamed method would go unnoticed here.
        QVERIFY(QMetaObject::invokeMethod(deadline, "openPicker"));
        QObject *picker = deadline->findChild<QObject *>(QStringLiteral("group-purchase-form-deadline-picker"));
        QVERIFY(picker);
        QTRY_VERIFY(picker->property("opened").toBool());
        QVERIFY(harness.render(440, 2200));
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("group-purchases-deadline-picker") + suffix).isEmpty());
        QMetaObject::invokeMethod(picker, "close");
        // Waits until the picker is really gone, its closing transition included, so that it isn't
        // in the way of the later pictures.
        QTRY_VERIFY(!picker->property("visible").toBool());
        // Counted from today, so the day stays within the allowed range whenever the test is run.
        const QDate day = QDate::currentDate().addDays(10);
        QVERIFY(QMetaObject::invokeMethod(deadline, "picked", Q_ARG(int, day.year()), Q_ARG(int, day.month()),
                                          Q_ARG(int, day.day())));
        // The same day is kept in two forms. For 5 March 2026 the form would hold "2026-03-05" and
        // the field would show "05/03/2026".
        QCOMPARE(state->form().value(QStringLiteral("deadline")).toString(), day.toString(QStringLiteral("yyyy-MM-dd")));
        QCOMPARE(deadlineText->property("text").toString(), day.toString(QStringLiteral("dd/MM/yyyy")));
        // 800 days is past the limit of 730. The check that follows compares with the earlier day,
        // so the refused choice must neither replace nor clear it.
        const QDate tooFar = QDate::currentDate().addDays(800);
        QVERIFY(QMetaObject::invokeMethod(deadline, "picked", Q_ARG(int, tooFar.year()), Q_ARG(int, tooFar.month()),
                                          Q_ARG(int, tooFar.day())));
        QCOMPARE(state->form().value(QStringLiteral("deadline")).toString(), day.toString(QStringLiteral("yyyy-MM-dd")));

        // The campaign sheet of the organizer, then the contribution sheet,
        // the QR sheet and the publication dialog.
        fixture.f.service().on("GET", "/v1/group-purchases/" + idFunded.toUtf8(),
                               detailOf(campaign(idFunded, "funded", true)));
        // The open campaign is made the organizer's and already listed, so the sheet is pictured
        // with its directory switch shown.
        QJsonObject listedOpen = campaign(idOpen, "open", true);
        listedOpen.insert("directory_listed", true);
        fixture.f.service().on("GET", "/v1/group-purchases/" + idOpen.toUtf8(), detailOf(listedOpen));
        state->openCampaign(mapOf(listedOpen));
        QTRY_VERIFY(state->sheetSwitchVisible());
        QQuickItem *window = harness.window().contentItem();
        QVERIFY(harness.render(440, 1100));
        QTRY_VERIFY(HarnessVisible(window, "group-purchase-listing"));
        QTRY_VERIFY(popupOpened(page, "group-purchase-detail-sheet"));
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("group-purchases-sheet") + suffix).isEmpty());

        // The sheets are closed between pictures so that one doesn't cover the next.
        QMetaObject::invokeMethod(page, "closeAll");
        QTRY_VERIFY(!popupOpened(page, "group-purchase-detail-sheet"));
        // The signal is sent by hand to test the page's reaction, the opening of the sheet,
        // without going through a card's button.
        Q_EMIT state->contributionRequested(mapOf(campaign(idOpen, "open", false)));
        QVERIFY(harness.render(440, 900));
        QTRY_VERIFY(popupOpened(page, "group-purchase-contribution-sheet"));
        // Rendered again once the sheet is fully open; the frame before may have caught it halfway
        // through its transition.
        QVERIFY(harness.render(440, 900));
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("group-purchases-contribution") + suffix).isEmpty());

        QMetaObject::invokeMethod(page, "closeAll");
        state->showQr(mapOf(campaign(idOpen, "open", false)));
        QVERIFY(harness.render(440, 900));
        QTRY_VERIFY(popupOpened(page, "group-purchase-qr-sheet"));
        QVERIFY(HarnessVisible(window, "group-purchase-qr-code"));
        QVERIFY(harness.render(440, 900));
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("group-purchases-qr") + suffix).isEmpty());

        QMetaObject::invokeMethod(page, "closeAll");
        // As with the contribution, only the question is raised; no confirmation follows, so
        // nothing is published.
        Q_EMIT state->listingConfirmRequested();
        QVERIFY(harness.render(440, 900));
        QTRY_VERIFY(popupOpened(page, "group-purchase-publish"));
        QVERIFY(harness.render(440, 900));
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("group-purchases-publish") + suffix).isEmpty());
        QMetaObject::invokeMethod(page, "closeAll");
    }

private:
    // A sheet or dialog of the page, fully open (its opening transition done).
    static bool popupOpened(QQuickItem *page, const char *name)
    {
        QObject *popup = page->findChild<QObject *>(QString::fromLatin1(name));
        return popup && popup->property("opened").toBool();
    }
    // For items drawn in the window. isVisible() is also false when a parent is hidden, so this
    // tells whether the item is effectively shown, not just whether it exists.
    static bool HarnessVisible(QQuickItem *root, const char *name)
    {
        QQuickItem *item = QmlHarness::findNamed(root, QString::fromLatin1(name));
        return item && item->isVisible();
    }
};

// The class is declared in this source file, so the generated moc code has to be included after it
// for its slots to be found.
QTEST_MAIN(TestGroupPurchases)
#include "tst_group_purchases.moc"
