#pragma once

// The signed-in user's private chat: the conversations, the selected one
// with its messages, the total unread count, the loading and sending flags,
// the last error and whether documents may be attached. It talks to the
// wallet service's chat paths through the shared HTTP client. Every wait
// captures the generation (raised by reset) and, for the selected
// conversation, the selection generation (raised by every other selection),
// and drops an answer when either moved. No operation throws.

#include "foundation/shell/holder_interfaces.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QPointer>

#include <optional>

#include "client/core/http_client.h"

#include <functional>

class ChatProvider : public QObject, public ChatCountHolder, public ObservableHolder
{
    Q_OBJECT

public:
    explicit ChatProvider(HttpClient &client, QObject *parent = nullptr);
    ~ChatProvider() override;

    const QList<QJsonObject> &conversations() const { return conversations_; }
    const std::optional<QJsonObject> &selectedConversation() const { return selected_; }
    const QList<QJsonObject> &messages() const { return messages_; }
    qint64 unreadCount() const { return unreadCount_; }
    bool isLoading() const { return isLoading_; }
    bool isLoadingMessages() const { return isLoadingMessages_; }
    bool isSending() const { return isSending_; }
    const std::optional<QString> &error() const { return error_; }
    bool canSendDocuments() const { return canSendDocuments_; }
    bool isDisposed() const { return disposed_; }
    HttpClient &client() const { return *client_; }
    // Who the chat's requests are for (the signed-in user): a request goes
    // only while the session still names that user.
    void setActorSource(std::function<QString()> actor) { actor_ = std::move(actor); }

    QCoro::Task<void> refresh(bool silent = false);
    // A conversation with an id is selected and loaded; one with only a
    // contact is created (or found) by the service first.
    QCoro::Task<void> openConversation(QJsonObject conversation);
    QCoro::Task<void> loadMessages(QString conversationId, bool silent = false);
    QCoro::Task<std::optional<QJsonObject>> createConversation(std::optional<QString> contactUserId,
                                                               std::optional<QString> qrPayload);
    // True when the message was accepted for the still selected conversation.
    QCoro::Task<bool> sendMessage(QString text, QByteArray attachmentBytes, QString attachmentFilename);
    QCoro::Task<void> refreshCount() override;
    void reset() override;
    void dispose();

    QMetaObject::Connection listen(QObject *context, std::function<void()> listener) override;

    // The integer rule of every `unread_count`: integers as they are, other
    // numbers truncated, texts parsed as decimal integers, anything else 0.
    static qint64 countOf(const QJsonValue &value);

Q_SIGNALS:
    void changed();
    // The account's conversations were dropped (a new session or bound
    // account), with any answer in flight: an open page loads again.
    void wasReset();

private:
    struct Stamp {
        quint64 generation = 0;
        quint64 selection = 0;
    };
    bool current(quint64 generation) const { return !disposed_ && generation == generation_; }
    bool selectionCurrent(const Stamp &stamp) const
    {
        return current(stamp.generation) && stamp.selection == selectionGeneration_;
    }
    void applyPolicy(const QJsonObject &answer);
    void upsert(const QJsonObject &conversation);
    void markReadLocally(const QString &conversationId);
    void clearState();
    QString selectedId() const;

    // The options of a chat request, scoped to the current user.
    RequestOptions scoped(RequestOptions options = RequestOptions()) const;

    QPointer<HttpClient> client_;
    std::function<QString()> actor_;
    QList<QJsonObject> conversations_;
    std::optional<QJsonObject> selected_;
    QList<QJsonObject> messages_;
    qint64 unreadCount_ = 0;
    bool isLoading_ = false;
    bool isLoadingMessages_ = false;
    bool isSending_ = false;
    std::optional<QString> error_;
    bool canSendDocuments_ = false;

    bool disposed_ = false;
    quint64 generation_ = 0;
    quint64 selectionGeneration_ = 0;
    quint64 countSequence_ = 0;
};
