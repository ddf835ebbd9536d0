// The four-eyes approvals of root (see sandbox_root_approvals.h): the list
// by status, the decision of a second root, and the identity documents an
// identity approval asks the second root to look at. Only another root
// than the proposer approves, with his PIN; a proposal that concerns
// mobile money is only rejected here; a proposal is decided once.
//
// Demo world: a second root, root2@demo.zorvane.cd, who proposed one change
// of each kind the review draws (user details, account tier, residence for
// votes, revenue activation, personnel payroll, pre-launch reset, mandate,
// company fee policy, identity with its documents, one mobile-money
// channel), one change proposed by root@ himself, and two decided ones.

#include "sandbox_root_shared.h"
#include "sandbox_root_approvals.h"
#include "sandbox_root_users.h"

#include "sandbox_handlers.h"
#include "sandbox_images.h"
#include "sandbox_store.h"

#include <QHash>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPainter>
#include <QSqlQuery>

using namespace SandboxHandlers;

namespace {

// The registry is a function-local static so that it exists on first use. SandboxApprovalApplier
// objects fill it while namespace-scope objects are being constructed, and C++ does not fix that
// order between translation units; a plain global could be used before its own constructor had
// run. The hash has no lock, so additions belong to start-up, before decide() reads it.
QHash<QString, SandboxRootApprovals::Applier> &appliers()
{
    static QHash<QString, SandboxRootApprovals::Applier> registry;
    return registry;
}

// Kinds whose approval is kept for the maintenance window: approved, not
// yet applied.
bool waitsForMaintenance(const QString &actionKey)
{
    // decide() stores such a kind as "approved" and does not look for its applier; the other kinds
    // go straight to "applied". A new kind that must wait has to be added here.
    return actionKey == u"prelaunch_reset_v3" || actionKey == u"reserved_financial_layout_change";
}

// One match among the three is enough. Entity types and action keys are spelled with an underscore
// and routes with a hyphen, so both spellings are tested, and the comparison is case-sensitive.
// approvalJson() and decide() share this test so that the list and the decision agree on which
// rows cannot be approved here.
bool concernsMobileMoney(const QString &entityType, const QString &actionKey, const QString &route)
{
    return entityType == u"mobile_money" || actionKey.contains(u"mobile_money") || route.contains(u"mobile-money");
}

// The order matters: kycDocument() passes the index of a key to documentPicture() as the variant,
// so index 0, the front, gets a header colour of its own. The list also bounds which keys that
// route accepts, so a new kind of document must be added here before it can be served.
const QStringList identityDocumentKeys = {QStringLiteral("identity_document_front_path"),
                                          QStringLiteral("identity_document_back_path"),
                                          QStringLiteral("passport_scan_path")};

using SandboxRoot::requireRoot;

// Text that is not valid JSON, or whose root is not an object, gives an empty object and no error.
// Callers then find their keys missing and must handle that themselves, as applyTier() does with
// an absent tier.
QJsonObject parsedObject(const QString &text)
{
    return QJsonDocument::fromJson(text.toUtf8()).object();
}

// As with parsedObject(), unreadable text gives an empty value: a row whose document list cannot
// be parsed offers no document.
QJsonArray parsedArray(const QString &text)
{
    return QJsonDocument::fromJson(text.toUtf8()).array();
}

// The payload is kept as JSON text in one column; parsedObject() is the way back.
QString compact(const QJsonObject &object)
{
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

// approvalJson() reads these columns by position, 0 for id up to 15 for decision_notes. Inserting
// or moving a name here shifts the indexes there, and nothing reports the mismatch. New columns
// are easiest to add at the end.
const QString columns = QStringLiteral(
    "id, action_key, title, subtitle, requested_by, entity_type, entity_id, route, payload, verifies_identity,"
    " kyc_documents, status, requested_at, decided_by, decided_at, decision_notes");

// The query must be positioned on a row selected with the columns constant. The result depends on
// who is looking: the same row can carry can_approve true for one root and false for its proposer.
QJsonObject approvalJson(SandboxContext &c, QSqlQuery &q, const QString &viewerId)
{
    const QString requestedBy = q.value(4).toString();
    const QString status = q.value(11).toString();
    const bool mobileMoney = concernsMobileMoney(q.value(5).toString(), q.value(1).toString(), q.value(7).toString());
    // can_approve repeats the conditions decide() checks before the PIN: still pending, a known
    // proposer other than the viewer, no mobile money. It only informs the client, and decide()
    // checks everything again. A condition added to one must be added to the other, or the list
    // will offer approvals that are then refused.
    QJsonObject row{{"approval_id", q.value(0).toString()},
                    {"action_key", q.value(1).toString()},
                    {"title", q.value(2).toString()},
                    {"subtitle", q.value(3).toString()},
                    {"requested_by", requestedBy},
                    {"entity_type", q.value(5).toString()},
                    {"entity_id", q.value(6).toString()},
                    {"route", q.value(7).toString()},
                    {"payload_parsed", parsedObject(q.value(8).toString())},
                    {"kyc_approval_verifies_identity", q.value(9).toInt() == 1},
                    {"kyc_documents", parsedArray(q.value(10).toString())},
                    {"status", status},
                    {"requested_at", q.value(12).toString()},
                    {"can_approve", status == u"pending" && !requestedBy.isEmpty() && requestedBy != viewerId && !mobileMoney}};
    // A proposer who is no longer found leaves the row without an e-mail, and the row is still
    // listed under its requested_by id. This costs one user lookup per row, within the limit set
    // by list().
    if (const std::optional<SandboxUser> requester = c.userById(requestedBy))
        row.insert("requester_email", requester->email);
    // decided_by is empty until a decision is stored, so it tells decided rows from pending ones,
    // and the three decision fields appear together or not at all.
    if (!q.value(13).toString().isEmpty()) {
        row.insert("decided_by", q.value(13).toString());
        row.insert("decided_at", q.value(14).toString());
        row.insert("decision_notes", q.value(15).toString());
    }
    return row;
}

// GET /v1/root/sensitive-approvals?status=&action_key=&limit=
SandboxReply list(SandboxContext &c)
{
    const SandboxCaller caller = requireRoot(c);
    bool ok = false;
    int limit = c.query(QStringLiteral("limit")).toInt(&ok);
    // A missing, unreadable, zero or negative limit falls back to 160, and larger ones are capped
    // at 500: "20" gives 20, "900" gives 500, "abc" and "0" give 160.
    limit = ok && limit > 0 ? qMin(limit, 500) : 160;
    const QString status = c.query(QStringLiteral("status")).trimmed();
    const QString actionKey = c.query(QStringLiteral("action_key")).trimmed();
    // Each filter is bound twice, once to test whether it is empty and once to compare, so an
    // empty string switches its condition off and one statement serves all four combinations. The
    // values must follow the order of the question marks. requested_at is text, so newest-first
    // relies on the timestamps being written in one sortable format.
    QSqlQuery q = c.store().exec(QStringLiteral("SELECT ") + columns
                                     + QStringLiteral(" FROM root_sensitive_approvals WHERE (? = '' OR status = ?)"
                                                      " AND (? = '' OR action_key = ?) ORDER BY requested_at DESC LIMIT ?"),
                                 {status, status, actionKey, actionKey, limit});
    QJsonArray approvals;
    while (q.next())
        approvals.append(approvalJson(c, q, caller.user.id));
    // The count ignores the filters and the limit: it is the total still waiting, even when the
    // list shows only rejected rows or one kind.
    const int pending =
        c.store().scalar(QStringLiteral("SELECT COUNT(*) FROM root_sensitive_approvals WHERE status = 'pending'")).toInt();
    return SandboxReply::ok({{"success", true}, {"summary", QJsonObject{{"pending", pending}}}, {"approvals", approvals}});
}

// POST /v1/root/sensitive-approvals/decide {approval_id, action, notes?, pin | transaction_pin}
SandboxReply decide(SandboxContext &c)
{
    const SandboxCaller caller = requireRoot(c);
    const QJsonObject &body = c.body();
    const QString action = body.value(QLatin1String("action")).toString();
    const QString id = body.value(QLatin1String("approval_id")).toString().trimmed();
    // The action must match exactly, while the id is trimmed first. A field that is missing or is
    // not a string reads as empty and is refused here, before the store is touched.
    if ((action != u"approve" && action != u"reject") || id.isEmpty())
        throw refusal(400, QStringLiteral("Décision incomplète."), QStringLiteral("invalid_request"));
    QSqlQuery q = c.store().exec(QStringLiteral("SELECT action_key, requested_by, entity_type, entity_id, route, payload, status"
                                                " FROM root_sensitive_approvals WHERE id = ?"),
                                 {id});
    if (!q.next())
        throw refusal(404, QStringLiteral("Demande introuvable."), QStringLiteral("approval_not_found"));
    const QString actionKey = q.value(0).toString();
    const QString requestedBy = q.value(1).toString();
    // This early test answers the ordinary repeat with a 409 before a PIN is asked for or an
    // applier runs. The row was read before the transaction opened, so the conditional update
    // further down is still needed.
    if (q.value(6).toString() != u"pending")
        throw refusal(409, QStringLiteral("Cette demande a déjà été traitée."), QStringLiteral("approval_not_pending"));
    const QString notes = body.value(QLatin1String("notes")).toString().trimmed();
    // Rejection is the default, and only the approve branch changes it. A rejection therefore
    // needs neither a PIN nor a second root: a proposer can withdraw his own proposal this way,
    // and a mobile-money row can be closed.
    QString status = QStringLiteral("rejected");
    SandboxTransaction transaction(c.store());
    if (action == u"approve") {
        // A row without a proposer is refused as well, since nobody could then show that the
        // approver is a different person.
        if (requestedBy.isEmpty() || requestedBy == caller.user.id)
            throw refusal(403, QStringLiteral("Un autre root doit valider cette demande."), QStringLiteral("second_root_required"));
        if (concernsMobileMoney(q.value(2).toString(), actionKey, q.value(4).toString()))
            throw refusal(409, QStringLiteral("Les demandes Mobile Money se valident dans leur espace."),
                          QStringLiteral("mobile_money_suspended"));
        // transaction_pin wins whenever the key is present, whatever its value; pin is read only
        // when that key is absent. The raw JSON value is handed on, not converted to text here.
        const QJsonValue pin = body.contains(QLatin1String("transaction_pin")) ? body.value(QLatin1String("transaction_pin"))
                                                                               : body.value(QLatin1String("pin"));
        // The PIN comes after the two refusals above, so an approval that could not succeed anyway
        // is turned down without looking at it.
        c.requirePin(caller.user, pin);
        if (waitsForMaintenance(actionKey)) {
            status = QStringLiteral("approved");
        } else {
            // The applier receives the approval id, the entity id and the whole payload, and reads
            // from the payload what its kind needs. It runs before the row is marked, so a refusal
            // it throws leaves this function ahead of both the update and the commit. The lookup
            // is optional: a kind with no registered applier only has its status changed.
            if (const auto found = appliers().constFind(actionKey); found != appliers().constEnd())
                (*found)(c, id, q.value(3).toString(), parsedObject(q.value(5).toString()));
            status = QStringLiteral("applied");
        }
    }
    // Decided once: a concurrent decision of the same row changes nothing.
    QSqlQuery done = c.store().exec(QStringLiteral("UPDATE root_sensitive_approvals SET status = ?, decided_by = ?,"
                                                   " decided_at = ?, decision_notes = ? WHERE id = ? AND status = 'pending'"),
                                    {status, caller.user.id, SandboxStore::now(), notes, id});
    // Zero rows means the status was no longer pending at the time of the update. Throwing here
    // leaves before commit(), so what the applier has just written is not committed by this call.
    if (done.numRowsAffected() != 1)
        throw refusal(409, QStringLiteral("Cette demande a déjà été traitée."), QStringLiteral("approval_not_pending"));
    transaction.commit();
    // Logged after the commit, so a refused decision leaves no such line. Both "approved" and
    // "applied" are written as validated.
    c.console(QStringLiteral("Double validation : %1 %2 par %3.")
                  .arg(actionKey, status == u"rejected" ? QStringLiteral("rejetée") : QStringLiteral("validée"),
                       caller.user.email));
    // The message is the same for "approved" and "applied"; approval_status is the field that
    // tells a client whether the change is still waiting for maintenance.
    return SandboxReply::ok({{"success", true},
                             {"approval_id", id},
                             {"approval_status", status},
                             {"message", status == u"rejected" ? QStringLiteral("Demande rejetée.")
                                                               : QStringLiteral("Action validée par un second root.")}});
}

// A small picture standing for a scanned identity document.
QByteArray documentPicture(int variant)
{
    QImage image(320, 200, QImage::Format_RGB32);
    image.fill(QColor(0xf4, 0xf1, 0xe8));
    QPainter painter(&image);
    painter.fillRect(0, 0, 320, 36, variant == 0 ? QColor(0x1f, 0x5f, 0x8b) : QColor(0x6b, 0x4f, 0x8a));
    painter.fillRect(20, 56, 90, 110, QColor(0xc9, 0xc2, 0xb2));
    // Five bars stand for lines of text, each 22 pixels lower and 14 shorter than the one before:
    // from y 64 and width 160 down to y 152 and width 104.
    for (int line = 0; line < 5; ++line)
        painter.fillRect(130, 64 + line * 22, 160 - line * 14, 10, QColor(0x8a, 0x86, 0x7c));
    // The painter must be finished before the image is encoded, as it is still active on the image
    // until then.
    painter.end();
    return SandboxImages::png(image);
}

// GET /v1/root/sensitive-approvals/{id}/kyc-document/{key}
SandboxReply kycDocument(SandboxContext &c)
{
    requireRoot(c);
    const QString key = c.param(u"key");
    // Filtering on verifies_identity makes an ordinary approval look the same as an unknown id:
    // both find no row and end in the same 404.
    QSqlQuery q = c.store().exec(QStringLiteral("SELECT kyc_documents FROM root_sensitive_approvals WHERE id = ?"
                                                " AND verifies_identity = 1"),
                                 {c.param(u"id")});
    // The key must be a known one and also be listed in this very row. The seeded identity
    // approval lists front and back, so asking it for passport_scan_path gives 404 although the
    // key itself is known. The test on next() has to come first, because value(0) needs a current
    // row.
    if (!q.next() || !identityDocumentKeys.contains(key) || !parsedArray(q.value(0).toString()).contains(QJsonValue(key)))
        throw refusal(404, QStringLiteral("Pièce introuvable."), QStringLiteral("document_not_found"));
    return SandboxReply::document("image/png", documentPicture(int(identityDocumentKeys.indexOf(key))));
}

// A user's details as a second root approves them: the root directory's
// fields only.
void applyUserDetails(SandboxContext &c, const QString &, const QString &userId, const QJsonObject &payload)
{
    SandboxRootUsers::applyDetails(c, userId, payload.value(QLatin1String("changes")).toObject());
}

// The entity id must be an account id here, not a user id, because it becomes the key in
// account_tier_levels. The only check is that the tier is not empty, which also covers a missing
// "changes" object or a code that is not a string.
void applyTier(SandboxContext &c, const QString &, const QString &accountId, const QJsonObject &payload)
{
    const QString tier = payload.value(QLatin1String("changes")).toObject().value(QLatin1String("tier_code")).toString();
    if (tier.isEmpty())
        throw refusal(422, QStringLiteral("Niveau de compte inconnu."), QStringLiteral("invalid_tier"));
    // An account has at most one row, so a first tier is inserted and a later one overwrites it.
    // The since date restarts at each approval, even when the tier code stays the same.
    c.store().exec(QStringLiteral("INSERT INTO account_tier_levels (account_id, tier_code, since) VALUES (?, ?, ?)"
                                  " ON CONFLICT(account_id) DO UPDATE SET tier_code = excluded.tier_code, since = excluded.since"),
                   {accountId, tier, SandboxStore::now()});
}

// Constructing these objects is what registers the appliers; nothing else refers to them. Each key
// must be spelled exactly as the proposals write their action_key, since decide() looks it up by
// equality.
const SandboxApprovalApplier userDetails{QStringLiteral("root_user_details_change"), applyUserDetails};
const SandboxApprovalApplier accountTier{QStringLiteral("financial_account_tier_change"), applyTier};

// root2@: the second root of the demo world.
void seedSecondRoot(SandboxStore &store)
{
    SandboxDemoUser second;
    // The id has to be the shared constant, because the seeded proposals name it as their
    // proposer. That is what makes them approvable by the first root.
    second.id = SandboxRootApprovals::secondRootId;
    second.userType = QStringLiteral("root");
    second.firstName = QStringLiteral("Second");
    second.lastName = QStringLiteral("Root");
    second.email = QStringLiteral("root2@demo.zorvane.cd");
    second.phone = QStringLiteral("+243810000010");
    second.accountNumber = QStringLiteral("243000000000108");
    second.accountId = QStringLiteral("7b2e0000-0010-4a00-9000-000000000010");
    second.product = QStringLiteral("money");
    second.usd = second.cdf = QStringLiteral("0");
    store.addDemoUser(second);
}

// The first eight parameters are all strings, so the compiler cannot notice two that are swapped;
// keep to the order of the fields. The helper leaves requestedAt, verifiesIdentity and
// kycDocuments at their defaults, and a caller that needs them sets them afterwards.
SandboxRootApprovals::Proposal proposal(QString id, QString actionKey, QString title, QString subtitle, QString requestedBy,
                                       QString entityType, QString entityId, QString route, QJsonObject payload)
{
    SandboxRootApprovals::Proposal p;
    p.id = std::move(id);
    p.actionKey = std::move(actionKey);
    p.title = std::move(title);
    p.subtitle = std::move(subtitle);
    p.requestedBy = std::move(requestedBy);
    p.entityType = std::move(entityType);
    p.entityId = std::move(entityId);
    p.route = std::move(route);
    p.payload = std::move(payload);
    return p;
}

void seed(SandboxStore &store)
{
    seedSecondRoot(store);
    const SandboxDemoUser &root = SandboxStore::demoUser(u"root");
    const SandboxDemoUser &bintou = SandboxStore::demoUser(u"bintou");
    const SandboxDemoUser &amani = SandboxStore::demoUser(u"amani");
    const QDateTime now = QDateTime::currentDateTimeUtc();
    // The treasury agent's proposed mandate ends with the sixth month after
    // this one (midnight in Kinshasa).
    const QDate today = SandboxStore::kinshasaDay(now);
    // Counting from the first of the month keeps addMonths() from shortening a date such as the
    // 31st. On 15 March it goes from 1 March to 1 October at midnight, so the mandate covers the
    // whole of September, the sixth month after March.
    const QString mandateEnd = SandboxStore::kinshasaTime(QDate(today.year(), today.month(), 1).addMonths(7), QTime(0, 0))
                                   .toString(Qt::ISODate);
    int hoursAgo = 0;
    // Each call dates its proposal one hour earlier than the previous one, starting one hour ago,
    // so the newest-first list follows the order of the calls below. Inserting a call in the
    // middle ages all those after it.
    auto add = [&](SandboxRootApprovals::Proposal p, const QString &status = QStringLiteral("pending")) {
        p.requestedAt = SandboxStore::isoTime(now.addSecs(-3600 * (++hoursAgo)));
        const QString id = SandboxRootApprovals::propose(store, p);
        // propose() can only create pending rows, so a decided example is rewritten afterwards.
        // This bypasses decide(): no applier runs, and the payload is only history. The decision
        // is dated a minute ago, later than any seeded request, the latest of which is an hour
        // old.
        if (status != u"pending")
            store.exec(QStringLiteral("UPDATE root_sensitive_approvals SET status = ?, decided_by = ?, decided_at = ?"
                                      " WHERE id = ?"),
                       {status, root.id, SandboxStore::isoTime(now.addSecs(-60)), id});
    };
    // Approved by the first root, this one ends in applyUserDetails(), which receives the new last
    // name and phone from "changes".
    add(proposal(QStringLiteral("5a1a9000-0001-4a00-8000-000000000001"), QStringLiteral("root_user_details_change"),
         QStringLiteral("Coordonnées de Bintou Kalala"), QStringLiteral("Nom et téléphone du dossier"), SandboxRootApprovals::secondRootId,
         QStringLiteral("user"), bintou.id, QStringLiteral("/root/users/") + bintou.id,
         QJsonObject{{"kind", "user_details"},
                     {"changes", QJsonObject{{"last_name", "Kalala-Mbuyi"}, {"phone", "+243810000022"}}},
                     {"before", QJsonObject{{"last_name", bintou.lastName}, {"phone", bintou.phone}}},
                     {"reason", "Mariage déclaré avec acte d’état civil."}}));
    // The entity is the account, as applyTier() requires, while the route leads to the page of its
    // owner. Approving writes "prestige" for amani.accountId with the current time as since.
    add(proposal(QStringLiteral("5a1a9000-0002-4a00-8000-000000000002"), QStringLiteral("financial_account_tier_change"),
         QStringLiteral("Niveau du compte d’Amani Mukendi"), QStringLiteral("Passage au niveau Prestige"), SandboxRootApprovals::secondRootId,
         QStringLiteral("account"), amani.accountId, QStringLiteral("/root/users/") + amani.id,
         QJsonObject{{"kind", "account_tier"}, {"id", amani.accountId}, {"account_number", amani.accountNumber},
                     {"account_label", "Compte d’Amani Mukendi"},
                     // Amani's account is silver, as the tier list shows it.
                     {"before", QJsonObject{{"tier_code", "silver"}}}, {"changes", QJsonObject{{"tier_code", "prestige"}}},
                     {"reason", "Activité commerciale justifiée."}}));
    // The payload has no fixed shape: this kind carries "residence" where others carry "changes".
    // Its reader must know the layout that goes with the action key.
    add(proposal(QStringLiteral("5a1a9000-0003-4a00-8000-000000000003"), QStringLiteral("vote_residence_change"),
         QStringLiteral("Domicile pour les scrutins d’Amani Mukendi"), QStringLiteral("Vérification du domicile"), SandboxRootApprovals::secondRootId,
         QStringLiteral("user"), amani.id, QStringLiteral("/root/users/") + amani.id,
         QJsonObject{{"kind", "vote_residence"},
                     {"residence", QJsonObject{{"city", "Kinshasa"}, {"province", "Kinshasa"}, {"country_code", "CD"},
                                               {"verified_before", false}, {"verify", true}}},
                     {"reason", "Justificatif de domicile reçu."}}));
    add(proposal(QStringLiteral("5a1a9000-0005-4a00-8000-000000000005"), QStringLiteral("personnel_payroll_change"),
         QStringLiteral("Paie du personnel n° 8"), QStringLiteral("Rattachement du compte personnel"),
         SandboxRootApprovals::secondRootId, QStringLiteral("personnel"), QStringLiteral("8"), QStringLiteral("/root/personnel"),
         QJsonObject{{"format", "zorvane.personnel-payroll.v1"}, {"operation", "link"}, {"user_number", 8},
                     {"staff_role", "finance"},
                     {"terms", QJsonObject{{"personal_name", amani.displayName()}, {"personal_number", amani.accountNumber},
                                           {"user_id", amani.id}}}}));
    // The action key is one of those waitsForMaintenance() names, so approving it stops at
    // "approved" and no reset is started by decide().
    add(proposal(QStringLiteral("5a1a9000-0006-4a00-8000-000000000006"), QStringLiteral("prelaunch_reset_v3"),
         QStringLiteral("Réinitialisation avant lancement"), QStringLiteral("Remise à zéro des données de test"), SandboxRootApprovals::secondRootId,
         QStringLiteral("platform"), QString(), QString(),
         QJsonObject{{"format", "zorvane.prelaunch-reset-approval.v3"},
                     {"before_after", QJsonArray{QJsonObject{{"label", "Opérations de test"}, {"before", "1 284 opérations"},
                                                             {"after", "Aucune opération"}},
                                                 QJsonObject{{"label", "Comptes de démonstration"}, {"before", "Actifs"},
                                                             {"after", "Fermés"}}}},
                     {"manifest_sha256", "3f2a9c0d1b4e5f60718293a4b5c6d7e8f90a1b2c3d4e5f6a7b8c9d0e1f2a3b4c"}}));
    // The reorganisation of the reserved accounts, approved before its
    // controlled application during maintenance.
    add(proposal(QStringLiteral("5a1a9000-0031-4a00-8000-000000000031"), QStringLiteral("reserved_financial_layout_change"),
         QStringLiteral("Réorganisation des comptes réservés"), QStringLiteral("Plan des références 1 à 1 000"),
         SandboxRootApprovals::secondRootId, QStringLiteral("platform"), QString(), QString(),
         QJsonObject{{"format", "reserved-financial-layout-approval-v1"},
                     {"review_summary", QJsonObject{{"reference_changes", 14}, {"ownership_changes", 2},
                                                    {"historical_sessions_to_revoke", 3}, {"banks_preserved", 4},
                                                    {"identity_changes", QJsonArray{QJsonObject{
                                                        {"user_number", 8}, {"before", QJsonObject{{"role", "agent"}}},
                                                        {"after", QJsonObject{{"role", "agent"}, {"professional_agent", true}}},
                                                        {"sessions_revoked", true}}}}}},
                     {"before_after", QJsonArray{QJsonObject{{"account_label", "Recettes des transferts"},
                                                             {"old_number", "243000000000409"}, {"new_number", "243000000000116"},
                                                             {"old_holder_label", "Zorvane"}, {"new_holder_label", "Zorvane Recettes"},
                                                             {"identity_impact", QJsonObject{{"owner_access_revoked", true}}}}}},
                     {"reason", "Plan de numérotation avant lancement."}}));
    add(proposal(QStringLiteral("5a1a9000-0007-4a00-8000-000000000007"), QStringLiteral("zorvane_account_mandate_change"),
         QStringLiteral("Mandat sur un compte Zorvane"), QStringLiteral("Agent de la trésorerie"), SandboxRootApprovals::secondRootId,
         QStringLiteral("company_account"), QString(), QStringLiteral("/root/enterprise-accounts"),
         QJsonObject{{"format", "zorvane-account-mandate-v1"}, {"operation", "assign"},
                     {"target_email", "admin@demo.zorvane.cd"},
                     {"before", QJsonObject{{"can_view", true}, {"can_spend", false}, {"can_approve", false}}},
                     {"after", QJsonObject{{"can_view", true}, {"can_spend", "1"}, {"can_approve", false},
                                           {"expires_at", mandateEnd}}},
                     {"account_guard", QJsonObject{{"zorvane_account_number", "001000000000021"}}},
                     {"reason", "Renfort de la trésorerie."}}));
    add(proposal(QStringLiteral("5a1a9000-0008-4a00-8000-000000000008"), QStringLiteral("company_account_fee_policy_change"),
         QStringLiteral("Politique tarifaire des comptes entreprise"), QStringLiteral("Tarif zéro au lancement"), SandboxRootApprovals::secondRootId,
         QStringLiteral("company_fee_policy"), QString(), QStringLiteral("/root/enterprise-accounts"),
         QJsonObject{{"format", "root-entity-change-v1"}, {"kind", "company_fee_policy"},
                     {"before", QJsonObject{{"enabled", false}, {"effective_at", SandboxRootApprovals::seededFeePolicySince()}}},
                     {"changes", QJsonObject{{"enabled", true}, {"effective_at", SandboxRootApprovals::seededFeePolicyChange()}}},
                     {"reason", "Offre de lancement."}}));
    SandboxRootApprovals::Proposal identity = proposal(QStringLiteral("5a1a9000-0009-4a00-8000-000000000009"),
                                            QStringLiteral("kyc_identity_validation"),
                                            QStringLiteral("Identité de Bintou Kalala"),
                                            QStringLiteral("Pièce déposée pour vérification"), SandboxRootApprovals::secondRootId,
                                            QStringLiteral("user"), bintou.id, QStringLiteral("/root/users/") + bintou.id,
                                            QJsonObject{{"kind", "identity"},
                                                        {"changes", QJsonObject{{"kyc_status", "verified"},
                                                                                {"identity_document_type", "passport"}}},
                                                        {"before", QJsonObject{{"kyc_status", "submitted"}}},
                                                        {"reason", "Pièce lisible et conforme."}});
    // Both settings are needed for the documents to open: without the flag kycDocument() finds no
    // row, and without the list it refuses every key. The keys must come from
    // identityDocumentKeys.
    identity.verifiesIdentity = true;
    identity.kycDocuments = {QStringLiteral("identity_document_front_path"), QStringLiteral("identity_document_back_path")};
    add(identity);
    // Entity type, action key and route each match concernsMobileMoney() on their own. can_approve
    // is therefore false for both roots, and decide() accepts only a rejection.
    add(proposal(QStringLiteral("5a1a9000-0010-4a00-8000-000000000010"), QStringLiteral("mobile_money_channel_change"),
         QStringLiteral("Canal Mobile Money M-Pesa"), QStringLiteral("Nouveau numéro de collecte"), SandboxRootApprovals::secondRootId,
         QStringLiteral("mobile_money"), QString(), QStringLiteral("/admin/mobile-money"),
         QJsonObject{{"kind", "mobile_money_channel"}, {"changes", QJsonObject{{"phone", "+243990000011"}}},
                     {"before", QJsonObject{{"phone", "+243990000010"}}}}));
    // Proposed by the first root himself, so the same row shows both sides of the rule: root@ sees
    // can_approve false and gets second_root_required if he tries, while root2@ can approve it
    // with his PIN.
    add(proposal(QStringLiteral("5a1a9000-0011-4a00-8000-000000000011"), QStringLiteral("root_user_details_change"),
         QStringLiteral("Coordonnées d’Amani Mukendi"), QStringLiteral("Téléphone du dossier"), root.id,
         QStringLiteral("user"), amani.id, QStringLiteral("/root/users/") + amani.id,
         QJsonObject{{"kind", "user_details"}, {"changes", QJsonObject{{"phone", "+243810000021"}}},
                     {"before", QJsonObject{{"phone", amani.phone}}}, {"reason", "Nouveau numéro déclaré."}}));
    add(proposal(QStringLiteral("5a1a9000-0012-4a00-8000-000000000012"), QStringLiteral("root_user_details_change"),
         QStringLiteral("Prénom de Boutique Kivu"), QStringLiteral("Nom commercial"), SandboxRootApprovals::secondRootId, QStringLiteral("user"),
         SandboxStore::demoUser(u"boutique").id, QString(),
         QJsonObject{{"kind", "user_details"}, {"changes", QJsonObject{{"first_name", "Boutique"}}},
                     {"before", QJsonObject{{"first_name", "Boutik"}}}}),
        QStringLiteral("applied"));
    // The stored payload still names "elite", but a rejected proposal never reaches applyTier(),
    // so this row changes no tier.
    add(proposal(QStringLiteral("5a1a9000-0013-4a00-8000-000000000013"), QStringLiteral("financial_account_tier_change"),
         QStringLiteral("Niveau du compte de Bintou Kalala"), QStringLiteral("Passage au niveau Elite"), SandboxRootApprovals::secondRootId,
         QStringLiteral("account"), bintou.accountId, QString(),
         QJsonObject{{"kind", "account_tier"}, {"before", QJsonObject{{"tier_code", "diamond"}}},
                     {"changes", QJsonObject{{"tier_code", "elite"}}}}),
        QStringLiteral("rejected"));
}

// The lambda is called on the spot, so the feature is built and handed over during static
// initialisation. No function has to call it by name.
const SandboxFeatureRegistration registration{[] {
    SandboxFeature feature;
    feature.name = QStringLiteral("root-approvals");
    // The defaults on the three decision columns let propose() leave them out, and an empty
    // decided_by then marks an undecided row. IF NOT EXISTS leaves an existing table as it is, so
    // a column added here does not reach a store that already has the table.
    feature.schema = {QStringLiteral(
        "CREATE TABLE IF NOT EXISTS root_sensitive_approvals (id TEXT PRIMARY KEY, action_key TEXT NOT NULL,"
        " title TEXT NOT NULL, subtitle TEXT NOT NULL DEFAULT '', requested_by TEXT NOT NULL, entity_type TEXT NOT NULL"
        " DEFAULT '', entity_id TEXT NOT NULL DEFAULT '', route TEXT NOT NULL DEFAULT '', payload TEXT NOT NULL,"
        " verifies_identity INTEGER NOT NULL DEFAULT 0, kyc_documents TEXT NOT NULL DEFAULT '[]', status TEXT NOT NULL,"
        " requested_at TEXT NOT NULL, decided_by TEXT NOT NULL DEFAULT '', decided_at TEXT NOT NULL DEFAULT '',"
        " decision_notes TEXT NOT NULL DEFAULT '')")};
    feature.seed = seed;
    feature.routes = {
        {"GET", "/v1/root/sensitive-approvals", list},
        // Approving applies what the row holds (a reversal, a payment among
        // them): once per key, as the client sends it again after a lost answer.
        {"POST", "/v1/root/sensitive-approvals/decide", decide, 0, false, false, true},
        {"GET", "/v1/root/sensitive-approvals/{id}/kyc-document/{key}", kycDocument},
    };
    return feature;
}()};

} // namespace

// The proposal always starts as pending, whatever its kind, and nothing is applied at this point.
// Proposer, entity and payload are not checked here, so the caller must supply an action key and a
// payload its applier can read.
QString SandboxRootApprovals::propose(SandboxStore &store, const Proposal &p)
{
    const QString id = p.id.isEmpty() ? newId() : p.id;
    // With OR IGNORE, proposing an id that already exists keeps the stored row with its status and
    // decision, and the id is still returned. A returned id is therefore no proof that a new row
    // was written. The eleven leading values and the date must follow the column order, with the
    // literal 'pending' sitting between them.
    store.exec(QStringLiteral("INSERT OR IGNORE INTO root_sensitive_approvals (id, action_key, title, subtitle, requested_by,"
                              " entity_type, entity_id, route, payload, verifies_identity, kyc_documents, status,"
                              " requested_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 'pending', ?)"),
               {id, p.actionKey, p.title, p.subtitle, p.requestedBy, p.entityType, p.entityId, p.route, compact(p.payload),
                p.verifiesIdentity ? 1 : 0,
                QString::fromUtf8(QJsonDocument(QJsonArray::fromStringList(p.kycDocuments)).toJson(QJsonDocument::Compact)),
                p.requestedAt.isEmpty() ? SandboxStore::now() : p.requestedAt});
    return id;
}

QJsonObject SandboxRootApprovals::movement(const QString &amount, const QString &currency, const QString &from,
                                           const QString &to, const QString &reference)
{
    // The amount stays a string, so it is carried exactly as given, with no rounding through a
    // floating-point number.
    QJsonObject moved{{"amount", amount}, {"currency", currency}, {"from", from}, {"to", to}};
    // An empty reference leaves the key out, so a reader can test for its presence.
    if (!reference.isEmpty())
        moved.insert("reference", reference);
    return moved;
}

QString SandboxRootApprovals::accountLabel(SandboxStore &store, const QString &accountId)
{
    // For a row with the names Second and Root and the number 243000000000108, the label is
    // "Second Root · 243000000000108". Trimming removes the stray space when one of the names is
    // empty. An account that no user row carries is shown by its bare id, so the label is never a
    // reason to fail.
    QSqlQuery q = store.exec(QStringLiteral("SELECT first_name || ' ' || last_name, account_number FROM users"
                                            " WHERE account_id = ?"),
                             {accountId});
    if (!q.next())
        return accountId;
    return q.value(0).toString().trimmed() + QStringLiteral(" · ") + q.value(1).toString();
}

// Registering a key twice keeps the later applier, as insert() replaces the value. Between
// translation units the order of construction is not fixed, so each action key should be
// registered in one place only.
SandboxApprovalApplier::SandboxApprovalApplier(QString actionKey, SandboxRootApprovals::Applier applier)
{
    appliers().insert(actionKey, std::move(applier));
}
