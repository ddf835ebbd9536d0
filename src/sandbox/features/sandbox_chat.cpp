// The sandbox's private chat: conversations between two users, their
// messages (the latest 80, oldest first), marking read, sending a text, the
// total unread count, the attachment policy and the thumbnail of an image
// message. A message is a text (JSON {body}) or a form with the text under
// `body` and one file under `attachment` (10 Mo at most): a PNG or JPEG
// becomes an image message with a thumbnail within 512 by 512 pixels, any
// other file a document, for accounts whose policy allows documents. A
// message to a demo user lands in their notification inbox as a "message".
// Only the two members of a conversation reach it.

#include "sandbox_feature.h"
#include "sandbox_handlers.h"
#include "sandbox_multipart.h"
#include "sandbox_store.h"

#include <QBuffer>
#include <QDateTime>
#include <QImage>
#include <QImageReader>
#include <QJsonArray>
#include <QUuid>
#include <QSqlQuery>
#include <QVariant>

namespace {

// Stores two-person conversations in the sandbox database and answers the chat routes from it.
// Each handler authenticates the caller first; those that take a conversation or message id then
// go through conversationFor, which is both the membership check and the builder of the
// conversation's JSON. Unread totals are not kept anywhere: unreadFor counts them from the is_read
// flag of the message rows at each call. sendMessage decides the message type from the file's
// bytes, stores the file and its thumbnail in the row, and attachment serves them back. The
// registration at the end declares the tables, the demo conversation and the routes.
constexpr qint64 maxAttachmentBytes = 10 * 1024 * 1024;
constexpr int thumbnailSide = 512;

// A small image (48 by 32 pixels, violet bands) for the demo's image message.
const QByteArray demoPng = QByteArray::fromBase64(
    "iVBORw0KGgoAAAANSUhEUgAAADAAAAAgCAIAAADbtmxLAAAAoElEQVR42s3CAQYCAQBE0X+wJEmSJEmyKquyKqmsyioiIiIiIiIi"
    "IiKiK8yxusY8jyAlq7TSskqYkVW6WVklyskqg7ysMirIKpOirBKXZJV5WVZJKrLKqiqrrGuyyqYuq2wbssoukFX2TVnl0JZVjqGs"
    "curIKueerHKJZJVrX1a5DWWV+0hWeYxlledUVnnFssp7Jqt8FrLKN5FVfktZ/QNM+AWX+s72rAAAAABJRU5ErkJggg==");

// Builds the refusal without throwing it, so callers write "throw notFound()". It serves both an
// unknown id and a conversation the caller does not belong to, which therefore look the same from
// outside.
SandboxRefusal notFound()
{
    return SandboxHandlers::refusal(404, QStringLiteral("Conversation introuvable."), QStringLiteral("conversation_not_found"));
}

// Counts the unread messages addressed to the user: in one conversation when an id is given,
// across the user's conversations when it is left empty.
qint64 unreadFor(SandboxContext &c, const QString &userId, const QString &conversationId = QString())
{
    // The sender test matters because sendMessage stores new messages with is_read = 0: without
    // it, a user's own messages would count as unread for them until the contact opened them.
    QString sql = QStringLiteral("SELECT COUNT(*) FROM chat_messages m JOIN chat_conversations v ON v.id = m.conversation_id"
                                 " WHERE (v.user_a = ? OR v.user_b = ?) AND m.sender_id <> ? AND m.is_read = 0");
    QVariantList args{userId, userId, userId};
    // The extra condition comes last in the text and its value last in the list, since the
    // placeholders are bound by position.
    if (!conversationId.isEmpty()) {
        sql += QStringLiteral(" AND v.id = ?");
        args.append(conversationId);
    }
    QSqlQuery q = c.store().exec(sql, args);
    return q.next() ? q.value(0).toLongLong() : 0;
}

// The conversation as its member `userId` sees it, or none.
std::optional<QJsonObject> conversationFor(SandboxContext &c, const QString &id, const QString &userId)
{
    // An unknown id and a user who is not a member both give none. Handlers rely on this as their
    // access check, so a change here changes who can read, mark and send.
    QSqlQuery q = c.store().exec(QStringLiteral("SELECT user_a, user_b FROM chat_conversations WHERE id = ?"), {id});
    if (!q.next())
        return std::nullopt;
    const QString a = q.value(0).toString();
    const QString b = q.value(1).toString();
    if (a != userId && b != userId)
        return std::nullopt;
    // user_a is whoever opened the conversation, so the viewer can be on either side and the
    // contact is the other one.
    const QString contactId = a == userId ? b : a;
    const std::optional<SandboxUser> contact = c.userById(contactId);
    // The contact's id goes out under two keys. sendMessage reads contact_user_id back from this
    // object to know whom to notify.
    QJsonObject out{{QStringLiteral("conversation_id"), id},
                    {QStringLiteral("contact_user_id"), contactId},
                    {QStringLiteral("user_id"), contactId},
                    {QStringLiteral("unread_count"), unreadFor(c, userId, id)}};
    // A contact that can no longer be found does not hide the conversation; only the name and
    // phone are left out.
    if (contact) {
        out.insert(QStringLiteral("display_name"), contact->name());
        out.insert(QStringLiteral("phone"), contact->phone);
    }
    // Messages sharing a timestamp are separated by rowid, so the one inserted last wins. The
    // messages route sorts by the same pair, which keeps this preview equal to the last line of
    // the thread.
    QSqlQuery last = c.store().exec(QStringLiteral("SELECT body, message_type FROM chat_messages WHERE conversation_id = ?"
                                                   " ORDER BY created_at DESC, rowid DESC LIMIT 1"),
                                    {id});
    if (last.next()) {
        const QString type = last.value(1).toString();
        // An image or document shows a fixed label even when it has a caption: the demo image with
        // the body "Le reçu" would appear here as "Image". A conversation without messages has no
        // last_message key.
        out.insert(QStringLiteral("last_message"), type == u"image"      ? QStringLiteral("Image")
                                                   : type == u"document" ? QStringLiteral("Document")
                                                                         : last.value(0).toString());
    }
    return out;
}

// Only the product "basic", in any letter case, is held to images; any other value, an empty one
// included, may send documents.
bool canSendDocuments(const SandboxUser &user)
{
    return user.product.compare(QLatin1String("basic"), Qt::CaseInsensitive) != 0;
}

// Tells the client what sendMessage will enforce. Both use canSendDocuments, so the announced
// policy and the refusal cannot drift apart.
QJsonObject policyFor(const SandboxUser &user)
{
    return {{QStringLiteral("can_send_documents"), canSendDocuments(user)}};
}

// Recognizes an image by its leading bytes, not by the file name or the type the client declares.
// A PDF named photo.png starts with "%PDF", gives an empty result and is treated as a document.
QByteArray imageType(const QByteArray &bytes)
{
    if (bytes.startsWith(QByteArray("\x89PNG\r\n\x1a\n", 8)))
        return "image/png";
    if (bytes.startsWith(QByteArray("\xff\xd8\xff", 3)))
        return "image/jpeg";
    return {};
}

// A PNG of the image fitted within 512 by 512 pixels; empty when it does
// not decode. The size is read before anything is decoded.
QByteArray thumbnailOf(const QByteArray &bytes)
{
    // The buffer is not opened here: QImageReader opens a closed device for reading by itself.
    QBuffer buffer;
    buffer.setData(bytes);
    QImageReader reader(&buffer);
    const QSize size = reader.size();
    // A side of 12000 pixels passes and 12001 does not. The test must come before read(), because
    // a small compressed file can unfold into a very large bitmap.
    if (!size.isValid() || size.width() > 12000 || size.height() > 12000)
        return {};
    // Images are only ever shrunk, keeping their proportions: 4000 by 3000 becomes 512 by 384,
    // while 100 by 50 stays as it is. The scaled size has to be set before read() to take effect.
    if (size.width() > thumbnailSide || size.height() > thumbnailSide)
        reader.setScaledSize(size.scaled(thumbnailSide, thumbnailSide, Qt::KeepAspectRatio));
    // The header can be valid and the pixel data damaged or cut short, hence this second check
    // after the size.
    const QImage image = reader.read();
    if (image.isNull())
        return {};
    QByteArray out;
    QBuffer sink(&out);
    sink.open(QIODevice::WriteOnly);
    image.save(&sink, "PNG");
    return out;
}

// A file name safe to show: its last path piece, no control characters,
// 120 characters at most.
QString cleanFileName(const QByteArray &raw)
{
    QString name = QString::fromUtf8(raw);
    // lastIndexOf gives -1 when a separator is absent, so a bare name starts at 0 and is kept
    // whole. In "C:\photos\a.png" the last backslash is at 9 and the name starts at 10, giving
    // "a.png".
    name = name.mid(qMax(name.lastIndexOf(u'/'), name.lastIndexOf(u'\\')) + 1);
    name.removeIf([](QChar ch) { return ch.category() == QChar::Other_Control; });
    // Trimming comes after the control characters are removed, since that can leave spaces at the
    // ends.
    name = name.trimmed().left(120);
    // A name such as "photos/" has nothing after its last separator and falls back to the generic
    // one.
    return name.isEmpty() ? QStringLiteral("piece_jointe") : name;
}

// Reads the row the query currently stands on, by position. The query must select messageColumns
// in that order, and next() must have succeeded before the call.
QJsonObject messageJson(SandboxContext &c, QSqlQuery &q)
{
    const QString sender = q.value(1).toString();
    const std::optional<SandboxUser> who = c.userById(sender);
    QJsonObject out{{QStringLiteral("message_id"), q.value(0).toString()},
                    {QStringLiteral("sender_user_id"), sender},
                    {QStringLiteral("sender_name"), who ? who->name() : QStringLiteral("Zorvane")},
                    {QStringLiteral("message_type"), q.value(2).toString()},
                    {QStringLiteral("body"), q.value(3).toString()},
                    {QStringLiteral("created_at"), q.value(4).toString()}};
    // The key is present only for messages that carry a file name, so a client can test for it.
    if (!q.value(5).toString().isEmpty())
        out.insert(QStringLiteral("attachment_name"), q.value(5).toString());
    return out;
}

// The order is a contract with messageJson, which reads these as values 0 to 5. A new column
// belongs at the end, with its reading added there.
const QString messageColumns = QStringLiteral("id, sender_id, message_type, body, created_at, attachment_name");

// GET /v1/chat/conversations
SandboxReply conversations(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    // Most recently active conversations come first. One without messages has a NULL maximum,
    // which SQLite sorts below any value, so with DESC these end up last, newest created first.
    QSqlQuery q = c.store().exec(QStringLiteral("SELECT v.id FROM chat_conversations v WHERE v.user_a = ? OR v.user_b = ?"
                                                " ORDER BY (SELECT MAX(created_at) FROM chat_messages m WHERE m.conversation_id = v.id)"
                                                " DESC, v.created_at DESC"),
                                 {caller.user.id, caller.user.id});
    // The ids are collected before anything else is asked of the store, so this query is read to
    // its end before conversationFor runs its own for each id.
    QStringList ids;
    while (q.next())
        ids.append(q.value(0).toString());
    QJsonArray list;
    for (const QString &id : ids) {
        if (const std::optional<QJsonObject> one = conversationFor(c, id, caller.user.id))
            list.append(*one);
    }
    // This unread_count is the total over the conversations; each entry of the list carries its
    // own.
    return SandboxReply::ok({{QStringLiteral("conversations"), list},
                             {QStringLiteral("unread_count"), unreadFor(c, caller.user.id)},
                             {QStringLiteral("attachment_policy"), policyFor(caller.user)}});
}

// POST /v1/chat/conversations
SandboxReply createConversation(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    // The id takes precedence over the QR payload, which is looked at only when the id is blank.
    // An id that matches nobody is answered with 404 and does not fall back to the QR. A value
    // that is not a JSON string reads as blank.
    const QString contactText = c.body().value(QLatin1String("contact_user_id")).toString().trimmed();
    const QString qrText = c.body().value(QLatin1String("qr_payload")).toString().trimmed();
    std::optional<SandboxUser> contact;
    if (!contactText.isEmpty())
        contact = c.userById(contactText);
    else if (!qrText.isEmpty())
        contact = c.findRecipient(qrText);
    else
        throw SandboxHandlers::refusal(400, QStringLiteral("Contact requis."), QStringLiteral("contact_required"));
    if (!contact)
        throw SandboxHandlers::refusal(404, QStringLiteral("Utilisateur introuvable."), QStringLiteral("user_not_found"));
    // Compared after the lookup, so scanning one's own QR code is caught as well as sending one's
    // own id. conversationFor counts on the two members being different to pick the contact.
    if (contact->id == caller.user.id)
        throw SandboxHandlers::refusal(400, QStringLiteral("Vous ne pouvez pas discuter avec vous-même."),
                                       QStringLiteral("chat_self"));
    // Both orders are searched because the columns record who opened the conversation. If A opened
    // it with B, a later request from B naming A must find that same row. The table itself has no
    // constraint on the pair, so this lookup is what keeps one conversation for two users.
    QSqlQuery found = c.store().exec(QStringLiteral("SELECT id FROM chat_conversations WHERE (user_a = ? AND user_b = ?)"
                                                    " OR (user_a = ? AND user_b = ?)"),
                                     {caller.user.id, contact->id, contact->id, caller.user.id});
    QString id;
    if (found.next()) {
        id = found.value(0).toString();
    } else {
        id = SandboxHandlers::newId();
        c.store().exec(QStringLiteral("INSERT INTO chat_conversations (id, user_a, user_b, created_at) VALUES (?, ?, ?, ?)"),
                       {id, caller.user.id, contact->id, SandboxStore::now()});
    }
    // The dereference holds because the row was just found or inserted with the caller as one of
    // its members.
    return SandboxReply::ok({{QStringLiteral("conversation"), *conversationFor(c, id, caller.user.id)}});
}

// GET /v1/chat/conversations/{id}/messages?limit=80
SandboxReply messages(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    const QString id = c.param(u"id");
    // Membership is settled before any message is read. Listing does not mark anything as read;
    // that is left to the PUT route.
    const std::optional<QJsonObject> conversation = conversationFor(c, id, caller.user.id);
    if (!conversation)
        throw notFound();
    bool ok = false;
    int limit = c.query(QStringLiteral("limit")).toInt(&ok);
    // An out-of-range limit is replaced by 80, not clamped: 200 is accepted, while 201, 0, -5, a
    // word or no parameter at all give 80.
    if (!ok || limit <= 0 || limit > 200)
        limit = 80;
    // The inner query takes the newest rows and the outer one turns them back into reading order:
    // with 100 messages and a limit of 80, messages 21 to 100 come out, 21 first. The rowid is
    // carried out as r because the outer query needs it to separate equal timestamps.
    QSqlQuery q = c.store().exec(QStringLiteral("SELECT ") + messageColumns
                                     + QStringLiteral(" FROM (SELECT rowid AS r, * FROM chat_messages WHERE conversation_id = ?"
                                                      " ORDER BY created_at DESC, rowid DESC LIMIT ?) ORDER BY created_at, r"),
                                 {id, limit});
    QJsonArray list;
    while (q.next())
        list.append(messageJson(c, q));
    return SandboxReply::ok({{QStringLiteral("messages"), list},
                             {QStringLiteral("conversation"), *conversation},
                             {QStringLiteral("unread_count"), unreadFor(c, caller.user.id)},
                             {QStringLiteral("attachment_policy"), policyFor(caller.user)}});
}

// PUT /v1/chat/conversations/{id}/read
SandboxReply markRead(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    const QString id = c.param(u"id");
    if (!conversationFor(c, id, caller.user.id))
        throw notFound();
    // Only the contact's messages are marked. The flag on the caller's own messages tells whether
    // the contact has read them, so it must not change here. Repeating the request changes nothing
    // more.
    c.store().exec(QStringLiteral("UPDATE chat_messages SET is_read = 1 WHERE conversation_id = ? AND sender_id <> ?"),
                   {id, caller.user.id});
    return SandboxReply::ok({{QStringLiteral("unread_count"), unreadFor(c, caller.user.id)}});
}

// POST /v1/chat/conversations/{id}/messages
SandboxReply sendMessage(SandboxContext &c)
{
    // The checks run from cheap to costly, and nothing is written until they have passed, so a
    // refused message leaves no row and no notification.
    const SandboxCaller caller = c.authenticate();
    const QString id = c.param(u"id");
    const std::optional<QJsonObject> conversation = conversationFor(c, id, caller.user.id);
    if (!conversation)
        throw notFound();
    const SandboxForm *form = c.form();
    const QJsonValue bodyValue = c.body().value(QLatin1String("body"));
    // With a form the text comes from its part, otherwise from the JSON. A JSON body that is not a
    // string, such as 42, counts as empty.
    const QString body = form ? form->text("body").trimmed() : bodyValue.isString() ? bodyValue.toString().trimmed() : QString();
    const SandboxFormPart *file = form ? form->part("attachment") : nullptr;
    // A form is only for sending a file: one with text alone, or with an empty file, is refused.
    // After this point a form implies a non-empty file.
    if (form && (!file || file->data.isEmpty()))
        throw SandboxHandlers::refusal(400, QStringLiteral("Pièce jointe manquante."), QStringLiteral("attachment_missing"));
    // Can only concern the JSON case, since a file may go without a caption.
    if (body.isEmpty() && !file)
        throw SandboxHandlers::refusal(400, QStringLiteral("Le message est vide."), QStringLiteral("message_empty"));
    // Measured after trimming, in UTF-16 units: 4000 passes, and a character outside the basic
    // plane, such as most emoji, counts for two.
    if (body.size() > 4000)
        throw SandboxHandlers::refusal(400, QStringLiteral("Le message est trop long."), QStringLiteral("message_too_long"));
    QString type = QStringLiteral("text");
    QString name;
    QByteArray contentType;
    QByteArray thumbnail;
    if (file) {
        // The route accepts a request slightly larger than a file may be, so the file's own size
        // is checked here; exactly 10,485,760 bytes passes.
        if (file->data.size() > maxAttachmentBytes)
            throw SandboxHandlers::refusal(413, QStringLiteral("Fichier trop volumineux (10 Mo maximum)."),
                                           QStringLiteral("attachment_too_large"));
        name = cleanFileName(file->fileName);
        contentType = imageType(file->data);
        if (!contentType.isEmpty()) {
            thumbnail = thumbnailOf(file->data);
            // A file that starts like an image but does not decode is refused outright; it does
            // not fall through to the document branch, even for accounts that may send documents.
            if (thumbnail.isEmpty())
                throw SandboxHandlers::refusal(400, QStringLiteral("Image illisible."), QStringLiteral("attachment_invalid"));
            type = QStringLiteral("image");
        } else {
            if (!canSendDocuments(caller.user))
                throw SandboxHandlers::refusal(403, QStringLiteral("Seules les images peuvent être envoyées avec ce compte."),
                                               QStringLiteral("attachment_not_allowed"));
            // Documents are stored under one generic type; what the client declared is not used.
            contentType = "application/octet-stream";
            type = QStringLiteral("document");
        }
    }
    const QString messageId = SandboxHandlers::newId();
    // The file and its type are bound as typed nulls for a text, and the thumbnail for a text or a
    // document. attachment relies on the empty thumbnail to fall back on the file itself.
    c.store().exec(QStringLiteral("INSERT INTO chat_messages (id, conversation_id, sender_id, message_type, body, created_at,"
                                  " attachment_name, attachment_type, attachment, thumbnail, is_read)"
                                  " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0)"),
                   {messageId, id, caller.user.id, type, body, SandboxStore::now(), name,
                    file ? QVariant(contentType) : QVariant(QMetaType(QMetaType::QByteArray)),
                    file ? QVariant(file->data) : QVariant(QMetaType(QMetaType::QByteArray)),
                    thumbnail.isEmpty() ? QVariant(QMetaType(QMetaType::QByteArray)) : QVariant(thumbnail)});
    // The preview is the start of the text, else "Image", else the document's file name. An empty
    // body implies a file here, so a name has been set.
    const QString preview = !body.isEmpty() ? body.left(120) : type == u"image" ? QStringLiteral("Image") : name;
    const QString contactId = conversation->value(QLatin1String("contact_user_id")).toString();
    c.notify(contactId, QStringLiteral("chat_message"), QStringLiteral("Nouveau message"),
             caller.user.name() + QStringLiteral(" : ") + preview);
    // The row is read back so the reply has the same form as an entry of the messages route.
    // next() is needed to stand on the row before messageJson reads it.
    QSqlQuery q = c.store().exec(QStringLiteral("SELECT ") + messageColumns + QStringLiteral(" FROM chat_messages WHERE id = ?"),
                                 {messageId});
    q.next();
    // The conversation is built again because the object from the start of the handler predates
    // the insert and would show the previous last_message.
    return SandboxReply::ok({{QStringLiteral("message"), messageJson(c, q)},
                             {QStringLiteral("conversation"), *conversationFor(c, id, caller.user.id)},
                             {QStringLiteral("unread_count"), unreadFor(c, caller.user.id)}});
}

// GET /v1/chat/unread-count
SandboxReply unreadCount(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    return SandboxReply::ok({{QStringLiteral("unread_count"), unreadFor(c, caller.user.id)}});
}

// GET /v1/chat/messages/{id}/attachment?variant=thumbnail
SandboxReply attachment(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    // The type filter makes the id of a text message behave like an unknown one.
    QSqlQuery q = c.store().exec(QStringLiteral("SELECT conversation_id, attachment_type, attachment, thumbnail FROM chat_messages"
                                                " WHERE id = ? AND message_type IN ('image', 'document')"),
                                 {c.param(u"id")});
    // The order of the two tests matters: the conversation id can be read only once next() has
    // found a row. A user outside the conversation gets the same 404 as for a missing message.
    if (!q.next() || !conversationFor(c, q.value(0).toString(), caller.user.id))
        throw SandboxHandlers::refusal(404, QStringLiteral("Pièce jointe introuvable."), QStringLiteral("attachment_not_found"));
    // The thumbnail of an image; the seeded images are small enough to be their own.
    const QByteArray thumbnail = q.value(3).toByteArray();
    // Only the exact word selects the thumbnail; any other variant gives the full file. A document
    // has no thumbnail, so it is returned whole in both cases.
    const bool wantsThumbnail = c.query(QStringLiteral("variant")) == u"thumbnail";
    return SandboxReply::document(q.value(1).toByteArray(),
                                  wantsThumbnail && !thumbnail.isEmpty() ? thumbnail : q.value(2).toByteArray());
}

// Fills one conversation seen from both sides: the two unread lines come from b, so a starts with
// an unread count of 2 and b with 0.
void seedConversation(SandboxStore &store, const SandboxDemoUser &a, const SandboxDemoUser &b)
{
    const QString id = SandboxHandlers::newId();
    const QString day = SandboxStore::seedTime();
    store.exec(QStringLiteral("INSERT INTO chat_conversations (id, user_a, user_b, created_at) VALUES (?, ?, ?, ?)"),
               {id, a.id, b.id, day});
    struct Line {
        const SandboxDemoUser *sender;
        QString type;
        QString body;
        QString name;
        bool read;
    };
    const QList<Line> lines{
        {&b, QStringLiteral("text"), QStringLiteral("Bonjour ! Tu as bien reçu mon transfert ?"), QString(), true},
        {&a, QStringLiteral("text"), QStringLiteral("Oui, merci beaucoup."), QString(), true},
        {&b, QStringLiteral("image"), QStringLiteral("Le reçu"), QStringLiteral("recu.png"), false},
        {&b, QStringLiteral("text"), QStringLiteral("On se voit demain au marché ?"), QString(), false},
    };
    int second = 0;
    for (const Line &line : lines) {
        // Each line is one minute after the previous, starting an hour after the conversation, so
        // sorting by date keeps the written order. If the date did not parse, the lines would
        // share one timestamp and rowid would still keep them in order.
        const QString at = QDateTime::fromString(day, Qt::ISODate).addSecs(3600 + 60 * second++).toString(Qt::ISODate);
        store.exec(QStringLiteral("INSERT INTO chat_messages (id, conversation_id, sender_id, message_type, body, created_at,"
                                  " attachment_name, attachment_type, attachment, is_read) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                   {QUuid::createUuid().toString(QUuid::WithoutBraces), id, line.sender->id, line.type, line.body,
                    at.isEmpty() ? day : at, line.name, line.type == u"image" ? QByteArray("image/png") : QByteArray(),
                    line.type == u"image" ? demoPng : QByteArray(), line.read ? 1 : 0});
    }
}

// The lambda is called on the spot while the program's static objects are being set up. The
// constants it depends on are defined above it in the same unit, so they are ready by then.
const SandboxFeatureRegistration registration{[] {
    SandboxFeature feature;
    feature.name = QStringLiteral("chat");
    feature.schema = {
        QStringLiteral("CREATE TABLE IF NOT EXISTS chat_conversations (id TEXT PRIMARY KEY, user_a TEXT NOT NULL,"
                       " user_b TEXT NOT NULL, created_at TEXT NOT NULL)"),
        QStringLiteral("CREATE TABLE IF NOT EXISTS chat_messages (id TEXT PRIMARY KEY, conversation_id TEXT NOT NULL,"
                       " sender_id TEXT NOT NULL, message_type TEXT NOT NULL, body TEXT NOT NULL, created_at TEXT NOT NULL,"
                       " attachment_name TEXT NOT NULL DEFAULT '', attachment_type BLOB, attachment BLOB,"
                       " is_read INTEGER NOT NULL DEFAULT 0)"),
        QStringLiteral("CREATE INDEX IF NOT EXISTS chat_messages_by_conversation ON chat_messages (conversation_id, created_at)"),
    };
    // The thumbnail column is absent from the CREATE TABLE above, yet sendMessage and attachment
    // name it in their SQL, so both depend on this entry.
    feature.addedColumns = {{"chat_messages", "thumbnail", "BLOB"}};
    feature.seed = [](SandboxStore &store) {
        seedConversation(store, SandboxStore::demoUser(u"amani"), SandboxStore::demoUser(u"bintou"));
    };
    // Sending a message has its own size allowance: the file limit plus 64 KiB, 10,551,296 bytes,
    // which leaves room for the text and the form's separators around a file of the largest size.
    feature.routes = {
        {"GET", "/v1/chat/conversations", conversations},
        {"POST", "/v1/chat/conversations", createConversation},
        {"GET", "/v1/chat/conversations/{id}/messages", messages},
        {"POST", "/v1/chat/conversations/{id}/messages", sendMessage, maxAttachmentBytes + 64 * 1024},
        {"PUT", "/v1/chat/conversations/{id}/read", markRead},
        {"GET", "/v1/chat/unread-count", unreadCount},
        {"GET", "/v1/chat/messages/{id}/attachment", attachment},
    };
    return feature;
}()};

} // namespace
