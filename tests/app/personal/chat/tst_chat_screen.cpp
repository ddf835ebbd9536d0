// The chat page as the user meets it: drafts kept per conversation and
// dropped at a new session, a contact intent acting only for its own user
// and session, the 10 MiB refusal of a picked file (never read), the
// invitation texts, thumbnails decoded within their limits, and the page
// offscreen in light and dark, wide and narrow.

#include "../../foundation/signin/signin_fixture.h"

#include "personal/chat/chat_provider.h"
#include "personal/chat/chat_screen_state.h"
#include "widgets/widget_style.h"
#include "personal/chat/chat_thumbnail.h"
#include "personal/contacts/chat_contact_intent.h"
#include "foundation/shell/wallet_app.h"
#include "personal/tontines/tontine_provider.h"
#include "widgets/widget_navigator.h"
#include "support/qml_harness.h"
#include "theme/theme_provider.h"

#include <QBuffer>
#include <QImage>
#include <QJsonArray>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QWheelEvent>

namespace {

// Ids are in lower-case hyphenated form, so tests can derive the upper-case and braced variants
// from them. screenBob and carol also serve as message ids where a thumbnail is fetched, because
// ChatThumbnails::isMessageId takes a UUID and refuses a short id such as "m1".
const QString me = QStringLiteral("0b6c0b8e-7c39-4a4e-9d3f-3c1d2e5f6a70");
const QString screenBob = QStringLiteral("1a2b3c4d-5e6f-4a7b-8c9d-0e1f2a3b4c5d");
const QString carol = QStringLiteral("2b3c4d5e-6f7a-4b8c-9d0e-1f2a3b4c5d6e");
const QString tontine = QStringLiteral("3c4d5e6f-7a8b-4c9d-8e0f-2a3b4c5d6e7f");

// Builds one conversation as the service would answer it. It carries neither user_id nor
// profile_photo_path, so a row made from it alone has no photo; serve() adds both fields for
// Carol.
QJsonObject screenConversation(const QString &id, const QString &contact, const QString &name)
{
    return {{"conversation_id", id}, {"contact_user_id", contact}, {"display_name", name}, {"unread_count", 0},
            {"phone", "+243810000000"}, {"last_message", "Bonjour !"}};
}

// Every item under `item` (by the item tree, where a list's rows live).
void collectItems(QQuickItem *item, QList<QQuickItem *> &out)
{
    // Depth first, with a parent placed before its descendants; the starting item itself is not
    // part of the result.
    for (QQuickItem *child : item->childItems()) {
        out.append(child);
        collectItems(child, out);
    }
}

// The list holds bare pointers to living items. A list view may create or destroy rows when it
// moves, so callers collect again after each scroll instead of keeping a result.
QList<QQuickItem *> itemsUnder(QQuickItem *item)
{
    QList<QQuickItem *> out;
    collectItems(item, out);
    return out;
}

// Encodes a single-colour picture of the given size in memory. The flat fill compresses to few
// bytes, so tests can ask for large dimensions without coming near the byte limit of the decoder.
QByteArray pngOf(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// One signed-in chat without a window. The tests register replies on the service, signIn() opens
// the session through the client, the provider fetches over that same client, and the state turns
// what the provider holds into what the page shows. The base class is built first, so client
// exists when provider takes it; state is declared last and is therefore destroyed before the
// provider it is bound to.
struct Chat : SigninFixture::Session {
    ChatProvider provider{client};
    ChatScreenState state;

    // Starts the session only if auth does not exist yet, then logs in against the canned replies.
    // The result is true only when the login succeeded and the session is both authenticated and
    // unlocked, so callers wrap it in QVERIFY before they use the state.
    bool signIn(const QString &userId)
    {
        if (!auth && !start())
            return false;
        QJsonObject profile = AuthFixture::profileReply(userId, QStringLiteral("individual"));
        profile.insert(QStringLiteral("has_pin"), true);
        service.on("POST", "/auth/login", FakeResponse::json(SigninFixture::signInAnswer(userId)));
        service.on("GET", "/auth/profile", FakeResponse::json(profile));
        const bool ok = runTask(auth->login(QStringLiteral("a@b.cd"), QStringLiteral("Secret123")));
        // Binding waits for this point because auth is null until start() has run. It happens
        // whatever the login gave.
        state.bind(&provider, auth.get());
        return ok && auth->isAuthenticated() && !auth->isLocked();
    }
    // Two conversations in a fixed order: index 0 is cA with Bob, index 1 is cB with Carol, and
    // selectNow(0) and selectNow(1) rely on it. Both threads start empty; a test that needs
    // messages registers the route of cA again after this call.
    void serve()
    {
        QJsonObject withPhoto = screenConversation("cB", carol, "Carol Ilunga");
        withPhoto.insert("user_id", carol);
        withPhoto.insert("profile_photo_path", "/uploads/identity/" + carol + "/photo.png");
        service.on("GET", "/v1/chat/conversations",
                   FakeResponse::json({{"conversations", QJsonArray{screenConversation("cA", screenBob, "Bob Mukendi"), withPhoto}},
                                       {"unread_count", 0}}));
        service.on("GET", "/v1/chat/conversations/cA/messages", FakeResponse::json({{"messages", QJsonArray{}}}));
        service.on("GET", "/v1/chat/conversations/cB/messages", FakeResponse::json({{"messages", QJsonArray{}}}));
    }
    // The application's holders the chat's QML reads: this session and chat.
    void provideTo(WalletApp &app)
    {
        // The callbacks capture this and hand out bare pointers that the fixture keeps owning, so
        // the Chat has to outlive the application. Tests get that by declaring the Chat first.
        app.provide(HolderSlot::auth, [this](WalletApp &) -> QObject * { return auth.get(); });
        app.provide(HolderSlot::chat, [this](WalletApp &) -> QObject * { return &provider; });
    }
    // Stamps the intent with the user and session generation of this moment, so it needs a
    // completed signIn(). A test that wants a stale intent shifts the generation afterwards.
    ChatContactIntent intentFor(const QString &contact) const
    {
        ChatContactIntent intent;
        intent.actor = auth->userIdText();
        intent.generation = auth->sessionGeneration();
        intent.contactUserId = contact;
        return intent;
    }
};

} // namespace

// Holds no fields: a test that needs a session builds its own Chat, so replies, request counts and
// drafts do not leak from one test or data row into the next. Qt Test finds the private slots by
// name and runs each test once per row of the matching _data function.
class TestChatScreen : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt then resolves the standard paths to separate test locations, so a run does not touch the
    // settings or caches of the person running it.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // An empty payload means that no invitation may be recognised. The accepted rows fix the
    // canonical form, an upper-case prefix with a lower-case id; the others show that the text
    // must be the invitation and nothing else, since a space, a line break or words before it are
    // not trimmed away.
    void invitationTexts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("payload");
        const QString id = QStringLiteral("3C4D5E6F-7A8B-4C9D-8E0F-2A3B4C5D6E7F");
        QTest::newRow("lower-case prefix, upper-case id") << "zorvane:tontine:" + id << "ZORVANE:TONTINE:" + id.toLower();
        QTest::newRow("group purchase") << "ZORVANE:GROUP_PURCHASE:" + id.toLower()
                                        << "ZORVANE:GROUP_PURCHASE:" + id.toLower();
        QTest::newRow("trailing space") << "ZORVANE:TONTINE:" + id + " " << QString();
        QTest::newRow("line break") << "ZORVANE:TONTINE:" + id + "\n" << QString();
        // 36 characters is the length of a hyphenated UUID, so a check of the length alone would
        // let this row through.
        QTest::newRow("not a uuid") << "ZORVANE:GROUP_PURCHASE:" + QString(36, QLatin1Char('z')) << QString();
        QTest::newRow("words before") << "Voici ZORVANE:TONTINE:" + id << QString();
    }
    void invitationTexts()
    {
        QFETCH(QString, text);
        QFETCH(QString, payload);
        const std::optional<ChatInvitation> invitation = ChatInvitation::fromText(text);
        // A missing invitation is mapped to an empty string, which lets one comparison serve both
        // the accepted and the refused rows.
        QCOMPARE(invitation ? invitation->payload() : QString(), payload);
    }

    // An intent may carry at most one thing besides its contact: a tontine id, a group-purchase id
    // or a draft text. The draft text has to be a public share link, here with a token of 64
    // characters, and free words are refused. Ids may be in either case but not in braces, a form
    // QUuid itself would accept.
    void intentValidity_data()
    {
        QTest::addColumn<QString>("tontineId");
        QTest::addColumn<QString>("groupPurchaseId");
        QTest::addColumn<QString>("draftText");
        QTest::addColumn<bool>("valid");
        const QString pot = QStringLiteral("https://zorvane.cd/api/v1/public/cagnottes/") + QString(64, QLatin1Char('a'))
            + QStringLiteral("/page");
        QTest::newRow("plain") << QString() << QString() << QString() << true;
        QTest::newRow("pot link") << QString() << QString() << pot << true;
        QTest::newRow("pot link, upper-case token") << QString() << QString() << pot.toUpper() << false;
        QTest::newRow("words") << QString() << QString() << QStringLiteral("Rejoins-nous") << false;
        QTest::newRow("tontine") << tontine.toUpper() << QString() << QString() << true;
        QTest::newRow("both ids") << tontine << tontine << QString() << false;
        QTest::newRow("id and text") << tontine << QString() << pot << false;
        QTest::newRow("braced id") << "{" + tontine + "}" << QString() << QString() << false;
    }
    void intentValidity()
    {
        QFETCH(QString, tontineId);
        QFETCH(QString, groupPurchaseId);
        QFETCH(QString, draftText);
        QFETCH(bool, valid);
        // The actor and generation stay at their defaults, and the plain row must still be valid:
        // isValid() judges the content of the intent, not whether it belongs to the current
        // session.
        ChatContactIntent intent;
        intent.contactUserId = screenBob;
        intent.tontineId = tontineId;
        intent.groupPurchaseId = groupPurchaseId;
        intent.draftText = draftText;
        QCOMPARE(intent.isValid(), valid);
        // The checks from here on do not depend on the row and simply repeat with each one.
        QCOMPARE(ChatContactIntent::isUuid(screenBob.toUpper()), true);
        const QString event = QStringLiteral("https://zorvane.cd/api/v1/public/ticket-events/") + QString(64, QLatin1Char('b'))
            + QStringLiteral("/page");
        // A recognised share link becomes a route inside the app that keeps the token, plus a
        // label for the button: the 64 times "b" from the address reappear unchanged at the end of
        // the route.
        QCOMPARE(ChatContactIntent::publicShareFromText(event)->route,
                 QStringLiteral("/ticket-events/invite/") + QString(64, QLatin1Char('b')));
        QCOMPARE(ChatContactIntent::publicShareFromText(event)->label, QStringLiteral("Voir la billetterie"));
    }

    // The account's data reset under the open page (the bound account
    // settled after it loaded) drops what it showed and an answer in
    // flight: the page loads its conversations again at once.
    void anOpenPageLoadsAgainAfterAReset()
    {
        Chat f;
        f.serve();
        QVERIFY(f.signIn(me));
        // start() is not awaited, unlike the runTask calls elsewhere, so the first load is awaited
        // through its result.
        f.state.start();
        QTRY_COMPARE(f.provider.conversations().size(), qsizetype(2));
        const int before = f.service.countOf("GET", "/v1/chat/conversations");
        f.provider.reset();
        // Checked without a wait: reset() has to empty the list at once, before any new answer can
        // arrive.
        QVERIFY(f.provider.conversations().isEmpty());
        QTRY_COMPARE(f.provider.conversations().size(), qsizetype(2));
        // Nothing in this test asks for the second load, so the extra request is the reload
        // itself. The exact count also catches a reset that would load twice.
        QCOMPARE(f.service.countOf("GET", "/v1/chat/conversations"), before + 1);
    }

    void draftsFollowTheConversationAndDieWithTheSession()
    {
        Chat f;
        f.serve();
        QVERIFY(f.signIn(me));
        // The list has to be there first, because selectNow() takes a position in it.
        runTask(f.provider.refresh());
        runTask(f.state.selectNow(0));
        f.state.setDraftText(QStringLiteral("Pour Bob"));
        runTask(f.state.selectNow(1));
        // Carol has no draft yet, so the field must come up empty instead of keeping the words
        // meant for Bob.
        QCOMPARE(f.state.draftText(), QString());
        f.state.setDraftText(QStringLiteral("Pour Carol"));
        runTask(f.state.selectNow(0));
        QCOMPARE(f.state.draftText(), QStringLiteral("Pour Bob"));

        // A lock ends the session stamp: every draft goes.
        f.auth->lock();
        // Bob's conversation was the selected one and had a draft a moment ago, so an empty text
        // here can only come from the lock.
        QCOMPARE(f.state.draftText(), QString());
    }

    // Only the first row may act. The upper-case row shows that the check against contacting
    // oneself ignores case, and a shift of -1 makes the intent one session generation older than
    // the current one.
    void aContactIntentActsOnlyForItsSession_data()
    {
        QTest::addColumn<QString>("contact");
        QTest::addColumn<int>("epochShift");
        QTest::addColumn<bool>("opens");
        QTest::newRow("another user") << screenBob << 0 << true;
        QTest::newRow("oneself, upper case") << me.toUpper() << 0 << false;
        QTest::newRow("an older epoch") << screenBob << -1 << false;
        QTest::newRow("not a uuid") << QStringLiteral("bob") << 0 << false;
    }
    void aContactIntentActsOnlyForItsSession()
    {
        QFETCH(QString, contact);
        QFETCH(int, epochShift);
        QFETCH(bool, opens);
        Chat f;
        QVERIFY(f.signIn(me));
        f.service.on("POST", "/v1/chat/conversations",
                     FakeResponse::json({{"conversation", screenConversation("cA", screenBob, "Bob Mukendi")}}));
        f.service.on("GET", "/v1/chat/conversations/cA/messages", FakeResponse::json({{"messages", QJsonArray{}}}));
        ChatContactIntent intent = f.intentFor(contact);
        // Shifted after the stamp, so that in the stale row the actor is still right and the
        // generation alone is the reason for the refusal.
        intent.generation += epochShift;
        intent.tontineId = tontine;
        intent.tontineName = QStringLiteral("Tontine du quartier");
        // The intent travels inside a QVariant, as a page argument would.
        f.state.setContact(QVariant::fromValue(intent));
        runTask(f.state.startNow());
        // The request count proves the refusal: a rejected intent must not reach the service at
        // all, not merely show nothing.
        QCOMPARE(f.service.countOf("POST", "/v1/chat/conversations"), opens ? 1 : 0);
        QCOMPARE(f.state.invitationPanel().value("title").toString(),
                 opens ? QStringLiteral("Invitation · Tontine du quartier") : QString());
        // Nothing was asked of the list: the page shows what the holder holds.
        QCOMPARE(f.service.countOf("GET", "/v1/chat/conversations"), 0);
    }

    // A tontine invitation asks the tontine holder to join, once confirmed;
    // the service's refusal reads as the holder's words.
    void aTontineInvitationAsksToJoin_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("expected");
        QTest::newRow("sent") << 200 << QStringLiteral("Demande envoyée au gestionnaire.");
        QTest::newRow("refused") << 409 << QStringLiteral("Vous êtes déjà membre de cette tontine.");
    }
    void aTontineInvitationAsksToJoin()
    {
        QFETCH(int, status);
        QFETCH(QString, expected);
        Chat f;
        f.serve();
        const QByteArray invitation = "ZORVANE:TONTINE:" + tontine.toUtf8();
        f.service.on("GET", "/v1/chat/conversations/cA/messages",
                     FakeResponse::json({{"messages", QJsonArray{QJsonObject{{"message_id", "m1"}, {"sender_user_id", screenBob},
                                                                             {"body", QString::fromUtf8(invitation)}}}}}));
        f.service.on("POST", "/v1/tontines/join-by-qr",
                     status == 200 ? FakeResponse::json({{"success", true}})
                                   : FakeResponse::json(status, {{"success", false}, {"error", expected}}));
        QVERIFY(f.signIn(me));
        // Declared before the application that hands it out, so it is still alive whenever the
        // slot is read. The state is not given this holder itself; it is offered through
        // HolderSlot::tontines.
        TontineProvider tontines(nullptr, f.client);
        WalletApp app(nullptr, &f.client);
        app.provide(HolderSlot::tontines, [&tontines](WalletApp &) -> QObject * { return &tontines; });
        runTask(f.provider.refresh());
        runTask(f.state.selectNow(0));
        // openInvitation() takes a position in the messages, so the thread has to be loaded before
        // the press.
        QTRY_COMPARE(f.provider.messages().size(), qsizetype(1));
        QSignalSpy asked(&f.state, &ChatScreenState::joinConfirmationRequested);
        QStringList notices;
        connect(&f.state, &ChatScreenState::notice, this, [&notices](const QString &text, const QString &) { notices << text; });
        f.state.openInvitation(0);
        QCOMPARE(asked.size(), 1);
        // A second press while the first is open does nothing.
        f.state.openInvitation(0);
        QCOMPARE(asked.size(), 1);
        // The two signal arguments go back as they came. That lets the state match the answer to
        // the question it asked; an empty text in the second place is the cancelled case further
        // down.
        f.state.confirmJoin(asked.first().at(0).toInt(), asked.first().at(1).toString());
        // The join runs asynchronously, so the list is polled. Comparing the whole list also
        // proves that exactly one notice was given.
        QTRY_COMPARE(notices, QStringList{expected});
        QCOMPARE(f.service.requestsTo("POST", "/v1/tontines/join-by-qr").size(), 1);
        // The service receives the full invitation text, prefix included, and not the bare id.
        QCOMPARE(f.service.requestsTo("POST", "/v1/tontines/join-by-qr").first().json().value("qr_payload").toString(),
                 QString::fromUtf8(invitation));
        // Cancelled: nothing is sent, and the next press asks again.
        f.state.openInvitation(0);
        QCOMPARE(asked.size(), 2);
        f.state.confirmJoin(asked.last().at(0).toInt(), QString());
        f.state.openInvitation(0);
        QCOMPARE(asked.size(), 3);
        // Still one: the request of the confirmed join. Neither the cancelled question nor the one
        // left open has added another.
        QCOMPARE(f.service.requestsTo("POST", "/v1/tontines/join-by-qr").size(), 1);
    }

    // A group-purchase invitation opens its page with the preview, and stays
    // in progress until that page closes.
    void aGroupPurchaseInvitationHoldsWhileItsPageIsOpen()
    {
        Chat f;
        f.serve();
        const QString campaign = QStringLiteral("4d5e6f7a-8b9c-4d0e-9f1a-2b3c4d5e6f7a");
        f.service.on("GET", "/v1/chat/conversations/cA/messages",
                     FakeResponse::json({{"messages", QJsonArray{QJsonObject{{"message_id", "m1"}, {"sender_user_id", screenBob},
                                                                             {"body", "ZORVANE:GROUP_PURCHASE:" + campaign}}}}}));
        QVERIFY(f.signIn(me));
        WidgetNavigator navigator(nullptr);
        navigator.setLocation(QStringLiteral("/chat"));
        QList<QVariant> extras;
        // Plays the part of the shell: it records what was pushed and moves the location to the
        // new route, which is how the state can tell that the page is open. It runs within
        // openInvitation(), so the size can be compared directly after the press.
        connect(&navigator, &WidgetNavigator::pushWithRequested, this, [&](const QString &route, const QVariant &extra) {
            QCOMPARE(route, QStringLiteral("/group-purchases"));
            extras << extra;
            navigator.setLocation(route);
        });
        runTask(f.provider.refresh());
        runTask(f.state.selectNow(0));
        QTRY_COMPARE(f.provider.messages().size(), qsizetype(1));
        f.state.openInvitation(0);
        QCOMPARE(extras.size(), 1);
        const auto preview = extras.first().value<GroupPurchaseChatPreview>();
        QCOMPARE(preview.campaignId, campaign);
        // The preview names the user it was made for, so the receiving page can tell for whom it
        // was opened.
        QCOMPARE(preview.actor, me);
        // The location is still /group-purchases here, so this press must not push a second page.
        f.state.openInvitation(0);
        QCOMPARE(extras.size(), 1);
        // Going back to /chat stands for closing the page, and only this releases the invitation
        // for another press.
        navigator.setLocation(QStringLiteral("/chat"));
        f.state.openInvitation(0);
        QCOMPARE(extras.size(), 2);
    }

    void aLargeFileIsRefusedUnread()
    {
        Chat f;
        f.serve();
        QVERIFY(f.signIn(me));
        runTask(f.provider.refresh());
        runTask(f.state.selectNow(0));
        QTemporaryDir dir;
        const QString big = dir.filePath(QStringLiteral("grand.pdf"));
        QFile file(big);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // One byte above the limit, the smallest size that must be refused. resize() sets the
        // length without the test having to write 10 MiB of content.
        QVERIFY(file.resize(ChatScreenState::maxAttachmentBytes + 1));
        file.close();
        QSignalSpy notices(&f.state, &ChatScreenState::notice);
        f.state.takeFile(f.state.pickTicket(), big, QStringLiteral("document"));
        QCOMPARE(notices.count(), 1);
        QCOMPARE(notices.first().at(0).toString(), QStringLiteral("Fichier trop volumineux (10 Mo maximum)."));
        QVERIFY(f.state.attachmentName().isEmpty());

        const QString small = dir.filePath(QStringLiteral("photo.png"));
        QFile png(small);
        QVERIFY(png.open(QIODevice::WriteOnly));
        // The file is closed before it is offered, so the buffered bytes are on disk when the
        // state reads it.
        png.write(pngOf(40, 30));
        png.close();
        // A ticket ties a pick to the conversation that was open when the picker appeared. This
        // one is drawn for Bob and used after the switch to Carol, so the file is dropped instead
        // of landing in the wrong thread; the same file with a fresh ticket is accepted.
        const int ticket = f.state.pickTicket();
        runTask(f.state.selectNow(1)); // another conversation meanwhile
        f.state.takeFile(ticket, small, QStringLiteral("image"));
        QVERIFY(f.state.attachmentName().isEmpty());
        f.state.takeFile(f.state.pickTicket(), small, QStringLiteral("image"));
        QCOMPARE(f.state.attachmentName(), QStringLiteral("photo.png"));
    }

    void thumbnailsWithinTheirLimits()
    {
        const QImage large = ChatThumbnails::decode(pngOf(1600, 800));
        // The longer side is brought down to 512 and the ratio kept: 512 / 1600 = 0.32, and 800 *
        // 0.32 = 256. The next case shows that a picture already within the limit is not enlarged.
        QCOMPARE(large.size(), QSize(512, 256));
        const QImage small = ChatThumbnails::decode(pngOf(100, 60));
        QCOMPARE(small.size(), QSize(100, 60));
        QByteArray exact = pngOf(64, 64);
        // Pads the PNG with zero bytes to exactly maxBytes, 5 * 1024 * 1024 = 5242880. The padding
        // follows the end of the image data, so the picture still decodes and only the length is
        // under test: the limit itself passes, one byte more does not.
        exact.append(QByteArray(ChatThumbnails::maxBytes - exact.size(), '\0'));
        QCOMPARE(exact.size(), 5242880);
        QVERIFY(!ChatThumbnails::decode(exact).isNull());
        exact.append('\0');
        QVERIFY(ChatThumbnails::decode(exact).isNull());
        // Empty input and bytes that are no image give a null image, which callers can test with
        // isNull().
        QVERIFY(ChatThumbnails::decode(QByteArray()).isNull());
        QVERIFY(ChatThumbnails::decode(QByteArray("%PDF-1.7 pas une image")).isNull());
        QVERIFY(!ChatThumbnails::isMessageId(QStringLiteral("m1")));
        QVERIFY(ChatThumbnails::isMessageId(screenBob));
    }

    // Each row is served the same PNG bytes, so "unavailable" follows from the declared content
    // type alone, and "hidden" from the lock.
    void thumbnailDownloads_data()
    {
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<bool>("locked");
        QTest::addColumn<QString>("status");
        QTest::newRow("an image") << QByteArray("image/png") << false << QStringLiteral("ready");
        QTest::newRow("a document") << QByteArray("application/pdf") << false << QStringLiteral("unavailable");
        QTest::newRow("locked") << QByteArray("image/png") << true << QStringLiteral("hidden");
    }
    void thumbnailDownloads()
    {
        QFETCH(QByteArray, contentType);
        QFETCH(bool, locked);
        QFETCH(QString, status);
        Chat f;
        QVERIFY(f.signIn(me));
        const QByteArray path = "/v1/chat/messages/" + screenBob.toUtf8() + "/attachment";
        f.service.on("GET", path, FakeResponse::raw(200, pngOf(900, 300), contentType));
        ChatThumbnail item;
        item.setClient(&f.client);
        // No QML engine creates this item, so the test makes the calls an engine would. The
        // properties are set between classBegin() and componentComplete(), as initial values from
        // QML would be, so the item sees id, actor and lock together before it decides whether to
        // load.
        static_cast<QQmlParserStatus &>(item).classBegin();
        item.setMessageId(screenBob);
        item.setExpectedActor(me);
        item.setLocked(locked);
        static_cast<QQmlParserStatus &>(item).componentComplete();
        // Any final status ends the wait, so a wrong one shows up in the comparison below rather
        // than as a timeout.
        QVERIFY(QTest::qWaitFor([&] { return item.status() != u"loading"; }, zorvane::testing::waitBudget(5000)));
        QCOMPARE(item.status(), status);
        // While locked the item must not even ask for the picture; hiding a downloaded one would
        // not be enough.
        QCOMPARE(f.service.countOf("GET", path), locked ? 0 : 1);
        if (!locked) {
            QCOMPARE(f.service.requestsTo("GET", path).first().query().queryItemValue("variant"), QStringLiteral("thumbnail"));
        }
        if (status == u"ready") {
            // 900 by 300 is scaled to a width of 512, and 300 * 512 / 900 = 170.67 is cut to 170,
            // not rounded up. The implicit width is a display size, separate from the 512 pixels
            // of the decoded image.
            QCOMPARE(item.image().size(), QSize(512, 170));
            QCOMPARE(item.implicitWidth(), 220.0);
        }
    }

    void messageBell_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }
    void messageBell()
    {
        QFETCH(bool, dark);
        Chat f;
        QVERIFY(f.signIn(me));
        f.service.on("GET", "/v1/chat/unread-count", FakeResponse::json({{"unread_count", 120}}));
        // The count is fetched before the bell exists, so the bell must read the value already
        // held and not wait for a change.
        runTask(f.provider.refreshCount());
        WalletApp app(nullptr, &f.client);
        f.provideTo(app);
        QmlHarness harness;
        // Set before the QML is loaded, so the first frame is already drawn in the wanted theme.
        ThemeProvider::forEngine(&harness.engine())->setMode(dark ? ThemeProvider::Mode::Dark : ThemeProvider::Mode::Light);
        QQuickItem *root = harness.loadInline(R"(
import QtQuick
import Zorvane.Chat
import Zorvane.Theme
Rectangle {
    color: ZorvaneTheme.palette.appBackground
    MessageBell { x: 16; y: 16 }
})");
        QVERIFY(root);
        QVERIFY(harness.render(120, 80));
        QQuickItem *bell = QmlHarness::findNamed(root, QStringLiteral("message-bell"));
        QVERIFY(bell);
        // 120 is above what the badge writes out, hence "99+". After the second answer of 0 the
        // text must become empty, through the binding alone, since the bell is not loaded again.
        QCOMPARE(bell->property("badgeText").toString(), QStringLiteral("99+"));
        harness.saveScreenshot(QStringLiteral("message-bell") + (dark ? "-dark" : "-light"));
        f.service.on("GET", "/v1/chat/unread-count", FakeResponse::json({{"unread_count", 0}}));
        runTask(f.provider.refreshCount());
        QCOMPARE(bell->property("badgeText").toString(), QString());
        QML_VERIFY_NO_WARNINGS(harness);
    }

    // A long thread as the person meets it: a separator opens each
    // Kinshasa day, the wheel over the messages scrolls them and not the
    // page, and a message she sends comes into view even after she had
    // scrolled back to read.
    void aThreadShowsItsDaysScrollsAndFollowsWhatIsSent_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }
    void aThreadShowsItsDaysScrollsAndFollowsWhatIsSent()
    {
        QFETCH(bool, dark);
        Chat f;
        f.serve();
        // Noon of the Kinshasa days around today, from the clock the page reads.
        const QDate today = QDateTime::currentDateTimeUtc().toOffsetFromUtc(3600).date();
        const auto noonOf = [](const QDate &day, int minute) {
            // Sent in UTC, as the service would: minute 7 leaves as 11:07Z and must be shown as
            // 12:07.
            return QDateTime(day, QTime(12, minute), Qt::OffsetFromUTC, 3600).toUTC().toString(Qt::ISODate);
        };
        QJsonArray thread;
        // Three days with a gap, which yields one label of each kind: a full date, yesterday and
        // today. Day -2 has no messages and must not get a separator.
        const QList<QDate> days{today.addDays(-3), today.addDays(-1), today};
        for (int d = 0; d < days.size(); ++d) {
            for (int i = 0; i < 8; ++i) {
                // Bob writes the even messages and the user the odd ones. Days and minutes both
                // rise, so the thread is in time order and message i of day d sits at row d * 8 +
                // i.
                thread.append(QJsonObject{{"message_id", QStringLiteral("m%1-%2").arg(d).arg(i)},
                                          {"sender_user_id", i % 2 ? me : screenBob}, {"sender_name", "Bob Mukendi"},
                                          {"body", QStringLiteral("Message %1 du jour %2").arg(i).arg(d)},
                                          {"created_at", noonOf(days.at(d), i)}});
            }
        }
        f.service.on("GET", "/v1/chat/conversations/cA/messages", FakeResponse::json({{"messages", thread}}));
        // The reply is dated 12:30 today, later than the last message at 12:07, so the sent
        // message belongs at the end, at index 24.
        f.service.on("POST", "/v1/chat/conversations/cA/messages",
                     FakeResponse::json({{"message", QJsonObject{{"message_id", "sent"}, {"sender_user_id", me},
                                                                 {"body", "Je viens tout de suite."},
                                                                 {"created_at", noonOf(today, 30)}}},
                                         {"unread_count", 0}}));
        QVERIFY(f.signIn(me));
        WalletApp app(nullptr, &f.client);
        f.provideTo(app);
        // Declared after the fixture and the application, so the engine and its page are destroyed
        // while the holders they read still exist.
        QmlHarness harness;
        ThemeProvider::forEngine(&harness.engine())->setMode(dark ? ThemeProvider::Mode::Dark : ThemeProvider::Mode::Light);
        QQuickItem *root = harness.load(QUrl(QStringLiteral("qrc:/qt/qml/Zorvane/Chat/ChatScreen.qml")));
        QVERIFY(root);
        // A 1280 by 720 window under the shell's bottom chrome.
        auto *style = harness.engine().singletonInstance<WidgetStyle *>(qmlTypeId("Zorvane.Widgets", 1, 0, "WidgetStyle"));
        QVERIFY(style);
        // Set before the first render, so the page is laid out with 118 pixels covered at the
        // bottom from the start.
        style->setBottomOverlay(118);
        QVERIFY(harness.render(1280, 720));
        QVERIFY(QTest::qWaitFor([&] { return f.provider.conversations().size() == 2; }, zorvane::testing::waitBudget(5000)));
        // The page owns a ChatScreenState of its own. From here the test drives that one and not
        // f.state; both work on the same f.provider.
        auto *page = root->property("screenState").value<ChatScreenState *>();
        QVERIFY(page);
        runTask(page->selectNow(0));
        QVERIFY(QTest::qWaitFor([&] { return f.provider.messages().size() == 24; }, zorvane::testing::waitBudget(5000)));
        QQuickItem *messages = QmlHarness::findNamed(root, QStringLiteral("chat-messages"));
        QVERIFY(messages);
        QTRY_VERIFY(messages->property("atYEnd").toBool());

        // One separator a day, named from today.
        const auto separators = [&] {
            QStringList seen;
            for (int row = 0; row < 24; ++row) {
                // A list view keeps only the rows near its viewport, so each row is brought to the
                // top in turn; mode 0 is ListView.Beginning. The items are collected again after
                // every move because the previous pointers may be gone.
                QMetaObject::invokeMethod(messages, "positionViewAtIndex", Q_ARG(int, row), Q_ARG(int, 0));
                for (QQuickItem *label : itemsUnder(messages)) {
                    if (label->objectName() != u"chat-day-label")
                        continue;
                    const QString text = label->property("text").toString();
                    // A label counts only if the item two levels above it is visible and it has
                    // text. Rows of one day show up at several positions, so repeated texts are
                    // kept once, in the order first seen.
                    if (label->parentItem()->parentItem()->isVisible() && !text.isEmpty() && !seen.contains(text))
                        seen.append(text);
                }
            }
            return seen;
        };
        // The locale is named outright, so the expected text does not depend on the machine: 3
        // August 2026 reads "lundi 3 août 2026".
        const QString older = QLocale(QLocale::French, QLocale::France).toString(today.addDays(-3), QStringLiteral("dddd d MMMM yyyy"));
        const QStringList seenDays = separators();
        QVERIFY2(seenDays == (QStringList{older, QStringLiteral("Hier"), QStringLiteral("Aujourd’hui")}), qPrintable(seenDays.join(u'|')));
        // A message of an earlier day says its day beside its time; one of today only its time.
        const QVariantList rows = page->messages();
        QCOMPARE(rows.size(), 24);
        for (int d = 0; d < days.size(); ++d) {
            const QDate day = days.at(d);
            // The year appears only when it differs from today's. On 2 January 2027 the oldest day
            // is 30 December 2026 and reads "30/12/2026 12:00", while yesterday reads "01/01
            // 12:00".
            const QString expected = day == today ? QStringLiteral("12:00")
                                     : day.year() != today.year() ? day.toString(QStringLiteral("dd/MM/yyyy 12:00"))
                                                                  : day.toString(QStringLiteral("dd/MM 12:00"));
            QCOMPARE(rows.at(d * 8).toMap().value(QStringLiteral("time")).toString(), expected);
        }
        QStringList times;
        for (QQuickItem *label : itemsUnder(messages)) {
            if (label->objectName() == u"chat-message-time" && label->isVisible())
                times.append(label->property("text").toString());
        }
        // The walk over the rows ended at the last one, so the final message of today is among the
        // living items. The list is matched on whole texts, so "12:07" with a date before it would
        // not count.
        QVERIFY2(times.contains(QStringLiteral("12:07")), qPrintable(times.join(u'|')));
        QMetaObject::invokeMethod(messages, "positionViewAtEnd");
        // The walk moved the view by program, so the state of a person reading the newest message
        // is put back by hand before the wheel is tried.
        messages->setProperty("followsNewest", true);
        QTest::qWait(50);
        harness.saveScreenshot(QStringLiteral("chat-thread-days") + (dark ? "-dark" : "-light"));

        // The wheel over the messages, at their end: they move back, the page does not.
        QQuickItem *pageScroll = QmlHarness::findNamed(root, QStringLiteral("sliver-scroll"));
        QVERIFY(pageScroll);
        const qreal pageBefore = pageScroll->property("contentY").toReal();
        const qreal listBefore = messages->property("contentY").toReal();
        const QPoint over = messages->mapToScene(QPointF(messages->width() / 2, messages->height() / 2)).toPoint();
        const auto wheel = [&](int notch) {
            // 120 is one standard notch, and a positive value turns the wheel away from the
            // person, which moves back to older messages. The pixel delta is left empty, as with a
            // plain mouse wheel, so the page has to work from the angle.
            QWheelEvent event(QPointF(over), harness.window().mapToGlobal(QPointF(over)), QPoint(), QPoint(0, notch),
                              Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
            QGuiApplication::sendEvent(&harness.window(), &event);
        };
        // Three notches back and one forward leave a net movement of two, with a change of
        // direction in between. The list must have moved by more than 100 pixels while the page
        // stays put.
        for (const int notch : {120, 120, -120, 120})
            wheel(notch);
        QTest::qWait(50);
        QCOMPARE(pageScroll->property("contentY").toReal(), pageBefore);
        QVERIFY2(messages->property("contentY").toReal() < listBefore - 100,
                 qPrintable(QStringLiteral("%1 -> %2").arg(listBefore).arg(messages->property("contentY").toReal())));
        QVERIFY(!messages->property("atYEnd").toBool());
        // Down past the end: the page stays where it is.
        for (int i = 0; i < 10; ++i)
            wheel(-120);
        QTest::qWait(50);
        QCOMPARE(pageScroll->property("contentY").toReal(), pageBefore);
        QVERIFY(messages->property("atYEnd").toBool());

        // Back up to read, then send: the sent message is in view.
        for (int i = 0; i < 6; ++i)
            wheel(120);
        // Makes sure the list really is away from its end; otherwise the check after sending would
        // pass without any scrolling.
        QVERIFY(!messages->property("atYEnd").toBool());
        page->setDraftText(QStringLiteral("Je viens tout de suite."));
        QQuickItem *send = QmlHarness::findNamed(root, QStringLiteral("chat-send"));
        QVERIFY(send);
        QTest::mouseClick(&harness.window(), Qt::LeftButton, Qt::NoModifier,
                          send->mapToScene(QPointF(send->width() / 2, send->height() / 2)).toPoint());
        QVERIFY(QTest::qWaitFor([&] { return f.provider.messages().size() == 25; }, zorvane::testing::waitBudget(5000)));
        QTRY_VERIFY(messages->property("atYEnd").toBool());
        // Checked again after a pause, so that a late layout or a running animation which moves
        // the view off the end is caught too.
        QTest::qWait(400);
        QVERIFY(messages->property("atYEnd").toBool());
        // The newest bubble lies inside the pane.
        QQuickItem *newest = nullptr;
        for (QQuickItem *bubble : itemsUnder(messages)) {
            // An item without this property gives an invalid value, which converts to 0 and so
            // cannot be taken for row 24.
            if (bubble->property("messageIndex").toInt() == 24)
                newest = bubble;
        }
        QVERIFY(newest);
        // The bubble is measured in the coordinates of the list, where the pane runs from 0 to its
        // height. Both edges must lie inside, with one pixel allowed for rounding, so a bubble cut
        // off at the top or bottom fails.
        const QRectF shown = newest->mapRectToItem(messages, QRectF(0, 0, newest->width(), newest->height()));
        QVERIFY2(shown.top() >= -1 && shown.bottom() <= messages->height() + 1,
                 qPrintable(QStringLiteral("%1..%2 in %3").arg(shown.top()).arg(shown.bottom()).arg(messages->height())));
        harness.saveScreenshot(QStringLiteral("chat-thread-sent") + (dark ? "-dark" : "-light"));
        QML_VERIFY_NO_WARNINGS(harness);
    }

    // The page counts as wide above 760 pixels, so 1100 and 1280 take the wide branch of the
    // checks and 420 the narrow one. A height of 720 also selects the covered bottom edge.
    void screen_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::newRow("light wide") << false << 1100 << 760;
        QTest::newRow("dark wide") << true << 1100 << 760;
        QTest::newRow("light narrow") << false << 420 << 760;
        QTest::newRow("dark narrow") << true << 420 << 760;
        // A 1280 by 720 window under the shell's bottom chrome.
        QTest::newRow("light 1280x720") << false << 1280 << 720;
        QTest::newRow("dark 1280x720") << true << 1280 << 720;
    }
    void screen()
    {
        QFETCH(bool, dark);
        QFETCH(int, width);
        QFETCH(int, height);
        Chat f;
        f.serve();
        // One message of each kind the thread can draw: text with a date in either of two
        // spellings, an invitation, a picture and a document. Some leave out the date, the body or
        // the sender's name, which the page must bear without a QML warning. The picture has a
        // UUID as its id because its thumbnail is fetched by that id.
        f.service.on("GET", "/v1/chat/conversations/cA/messages",
                     FakeResponse::json({{"messages",
                                          QJsonArray{QJsonObject{{"message_id", "m1"}, {"sender_user_id", screenBob},
                                                                 {"sender_name", "Bob Mukendi"}, {"body", "Salut, tu passes demain ?"},
                                                                 {"created_at", "2026-12-15 09:30:00"}},
                                                     QJsonObject{{"message_id", "m2"}, {"sender_user_id", me},
                                                                 {"body", "Oui, vers 10h."}, {"created_at", "2026-12-15T09:32:00Z"}},
                                                     QJsonObject{{"message_id", "m3"}, {"sender_user_id", screenBob},
                                                                 {"body", "ZORVANE:TONTINE:" + tontine}},
                                                     QJsonObject{{"message_id", carol}, {"sender_user_id", screenBob},
                                                                 {"message_type", "image"}, {"body", "Le reçu"}},
                                                     QJsonObject{{"message_id", "m4"}, {"sender_user_id", screenBob},
                                                                 {"message_type", "document"}, {"attachment_name", "facture.pdf"}}}},
                                         {"attachment_policy", QJsonObject{{"can_send_documents", false}}}}));
        f.service.on("GET", "/v1/chat/messages/" + carol.toUtf8() + "/attachment",
                     FakeResponse::raw(200, pngOf(300, 200), "image/png"));
        QVERIFY(f.signIn(me));
        WalletApp app(nullptr, &f.client);
        f.provideTo(app);
        QmlHarness harness;
        ThemeProvider::forEngine(&harness.engine())->setMode(dark ? ThemeProvider::Mode::Dark : ThemeProvider::Mode::Light);
        // The 1280 by 720 window runs under the shell's bottom chrome.
        auto *style = harness.engine().singletonInstance<WidgetStyle *>(qmlTypeId("Zorvane.Widgets", 1, 0, "WidgetStyle"));
        QVERIFY(style);
        style->setBottomOverlay(height == 720 ? 118 : 0);
        QQuickItem *root = harness.load(QUrl(QStringLiteral("qrc:/qt/qml/Zorvane/Chat/ChatScreen.qml")));
        QVERIFY(root);
        QVERIFY(harness.render(width, height));
        QVERIFY(QTest::qWaitFor([&] { return f.provider.conversations().size() == 2; }, zorvane::testing::waitBudget(5000)));
        // A contact with a stored photo gets its public address; one without
        // keeps its initial alone.
        auto *page = root->property("screenState").value<ChatScreenState *>();
        QVERIFY(page);
        const QVariantList rows = page->conversations();
        QCOMPARE(rows.at(0).toMap().value("photoUrl").toString(), QString());
        // The service sends a path only; the row must join it to the client's base address.
        QCOMPARE(rows.at(1).toMap().value("photoUrl").toString(),
                 f.client.baseUrl() + "/uploads/identity/" + carol + "/photo.png");
        QVERIFY(QmlHarness::findNamed(root, QStringLiteral("chat-avatar-photo")));
        // Gives each row its own file name: "-light-narrow" for 420 by 760, "-dark-wide-1280x720"
        // for the low window. Without the size, the two wide layouts of one theme would overwrite
        // each other's screenshots.
        const QString suffix = QString(dark ? "-dark" : "-light") + (width > 760 ? "-wide" : "-narrow")
            + (height == 760 ? QString() : QStringLiteral("-") + QString::number(width) + u'x' + QString::number(height));
        QTest::qWait(200);
        harness.saveScreenshot(QStringLiteral("chat-list") + suffix);
        // Opened through the provider and not through the page's state, so the page has to follow
        // a change it did not start.
        runTask(f.provider.openConversation(f.provider.conversations().first()));
        QVERIFY(QTest::qWaitFor([&] { return f.provider.messages().size() == 5; }, zorvane::testing::waitBudget(5000)));
        QTest::qWait(300);
        harness.saveScreenshot(QStringLiteral("chat-thread") + suffix);
        // The thread keeps room for its messages: a picture is seen whole,
        // not as a strip.
        QQuickItem *messages = QmlHarness::findNamed(root, QStringLiteral("chat-messages"));
        QVERIFY(messages);
        qInfo() << "messages pane" << messages->height() << "in" << width << "x" << height;
        // The narrow layout puts the conversations in a strip on the page rather than in a side
        // list, so its thread is held to a lower minimum, 200 pixels instead of 300.
        QVERIFY2(messages->height() >= (width > 760 ? 300 : 200), qPrintable(QString::number(messages->height())));
        QVERIFY(QmlHarness::findNamed(root, QString::fromLatin1(width > 760 ? "chat-conversation-list" : "chat-conversation-strip"))
                    ->isVisible());
        QML_VERIFY_NO_WARNINGS(harness);
    }
};

// Supplies main() with a Qt application object, which the windows of the harness need. The moc
// output is included after it because the Q_OBJECT class is declared in this source file and not
// in a header.
QTEST_MAIN(TestChatScreen)
#include "tst_chat_screen.moc"
