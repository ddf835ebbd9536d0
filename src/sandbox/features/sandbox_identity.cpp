// Identity: the state of each demo user's identity dossier (level, review
// stage, document type), the identity documents it holds, the temporary
// professional badges with their check by root or a superadmin, and the
// queue of accounts the professional agents review. The dossier fields are
// added to every profile the service gives. The documents' signed links
// stand on the sandbox's own loopback address, which the program never
// trusts for documents: it shows its fallback for them.

#include "sandbox_feature.h"
#include "sandbox_root_approvals.h"
#include "sandbox_root_users.h"
#include "sandbox_handlers.h"
#include "sandbox_store.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QMessageAuthenticationCode>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSqlQuery>

namespace {

// Adds identity facts to user profiles, issues and resolves short-lived staff badges, and carries
// a founder's request to become a client through to approval. The registration at the end hands
// over the schema, seed, profile hook and routes; handlers keep no state between calls and meet
// only in the store's tables. A badge row written by issueBadge is found again by resolveBadge
// through its token. A founder request moves from pending_root_proposal (founderSubmit) to
// pending_root_approval (rootUserRole) to approved (applyFounderRole), linked in the last step by
// its approval id.
const QStringList badgeRoles{QStringLiteral("root"),        QStringLiteral("superadmin"), QStringLiteral("admin"),
                             QStringLiteral("bank_admin"),  QStringLiteral("bank_staff"), QStringLiteral("agency_admin"),
                             QStringLiteral("agency")};

// A badge lives two minutes.
constexpr int badgeSeconds = 120;
// A document link lives five minutes.
constexpr int linkSeconds = 300;

// resolveBadge reads this text back with the same Qt::ISODateWithMs format, so writer and reader
// must change together. The conversion to UTC keeps the stored text independent of the machine's
// time zone.
QString isoUtc(const QDateTime &time)
{
    return time.toUTC().toString(Qt::ISODateWithMs);
}

// 75 random bytes: exactly 100 characters of the URL-safe alphabet.
QString newBadgeToken()
{
    // Base64 turns every 3 bytes into 4 characters, so 75 bytes give 75 / 3 * 4 = 100 with no
    // padding. The pattern in resolveBadge demands exactly 100 characters, so a new size here
    // needs a new count there. The buffer starts uninitialized because the next line fills all of
    // it.
    QByteArray bytes(75, Qt::Uninitialized);
    QRandomGenerator::system()->generate(bytes.begin(), bytes.end());
    return QString::fromLatin1(bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

// Builds a relative link that carries its own expiry and signature. Nothing is stored, so each
// profile read yields a new link with a later expiry.
QString documentLink(const QString &userId, const QString &file)
{
    // Whole seconds since the epoch: a link made at second 1000 carries expires=1300.
    const qint64 expires = QDateTime::currentSecsSinceEpoch() + linkSeconds;
    const QString path = QStringLiteral("/v1/files/identity/") + userId + u'/' + file;
    // The signed text is the path, a bar and the expiry, without the query string. A checker has
    // to rebuild exactly that text; changing either the path or the expiry in the link changes the
    // expected signature.
    const QByteArray signature = QMessageAuthenticationCode::hash(
        (path + u'|' + QString::number(expires)).toUtf8(), QByteArrayLiteral("sandbox-identity-documents"),
        QCryptographicHash::Sha256).toHex();
    return path + QStringLiteral("?expires=") + QString::number(expires) + QStringLiteral("&signature=")
        + QString::fromLatin1(signature);
}

// Reading a profile also writes: a dossier pending for thirty seconds becomes verified here, with
// no timer involved. The new level never falls below the old one: level 1 with 3 requested becomes
// 3, level 3 with 2 requested stays 3, and level 1 with nothing requested becomes 2. The age test
// compares time texts, so updated_at must be written in the same format as the bound limit.
void addProfileFields(SandboxStore &store, const SandboxUser &user, QJsonObject &profile)
{
    const QVariant personal =
        store.scalar(QStringLiteral("SELECT personal_account_id FROM founders WHERE user_id = ?"), {user.id});
    // Users without a founders row get no field at all, rather than an empty one.
    if (personal.isValid() && !personal.isNull())
        profile.insert(QStringLiteral("founder_personal_account_id"), personal.toString());
    // A dossier sent for review is verified thirty seconds later.
    store.exec(QStringLiteral("UPDATE identity_dossiers SET kyc_status = 'verified',"
                              " kyc_level = MAX(kyc_level, COALESCE(requested_level, 2)), updated_at = ?"
                              " WHERE user_id = ? AND kyc_status = 'pending' AND updated_at <= ?"),
               {SandboxStore::now(), user.id, SandboxStore::isoTime(QDateTime::currentDateTimeUtc().addSecs(-30))});
    // Read after the update above, so the very profile read that promotes a dossier already
    // reports it as verified with its new level.
    QSqlQuery dossier = store.exec(
        QStringLiteral("SELECT kyc_level, kyc_status, document_type, user_number FROM identity_dossiers WHERE user_id = ?"),
        {user.id});
    // Without a dossier the profile gets neither the level and status fields nor any document
    // fields, even if document rows exist.
    if (!dossier.next())
        return;
    const int level = dossier.value(0).toInt();
    profile.insert(QStringLiteral("kyc_level"), level);
    profile.insert(QStringLiteral("kyc_status"), dossier.value(1).toString());
    profile.insert(QStringLiteral("is_verified"), dossier.value(1).toString() == u"verified");
    profile.insert(QStringLiteral("user_number"), dossier.value(3).toLongLong());
    if (!dossier.value(2).isNull())
        profile.insert(QStringLiteral("identity_document_type"), dossier.value(2).toString());
    // Both conditions must hold: a verified admin gets false, and so does a root whose dossier is
    // not yet verified.
    profile.insert(QStringLiteral("kyc_root_approved"), user.userType == u"root" && dossier.value(1).toString() == u"verified");

    QSqlQuery documents =
        store.exec(QStringLiteral("SELECT kind, file_name FROM identity_documents WHERE user_id = ? ORDER BY kind"), {user.id});
    QJsonObject urls;
    while (documents.next()) {
        const QString kind = documents.value(0).toString();
        const QString file = documents.value(1).toString();
        // The stored kind serves directly as the name of the profile field, for instance
        // passport_scan_path. The kind values in the table are therefore part of the reply format.
        // The same kind also keys the signed link, so a client can pair the two.
        profile.insert(kind, QStringLiteral("/uploads/identity/") + user.id + u'/' + file);
        urls.insert(kind, documentLink(user.id, file));
    }
    // A user without documents gets no identity_document_urls key instead of an empty object.
    if (!urls.isEmpty())
        profile.insert(QStringLiteral("identity_document_urls"), urls);
}

// GET /v1/professional-badge
SandboxReply issueBadge(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    if (!badgeRoles.contains(caller.user.userType))
        return SandboxReply::refusal(403, QStringLiteral("Votre identité ne dispose pas de cet accès aux badges."),
                                     QStringLiteral("professional_badge_forbidden"));
    const QString token = newBadgeToken();
    const QDateTime expires = QDateTime::currentDateTimeUtc().addSecs(badgeSeconds);
    // Each call adds a new row and leaves earlier ones alone, so several badges of one user can be
    // valid at once, each until its own expiry.
    c.store().exec(QStringLiteral("INSERT INTO professional_badges (token, user_id, expires_at) VALUES (?, ?, ?)"),
                   {token, caller.user.id, isoUtc(expires)});
    return SandboxReply::ok({{QStringLiteral("qr_string"), QStringLiteral("ZORVANE:STAFF:V1:") + token},
                             {QStringLiteral("expires_at"), isoUtc(expires)}});
}

// POST /v1/professional-badge/resolve
SandboxReply resolveBadge(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    if (caller.user.userType != u"root" && caller.user.userType != u"superadmin")
        return SandboxReply::refusal(403, QStringLiteral("Votre identité ne dispose pas de cet accès aux badges."),
                                     QStringLiteral("professional_badge_forbidden"));
    // Anchoring makes the whole string match: the prefix, then exactly 100 URL-safe characters,
    // with nothing before or after. The captured group is the bare token as stored, without the
    // prefix. Being static, the pattern is built once and reused by later calls.
    static const QRegularExpression form(
        QRegularExpression::anchoredPattern(QStringLiteral("ZORVANE:STAFF:V1:([A-Za-z0-9_-]{100})")));
    const QRegularExpressionMatch match = form.match(c.body().value(QLatin1String("qr_string")).toString());
    // One reply serves a malformed string, an unknown token, an expired badge and a missing
    // holder, so the caller cannot tell these cases apart.
    const SandboxReply gone = SandboxReply::refusal(410, QStringLiteral("Badge invalide ou expiré."),
                                                    QStringLiteral("professional_badge_invalid"));
    if (!match.hasMatch())
        return gone;
    QSqlQuery badge = c.store().exec(QStringLiteral("SELECT user_id, expires_at FROM professional_badges WHERE token = ?"),
                                     {match.captured(1)});
    // The expiry instant itself already counts as expired: a badge issued at 12:00:00.000 is last
    // accepted at 12:01:59.999. Resolving does not use the badge up; it can be read again until
    // then.
    if (!badge.next() || QDateTime::fromString(badge.value(1).toString(), Qt::ISODateWithMs) <= QDateTime::currentDateTimeUtc())
        return gone;
    // The badge row holds only the user's id, so the role in the answer comes from this lookup at
    // resolve time, not from the moment of issue.
    const std::optional<SandboxUser> holder = c.userById(badge.value(0).toString());
    if (!holder)
        return gone;
    // A holder without a dossier still resolves; the empty value turns into user number 0.
    const QVariant number =
        c.store().scalar(QStringLiteral("SELECT user_number FROM identity_dossiers WHERE user_id = ?"), {holder->id});
    QSqlQuery rows = c.store().exec(
        QStringLiteral("SELECT label, role, scope, status FROM staff_assignments WHERE user_id = ? ORDER BY position"),
        {holder->id});
    // Stays an empty array for a holder without assignments, such as the seeded root, so the key
    // is present in every successful answer.
    QJsonArray assignments;
    while (rows.next())
        assignments.append(QJsonObject{{QStringLiteral("label"), rows.value(0).toString()},
                                       {QStringLiteral("role"), rows.value(1).toString()},
                                       {QStringLiteral("scope"), rows.value(2).toString()},
                                       {QStringLiteral("status"), rows.value(3).toString()}});
    return SandboxReply::ok({{QStringLiteral("user_number"), number.toLongLong()},
                             {QStringLiteral("role"), holder->userType},
                             {QStringLiteral("status"), QStringLiteral("active")},
                             {QStringLiteral("assignments"), assignments}});
}

// The founder: a superadmin who keeps a personal account and may ask to
// become a client, proposed by one root and approved by a second.
const QString founderId = QStringLiteral("5a1c0d2e-0009-4a00-8000-000000000009");

SandboxReply refusedFounder()
{
    return SandboxReply::refusal(403, QStringLiteral("Cette demande est réservée au fondateur."),
                                 QStringLiteral("founder_only"));
}

// Both the user type and the founders row are needed. Once applyFounderRole has made the user an
// individual, this turns false although the founders row remains, and both founder routes then
// refuse him.
bool isFounder(SandboxContext &c, const SandboxCaller &caller)
{
    return caller.user.userType == u"superadmin"
        && c.store().scalar(QStringLiteral("SELECT COUNT(*) FROM founders WHERE user_id = ?"), {caller.user.id}).toInt() == 1;
}

// Picks the newest request; rowid settles the order of two requests with the same creation time.
// With no request it gives JSON null, which founderAnswer passes on as the request field.
QJsonValue founderRequest(SandboxStore &store, const QString &userId)
{
    QSqlQuery row = store.exec(QStringLiteral("SELECT id, status, reason, created_at FROM founder_requests"
                                              " WHERE user_id = ? ORDER BY created_at DESC, rowid DESC LIMIT 1"),
                               {userId});
    if (!row.next())
        return QJsonValue::Null;
    return QJsonObject{{QStringLiteral("request_id"), row.value(0).toString()},
                       {QStringLiteral("status"), row.value(1).toString()},
                       {QStringLiteral("reason"), row.value(2).toString()},
                       {QStringLiteral("created_at"), row.value(3).toString()}};
}

SandboxReply founderAnswer(SandboxStore &store, const QString &userId)
{
    const QJsonValue request = founderRequest(store, userId);
    // Any status but rejected counts as open, approved included. A user is therefore eligible when
    // he has no request yet or when his latest one was rejected.
    const bool open = request.isObject() && request.toObject().value(QStringLiteral("status")).toString() != u"rejected";
    return SandboxReply::ok({{QStringLiteral("eligible"), !open}, {QStringLiteral("request"), request}});
}

// GET /v1/founder/personal-role-request
SandboxReply founderStatus(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    if (!isFounder(c, caller))
        return refusedFounder();
    return founderAnswer(c.store(), caller.user.id);
}

// POST /v1/founder/personal-role-request: one request per key; a second
// key while one is open answers the open one.
SandboxReply founderSubmit(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    if (!isFounder(c, caller))
        return refusedFounder();
    const QString key = c.body().value(QLatin1String("idempotency_key")).toString();
    // A missing key reads as an empty string and fails the minimum of 8 characters, so it gets the
    // 400 below.
    static const QRegularExpression keyForm(QRegularExpression::anchoredPattern(QStringLiteral("[A-Za-z0-9_-]{8,128}")));
    if (!keyForm.match(key).hasMatch())
        return SandboxReply::refusal(400, QStringLiteral("Clé de demande invalide."), QStringLiteral("invalid_idempotency_key"));
    // Trimming comes before the cut, so surrounding spaces do not use up the 500 characters.
    const QString reason = c.body().value(QLatin1String("reason")).toString().trimmed().left(500);
    // Counts what must stop a new insert: a request that is not rejected, or one of this user's
    // already carrying this key. If key A was rejected, sending A again counts 1 and inserts
    // nothing, while a new key B counts 0 and opens a new request. This also keeps a repeat from
    // hitting the UNIQUE rule on the key column.
    const int open = c.store()
                         .scalar(QStringLiteral("SELECT COUNT(*) FROM founder_requests WHERE user_id = ?"
                                                " AND (status <> 'rejected' OR idempotency_key = ?)"),
                                 {caller.user.id, key})
                         .toInt();
    if (open == 0)
        c.store().exec(QStringLiteral("INSERT INTO founder_requests (id, user_id, idempotency_key, status, reason, created_at)"
                                      " VALUES (?, ?, ?, 'pending_root_proposal', ?, ?)"),
                       {SandboxHandlers::newId(), caller.user.id, key, reason, SandboxStore::now()});
    // The answer is read back from the table, so a new request, a repeated key and a second key
    // all get the same shape of reply, showing the latest request.
    return founderAnswer(c.store(), caller.user.id);
}

// PUT /v1/root/users/role: a root proposes the founder's change to client;
// every other role change is the root directory's;
// a second root's approval applies it.
SandboxReply rootUserRole(SandboxContext &c)
{
    // The presence of founder_request_id alone chooses the path, whatever its value. Without it,
    // the root directory's handler takes over the whole request.
    if (!c.body().contains(QLatin1String("founder_request_id")))
        return SandboxRootUsers::changeRole(c);
    const SandboxCaller caller = c.authenticate();
    if (caller.user.userType != u"root")
        return SandboxReply::refusal(403, QStringLiteral("Seul un root peut changer un rôle."), QStringLiteral("root_only"));
    const QJsonObject body = c.body();
    const QString userId = body.value(QLatin1String("user_id")).toString();
    const QString requestId = body.value(QLatin1String("founder_request_id")).toString();
    // Only the step from superadmin to individual is taken here, matching what applyFounderRole
    // later writes; any other pair gets a 400.
    if (body.value(QLatin1String("expected_user_type")).toString() != u"superadmin"
        || body.value(QLatin1String("user_type")).toString() != u"individual")
        return SandboxReply::refusal(400, QStringLiteral("Changement de rôle non pris en charge."),
                                     QStringLiteral("invalid_role_change"));
    // The request must belong to the named user, so a valid request id sent with another user's id
    // ends in 404.
    QSqlQuery row = c.store().exec(QStringLiteral("SELECT status FROM founder_requests WHERE id = ? AND user_id = ?"),
                                   {requestId, userId});
    if (!row.next())
        return SandboxReply::refusal(404, QStringLiteral("Demande introuvable."), QStringLiteral("founder_request_not_found"));
    // A request can be proposed once: after the update below its status differs, and a second
    // proposal gets 409.
    if (row.value(0).toString() != u"pending_root_proposal")
        return SandboxReply::refusal(409, QStringLiteral("Cette demande a déjà été proposée."),
                                     QStringLiteral("founder_request_not_pending"));
    const QString approvalId = SandboxHandlers::newId();
    // The approval id is stored on the request because applyFounderRole receives that id and finds
    // the request through it.
    c.store().exec(QStringLiteral("UPDATE founder_requests SET status = 'pending_root_approval', proposed_by = ?,"
                                  " approval_id = ? WHERE id = ?"),
                   {caller.user.id, approvalId, requestId});
    SandboxRootApprovals::Proposal approval;
    approval.id = approvalId;
    // Must stay equal to the key founderApplier is registered with below.
    approval.actionKey = QStringLiteral("founder_personal_role_change");
    approval.title = QStringLiteral("Rôle personnel du fondateur");
    approval.subtitle = QStringLiteral("Passage de superadmin à client");
    approval.requestedBy = caller.user.id;
    approval.entityType = QStringLiteral("user");
    approval.entityId = userId;
    approval.route = QStringLiteral("/root/users/") + userId;
    // Describes the change for the approval record. applyFounderRole leaves its payload parameter
    // unused and has the new type in its own SQL, so editing the values here does not alter what
    // gets applied.
    approval.payload = QJsonObject{{QStringLiteral("kind"), QStringLiteral("user_role")},
                                   {QStringLiteral("changes"), QJsonObject{{QStringLiteral("user_type"), QStringLiteral("individual")}}},
                                   {QStringLiteral("before"), QJsonObject{{QStringLiteral("user_type"), QStringLiteral("superadmin")}}},
                                   {QStringLiteral("reason"), body.value(QLatin1String("reason")).toString()}};
    SandboxRootApprovals::propose(c.store(), approval);
    // At this point the user's type is still superadmin; only the approval changes it.
    return SandboxReply::ok({{QStringLiteral("requires_second_approval"), true},
                             {QStringLiteral("approval_id"), approvalId}});
}

// A second root approved the founder's request: his role becomes client.
void applyFounderRole(SandboxContext &c, const QString &approvalId, const QString &userId, const QJsonObject &)
{
    // The condition on the old type leaves alone a user who is no longer a superadmin, so applying
    // this a second time changes nothing.
    c.store().exec(QStringLiteral("UPDATE users SET user_type = 'individual' WHERE id = ? AND user_type = 'superadmin'"), {userId});
    c.store().exec(QStringLiteral("UPDATE founder_requests SET status = 'approved' WHERE approval_id = ?"), {approvalId});
}

const SandboxApprovalApplier founderApplier{QStringLiteral("founder_personal_role_change"), applyFounderRole};

void seedFounder(SandboxStore &store)
{
    SandboxDemoUser founder;
    founder.id = founderId;
    founder.userType = QStringLiteral("superadmin");
    founder.firstName = QStringLiteral("Fondateur");
    founder.lastName = QStringLiteral("Zorvane");
    founder.email = QStringLiteral("fondateur@demo.zorvane.cd");
    founder.phone = QStringLiteral("+243810000009");
    founder.accountNumber = QStringLiteral("243000000000090");
    founder.accountId = QStringLiteral("7b2e0000-0009-4a00-9000-000000000009");
    // His wallet is his personal money account, kept beside his admin
    // work; its demo money comes in through the ledger (founder_account).
    founder.product = QStringLiteral("money");
    founder.professionalAgent = true;
    founder.usd = founder.cdf = QStringLiteral("0");
    store.addDemoUser(founder);
    store.exec(QStringLiteral("INSERT OR IGNORE INTO founders (user_id, personal_account_id) VALUES (?, ?)"),
               {founderId, founder.accountId});
    // OR IGNORE keeps a dossier that already exists as it stands. The number 100099 lies clear of
    // the run that seed hands out from 100041.
    store.exec(QStringLiteral("INSERT OR IGNORE INTO identity_dossiers (user_id, kyc_level, kyc_status, document_type,"
                              " user_number, updated_at) VALUES (?, 2, 'verified', 'passport', 100099, ?)"),
               {founderId, SandboxStore::seedTime()});
}

void seed(SandboxStore &store)
{
    seedFounder(store);
    struct Dossier {
        const char *key;
        int level;
        const char *status;
        const char *document;
    };
    // Bintou's status is submitted, not pending, so the thirty-second promotion in
    // addProfileFields passes her by and she stays at level 1.
    const Dossier dossiers[] = {
        {"amani", 2, "verified", "national_id"},   {"bintou", 1, "submitted", "passport"},
        {"boutique", 2, "verified", "national_id"}, {"agence", 2, "verified", "national_id"},
        {"cabine", 2, "verified", "driver_license"}, {"banque", 2, "verified", "national_id"},
        {"admin", 2, "verified", "passport"},       {"root", 2, "verified", "passport"},
    };
    // Numbers follow the order of the array: amani gets 100041 and root, the eighth, 100048. The
    // counter also advances when a row is ignored, so a new entry in the middle would shift the
    // numbers of those after it on a fresh database.
    qint64 number = 100041;
    for (const Dossier &dossier : dossiers) {
        const SandboxDemoUser &user = SandboxStore::demoUser(QString::fromLatin1(dossier.key));
        store.exec(QStringLiteral("INSERT OR IGNORE INTO identity_dossiers (user_id, kyc_level, kyc_status, document_type,"
                                  " user_number, updated_at) VALUES (?, ?, ?, ?, ?, ?)"),
                   {user.id, dossier.level, QString::fromLatin1(dossier.status), QString::fromLatin1(dossier.document),
                    number++, SandboxStore::seedTime()});
    }
    const SandboxDemoUser &amani = SandboxStore::demoUser(u"amani");
    const SandboxDemoUser &bintou = SandboxStore::demoUser(u"bintou");
    // The second value of each entry becomes a profile field name in addProfileFields, so it must
    // be spelled as the profile's reader expects.
    const QList<std::tuple<QString, QString, QString>> documents{
        {amani.id, QStringLiteral("identity_document_front_path"), QStringLiteral("recto.jpg")},
        {amani.id, QStringLiteral("identity_document_back_path"), QStringLiteral("verso.jpg")},
        {bintou.id, QStringLiteral("passport_scan_path"), QStringLiteral("passeport.pdf")},
    };
    for (const auto &[userId, kind, file] : documents)
        store.exec(QStringLiteral("INSERT OR IGNORE INTO identity_documents (user_id, kind, file_name) VALUES (?, ?, ?)"),
                   {userId, kind, file});
    const QList<std::tuple<QString, QString, QString, QString, QString>> assignments{
        {QStringLiteral("agence"), QStringLiteral("Point de service Gombe"), QStringLiteral("agency_admin"), QStringLiteral("agency"), QStringLiteral("active")},
        {QStringLiteral("cabine"), QStringLiteral("Cabine Matonge"), QStringLiteral("cashier"), QStringLiteral("cabine"), QStringLiteral("active")},
        {QStringLiteral("banque"), QStringLiteral("Guichet Lumumba"), QStringLiteral("teller"), QStringLiteral("bank"), QStringLiteral("active")},
        {QStringLiteral("admin"), QString(), QStringLiteral("admin"), QStringLiteral("platform"), QStringLiteral("active")},
    };
    // One counter runs over the whole list, giving agence 0, cabine 1, banque 2 and admin 3.
    // resolveBadge only sorts one user's rows by it, so gaps within a user do not matter.
    int position = 0;
    for (const auto &[key, label, role, scope, status] : assignments)
        store.exec(QStringLiteral("INSERT INTO staff_assignments (user_id, position, label, role, scope, status)"
                                  " VALUES (?, ?, ?, ?, ?, ?)"),
                   {SandboxStore::demoUser(key).id, position++, label, role, scope, status});
    // The accounts the two professional agents review, waiting.
    const SandboxDemoUser &cabine = SandboxStore::demoUser(u"cabine");
    const SandboxDemoUser &bank = SandboxStore::demoUser(u"banque");
    store.exec(QStringLiteral("INSERT INTO agent_review_queue (id, agent_id, subject_id, reason, status, created_at)"
                              " VALUES (?, ?, ?, ?, 'pending', ?)"),
               {QStringLiteral("9d1e0000-0001-4a00-8000-000000000001"), cabine.id, bintou.id,
                QStringLiteral("Vérification d’identité"), SandboxStore::seedTime()});
    // The queue's pending status is separate from the dossier's: amani waits for this review while
    // her dossier is already verified.
    store.exec(QStringLiteral("INSERT INTO agent_review_queue (id, agent_id, subject_id, reason, status, created_at)"
                              " VALUES (?, ?, ?, ?, 'pending', ?)"),
               {QStringLiteral("9d1e0000-0002-4a00-8000-000000000002"), bank.id, amani.id,
                QStringLiteral("Contrôle de compte"), SandboxStore::seedTime()});
}

// The lambda runs at once, while the program's static objects are being set up, and its result
// initializes the registration.
const SandboxFeatureRegistration registration{[] {
    SandboxFeature feature;
    feature.name = QStringLiteral("identity");
    feature.schema = {
        QStringLiteral("CREATE TABLE IF NOT EXISTS identity_dossiers (user_id TEXT PRIMARY KEY, kyc_level INTEGER NOT NULL,"
                       " kyc_status TEXT NOT NULL, document_type TEXT, user_number INTEGER NOT NULL, updated_at TEXT NOT NULL)"),
        QStringLiteral("CREATE TABLE IF NOT EXISTS identity_documents (user_id TEXT NOT NULL, kind TEXT NOT NULL,"
                       " file_name TEXT NOT NULL, PRIMARY KEY (user_id, kind))"),
        QStringLiteral("CREATE TABLE IF NOT EXISTS professional_badges (token TEXT PRIMARY KEY, user_id TEXT NOT NULL,"
                       " expires_at TEXT NOT NULL)"),
        QStringLiteral("CREATE TABLE IF NOT EXISTS staff_assignments (user_id TEXT NOT NULL, position INTEGER NOT NULL,"
                       " label TEXT, role TEXT NOT NULL, scope TEXT NOT NULL, status TEXT NOT NULL)"),
        QStringLiteral("CREATE TABLE IF NOT EXISTS founders (user_id TEXT PRIMARY KEY, personal_account_id TEXT NOT NULL)"),
        QStringLiteral("CREATE TABLE IF NOT EXISTS founder_requests (id TEXT PRIMARY KEY, user_id TEXT NOT NULL,"
                       " idempotency_key TEXT NOT NULL UNIQUE, status TEXT NOT NULL, reason TEXT NOT NULL,"
                       " proposed_by TEXT, approval_id TEXT, created_at TEXT NOT NULL)"),
        QStringLiteral("CREATE TABLE IF NOT EXISTS agent_review_queue (id TEXT PRIMARY KEY, agent_id TEXT NOT NULL,"
                       " subject_id TEXT NOT NULL, reason TEXT NOT NULL, status TEXT NOT NULL, created_at TEXT NOT NULL)"),
    };
    // CREATE TABLE IF NOT EXISTS leaves an existing table unchanged, so this column is declared
    // apart from the schema. It may be null, which is why the promotion in addProfileFields falls
    // back to level 2.
    feature.addedColumns = {{"identity_dossiers", "requested_level", "INTEGER"}};
    feature.seed = seed;
    // Hooks the dossier fields into profiles; this is also the only place where the code here
    // promotes a pending dossier.
    feature.profileFields = addProfileFields;
    feature.routes = {
        {"GET", "/v1/professional-badge", issueBadge},
        {"POST", "/v1/professional-badge/resolve", resolveBadge},
        {"GET", "/v1/founder/personal-role-request", founderStatus},
        {"POST", "/v1/founder/personal-role-request", founderSubmit},
        {"PUT", "/v1/root/users/role", rootUserRole},
    };
    return feature;
}()};

} // namespace
