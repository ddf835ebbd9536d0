// The strict reading of a QR holder, the authorised photo path, the private
// photo fetched from the fake wallet service (headers, actor check,
// redirects, size cap, origin setting) and the rules that keep a holder
// confirmed for one user away from every other session.

#include "app/foundation/shell/session_holder_fixture.h"

#include "personal/transfers/private_qr_photo_state.h"
#include "personal/transfers/qr_photo_visibility_state.h"
#include "personal/transfers/qr_identity_photo.h"
#include "foundation/scanner/zorvane_qr_identity.h"
#include "personal/transfers/zorvane_qr_identity_card_state.h"

#include "client/core/wallet_exception.h"

#include <QBuffer>
#include <QImage>
#include <QSignalSpy>
#include <QStandardPaths>
#include "client/core/identifiers.h"

#include <QTest>

#include "support/ordered_json_metatype.h"

namespace {

// Used both in the records and in the photo query, because a photo path is accepted just for the
// account of its own holder.
const QString identityAccount = QStringLiteral("243000000000123");
const QString photoUuid = QStringLiteral("3f2b8c1e-9a4d-4e7b-8c21-5d6f7a8b9c0d");
// Built from the two constants above, which must stay before it: constants in one source file are
// initialised from top to bottom.
const QString photoPath = "/v1/qr/identity-photo/" + photoUuid + "?number=" + identityAccount;
// Marks an empty optional in the text columns, so one comparison covers both a value and its
// absence.
const QString none = QStringLiteral("<none>");

// Stops the whole run on malformed JSON. Otherwise a typing error in a row could pass for a holder
// that was correctly refused.
OrderedJson json(const QByteArray &text)
{
    const auto parsed = OrderedJson::parse(text);
    if (!parsed)
        qFatal("bad JSON in a test row: %s", text.constData());
    return *parsed;
}

// Builds a holder from its two required fields and adds the optional ones from extra. Both fields
// become JSON texts, so rows that need another type use json() instead.
OrderedJson record(const QString &name, const QString &number, const OrderedJson &extra = OrderedJson::object())
{
    OrderedJson out = OrderedJson::object();
    out.set(QStringLiteral("display_name"), OrderedJson(name));
    out.set(QStringLiteral("zorvane_account_number"), OrderedJson(number));
    for (const auto &[key, value] : extra.members())
        out.set(key, value);
    return out;
}

// Reads the optional without a check, so name and account must be valid. The path may be a bad
// one: that costs the holder the photo, not the identity.
ZorvaneQrIdentity identityWithPhoto(const QString &path = photoPath)
{
    OrderedJson extra = OrderedJson::object();
    extra.set(QStringLiteral("photo_visible"), OrderedJson(true));
    extra.set(QStringLiteral("profile_photo_url"), OrderedJson(path));
    return *ZorvaneQrIdentity::fromJson(record(QStringLiteral("Awa Kabila"), identityAccount, extra));
}

// Encodes a real PNG in memory. The component tests need bytes that decode, and they tell
// thumbnail from full size by the pixel width given here.
QByteArray png(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(QColor(0x6d, 0x28, 0xd9));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// The path without its query. The fake service matches on this part and keeps the query in
// rawQuery, so one route serves both the small and the full photo.
QByteArray photoRoute()
{
    return QByteArray("/v1/qr/identity-photo/") + photoUuid.toUtf8();
}

// The list of origins is static and outlives the test that changed it, hence the reset to the
// public address.
void restoreDefaultOrigins()
{
    QrIdentityPhoto::setAllowedOrigins({QUrl(QStringLiteral("https://zorvane.cd"))});
}

} // namespace

// Tests that need a user each build their own SessionHolderFixture, with its own sign-in, client
// and fake service. The allowed photo origins are the one setting they share, and cleanup resets
// it.
class TestQrIdentity : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Sends standard locations to test folders, so a run does not read or write the settings of
    // the person at the machine.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    // QTest calls this after every test function and every data row, also after a failed one, so a
    // loopback origin cannot leak into the next test.
    void cleanup() { restoreDefaultOrigins(); }

    void readsHoldersStrictly_data()
    {
        QTest::addColumn<OrderedJson>("value");
        QTest::addColumn<QString>("name"); // none: no identity
        QTest::addColumn<QString>("phone");
        QTest::addColumn<QString>("path");

        const QString n = identityAccount;
        // The name is trimmed before it is stored and measured by the rules below.
        QTest::newRow("plain") << record(" Awa Kabila ", n) << "Awa Kabila" << none << none;
        QTest::newRow("240 characters") << record(QString(240, u'a'), n) << QString(240, u'a') << none << none;
        QTest::newRow("241 characters") << record(QString(241, u'a'), n) << none << none << none;
        // Each of these characters takes two UTF-16 units, so the text has a size() of 480. It is
        // accepted, which shows that the limit of 240 counts characters and not units.
        QTest::newRow("240 characters outside the BMP")
            << record(QStringLiteral("\U0001F600").repeated(240), n) << QStringLiteral("\U0001F600").repeated(240)
            << none << none;
        // A holder's name must not look like a scannable code. The match ignores letter case and
        // allows spaces before the colon, including the no-break space of the next row.
        QTest::newRow("payload prefix in the name") << record("Awa ZoRvAnE : USER", n) << none << none << none;
        QTest::newRow("payload prefix after a no-break space")
            << record(QStringLiteral("zorvane\u00a0:x"), n) << none << none << none;
        // A uuid is refused anywhere in the name, in upper case too, even though the rest of the
        // name is ordinary.
        QTest::newRow("uuid in the name") << record("Awa " + photoUuid.toUpper(), n) << none << none << none;
        QTest::newRow("blank name") << record("   ", n) << none << none << none;
        QTest::newRow("name not a text") << json("{\"display_name\":7,\"zorvane_account_number\":\"243000000000123\"}")
                                         << none << none << none;
        // Stricter than the account reading that strips separators: one space inside the number
        // refuses the whole holder.
        QTest::newRow("account with a space") << record("Awa", "243 000000000123") << none << none << none;
        QTest::newRow("14 digits") << record("Awa", "24300000000012") << none << none << none;
        // The count of fifteen is right, but three digits lie outside 0-9. Accepting them would
        // give an account text that equals no stored number.
        QTest::newRow("Arabic-Indic digits")
            << record("Awa", QStringLiteral("\u0662\u0664\u0663000000000123")) << none << none << none;
        QTest::newRow("account as a number")
            << json("{\"display_name\":\"Awa\",\"zorvane_account_number\":243000000000123}") << none << none << none;
        // The record says ...999 and the photo address ...123. The holder stays, without a photo,
        // since the picture could belong to somebody else.
        QTest::newRow("mismatching account numbers: the record's own is kept")
            << record("Awa", "243000000000999",
                      json("{\"photo_visible\":true,\"profile_photo_url\":\"/v1/qr/identity-photo/"
                           + photoUuid.toUtf8() + "?number=243000000000123\"}"))
            << "Awa" << none << none;
        // Outer spaces are removed and inner ones kept. A bad phone in the next two rows costs
        // just the phone, whereas a bad name or account costs the holder.
        QTest::newRow("phone with spaces and plus") << record("Awa", n, json("{\"phone\":\" +243 81 234 5678 \"}"))
                                                    << "Awa" << "+243 81 234 5678" << none;
        QTest::newRow("phone of letters dropped") << record("Awa", n, json("{\"phone\":\"appelez-moi\"}")) << "Awa"
                                                  << none << none;
        // The doubled backslash leaves the escape to the JSON parser, which turns it into a
        // control character between the digits.
        QTest::newRow("phone with a control character")
            << record("Awa", n, json("{\"phone\":\"+243\\u000781234567\"}")) << "Awa" << none << none;
        QTest::newRow("photo shown") << record("Awa", n, json("{\"photo_visible\":true,\"profile_photo_url\":\""
                                                              + photoPath.toUtf8() + "\"}"))
                                     << "Awa" << none << photoPath;
        // Only the JSON value true shows a photo. The text "true" and the number 1 count as not
        // shown, so consent is not inferred from a loose type.
        QTest::newRow("photo flag as a text")
            << record("Awa", n, json("{\"photo_visible\":\"true\",\"profile_photo_url\":\"" + photoPath.toUtf8() + "\"}"))
            << "Awa" << none << none;
        QTest::newRow("photo flag as a number")
            << record("Awa", n, json("{\"photo_visible\":1,\"profile_photo_url\":\"" + photoPath.toUtf8() + "\"}"))
            << "Awa" << none << none;
        QTest::newRow("not an object") << json("[\"Awa\"]") << none << none << none;
    }

    void readsHoldersStrictly()
    {
        QFETCH(OrderedJson, value);
        QFETCH(QString, name);
        QFETCH(QString, phone);
        QFETCH(QString, path);

        const auto identity = ZorvaneQrIdentity::fromJson(value);
        // Both directions are checked at once: a holder where none is expected fails just as an
        // absent one does.
        QCOMPARE(identity.has_value(), name != none);
        if (!identity)
            return;
        QCOMPARE(identity->displayName(), name);
        QCOMPARE(identity->phone().value_or(none), phone);
        QCOMPARE(identity->photoPath().value_or(none), path);
        // A record from the service says nothing about who asked. The actor comes later from
        // forActor.
        QVERIFY(!identity->actorId());
        // The summary has three lines: name, formatted account and phone line. The last is present
        // even without a phone.
        QCOMPARE(identity->summary(), name + u'\n' + ZorvaneAccountNumber::format(identity->accountNumber()) + u'\n'
                                          + identity->phoneLine());
    }

    // An authorised path comes back exactly as given; everything else gives none. Nothing is
    // repaired or normalised along the way.
    void photoPaths_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("authorised");

        QTest::newRow("the service's own") << photoPath << photoPath;
        // Letter case is ignored for matching but kept in the result, so the service receives what
        // it sent.
        QTest::newRow("letters in any case") << "/V1/QR/Identity-Photo/" + photoUuid.toUpper() + "?number=" + identityAccount
                                             << "/V1/QR/Identity-Photo/" + photoUuid.toUpper() + "?number=" + identityAccount;
        // Even the right host is refused. The field must hold a path, which leaves the choice of
        // host to the client's own setting.
        QTest::newRow("absolute address") << "https://zorvane.cd" + photoPath << none;
        QTest::newRow("foreign address") << "https://evil.example/v1/qr/identity-photo/" + photoUuid + "?number=" + identityAccount
                                         << none;
        // A text that begins with two slashes has no scheme but still names a host. Resolved
        // against the service address, it would lead to evil.example.
        QTest::newRow("authority without scheme") << "//evil.example" + photoPath << none;
        QTest::newRow("user information") << "https://me@zorvane.cd" + photoPath << none;
        QTest::newRow("second parameter") << photoPath + "&size=full" << none;
        // The repeated number is the correct one. It is still refused, since exactly one parameter
        // may follow the path.
        QTest::newRow("number twice") << photoPath + "&number=" + identityAccount << none;
        QTest::newRow("another account") << "/v1/qr/identity-photo/" + photoUuid + "?number=243000000000999" << none;
        QTest::newRow("no query") << "/v1/qr/identity-photo/" + photoUuid << none;
        QTest::newRow("fragment") << photoPath + "#x" << none;
        // Resolving the dots would give the accepted path, so the check has to look at the text as
        // it stands, before any resolving.
        QTest::newRow("dot segments") << "/v1/qr/../qr/identity-photo/" + photoUuid + "?number=" + identityAccount << none;
        QTest::newRow("another path") << "/v1/profile/photo/" + photoUuid + "?number=" + identityAccount << none;
        // Decoded, %2F would be the slash before the uuid. The encoded spelling must not match.
        QTest::newRow("encoded slash") << "/v1/qr/identity-photo%2F" + photoUuid + "?number=" + identityAccount << none;
        // No trimming takes place: a line break at the end refuses a path that is otherwise
        // correct.
        QTest::newRow("control character") << photoPath + "\n" << none;
    }

    void photoPaths()
    {
        QFETCH(QString, path);
        QFETCH(QString, authorised);
        QCOMPARE(authorizedQrPhotoPath(QStringView(path), identityAccount).value_or(none), authorised);
        // Repeated for every row: with an account of 14 digits no path is authorised, not even the
        // service's own.
        QVERIFY(!authorizedQrPhotoPath(QStringView(path), QStringLiteral("24300000000012")));
    }

    void readsRepliesAndEntities()
    {
        // The recipient comes with no identity, so the search moves on. Target is preferred to
        // user, which gives Awa and not Bob.
        const OrderedJson nested = json("{\"success\":true,\"recipient\":{\"name\":\"x\"},\n            \"target\":{\"identity\":{\"display_name\":\"Awa\",\"zorvane_account_number\":\"243000000000123\"}},\n            \"user\":{\"identity\":{\"display_name\":\"Bob\",\"zorvane_account_number\":\"243000000000456\"}}}");
        QCOMPARE(ZorvaneQrIdentity::fromResponse(nested)->displayName(), QStringLiteral("Awa"));
        // An identity at the top level wins over the one inside the recipient, so the result is
        // Eve.
        const OrderedJson direct = json("{\"identity\":{\"display_name\":\"Eve\",\"zorvane_account_number\":\"243000000000789\"},\n            \"recipient\":{\"identity\":{\"display_name\":\"Awa\",\"zorvane_account_number\":\"243000000000123\"}}}");
        QCOMPARE(ZorvaneQrIdentity::fromResponse(direct)->displayName(), QStringLiteral("Eve"));
        // The name stands directly in the recipient, without an identity object around it, and is
        // therefore not read.
        QVERIFY(!ZorvaneQrIdentity::fromResponse(json("{\"recipient\":{\"display_name\":\"Awa\"}}")));

        // An entity such as a cabine is shown by its name rather than its label. Its photo is
        // dropped although the flag is true and the path is valid for the account.
        const auto entity = ZorvaneQrIdentity::fromVerifiedEntity(
            json("{\"label\":\"Cabine Gombe\",\"name\":\"Cabine 12\",\"zorvane_account_number\":\"243000000000123\",\n                     \"phone\":\"+243810000000\",\"photo_visible\":true,\"profile_photo_url\":\""
                 + photoPath.toUtf8() + "\"}"));
        QVERIFY(entity);
        QCOMPARE(entity->displayName(), QStringLiteral("Cabine 12"));
        QCOMPARE(entity->phoneText(), QStringLiteral("+243810000000"));
        QVERIFY(!entity->photoVisible());
        QVERIFY(!entity->photoPath());
    }

    // The card and the photo show a bound holder only to the session it was
    // confirmed for, while that session is unlocked.
    void boundHoldersStayWithTheirSession()
    {
        SessionHolderFixture session;
        QVERIFY(session.startUnlocked(QStringLiteral("u-a")));
        // Bound to u-a, the same user who is signed in; the later steps change the session and
        // leave this holder as it is.
        const ZorvaneQrIdentity bound = identityWithPhoto().forActor(QStringLiteral("u-a"));
        ZorvaneQrIdentityCardState card(session.auth.get());
        card.setIdentity(bound);
        QVERIFY(card.shown());
        QVERIFY(card.showPhoto());
        // With a photo the row adds 124 to its text part; without one, the same arguments below
        // add 60. Here 100 and 90 both stay under the 172 the text part keeps.
        QCOMPARE(card.rowWidth(100, 90), qreal(172 + 124));
        QCOMPARE(card.rowWidth(200, 260), qreal(262 + 124));

        session.auth->lock();
        QVERIFY(!card.shown());
        // The card keeps its holder through the lock. Nothing is set again, yet it is shown once
        // the same user has unlocked.
        session.auth->unlock();
        QVERIFY(card.shown());
        // The card still holds u-a's holder while u-b is signed in and unlocked, so the actor
        // check alone hides it.
        QVERIFY(session.signInAs(QStringLiteral("u-b")));
        QVERIFY(!card.shown());
        QVERIFY(!card.showPhoto());

        ZorvaneQrIdentityCardState unbound(session.auth.get());
        unbound.setIdentity(*ZorvaneQrIdentity::fromJson(record("Awa", identityAccount)));
        // A holder without an actor is not tied to a session and is shown to u-b as well.
        QVERIFY(unbound.shown());
        QVERIFY(!unbound.showPhoto());
        // No photo: the holder's initial beside the lines, no wider box.
        QCOMPARE(unbound.rowWidth(100, 90), qreal(172 + 60));
        ZorvaneQrIdentityCardState empty(session.auth.get());
        QVERIFY(!empty.shown());
        QCOMPARE(empty.unconfirmedText(),
                 QStringLiteral("Identité non confirmée. Vérifiez de nouveau le compte avant de poursuivre."));
    }

    void loadsThePhotoPrivately()
    {
        SessionHolderFixture session;
        QVERIFY(session.startUnlocked(QStringLiteral("u-a")));
        const QByteArray bytes = png(600, 400);
        // The route is registered before the refused attempt, so a request that did slip out would
        // be answered and counted.
        session.service.on("GET", photoRoute(), FakeResponse::raw(200, bytes, "image/png"));

        // The loopback development address is no allowed origin by default.
        QVERIFY_THROWS_EXCEPTION(WalletException,
                                 runTask(QrIdentityPhoto::load(session.client, photoPath, QStringLiteral("u-a"))));
        // The exception alone could also come from a failed request. The count shows that the
        // origin was checked before anything was sent.
        QCOMPARE(session.service.countOf("GET", photoRoute()), 0);

        // The fake service's port is known only at run time, and the port is part of an origin, so
        // the list is built here.
        QrIdentityPhoto::setAllowedOrigins({QUrl(QStringLiteral("http://127.0.0.1:%1").arg(session.service.port()))});
        // The bytes come back exactly as the service sent them; decoding is left to the photo
        // component.
        QCOMPARE(runTask(QrIdentityPhoto::load(session.client, photoPath, QStringLiteral("u-a"))), bytes);
        const RecordedRequest sent = *session.service.last();
        QCOMPARE(sent.method, QByteArray("GET"));
        QCOMPARE(sent.rawQuery, ("number=" + identityAccount).toUtf8());
        // The photo is private, so the request asks caches on the way to check with the service
        // first.
        QCOMPARE(sent.header("cache-control"), QByteArray("no-cache"));
        QVERIFY(sent.header("authorization").startsWith("Bearer "));

        // Another actor: refused before sending.
        session.service.clearRequests();
        // u-a is signed in and the photo is requested for u-b. The origin is allowed by now, so
        // the refusal rests on the actor.
        QVERIFY_THROWS_EXCEPTION(WalletException,
                                 runTask(QrIdentityPhoto::load(session.client, photoPath, QStringLiteral("u-b"))));
        QCOMPARE(session.service.requests().size(), 0);
    }

    void refusesWhatIsNotAPhoto_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<qint64>("size");
        QTest::addColumn<bool>("redirect");

        QTest::newRow("8 MiB") << 200 << QrIdentityPhoto::maxBytes << false;
        // One byte above the limit. With the row before it, this fixes that the limit itself is
        // still accepted.
        QTest::newRow("8 MiB and one byte") << 200 << QrIdentityPhoto::maxBytes + 1 << false;
        QTest::newRow("empty") << 200 << qint64(0) << false;
        // A success status other than 200 is refused too, although its body would be small enough.
        QTest::newRow("created") << 201 << qint64(100) << false;
        QTest::newRow("not found") << 404 << qint64(100) << false;
        QTest::newRow("redirect") << 302 << qint64(0) << true;
    }

    void refusesWhatIsNotAPhoto()
    {
        QFETCH(int, status);
        QFETCH(qint64, size);
        QFETCH(bool, redirect);

        SessionHolderFixture session;
        QVERIFY(session.startUnlocked(QStringLiteral("u-a")));
        QrIdentityPhoto::setAllowedOrigins({QUrl(QStringLiteral("http://127.0.0.1:%1").arg(session.service.port()))});
        // Filled with the letter x, which is no image. The accepted row passes all the same,
        // because load checks status and size and does not decode.
        const QByteArray body(size, 'x');
        session.service.on("GET", photoRoute(),
                           redirect ? FakeResponse::redirect(302, session.service.baseUrl().toUtf8() + "/elsewhere")
                                    : FakeResponse::raw(status, body, "image/png"));
        // A real picture waits at the redirect target. A client that followed the redirect would
        // get a 200 and an acceptable body, and the count at the end would show it.
        session.service.on("GET", "/elsewhere", FakeResponse::raw(200, png(10, 10), "image/png"));

        // Works out the expected outcome from the row, so a new row needs no column for it. The
        // redirect row is refused by its status 302.
        const bool accepted = status == 200 && size > 0 && size <= QrIdentityPhoto::maxBytes;
        // Either outcome is legal for some row, so both branches check accepted: an unexpected
        // photo fails in the try, an unexpected refusal in the catch.
        try {
            const QByteArray read = runTask(QrIdentityPhoto::load(session.client, photoPath, QStringLiteral("u-a")));
            QVERIFY(accepted);
            QCOMPARE(read.size(), size);
        } catch (const WalletException &error) {
            QVERIFY(!accepted);
            // Every refusal gives the same message, so the user does not learn whether size,
            // status or redirect was the cause.
            QCOMPARE(error.message(), QStringLiteral("Photo indisponible"));
        }
        QCOMPARE(session.service.countOf("GET", "/elsewhere"), 0);
    }

    // The photo component: fetched once for the bound user, decoded at 256
    // pixels, dropped at a lock and fetched again after it, never fetched for
    // another user or an unauthorised path.
    void photoFollowsTheSession()
    {
        SessionHolderFixture session;
        QVERIFY(session.startUnlocked(QStringLiteral("u-a")));
        QrIdentityPhoto::setAllowedOrigins({QUrl(QStringLiteral("http://127.0.0.1:%1").arg(session.service.port()))});
        session.service.on("GET", photoRoute(), FakeResponse::raw(200, png(600, 400), "image/png"));

        PrivateQrPhotoState photo(session.auth.get(), &session.client);
        // Setting the holder starts the fetch. The next line runs the event loop until the answer
        // has arrived and been decoded.
        photo.setIdentity(identityWithPhoto().forActor(QStringLiteral("u-a")));
        QTRY_VERIFY(photo.hasImage());
        // The source is 600 pixels wide, so this width proves that the picture was scaled down.
        QCOMPARE(photo.image().width(), QrIdentityPhoto::thumbnailWidth);
        QCOMPARE(session.service.countOf("GET", photoRoute()), 1);

        session.auth->lock();
        // Checked without running the event loop: the lock must drop the picture at once, not when
        // a later event is handled.
        QVERIFY(!photo.hasImage());
        QVERIFY(!photo.allowed());
        session.auth->unlock();
        QTRY_VERIFY(photo.hasImage());
        // A second request proves that the picture was fetched again after the unlock and not kept
        // somewhere during the lock.
        QCOMPARE(session.service.countOf("GET", photoRoute()), 2);

        // Detail replaces the thumbnail by the full picture. The thumbnail has to go at once, or
        // the wait below would end on it and find 256 pixels, not 600.
        photo.setDetail(true);
        QTRY_VERIFY(photo.hasImage());
        QCOMPARE(photo.image().width(), 600);
        // The component adds size=full itself after the path has been authorised. The same
        // parameter in a record's path would be refused.
        QCOMPARE(session.service.last()->rawQuery, ("number=" + identityAccount + "&size=full").toUtf8());

        session.service.clearRequests();
        PrivateQrPhotoState foreign(session.auth.get(), &session.client);
        foreign.setIdentity(identityWithPhoto().forActor(QStringLiteral("u-b")));
        PrivateQrPhotoState extraParameter(session.auth.get(), &session.client);
        // The extra parameter makes the path unauthorised, so this holder has the right user but
        // no photo to fetch.
        extraParameter.setIdentity(identityWithPhoto(photoPath + "&x=1").forActor(QStringLiteral("u-a")));
        // That nothing is sent can be seen only by leaving time for it. The count below covers
        // both components, since the requests were cleared before.
        QTest::qWait(200);
        QVERIFY(!foreign.allowed());
        QVERIFY(!foreign.hasImage());
        QVERIFY(!extraParameter.hasImage());
        QCOMPARE(session.service.requests().size(), 0);

        // A late answer for a user who signed out meanwhile is dropped.
        session.service.on("GET", photoRoute(), FakeResponse::raw(200, png(600, 400), "image/png").withDelay(300));
        PrivateQrPhotoState late(session.auth.get(), &session.client);
        late.setIdentity(identityWithPhoto().forActor(QStringLiteral("u-a")));
        // The request must have reached the service before the lock. Locking earlier would test a
        // fetch that was stopped before sending, not a late answer.
        QVERIFY(session.service.waitForRequests(1));
        session.auth->lock();
        // Longer than the 300 ms delay, so the answer has had time to arrive when the picture is
        // checked.
        QTest::qWait(500);
        QVERIFY(!late.hasImage());
    }

    // The photo choice: only a value read from or confirmed by the service
    // is shown; a malformed or contrary answer leaves it unknown.
    void photoVisibilityChoice()
    {
        SessionHolderFixture session;
        QVERIFY(session.startUnlocked(QStringLiteral("u-a")));
        const QJsonObject shown{{"success", true}, {"data", QJsonObject{{"show_profile_photo", true}}}};
        const QJsonObject hidden{{"success", true}, {"data", QJsonObject{{"show_profile_photo", false}}}};
        const QJsonObject textFlag{{"success", true}, {"data", QJsonObject{{"show_profile_photo", "true"}}}};
        // The queued reply answers the first read, and the standing one below it answers the reads
        // after that.
        session.service.enqueue("GET", "/v1/profile/qr-privacy", FakeResponse::json(textFlag));
        session.service.on("GET", "/v1/profile/qr-privacy", FakeResponse::json(hidden));

        // Construction starts the first read by itself; no load() is called before the error
        // appears.
        QrPhotoVisibilityState setting(session.auth.get(), &session.client);
        QVERIFY(setting.available());
        QTRY_VERIFY(!setting.busy() && !setting.errorMessage().isEmpty());
        QCOMPARE(setting.errorMessage(),
                 QStringLiteral("Votre choix ne peut pas être chargé. Réessayez avant de le modifier."));
        // A flag sent as text leaves the value unknown, and an unknown value cannot be changed.
        // The user would otherwise switch a setting without seeing its state.
        QVERIFY(!setting.valueKnown());
        QVERIFY(!setting.canChange());
        QCOMPARE(setting.statusText(), QString());

        setting.load();
        QTRY_VERIFY(setting.valueKnown());
        // False is now a known answer, no longer the absence of one; valueKnown tells the two
        // apart.
        QVERIFY(!setting.value());
        QVERIFY(setting.canChange());
        QVERIFY(setting.statusText().startsWith(QStringLiteral("Photo masquée lors des scans.")));

        // Switched on, confirmed off: unknown until read again.
        session.service.enqueue("PUT", "/v1/profile/qr-privacy", FakeResponse::json(hidden));
        setting.save(true);
        // Depends on save() marking the state busy before it returns. If it did not, this wait
        // would end at once and the checks below would run too early.
        QTRY_VERIFY(!setting.busy());
        QCOMPARE(session.service.last()->json().value("show_profile_photo"), QJsonValue(true));
        // True was sent and false came back. Neither can be trusted as the stored choice, so the
        // value is forgotten until the next read.
        QVERIFY(!setting.valueKnown());
        QVERIFY(!setting.canChange());
        QCOMPARE(setting.errorMessage(), QStringLiteral("Ce changement n’a pas pu être confirmé. Réessayez pour "
                                                        "vérifier le choix enregistré."));
        // This reply stays queued, because the next save sends nothing. The save after the reload
        // uses it.
        session.service.enqueue("PUT", "/v1/profile/qr-privacy", FakeResponse::json(shown));
        setting.save(true); // refused while the value is unknown
        QTest::qWait(50);
        // One PUT is the earlier, contradicted one; the refused save has added none.
        QCOMPARE(session.service.countOf("PUT", "/v1/profile/qr-privacy"), 1);
        setting.load();
        QTRY_VERIFY(setting.valueKnown());
        setting.save(true);
        QTRY_VERIFY(setting.value());
        QVERIFY(setting.statusText().startsWith(QStringLiteral("Photo visible dans les prochains scans")));

        // A lock during a read drops its answer; unlocking reads again.
        session.service.on("GET", "/v1/profile/qr-privacy", FakeResponse::json(shown).withDelay(300));
        // This read is answered after 300 ms, which leaves time to lock the session while it is
        // under way.
        setting.load();
        QVERIFY(setting.busy());
        session.auth->lock();
        QVERIFY(!setting.available());
        QVERIFY(!setting.valueKnown());
        // Outlasts the delay, so the check that follows sees the state after the late answer,
        // which must not bring the value back.
        QTest::qWait(450);
        QVERIFY(!setting.valueKnown());
        // Counted after the late answer and before the unlock, so the difference below belongs to
        // the unlock alone: exactly one new read, with no call to load().
        const int reads = session.service.countOf("GET", "/v1/profile/qr-privacy");
        session.auth->unlock();
        QTRY_VERIFY(setting.valueKnown());
        QCOMPARE(session.service.countOf("GET", "/v1/profile/qr-privacy"), reads + 1);
    }
};

// Creates an application object, since the waits, the fake service and the client need a running
// event loop.
QTEST_MAIN(TestQrIdentity)
#include "tst_qr_identity.moc"
