// Contact invitations and favourites. A user makes an invitation code (four
// characters, a hyphen, four characters, from letters and digits that do
// not read alike), valid 30 minutes and for one request; another user
// previews it (whose invitation it is), then sends a request on it; the
// owner finds the request among its contact requests and accepts or refuses
// it. Amani has asked Bintou on an invitation of Bintou's, so Bintou's list
// of requests holds one. A favourite is a mark one user keeps on one contact.

#include "sandbox_feature.h"
#include "sandbox_handlers.h"
#include "sandbox_store.h"

#include <QDateTime>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSqlQuery>

namespace {

using SandboxHandlers::refusal;

// Takes an invitation from its creation to the owner's decision, and keeps favourite marks apart
// from it. The whole state of an invitation is one row of contact_invites: createInvite writes it
// as open, redeemInvite turns it to pending with a requester, and decide ends it as accepted or
// refused. Preview and redeem both reach the row by its code through inviteOf, which checks form
// and expiry, while the owner's side works by row id. A refusal is thrown, so a handler that gets
// past its checks can write without testing again. The registration at the end ties tables, demo
// rows and routes together.
constexpr int inviteMinutes = 30;
// I, L, O, 0 and 1 are left out, which leaves 31 characters and about 853 billion codes of eight.
// The same set is written out again in the pattern of isCode(), so a change here must be made
// there too, or new codes would be refused as malformed.
const QString codeAlphabet = QStringLiteral("ABCDEFGHJKMNPQRSTUVWXYZ23456789");
// A fixed id, unlike the newId() of real invitations, lets INSERT OR IGNORE recognise the demo
// request when seeding runs again.
const QString amaniRequest = QStringLiteral("c0a10000-0001-4a00-8000-000000000001");

QString newCode()
{
    QString code;
    for (int i = 0; i < 8; ++i) {
        // The hyphen goes in before the fifth character, so the result has nine characters, shaped
        // like K7MT-4R9X.
        if (i == 4)
            code += u'-';
        // The system generator is used because the code is all a person needs to present to send a
        // request. bounded() excludes its upper limit, so the index stays within 0 to 30.
        code += codeAlphabet.at(QRandomGenerator::system()->bounded(codeAlphabet.size()));
    }
    return code;
}

bool isCode(const QString &code)
{
    // Built once and kept for later calls. The anchoring makes the whole text match, so a code
    // with a space around it or in small letters is refused: k7mt-4r9x does not pass.
    static const QRegularExpression pattern(QRegularExpression::anchoredPattern(
        QStringLiteral("[ABCDEFGHJKMNPQRSTUVWXYZ23456789]{4}-[ABCDEFGHJKMNPQRSTUVWXYZ23456789]{4}")));
    return pattern.match(code).hasMatch();
}

struct Invite {
    // The fields stand in the order of the SELECT in inviteOf(), which fills them by position;
    // reordering one side alone would mix them up without a compile error.
    QString id;
    QString ownerId;
    QString status; // open, pending, accepted, refused
    // Empty while the invitation is open, since the column is NULL until redeemInvite() fills it.
    QString requesterId;
    QString expiresAt;
};

// The invitation of `code`; 404 when there is none or it has expired while
// still open.
Invite inviteOf(SandboxContext &c, const QString &code)
{
    // A malformed code gets 400 before the table is read, which tells a typing error apart from a
    // well-formed code that nobody holds (404).
    if (!isCode(code))
        throw refusal(400, QStringLiteral("Code d’invitation invalide."), QStringLiteral("invite_code_invalid"));
    QSqlQuery q = c.store().exec(QStringLiteral("SELECT id, owner_id, status, requester_id, expires_at FROM contact_invites"
                                                " WHERE code = ?"),
                                 {code});
    if (!q.next())
        throw refusal(404, QStringLiteral("Code d’invitation introuvable."), QStringLiteral("invite_not_found"));
    Invite invite{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString(),
                  q.value(4).toString()};
    const QDateTime expires = QDateTime::fromString(invite.expiresAt, Qt::ISODateWithMs);
    // Only an open invitation can expire, with 410. Once a request has been sent the deadline no
    // longer counts, so the owner may answer it after the 30 minutes and its code can still be
    // previewed.
    if (invite.status == u"open" && expires.isValid() && expires < QDateTime::currentDateTimeUtc())
        throw refusal(410, QStringLiteral("Ce code d’invitation a expiré."), QStringLiteral("invite_expired"));
    return invite;
}

// POST /v1/contacts/invites
SandboxReply createInvite(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    QString code = newCode();
    // Each round tests the current code and draws another if it is taken. After five taken codes
    // the sixth goes to the INSERT untested, where the UNIQUE constraint on the column is the last
    // guard against a duplicate.
    for (int tries = 0; tries < 5; ++tries) {
        QSqlQuery taken = c.store().exec(QStringLiteral("SELECT 1 FROM contact_invites WHERE code = ?"), {code});
        if (!taken.next())
            break;
        code = newCode();
    }
    // The requester's columns start as NULL; requested_at and decided_at are not named and so are
    // NULL as well until their step comes.
    c.store().exec(QStringLiteral("INSERT INTO contact_invites (id, code, owner_id, status, requester_id, requester_note,"
                                  " expires_at, created_at) VALUES (?, ?, ?, 'open', NULL, NULL, ?, ?)"),
                   {SandboxHandlers::newId(), code, caller.user.id, SandboxHandlers::expiry(inviteMinutes),
                    SandboxStore::now()});
    return SandboxReply::ok({{QStringLiteral("code"), code},
                             {QStringLiteral("expires_at"), SandboxHandlers::expiry(inviteMinutes)}});
}

// POST /v1/contacts/invites/preview
SandboxReply previewInvite(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    // A missing code, or one that is not a string, reads as an empty text and ends in the 400 of
    // inviteOf(). Previewing writes nothing, so it does not use up the invitation.
    const Invite invite = inviteOf(c, c.body().value(QLatin1String("code")).toString());
    const std::optional<SandboxUser> owner = c.userById(invite.ownerId);
    return SandboxReply::ok({{QStringLiteral("invite"),
                              QJsonObject{{QStringLiteral("is_owner"), invite.ownerId == caller.user.id},
                                          {QStringLiteral("status"), invite.status == u"open" ? invite.status
                                                                                                 : QStringLiteral("pending")},
                                          {QStringLiteral("is_requester"), invite.requesterId == caller.user.id},
                                          {QStringLiteral("owner_name"), owner ? owner->name() : QString()}}}});
}

// POST /v1/contacts/invites/redeem
SandboxReply redeemInvite(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    const Invite invite = inviteOf(c, c.body().value(QLatin1String("code")).toString());
    // Tested before the status, so owners get invite_own for their own code even when it has
    // already been used.
    if (invite.ownerId == caller.user.id)
        throw refusal(409, QStringLiteral("Ce code est votre propre invitation."), QStringLiteral("invite_own"));
    if (invite.status != u"open")
        throw refusal(409, QStringLiteral("Cette invitation a déjà servi."), QStringLiteral("invite_used"));
    // The status is repeated in the WHERE so that a row which has left the open state keeps its
    // first requester.
    c.store().exec(QStringLiteral("UPDATE contact_invites SET status = 'pending', requester_id = ?, requested_at = ?"
                                  " WHERE id = ? AND status = 'open'"),
                   {caller.user.id, SandboxStore::now(), invite.id});
    c.notify(invite.ownerId, QStringLiteral("contact_request"), QStringLiteral("Nouvelle demande de contact"),
             QStringLiteral("%1 souhaite vous ajouter à ses contacts.").arg(caller.user.name()),
             QJsonObject{{QStringLiteral("invite_id"), invite.id}});
    return SandboxReply::ok({{QStringLiteral("status"), QStringLiteral("pending")}});
}

// GET /v1/contacts/requests: the requests waiting on the caller's invitations.
SandboxReply contactRequests(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    // Only pending rows are read, so a request leaves the list as soon as decide() has answered
    // it.
    QSqlQuery q = c.store().exec(QStringLiteral("SELECT id, requester_id, requester_note, requested_at FROM contact_invites"
                                                " WHERE owner_id = ? AND status = 'pending' ORDER BY requested_at DESC"),
                                 {caller.user.id});
    QJsonArray list;
    while (q.next()) {
        const std::optional<SandboxUser> requester = c.userById(q.value(1).toString());
        // A requester whose account no longer resolves is left out, as there would be no name or
        // address to show.
        if (!requester)
            continue;
        list.append(QJsonObject{{QStringLiteral("invite_id"), q.value(0).toString()},
                                {QStringLiteral("requester_id"), requester->id},
                                {QStringLiteral("first_name"), requester->firstName},
                                {QStringLiteral("last_name"), requester->lastName},
                                {QStringLiteral("email"), requester->email},
                                {QStringLiteral("phone"), requester->phone},
                                {QStringLiteral("requester_note"), q.value(2).toString()},
                                {QStringLiteral("requested_at"), q.value(3).toString()}});
    }
    return SandboxReply::ok({{QStringLiteral("requests"), list}});
}

// POST /v1/contacts/requests/{id}/accept and /reject
SandboxReply decide(SandboxContext &c, bool accept)
{
    const SandboxCaller caller = c.authenticate();
    const QString id = c.param(u"id");
    // Id, owner and state are tested in one query, so an unknown id, another user's invitation and
    // a request already decided all give the same 404. A second accept therefore changes nothing
    // and sends no second notice.
    QSqlQuery q = c.store().exec(QStringLiteral("SELECT requester_id FROM contact_invites WHERE id = ? AND owner_id = ?"
                                                " AND status = 'pending'"),
                                 {id, caller.user.id});
    if (!q.next())
        throw refusal(404, QStringLiteral("Demande de contact introuvable."), QStringLiteral("contact_request_not_found"));
    const QString requester = q.value(0).toString();
    c.store().exec(QStringLiteral("UPDATE contact_invites SET status = ?, decided_at = ? WHERE id = ?"),
                   {accept ? QStringLiteral("accepted") : QStringLiteral("refused"), SandboxStore::now(), id});
    // Only an acceptance is announced; a refusal is recorded without a notice to the requester.
    if (accept)
        c.notify(requester, QStringLiteral("contact_accepted"), QStringLiteral("Demande de contact acceptée"),
                 QStringLiteral("%1 a accepté votre demande de contact.").arg(caller.user.name()));
    return SandboxReply::ok({});
}

// PUT /v1/contacts/favorite
SandboxReply favorite(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    const QString contact = c.body().value(QLatin1String("contact_id")).toString().trimmed();
    const QJsonValue flag = c.body().value(QLatin1String("is_favorite"));
    // The flag must be a JSON boolean: 1, "true" or a missing field is refused, not read as a
    // removal.
    if (contact.isEmpty() || !flag.isBool())
        throw refusal(400, QStringLiteral("Contact ou marque invalide."), QStringLiteral("invalid_request"));
    // One's own id gets the same 404 as an unknown one, so nobody can be marked as their own
    // favourite.
    if (!c.userById(contact) || contact == caller.user.id)
        throw refusal(404, QStringLiteral("Contact introuvable."), QStringLiteral("contact_not_found"));
    // Both branches can be repeated. Marking twice meets the primary key and keeps the first
    // created_at; removing an absent mark deletes no row.
    if (flag.toBool())
        c.store().exec(QStringLiteral("INSERT OR IGNORE INTO contact_favorites (user_id, contact_id, created_at)"
                                      " VALUES (?, ?, ?)"),
                       {caller.user.id, contact, SandboxStore::now()});
    else
        c.store().exec(QStringLiteral("DELETE FROM contact_favorites WHERE user_id = ? AND contact_id = ?"),
                       {caller.user.id, contact});
    return SandboxReply::ok({{QStringLiteral("contact_id"), contact}, {QStringLiteral("is_favorite"), flag.toBool()}});
}

// The lambda is called on the spot, so the feature is built while the program's static objects are
// initialised.
const SandboxFeatureRegistration registration{[] {
    SandboxFeature feature;
    feature.name = QStringLiteral("contact_invites");
    feature.schema = {
        QStringLiteral("CREATE TABLE IF NOT EXISTS contact_invites (id TEXT PRIMARY KEY, code TEXT NOT NULL UNIQUE,"
                       " owner_id TEXT NOT NULL, status TEXT NOT NULL, requester_id TEXT, requester_note TEXT,"
                       " requested_at TEXT, decided_at TEXT, expires_at TEXT NOT NULL, created_at TEXT NOT NULL)"),
        QStringLiteral("CREATE TABLE IF NOT EXISTS contact_favorites (user_id TEXT NOT NULL, contact_id TEXT NOT NULL,"
                       " created_at TEXT NOT NULL, PRIMARY KEY (user_id, contact_id))"),
    };
    feature.seed = [](SandboxStore &store) {
        const SandboxDemoUser &amani = SandboxStore::demoUser(u"amani");
        const SandboxDemoUser &bintou = SandboxStore::demoUser(u"bintou");
        const QString at = SandboxStore::seedTime();
        // Sown as pending with a requester, so there is a request to decide at once. Its expiry
        // equals its creation time, which does no harm because inviteOf() tests the deadline of
        // open rows only. On a later run the existing row is ignored, so a decision already taken
        // stays.
        store.exec(QStringLiteral("INSERT OR IGNORE INTO contact_invites (id, code, owner_id, status, requester_id,"
                                  " requester_note, requested_at, expires_at, created_at) VALUES (?, 'K7MT-4R9X', ?,"
                                  " 'pending', ?, ?, ?, ?, ?)"),
                   {amaniRequest, bintou.id, amani.id, QStringLiteral("Bonjour Bintou, c’est Amani du marché."), at, at, at});
        store.exec(QStringLiteral("INSERT OR IGNORE INTO contact_favorites (user_id, contact_id, created_at) VALUES (?, ?, ?)"),
                   {amani.id, bintou.id, at});
    };
    feature.routes = {
        {"POST", "/v1/contacts/invites", createInvite},
        {"POST", "/v1/contacts/invites/preview", previewInvite},
        {"POST", "/v1/contacts/invites/redeem", redeemInvite},
        {"GET", "/v1/contacts/requests", contactRequests},
        {"POST", "/v1/contacts/requests/{id}/accept", [](SandboxContext &c) { return decide(c, true); }},
        {"POST", "/v1/contacts/requests/{id}/reject", [](SandboxContext &c) { return decide(c, false); }},
        {"PUT", "/v1/contacts/favorite", favorite},
    };
    return feature;
}()};

} // namespace
