// The payment API keys and webhook over the fake wallet service: what a
// load reads (and refuses as a whole), what a key creation and a webhook
// change send, the secret shown once and wiped with its sheet, one change
// at a time, and a change refused for a missing merchant profile.

#include "merchant_fixture.h"

#include "professional/merchant/merchant_api_keys_screen_state.h"
#include "professional/merchant/merchant_registration_screen_state.h"

#include <QStandardPaths>

using namespace MerchantFixture;

namespace {

// Builds one key row as the service lists it. An empty status leaves the field out, and only an
// undefined scopes value leaves scopes out: the default QJsonValue() is null, so it is sent as an
// explicit null. With both helpers' arguments a test can tell an absent field from a null or badly
// typed one.
QJsonObject key(const QString &id, const QString &environment, const QString &status, const QJsonValue &scopes)
{
    QJsonObject k{{"key_id", id}, {"name", "Boutique en ligne"}, {"environment", environment},
                  {"display_key", "zv_live_4f2a…7d1e"}, {"created_at", "2025-03-01T10:00:00Z"}};
    if (!status.isEmpty())
        k.insert("status", status);
    if (!scopes.isUndefined())
        k.insert("scopes", scopes);
    return k;
}

// Registers the two answers that a load needs, the settings and the key list. The settings deny a
// configured webhook secret yet carry a preview of one, and loadReadsKeysAndCounts expects the
// screen to treat the secret as configured all the same.
void portal(FakeWalletService &service, const QJsonArray &keys)
{
    service.on("GET", "/v1/merchant-portal/settings",
               FakeResponse::json({{"success", true},
                                   {"data", QJsonObject{{"business_name", "Boutique Kivu"}, {"merchant_id", "MER-0B07C1A3"},
                                                        {"status", "active"},
                                                        {"webhook_url", "https://kivu.example.cd/hook"},
                                                        {"webhook_secret_configured", false},
                                                        {"webhook_secret_preview", "whsec_…9f"}}}}));
    service.on("GET", "/v1/merchant-portal/api-keys", FakeResponse::json({{"success", true}, {"data", keys}}));
}

struct Copies {
    QStringList texts;
};

} // namespace

// Each test that drives a screen builds its own Fixture, so recorded requests and registered
// answers never carry over to the next. A slot ending in _data feeds the rows of the slot with the
// same name before it, and QFETCH reads their columns by name, so a renamed column must change in
// both.
class TestMerchantPortal : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Test mode moves the QStandardPaths folders to test locations, so a run does not read or
    // write the files of the user who starts it.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // Four rows cover the gaps a key may have: k1 without status, k2 revoked with null scopes, k3
    // with little more than an id, and k4 with an unusual environment and no scopes. The load must
    // accept all of them and fill in the rest.
    void loadReadsKeysAndCounts()
    {
        Fixture f;
        QVERIFY(f.started);
        // A row with neither name, environment, status, display key nor creation date. It shows
        // which defaults the state puts in their place.
        QJsonObject bare{{"key_id", "k3"}};
        bare.insert("key_prefix", "zv_test_9a");
        portal(f.service(), QJsonArray{key("k1", "live", "", QJsonArray{"invoice:create", "custom:x"}),
                                       key("k2", "test", "revoked", QJsonValue()), bare,
                                       key("k4", "sandbox", "active", QJsonArray{})});
        MerchantApiKeysScreenState state(f.context());
        runTask(state.load());
        QVERIFY(state.loaded());
        QCOMPARE(state.businessName(), QStringLiteral("Boutique Kivu"));
        QVERIFY(state.webhookSecretConfigured());
        // Only k2 is revoked, which leaves 3 active keys out of 4: a missing status, as in k1 and
        // k3, counts as active. The live and test counts below add up to 3 as well, not to the 4
        // rows.
        QCOMPARE(state.keyCountText(), QStringLiteral("3/4 cles"));
        QCOMPARE(state.liveCount(), 1);
        QCOMPARE(state.testCount(), 2);
        const QVariantList keys = state.keys();
        const QVariantMap first = keys.at(0).toMap();
        // A known scope is shown by its label, while an unknown one such as custom:x stays in the
        // list under its raw code instead of being dropped.
        QCOMPARE(first.value("scopes").toList().at(0).toMap().value("label").toString(), QStringLiteral("Demandes"));
        QCOMPARE(first.value("scopes").toList().at(1).toMap().value("label").toString(), QStringLiteral("custom:x"));
        // The row says 10:00 in UTC and the screen shows 11:00, one hour ahead. The expected text
        // is fixed, so it must not depend on the time zone of the machine.
        QCOMPARE(first.value("created").toString(), QStringLiteral("01/03/2025 11:00"));
        QCOMPARE(first.value("lastUsed").toString(), QStringLiteral("-"));
        QCOMPARE(keys.at(1).toMap().value("active").toBool(), false);
        QCOMPARE(keys.at(2).toMap().value("name").toString(), QStringLiteral("Cle API"));
        // Without a display_key the state falls back to key_prefix followed by three dots:
        // zv_test_9a becomes zv_test_9a...
        QCOMPARE(keys.at(2).toMap().value("displayKey").toString(), QStringLiteral("zv_test_9a..."));
        // A revoked key cannot be revoked again.
        state.askRevoke(1);
        QVERIFY(!state.revokeOpen());
    }

    // Null scopes are accepted by loadReadsKeysAndCounts, but a plain string where a list belongs
    // is not. The one bad row makes the whole load fail with an error text, so no partial key list
    // is presented as loaded.
    void malformedScopesFailTheLoad()
    {
        Fixture f;
        QVERIFY(f.started);
        portal(f.service(), QJsonArray{key("k1", "live", "active", QJsonValue("invoice:create"))});
        MerchantApiKeysScreenState state(f.context());
        runTask(state.load());
        QVERIFY(!state.loaded());
        QVERIFY2(state.errorText().startsWith(QStringLiteral("Erreur de connexion: ")), qPrintable(state.errorText()));
    }

    // The creation sends its sheet's choices; the secret shows once, goes
    // to the secret clipboard, and is gone when the sheet closes.
    void createShowsTheSecretOnce_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("expiry");
        QTest::addColumn<QStringList>("toggled");
        QTest::addColumn<QStringList>("sent");
        // The blank name and expiry stand for fields left empty: the default name is sent in place
        // of the first, and expires_at is left out for the second. The two scopes expected are
        // those already selected when the sheet opens.
        QTest::newRow("defaults") << "" << "   " << QStringList{}
                                  << QStringList{"invoice:create", "payment:read"};
        // The scopes are toggled in one order and expected in another. Compared character by
        // character, the hyphen sorts before the colon, so payment-link:create comes ahead of
        // payment:read. The spaces around name and expiry must be trimmed off.
        QTest::newRow("all four, sorted") << " Caisse web " << " 2027-01-01 00:00:00 "
                                          << QStringList{"webhook:update", "payment-link:create"}
                                          << QStringList{"invoice:create", "payment-link:create", "payment:read",
                                                         "webhook:update"};
    }
    void createShowsTheSecretOnce()
    {
        QFETCH(QString, name);
        QFETCH(QString, expiry);
        QFETCH(QStringList, toggled);
        QFETCH(QStringList, sent);
        Fixture f;
        QVERIFY(f.started);
        portal(f.service(), QJsonArray{});
        const QString secret = QStringLiteral("zv_live_4f2a9c0123456789abcdef");
        f.service().on("POST", "/v1/merchant-portal/api-keys",
                       FakeResponse::json({{"success", true}, {"data", QJsonObject{{"key_id", "k9"}, {"api_key", secret}}}}));
        MerchantApiKeysScreenState state(f.context());
        QStringList copied;
        // Stands in for the secret clipboard, recording what it is given and returning true as a
        // successful copy would. The test can then check the copied text without touching the real
        // clipboard.
        state.setSecretCopy([&copied](const QString &text) {
            copied.append(text);
            return true;
        });
        runTask(state.load());
        state.openCreate();
        QVERIFY(state.createOpen());
        QCOMPARE(state.createName(), QStringLiteral("Integration serveur"));
        // An empty name from the data row is typed as three spaces, so the default name must come
        // back from a blank text and not merely from an untouched field.
        state.setCreateName(name.isEmpty() ? QStringLiteral("   ") : name);
        state.setCreateExpiry(expiry);
        state.setCreateEnvironment(QStringLiteral("live"));
        // toggleScope flips a scope, so this loop adds scopes only because the rows name ones that
        // are not selected by default. Naming invoice:create here would take it away, as
        // noScopeNoKey does.
        for (const QString &scope : toggled)
            state.toggleScope(scope);
        runTask(state.createKey());
        const QList<RecordedRequest> requests = f.service().requestsTo("POST", "/v1/merchant-portal/api-keys");
        QCOMPARE(requests.size(), 1);
        const QJsonObject body = requests.first().json();
        QCOMPARE(body.value("name").toString(), name.isEmpty() ? QStringLiteral("Integration serveur") : name.trimmed());
        QCOMPARE(body.value("environment").toString(), QStringLiteral("live"));
        // The scopes are copied in the order of the body, which makes the comparison below check
        // their order as well as their presence.
        QStringList scopes;
        for (const QJsonValue &scope : body.value("scopes").toArray())
            scopes.append(scope.toString());
        QCOMPARE(scopes, sent);
        // An expiry left blank must be missing from the body, not sent as an empty string, hence
        // the test on the key itself and not on its value.
        QCOMPARE(body.contains("expires_at"), !expiry.trimmed().isEmpty());
        if (body.contains("expires_at"))
            QCOMPARE(body.value("expires_at").toString(), expiry.trimmed());
        // One read comes from the load and the second from the refresh that follows a creation,
        // which is how the new key gets into the list.
        QCOMPARE(f.service().requestsTo("GET", "/v1/merchant-portal/api-keys").size(), 2);

        QVERIFY(state.secretOpen());
        QCOMPARE(state.secret(), secret);
        QCOMPARE(state.secretTitle(), QStringLiteral("Nouvelle cle API"));
        // Copying also ends the display: the text goes to the callback set above, then the sheet
        // closes and the state empties its own copy of the secret. The comparison with copied must
        // therefore use the local constant, not state.secret().
        state.copySecret();
        QCOMPARE(copied, QStringList{secret});
        QVERIFY(!state.secretOpen());
        QVERIFY(state.secret().isEmpty());
        QVERIFY(!state.busy());
    }

    // Toggling the two default scopes switches both off. canCreate() then turns false, and
    // createKey() is run all the same to prove that it refuses by itself and does not rely on a
    // disabled button.
    void noScopeNoKey()
    {
        Fixture f;
        QVERIFY(f.started);
        portal(f.service(), QJsonArray{});
        MerchantApiKeysScreenState state(f.context());
        runTask(state.load());
        state.openCreate();
        state.toggleScope(QStringLiteral("invoice:create"));
        state.toggleScope(QStringLiteral("payment:read"));
        QVERIFY(!state.canCreate());
        runTask(state.createKey());
        QVERIFY(f.service().requestsTo("POST", "/v1/merchant-portal/api-keys").isEmpty());
    }

    void webhook_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("secret");
        QTest::addColumn<QJsonObject>("answer");
        QTest::addColumn<bool>("sent");
        QTest::addColumn<bool>("secretShown");
        // A url of spaces counts as blank: no request leaves and the sheet stays open for a
        // correction.
        QTest::newRow("blank url sends nothing") << "   " << "" << QJsonObject{} << false << false;
        // The secret typed here is blank, so the body must not carry webhook_secret. The service
        // answers with one of its own, and that is what opens the secret sheet.
        QTest::newRow("secret made by the service")
            << " https://kivu.example.cd/hook2 " << "  " << QJsonObject{{"success", true}, {"webhook_secret", "whsec_1"}}
            << true << true;
        // The user already knows a secret they typed, and the answer brings none back, so a notice
        // confirms the change instead of the secret sheet.
        QTest::newRow("own secret") << "https://kivu.example.cd/hook2" << " s3cret " << QJsonObject{{"success", true}}
                                    << true << false;
    }
    void webhook()
    {
        QFETCH(QString, url);
        QFETCH(QString, secret);
        QFETCH(QJsonObject, answer);
        QFETCH(bool, sent);
        QFETCH(bool, secretShown);
        Fixture f;
        QVERIFY(f.started);
        portal(f.service(), QJsonArray{});
        f.service().on("PUT", "/v1/merchant-portal/webhook", FakeResponse::json(answer));
        MerchantApiKeysScreenState state(f.context());
        QStringList notices;
        // Collects the notice texts and ignores the second argument of the signal. It is connected
        // before the load so that no earlier notice is missed.
        connect(&state, &MerchantApiKeysScreenState::noticeRequested, this,
                [&notices](const QString &text, bool) { notices.append(text); });
        runTask(state.load());
        state.openWebhook();
        QCOMPARE(state.webhookUrlInput(), QStringLiteral("https://kivu.example.cd/hook"));
        state.setWebhookUrlInput(url);
        state.confirmWebhook(secret);
        // confirmWebhook() is called without runTask, so the test lets the event loop run until
        // the state is no longer busy. Counting the requests sooner could miss the PUT.
        QTRY_VERIFY(!state.busy());
        const QList<RecordedRequest> requests = f.service().requestsTo("PUT", "/v1/merchant-portal/webhook");
        QCOMPARE(requests.size(), sent ? 1 : 0);
        QCOMPARE(state.webhookOpen(), !sent);
        // The blank row ends here, since its request list is empty and first() below needs at
        // least one entry.
        if (!sent)
            return;
        const QJsonObject body = requests.first().json();
        QCOMPARE(body.value("webhook_url").toString(), url.trimmed());
        QCOMPARE(body.contains("webhook_secret"), !secret.trimmed().isEmpty());
        QCOMPARE(state.secretOpen(), secretShown);
        // The notice and the secret sheet exclude each other: a change reports itself through one
        // of them, never both.
        QCOMPARE(notices.contains(QStringLiteral("Webhook mis a jour")), !secretShown);
        // A session change closes a secret still shown, and wipes it.
        f.session.auth->lock();
        // In the row where the service made the secret, the sheet is still open when the lock
        // happens. In the other row it was never opened, and the check holds without any work.
        QVERIFY(!state.secretOpen());
    }

    void revokeRefusals_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QJsonObject>("answer");
        QTest::addColumn<bool>("missing");
        QTest::addColumn<QString>("notice");
        QTest::newRow("revoked") << 200 << QJsonObject{{"success", true}} << false << "Cle API revoquee";
        // The service's own sentence is passed on to the user as the notice, accents included.
        QTest::newRow("refused") << 409 << QJsonObject{{"error", "Clé déjà révoquée."}, {"error_code", "conflict"}} << false
                                 << "Clé déjà révoquée.";
        // A 404 with this error and no error_code raises profileMissing() and gives no notice, so
        // the user is not told the same thing twice.
        QTest::newRow("no profile") << 404 << QJsonObject{{"error", "Marchand introuvable"}} << true << "";
    }
    void revokeRefusals()
    {
        QFETCH(int, status);
        QFETCH(QJsonObject, answer);
        QFETCH(bool, missing);
        QFETCH(QString, notice);
        Fixture f;
        QVERIFY(f.started);
        // The slash in the id is deliberate: left as it is, it would split the id into two path
        // segments, so the DELETE must carry it as %2F.
        portal(f.service(), QJsonArray{key("k/1", "live", "active", QJsonArray{"payment:read"})});
        // The route is matched by its prefix because the id is part of the path. The lambda reads
        // status and answer by reference, which works because they are declared before the
        // fixture.
        f.service().onMatch("DELETE", QRegularExpression(QStringLiteral("^/v1/merchant-portal/api-keys/")),
                            [&](const RecordedRequest &) { return FakeResponse::json(status, answer); });
        MerchantApiKeysScreenState state(f.context());
        QStringList notices;
        connect(&state, &MerchantApiKeysScreenState::noticeRequested, this,
                [&notices](const QString &text, bool) { notices.append(text); });
        runTask(state.load());
        // Keys are chosen by their row in the list. This one only opens the confirmation;
        // confirmRevoke() is what starts the request.
        state.askRevoke(0);
        QVERIFY(state.revokeOpen());
        QCOMPARE(state.revokeName(), QStringLiteral("Boutique en ligne"));
        state.confirmRevoke();
        // One change at a time: a second one waits for the first.
        state.openCreate();
        QVERIFY(!state.createOpen());
        // The revocation is still under way when openCreate() is tried above, since its answer
        // needs the event loop. Waiting before that attempt would let the sheet open and prove
        // nothing.
        QTRY_VERIFY(!state.busy());
        const QList<RecordedRequest> requests = f.service().requests();
        bool encoded = false;
        for (const RecordedRequest &request : requests)
            encoded = encoded || request.path == "/v1/merchant-portal/api-keys/k%2F1";
        QVERIFY(encoded);
        QCOMPARE(state.profileMissing(), missing);
        QCOMPARE(notices, notice.isEmpty() ? QStringList{} : QStringList{notice});
    }

    // The registration form: required fields always sent trimmed, an optional
    // field typed then emptied never sent, the activity always; a required
    // field left blank blocks the submission; without an active account
    // nothing starts.
    void registrationForm()
    {
        Fixture f;
        QVERIFY(f.started);
        // The holders carry plain pointers to objects the fixture owns, so the fixture is declared
        // first and outlives the form. No account is set, which gives the state checked next.
        MerchantRegistrationHolders holders;
        holders.auth = f.session.auth.get();
        holders.client = &f.session.client;
        MerchantRegistrationScreenState form(holders);
        QVERIFY(!form.hasAccount());
        QVERIFY(!form.canSubmit());
        QCOMPARE(form.accountLabel(), QStringLiteral("Choisir un compte depuis le profil"));
        form.setText(QStringLiteral("business_name"), QStringLiteral("  Épicerie Bintou "));
        form.setText(QStringLiteral("province"), QStringLiteral("Kinshasa"));
        // The second value replaces the first with spaces, so province must disappear from the
        // serialized form rather than be sent blank.
        form.setText(QStringLiteral("province"), QStringLiteral("   "));
        form.setText(QStringLiteral("email"), QStringLiteral(" contact@bintou.cd "));
        // Neither an unknown field nor an unknown business type is taken: the first leaves no
        // trace in the form, and the second leaves the type at retail.
        form.setText(QStringLiteral("unknown"), QStringLiteral("x"));
        form.setBusinessType(QStringLiteral("spaceship"));
        // city was never typed and still appears as an empty string because it is required, while
        // the emptied province is absent. The comparison is on the serialized text, so it fixes
        // the order of the fields too.
        QCOMPARE(QString::fromUtf8(form.form().serialize()),
                 QStringLiteral("{\"business_name\":\"Épicerie Bintou\",\"business_type\":\"retail\",\"city\":\"\","
                                "\"email\":\"contact@bintou.cd\"}"));
        form.setBusinessType(QStringLiteral("car_dealer"));
        // One character over the limit: 151 are typed and 150 kept. The text is cut as it is
        // entered, so business_name reports no error below.
        form.setText(QStringLiteral("business_name"), QString(151, u'a'));
        QCOMPARE(form.texts().value(QStringLiteral("business_name")).toString().size(), 150);
        runTask(form.run());
        QCOMPARE(form.errors().value(QStringLiteral("city")).toString(), QStringLiteral("Champ requis"));
        QVERIFY(!form.errors().contains(QStringLiteral("business_name")));
        QVERIFY(!form.busy());
        // Other requests may have been recorded; what matters is that no quote was asked for, as
        // that would be the start of a registration.
        QVERIFY(f.service().requests().isEmpty() || f.service().requestsTo("POST", "/v1/merchant/register/quote").isEmpty());
    }
};

// The class with Q_OBJECT is declared in this source file and not in a header, so the moc output
// has to be included after it. Without that include the program would not link.
QTEST_MAIN(TestMerchantPortal)
#include "tst_merchant_portal.moc"
