#pragma once

// The one way money moves in the sandbox. Every change of a balance or of a
// pot is a move between two accounts, made in one transaction that writes
// the operation, its ledger rows (one per side) and, for each side that is a
// user's wallet, the history entry that user reads.
//
// An account is named by text:
//   - a wallet: the account id of a user (its rows of `balances`);
//   - a pot: "<kind>:<id>", held by the feature that declares the kind
//     (SandboxFeature::pots), or "pot:<name>" held by the ledger itself for
//     money with no table of its own (SandboxLedger::heldPot);
//   - the world outside: "outside:<what>" (cash handed over a counter, an
//     operator, a bank, a card): money entering or leaving the service. It
//     has no balance; every other account's balance is the sum of its rows.
// So the sum of all wallets and pots changes only by the moves that have
// one side outside.
//
//   const SandboxOperation op = SandboxLedger::move(c.store(), {
//       .from = caller.user.accountId,
//       .to = SandboxLedger::pot(u"tontine", tontineId),
//       .currency = currency,
//       .units = amount,
//       .kind = QStringLiteral("tontine_contribution"),
//       .fromText = QStringLiteral("Cotisation — %1").arg(name),
//   });
//   answer.insert("transaction_id", op.id);
//
// A move from a wallet or a pot that holds less than it gives is refused
// with 422 `insufficient_funds` (unless `allowOverdraft`); a move out of
// the wallet of a user whose spending is frozen is refused before that
// (SandboxFeature::beforeDebit: 403 `account_frozen`). Several moves of
// one request may form one operation: the later ones pass the first one's
// id as `operationId`.

#include <QHash>
#include <QList>
#include <QPair>
#include <QString>

#include <functional>
#include <optional>

class SandboxStore;

struct SandboxMove {
    QString from {};
    QString to {};
    QString currency {};
    // What `to` receives (positive).
    qint64 units = 0;
    // Taken from `from` on top of `units`, for the service's fees pot.
    qint64 fee = 0;
    // Where the fee goes when not straight to the fees pot: a reservation
    // holds its fee with its amount until it is settled or given back.
    QString feeTo {};
    // The operation's kind ("transfer", "tontine_contribution").
    QString kind {};
    // The history line of each side that is a user's wallet (the kind when
    // empty).
    QString fromText {};
    QString toText {};
    QString note {};
    // Join an operation an earlier move of the same request wrote.
    QString operationId {};
    // The receipt reference; a new one when empty.
    QString reference {};
    // The new operation's status ("pending" for money reserved).
    QString status = QStringLiteral("completed");
    bool allowOverdraft = false;
};

struct SandboxOperation {
    QString id;
    QString reference;
};

// One balance held: a wallet's or a pot's, in one currency.
struct SandboxHolding {
    QString account;
    QString currency;
    qint64 units = 0;
};

// A kind of pot a feature keeps in its own table.
struct SandboxPotKind {
    QString kind;
    // The pot's balance; nullopt when there is no such pot (a move to it
    // then fails as a fault of the handler).
    std::function<std::optional<qint64>(SandboxStore &, const QString &id, const QString &currency)> balance;
    std::function<void(SandboxStore &, const QString &id, const QString &currency, qint64 units)> add;
    // Every pot of the kind with what it holds (the ledger test sums them).
    std::function<QList<SandboxHolding>(SandboxStore &)> all;

    // A pot as a row of `table` with its currency in `currencyColumn` and
    // its balance in `unitsColumn` (names from code, never from input).
    static SandboxPotKind column(const QString &kind, const QString &table, const QString &idColumn,
                                 const QString &currencyColumn, const QString &unitsColumn);
    // A pot as a row of `table` holding both currencies, one column each.
    static SandboxPotKind twoCurrencies(const QString &kind, const QString &table, const QString &idColumn,
                                        const QString &usdColumn, const QString &cdfColumn);
};

namespace SandboxLedger {

// "<kind>:<id>".
QString pot(QStringView kind, const QString &id);
// "pot:<name>": a pot the ledger holds itself.
QString heldPot(const QString &name);
// "outside:<what>".
QString outside(QStringView what);
// The fees the service takes.
QString fees();
bool isOutside(const QString &account);

// The schema of the ledger (run by the store at every opening).
QStringList schema();

// Makes the move in one transaction (a savepoint inside the caller's);
// throws SandboxRefusal for insufficient funds, SandboxStoreError for a
// fault (an unknown pot or wallet, a negative amount). A move of zero
// writes its operation alone (a free fee, shown on the receipt).
SandboxOperation move(SandboxStore &store, const SandboxMove &move);
// Whether a debit of `userId`'s wallet would be refused by a feature's
// hold (a frozen account): what the account's status says before any move.
bool spendingHeld(SandboxStore &store, const QString &userId);

// A reference from `generate` that no operation holds yet. References are
// short (a day and six hex digits), so a few thousand operations in a day
// meet one already given often enough to matter; a run of draws that all
// meet one throws SandboxStoreError.
QString freshReference(SandboxStore &store, const std::function<QString()> &generate);

// What an account holds (0 for an unknown wallet row or outside).
qint64 balance(SandboxStore &store, const QString &account, const QString &currency);

// Every wallet and pot balance of the store.
QList<SandboxHolding> holdings(SandboxStore &store);

// Sets a pot's opening balance in a feature's seed (no operation: the
// demo world begins with it).
void open(SandboxStore &store, const QString &account, const QString &currency, qint64 units);

} // namespace SandboxLedger
