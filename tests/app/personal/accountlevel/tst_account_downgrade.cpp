// The holder's downgrade requests and premium offers over the fake wallet
// service: the strict reading of offers and requests, the PIN road of a
// downgrade request with its body in order and its echo checks, the
// re-read after a failed send, and the premium requests with their reason
// refused before sending when it holds a line break or a chevron.

#include "tiers_fixture.h"

#include "client/outcomes/unsettled_items.h"
#include "client/wallet/wallet_service_base.h"
#include "personal/accountlevel/account_downgrade_requests_state.h"
#include "personal/accountlevel/account_downgrade_service.h"
#include "personal/accountlevel/premium_account_offers_state.h"

#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

using namespace TiersFixture;

namespace {

// Both paths contain acc-1, the id the accounts in these tests carry. A test that sets another id
// has to register its own routes.
const QByteArray downgradePath = "/v1/wallet/accounts/acc-1/downgrade-requests";
const QByteArray premiumPath = "/v1/wallet/accounts/acc-1/premium-requests";

// The parsers under test take OrderedJson, while the fixtures build QJsonObject. The latter sorts
// its keys, so the order in which a fixture lists them means nothing here.
OrderedJson ordered(const QJsonObject &object)
{
    return OrderedJson::fromQJson(object);
}

// Reads the keys as they stand in the sent bytes, which a QJsonObject would sort. A body that is
// not a JSON object gives an empty list, so the comparison in the test fails instead of passing by
// accident. The premium test uses it as well.
QStringList downgradeKeysOf(const QByteArray &body)
{
    QStringList keys;
    const std::optional<OrderedJson> parsed = OrderedJson::parse(body);
    if (parsed && parsed->isObject())
        for (const OrderedJson::Member &m : parsed->members())
            keys.append(m.first);
    return keys;
}

// The status is not part of the body; callers pass it to FakeResponse::json themselves. The error
// text differs from the messages the tests expect, so a state that simply showed it would fail.
QJsonObject refused(int status, const QString &code)
{
    Q_UNUSED(status);
    return {{"success", false}, {"error", "Refusé"}, {"error_code", code}};
}

} // namespace

// Checks the parsers directly, then the two state objects through the fake service. The state
// tests share one course: set the active account, register the routes, build the state from
// tierHolders(), open it, wait for the read, act, and compare both what was sent and what view()
// tells. Routes must be in place before the state is opened, since opening starts the read.
class TestAccountDowngrade : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // An accepted fee is a text with one to fourteen whole digits, no sign, no leading zero except
    // a lone 0, a point and exactly four decimals. The rows stand on both sides of each limit:
    // fourteen digits pass and fifteen do not, four decimals pass while one or five do not.
    void fees_data()
    {
        QTest::addColumn<QJsonValue>("fee");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("zero") << QJsonValue("0.0000") << true;
        QTest::newRow("four decimals") << QJsonValue("2.5000") << true;
        QTest::newRow("fourteen digits") << QJsonValue("12345678901234.0000") << true;
        QTest::newRow("fifteen digits") << QJsonValue("123456789012345.0000") << false;
        QTest::newRow("one decimal") << QJsonValue("12.5") << false;
        QTest::newRow("five decimals") << QJsonValue("1.00000") << false;
        QTest::newRow("leading zero") << QJsonValue("02.5000") << false;
        QTest::newRow("minus") << QJsonValue("-2.5000") << false;
        // A regular expression that ends in a plain $ also matches before a final line break, so
        // the check has to be anchored to the true end of the text.
        QTest::newRow("trailing line") << QJsonValue("2.5000\n") << false;
        // A JSON number is refused whatever its value, since the fee must arrive as a text.
        QTest::newRow("number") << QJsonValue(12.5) << false;
    }
    void fees()
    {
        QFETCH(QJsonValue, fee);
        QFETCH(bool, accepted);
        QCOMPARE(isDowngradeFee(OrderedJson::fromQJson(fee)), accepted);
    }

    void offers_data()
    {
        QTest::addColumn<QJsonObject>("answer");
        QTest::addColumn<bool>("accepted");
        // One target out of three survives: prestige is well formed but not open to a downgrade,
        // gold has a number for its name, and basic is kept although it has no ceiling. A bad
        // target is skipped, whereas a bad fee or request refuses the whole offer.
        QJsonObject skipped = downgradeOffer();
        skipped["targets"] = QJsonArray{QJsonObject{{"tier_code", "prestige"}, {"tier_name", "Prestige"}},
                                        QJsonObject{{"tier_code", "gold"}, {"tier_name", 3}},
                                        QJsonObject{{"tier_code", "basic"}, {"tier_name", "Basic"}}};
        QTest::newRow("skips private and nameless targets") << skipped << true;
        QTest::newRow("fee 12.5") << downgradeOffer(QStringLiteral("USD"), QStringLiteral("12.5")) << false;
        QTest::newRow("fee as a number") << downgradeOffer(QStringLiteral("USD"), 12.5) << false;
        // A null fee is a valid answer, unlike a fee in the wrong form.
        QTest::newRow("no fee") << downgradeOffer(QStringLiteral("USD"), QJsonValue::Null) << true;
        // The parser is told to expect USD, so an offer in CDF is refused even though it is well
        // formed in itself.
        QTest::newRow("other currency") << downgradeOffer(QStringLiteral("CDF")) << false;
        QJsonObject applied = downgradeRequest(QStringLiteral("applied"));
        applied.remove("reference");
        QTest::newRow("applied without reference")
            << downgradeOffer(QStringLiteral("USD"), QStringLiteral("2.5000"), applied) << false;
        // The request is valid except for its account: one that belongs to acc-2 must not show up
        // under acc-1.
        QJsonObject other = downgradeRequest(QStringLiteral("pending"));
        other["account_id"] = "acc-2";
        QTest::newRow("request of another account")
            << downgradeOffer(QStringLiteral("USD"), QStringLiteral("2.5000"), other) << false;
        // The status is compared as it stands: "pending " with its blank is not trimmed into a
        // known one.
        QJsonObject unknown = downgradeRequest(QStringLiteral("pending "));
        QTest::newRow("status with a blank")
            << downgradeOffer(QStringLiteral("USD"), QStringLiteral("2.5000"), unknown) << false;
        QJsonObject notSuccess = downgradeOffer();
        // Only the boolean true counts as success; the text "true" does not.
        notSuccess["success"] = "true";
        QTest::newRow("success as a text") << notSuccess << false;
    }
    // parse() either returns an offer or throws. The check right after the call fails a row that
    // should have been refused, and the one in the catch fails a row that should have passed.
    // Every refusal gives the same message, whatever the cause.
    void offers()
    {
        QFETCH(QJsonObject, answer);
        QFETCH(bool, accepted);
        try {
            const DowngradeOffer offer = DowngradeOffer::parse(ordered(answer), QStringLiteral("acc-1"), QStringLiteral("USD"));
            QVERIFY(accepted);
            // Only the row with skipped targets sends three, and one of them is kept; the other
            // accepted row sends two and keeps both. A new row with three good targets would need
            // its own expected count.
            QCOMPARE(offer.targets.size(), answer.value("targets").toArray().size() == 3 ? 1 : 2);
            QCOMPARE(offer.targets.first().code, QStringLiteral("basic"));
        } catch (const WalletDataFormatError &error) {
            QVERIFY2(!accepted, qPrintable(error.message()));
            QCOMPARE(error.message(), QStringLiteral("Offre de rétrogradation invalide."));
        }
    }

    void serviceOptions()
    {
        // An id with a slash shows the two forms side by side: the expected account keeps acc/1 as
        // it is, while the path carries acc%2F1, because a bare slash would split the id into two
        // path segments.
        const RequestOptions options = AccountDowngradeService::options(QStringLiteral("acc/1"), QStringLiteral("user-1"));
        QCOMPARE(options.extras.expectedActorId, std::optional<QString>(QStringLiteral("user-1")));
        QCOMPARE(options.extras.expectedBusinessAccount, std::optional<QString>(QStringLiteral("acc/1")));
        QVERIFY(options.extras.suppressOperationOutcome);
        QCOMPARE(AccountDowngradeService::path(QStringLiteral("acc/1")),
                 QStringLiteral("/v1/wallet/accounts/acc%2F1/downgrade-requests"));
    }

    // One live state follows the account as it changes, so each set() checks the reaction to
    // changed() as well as the rule. The panel is for a user's own money account: an
    // organization's account or a card hides it.
    void scope()
    {
        Fixture f;
        QVERIFY(f.started);
        f.tierAccounts.set(account(QStringLiteral("acc-1"), QStringLiteral("divin")));
        AccountDowngradeRequestsState state(f.tierHolders(), f.pinAsk());
        QVERIFY(state.shown());
        QJsonObject organization = account(QStringLiteral("acc-1"), QStringLiteral("gold"));
        organization["holder_type"] = "organization";
        f.tierAccounts.set(organization);
        QVERIFY(!state.shown());
        QJsonObject card = account(QStringLiteral("acc-1"), QStringLiteral("gold"));
        card["product"] = "card";
        f.tierAccounts.set(card);
        QVERIFY(!state.shown());
        // Back to a plain account, to prove that hiding was not final.
        f.tierAccounts.set(account(QStringLiteral("acc-1"), QStringLiteral("gold")));
        QVERIFY(state.shown());
        // Being shown reads nothing; the offer is fetched only once the panel is expanded.
        QVERIFY(f.service().requestsTo("GET", downgradePath).isEmpty());
    }

    // Opened, the offer is read in USD; the request goes with the PIN, its
    // body in order, and the echo shows as the pending request.
    void sendsWithThePin_data()
    {
        QTest::addColumn<QString>("tier");
        QTest::addColumn<QString>("echoedSource");
        QTest::addColumn<QString>("fee");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("gold") << "gold" << "gold" << "2.5000" << true;
        // The service names the source tier of a divin account "premium", and the echo check
        // expects exactly that: the next row, which echoes "divin", is refused.
        QTest::newRow("divin names premium") << "divin" << "premium" << "2.5000" << true;
        QTest::newRow("divin echoed as divin") << "divin" << "divin" << "2.5000" << false;
        // This fee is only in the echo; the offer and the sent request keep 2.5000, so the answer
        // describes another request than the one made.
        QTest::newRow("fee echoed otherwise") << "gold" << "gold" << "2.5001" << false;
        QTest::newRow("no fee") << "gold" << "gold" << "0.0000" << true;
    }
    void sendsWithThePin()
    {
        QFETCH(QString, tier);
        QFETCH(QString, echoedSource);
        QFETCH(QString, fee);
        QFETCH(bool, accepted);
        Fixture f;
        QVERIFY(f.started);
        f.tierAccounts.set(account(QStringLiteral("acc-1"), tier));
        // Only the row with 2.5001 shows one fee and echoes another: the offer then says 2.5000.
        // In the other rows both are the same text.
        const QString shownFee = fee == u"2.5001" ? QStringLiteral("2.5000") : fee;
        f.service().on("GET", downgradePath, FakeResponse::json(downgradeOffer(QStringLiteral("USD"), shownFee)));
        f.service().on("POST", downgradePath,
                       FakeResponse::json({{"success", true},
                                           {"request", downgradeRequest(QStringLiteral("pending"), echoedSource,
                                                                        QStringLiteral("basic"), fee)}}));
        AccountDowngradeRequestsState state(f.tierHolders(), f.pinAsk());
        state.setExpanded(true);
        // Waits for the offer and for the end of loading, as a target can only be chosen from an
        // offer that has been read.
        QTRY_VERIFY(state.offer().has_value() && !state.loading());
        QCOMPARE(f.service().requestsTo("GET", downgradePath).first().query().queryItemValue("currency"), QStringLiteral("USD"));
        // An offer without a chosen target cannot be sent; choosing one is what turns the send on.
        QVERIFY(!state.view().value("canSend").toBool());
        state.selectTarget(QStringLiteral("basic"));
        QVERIFY(state.view().value("canSend").toBool());
        // The text 500.0000 from the offer is displayed with two decimals and a comma.
        QCOMPARE(state.view().value("ceilingLine").toString(), QStringLiteral("Plafond du niveau souhaité · 500,00 USD"));
        state.send();
        QTRY_VERIFY(!state.submitting() && !state.loading());

        QCOMPARE(f.pin.title, QStringLiteral("Autoriser la demande"));
        // The PIN prompt has to tell what the user agrees to: a zero fee gives its own sentence,
        // otherwise the amount comes with the condition under which it is debited.
        QCOMPARE(f.pin.subtitle,
                 shownFee == u"0.0000"
                     ? QStringLiteral("Basic · Sans frais de rétrogradation.")
                     : QStringLiteral("Basic · 2,50 USD. Les frais seront débités uniquement si l’administration applique la rétrogradation."));
        const QList<RecordedRequest> posts = f.service().requestsTo("POST", downgradePath);
        QCOMPARE(posts.size(), 1);
        // The order of the keys is part of the check, which is why the raw body is read instead of
        // the parsed object.
        QCOMPARE(downgradeKeysOf(posts.first().body), (QStringList{"to_tier_code", "currency", "fee_amount", "transaction_pin"}));
        // The fee goes back exactly as the offer wrote it, 2.5000, not in the displayed form 2,50.
        QCOMPARE(posts.first().json().value("fee_amount").toString(), shownFee);
        QCOMPARE(posts.first().json().value("transaction_pin").toString(), QStringLiteral("9173"));
        if (accepted) {
            QCOMPARE(state.view().value("requestStatus").toString(),
                     QStringLiteral("Demande vers Basic transmise. Décision de l’administration en attente."));
            // A pending request takes the place of the offer. The echo alone is enough to show it,
            // so the only read is the one made on opening.
            QVERIFY(!state.view().value("offerShown").toBool());
            QCOMPARE(f.service().requestsTo("GET", downgradePath).size(), 1);
        } else {
            // When the echo does not match, the state claims neither success nor failure: it asks
            // the user to check, and reads the offer a second time.
            QCOMPARE(state.message(), std::optional<QString>(AccountDowngradeRequestsState::checkStatusText));
            QCOMPARE(f.service().requestsTo("GET", downgradePath).size(), 2);
        }
    }

    // A refused send re-reads the offer first, the send staying off until
    // that read ends; the message survives the re-read unless it finds a
    // pending request.
    void refusalsReadAgain_data()
    {
        // The message follows the error code, not the status: 409 stands in several rows with
        // different texts, and an unknown code gets the general request to check.
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("pendingAfter");
        QTest::newRow("pin") << 403 << "transaction_pin_invalid" << "Le PIN est incorrect. Réessayez." << false;
        QTest::newRow("locked") << 403 << "transaction_pin_locked"
                                << "Le PIN est temporairement verrouillé. Réessayez plus tard." << false;
        QTest::newRow("fee") << 409 << "downgrade_fee_changed" << "Le tarif a changé. Vérifiez le montant actualisé." << false;
        QTest::newRow("six months") << 409 << "downgrade_six_months"
                                    << "Le niveau actuel doit être utilisé pendant six mois." << false;
        QTest::newRow("other") << 500 << "boom" << "Vérifiez le statut de la demande avant de réessayer." << false;
        // Here the second read finds a pending request, which tells the user where things stand,
        // so the message is expected to be gone.
        QTest::newRow("pending found") << 409 << "downgrade_pending" << "" << true;
    }
    void refusalsReadAgain()
    {
        QFETCH(int, status);
        QFETCH(QString, code);
        QFETCH(QString, message);
        QFETCH(bool, pendingAfter);
        Fixture f;
        QVERIFY(f.started);
        f.tierAccounts.set(account(QStringLiteral("acc-1"), QStringLiteral("gold")));
        // Counts the reads as they reach the service: the first belongs to the opening, the second
        // to the refused send.
        int reads = 0;
        f.service().on("GET", downgradePath, [&reads, pendingAfter](const RecordedRequest &) {
            ++reads;
            // The first read never holds a request, since a pending one would hide the offer and
            // leave nothing to send. Only the second read can hold it, in the row that asks for
            // it.
            FakeResponse answer = FakeResponse::json(
                downgradeOffer(QStringLiteral("USD"), QStringLiteral("2.5000"),
                               reads > 1 && pendingAfter ? QJsonValue(downgradeRequest(QStringLiteral("pending")))
                                                         : QJsonValue(QJsonValue::Null)));
            // Holds the second answer back for 300 ms, so the test can look at the state while the
            // re-read is still running. Without the delay the checks on submitting and canSend
            // could come too late.
            answer.delayMs = reads > 1 ? 300 : 0;
            return answer;
        });
        f.service().on("POST", downgradePath, FakeResponse::json(status, refused(status, code)));
        AccountDowngradeRequestsState state(f.tierHolders(), f.pinAsk());
        state.setExpanded(true);
        QTRY_VERIFY(state.offer().has_value() && !state.loading());
        state.selectTarget(QStringLiteral("silver"));
        state.send();
        // The count moves when the request arrives, before its delayed answer, so from here on the
        // state is in the middle of the re-read.
        QTRY_VERIFY(reads == 2);
        QVERIFY(state.submitting());
        QVERIFY(!state.view().value("canSend").toBool());
        QTRY_VERIFY(!state.submitting() && !state.loading());
        // No message and an empty one count as the same here, which is what the row with a pending
        // request expects.
        QCOMPARE(state.message().value_or(QString()), message);
        // The re-read must not lead to a second send: one tap, one request.
        QCOMPARE(f.service().requestsTo("POST", downgradePath).size(), 1);
    }

    // A request whose answer proves nothing is not told done: the offer is
    // read again (which settles the account's hold) and the message asks
    // to check the request.
    void answersThatProveNothing_data()
    {
        // The rows cover an answer without any field, one whose request is valid but whose success
        // is a text, a page of HTML with status 200, and a 502. A status of 200 alone is therefore
        // never taken as proof.
        QTest::addColumn<FakeResponse>("answer");
        QTest::newRow("empty object") << FakeResponse::json(QJsonObject{});
        QTest::newRow("success as text")
            << FakeResponse::json({{"success", "false"}, {"request", downgradeRequest(QStringLiteral("pending"))}});
        QTest::newRow("html") << FakeResponse::raw(200, "<html>ok</html>", "text/html");
        QTest::newRow("bad gateway") << FakeResponse::raw(502, "<html>Bad gateway</html>", "text/html");
    }
    void answersThatProveNothing()
    {
        QFETCH(FakeResponse, answer);
        Fixture f;
        QVERIFY(f.started);
        f.tierAccounts.set(account(QStringLiteral("acc-1"), QStringLiteral("gold")));
        f.service().on("GET", downgradePath, FakeResponse::json(downgradeOffer(QStringLiteral("USD"), QStringLiteral("2.5000"))));
        f.service().on("POST", downgradePath, answer);
        AccountDowngradeRequestsState state(f.tierHolders(), f.pinAsk());
        state.setExpanded(true);
        QTRY_VERIFY(state.offer().has_value() && !state.loading());
        state.selectTarget(QStringLiteral("silver"));
        state.send();
        QTRY_VERIFY(!state.submitting() && !state.loading());
        QCOMPARE(state.message(), std::optional<QString>(AccountDowngradeRequestsState::checkStatusText));
        // Nothing is told about a request, not even in the row where the answer carries a
        // well-formed pending one.
        QVERIFY(state.view().value("requestStatus").toString().isEmpty());
        // One read on opening and one after the unclear answer.
        QCOMPARE(f.service().requestsTo("GET", downgradePath).size(), 2);
        // While the outcome is unknown the account is held as unsettled; the completed re-read
        // must release it, or the hold would outlast the check that answers it.
        QVERIFY(!UnsettledItems::of(f.session.client).holds(AccountDowngradeService::item(QStringLiteral("acc-1"))));
    }

    // The service answers 200, but the fee 12.5 lacks its four decimals, so the whole offer is
    // refused. The state keeps no partial offer, shows its own failure text and offers a refresh.
    void readFailure()
    {
        Fixture f;
        QVERIFY(f.started);
        f.service().on("GET", downgradePath, FakeResponse::json(downgradeOffer(QStringLiteral("USD"), QStringLiteral("12.5"))));
        AccountDowngradeRequestsState state(f.tierHolders(), f.pinAsk());
        state.setExpanded(true);
        QTRY_VERIFY(!state.loading() && state.message().has_value());
        QCOMPARE(*state.message(), AccountDowngradeRequestsState::readFailureText);
        QVERIFY(!state.offer());
        QVERIFY(state.view().value("showRefresh").toBool());
    }

    // An applied request reloads the accounts; the account's new tier then
    // resets the open panel, which reads again.
    void appliedResetsOnTheNewTier()
    {
        Fixture f;
        QVERIFY(f.started);
        f.tierAccounts.set(account(QStringLiteral("acc-1"), QStringLiteral("gold")));
        // Every read answers with the same applied request, so the reset further down can only
        // come from the account's new tier.
        f.service().on("GET", downgradePath,
                       FakeResponse::json(downgradeOffer(QStringLiteral("USD"), QStringLiteral("2.5000"),
                                                         downgradeRequest(QStringLiteral("applied")))));
        AccountDowngradeRequestsState state(f.tierHolders(), f.pinAsk());
        state.setExpanded(true);
        QTRY_VERIFY(!state.loading() && state.offer().has_value());
        // Reading an applied request reloads the accounts once. The fake only counts the call, so
        // the account stays gold until the test changes it.
        QCOMPARE(f.tierAccounts.refreshes, 1);
        QCOMPARE(state.view().value("requestStatus").toString(), QStringLiteral("Rétrogradation vers Basic appliquée."));
        QCOMPARE(state.view().value("requestReference").toString(), QStringLiteral("Référence · UNI-20260301-ABC123"));
        QJsonObject basic = account(QStringLiteral("acc-1"), QStringLiteral("basic"));
        // Written directly instead of through set(), which would also raise the version. The state
        // must therefore notice the tier itself: gold becomes basic while the id and the version
        // stay the same.
        f.tierAccounts.active = basic; // the same context, only the tier moved
        Q_EMIT f.tierAccounts.changed();
        // Checked without waiting, because the listener has already run inside the emit; the new
        // read ends later, in the event loop.
        QVERIFY(!state.offer().has_value());
        // The reset drops the data but leaves the panel open, and that is why a second read
        // follows.
        QVERIFY(state.view().value("expanded").toBool());
        QTRY_VERIFY(f.service().requestsTo("GET", downgradePath).size() == 2);
    }

    // Premium offers: shown only for the holder's own diamond account.
    void premiumScope()
    {
        // Each condition is broken in turn: a gold account, then a diamond account of another
        // user, then the right account while the page is inactive. Being active is not enough to
        // read, so no request may have gone out before the third account is set.
        Fixture f;
        QVERIFY(f.started);
        f.service().on("GET", premiumPath, FakeResponse::json(premiumOffers()));
        f.tierAccounts.set(account(QStringLiteral("acc-1"), QStringLiteral("gold")));
        PremiumAccountOffersState state(f.tierHolders());
        state.setActive(true);
        QVERIFY(!state.shown());
        QJsonObject other = account(QStringLiteral("acc-1"), QStringLiteral("diamond"), QStringLiteral("user-2"));
        f.tierAccounts.set(other);
        QVERIFY(!state.shown());
        QVERIFY(f.service().requestsTo("GET", premiumPath).isEmpty());
        f.tierAccounts.set(account(QStringLiteral("acc-1"), QStringLiteral("diamond")));
        QVERIFY(state.shown());
        QTRY_VERIFY(!state.loading());
        QCOMPARE(state.offers().size(), 2); // the nameless elite is left out
        // Leaving the page hides the offers even though the account still qualifies.
        state.setActive(false);
        QVERIFY(!state.shown());
    }

    // Each row gives the typed reason, the service's answer, whether a request may leave at all,
    // and the two texts expected afterwards. For the refused reasons the answer is an empty object
    // that is never asked for.
    void premiumRequests_data()
    {
        QTest::addColumn<QString>("reason");
        QTest::addColumn<QJsonObject>("answer");
        QTest::addColumn<bool>("sent");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("status");
        const QJsonObject pending{{"account_id", "acc-1"}, {"status", "pending"}, {"to_tier_code", "prestige"},
                                  {"target_name", "Prestige"}};
        // The same valid request, but for divin when prestige was asked: it must be treated as
        // unclear, not as the user's own.
        QJsonObject otherTier = pending;
        otherTier["to_tier_code"] = "divin";
        // The reason is optional: an empty one is sent, and the pending request that comes back
        // gives the status line.
        QTest::newRow("empty reason") << "" << QJsonObject{{"success", true}, {"request", pending}} << true << ""
                                      << "Prestige · Demande transmise à l’équipe Zorvane";
        // Chevrons and line breaks are refused before anything is sent, with a message about the
        // reason itself.
        QTest::newRow("chevron") << "a<b" << QJsonObject{} << false << "Saisissez un motif sur une ligne, sans chevrons."
                                 << "";
        QTest::newRow("line break") << "a\nb" << QJsonObject{} << false
                                    << "Saisissez un motif sur une ligne, sans chevrons." << "";
        QTest::newRow("another tier echoed") << "Pour voyager" << QJsonObject{{"success", true}, {"request", otherTier}}
                                             << true << "Vérifiez le statut de la demande avant de réessayer." << "";
        // Answers that prove nothing are results to check, never done.
        QTest::newRow("empty answer") << "Pour voyager" << QJsonObject{} << true
                                      << "Vérifiez le statut de la demande avant de réessayer." << "";
        QTest::newRow("success as text") << "Pour voyager" << QJsonObject{{"success", "false"}, {"request", pending}} << true
                                         << "Vérifiez le statut de la demande avant de réessayer." << "";
    }
    void premiumRequests()
    {
        QFETCH(QString, reason);
        QFETCH(QJsonObject, answer);
        QFETCH(bool, sent);
        QFETCH(QString, message);
        QFETCH(QString, status);
        Fixture f;
        QVERIFY(f.started);
        f.tierAccounts.set(account(QStringLiteral("acc-1"), QStringLiteral("diamond")));
        f.service().on("GET", premiumPath, FakeResponse::json(premiumOffers()));
        f.service().on("POST", premiumPath, FakeResponse::json(answer));
        PremiumAccountOffersState state(f.tierHolders());
        state.setActive(true);
        QTRY_VERIFY(!state.loading());
        // The spy must exist before the call, since the signal is emitted during it.
        // requestActivation() sends nothing: it asks for a reason, with the offer's name as second
        // argument, and sendRequest() then brings the reason back.
        QSignalSpy asked(&state, &PremiumAccountOffersState::askReason);
        state.requestActivation(QStringLiteral("prestige"));
        QCOMPARE(asked.size(), 1);
        QCOMPARE(asked.first().at(1).toString(), QStringLiteral("Prestige"));
        state.sendRequest(QStringLiteral("prestige"), reason);
        // For a refused reason this holds at once, as nothing was sent.
        QTRY_VERIFY(!state.submitting());
        const QList<RecordedRequest> posts = f.service().requestsTo("POST", premiumPath);
        QCOMPARE(posts.size(), sent ? 1 : 0);
        if (sent) {
            // The motivation key is there even when the reason is empty, and it comes after the
            // tier.
            QCOMPARE(downgradeKeysOf(posts.first().body), (QStringList{"to_tier_code", "motivation"}));
            QCOMPARE(posts.first().json().value("motivation").toString(), reason.trimmed());
        }
        QCOMPARE(state.view().value("message").toString(), message);
        QCOMPARE(state.view().value("statusLine").toString(), status);
        // With one request pending no offer can be asked for, so every button is off, not just the
        // one for the requested tier.
        if (!status.isEmpty()) {
            for (const QVariant &row : state.view().value("offers").toList())
                QVERIFY(!row.toMap().value("buttonEnabled").toBool());
        }
        // An unclear answer leads to a second read of the offers. A reason refused on the spot
        // also leaves a message but never reached the service, so it is excluded here.
        if (!message.isEmpty() && sent)
            QCOMPARE(f.service().requestsTo("GET", premiumPath).size(), 2);
    }

    // This refusal says that the service no longer sees a diamond account, although the local one
    // is. The state therefore reloads the accounts once, besides marking the read as failed, and
    // must not stay in loading.
    void premiumDiamondRequired()
    {
        Fixture f;
        QVERIFY(f.started);
        f.tierAccounts.set(account(QStringLiteral("acc-1"), QStringLiteral("diamond")));
        f.service().on("GET", premiumPath, FakeResponse::json(409, refused(409, QStringLiteral("premium_diamond_required"))));
        PremiumAccountOffersState state(f.tierHolders());
        state.setActive(true);
        QTRY_VERIFY(state.failed());
        QCOMPARE(f.tierAccounts.refreshes, 1);
        QVERIFY(!state.loading());
    }
};

QTEST_MAIN(TestAccountDowngrade)
#include "tst_account_downgrade.moc"
