// What root screens share to decide a tier change: the viewer scope that
// tells a changed session, user, role or lock; the completeness of a tier
// request; and the French text of any failure of a root call.

#include "app/foundation/shell/session_holder_fixture.h"

#include "client/core/http_types.h"
#include "client/core/identifiers.h"
#include "client/core/wallet_exception.h"
#include "operators/root/workspace/root_provider.h"
#include "operators/root/workspace/root_tier_review.h"
#include "support/ordered_json_metatype.h"

#include <QTest>

#include <functional>
#include <stdexcept>

namespace {

// The text must be valid JSON, because the parse result is dereferenced straight away.
OrderedJson tierJson(const char *text)
{
    return *OrderedJson::parse(QByteArrayView(text));
}

// Baseline that passes the completeness check. The rows of reviewComplete_data() each change one
// value of it, so a refused row points at one rule. The account appears twice, as entity_id and as
// the payload's id, and the two have to agree.
const char *completeRequest = R"({"action_key":"financial_account_tier_change","status":"pending",
    "requested_by":"root-2","entity_id":"acc-1","payload_parsed":{"kind":"account_tier","id":"acc-1",
    "account_number":"243000000000017","before":{"tier_code":"gold"},"changes":{"tier_code":"prestige"}}})";

// Parses the baseline afresh on each call, so an edit made for one row cannot leak into the next.
OrderedJson completeWith(const std::function<void(OrderedJson &)> &change)
{
    OrderedJson request = tierJson(completeRequest);
    change(request);
    return request;
}

// Returns a reference into the request, not a copy: a set() on it edits the request itself, and
// the reference must not outlive it. qFatal ends the process, which is why no return follows the
// loop.
OrderedJson &tierPayloadOf(OrderedJson &request)
{
    for (OrderedJson::Member &member : request.members())
        if (member.first == u"payload_parsed")
            return member.second;
    qFatal("no payload");
}

} // namespace

// addColumn and QFETCH carry values through Qt's metatype system, so the throwing functions need a
// declared metatype to serve as a column.
Q_DECLARE_METATYPE(std::function<void()>)

class TestRootTierReview : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The rows hold functions that throw, not exceptions, so that failureTexts() can catch each
    // one and pass it on as a std::exception_ptr with its real type.
    void failureTexts_data()
    {
        QTest::addColumn<std::function<void()>>("raise");
        QTest::addColumn<QString>("text");
        const QString silent = QStringLiteral("Le service n’a pas répondu. Vérifiez la connexion puis réessayez.");
        QTest::newRow("service refusal") << std::function<void()>([] {
            throw WalletException(QStringLiteral("Un autre root doit valider cette demande."), 403);
        }) << QStringLiteral("Un autre root doit valider cette demande.");
        // The code intent_actor_changed wins over the message: "Session changée" must not reach
        // the screen, whereas the refusal above, which has no code, shows its own message.
        QTest::newRow("actor changed") << std::function<void()>([] {
            throw WalletException(QStringLiteral("Session changée"), 409, QStringLiteral("intent_actor_changed"));
        }) << QStringLiteral("La session Root a changé avant l’envoi.");
        // The same refusal wrapped in a transport failure has to give the same text, so the
        // wrapped exception's code counts here too, and its message "x" is dropped.
        QTest::newRow("client refusal") << std::function<void()>([] {
            throw TransportFailure::refusal(HttpRequest{}, WalletException(QStringLiteral("x"), 409,
                                                                             QStringLiteral("intent_actor_changed")));
        }) << QStringLiteral("La session Root a changé avant l’envoi.");
        // The error text in the answer's body is shown with its outer blanks trimmed, in place of
        // the failure's own message "bad".
        QTest::newRow("answer with its error") << std::function<void()>([] {
            HttpResponse response;
            response.statusCode = 502;
            response.data = tierJson(R"({"error":"  Passerelle indisponible. "})");
            throw TransportFailure(HttpRequest{}, TransportFailure::Kind::BadResponse, QStringLiteral("bad"), response);
        }) << QStringLiteral("Passerelle indisponible.");
        // An error that is a number is not used as text: 12 gives the general message.
        QTest::newRow("answer without error") << std::function<void()>([] {
            HttpResponse response;
            response.data = tierJson(R"({"error":12})");
            throw TransportFailure(HttpRequest{}, TransportFailure::Kind::BadResponse, QStringLiteral("bad"), response);
        }) << silent;
        QTest::newRow("time-out") << std::function<void()>([] {
            throw TransportFailure(HttpRequest{}, TransportFailure::Kind::ReceiveTimeout, QStringLiteral("timeout"));
        }) << silent;
        QTest::newRow("format error") << std::function<void()>([] {
            throw JsonFormatError(QStringLiteral("La proposition n’a pas été confirmée."));
        }) << QStringLiteral("La proposition n’a pas été confirmée.");
        QTest::newRow("format error without text") << std::function<void()>([] { throw JsonFormatError(QString()); })
                                                   << silent;
        // The what() text of an unknown exception stays hidden from the user.
        QTest::newRow("anything else") << std::function<void()>([] { throw std::runtime_error("boom"); }) << silent;
    }

    void failureTexts()
    {
        QFETCH(std::function<void()>, raise);
        QFETCH(QString, text);
        // std::current_exception() returns null outside a handler, so the comparison has to sit
        // inside the catch block.
        try {
            raise();
            QFAIL("nothing raised");
        } catch (...) {
            QCOMPARE(RootAccountTiersService::failure(std::current_exception()), text);
        }
        // A null pointer, meaning no exception at all, is accepted and gives the general message.
        QCOMPARE(RootAccountTiersService::failure(nullptr),
                 QStringLiteral("Le service n’a pas répondu. Vérifiez la connexion puis réessayez."));
    }

    void reviewComplete_data()
    {
        QTest::addColumn<OrderedJson>("request");
        QTest::addColumn<bool>("complete");
        QTest::newRow("complete") << tierJson(completeRequest) << true;
        // A second action key is accepted with the same payload.
        QTest::newRow("holder request") << completeWith([](OrderedJson &r) {
            r.set(QStringLiteral("action_key"), OrderedJson(QStringLiteral("client_premium_tier_request")));
        }) << true;
        // Everything else in this request is still valid, so the action key alone refuses it.
        QTest::newRow("other kind of approval") << completeWith([](OrderedJson &r) {
            r.set(QStringLiteral("action_key"), OrderedJson(QStringLiteral("root_user_details_change")));
        }) << false;
        QTest::newRow("decided") << completeWith([](OrderedJson &r) {
            r.set(QStringLiteral("status"), OrderedJson(QStringLiteral("applied")));
        }) << false;
        // A requester made of blanks counts as missing.
        QTest::newRow("no requester") << completeWith([](OrderedJson &r) {
            r.set(QStringLiteral("requested_by"), OrderedJson(QStringLiteral("  ")));
        }) << false;
        // The payload now names acc-2 while entity_id still says acc-1, and such a mismatch
        // refuses the request.
        QTest::newRow("another account") << completeWith([](OrderedJson &r) {
            tierPayloadOf(r).set(QStringLiteral("id"), OrderedJson(QStringLiteral("acc-2")));
        }) << false;
        // A numeric id is refused, not converted to text.
        QTest::newRow("id as a number") << completeWith([](OrderedJson &r) {
            tierPayloadOf(r).set(QStringLiteral("id"), OrderedJson::integer(1));
        }) << false;
        // Replaces the whole changes object, leaving a tier_code that is present but empty.
        QTest::newRow("no target tier") << completeWith([](OrderedJson &r) {
            tierPayloadOf(r).set(QStringLiteral("changes"), tierJson(R"({"tier_code":""})"));
        }) << false;
        QTest::newRow("before not a map") << completeWith([](OrderedJson &r) {
            tierPayloadOf(r).set(QStringLiteral("before"), OrderedJson(QStringLiteral("gold")));
        }) << false;
        QTest::newRow("payload a list") << completeWith([](OrderedJson &r) {
            r.set(QStringLiteral("payload_parsed"), tierJson("[1]"));
        }) << false;
    }

    void reviewComplete()
    {
        QFETCH(OrderedJson, request);
        QFETCH(bool, complete);
        QCOMPARE(rootTierReviewComplete(request), complete);
    }

    // The readers tolerate malformed requests. A payload that is a string still comes back as an
    // object, so callers can look up members without a type check, and a before without tier_code
    // gives no value. rootTierText() trims text, and turns a number or a missing value into "Non
    // renseigné".
    void payloadReaders()
    {
        const OrderedJson request = tierJson(completeRequest);
        QCOMPARE(rootTierBefore(request)->toString(), QStringLiteral("gold"));
        QCOMPARE(rootTierAfter(request)->toString(), QStringLiteral("prestige"));
        QVERIFY(rootTierPayload(tierJson(R"({"payload_parsed":"x"})")).isObject());
        QVERIFY(!rootTierBefore(tierJson(R"({"payload_parsed":{"before":{}}})")));
        QCOMPARE(rootTierText(OrderedJson(QStringLiteral("  Prestige "))), QStringLiteral("Prestige"));
        QCOMPARE(rootTierText(OrderedJson::integer(3)), QStringLiteral("Non renseigné"));
        QCOMPARE(rootTierText(std::nullopt), QStringLiteral("Non renseigné"));
    }

    // Each part of the viewer changes the scope: the user, the lock, the
    // root session and the HTTP session.
    void viewerScope()
    {
        // With no session, root holder or client, the scope still has its seven parts, so it stays
        // comparable with a signed-in one.
        QCOMPARE(rootTierViewerScope(nullptr, nullptr, nullptr), QStringLiteral("null|null|false|false|false|null|null"));
        SessionHolderFixture session;
        QVERIFY(session.start());
        QVERIFY(session.signInAs(QStringLiteral("root-1"), QStringLiteral("root")));
        RootProvider holder(session.client);
        const QString signedIn = rootTierViewerScope(session.auth.get(), &holder, &session.client);
        // Pins the user, the role and the three flags but leaves the last two parts open, since
        // they are compared below instead of spelled out.
        QVERIFY2(signedIn.startsWith(QStringLiteral("root-1|root|true|true|false|")), qPrintable(signedIn));
        QVERIFY(rootTierViewerScope(session.auth.get(), nullptr, &session.client) != signedIn);
        // The user and role stay the same across the reset, yet the scope must differ, so work
        // begun under the earlier root session can be told apart.
        holder.reset();
        const QString newRootSession = rootTierViewerScope(session.auth.get(), &holder, &session.client);
        QVERIFY(newRootSession != signedIn);
        session.auth->lock();
        // Compared with the scope taken after the reset. Against signedIn the check would pass
        // even if the lock were ignored, because the reset had already changed the scope.
        QVERIFY(rootTierViewerScope(session.auth.get(), &holder, &session.client) != newRootSession);
    }
};

// No window is needed, so a core application is enough. The .moc include below is required because
// the Q_OBJECT class is declared in a .cpp file.
QTEST_GUILESS_MAIN(TestRootTierReview)
#include "tst_root_tier_review.moc"
