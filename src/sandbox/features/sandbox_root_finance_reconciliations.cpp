// Root's bank reconciliations: their list and a new one.

#include "sandbox_root_finance_internal.h"

namespace SandboxRootFinanceFeature {

// ---- bank reconciliations -------------------------------------------------------------

// GET /v1/root/bank-reconciliations?status
SandboxReply reconciliations(SandboxContext &c)
{
    SandboxRoot::requireRoot(c);
    const QString status = c.query(QStringLiteral("status"));
    // The status is bound twice: an empty one satisfies the first test and lists every row, while
    // "matched" keeps just the rows with that status. An unknown status is not refused and simply
    // gives an empty list.
    QSqlQuery q = c.store().exec(QStringLiteral("SELECT recon_id, bank_id, recon_date, pool_balance_bank, pool_balance_ledger,"
                                                " difference, status, notes FROM root_bank_reconciliations"
                                                " WHERE (? = '' OR status = ?) ORDER BY recon_date DESC, created_at DESC"),
                                 {status, status});
    QJsonArray rows;
    while (q.next()) {
        QJsonObject row{{QStringLiteral("recon_id"), q.value(0).toString()},
                        {QStringLiteral("bank_id"), q.value(1).toString()},
                        {QStringLiteral("recon_date"), q.value(2).toString()},
                        {QStringLiteral("pool_balance_bank"), q.value(3).toString()},
                        {QStringLiteral("pool_balance_ledger"), q.value(4).toString()},
                        {QStringLiteral("difference"), q.value(5).toString()},
                        {QStringLiteral("status"), q.value(6).toString()}};
        // The notes key is left out when there is no text, so a client must treat it as optional;
        // createReconciliation stores empty text when none was sent.
        if (!q.value(7).toString().isEmpty())
            row.insert(QStringLiteral("notes"), q.value(7).toString());
        rows.append(row);
    }
    return SandboxReply::ok({{QStringLiteral("success"), true}, {QStringLiteral("reconciliations"), rows}});
}

// POST /v1/root/bank-reconciliations {bank_id, recon_date,
// pool_balance_bank, pool_balance_ledger, notes}: the service computes the
// difference and whether the two agree.
SandboxReply createReconciliation(SandboxContext &c)
{
    const SandboxCaller caller = SandboxRoot::requireRoot(c);
    const QJsonObject &body = c.body();
    const QString bankId = body.value(QLatin1String("bank_id")).toString().trimmed();
    if (bankId.isEmpty() || !bankOf(c, bankId))
        throw refusal(404, QStringLiteral("Banque partenaire introuvable."), QStringLiteral("bank_not_found"));
    const QString date = body.value(QLatin1String("recon_date")).toString().trimmed();
    // Qt's ISO parser accepts text after the day, as in 2024-05-01T10:00, so the length test holds
    // the stored value to ten characters. The list sorts recon_date as text and relies on that one
    // shape.
    if (!QDate::fromString(date, Qt::ISODate).isValid() || date.size() != 10)
        throw refusal(400, QStringLiteral("Date invalide : utilisez le format AAAA-MM-JJ."), QStringLiteral("invalid_date"));
    // The scale of 4 given here must stay the one given to unitsText below, or the stored balances
    // would no longer be those that were sent.
    const std::optional<qint64> bankSide = decimalUnits(body.value(QLatin1String("pool_balance_bank")), 4, true);
    const std::optional<qint64> ledgerSide = decimalUnits(body.value(QLatin1String("pool_balance_ledger")), 4, true);
    if (!bankSide || !ledgerSide)
        throw refusal(400, QStringLiteral("Saisissez les deux soldes en chiffres, avec un point décimal."),
                      QStringLiteral("invalid_balance"));
    // Longer notes are cut to 1000 characters without a refusal.
    const QString notes = body.value(QLatin1String("notes")).toString().trimmed().left(1000);
    // Bank minus ledger, so a negative difference means the ledger shows more: 10 units against 12
    // gives -2 and "mismatched". Both sides are whole units, which makes the comparison with zero
    // exact, with no rounding tolerance.
    const qint64 difference = *bankSide - *ledgerSide;
    const QString id = newId();
    c.store().exec(QStringLiteral("INSERT INTO root_bank_reconciliations (recon_id, bank_id, recon_date, pool_balance_bank,"
                                  " pool_balance_ledger, difference, status, notes, created_by, created_at)"
                                  " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                   {id, bankId, date, unitsText(*bankSide, 4), unitsText(*ledgerSide, 4), unitsText(difference, 4),
                    difference == 0 ? QStringLiteral("matched") : QStringLiteral("mismatched"), notes, caller.user.id,
                    SandboxStore::now()});
    return SandboxReply::ok({{QStringLiteral("success"), true}, {QStringLiteral("recon_id"), id}});
}

} // namespace SandboxRootFinanceFeature
