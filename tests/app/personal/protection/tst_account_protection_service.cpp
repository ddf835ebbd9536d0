// The protection client against the fake wallet service over loopback: the
// one reply reader (objects, `data`, refusals, statuses and codes), the exact
// bodies in their key order with the actor kept out of them, the local PIN
// check, the identity upload as a multipart form and the identity document
// download with its type and size checks.

#include "personal/protection/account_protection_service.h"

#include "client/core/wallet_exception.h"

#include "../security/security_fixture.h"

#include <QJsonArray>

namespace {

// Runs each client call as a coroutine to its end against scripted replies, then inspects either
// the returned value, the exception or the requests the fake service recorded. init() builds a
// signed-in session and a new client before every row, so request counts start at zero and
// scripted replies do not leak between rows. Failing calls go through failureOf(), which turns a
// WalletException into plain fields to compare. The user id below is the one signed in, and scoped
// calls must pass the same id as their actor.
const QString userId = QStringLiteral("u-op");

// Flat copy of a WalletException, so a test can compare its parts after the catch block has ended.
// The two optionals keep "no status" and "no code" apart from 0 and an empty text.
struct Failure {
    // Stays false when the task ends normally, so tests check it before they look at the other
    // fields.
    bool thrown = false;
    QString message;
    std::optional<int> status;
    std::optional<QString> code;
};

// Takes the task by value and moves it on, since a QCoro task cannot be copied. A result is
// discarded; only WalletException is caught, so an exception of another type leaves this function.
template<typename T>
Failure failureOf(QCoro::Task<T> task)
{
    Failure failure;
    try {
        runTask(std::move(task));
    } catch (const WalletException &error) {
        failure.thrown = true;
        failure.message = error.message();
        failure.status = error.statusCode();
        failure.code = error.errorCode();
    }
    return failure;
}

} // namespace

class TestAccountProtectionService : public QObject
{
    Q_OBJECT

private:
    // Owns the fake service and the HTTP client that service_ is built on, so it has to be created
    // first.
    std::unique_ptr<SecurityFixture::Session> session_;
    // Declared after session_, so it is also destroyed before it if cleanup() has not already run.
    std::unique_ptr<AccountProtectionService> service_;

private Q_SLOTS:
    // Qt Test calls this before every test function and every data row.
    void init()
    {
        session_ = std::make_unique<SecurityFixture::Session>();
        QVERIFY(session_->signIn(userId));
        service_ = std::make_unique<AccountProtectionService>(session_->client);
    }
    void cleanup()
    {
        // The client goes first, while the session it was built on still exists.
        service_.reset();
        session_.reset();
    }

    // Each row is one HTTP answer to the status call. Rows that fail give the message, the status
    // and the code expected in the exception; 0 and an empty code mean the optional must be unset.
    void readsReplies_data()
    {
        QTest::addColumn<FakeResponse>("answer");
        QTest::addColumn<bool>("fails");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("status"); // 0: none
        QTest::addColumn<QString>("code"); // empty: none
        QTest::addColumn<QJsonObject>("result");

        // When data is an object it replaces the envelope, so success does not appear in the
        // result.
        QTest::newRow("data object is the reply")
            << FakeResponse::json(QJsonObject{{"success", true}, {"data", QJsonObject{{"financial_hold", 1}}}}) << false
            << QString() << 0 << QString() << QJsonObject{{"financial_hold", 1}};
        // When data is a list the envelope is returned whole, message included.
        QTest::newRow("data list: the whole map")
            << FakeResponse::json(QJsonObject{{"success", true}, {"data", QJsonArray{1}}, {"message", "ok"}}) << false
            << QString() << 0 << QString() << QJsonObject{{"success", true}, {"data", QJsonArray{1}}, {"message", "ok"}};
        // The body is valid JSON and the status is 200, yet an array is not a reply object. The
        // exception carries no status, unlike the 4xx rows.
        QTest::newRow("array body") << FakeResponse::raw(200, "[1,2]") << true
                                    << "La réponse du serveur est incomplète." << 0 << QString() << QJsonObject();
        QTest::newRow("text body") << FakeResponse::raw(200, "ok", "text/plain") << true
                                   << "La réponse du serveur est incomplète." << 0 << QString() << QJsonObject();
        // A refusal inside a 200 reply loses both its status and its error_code; just the general
        // French text remains.
        QTest::newRow("refused without a text, code ignored")
            << FakeResponse::json(QJsonObject{{"success", false}, {"error_code", "x"}}) << true
            << "Cette action n’a pas pu être confirmée. Réessayez." << 0 << QString() << QJsonObject();
        QTest::newRow("refused with a message")
            << FakeResponse::json(QJsonObject{{"success", false}, {"message", "Code inconnu."}}) << true
            << "Code inconnu." << 0 << QString() << QJsonObject();
        // With both texts present, error wins over message.
        QTest::newRow("error before message")
            << FakeResponse::json(QJsonObject{{"success", false}, {"message", "m"}, {"error", "e"}}) << true << "e" << 0
            << QString() << QJsonObject();
        // With an HTTP error status both status and code are kept, and a numeric code is turned
        // into text: 42 becomes "42".
        QTest::newRow("403 with a numeric code")
            << FakeResponse::json(403, QJsonObject{{"error", "Accès refusé."}, {"error_code", 42}}) << true
            << "Accès refusé." << 403 << "42" << QJsonObject();
        // Without a text the general sentence is used, but the code still reaches the caller.
        QTest::newRow("409 without texts")
            << FakeResponse::json(409, QJsonObject{{"error_code", "case_open"}}) << true
            << "Cette action n’a pas pu être confirmée. Réessayez." << 409 << "case_open" << QJsonObject();
        // An HTML error page gives the connection message but keeps its 502, while a dropped
        // connection has the same message and no status.
        QTest::newRow("502 html") << FakeResponse::raw(502, "<html>bad gateway</html>", "text/html") << true
                                  << "Connexion impossible. Réessayez." << 502 << QString() << QJsonObject();
        QTest::newRow("no answer") << FakeResponse::dropped() << true << "Connexion impossible. Réessayez." << 0
                                   << QString() << QJsonObject();
    }
    void readsReplies()
    {
        QFETCH(FakeResponse, answer);
        QFETCH(bool, fails);
        QFETCH(QString, message);
        QFETCH(int, status);
        QFETCH(QString, code);
        QFETCH(QJsonObject, result);
        // status() is just the vehicle here; the rows are about how an answer is read.
        session_->service.on("GET", "/v1/account-security/status", answer);
        if (!fails) {
            QCOMPARE(runTask(service_->status()), result);
            return;
        }
        const Failure failure = failureOf(service_->status());
        QVERIFY(failure.thrown);
        QCOMPARE(failure.message, message);
        // Turns the table's 0 back into an unset optional, so a failure that wrongly carried
        // status 0 would not pass.
        QCOMPARE(failure.status, status ? std::optional<int>(status) : std::nullopt);
        QCOMPARE(failure.code, code.isEmpty() ? std::nullopt : std::optional<QString>(code));
    }

    // Bodies are compared byte for byte, so key order counts. QJsonObject would write its keys
    // alphabetically, with new_password before token, so these bodies cannot come from one
    // serialised as it is.
    void sendsExactBodies_data()
    {
        QTest::addColumn<int>("operation");
        QTest::addColumn<QByteArray>("path");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("freeze self") << 0 << QByteArray("/v1/account-security/freeze")
                                     << QByteArray(R"({"password":"pw","pin":"1234","reason":"Vol du telephone"})");
        QTest::newRow("codes") << 1 << QByteArray("/v1/account-security/recovery-codes")
                               << QByteArray(R"({"password":"pw","pin":"1234"})");
        QTest::newRow("report") << 2 << QByteArray("/auth/emergency-freeze")
                                << QByteArray(R"({"email":"a@b.cd","recovery_code":"RC-1","reason":"Vol du telephone"})");
        QTest::newRow("recover") << 3 << QByteArray("/auth/recover-account")
                                 << QByteArray(R"({"token":"tok","new_password":"Nouveau123","new_pin":"4321"})");
        QTest::newRow("recover pin") << 4 << QByteArray("/auth/recover-pin")
                                     << QByteArray(R"({"token":"tok","new_pin":"4321"})");
        QTest::newRow("freeze user") << 5 << QByteArray("/v1/account-security/cases/freeze")
                                     << QByteArray(R"({"user_id":"u-7","reason":"Signalement agence","transaction_pin":"1234"})");
        // Without a case id the body has five keys; the next row adds request_id and
        // documents_match when a case id and the document_comparison method are given.
        QTest::newRow("pin recovery, five keys")
            << 6 << QByteArray("/v1/account-security/cases/pin-recovery")
            << QByteArray(R"({"user_id":"u-7","reason":"Motif long","method":"in_person","evidence_reference":"REF-1","transaction_pin":"1234"})");
        QTest::newRow("pin recovery, seven keys")
            << 7 << QByteArray("/v1/account-security/cases/pin-recovery")
            << QByteArray(R"({"user_id":"u-7","reason":"Motif long","method":"document_comparison","evidence_reference":"REF-1","transaction_pin":"1234","request_id":"c-9","documents_match":true})");
        QTest::newRow("verify") << 8 << QByteArray("/v1/account-security/cases/c-9/verify")
                                << QByteArray(R"({"method":"preexisting_kyc","evidence_reference":"REF-1","transaction_pin":"1234"})");
        QTest::newRow("release") << 9 << QByteArray("/v1/account-security/cases/c-9/release")
                                 << QByteArray(R"({"note":"Reprise verifiee","transaction_pin":"1234"})");
        // The slash in the id "../freeze" is sent as %2F, so the id stays a single path segment
        // and cannot lead to the freeze route.
        QTest::newRow("case id kept in one segment") << 10 << QByteArray("/v1/account-security/cases/..%2Ffreeze/release")
                                 << QByteArray(R"({"note":"n","transaction_pin":"1234"})");
    }
    void sendsExactBodies()
    {
        QFETCH(int, operation);
        QFETCH(QByteArray, path);
        QFETCH(QByteArray, body);
        // Answers success to any request, so a call sent to a wrong path still completes and then
        // fails on the path comparison, which shows what was sent.
        session_->service.setFallback([](const RecordedRequest &) { return FakeResponse::json(QJsonObject{{"success", true}}); });
        const QString pw = QStringLiteral("pw");
        const QString pin = QStringLiteral("1234");
        // The numbers match the operation column of the table; a new row needs its own case, or no
        // request is sent and the count below fails.
        switch (operation) {
        case 0: runTask(service_->freezeSelf(pw, pin, QStringLiteral("Vol du telephone"), userId)); break;
        case 1: runTask(service_->generateCodes(pw, pin, userId)); break;
        case 2: runTask(service_->report(QStringLiteral("a@b.cd"), QStringLiteral("RC-1"), QStringLiteral("Vol du telephone"))); break;
        case 3: runTask(service_->recover(QStringLiteral("tok"), QStringLiteral("Nouveau123"), QStringLiteral("4321"))); break;
        case 4: runTask(service_->recoverPin(QStringLiteral("tok"), QStringLiteral("4321"))); break;
        case 5: runTask(service_->freezeUser(QStringLiteral("u-7"), QStringLiteral("Signalement agence"), pin, userId)); break;
        // The argument order differs from the body: evidence reference, actor, method, PIN,
        // reason, optional case id, then the user concerned. Most are plain strings, so two
        // swapped arguments would compile, and the body comparison is what catches them.
        case 6:
            runTask(service_->startPinRecovery(QStringLiteral("REF-1"), userId, QStringLiteral("in_person"), pin,
                                               QStringLiteral("Motif long"), std::nullopt, QStringLiteral("u-7")));
            break;
        case 7:
            runTask(service_->startPinRecovery(QStringLiteral("REF-1"), userId, QStringLiteral("document_comparison"), pin,
                                               QStringLiteral("Motif long"), QStringLiteral("c-9"), QStringLiteral("u-7")));
            break;
        case 8: runTask(service_->verify(QStringLiteral("c-9"), QStringLiteral("preexisting_kyc"), QStringLiteral("REF-1"), pin, userId)); break;
        case 9: runTask(service_->release(QStringLiteral("c-9"), QStringLiteral("Reprise verifiee"), pin, userId)); break;
        case 10: runTask(service_->release(QStringLiteral("../freeze"), QStringLiteral("n"), pin, userId)); break;
        }
        // Exactly one request means that no extra call or retry went along with the action.
        QCOMPARE(session_->service.requests().size(), 1);
        const RecordedRequest sent = session_->service.requests().first();
        QCOMPARE(sent.method, QByteArray("POST"));
        QCOMPARE(sent.path, path);
        QCOMPARE(sent.body, body);
    }

    // A scoped action goes out only for the signed-in user; the others
    // carry no actor at all.
    void actorStaysOutOfTheWire()
    {
        // Everything would be accepted by the service, so a refusal below has to come from the
        // client.
        session_->service.setFallback([](const RecordedRequest &) { return FakeResponse::json(QJsonObject{{"success", true}}); });
        // The actor differs from the signed-in user, so the call fails before anything is sent. It
        // gives the same message as a lost connection and no status.
        const Failure refused = failureOf(service_->freezeSelf(QStringLiteral("pw"), QStringLiteral("1234"),
                                                               QStringLiteral("Vol du telephone"), QStringLiteral("someone-else")));
        QVERIFY(refused.thrown);
        QCOMPARE(refused.message, QStringLiteral("Connexion impossible. Réessayez."));
        QCOMPARE(refused.status, std::nullopt);
        QCOMPARE(session_->service.requests().size(), 0);
        bool documentRefused = false;
        // What matters here is that the call fails and sends nothing, so an exception of any type
        // is accepted.
        try {
            runTask(service_->pinRecoveryDocument(QStringLiteral("someone-else"), QStringLiteral("c"), true));
        } catch (...) {
            documentRefused = true;
        }
        QVERIFY(documentRefused);
        QCOMPARE(session_->service.requests().size(), 0);

        // The same call with the signed-in id does go out, which shows that the actor alone caused
        // the refusal above.
        runTask(service_->freezeSelf(QStringLiteral("pw"), QStringLiteral("1234"), QStringLiteral("Vol du telephone"), userId));
        QCOMPARE(session_->service.requests().size(), 1);
        QVERIFY(!session_->service.requests().first().body.contains("actor"));
    }

    // The account column picks the method: recover(), which sets a password and a PIN, or
    // recoverPin(), which sets just the PIN. Both must apply the same rule of exactly four digits.
    void checksTheNewPinLocally_data()
    {
        QTest::addColumn<bool>("account");
        QTest::addColumn<QString>("pin");
        QTest::newRow("pin: three digits and a letter") << false << "123a";
        QTest::newRow("pin: five digits") << false << "12345";
        // Four characters that Unicode counts as digits; a check built on QChar::isDigit() would
        // let them through, so the rule has to be limited to 0 to 9.
        QTest::newRow("pin: arabic-indic digits") << false << QString::fromUtf8("١٢٣٤");
        QTest::newRow("account: three digits") << true << "123";
        QTest::newRow("account: empty") << true << "";
    }
    void checksTheNewPinLocally()
    {
        QFETCH(bool, account);
        QFETCH(QString, pin);
        const Failure failure = account ? failureOf(service_->recover(QStringLiteral("t"), QStringLiteral("Nouveau123"), pin))
                                        : failureOf(service_->recoverPin(QStringLiteral("t"), pin));
        QVERIFY(failure.thrown);
        QCOMPARE(failure.message, QStringLiteral("Le nouveau PIN doit contenir exactement quatre chiffres."));
        // This code is set by the client itself, so it comes without an HTTP status, and no
        // request is recorded.
        QCOMPARE(failure.code, std::optional<QString>(QStringLiteral("RECOVERY_PIN_INVALID")));
        QCOMPARE(failure.status, std::nullopt);
        QCOMPARE(session_->service.requests().size(), 0);
    }

    // An empty user id and an absent one both ask for the full list, with no query at all.
    // pinRecoveryCases() uses the same path and differs by its query alone.
    void listsCases()
    {
        session_->service.on("GET", "/v1/account-security/cases", FakeResponse::json(QJsonObject{{"success", true}, {"cases", QJsonArray{}}}));
        runTask(service_->cases(QString()));
        runTask(service_->cases(std::nullopt));
        runTask(service_->cases(QStringLiteral("u 7")));
        runTask(service_->pinRecoveryCases());
        const auto sent = session_->service.requestsTo("GET", "/v1/account-security/cases");
        QCOMPARE(sent.size(), 4);
        QCOMPARE(sent.at(0).rawQuery, QByteArray());
        QCOMPARE(sent.at(1).rawQuery, QByteArray());
        // The id holds a space, so it must be escaped in the URL; the decoded value shows that it
        // arrives intact.
        QCOMPARE(sent.at(2).query().queryItemValue(QStringLiteral("user_id")), QStringLiteral("u 7"));
        QCOMPARE(sent.at(3).rawQuery, QByteArray("recovery_mode=pin_only"));
    }

    // Both rows send the same PNG bytes, so the part's content type follows the file name's
    // extension and not the image data.
    void uploadsTheIdentityScan_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QByteArray>("type");
        QTest::newRow("png") << "recto.png" << QByteArray("image/png");
        QTest::newRow("jpg") << "recto.jpg" << QByteArray("image/jpeg");
    }
    void uploadsTheIdentityScan()
    {
        QFETCH(QString, fileName);
        QFETCH(QByteArray, type);
        session_->service.on("POST", "/auth/request-pin-recovery", FakeResponse::json(QJsonObject{{"success", true}}));
        // The length is given so that exactly the eight signature bytes are taken from the
        // literal.
        QByteArray image("\x89PNG\r\n\x1a\n", 8);
        // With the zero bytes the image is 308 bytes long; code that handled it as a C string
        // would cut it after the first eight.
        image.append(QByteArray(300, '\0')); // raw bytes, NULs included
        runTask(service_->requestPinRecovery(QStringLiteral("a@b.cd"), fileName, image, QStringLiteral("Secret123")));
        const RecordedRequest sent = *session_->service.last();
        const QByteArray contentType = sent.header("content-type");
        QVERIFY(contentType.startsWith("multipart/form-data; boundary="));
        // In the body each delimiter is the header's boundary with two dashes in front. The value
        // is taken as it stands, so a quoted boundary would not be found and the part count would
        // fail.
        const QByteArray boundary = "--" + contentType.mid(contentType.indexOf('=') + 1);
        // Cuts the body into the pieces between two delimiters. The closing delimiter starts with
        // the same bytes, so it ends the last part; after it no further match is found and the
        // loop stops.
        const QList<QByteArray> parts = [&] {
            QList<QByteArray> out;
            qsizetype at = sent.body.indexOf(boundary);
            while (at >= 0) {
                const qsizetype next = sent.body.indexOf(boundary, at + boundary.size());
                if (next < 0)
                    break;
                // Skips the line break after the delimiter and drops the one before the next. With
                // a delimiter of length L at 0 and a part of n bytes, next is L + n + 4, so this
                // takes n bytes from L + 2.
                out.append(sent.body.mid(at + boundary.size() + 2, next - at - boundary.size() - 4));
                at = next;
            }
            return out;
        }();
        // The order is fixed as well: email, password, then the scan.
        QCOMPARE(parts.size(), 3);
        QCOMPARE(parts.at(0), QByteArray("Content-Disposition: form-data; name=\"email\"\r\n\r\na@b.cd"));
        QCOMPARE(parts.at(1), QByteArray("Content-Disposition: form-data; name=\"password\"\r\n\r\nSecret123"));
        // Compares headers and content in one piece, so a changed byte, a missing file name or an
        // added header would fail.
        QCOMPARE(parts.at(2), "Content-Disposition: form-data; name=\"identity_scan\"; filename=\"" + fileName.toUtf8()
                     + "\"\r\nContent-Type: " + type + "\r\n\r\n" + image);
    }

    // Tests the two conditions on a download: a content type of exactly image/png or image/jpeg
    // once its parameters are cut off, and a size from one byte up to maxDocumentBytes inclusive.
    void fetchesIdentityDocuments_data()
    {
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<int>("size");
        QTest::addColumn<bool>("accepted");
        // Narrowed to int to suit the size column; limit + 1 below must still fit in it.
        const int limit = int(AccountProtectionService::maxDocumentBytes);
        QTest::newRow("png with parameters") << QByteArray("image/png; charset=binary") << 1000 << true;
        QTest::newRow("jpeg at the limit") << QByteArray("image/jpeg") << limit << true;
        QTest::newRow("one byte over the limit") << QByteArray("image/jpeg") << limit + 1 << false;
        QTest::newRow("empty") << QByteArray("image/png") << 0 << false;
        // The type is compared by exact case.
        QTest::newRow("upper case type") << QByteArray("IMAGE/PNG") << 1000 << false;
        QTest::newRow("gif") << QByteArray("image/gif") << 1000 << false;
        // The cut is made at the semicolon and the rest is not trimmed, so "image/png " with its
        // trailing space does not match.
        QTest::newRow("space before the semicolon") << QByteArray("image/png ;x=1") << 1000 << false;
    }
    void fetchesIdentityDocuments()
    {
        QFETCH(QByteArray, contentType);
        QFETCH(int, size);
        QFETCH(bool, accepted);
        // Filler that is not an image, yet accepted rows return it unchanged: the decision rests
        // on the header and the size, not on the content.
        const QByteArray bytes(size, 'x');
        // The true passed below selects the submitted document, and the slash in the case id "c/1"
        // is escaped as in the release path.
        session_->service.on("GET", "/v1/account-security/cases/c%2F1/documents/submitted",
                             FakeResponse::raw(200, bytes, contentType));
        if (accepted) {
            QCOMPARE(runTask(service_->pinRecoveryDocument(userId, QStringLiteral("c/1"), true)), bytes);
            return;
        }
        const Failure failure = failureOf(service_->pinRecoveryDocument(userId, QStringLiteral("c/1"), true));
        QVERIFY(failure.thrown);
        QCOMPARE(failure.message, QStringLiteral("Image de la pièce indisponible."));
        // The reply itself was a 200, but the refusal is the client's own, so no status is
        // reported.
        QCOMPARE(failure.status, std::nullopt);
    }

    // A redirect counts as a failure of the download, not as a step towards the image. The false
    // argument asks for the enrollment document in place of the submitted one.
    void fetchesTheEnrolmentDocumentWithoutFollowingRedirects()
    {
        session_->service.on("GET", "/v1/account-security/cases/c1/documents/enrollment",
                             FakeResponse::redirect(302, "http://127.0.0.1:1/elsewhere"));
        bool failed = false;
        try {
            runTask(service_->pinRecoveryDocument(userId, QStringLiteral("c1"), false));
        } catch (...) {
            failed = true;
        }
        QVERIFY(failed);
        // The service saw the first request and no second attempt.
        QCOMPARE(session_->service.requests().size(), 1);
    }
};

// Provides an event loop without a GUI, which the coroutines and the loopback connections depend
// on.
QTEST_GUILESS_MAIN(TestAccountProtectionService)
#include "tst_account_protection_service.moc"
