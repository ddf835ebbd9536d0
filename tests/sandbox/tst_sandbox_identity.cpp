// Identity against the real sandbox program through the identity module's
// services: the dossier fields of every profile (level, review stage,
// document references and their signed links), a staff member's own badge
// checked by root, a badge refused to a client and to a second use after
// its expiry window, and the documents' links on the loopback address kept
// out by the program (the fallback shows).

#include "sandbox/sandbox_client.h"
#include "sandbox/sandbox_process.h"

#include "client/auth/auth_service.h"
#include "client/core/wallet_exception.h"
#include "personal/identity/founder_role_request.h"
#include "personal/identity/professional_badge_service.h"
#include "personal/identity/signed_identity_document.h"
#include "foundation/scanner/qr_code_forms.h"

#include <QTest>

namespace {

using namespace sandbox_demo;

const Demo founder{QStringLiteral("fondateur@demo.zorvane.cd"), QStringLiteral("5a1c0d2e-0009-4a00-8000-000000000009"),
                   QStringLiteral("243000000000090")};
// Proposes the founder's request, checks the badges and sends a dossier of its own. That dossier
// must start out verified, since dossierForm() expects it to read verified still after the held
// sending.
const Demo identityRoot{QStringLiteral("root@demo.zorvane.cd"), QStringLiteral("5a1c0d2e-0008-4a00-8000-000000000008"),
                QStringLiteral("243000000000082")};

// Reads the profile of whoever the client is signed in as, so the sign-in comes first. An answer
// without a profile gives an empty object, whose fields read as empty text or 0, so the caller's
// comparison fails instead of this helper.
QJsonObject profileOf(SandboxClient &client)
{
    const HttpResponse answer = runTask(client.http.get(QStringLiteral("/auth/profile")));
    return answer.data.toQJson().toObject().value(QStringLiteral("profile")).toObject();
}

} // namespace

// One sandbox program serves every test here and keeps what they change, so the order of the slots
// matters: dossiers() reads a dossier as submitted and identityLevelRefusal() relies on its level
// 1, and both run before dossierForm() turns that dossier to pending. A new test that writes
// belongs after those that read the same account's starting state.
class TestSandboxIdentity : public QObject
{
    Q_OBJECT

    SandboxProcess sandbox_;

    // Signs in, with the console's code when the account asks for its
    // second factor (the merchant's does).
    void signIn(SandboxClient &client, const Demo &who)
    {
        // The first sending carries no code and tells whether one is wanted. An answer without the
        // field compares unequal to true, so an account with no second factor is signed in by this
        // one call.
        if (client.signIn(who).value(QLatin1String("tfa_required")) == QJsonValue(true)) {
            // The code is looked up by e-mail after the first sending, which is what makes the
            // sandbox issue it; the second sending then repeats the sign-in with it.
            const std::optional<QString> code = sandbox_.lastCode(who.email);
            QVERIFY(code);
            client.signIn(who, *code);
        }
    }

private Q_SLOTS:
    // When the program does not start, the failure message carries its lines, without which only a
    // bare false would show.
    void initTestCase() { QVERIFY2(sandbox_.start(), qPrintable(sandbox_.lines().join(u'\n'))); }

    void dossiers()
    {
        SandboxClient amaniClient(sandbox_.baseUrl());
        amaniClient.signIn(amani);
        const QJsonObject mine = profileOf(amaniClient);
        QCOMPARE(mine.value("kyc_status").toString(), QStringLiteral("verified"));
        QCOMPARE(mine.value("kyc_level").toInt(), 2);
        const QJsonObject urls = mine.value("identity_document_urls").toObject();
        // QJsonObject gives its keys sorted, so the back page stands before the front one whatever
        // order the program sent. Comparing the whole list also fails on an extra link.
        QCOMPARE(urls.keys(), (QStringList{"identity_document_back_path", "identity_document_front_path"}));
        // The link has the signed form, but stands on no allowed origin
        // once made absolute on the sandbox's own address.
        const QString link = urls.value("identity_document_front_path").toString();
        QVERIFY(signedIdentityDocumentUri(QJsonValue(link), amani.id, QDateTime::currentSecsSinceEpoch()));
        // The path, the owner and practically the moment are those of the check above; only the
        // origin put in front differs, so the refusal comes from the origin and not from a bad or
        // expired signature.
        QVERIFY(!signedIdentityDocumentUri(QJsonValue(QStringLiteral("http://127.0.0.1:%1").arg(sandbox_.port()) + link),
                                           amani.id, QDateTime::currentSecsSinceEpoch()));
        QVERIFY(mine.value("identity_document_front_path").toString().startsWith("/uploads/identity/" + amani.id + "/"));

        SandboxClient bintouClient(sandbox_.baseUrl());
        bintouClient.signIn(bintou);
        const QJsonObject hers = profileOf(bintouClient);
        // Holds only until dossierForm() sends this account's dossier again, after which the
        // status reads pending.
        QCOMPARE(hers.value("kyc_status").toString(), QStringLiteral("submitted"));
        QCOMPARE(hers.value("kyc_level").toInt(), 1);
        QVERIFY(hers.value("identity_document_urls").toObject().contains("passport_scan_path"));
    }

    // One person, one name: the name a person's own profile gives (first
    // name, post-nom and name joined, as the bar and the receipts they sign
    // write it) is the one the others read when they pay that person and in
    // their histories.
    void everyPersonHasOneName_data()
    {
        // Both numbers are places in the people array of the test below: 0 and 1 are the two
        // clients, 2 the shop. A row of 2 then 0 reads the shop's own profile and looks at it
        // through the first client's quote and history.
        QTest::addColumn<int>("person");
        QTest::addColumn<int>("viewer");
        QTest::newRow("Amani, seen by Bintou") << 0 << 1;
        QTest::newRow("Bintou, seen by Amani") << 1 << 0;
        QTest::newRow("Boutique Kivu, seen by Amani") << 2 << 0;
        QTest::newRow("Amani, seen by Boutique Kivu") << 0 << 2;
    }
    void everyPersonHasOneName()
    {
        QFETCH(int, person);
        QFETCH(int, viewer);
        const Demo people[] = {amani, bintou, boutique};
        SandboxClient own(sandbox_.baseUrl());
        // Goes through the helper of the class, not the client's own signIn, because one of the
        // three people is asked for a second factor.
        signIn(own, people[person]);
        const QJsonObject profile = profileOf(own);
        QStringList parts;
        for (const char *key : {"first_name", "middle_name", "last_name"}) {
            const QString part = profile.value(QLatin1String(key)).toString();
            // A blank part is left out before joining, so a person with no middle name gets one
            // space between first and last name and not two.
            if (!part.trimmed().isEmpty())
                parts.append(part);
        }
        const QString name = parts.join(u' ');
        const QString lastName = profile.value("last_name").toString();
        // An empty last name would be contained in every description, and the filter on the
        // history rows below would then let all of them through.
        QVERIFY(!lastName.isEmpty());

        SandboxClient other(sandbox_.baseUrl());
        signIn(other, people[viewer]);
        other.bindMoneyContext();
        // Only a quote is asked for, which is enough to get the recipient's name; the test
        // confirms no transfer.
        const OrderedJson quote = runTask(other.wallet.quoteTransfer(QStringLiteral("1"), QStringLiteral("USD"),
                                                                     people[person].accountNumber));
        QCOMPARE(quote.value(u"recipient_name").toString(), name);

        int naming = 0;
        bool more = true;
        // Reads the history by pages of 100 until the program says there are no more. The bound is
        // tested after a page is read: the page at offset 1900 still allows the one at 2000, which
        // is the last, so at most 21 pages are read.
        for (int offset = 0; more; offset += 100) {
            const HttpResponse history = runTask(
                other.http.get(QStringLiteral("/wallet/transactions?limit=100&offset=") + QString::number(offset)));
            const OrderedJson rows = history.data.value(u"transactions");
            for (const OrderedJson &row : rows.elements()) {
                if (row.value(u"counterparty_user_id").toString() != people[person].id)
                    continue;
                const QString description = row.value(u"description").toString();
                // Rows with this person that do not write the last name are passed over. One that
                // does write it must hold the full name, so a shortened or differently ordered
                // name fails.
                if (!description.contains(lastName))
                    continue;
                ++naming;
                QVERIFY2(description.contains(name), qPrintable(description + QStringLiteral(" does not name ") + name));
            }
            more = history.data.value(u"pagination").value(u"has_more").toBool() && offset < 2000;
        }
        // Without this count the loop would pass on an empty history, or on one where each row was
        // skipped.
        QVERIFY2(naming > 0, "no history row of the viewer names the person");
    }

    // Bintou's identity holds level 1: a transfer above 1 000 USD is
    // refused with what the identity sheet explains; up to it, quoted.
    void identityLevelRefusal_data()
    {
        // The first two rows stand on either side of the limit: 1000 is still allowed and one cent
        // more is refused. The third is a larger number in another currency and passes, so the
        // limit is not held against the bare figure.
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("currency");
        QTest::addColumn<bool>("refused");
        QTest::newRow("1 000 USD") << "1000" << "USD" << false;
        QTest::newRow("1 000,01 USD") << "1000.01" << "USD" << true;
        QTest::newRow("5 000 FC") << "5000" << "CDF" << false;
    }
    void identityLevelRefusal()
    {
        QFETCH(QString, amount);
        QFETCH(QString, currency);
        QFETCH(bool, refused);
        SandboxClient client(sandbox_.baseUrl());
        client.signIn(bintou);
        client.bindMoneyContext();
        // Kept outside the try so that a refusal can be examined after the catch, and so that its
        // absence can be told too.
        std::optional<WalletException> failure;
        try {
            const OrderedJson quote = runTask(client.wallet.quoteTransfer(amount, currency, amani.accountNumber));
            QCOMPARE(quote.value(u"recipient_name").toString(), QStringLiteral("Amani Mukendi"));
        } catch (const WalletException &error) {
            failure = error;
        }
        // Compares both ways: a quote given where a refusal was due fails, and so does a refusal
        // of an allowed amount. It also makes sure there is an exception to read in the block
        // below.
        QCOMPARE(failure.has_value(), refused);
        if (refused) {
            QVERIFY(failure->isKycInsufficient());
            QCOMPARE(failure->statusCode(), std::optional<int>(403));
            // The refusal carries both levels, 2 asked for and 1 held, and the fields still
            // missing, so a page can explain it without asking the program again.
            QCOMPARE(failure->kycData()->value("required_level").toInt(), 2);
            QCOMPARE(failure->kycData()->value("kyc_level").toInt(), 1);
            QVERIFY(!failure->kycData()->value("missing_fields").toArray().isEmpty());
        }
        // Amani's verified identity carries the same amount.
        SandboxClient verified(sandbox_.baseUrl());
        // This account holds level 2, as dossiers() reads, which is the level the refusal asks
        // for. Run for each row, 1000.01 included, it shows that the sender's level and not the
        // amount itself caused the refusal.
        verified.signIn(amani);
        verified.bindMoneyContext();
        const OrderedJson quote = runTask(verified.wallet.quoteTransfer(amount, currency, bintou.accountNumber));
        QVERIFY(!quote.value(u"quote_id").toString().isEmpty());
    }

    // The founder asks once to become a client (a second sending under the
    // same key answers the same request); a root proposes it and a second
    // approval is awaited; nobody else reads or sends the request.
    void founderRequest()
    {
        // Needs a founder who has not asked yet, and leaves the request awaiting its second
        // approval, so these steps cannot be repeated on the same running sandbox.
        SandboxClient client(sandbox_.baseUrl());
        client.signIn(founder);
        QVERIFY(!profileOf(client).value("founder_personal_account_id").toString().isEmpty());
        QJsonObject answer = runTask(FounderRoleRequestService::status(client.http, founder.id));
        QCOMPARE(answer.value("eligible").toBool(), true);
        QVERIFY(answer.value("request").isNull());

        // The key is read before anything is sent. The first sending below gives none and the
        // second gives this one; both answering the same request id shows that the service sent
        // under this key by itself.
        const QString key = runTask(FounderRoleRequestService::submissionKey(client.http, founder.id));
        QVERIFY(QRegularExpression(QRegularExpression::anchoredPattern("founder-client-[0-9a-f]{32}")).match(key).hasMatch());
        answer = runTask(FounderRoleRequestService::submit(client.http, founder.id));
        const QJsonObject request = answer.value("request").toObject();
        QCOMPARE(request.value("status").toString(), QStringLiteral("pending_root_proposal"));
        QCOMPARE(answer.value("eligible").toBool(), false);
        answer = runTask(FounderRoleRequestService::submit(client.http, founder.id, key));
        QCOMPARE(answer.value("request").toObject().value("request_id"), request.value("request_id"));

        SandboxClient other(sandbox_.baseUrl());
        other.signIn(amani);
        // Asked with the client's own id and session, so the refusal is about the role and not
        // about reading someone else's request.
        QVERIFY_THROWS_EXCEPTION(WalletException, runTask(FounderRoleRequestService::status(other.http, amani.id)));

        SandboxClient operatorClient(sandbox_.baseUrl());
        operatorClient.signIn(identityRoot);
        const QJsonObject proposed = runTask(FounderRoleRequestService::endorse(
            operatorClient.http, identityRoot.id, request.value("request_id").toString(), founder.id));
        QCOMPARE(proposed.value("requires_second_approval").toBool(), true);
        QVERIFY(!proposed.value("approval_id").toString().isEmpty());
        // The same proposal sent again is refused, since the request already waits for its second
        // approval.
        QVERIFY_THROWS_EXCEPTION(WalletException, runTask(FounderRoleRequestService::endorse(
                                                      operatorClient.http, identityRoot.id, request.value("request_id").toString(),
                                                      founder.id)));
        // Read through the founder's session, not the root's: the proposal has moved the request
        // from pending_root_proposal to pending_root_approval for the person who asked.
        answer = runTask(FounderRoleRequestService::status(client.http, founder.id));
        QCOMPARE(answer.value("request").toObject().value("status").toString(), QStringLiteral("pending_root_approval"));
    }

    // An identity dossier sent as a form: Bintou's waits for review, one
    // without its document's picture is refused, a root's awaits a second
    // root.
    void dossierForm()
    {
        // Builds both dossiers with the same level, document type and file contents. Only the form
        // name the file is sent under changes, so a refusal can only come from the missing
        // passport picture.
        const auto dossier = [](const QString &user, bool withPicture) {
            ProfileUpdate update;
            update.expectedActorId = user;
            // Without the passport's picture, only a back page goes.
            update.files.append(ProfileUploadFile{withPicture ? QStringLiteral("passport_scan")
                                                              : QStringLiteral("identity_document_back"),
                                                  QStringLiteral("passeport.jpg"),
                                                  QByteArray("\xFF\xD8\xFF\xE0") + QByteArray(2048, 'x')});
            OrderedJson fields = OrderedJson::object();
            fields.set(QStringLiteral("requested_kyc_level"), OrderedJson::integer(2));
            fields.set(QStringLiteral("identity_document_type"), OrderedJson(QStringLiteral("passport")));
            update.profile = fields;
            return update;
        };
        SandboxClient client(sandbox_.baseUrl());
        client.signIn(bintou);
        QVERIFY_THROWS_EXCEPTION(WalletException, runTask(client.auth.updateProfile(dossier(bintou.id, false))));
        // Sent after the refused one on the same session, so a refusal must not keep a complete
        // dossier from being accepted.
        const QJsonObject answer = runTask(client.auth.updateProfile(dossier(bintou.id, true)));
        QCOMPARE(answer.value("kyc_status").toString(), QStringLiteral("pending"));
        // Read again from the profile, so the new status is known to be stored and not only told
        // in the answer.
        QCOMPARE(profileOf(client).value("kyc_status").toString(), QStringLiteral("pending"));

        SandboxClient operatorClient(sandbox_.baseUrl());
        operatorClient.signIn(identityRoot);
        QVERIFY_THROWS_EXCEPTION(ProfileApprovalPendingException,
                                 runTask(operatorClient.auth.updateProfile(dossier(identityRoot.id, true))));
        // The sending was held, not applied: the profile keeps its verified status, where an
        // applied one would read pending as the client's does above.
        QCOMPARE(profileOf(operatorClient).value("kyc_status").toString(), QStringLiteral("verified"));
    }

    void badges()
    {
        SandboxClient staff(sandbox_.baseUrl());
        staff.signIn(banque);
        const IssuedProfessionalBadge badge = runTask(ProfessionalBadgeService::issue(staff.http, banque.id));
        QVERIFY(ProfessionalBadgeQr::isValid(badge.qr));
        QVERIFY(badge.expiresAt > QDateTime::currentDateTimeUtc());
        // Together with the check above, the expiry must be still to come and at most 121 seconds
        // away.
        QVERIFY(badge.expiresAt <= QDateTime::currentDateTimeUtc().addSecs(121));

        SandboxClient operatorClient(sandbox_.baseUrl());
        operatorClient.signIn(identityRoot);
        const ProfessionalBadgeVerification seen =
            runTask(ProfessionalBadgeService::verify(operatorClient.http, identityRoot.id, badge.qr));
        QCOMPARE(seen.role, QStringLiteral("bank_staff"));
        QCOMPARE(seen.status, QStringLiteral("active"));
        QVERIFY(seen.userNumber > 0);
        // The count is checked first, since reading the first of an empty list is not allowed. A
        // missing label becomes an empty text in the next comparison and fails there.
        QCOMPARE(seen.assignments.size(), 1);
        QCOMPARE(seen.assignments.first().label.value_or(QString()), QStringLiteral("Guichet Lumumba"));

        // A client has no badge, and may not check one.
        SandboxClient client(sandbox_.baseUrl());
        client.signIn(amani);
        // Takes any task, since issuing and checking return different types, and moves it into the
        // run. Gives the message of the refusal, or an empty text when nothing was thrown, which
        // then matches none of the expected messages.
        const auto failure = [](auto task) {
            try {
                runTask(std::move(task));
            } catch (const WalletException &error) {
                return error.message();
            }
            return QString();
        };
        QCOMPARE(failure(ProfessionalBadgeService::issue(client.http, amani.id)),
                 QStringLiteral("Votre identité ne dispose pas de cet accès aux badges."));
        // The badge is the one root has just checked with success, so what is refused is the
        // client's access and not the badge.
        QCOMPARE(failure(ProfessionalBadgeService::verify(client.http, amani.id, badge.qr)),
                 QStringLiteral("Votre identité ne dispose pas de cet accès aux badges."));
        // A badge the service never issued.
        const QString unknown = QStringLiteral("ZORVANE:STAFF:V1:") + QString(100, u'Z');
        // Sent by the root, who may check badges, so the answer is about the badge itself: the
        // right beginning is not enough without a token the service issued.
        QCOMPARE(failure(ProfessionalBadgeService::verify(operatorClient.http, identityRoot.id, unknown)),
                 QStringLiteral("Badge invalide ou expiré. Demandez un nouveau badge."));
    }
};

// Runs the private slots in the order they are declared, on which the shared sandbox's state
// depends.
QTEST_MAIN(TestSandboxIdentity)
#include "tst_sandbox_identity.moc"
