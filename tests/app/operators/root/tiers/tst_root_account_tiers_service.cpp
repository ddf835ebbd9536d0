// The root's tier service over loopback: what each call sends (the expected
// actor is checked before sending), which answers it refuses as a whole and
// with which text, and the decisions' PIN and note rules.

#include "app/foundation/shell/session_holder_fixture.h"
#include "client/wallet/money_fault_rows.h"

#include "client/core/identifiers.h"
#include "client/core/wallet_exception.h"
#include "client/outcomes/unsettled_items.h"
#include "operators/root/workspace/root_account_tiers_service.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

namespace {

// The actor that the calls must name, which is also the user signed in over loopback.
const QString rootId = QStringLiteral("root-1");
// The same id as in premiumRow(); the mapped approval_id and the decision path are compared with
// it, so the two must change together.
const QString requestId = QStringLiteral("7c1f2a90-1111-4a00-8000-000000000001");
// The general text, expected wherever an answer is refused without a more precise message.
const QString fallbackText = QStringLiteral("Le service n’a pas répondu. Vérifiez la connexion puis réessayez.");

// A fixture that does not parse stops the run. Otherwise a typing mistake in a row would pass for
// a refusal by the reader, and the test would succeed for the wrong reason.
OrderedJson parsed(const QByteArray &text)
{
    const std::optional<OrderedJson> value = OrderedJson::parse(text);
    if (!value)
        qFatal("bad fixture %s", text.constData());
    return *value;
}

// The fake service takes a QJsonObject, while the readers take OrderedJson; this is the conversion
// for the first. Text that does not parse gives an empty object.
QJsonObject object(const QByteArray &text)
{
    return QJsonDocument::fromJson(text).object();
}

// The text the screens would show for what a call threw.
template <typename T>
QString failureOf(QCoro::Task<T> task)
{
    // runTask waits for the coroutine to end and lets its exception through, so a fault before
    // sending and one found in the answer arrive here alike.
    try {
        runTask(std::move(task));
    } catch (...) {
        // Any type of exception is caught, and is turned into text inside the handler because
        // std::current_exception() holds it only there.
        return RootAccountTiersService::failure(std::current_exception());
    }
    // A visible marker rather than an empty string, so that a call which wrongly succeeds is plain
    // to see in the comparison's output.
    return QStringLiteral("<no failure>");
}

// The counterpart of failureOf() for the static readers, which throw directly and need neither a
// session nor an event loop.
QString readFailure(const std::function<void()> &read)
{
    try {
        read();
    } catch (...) {
        return RootAccountTiersService::failure(std::current_exception());
    }
    return QStringLiteral("<accepted>");
}

// The smallest account the reader accepts: id, number and tier code.
const QByteArray accountRow = R"({"account_id":"a1","zorvane_account_number":"123456789012345","tier_code":"gold"})";
const QByteArray tierRows = R"([{"tier_code":"gold","tier_name":"Gold"},{"tier_code":"diamond","tier_name":"Diamant"}])";

// The defaults make a row that is accepted; each argument spoils or changes one field. The spaces
// around the motivation are there for the trimming check in premiumPages().
QByteArray premiumRow(const QByteArray &from = "diamond", const QByteArray &to = "prestige",
                      const QByteArray &at = "2026-12-10T09:00:00Z")
{
    return R"({"request_id":"7c1f2a90-1111-4a00-8000-000000000001","account_id":"7c1f2a90-2222-4a00-8000-000000000002",
        "requester_id":"7c1f2a90-3333-4a00-8000-000000000003","account_number":"123456789012345","from_tier_code":")"
        + from + R"(","to_tier_code":")" + to + R"(","status":"pending","requested_at":")" + at
        + R"(","requester_name":"Bintou","account_label":"Compte principal","motivation":"  Voyages  "})";
}

// Accepted with its defaults. The fee, currency, time and id can be replaced one at a time, so
// that a refused row has a single known fault.
QByteArray migrationRow(const QByteArray &fee = "15.0000", const QByteArray &currency = "USD",
                        const QByteArray &at = "2026-12-10T23:30:00Z", const QByteArray &id = "op-1")
{
    return R"({"operation_id":")" + id + R"(","reference":"ZV-1","from_tier_code":"silver","to_tier_code":"gold",
        "currency":")" + currency + R"(","fee_amount":")" + fee + R"(","completed_at":")" + at + R"("})";
}

} // namespace

// The first tests give answers straight to the static readers and check what is refused;
// callsOverLoopback() and premiumDecisionMoneyFaults() go through HTTP and check what is sent,
// what is held back and which key is used.
class TestRootAccountTiersService : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // An empty expected text means that the answer is accepted. The other rows each have one fault
    // in an otherwise well formed page.
    void accountPages_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QString>("expected");
        const QByteArray page = R"(,"total":3,"offset":0,"limit":2,"has_more":true})";
        // Three accounts for a limit of 2: an account page is not refused for this, and all three
        // rows are kept.
        QTest::newRow("accepted, more rows than the limit")
            << (R"({"success":true,"accounts":[)" + accountRow + R"(,{"account_id":"a2","zorvane_account_number":"2","tier_code":"basic"},
                {"account_id":"a3","zorvane_account_number":"3","tier_code":"basic"}],"tiers":)" + tierRows + page)
            << QString();
        // The reader is asked for offset 0, so a page that says 30 answers another request.
        QTest::newRow("offset differs") << (R"({"success":true,"accounts":[)" + accountRow + R"(],"tiers":[],"total":1,"offset":30,"limit":30,"has_more":false})") << fallbackText;
        QTest::newRow("limit 0") << (R"({"success":true,"accounts":[)" + accountRow + R"(],"tiers":[],"total":1,"offset":0,"limit":0,"has_more":false})") << fallbackText;
        // The total is 2 for two rows, which leaves the repeated id as the only fault.
        QTest::newRow("repeated id") << (R"({"success":true,"accounts":[)" + accountRow + "," + accountRow + R"(],"tiers":[],"total":2,"offset":0,"limit":30,"has_more":false})") << fallbackText;
        // One row but a total of 0: a total may exceed the rows of a page, never fall below them.
        QTest::newRow("total below rows") << (R"({"success":true,"accounts":[)" + accountRow + R"(],"tiers":[],"total":0,"offset":0,"limit":30,"has_more":false})") << fallbackText;
        QTest::newRow("account without tier") << QByteArray(R"({"success":true,"accounts":[{"account_id":"a1","zorvane_account_number":"1"}],"tiers":[],"total":1,"offset":0,"limit":30,"has_more":false})") << fallbackText;
        // A fault in the catalogue has a message of its own, different from that of a fault in the
        // accounts.
        QTest::newRow("tier without name") << (R"({"success":true,"accounts":[)" + accountRow + R"(],"tiers":[{"tier_code":"gold"}],"total":1,"offset":0,"limit":30,"has_more":false})") << QStringLiteral("Le catalogue des niveaux n’a pas été confirmé.");
        // No accounts here, so the refusal can only come from the catalogue.
        QTest::newRow("tier code repeated") << QByteArray(R"({"success":true,"accounts":[],"tiers":[{"tier_code":"gold","tier_name":"A"},{"tier_code":"gold","tier_name":"B"}],"total":0,"offset":0,"limit":30,"has_more":false})") << QStringLiteral("Le catalogue des niveaux n’a pas été confirmé.");
        // "success": true is not enough; an error beside it makes the answer contradictory and it
        // is refused.
        QTest::newRow("success with an error") << QByteArray(R"({"success":true,"error":"x","accounts":[],"tiers":[],"total":0,"offset":0,"limit":30,"has_more":false})") << QStringLiteral("La réponse du serveur n’est pas confirmée.");
        // A number written as text is not converted, even when it reads as a valid one.
        QTest::newRow("total as text") << QByteArray(R"({"success":true,"accounts":[],"tiers":[],"total":"0","offset":0,"limit":30,"has_more":false})") << fallbackText;
    }

    // The account pages: refused as a whole with the text the operator reads.
    void accountPages()
    {
        QFETCH(QByteArray, answer);
        QFETCH(QString, expected);
        RootTierAccountPage page;
        // The 0 is the offset the caller asked for. The page is assigned only if the reader
        // returns, so its fields are looked at in the accepted case alone.
        const QString failure = readFailure([&] { page = RootAccountTiersService::readAccountPage(parsed(answer), 0); });
        if (expected.isEmpty()) {
            QCOMPARE(failure, QStringLiteral("<accepted>"));
            QCOMPARE(page.accounts.size(), 3);
            QCOMPARE(page.tiers.size(), 2);
            // The limit is kept as the service gave it, 2, and not replaced by the number of rows,
            // 3.
            QCOMPARE(page.limit, 2);
            QVERIFY(page.hasMore);
        } else {
            QCOMPARE(failure, expected);
        }
    }

    // Two texts are expected: one when a request itself is faulty, the other when the requests are
    // readable but the paging or the list as a whole is not.
    void premiumPages_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QString>("expected");
        const QString incomplete = QStringLiteral("Une demande de niveau est incomplète.");
        const QString list = QStringLiteral("La liste des demandes n’a pas été confirmée.");
        // The default paging fits exactly one row; the cases about the list pass their own.
        const auto page = [](const QByteArray &rows, const QByteArray &paging = R"("total":1,"offset":0,"limit":30,"has_more":false)") {
            return R"({"success":true,"requests":[)" + rows + "]," + paging + "}";
        };
        QTest::newRow("accepted") << page(premiumRow()) << QString();
        QTest::newRow("from gold") << page(premiumRow("gold")) << incomplete;
        // Diamond to diamond changes nothing, so it is no request at all.
        QTest::newRow("to the same tier") << page(premiumRow("diamond", "diamond")) << incomplete;
        // The time is checked while the page is read, so a word such as "hier" never reaches the
        // screen.
        QTest::newRow("time not a time") << page(premiumRow("diamond", "prestige", "hier")) << incomplete;
        QTest::newRow("more rows than the limit") << page(premiumRow() + "," + premiumRow("diamond", "elite"), R"("total":2,"offset":0,"limit":1,"has_more":true)") << list;
        QTest::newRow("total below rows") << page(premiumRow(), R"("total":0,"offset":0,"limit":30,"has_more":false)") << list;
        // The total of 2 matches the two rows, so it is the same request id twice that is refused.
        QTest::newRow("repeated request") << page(premiumRow() + "," + premiumRow(), R"("total":2,"offset":0,"limit":30,"has_more":false)") << list;
        QTest::newRow("offset differs") << page(premiumRow(), R"("total":1,"offset":30,"limit":30,"has_more":false)") << list;
    }

    // Holder requests: only from diamond, to another tier, well paged; an
    // accepted row reads as an approval record of its own kind.
    void premiumPages()
    {
        QFETCH(QByteArray, answer);
        QFETCH(QString, expected);
        RootPremiumTierRequestPage page;
        // As for the accounts, the reader is told that offset 0 was requested.
        const QString failure = readFailure([&] { page = RootAccountTiersService::readPremiumPage(parsed(answer), 0); });
        if (!expected.isEmpty()) {
            QCOMPARE(failure, expected);
            return;
        }
        QCOMPARE(failure, QStringLiteral("<accepted>"));
        QCOMPARE(page.requests.size(), 1);
        // The reader rewrites the service's row into the shape of an administrative approval:
        // request_id becomes approval_id and account_id becomes entity_id. The action key is what
        // still tells the two kinds apart, and therefore which decision call applies.
        const OrderedJson record = page.requests.first();
        QCOMPARE(record.value(u"action_key").toString(), QStringLiteral("client_premium_tier_request"));
        QCOMPARE(record.value(u"approval_id").toString(), requestId);
        QCOMPARE(record.value(u"entity_id").toString(), QStringLiteral("7c1f2a90-2222-4a00-8000-000000000002"));
        const OrderedJson payload = record.value(u"payload_parsed");
        // The account id stands in two places of the record, and they must agree.
        QCOMPARE(payload.value(u"id"), record.value(u"entity_id"));
        // from_tier_code and to_tier_code end up under "before" and "changes", the same places as
        // in an administrative request.
        QCOMPARE(payload.value(u"before").value(u"tier_code").toString(), QStringLiteral("diamond"));
        QCOMPARE(payload.value(u"changes").value(u"tier_code").toString(), QStringLiteral("prestige"));
        // "  Voyages  " loses its outer spaces on the way to the reason.
        QCOMPARE(payload.value(u"reason").toString(), QStringLiteral("Voyages"));
    }

    void migrationPages_data()
    {
        QTest::addColumn<QByteArray>("rows");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("exact fee") << migrationRow() << true;
        // Another zone than UTC is accepted as long as it is stated: 23:30 at +01:00 is 22:30 UTC.
        // The fee needs no decimals.
        QTest::newRow("CDF with zone offset") << migrationRow("35000", "CDF", "2026-12-10T23:30:00+01:00") << true;
        // A migration in this report was paid for, so a fee of zero contradicts it.
        QTest::newRow("zero fee") << migrationRow("0.0000") << false;
        // Four decimals pass, as in "15.0000"; a fifth is refused rather than rounded.
        QTest::newRow("five decimals") << migrationRow("15.00001") << false;
        QTest::newRow("EUR") << migrationRow("15.00", "EUR") << false;
        // Without a zone the text does not name one instant, so it cannot be placed in time.
        QTest::newRow("time without zone") << migrationRow("15.00", "USD", "2026-12-10T23:30:00") << false;
        QTest::newRow("repeated operation") << (migrationRow() + "," + migrationRow()) << false;
    }

    // The paid migrations: exact non-zero fees in USD or CDF, UTC instants,
    // one row per operation; any fault refuses the whole report.
    void migrationPages()
    {
        QFETCH(QByteArray, rows);
        QFETCH(bool, accepted);
        // The total stays 2 so that it also covers the row with two operations; that row then
        // fails for its repeated id and not for its total.
        const QByteArray answer = R"({"success":true,"migrations":[)" + rows + R"(],"total":2,"offset":0,"limit":30,"has_more":false})";
        // The returned page is dropped, since only the refusal counts here.
        const QString failure = readFailure([&] { RootAccountTiersService::readMigrationPage(parsed(answer), 0); });
        QCOMPARE(failure, accepted ? QStringLiteral("<accepted>") : QStringLiteral("Le rapport des migrations n’a pas été confirmé."));
    }

    // The rows go through the combinations of the hold flag, the id and "changed". Only two are
    // consistent: held with a real id, or unchanged without one.
    void proposals_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QString>("approvalId"); // "-" for unchanged, "!" for refused
        QTest::newRow("held") << QByteArray(R"({"success":true,"requires_second_approval":true,"approval_id":"ap-9"})") << QStringLiteral("ap-9");
        QTest::newRow("unchanged") << QByteArray(R"({"success":true,"changed":false,"approval_id":null})") << QStringLiteral("-");
        // If nothing was changed there is nothing to approve, so an id contradicts the answer.
        QTest::newRow("unchanged with an id") << QByteArray(R"({"success":true,"changed":false,"approval_id":"ap-9"})") << QStringLiteral("!");
        // An id made of spaces counts as missing; without it the proposal could not be followed
        // up.
        QTest::newRow("held without id") << QByteArray(R"({"success":true,"requires_second_approval":true,"approval_id":" "})") << QStringLiteral("!");
        QTest::newRow("held and changed") << QByteArray(R"({"success":true,"requires_second_approval":true,"approval_id":"ap-9","changed":true})") << QStringLiteral("!");
        // A tier change must wait for another root, so an answer that says it was applied directly
        // is not taken as a confirmation.
        QTest::newRow("applied at once") << QByteArray(R"({"success":true,"changed":true})") << QStringLiteral("!");
    }

    // A proposal is either held for a second root or found unnecessary,
    // never taken as applied.
    void proposals()
    {
        QFETCH(QByteArray, answer);
        QFETCH(QString, approvalId);
        RootTierProposal proposal;
        const QString failure = readFailure([&] { proposal = RootAccountTiersService::readProposal(parsed(answer)); });
        // Whatever the contradiction, the text is the same, and it claims neither success nor
        // failure of the proposal.
        if (approvalId == u"!") {
            QCOMPARE(failure, QStringLiteral("La proposition n’a pas été confirmée."));
        } else if (approvalId == u"-") {
            QVERIFY(proposal.unchanged);
            QVERIFY(!proposal.approvalId);
        } else {
            // value_or turns a missing id into an empty string, which differs from "ap-9" and
            // fails the comparison instead of reading an empty optional.
            QCOMPARE(proposal.approvalId.value_or(QString()), approvalId);
            QVERIFY(!proposal.unchanged);
        }
    }

    // Over loopback: what is sent, the expected actor guard, the decisions'
    // PIN and note rules and the answers that do not confirm them.
    void callsOverLoopback()
    {
        // One session serves the whole test, and its steps build on each other: the fake service
        // keeps its routes and requests, so counts are compared with a number taken just before
        // and last() must be read before the next call.
        SessionHolderFixture session;
        QVERIFY(session.start());
        QVERIFY(session.signInAs(rootId, QStringLiteral("root")));
        RootAccountTiersService service(session.client);
        session.service.on("GET", "/v1/root/account-tiers",
                           FakeResponse::json(object(R"({"success":true,"accounts":[)" + accountRow + R"(],"tiers":)" + tierRows
                                                     + R"(,"total":1,"offset":0,"limit":30,"has_more":false})")));
        // The search text is given with spaces around it and must leave as "amani"; the offset and
        // limit follow.
        const RootTierAccountPage page = runTask(service.accounts(rootId, QStringLiteral("  amani "), 0, 30));
        QCOMPARE(page.accounts.size(), 1);
        const QUrlQuery sent = session.service.last()->query();
        QCOMPARE(sent.queryItemValue(QStringLiteral("search")), QStringLiteral("amani"));
        QCOMPARE(sent.queryItemValue(QStringLiteral("limit")), QStringLiteral("30"));

        // Another signed-in user: nothing leaves, and the text says why.
        const qsizetype before = session.service.requests().size();
        // The session belongs to root-1 while the call names root-2, as happens when a page
        // outlives a change of user.
        QCOMPARE(failureOf(service.accounts(QStringLiteral("root-2"), QString(), 0, 30)),
                 QStringLiteral("La session Root a changé avant l’envoi."));
        // The text alone would not prove that the request stayed here; the unchanged count does.
        QCOMPARE(session.service.requests().size(), before);

        // The service's own refusal is shown as it wrote it.
        session.service.on("GET", "/v1/root/account-tiers/migrations",
                           FakeResponse::json(403, object(R"({"success":false,"error":"Réservé aux Root."})")));
        QCOMPARE(failureOf(service.migrations(rootId, 0)), QStringLiteral("Réservé aux Root."));

        // Pending administrative requests: only tier changes still pending.
        session.service.on("GET", "/v1/root/sensitive-approvals",
                           FakeResponse::json(object(R"({"success":true,"approvals":[{"approval_id":"ap-1","status":"approved",
                               "action_key":"financial_account_tier_change"}]})")));
        // One row with another status refuses the whole answer. It is not filtered out, which
        // would show an incomplete list as if it were complete.
        QCOMPARE(failureOf(service.pending(rootId)), fallbackText);
        // The filter is part of the request too, so the check on the answer comes on top of it.
        QCOMPARE(session.service.last()->query().queryItemValue(QStringLiteral("action_key")),
                 QStringLiteral("financial_account_tier_change"));

        // decide: approve needs four digits, reject sends none; notes always.
        const qsizetype beforeDecide = session.service.requests().size();
        // Three digits: refused before sending, as the count below confirms.
        QCOMPARE(failureOf(service.decide(rootId, QStringLiteral("approve"), QStringLiteral("ap-1"), QString(), QStringLiteral("123"))),
                 QStringLiteral("Votre PIN à 4 chiffres est requis."));
        QCOMPARE(session.service.requests().size(), beforeDecide);
        session.service.enqueue("POST", "/v1/root/sensitive-approvals/decide",
                                FakeResponse::json(object(R"({"success":true,"approval_id":"ap-1","approval_status":"rejected"})")));
        // nullopt stands for no PIN, which is allowed for a rejection here.
        QCOMPARE(runTask(service.decide(rootId, QStringLiteral("reject"), QStringLiteral("ap-1"), QString(), std::nullopt)).status,
                 QStringLiteral("rejected"));
        QJsonObject body = session.service.last()->json();
        QVERIFY(!body.contains(QLatin1String("transaction_pin")));
        QCOMPARE(body.value(QLatin1String("notes")).toString(), QString());
        // value() also gives an empty string for a key that is absent, so the line above cannot
        // show that the empty notes were sent; this one does.
        QVERIFY(body.contains(QLatin1String("notes")));
        // The opposite status is not a confirmation.
        session.service.enqueue("POST", "/v1/root/sensitive-approvals/decide",
                                FakeResponse::json(object(R"({"success":true,"approval_id":"ap-1","approval_status":"rejected"})")));
        QCOMPARE(failureOf(service.decide(rootId, QStringLiteral("approve"), QStringLiteral("ap-1"), QStringLiteral(" ok "),
                                          QStringLiteral("1234"))),
                 QStringLiteral("Le statut final n’a pas été confirmé. Actualisez les demandes avant de recommencer."));
        // The PIN did leave with the request, so the refusal above comes from the answer and not
        // from a check before sending.
        QCOMPARE(session.service.last()->json().value(QLatin1String("transaction_pin")).toString(), QStringLiteral("1234"));

        // decidePremiumRequest: four digits for both, UUID id, blank notes out.
        const qsizetype beforePremium = session.service.requests().size();
        // Unlike decide(), a rejection needs the PIN here as well.
        QCOMPARE(failureOf(service.decidePremiumRequest(rootId, QStringLiteral("reject"), requestId, QString(), QString())),
                 QStringLiteral("Votre PIN à 4 chiffres est requis."));
        // The id becomes part of the path, so one that is not a UUID is stopped before a path is
        // built from it. The caller gets the same text as for a missing PIN.
        QCOMPARE(failureOf(service.decidePremiumRequest(rootId, QStringLiteral("approve"), QStringLiteral("r/../1"), QString(),
                                                        QStringLiteral("1234"))),
                 QStringLiteral("Votre PIN à 4 chiffres est requis."));
        QCOMPARE(session.service.requests().size(), beforePremium);
        const QByteArray premiumPath = "/v1/root/account-tiers/premium-requests/" + requestId.toUtf8() + "/decision";
        session.service.enqueue("POST", premiumPath,
                                FakeResponse::json(object(R"({"success":true,"request":{"request_id":")" + requestId.toUtf8()
                                                          + R"(","status":"rejected"}})")));
        // Three spaces count as no notes at all. The rejection is confirmed because the answer
        // repeats both the request id and the status "rejected".
        QCOMPARE(runTask(service.decidePremiumRequest(rootId, QStringLiteral("reject"), requestId, QStringLiteral("   "),
                                                      QStringLiteral("4321")))
                     .status,
                 QStringLiteral("rejected"));
        body = session.service.last()->json();
        QCOMPARE(body.value(QLatin1String("transaction_pin")).toString(), QStringLiteral("4321"));
        // Here blank notes leave the key out, whereas decide() sends it empty; the two routes
        // differ in this.
        QVERIFY(!body.contains(QLatin1String("notes")));
        session.service.enqueue("POST", premiumPath,
                                FakeResponse::json(object(R"({"success":true,"request":{"request_id":")" + requestId.toUtf8()
                                                          + R"(","status":"rejected"}})")));
        // An approval answered with "rejected" is not confirmed, even though the id is the right
        // one and success is true.
        QCOMPARE(failureOf(service.decidePremiumRequest(rootId, QStringLiteral("approve"), requestId, QStringLiteral(" Vu "),
                                                        QStringLiteral("4321"))),
                 QStringLiteral("La décision n’a pas été confirmée. Actualisez les demandes."));
        QCOMPARE(session.service.last()->json().value(QLatin1String("notes")).toString(), QStringLiteral("Vu"));

        // An approval that applies a paid tier: a lost answer is uncertain,
        // and the resend carries the same key.
        session.service.enqueue("POST", premiumPath, FakeResponse::dropped());
        const QString lost = failureOf(service.decidePremiumRequest(rootId, QStringLiteral("approve"), requestId, QString(),
                                                                    QStringLiteral("4321")));
        QCOMPARE(lost, QStringLiteral("La décision a peut-être été enregistrée. Actualisez les demandes avant de recommencer."));
        // Read now, as the next request would take the place of last(); it is compared with the
        // key of the resend further down.
        const QByteArray firstKey = session.service.last()->header("idempotency-key");
        QVERIFY(!firstKey.isEmpty());
        // The request takes no new decision before the requests were read again.
        const qsizetype beforeReading = session.service.requests().size();
        // Same request and same decision, but the outcome of the previous one is open, so the call
        // stops with the text of UnsettledItems.
        QCOMPARE(failureOf(service.decidePremiumRequest(rootId, QStringLiteral("approve"), requestId, QString(),
                                                        QStringLiteral("4321"))),
                 UnsettledItems::resultToVerify());
        QCOMPARE(session.service.requests().size(), beforeReading);
        // The request is still listed as pending, which the reader accepts; this reading is what
        // ends the hold.
        session.service.on("GET", "/v1/root/account-tiers/premium-requests",
                           FakeResponse::raw(200, R"({"success":true,"requests":[)" + premiumRow()
                                                      + R"(],"total":1,"offset":0,"limit":30,"has_more":false})"));
        // Without this call the next decision would be refused like the one above, and its
        // enqueued answer would stay unused.
        runTask(service.premiumRequests(rootId, 0));
        session.service.enqueue("POST", premiumPath,
                                FakeResponse::json(object(R"({"success":true,"request":{"request_id":")" + requestId.toUtf8()
                                                          + R"(","status":"applied"}})")));
        QCOMPARE(runTask(service.decidePremiumRequest(rootId, QStringLiteral("approve"), requestId, QString(), QStringLiteral("4321")))
                     .status,
                 QStringLiteral("applied"));
        // The same key marks both sendings as one decision, so a first one that did arrive can be
        // recognised and its fee need not be charged twice.
        QCOMPARE(session.service.last()->header("idempotency-key"), firstKey);

        // propose sends the trimmed reason and the expected tier.
        session.service.on("POST", "/v1/root/account-tiers/proposals",
                           FakeResponse::json(object(R"({"success":true,"requires_second_approval":true,"approval_id":"ap-7"})")));
        // The third argument is the tier proposed, the fourth the tier the account is believed to
        // have. Swapping them still compiles, as both are strings; the check on expected_tier_code
        // below would catch it.
        const RootTierProposal proposal =
            runTask(service.propose(rootId, QStringLiteral("a1"), QStringLiteral("platinum"), QStringLiteral("gold"), QStringLiteral(" Dossier ")));
        QCOMPARE(proposal.approvalId.value_or(QString()), QStringLiteral("ap-7"));
        body = session.service.last()->json();
        QCOMPARE(body.value(QLatin1String("reason")).toString(), QStringLiteral("Dossier"));
        QCOMPARE(body.value(QLatin1String("expected_tier_code")).toString(), QStringLiteral("gold"));
    }

    // Approving a holder's request charges the new tier's first month: every
    // money fault reads as uncertain and the resend keeps its key.
    void premiumDecisionMoneyFaults()
    {
        // The answer that confirms the approval, with the same request id as the call below, since
        // another id would not confirm it.
        const QJsonObject request{{"request_id", requestId}, {"status", "applied"}};
        const QByteArray confirmed = QJsonDocument(QJsonObject{{"success", true}, {"request", request}}).toJson();
        // The helper receives the call to try and the body of a good answer, and runs the call
        // against its own series of faults. The function may therefore run many times and must
        // depend on nothing but the client it is given.
        checkMoneyFaults([](HttpClient &http) {
            // Each attempt comes after the requests were read again: a
            // decision left unconfirmed is held until then.
            UnsettledItems::of(http).read(RootAccountTiersService::premiumItemFamily + requestId);
            // A new service object for each attempt: the held decision is reached through the HTTP
            // client, so a key that survives from one attempt to the next cannot be kept in this
            // object.
            RootAccountTiersService service(http);
            runTask(service.decidePremiumRequest(rootId, QStringLiteral("approve"), requestId, QString(), QStringLiteral("1234")));
        }, confirmed);
    }
};

// Nothing here draws, so a core application without a GUI is enough; it still provides the event
// loop that the loopback calls need.
QTEST_GUILESS_MAIN(TestRootAccountTiersService)
#include "tst_root_account_tiers_service.moc"
