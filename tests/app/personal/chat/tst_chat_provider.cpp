// The chat holder against the fake wallet service: the conversation list
// with its unread total and attachment policy, opening and creating a
// conversation (marked read on the service), late answers of an older
// selection or session dropped, one send at a time, the multipart form of an
// attachment, the latest unread count winning, and when a failure shows.

#include "personal/chat/chat_provider.h"
#include "personal/chat/chat_rules.h"

#include "client/core/http_client.h"
#include "platform/memory_secure_store.h"
#include "platform/preferences_store.h"
#include "support/fake_wallet_service.h"
#include "support/task_runner.h"

#include <QJsonArray>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

namespace {

const QString alice = QStringLiteral("0b6c0b8e-7c39-4a4e-9d3f-3c1d2e5f6a70");
const QString bob = QStringLiteral("1a2b3c4d-5e6f-4a7b-8c9d-0e1f2a3b4c5d");

QString token(const QString &userId)
{
    const QByteArray payload = QJsonDocument(QJsonObject{{"user_id", userId}, {"jti", QString(32, QLatin1Char('1'))}})
                                   .toJson(QJsonDocument::Compact)
                                   .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
    return QStringLiteral("eyJhbGciOiJIUzI1NiJ9.") + QString::fromLatin1(payload) + QStringLiteral(".c2ln");
}

QJsonObject conversation(const QString &id, const QString &contact, const QJsonValue &unread = 0)
{
    return {{"conversation_id", id}, {"contact_user_id", contact}, {"display_name", "Contact " + id},
            {"unread_count", unread}};
}

QJsonObject message(const QString &id, const QString &body)
{
    return {{"message_id", id}, {"sender_user_id", alice}, {"message_type", "text"}, {"body", body}};
}

FakeResponse messagesOf(const QJsonArray &messages, const QJsonObject &shown, const QJsonValue &unread = 0)
{
    QJsonObject answer{{"messages", messages}, {"unread_count", unread}};
    if (!shown.isEmpty())
        answer.insert(QStringLiteral("conversation"), shown);
    return FakeResponse::json(answer);
}

struct Fixture {
    FakeWalletService service;
    MemorySecureStore secure;
    MemoryPreferencesStore prefs;
    HttpClient client;
    ChatProvider chat{client};

    Fixture()
    {
        service.start();
        client.setStorage(&secure, &prefs);
        client.init(service.baseUrl());
        runTask(client.saveToken(token(alice), alice));
    }
    void listed(const QJsonArray &conversations, const QJsonValue &unread = 0, const QJsonValue &policy = QJsonValue())
    {
        QJsonObject answer{{"conversations", conversations}, {"unread_count", unread}};
        if (!policy.isUndefined())
            answer.insert(QStringLiteral("attachment_policy"), policy);
        service.on("GET", "/v1/chat/conversations", FakeResponse::json(answer));
    }
    void select(const QString &id)
    {
        service.on("GET", "/v1/chat/conversations/" + id.toUtf8() + "/messages",
                   messagesOf({}, conversation(id, bob)));
        runTask(chat.openConversation(conversation(id, bob)));
    }
};

} // namespace


class TestChatProvider : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // Message times in Kinshasa time on any device, as history shows its
    // own: an instant is converted to UTC+1, a time without zone is shown
    // as written, a text that is not a time as received. A message of
    // another Kinshasa day than the clock's says its day, and its year when
    // that is not the clock's.
    void messageTimes_data()
    {
        QTest::addColumn<QJsonValue>("value");
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QString>("shown");
        const QDateTime noon(QDate(2026, 12, 15), QTime(11, 0), Qt::UTC);
        QTest::newRow("UTC") << QJsonValue(QStringLiteral("2026-12-15T09:05:00Z")) << noon << QStringLiteral("10:05");
        QTest::newRow("UTC with a space, Kinshasa's next day")
            << QJsonValue(QStringLiteral("2026-12-15 23:40:00Z")) << noon.addDays(1) << QStringLiteral("00:40");
        QTest::newRow("offset") << QJsonValue(QStringLiteral("2026-12-15T09:05:00.120+03:00")) << noon
                                << QStringLiteral("07:05");
        QTest::newRow("no zone") << QJsonValue(QStringLiteral("2026-12-15 09:05:00")) << noon << QStringLiteral("09:05");
        QTest::newRow("yesterday") << QJsonValue(QStringLiteral("2026-12-14T09:05:00Z")) << noon
                                   << QStringLiteral("14/12 10:05");
        QTest::newRow("a month old") << QJsonValue(QStringLiteral("2026-11-15T09:05:00Z")) << noon
                                     << QStringLiteral("15/11 10:05");
        QTest::newRow("UTC's day, before Kinshasa's midnight")
            << QJsonValue(QStringLiteral("2026-12-15T23:40:00Z")) << noon << QStringLiteral("16/12 00:40");
        QTest::newRow("last year") << QJsonValue(QStringLiteral("2025-12-31T09:05:00Z")) << noon
                                   << QStringLiteral("31/12/2025 10:05");
        QTest::newRow("not a time") << QJsonValue(QStringLiteral("tout à l’heure")) << noon
                                    << QStringLiteral("tout à l’heure");
        QTest::newRow("missing") << QJsonValue(QJsonValue::Undefined) << noon << QString();
    }
    void messageTimes()
    {
        QFETCH(QJsonValue, value);
        QFETCH(QDateTime, now);
        QFETCH(QString, shown);
        QCOMPARE(ChatRules::formatTime(value, now), shown);
    }

    void countRule_data()
    {
        QTest::addColumn<QJsonValue>("value");
        QTest::addColumn<qint64>("count");
        QTest::newRow("integer") << QJsonValue(7) << qint64(7);
        QTest::newRow("text") << QJsonValue(QStringLiteral("12")) << qint64(12);
        QTest::newRow("fraction") << QJsonValue(3.7) << qint64(3);
        QTest::newRow("unreadable") << QJsonValue(QStringLiteral("douze")) << qint64(0);
        QTest::newRow("missing") << QJsonValue(QJsonValue::Undefined) << qint64(0);
        QTest::newRow("true") << QJsonValue(true) << qint64(0);
    }
    void countRule()
    {
        QFETCH(QJsonValue, value);
        QFETCH(qint64, count);
        QCOMPARE(ChatProvider::countOf(value), count);
    }

    void attachmentPolicy_data()
    {
        QTest::addColumn<QJsonValue>("policy");
        QTest::addColumn<bool>("before");
        QTest::addColumn<bool>("documents");
        QTest::newRow("true") << QJsonValue(QJsonObject{{"can_send_documents", true}}) << false << true;
        QTest::newRow("number 1") << QJsonValue(QJsonObject{{"can_send_documents", 1}}) << false << true;
        QTest::newRow("text 1") << QJsonValue(QJsonObject{{"can_send_documents", "1"}}) << false << true;
        QTest::newRow("text true") << QJsonValue(QJsonObject{{"can_send_documents", "true"}}) << false << false;
        QTest::newRow("key missing") << QJsonValue(QJsonObject{}) << true << false;
        QTest::newRow("not an object keeps") << QJsonValue(QStringLiteral("all")) << true << true;
        QTest::newRow("absent keeps") << QJsonValue(QJsonValue::Undefined) << true << true;
    }
    void attachmentPolicy()
    {
        QFETCH(QJsonValue, policy);
        QFETCH(bool, before);
        QFETCH(bool, documents);
        Fixture f;
        if (before) {
            f.listed({}, 0, QJsonObject{{"can_send_documents", true}});
            runTask(f.chat.refresh());
            QVERIFY(f.chat.canSendDocuments());
        }
        f.listed({conversation("c1", bob, 2), "not an object"}, "2", policy);
        runTask(f.chat.refresh());
        QCOMPARE(f.chat.canSendDocuments(), documents);
        QCOMPARE(f.chat.conversations().size(), 1);
        QCOMPARE(f.chat.unreadCount(), 2);
        QVERIFY(!f.chat.isLoading());
    }

    void openingByContactCreatesLoadsAndMarksRead_data()
    {
        QTest::addColumn<int>("readStatus");
        QTest::newRow("read accepted") << 200;
        QTest::newRow("read refused") << 500;
    }
    void openingByContactCreatesLoadsAndMarksRead()
    {
        QFETCH(int, readStatus);
        Fixture f;
        f.listed({conversation("c0", alice, 1)}, 1);
        runTask(f.chat.refresh());
        f.service.on("POST", "/v1/chat/conversations", FakeResponse::json({{"conversation", conversation("c1", bob, 3)}}));
        f.service.on("GET", "/v1/chat/conversations/c1/messages",
                     messagesOf({message("m1", "Bonjour"), 5}, conversation("c1", bob, 3), 4));
        f.service.on("PUT", "/v1/chat/conversations/c1/read", FakeResponse::json(readStatus, {{"ok", true}}));
        runTask(f.chat.openConversation(QJsonObject{{"contact_user_id", " " + bob + " "}}));

        const auto created = f.service.requestsTo("POST", "/v1/chat/conversations");
        QCOMPARE(created.size(), 1);
        QCOMPARE(created.first().json(), (QJsonObject{{"contact_user_id", bob}}));
        const auto loads = f.service.requestsTo("GET", "/v1/chat/conversations/c1/messages");
        QCOMPARE(loads.size(), 1);
        QCOMPARE(loads.first().query().queryItemValue("limit"), QStringLiteral("80"));
        QCOMPARE(f.service.countOf("PUT", "/v1/chat/conversations/c1/read"), 1);
        QCOMPARE(f.chat.messages().size(), 1);
        QCOMPARE(f.chat.selectedConversation()->value("conversation_id").toString(), QStringLiteral("c1"));
        QCOMPARE(f.chat.selectedConversation()->value("unread_count").toInt(), 0);
        // Inserted first; the total is the sum over the list, not the answer's 4.
        QCOMPARE(f.chat.conversations().first().value("conversation_id").toString(), QStringLiteral("c1"));
        QCOMPARE(f.chat.unreadCount(), 1);
        QVERIFY(!f.chat.error());
    }

    void openingWithoutIdOrContactOnlyClearsTheError()
    {
        Fixture f;
        f.service.on("GET", "/v1/chat/conversations", FakeResponse::json(503, {{"error", "Messagerie en pause."}}));
        runTask(f.chat.refresh());
        QCOMPARE(f.chat.error().value_or(QString()), QStringLiteral("Messagerie en pause."));
        QSignalSpy changes(&f.chat, &ChatProvider::changed);
        runTask(f.chat.openConversation(QJsonObject{{"display_name", "Personne"}}));
        QVERIFY(!f.chat.error());
        QCOMPARE(changes.count(), 0);
        QCOMPARE(f.service.countOf("POST", "/v1/chat/conversations"), 0);
    }

    void lateMessagesOfTheConversationLeftAreDropped()
    {
        Fixture f;
        f.service.on("GET", "/v1/chat/conversations/cA/messages",
                     messagesOf({message("a1", "pour A")}, conversation("cA", bob)).withDelay(300));
        QCoro::Task<void> openingA = f.chat.openConversation(conversation("cA", bob));
        QVERIFY(f.service.waitForRequests(1));
        f.service.on("GET", "/v1/chat/conversations/cB/messages", messagesOf({message("b1", "pour B")}, {}));
        runTask(f.chat.openConversation(conversation("cB", bob)));
        runTask(std::move(openingA));
        QCOMPARE(f.chat.selectedConversation()->value("conversation_id").toString(), QStringLiteral("cB"));
        QCOMPARE(f.chat.messages().size(), 1);
        QCOMPARE(f.chat.messages().first().value("body").toString(), QStringLiteral("pour B"));
        QVERIFY(!f.chat.isLoadingMessages());
    }

    void aResetDropsEverythingInFlight()
    {
        Fixture f;
        f.select("c1");
        f.service.on("POST", "/v1/chat/conversations/c1/messages",
                     FakeResponse::json({{"message", message("m9", "Salut")}, {"unread_count", 5}}).withDelay(300));
        QCoro::Task<bool> sending = f.chat.sendMessage(QStringLiteral("Salut"), {}, {});
        QVERIFY(f.chat.isSending());
        QVERIFY(f.service.waitForRequests(2));
        f.chat.reset();
        QVERIFY(!f.chat.isSending());
        QVERIFY(!runTask(std::move(sending)));
        QVERIFY(f.chat.messages().isEmpty());
        QVERIFY(!f.chat.selectedConversation());
        QCOMPARE(f.chat.unreadCount(), 0);
    }

    void oneSendAtATime()
    {
        Fixture f;
        f.select("c1");
        f.service.on("POST", "/v1/chat/conversations/c1/messages",
                     FakeResponse::json({{"message", message("m1", "Un")}, {"conversation", conversation("c1", bob)},
                                         {"unread_count", "2"}})
                         .withDelay(200));
        QCoro::Task<bool> first = f.chat.sendMessage(QStringLiteral("  Un  "), {}, {});
        QVERIFY(!runTask(f.chat.sendMessage(QStringLiteral("Deux"), {}, {})));
        QVERIFY(runTask(std::move(first)));
        const auto sent = f.service.requestsTo("POST", "/v1/chat/conversations/c1/messages");
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent.first().json(), (QJsonObject{{"body", "Un"}}));
        QCOMPARE(f.chat.messages().size(), 1);
        QCOMPARE(f.chat.unreadCount(), 2);
        QVERIFY(!f.chat.isSending());
    }

    // A message goes only for the user the chat was opened for: once the
    // session names someone else, it is not sent.
    void aMessageGoesOnlyForItsUser()
    {
        Fixture f;
        QString actor = alice;
        f.chat.setActorSource([&actor] { return actor; });
        f.select("c1");
        f.service.on("POST", "/v1/chat/conversations/c1/messages",
                     FakeResponse::json({{"message", message("m1", "Un")}, {"conversation", conversation("c1", bob)}}));
        QVERIFY(runTask(f.chat.sendMessage(QStringLiteral("Un"), {}, {})));
        actor = bob;
        QVERIFY(!runTask(f.chat.sendMessage(QStringLiteral("Deux"), {}, {})));
        QCOMPARE(f.service.countOf("POST", "/v1/chat/conversations/c1/messages"), 1);
        QVERIFY(f.chat.error().has_value());
    }

    void nothingToSendSendsNothing()
    {
        Fixture f;
        QVERIFY(!runTask(f.chat.sendMessage(QStringLiteral("Bonjour"), {}, {}))); // nothing selected
        f.select("c1");
        QVERIFY(!runTask(f.chat.sendMessage(QStringLiteral("   \n "), {}, {})));
        QCOMPARE(f.service.countOf("POST", "/v1/chat/conversations/c1/messages"), 0);
    }

    void anAttachmentGoesAsAForm_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<bool>("hasBody");
        QTest::addColumn<QString>("sentName");
        QTest::newRow("spaces and no name") << QStringLiteral("   ") << QString() << false << QStringLiteral("piece_jointe");
        QTest::newRow("caption and name") << QStringLiteral(" Voici ") << QStringLiteral("photo.png") << true
                                          << QStringLiteral("photo.png");
    }
    void anAttachmentGoesAsAForm()
    {
        QFETCH(QString, text);
        QFETCH(QString, fileName);
        QFETCH(bool, hasBody);
        QFETCH(QString, sentName);
        Fixture f;
        f.select("c1");
        f.service.on("POST", "/v1/chat/conversations/c1/messages", FakeResponse::json({{"message", message("m1", "")}}));
        QVERIFY(runTask(f.chat.sendMessage(text, QByteArray("\x89PNG-bytes"), fileName)));
        const RecordedRequest sent = f.service.requestsTo("POST", "/v1/chat/conversations/c1/messages").first();
        QVERIFY(sent.header("content-type").startsWith("multipart/form-data"));
        QCOMPARE(sent.body.contains("name=\"body\""), hasBody);
        if (hasBody)
            QVERIFY(sent.body.contains("Voici") && !sent.body.contains(" Voici "));
        QVERIFY(sent.body.contains("name=\"attachment\"; filename=\"" + sentName.toUtf8() + "\""));
        QVERIFY(sent.body.contains("\x89PNG-bytes"));
    }

    void failuresAndTheirTexts_data()
    {
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<FakeResponse>("answer");
        QTest::addColumn<QString>("error");
        QTest::newRow("service text") << QByteArray("POST") << FakeResponse::json(403, {{"error", "Contact bloqué."}})
                                      << QStringLiteral("Contact bloqué.");
        QTest::newRow("no service text") << QByteArray("POST") << FakeResponse::json(500, {{"detail", "x"}})
                                         << QStringLiteral("Erreur de messagerie.");
        QTest::newRow("answer not an object") << QByteArray("POST") << FakeResponse::raw(200, "[1]")
                                              << QStringLiteral("Envoi impossible.");
        QTest::newRow("load not an object") << QByteArray("GET") << FakeResponse::raw(200, "\"ok\"")
                                            << QStringLiteral("Impossible de charger cette conversation.");
    }
    void failuresAndTheirTexts()
    {
        QFETCH(QByteArray, method);
        QFETCH(FakeResponse, answer);
        QFETCH(QString, error);
        Fixture f;
        f.select("c1");
        if (method == "POST") {
            f.service.on("POST", "/v1/chat/conversations/c1/messages", answer);
            QVERIFY(!runTask(f.chat.sendMessage(QStringLiteral("Bonjour"), {}, {})));
            QVERIFY(!f.chat.isSending());
        } else {
            f.service.on("GET", "/v1/chat/conversations/c1/messages", answer);
            runTask(f.chat.loadMessages(QStringLiteral("c1")));
            QVERIFY(!f.chat.isLoadingMessages());
        }
        QCOMPARE(f.chat.error().value_or(QString()), error);
    }

    void aSilentFailureShowsOnlyOverNothing()
    {
        Fixture f;
        f.listed({conversation("c1", bob)});
        runTask(f.chat.refresh());
        f.service.on("GET", "/v1/chat/conversations", FakeResponse::json(502, {{"error", "Passerelle."}}));
        QSignalSpy changes(&f.chat, &ChatProvider::changed);
        runTask(f.chat.refresh(true));
        QVERIFY(!f.chat.error());
        QCOMPARE(changes.count(), 0);
        QCOMPARE(f.chat.conversations().size(), 1);

        f.chat.reset();
        runTask(f.chat.refresh(true));
        QCOMPARE(f.chat.error().value_or(QString()), QStringLiteral("Passerelle."));
        QVERIFY(!f.chat.isLoading());
    }

    void theLatestCountWins()
    {
        Fixture f;
        f.service.enqueue("GET", "/v1/chat/unread-count", FakeResponse::json({{"unread_count", 9}}).withDelay(300));
        f.service.enqueue("GET", "/v1/chat/unread-count", FakeResponse::json({{"unread_count", "4"}}));
        QCoro::Task<void> older = f.chat.refreshCount();
        QVERIFY(f.service.waitForRequests(1));
        runTask(f.chat.refreshCount());
        runTask(std::move(older));
        QCOMPARE(f.chat.unreadCount(), 4);

        f.service.on("GET", "/v1/chat/unread-count", FakeResponse::json(500, {}));
        runTask(f.chat.refreshCount());
        QCOMPARE(f.chat.unreadCount(), 4);
    }

    void creatingByQrAndASecondSelectionMeanwhile()
    {
        Fixture f;
        f.service.on("POST", "/v1/chat/conversations",
                     FakeResponse::json({{"conversation", conversation("cQ", bob)}}).withDelay(300));
        QCoro::Task<std::optional<QJsonObject>> creating =
            f.chat.createConversation(std::nullopt, QStringLiteral("  ZORVANE:QR:abc  "));
        QVERIFY(f.service.waitForRequests(1));
        QCOMPARE(f.service.last()->json(), (QJsonObject{{"qr_payload", "ZORVANE:QR:abc"}}));
        f.select("c2");
        QVERIFY(!runTask(std::move(creating)));
        QCOMPARE(f.chat.selectedConversation()->value("conversation_id").toString(), QStringLiteral("c2"));
        for (const QJsonObject &listed : f.chat.conversations())
            QVERIFY(listed.value("conversation_id").toString() != QStringLiteral("cQ"));

        f.service.on("POST", "/v1/chat/conversations", FakeResponse::json(409, {{"error", "QR expiré."}}));
        QVERIFY(!runTask(f.chat.createConversation(QString(), QStringLiteral("x"))));
        QCOMPARE(f.chat.error().value_or(QString()), QStringLiteral("QR expiré."));
        QVERIFY(!f.chat.selectedConversation());
    }
};

QTEST_MAIN(TestChatProvider)
#include "tst_chat_provider.moc"
