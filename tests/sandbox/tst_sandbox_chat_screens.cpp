// The chat against the sandbox: Amani's message bell shows Bintou's unread
// messages, leads to the chat, the conversation opens with its image and
// texts and its image thumbnail (read on opening: the badge goes), and a message sent appears in the
// thread. Then two users in turn: Amani sends Bintou a picture; Bintou
// signs in, her message bell and her inbox show it, the notice leads to the
// chat, she sees its thumbnail and answers.

#include "sandbox/sandbox_screens.h"

#include "foundation/auth/auth_provider.h"
#include "personal/chat/chat_screen_state.h"
#include "personal/chat/chat_thumbnail.h"
#include "foundation/shell/app_router.h"
#include "foundation/shell/wallet_app.h"
#include "support/task_runner.h"

#include <QImage>
#include <QJsonDocument>
#include <QQuickItem>
#include <QTemporaryDir>

namespace {

// Walks the tree of visual children depth first, adding an item before going on to its children;
// the search also continues below a match. It uses childItems() rather than QObject children,
// because an item that a view creates need not have its visual parent as its QObject parent. The
// root is dereferenced at once, so it must not be null.
void thumbnailsIn(QQuickItem *root, QList<ChatThumbnail *> &out)
{
    if (auto *image = qobject_cast<ChatThumbnail *>(root))
        out.append(image);
    for (QQuickItem *child : root->childItems())
        thumbnailsIn(child, out);
}

// Collects into a fresh list at each call. The pointers are borrowed from the scene and last only
// as long as their items, so the polls below call this again each time instead of keeping a list.
QList<ChatThumbnail *> thumbnailsIn(QQuickItem *root)
{
    QList<ChatThumbnail *> out;
    thumbnailsIn(root, out);
    return out;
}

} // namespace

// Qt Test runs the slots in the order they are declared, and both tests share one window and one
// sandbox. The second test opens no chat page itself: it takes up the page and the selected
// conversation that the first one leaves on screen, so it can't run alone or be moved before it.
class TestSandboxChatScreens : public QObject
{
    Q_OBJECT
    SandboxScreens screens_{QStringLiteral("chat")};

    // Searches again from the window's content item at every call, so a page change between two
    // polls leaves no stale item in hand. The result is null while nothing bears the name, which
    // callers inside a wait take as "not yet".
    QQuickItem *find(const QString &name) const { return SandboxScreens::itemNamed(screens_.window()->contentItem(), name); }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(screens_.start());
        QVERIFY(screens_.signIn(sandbox_demo::amani));
    }
    void cleanupTestCase() { screens_.stop(); }

    void theBellLeadsToTheConversationAndAMessageGoes()
    {
        QQuickItem *bell = nullptr;
        // The predicate keeps its last find in bell, which is therefore set once the wait
        // succeeds. The badge is searched for inside that bell and not in the whole window, so a
        // badge on another icon button can't satisfy it.
        QVERIFY2(QTest::qWaitFor([&] {
            bell = find(QStringLiteral("message-bell"));
            if (!bell)
                return false;
            QQuickItem *badge = SandboxScreens::itemNamed(bell, QStringLiteral("icon-button-badge"));
            return badge != nullptr;
        }, zorvane::testing::waitBudget(15000)), "no unread badge on the message bell");
        // Calls the item's clicked by name, with no mouse event, so position and overlapping items
        // play no part. The result is not checked here; the wait for /chat below shows whether it
        // worked.
        QMetaObject::invokeMethod(bell, "clicked");
        QVERIFY2(QTest::qWaitFor([&] { return screens_.location() == QStringLiteral("/chat"); }, zorvane::testing::waitBudget(15000)),
                 qPrintable(screens_.location()));
        ChatScreenState *page = screens_.waitForShown<ChatScreenState>();
        QVERIFY(page);
        QVERIFY2(screens_.waitForText(QStringLiteral("Bintou")), qPrintable(screens_.screenText()));
        screens_.screenshot(QStringLiteral("list"));

        // Index 0 needs a loaded row, hence the wait for Bintou's name in the list before it.
        page->select(0);
        QVERIFY2(screens_.waitForText(QStringLiteral("On se voit demain au marché ?")), qPrintable(screens_.screenText()));
        // Two endings are accepted: the page now showing has no message bell, or it has one
        // without a badge.
        QVERIFY(QTest::qWaitFor([&] {
            QQuickItem *again = find(QStringLiteral("message-bell"));
            return !again || !SandboxScreens::itemNamed(again, QStringLiteral("icon-button-badge"));
        }, zorvane::testing::waitBudget(15000)));
        // The image message's thumbnail, downloaded for Amani.
        QVERIFY2(QTest::qWaitFor([&] {
            // Any one ready thumbnail is enough here, whichever message it belongs to. Bintou's
            // half is stricter and matches the message id.
            for (ChatThumbnail *image : thumbnailsIn(screens_.window()->contentItem())) {
                if (image->status() == u"ready")
                    return true;
            }
            return false;
        }, zorvane::testing::waitBudget(15000)), qPrintable([&] {
            // On a timeout the message gives each thumbnail as messageId:expectedActor:status,
            // separated by spaces. An empty text means that no thumbnail was created at all, while
            // a status other than ready means that one was created but did not get there.
            QStringList seen;
            for (ChatThumbnail *image : thumbnailsIn(screens_.window()->contentItem()))
                seen << image->messageId() + u':' + image->expectedActor() + u':' + image->status();
            return seen.join(u' ');
        }()));
        // qWait keeps the event loop running, so movements and repaints go on before the picture
        // is taken. No check depends on this pause.
        QTest::qWait(500);
        screens_.screenshot(QStringLiteral("thread"));

        page->setDraftText(QStringLiteral("À demain, vers 9 h."));
        page->send();
        QVERIFY2(screens_.waitForText(QStringLiteral("À demain, vers 9 h.")), qPrintable(screens_.screenText()));
        // The text on screen alone would not show that the composer let go of it; the draft must
        // empty too.
        QVERIFY(QTest::qWaitFor([&] { return page->draftText().isEmpty(); }, zorvane::testing::waitBudget(5000)));
        // The thread eases down to the message just sent.
        QQuickItem *messages = find(QStringLiteral("chat-messages"));
        QVERIFY(messages);
        // Polled because the movement takes time. The property is read by name: if the item had
        // none called atYEnd, the value would be invalid, toBool() would give false and the wait
        // would run out.
        QVERIFY(QTest::qWaitFor([&] { return messages->property("atYEnd").toBool(); }, zorvane::testing::waitBudget(5000)));
        screens_.screenshot(QStringLiteral("sent"));
        QVERIFY2(screens_.warnings().isEmpty(), qPrintable(screens_.warnings().join(u'\n')));
    }

    void aPictureGoesToBintouWhoAnswers()
    {
        // Amani, still in the thread with Bintou, attaches a picture.
        ChatScreenState *page = screens_.waitForShown<ChatScreenState>();
        QVERIFY(page);
        // Removes the folder and the picture when the slot returns, so the file is still there
        // whenever the page reads it during the upload.
        QTemporaryDir folder;
        const QString file = folder.filePath(QStringLiteral("marche.png"));
        // A QImage built from a size holds uninitialised pixels, so it is filled before it is
        // saved.
        QImage picture(900, 600, QImage::Format_RGB32);
        picture.fill(QColor(0x2e, 0x8b, 0x57));
        QVERIFY(picture.save(file, "PNG"));
        // No file dialog opens: the pick is handed to the page directly, with the ticket the page
        // holds at that moment.
        page->applyPickedFile(page->pickTicket(), QUrl::fromLocalFile(file), QStringLiteral("image"));
        QCOMPARE(page->attachmentName(), QStringLiteral("marche.png"));
        page->setDraftText(QStringLiteral("Voici la photo du stand."));
        page->send();
        QVERIFY2(screens_.waitForText(QStringLiteral("Voici la photo du stand.")), qPrintable(screens_.screenText()));
        // The text may show before sending has ended. Both the attachment and the sending flag
        // must clear before the error is read, and before the logout below ends the session that
        // is sending.
        QVERIFY(QTest::qWaitFor([&] { return page->attachmentName().isEmpty() && !page->isSending(); }, zorvane::testing::waitBudget(10000)));
        QVERIFY2(page->errorText().isEmpty(), qPrintable(page->errorText()));

        // Both users take turns in the same app and window. The page pointer taken above belongs
        // to Amani's session and must not be used after this logout; Bintou's page is looked up
        // anew further down.
        auto *auth = screens_.app()->holderAs<AuthProvider>(HolderSlot::auth);
        QVERIFY(auth);
        runTask(auth->logout());
        QVERIFY2(screens_.signIn(sandbox_demo::bintou), qPrintable(screens_.location()));

        // Her message bell counts it.
        QVERIFY2(QTest::qWaitFor([&] {
            QQuickItem *bell = find(QStringLiteral("message-bell"));
            return bell && SandboxScreens::itemNamed(bell, QStringLiteral("icon-button-badge"));
        }, zorvane::testing::waitBudget(15000)), "no unread badge on Bintou's message bell");
        // Her inbox holds the notice, which leads to the chat.
        QQuickItem *inboxBell = nullptr;
        QVERIFY(QTest::qWaitFor([&] { return (inboxBell = find(QStringLiteral("notification-bell"))) != nullptr; }, zorvane::testing::waitBudget(15000)));
        QMetaObject::invokeMethod(inboxBell, "clicked");
        QQuickItem *tile = nullptr;
        QVERIFY2(QTest::qWaitFor([&] {
            QList<QQuickItem *> tiles;
            SandboxScreens::collectNamed(find(QStringLiteral("notification-list")), QStringLiteral("notification-tile"), tiles);
            // Tiles are told apart by the message in their data, and contains() leaves room for
            // other words around the text. The loop does not stop at a match, so the last matching
            // tile is the one clicked.
            for (QQuickItem *candidate : tiles) {
                if (candidate->property("tile").toMap().value(QStringLiteral("message")).toString().contains(
                        QStringLiteral("Voici la photo du stand.")))
                    tile = candidate;
            }
            return tile != nullptr;
        }, zorvane::testing::waitBudget(30000)), qPrintable(screens_.screenText()));
        QTest::qWait(500); // the sheet's opening slide
        screens_.screenshot(QStringLiteral("bintou-inbox"));
        QVERIFY(QMetaObject::invokeMethod(tile, "clicked"));
        // Accepts whatever follows /chat in the path, unlike the exact comparison made after the
        // message bell.
        QVERIFY2(QTest::qWaitFor([&] { return screens_.location().startsWith(QStringLiteral("/chat")); }, zorvane::testing::waitBudget(15000)),
                 qPrintable(screens_.location()));

        // The thread with Amani: the picture's thumbnail, then her answer.
        QVERIFY2(screens_.waitForText(QStringLiteral("Amani")), qPrintable(screens_.screenText()));
        // Her page: the chat page now showing (the one of Amani's session is gone).
        ChatScreenState *hers = nullptr;
        QString pictureId;
        // This predicate also acts: if the notice led to the chat without choosing a conversation,
        // it selects the first one as soon as the list is filled. The hasSelection() test keeps it
        // from selecting again at each poll. The page and the picture's id are set together, from
        // the message whose body matches exactly.
        QVERIFY2(QTest::qWaitFor([&] {
            if (ChatScreenState *state = screens_.shown<ChatScreenState>()) {
                if (!state->hasSelection() && !state->conversations().isEmpty())
                    state->select(0);
                for (const QVariant &one : state->messages()) {
                    if (one.toMap().value(QStringLiteral("body")).toString() == u"Voici la photo du stand.") {
                        hers = state;
                        pictureId = one.toMap().value(QStringLiteral("messageId")).toString();
                    }
                }
            }
            return hers != nullptr;
        }, zorvane::testing::waitBudget(20000)), qPrintable(screens_.screenText()));
        QVERIFY2(screens_.waitForText(QStringLiteral("Voici la photo du stand.")), qPrintable(screens_.screenText()));
        // An empty id would also match a thumbnail that has no message id yet, so it is ruled out
        // before the comparison below.
        QVERIFY2(!pictureId.isEmpty(), qPrintable(QJsonDocument::fromVariant(hers->messages()).toJson()));
        QVERIFY2(QTest::qWaitFor([&] {
            for (ChatThumbnail *image : thumbnailsIn(screens_.window()->contentItem())) {
                // The conversation also holds the earlier image message, whose thumbnail may be
                // ready first; only the id ties the wait to the new picture.
                if (image->messageId() == pictureId && image->status() == u"ready")
                    return true;
            }
            return false;
        }, zorvane::testing::waitBudget(20000)), qPrintable([&] {
            QStringList seen;
            for (ChatThumbnail *image : thumbnailsIn(screens_.window()->contentItem()))
                seen << image->messageId() + u':' + image->expectedActor() + u':' + image->status();
            return pictureId + QStringLiteral(" / ") + seen.join(u' ');
        }()));
        QTest::qWait(500);
        screens_.screenshot(QStringLiteral("bintou-thread"));
        hers->setDraftText(QStringLiteral("Merci, très joli stand !"));
        hers->send();
        QVERIFY2(screens_.waitForText(QStringLiteral("Merci, très joli stand !")), qPrintable(screens_.screenText()));
        screens_.screenshot(QStringLiteral("bintou-answer"));
        // Read last, since a warning raised by a later step would otherwise be missed.
        QVERIFY2(screens_.warnings().isEmpty(), qPrintable(screens_.warnings().join(u'\n')));
    }
};

ZORVANE_SANDBOX_SCREENS_MAIN(TestSandboxChatScreens)
#include "tst_sandbox_chat_screens.moc"
