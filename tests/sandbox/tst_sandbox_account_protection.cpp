// Account protection, contact invitations and the published presentation
// against the real sandbox program, through the program's own clients: a
// forgotten PIN asked with an identity card, compared by root, renewed with
// the token and released by a second root only; a lost phone frozen with a
// backup code, verified by an admin, recovered, and held for the 24 hours
// before a release; the refusals an operator or a holder meets; an
// invitation code previewed, redeemed once and accepted; a presentation
// saved against its revision, a stale revision refused.

#include "support/http_client_test_access.h"
#include "sandbox/sandbox_client.h"
#include "sandbox/sandbox_process.h"

#include "personal/protection/account_protection_service.h"

#include <QImage>
#include <QTest>

namespace {

using namespace sandbox_demo;

// Runs a real sandbox server and checks, over HTTP, what it answers to holders, operators and
// signed-out callers. failureOf turns a thrown refusal into text that can be compared, caseOf
// picks a user's open case out of an answer, and walkALostPhone carries one long scenario for two
// slots that differ in the release delay. The slots share sandbox_, started in initTestCase, so
// what one changes there is still changed for those after it. The scenario without a delay starts
// a server of its own.
const QString bintouRequest = QStringLiteral("5ec10000-0001-4a00-8000-000000000001");
// Sits in the unnamed namespace at file scope, so a slot that names a local client admin still
// reaches this account as ::admin.
const Demo admin{QStringLiteral("admin@demo.zorvane.cd"), QStringLiteral("5a1c0d2e-0007-4a00-8000-000000000007"),
                 QStringLiteral("243000000000074")};

// Runs the task to its end and drops its value. An empty result means nothing was thrown, so
// comparing with QString() asserts success, while isEmpty() being false asserts some refusal
// without fixing its words.
template<typename T>
QString failureOf(QCoro::Task<T> task)
{
    try {
        // QCoro::Task can be moved but not copied, so the task is handed over and can be run once.
        runTask(std::move(task));
    } catch (const WalletException &e) {
        return e.message();
    } catch (const std::exception &e) {
        // An unexpected error also comes back as text, so it fails the caller's comparison with
        // its own words instead of leaving the slot.
        return QString::fromUtf8(e.what());
    }
    return QString();
}

// Returns the first case of this user whose state is not "released". A missing "cases" key reads
// as an empty array, so no answer and no open case both give an empty object, which callers test
// with isEmpty().
QJsonObject caseOf(const QJsonObject &answer, const QString &userId)
{
    for (const QJsonValue &entry : answer.value(QLatin1String("cases")).toArray()) {
        if (entry.toObject().value(QLatin1String("user_id")).toString() == userId
            && entry.toObject().value(QLatin1String("state")).toString() != u"released")
            return entry.toObject();
    }
    return {};
}

} // namespace

// Qt Test runs the slots in declaration order. The lost-phone walk replaces Amani's password on
// sandbox_, so a slot that signs her in with the common demo password has to come before it.
class TestSandboxAccountProtection : public QObject
{
    Q_OBJECT

    SandboxProcess sandbox_;

    QString signInFailure(const Demo &who, const QString &password) { return signInFailure(sandbox_, who, password); }
    // Builds a new client for each attempt, so no earlier session can influence the result. Empty
    // means the password was accepted.
    static QString signInFailure(SandboxProcess &sandbox, const Demo &who, const QString &password)
    {
        SandboxClient client(sandbox.baseUrl());
        return failureOf(client.auth.login(who.email, password, std::nullopt));
    }

    // Amani's lost phone on `sandbox`: frozen with a backup code, verified
    // by an admin, recovered with the token; then released by root@ when
    // the sandbox's delay has passed, refused before it.
    void walkALostPhone(SandboxProcess &sandbox, bool delayed)
    {
        // The checks below return from this helper, not from the slot that called it. Both callers
        // have the walk as their last statement, so nothing runs on after a failure.
        SandboxClient amaniClient(sandbox.baseUrl());
        amaniClient.signIn(amani);
        AccountProtectionService amaniApi(amaniClient.http);
        const QJsonObject codes = runTask(amaniApi.generateCodes(password, pin, amani.id));
        const QJsonArray list = codes.value(QLatin1String("recovery_codes")).toArray();
        QCOMPARE(list.size(), 8);
        // The state before the report, so that the hold read later can be put down to the report.
        QCOMPARE(runTask(amaniApi.status()).value(QLatin1String("financial_hold")), QJsonValue(false));

        // The phone is gone: a backup code freezes spending, signed out.
        SandboxClient signedOut(sandbox.baseUrl());
        // This client never signs in: report and recover are both called through it, on the
        // strength of a code or a token.
        AccountProtectionService publicApi(signedOut.http);
        runTask(publicApi.report(amani.email, list.at(0).toString(), QStringLiteral("Téléphone volé")));
        // The first code again, now spent. The refusal has one wording for a wrong address and a
        // wrong code, so it does not tell which of them failed.
        QCOMPARE(failureOf(publicApi.report(amani.email, list.at(0).toString(), QStringLiteral("Encore"))),
                 QStringLiteral("Adresse ou code de secours incorrect."));
        SandboxClient again(sandbox.baseUrl());
        // Signing in with the old password still works after the report: the hold is on spending,
        // and the holder can read her own status.
        again.signIn(amani);
        AccountProtectionService holderApi(again.http);
        const QJsonObject held = runTask(holderApi.status());
        QCOMPARE(held.value(QLatin1String("financial_hold")), QJsonValue(true));
        // The case id is nested in the status answer. Verification and both release attempts below
        // depend on it, hence the check that it is not empty.
        const QString caseId = held.value(QLatin1String("case")).toObject().value(QLatin1String("case_id")).toString();
        QVERIFY(!caseId.isEmpty());

        // The admin verifies the holder and hands over a token.
        SandboxClient adminClient(sandbox.baseUrl());
        adminClient.signIn(admin);
        AccountProtectionService adminApi(adminClient.http);
        const QJsonObject frozen = caseOf(runTask(adminApi.cases(amani.id)), amani.id);
        QCOMPARE(frozen.value(QLatin1String("state")).toString(), QStringLiteral("frozen"));
        // The PIN and the id at the end belong to the admin who acts, not to the holder. The
        // answer carries the token she needs to recover.
        const QJsonObject token = runTask(adminApi.verify(caseId, QStringLiteral("in_person"),
                                                          QStringLiteral("Carte vue au guichet"), pin, admin.id));
        const QString secret = token.value(QLatin1String("recovery_token")).toString();
        QVERIFY(!secret.isEmpty());
        runTask(publicApi.recover(secret, QStringLiteral("Nouveau2026!"), QStringLiteral("4321")));
        // Both attempts are needed: the old password refused and the new one accepted together
        // show that it was replaced.
        QCOMPARE(signInFailure(sandbox, amani, password).isEmpty(), false);
        QVERIFY(signInFailure(sandbox, amani, QStringLiteral("Nouveau2026!")).isEmpty());

        // New codes, then a day before spending may resume, and never by an admin.
        const QJsonObject reset = caseOf(runTask(adminApi.cases(amani.id)), amani.id);
        // Recovery moves the case from "frozen" to "credentials_reset" but does not close it; a
        // release does that.
        QCOMPARE(reset.value(QLatin1String("state")).toString(), QStringLiteral("credentials_reset"));
        const QDateTime releaseAfter =
            QDateTime::fromString(reset.value(QLatin1String("release_after")).toString(), Qt::ISODateWithMs);
        // One hour of slack absorbs the time the test itself takes. With a recovery at 10:00:00
        // the release falls at 10:00:00 the next day; read two seconds later, now plus 23 hours is
        // 09:00:02 that day, still earlier.
        if (delayed)
            QVERIFY(releaseAfter > QDateTime::currentDateTimeUtc().addSecs(23 * 3600));
        else
            QVERIFY(releaseAfter <= QDateTime::currentDateTimeUtc());
        // In the delayed walk the release is also too early, yet the answer speaks of who may
        // validate: the operator's rank is judged before the delay.
        QCOMPARE(failureOf(adminApi.release(caseId, QString(), pin, admin.id)),
                 QStringLiteral("Un autre superadmin ou root doit valider la reprise."));
        // This local client hides the account of the same name, which is why the account is
        // written sandbox_demo::root below.
        SandboxClient root(sandbox.baseUrl());
        root.signIn(sandbox_demo::root);
        AccountProtectionService rootApi(root.http);
        if (delayed) {
            QCOMPARE(failureOf(rootApi.release(caseId, QString(), pin, sandbox_demo::root.id)),
                     QStringLiteral("La reprise des dépenses n’est possible qu’après le délai de 24 heures."));
            // The delayed walk stops here and leaves the case open on its sandbox, with the
            // credentials already renewed.
            return;
        }
        QCOMPARE(failureOf(rootApi.release(caseId, QStringLiteral("Titulaire rappelé"), pin, sandbox_demo::root.id)),
                 QString());
        // Released: the case leaves the open ones.
        QVERIFY(caseOf(runTask(adminApi.cases(amani.id)), amani.id).isEmpty());
    }

private Q_SLOTS:
    // When the server does not start, its own output becomes the failure message, and Qt Test
    // skips the slots that need it.
    void initTestCase() { QVERIFY2(sandbox_.start(), qPrintable(sandbox_.lines().join(u'\n'))); }

    void forgottenPinComparedRenewedAndReleasedByASecondRoot()
    {
        SandboxClient root(sandbox_.baseUrl());
        root.signIn(sandbox_demo::root);
        AccountProtectionService rootApi(root.http);
        const QJsonObject requests = runTask(rootApi.pinRecoveryCases());
        // The request is already in the sandbox when the test reads it; nothing above creates it.
        // Its known id is checked first because the document, the comparison and the release all
        // name it.
        const QJsonObject request = caseOf(requests, bintou.id);
        QCOMPARE(request.value(QLatin1String("case_id")).toString(), bintouRequest);
        QCOMPARE(request.value(QLatin1String("state")).toString(), QStringLiteral("requested"));
        QCOMPARE(request.value(QLatin1String("recovery_mode")).toString(), QStringLiteral("pin_only"));
        QCOMPARE(request.value(QLatin1String("submitted_identity_available")), QJsonValue(true));
        // The card sent with the request is a picture, for root only.
        const QByteArray card = runTask(rootApi.pinRecoveryDocument(sandbox_demo::root.id, bintouRequest, true));
        // QImage::fromData gives a null image for bytes it cannot decode, so this also rejects an
        // error page or an empty body.
        QVERIFY(!QImage::fromData(card).isNull());
        SandboxClient admin(sandbox_.baseUrl());
        admin.signIn(::admin);
        AccountProtectionService adminApi(admin.http);
        QCOMPARE(failureOf(adminApi.pinRecoveryCases()), QStringLiteral("Accès réservé aux responsables autorisés."));

        // Root compares the documents and gets the token for Bintou.
        const QJsonObject token = runTask(rootApi.startPinRecovery(QStringLiteral("Pièces concordantes"), sandbox_demo::root.id,
                                                                   QStringLiteral("document_comparison"), pin,
                                                                   QStringLiteral("PIN oublié · demande du titulaire"),
                                                                   bintouRequest, bintou.id));
        const QString secret = token.value(QLatin1String("recovery_token")).toString();
        QVERIFY(!secret.isEmpty());
        QVERIFY(!token.value(QLatin1String("expires_at")).toString().isEmpty());

        // Bintou, signed out, sets her new PIN with it; the token serves once.
        SandboxClient signedOut(sandbox_.baseUrl());
        AccountProtectionService publicApi(signedOut.http);
        const QJsonObject renewed = runTask(publicApi.recoverPin(secret, QStringLiteral("5678")));
        QCOMPARE(renewed.value(QLatin1String("user_id")).toString(), bintou.id);
        // A different PIN is sent on the second try, so the check of 5678 at the end also shows
        // that 9012 did not replace it.
        QCOMPARE(failureOf(publicApi.recoverPin(secret, QStringLiteral("9012"))),
                 QStringLiteral("Jeton invalide ou expiré. Demandez-en un nouveau au support."));
        const QJsonObject reset = caseOf(runTask(rootApi.pinRecoveryCases()), bintou.id);
        QCOMPARE(reset.value(QLatin1String("state")).toString(), QStringLiteral("credentials_reset"));
        // The case keeps who compared the documents; the release just below, by that same id, is
        // refused.
        QCOMPARE(reset.value(QLatin1String("verified_by")).toString(), sandbox_demo::root.id);

        // The root who compared cannot release; the second root can.
        QVERIFY(failureOf(rootApi.release(bintouRequest, QStringLiteral("Titulaire rappelé"), pin, sandbox_demo::root.id))
                    .startsWith(QStringLiteral("Un autre responsable")));
        SandboxClient second(sandbox_.baseUrl());
        second.signIn(root2);
        AccountProtectionService secondApi(second.http);
        // No assertion is needed: a refusal would throw out of runTask and fail the slot.
        runTask(secondApi.release(bintouRequest, QStringLiteral("Titulaire rappelé"), pin, root2.id));
        QVERIFY(caseOf(runTask(rootApi.pinRecoveryCases()), bintou.id).isEmpty());
        // Her new PIN is the one the service checks.
        SandboxClient bintouClient(sandbox_.baseUrl());
        bintouClient.signIn(bintou);
        // Posted straight to the endpoint with the renewed PIN, so it is the server that judges
        // it.
        const HttpResponse verified = runTask(HttpClientTestAccess::post(bintouClient.http, 
            QStringLiteral("/auth/pin/verify"), OrderedJson::object({{QStringLiteral("pin"), OrderedJson(QStringLiteral("5678"))}})));
        QVERIFY(verified.statusCode >= 200 && verified.statusCode < 300);
    }

    void lostPhoneFrozenVerifiedRecoveredAndHeldForADay() { walkALostPhone(sandbox_, true); }

    // A walk of the demo need not wait a day: a sandbox started with
    // --release-delay-minutes 0 lets root@ release the spending at once.
    void aSandboxWithoutTheDelayReleasesAtOnce()
    {
        // A separate process keeps the delay of sandbox_ as it was and gives an Amani whose
        // password and codes have not been touched by the walk before.
        SandboxProcess quick;
        QVERIFY2(quick.start({QStringLiteral("--release-delay-minutes"), QStringLiteral("0")}),
                 qPrintable(quick.lines().join(u'\n')));
        walkALostPhone(quick, false);
    }

    // Qt Test calls this first and runs refusals once for each row. The column names and types
    // must match the QFETCH lines there.
    void refusals_data()
    {
        QTest::addColumn<QString>("who");
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("message");
        QTest::newRow("wrong password") << "bintou" << "freezeSelf" << "Mot de passe incorrect.";
        QTest::newRow("a holder lists cases") << "bintou" << "cases" << "Accès réservé aux responsables autorisés.";
        QTest::newRow("an operator freezes himself") << "admin" << "freezeOwn"
                                                     << "Vous ne pouvez pas agir sur votre propre compte.";
        QTest::newRow("an admin resets a PIN") << "admin" << "pinInPerson"
                                               << "Seul un responsable Root peut réinitialiser un PIN.";
        QTest::newRow("a new PIN of three digits") << "signedOut" << "recoverPin"
                                                   << "Le nouveau PIN doit contenir exactement quatre chiffres.";
        QTest::newRow("an unknown token") << "signedOut" << "recoverAccount"
                                          << "Jeton invalide ou expiré. Demandez-en un nouveau au support.";
    }

    void refusals()
    {
        QFETCH(QString, who);
        QFETCH(QString, action);
        QFETCH(QString, message);
        SandboxClient client(sandbox_.baseUrl());
        // The "signedOut" rows also get bintou here, but the next test leaves the client without a
        // session.
        const Demo user = who == u"admin" ? admin : bintou;
        if (who != u"signedOut")
            client.signIn(user);
        AccountProtectionService api(client.http);
        QString failure;
        // A chain on the action's name whose last branch takes whatever is left, here
        // "recoverAccount". A new action needs its own branch, or it would call recover. The
        // three-digit PIN goes with an unknown token, and the expected text shows the PIN's form
        // is judged first.
        if (action == u"freezeSelf")
            failure = failureOf(api.freezeSelf(QStringLiteral("Faux2026!"), pin, QString(), user.id));
        else if (action == u"cases")
            failure = failureOf(api.cases(std::nullopt));
        else if (action == u"freezeOwn")
            failure = failureOf(api.freezeUser(user.id, QStringLiteral("Essai"), pin, user.id));
        else if (action == u"pinInPerson")
            failure = failureOf(api.startPinRecovery(QStringLiteral("Vu"), user.id, QStringLiteral("in_person"), pin,
                                                     QStringLiteral("PIN oublié"), std::nullopt, bintou.id));
        else if (action == u"recoverPin")
            failure = failureOf(api.recoverPin(QStringLiteral("ABCDEF"), QStringLiteral("123")));
        else
            failure = failureOf(api.recover(QStringLiteral("ABCDEF"), QStringLiteral("Nouveau2026!"), QStringLiteral("1111")));
        QCOMPARE(failure, message);
    }

    void invitationPreviewedRedeemedOnceAndAccepted()
    {
        SandboxClient owner(sandbox_.baseUrl());
        owner.signIn(agence);
        const OrderedJson made = runTask(owner.wallet.createContactInvite(agence.id));
        const QString code = made.value(u"code").toString();
        // Two groups of four, without I, L, O, 0 and 1, which are easily misread. "AB2C-9XYZ"
        // matches; "AB1C-9XYZ" does not.
        QVERIFY2(QRegularExpression(QStringLiteral("^[A-HJKMNP-Z2-9]{4}-[A-HJKMNP-Z2-9]{4}$")).match(code).hasMatch(),
                 qPrintable(code));
        // Looking at one's own code does not use it up: the asker still finds it "open" below.
        const OrderedJson own = runTask(owner.wallet.previewContactInvite(code, agence.id));
        QCOMPARE(own.value(u"invite").value(u"is_owner").toBool(), true);

        SandboxClient asker(sandbox_.baseUrl());
        asker.signIn(cabine);
        const OrderedJson preview = runTask(asker.wallet.previewContactInvite(code, cabine.id));
        QCOMPARE(preview.value(u"invite").value(u"status").toString(), QStringLiteral("open"));
        QCOMPARE(preview.value(u"invite").value(u"owner_name").toString(), QStringLiteral("Agence Gombe"));
        runTask(asker.wallet.redeemContactInvite(code, cabine.id));
        QCOMPARE(failureOf(asker.wallet.redeemContactInvite(code, cabine.id)), QStringLiteral("Cette invitation a déjà servi."));
        // A redeemed code can still be previewed by the one who redeemed it, now marked as the
        // requester.
        const OrderedJson pending = runTask(asker.wallet.previewContactInvite(code, cabine.id));
        QCOMPARE(pending.value(u"invite").value(u"is_requester").toBool(), true);

        const OrderedJson requests = runTask(owner.wallet.listContactRequests());
        // Exactly one request, and a failed comparison returns here, so front() below is not
        // called on an empty list.
        QCOMPARE(requests.value(u"requests").elements().size(), size_t(1));
        const QString inviteId = requests.value(u"requests").elements().front().value(u"invite_id").toString();
        QCOMPARE(requests.value(u"requests").elements().front().value(u"email").toString(), cabine.email);
        // The first argument is the decision, true to accept. A decided request leaves the list,
        // as the next line checks.
        runTask(owner.wallet.decideContactRequest(true, agence.id, inviteId));
        QVERIFY(runTask(owner.wallet.listContactRequests()).value(u"requests").elements().empty());
    }

    void presentationSavedAgainstItsRevision()
    {
        SandboxClient root(sandbox_.baseUrl());
        root.signIn(sandbox_demo::root);
        const OrderedJson fonts = OrderedJson::object({{QStringLiteral("public"), OrderedJson(QStringLiteral("roboto"))},
                                                       {QStringLiteral("admin"), OrderedJson(QStringLiteral("inter"))},
                                                       {QStringLiteral("root"), OrderedJson(QStringLiteral("inter"))}});
        // Revision 0 stands for a style not yet saved, so this slot needs a sandbox where nobody
        // has saved one. The save answers with revision 1.
        const OrderedJson body = OrderedJson::object({{QStringLiteral("expected_revision"), OrderedJson::integer(0)},
                                                      {QStringLiteral("fonts"), fonts}});
        const HttpResponse saved = runTask(HttpClientTestAccess::post(root.http, QStringLiteral("/v1/root/presentation/style"), body));
        QCOMPARE(saved.data.value(u"style").value(u"revision").numberText(), QStringLiteral("1"));
        QCOMPARE(saved.data.value(u"style").value(u"persisted").toBool(), true);
        // The same body still expects revision 0 while the server is at 1. Only the fact of a
        // refusal is checked, not its text.
        QCOMPARE(failureOf(HttpClientTestAccess::post(root.http, QStringLiteral("/v1/root/presentation/style"), body)).isEmpty(), false);
        SandboxClient anyone(sandbox_.baseUrl());
        // Read without signing in: the published style is open to anyone, and it shows the font
        // root has just saved.
        const HttpResponse read = runTask(anyone.http.get(QStringLiteral("/v1/presentation/style")));
        QCOMPARE(read.data.value(u"style").value(u"fonts").value(u"public").toString(), QStringLiteral("roboto"));
    }
};

// No window system is needed: decoding a QImage works with a plain core application.
QTEST_GUILESS_MAIN(TestSandboxAccountProtection)
#include "tst_sandbox_account_protection.moc"
