// Shared expenses of the sandbox: the expenses a user declared and the
// shares he was given, one expense and its confirmed payments, the lookup
// of a participant's account, the quote of a share payment, and the four
// operations carried out once per idempotency key (declare, pay, refuse,
// close) plus the creator's reconfirmation with his PIN. Amounts are whole
// cents here and two-decimal texts on the wire. Amani has declared a dinner
// shared with Bintou, whose share is still to pay.

#include "sandbox_feature.h"
#include "sandbox_handlers.h"
#include "sandbox_money.h"
#include "sandbox_store.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QSqlQuery>

namespace {

using SandboxHandlers::newId;
using SandboxHandlers::pageValue;
using SandboxHandlers::refusal;

constexpr int pageLimit = 100;
constexpr qint64 unitsPerCent = SandboxMoney::unitsPerWhole / 100;

QString centsText(qint64 cents)
{
    return QString::number(cents / 100) + u'.' + QString::number(cents % 100).rightJustified(2, u'0');
}

// A two-decimal amount text as cents; none for anything else.
std::optional<qint64> centsOf(const QJsonValue &value)
{
    static const QRegularExpression pattern(
        QRegularExpression::anchoredPattern(QStringLiteral("([0-9]{1,14})(?:\\.([0-9]{1,2}))?")));
    if (!value.isString())
        return std::nullopt;
    const QRegularExpressionMatch match = pattern.match(value.toString());
    if (!match.hasMatch())
        return std::nullopt;
    return match.captured(1).toLongLong() * 100 + match.captured(2).leftJustified(2, u'0').toLongLong();
}

QString masked(const QString &number)
{
    return QStringLiteral("••••") + number.right(4);
}

SandboxReply data(const QJsonValue &value)
{
    return SandboxReply::ok({{QStringLiteral("data"), value}});
}

SandboxRefusal notFound()
{
    return refusal(404, QStringLiteral("Partage introuvable."), QStringLiteral("shared_expense_not_found"));
}

SandboxRefusal invalid(const QString &message)
{
    return refusal(422, message, QStringLiteral("shared_expense_invalid"));
}

struct Expense {
    QString id;
    QString creatorId;
    QString title;
    QString description;
    QString currency;
    qint64 totalCents = 0;
    QString status;
    QString destinationAccountId;
    bool consentRequired = false;
};

const QString expenseColumns = QStringLiteral(
    "SELECT id, creator_id, title, description, currency, total_cents, status, destination_account_id,"
    " consent_required FROM shared_expenses ");

Expense expenseOf(const QSqlQuery &q)
{
    return Expense{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),  q.value(3).toString(),
                   q.value(4).toString(), q.value(5).toLongLong(), q.value(6).toString(), q.value(7).toString(),
                   q.value(8).toInt() != 0};
}

// The expense, when `userId` declared it or holds one of its shares.
Expense requireExpense(SandboxContext &c, const QString &id, const QString &userId)
{
    QSqlQuery q = c.store().exec(expenseColumns
                                     + QStringLiteral("WHERE id = ? AND (creator_id = ? OR id IN"
                                                      " (SELECT expense_id FROM shared_expense_parts WHERE user_id = ?))"),
                                 {id, userId, userId});
    if (!q.next())
        throw notFound();
    return expenseOf(q);
}

QJsonObject expenseJson(SandboxContext &c, const Expense &e, const QString &viewerId)
{
    const std::optional<SandboxUser> creator = c.userById(e.creatorId);
    QSqlQuery parts = c.store().exec(
        QStringLiteral("SELECT id, user_id, amount_cents, status FROM shared_expense_parts WHERE expense_id = ?"
                       " ORDER BY position"),
        {e.id});
    QJsonArray participants;
    QString mine;
    qint64 paid = 0;
    qint64 pending = 0;
    while (parts.next()) {
        const std::optional<SandboxUser> user = c.userById(parts.value(1).toString());
        const QString status = parts.value(3).toString();
        const qint64 amount = parts.value(2).toLongLong();
        if (status == u"paid")
            paid += amount;
        else if (status == u"pending")
            pending += amount;
        if (parts.value(1).toString() == viewerId)
            mine = parts.value(0).toString();
        participants.append(QJsonObject{{"participant_id", parts.value(0).toString()},
                                        {"display_name", user ? user->name() : QString()},
                                        {"account_masked", user ? masked(user->accountNumber) : QString()},
                                        {"account_label", QStringLiteral("Compte principal")},
                                        {"amount", centsText(amount)},
                                        {"status", status}});
    }
    return QJsonObject{{"expense_id", e.id},
                       {"title", e.title},
                       {"description", e.description},
                       {"total_amount", centsText(e.totalCents)},
                       {"currency", e.currency},
                       {"status", e.status},
                       {"is_creator", e.creatorId == viewerId},
                       {"creator_consent_required", e.consentRequired},
                       {"my_participant_id", mine.isEmpty() ? QJsonValue() : QJsonValue(mine)},
                       {"creator_display_name", creator ? creator->name() : QString()},
                       {"destination_account_masked", creator ? masked(creator->accountNumber) : QString()},
                       {"creator_account_label", QStringLiteral("Compte principal")},
                       {"paid_amount", centsText(paid)},
                       {"pending_amount", centsText(pending)},
                       {"participants", participants}};
}

// GET /v1/shared-expenses/mine?role=created|participating&offset&limit
SandboxReply mine(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    const bool created = c.query(QStringLiteral("role")) == u"created";
    const int offset = pageValue(c, QStringLiteral("offset"), 0, 1000000);
    const int limit = std::max(1, pageValue(c, QStringLiteral("limit"), pageLimit, pageLimit));
    const QString where = created ? QStringLiteral("WHERE creator_id = ?")
                                  : QStringLiteral("WHERE creator_id <> ? AND id IN (SELECT expense_id FROM"
                                                   " shared_expense_parts WHERE user_id = ?)");
    const QVariantList bound = created ? QVariantList{caller.user.id} : QVariantList{caller.user.id, caller.user.id};
    QVariantList paged = bound;
    paged << limit + 1 << offset;
    QSqlQuery q = c.store().exec(expenseColumns + where + QStringLiteral(" ORDER BY created_at DESC, id LIMIT ? OFFSET ?"),
                                 paged);
    const SandboxHandlers::QueryPage page = SandboxHandlers::readPage(
        q, limit, [&](const QSqlQuery &row) { return expenseJson(c, expenseOf(row), caller.user.id); });
    return data(QJsonObject{{"expenses", page.list}, {"has_more", page.more}});
}

// GET /v1/shared-expenses/{id}
SandboxReply detail(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    const Expense e = requireExpense(c, c.param(u"id"), caller.user.id);
    QJsonObject body = expenseJson(c, e, caller.user.id);
    return data(body);
}

// GET /v1/shared-expenses/{id}/payments?offset&limit: the creator sees
// every payment, a participant his own.
SandboxReply payments(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    const Expense e = requireExpense(c, c.param(u"id"), caller.user.id);
    const int offset = pageValue(c, QStringLiteral("offset"), 0, 1000000);
    const int limit = std::max(1, pageValue(c, QStringLiteral("limit"), pageLimit, pageLimit));
    const bool creator = e.creatorId == caller.user.id;
    QSqlQuery q = c.store().exec(
        QStringLiteral("SELECT operation_id, payer_id, amount_cents, fee_cents, created_at FROM shared_expense_payments"
                       " WHERE expense_id = ? AND (? OR payer_id = ?) ORDER BY created_at DESC LIMIT ? OFFSET ?"),
        {e.id, creator ? 1 : 0, caller.user.id, limit + 1, offset});
    const std::optional<SandboxUser> owner = c.userById(e.creatorId);
    const SandboxHandlers::QueryPage page = SandboxHandlers::readPage(q, limit, [&](const QSqlQuery &row) {
        const std::optional<SandboxUser> payer = c.userById(row.value(1).toString());
        const qint64 amount = row.value(2).toLongLong();
        const qint64 fee = row.value(3).toLongLong();
        return QJsonObject{{"operation_id", row.value(0).toString()},
                           {"payer_display_name", payer ? payer->name() : QString()},
                           {"payer_account_label", QStringLiteral("Compte principal")},
                           {"identity_context", QStringLiteral("current_profile")},
                           {"amount", centsText(amount)},
                           {"currency", e.currency},
                           {"fee_amount", centsText(fee)},
                           {"total_debited", centsText(amount + fee)},
                           {"destination_account_number", owner ? owner->accountNumber : QString()},
                           {"created_at", row.value(4).toString()}};
    });
    return data(QJsonObject{{"payments", page.list}, {"has_more", page.more}});
}

// GET /v1/shared-expenses/participant?account=<15 digits>&currency=
SandboxReply participant(SandboxContext &c)
{
    c.authenticate();
    SandboxHandlers::requireCurrency(c.query(QStringLiteral("currency")));
    static const QRegularExpression fifteen(QRegularExpression::anchoredPattern(QStringLiteral("[0-9]{15}")));
    const QString account = c.query(QStringLiteral("account"));
    const std::optional<SandboxUser> user = fifteen.match(account).hasMatch() ? c.findRecipient(account) : std::nullopt;
    if (!user || user->accountNumber != account || user->product != u"money")
        return SandboxReply::refusal(404, QStringLiteral("Aucun compte Money personnel ne correspond à ce numéro."),
                                     QStringLiteral("participant_not_found"));
    return data(QJsonObject{{"account_id", user->accountId},
                            {"account_number", user->accountNumber},
                            {"display_name", user->name()},
                            {"account_masked", masked(user->accountNumber)},
                            {"account_label", QStringLiteral("Compte principal")}});
}

// POST /v1/shared-expenses (intent shared_expense_create)
SandboxReply declare(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    const QJsonObject &body = c.body();
    return c.once(caller, QStringLiteral("shared_expense_create"), body, QStringLiteral("transaction_pin"),
                  [&]() -> SandboxReply {
        const QString title = body.value(QLatin1String("title")).toString().trimmed();
        if (title.isEmpty() || title.size() > 120)
            throw invalid(QStringLiteral("Indiquez un titre de 120 caractères au plus."));
        const QString currency = SandboxHandlers::requireCurrency(body.value(QLatin1String("currency")));
        const std::optional<qint64> total = centsOf(body.value(QLatin1String("total_amount")));
        if (!total || *total < 1)
            throw invalid(QStringLiteral("Montant positif, deux décimales maximum."));
        const QString mode = body.value(QLatin1String("mode")).toString();
        if (mode != u"equal" && mode != u"custom")
            throw invalid(QStringLiteral("Répartition inconnue."));
        if (body.value(QLatin1String("accept_terms")) != QJsonValue(true)
            || body.value(QLatin1String("terms_version")).toString() != u"shared-expenses-v1")
            throw invalid(QStringLiteral("Acceptez les conditions du partage."));
        if (body.value(QLatin1String("destination_account_id")).toString() != caller.user.accountId
            || caller.user.product != u"money")
            throw SandboxHandlers::accountForbidden();
        const QJsonArray people = body.value(QLatin1String("participants")).toArray();
        if (people.size() < 2 || people.size() > 50)
            throw invalid(QStringLiteral("Identifiez entre 2 et 50 personnes, vous compris."));
        QList<SandboxUser> users;
        QList<qint64> shares;
        QStringList seen;
        for (qsizetype i = 0; i < people.size(); ++i) {
            const QJsonObject person = people.at(i).toObject();
            const QString accountId = person.value(QLatin1String("account_id")).toString();
            QSqlQuery owner = c.store().exec(QStringLiteral("SELECT id FROM users WHERE account_id = ?"), {accountId});
            const std::optional<SandboxUser> user = owner.next() ? c.userById(owner.value(0).toString()) : std::nullopt;
            if (!user || seen.contains(accountId) || (i == 0) != (accountId == caller.user.accountId))
                throw invalid(QStringLiteral("Les personnes du partage ne sont pas valables."));
            seen.append(accountId);
            users.append(*user);
            if (mode == u"custom") {
                const std::optional<qint64> share = centsOf(person.value(QLatin1String("amount")));
                if (!share || *share < 1)
                    throw invalid(QStringLiteral("Chaque part doit être au moins 0,01."));
                shares.append(*share);
            } else if (person.contains(QLatin1String("amount"))) {
                throw invalid(QStringLiteral("Les parts égales sont calculées par Zorvane."));
            }
        }
        if (mode == u"equal") {
            const qint64 base = *total / people.size();
            const qint64 rest = *total % people.size();
            if (base < 1)
                throw invalid(QStringLiteral("Le total doit permettre au moins 0,01 par personne."));
            for (qsizetype i = 0; i < people.size(); ++i)
                shares.append(i < rest ? base + 1 : base);
        }
        qint64 sum = 0;
        for (qint64 share : shares)
            sum += share;
        if (sum != *total)
            throw invalid(QStringLiteral("La somme exacte des parts doit correspondre au total ; chaque part doit être au moins 0,01."));
        const QString id = newId();
        c.store().exec(QStringLiteral("INSERT INTO shared_expenses (id, creator_id, title, description, currency, total_cents,"
                                      " status, destination_account_id, consent_required, created_at)"
                                      " VALUES (?, ?, ?, ?, ?, ?, 'open', ?, 0, ?)"),
                       {id, caller.user.id, title, body.value(QLatin1String("description")).toString().trimmed().left(2000),
                        currency, *total, caller.user.accountId, SandboxStore::now()});
        for (qsizetype i = 0; i < users.size(); ++i) {
            c.store().exec(QStringLiteral("INSERT INTO shared_expense_parts (id, expense_id, user_id, account_id, position,"
                                          " amount_cents, status) VALUES (?, ?, ?, ?, ?, ?, ?)"),
                           {newId(), id, users.at(i).id, users.at(i).accountId, int(i), shares.at(i),
                            i == 0 ? QStringLiteral("own") : QStringLiteral("pending")});
            if (i > 0)
                c.notify(users.at(i).id, QStringLiteral("shared_expense"), QStringLiteral("Nouvelle dépense partagée"),
                         caller.user.name() + QStringLiteral(" partage « ") + title + QStringLiteral(" » avec vous."));
        }
        c.console(QStringLiteral("Sharemix %1 : %2 entre %3 personnes")
                      .arg(id.left(8), SandboxMoney::shown(*total * unitsPerCent, currency))
                      .arg(users.size()));
        return data(QJsonObject{{"expense_id", id}, {"title", title}, {"total_amount", centsText(*total)},
                                {"currency", currency}, {"status", QStringLiteral("open")}});
    });
}

struct Part {
    QString id;
    QString userId;
    qint64 amountCents = 0;
    QString status;
};

// The caller's own share of an open expense.
Part requireOwnPart(SandboxContext &c, const Expense &e, const QString &partId, const QString &userId)
{
    QSqlQuery q = c.store().exec(QStringLiteral("SELECT id, user_id, amount_cents, status FROM shared_expense_parts"
                                                " WHERE id = ? AND expense_id = ? AND user_id = ?"),
                                 {partId, e.id, userId});
    if (!q.next())
        throw notFound();
    const Part part{q.value(0).toString(), q.value(1).toString(), q.value(2).toLongLong(), q.value(3).toString()};
    if (e.status != u"open" || part.status != u"pending")
        throw refusal(409, QStringLiteral("Cette part n’est plus à régler."), QStringLiteral("shared_expense_part_closed"));
    return part;
}

void settleWhenDone(SandboxContext &c, const QString &expenseId)
{
    QSqlQuery open = c.store().exec(
        QStringLiteral("SELECT 1 FROM shared_expense_parts WHERE expense_id = ? AND status = 'pending'"), {expenseId});
    if (!open.next())
        c.store().exec(QStringLiteral("UPDATE shared_expenses SET status = 'settled' WHERE id = ? AND status = 'open'"),
                       {expenseId});
}

// POST /v1/shared-expenses/{id}/participants/{pid}/payment/quote {source_account_id}
SandboxReply quote(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    const Expense e = requireExpense(c, c.param(u"id"), caller.user.id);
    const Part part = requireOwnPart(c, e, c.param(u"pid"), caller.user.id);
    if (e.consentRequired)
        throw refusal(409, QStringLiteral("Les paiements de ce partage sont suspendus."),
                      QStringLiteral("shared_expense_consent_required"));
    if (c.body().value(QLatin1String("source_account_id")).toString() != caller.user.accountId
        || caller.user.product != u"money")
        throw SandboxHandlers::accountForbidden();
    const std::optional<SandboxUser> creator = c.userById(e.creatorId);
    const QString id = newId();
    const QString expires = SandboxHandlers::expiry(15);
    c.store().exec(QStringLiteral("INSERT INTO shared_expense_quotes (id, expense_id, participant_id, user_id, amount_cents,"
                                  " expires_at) VALUES (?, ?, ?, ?, ?, ?)"),
                   {id, e.id, part.id, caller.user.id, part.amountCents, expires});
    return data(QJsonObject{{"quote_id", id},
                            {"title", e.title},
                            {"creator_display_name", creator ? creator->name() : QString()},
                            {"creator_account_label", QStringLiteral("Compte principal")},
                            {"destination_account_number", creator ? creator->accountNumber : QString()},
                            {"source_account_label", QStringLiteral("Compte principal")},
                            {"source_account_number", caller.user.accountNumber},
                            {"amount", centsText(part.amountCents)},
                            {"currency", e.currency},
                            {"fee_amount", centsText(0)},
                            {"total_debited", centsText(part.amountCents)},
                            {"expires_at", expires}});
}

// POST /v1/shared-expenses/{id}/participants/{pid}/payment/confirm {quote_id}
SandboxReply pay(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    const QJsonObject &body = c.body();
    return c.once(caller, QStringLiteral("shared_expense_pay"), body, QStringLiteral("transaction_pin"),
                  [&]() -> SandboxReply {
        const Expense e = requireExpense(c, c.param(u"id"), caller.user.id);
        const Part part = requireOwnPart(c, e, c.param(u"pid"), caller.user.id);
        QSqlQuery quoted = c.store().exec(
            QStringLiteral("SELECT amount_cents FROM shared_expense_quotes WHERE id = ? AND participant_id = ? AND"
                           " user_id = ? AND expires_at > ?"),
            {body.value(QLatin1String("quote_id")).toString(), part.id, caller.user.id, SandboxStore::now()});
        if (!quoted.next() || quoted.value(0).toLongLong() != part.amountCents)
            throw SandboxHandlers::quoteExpired();
        const qint64 units = part.amountCents * unitsPerCent;
        if (c.balanceUnits(caller.user.accountId, e.currency) < units)
            throw refusal(422, QStringLiteral("Solde insuffisant sur votre compte Money."), QStringLiteral("insufficient_funds"));
        const std::optional<SandboxUser> creator = c.userById(e.creatorId);
        if (!creator)
            throw notFound();
        const QString operation = SandboxLedger::move(c.store(), {.from = caller.user.accountId,
                                                                  .to = e.destinationAccountId,
                                                                  .currency = e.currency,
                                                                  .units = units,
                                                                  .kind = QStringLiteral("shared_expense_payment"),
                                                                  .fromText = QStringLiteral("Part Sharemix : ") + e.title,
                                                                  .toText = QStringLiteral("Part Sharemix reçue : ") + e.title})
                                      .id;
        const QString at = SandboxStore::now();
        c.store().exec(QStringLiteral("UPDATE shared_expense_parts SET status = 'paid' WHERE id = ?"), {part.id});
        c.store().exec(QStringLiteral("DELETE FROM shared_expense_quotes WHERE participant_id = ?"), {part.id});
        c.store().exec(QStringLiteral("INSERT INTO shared_expense_payments (operation_id, expense_id, participant_id,"
                                      " payer_id, amount_cents, fee_cents, created_at) VALUES (?, ?, ?, ?, ?, 0, ?)"),
                       {operation, e.id, part.id, caller.user.id, part.amountCents, at});
        settleWhenDone(c, e.id);
        c.notify(e.creatorId, QStringLiteral("shared_expense"), QStringLiteral("Part Sharemix reçue"),
                 caller.user.name() + QStringLiteral(" a payé sa part de « ") + e.title + QStringLiteral(" »."));
        c.console(QStringLiteral("Sharemix %1 : part payée %2")
                      .arg(e.id.left(8), SandboxMoney::shown(part.amountCents * unitsPerCent, e.currency)));
        return data(QJsonObject{{"operation_id", operation},
                                {"expense_id", e.id},
                                {"expense_title", e.title},
                                {"participant_id", part.id},
                                {"amount", centsText(part.amountCents)},
                                {"fee_amount", centsText(0)},
                                {"total_debited", centsText(part.amountCents)},
                                {"currency", e.currency},
                                {"destination_account_number", creator->accountNumber},
                                {"status", QStringLiteral("paid")},
                                {"created_at", at}});
    });
}

// POST /v1/shared-expenses/{id}/participants/{pid}/decline {participant_id}
SandboxReply decline(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    const QJsonObject &body = c.body();
    return c.once(caller, QStringLiteral("shared_expense_decline"), body, QStringLiteral("transaction_pin"),
                  [&]() -> SandboxReply {
        const Expense e = requireExpense(c, c.param(u"id"), caller.user.id);
        if (body.value(QLatin1String("participant_id")).toString() != c.param(u"pid"))
            throw notFound();
        const Part part = requireOwnPart(c, e, c.param(u"pid"), caller.user.id);
        c.store().exec(QStringLiteral("UPDATE shared_expense_parts SET status = 'declined' WHERE id = ?"), {part.id});
        settleWhenDone(c, e.id);
        c.console(QStringLiteral("Sharemix %1 : part refusée").arg(e.id.left(8)));
        return data(QJsonObject{{"expense_id", e.id}, {"participant_id", part.id}, {"status", QStringLiteral("declined")}});
    });
}

// POST /v1/shared-expenses/{id}/close {expense_id}: the creator closes the
// shares still open; payments already made stay.
SandboxReply close(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    const QJsonObject &body = c.body();
    return c.once(caller, QStringLiteral("shared_expense_close"), body, QStringLiteral("transaction_pin"),
                  [&]() -> SandboxReply {
        const Expense e = requireExpense(c, c.param(u"id"), caller.user.id);
        if (e.creatorId != caller.user.id || body.value(QLatin1String("expense_id")).toString() != e.id)
            throw notFound();
        if (e.status != u"open")
            throw refusal(409, QStringLiteral("Ce partage est déjà clôturé."), QStringLiteral("shared_expense_closed"));
        c.store().exec(QStringLiteral("UPDATE shared_expenses SET status = 'closed' WHERE id = ?"), {e.id});
        c.console(QStringLiteral("Sharemix %1 : parts restantes clôturées").arg(e.id.left(8)));
        return data(QJsonObject{{"expense_id", e.id}, {"status", QStringLiteral("closed")}});
    });
}

// POST /v1/shared-expenses/{id}/reauthorize {transaction_pin}
SandboxReply reauthorize(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    const Expense e = requireExpense(c, c.param(u"id"), caller.user.id);
    if (e.creatorId != caller.user.id)
        throw notFound();
    c.requirePin(caller.user, c.body().value(QLatin1String("transaction_pin")));
    c.store().exec(QStringLiteral("UPDATE shared_expenses SET consent_required = 0 WHERE id = ?"), {e.id});
    return data(QJsonObject{{"expense_id", e.id}, {"creator_consent_required", false}});
}

const SandboxFeatureRegistration registration{[] {
    SandboxFeature feature;
    feature.name = QStringLiteral("expenses");
    feature.schema = {
        QStringLiteral("CREATE TABLE IF NOT EXISTS shared_expenses (id TEXT PRIMARY KEY, creator_id TEXT NOT NULL,"
                       " title TEXT NOT NULL, description TEXT NOT NULL, currency TEXT NOT NULL,"
                       " total_cents INTEGER NOT NULL, status TEXT NOT NULL, destination_account_id TEXT NOT NULL,"
                       " consent_required INTEGER NOT NULL DEFAULT 0, created_at TEXT NOT NULL)"),
        QStringLiteral("CREATE TABLE IF NOT EXISTS shared_expense_parts (id TEXT PRIMARY KEY, expense_id TEXT NOT NULL,"
                       " user_id TEXT NOT NULL, account_id TEXT NOT NULL, position INTEGER NOT NULL,"
                       " amount_cents INTEGER NOT NULL, status TEXT NOT NULL)"),
        QStringLiteral("CREATE TABLE IF NOT EXISTS shared_expense_payments (operation_id TEXT PRIMARY KEY,"
                       " expense_id TEXT NOT NULL, participant_id TEXT NOT NULL, payer_id TEXT NOT NULL,"
                       " amount_cents INTEGER NOT NULL, fee_cents INTEGER NOT NULL, created_at TEXT NOT NULL)"),
        QStringLiteral("CREATE TABLE IF NOT EXISTS shared_expense_quotes (id TEXT PRIMARY KEY, expense_id TEXT NOT NULL,"
                       " participant_id TEXT NOT NULL, user_id TEXT NOT NULL, amount_cents INTEGER NOT NULL,"
                       " expires_at TEXT NOT NULL)"),
    };
    feature.seed = [](SandboxStore &store) {
        const SandboxDemoUser &amani = SandboxStore::demoUser(u"amani");
        const SandboxDemoUser &bintou = SandboxStore::demoUser(u"bintou");
        const QString dinner = QStringLiteral("5e0a1e00-0001-4a00-8000-000000000001");
        store.exec(QStringLiteral("INSERT INTO shared_expenses (id, creator_id, title, description, currency, total_cents,"
                                  " status, destination_account_id, consent_required, created_at)"
                                  " VALUES (?, ?, ?, ?, 'USD', 3000, 'open', ?, 0, ?)"),
                   {dinner, amani.id, QStringLiteral("Dîner au fleuve"),
                    QStringLiteral("Poisson braisé et boissons au bord du fleuve."), amani.accountId,
                    SandboxStore::seedTime()});
        store.exec(QStringLiteral("INSERT INTO shared_expense_parts (id, expense_id, user_id, account_id, position,"
                                  " amount_cents, status) VALUES (?, ?, ?, ?, 0, 1500, 'own'), (?, ?, ?, ?, 1, 1500, 'pending')"),
                   {QStringLiteral("5e0a1e00-0001-4a00-8000-0000000000a1"), dinner, amani.id, amani.accountId,
                    QStringLiteral("5e0a1e00-0001-4a00-8000-0000000000b1"), dinner, bintou.id, bintou.accountId});
        // A share above what Bintou holds: refused before her PIN.
        const QString minibus = QStringLiteral("5e0a1e00-0002-4a00-8000-000000000002");
        store.exec(QStringLiteral("INSERT INTO shared_expenses (id, creator_id, title, description, currency, total_cents,"
                                  " status, destination_account_id, consent_required, created_at)"
                                  " VALUES (?, ?, ?, ?, 'USD', 90000, 'open', ?, 0, ?)"),
                   {minibus, amani.id, QStringLiteral("Minibus pour Kisantu"),
                    QStringLiteral("Location du minibus et du chauffeur pour le week-end au jardin botanique."),
                    amani.accountId, SandboxStore::seedTime()});
        store.exec(QStringLiteral("INSERT INTO shared_expense_parts (id, expense_id, user_id, account_id, position,"
                                  " amount_cents, status) VALUES (?, ?, ?, ?, 0, 45000, 'own'), (?, ?, ?, ?, 1, 45000, 'pending')"),
                   {QStringLiteral("5e0a1e00-0002-4a00-8000-0000000000a2"), minibus, amani.id, amani.accountId,
                    QStringLiteral("5e0a1e00-0002-4a00-8000-0000000000b2"), minibus, bintou.id, bintou.accountId});
    };
    feature.routes = {
        {"GET", "/v1/shared-expenses/mine", mine},
        {"GET", "/v1/shared-expenses/participant", participant},
        {"POST", "/v1/shared-expenses", declare},
        {"GET", "/v1/shared-expenses/{id}", detail},
        {"GET", "/v1/shared-expenses/{id}/payments", payments},
        {"POST", "/v1/shared-expenses/{id}/participants/{pid}/payment/quote", quote},
        {"POST", "/v1/shared-expenses/{id}/participants/{pid}/payment/confirm", pay, 0, true},
        {"POST", "/v1/shared-expenses/{id}/participants/{pid}/decline", decline},
        {"POST", "/v1/shared-expenses/{id}/close", close},
        {"POST", "/v1/shared-expenses/{id}/reauthorize", reauthorize},
    };
    return feature;
}()};

} // namespace
