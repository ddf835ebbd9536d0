// The chat against the sandbox: Amani's message bell shows Bintou's unread
// messages, leads to the chat, the conversation opens with its image and
// texts and its image thumbnail (read on opening: the badge goes), and a message sent appears in the
// thread.

#include "sandbox/sandbox_screens.h"

#include "chat/chat_screen_state.h"
#include "chat/chat_thumbnail.h"
#include "shell/app_router.h"

#include <QQuickItem>

namespace {

QQuickItem *named(QQuickItem *root, const QString &name)
{
    if (!root)
        return nullptr;
    if (root->objectName() == name && root->isVisible())
        return root;
    for (QQuickItem *child : root->childItems()) {
        if (QQuickItem *found = named(child, name))
            return found;
    }
    return nullptr;
}

void thumbnailsIn(QQuickItem *root, QList<ChatThumbnail *> &out)
{
    if (auto *image = qobject_cast<ChatThumbnail *>(root))
        out.append(image);
    for (QQuickItem *child : root->childItems())
        thumbnailsIn(child, out);
}

QList<ChatThumbnail *> thumbnailsIn(QQuickItem *root)
{
    QList<ChatThumbnail *> out;
    thumbnailsIn(root, out);
    return out;
}

} // namespace

class TestSandboxChatScreens : public QObject
{
    Q_OBJECT
    SandboxScreens screens_{QStringLiteral("chat")};

    QQuickItem *find(const QString &name) const { return named(screens_.window()->contentItem(), name); }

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
        QVERIFY2(QTest::qWaitFor([&] {
            bell = find(QStringLiteral("message-bell"));
            if (!bell)
                return false;
            QQuickItem *badge = named(bell, QStringLiteral("icon-button-badge"));
            return badge != nullptr;
        }, 45000), "no unread badge on the message bell");
        QMetaObject::invokeMethod(bell, "clicked");
        QVERIFY2(QTest::qWaitFor([&] { return screens_.location() == QStringLiteral("/chat"); }, 15000),
                 qPrintable(screens_.location()));
        ChatScreenState *page = screens_.waitForShown<ChatScreenState>();
        QVERIFY(page);
        QVERIFY2(screens_.waitForText(QStringLiteral("Bintou")), qPrintable(screens_.screenText()));
        screens_.screenshot(QStringLiteral("list"));

        page->select(0);
        QVERIFY2(screens_.waitForText(QStringLiteral("On se voit demain au marché ?")), qPrintable(screens_.screenText()));
        QVERIFY(QTest::qWaitFor([&] {
            QQuickItem *again = find(QStringLiteral("message-bell"));
            return !again || !named(again, QStringLiteral("icon-button-badge"));
        }, 15000));
        // The image message's thumbnail, downloaded for Amani.
        QVERIFY2(QTest::qWaitFor([&] {
            for (ChatThumbnail *image : thumbnailsIn(screens_.window()->contentItem())) {
                if (image->status() == u"ready")
                    return true;
            }
            return false;
        }, 15000), qPrintable([&] {
            QStringList seen;
            for (ChatThumbnail *image : thumbnailsIn(screens_.window()->contentItem()))
                seen << image->messageId() + u':' + image->expectedActor() + u':' + image->status();
            return seen.join(u' ');
        }()));
        QTest::qWait(500);
        screens_.screenshot(QStringLiteral("thread"));

        page->setDraftText(QStringLiteral("À demain, vers 9 h."));
        page->send();
        QVERIFY2(screens_.waitForText(QStringLiteral("À demain, vers 9 h.")), qPrintable(screens_.screenText()));
        QVERIFY(QTest::qWaitFor([&] { return page->draftText().isEmpty(); }, 5000));
        screens_.screenshot(QStringLiteral("sent"));
        QVERIFY2(screens_.warnings().isEmpty(), qPrintable(screens_.warnings().join(u'\n')));
    }
};

ZORVANE_SANDBOX_SCREENS_MAIN(TestSandboxChatScreens)
#include "tst_sandbox_chat_screens.moc"
