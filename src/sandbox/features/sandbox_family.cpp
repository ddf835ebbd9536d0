// Family households: a household has one owner who pays its members from one
// fixed personal Money account, each payment after its own quote and PIN;
// members ask for funds within the month's budgets (Kinshasa months). The
// changes (creation, an invitation's answer, every decision, a funds
// request and a payment) run once per idempotency key. Amani's household
// has Bintou as an active member, the month's budgets and one request of
// Bintou waiting to be paid.

#include "sandbox_feature.h"
#include "sandbox_handlers.h"

#include <QRegularExpression>

namespace {

using namespace SandboxHandlers;

// One fixed label stands for any account a reply shows, owner's or member's; no reply reads it
// from the store.
const QString accountLabel = QStringLiteral("Compte principal");
// Sent by detail() as terms_text. Consent is checked in create() against the literal version
// "family-v1", and no code ties that version to this wording, so a change of the rules has to be
// made in both places.
const QString termsText = QStringLiteral(
    "Le foyer ne crée pas de compte commun ni de réserve de fonds. Chaque versement depuis le compte Money fixe du "
    "responsable nécessite son devis et son PIN. Les membres ne peuvent jamais débiter ce compte. Les budgets "
    "concernent uniquement les montants versés par le service Famille ; ils ne prouvent pas des achats. Les demandes "
    "sont rattachées au mois de leur création à Kinshasa et expirent à sa fin. Les reçus restent accessibles à leur "
    "payeur ou bénéficiaire après un départ. Frais de service : 0.");
// The closed list of keys that requestFunds() and set_budgets accept. The same keys are stored in
// family_requests.category, family_receipts.category and family_budgets.line_key, so renaming one
// here leaves stored rows under the old key, and their sums and ceilings no longer meet.
const QStringList categories{QStringLiteral("groceries"), QStringLiteral("transport"), QStringLiteral("health"),
                             QStringLiteral("housing"), QStringLiteral("education"), QStringLiteral("other")};

// The envelope {data: value} shared by the successful replies of this feature; page() goes through
// it as well.
SandboxReply data(const QJsonValue &value)
{
    return SandboxReply::ok({{QStringLiteral("data"), value}});
}

// The month in Kinshasa (UTC+1): "2026-12".
QString periodKey()
{
    // The hour is added to UTC, so the zone of the machine plays no part: 2026-11-30 23:30 UTC
    // becomes 2026-12-01 00:30 and gives "2026-12". Year first and a two-digit month make the text
    // sort in time order, which expireRequests() relies on when it compares periods with <.
    return QDateTime::currentDateTimeUtc().addSecs(3600).toString(QStringLiteral("yyyy-MM"));
}

// Keeps three characters at each end around nine dots, so a 15-digit number keeps its length:
// 123456789012345 becomes 123•••••••••345. The number of dots is fixed and does not follow the
// length of the input.
QString masked(const QString &number)
{
    return number.left(3) + QStringLiteral("•••••••••") + number.right(3);
}

// One answer for a household that does not exist and for one the caller has no access to, so the
// reply does not tell an outsider which ids are real.
SandboxRefusal notFound()
{
    return refusal(404, QStringLiteral("Foyer introuvable."), QStringLiteral("family_not_found"));
}

// Thrown once the caller is known to be an active member who is not the owner; someone outside the
// household has already met notFound() by then.
SandboxRefusal forbidden()
{
    return refusal(403, QStringLiteral("Seul le responsable du foyer peut faire cette action."),
                   QStringLiteral("family_owner_required"));
}

// One page of `items` as {key: items, has_more}.
SandboxReply page(SandboxContext &c, const QString &key, const QJsonArray &items)
{
    // The handlers build the full array first and the cut into a page happens here, so a list
    // query needs a stable order for successive pages to fit together.
    return data(listPage(c, key, items));
}

// A copy of one family_households row, taken at the time of the query. The owner is named here by
// user id and also has a family_members row with the role 'owner'; access checks read that second
// row.
struct Household {
    QString id;
    QString name;
    QString ownerId;
    // The single currency of the household, chosen at creation. Requests and receipts copy it,
    // while family_budgets has no currency column, so its amounts are read in this one.
    QString currency;
    // The owner's account id as it was at creation. No statement here updates it, and
    // paymentConfirm() refuses to pay when the owner's present account differs.
    QString sourceAccountId;
};

// A plain lookup without any access check. Callers either go through requireHousehold() or check
// the membership themselves.
std::optional<Household> household(SandboxContext &c, const QString &id)
{
    QSqlQuery q = c.store().exec(QStringLiteral("SELECT id, name, owner_id, currency, source_account_id FROM family_households"
                                                " WHERE id = ?"),
                                 {id});
    if (!q.next())
        return std::nullopt;
    // The fields are filled by position, so the order of the SELECT columns must follow the
    // struct. All five are strings: a swap would still compile and would, for instance, put the
    // owner's id in the currency.
    return Household{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString(),
                     q.value(4).toString()};
}

// The caller's membership status in a household ("" when none).
QString membershipStatus(SandboxContext &c, const QString &familyId, const QString &userId)
{
    // Reads a single value, so it counts on one row per user and household. The table has no
    // unique constraint for that pair; the invite action keeps it true by deleting the old row
    // before adding a new one.
    return c.store()
        .scalar(QStringLiteral("SELECT status FROM family_members WHERE family_id = ? AND user_id = ?"), {familyId, userId})
        .toString();
}

// The household the caller owns or belongs to (active), else 404.
Household requireHousehold(SandboxContext &c, const SandboxCaller &caller, const QString &id)
{
    const std::optional<Household> found = household(c, id);
    // The owner gets through because create() gives him an active row like any member's. The
    // statuses invited, declined, left and revoked are all refused here, so an invitation has to
    // be answered through action(), which does its own check.
    if (!found || membershipStatus(c, id, caller.user.id) != u"active")
        throw notFound();
    return *found;
}

// The part common to the household lists, the invitations and the detail view. `userId` is the
// person looking, not the owner: it decides is_owner and what is shown of the paying account.
QJsonObject householdJson(SandboxContext &c, const Household &h, const QString &userId)
{
    const std::optional<SandboxUser> owner = c.userById(h.ownerId);
    QJsonObject item{{QStringLiteral("family_id"), h.id},
                     {QStringLiteral("name"), h.name},
                     {QStringLiteral("owner_display_name"), owner ? owner->name() : QString()},
                     {QStringLiteral("owner_account_label"), accountLabel},
                     {QStringLiteral("currency"), h.currency},
                     {QStringLiteral("is_owner"), h.ownerId == userId}};
    // For anyone but the owner the key is left out altogether rather than sent empty, so an
    // invited person or a member sees the label of the paying account and no digits of it.
    if (h.ownerId == userId && owner)
        item.insert(QStringLiteral("source_account_masked"), masked(owner->accountNumber));
    return item;
}

// GET /v1/families/mine
SandboxReply mine(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    // Owned and joined households come from the same query, since the owner has an active
    // membership row too. The id settles the order of households created at the same instant,
    // which keeps pages stable.
    QSqlQuery q = c.store().exec(QStringLiteral("SELECT h.id FROM family_households h JOIN family_members m ON m.family_id = h.id"
                                                " WHERE m.user_id = ? AND m.status = 'active' ORDER BY h.created_at, h.id"),
                                 {caller.user.id});
    // The cursor is read to its end before householdJson() starts its own queries on the same
    // store.
    QStringList ids;
    while (q.next())
        ids.append(q.value(0).toString());
    QJsonArray items;
    // The JOIN has already found a household for each id, which is what allows the optional to be
    // dereferenced without a test.
    for (const QString &id : ids)
        items.append(householdJson(c, *household(c, id), caller.user.id));
    return page(c, QStringLiteral("families"), items);
}

// GET /v1/families/invitations
SandboxReply invitations(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    // Only rows still 'invited' are listed: once accepted, declined or revoked, an invitation
    // drops out of the list by its status, with no row deleted.
    QSqlQuery q = c.store().exec(QStringLiteral("SELECT m.family_id, m.id, m.consent_required FROM family_members m"
                                                " WHERE m.user_id = ? AND m.status = 'invited' ORDER BY m.created_at"),
                                 {caller.user.id});
    QList<std::tuple<QString, QString, bool>> rows;
    while (q.next())
        rows.append({q.value(0).toString(), q.value(1).toString(), q.value(2).toInt() != 0});
    QJsonArray items;
    for (const auto &[familyId, membershipId, consent] : rows) {
        QJsonObject item = householdJson(c, *household(c, familyId), caller.user.id);
        item.insert(QStringLiteral("membership_id"), membershipId);
        // While this is true, an accept is refused with 409 until the owner sends
        // renew_invitation; declining stays possible.
        item.insert(QStringLiteral("consent_required"), consent);
        items.append(item);
    }
    return page(c, QStringLiteral("invitations"), items);
}

// Receipts as JSON for a given condition. `where` is joined into the SQL text, so callers pass
// constant text with ? marks and hand the data over in `values`, in the order of the marks. The
// condition names columns through the aliases r (receipts) and h (households).
QJsonArray receiptRows(SandboxContext &c, const QString &where, const QVariantList &values)
{
    // The newest payment comes first and operation_id settles equal times. The household's name is
    // read from its present row through the JOIN, while amounts, category, month and account
    // numbers come from the receipt itself.
    QSqlQuery q = c.store().exec(
        QStringLiteral("SELECT r.operation_id, h.name, r.amount_units, r.currency, r.member_id, r.category, r.period_key,"
                       " r.destination_account_number, r.source_account_masked, r.paid_at, r.payer_id FROM family_receipts r"
                       " JOIN family_households h ON h.id = r.family_id WHERE ")
            + where + QStringLiteral(" ORDER BY r.paid_at DESC, r.operation_id"),
        values);
    QJsonArray items;
    QList<QJsonObject> rows;
    // These two lists grow in step with `rows`: entry i holds the member and payer ids of receipt
    // i, to be turned into names after the cursor is done.
    QStringList members;
    QStringList payers;
    while (q.next()) {
        rows.append(QJsonObject{{QStringLiteral("operation_id"), q.value(0).toString()},
                                {QStringLiteral("family_name"), q.value(1).toString()},
                                {QStringLiteral("amount"), SandboxMoney::text(q.value(2).toLongLong())},
                                {QStringLiteral("currency"), q.value(3).toString()},
                                {QStringLiteral("member_account_label"), accountLabel},
                                {QStringLiteral("identity_context"), QStringLiteral("current_profile")},
                                {QStringLiteral("category"), q.value(5).toString()},
                                {QStringLiteral("period_key"), q.value(6).toString()},
                                {QStringLiteral("destination_account_number"), q.value(7).toString()},
                                {QStringLiteral("source_account_masked"), q.value(8).toString()},
                                {QStringLiteral("fee_amount"), SandboxMoney::text(0)},
                                {QStringLiteral("total_debited"), SandboxMoney::text(q.value(2).toLongLong())},
                                {QStringLiteral("paid_at"), q.value(9).toString()}});
        members.append(q.value(4).toString());
        payers.append(q.value(10).toString());
    }
    for (int i = 0; i < rows.size(); ++i) {
        const std::optional<SandboxUser> member = c.userById(members.at(i));
        const std::optional<SandboxUser> payer = c.userById(payers.at(i));
        // A user who can no longer be found gives an empty name; the receipt itself stays in the
        // list.
        rows[i].insert(QStringLiteral("member_display_name"), member ? member->name() : QString());
        rows[i].insert(QStringLiteral("payer_display_name"), payer ? payer->name() : QString());
        // The beneficiary of a payment is the member who asked, so both keys carry the same name.
        rows[i].insert(QStringLiteral("payee_display_name"), member ? member->name() : QString());
        items.append(rows.at(i));
    }
    return items;
}

// GET /v1/families/receipts: the caller's own, as payer or beneficiary.
SandboxReply ownReceipts(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    // No membership is checked, only that the caller paid or was paid. This is how receipts stay
    // readable after someone has left or been revoked, as the terms promise. The caller's id is
    // given twice, once for each ? of the condition.
    return page(c, QStringLiteral("receipts"),
                receiptRows(c, QStringLiteral("(r.payer_id = ? OR r.member_id = ?)"), {caller.user.id, caller.user.id}));
}

// GET /v1/families/{id}/receipts
SandboxReply householdReceipts(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    // Unlike ownReceipts(), this needs an active membership: a former member gets 404 here and
    // finds the same receipts in the personal list.
    const Household h = requireHousehold(c, caller, c.param(u"id"));
    // The owner sees the payments made to everyone in the household, a member just those made to
    // himself.
    if (h.ownerId == caller.user.id)
        return page(c, QStringLiteral("receipts"), receiptRows(c, QStringLiteral("r.family_id = ?"), {h.id}));
    return page(c, QStringLiteral("receipts"),
                receiptRows(c, QStringLiteral("r.family_id = ? AND r.member_id = ?"), {h.id, caller.user.id}));
}

// GET /v1/families/participant?account&currency
SandboxReply participant(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    const QString account = c.query(QStringLiteral("account")).trimmed();
    // Compiled on the first call and kept for the next ones. The anchors make the whole text
    // count: 14 or 16 digits, or a number with spaces inside, are refused, while spaces around it
    // were trimmed above.
    static const QRegularExpression fifteen(QRegularExpression::anchoredPattern(QStringLiteral("[0-9]{15}")));
    if (!fifteen.match(account).hasMatch())
        throw refusal(400, QStringLiteral("Compte Zorvane à 15 chiffres requis."), QStringLiteral("invalid_account"));
    // Called for its check alone; the returned currency is dropped and takes no part in the search
    // for the account.
    requireCurrency(c.query(QStringLiteral("currency")));
    const std::optional<SandboxUser> user = c.findRecipient(account);
    // The number is compared again with the one typed, so a recipient found by any other means
    // does not count. An unknown number, an account that is not a Money one and the caller's own
    // number share one answer, which does not say which case it was.
    if (!user || user->accountNumber != account || user->product != u"money" || user->id == caller.user.id)
        throw refusal(404, QStringLiteral("Aucun compte Money personnel ne correspond à ce numéro."),
                      QStringLiteral("participant_not_found"));
    // account_id is the value the invite action expects back; the name and number let the owner
    // check the person before inviting.
    return data(QJsonObject{{QStringLiteral("account_id"), user->accountId},
                            {QStringLiteral("display_name"), user->name()},
                            {QStringLiteral("account_number"), user->accountNumber},
                            {QStringLiteral("account_masked"), masked(user->accountNumber)},
                            {QStringLiteral("account_label"), accountLabel}});
}

// GET /v1/families/{id}
SandboxReply detail(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    const Household h = requireHousehold(c, caller, c.param(u"id"));
    QJsonObject item = householdJson(c, h, caller.user.id);
    item.insert(QStringLiteral("terms_text"), termsText);
    // The client sends this back as period_key with set_budgets or a funds request, which are
    // refused with 409 if the month has changed in between.
    item.insert(QStringLiteral("period_key"), periodKey());
    item.insert(QStringLiteral("reference_account_id"), h.sourceAccountId);
    // Descending text order puts 'owner' before 'member', so the owner heads the list. No status
    // is filtered out: people who declined, left or were revoked are listed too, each with their
    // status.
    QSqlQuery q = c.store().exec(QStringLiteral("SELECT id, user_id, role, status FROM family_members WHERE family_id = ?"
                                                " ORDER BY role DESC, created_at"),
                                 {h.id});
    QList<QStringList> rows;
    while (q.next())
        rows.append({q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString()});
    QJsonArray members;
    for (const QStringList &row : rows) {
        const std::optional<SandboxUser> user = c.userById(row.at(1));
        members.append(QJsonObject{{QStringLiteral("membership_id"), row.at(0)},
                                   {QStringLiteral("display_name"), user ? user->name() : QString()},
                                   {QStringLiteral("account_masked"), user ? masked(user->accountNumber) : QString()},
                                   {QStringLiteral("account_label"), accountLabel},
                                   {QStringLiteral("role"), row.at(2)},
                                   {QStringLiteral("status"), row.at(3)}});
    }
    // A member who is not the owner gets an empty array under the same key, so he does not learn
    // who else belongs to the household or their masked numbers.
    item.insert(QStringLiteral("members"), h.ownerId == caller.user.id ? members : QJsonArray{});
    return data(item);
}

// What was paid this month against a category or a member.
qint64 spent(SandboxContext &c, const QString &familyId, const QString &period, const QString &column, const QString &value)
{
    // A column name cannot be bound to a ?, hence two fixed statements. Any value other than
    // "category" selects the membership_id sum; callers pass "member", and `value` must then be a
    // membership id, not a user id.
    const QString sql = column == u"category"
        ? QStringLiteral("SELECT COALESCE(SUM(amount_units), 0) FROM family_receipts WHERE family_id = ? AND period_key = ?"
                         " AND category = ?")
        : QStringLiteral("SELECT COALESCE(SUM(amount_units), 0) FROM family_receipts WHERE family_id = ? AND period_key = ?"
                         " AND membership_id = ?");
    // Receipts are the only source, so a request counts once it is paid; pending ones reserve
    // nothing. COALESCE turns a month without payments into 0.
    return c.store().scalar(sql, {familyId, period, value}).toLongLong();
}

// The present month's ceilings with what has been paid against each. Lines belong to one month and
// are not carried over, so a new month starts with both lists empty until the owner sets them.
QJsonObject budgetMap(SandboxContext &c, const Household &h)
{
    // Read once and passed on to spent(), so that ceilings and sums speak of the same month even
    // if it turns during the call.
    const QString period = periodKey();
    // 'category' sorts before 'member', and rowid keeps the lines of a kind in the order in which
    // they were inserted.
    QSqlQuery q = c.store().exec(QStringLiteral("SELECT kind, line_key, amount_units FROM family_budgets WHERE family_id = ?"
                                                " AND period_key = ? ORDER BY kind, rowid"),
                                 {h.id, period});
    QList<std::tuple<QString, QString, qint64>> rows;
    while (q.next())
        rows.append({q.value(0).toString(), q.value(1).toString(), q.value(2).toLongLong()});
    QJsonArray categoryLines;
    QJsonArray memberLines;
    for (const auto &[kind, key, amount] : rows) {
        const qint64 used = spent(c, h.id, period, kind == u"category" ? QStringLiteral("category") : QStringLiteral("member"), key);
        // The owner may set a ceiling below what is already paid. With 45 paid and a ceiling
        // lowered to 30, spent shows 45 and remaining shows 0 instead of -15.
        QJsonObject line{{QStringLiteral("amount"), SandboxMoney::text(amount)},
                         {QStringLiteral("spent"), SandboxMoney::text(used)},
                         {QStringLiteral("remaining"), SandboxMoney::text(std::max<qint64>(0, amount - used))}};
        if (kind == u"category") {
            line.insert(QStringLiteral("category"), key);
            categoryLines.append(line);
        } else {
            // The key of a member line is a membership id, so the user has to be found through
            // family_members before a name can be shown.
            const QString userId = c.store().scalar(QStringLiteral("SELECT user_id FROM family_members WHERE id = ?"), {key}).toString();
            const std::optional<SandboxUser> user = c.userById(userId);
            line.insert(QStringLiteral("membership_id"), key);
            line.insert(QStringLiteral("display_name"), user ? user->name() : QString());
            memberLines.append(line);
        }
    }
    return QJsonObject{{QStringLiteral("period_key"), period},
                       {QStringLiteral("currency"), h.currency},
                       {QStringLiteral("categories"), categoryLines},
                       {QStringLiteral("members"), memberLines}};
}

// GET /v1/families/{id}/budgets
SandboxReply budgets(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    return data(budgetMap(c, requireHousehold(c, caller, c.param(u"id"))));
}

// Requests of a month gone by have expired.
void expireRequests(SandboxContext &c, const QString &familyId)
{
    // There is no timer: overdue requests are closed when someone lists, pays, declines, cancels
    // or reconfirms one. The comparison is on text, and "2026-12" < "2027-01" holds across the
    // year's end. Paid, declined and cancelled requests keep their status.
    c.store().exec(QStringLiteral("UPDATE family_requests SET status = 'expired' WHERE family_id = ? AND status = 'pending'"
                                  " AND period_key < ?"),
                   {familyId, periodKey()});
}

// GET /v1/families/{id}/requests: all for the owner, his own for a member.
SandboxReply requests(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    const Household h = requireHousehold(c, caller, c.param(u"id"));
    // Must come before the query, or last month's requests would still be shown as pending.
    expireRequests(c, h.id);
    const bool owner = h.ownerId == caller.user.id;
    // The first ? after family_id takes the owner flag: true opens all rows of the household,
    // false leaves the test on user_id to decide. One statement thus serves both kinds of caller.
    QSqlQuery q = c.store().exec(
        QStringLiteral("SELECT id, user_id, amount_units, currency, category, period_key, reason, status, consent_required"
                       " FROM family_requests WHERE family_id = ? AND (? OR user_id = ?) ORDER BY created_at DESC, id"),
        {h.id, owner, caller.user.id});
    QList<QJsonObject> rows;
    // Entry i is the requester of rows[i]; the names are filled in after the cursor has been read
    // to its end.
    QStringList users;
    while (q.next()) {
        rows.append(QJsonObject{{QStringLiteral("request_id"), q.value(0).toString()},
                                {QStringLiteral("member_account_label"), accountLabel},
                                {QStringLiteral("amount"), SandboxMoney::text(q.value(2).toLongLong())},
                                {QStringLiteral("currency"), q.value(3).toString()},
                                {QStringLiteral("category"), q.value(4).toString()},
                                {QStringLiteral("period_key"), q.value(5).toString()},
                                {QStringLiteral("reason"), q.value(6).toString()},
                                {QStringLiteral("status"), q.value(7).toString()},
                                {QStringLiteral("consent_required"), q.value(8).toInt() != 0}});
        users.append(q.value(1).toString());
    }
    QJsonArray items;
    for (int i = 0; i < rows.size(); ++i) {
        const std::optional<SandboxUser> user = c.userById(users.at(i));
        // Name and account number come from the member's present profile, as the request stores
        // ids only; a user who is not found leaves both empty.
        rows[i].insert(QStringLiteral("member_display_name"), user ? user->name() : QString());
        rows[i].insert(QStringLiteral("destination_account_number"), user ? user->accountNumber : QString());
        items.append(rows.at(i));
    }
    return page(c, QStringLiteral("requests"), items);
}

// What the quote and the payment need of a request. payableRequest() fills it and returns it after
// all its checks have passed, so holding one means that the request was payable at that moment.
struct PendingRequest {
    QString id;
    QString userId;
    // Budgets and receipts count per membership, not per user, so this is the key of the member's
    // ceiling.
    QString membershipId;
    qint64 amount = 0;
    QString category;
    // The month in which the request was created. Ceilings and the receipt use this value rather
    // than asking for the month again.
    QString period;
};

// A pending request of the household, payable by its owner within the
// month's budgets.
PendingRequest payableRequest(SandboxContext &c, const Household &h, const QString &requestId)
{
    // Closes last month's requests first, so that one of them meets the "pending" test below as
    // expired instead of being paid from a month that is over.
    expireRequests(c, h.id);
    // The household is part of the condition: a request id from another household gives the same
    // 404 as an unknown one.
    QSqlQuery q = c.store().exec(QStringLiteral("SELECT id, user_id, membership_id, amount_units, category, period_key, status,"
                                                " consent_required FROM family_requests WHERE id = ? AND family_id = ?"),
                                 {requestId, h.id});
    if (!q.next())
        throw refusal(404, QStringLiteral("Demande introuvable."), QStringLiteral("family_request_not_found"));
    // Covers paid, declined, cancelled and expired alike. It is also what stops a second payment
    // of the same request under a new idempotency key, since paymentConfirm() sets the status to
    // 'paid'.
    if (q.value(6).toString() != u"pending")
        throw refusal(409, QStringLiteral("Cette demande n’est plus en attente."), QStringLiteral("family_request_closed"));
    // The member lifts this flag with reauthorize_request; the owner has no action that does.
    if (q.value(7).toInt() != 0)
        throw refusal(409, QStringLiteral("Le membre doit d’abord reconfirmer sa demande."),
                      QStringLiteral("family_request_consent_required"));
    PendingRequest request{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toLongLong(),
                           q.value(4).toString(), q.value(5).toString()};
    // Leaving and revocation cancel pending requests as well; this test looks at the membership
    // itself before any money is promised.
    if (membershipStatus(c, h.id, request.userId) != u"active")
        throw refusal(409, QStringLiteral("Ce membre n’a plus accès au foyer."), QStringLiteral("family_member_inactive"));
    // Each ceiling set for the month holds.
    for (const auto &[kind, key] : {std::pair{QStringLiteral("category"), request.category},
                                    std::pair{QStringLiteral("member"), request.membershipId}}) {
        // Without a line for the month the value is invalid and there is no limit. A ceiling of 0
        // is different: it is a valid value and refuses any positive amount.
        const QVariant ceiling = c.store().scalar(
            QStringLiteral("SELECT amount_units FROM family_budgets WHERE family_id = ? AND period_key = ? AND kind = ?"
                           " AND line_key = ?"),
            {h.id, request.period, kind, key});
        // Reaching the ceiling exactly is allowed, passing it is not. In the demo data 0 + 180 is
        // above the education ceiling of 150 and is refused, while 0 + 45 fits both the groceries
        // ceiling of 200 and Bintou's own 300. Both ceilings must hold, the category's being
        // tested first.
        if (ceiling.isValid() && spent(c, h.id, request.period, kind, key) + request.amount > ceiling.toLongLong())
            throw refusal(409, QStringLiteral("Ce versement dépasse le plafond du mois."), QStringLiteral("family_budget_exceeded"));
    }
    return request;
}

// POST /v1/families/{id}/requests/{rid}/payment/quote
SandboxReply paymentQuote(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    const Household h = requireHousehold(c, caller, c.param(u"id"));
    // An active member knows that the household exists, so he gets 403 here, where an outsider has
    // already got 404.
    if (h.ownerId != caller.user.id)
        throw forbidden();
    // Status, consent, membership and ceilings are tested here, before a PIN is asked for. The
    // balance is not: it is tested in paymentConfirm().
    const PendingRequest request = payableRequest(c, h, c.param(u"rid"));
    const std::optional<SandboxUser> member = c.userById(request.userId);
    const QString quoteId = newId();
    const QString expires = expiry(quoteMinutes);
    // A quote moves no money and reserves nothing in the budgets. It ties an amount to this
    // request and this owner until it expires. Asking again adds another row, and the earlier
    // quotes stay usable until their own expiry or the payment.
    c.store().exec(QStringLiteral("INSERT INTO family_quotes (id, family_id, request_id, user_id, amount_units, expires_at)"
                                  " VALUES (?, ?, ?, ?, ?, ?)"),
                   {quoteId, h.id, request.id, caller.user.id, request.amount, expires});
    return data(QJsonObject{{QStringLiteral("quote_id"), quoteId},
                            {QStringLiteral("member_display_name"), member ? member->name() : QString()},
                            {QStringLiteral("member_account_label"), accountLabel},
                            {QStringLiteral("destination_account_number"), member ? member->accountNumber : QString()},
                            {QStringLiteral("source_account_number"), caller.user.accountNumber},
                            {QStringLiteral("period_key"), request.period},
                            {QStringLiteral("category"), request.category},
                            {QStringLiteral("amount"), SandboxMoney::text(request.amount)},
                            {QStringLiteral("currency"), h.currency},
                            {QStringLiteral("fee_amount"), SandboxMoney::text(0)},
                            {QStringLiteral("total_debited"), SandboxMoney::text(request.amount)},
                            {QStringLiteral("expires_at"), expires}});
}

// POST /v1/families/{id}/requests/{rid}/payment/confirm {quote_id}
SandboxReply paymentConfirm(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    const QJsonObject &body = c.body();
    return c.once(caller, QStringLiteral("family_disbursement"), body, QStringLiteral("transaction_pin"), [&]() -> SandboxReply {
        // The whole chain of checks is made again at this point and does not rely on the quote
        // having passed, since household, membership and budgets may have changed since.
        const Household h = requireHousehold(c, caller, c.param(u"id"));
        if (h.ownerId != caller.user.id)
            throw forbidden();
        const QString requestId = c.param(u"rid");
        // The quote must be of this household, this request and this caller, and still running. A
        // quote that fails any of these gets the same answer as an expired one, so the client
        // simply asks for a new quote.
        QSqlQuery quote = c.store().exec(QStringLiteral("SELECT amount_units FROM family_quotes WHERE id = ? AND family_id = ?"
                                                        " AND request_id = ? AND user_id = ? AND expires_at > ?"),
                                         {body.value(QLatin1String("quote_id")).toString(), h.id, requestId, caller.user.id,
                                          SandboxStore::now()});
        if (!quote.next())
            throw quoteExpired();
        // Tested again because other payments made since the quote may have used up the ceiling.
        // With a ceiling of 200, two requests of 120 can both be quoted; once the first is paid,
        // 120 + 120 exceeds 200 and the second is refused.
        const PendingRequest request = payableRequest(c, h, requestId);
        // The owner confirmed the quoted amount, so a request that no longer has this amount needs
        // a new quote.
        if (quote.value(0).toLongLong() != request.amount)
            throw quoteExpired();
        // The paying account was fixed when the household was created; a different present account
        // of the owner is refused, not used in its place.
        if (h.sourceAccountId != caller.user.accountId)
            throw accountForbidden();
        // Compared with the amount alone because the fee is 0. A balance equal to the amount is
        // enough.
        if (c.balanceUnits(h.sourceAccountId, h.currency) < request.amount)
            throw refusal(422, QStringLiteral("Solde insuffisant sur votre compte Money."), QStringLiteral("insufficient_funds"));
        // The transfer needs the member's account id, so here a missing user is a refusal, where
        // the quote would just show empty fields.
        const std::optional<SandboxUser> member = c.userById(request.userId);
        if (!member)
            throw notFound();
        // Removes all quotes of the request, not just the one used, so no other quote for it
        // remains once it is paid.
        c.store().exec(QStringLiteral("DELETE FROM family_quotes WHERE request_id = ?"), {request.id});
        const QString text = QStringLiteral("Versement Famille ") + h.name;
        // The ledger's id for the movement becomes the operation_id, which is the primary key of
        // the receipt and the reference given to the client.
        const QString operation = SandboxLedger::move(c.store(), {.from = h.sourceAccountId,
                                                                  .to = member->accountId,
                                                                  .currency = h.currency,
                                                                  .units = request.amount,
                                                                  .kind = QStringLiteral("family_disbursement"),
                                                                  .fromText = text,
                                                                  .toText = text,
                                                                  .note = h.name})
                                      .id;
        // Taken once so that the stored receipt and the reply carry the same time.
        const QString at = SandboxStore::now();
        // From here on payableRequest() refuses this request as closed.
        c.store().exec(QStringLiteral("UPDATE family_requests SET status = 'paid' WHERE id = ?"), {request.id});
        // The receipt is more than a record for display: spent() adds up these rows, so a payment
        // without one would not count against any ceiling. The account numbers are copied, the
        // owner's in masked form, so that they stay as they were on the day of payment.
        c.store().exec(QStringLiteral("INSERT INTO family_receipts (operation_id, family_id, request_id, payer_id, member_id,"
                                      " membership_id, amount_units, currency, category, period_key,"
                                      " destination_account_number, source_account_masked, paid_at)"
                                      " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                       {operation, h.id, request.id, caller.user.id, member->id, request.membershipId, request.amount,
                        h.currency, request.category, request.period, member->accountNumber,
                        masked(caller.user.accountNumber), at});
        c.notify(member->id, QStringLiteral("family_disbursement"), QStringLiteral("Versement Famille reçu"),
                 h.name + QStringLiteral(" : ") + SandboxMoney::shown(request.amount, h.currency));
        c.console(QStringLiteral("Famille %1 : %2 versés à %3").arg(h.name, SandboxMoney::shown(request.amount, h.currency),
                                                                    member->name()));
        // status can be "paid" at once, because the money has moved and the receipt is written
        // before the reply is built.
        return data(QJsonObject{{QStringLiteral("operation_id"), operation},
                                {QStringLiteral("family_id"), h.id},
                                {QStringLiteral("family_name"), h.name},
                                {QStringLiteral("request_id"), request.id},
                                {QStringLiteral("amount"), SandboxMoney::text(request.amount)},
                                {QStringLiteral("currency"), h.currency},
                                {QStringLiteral("fee_amount"), SandboxMoney::text(0)},
                                {QStringLiteral("total_debited"), SandboxMoney::text(request.amount)},
                                {QStringLiteral("destination_account_number"), member->accountNumber},
                                {QStringLiteral("member_display_name"), member->name()},
                                {QStringLiteral("payer_display_name"), caller.user.name()},
                                {QStringLiteral("payee_display_name"), member->name()},
                                {QStringLiteral("status"), QStringLiteral("paid")},
                                {QStringLiteral("paid_at"), at}});
    });
}

// Adds a row without looking for an existing one; the caller makes sure that the person has none
// in this household. The default id is made afresh at each call, and seed() passes its own where
// other rows must refer to it.
void addMember(SandboxStore &store, const QString &familyId, const QString &userId, const QString &role,
               const QString &status, const QString &id = newId())
{
    store.exec(QStringLiteral("INSERT INTO family_members (id, family_id, user_id, role, status, consent_required, created_at)"
                              " VALUES (?, ?, ?, ?, ?, 0, ?)"),
               {id, familyId, userId, role, status, SandboxStore::now()});
}

// POST /v1/families {name, source_account_id, currency, accept_terms, terms_version}
SandboxReply create(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    const QJsonObject &body = c.body();
    return c.once(caller, QStringLiteral("family_create"), body, QStringLiteral("transaction_pin"), [&]() -> SandboxReply {
        // Trimmed before the tests, so a name made of spaces counts as empty, and the trimmed form
        // is the one stored.
        const QString name = body.value(QLatin1String("name")).toString().trimmed();
        if (name.isEmpty() || name.size() > 120)
            throw refusal(400, QStringLiteral("Indiquez le nom du foyer (120 caractères au plus)."), QStringLiteral("invalid_name"));
        // The comparison is with a JSON true: the text "true", the number 1 or a missing key are
        // all refused. The accepted version must also be the current one, so a client showing
        // older terms cannot create a household.
        if (body.value(QLatin1String("accept_terms")) != QJsonValue(true)
            || body.value(QLatin1String("terms_version")).toString() != u"family-v1")
            throw refusal(400, QStringLiteral("Confirmez les règles du foyer."), QStringLiteral("terms_required"));
        const QString currency = requireCurrency(body.value(QLatin1String("currency")));
        // The account must be the caller's own and a Money account. This is the one place where it
        // is chosen; all later payments of the household leave from it.
        if (body.value(QLatin1String("source_account_id")).toString() != caller.user.accountId || caller.user.product != u"money")
            throw accountForbidden();
        const QString id = newId();
        c.store().exec(QStringLiteral("INSERT INTO family_households (id, name, owner_id, currency, source_account_id, created_at)"
                                      " VALUES (?, ?, ?, ?, ?, ?)"),
                       {id, name, caller.user.id, currency, caller.user.accountId, SandboxStore::now()});
        // Without this row requireHousehold() would answer 404 to the owner himself and mine()
        // would not list the new household.
        addMember(c.store(), id, caller.user.id, QStringLiteral("owner"), QStringLiteral("active"));
        c.console(QStringLiteral("Famille : foyer « %1 » créé par %2").arg(name, caller.user.name()));
        return data(QJsonObject{{QStringLiteral("family_id"), id},
                                {QStringLiteral("name"), name},
                                {QStringLiteral("currency"), currency},
                                {QStringLiteral("status"), QStringLiteral("created")}});
    });
}

// A member's row of the household by its id, with its status.
std::pair<QString, QString> member(SandboxContext &c, const Household &h, const QJsonValue &membershipId)
{
    // The condition on the role keeps the owner's row out of reach, so renew_invitation and revoke
    // cannot be turned on the owner. The pair returned is user id first, then status; both are
    // strings, so mind the order.
    QSqlQuery q = c.store().exec(QStringLiteral("SELECT user_id, status FROM family_members WHERE id = ? AND family_id = ?"
                                                " AND role = 'member'"),
                                 {membershipId.toString(), h.id});
    if (!q.next())
        throw refusal(404, QStringLiteral("Membre introuvable."), QStringLiteral("family_member_not_found"));
    return {q.value(0).toString(), q.value(1).toString()};
}

// A pending request of the household, the caller's own unless `anyone`.
void requirePendingRequest(SandboxContext &c, const Household &h, const QJsonValue &requestId, const QString &userId,
                           bool anyone)
{
    // Last month's requests are closed first, so declining, cancelling or reconfirming one of them
    // gives 409.
    expireRequests(c, h.id);
    QSqlQuery q = c.store().exec(QStringLiteral("SELECT user_id, status FROM family_requests WHERE id = ? AND family_id = ?"),
                                 {requestId.toString(), h.id});
    // For a member, someone else's request looks the same as one that does not exist. Consent,
    // membership and budgets are not looked at here; those are conditions for paying, in
    // payableRequest().
    if (!q.next() || (!anyone && q.value(0).toString() != userId))
        throw refusal(404, QStringLiteral("Demande introuvable."), QStringLiteral("family_request_not_found"));
    if (q.value(1).toString() != u"pending")
        throw refusal(409, QStringLiteral("Cette demande n’est plus en attente."), QStringLiteral("family_request_closed"));
}

// POST /v1/families/{id}/actions {action, …}
SandboxReply action(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    const QJsonObject &body = c.body();
    return c.once(caller, QStringLiteral("family_action"), body, QStringLiteral("transaction_pin"), [&]() -> SandboxReply {
        const QString id = c.param(u"id");
        const QString action = body.value(QLatin1String("action")).toString();
        // Not requireHousehold(): an invited person is not active yet and must still be able to
        // answer. The status is therefore read and judged in the branches below.
        const std::optional<Household> found = household(c, id);
        if (!found)
            throw notFound();
        const Household h = *found;
        const QString status = membershipStatus(c, h.id, caller.user.id);
        const bool owner = h.ownerId == caller.user.id;
        // Reported as result_status. The set_budgets branch leaves this default; the other
        // branches replace it with what became of the membership or the request.
        QString result = QStringLiteral("updated");
        // The answers to an invitation come first because they need the status 'invited'; the
        // branch after them turns away everyone who is not active, and the rest can count on an
        // active caller.
        if (action == u"accept" || action == u"decline_invitation") {
            if (status != u"invited")
                throw notFound();
            const bool consent = c.store().scalar(QStringLiteral("SELECT consent_required FROM family_members WHERE family_id = ?"
                                                                 " AND user_id = ?"),
                                                  {h.id, caller.user.id}).toInt() != 0;
            // The flag holds back acceptance only. Someone who does not want to join can decline
            // without waiting for the owner.
            if (action == u"accept" && consent)
                throw refusal(409, QStringLiteral("Le responsable doit renouveler cette invitation."),
                              QStringLiteral("family_consent_required"));
            // The word is used twice: it is written as the new membership status and sent back as
            // the result.
            result = action == u"accept" ? QStringLiteral("active") : QStringLiteral("declined");
            c.store().exec(QStringLiteral("UPDATE family_members SET status = ? WHERE family_id = ? AND user_id = ?"),
                           {result, h.id, caller.user.id});
        } else if (status != u"active") {
            // Comes before the action names are looked at, so an outsider gets 404 even for an
            // unknown action, and an invited person gets it for anything but an answer.
            throw notFound();
        } else if (action == u"invite") {
            if (!owner)
                throw forbidden();
            const QString accountId = body.value(QLatin1String("account_id")).toString();
            const QString userId = c.store().scalar(QStringLiteral("SELECT id FROM users WHERE account_id = ?"), {accountId}).toString();
            // An account id without a user gives an empty id. The owner cannot invite himself,
            // which would put a second row beside his own.
            if (userId.isEmpty() || userId == caller.user.id)
                throw refusal(404, QStringLiteral("Aucun compte Money personnel ne correspond à ce numéro."),
                              QStringLiteral("participant_not_found"));
            // Someone who declined, left or was revoked may be invited again; an active member or
            // an invitation still open is refused.
            const QString current = membershipStatus(c, h.id, userId);
            if (current == u"active" || current == u"invited")
                throw refusal(409, QStringLiteral("Cette personne fait déjà partie du foyer ou y est invitée."),
                              QStringLiteral("family_member_exists"));
            // Clears the row of a former membership, so that the person has a single row and
            // membershipStatus() reads the new one.
            c.store().exec(QStringLiteral("DELETE FROM family_members WHERE family_id = ? AND user_id = ?"), {h.id, userId});
            // The new membership gets a new id. Ceilings and receipts of the former one stay under
            // the old id, so the member's monthly sum starts again at 0, while the category sums
            // still include the earlier payments.
            addMember(c.store(), h.id, userId, QStringLiteral("member"), QStringLiteral("invited"));
            c.notify(userId, QStringLiteral("family_invitation"), QStringLiteral("Invitation Famille"),
                     caller.user.name() + QStringLiteral(" vous invite dans le foyer ") + h.name + u'.');
            result = QStringLiteral("invited");
        } else if (action == u"renew_invitation" || action == u"revoke") {
            if (!owner)
                throw forbidden();
            const auto [userId, memberStatus] = member(c, h, body.value(QLatin1String("membership_id")));
            if (action == u"renew_invitation") {
                // Renewing clears the consent flag and leaves the status at 'invited': the person
                // still has to accept.
                if (memberStatus != u"invited")
                    throw refusal(409, QStringLiteral("Cette invitation n’est plus en attente."), QStringLiteral("family_member_state"));
                c.store().exec(QStringLiteral("UPDATE family_members SET consent_required = 0 WHERE id = ?"),
                               {body.value(QLatin1String("membership_id")).toString()});
                result = QStringLiteral("invited");
            } else {
                // Revoking also withdraws an invitation that has not been answered. Someone who
                // has already left, declined or been revoked gives 409.
                if (memberStatus != u"active" && memberStatus != u"invited")
                    throw refusal(409, QStringLiteral("Ce membre n’a plus accès au foyer."), QStringLiteral("family_member_state"));
                // The row is kept with its new status, so the owner still finds the person in the
                // member list of detail().
                c.store().exec(QStringLiteral("UPDATE family_members SET status = 'revoked' WHERE id = ?"),
                               {body.value(QLatin1String("membership_id")).toString()});
                // Otherwise they would stay pending in the owner's list until the month ends,
                // though payableRequest() refuses them for an inactive member. Paid requests are
                // untouched.
                c.store().exec(QStringLiteral("UPDATE family_requests SET status = 'cancelled' WHERE family_id = ? AND user_id = ?"
                                              " AND status = 'pending'"),
                               {h.id, userId});
                result = QStringLiteral("revoked");
            }
        } else if (action == u"set_budgets") {
            if (!owner)
                throw forbidden();
            const QString period = body.value(QLatin1String("period_key")).toString();
            // A form opened in November and sent in December is refused, so that ceilings meant
            // for one month are not written into the next.
            if (period != periodKey())
                throw refusal(409, QStringLiteral("Le mois du foyer a changé. Actualisez les plafonds."), QStringLiteral("family_period_changed"));
            // Each list holds maps: {category, amount} and {membership_id, amount}.
            QList<std::tuple<QString, QString, qint64>> limits;
            // Both lists must be there, even when empty, because together they replace the whole
            // month: a line that is not sent disappears, and two empty lists remove every ceiling.
            for (const QString &kind : {QStringLiteral("categories"), QStringLiteral("members")}) {
                const bool byCategory = kind == u"categories";
                const QJsonValue lines = body.value(kind);
                if (!lines.isArray())
                    throw refusal(400, QStringLiteral("Plafonds invalides."), QStringLiteral("invalid_budgets"));
                const QJsonArray list = lines.toArray();
                for (const QJsonValue &entry : list) {
                    const QJsonObject line = entry.toObject();
                    const QString key = line.value(byCategory ? QLatin1String("category") : QLatin1String("membership_id")).toString();
                    const std::optional<qint64> units = SandboxMoney::parse(line.value(QLatin1String("amount")), true);
                    if (!units)
                        throw refusal(400, QStringLiteral("Montant de plafond invalide."), QStringLiteral("invalid_amount"));
                    if (byCategory && !categories.contains(key))
                        throw refusal(400, QStringLiteral("Catégorie inconnue."), QStringLiteral("invalid_category"));
                    // The key must be the membership id of an active member of this household. The
                    // owner and people who have only been invited cannot have a ceiling.
                    if (!byCategory
                        && c.store().scalar(QStringLiteral("SELECT COUNT(*) FROM family_members WHERE id = ? AND family_id = ?"
                                                           " AND role = 'member' AND status = 'active'"),
                                            {key, h.id}).toInt() != 1)
                        throw refusal(400, QStringLiteral("Ce membre n’est pas actif dans le foyer."),
                                      QStringLiteral("family_member_inactive"));
                    // The body uses plural list names, the table the singular kinds "category" and
                    // "member" that budgetMap() and payableRequest() look for.
                    limits.append({byCategory ? QStringLiteral("category") : QStringLiteral("member"), key, *units});
                }
            }
            // All checked before anything changes: a refused line keeps the month as it was.
            c.store().exec(QStringLiteral("DELETE FROM family_budgets WHERE family_id = ? AND period_key = ?"), {h.id, period});
            // Nothing above refuses a key sent twice. REPLACE lets the last line win instead of
            // breaking the primary key: groceries at 100 and then at 200 leaves 200.
            for (const auto &[kind, key, units] : limits)
                c.store().exec(QStringLiteral("INSERT OR REPLACE INTO family_budgets (family_id, period_key, kind, line_key, amount_units)"
                                              " VALUES (?, ?, ?, ?, ?)"),
                               {h.id, period, kind, key, units});
        } else if (action == u"decline_request") {
            if (!owner)
                throw forbidden();
            // `true` lets the owner decline a request that is not his own, which is the normal
            // case since owners cannot make requests.
            requirePendingRequest(c, h, body.value(QLatin1String("request_id")), caller.user.id, true);
            c.store().exec(QStringLiteral("UPDATE family_requests SET status = 'declined' WHERE id = ?"),
                           {body.value(QLatin1String("request_id")).toString()});
            result = QStringLiteral("declined");
        } else if (action == u"cancel_request" || action == u"reauthorize_request") {
            // `false` restricts both actions to the member who made the request; the owner trying
            // to cancel it gets 404 and has decline_request instead.
            requirePendingRequest(c, h, body.value(QLatin1String("request_id")), caller.user.id, false);
            const bool cancel = action == u"cancel_request";
            // Cancelling closes the request. Reconfirming just clears the consent flag and leaves
            // the status pending, after which payableRequest() lets the owner pay it, budgets
            // permitting.
            c.store().exec(cancel ? QStringLiteral("UPDATE family_requests SET status = 'cancelled' WHERE id = ?")
                                  : QStringLiteral("UPDATE family_requests SET consent_required = 0 WHERE id = ?"),
                           {body.value(QLatin1String("request_id")).toString()});
            result = cancel ? QStringLiteral("cancelled") : QStringLiteral("pending");
        } else if (action == u"leave") {
            // The household names its owner and paying account at creation and no action hands
            // them over, so it cannot go on without him.
            if (owner)
                throw refusal(409, QStringLiteral("Le responsable ne peut pas quitter son foyer."), QStringLiteral("family_owner_stays"));
            c.store().exec(QStringLiteral("UPDATE family_members SET status = 'left' WHERE family_id = ? AND user_id = ?"),
                           {h.id, caller.user.id});
            // As with revocation, open requests end with the membership. Receipts stay and remain
            // visible to the former member through ownReceipts().
            c.store().exec(QStringLiteral("UPDATE family_requests SET status = 'cancelled' WHERE family_id = ? AND user_id = ?"
                                          " AND status = 'pending'"),
                           {h.id, caller.user.id});
            result = QStringLiteral("left");
        } else {
            throw refusal(400, QStringLiteral("Action inconnue pour ce foyer."), QStringLiteral("invalid_action"));
        }
        c.console(QStringLiteral("Famille %1 : %2 (%3)").arg(h.name, action, caller.user.name()));
        // The operation's own status says it was carried out; what became of
        // the membership or the request travels apart (a status of
        // "declined" or "pending" would read as a refused or running
        // operation).
        return data(QJsonObject{{QStringLiteral("family_id"), h.id},
                                {QStringLiteral("action"), action},
                                {QStringLiteral("status"), action == u"accept" ? QStringLiteral("active") : QStringLiteral("updated")},
                                {QStringLiteral("result_status"), result}});
    });
}

// POST /v1/families/{id}/requests {amount, category, reason, period_key}
SandboxReply requestFunds(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    const QJsonObject &body = c.body();
    return c.once(caller, QStringLiteral("family_request"), body, QStringLiteral("transaction_pin"), [&]() -> SandboxReply {
        const Household h = requireHousehold(c, caller, c.param(u"id"));
        // The owner has an active membership too and would pass requireHousehold(), so he needs a
        // refusal of his own. He would otherwise be asking himself to pay his own account.
        if (h.ownerId == caller.user.id)
            throw refusal(409, QStringLiteral("Le responsable ne demande pas de fonds à son propre foyer."),
                          QStringLiteral("family_owner_request"));
        const qint64 amount = requireAmount(body.value(QLatin1String("amount")));
        // The body names no currency for a request: the amount is taken in the household's
        // currency and checked against it.
        requireCurrencyStep(amount, h.currency);
        const QString category = body.value(QLatin1String("category")).toString();
        if (!categories.contains(category))
            throw refusal(400, QStringLiteral("Catégorie inconnue."), QStringLiteral("invalid_category"));
        const QString reason = body.value(QLatin1String("reason")).toString().trimmed();
        // Measured after trimming, like the name of a household: spaces alone are no reason, and
        // 240 characters is still accepted.
        if (reason.isEmpty() || reason.size() > 240)
            throw refusal(400, QStringLiteral("Indiquez le motif de la demande."), QStringLiteral("invalid_reason"));
        // Read once, so that the month compared with the client's and the month stored on the
        // request are the same.
        const QString period = periodKey();
        // Optional here, where set_budgets requires it: without the key the request goes into the
        // present month, with it the month must match.
        if (body.contains(QLatin1String("period_key")) && body.value(QLatin1String("period_key")).toString() != period)
            throw refusal(409, QStringLiteral("Le mois du foyer a changé. Actualisez les plafonds."), QStringLiteral("family_period_changed"));
        // Stored with the request so that the ceiling tested and the receipt written later belong
        // to the membership under which the money was asked for.
        const QString membershipId = c.store().scalar(QStringLiteral("SELECT id FROM family_members WHERE family_id = ?"
                                                                     " AND user_id = ?"),
                                                      {h.id, caller.user.id}).toString();
        const QString id = newId();
        // Ceilings are not tested at this point. A request above the month's budget is accepted
        // and waits; it is the quote that refuses it, so raising the ceiling makes it payable
        // without a new request.
        c.store().exec(QStringLiteral("INSERT INTO family_requests (id, family_id, user_id, membership_id, amount_units, currency,"
                                      " category, period_key, reason, status, consent_required, created_at)"
                                      " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, 'pending', 0, ?)"),
                       {id, h.id, caller.user.id, membershipId, amount, h.currency, category, period, reason,
                        SandboxStore::now()});
        c.notify(h.ownerId, QStringLiteral("family_request"), QStringLiteral("Demande de fonds Famille"),
                 caller.user.name() + QStringLiteral(" demande ") + SandboxMoney::shown(amount, h.currency)
                     + QStringLiteral(" dans ") + h.name + u'.');
        return data(QJsonObject{{QStringLiteral("family_id"), h.id},
                                {QStringLiteral("request_id"), id},
                                {QStringLiteral("amount"), SandboxMoney::text(amount)},
                                {QStringLiteral("currency"), h.currency},
                                // The operation is done; the request itself waits for
                                // the owner (an operation `status` of pending would
                                // read as an operation still running).
                                {QStringLiteral("request_status"), QStringLiteral("pending")}});
    });
}

// Inserts with fixed ids and no REPLACE, so it needs tables that do not hold these rows yet.
void seed(SandboxStore &store)
{
    const SandboxDemoUser &amani = SandboxStore::demoUser(u"amani");
    const SandboxDemoUser &bintou = SandboxStore::demoUser(u"bintou");
    const QString familyId = QStringLiteral("fa0117e5-0001-4a00-8000-000000000001");
    const QString bintouMembership = QStringLiteral("fa0117e5-0002-4a00-8000-000000000002");
    // The month in which the seeding runs. In a store kept into the next month, both requests
    // expire at their first reading and the ceilings below no longer apply.
    const QString period = periodKey();
    // Amounts are stored in units, so 200 * whole is 200 USD.
    const qint64 whole = SandboxMoney::unitsPerWhole;
    store.exec(QStringLiteral("INSERT INTO family_households (id, name, owner_id, currency, source_account_id, created_at)"
                              " VALUES (?, ?, ?, 'USD', ?, ?)"),
               {familyId, QStringLiteral("Foyer Mukendi"), amani.id, amani.accountId, SandboxStore::seedTime()});
    // The owner's membership can have any id because no other demo row refers to it; Bintou's is
    // fixed since her ceiling and both requests need it.
    addMember(store, familyId, amani.id, QStringLiteral("owner"), QStringLiteral("active"), newId());
    addMember(store, familyId, bintou.id, QStringLiteral("member"), QStringLiteral("active"), bintouMembership);
    // The two kinds of ceiling overlap. Paying the 45 USD groceries request leaves 155 of the
    // category's 200 and 255 of Bintou's 300. The education request of 180 would fit her 300 but
    // not the category's 150.
    const QList<std::tuple<QString, QString, qint64>> lines{{QStringLiteral("category"), QStringLiteral("groceries"), 200 * whole},
                                                            {QStringLiteral("category"), QStringLiteral("education"), 150 * whole},
                                                            {QStringLiteral("member"), bintouMembership, 300 * whole}};
    for (const auto &[kind, key, amount] : lines)
        store.exec(QStringLiteral("INSERT INTO family_budgets (family_id, period_key, kind, line_key, amount_units)"
                                  " VALUES (?, ?, ?, ?, ?)"),
                   {familyId, period, kind, key, amount});
    store.exec(QStringLiteral("INSERT INTO family_requests (id, family_id, user_id, membership_id, amount_units, currency,"
                              " category, period_key, reason, status, consent_required, created_at)"
                              " VALUES (?, ?, ?, ?, ?, 'USD', 'groceries', ?, ?, 'pending', 0, ?)"),
               {QStringLiteral("fa0117e5-0003-4a00-8000-000000000003"), familyId, bintou.id, bintouMembership, 45 * whole,
                period, QStringLiteral("Courses du mois au marché de la Liberté"), SandboxStore::now()});
    // Above the month's school ceiling (150 USD): its quote is refused,
    // before Amani's PIN.
    store.exec(QStringLiteral("INSERT INTO family_requests (id, family_id, user_id, membership_id, amount_units, currency,"
                              " category, period_key, reason, status, consent_required, created_at)"
                              " VALUES (?, ?, ?, ?, ?, 'USD', 'education', ?, ?, 'pending', 0, ?)"),
               {QStringLiteral("fa0117e5-0004-4a00-8000-000000000004"), familyId, bintou.id, bintouMembership, 180 * whole,
                period, QStringLiteral("Frais de scolarité du trimestre"), SandboxStore::seedTime()});
}

// The lambda is called on the spot, so the feature is described and registered while the program's
// static objects are being set up. It only builds texts and stores function pointers; no query is
// run here.
const SandboxFeatureRegistration registration{[] {
    SandboxFeature feature;
    feature.name = QStringLiteral("family");
    // IF NOT EXISTS leaves a table that is already there as it is, so a column added here does not
    // reach an existing store. There are no foreign keys: links between households, members,
    // requests and receipts hold because the handlers keep them.
    feature.schema = {
        QStringLiteral("CREATE TABLE IF NOT EXISTS family_households (id TEXT PRIMARY KEY, name TEXT NOT NULL,"
                       " owner_id TEXT NOT NULL, currency TEXT NOT NULL, source_account_id TEXT NOT NULL,"
                       " created_at TEXT NOT NULL)"),
        QStringLiteral("CREATE TABLE IF NOT EXISTS family_members (id TEXT PRIMARY KEY, family_id TEXT NOT NULL,"
                       " user_id TEXT NOT NULL, role TEXT NOT NULL, status TEXT NOT NULL,"
                       " consent_required INTEGER NOT NULL DEFAULT 0, created_at TEXT NOT NULL)"),
        QStringLiteral("CREATE TABLE IF NOT EXISTS family_budgets (family_id TEXT NOT NULL, period_key TEXT NOT NULL,"
                       " kind TEXT NOT NULL, line_key TEXT NOT NULL, amount_units INTEGER NOT NULL,"
                       " PRIMARY KEY (family_id, period_key, kind, line_key))"),
        QStringLiteral("CREATE TABLE IF NOT EXISTS family_requests (id TEXT PRIMARY KEY, family_id TEXT NOT NULL,"
                       " user_id TEXT NOT NULL, membership_id TEXT NOT NULL, amount_units INTEGER NOT NULL,"
                       " currency TEXT NOT NULL, category TEXT NOT NULL, period_key TEXT NOT NULL, reason TEXT NOT NULL,"
                       " status TEXT NOT NULL, consent_required INTEGER NOT NULL DEFAULT 0, created_at TEXT NOT NULL)"),
        QStringLiteral("CREATE TABLE IF NOT EXISTS family_quotes (id TEXT PRIMARY KEY, family_id TEXT NOT NULL,"
                       " request_id TEXT NOT NULL, user_id TEXT NOT NULL, amount_units INTEGER NOT NULL,"
                       " expires_at TEXT NOT NULL)"),
        QStringLiteral("CREATE TABLE IF NOT EXISTS family_receipts (operation_id TEXT PRIMARY KEY, family_id TEXT NOT NULL,"
                       " request_id TEXT NOT NULL, payer_id TEXT NOT NULL, member_id TEXT NOT NULL,"
                       " membership_id TEXT NOT NULL, amount_units INTEGER NOT NULL, currency TEXT NOT NULL,"
                       " category TEXT NOT NULL, period_key TEXT NOT NULL, destination_account_number TEXT NOT NULL,"
                       " source_account_masked TEXT NOT NULL, paid_at TEXT NOT NULL)"),
    };
    feature.seed = seed;
    // The names in braces are those the handlers read with c.param(), "id" for the household and
    // "rid" for the request, so they must change together. A fixed path such as /v1/families/mine
    // also has the shape of /v1/families/{id}; the fixed ones are listed first.
    feature.routes = {
        {"GET", "/v1/families/mine", mine},
        {"GET", "/v1/families/invitations", invitations},
        {"GET", "/v1/families/receipts", ownReceipts},
        {"GET", "/v1/families/participant", participant},
        {"GET", "/v1/families/{id}", detail},
        {"GET", "/v1/families/{id}/requests", requests},
        {"GET", "/v1/families/{id}/budgets", budgets},
        {"GET", "/v1/families/{id}/receipts", householdReceipts},
        {"POST", "/v1/families", create},
        {"POST", "/v1/families/{id}/actions", action},
        {"POST", "/v1/families/{id}/requests", requestFunds},
        {"POST", "/v1/families/{id}/requests/{rid}/payment/quote", paymentQuote},
        {"POST", "/v1/families/{id}/requests/{rid}/payment/confirm", paymentConfirm, 0, true},
    };
    feature.refuseOtherMethods = true;
    return feature;
}()};

} // namespace
