/*
 * Carries out a move as signed ledger rows that sum to zero: the payer loses the units plus the
 * fee, the payee gains the units and the fee account gains the fee. The text of an account decides
 * where its balance lives: a row of balances without a colon, ledger_pots for the held kind,
 * nowhere for the outside kind, and otherwise the functions a feature declares in a
 * SandboxPotKind. move() checks first, then writes the operation, the balances with their ledger
 * rows and the users' entries, all ahead of one commit. Refusals meant for the user travel as
 * SandboxRefusal, faults of the calling code as SandboxStoreError.
 */
#include "sandbox_ledger.h"

#include "sandbox_feature.h"
#include "sandbox_money.h"
#include "sandbox_store.h"

#include <QDateTime>
#include <QUuid>

namespace {

// These two kinds are resolved here and not by a feature: potKind() matches the held one before it
// looks at the features, and post() and balance() branch on the outside one before they ask for a
// pot kind.
const QString heldKind = QStringLiteral("pot");
const QString outsideKind = QStringLiteral("outside");

QString newId()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

struct Owner {
    QString userId;
    QString name;
};

// The user whose wallet `account` is.
std::optional<Owner> ownerOf(SandboxStore &store, const QString &account)
{
    // No matching row means the account is no user's wallet; move() then stores NULL as that
    // side's user and skips its history entry and debit hooks.
    QSqlQuery q = store.exec(QStringLiteral("SELECT id, first_name, last_name FROM users WHERE account_id = ?"), {account});
    if (!q.next())
        return std::nullopt;
    return Owner{q.value(0).toString(), q.value(1).toString() + u' ' + q.value(2).toString()};
}

// The kind of a pot account ("tontine" of "tontine:<id>"), empty for a wallet.
QString kindOf(const QString &account)
{
    // Only the first colon splits, so an id may contain colons itself: "pot:a:b" has the kind
    // "pot" and the id "a:b".
    const qsizetype colon = account.indexOf(u':');
    return colon < 0 ? QString() : account.left(colon);
}

// The text after the first colon. Without a colon the whole text comes back, because indexOf gives
// -1 and the cut then starts at 0.
QString idOf(const QString &account)
{
    return account.mid(account.indexOf(u':') + 1);
}

// The plain column functions over ledger_pots. holdings() uses their listing as it is, while
// potKind() replaces balance and add so that a pot without a row is no error.
SandboxPotKind heldPots()
{
    return SandboxPotKind::column(heldKind, QStringLiteral("ledger_pots"), QStringLiteral("name"),
                                  QStringLiteral("currency"), QStringLiteral("units"));
}

// Finds the functions behind a kind, the held one first and then those of the features. An
// undeclared kind throws, so a misspelled prefix stops the move.
const SandboxPotKind &potKind(const QString &kind)
{
    static const SandboxPotKind held = [] {
        SandboxPotKind k = heldPots();
        // Held pots come into being with their first move.
        k.balance = [](SandboxStore &store, const QString &id, const QString &currency) -> std::optional<qint64> {
            // With no row the scalar is an invalid QVariant, which converts to 0. This never
            // yields nullopt, so the existence check in post() lets a first move through to the
            // upsert below.
            return store.scalar(QStringLiteral("SELECT units FROM ledger_pots WHERE name = ? AND currency = ?"), {id, currency})
                .toLongLong();
        };
        k.add = [](SandboxStore &store, const QString &id, const QString &currency, qint64 units) {
            // In the conflict clause, units is the stored amount and excluded.units the one being
            // inserted: a row of 500 that receives 200 ends at 700.
            store.exec(QStringLiteral("INSERT INTO ledger_pots (name, currency, units) VALUES (?, ?, ?)"
                                      " ON CONFLICT (name, currency) DO UPDATE SET units = units + excluded.units"),
                       {id, currency, units});
        };
        return k;
    }();
    if (kind == heldKind)
        return held;
    for (const SandboxFeature *feature : SandboxFeatures::all()) {
        for (const SandboxPotKind &k : feature->pots) {
            if (k.kind == kind)
                return k;
        }
    }
    throw SandboxStoreError(("no pot kind " + kind).toStdString());
}

qint64 walletBalance(SandboxStore &store, const QString &account, const QString &currency)
{
    // A wallet without a row in this currency reads as 0 here; post() is what throws when asked to
    // change one.
    return store.scalar(QStringLiteral("SELECT units FROM balances WHERE account_id = ? AND currency = ?"), {account, currency})
        .toLongLong();
}

// Adds `units` to what `account` holds and writes its ledger row.
void post(SandboxStore &store, const QString &operationId, const QString &account, const QString &currency,
          qint64 units, const QString &at)
{
    const QString kind = kindOf(account);
    if (kind.isEmpty()) {
        // An UPDATE that matches no row is not an SQL error, so the row count is what reveals an
        // unknown account or a currency the wallet has no row for.
        QSqlQuery q = store.exec(QStringLiteral("UPDATE balances SET units = units + ? WHERE account_id = ? AND currency = ?"),
                                 {units, account, currency});
        if (q.numRowsAffected() != 1)
            throw SandboxStoreError(("no wallet " + account + " in " + currency).toStdString());
    } else if (kind != outsideKind) {
        const SandboxPotKind &pot = potKind(kind);
        // The add of a feature's pot may be a plain UPDATE that silently changes nothing, so the
        // pot's existence has to be checked first.
        if (!pot.balance(store, idOf(account), currency))
            throw SandboxStoreError(("no pot " + account + " in " + currency).toStdString());
        pot.add(store, idOf(account), currency, units);
    }
    // An outside account takes neither branch above but still gets its row, which keeps the rows
    // of a move summing to zero.
    store.exec(QStringLiteral("INSERT INTO ledger (operation_id, account, currency, units, created_at) VALUES (?, ?, ?, ?, ?)"),
               {operationId, account, currency, units, at});
}

} // namespace

// The SQL texts are built once and captured by value, since the functions outlive this call. Table
// and column names cannot be bound as SQL parameters, so arg() inserts them and only values go
// through the placeholders.
SandboxPotKind SandboxPotKind::column(const QString &kind, const QString &table, const QString &idColumn,
                                      const QString &currencyColumn, const QString &unitsColumn)
{
    SandboxPotKind k;
    k.kind = kind;
    const QString select = QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ? AND %4 = ?")
                               .arg(unitsColumn, table, idColumn, currencyColumn);
    k.balance = [select](SandboxStore &store, const QString &id, const QString &currency) -> std::optional<qint64> {
        const QVariant units = store.scalar(select, {id, currency});
        // An invalid value means no row, while a pot holding 0 gives a valid one, so an empty pot
        // and a missing pot stay apart.
        if (!units.isValid())
            return std::nullopt;
        return units.toLongLong();
    };
    // For the held pots this becomes UPDATE ledger_pots SET units = units + ? WHERE name = ? AND
    // currency = ?. It reports nothing when no row matches.
    const QString update = QStringLiteral("UPDATE %2 SET %1 = %1 + ? WHERE %3 = ? AND %4 = ?")
                               .arg(unitsColumn, table, idColumn, currencyColumn);
    k.add = [update](SandboxStore &store, const QString &id, const QString &currency, qint64 units) {
        store.exec(update, {units, id, currency});
    };
    const QString all = QStringLiteral("SELECT %3, %4, %1 FROM %2").arg(unitsColumn, table, idColumn, currencyColumn);
    k.all = [all, kind](SandboxStore &store) {
        QList<SandboxHolding> list;
        QSqlQuery q = store.exec(all);
        while (q.next())
            list.append({SandboxLedger::pot(kind, q.value(0).toString()), q.value(1).toString(), q.value(2).toLongLong()});
        return list;
    };
    return k;
}

// Here the currency selects a column instead of a row, so balance and add assemble their SQL on
// each call.
SandboxPotKind SandboxPotKind::twoCurrencies(const QString &kind, const QString &table, const QString &idColumn,
                                             const QString &usdColumn, const QString &cdfColumn)
{
    SandboxPotKind k;
    k.kind = kind;
    const auto columnOf = [usdColumn, cdfColumn](const QString &currency) {
        // Without this check any unknown currency would fall through to the CDF column.
        if (currency != u"USD" && currency != u"CDF")
            throw SandboxStoreError(("no pot column for " + currency).toStdString());
        return currency == u"USD" ? usdColumn : cdfColumn;
    };
    k.balance = [=](SandboxStore &store, const QString &id, const QString &currency) -> std::optional<qint64> {
        const QVariant units = store.scalar(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?").arg(columnOf(currency), table, idColumn), {id});
        if (!units.isValid())
            return std::nullopt;
        return units.toLongLong();
    };
    k.add = [=](SandboxStore &store, const QString &id, const QString &currency, qint64 units) {
        store.exec(QStringLiteral("UPDATE %2 SET %1 = %1 + ? WHERE %3 = ?").arg(columnOf(currency), table, idColumn), {units, id});
    };
    k.all = [=](SandboxStore &store) {
        QList<SandboxHolding> list;
        QSqlQuery q = store.exec(QStringLiteral("SELECT %1, %2, %3 FROM %4").arg(idColumn, usdColumn, cdfColumn, table));
        while (q.next()) {
            // One row yields two holdings, zero balances included, because a holding carries a
            // single currency.
            list.append({SandboxLedger::pot(kind, q.value(0).toString()), QStringLiteral("USD"), q.value(1).toLongLong()});
            list.append({SandboxLedger::pot(kind, q.value(0).toString()), QStringLiteral("CDF"), q.value(2).toLongLong()});
        }
        return list;
    };
    return k;
}

namespace SandboxLedger {

QString pot(QStringView kind, const QString &id)
{
    return kind.toString() + u':' + id;
}

QString heldPot(const QString &name)
{
    return pot(heldKind, name);
}

QString outside(QStringView what)
{
    return pot(outsideKind, what.toString());
}

// The default destination of a fee in move(). As a held pot it needs no setup: the first fee
// inserts its row.
QString fees()
{
    return heldPot(QStringLiteral("fees"));
}

bool isOutside(const QString &account)
{
    return kindOf(account) == outsideKind;
}

QStringList schema()
{
    // IF NOT EXISTS lets the statements run again on a store that already has the tables. The
    // upsert in potKind() depends on the primary key (name, currency) of ledger_pots.
    return {
        QStringLiteral("CREATE TABLE IF NOT EXISTS ledger (seq INTEGER PRIMARY KEY AUTOINCREMENT, operation_id TEXT NOT NULL,"
                       " account TEXT NOT NULL, currency TEXT NOT NULL, units INTEGER NOT NULL, created_at TEXT NOT NULL)"),
        QStringLiteral("CREATE INDEX IF NOT EXISTS ledger_by_account ON ledger (account, currency, seq)"),
        QStringLiteral("CREATE INDEX IF NOT EXISTS ledger_by_operation ON ledger (operation_id)"),
        QStringLiteral("CREATE TABLE IF NOT EXISTS ledger_pots (name TEXT NOT NULL, currency TEXT NOT NULL,"
                       " units INTEGER NOT NULL, PRIMARY KEY (name, currency))"),
    };
}

qint64 balance(SandboxStore &store, const QString &account, const QString &currency)
{
    const QString kind = kindOf(account);
    if (kind.isEmpty())
        return walletBalance(store, account, currency);
    if (kind == outsideKind)
        return 0;
    // A missing pot counts as 0, but an undeclared kind still throws from potKind().
    return potKind(kind).balance(store, idOf(account), currency).value_or(0);
}

// Runs the same beforeDebit hooks as move(), so both follow the same rules. Only a SandboxRefusal
// means held; other exceptions pass on to the caller.
bool spendingHeld(SandboxStore &store, const QString &userId)
{
    for (const SandboxFeature *feature : SandboxFeatures::all()) {
        if (!feature->beforeDebit)
            continue;
        try {
            feature->beforeDebit(store, userId);
        } catch (const SandboxRefusal &) {
            return true;
        }
    }
    return false;
}

SandboxOperation move(SandboxStore &store, const SandboxMove &m)
{
    // A negative amount would turn the debit into a credit, and a fee sent to the payer would undo
    // part of it. These are mistakes of the calling code, hence an error and not a refusal.
    if (m.units < 0 || m.fee < 0 || m.from == m.to || m.from == m.feeTo || m.from.isEmpty() || m.to.isEmpty()
        || !SandboxMoney::isCurrency(m.currency) || m.kind.isEmpty())
        throw SandboxStoreError(("a move back or to itself: " + m.kind + ' ' + m.from + " -> " + m.to).toStdString());
    SandboxTransaction transaction(store);
    // With units 10000 and fee 200, taken is 10200: the payer's row is -10200, the payee's 10000
    // and the fee account's 200.
    const qint64 taken = m.units + m.fee;
    const std::optional<Owner> payer = ownerOf(store, m.from);
    // A move of zero takes nothing, so it skips the hooks here as well as the ledger rows and
    // entries below.
    if (payer && taken > 0) {
        for (const SandboxFeature *feature : SandboxFeatures::all()) {
            if (feature->beforeDebit)
                feature->beforeDebit(store, payer->userId);
        }
    }
    // The fee has to be covered too: a wallet holding 10100 cannot send 10000 with a fee of 200.
    if (!m.allowOverdraft && !isOutside(m.from) && balance(store, m.from, m.currency) < taken)
        throw SandboxRefusal{SandboxReply::refusal(422, QStringLiteral("Solde insuffisant pour cette opération."),
                                                   QStringLiteral("insufficient_funds"))};
    // One timestamp is shared by every row the move writes.
    const QString at = SandboxStore::now();
    const std::optional<Owner> payee = ownerOf(store, m.to);
    SandboxOperation op{m.operationId, m.reference};
    if (op.id.isEmpty()) {
        op.id = newId();
        if (op.reference.isEmpty())
            op.reference = freshReference(store, &SandboxContext::newReference);
        // The empty QVariants store NULL for a side that is no user's wallet. amount_units leaves
        // the fee out, which has its own column.
        store.exec(QStringLiteral("INSERT INTO operations (id, reference, kind, status, source_user_id, recipient_user_id,"
                                  " source_account_id, recipient_account_id, currency, amount_units, fee_units, note, created_at)"
                                  " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                   {op.id, op.reference, m.kind, m.status, payer ? QVariant(payer->userId) : QVariant(),
                    payee ? QVariant(payee->userId) : QVariant(), m.from, m.to, m.currency, m.units, m.fee, m.note, at});
    } else if (op.reference.isEmpty()) {
        // A joined operation keeps its row as first written: this move changes neither its amount
        // nor its status, and only reads the reference back for the caller.
        op.reference = store.scalar(QStringLiteral("SELECT reference FROM operations WHERE id = ?"), {op.id}).toString();
    }
    if (taken > 0)
        post(store, op.id, m.from, m.currency, -taken, at);
    if (m.units > 0)
        post(store, op.id, m.to, m.currency, m.units, at);
    if (m.fee > 0)
        post(store, op.id, m.feeTo.isEmpty() ? fees() : m.feeTo, m.currency, m.fee, at);

    const QString insertEntry = QStringLiteral(
        "INSERT INTO entries (id, operation_id, user_id, entry_type, amount_units, currency, description,"
        " counterparty_user_id, created_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)");
    // The payer's entry shows everything taken, fee included, as a positive number; entry_type
    // gives the direction. In the example above the payer reads 10200 and the payee 10000.
    if (payer && taken > 0)
        store.exec(insertEntry, {newId(), op.id, payer->userId, QStringLiteral("debit"), taken, m.currency,
                                 m.fromText.isEmpty() ? m.kind : m.fromText,
                                 payee ? QVariant(payee->userId) : QVariant(), at});
    if (payee && m.units > 0)
        store.exec(insertEntry, {newId(), op.id, payee->userId, QStringLiteral("credit"), m.units, m.currency,
                                 m.toText.isEmpty() ? m.kind : m.toText,
                                 payer ? QVariant(payer->userId) : QVariant(), at});
    // These hooks run once the balances and entries are written but before the commit, so an
    // exception from one still prevents it.
    if (payer && taken > 0) {
        for (const SandboxFeature *feature : SandboxFeatures::all()) {
            if (feature->afterDebit)
                feature->afterDebit(store, payer->userId, m, op);
        }
    }
    transaction.commit();
    return op;
}

QString freshReference(SandboxStore &store, const std::function<QString()> &generate)
{
    // The bound makes a generator that keeps repeating itself end in an error instead of an
    // endless loop.
    for (int draw = 0; draw < 32; ++draw) {
        QString reference = generate();
        if (!store.scalar(QStringLiteral("SELECT 1 FROM operations WHERE reference = ?"), {reference}).isValid())
            return reference;
    }
    throw SandboxStoreError("no operation reference left to give");
}

QList<SandboxHolding> holdings(SandboxStore &store)
{
    QList<SandboxHolding> list;
    QSqlQuery q = store.exec(QStringLiteral("SELECT account_id, currency, units FROM balances"));
    while (q.next())
        list.append({q.value(0).toString(), q.value(1).toString(), q.value(2).toLongLong()});
    // No feature lists the held pots, so they are added separately. Outside accounts are absent
    // because they hold no balance.
    list.append(heldPots().all(store));
    for (const SandboxFeature *feature : SandboxFeatures::all()) {
        for (const SandboxPotKind &k : feature->pots)
            list.append(k.all(store));
    }
    return list;
}

void open(SandboxStore &store, const QString &account, const QString &currency, qint64 units)
{
    const QString kind = kindOf(account);
    if (kind != heldKind)
        throw SandboxStoreError(("only a held pot opens through the ledger: " + account).toStdString());
    // This adds to whatever the pot already holds and writes no ledger row.
    potKind(kind).add(store, idOf(account), currency, units);
}

} // namespace SandboxLedger
