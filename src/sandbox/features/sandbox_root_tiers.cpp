// The root's tier workspace: the accounts with their tier and the published
// catalogue, a proposal of another tier held for a second root (decided
// through the common sensitive approvals), the holders' premium requests
// and their decision with the root's PIN (an approval applies the tier and
// takes its first month, once per idempotency key), and the report of paid
// tier migrations.

#include "sandbox_admin_access.h"
#include "sandbox_feature.h"
#include "sandbox_handlers.h"
#include "sandbox_ledger.h"
#include "sandbox_money.h"
#include "sandbox_root_approvals.h"
#include "sandbox_store.h"
#include "sandbox_tiers.h"

#include <QDateTime>
#include <QJsonArray>
#include <QSqlQuery>

#include <algorithm>

using namespace SandboxHandlers;

namespace {

// Each handler calls this before anything else, so a caller without the role learns nothing about
// accounts or requests. The lists drop the result; propose and decidePremium keep it, because they
// need to know who is acting.
SandboxCaller requireRoot(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    if (caller.user.userType != u"root")
        throw refusal(403, QStringLiteral("Cet outil est réservé aux Root."), QStringLiteral("root_required"));
    return caller;
}

// The list handlers send both numbers back with their rows, so that a client can work out the next
// page from the answer.
struct Paging {
    qint64 offset = 0;
    qint64 limit = 30;
};

// The shared paging of the staff lists.
Paging paging(SandboxContext &c)
{
    // The pair is unpacked by position, offset first. The braces of the return allow no narrowing,
    // so a type that does not fit fails to compile.
    const auto [offset, limit] = SandboxAdminAccess::pagination(c);
    return {offset, limit};
}

// accountJson reads these by position: 1 and 2 are the names, 4 the account number, 5 the account
// id, 6 the product. The names have no table prefix, so the list suits a query on users alone.
const char *accountColumns = "id, first_name, last_name, email, account_number, account_id, account_product, user_type";

// Looks for the same action key and entity id that propose writes. If either changes on one side
// only, the count drops to 0 and a second proposal for the same account is no longer stopped.
int pendingTierApprovals(SandboxContext &c, const QString &accountId)
{
    return c.store()
        .scalar(QStringLiteral("SELECT COUNT(*) FROM root_sensitive_approvals WHERE status = 'pending'"
                               " AND action_key = 'financial_account_tier_change' AND entity_id = ?"),
                {accountId})
        .toInt();
}

// Runs at least one more query for each account, the count of pending approvals, so the cost of a
// list grows with its page size. The query must already stand on a row.
QJsonObject accountJson(SandboxContext &c, QSqlQuery &q)
{
    const QString name = q.value(1).toString() + u' ' + q.value(2).toString();
    const QString accountId = q.value(5).toString();
    // Holder and owner are the same user here, under both pairs of names. Both statuses are
    // constants, not read from the table, and any product other than "enterprise" gets the label
    // of a main account.
    return {{"account_id", accountId},
            {"zorvane_account_number", q.value(4).toString()},
            {"label", q.value(6).toString() == u"enterprise" ? QStringLiteral("Compte entreprise") : QStringLiteral("Compte principal")},
            {"holder_type", "user"},
            {"holder_name", name},
            {"holder_email", q.value(3).toString()},
            {"owner_name", name},
            {"owner_email", q.value(3).toString()},
            {"tier_code", SandboxTiers::tierOf(c.store(), accountId)},
            {"pending_approvals_count", pendingTierApprovals(c, accountId)},
            {"status", "active"},
            {"registry_status", "active"},
            {"product", q.value(6).toString()}};
}

// Takes an account id or an account number. Empty means no such account, and each caller turns
// that into its own 404.
std::optional<QJsonObject> accountById(SandboxContext &c, const QString &reference)
{
    QSqlQuery q = c.store().exec(QStringLiteral("SELECT %1 FROM users WHERE account_id = ? OR account_number = ?")
                                     .arg(QLatin1String(accountColumns)),
                                 {reference, reference});
    if (!q.next())
        return std::nullopt;
    return accountJson(c, q);
}

// GET /v1/root/account-tiers?search=&offset=&limit= | ?reference=
SandboxReply accounts(SandboxContext &c)
{
    requireRoot(c);
    const QString reference = c.query(QStringLiteral("reference")).trimmed();
    // A reference switches to the lookup of one account: search and paging are ignored, and the
    // answer holds one "account" object instead of the list and the catalogue.
    if (!reference.isEmpty()) {
        const std::optional<QJsonObject> found = accountById(c, reference);
        if (!found)
            throw refusal(404, QStringLiteral("Compte introuvable."), QStringLiteral("account_not_found"));
        return SandboxReply::ok({{"success", true}, {"account", *found}});
    }
    const Paging page = paging(c);
    // An empty search gives "%%", which matches any text, so the plain list needs no query of its
    // own. The text is lowered here because the columns are lowered in the query.
    const QString like = u'%' + c.query(QStringLiteral("search")).trimmed().toLower() + u'%';
    // Shared by the count and the page, so the total always describes the same filter as the rows.
    // Its three placeholders must be bound first, before the limit and the offset.
    const QString where = QStringLiteral(" FROM users WHERE lower(account_number) LIKE ? OR lower(first_name || ' ' || last_name)"
                                         " LIKE ? OR lower(email) LIKE ?");
    const qint64 total = c.store().scalar(QStringLiteral("SELECT COUNT(*)") + where, {like, like, like}).toLongLong();
    // The fixed order by account number is what makes the offsets meaningful from one request to
    // the next.
    QSqlQuery q = c.store().exec(QStringLiteral("SELECT %1").arg(QLatin1String(accountColumns)) + where
                                     + QStringLiteral(" ORDER BY account_number LIMIT ? OFFSET ?"),
                                 {like, like, like, page.limit, page.offset});
    QJsonArray rows;
    while (q.next())
        rows.append(accountJson(c, q));
    // More rows remain while the offset plus the rows read stays below the total. With 75
    // accounts, offset 30 and 30 rows give 60, so there is more; offset 60 with the last 15 gives
    // 75, and the list ends.
    return SandboxReply::ok({{"success", true},
                             {"accounts", rows},
                             {"tiers", SandboxTiers::catalog()},
                             {"total", total},
                             {"offset", page.offset},
                             {"limit", page.limit},
                             {"has_more", page.offset + rows.size() < total}});
}

// POST /v1/root/account-tiers/proposals {account_id, tier_code, expected_tier_code, reason}
SandboxReply propose(SandboxContext &c)
{
    const SandboxCaller caller = requireRoot(c);
    const QJsonObject &body = c.body();
    const QString accountId = body.value(QLatin1String("account_id")).toString();
    const QString target = body.value(QLatin1String("tier_code")).toString();
    const QString reason = body.value(QLatin1String("reason")).toString().trimmed();
    const std::optional<QJsonObject> account = accountById(c, accountId);
    // accountById also accepts an account number, but a proposal must carry the id itself: it is
    // stored as the entity and later compared by pendingTierApprovals. A number sent in its place
    // is refused as unknown.
    if (!account || account->value(QLatin1String("account_id")).toString() != accountId)
        throw refusal(404, QStringLiteral("Compte introuvable."), QStringLiteral("account_not_found"));
    if (!SandboxTiers::isKnown(target))
        throw refusal(400, QStringLiteral("Niveau inconnu."), QStringLiteral("invalid_tier"));
    // The reason is trimmed beforehand, so spaces alone count as empty.
    if (reason.isEmpty() || reason.size() > 1000)
        throw refusal(400, QStringLiteral("Saisissez un motif."), QStringLiteral("reason_required"));
    const QString current = account->value(QLatin1String("tier_code")).toString();
    // Guards against a proposal made from an outdated page. If the page showed "diamond" and the
    // account has moved since, the root must refresh first. A request without the expected tier is
    // refused in the same way, as an empty text equals no tier in use.
    if (body.value(QLatin1String("expected_tier_code")).toString() != current)
        throw refusal(409, QStringLiteral("Le niveau du compte a changé. Actualisez avant de proposer."),
                      QStringLiteral("tier_changed"));
    // Answered as a success without a proposal: "changed" is false and the approval id null. It
    // comes after the check of the expected tier, so the caller knows that the tier it saw is the
    // current one.
    if (target == current)
        return SandboxReply::ok({{"success", true}, {"changed", false}, {"approval_id", QJsonValue::Null},
                                 {"message", QStringLiteral("Ce compte possède déjà ce niveau.")}});
    // One open proposal per account, so two roots cannot leave competing changes waiting for
    // approval.
    if (pendingTierApprovals(c, accountId) > 0)
        throw refusal(409, QStringLiteral("Une demande attend déjà une seconde validation pour ce compte."),
                      QStringLiteral("tier_change_pending"));
    // The tier is not touched in this handler. It only describes the change, and the answer says
    // that another root must validate it.
    SandboxRootApprovals::Proposal proposal;
    proposal.actionKey = QStringLiteral("financial_account_tier_change");
    // Whose account: the number alone names no one to the second root.
    const QString holder = account->value(QLatin1String("holder_name")).toString().trimmed();
    // The holder's name is built with a space between its two parts, hence the trim above: with
    // both parts empty, the title falls back to the number alone.
    const QString number = account->value(QLatin1String("zorvane_account_number")).toString();
    proposal.title = holder.isEmpty() ? QStringLiteral("Niveau du compte %1").arg(number)
                                      : QStringLiteral("Niveau du compte %1 · %2").arg(number, holder);
    proposal.subtitle = QStringLiteral("%1 → %2").arg(SandboxTiers::nameOf(current), SandboxTiers::nameOf(target));
    // Records who proposed, which is what tells the first root from the second.
    proposal.requestedBy = caller.user.id;
    proposal.entityType = QStringLiteral("financial_account");
    proposal.entityId = accountId;
    proposal.route = QStringLiteral("/root/account-tiers");
    // Carries the tier before and the tier wanted, both as codes, while the subtitle shows their
    // display names. "before" is the tier just checked against the expected one.
    proposal.payload = {{"kind", "account_tier"},
                        {"id", accountId},
                        {"account_number", account->value(QLatin1String("zorvane_account_number"))},
                        {"account_label", account->value(QLatin1String("holder_name"))},
                        {"before", QJsonObject{{"tier_code", current}}},
                        {"changes", QJsonObject{{"tier_code", target}}},
                        {"reason", reason}};
    const QString approvalId = SandboxRootApprovals::propose(c.store(), proposal);
    c.console(QStringLiteral("Niveau proposé pour %1 : %2 → %3 par %4").arg(accountId, current, target, caller.user.email));
    return SandboxReply::ok({{"success", true},
                             {"requires_second_approval", true},
                             {"approval_id", approvalId},
                             {"message", QStringLiteral("Proposition enregistrée. Un autre Root doit la valider.")}});
}

// Read by position in premiumJson and decidePremium: 0 to 6 come from the request, 7 to 9 from its
// user. Each query must name the tables `p` and `u`.
const char *premiumColumns = "p.id, p.account_id, p.user_id, p.to_tier, p.status, p.motivation, p.created_at,"
                             " u.first_name, u.last_name, u.account_number";

// The tier the account comes from is looked up now, not stored with the request. If the account
// moves while the request waits, the list shows the new tier.
QJsonObject premiumJson(SandboxContext &c, QSqlQuery &q)
{
    return {{"request_id", q.value(0).toString()},
            {"account_id", q.value(1).toString()},
            {"requester_id", q.value(2).toString()},
            {"requester_name", q.value(7).toString() + u' ' + q.value(8).toString()},
            {"account_number", q.value(9).toString()},
            {"account_label", QStringLiteral("Compte principal")},
            {"from_tier_code", SandboxTiers::tierOf(c.store(), q.value(1).toString())},
            {"to_tier_code", q.value(3).toString()},
            {"status", q.value(4).toString()},
            {"motivation", q.value(5).toString()},
            {"requested_at", q.value(6).toString()}};
}

// GET /v1/root/account-tiers/premium-requests?offset=&limit=
SandboxReply premiumRequests(SandboxContext &c)
{
    requireRoot(c);
    const Paging page = paging(c);
    // The same text serves the count and the page. The join needs a user for each request, so a
    // request without one is missing from both, and the total still agrees with the rows.
    const QString from = QStringLiteral(" FROM premium_requests p JOIN users u ON u.id = p.user_id WHERE p.status = 'pending'");
    const qint64 total = c.store().scalar(QStringLiteral("SELECT COUNT(*)") + from).toLongLong();
    // Oldest first, so requests are shown in the order they came. The rowid settles equal times;
    // without it, such requests could change places between two pages.
    QSqlQuery q = c.store().exec(QStringLiteral("SELECT %1").arg(QLatin1String(premiumColumns)) + from
                                     + QStringLiteral(" ORDER BY p.created_at, p.rowid LIMIT ? OFFSET ?"),
                                 {page.limit, page.offset});
    QJsonArray rows;
    while (q.next())
        rows.append(premiumJson(c, q));
    return SandboxReply::ok({{"success", true},
                             {"requests", rows},
                             {"total", total},
                             {"offset", page.offset},
                             {"limit", page.limit},
                             {"has_more", page.offset + rows.size() < total}});
}

// POST /v1/root/account-tiers/premium-requests/{id}/decision {action, transaction_pin, notes?}
SandboxReply decidePremium(SandboxContext &c)
{
    const SandboxCaller caller = requireRoot(c);
    const QJsonObject &body = c.body();
    const QString action = body.value(QLatin1String("action")).toString();
    // The action is checked exactly, before any lookup. Past this point, anything that is not
    // "approve" is a rejection.
    if (action != u"approve" && action != u"reject")
        throw refusal(400, QStringLiteral("Décision inconnue."), QStringLiteral("invalid_action"));
    const QJsonValue notes = body.value(QLatin1String("notes"));
    // The notes may be left out, but not sent as null: a null value is defined and is not a
    // string, so it is refused.
    if (!notes.isUndefined() && (!notes.isString() || !SandboxTiers::isPlainNote(notes.toString())))
        throw refusal(400, QStringLiteral("Saisissez une note sur une ligne, sans chevrons."), QStringLiteral("invalid_notes"));
    // The status is not part of the filter, so that a request already decided is found and
    // answered with 409, apart from the 404 of an unknown id.
    QSqlQuery q = c.store().exec(QStringLiteral("SELECT %1 FROM premium_requests p JOIN users u ON u.id = p.user_id WHERE p.id = ?")
                                     .arg(QLatin1String(premiumColumns)),
                                 {c.param(u"id")});
    if (!q.next())
        throw refusal(404, QStringLiteral("Demande introuvable."), QStringLiteral("premium_request_not_found"));
    const QString id = q.value(0).toString();
    const QString account = q.value(1).toString();
    const QString requester = q.value(2).toString();
    const QString target = q.value(3).toString();
    // The holder of a request may not decide it, even as a root. This applies to a rejection as
    // much as to an approval.
    if (requester == caller.user.id)
        throw refusal(403, QStringLiteral("Un Root indépendant doit décider de cette demande."),
                      QStringLiteral("premium_own_request"));
    if (q.value(4).toString() != u"pending")
        throw refusal(409, QStringLiteral("Cette demande a déjà été traitée."), QStringLiteral("premium_already_decided"));
    // Asked for both decisions, after the checks that need no PIN and before the first write.
    c.requirePin(caller.user, body.value(QLatin1String("transaction_pin")));
    // Taken once, so that the recorded migration and the answer carry the same time.
    const QString at = SandboxStore::now();
    // The status of a rejection, which skips the whole block below. An approval ends as "applied",
    // because the tier is changed at once.
    QString status = QStringLiteral("rejected");
    if (action == u"approve") {
        // Read at the moment of decision, as the account may have changed since the request, and
        // kept in a variable because the migration record needs the old tier after setTier has
        // replaced it.
        const QString from = SandboxTiers::tierOf(c.store(), account);
        // Premium tiers are reached from "diamond" only. This refusal and the next one throw
        // before the update at the end, so the request stays pending and can be decided later.
        if (from != u"diamond")
            throw refusal(409, QStringLiteral("Les offres Premium exigent un compte Diamant actif."),
                          QStringLiteral("premium_diamond_required"));
        const qint64 fee = SandboxTiers::premiumMonthlyUnits(target);
        const QString currency = QStringLiteral("USD");
        // A balance equal to the fee is enough: for a fee of 500 units, 500 passes and 499 is
        // refused. Only the USD balance counts, whatever the account holds in another currency.
        if (c.balanceUnits(account, currency) < fee)
            throw refusal(422, QStringLiteral("Solde insuffisant pour le premier mois du niveau demandé."),
                          QStringLiteral("insufficient_funds"));
        const QString name = SandboxTiers::nameOf(target);
        // The first month is given as a fee and goes from the holder's account to the fees
        // account. The charge comes before the change of tier, so an exception here leaves the old
        // tier in place. The operation returned supplies the id and reference of the migration
        // record.
        const SandboxOperation op = SandboxLedger::move(
            c.store(), {.from = account,
                        .to = SandboxLedger::fees(),
                        .currency = currency,
                        .fee = fee,
                        .kind = QStringLiteral("account_migration"),
                        .fromText = QStringLiteral("Premier mois du niveau %1").arg(name),
                        .note = QStringLiteral("Passage au niveau %1").arg(name)});
        SandboxTiers::setTier(c.store(), account, target);
        // The values are given by position, with the old tier before the new one. Both are texts,
        // so swapping them would still compile and would reverse the report.
        SandboxTiers::recordMigration(c.store(), {op.id, op.reference, account, from, target, currency, fee, at});
        c.notify(requester, QStringLiteral("account_migration"), QStringLiteral("Niveau de compte"),
                 QStringLiteral("Votre compte est passé au niveau %1.").arg(name));
        status = QStringLiteral("applied");
    }
    // Both decisions end here. The condition on "pending" means that a row already decided keeps
    // its first status, even if this statement runs again.
    c.store().exec(QStringLiteral("UPDATE premium_requests SET status = ? WHERE id = ? AND status = 'pending'"), {status, id});
    c.console(QStringLiteral("Demande Premium %1 : %2 par %3").arg(id, status, caller.user.email));
    return SandboxReply::ok({{"success", true},
                             {"request", QJsonObject{{"request_id", id}, {"account_id", account}, {"to_tier_code", target},
                                                     {"status", status}, {"decided_at", at}}}});
}

// GET /v1/root/account-tiers/migrations?offset=&limit=
SandboxReply migrations(SandboxContext &c)
{
    requireRoot(c);
    const Paging page = paging(c);
    // Counts the migrations alone, without the join that the page needs for the holder's name.
    const qint64 total = c.store().scalar(QStringLiteral("SELECT COUNT(*) FROM tier_migrations")).toLongLong();
    // The left join keeps a migration whose account has no user, so the rows stay in step with the
    // count; its name and number then come out blank. The latest come first, and the rowid orders
    // those completed at the same time.
    QSqlQuery q = c.store().exec(QStringLiteral("SELECT m.operation_id, m.reference, m.account_id, m.from_tier, m.to_tier,"
                                                " m.currency, m.fee_units, m.completed_at, u.first_name, u.last_name,"
                                                " u.account_number FROM tier_migrations m LEFT JOIN users u"
                                                " ON u.account_id = m.account_id ORDER BY m.completed_at DESC, m.rowid DESC"
                                                " LIMIT ? OFFSET ?"),
                                 {page.limit, page.offset});
    QJsonArray rows;
    // The fee is the amount recorded at the time of the migration, so a later change of the
    // monthly price does not alter the report.
    while (q.next())
        rows.append(QJsonObject{{"operation_id", q.value(0).toString()},
                                {"reference", q.value(1).toString()},
                                {"account_id", q.value(2).toString()},
                                {"from_tier_code", q.value(3).toString()},
                                {"to_tier_code", q.value(4).toString()},
                                {"currency", q.value(5).toString()},
                                {"fee_amount", SandboxMoney::text(q.value(6).toLongLong())},
                                {"completed_at", q.value(7).toString()},
                                {"owner_name", q.value(8).toString() + u' ' + q.value(9).toString()},
                                {"account_label", QStringLiteral("Compte principal")},
                                {"account_number", q.value(10).toString()}});
    return SandboxReply::ok({{"success", true},
                             {"migrations", rows},
                             {"total", total},
                             {"offset", page.offset},
                             {"limit", page.limit},
                             {"has_more", page.offset + rows.size() < total}});
}

const SandboxFeatureRegistration registration{[] {
    SandboxFeature feature;
    feature.name = QStringLiteral("root_tiers");
    // Reading and deciding are kept on separate routes: the three GET routes only list, the
    // proposal waits for another root, and the decision is the one handler here that moves money.
    feature.routes = {{"GET", "/v1/root/account-tiers", accounts},
                      {"POST", "/v1/root/account-tiers/proposals", propose},
                      {"GET", "/v1/root/account-tiers/premium-requests", premiumRequests},
                      {"POST", "/v1/root/account-tiers/premium-requests/{id}/decision", decidePremium, 0, true},
                      {"GET", "/v1/root/account-tiers/migrations", migrations}};
    return feature;
}()};

} // namespace
