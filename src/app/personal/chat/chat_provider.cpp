/*
 * Keeps the chat's conversation list, open conversation, messages and unread count in step with
 * the service. Requests go through one helper that turns transport failures into messages the user
 * can read. Each operation notes a generation counter before it waits and drops its answer if that
 * counter has moved, so a late reply cannot overwrite a newer account or selection. Opening or
 * creating a conversation moves the selection counter, while reset and disposal move both. Code
 * after a wait must test the guarded pointer and the counter before it touches any member.
 */
#include "chat_provider.h"
#include "chat_rules.h"

#include "client/core/http_client.h"
#include "client/core/identifiers.h"
#include "client/core/wallet_exception.h"
#include "client/wallet/write_door.h"

#include <QJsonArray>

#include <stdexcept>

namespace {

const QString messagingError = QStringLiteral("Erreur de messagerie.");

using ChatRules::textOf;

// Anything but an array gives an empty list, and entries that are not objects are skipped, so
// callers can read fields without testing each row.
QList<QJsonObject> listOf(const QJsonValue &value)
{
    QList<QJsonObject> out;
    for (const QJsonValue &entry : value.toArray()) {
        if (entry.isObject())
            out.append(entry.toObject());
    }
    return out;
}

// The service's `error` text of a refused answer, else the chat's own.
WalletException refusalOf(const TransportFailure &failure)
{
    // Stays empty when no response came, so the exception then carries no status.
    std::optional<int> status;
    QString message = messagingError;
    if (const std::optional<HttpResponse> &response = failure.response()) {
        status = response->statusCode;
        const OrderedJson *error = response->data.isObject() ? response->data.find(u"error") : nullptr;
        // An error that is not a string is shown as its JSON text, so its details are not lost.
        if (error && !error->isNull())
            message = error->isString() ? error->toString() : QString::fromUtf8(error->serialize());
    } else if (const auto *cause = dynamic_cast<const WalletException *>(failure.cause().get())) {
        // A refusal of the client itself (another user signed in meanwhile).
        return *cause;
    }
    return WalletException(message, status);
}

// One chat request: the answer object. A body that is not an object fails
// like any unexpected error (the operation's own generic message).
QCoro::Task<QJsonObject> send(HttpClient &client, QByteArray method, QString path, OrderedJson query,
                              std::optional<OrderedJson> body, RequestOptions options)
{
    // `query` goes with GET only; the writes in this file pass it empty. Both optionals outlive
    // the try block, since the answer is checked and the refusal thrown after it.
    std::optional<HttpResponse> response;
    std::optional<WalletException> refusal;
    try {
        if (method == "GET") {
            QCoro::Task<HttpResponse> call = client.get(path, query, options);
            response = co_await std::move(call);
        } else {
            // A write: read once by the door (a message not confirmed is
            // never told failed, and goes again under its key).
            WriteRequest request;
            request.method = method;
            request.path = path;
            request.body = body;
            request.options = options;
            QCoro::Task<WriteOutcome> writing = WriteDoor::send(client, std::move(request));
            const WriteOutcome outcome = co_await std::move(writing);
            // Not confirmed, in the messaging's own words: an answer that
            // came but cannot be read is the operation's generic failure.
            if (outcome.isNotConfirmed() && outcome.unreadableAnswer())
                throw std::runtime_error("chat answer is not an object");
            if (outcome.isNotConfirmed())
                throw WriteNotConfirmedException(WalletException(messagingError, outcome.statusCode()));
            // Throws unless the write was applied, so the object is returned only for a message or
            // change the service took.
            const OrderedJson answer = outcome.appliedOrThrow();
            co_return answer.toQJson().toObject();
        }
    } catch (const TransportFailure &failure) {
        refusal = refusalOf(failure);
    }
    if (refusal)
        throw *refusal;
    // Not a wallet exception on purpose of the callers' handlers: it falls into their catch-all,
    // which shows the operation's own text.
    if (!response->data.isObject())
        throw std::runtime_error("chat answer is not an object");
    co_return response->data.toQJson().toObject();
}

// The id is encoded, so a slash inside it cannot change the path; the tail is added as it is. The
// id 7 with the tail read gives /v1/chat/conversations/7/read.
QString conversationPath(const QString &id, const QString &tail = QString())
{
    QString path = QStringLiteral("/v1/chat/conversations/") + encodedPathSegment(id);
    if (!tail.isEmpty())
        path += u'/' + tail;
    return path;
}

} // namespace

ChatProvider::ChatProvider(HttpClient &client, QObject *parent)
    : QObject(parent)
    , client_(&client)
{
}

ChatProvider::~ChatProvider() = default;

// Accepts a count sent as a number or as text. A fraction is cut, so 2.9 gives 2; text reading 12
// gives 12, while 12a gives 0. Missing and null are 0 as well.
qint64 ChatProvider::countOf(const QJsonValue &value)
{
    if (value.isDouble())
        return static_cast<qint64>(value.toDouble());
    if (value.isUndefined() || value.isNull())
        return 0;
    bool ok = false;
    const qint64 parsed = textOf(value).toLongLong(&ok, 10);
    return ok ? parsed : 0;
}

// The connection ends by itself when `context` is destroyed, and dispose() cuts it earlier.
QMetaObject::Connection ChatProvider::listen(QObject *context, std::function<void()> listener)
{
    return connect(this, &ChatProvider::changed, context, [listener = std::move(listener)] { listener(); });
}

// Empty when nothing is selected, which sendMessage() and loadMessages() take as nothing to do.
QString ChatProvider::selectedId() const
{
    return selected_ ? textOf(selected_->value(QStringLiteral("conversation_id"))) : QString();
}

void ChatProvider::applyPolicy(const QJsonObject &answer)
{
    // An answer without a policy leaves the earlier permission as it was.
    const QJsonValue policy = answer.value(QStringLiteral("attachment_policy"));
    if (!policy.isObject())
        return;
    const QJsonValue documents = policy.toObject().value(QStringLiteral("can_send_documents"));
    // Granted by a JSON true or by a value whose text is 1; any other value in a policy that was
    // sent withdraws it.
    canSendDocuments_ = (documents.isBool() && documents.toBool()) || textOf(documents) == u"1";
}

// A known conversation is replaced where it stands, so the list does not jump while it is read; a
// new one goes to the front. One without an id is ignored, as it could not be found again.
void ChatProvider::upsert(const QJsonObject &conversation)
{
    const QString id = textOf(conversation.value(QStringLiteral("conversation_id")));
    if (id.isEmpty())
        return;
    QList<QJsonObject> next = conversations_;
    for (QJsonObject &entry : next) {
        if (textOf(entry.value(QStringLiteral("conversation_id"))) == id) {
            entry = conversation;
            conversations_ = next;
            return;
        }
    }
    next.prepend(conversation);
    conversations_ = next;
}

void ChatProvider::markReadLocally(const QString &conversationId)
{
    // The total is summed again from the listed rows instead of being reduced: with rows at 3 and
    // 2, reading the first leaves 2. Marking the same conversation twice therefore does no harm.
    qint64 total = 0;
    for (QJsonObject &entry : conversations_) {
        if (textOf(entry.value(QStringLiteral("conversation_id"))) == conversationId)
            entry.insert(QStringLiteral("unread_count"), 0);
        total += countOf(entry.value(QStringLiteral("unread_count")));
    }
    // The selected conversation is a separate copy of its row, so it needs the same change.
    if (selected_ && selectedId() == conversationId)
        selected_->insert(QStringLiteral("unread_count"), 0);
    unreadCount_ = total;
}

// Drops everything that belongs to one user. The busy flags are cleared too, because requests made
// stale by a new generation return without touching them. It emits nothing and moves no counter;
// reset() and dispose() do that first.
void ChatProvider::clearState()
{
    conversations_.clear();
    selected_.reset();
    messages_.clear();
    unreadCount_ = 0;
    isLoading_ = false;
    isLoadingMessages_ = false;
    isSending_ = false;
    error_.reset();
    canSendDocuments_ = false;
}

QCoro::Task<void> ChatProvider::refresh(bool silent)
{
    // One refresh at a time: a call during another returns at once, without waiting for the first
    // to end.
    if (disposed_ || isLoading_)
        co_return;
    QPointer<ChatProvider> self(this);
    const quint64 generation = generation_;
    isLoading_ = true;
    // A silent refresh leaves the current error and the display alone until there is something new
    // to show.
    if (!silent) {
        error_.reset();
        Q_EMIT changed();
    }
    std::optional<QString> failure;
    try {
        QCoro::Task<QJsonObject> listing = send(*client_, "GET", QStringLiteral("/v1/chat/conversations"),
                                                OrderedJson(), std::nullopt, scoped());
        const QJsonObject answer = co_await std::move(listing);
        // Leaves isLoading_ alone: the reset that made this answer stale has cleared it, and a
        // newer refresh may have set it again.
        if (!self || !current(generation))
            co_return;
        conversations_ = listOf(answer.value(QStringLiteral("conversations")));
        unreadCount_ = countOf(answer.value(QStringLiteral("unread_count")));
        applyPolicy(answer);
        // The selected copy is replaced by its new row. If the list no longer holds it, the old
        // copy stays and its messages are still asked for.
        if (selected_) {
            const QString id = selectedId();
            for (const QJsonObject &entry : conversations_) {
                if (textOf(entry.value(QStringLiteral("conversation_id"))) == id) {
                    selected_ = entry;
                    break;
                }
            }
            // isLoading_ stays set through this nested load. Its failures are handled inside
            // loadMessages(), so they do not turn a good list refresh into an error.
            QCoro::Task<void> loading = loadMessages(id, true);
            co_await std::move(loading);
            if (!self || !current(generation))
                co_return;
        }
        isLoading_ = false;
        Q_EMIT changed();
        co_return;
    } catch (const WalletException &error) {
        failure = error.message();
    } catch (...) {
        failure = QStringLiteral("Impossible de charger les messages.");
    }
    if (!self || !current(generation))
        co_return;
    // A silent refresh that fails keeps quiet while there is content on screen; with no
    // conversations and no messages, the error is the only thing that explains the empty page.
    const bool empty = conversations_.isEmpty() && messages_.isEmpty();
    if (!silent || empty)
        error_ = failure;
    isLoading_ = false;
    if (!silent || conversations_.isEmpty())
        Q_EMIT changed();
}

// Opens an existing conversation by its id, or first creates one when only the contact is known.
// Without either it does nothing beyond clearing the error.
QCoro::Task<void> ChatProvider::openConversation(QJsonObject conversation)
{
    if (disposed_)
        co_return;
    QPointer<ChatProvider> self(this);
    const quint64 generation = generation_;
    error_.reset();
    const QString id = textOf(conversation.value(QStringLiteral("conversation_id")));
    if (!id.isEmpty()) {
        // Moving the counter makes loads and sends of the previous conversation stale. Their flags
        // must be cleared here, because they will not do it themselves and loadMessages() would
        // refuse to start.
        ++selectionGeneration_;
        isLoadingMessages_ = false;
        isSending_ = false;
        messages_.clear();
        selected_ = conversation;
    } else {
        const QString contact = textOf(conversation.value(QStringLiteral("contact_user_id")));
        if (contact.isEmpty())
            co_return;
        // createConversation() moves the selection counter itself, so this branch does not.
        QCoro::Task<std::optional<QJsonObject>> creating = createConversation(contact, std::nullopt);
        const std::optional<QJsonObject> created = co_await std::move(creating);
        if (!self || !current(generation) || !created)
            co_return;
        // Another conversation may have been selected by the time this resumes; the created one
        // must not take its place.
        if (selectedId() != textOf(created->value(QStringLiteral("conversation_id"))))
            co_return;
        selected_ = *created;
    }
    // Read before the signal: a listener runs during the emit and may open another conversation or
    // reset the chat, and the test below then skips this load.
    const quint64 selection = selectionGeneration_;
    Q_EMIT changed();
    if (current(generation) && selection == selectionGeneration_ && selected_) {
        QCoro::Task<void> loading = loadMessages(selectedId(), false);
        co_await std::move(loading);
    }
}

QCoro::Task<void> ChatProvider::loadMessages(QString conversationId, bool silent)
{
    // A load already running for this selection makes a second one return at once. Changing the
    // selection clears the flag, so the next conversation is not held up by the former.
    if (disposed_ || conversationId.isEmpty() || isLoadingMessages_)
        co_return;
    QPointer<ChatProvider> self(this);
    // Holds both counters, so the answer is dropped after a reset as well as after a change of
    // conversation.
    const Stamp stamp{generation_, selectionGeneration_};
    isLoadingMessages_ = true;
    if (!silent) {
        error_.reset();
        Q_EMIT changed();
    }
    std::optional<QString> failure;
    try {
        OrderedJson query = OrderedJson::object();
        query.set(QStringLiteral("limit"), OrderedJson::integer(80));
        QCoro::Task<QJsonObject> loading =
            send(*client_, "GET", conversationPath(conversationId, QStringLiteral("messages")), query, std::nullopt,
                 scoped());
        const QJsonObject answer = co_await std::move(loading);
        if (!self || !selectionCurrent(stamp))
            co_return;
        messages_ = listOf(answer.value(QStringLiteral("messages")));
        unreadCount_ = countOf(answer.value(QStringLiteral("unread_count")));
        applyPolicy(answer);
        const QJsonValue shown = answer.value(QStringLiteral("conversation"));
        if (shown.isObject()) {
            const QJsonObject conversation = shown.toObject();
            // The service's copy replaces the one the conversation was opened with, and its row in
            // the list follows, so both show the same state.
            selected_ = conversation;
            upsert(conversation);
            // Only an unread conversation costs a second request. The messages are already stored,
            // but changed() waits until the marking is over, and isLoadingMessages_ stays set
            // until then.
            if (countOf(conversation.value(QStringLiteral("unread_count"))) > 0) {
                const QString id = textOf(conversation.value(QStringLiteral("conversation_id")));
                try {
                    QCoro::Task<QJsonObject> marking = send(*client_, "PUT", conversationPath(id, QStringLiteral("read")),
                                                            OrderedJson(), std::nullopt, scoped());
                    co_await std::move(marking);
                } catch (...) {
                    // Best effort: the conversation is shown as read anyway.
                }
                // The marking was another wait, so the selection is tested again before the counts
                // are changed.
                if (!self || !selectionCurrent(stamp))
                    co_return;
                markReadLocally(id);
            }
        }
        isLoadingMessages_ = false;
        Q_EMIT changed();
        co_return;
    } catch (const WalletException &error) {
        failure = error.message();
    } catch (...) {
        failure = QStringLiteral("Impossible de charger cette conversation.");
    }
    if (!self || !selectionCurrent(stamp))
        co_return;
    // As in refresh(), a silent failure is recorded only when there is nothing at all to show.
    if (!silent || (conversations_.isEmpty() && messages_.isEmpty()))
        error_ = failure;
    isLoadingMessages_ = false;
    if (!silent || messages_.isEmpty())
        Q_EMIT changed();
}

// Starts a conversation from a contact id or a scanned payload and selects it. An empty result
// means it failed, went stale or brought no conversation; only a failure sets the error.
QCoro::Task<std::optional<QJsonObject>> ChatProvider::createConversation(std::optional<QString> contactUserId,
                                                                         std::optional<QString> qrPayload)
{
    if (disposed_)
        co_return std::nullopt;
    QPointer<ChatProvider> self(this);
    const quint64 generation = generation_;
    // The counter moves first and the stamp takes the new value, so this creation is current while
    // earlier loads and sends become stale. If it was 4, the stamp holds 5, and a later selection
    // makes it 6.
    const Stamp stamp{generation, ++selectionGeneration_};
    // The old conversation leaves the screen before the request, so nothing can be sent to it
    // while the new one is being made.
    selected_.reset();
    messages_.clear();
    isLoadingMessages_ = false;
    isSending_ = false;
    error_.reset();
    Q_EMIT changed();
    OrderedJson body = OrderedJson::object();
    // Fields are trimmed, and a blank one is left out instead of being sent empty.
    if (contactUserId && !contactUserId->trimmed().isEmpty())
        body.set(QStringLiteral("contact_user_id"), OrderedJson(contactUserId->trimmed()));
    if (qrPayload && !qrPayload->trimmed().isEmpty())
        body.set(QStringLiteral("qr_payload"), OrderedJson(qrPayload->trimmed()));
    std::optional<QString> failure;
    try {
        std::optional<OrderedJson> sent = body;
        QCoro::Task<QJsonObject> creating = send(*client_, "POST", QStringLiteral("/v1/chat/conversations"),
                                                 OrderedJson(), sent, scoped());
        const QJsonObject answer = co_await std::move(creating);
        if (!self || !selectionCurrent(stamp))
            co_return std::nullopt;
        const QJsonValue made = answer.value(QStringLiteral("conversation"));
        if (!made.isObject())
            co_return std::nullopt;
        const QJsonObject conversation = made.toObject();
        upsert(conversation);
        selected_ = conversation;
        error_.reset();
        Q_EMIT changed();
        std::optional<QJsonObject> result;
        // A listener of the signal above may already have selected something else; the caller then
        // gets no conversation to open.
        if (selectionCurrent(stamp))
            result = conversation;
        co_return result;
    } catch (const WalletException &error) {
        failure = error.message();
    } catch (...) {
        failure = QStringLiteral("Impossible de creer la conversation.");
    }
    if (self && selectionCurrent(stamp)) {
        error_ = failure;
        Q_EMIT changed();
    }
    co_return std::nullopt;
}

// Sends text, an attachment or both to the selected conversation. True means the answer came while
// that conversation was still selected; false also covers a change of selection during the send,
// so it does not prove that the message was not delivered.
QCoro::Task<bool> ChatProvider::sendMessage(QString text, QByteArray attachmentBytes, QString attachmentFilename)
{
    if (disposed_)
        co_return false;
    QPointer<ChatProvider> self(this);
    const Stamp stamp{generation_, selectionGeneration_};
    const QString id = selectedId();
    const QString body = text.trimmed();
    // One send at a time, and text made only of blanks counts as empty unless a file goes with it.
    if (id.isEmpty() || isSending_ || (body.isEmpty() && attachmentBytes.isEmpty()))
        co_return false;
    isSending_ = true;
    error_.reset();
    Q_EMIT changed();
    RequestOptions options = scoped();
    std::optional<OrderedJson> json;
    // With a file, the text travels as a form field and the JSON body stays unset; without one,
    // the text is the JSON body. An attachment alone sends no text field at all.
    if (!attachmentBytes.isEmpty()) {
        MultipartForm form;
        if (!body.isEmpty()) {
            MultipartPart field;
            field.name = QStringLiteral("body");
            field.data = body.toUtf8();
            form.parts.append(field);
        }
        MultipartPart file;
        file.name = QStringLiteral("attachment");
        file.data = attachmentBytes;
        // A file without a name gets a neutral one, so the part still carries a file name.
        file.fileName = attachmentFilename.isEmpty() ? QStringLiteral("piece_jointe") : attachmentFilename;
        form.parts.append(file);
        options.multipart = form;
    } else {
        OrderedJson object = OrderedJson::object();
        object.set(QStringLiteral("body"), OrderedJson(body));
        json = object;
    }
    std::optional<QString> failure;
    try {
        QCoro::Task<QJsonObject> sending =
            send(*client_, "POST", conversationPath(id, QStringLiteral("messages")), OrderedJson(), json, options);
        const QJsonObject answer = co_await std::move(sending);
        if (!self || !selectionCurrent(stamp))
            co_return false;
        const QJsonValue message = answer.value(QStringLiteral("message"));
        // The service's own copy of the message is appended, not the typed text, so a message
        // appears only once it was accepted.
        if (message.isObject()) {
            QList<QJsonObject> next = messages_;
            next.append(message.toObject());
            messages_ = next;
        }
        const QJsonValue conversation = answer.value(QStringLiteral("conversation"));
        if (conversation.isObject()) {
            selected_ = conversation.toObject();
            upsert(conversation.toObject());
        }
        unreadCount_ = countOf(answer.value(QStringLiteral("unread_count")));
        isSending_ = false;
        Q_EMIT changed();
        co_return true;
    } catch (const WalletException &error) {
        failure = error.message();
    } catch (...) {
        failure = QStringLiteral("Envoi impossible.");
    }
    // After a change of selection the flag may already belong to a send in the new conversation,
    // so a stale failure leaves it and the error alone.
    if (self && selectionCurrent(stamp)) {
        error_ = failure;
        isSending_ = false;
        Q_EMIT changed();
    }
    co_return false;
}

QCoro::Task<void> ChatProvider::refreshCount()
{
    if (disposed_)
        co_return;
    QPointer<ChatProvider> self(this);
    const quint64 generation = generation_;
    // Counts may be asked for again before the first answer comes. If request 2 is sent while
    // request 1 is waiting, the answer to 1 is dropped, whichever arrives first.
    const quint64 sequence = ++countSequence_;
    try {
        QCoro::Task<QJsonObject> counting = send(*client_, "GET", QStringLiteral("/v1/chat/unread-count"),
                                                 OrderedJson(), std::nullopt, scoped());
        const QJsonObject answer = co_await std::move(counting);
        if (!self || !current(generation) || sequence != countSequence_)
            co_return;
        const qint64 count = countOf(answer.value(QStringLiteral("unread_count")));
        // Nothing is announced for an unchanged count, so regular polling does not redraw the
        // views.
        if (count != unreadCount_) {
            unreadCount_ = count;
            Q_EMIT changed();
        }
    } catch (...) {
        // A count that cannot be read changes nothing.
    }
}

// Names the user a request is meant for, read at the moment of the call, so a request prepared for
// one user is not sent for the next. Without a source or a signed-in user the options stay as
// given.
RequestOptions ChatProvider::scoped(RequestOptions options) const
{
    const QString actor = actor_ ? actor_() : QString();
    if (!actor.isEmpty())
        options.extras.expectedActorId = actor;
    return options;
}

void ChatProvider::reset()
{
    if (disposed_)
        return;
    // Moved before the state is cleared, so requests still waiting find themselves stale and
    // cannot bring the old user's data back.
    ++generation_;
    ++selectionGeneration_;
    clearState();
    Q_EMIT changed();
    // Comes after changed(), when listeners have already seen the empty state.
    Q_EMIT wasReset();
}

void ChatProvider::dispose()
{
    if (disposed_)
        return;
    // Final: every operation tests this flag first, and a later reset() does nothing.
    disposed_ = true;
    ++generation_;
    ++selectionGeneration_;
    clearState();
    // Cuts the listeners of changed() without a last signal, so views being torn down are not
    // called again.
    disconnect(this, &ChatProvider::changed, nullptr, nullptr);
}
