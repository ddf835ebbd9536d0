// The financial-intent holder against the fake wallet service over loopback:
// journalled before the one send, the key kept on every resend, definitive
// and open failures, the status table, the 24-hour cut-off, claims, scope
// changes, notices and the PIN kept out of every store and log.

#include "app/foundation/auth/session_fixture.h"
#include "client/intents/financial_intent_pending_exception.h"
#include "client/wallet/financial_intent_operations.h"
#include "platform/keychain_secure_store.h"
#include "support/faulty_secure_store.h"
#include "wallet_fixture.h"

#include <QUuid>

using namespace WalletFixture;

namespace {

// The tests look for this exact text in the journal and the logs, so a different value must stay
// just as recognisable. It has four digits because execute refuses other shapes. The data-driven
// refusal test fetches a local of the same name, which hides this one there.
const QString pin = QStringLiteral("9173");

// Whether the Secret Service answers on this bus.
bool keyringAnswers(KeychainSecureStore &keychain)
{
    // Nothing is stored under this name beforehand, so the value read does not matter. The
    // question is whether the store could be reached, and the tests on a real keyring skip
    // themselves when it could not.
    return !runTask(keychain.read(QStringLiteral("probe"))).unavailable();
}

// Reads the key from the body that really went over the wire, so comparing it with the journal
// proves that both sides use the same one. A body without the field gives an empty string.
QString keyOf(const RecordedRequest &request)
{
    return request.json().value(QStringLiteral("idempotency_key")).toString();
}

} // namespace

// Each test builds its own Holders, with its own journal, service and notices, so no intent leaks
// from one test into the next. The usual course is to bind a scope, script the service's answers,
// run one holder action to its end, and then compare three things: the requests sent, the
// journalled intents and the published notices.
class TestFinancialIntentProvider : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void journalsBeforeTheOneSendAndCompletes()
    {
        Holders h;
        h.bind();
        QString storedAtSend;
        // The handler runs while the service is answering, so the journal text it copies is what a
        // crash at that moment would leave behind. Reading the journal after execute returned
        // would show the completed record and prove nothing about the order.
        h.service.on("POST", "/wallet/transfer", [&](const RecordedRequest &) {
            storedAtSend = h.journalText();
            return FakeResponse::json(transferReceipt());
        });
        const OrderedJson result = runTask(h.intents->execute(transferBody(), FinancialIntentKind::transfer, pin));

        QCOMPARE(h.service.countOf("POST", "/wallet/transfer"), 1);
        const RecordedRequest sent = h.service.requestsTo("POST", "/wallet/transfer").first();
        const QString key = keyOf(sent);
        QCOMPARE(key.size(), 48);
        QCOMPARE(sent.json().value(QStringLiteral("transaction_pin")).toString(), pin);
        // When the request left, the journal already held it as submitting,
        // with its attempt counted, under the key that was sent.
        QVERIFY(storedAtSend.contains(key));
        QVERIFY(storedAtSend.contains(QStringLiteral("\"submitting\"")));
        // The holder adds its own marks to the service's answer. They give the page the key for a
        // later acknowledge and tell it that a notice is already on screen, so it need not show a
        // second one. The raw response must not be passed on among them.
        QCOMPARE(result.value(u"_client_intent_key").toString(), key);
        QVERIFY(result.value(u"_client_intent_notice_shown").toBool());
        QVERIFY(result.value(u"_client_intent_confirmed_notice").toBool());
        QVERIFY(!result.contains(u"_client_intent_raw_response"));

        const std::vector<FinancialIntent> stored = h.journalled();
        QCOMPARE(stored.size(), std::size_t(1));
        QCOMPARE(stored.front().state(), FinancialIntentState::completed);
        // The attempt is counted before the send and not again when the answer arrives, so one
        // request leaves the count at 1.
        QCOMPARE(stored.front().attempts(), 1);
        QCOMPARE(stored.front().message().value_or(QString()), QStringLiteral("Le résultat Zorvane est enregistré dans le suivi."));
        QCOMPARE(h.notices.size(), std::size_t(1));
        QCOMPARE(h.notices.front().status, OperationOutcomeStatus::Confirmed);
        QVERIFY(!h.notices.front().recovered);
        QVERIFY(h.notices.front().receipt);
        QCOMPARE(h.notices.front().receipt->reference(), receiptReference);
        QCOMPARE(h.notices.front().receipt->amount().value_or(QString()), QStringLiteral("12,50 USD"));
        QVERIFY(!h.intents->isBusy());
        QCOMPARE(h.intents->followUpCount(), 1); // final, not yet acknowledged

        // The PIN reached the request body only.
        QVERIFY(!h.journalText().contains(pin));
        // Checked on the copy taken during the send as well, because a PIN written with the
        // attempt and removed on completion would not show in the final journal.
        QVERIFY(!storedAtSend.contains(pin));
    }

    void refusedBeforeAnythingIsJournalled_data()
    {
        QTest::addColumn<bool>("bound");
        QTest::addColumn<bool>("offline");
        QTest::addColumn<QString>("pin");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("code");
        // Each row breaks one precondition and keeps the others good, so the expected code names
        // the check that refused. Here the PIN is valid and the service is online, and the scope
        // alone is missing.
        QTest::newRow("no scope") << false << false << pin
                                  << QStringLiteral("Connectez-vous avant de préparer ce paiement.")
                                  << QStringLiteral("financial_scope_required");
        QTest::newRow("offline") << true << true << pin
                                 << QStringLiteral("Connexion indisponible. Cette opération n’a pas été envoyée. Réessayez lorsque la connexion revient.")
                                 << QStringLiteral("offline_action_blocked");
        QTest::newRow("three digits") << true << false << QStringLiteral("917")
                                      << QStringLiteral("Un PIN de quatre chiffres est requis.") << QStringLiteral("pin_required");
        // Four characters long, so a check of the length alone would let it through. The row
        // proves that each character must be a digit too.
        QTest::newRow("letter") << true << false << QStringLiteral("91a3")
                                << QStringLiteral("Un PIN de quatre chiffres est requis.") << QStringLiteral("pin_required");
    }
    void refusedBeforeAnythingIsJournalled()
    {
        QFETCH(bool, bound);
        QFETCH(bool, offline);
        QFETCH(QString, pin);
        QFETCH(QString, message);
        QFETCH(QString, code);
        Holders h;
        // Leaving out the bind is what puts the holder in the signed-out state, as a fresh Holders
        // has no scope.
        if (bound)
            h.bind();
        *h.offline = offline;
        const auto failure = failureOf(h.intents->execute(transferBody(), FinancialIntentKind::transfer, pin));
        QVERIFY(failure);
        QCOMPARE(failure->message(), message);
        QCOMPARE(failure->errorCode().value_or(QString()), code);
        // An empty journal matters as much as an empty request list: a leftover record would
        // appear in the follow-up and could block the same payment later. The claim must be
        // released too, or the holder would stay busy after a refusal.
        QVERIFY(h.service.requests().isEmpty());
        QVERIFY(h.journalText().isEmpty());
        QVERIFY(!h.intents->isBusy());
    }

    void concurrentIdenticalExecuteSendsOnce()
    {
        Holders h;
        h.bind();
        // The delay keeps the first request unanswered while the second execute runs. With an
        // immediate answer the second call could find a finished intent and take a different path.
        h.service.on("POST", "/wallet/transfer", FakeResponse::json(transferReceipt()).withDelay(400));
        // A QCoro task starts running when it is called and goes on to its first suspension. The
        // holder is therefore already busy on the next line, before the event loop has turned.
        QCoro::Task<OrderedJson> first = h.intents->execute(transferBody(), FinancialIntentKind::transfer, pin);
        QVERIFY(h.intents->isBusy());
        try {
            // Refused through the claim of the running operation. The exception arrives while the
            // first request is still waiting, and it must not release the claim that belongs to
            // the first call.
            runTask(h.intents->execute(transferBody(), FinancialIntentKind::transfer, pin));
            QFAIL("the second identical operation ran");
        } catch (const FinancialIntentPendingException &error) {
            QCOMPARE(error.message(), QStringLiteral("Cette opération est déjà en cours de vérification ou d’envoi."));
        }
        // The first task is awaited to its end before the count, so a late second send would be
        // seen. It is moved because a QCoro task cannot be copied.
        runTask(std::move(first));
        QCOMPARE(h.service.countOf("POST", "/wallet/transfer"), 1);
        QVERIFY(!h.intents->isBusy());
    }

    void failureAfterSending_data()
    {
        QTest::addColumn<int>("kind"); // 0 drop, 1 answer
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("delay");
        QTest::addColumn<bool>("definitive");
        QTest::addColumn<QString>("code");
        // The definitive column decides which half of the test runs. False means that the money
        // may have moved, so the intent stays open. True means that the service said no, so the
        // intent is settled. A dropped connection leaves no answer to judge and is open.
        QTest::newRow("dropped connection") << 0 << 0 << QByteArray() << 0 << false << QString();
        QTest::newRow("500") << 1 << 500 << QByteArray(R"({"error":"Erreur interne"})") << 0 << false << QString();
        QTest::newRow("503") << 1 << 503 << QByteArray(R"({"error":"Maintenance"})") << 0 << false << QString();
        // A 4xx status is not enough for a refusal: 408, 409 and 429 leave the intent open, while
        // 403 and 422 settle it.
        QTest::newRow("409") << 1 << 409 << QByteArray(R"({"error":"Conflit","error_code":"busy"})") << 0 << false << QStringLiteral("busy");
        QTest::newRow("429") << 1 << 429 << QByteArray(R"({"error":"Trop de demandes"})") << 0 << false << QString();
        QTest::newRow("408") << 1 << 408 << QByteArray(R"({"error":"Délai"})") << 0 << false << QString();
        // The status is 200, but success holds the text "false" and not a boolean. That is read
        // neither as a success nor as a refusal, so the intent stays open with its own error code.
        QTest::newRow("success as a text") << 1 << 200 << QByteArray(R"({"success":"false"})") << 0 << false
                                           << QStringLiteral("financial_response_invalid");
        // A refusal the service states inside a 2xx settles the intent as
        // a 4xx refusal does.
        QTest::newRow("success false") << 1 << 200 << QByteArray(R"({"success":false,"error":"Paiement refusé par le service."})")
                                       << 0 << true << QString();
        QTest::newRow("success false, with its reason")
            << 1 << 200 << QByteArray(R"({"success":false,"error":"Solde insuffisant","error_code":"insufficient_funds"})")
            << 0 << true << QStringLiteral("insufficient_funds");
        // The body cannot be parsed, yet the status says that the request was handled. The payment
        // may have gone through, so this counts as open and not as failed.
        QTest::newRow("malformed answer") << 1 << 200 << QByteArray("<html>oops") << 0 << false << QString();
        QTest::newRow("422") << 1 << 422 << QByteArray(R"({"error":"Solde insuffisant","error_code":"insufficient_funds"})")
                             << 0 << true << QStringLiteral("insufficient_funds");
        QTest::newRow("403") << 1 << 403 << QByteArray(R"({"error":"Refusé","error_code":"pin_invalid"})") << 0 << true
                             << QStringLiteral("pin_invalid");
    }
    void failureAfterSending()
    {
        QFETCH(int, kind);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(int, delay);
        QFETCH(bool, definitive);
        QFETCH(QString, code);
        Holders h;
        h.bind();
        FakeResponse answer = kind == 0 ? FakeResponse::dropped() : FakeResponse::raw(status, body);
        answer.withDelay(delay);
        // The queued failure meets the first POST, and the standing receipt below meets a later
        // one. If the holder wrongly sent again by itself, that send would succeed and the count
        // of POSTs would show it.
        h.service.enqueue("POST", "/wallet/transfer", answer);
        h.service.on("POST", "/wallet/transfer", FakeResponse::json(transferReceipt()));
        // Open failures are checked at once through this route. The answer "processing" settles
        // nothing, so the intent can be inspected in its open state.
        h.service.onMatch("GET", QRegularExpression(QStringLiteral("^/wallet/operation-intents/")),
                          [](const RecordedRequest &) {
                              return FakeResponse::json(QJsonObject{{"success", true}, {"status", "processing"}});
                          });
        std::optional<WalletException> failure;
        bool noticeShown = false;
        try {
            runTask(h.intents->execute(transferBody(), FinancialIntentKind::transfer, pin));
        } catch (const FinancialIntentFeedbackException &error) {
            failure = error;
            noticeShown = true;
        } catch (const WalletException &error) {
            failure = error;
        }
        QVERIFY(failure);
        QVERIFY(noticeShown);
        QCOMPARE(h.service.countOf("POST", "/wallet/transfer"), 1);
        const std::vector<FinancialIntent> stored = h.journalled();
        QCOMPARE(stored.size(), std::size_t(1));
        const FinancialIntent &intent = stored.front();
        QCOMPARE(intent.attempts(), 1);
        // Counts the status requests for this very key: none after a definitive refusal, exactly
        // one after an open failure.
        const int statusChecks = h.service.requestsTo("GET", statusPath(intent.key())).size();
        // Taking the 422 row: the intent is rejected with insufficient_funds, no status request
        // goes out, and the notice carries "Solde insuffisant". The same payment then goes through
        // as a second POST under a new key.
        if (definitive) {
            QCOMPARE(intent.state(), FinancialIntentState::rejected);
            QVERIFY(!intent.wasAmbiguous());
            QCOMPARE(intent.errorCode().value_or(QString()), code);
            QCOMPARE(statusChecks, 0);
            QCOMPARE(h.notices.back().status, OperationOutcomeStatus::Rejected);
            // The page and the follow-up say why; nothing executed, so the
            // refusal blocks nothing: the corrected attempt goes at once,
            // under a new key.
            const QString reason = QJsonDocument::fromJson(body).object().value(QStringLiteral("error")).toString();
            QCOMPARE(h.notices.back().message, reason);
            QCOMPARE(intent.message().value_or(QString()), reason);
            // The refusal is acknowledged without any action by the user. That takes it out of the
            // follow-up count and lets the identical payment below start afresh.
            QVERIFY(intent.acknowledged());
            QCOMPARE(h.intents->followUpCount(), 0);
            const OrderedJson again = runTask(h.intents->execute(transferBody(), FinancialIntentKind::transfer, pin));
            QCOMPARE(h.service.countOf("POST", "/wallet/transfer"), 2);
            const QString secondKey = keyOf(h.service.requestsTo("POST", "/wallet/transfer").last());
            QVERIFY(secondKey != intent.key());
            QCOMPARE(again.value(u"_client_intent_key").toString(), secondKey);
        } else {
            // Open: kept uncertain and ambiguous, checked at once, never
            // reported as failed.
            QCOMPARE(intent.state(), FinancialIntentState::uncertain);
            // This mark records that the outcome was once unknown. It is separate from the state,
            // which can still change when a later check brings an answer.
            QVERIFY(intent.wasAmbiguous());
            // The immediate check answered "processing".
            QCOMPARE(intent.message().value_or(QString()), QStringLiteral("Le paiement est encore en cours de vérification."));
            QCOMPARE(statusChecks, 1);
            QCOMPARE(h.notices.back().status, OperationOutcomeStatus::Uncertain);
            QCOMPARE(h.notices.back().message, QStringLiteral("Vérification en cours. Zorvane consultera le résultat de cette demande."));
            // An empty expected code means that the row makes no claim about it, and the 409 row's
            // "busy" is left out of the comparison. The row that reaches it is "success as a
            // text", with financial_response_invalid.
            if (!code.isEmpty() && code != QLatin1String("busy"))
                QCOMPARE(intent.errorCode().value_or(QString()), code);
            // The outcome is unknown: the same payment stays blocked, never
            // sent again under a new key.
            QVERIFY(h.intents->followUpCount() > 0);
            // The standing receipt would answer a second POST with success, so the unchanged count
            // below shows that the refusal came from the holder and not from the service.
            QVERIFY_THROWS_EXCEPTION(FinancialIntentPendingException,
                                     runTask(h.intents->execute(transferBody(), FinancialIntentKind::transfer, pin)));
            QCOMPARE(h.service.countOf("POST", "/wallet/transfer"), 1);
        }
        QVERIFY(!h.intents->isBusy());
    }

    // The answer to the transfer is lost, but the service did carry it out. The status check that
    // follows at once brings the stored receipt, so execute returns a result instead of throwing,
    // and the caller does not learn of the lost connection as a failure.
    void openFailureSettledByTheImmediateCheck()
    {
        Holders h;
        h.bind();
        h.service.on("POST", "/wallet/transfer", FakeResponse::dropped());
        h.service.onMatch("GET", QRegularExpression(QStringLiteral("^/wallet/operation-intents/")),
                          [](const RecordedRequest &) {
                              // The status record wraps the original answer: response_status is
                              // the HTTP status that the transfer would have had, and response is
                              // its body. The holder has to unwrap it, as the reference checked
                              // below sits in the inner object.
                              return FakeResponse::json(QJsonObject{{"success", true},
                                                                    {"status", "completed"},
                                                                    {"response_status", 200},
                                                                    {"response", transferReceipt()}});
                          });
        const OrderedJson result = runTask(h.intents->execute(transferBody(), FinancialIntentKind::transfer, pin));
        QCOMPARE(result.value(u"reference").toString(), receiptReference);
        QCOMPARE(h.journalled().front().state(), FinancialIntentState::completed);
        // The result came from a check and not from the send itself, so the notice is marked as
        // recovered, although it belongs to the operation still running on the page.
        QVERIFY(h.notices.back().recovered);
        QCOMPARE(h.notices.back().status, OperationOutcomeStatus::Confirmed);
    }

    void resendKeepsTheKeyAndTheCutOff()
    {
        Holders h;
        h.bind();
        h.service.enqueue("POST", "/wallet/transfer", FakeResponse::dropped());
        h.service.onMatch("GET", QRegularExpression(QStringLiteral("^/wallet/operation-intents/")),
                          [](const RecordedRequest &) {
                              // After a send, "not_found" does not prove that nothing happened,
                              // since the request may still be on its way. The intent stays open
                              // and keeps its key.
                              return FakeResponse::json(QJsonObject{{"success", true}, {"status", "not_found"}});
                          });
        QVERIFY(failureOf(h.intents->execute(transferBody(), FinancialIntentKind::transfer, pin)));
        const QString key = h.journalled().front().key();

        // The same operation again without its key: refused, nothing sent.
        const auto again = failureOf(h.intents->execute(transferBody(), FinancialIntentKind::transfer, pin));
        QVERIFY(again);
        QCOMPARE(again->message(), QStringLiteral("Vérifiez cette demande dans Reprise des paiements pour retrouver son résultat ou la reprendre avec sa référence."));
        QCOMPARE(h.service.countOf("POST", "/wallet/transfer"), 1);

        // One microsecond (here: millisecond) past 24 hours: refused.
        h.clock.advanceMs(86400LL * 1000 + 1);
        // The right key and a valid PIN are given, so age is the one reason left to refuse. The
        // refusal comes before any request, as the POST count stays at 1.
        const auto old = failureOf(h.intents->retry(key, pin));
        QVERIFY(old);
        QCOMPARE(old->message(), QStringLiteral("Cette demande ancienne exige une réconciliation avec l’assistance. Sa clé reste conservée."));
        QCOMPARE(h.service.countOf("POST", "/wallet/transfer"), 1);
    }

    void retryAtTheCutOffReusesTheKey()
    {
        Holders h;
        h.bind();
        // The first POST is dropped and the retry gets the receipt, so both sends reach the
        // service and their keys can be compared.
        h.service.enqueue("POST", "/wallet/transfer", FakeResponse::dropped());
        h.service.on("POST", "/wallet/transfer", FakeResponse::json(transferReceipt()));
        h.service.onMatch("GET", QRegularExpression(QStringLiteral("^/wallet/operation-intents/")),
                          [](const RecordedRequest &) {
                              return FakeResponse::json(QJsonObject{{"success", true}, {"status", "not_found"}});
                          });
        QVERIFY(failureOf(h.intents->execute(transferBody(), FinancialIntentKind::transfer, pin)));
        const QString key = h.journalled().front().key();
        // 86,400,000 ms lies on the limit itself. Together with the test above, which is one
        // millisecond further, this pins the comparison: an age equal to 24 hours passes and
        // anything greater is refused.
        h.clock.advanceMs(86400LL * 1000); // exactly 24 hours: still allowed
        const OrderedJson result = runTask(h.intents->retry(key, pin));
        QCOMPARE(result.value(u"_client_intent_key").toString(), key);
        const QList<RecordedRequest> sends = h.service.requestsTo("POST", "/wallet/transfer");
        QCOMPARE(sends.size(), 2);
        // The same key on both sends is what lets the service recognise the second as a repeat. A
        // new key here could pay twice.
        QCOMPARE(keyOf(sends.at(0)), key);
        QCOMPARE(keyOf(sends.at(1)), key);
        const FinancialIntent intent = h.journalled().front();
        QCOMPARE(intent.state(), FinancialIntentState::completed);
        // The retry adds to the existing record instead of opening another, so two sends under one
        // key read as two attempts.
        QCOMPARE(intent.attempts(), 2);
        QVERIFY(intent.wasAmbiguous()); // never cleared
    }

    void statusTable_data()
    {
        QTest::addColumn<QByteArray>("record");
        QTest::addColumn<int>("state");
        QTest::addColumn<QString>("error");
        // The state travels as an int because the column is declared with that type. An empty
        // error means that the verification pass must leave no error at all.
        const auto row = [](const char *name, QByteArray record, FinancialIntentState state, QString error = {}) {
            QTest::newRow(name) << record << int(state) << error;
        };
        row("completed", R"({"success":true,"status":"completed","response":{"success":true,"transaction_id":"11111111-2222-4333-8444-555555555555"}})",
            FinancialIntentState::completed);
        // "completed" says that the service finished with the request, not that it paid. The
        // stored answer decides: a 422 with success false settles the intent as rejected.
        row("completed refusal", R"({"success":true,"status":"completed","response_status":422,"response":{"success":false,"error":"Plafond atteint","error_code":"limit"}})",
            FinancialIntentState::rejected);
        // Finished, but without the answer to judge by. The intent stays uncertain, since settling
        // it either way would be a guess.
        row("completed without response", R"({"success":true,"status":"completed"})", FinancialIntentState::uncertain,
            QStringLiteral("Résultat de rapprochement incomplet."));
        // An answer is present but is neither a success nor a refusal, so it gets its own message
        // and the intent stays open as well.
        row("completed neither", R"({"success":true,"status":"completed","response":{}})", FinancialIntentState::uncertain,
            QStringLiteral("Le résultat ne confirme pas une opération réussie."));
        row("processing", R"({"success":true,"status":"processing"})", FinancialIntentState::uncertain);
        row("cancelled", R"({"success":true,"status":"cancelled"})", FinancialIntentState::cancelled);
        row("not found after sending", R"({"success":true,"status":"not_found"})", FinancialIntentState::uncertain);
        // This row and the next differ in the definitive flag alone. With it the rejection settles
        // the intent, and without it the word is treated like an unknown one.
        row("rejected definitive", R"({"success":true,"status":"rejected","definitive":true})", FinancialIntentState::rejected);
        row("rejected not definitive", R"({"success":true,"status":"rejected"})", FinancialIntentState::uncertain,
            QStringLiteral("État financier non reconnu. La demande reste conservée."));
        // A word the holder does not know must not settle anything, even when it sounds like
        // success. The record is kept and the pass reports an error.
        row("unknown word", R"({"success":true,"status":"paid"})", FinancialIntentState::uncertain,
            QStringLiteral("État financier non reconnu. La demande reste conservée."));
        row("check failed", R"({"success":false})", FinancialIntentState::uncertain,
            QStringLiteral("La vérification du paiement a échoué."));
        row("malformed", "not json", FinancialIntentState::uncertain, QStringLiteral("Format de reponse inattendu du serveur"));
    }
    void statusTable()
    {
        QFETCH(QByteArray, record);
        QFETCH(int, state);
        QFETCH(QString, error);
        Holders h;
        h.bind();
        h.service.on("POST", "/wallet/transfer", FakeResponse::dropped());
        // The check inside execute uses up the first answer, "processing", so the intent is known
        // to be uncertain. The row's record then meets the refresh below, and the result can come
        // from nothing else.
        bool firstCheck = true;
        h.service.onMatch("GET", QRegularExpression(QStringLiteral("^/wallet/operation-intents/")),
                          [&](const RecordedRequest &) {
                              if (firstCheck) {
                                  firstCheck = false;
                                  return FakeResponse::json(QJsonObject{{"success", true}, {"status", "processing"}});
                              }
                              return FakeResponse::raw(200, record);
                          });
        QVERIFY(failureOf(h.intents->execute(transferBody(), FinancialIntentKind::transfer, pin)));
        QCOMPARE(h.journalled().front().state(), FinancialIntentState::uncertain);

        // The follow-up screen's verification pass.
        runTask(h.intents->refresh(false, false, true));
        const FinancialIntent intent = h.journalled().front();
        // Read from the journal and not from the holder's list, so the outcome is known to be
        // stored and would survive a restart.
        QCOMPARE(int(intent.state()), state);
        // There are three cases. No text expected means no error may be set, the malformed row
        // asks just that some error is set, and the other rows compare the text exactly.
        if (error.isEmpty())
            QVERIFY(!h.intents->verificationError());
        else if (error == QLatin1String("Format de reponse inattendu du serveur"))
            QVERIFY(h.intents->verificationError());
        else
            QCOMPARE(h.intents->verificationError().value_or(QString()), error);
        QVERIFY(!h.intents->isBusy());
        // An intent settled by this pass has published a notice after the original operation
        // ended, so that notice must be marked as recovered. Rows that stay open have no such
        // notice to check.
        if (intent.isFinal())
            QVERIFY(h.notices.back().recovered);
    }

    void automaticPassSkipsNeverSentAndLeavesNoError()
    {
        Holders h;
        h.bind();
        h.service.on("POST", "/wallet/transfer", FakeResponse::dropped());
        h.service.onMatch("GET", QRegularExpression(QStringLiteral("^/wallet/operation-intents/")),
                          [](const RecordedRequest &) { return FakeResponse::raw(500, R"({"error":"Panne"})"); });
        QVERIFY(failureOf(h.intents->execute(transferBody(), FinancialIntentKind::transfer, pin)));
        // The failed execute already made a POST and a status request. Clearing them leaves the
        // requests of the background pass as the ones counted.
        h.service.clearRequests();
        runTask(h.intents->verifyOutstanding());
        QCOMPARE(h.service.requests().size(), 1); // one status request for the one sent intent
        // The same 500 answer meets both passes. The background pass keeps quiet about it, while
        // the pass the user asked for reports "Panne" below.
        QVERIFY(!h.intents->verificationError());
        runTask(h.intents->refresh(false, false, true));
        QCOMPARE(h.intents->verificationError().value_or(QString()), QStringLiteral("Panne"));
    }

    // A result kept while the service still holds the money is read again
    // by an asked verification, never by the background pass, until the
    // service settles it; then it reads as settled and is not asked again.
    void heldResultReadAgainUntilSettled()
    {
        Holders h;
        h.bind();
        QJsonObject held = transferReceipt();
        // The HTTP status is 202 and the receipt says "pending". The intent still counts as
        // completed, because the service accepted the request, and the inner status tells that the
        // money has not settled yet.
        held.insert("status", "pending");
        h.service.on("POST", "/wallet/transfer", FakeResponse::json(202, held));
        runTask(h.intents->execute(transferBody(), FinancialIntentKind::transfer, pin));
        std::vector<FinancialIntent> stored = h.journalled();
        QCOMPARE(stored.size(), std::size_t(1));
        QCOMPARE(stored.front().state(), FinancialIntentState::completed);
        const QString key = stored.front().key();
        QJsonObject settled = transferReceipt();
        settled.insert("status", "completed");
        // A route for this exact key, so a status request for any other key would not be served by
        // it.
        h.service.on("GET", statusPath(key),
                     FakeResponse::json(QJsonObject{{"success", true}, {"status", "completed"},
                                                    {"response_status", 200}, {"response", settled}}));
        h.service.clearRequests();
        runTask(h.intents->verifyOutstanding());
        // The background pass leaves a completed intent alone even when its receipt is pending, so
        // a held payment does not cost a request on each such pass.
        QCOMPARE(h.service.countOf("GET", statusPath(key)), 0);
        runTask(h.intents->refresh(false, false, true));
        // The asked pass makes one request and replaces the stored answer, as the inner status now
        // reads "completed".
        QCOMPARE(h.service.countOf("GET", statusPath(key)), 1);
        QVERIFY(!h.intents->verificationError());
        stored = h.journalled();
        QCOMPARE(stored.front().response().value_or(OrderedJson()).value(u"status").toString(), QStringLiteral("completed"));
        runTask(h.intents->refresh(false, false, true));
        // The total is still 1 after a second asked pass: the settled answer in the journal ends
        // the checks.
        QCOMPARE(h.service.countOf("GET", statusPath(key)), 1);
    }

    void sessionChangeDropsTheResultAndReleasesClaims()
    {
        Holders h;
        h.bind();
        h.service.on("POST", "/wallet/transfer", FakeResponse::json(transferReceipt()).withDelay(300));
        QCoro::Task<OrderedJson> running = h.intents->execute(transferBody(), FinancialIntentKind::transfer, pin);
        // The scope may change only after the POST has left. Changing it earlier could stop the
        // operation before the send and test another path. The 300 ms delay keeps the answer out
        // until the new scope is bound.
        QVERIFY(h.service.waitForRequests(1));
        h.intents->bindScope(Holders::scope(QStringLiteral("acc-2"))); // another account
        try {
            runTask(std::move(running));
            QFAIL("a result reached the new account");
        } catch (const FinancialIntentFeedbackException &) {
            // Tested before WalletException so that a published notice is told apart from a plain
            // error. The new account must see neither the notice nor the result.
            QFAIL("a notice of the old account was published");
        } catch (const WalletException &error) {
            QCOMPARE(error.message(), QStringLiteral("Le résultat a été conservé pour le compte d’origine."));
            QCOMPARE(error.errorCode().value_or(QString()), QStringLiteral("intent_actor_changed"));
        }
        QVERIFY(h.notices.empty());
        // The claim taken under the first account must not keep the second one busy.
        QVERIFY(!h.intents->isBusy());
        // The late answer is still written to the journal, under the intent it belongs to. The
        // first account can thus find its result when it returns.
        QCOMPARE(h.journalled().front().state(), FinancialIntentState::completed);
    }

    void noListenerRaisesTheErrorAsItCame()
    {
        Holders h;
        // Must come before the first operation. With the listener gone, a published notice reaches
        // nobody, and the holder has to notice that and not mark the error as shown.
        QObject::disconnect(h.intents.get(), &FinancialIntentProvider::feedbackPublished, &h.listener, nullptr);
        h.bind();
        h.service.on("POST", "/wallet/transfer", FakeResponse::raw(422, R"({"error":"Solde insuffisant"})"));
        try {
            runTask(h.intents->execute(transferBody(), FinancialIntentKind::transfer, pin));
            QFAIL("no failure");
        } catch (const FinancialIntentFeedbackException &) {
            QFAIL("a notice nobody listened to counted as shown");
        } catch (const WalletException &error) {
            QCOMPARE(error.message(), QStringLiteral("Solde insuffisant"));
        }
        h.service.on("POST", "/wallet/transfer", FakeResponse::json(transferReceipt()));
        // The mark must be absent and not merely false, since a page that finds no mark shows the
        // result itself.
        const OrderedJson result = runTask(h.intents->execute(transferBody(QStringLiteral("3.0000")),
                                                              FinancialIntentKind::transfer, pin));
        QVERIFY(!result.contains(u"_client_intent_notice_shown"));

        // A lost answer with nobody to show the notice: the page gets the
        // open outcome's words, not the transport's, which read as a failure.
        h.service.on("POST", "/wallet/transfer", FakeResponse::dropped());
        h.service.onMatch("GET", QRegularExpression(QStringLiteral("^/wallet/operation-intents/")),
                          [](const RecordedRequest &) {
                              return FakeResponse::json(QJsonObject{{"success", true}, {"status", "processing"}});
                          });
        try {
            // The amount differs from 3.0000 on purpose. That payment is completed and not
            // acknowledged, so the same body would give back its recorded result and send nothing.
            runTask(h.intents->execute(transferBody(QStringLiteral("4.0000")), FinancialIntentKind::transfer, pin));
            QFAIL("no failure");
        } catch (const FinancialIntentFeedbackException &) {
            QFAIL("a notice nobody listened to counted as shown");
        } catch (const FinancialIntentUncertainException &error) {
            // Still told apart as a lost answer, in the open outcome's words.
            QCOMPARE(error.message(), QStringLiteral("Vérification en cours. Zorvane consultera le résultat de cette demande."));
        } catch (const WalletException &error) {
            QFAIL(qPrintable(QStringLiteral("the lost answer lost its kind: ") + error.message()));
        }
    }

    // Shows what the holder does when a payment is repeated before its result was seen, as after a
    // double tap or a reopened page. Acknowledging is the line between the two readings: before it
    // a repeat means the earlier payment, after it a new one.
    void identicalPaymentAfterAnUnseenResultIsTheEarlierOne()
    {
        Holders h;
        h.bind();
        h.service.on("POST", "/wallet/transfer", FakeResponse::json(transferReceipt()));
        const OrderedJson first = runTask(h.intents->execute(transferBody(), FinancialIntentKind::transfer, pin));
        // Not yet acknowledged: the recorded result, shown as the earlier
        // request's, nothing sent.
        const OrderedJson second = runTask(h.intents->execute(transferBody(), FinancialIntentKind::transfer, pin));
        QCOMPARE(h.service.countOf("POST", "/wallet/transfer"), 1);
        QVERIFY(second.value(u"_client_intent_recovered").toBool());
        // The same key as the first result, so the page can acknowledge the earlier request from
        // either answer.
        QCOMPARE(second.value(u"_client_intent_key").toString(), first.value(u"_client_intent_key").toString());
        QVERIFY(h.notices.back().recovered);
        QVERIFY(h.notices.back().message.startsWith(QStringLiteral("Résultat de la demande précédente")));
        // Once seen, the same payment again is a new payment.
        runTask(h.intents->acknowledge(first.value(u"_client_intent_key").toString()));
        const OrderedJson third = runTask(h.intents->execute(transferBody(), FinancialIntentKind::transfer, pin));
        QCOMPARE(h.service.countOf("POST", "/wallet/transfer"), 2);
        QVERIFY(third.value(u"_client_intent_key").toString() != first.value(u"_client_intent_key").toString());
        QVERIFY(!third.contains(u"_client_intent_recovered"));
    }

    // Walks through the actions of the follow-up screen in one journal: cancel an unsent intent,
    // close a sent one through the service, acknowledge it, and load the archive. The steps build
    // on each other, so their order matters.
    void recoveryActions()
    {
        Holders h;
        h.bind();
        // A never-sent intent (the journal write of the attempt failed).
        const FinancialIntent prepared = runTask(h.journal->begin(Holders::scope(), FinancialIntentKind::transfer,
                                                                  transferBody(QStringLiteral("7.0000"))));
        runTask(h.intents->refresh(false, false, false));
        QCOMPARE(h.intents->followUpCount(), 1);
        // Allowed without asking the service because the intent has zero attempts. The empty
        // request list below confirms that the cancellation stayed local.
        runTask(h.intents->cancelUnsubmitted(prepared.key()));
        QCOMPARE(h.intents->followUpCount(), 0);
        QVERIFY(h.service.requests().isEmpty());

        // A sent, open intent: closing it safely asks the service.
        h.service.on("POST", "/wallet/transfer", FakeResponse::dropped());
        h.service.onMatch("GET", QRegularExpression(QStringLiteral("^/wallet/operation-intents/")),
                          [](const RecordedRequest &) {
                              return FakeResponse::json(QJsonObject{{"success", true}, {"status", "processing"}});
                          });
        QVERIFY(failureOf(h.intents->execute(transferBody(), FinancialIntentKind::transfer, pin)));
        QString key;
        // The cancelled intent of 7.0000 may still be listed, and it was never sent. Choosing by
        // attempts finds the sent one wherever it stands in the list.
        for (const FinancialIntent &intent : h.intents->intents())
            if (intent.attempts() > 0)
                key = intent.key();
        QVERIFY(!key.isEmpty());
        // One attempt is enough to refuse. The service may have executed the payment, and a local
        // cancellation would hide that.
        const auto refusedLocally = failureOf(h.intents->cancelUnsubmitted(key));
        QCOMPARE(refusedLocally->message(), QStringLiteral("Un paiement déjà envoyé ne peut pas être annulé localement."));
        // Queued answers are used up one by one: the first close meets "processing" and must leave
        // the intent open, the second meets "cancelled" and settles it. Closing is thus decided by
        // the service's word and not by the request being accepted.
        h.service.enqueue("POST", statusPath(key) + "/cancel",
                          FakeResponse::json(QJsonObject{{"success", true}, {"status", "processing"}}));
        const auto notYet = failureOf(h.intents->closeSafely(key, pin, {}));
        QCOMPARE(notYet->message(), QStringLiteral("Zorvane ne confirme pas encore la clôture. La demande reste conservée."));
        h.service.enqueue("POST", statusPath(key) + "/cancel",
                          FakeResponse::json(QJsonObject{{"success", true}, {"status", "cancelled"}}));
        runTask(h.intents->closeSafely(key, pin, {}));
        // The sent intent was journalled second, so it is the last one in the list.
        QCOMPARE(h.journalled().back().state(), FinancialIntentState::cancelled);
        QVERIFY(!h.intents->isBusy());

        // Acknowledged results leave the counts and reach the archive page.
        runTask(h.intents->acknowledge(key));
        QCOMPARE(h.intents->followUpCount(), 0);
        // An unknown key is reported as an error instead of being ignored, so a page cannot
        // believe that it acknowledged something.
        const auto missing = failureOf(h.intents->acknowledge(QStringLiteral("nope")));
        QCOMPARE(missing->message(), QStringLiteral("Résultat introuvable."));
        runTask(h.intents->loadMoreHistory(false, true));
        const FinancialReceiptHistoryView view = h.intents->receiptHistory(false);
        QVERIFY(!view.loading);
        QVERIFY(!view.error);
        // Archived receipts never repeat an intent that is still active.
        for (const FinancialIntent &archived : view.intents)
            for (const FinancialIntent &active : h.intents->intents())
                QVERIFY(archived.key() != active.key());
        // The PIN is looked for with its quotes, as a whole JSON string. The bare digits could
        // also turn up by chance inside a key or a time.
        QVERIFY(!h.journalText().contains(QStringLiteral("\"") + pin + QStringLiteral("\"")));
    }

    void journalWriteFailureSendsNothing()
    {
        MemorySecureStore inner;
        FaultySecureStore faulty(&inner);
        // The store is handed over by address, so it has to be declared before Holders and outlive
        // it.
        Holders h(&faulty);
        h.bind();
        h.service.on("POST", "/wallet/transfer", FakeResponse::json(transferReceipt()));
        // Calls so far: the reloads. Then: read (active), read+write+read
        // (begin), read+write(attempt)... spoil every write from now on.
        const int from = faulty.callCount();
        for (int i = from; i < from + 40; ++i)
            faulty.injectAt(i, FaultySecureStore::Fault::Fail);
        // Clears the first three positions again. If the count stood at 5, calls 5, 6 and 7 would
        // work and 8 to 44 would fail, reads and writes alike. A change in how often the journal
        // touches the store moves the point of failure.
        for (int i = from; i < from + 3; ++i)
            faulty.injectAt(i, FaultySecureStore::Fault::None);
        const auto failure = failureOf(h.intents->execute(transferBody(), FinancialIntentKind::transfer, pin));
        QVERIFY(failure);
        // The request may not leave unless its attempt is safely recorded, otherwise a payment
        // could exist at the service with no key kept here to find it again.
        QVERIFY(h.service.requests().isEmpty());
        QVERIFY(!h.intents->isBusy());
    }

    // The holder goes with its app (a restart, the end of the program) while
    // its refresh waits for the journal: the late answer touches nothing.
    void holderGoneWhileItsRefreshReads()
    {
        MemorySecureStore inner;
        FaultySecureStore faulty(&inner);
        Holders h(&faulty);
        h.bind();
        // Switched on after bind, so the reload was still answered directly. From here on a read
        // stays open, which leaves the refresh suspended halfway.
        faulty.setAsynchronous(true);
        const int before = faulty.callCount();
        QCoro::Task<void> refreshing = h.intents->refresh(false, false, true);
        QCOMPARE(faulty.callCount(), before + 1); // the journal's read is out
        // Destroys the holder while its coroutine is suspended. The coroutine's frame belongs to
        // the task and lives on, so whatever it does after the read must not reach into the holder
        // without checking that it still exists.
        h.intents.reset();
        // Running the task to its end delivers the late answer. Without this step the code after
        // the suspension would not be exercised.
        runTask(std::move(refreshing));
        QVERIFY(faulty.callCount() >= before + 1);
    }

    // The notice of an operation's outcome reaches the screen in the same
    // turn as the answer reaches the page that carried it out: between the
    // two, nothing is drawn. (The journal is read again before the answer is
    // returned; over the real keyring that read takes turns of the event
    // loop, and a confirmation was drawn beside the page's row that still
    // said it waited.)
    void theNoticeComesWithTheAnswer()
    {
        // A random suffix gives each run its own entries in the real keyring, so runs side by side
        // or left over from before do not meet, and the user's own entries are not touched.
        KeychainSecureStore keychain(QStringLiteral("zorvane-tst-financial-intent-notice-")
                                     + QUuid::createUuid().toString(QUuid::WithoutBraces));
        if (!keyringAnswers(keychain))
            QSKIP("no Secret Service on this bus (run through scripts/with-keyring.sh)");
        Holders h(&keychain);
        h.bind();
        h.service.on("POST", "/wallet/transfer", FakeResponse::json(transferReceipt()));
        // Serves as the context of the connection and as the target of the queued call. It is
        // destroyed before the holder, which ends the connection while the flags it writes to are
        // no longer needed.
        QObject probeTurns;
        bool noticeShown = false;
        bool turnSinceNotice = false;
        QObject::connect(h.intents.get(), &FinancialIntentProvider::feedbackPublished, &probeTurns, [&] {
            noticeShown = true;
            // A queued call waits for the event loop. The flag therefore turns true only if the
            // loop runs after the notice, which is exactly what must not happen before the answer
            // arrives.
            QMetaObject::invokeMethod(&probeTurns, [&] { turnSinceNotice = true; }, Qt::QueuedConnection);
        });
        struct Seen {
            bool notice = false;
            bool turn = false;
        };
        // The closure has a name because a coroutine lambda reaches its captures through the
        // closure object. A temporary one would be gone before the coroutine resumes.
        const auto caller = [&]() -> QCoro::Task<Seen> {
            co_await h.intents->execute(transferBody(), FinancialIntentKind::transfer, pin);
            // The flags are copied straight after the await, in the caller's own turn. Reading
            // them after runTask would be too late, since the loop may turn again while the task
            // is being finished.
            co_return Seen{noticeShown, turnSinceNotice};
        };
        const Seen seen = runTask(caller());
        QVERIFY(seen.notice);
        QVERIFY2(!seen.turn, "the event loop turned between the notice and the answer");
        QCOMPARE(h.notices.size(), std::size_t(1));
        QCOMPARE(h.notices.front().status, OperationOutcomeStatus::Confirmed);
        runTask(keychain.remove(QStringLiteral("zorvane_financial_intents_v1")));
    }

    void realKeyringEndToEnd()
    {
        KeychainSecureStore keychain(QStringLiteral("zorvane-tst-financial-intent-provider-")
                                     + QUuid::createUuid().toString(QUuid::WithoutBraces));
        if (!keyringAnswers(keychain))
            QSKIP("no Secret Service on this bus (run through scripts/with-keyring.sh)");
        // Created before the holder, so log lines from its binding and from the whole operation
        // are caught.
        AuthFixture::LogCatcher logs;
        Holders h(&keychain);
        h.bind();
        h.service.on("POST", "/wallet/transfer", FakeResponse::json(transferReceipt()));
        runTask(h.intents->execute(transferBody(), FinancialIntentKind::transfer, pin));
        // Reads the raw text from the keyring and not through the journal, so the search for the
        // PIN covers whatever was really stored.
        const SecureStoreResult stored = runTask(keychain.read(QStringLiteral("zorvane_financial_intents_v1")));
        QVERIFY(stored.ok());
        QVERIFY(stored.value.contains(QStringLiteral("\"completed\"")));
        QVERIFY(!stored.value.contains(pin));
        QVERIFY(!logs.anyContains(pin));
        // A second holder over the same store (a restart) sees the record.
        FinancialIntentJournal again(&keychain);
        // A new journal starts without anything in memory, so the one intent it returns must have
        // come from the keyring. It is still active because its result has not been acknowledged.
        QCOMPARE(runTask(again.activeForActor(QStringLiteral("user-1"))).size(), std::size_t(1));
        runTask(keychain.remove(QStringLiteral("zorvane_financial_intents_v1")));
    }
};

// No window system is needed here: the event loop, the network and D-Bus work with the core
// application object alone.
QTEST_GUILESS_MAIN(TestFinancialIntentProvider)
#include "tst_financial_intent_provider.moc"
