// Partner banks around the desk: the public list of banks (one of them
// still on provisional references), the user's virtual accounts (opened
// pending, active a few seconds later), the desk's cash operations with
// their receipts, the partner portal, the desk staff (a manager assigns and
// withdraws directly, root only proposes: a second root must approve) and
// root's list of partner banks.

#include "sandbox_bank_requests.h"
#include "sandbox_feature.h"
#include "sandbox_root_partner_banks.h"
#include "sandbox_handlers.h"
#include "sandbox_store.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QSqlQuery>

namespace {

using namespace SandboxHandlers;

// Rawbank and its Gombe branch as the bank desk knows them.
const QString rawbank = QStringLiteral("b4a10000-0001-4a00-8000-0000000000b1");
// The ids are fixed rather than made by newId(), so seed() can tie branches, staff and operations
// to them. This second bank is seeded without branches, staff or operations, which makes it the
// empty case for the desk's lists and totals.
const QString equity = QStringLiteral("9b1a0000-0002-4b00-8000-000000000002");
const QString gombe = QStringLiteral("b4a10000-0001-4a00-8000-00000000b1a1");
const QString limete = QStringLiteral("9b1a0000-0102-4b00-8000-000000000102");
// Delay between opening a virtual account and the moment it may become active. openUserAccount
// uses it both for the stored activate_at and for the console message, so the two agree.
constexpr int activationSeconds = 8;

// Looks at the account type alone. Having one of these types does not prove that the user has a
// desk: requestBank() checks the assignment separately.
bool isBankRole(const QString &userType)
{
    return userType == u"bank_staff" || userType == u"bank_admin" || userType == u"root" || userType == u"superuser";
}

// Both types get the same treatment in this code: they choose the bank, need no assignment to
// manage staff, and have their staff changes stored as proposals.
bool isRoot(const SandboxCaller &caller)
{
    return caller.user.userType == u"root" || caller.user.userType == u"superuser";
}

// First step of the desk handlers. It refuses other account types with 403 before any bank data is
// read, and returns the caller for the bank and manager checks that follow.
SandboxCaller bankCaller(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    if (!isBankRole(caller.user.userType))
        throw refusal(403, QStringLiteral("Accès réservé au personnel des banques partenaires."),
                      QStringLiteral("bank_access_denied"));
    return caller;
}

// Reads the current row by position, so the query must select its columns in the order of
// bankColumns. Column 1 is sent under two keys, bank_name and name; publicBanks() later drops the
// first one.
QJsonObject bankRow(QSqlQuery &q)
{
    return {{QStringLiteral("bank_id"), q.value(0).toString()},
            {QStringLiteral("bank_name"), q.value(1).toString()},
            {QStringLiteral("name"), q.value(1).toString()},
            {QStringLiteral("country_code"), q.value(2).toString()},
            {QStringLiteral("swift_bic"), q.value(3).toString()},
            {QStringLiteral("configuration_provisional"), q.value(4).toInt() == 1},
            // Every partner bank of the sandbox is open.
            {QStringLiteral("is_active"), true},
            {QStringLiteral("subscription_status"), q.value(5).toString()},
            {QStringLiteral("certification_status"), q.value(6).toString()}};
}

// Ends after the table name so that callers can append their own WHERE or ORDER BY, each starting
// with a space. Adding or moving a column here means renumbering the indexes in bankRow().
const QString bankColumns = QStringLiteral(
    "SELECT bank_id, name, country_code, swift_bic, provisional, subscription_status, certification_status FROM banks_partners");

// Returns nullopt for an unknown id instead of throwing, because callers react differently:
// requestBank() and portal() answer 404, while staff() just leaves the key out.
std::optional<QJsonObject> bankById(SandboxContext &c, const QString &id)
{
    QSqlQuery q = c.store().exec(bankColumns + QStringLiteral(" WHERE bank_id = ?"), {id});
    if (!q.next())
        return std::nullopt;
    return bankRow(q);
}

// The caller's own active desk assignment, as the `bank_staff` record.
std::optional<QJsonObject> assignment(SandboxContext &c, const SandboxUser &user)
{
    // The inner join needs an existing bank, but the left join keeps an assignment that has no
    // branch; its branch fields then read as empty strings. If a user has several active
    // assignments, the oldest one counts as theirs everywhere in this file.
    QSqlQuery q = c.store().exec(
        QStringLiteral("SELECT s.staff_id, s.role, s.desk_type, s.bank_id, p.name, s.branch_id, b.branch_name"
                       " FROM banks_staff s JOIN banks_partners p ON p.bank_id = s.bank_id"
                       " LEFT JOIN banks_branches b ON b.branch_id = s.branch_id"
                       " WHERE s.user_id = ? AND s.is_active = 1 ORDER BY s.created_at LIMIT 1"),
        {user.id});
    // Covers both a user who never had a desk and one whose assignments were all withdrawn, since
    // the query skips rows with is_active = 0.
    if (!q.next())
        return std::nullopt;
    return QJsonObject{{QStringLiteral("staff_id"), q.value(0).toString()},
                       {QStringLiteral("user_id"), user.id},
                       {QStringLiteral("role"), q.value(1).toString()},
                       {QStringLiteral("desk_type"), q.value(2).toString()},
                       {QStringLiteral("bank_id"), q.value(3).toString()},
                       {QStringLiteral("bank_name"), q.value(4).toString()},
                       {QStringLiteral("branch_id"), q.value(5).toString()},
                       {QStringLiteral("branch_name"), q.value(6).toString()},
                       {QStringLiteral("branch_qr"), QStringLiteral("ZORVANE:BANK_BRANCH:") + q.value(5).toString()}};
}

// The bank a request is about: root chooses with `bank_id` (the first bank
// otherwise); staff always get their own assignment's bank.
QString requestBank(SandboxContext &c, const SandboxCaller &caller, const QString &asked)
{
    // Root needs no assignment, so the choice comes from the request. A named bank is looked up
    // first, and an unknown id gives 404 instead of an empty list.
    if (isRoot(caller)) {
        if (!asked.isEmpty()) {
            if (!bankById(c, asked))
                throw refusal(404, QStringLiteral("Banque introuvable."), QStringLiteral("bank_not_found"));
            return asked;
        }
        // The first bank by name serves as the default. With no bank in the table the result is an
        // empty string, so a caller that needs the bank's record must still check bankById(), as
        // portal() does.
        QSqlQuery q = c.store().exec(QStringLiteral("SELECT bank_id FROM banks_partners ORDER BY name LIMIT 1"));
        return q.next() ? q.value(0).toString() : QString();
    }
    // For everybody else the bank comes from the stored assignment, not from the request. Without
    // an active assignment the request ends here with 403, even if the account type passed
    // bankCaller().
    const std::optional<QJsonObject> own = assignment(c, caller.user);
    if (!own)
        throw refusal(403, QStringLiteral("Aucune affectation de guichet pour ce compte."),
                      QStringLiteral("bank_staff_required"));
    const QString bank = own->value(QLatin1String("bank_id")).toString();
    // An omitted id silently means the caller's own bank. Naming another one is refused rather
    // than replaced, so a client never receives figures for a different bank than it asked for.
    if (!asked.isEmpty() && asked != bank)
        throw refusal(403, QStringLiteral("Cette banque n’est pas la vôtre."), QStringLiteral("bank_forbidden"));
    return bank;
}

// Answers with a bool so that staff() can report the right to the client, while requireManager()
// turns the same answer into a refusal. Keeping one test for both stops the flag and the
// enforcement from drifting apart.
bool canManage(SandboxContext &c, const SandboxCaller &caller)
{
    if (isRoot(caller))
        return true;
    // The role is that of the assignment assignment() picks, the oldest active one. A teller or
    // supervisor gets false, and so does a user without any assignment.
    const std::optional<QJsonObject> own = assignment(c, caller.user);
    return own && own->value(QLatin1String("role")).toString() == u"manager";
}

// ---- public banks and the user's virtual accounts -----------------------

// GET /v1/banks
SandboxReply publicBanks(SandboxContext &c)
{
    // The returned caller is not used, because the list is the same for whoever asks.
    c.authenticate();
    QSqlQuery q = c.store().exec(bankColumns + QStringLiteral(" ORDER BY name"));
    QJsonArray banks;
    while (q.next()) {
        // Starts from the full row and removes what this list does not carry: the duplicate name
        // and the two partnership statuses. configuration_provisional stays, so the client can
        // mark a bank that still has provisional references.
        QJsonObject bank = bankRow(q);
        bank.remove(QStringLiteral("bank_name"));
        bank.remove(QStringLiteral("subscription_status"));
        bank.remove(QStringLiteral("certification_status"));
        banks.append(bank);
    }
    return SandboxReply::ok({{QStringLiteral("success"), true}, {QStringLiteral("banks"), banks}});
}

// GET /v1/user/bank-accounts
SandboxReply userAccounts(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    // No timer activates accounts; reading the list does it. An account opened at 10:00:00 gets
    // activate_at 10:00:08: a read at 10:00:05 still shows it pending, a read at 10:00:08 or later
    // makes it active. The update must come before the select below, or the answer would lag one
    // read behind. The times are compared as text, so activate_at and now() must share one format.
    c.store().exec(QStringLiteral("UPDATE banks_user_accounts SET status = 'active'"
                                  " WHERE user_id = ? AND status = 'pending' AND activate_at <= ?"),
                   {caller.user.id, SandboxStore::now()});
    // Runs after the activation step and returns accounts in the order they were opened. Closed
    // accounts are not filtered out here, so the client sees them with their status.
    QSqlQuery q = c.store().exec(
        QStringLiteral("SELECT a.bank_id, p.name, p.country_code, a.currency, a.status, a.virtual_iban,"
                       " a.ledger_balance, a.virtual_account_number FROM banks_user_accounts a"
                       " JOIN banks_partners p ON p.bank_id = a.bank_id WHERE a.user_id = ? ORDER BY a.created_at"),
        {caller.user.id});
    QJsonArray accounts;
    while (q.next())
        accounts.append(QJsonObject{{QStringLiteral("bank_id"), q.value(0).toString()},
                                    {QStringLiteral("bank_name"), q.value(1).toString()},
                                    {QStringLiteral("bank_country"), q.value(2).toString()},
                                    {QStringLiteral("currency"), q.value(3).toString()},
                                    {QStringLiteral("status"), q.value(4).toString()},
                                    {QStringLiteral("virtual_iban"), q.value(5).toString()},
                                    {QStringLiteral("ledger_balance"), q.value(6).toString()},
                                    {QStringLiteral("virtual_account_number"), q.value(7).toString()}});
    return SandboxReply::ok({{QStringLiteral("success"), true}, {QStringLiteral("accounts"), accounts}});
}

// POST /v1/user/bank-accounts
SandboxReply openUserAccount(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    const QString bankId = c.body().value(QLatin1String("bank_id")).toString().trimmed();
    const QString currency = requireCurrency(c.body().value(QLatin1String("currency")));
    const QJsonValue userId = c.body().value(QLatin1String("user_id"));
    // user_id is optional, but when sent it must be the caller's own. Only an absent key passes
    // unchecked: a JSON null or number reads as an empty string, which does not match the caller's
    // id and is refused.
    if (!userId.isUndefined() && userId.toString() != caller.user.id)
        throw accountForbidden();
    // The bank must exist before anything is written, because the table itself has no foreign key
    // that would reject an unknown bank_id.
    if (bankId.isEmpty() || !bankById(c, bankId))
        throw refusal(404, QStringLiteral("Banque introuvable."), QStringLiteral("bank_not_found"));
    // One open account per user and bank, whatever its currency: holding one in USD blocks a
    // second one in CDF at the same bank. A pending account counts as held, a closed one does not,
    // so a user can open again after closing.
    QSqlQuery held = c.store().exec(QStringLiteral("SELECT 1 FROM banks_user_accounts WHERE user_id = ? AND bank_id = ?"
                                                   " AND status <> 'closed'"),
                                    {caller.user.id, bankId});
    if (held.next())
        throw refusal(409, QStringLiteral("Un compte virtuel est déjà ouvert dans cette banque."),
                      QStringLiteral("bank_account_exists"));
    // The IBAN and the account number are cut from the same random digits. With A1B2C3D4E5F6 the
    // IBAN becomes CD08 0001 A1B2 C3D4 E5F6 and the number VA-A1B2C3D4.
    const QString digits = SandboxStore::randomHex(6).toUpper();
    const QString iban = QStringLiteral("CD08 0001 ") + digits.left(4) + u' ' + digits.mid(4, 4) + u' ' + digits.mid(8);
    const QString number = QStringLiteral("VA-") + digits.left(8);
    // Stored with the row as an absolute time, so the activation still happens at the right moment
    // if the program is restarted in between.
    const QString activateAt = SandboxStore::isoTime(QDateTime::currentDateTimeUtc().addSecs(activationSeconds));
    // The status and the zero balance are literals in the SQL; the eight other columns are bound
    // in the order of the column list, with activate_at before created_at.
    c.store().exec(QStringLiteral("INSERT INTO banks_user_accounts (account_id, user_id, bank_id, currency, status,"
                                  " virtual_iban, ledger_balance, virtual_account_number, activate_at, created_at)"
                                  " VALUES (?, ?, ?, ?, 'pending', ?, '0.00', ?, ?, ?)"),
                   {newId(), caller.user.id, bankId, currency, iban, number, activateAt, SandboxStore::now()});
    c.console(QStringLiteral("Compte virtuel ouvert pour ") + caller.user.email + QStringLiteral(" (actif dans ")
              + QString::number(activationSeconds) + QStringLiteral(" s)"));
    // The reply carries only the status and the IBAN. The client learns the account number, and
    // later the change to active, by reading the account list again.
    return SandboxReply::ok({{QStringLiteral("success"), true},
                             {QStringLiteral("status"), QStringLiteral("pending")},
                             {QStringLiteral("virtual_iban"), iban}});
}

// ---- the desk's operations ---------------------------------------------

QJsonObject operationRow(QSqlQuery &q)
{
    // Indexes follow operationColumns. An operation without a branch gives an empty branch_name,
    // because the left join there yields NULL and toString() turns it into an empty string.
    QJsonObject o{{QStringLiteral("transaction_id"), q.value(0).toString()},
                  {QStringLiteral("operation_type"), q.value(1).toString()},
                  {QStringLiteral("status"), q.value(2).toString()},
                  {QStringLiteral("amount"), q.value(3).toString()},
                  {QStringLiteral("fee_amount"), q.value(4).toString()},
                  {QStringLiteral("currency"), q.value(5).toString()},
                  {QStringLiteral("customer_name"), q.value(6).toString()},
                  {QStringLiteral("customer_phone"), q.value(7).toString()},
                  {QStringLiteral("ticket_code"), q.value(8).toString()},
                  {QStringLiteral("created_at"), q.value(9).toString()},
                  {QStringLiteral("branch_name"), q.value(10).toString()}};
    // A receipt exists only for settled operations. In the demo rows a deposit ends as completed
    // and a withdrawal as paid, so both words must be tested. For the other statuses the receipt
    // key is absent, not null.
    const QString status = q.value(2).toString();
    // completed_at repeats created_at: the table has a single time column, and record() fills it
    // at the moment it stores the operation. The partner's name in column 11 is used only here, as
    // the venue.
    if (status == u"completed" || status == u"paid")
        o.insert(QStringLiteral("receipt"),
                 QJsonObject{{QStringLiteral("status"), status},
                             {QStringLiteral("operation_id"), q.value(0).toString()},
                             {QStringLiteral("currency"), q.value(5).toString()},
                             {QStringLiteral("amount"), q.value(3).toString()},
                             {QStringLiteral("fee_amount"), q.value(4).toString()},
                             {QStringLiteral("completed_at"), q.value(9).toString()},
                             {QStringLiteral("venue_name"), q.value(11).toString()},
                             {QStringLiteral("branch_name"), q.value(10).toString()}});
    return o;
}

// The order of these twelve columns is what operationRow() counts on. The alias o is part of the
// contract too, since transactions() appends conditions written with it. The left join keeps
// operations that have no branch.
const QString operationColumns = QStringLiteral(
    "SELECT o.operation_id, o.operation_type, o.status, o.amount, o.fee_amount, o.currency, o.customer_name,"
    " o.customer_phone, o.ticket_code, o.created_at, b.branch_name, p.name FROM banks_operations o"
    " JOIN banks_partners p ON p.bank_id = o.bank_id LEFT JOIN banks_branches b ON b.branch_id = o.branch_id");

// GET /v1/bank/transactions
SandboxReply transactions(SandboxContext &c)
{
    const SandboxCaller caller = bankCaller(c);
    // Settles which bank the caller may see before any filter is built, so the filters below can
    // only narrow that bank's operations.
    const QString bank = requestBank(c, caller, c.query(QStringLiteral("bank_id")));
    // The condition and its values grow together and serve both the count and the page, which
    // keeps the total in line with the listed rows. The bank comes first, so its value must stay
    // first in the list.
    QString where = QStringLiteral(" WHERE o.bank_id = ?");
    QVariantList values{bank};
    // Column names come from this fixed table and never from the request; what the client sends is
    // only bound as a value. A new filter needs just one more pair here.
    for (const auto &[key, column] : {std::pair{QStringLiteral("operation_type"), QStringLiteral("o.operation_type")},
                                      std::pair{QStringLiteral("status"), QStringLiteral("o.status")},
                                      std::pair{QStringLiteral("currency"), QStringLiteral("o.currency")}}) {
        // An empty filter or the word all means no restriction. For status=paid and currency=all
        // the text becomes " WHERE o.bank_id = ? AND o.status = ?" with the bank and paid as its
        // two values.
        const QString value = c.query(key).trimmed();
        if (value.isEmpty() || value == u"all")
            continue;
        where += QStringLiteral(" AND ") + column + QStringLiteral(" = ?");
        values.append(value);
    }
    // Counts the matches before paging, so the client can tell how many pages there are. It uses
    // the alias o as well, because the shared condition refers to it.
    QSqlQuery count = c.store().exec(QStringLiteral("SELECT COUNT(*) FROM banks_operations o") + where, values);
    const qint64 total = count.next() ? count.value(0).toLongLong() : 0;
    // toInt() gives 0 for missing or unreadable text, so an absent limit, "abc" and -5 all become
    // 50. A value of 20 is kept, and 500 is cut to 200.
    const int limit = qBound(1, c.query(QStringLiteral("limit")).toInt() > 0 ? c.query(QStringLiteral("limit")).toInt() : 50, 200);
    // A missing, unreadable or negative offset starts at the first row. An offset past the end
    // gives an empty list while total still shows the real count.
    const int offset = qMax(0, c.query(QStringLiteral("offset")).toInt());
    // Limit and offset are the last two placeholders, so they go at the end of a copy, limit
    // first; values itself stays as the count query used it.
    QVariantList paged = values;
    paged << limit << offset;
    // Newest first. The times are stored as text, so the order is chronological as long as every
    // row is written in the same time format.
    QSqlQuery q = c.store().exec(operationColumns + where + QStringLiteral(" ORDER BY o.created_at DESC LIMIT ? OFFSET ?"),
                                 paged);
    QJsonArray list;
    while (q.next())
        list.append(operationRow(q));
    // Limit and offset are returned as applied, after the bounds above, so a client that asked for
    // 500 rows sees that it was served with 200.
    return SandboxReply::ok({{QStringLiteral("success"), true},
                             {QStringLiteral("transactions"), list},
                             {QStringLiteral("total"), total},
                             {QStringLiteral("limit"), limit},
                             {QStringLiteral("offset"), offset}});
}

// ---- staff ------------------------------------------------------------

QJsonArray staffOf(SandboxContext &c, const QString &bank, int limit = -1)
{
    // The default limit of -1 reaches SQLite unchanged, where a negative LIMIT means no limit;
    // portal() passes 12. Withdrawn staff are listed as well, marked by is_active, and a person
    // without a branch is kept by the left join.
    QSqlQuery q = c.store().exec(
        QStringLiteral("SELECT s.staff_id, s.first_name, s.last_name, s.email, s.phone, s.user_id, s.role, b.branch_name,"
                       " s.is_active, s.desk_type FROM banks_staff s LEFT JOIN banks_branches b ON b.branch_id = s.branch_id"
                       " WHERE s.bank_id = ? ORDER BY s.created_at LIMIT ?"),
        {bank, limit});
    QJsonArray staff;
    while (q.next())
        staff.append(QJsonObject{{QStringLiteral("staff_id"), q.value(0).toString()},
                                 {QStringLiteral("first_name"), q.value(1).toString()},
                                 {QStringLiteral("last_name"), q.value(2).toString()},
                                 {QStringLiteral("email"), q.value(3).toString()},
                                 {QStringLiteral("phone"), q.value(4).toString()},
                                 {QStringLiteral("user_id"), q.value(5).toString()},
                                 {QStringLiteral("role"), q.value(6).toString()},
                                 {QStringLiteral("branch_name"), q.value(7).toString()},
                                 {QStringLiteral("is_active"), q.value(8).toInt() == 1},
                                 {QStringLiteral("desk_type"), q.value(9).toString()}});
    return staff;
}

QJsonArray branchesOf(SandboxContext &c, const QString &bank)
{
    // A bank without branches gives an empty array, which the client receives as such rather than
    // as a missing key.
    QSqlQuery q = c.store().exec(QStringLiteral("SELECT branch_id, branch_name FROM banks_branches WHERE bank_id = ?"
                                                " ORDER BY branch_name"),
                                 {bank});
    QJsonArray branches;
    while (q.next())
        branches.append(QJsonObject{{QStringLiteral("branch_id"), q.value(0).toString()},
                                    {QStringLiteral("branch_name"), q.value(1).toString()}});
    return branches;
}

// GET /v1/bank/staff
SandboxReply staff(SandboxContext &c)
{
    // Reading the staff is open to every desk role. Only the changes are reserved for managers and
    // root, and can_manage tells the client whether to offer them.
    const SandboxCaller caller = bankCaller(c);
    const QString bank = requestBank(c, caller, c.query(QStringLiteral("bank_id")));
    QJsonObject answer{{QStringLiteral("success"), true},
                       {QStringLiteral("staff"), staffOf(c, bank)},
                       {QStringLiteral("branches"), branchesOf(c, bank)},
                       {QStringLiteral("can_manage"), canManage(c, caller)}};
    // Left out when no record is found, which happens for root while the bank table is empty,
    // since requestBank() then returns an empty id.
    if (const std::optional<QJsonObject> selected = bankById(c, bank))
        answer.insert(QStringLiteral("selected_bank"), *selected);
    // This is the caller's own assignment, not one chosen by the requested bank. A root user
    // without a desk gets the answer without this key.
    if (const std::optional<QJsonObject> own = assignment(c, caller.user))
        answer.insert(QStringLiteral("bank_staff"), *own);
    return SandboxReply::ok(answer);
}

// Called before the request body is examined, so a teller gets the 403 without learning whether
// the bank, person or assignment named in it exists.
void requireManager(SandboxContext &c, const SandboxCaller &caller)
{
    if (!canManage(c, caller))
        throw refusal(403, QStringLiteral("Seul un gérant peut modifier le personnel du guichet."),
                      QStringLiteral("bank_manager_required"));
}

// A root change waits for a second root: it is kept as a proposal.
SandboxReply proposal(SandboxContext &c, const SandboxCaller &caller, const QString &kind, const QJsonObject &body)
{
    // Only the proposal is written; banks_staff stays as it was. The request is kept as compact
    // JSON next to its kind, and proposed_by records the first root, which is what a second
    // approval has to be compared with.
    c.store().exec(QStringLiteral("INSERT INTO banks_staff_proposals (proposal_id, kind, body, proposed_by, created_at)"
                                  " VALUES (?, ?, ?, ?, ?)"),
                   {newId(), kind, QString::fromUtf8(QJsonDocument(body).toJson(QJsonDocument::Compact)), caller.user.id,
                    SandboxStore::now()});
    c.console(QStringLiteral("Proposition d’affectation bancaire en attente d’un second Root (") + kind + u')');
    // success means that the proposal was stored, not that the staff changed. A client must read
    // requires_second_approval, or it would announce a change that the staff list does not show.
    return SandboxReply::ok({{QStringLiteral("success"), true},
                             {QStringLiteral("requires_second_approval"), true},
                             {QStringLiteral("status"), QStringLiteral("pending_approval")}});
}

// POST /v1/bank/staff
SandboxReply addStaff(SandboxContext &c)
{
    const SandboxCaller caller = bankCaller(c);
    // The right to manage is checked first; requestBank() below then limits a manager to their own
    // bank. Both are needed, because the first check does not look at the bank in the request.
    requireManager(c, caller);
    const QJsonObject &body = c.body();
    // The client may leave bank_id out: a manager gets their own bank and root the first by name.
    // From here on this resolved id is used, not the one in the body.
    const QString bank = requestBank(c, caller, body.value(QLatin1String("bank_id")).toString().trimmed());
    const QString role = body.value(QLatin1String("role")).toString();
    const QString desk = body.value(QLatin1String("desk_type")).toString();
    // The match is exact, including case, so "Manager" or a missing role gives 400. canManage()
    // compares with the same lowercase word, so a role stored in another spelling would give no
    // rights.
    if (role != u"teller" && role != u"supervisor" && role != u"manager")
        throw refusal(400, QStringLiteral("Rôle de guichet non reconnu."), QStringLiteral("invalid_role"));
    // Same exact match as for the role. seed() uses both, so a new desk type has to be added to
    // this test before it can be assigned.
    if (desk != u"both" && desk != u"zorvane_external" && desk != u"bank_internal")
        throw refusal(400, QStringLiteral("Type de guichet non reconnu."), QStringLiteral("invalid_desk_type"));
    // The text sent as user_id is resolved to an account first. Everything after this line works
    // with person->id, which may differ from what the client sent.
    const std::optional<SandboxUser> person = c.findRecipient(body.value(QLatin1String("user_id")).toString());
    if (!person)
        throw refusal(404, QStringLiteral("Compte ZORVANE introuvable pour ce QR."), QStringLiteral("user_not_found"));
    const QString branch = body.value(QLatin1String("branch_id")).toString();
    // The branch is optional, but a given one must belong to the resolved bank. The query tests
    // both ids, so an existing branch of another bank is refused just like an unknown one.
    if (!branch.isEmpty()) {
        QSqlQuery b = c.store().exec(QStringLiteral("SELECT 1 FROM banks_branches WHERE branch_id = ? AND bank_id = ?"),
                                     {branch, bank});
        if (!b.next())
            throw refusal(400, QStringLiteral("Agence inconnue pour cette banque."), QStringLiteral("invalid_branch"));
    }
    // Only active assignments at this bank count. Someone whose assignment was withdrawn can be
    // added again and gets a new row, and a desk at another bank does not block this one.
    QSqlQuery already = c.store().exec(QStringLiteral("SELECT 1 FROM banks_staff WHERE user_id = ? AND bank_id = ?"
                                                      " AND is_active = 1"),
                                       {person->id, bank});
    if (already.next())
        throw refusal(409, QStringLiteral("Cette personne est déjà affectée à ce guichet."),
                      QStringLiteral("staff_exists"));
    // Root branches off only after all the checks, so a proposal holds a role, desk, person and
    // branch that were valid when it was made.
    if (isRoot(caller)) {
        // The copy keeps the fields of the request but overwrites bank_id and user_id with the
        // resolved values. Otherwise a proposal made without a bank would not say which one was
        // meant.
        QJsonObject proposed = body;
        proposed.insert(QStringLiteral("bank_id"), bank);
        proposed.insert(QStringLiteral("user_id"), person->id);
        return proposal(c, caller, QStringLiteral("bank_staff_add"), proposed);
    }
    // Names, e-mail and phone are copied from the account at this moment, so later changes to the
    // account do not reach the staff list by themselves. A missing branch is stored as NULL rather
    // than as an empty string.
    c.store().exec(QStringLiteral("INSERT INTO banks_staff (staff_id, bank_id, user_id, first_name, last_name, email, phone,"
                                  " role, desk_type, branch_id, is_active, created_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 1, ?)"),
                   {newId(), bank, person->id, person->firstName, person->lastName, person->email, person->phone, role,
                    desk, branch.isEmpty() ? QVariant() : QVariant(branch), SandboxStore::now()});
    return SandboxReply::ok({{QStringLiteral("success"), true}});
}

// POST /v1/bank/staff/remove
SandboxReply removeStaff(SandboxContext &c)
{
    const SandboxCaller caller = bankCaller(c);
    requireManager(c, caller);
    const QString id = c.body().value(QLatin1String("staff_id")).toString();
    // Only an active assignment can be withdrawn, so repeating the same request gives 404 instead
    // of a second success.
    QSqlQuery q = c.store().exec(QStringLiteral("SELECT bank_id, user_id FROM banks_staff WHERE staff_id = ? AND is_active = 1"),
                                 {id});
    if (!q.next())
        throw refusal(404, QStringLiteral("Affectation introuvable."), QStringLiteral("staff_not_found"));
    const QString bank = q.value(0).toString();
    // Called for its refusal, the returned id is ignored: a manager who names an assignment at
    // another bank gets 403. The bank comes from the stored row, as the request carries only the
    // staff_id.
    requestBank(c, caller, bank); // staff may only touch their own bank
    // Tested before the root branch, so root cannot propose it either. For a manager it prevents
    // removing the very assignment that gives them the right to manage.
    if (q.value(1).toString() == caller.user.id)
        throw refusal(409, QStringLiteral("Vous ne pouvez pas retirer votre propre affectation."),
                      QStringLiteral("staff_self"));
    // The staff_id is enough for the proposal, since the row stays in place and still holds the
    // bank and the person.
    if (isRoot(caller))
        return proposal(c, caller, QStringLiteral("bank_staff_remove"), {{QStringLiteral("staff_id"), id}});
    // The row is kept and only marked inactive. assignment() then no longer finds it, which ends
    // the person's access to the desk, while staffOf() still lists them as inactive.
    c.store().exec(QStringLiteral("UPDATE banks_staff SET is_active = 0 WHERE staff_id = ?"), {id});
    return SandboxReply::ok({{QStringLiteral("success"), true}});
}

// GET /v1/root/partner-banks: the register with its filters and records.
SandboxReply rootPartnerBanks(SandboxContext &c)
{
    return SandboxRootPartnerBanks::list(c);
}

// ---- the partner portal -------------------------------------------------

// GET /v1/bank/partner-portal
SandboxReply portal(SandboxContext &c)
{
    const SandboxCaller caller = bankCaller(c);
    const QString bank = requestBank(c, caller, c.query(QStringLiteral("bank_id")));
    // Also catches the empty id that requestBank() returns to root when there is no bank at all,
    // so the code below can rely on a record.
    const std::optional<QJsonObject> info = bankById(c, bank);
    if (!info)
        throw refusal(404, QStringLiteral("Aucune banque partenaire disponible."), QStringLiteral("bank_not_found"));
    // The figures per currency, from the rows the history lists; the
    // summary's totals, which the portal shows without a currency, are the
    // dollar ones (never dollars and francs added together).
    QSqlQuery counts = c.store().exec(
        QStringLiteral("SELECT COUNT(*), SUM(CASE WHEN status IN ('initiated','printed','presented','validated') THEN 1 ELSE 0 END)"
                       " FROM banks_operations WHERE bank_id = ?"),
        {bank});
    // An aggregate without GROUP BY yields one row even for a bank without operations, so no loop
    // is needed. SUM is NULL in that case and reads as 0 further down.
    counts.next();
    // Holds one entry for each currency that has settled operations. From the seeded rows come USD
    // with 80 deposited, 150 withdrawn and 1.50 in fees, and CDF with 250000 deposited.
    const QList<SandboxBankOperations::Totals> totals = SandboxBankOperations::settledTotals(c, bank);
    // Gives an empty entry when nothing was settled in dollars, so the summary shows zero amounts
    // instead of lacking its keys.
    const SandboxBankOperations::Totals usd = SandboxBankOperations::totalsIn(totals, QStringLiteral("USD"));
    QJsonArray byCurrency;
    QJsonArray settlements;
    // The same totals go out twice under different key names: by_currency feeds the summary,
    // settlements adds the number of operations. Amounts stay integer units until
    // SandboxMoney::text() writes them.
    for (const SandboxBankOperations::Totals &t : totals) {
        byCurrency.append(QJsonObject{{QStringLiteral("currency"), t.currency},
                                      {QStringLiteral("total_deposits"), SandboxMoney::text(t.depositUnits)},
                                      {QStringLiteral("total_withdrawals"), SandboxMoney::text(t.withdrawalUnits)},
                                      {QStringLiteral("total_fees"), SandboxMoney::text(t.feeUnits)}});
        settlements.append(QJsonObject{{QStringLiteral("currency"), t.currency},
                                       {QStringLiteral("operations"), t.operations},
                                       {QStringLiteral("fee_total"), SandboxMoney::text(t.feeUnits)},
                                       {QStringLiteral("deposit_total"), SandboxMoney::text(t.depositUnits)},
                                       {QStringLiteral("withdrawal_total"), SandboxMoney::text(t.withdrawalUnits)}});
    }
    const QJsonObject summary{{QStringLiteral("total_tickets"), counts.value(0).toLongLong()},
                              {QStringLiteral("pending_tickets"), counts.value(1).toLongLong()},
                              {QStringLiteral("currency"), QStringLiteral("USD")},
                              {QStringLiteral("total_deposits"), SandboxMoney::text(usd.depositUnits)},
                              {QStringLiteral("total_withdrawals"), SandboxMoney::text(usd.withdrawalUnits)},
                              {QStringLiteral("total_fees"), SandboxMoney::text(usd.feeUnits)},
                              {QStringLiteral("by_currency"), byCurrency}};
    // The twelve newest operations whatever their status, unlike the totals above, which take
    // settled ones only. A cancelled ticket can therefore appear here without counting in any
    // amount.
    QSqlQuery recent = c.store().exec(
        QStringLiteral("SELECT o.ticket_code, o.operation_type, o.customer_name, o.customer_phone, b.branch_name, o.amount, o.currency"
                       " FROM banks_operations o LEFT JOIN banks_branches b ON b.branch_id = o.branch_id"
                       " WHERE o.bank_id = ? ORDER BY o.created_at DESC LIMIT 12"),
        {bank});
    QJsonArray tickets;
    while (recent.next())
        tickets.append(QJsonObject{{QStringLiteral("ticket_code"), recent.value(0).toString()},
                                   {QStringLiteral("operation_type"), recent.value(1).toString()},
                                   {QStringLiteral("customer_label"), recent.value(2).toString()},
                                   {QStringLiteral("customer_phone"), recent.value(3).toString()},
                                   {QStringLiteral("branch_name"), recent.value(4).toString()},
                                   {QStringLiteral("amount"), recent.value(5).toString()},
                                   {QStringLiteral("currency"), recent.value(6).toString()}});
    const bool provisional = info->value(QLatin1String("configuration_provisional")).toBool();
    // Takes the date one hour ahead of UTC, so 23:30 UTC already gives the next day. The result is
    // a plain yyyy-MM-dd date.
    const QString today = QDateTime::currentDateTimeUtc().addSecs(3600).date().toString(Qt::ISODate);
    // Bank, summary, settlements, staff and tickets come from the store. The incident, the
    // reconciliation amounts, the pool IBAN and the webhook state are fixed demo values, the same
    // for every bank. The API status follows the provisional flag: sandbox while it is set,
    // operational otherwise.
    QJsonObject answer{
        {QStringLiteral("success"), true},
        {QStringLiteral("bank"), *info},
        {QStringLiteral("summary"), summary},
        {QStringLiteral("api_status"), QJsonObject{{QStringLiteral("status"), provisional ? QStringLiteral("sandbox") : QStringLiteral("operational")},
                                                   {QStringLiteral("webhook_status"), QStringLiteral("active")},
                                                   {QStringLiteral("auth_type"), QStringLiteral("mtls")},
                                                   {QStringLiteral("last_sync_at"), SandboxStore::now()}}},
        {QStringLiteral("settlement_account"), QJsonObject{{QStringLiteral("account_code"), QJsonValue::Null},
                                                           {QStringLiteral("pool_account_iban"), QStringLiteral("CD08 0001 0000 0000 0042")}}},
        {QStringLiteral("settlements"), settlements},
        {QStringLiteral("incidents"), QJsonArray{QJsonObject{{QStringLiteral("title"), QStringLiteral("Webhook lent")},
                                                             {QStringLiteral("detail"), QStringLiteral("Délai moyen de 4 s sur les notifications de retrait.")},
                                                             {QStringLiteral("level"), QStringLiteral("minor")}}}},
        {QStringLiteral("reconciliations"), QJsonArray{QJsonObject{{QStringLiteral("recon_date"), today},
                                                                   {QStringLiteral("pool_balance_ledger"), QStringLiteral("125000.00")},
                                                                   {QStringLiteral("pool_balance_bank"), QStringLiteral("125000.00")},
                                                                   {QStringLiteral("status"), QStringLiteral("matched")},
                                                                   {QStringLiteral("difference"), 0}}}},
        {QStringLiteral("staff"), staffOf(c, bank, 12)},
        {QStringLiteral("recent_tickets"), tickets}};
    // A desk's staff member reads here the same record as at his desk (its
    // deposit keys included): the client keeps the latest one it read.
    const QJsonValue desk = bankDeskStaffRecord(c, caller.user.id);
    if (desk.isObject())
        answer.insert(QStringLiteral("bank_staff"), desk);
    else if (const std::optional<QJsonObject> own = assignment(c, caller.user))
        answer.insert(QStringLiteral("bank_staff"), *own);
    return SandboxReply::ok(answer);
}

// ---- tables and demo rows ----------------------------------------------

void seed(SandboxStore &store)
{
    // The banks and branches have fixed primary keys and are written with a plain INSERT, so these
    // rows can be added only once to a store; a second run would collide on the first bank.
    const QString now = SandboxStore::now();
    store.exec(QStringLiteral("INSERT INTO banks_partners (bank_id, name, country_code, swift_bic, provisional,"
                              " subscription_status, certification_status) VALUES (?, 'Rawbank', 'CD', 'RAWBCDKI', 1, 'active', 'certified')"),
               {rawbank});
    store.exec(QStringLiteral("INSERT INTO banks_partners (bank_id, name, country_code, swift_bic, provisional,"
                              " subscription_status, certification_status) VALUES (?, 'Equity BCDC', 'CD', 'PRCBCDKI', 0, 'trial', 'pending')"),
               {equity});
    store.exec(QStringLiteral("INSERT INTO banks_branches (branch_id, bank_id, branch_name) VALUES (?, ?, 'Gombe')"),
               {gombe, rawbank});
    store.exec(QStringLiteral("INSERT INTO banks_branches (branch_id, bank_id, branch_name) VALUES (?, ?, 'Agence Limete')"),
               {limete, rawbank});
    // This demo account is made a teller below, so it can read the desk's pages but canManage()
    // refuses it any change to the staff.
    const SandboxDemoUser &banque = SandboxStore::demoUser(u"banque");
    // Fills in what the demo staff share: the bank, an empty phone and the desk type both. The
    // branch is a QVariant so that it can be NULL. Inside seed() this name hides the request
    // handler addStaff().
    const auto addStaff = [&store](const QString &user, const QString &first, const QString &last, const QString &email,
                                   const QString &role, const QVariant &branch, int active, const QString &at) {
        store.exec(QStringLiteral("INSERT INTO banks_staff (staff_id, bank_id, user_id, first_name, last_name, email, phone,"
                                  " role, desk_type, branch_id, is_active, created_at) VALUES (?, ?, ?, ?, ?, ?, '', ?, 'both', ?, ?, ?)"),
                   {newId(), rawbank, user, first, last, email, role, branch, active, at});
    };
    const QString seeded = SandboxStore::seedTime();
    addStaff(banque.id, banque.firstName, banque.lastName, banque.email, QStringLiteral("teller"), gombe, 1, seeded);
    // The user id is newly made and no account is created for it here; the row only gives the
    // staff list a second person, at the other branch.
    addStaff(newId(), QStringLiteral("Patrick"), QStringLiteral("Ilunga"), QStringLiteral("p.ilunga@rawbank.example"),
             QStringLiteral("teller"), limete, 1, now);
    // An inactive row without names or branch, so the staff list also shows a withdrawn person and
    // empty fields.
    addStaff(newId(), QString(), QString(), QStringLiteral("ancien.caissier@rawbank.example"), QStringLiteral("teller"),
             QVariant(), 0, now);

    const SandboxDemoUser &amani = SandboxStore::demoUser(u"amani");
    const SandboxDemoUser &bintou = SandboxStore::demoUser(u"bintou");
    // One demo operation. Amounts are text because the table stores them as text, and who points
    // to a demo user that gives the customer's name and phone. The age is in hours, so the rows
    // look recent whenever the store is seeded.
    struct Row {
        const char *type;
        const char *status;
        const char *amount;
        const char *fee;
        const char *currency;
        const SandboxDemoUser *who;
        int hoursAgo;
    };
    // The rows cover settled, pending, expired and cancelled operations in both currencies.
    // Deposits are free and withdrawals cost one percent: 150 gives 1.50, 40 gives 0.40 and 60
    // gives 0.60.
    const Row rows[] = {{"withdrawal", "paid", "150.0000", "1.5000", "USD", &amani, 3},
                        {"deposit", "completed", "250000.0000", "0.0000", "CDF", &bintou, 5},
                        {"deposit", "completed", "80.0000", "0.0000", "USD", &amani, 26},
                        {"withdrawal", "presented", "40.0000", "0.4000", "USD", &bintou, 1},
                        {"withdrawal", "expired", "60.0000", "0.6000", "USD", &amani, 50},
                        {"deposit", "cancelled", "15000.0000", "0.0000", "CDF", &bintou, 72}};
    // Drives both the branch and the ticket code. Even rows go to the first branch and odd ones to
    // the second: row 0 gets BK-4100, row 1 gets BK-4101 and the last one BK-4105.
    int n = 0;
    for (const Row &row : rows) {
        // Counts back from the present, so 26 hours become 93600 seconds. The LL suffix keeps the
        // multiplication in 64 bits.
        const QString at = SandboxStore::isoTime(QDateTime::currentDateTimeUtc().addSecs(-3600LL * row.hoursAgo));
        store.exec(QStringLiteral("INSERT INTO banks_operations (operation_id, bank_id, branch_id, operation_type, status,"
                                  " amount, fee_amount, currency, customer_name, customer_phone, ticket_code, created_at)"
                                  " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                   {newId(), rawbank, n % 2 == 0 ? gombe : limete, QString::fromLatin1(row.type), QString::fromLatin1(row.status),
                    QString::fromLatin1(row.amount), QString::fromLatin1(row.fee), QString::fromLatin1(row.currency),
                    row.who->displayName(), row.who->phone, QStringLiteral("BK-%1").arg(4100 + n), at});
        ++n;
    }
}

// The lambda runs at once, while the program's static objects are set up, and its result
// initialises the registration; no other code here has to name it. It stands at the end because it
// refers to the handlers and seed() above.
const SandboxFeatureRegistration registration{[] {
    SandboxFeature feature;
    feature.name = QStringLiteral("banks");
    // IF NOT EXISTS lets the statements run again on a store that already has the tables, but it
    // also means that a changed column does not reach an existing table. There are no foreign
    // keys, so the handlers themselves check that banks and branches exist. Amounts are TEXT,
    // which keeps their decimals exactly as written.
    feature.schema = {
        QStringLiteral("CREATE TABLE IF NOT EXISTS banks_partners (bank_id TEXT PRIMARY KEY, name TEXT NOT NULL,"
                       " country_code TEXT NOT NULL, swift_bic TEXT NOT NULL, provisional INTEGER NOT NULL,"
                       " subscription_status TEXT NOT NULL, certification_status TEXT NOT NULL)"),
        QStringLiteral("CREATE TABLE IF NOT EXISTS banks_branches (branch_id TEXT PRIMARY KEY, bank_id TEXT NOT NULL,"
                       " branch_name TEXT NOT NULL)"),
        QStringLiteral("CREATE TABLE IF NOT EXISTS banks_staff (staff_id TEXT PRIMARY KEY, bank_id TEXT NOT NULL,"
                       " user_id TEXT NOT NULL, first_name TEXT, last_name TEXT, email TEXT, phone TEXT, role TEXT NOT NULL,"
                       " desk_type TEXT NOT NULL, branch_id TEXT, is_active INTEGER NOT NULL, created_at TEXT NOT NULL)"),
        QStringLiteral("CREATE TABLE IF NOT EXISTS banks_staff_proposals (proposal_id TEXT PRIMARY KEY, kind TEXT NOT NULL,"
                       " body TEXT NOT NULL, proposed_by TEXT NOT NULL, created_at TEXT NOT NULL)"),
        QStringLiteral("CREATE TABLE IF NOT EXISTS banks_user_accounts (account_id TEXT PRIMARY KEY, user_id TEXT NOT NULL,"
                       " bank_id TEXT NOT NULL, currency TEXT NOT NULL, status TEXT NOT NULL, virtual_iban TEXT NOT NULL,"
                       " ledger_balance TEXT NOT NULL, virtual_account_number TEXT NOT NULL, activate_at TEXT NOT NULL,"
                       " created_at TEXT NOT NULL)"),
        QStringLiteral("CREATE TABLE IF NOT EXISTS banks_operations (operation_id TEXT PRIMARY KEY, bank_id TEXT NOT NULL,"
                       " branch_id TEXT, operation_type TEXT NOT NULL, status TEXT NOT NULL, amount TEXT NOT NULL,"
                       " fee_amount TEXT NOT NULL, currency TEXT NOT NULL, customer_name TEXT, customer_phone TEXT,"
                       " ticket_code TEXT NOT NULL, created_at TEXT NOT NULL)")};
    feature.seed = seed;
    // The method is part of the match: the accounts and staff paths each appear twice, with GET
    // for reading and POST for changing.
    feature.routes = {{"GET", "/v1/banks", publicBanks},
                      {"GET", "/v1/user/bank-accounts", userAccounts},
                      {"POST", "/v1/user/bank-accounts", openUserAccount},
                      {"GET", "/v1/bank/transactions", transactions},
                      {"GET", "/v1/bank/partner-portal", portal},
                      {"GET", "/v1/bank/staff", staff},
                      {"POST", "/v1/bank/staff", addStaff},
                      {"POST", "/v1/bank/staff/remove", removeStaff},
                      {"GET", "/v1/root/partner-banks", rootPartnerBanks}};
    return feature;
}()};

} // namespace

// Stores a settled operation for the history, the portal and the totals. The operation id is the
// primary key and OR IGNORE keeps the first row, so recording the same operation twice does not
// count it twice; a second call with another status or amount changes nothing either.
void SandboxBankOperations::record(SandboxContext &c, const Settled &o)
{
    // Amounts arrive as integer units and are stored as text, the form settledTotals() parses
    // back. In SQLite OR IGNORE also skips a row with NULL in a NOT NULL column without an error,
    // so the ids, type, status, currency and ticket code must be filled in.
    c.store().exec(QStringLiteral("INSERT OR IGNORE INTO banks_operations (operation_id, bank_id, branch_id, operation_type,"
                                  " status, amount, fee_amount, currency, customer_name, customer_phone, ticket_code,"
                                  " created_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                   {o.operationId, o.bankId, o.branchId, o.type, o.status, SandboxMoney::text(o.amountUnits),
                    SandboxMoney::text(o.feeUnits), o.currency, o.customerName, o.customerPhone, o.ticketCode,
                    SandboxStore::now()});
}

// Adds up settled operations per currency, for one bank or, with an empty bankId, for all of them.
// Currencies are never mixed, and one without settled operations is missing from the result.
QList<SandboxBankOperations::Totals> SandboxBankOperations::settledTotals(SandboxContext &c, const QString &bankId)
{
    // bankId is bound twice: the first use tests whether it is empty and switches the filter off,
    // the second compares the bank. The rows are added up in C++ because the amounts are text and
    // must be summed as exact integer units.
    QSqlQuery q = c.store().exec(QStringLiteral("SELECT currency, operation_type, amount, fee_amount FROM banks_operations"
                                                " WHERE (? = '' OR bank_id = ?) AND status IN ('completed', 'paid')"),
                                 {bankId, bankId});
    // The starting entries fix both the accepted currencies and their order in the result. A row
    // in any other currency matches no entry and is passed over, so a new currency needs an entry
    // here.
    QList<Totals> totals{{QStringLiteral("USD")}, {QStringLiteral("CDF")}};
    while (q.next()) {
        for (Totals &t : totals) {
            if (t.currency != q.value(0).toString())
                continue;
            // An amount that cannot be parsed adds 0, yet the operation still counts. Everything
            // that is not a deposit is added to the withdrawals, so a third operation type would
            // need its own case here.
            const qint64 amount = SandboxMoney::parseText(q.value(2).toString(), true).value_or(0);
            ++t.operations;
            (q.value(1).toString() == u"deposit" ? t.depositUnits : t.withdrawalUnits) += amount;
            t.feeUnits += SandboxMoney::parseText(q.value(3).toString(), true).value_or(0);
        }
    }
    // Done after the loop, because an entry must exist for its rows to find it. With nothing
    // settled at all the list ends up empty.
    totals.removeIf([](const Totals &t) { return t.operations == 0; });
    return totals;
}

// Makes up for the currencies settledTotals() leaves out: instead of failing it returns an entry
// that has only the currency set, so callers can read amounts without a test.
SandboxBankOperations::Totals SandboxBankOperations::totalsIn(const QList<Totals> &totals, const QString &currency)
{
    for (const Totals &t : totals) {
        if (t.currency == currency)
            return t;
    }
    return Totals{currency};
}

// The latest settled operations, newest first, for one bank or for all when bankId is empty. Like
// settledTotals() it skips pending, expired and cancelled ones, so the two describe the same set
// of operations.
QJsonArray SandboxBankOperations::recentSettled(SandboxContext &c, const QString &bankId, int limit)
{
    // The amount is passed on as stored, without going through SandboxMoney, so a seeded row shows
    // its four decimals, for example 150.0000. Fewer rows than the limit simply give a shorter
    // list.
    QSqlQuery q = c.store().exec(QStringLiteral("SELECT operation_type, customer_phone, amount, currency FROM banks_operations"
                                                " WHERE (? = '' OR bank_id = ?) AND status IN ('completed', 'paid')"
                                                " ORDER BY created_at DESC LIMIT ?"),
                                 {bankId, bankId, limit});
    QJsonArray list;
    while (q.next())
        list.append(QJsonObject{{QStringLiteral("operation_type"), q.value(0).toString()},
                                {QStringLiteral("customer_phone"), q.value(1).toString()},
                                {QStringLiteral("amount"), q.value(2).toString()},
                                {QStringLiteral("currency"), q.value(3).toString()}});
    return list;
}
