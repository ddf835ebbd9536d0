// The root holder over the fake wallet service: what each operation sends,
// the fallback maps of failed reads, answers of an older root session
// dropped after a reset, refusals told by the answer itself, one dashboard
// load at a time, the reversal's uncertain end, the critical changes read
// and review, and the identity document's checks.

#include "app/foundation/shell/session_holder_fixture.h"

#include "client/core/wallet_exception.h"
#include "client/json/ordered_json.h"
#include "client/outcomes/unsettled_items.h"
#include "client/wallet/financial_intent_operations.h"
#include "operators/root/workspace/root_provider.h"
#include "support/fake_wallet_service.h"
#include "support/task_runner.h"

#include <QJsonArray>
#include <QSignalSpy>
#include <QTest>

#include <functional>

using namespace std::chrono_literals;

namespace {

// Takes the parse result without checking it, so it is meant for literals known to be valid JSON.
// Broken text here would be undefined behaviour, not a failed test.
OrderedJson parsed(const char *json)
{
    return *OrderedJson::parse(QByteArray(json));
}

// Comparing this text also compares the order of the keys, so the expected fallbacks must spell
// theirs in the order the holder builds them.
QString serialized(const OrderedJson &value)
{
    return QString::fromUtf8(value.serialize());
}

// A failure by status with a readable text. The default sentence is the one the fallback rows
// repeat inside their expected maps, so both must change together.
FakeResponse serviceError(const QString &message = QStringLiteral("Service root indisponible."))
{
    return FakeResponse::json(503, {{"success", false}, {"error", message}});
}

using Read = std::function<QCoro::Task<OrderedJson>(RootProvider &)>;
using Write = std::function<QCoro::Task<bool>(RootProvider &)>;

// Member order matters: the holder is declared after the session, so it is destroyed first, while
// the client it was given still exists.
struct Fixture {
    Fixture()
    {
        // The result is stored because a constructor cannot fail a test, so each test verifies
        // started before anything else. The id "root-1" is the actor the critical change reviews
        // are checked against.
        started = session.startUnlocked(QStringLiteral("root-1"));
        // The 300 ms lies between the delays the dashboard tests use: an answer after 100 ms
        // arrives in time, one after 600 ms ends in the expiry message.
        holder = std::make_unique<RootProvider>(session.client, nullptr, 300ms);
    }
    FakeWalletService &service() { return session.service; }

    SessionHolderFixture session;
    bool started = false;
    std::unique_ptr<RootProvider> holder;
};

} // namespace

// The two function types travel as data columns, which go through the meta-type system. The macro
// has to stand outside any namespace.
Q_DECLARE_METATYPE(Read)
Q_DECLARE_METATYPE(Write)

class RootProviderTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Each row gives one read, the request it must send and the exact text it returns when the
    // service fails. The query is compared raw, so the order of its parameters counts too.
    void readsSendTheirRequestAndFallBack_data()
    {
        QTest::addColumn<Read>("read");
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QByteArray>("path");
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("fallback");
        // The fallback has the shape of a real answer with empty groups and tasks, so a screen can
        // draw it like an empty queue.
        QTest::newRow("work queue") << Read([](RootProvider &h) { return h.workQueue(); }) << QByteArray("GET")
                                    << QByteArray("/v1/root/work-queue") << "limit=140"
                                    << R"({"summary":{"total":0},"groups":[],"tasks":[]})";
        QTest::newRow("cash closures") << Read([](RootProvider &h) { return h.cashClosures(); }) << QByteArray("GET")
                                       << QByteArray("/v1/root/cash-closures") << "limit=140"
                                       << R"({"summary":[],"closures":[]})";
        QTest::newRow("document center") << Read([](RootProvider &h) { return h.documentCenter(); })
                                         << QByteArray("GET") << QByteArray("/v1/root/document-center") << ""
                                         << R"({"summary":{"documents":0},"documents":[],"missing":[],"events":[]})";
        // Here status follows limit, whereas the sensitive approvals below send it first. Each
        // order is part of its row's expectation.
        QTest::newRow("validation history")
            << Read([](RootProvider &h) { return h.validationHistory(QStringLiteral("approved")); }) << QByteArray("GET")
            << QByteArray("/v1/root/validation-center") << "limit=160&status=approved" << R"({"groups":[],"total":0})";
        // The empty search and the absent last argument both vanish from the query instead of
        // going out as empty values. The fallback repeats the page asked for, limit 120 and offset
        // 0.
        QTest::newRow("agencies, empty search left out")
            << Read([](RootProvider &h) { return h.listAgencies(QStringLiteral("cabine"), QString(), std::nullopt); })
            << QByteArray("GET") << QByteArray("/v1/root/agencies") << "limit=120&offset=0&agency_type=cabine"
            << R"({"agencies":[],"summary":{},"total":0,"limit":120,"offset":0})";
        // This fallback carries success false and the service's text next to its empty list, so
        // the caller can tell a failed read from a service without banks.
        QTest::newRow("partner banks, no query")
            << Read([](RootProvider &h) { return h.listPartnerBanks(); }) << QByteArray("GET")
            << QByteArray("/v1/root/partner-banks") << ""
            << R"({"banks":[],"total":0,"success":false,"error":"Service root indisponible."})";
        // The slash in the id is escaped, "u/1" becoming "u%2F1". Left as it is, it would split
        // into two segments and address another route.
        QTest::newRow("view as user, id one segment")
            << Read([](RootProvider &h) { return h.viewAsUser(QStringLiteral("u/1")); }) << QByteArray("GET")
            << QByteArray("/v1/root/view-as-user/u%2F1") << "" << R"({"user":{},"accounts":[],"operations":[]})";
        QTest::newRow("risk evaluation") << Read([](RootProvider &h) { return h.evaluateUserRisk(QStringLiteral("u1")); })
                                         << QByteArray("GET") << QByteArray("/v1/root/users/u1/risk") << ""
                                         << R"({"success":false,"error":"Service root indisponible."})";
        // Like the partner banks, a failed read says so in the map itself, and settings is still
        // there as an empty object.
        QTest::newRow("settings") << Read([](RootProvider &h) { return h.getSystemSettings(); }) << QByteArray("GET")
                                  << QByteArray("/v1/root/settings") << ""
                                  << R"({"success":false,"error":"Service root indisponible.","settings":{}})";
        QTest::newRow("sensitive approvals")
            << Read([](RootProvider &h) { return h.sensitiveApprovals(QStringLiteral("pending")); }) << QByteArray("GET")
            << QByteArray("/v1/root/sensitive-approvals") << "status=pending&limit=160"
            << R"({"summary":{"pending":0},"approvals":[]})";
        // The absent first argument leaves no trace in the query, while the second goes out under
        // the name root_visibility.
        QTest::newRow("tontines") << Read([](RootProvider &h) {
            return h.listTontines(std::nullopt, QStringLiteral("hidden"));
        }) << QByteArray("GET") << QByteArray("/v1/root/tontines")
                                  << "limit=100&root_visibility=hidden" << R"({"tontines":[],"types":[],"stats":{}})";
    }

    // Runs the same read twice on one holder, first against an accepted answer and then against a
    // 503, so the second half starts without an earlier error.
    void readsSendTheirRequestAndFallBack()
    {
        QFETCH(Read, read);
        QFETCH(QByteArray, method);
        QFETCH(QByteArray, path);
        QFETCH(QString, query);
        QFETCH(QString, fallback);
        Fixture f;
        QVERIFY(f.started);
        // The marker is a field no read knows. Getting it back shows that the answer is handed
        // over as it came, not rebuilt from expected fields.
        f.service().on(method, path, FakeResponse::json({{"success", true}, {"marker", 7}}));
        QSignalSpy changes(f.holder.get(), &RootProvider::changed);
        const OrderedJson answer = runTask(read(*f.holder));
        QCOMPARE(answer.value(u"marker").numberText(), QStringLiteral("7"));
        // A read that succeeds returns its data to the caller and signals nothing, since the
        // holder's own state did not change.
        QCOMPARE(changes.size(), 0);
        const std::optional<RecordedRequest> sent = f.service().last();
        QVERIFY(sent);
        QCOMPARE(sent->method, method);
        QCOMPARE(sent->path, path);
        QCOMPARE(QString::fromUtf8(sent->rawQuery), query);

        // Registering the same route again replaces its answer for the next call.
        f.service().on(method, path, serviceError());
        const OrderedJson failed = runTask(read(*f.holder));
        QCOMPARE(serialized(failed), fallback);
        // A failed read does two things: it returns the fallback, and it stores the error with one
        // changed signal. Callers therefore get no exception to catch here.
        QCOMPARE(f.holder->errorText(), QStringLiteral("Service root indisponible."));
        QCOMPARE(changes.size(), 1);
    }

    // The 200 ms delay makes sure the reset comes while the calls are still waiting. Both a good
    // answer and a failure must be dropped, since a late error would be shown to the wrong
    // session.
    void staleAnswersAreDropped_data()
    {
        QTest::addColumn<FakeResponse>("response");
        QTest::newRow("answer") << FakeResponse::json({{"success", true}, {"alerts", QJsonArray{1}}}).withDelay(200);
        QTest::newRow("service error") << serviceError().withDelay(200);
    }

    // Covers one call of each return type, because each has its own way to say that nothing came
    // back.
    void staleAnswersAreDropped()
    {
        QFETCH(FakeResponse, response);
        Fixture f;
        QVERIFY(f.started);
        f.service().on("GET", "/v1/root/alerts", response);
        f.service().on("POST", "/v1/root/support-action", response);
        f.service().on("GET", "/v1/root/entities/agency/a1", response);
        // A QCoro task starts running when it is called, so these three calls are already under
        // way before the reset below, though none has been awaited.
        QCoro::Task<OrderedJson> read = f.holder->alerts();
        QCoro::Task<WriteOutcome> write = f.holder->supportAction(QStringLiteral("close"), QString(), QStringLiteral("t1"),
                                                                  QStringLiteral("ticket"));
        QCoro::Task<std::optional<OrderedJson>> detail =
            f.holder->entityDetail(QStringLiteral("a1"), QStringLiteral("agency"));
        f.holder->reset();
        // One reset moves the epoch to 1. The three calls began before it, which makes their
        // answers belong to an older session.
        QCOMPARE(f.holder->sessionEpoch(), qint64(1));
        // The spy starts after the reset, so a signal sent by reset() itself is not counted as one
        // from a late answer.
        QSignalSpy changes(f.holder.get(), &RootProvider::changed);
        // A dropped read gives an empty object, not the fallback map a failed read would give.
        QCOMPARE(serialized(runTask(std::move(read))), QStringLiteral("{}"));
        const WriteOutcome written = runTask(std::move(write));
        // The dropped write counts as refused although its request had gone out, so the old caller
        // does not report a success.
        QVERIFY(written.isRefused());
        QVERIFY(!runTask(std::move(detail)));
        QVERIFY(!f.holder->error());
        QCOMPARE(changes.size(), 0);
    }

    // After disposal each operation still returns, with the neutral result of its type, and
    // nothing reaches the service.
    void disposedHolderSendsNothing()
    {
        Fixture f;
        QVERIFY(f.started);
        // Starting the session may have made requests of its own, so the record is emptied before
        // the count at the end.
        f.service().clearRequests();
        f.holder->dispose();
        // A second disposal has no further effect, as the epoch of 1 below shows.
        f.holder->dispose();
        QCOMPARE(f.holder->sessionEpoch(), qint64(1));
        QCOMPARE(serialized(runTask(f.holder->workQueue())), QStringLiteral("{}"));
        QVERIFY(runTask(f.holder->approveAgency(QStringLiteral("a1"))).isRefused());
        QVERIFY(!runTask(f.holder->exportAuditCsv()));
        runTask(f.holder->loadDashboard());
        // readModule has no neutral result to give, so it throws where the other calls return
        // something empty.
        QVERIFY_THROWS_EXCEPTION(std::logic_error, runTask(f.holder->readModule(QStringLiteral("alerts"))));
        QCOMPARE(f.service().requests().size(), 0);
    }

    // A completed write is a refusal when its answer says so; a proposal for
    // a second root is told apart from an applied change.
    void writesReadTheirAnswer_data()
    {
        QTest::addColumn<Write>("write");
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QByteArray>("path");
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<bool>("result");
        QTest::addColumn<QString>("error");
        // These wrappers reduce an outcome to whether it was applied, so that they fit the same
        // column as writes returning a bool. Held, unconfirmed and refused all become false, and
        // the error column is what separates them.
        const Write approve = [](RootProvider &h) -> QCoro::Task<bool> {
            QCoro::Task<WriteOutcome> approving = h.approveAgency(QStringLiteral("a1"));
            const WriteOutcome outcome = co_await std::move(approving);
            co_return outcome.isApplied();
        };
        const Write validate = [](RootProvider &h) -> QCoro::Task<bool> {
            QCoro::Task<WriteOutcome> validating =
                h.validationAction(QStringLiteral("approve"), std::nullopt, QStringLiteral("k1"), QStringLiteral("kyc"));
            const WriteOutcome outcome = co_await std::move(validating);
            co_return outcome.isApplied();
        };
        const Write decide = [](RootProvider &h) -> QCoro::Task<bool> {
            QCoro::Task<WriteOutcome> deciding = h.decideSensitiveApproval(QStringLiteral("approve"), QStringLiteral("ap1"),
                                                                           QString(), QStringLiteral("1234"));
            const WriteOutcome outcome = co_await std::move(deciding);
            co_return outcome.isApplied();
        };
        // The user and bank writes already return a bool, so they need no wrapper. What true means
        // differs between them, as their rows show.
        const Write role = [](RootProvider &h) {
            return h.updateUserRole(QStringLiteral("individual"), QStringLiteral("u1"), QStringLiteral("agent"));
        };
        const Write bank = [](RootProvider &h) { return h.certifyPartnerBank(parsed(R"({"bank_id":"b1"})")); };
        QTest::newRow("plain write accepted") << approve << QByteArray("POST") << QByteArray("/v1/root/agencies/approve")
                                              << QByteArray(R"({"success":true})") << true << QString();
        // An answer that proves nothing is no confirmation: not told as
        // done, and no refusal either.
        QTest::newRow("plain write without success") << approve << QByteArray("POST")
                                                     << QByteArray("/v1/root/agencies/approve") << QByteArray("{}")
                                                     << false << QString();
        // Held for a second root: never told as done, and no error either
        // (the screen tells the held text).
        QTest::newRow("plain write held for a second root")
            << validate << QByteArray("POST") << QByteArray("/v1/root/validation-action")
            << QByteArray(R"({"success":true,"requires_second_approval":true})") << false << QString();
        // With success false and no words from the service, the holder supplies its own sentence.
        QTest::newRow("plain write refused") << approve << QByteArray("POST") << QByteArray("/v1/root/agencies/approve")
                                             << QByteArray(R"({"success":false})") << false
                                             << QStringLiteral("La demande n’a pas pu être enregistrée.");
        // An error text is enough for a refusal even without a success field. The empty object
        // above has neither, and so leaves no error.
        QTest::newRow("plain write with an error") << approve << QByteArray("POST")
                                                   << QByteArray("/v1/root/agencies/approve")
                                                   << QByteArray(R"({"error":"Agence déjà validée."})") << false
                                                   << QStringLiteral("Agence déjà validée.");
        QTest::newRow("decision refused") << decide << QByteArray("POST")
                                          << QByteArray("/v1/root/sensitive-approvals/decide")
                                          << QByteArray(R"({"success":false,"error":"Vous avez proposé ce changement."})")
                                          << false << QStringLiteral("Vous avez proposé ce changement.");
        // A user write that waits for a second root returns true: the service accepted the
        // request, even though the role has not changed yet. The bank row below returns false for
        // the same flag.
        QTest::newRow("user write proposed") << role << QByteArray("PUT") << QByteArray("/v1/root/users/role")
                                             << QByteArray(R"({"success":true,"requires_second_approval":true,"message":"En attente."})")
                                             << true << QString();
        QTest::newRow("user write refused") << role << QByteArray("PUT") << QByteArray("/v1/root/users/role")
                                            << QByteArray(R"({"success":false})") << false
                                            << QStringLiteral("La demande n’a pas pu être enregistrée.");
        // A proposed bank write returns false but leaves no error, so the caller must read both to
        // tell a proposal from a failure.
        QTest::newRow("bank write proposed") << bank << QByteArray("POST") << QByteArray("/v1/root/partner-banks/certify")
                                             << QByteArray(R"({"success":true,"requires_second_approval":true})")
                                             << false << QString();
        // Bank writes are stricter than plain ones: an empty object leaves an error asking to read
        // the record again, where the agency approval stays silent.
        QTest::newRow("bank write unconfirmed")
            << bank << QByteArray("POST") << QByteArray("/v1/root/partner-banks/certify") << QByteArray("{}") << false
            << QStringLiteral("La réponse ne confirme pas l’enregistrement. Relisez la fiche avant de réessayer.");
        QTest::newRow("bank write refused with the service's words")
            << bank << QByteArray("POST") << QByteArray("/v1/root/partner-banks/certify")
            << QByteArray(R"({"success":false,"error":"Banque déjà certifiée."})") << false << QStringLiteral("Banque déjà certifiée.");
        // Without a text from the service, a refused bank write gets the same sentence as an
        // unconfirmed one.
        QTest::newRow("bank write refused without a text")
            << bank << QByteArray("POST") << QByteArray("/v1/root/partner-banks/certify") << QByteArray(R"({"success":false})")
            << false << QStringLiteral("La réponse ne confirme pas l’enregistrement. Relisez la fiche avant de réessayer.");
        // An answer that cannot be decoded is no {}: it says so.
        QTest::newRow("bank write answered with no object")
            << bank << QByteArray("POST") << QByteArray("/v1/root/partner-banks/certify") << QByteArray("[]") << false
            << QStringLiteral("L’enregistrement bancaire n’a pas pu être confirmé. Vos saisies sont conservées.");
        // The answer is cut off in the middle of true. The 200 status does not help: like the
        // array above, it ends in the message that the entries are kept.
        QTest::newRow("bank write answered with broken JSON")
            << bank << QByteArray("POST") << QByteArray("/v1/root/partner-banks/certify") << QByteArray("{\"success\":tr")
            << false << QStringLiteral("L’enregistrement bancaire n’a pas pu être confirmé. Vos saisies sont conservées.");
    }

    void writesReadTheirAnswer()
    {
        QFETCH(Write, write);
        QFETCH(QByteArray, method);
        QFETCH(QByteArray, path);
        QFETCH(QByteArray, answer);
        QFETCH(bool, result);
        QFETCH(QString, error);
        Fixture f;
        QVERIFY(f.started);
        // The bytes are sent raw, since some rows are not valid JSON and could not be built as an
        // object.
        f.service().on(method, path, FakeResponse::raw(200, answer));
        QCOMPARE(runTask(write(*f.holder)), result);
        QCOMPARE(f.holder->errorText(), error);
        // One request for each write, whatever the answer: an unclear result must not lead the
        // holder to send the write again by itself.
        QCOMPARE(f.service().countOf(method, path), 1);
    }

    // A refused e-mail change: the service's words, else the holder's own;
    // a 200 answer that refused it is kept as it came (a refusal by status
    // is the service's error, and keeps nothing).
    void refusedEmailChange_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QString>("error");
        QTest::addColumn<bool>("kept");
        // The kept column tells whether the refusing answer stays readable through
        // userActionResult() after the call.
        QTest::newRow("200 refusing with words") << 200 << QByteArray(R"({"success":false,"error":"Adresse déjà utilisée."})")
                                                 << QStringLiteral("Adresse déjà utilisée.") << true;
        QTest::newRow("200 refusing without words") << 200 << QByteArray(R"({"success":false})")
                                                    << QStringLiteral("La demande n’a pas pu être enregistrée.") << true;
        // The words shown are the same as in the first row, but the refusal came by status, so no
        // result is kept.
        QTest::newRow("409 with words") << 409 << QByteArray(R"({"success":false,"error":"Adresse déjà utilisée."})")
                                        << QStringLiteral("Adresse déjà utilisée.") << false;
    }
    void refusedEmailChange()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, answer);
        QFETCH(QString, error);
        QFETCH(bool, kept);
        Fixture f;
        QVERIFY(f.started);
        f.service().on("PUT", "/v1/root/users/email", FakeResponse::raw(status, answer));
        QVERIFY(!runTask(f.holder->updateUserEmail(QStringLiteral("new@zorvane.cd"), QStringLiteral("old@zorvane.cd"),
                                                   QStringLiteral("u-1"))));
        QCOMPARE(f.holder->errorText(), error);
        QCOMPARE(f.holder->userActionResult().has_value(), kept);
        // Compares the bytes, so the answer must come back with its keys in the same order and its
        // values unchanged.
        if (kept)
            QCOMPARE(f.holder->userActionResult()->serialize(), answer);
        QCOMPARE(f.service().countOf("PUT", "/v1/root/users/email"), 1);
    }

    // A refusal is worded once: the outcome a page tells and the holder's
    // error read the same words, the service's when it gave some.
    void aRefusalIsWordedOnce_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QString>("text");
        QTest::newRow("without words") << QByteArray(R"({"success":false})")
                                       << QStringLiteral("La demande n’a pas pu être enregistrée.");
        QTest::newRow("with the service's") << QByteArray(R"({"success":false,"error":"Dossier déjà traité."})")
                                            << QStringLiteral("Dossier déjà traité.");
    }
    void aRefusalIsWordedOnce()
    {
        QFETCH(QByteArray, answer);
        QFETCH(QString, text);
        Fixture f;
        QVERIFY(f.started);
        // The answer is set for every route, because the test calls two different writes and what
        // matters is their wording, not their paths.
        f.service().setFallback([answer](const RecordedRequest &) { return FakeResponse::raw(200, answer); });
        const WriteOutcome validation = runTask(f.holder->validationAction(QStringLiteral("reject"), QStringLiteral("Motif"),
                                                                           QStringLiteral("k1"), QStringLiteral("kyc")));
        QVERIFY(validation.isRefused());
        QCOMPARE(validation.text(), text);
        QCOMPARE(f.holder->errorText(), text);
        // A second write through another method must follow the same rule, so the wording does not
        // depend on which operation was refused.
        const WriteOutcome note = runTask(f.holder->addInternalNote(QStringLiteral("u1"), QStringLiteral("user"), QStringLiteral("Note")));
        QVERIFY(note.isRefused());
        QCOMPARE(note.text(), text);
        QCOMPARE(f.holder->errorText(), text);
    }

    // Most checks compare the whole body, so a key too many fails as well as a missing one. Every
    // request is accepted, which keeps the answers out of the way.
    void writeBodies()
    {
        Fixture f;
        QVERIFY(f.started);
        f.service().setFallback([](const RecordedRequest &) { return FakeResponse::json({{"success", true}}); });
        // The empty comment and the PIN that was not given are both left out of the body, not sent
        // as empty strings.
        runTask(f.holder->decideSensitiveApproval(QStringLiteral("reject"), QStringLiteral("ap1"), QString()));
        QCOMPARE(f.service().last()->json(), (QJsonObject{{"approval_id", "ap1"}, {"action", "reject"}}));
        // A reason made of two spaces goes out exactly as typed. The bank status below treats
        // blanks differently.
        runTask(f.holder->validationAction(QStringLiteral("approve"), QStringLiteral("  "), QStringLiteral("k1"),
                                           QStringLiteral("kyc")));
        QCOMPARE(f.service().last()->json().value("reason").toString(), QStringLiteral("  "));
        // The blank reason is dropped here. The flags true then false become the state the caller
        // saw, under expected, and the state wanted, so the service can notice that the bank
        // changed in between.
        runTask(f.holder->updateBankStatus(QStringLiteral("b1"), true, false, QStringLiteral("   ")));
        QCOMPARE(f.service().last()->json(),
                 (QJsonObject{{"bank_id", "b1"}, {"is_active", false}, {"expected", QJsonObject{{"is_active", true}}}}));
        runTask(f.holder->updateUserEmail(QStringLiteral(" Amani@Example.CD "), QStringLiteral("OLD@example.cd"),
                                          QStringLiteral("u1")));
        QCOMPARE(f.service().last()->json(),
                 (QJsonObject{{"user_id", "u1"}, {"email", "amani@example.cd"}, {"expected_email", "old@example.cd"}}));
        // The value stays the string "5" and is not turned into a number. The caller's map is
        // wrapped whole under settings.
        runTask(f.holder->updateSystemSettings(parsed(R"({"max_daily":"5"})")));
        QCOMPARE(f.service().last()->json(), (QJsonObject{{"settings", QJsonObject{{"max_daily", "5"}}}}));
        // A rule saved without an id leaves rule_id out entirely, while the flag that was given is
        // sent.
        runTask(f.holder->saveAgencyRule(std::nullopt, QString(), true, std::nullopt, QStringLiteral("k"),
                                         QStringLiteral("Règle"), QStringLiteral("3"), QStringLiteral("integer")));
        QVERIFY(!f.service().last()->json().contains("rule_id"));
        QVERIFY(f.service().last()->json().contains("is_active"));
    }

    // The settings have their own sentence for a refusal without words. The outcome and the
    // holder's error must again agree on it.
    void settingsSaveRefusedByItsAnswer()
    {
        Fixture f;
        QVERIFY(f.started);
        f.service().on("PUT", "/v1/root/settings", FakeResponse::json({{"success", false}}));
        const WriteOutcome outcome = runTask(f.holder->updateSystemSettings(OrderedJson::object()));
        QVERIFY(outcome.isRefused());
        QCOMPARE(outcome.text(), QStringLiteral("Les paramètres n’ont pas été enregistrés."));
        QCOMPARE(f.holder->errorText(), QStringLiteral("Les paramètres n’ont pas été enregistrés."));
    }

    // A reversal whose answer is lost may have moved money: not confirmed,
    // never refused, and the resend keeps its key; one held for a second
    // root is held, with the service's text; applied only with the
    // operation that gave the money back.
    void droppedReversalIsUncertain()
    {
        Fixture f;
        QVERIFY(f.started);
        // The request arrives but its answer is lost, so the holder cannot know whether the money
        // went back.
        f.service().on("POST", "/v1/root/operations/reverse", FakeResponse::dropped());
        const WriteOutcome lost = runTask(f.holder->reverseOperation(QStringLiteral("op-1"), QStringLiteral("Doublon")));
        QCOMPARE(lost.kind(), WriteOutcome::Kind::NotConfirmed);
        // Success alone is still not proof: without reversal_operation_id the outcome stays
        // unconfirmed, and so the key must be kept for yet another attempt.
        f.service().on("POST", "/v1/root/operations/reverse", FakeResponse::json({{"success", true}}));
        QCOMPARE(runTask(f.holder->reverseOperation(QStringLiteral("op-1"), QStringLiteral("Doublon"))).kind(),
                 WriteOutcome::Kind::NotConfirmed);
        f.service().on("POST", "/v1/root/operations/reverse",
                       FakeResponse::json({{"success", true}, {"requires_second_approval", true}, {"approval_id", "a1"},
                                           {"message", "Extourne proposée. Un autre root doit la valider."}}));
        const WriteOutcome held = runTask(f.holder->reverseOperation(QStringLiteral("op-1"), QStringLiteral("Doublon")));
        // Held is a kind of its own. Nothing has been reversed yet, but the request was received
        // and needs no resend.
        QCOMPARE(held.kind(), WriteOutcome::Kind::Held);
        QCOMPARE(held.text(), QStringLiteral("Extourne proposée. Un autre root doit la valider."));
        f.service().on("POST", "/v1/root/operations/reverse",
                       FakeResponse::json({{"success", true}, {"reversal_operation_id", "op-9"}}));
        // The answer names the operation that gave the money back, which makes this the applied
        // case. It uses another operation, so it does not depend on the state left by op-1.
        QVERIFY(runTask(f.holder->reverseOperation(QStringLiteral("op-2"), QStringLiteral("Doublon"))).isApplied());
        const QList<RecordedRequest> sent = f.service().requestsTo("POST", "/v1/root/operations/reverse");
        // All four calls reached the service. An uncertain reversal may be sent again at once,
        // unlike the partner-bank writes in the next test, which are held back.
        QCOMPARE(sent.size(), 4);
        QVERIFY(!sent[0].header("Idempotency-Key").isEmpty());
        // The three requests for op-1 with the same reason share one key, so the service can
        // recognise them as a single reversal and not pay back twice.
        QCOMPARE(sent[1].header("Idempotency-Key"), sent[0].header("Idempotency-Key"));
        QCOMPARE(sent[2].header("Idempotency-Key"), sent[0].header("Idempotency-Key"));
    }

    // A partner-bank write whose answer is lost or unreadable may have been
    // applied: said so, and that bank takes no new write until the list was
    // read again; another bank's write goes on.
    void lostPartnerBankWriteHoldsItsBank()
    {
        Fixture f;
        QVERIFY(f.started);
        // The body breaks off inside true, so the write may have been applied although no answer
        // can be read. A 200 status alone does not settle it.
        f.service().on("PUT", "/v1/root/partner-banks/status", FakeResponse::raw(200, "{\"success\":tr"));
        QVERIFY(!runTask(f.holder->togglePartnerBankStatus(QStringLiteral("b1"), QStringLiteral("active"))));
        QCOMPARE(f.holder->errorText(),
                 QStringLiteral("L’enregistrement bancaire n’a pas pu être confirmé. Vos saisies sont conservées."));
        // The service would now accept the write, so the refusal below can come from the holder
        // alone. The count staying at 1 confirms that nothing was sent.
        f.service().on("PUT", "/v1/root/partner-banks/status", FakeResponse::json({{"success", true}}));
        QVERIFY(!runTask(f.holder->togglePartnerBankStatus(QStringLiteral("b1"), QStringLiteral("active"))));
        QVERIFY(f.holder->errorText().startsWith(QStringLiteral("Résultat à vérifier")));
        QCOMPARE(f.service().countOf("PUT", "/v1/root/partner-banks/status"), 1);
        // The hold belongs to b1. The write for b2 goes through and raises the count to 2.
        QVERIFY(runTask(f.holder->togglePartnerBankStatus(QStringLiteral("b2"), QStringLiteral("active"))));
        QCOMPARE(f.service().countOf("PUT", "/v1/root/partner-banks/status"), 2);
        // Tells the holder that the list was read again, which lifts the hold. The same write for
        // b1 is then sent as the third request.
        f.holder->partnerBanksRead();
        QVERIFY(runTask(f.holder->togglePartnerBankStatus(QStringLiteral("b1"), QStringLiteral("active"))));
        QCOMPARE(f.service().countOf("PUT", "/v1/root/partner-banks/status"), 3);
    }

    // The holder goes while a write of it is out (the program ending, a
    // test's teardown): the answer that comes later touches nothing of it
    // (the sanitizers' run sees any touch), the caller learns nothing was
    // done, and a lost answer still holds its item in the client's store.
    void writesOutliveTheirHolder_data()
    {
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QByteArray>("path");
        QTest::addColumn<Write>("write");
        // The item names what the client's store must hold after the lost answer. An empty string
        // means the row makes no such check, not that nothing is held.
        QTest::addColumn<QString>("item");
        // Builds a row's write from a pointer to a holder method taking two strings, and reduces
        // its outcome to a bool.
        const auto told = [](QCoro::Task<WriteOutcome> (RootProvider::*write)(QString, QString), QString a, QString b) {
            // The captures live in the function object, not in the coroutine's frame, so the Write
            // has to outlive the task. The test keeps it in a local until the task ends. After the
            // wait the coroutine no longer uses h, because the holder is gone by then.
            return Write([write, a, b](RootProvider &h) -> QCoro::Task<bool> {
                QCoro::Task<WriteOutcome> sending = (h.*write)(a, b);
                const WriteOutcome outcome = co_await std::move(sending);
                co_return outcome.isApplied();
            });
        };
        QTest::newRow("reversal") << QByteArray("POST") << QByteArray("/v1/root/operations/reverse")
                                  << told(&RootProvider::reverseOperation, QStringLiteral("op-1"), QStringLiteral("Doublon"))
                                  << QString();
        QTest::newRow("agency approval")
            << QByteArray("POST") << QByteArray("/v1/root/agencies/approve")
            << Write([](RootProvider &h) -> QCoro::Task<bool> {
                   QCoro::Task<WriteOutcome> sending = h.approveAgency(QStringLiteral("ag-1"));
                   const WriteOutcome outcome = co_await std::move(sending);
                   // Reads the outcome, which is the coroutine's own copy, and does not go back to
                   // the holder.
                   co_return outcome.isApplied();
               })
            << RootProvider::agencyItem(QStringLiteral("ag-1"));
        QTest::newRow("e-mail change")
            << QByteArray("PUT") << QByteArray("/v1/root/users/email")
            << Write([](RootProvider &h) {
                   return h.updateUserEmail(QStringLiteral("new@zorvane.cd"), QStringLiteral("old@zorvane.cd"),
                                            QStringLiteral("u-1"));
               })
            << QString();
        // The held item is the word "partner-bank" and the bank's id, which ties the hold to one
        // bank as in the test above.
        QTest::newRow("partner bank status")
            << QByteArray("PUT") << QByteArray("/v1/root/partner-banks/status")
            << Write([](RootProvider &h) { return h.togglePartnerBankStatus(QStringLiteral("b1"), QStringLiteral("active")); })
            << QStringLiteral("partner-bank:b1");
        QTest::newRow("agency rule")
            << QByteArray("POST") << QByteArray("/v1/root/agency-rules")
            << Write([](RootProvider &h) {
                   return h.saveAgencyRule(QStringLiteral("USD"), std::nullopt, true, std::nullopt,
                                           QStringLiteral("max_cash"), QStringLiteral("Plafond"), QStringLiteral("500"),
                                           QStringLiteral("number"));
               })
            << QString();
        // The actor is the signed-in "root-1". With another one the client would send nothing, and
        // the wait for the request would run out.
        QTest::newRow("critical change review")
            << QByteArray("POST") << QByteArray("/v1/root/security/critical-changes/cc-1/review")
            << Write([](RootProvider &h) -> QCoro::Task<bool> {
                   QCoro::Task<WriteOutcome> sending = h.reviewCriticalChange(
                       QStringLiteral("root-1"), QStringLiteral("cc-1"), QStringLiteral("Vu"), QStringLiteral("1234"),
                       QStringLiteral("approved"));
                   const WriteOutcome outcome = co_await std::move(sending);
                   co_return outcome.isApplied();
               })
            << QString();
        QTest::newRow("platform settings")
            << QByteArray("PUT") << QByteArray("/v1/root/settings")
            << Write([](RootProvider &h) -> QCoro::Task<bool> {
                   QCoro::Task<WriteOutcome> sending = h.updateSystemSettings(OrderedJson::object());
                   const WriteOutcome outcome = co_await std::move(sending);
                   co_return outcome.isApplied();
               })
            << QString();
    }
    void writesOutliveTheirHolder()
    {
        QFETCH(QByteArray, method);
        QFETCH(QByteArray, path);
        QFETCH(Write, write);
        QFETCH(QString, item);
        Fixture f;
        QVERIFY(f.started);
        // The 300 ms leave time to destroy the holder after the request has arrived and before the
        // connection is dropped.
        f.service().on(method, path, FakeResponse::dropped().withDelay(300));
        QCoro::Task<bool> writing = write(*f.holder);
        // The request reached the service; its holder goes before the answer.
        QTRY_COMPARE(f.service().countOf(method, path), 1);
        // This is the smart pointer's reset, which destroys the holder, not the holder's own
        // reset(). The session stays, so the client and its store are still there for the answer.
        f.holder.reset();
        QVERIFY(!runTask(std::move(writing)));
        // The lost answer caused no second request after the holder was gone.
        QCOMPARE(f.service().countOf(method, path), 1);
        // The hold is looked up through the client and not through the holder, which is why it can
        // survive it.
        if (!item.isEmpty())
            QVERIFY(UnsettledItems::of(f.session.client).holds(item));
    }

    void dashboardLoadsOneAtATime()
    {
        Fixture f;
        QVERIFY(f.started);
        // The 100 ms keep the first load running while the silent refresh is asked for, yet stay
        // under the fixture's limit.
        f.service().on("GET", "/v1/root/dashboard",
                       FakeResponse::json({{"success", true}, {"stats", QJsonObject{{"users_total", 4}}}}).withDelay(100));
        QCoro::Task<void> first = f.holder->loadDashboard();
        // The loading flag is already up when the call returns its task, before any answer. A
        // screen can show progress at once.
        QVERIFY(f.holder->isLoading());
        // A refresh asked for during a load returns without a request of its own, hence the count
        // of 1 below.
        runTask(f.holder->refreshDashboardSilently());
        runTask(std::move(first));
        QCOMPARE(f.service().countOf("GET", "/v1/root/dashboard"), 1);
        QVERIFY(f.holder->hasDashboard());
        QVERIFY(!f.holder->isLoading());

        // The same data again: nothing to tell.
        QSignalSpy changes(f.holder.get(), &RootProvider::changed);
        runTask(f.holder->refreshDashboardSilently());
        QCOMPARE(changes.size(), 0);
        // A silent failure over a held dashboard is invisible; a visible one is told.
        f.service().on("GET", "/v1/root/dashboard", serviceError());
        runTask(f.holder->refreshDashboardSilently());
        QCOMPARE(changes.size(), 0);
        QVERIFY(!f.holder->error());
        // The same failure through the visible load stores the error, but the dashboard read
        // earlier stays, so the screen can show both.
        runTask(f.holder->loadDashboard());
        QCOMPARE(f.holder->errorText(), QStringLiteral("Service root indisponible."));
        QVERIFY(f.holder->hasDashboard());
    }

    // Two ways a load can end without data: the holder's own limit passes, or a reset overtakes
    // it. Neither may leave a dashboard behind.
    void dashboardTimesOutAndDropsAfterReset()
    {
        Fixture f;
        QVERIFY(f.started);
        // The answer takes 600 ms against a limit of 300 ms, so the load ends on its own before
        // the service replies.
        f.service().on("GET", "/v1/root/dashboard", FakeResponse::json({{"success", true}}).withDelay(600));
        runTask(f.holder->loadDashboard());
        QCOMPARE(f.holder->errorText(),
                 QStringLiteral("Le chargement root a expiré. Vérifiez la connexion puis réessayez."));
        // About 300 ms have passed when the load gives up. 400 more bring it past 600, so the late
        // answer has had its time to arrive before the next part starts.
        QTest::qWait(400);
        f.service().on("GET", "/v1/root/dashboard", FakeResponse::json({{"success", true}}).withDelay(100));
        QCoro::Task<void> load = f.holder->loadDashboard();
        // The reset comes while the answer is still about 100 ms away. That answer must then
        // neither fill the dashboard nor set an error.
        f.holder->reset();
        runTask(std::move(load));
        QVERIFY(!f.holder->hasDashboard());
        QVERIFY(!f.holder->error());
        // The loading flag must fall even though the answer was dropped. Otherwise later loads
        // would take this one as still running and wait for nothing.
        QVERIFY(!f.holder->isLoading());
    }

    // Strict means that a failure is thrown to the caller. There is no fallback map, and the
    // holder's error stays empty, so a module can report its own trouble.
    void readModuleIsStrict()
    {
        Fixture f;
        QVERIFY(f.started);
        f.service().on("GET", "/v1/root/sensitive-approvals", FakeResponse::json({{"success", true}}));
        runTask(f.holder->readModule(QStringLiteral("sensitive")));
        // The module name "sensitive" maps to the approvals route with a limit of 1, where
        // sensitiveApprovals() asks for 160.
        QCOMPARE(QString::fromUtf8(f.service().last()->rawQuery), QStringLiteral("status=pending&limit=1"));
        // Names are matched with their case: "alerts" is known, "Alerts" is an invalid argument.
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, runTask(f.holder->readModule(QStringLiteral("Alerts"))));
        f.service().on("GET", "/v1/root/alerts", serviceError());
        QVERIFY_THROWS_EXCEPTION(WalletException, runTask(f.holder->readModule(QStringLiteral("alerts"))));
        QVERIFY(!f.holder->error());
        f.service().on("GET", "/v1/root/alerts", FakeResponse::json({{"success", true}}).withDelay(100));
        // The read is under way when the reset comes. Its late answer ends in the same exception
        // type as a call on a disposed holder, not in an empty object.
        QCoro::Task<OrderedJson> late = f.holder->readModule(QStringLiteral("alerts"));
        f.holder->reset();
        QVERIFY_THROWS_EXCEPTION(std::logic_error, runTask(std::move(late)));
    }

    void criticalChanges()
    {
        Fixture f;
        QVERIFY(f.started);
        // The id "c/1" must stay one segment, so its slash is expected as "%2F".
        const QByteArray path = "/v1/root/security/critical-changes/c%2F1";
        f.service().on("GET", path, FakeResponse::json({{"success", true}, {"change", QJsonObject{}}}));
        runTask(f.holder->readCriticalChanges(QStringLiteral("c/1"), QStringLiteral("root-1")));
        QCOMPARE(f.service().countOf("GET", path), 1);
        // Two dots mean the parent level in a path, so such an id would name another route. It
        // ends in an exception instead of a read.
        QVERIFY_THROWS_EXCEPTION(WalletException, runTask(f.holder->readCriticalChanges(QStringLiteral(".."))));
        // The success field holds the string "true", not the boolean. Only the boolean counts, so
        // this answer is a failed read.
        f.service().on("GET", "/v1/root/security/critical-changes", FakeResponse::json({{"success", "true"}}));
        // Caught by hand because the macro used above checks the type of the exception but does
        // not let the test read its message.
        try {
            runTask(f.holder->readCriticalChanges());
            QFAIL("a success that is not exactly true was read");
        } catch (const WalletException &e) {
            QCOMPARE(e.message(), QStringLiteral("Lecture des alertes critiques indisponible."));
        }
        // Under another actor the client refuses to send the review.
        f.service().on("POST", "/v1/root/security/critical-changes/c1/review", FakeResponse::json({{"success", true}}));
        // The review names "root-2" while "root-1" is signed in. It comes back refused, and the
        // count of 0 shows that the PIN was not sent.
        QVERIFY(runTask(f.holder->reviewCriticalChange(QStringLiteral("root-2"), QStringLiteral("c1"),
                                                       QStringLiteral("Vu"), QStringLiteral("1234"),
                                                       QStringLiteral("reviewed")))
                    .isRefused());
        QCOMPARE(f.service().countOf("POST", "/v1/root/security/critical-changes/c1/review"), 0);
        QVERIFY(runTask(f.holder->reviewCriticalChange(QStringLiteral("root-1"), QStringLiteral("c1"),
                                                       QStringLiteral("Vu"), QStringLiteral("1234"),
                                                       QStringLiteral("reviewed")))
                    .isApplied());
        // The change's id travels in the path and the actor is left out of the body, which holds
        // just the status, the note and the PIN.
        QCOMPARE(f.service().last()->json(),
                 (QJsonObject{{"status", "reviewed"}, {"note", "Vu"}, {"transaction_pin", "1234"}}));
        // The failures above were told by exceptions and outcomes. None of them was stored as the
        // holder's error.
        QVERIFY(!f.holder->error());
    }

    // Each refused row breaks a single condition, either the type or the size, so a failing row
    // names the check that changed.
    void identityDocument_data()
    {
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<int>("size");
        QTest::addColumn<bool>("accepted");
        // The part after the semicolon is ignored when the type is compared.
        QTest::newRow("png with a parameter") << QByteArray("image/png; charset=binary") << 10 << true;
        // The limit itself is included. The last row, one byte larger, is refused.
        QTest::newRow("jpeg at the limit") << QByteArray("image/jpeg") << int(RootProvider::identityDocumentLimit) << true;
        // The type is compared with its case, so capitals are refused although the format is an
        // accepted one.
        QTest::newRow("capitals") << QByteArray("IMAGE/PNG") << 10 << false;
        QTest::newRow("webp") << QByteArray("image/webp") << 10 << false;
        QTest::newRow("empty") << QByteArray("image/png") << 0 << false;
        QTest::newRow("one byte too many") << QByteArray("image/jpeg") << int(RootProvider::identityDocumentLimit + 1)
                                           << false;
    }

    void identityDocument()
    {
        QFETCH(QByteArray, contentType);
        QFETCH(int, size);
        QFETCH(bool, accepted);
        Fixture f;
        QVERIFY(f.started);
        // The body is filler of the wanted length, since the rows vary only the declared type and
        // the size.
        f.service().on("GET", "/v1/root/sensitive-approvals/ap1/kyc-document/front",
                       FakeResponse::raw(200, QByteArray(size, 'x'), contentType));
        try {
            const QByteArray bytes = runTask(
                f.holder->rootIdentityDocument(QStringLiteral("root-1"), QStringLiteral("ap1"), QStringLiteral("front")));
            // Reached when the call returned bytes. A row expected to be refused fails here, and
            // one expected to be accepted fails in the catch.
            QVERIFY(accepted);
            QCOMPARE(bytes.size(), size);
        } catch (const WalletException &e) {
            QVERIFY(!accepted);
            // Wrong type, empty body and excess size all end in the same sentence, so the user is
            // not told which check failed.
            QCOMPARE(e.message(), QStringLiteral("Aperçu de la pièce indisponible."));
        }
    }

    // The answer is valid JSON but a list where an object is expected. The failure is told inside
    // the returned map and the holder's error stays empty, unlike the reads in the first test.
    void entitiesReportsItsOwnFailure()
    {
        Fixture f;
        QVERIFY(f.started);
        f.service().on("GET", "/v1/root/entities", FakeResponse::raw(200, "[1,2]"));
        QCOMPARE(serialized(runTask(f.holder->entities())),
                 QStringLiteral(R"({"error":"Le registre des entités reçu est invalide."})"));
        QVERIFY(!f.holder->error());
    }
};

// The holder needs an event loop but no window, so a core application without a GUI is enough.
QTEST_GUILESS_MAIN(RootProviderTest)
#include "tst_root_provider.moc"
