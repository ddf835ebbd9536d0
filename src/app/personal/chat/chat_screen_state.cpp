/*
 * Backs the chat page: it turns the holder's conversations and messages into rows for the view,
 * and the user's actions into calls on the holders. The lists stay in the chat holder; this object
 * owns the drafts, the picked attachment, the pending invitation and a few progress marks. Changes
 * signalled by the chat and auth holders pass through onChanged, which swaps the draft before the
 * view hears of them. Actions run as coroutines that nobody awaits, so those tied to a draft or an
 * opened contact note a counter before waiting and drop their result when it has moved.
 */
#include "chat_screen_state.h"

#include "chat_provider.h"
#include "chat_rules.h"

#include "foundation/auth/auth_provider.h"
#include "client/auth/auth_service.h"
#include "foundation/notifications/notification_rules.h"
#include "personal/tontines/tontine_provider.h"
#include "foundation/shell/wallet_app.h"
#include "widgets/widget_navigator.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QTimer>
#include <QVariantMap>

#include <memory>

using ChatRules::textOf;

namespace {

// What a conversation's avatar shows of its contact's photo: the owner, the
// photo's public address (none without a stored path) and the service's
// thumbnail address.
void addAvatar(QVariantMap &row, const QJsonObject &entry)
{
    const QString path = textOf(entry.value(QStringLiteral("profile_photo_path"))).trimmed();
    QString address;
    // Without a running app the address stays empty, the same as for a contact without a photo.
    if (WalletApp *app = WalletApp::current(); app && !path.isEmpty())
        address = AuthService(app->client()).publicFileUrl(path);
    row.insert(QStringLiteral("userId"), textOf(entry.value(QStringLiteral("user_id"))));
    row.insert(QStringLiteral("photoUrl"), address);
    row.insert(QStringLiteral("thumbnail"), textOf(entry.value(QStringLiteral("profile_thumbnail_url"))));
}

const QString dangerRole = QStringLiteral("danger");

} // namespace

ChatScreenState::ChatScreenState(QObject *parent)
    : QObject(parent)
{
    // The timer runs for as long as this object lives; silentTick decides at each tick whether
    // anything is loaded.
    refreshTimer_.setInterval(15000);
    connect(&refreshTimer_, &QTimer::timeout, this, &ChatScreenState::silentTick);
    refreshTimer_.start();
    followHolders();
}

ChatScreenState::~ChatScreenState() = default;

void ChatScreenState::bind(ChatProvider *chat, AuthProvider *auth)
{
    chat_ = chat;
    auth_ = auth;
    // A flag of its own, not a test of the pointers, so that a holder bound as null stays null
    // instead of falling back to the app's holder.
    bound_ = true;
    followHolders();
}

ChatProvider *ChatScreenState::chat() const
{
    if (bound_)
        return chat_;
    WalletApp *app = WalletApp::current();
    return app ? app->holderAs<ChatProvider>(HolderSlot::chat) : nullptr;
}

AuthProvider *ChatScreenState::auth() const
{
    if (bound_)
        return auth_;
    WalletApp *app = WalletApp::current();
    return app ? app->authProvider() : nullptr;
}

void ChatScreenState::followHolders()
{
    // The old connections go first because this runs again after bind; otherwise the app's holders
    // would keep driving the page next to the bound ones.
    disconnect(chatRelay_);
    disconnect(chatResetRelay_);
    disconnect(authRelay_);
    disconnect(authEpochRelay_);
    if (ChatProvider *holder = chat()) {
        chatRelay_ = connect(holder, &ChatProvider::changed, this, &ChatScreenState::onChanged);
        // A reset under an open page dropped its answers: load again at once.
        chatResetRelay_ = connect(holder, &ChatProvider::wasReset, this, [this] {
            // Waiting for the next turn of the event loop lets the reset and its other listeners
            // finish first. The holder and the conditions are read again then, since they may have
            // changed in between.
            QTimer::singleShot(0, this, [this] {
                ChatProvider *holder = chat();
                if (holder && started_ && pageActive_ && session()) {
                    // A QCoro task starts at once and runs on after its handle is destroyed, so
                    // dropping it here does not cancel the refresh. The same holds for the other
                    // tasks marked unused below.
                    QCoro::Task<void> loading = holder->refresh(false);
                    Q_UNUSED(loading);
                }
            });
        });
    }
    if (AuthProvider *holder = auth()) {
        authRelay_ = connect(holder, &AuthProvider::changed, this, &ChatScreenState::onChanged);
        // The session's generation is part of the key drafts are tied to, so a new session must
        // reach useDraft even when the user is the same.
        authEpochRelay_ = connect(holder, &AuthProvider::sessionGenerationChanged, this, &ChatScreenState::onChanged);
    }
    // The holders just followed may already have a selection and a session, and no signal
    // announces that, so their present state is taken in here.
    onChanged();
}

void ChatScreenState::onChanged()
{
    // The draft is swapped before the signal, so a view that reads again on `changed` gets the
    // draft of the conversation now selected.
    useDraft(session(), selectedId());
    Q_EMIT changed();
}

std::optional<ContactSessionKey> ChatScreenState::session() const
{
    return contactSessionKey(auth());
}

QString ChatScreenState::selectedId() const
{
    ChatProvider *holder = chat();
    if (!holder || !holder->selectedConversation())
        return QString();
    return textOf(holder->selectedConversation()->value(QStringLiteral("conversation_id")));
}

// Keeps one draft per conversation for the current session. With "Bonjour" typed in A, selecting B
// stores it under A and shows B's own draft, or an empty one; going back to A restores "Bonjour".
void ChatScreenState::useDraft(const std::optional<ContactSessionKey> &stamp, const QString &conversationId)
{
    const std::optional<QString> id = conversationId.isEmpty() ? std::nullopt : std::optional<QString>(conversationId);
    const bool sessionChanged = stamp != draftSession_;
    // Most holder changes touch neither session nor selection and must stop here: going on would
    // raise draftGeneration_, and a send or file pick in progress would then drop its result.
    if (!sessionChanged && id == draftConversationId_)
        return;
    if (sessionChanged) {
        // A change of session discards the stored drafts and the open one as well, so nothing
        // typed under one session appears in the next.
        drafts_.clear();
    } else if (draftConversationId_) {
        drafts_.insert(*draftConversationId_,
                       Draft{draftText_, attachmentBytes_, attachmentName_, attachmentKind_, pendingIntent_});
    }
    draftSession_ = stamp;
    draftConversationId_ = id;
    // Tickets handed out for the previous draft stop matching from here on.
    ++draftGeneration_;
    Draft restored;
    // A conversation without a stored draft gets a default one, which empties the text, the
    // attachment and the pending invitation together.
    if (!sessionChanged && id)
        restored = drafts_.value(*id);
    // Compared before the overwrite but signalled only after all fields are set, so a listener
    // does not meet the new text beside the old attachment.
    const bool textMoved = draftText_ != restored.text;
    draftText_ = restored.text;
    attachmentBytes_ = restored.attachmentBytes;
    attachmentName_ = restored.attachmentName;
    attachmentKind_ = restored.attachmentKind;
    pendingIntent_ = restored.intent;
    if (textMoved)
        Q_EMIT draftTextChanged();
}

// Tells whether work begun under a draft may still touch it. The counter alone is not enough: the
// holder's selection or the session can have moved before onChanged has run, so the live values
// are compared too. Without a session the answer is false.
bool ChatScreenState::draftIsCurrent(int generation) const
{
    return generation == draftGeneration_ && draftSession_ && session() == draftSession_
        && (selectedId().isEmpty() ? std::nullopt : std::optional<QString>(selectedId())) == draftConversationId_;
}

void ChatScreenState::setContact(const QVariant &contact)
{
    contact_ = contact;
    std::optional<ChatContactIntent> next;
    // Any value of another type, an empty variant included, counts as "no contact" and clears the
    // intent.
    if (contact.metaType() == QMetaType::fromType<ChatContactIntent>())
        next = contact.value<ChatContactIntent>();
    const bool moved = next != intent_;
    intent_ = next;
    Q_EMIT contactChanged();
    // Before start() the intent is only stored, and startNow opens it. Afterwards only a different
    // intent opens a conversation, so setting the same contact twice does not load it twice.
    if (moved && started_) {
        // Raised even when the contact was cleared, so that an opening still in flight is given
        // up.
        const int generation = ++openGeneration_;
        if (intent_) {
            QCoro::Task<void> opening = openContact(*intent_, generation);
            Q_UNUSED(opening);
        }
    }
}

void ChatScreenState::setDraftText(const QString &text)
{
    // Setting the same text emits nothing, which stops a view that writes back what it was just
    // told from looping.
    if (text == draftText_)
        return;
    draftText_ = text;
    Q_EMIT draftTextChanged();
}

QVariantList ChatScreenState::conversations() const
{
    QVariantList out;
    ChatProvider *holder = chat();
    if (!holder)
        return out;
    for (const QJsonObject &entry : holder->conversations()) {
        // Only an absent or null last message gets the placeholder; an empty text is shown empty.
        const QJsonValue last = entry.value(QStringLiteral("last_message"));
        QVariantMap row{
            {QStringLiteral("name"), ChatRules::displayName(entry)},
            {QStringLiteral("initial"), ChatRules::initialOf(entry)},
            {QStringLiteral("lastMessage"),
             last.isUndefined() || last.isNull() ? QStringLiteral("Contact Zorvane") : textOf(last)},
            {QStringLiteral("badge"),
             NotificationRules::badgeText(ChatProvider::countOf(entry.value(QStringLiteral("unread_count"))))},
            {QStringLiteral("selected"), ChatRules::sameConversation(entry, holder->selectedConversation())},
        };
        addAvatar(row, entry);
        out.append(row);
    }
    return out;
}

// Reads an invitation out of a message, provided it is a text message sent by the signed-in user
// or by the selected contact. A missing type counts as text.
std::optional<ChatInvitation> ChatScreenState::invitationOf(const QJsonObject &message) const
{
    ChatProvider *holder = chat();
    AuthProvider *session = auth();
    const QJsonValue type = message.value(QStringLiteral("message_type"));
    const QString kind = type.isUndefined() || type.isNull() ? QStringLiteral("text") : textOf(type);
    if (kind != u"text" || !holder || !holder->selectedConversation())
        return std::nullopt;
    const QString sender = textOf(message.value(QStringLiteral("sender_user_id")));
    const QString contact = textOf(holder->selectedConversation()->value(QStringLiteral("contact_user_id")));
    // The sender must not be empty, otherwise a message without a sender would match a user whose
    // id text is empty.
    const bool own = session && !sender.isEmpty() && sender == session->userIdText();
    if (!own && (sender.isEmpty() || sender != contact))
        return std::nullopt;
    return ChatInvitation::fromText(textOf(message.value(QStringLiteral("body"))));
}

QVariantList ChatScreenState::messages() const
{
    QVariantList out;
    ChatProvider *holder = chat();
    if (!holder)
        return out;
    AuthProvider *session = auth();
    const QString contact = holder->selectedConversation()
        ? textOf(holder->selectedConversation()->value(QStringLiteral("contact_user_id")))
        : QString();
    // A separator above the first message of each Kinshasa day.
    const QDateTime now = QDateTime::currentDateTimeUtc();
    // Starts invalid, so the first message with a readable time gets a label. A message with an
    // unreadable time gets none and leaves this day as it was: 5 May, unreadable, 5 May yields a
    // single separator.
    QDate lastDay;
    for (const QJsonObject &message : holder->messages()) {
        const QString sender = textOf(message.value(QStringLiteral("sender_user_id")));
        const bool own = session && !sender.isEmpty() && sender == session->userIdText();
        const QJsonValue typeValue = message.value(QStringLiteral("message_type"));
        const QString type = typeValue.isUndefined() || typeValue.isNull() ? QStringLiteral("text") : textOf(typeValue);
        const QString body = textOf(message.value(QStringLiteral("body")));
        const QJsonValue senderName = message.value(QStringLiteral("sender_name"));
        QVariantMap row{
            {QStringLiteral("messageId"), textOf(message.value(QStringLiteral("message_id")))},
            {QStringLiteral("own"), own},
            {QStringLiteral("senderName"),
             senderName.isUndefined() || senderName.isNull() ? QStringLiteral("Zorvane") : textOf(senderName)},
            {QStringLiteral("type"), type},
            {QStringLiteral("body"), body},
            {QStringLiteral("time"), ChatRules::formatTime(message.value(QStringLiteral("created_at")), now)},
            {QStringLiteral("attachmentName"), message.contains(QStringLiteral("attachment_name"))
                                                   ? textOf(message.value(QStringLiteral("attachment_name")))
                                                   : QStringLiteral("Document")},
        };
        const QDate day = ChatRules::kinshasaDay(message.value(QStringLiteral("created_at")));
        if (day.isValid() && day != lastDay) {
            row.insert(QStringLiteral("dayLabel"), ChatRules::dayLabel(day, now));
            lastDay = day;
        }
        // Invitations and links are looked for under the same sender rule as in invitationOf. A
        // link is tried only when the body is not an invitation, so a row carries one or the
        // other.
        const bool readable = type == u"text" && !sender.isEmpty() && (own || sender == contact);
        if (const std::optional<ChatInvitation> invitation = readable ? invitationOf(message) : std::nullopt) {
            row.insert(QStringLiteral("invitationLabel"), invitation->label());
            // The user's own invitation keeps its label but offers no button to act on it.
            if (!own) {
                row.insert(QStringLiteral("invitationAction"),
                           invitation->kind == ChatInvitation::Kind::tontine ? QStringLiteral("Demander à rejoindre")
                                                                             : QStringLiteral("Voir l’achat groupé"));
            }
        } else if (const std::optional<ChatPublicShare> share =
                       readable ? ChatContactIntent::publicShareFromText(body) : std::nullopt) {
            row.insert(QStringLiteral("linkLabel"), share->label);
            row.insert(QStringLiteral("linkRoute"), share->route);
        }
        // One row is added per message, in the holder's order; openInvitation and openLink rely on
        // that to use a row's index.
        out.append(row);
    }
    return out;
}

QVariantMap ChatScreenState::thread() const
{
    ChatProvider *holder = chat();
    if (!holder || !holder->selectedConversation())
        return {};
    const QJsonObject &selected = *holder->selectedConversation();
    // The phone wins when it is not empty, then the email when the key is there, even if its value
    // is empty; the placeholder remains only when neither applies.
    QString second = QStringLiteral("Contact Zorvane");
    const QString phone = textOf(selected.value(QStringLiteral("phone")));
    if (!phone.isEmpty())
        second = phone;
    else if (selected.contains(QStringLiteral("email")))
        second = textOf(selected.value(QStringLiteral("email")));
    QVariantMap thread{
        {QStringLiteral("name"), ChatRules::displayName(selected)},
        {QStringLiteral("initial"), ChatRules::initialOf(selected)},
        {QStringLiteral("subtitle"), second},
        {QStringLiteral("canTransfer"), !textOf(selected.value(QStringLiteral("contact_user_id"))).isEmpty()},
    };
    addAvatar(thread, selected);
    return thread;
}

bool ChatScreenState::hasSelection() const
{
    ChatProvider *holder = chat();
    return holder && holder->selectedConversation();
}

bool ChatScreenState::isLoading() const
{
    ChatProvider *holder = chat();
    return holder && holder->isLoading();
}

bool ChatScreenState::isLoadingMessages() const
{
    ChatProvider *holder = chat();
    return holder && holder->isLoadingMessages();
}

bool ChatScreenState::isSending() const
{
    ChatProvider *holder = chat();
    return holder && holder->isSending();
}

bool ChatScreenState::canSendDocuments() const
{
    ChatProvider *holder = chat();
    return holder && holder->canSendDocuments();
}

QString ChatScreenState::errorText() const
{
    ChatProvider *holder = chat();
    return holder ? holder->error().value_or(QString()) : QString();
}

QVariantMap ChatScreenState::invitationPanel() const
{
    if (!pendingIntent_)
        return {};
    const std::optional<ChatInvitation> invitation = pendingIntent_->invitation();
    // The title is this name when it is not blank, else the invitation's own label, else the
    // wording for a plain link.
    const QString name = !pendingIntent_->tontineName.isEmpty() ? pendingIntent_->tontineName
                                                                 : pendingIntent_->groupPurchaseName;
    // A draft text marks the intent as a shared link, which changes both button labels.
    const bool link = !pendingIntent_->draftText.isEmpty();
    QString title;
    if (!name.trimmed().isEmpty())
        title = QStringLiteral("Invitation · ") + name;
    else if (invitation)
        title = invitation->label();
    else
        title = QStringLiteral("Partager un lien");
    QString text = pendingIntent_->draftText;
    // An invitation shows what the recipient will be able to do with it; a plain link shows the
    // text that will be sent.
    if (invitation) {
        text = invitation->kind == ChatInvitation::Kind::tontine
            ? QStringLiteral("Le destinataire pourra demander à rejoindre la tontine.")
            : QStringLiteral("Le destinataire pourra consulter cet achat groupé.");
    }
    return {
        {QStringLiteral("title"), title},
        {QStringLiteral("text"), text},
        {QStringLiteral("removeLabel"), link ? QStringLiteral("Retirer le lien") : QStringLiteral("Retirer l’invitation")},
        {QStringLiteral("sendLabel"), link ? QStringLiteral("Envoyer le lien") : QStringLiteral("Envoyer l’invitation")},
    };
}

void ChatScreenState::start()
{
    QCoro::Task<void> running = startNow();
    Q_UNUSED(running);
}

QCoro::Task<void> ChatScreenState::startNow()
{
    // Set before any wait, so that a contact arriving during the first load is opened by
    // setContact at once.
    started_ = true;
    ChatProvider *holder = chat();
    if (!intent_) {
        if (holder) {
            QCoro::Task<void> loading = holder->refresh(false);
            co_await std::move(loading);
        }
        co_return;
    }
    // Taking a new number lets a later setContact overtake this opening.
    const int generation = ++openGeneration_;
    QCoro::Task<void> opening = openContact(*intent_, generation);
    co_await std::move(opening);
}

void ChatScreenState::refresh()
{
    if (ChatProvider *holder = chat()) {
        QCoro::Task<void> loading = holder->refresh(false);
        Q_UNUSED(loading);
    }
}

void ChatScreenState::silentTick()
{
    ChatProvider *holder = chat();
    // Ticks are skipped while the page is not active or nobody is signed in.
    if (!holder || !pageActive_ || !session())
        return;
    QCoro::Task<void> loading = holder->refresh(true);
    Q_UNUSED(loading);
}

// Opens the conversation with the intent's contact and, when the intent carries an invitation or a
// link, puts that up for sending. Nothing is sent here; that takes a call of sendInvitation.
QCoro::Task<void> ChatScreenState::openContact(ChatContactIntent intent, int generation)
{
    QPointer<ChatScreenState> self(this);
    // The intent names the user and session generation it was made under. Requiring the live
    // session to equal them refuses an intent left over from an earlier session.
    const ContactSessionKey stamp{intent.actor, intent.generation};
    auto isCurrent = [this, generation, intent, stamp] {
        return generation == openGeneration_ && intent_ == intent && session() == stamp;
    };
    ChatProvider *holder = chat();
    // Besides malformed intents this refuses a chat with oneself. Ids are compared without regard
    // to case, because the same UUID may be written in either.
    if (!holder || !isCurrent() || !ChatContactIntent::isUuid(intent.contactUserId)
        || intent.contactUserId.compare(intent.actor, Qt::CaseInsensitive) == 0 || !intent.isValid())
        co_return;
    QJsonObject wanted{{QStringLiteral("contact_user_id"), intent.contactUserId}};
    QPointer<ChatProvider> guard(holder);
    QCoro::Task<void> opening = holder->openConversation(wanted);
    co_await std::move(opening);
    // The pointer to this object must be tested first: isCurrent reads members, and the page may
    // have been destroyed during the wait.
    if (!self || !guard || !isCurrent())
        co_return;
    const QString id = selectedId();
    if (id.isEmpty() || !holder->selectedConversation())
        co_return;
    // The selection may have gone elsewhere during the wait, so the conversation is checked
    // against the wanted contact before an invitation is attached to it.
    const QString contact = textOf(holder->selectedConversation()->value(QStringLiteral("contact_user_id")));
    if (contact.compare(intent.contactUserId, Qt::CaseInsensitive) != 0)
        co_return;
    if (intent.invitation() || !intent.draftText.isEmpty()) {
        // Must come before the assignment below, since a draft switch replaces pendingIntent_ with
        // the stored one. Once the draft is already on this conversation, the later onChanged
        // returns early and the invitation stays.
        useDraft(stamp, id);
        pendingIntent_ = intent;
        Q_EMIT changed();
    }
    Q_EMIT jumpToBottom();
}

void ChatScreenState::select(int index)
{
    QCoro::Task<void> running = selectNow(index);
    Q_UNUSED(running);
}

QCoro::Task<void> ChatScreenState::selectNow(int index)
{
    ChatProvider *holder = chat();
    if (!holder || index < 0 || index >= holder->conversations().size())
        co_return;
    QPointer<ChatScreenState> self(this);
    // Copied before the wait, because a refresh may replace or reorder the list and the index
    // would then mean another conversation.
    const QJsonObject conversation = holder->conversations().at(index);
    QCoro::Task<void> opening = holder->openConversation(conversation);
    co_await std::move(opening);
    if (self)
        Q_EMIT jumpToBottom();
}

void ChatScreenState::send()
{
    QCoro::Task<void> running = sendNow();
    Q_UNUSED(running);
}

QCoro::Task<void> ChatScreenState::sendNow()
{
    const int generation = draftGeneration_;
    ChatProvider *holder = chat();
    // The isSending test keeps a second tap from sending the same text twice, and a conversation
    // still without an id cannot be written to.
    if (!holder || !draftIsCurrent(generation) || !draftConversationId_ || holder->isSending())
        co_return;
    QPointer<ChatScreenState> self(this);
    QPointer<ChatProvider> guard(holder);
    // Kept for the comparison after the wait, as the field can still be edited during sending.
    const QString text = draftText_;
    QCoro::Task<bool> sending = holder->sendMessage(text, attachmentBytes_, attachmentName_);
    const bool accepted = co_await std::move(sending);
    if (!self || !guard || !draftIsCurrent(generation))
        co_return;
    if (accepted) {
        // Only the text that was sent is cleared: if "Bonjour" went out and the field now reads
        // "Bonjour à tous", the longer text stays.
        if (draftText_ == text)
            setDraftText(QString());
        clearAttachment();
        Q_EMIT changed();
        Q_EMIT jumpToBottom();
    } else if (holder->error() && !holder->error()->isEmpty()) {
        Q_EMIT notice(*holder->error(), dangerRole);
    }
}

// Answers and explains in one step: a refusal also raises the notice, so this is meant for the
// moment the user asks to attach, not for drawing the button. canSendDocuments serves for that.
bool ChatScreenState::mayPickDocument()
{
    if (canSendDocuments())
        return true;
    Q_EMIT notice(QStringLiteral("Les documents sont reserves aux comptes non Basic."), QStringLiteral("warning"));
    return false;
}

void ChatScreenState::applyPickedFile(int ticket, const QUrl &file, const QString &kind)
{
    if (file.isEmpty())
        return;
    // A URL that is not a local file keeps its full text, such as the content: addresses of
    // Android, which Qt's file classes can open.
    takeFile(ticket, file.isLocalFile() ? file.toLocalFile() : file.toString(), kind);
}

void ChatScreenState::takeFile(int ticket, const QString &path, const QString &kind)
{
    // The ticket is a draftGeneration_ value: a file picked after the user moved to another
    // conversation is dropped and not attached there.
    if (!draftIsCurrent(ticket))
        return;
    const QFileInfo info(path);
    if (!info.isFile())
        return;
    // Checked before opening, so that a very large file is not read into memory only to be
    // refused.
    if (info.size() > maxAttachmentBytes) {
        Q_EMIT notice(QStringLiteral("Fichier trop volumineux (10 Mo maximum)."), dangerRole);
        return;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return;
    // Read one byte more than allowed: a file that grew since is refused too.
    const QByteArray content = file.read(maxAttachmentBytes + 1);
    if (content.size() > maxAttachmentBytes) {
        Q_EMIT notice(QStringLiteral("Fichier trop volumineux (10 Mo maximum)."), dangerRole);
        return;
    }
    // An empty file is ignored, and an attachment picked earlier stays in place.
    if (content.isEmpty())
        return;
    attachmentBytes_ = content;
    attachmentName_ = info.fileName();
    attachmentKind_ = kind;
    Q_EMIT changed();
}

// Emits nothing itself; the callers signal `changed` once their other updates are done.
void ChatScreenState::clearAttachment()
{
    attachmentBytes_.clear();
    attachmentName_.clear();
    attachmentKind_.clear();
}

void ChatScreenState::removeAttachment()
{
    clearAttachment();
    Q_EMIT changed();
}

void ChatScreenState::sendInvitation()
{
    QCoro::Task<void> running = sendInvitationNow();
    Q_UNUSED(running);
}

QCoro::Task<void> ChatScreenState::sendInvitationNow()
{
    if (!pendingIntent_)
        co_return;
    // A copy, because the pending intent can be removed or replaced during the wait and is
    // compared with this one afterwards.
    const ChatContactIntent intent = *pendingIntent_;
    const std::optional<ChatInvitation> invitation = intent.invitation();
    const QString text = invitation ? invitation->payload() : intent.draftText;
    if (text.isEmpty())
        co_return;
    const int generation = draftGeneration_;
    ChatProvider *holder = chat();
    // The invitation goes only to the contact it was prepared for, so the selected conversation is
    // checked again at the moment of sending.
    if (!holder || !draftIsCurrent(generation) || !holder->selectedConversation()
        || textOf(holder->selectedConversation()->value(QStringLiteral("contact_user_id")))
                   .compare(intent.contactUserId, Qt::CaseInsensitive)
            != 0)
        co_return;
    QPointer<ChatScreenState> self(this);
    QPointer<ChatProvider> guard(holder);
    // Sent as a message of its own: the text being typed and the picked file are neither sent nor
    // cleared.
    QCoro::Task<bool> sending = holder->sendMessage(text, QByteArray(), QString());
    const bool accepted = co_await std::move(sending);
    // If the user removed or replaced the invitation meanwhile, the panel no longer belongs to
    // this send and is left alone.
    if (!self || !guard || !draftIsCurrent(generation) || pendingIntent_ != intent)
        co_return;
    if (accepted) {
        pendingIntent_.reset();
        Q_EMIT changed();
        Q_EMIT jumpToBottom();
    } else {
        // The pending invitation stays up after a failure, so it can be sent again.
        Q_EMIT notice(holder->error().value_or(QStringLiteral("L’invitation n’a pas pu être envoyée.")), dangerRole);
    }
}

void ChatScreenState::removeInvitation()
{
    pendingIntent_.reset();
    Q_EMIT changed();
}

// Acts on the invitation at a message's index, one at a time: openingInvitation_ turns further
// calls away until the current one has ended. A group purchase opens its page; a tontine first
// asks the user to confirm.
void ChatScreenState::openInvitation(int messageIndex)
{
    ChatProvider *holder = chat();
    if (!holder || openingInvitation_ || messageIndex < 0 || messageIndex >= holder->messages().size())
        return;
    const std::optional<ChatInvitation> invitation = invitationOf(holder->messages().at(messageIndex));
    const int generation = draftGeneration_;
    if (!invitation || !draftIsCurrent(generation))
        return;
    if (invitation->kind == ChatInvitation::Kind::groupPurchase) {
        const std::optional<ContactSessionKey> stamp = session();
        if (!stamp)
            return;
        GroupPurchaseChatPreview preview{stamp->actor, stamp->generation, invitation->id};
        WidgetNavigator *navigator = WidgetNavigator::current();
        if (!navigator)
            return;
        // The invitation stays in progress for as long as the group-purchase
        // page is open: it ends when the location leaves it (or never
        // reached it).
        openingInvitation_ = true;
        // Shared because the lambda has to disconnect a connection that exists only after connect
        // has returned, and because the timer below looks at the same `reached` mark.
        auto watch = std::make_shared<QMetaObject::Connection>();
        auto reached = std::make_shared<bool>(false);
        const auto settle = [this, watch, reached, navigator = QPointer<WidgetNavigator>(navigator)](bool late) {
            const bool there = navigator && navigator->location().startsWith(u"/group-purchases");
            *reached = *reached || there;
            // Keeps waiting while the page is open, or while it has not been reached and time is
            // left. From /chat to /group-purchases and back to /chat, the second move marks it
            // reached and the third ends the watch.
            if (there || (!*reached && !late))
                return;
            disconnect(*watch);
            if (openingInvitation_) {
                openingInvitation_ = false;
                Q_EMIT changed();
            }
        };
        *watch = connect(navigator, &WidgetNavigator::locationChanged, this, [settle] { settle(false); });
        // If the location has not reached the page within two seconds, the watch ends here;
        // otherwise the mark would stay set and block further invitations.
        QTimer::singleShot(2000, this, [settle, reached] {
            if (!*reached)
                settle(true);
        });
        Q_EMIT changed();
        // Pushed after the watch is connected, so that a location change made during the call is
        // seen as well.
        navigator->pushWith(QStringLiteral("/group-purchases"), QVariant::fromValue(preview));
        return;
    }
    openingInvitation_ = true;
    // The mark stays set until confirmJoin is called, so whoever handles this signal must answer
    // in every case, with an empty payload when the user declines.
    Q_EMIT joinConfirmationRequested(generation, invitation->payload());
}

void ChatScreenState::confirmJoin(int ticket, const QString &payload)
{
    QCoro::Task<void> joining = confirmJoinNow(ticket, payload);
    Q_UNUSED(joining);
}

QCoro::Task<void> ChatScreenState::confirmJoinNow(int ticket, QString payload)
{
    const bool confirmed = !payload.isEmpty();
    if (!confirmed || !draftIsCurrent(ticket)) {
        openingInvitation_ = false;
        co_return;
    }
    // The tontine holder sends the join request; without one nothing is
    // sent and the request is reported as not sent.
    WalletApp *app = WalletApp::current();
    // Held weakly, as the holder may go away during the wait and is asked for its error text
    // afterwards.
    QPointer<TontineProvider> tontines = app ? app->holderAs<TontineProvider>(HolderSlot::tontines) : nullptr;
    QPointer<ChatScreenState> self(this);
    bool joined = false;
    if (tontines) {
        try {
            QCoro::Task<bool> asking = tontines->joinByQr(payload);
            joined = co_await std::move(asking);
        } catch (...) {
            // An exception counts as a request not sent. Left to escape, it would skip the lines
            // below and leave openingInvitation_ set.
            joined = false;
        }
    }
    if (!self)
        co_return;
    // Cleared before the ticket is checked: a user who changed conversation meanwhile gets no
    // notice, but can open another invitation.
    openingInvitation_ = false;
    if (!draftIsCurrent(ticket))
        co_return;
    if (joined) {
        Q_EMIT notice(QStringLiteral("Demande envoyée au gestionnaire."), QStringLiteral("success"));
        co_return;
    }
    const QString error = tontines ? tontines->errorText().trimmed() : QString();
    Q_EMIT notice(error.isEmpty() ? QStringLiteral("Impossible d’envoyer la demande.") : error, dangerRole);
}

bool ChatScreenState::acceptScan(const QString &raw, bool hasIdentity)
{
    AuthProvider *holder = auth();
    if (raw.isEmpty() || !hasIdentity || !holder)
        return false;
    // Notes who scanned, so that confirmScanNow can refuse when another user is signed in by the
    // time of the confirmation.
    scanActor_ = holder->userIdText();
    return true;
}

void ChatScreenState::confirmScan(const QString &raw)
{
    QCoro::Task<void> running = confirmScanNow(raw);
    Q_UNUSED(running);
}

QCoro::Task<void> ChatScreenState::confirmScanNow(QString raw)
{
    AuthProvider *holder = auth();
    ChatProvider *chatHolder = chat();
    const std::optional<QString> noted = scanActor_;
    // Used up at once, whatever follows: a second confirmation without a new scan finds nothing
    // and stops.
    scanActor_.reset();
    if (!holder || !chatHolder || !noted || holder->userIdText() != *noted || holder->isLocked())
        co_return;
    QPointer<ChatScreenState> self(this);
    QPointer<ChatProvider> guard(chatHolder);
    // The scanned text goes to the service unread, without a contact id; the conversation it
    // returns is then opened like one picked from the list.
    QCoro::Task<std::optional<QJsonObject>> creating = chatHolder->createConversation(std::nullopt, raw);
    const std::optional<QJsonObject> made = co_await std::move(creating);
    if (!self || !guard || !made)
        co_return;
    QCoro::Task<void> opening = chatHolder->openConversation(*made);
    co_await std::move(opening);
    if (self)
        Q_EMIT jumpToBottom();
}

void ChatScreenState::openTransfer()
{
    ChatProvider *holder = chat();
    if (!holder || !holder->selectedConversation())
        return;
    const QString contact = textOf(holder->selectedConversation()->value(QStringLiteral("contact_user_id")));
    if (contact.isEmpty())
        return;
    if (WidgetNavigator *navigator = WidgetNavigator::current())
        navigator->pushWith(QStringLiteral("/transfer"), contact);
}

void ChatScreenState::openLink(int messageIndex)
{
    // The rows are built anew instead of reading the message directly, so a route is followed only
    // if it passed the sender and link checks made there. Rows without a link give an empty route
    // and stop below.
    const QVariantList rows = messages();
    if (messageIndex < 0 || messageIndex >= rows.size())
        return;
    const QString route = rows.at(messageIndex).toMap().value(QStringLiteral("linkRoute")).toString();
    if (route.isEmpty())
        return;
    if (WidgetNavigator *navigator = WidgetNavigator::current())
        navigator->push(route);
}
