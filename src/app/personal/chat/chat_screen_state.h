#pragma once

// The state behind the chat page: the conversation lists and the thread as
// the components show them, the composer with its per-conversation drafts
// (in memory only, dropped at every change of session), the attachment
// picked for sending, the invitation or link prepared by another page, the
// invitations received in the thread, and the silent refresh every 15
// seconds. Every wait captures the draft generation and drops its result
// when the session, the selected conversation or the draft moved.

#include "personal/contacts/chat_contact_intent.h"
#include "personal/contacts/contact_intents.h"

#include <QByteArray>
#include <QCoroTask>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QUrl>
#include <QVariant>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <optional>

class AuthProvider;
class ChatProvider;

class ChatScreenState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariant contact READ contact WRITE setContact NOTIFY contactChanged)
    Q_PROPERTY(bool pageActive MEMBER pageActive_ NOTIFY changed)
    Q_PROPERTY(QVariantList conversations READ conversations NOTIFY changed)
    Q_PROPERTY(QVariantList messages READ messages NOTIFY changed)
    Q_PROPERTY(QVariantMap thread READ thread NOTIFY changed)
    Q_PROPERTY(bool hasSelection READ hasSelection NOTIFY changed)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY changed)
    Q_PROPERTY(bool isLoadingMessages READ isLoadingMessages NOTIFY changed)
    Q_PROPERTY(bool isSending READ isSending NOTIFY changed)
    Q_PROPERTY(bool canSendDocuments READ canSendDocuments NOTIFY changed)
    Q_PROPERTY(QString error READ errorText NOTIFY changed)
    Q_PROPERTY(QString draftText READ draftText WRITE setDraftText NOTIFY draftTextChanged)
    Q_PROPERTY(QString attachmentName READ attachmentName NOTIFY changed)
    Q_PROPERTY(QString attachmentKind READ attachmentKind NOTIFY changed)
    Q_PROPERTY(QVariantMap invitationPanel READ invitationPanel NOTIFY changed)

public:
    static constexpr qint64 maxAttachmentBytes = 10 * 1024 * 1024;

    explicit ChatScreenState(QObject *parent = nullptr);
    ~ChatScreenState() override;

    // For tests: the holders to use instead of the application's.
    void bind(ChatProvider *chat, AuthProvider *auth);

    QVariant contact() const { return contact_; }
    void setContact(const QVariant &contact);
    QVariantList conversations() const;
    QVariantList messages() const;
    QVariantMap thread() const;
    bool hasSelection() const;
    bool isLoading() const;
    bool isLoadingMessages() const;
    bool isSending() const;
    bool canSendDocuments() const;
    QString errorText() const;
    QString draftText() const { return draftText_; }
    void setDraftText(const QString &text);
    QString attachmentName() const { return attachmentName_; }
    QString attachmentKind() const { return attachmentKind_; }
    QVariantMap invitationPanel() const;
    QByteArray attachmentBytes() const { return attachmentBytes_; }

    // The first load, or the contact intent the page was opened with.
    Q_INVOKABLE void start();
    Q_INVOKABLE void refresh();
    Q_INVOKABLE void select(int index);
    Q_INVOKABLE void send();
    // Whether a document may be picked; otherwise the page's warning.
    Q_INVOKABLE bool mayPickDocument();
    // Captures the draft for a picker about to open; the answer goes to
    // applyPickedFile with the same ticket.
    Q_INVOKABLE int pickTicket() const { return draftGeneration_; }
    Q_INVOKABLE void applyPickedFile(int ticket, const QUrl &file, const QString &kind);
    Q_INVOKABLE void removeAttachment();
    Q_INVOKABLE void sendInvitation();
    Q_INVOKABLE void removeInvitation();
    Q_INVOKABLE void openInvitation(int messageIndex);
    // The tontine join, once its dialog was confirmed.
    Q_INVOKABLE void confirmJoin(int ticket, const QString &payload);
    QCoro::Task<void> confirmJoinNow(int ticket, QString payload);
    // A scanned QR: whether it may be confirmed; then the confirmation.
    Q_INVOKABLE bool acceptScan(const QString &raw, bool hasIdentity);
    Q_INVOKABLE void confirmScan(const QString &raw);
    Q_INVOKABLE void cancelScan() { scanActor_.reset(); }
    Q_INVOKABLE void openTransfer();
    Q_INVOKABLE void openLink(int messageIndex);

    QCoro::Task<void> startNow();
    QCoro::Task<void> openContact(ChatContactIntent intent, int generation);
    QCoro::Task<void> sendNow();
    QCoro::Task<void> sendInvitationNow();
    QCoro::Task<void> selectNow(int index);
    QCoro::Task<void> confirmScanNow(QString raw);
    // Reads a picked file from disk into memory (never over 10 MiB: the
    // size is read first and a larger file is refused unread).
    void takeFile(int ticket, const QString &path, const QString &kind);
    void silentTick();
    bool draftIsCurrent(int generation) const;

Q_SIGNALS:
    void changed();
    void contactChanged();
    void draftTextChanged();
    // A floating message: the text and its palette role.
    void notice(const QString &text, const QString &role);
    void jumpToBottom();
    // A received tontine invitation asks for its confirmation dialog.
    void joinConfirmationRequested(int ticket, const QString &payload);

private:
    struct Draft {
        QString text;
        QByteArray attachmentBytes;
        QString attachmentName;
        QString attachmentKind;
        std::optional<ChatContactIntent> intent;
    };

    ChatProvider *chat() const;
    AuthProvider *auth() const;
    std::optional<ContactSessionKey> session() const;
    QString selectedId() const;
    void followHolders();
    void useDraft(const std::optional<ContactSessionKey> &stamp, const QString &conversationId);
    void clearAttachment();
    void onChanged();
    std::optional<ChatInvitation> invitationOf(const QJsonObject &message) const;

    QPointer<ChatProvider> chat_;
    QPointer<AuthProvider> auth_;
    bool bound_ = false;
    QMetaObject::Connection chatRelay_;
    QMetaObject::Connection chatResetRelay_;
    QMetaObject::Connection authRelay_;
    QMetaObject::Connection authEpochRelay_;
    QTimer refreshTimer_;
    bool pageActive_ = true;
    bool started_ = false;

    QVariant contact_;
    std::optional<ChatContactIntent> intent_;
    QString draftText_;
    QByteArray attachmentBytes_;
    QString attachmentName_;
    QString attachmentKind_;
    std::optional<ContactSessionKey> draftSession_;
    std::optional<QString> draftConversationId_;
    int draftGeneration_ = 0;
    int openGeneration_ = 0;
    bool openingInvitation_ = false;
    std::optional<ChatContactIntent> pendingIntent_;
    QHash<QString, Draft> drafts_;
    std::optional<QString> scanActor_;
};
