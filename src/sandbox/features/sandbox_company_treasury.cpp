// The company treasury of Zorvane for its managers (root, bank_staff,
// bank_admin, superuser): GET /v1/company-funding (the contributions
// available per currency, the follow-up per partner bank, the historical
// funds, the requests with what the caller may do on each, the partner
// banks, and for root the revenue accounts 21 to 50), POST
// /v1/company-funding (a bank contribution or an internal endowment, once
// per idempotency key, with the manager's PIN), and the decisions of
// another manager: POST /v1/company-funding/{id}/approve and /reject, and
// /bank-details for a historical contribution recorded without its bank.
// Nobody decides his own request; the approval of a contribution the bank
// must confirm carries the counted amount (equal to the declared one), the
// bank's reference and the attested check. Demo rows: a contribution of
// the bank desk (banque@) waiting for root, with its ticket photo, an
// approved endowment and a historical contribution without its bank.

#include "sandbox_feature.h"
#include "sandbox_images.h"
#include "sandbox_handlers.h"
#include "sandbox_money.h"
#include "sandbox_revenue.h"
#include "sandbox_store.h"

#include <QImage>
#include <QPainter>
#include <QSqlQuery>

namespace {

using namespace SandboxHandlers;

const QString treasuryColumns = QStringLiteral(
    "SELECT request_id, kind, status, requested_by_user_id, requested_by_email, amount_units, currency, purpose,"
    " evidence_id, bank_id, bank_name, branch_id, branch_name, depositor_name, bank_reference, received_on,"
    " bank_account_label, treasury_source, target_type, target_identifier, target_label, requires_bank_confirmation,"
    " decided_by_email, rejection_reason, created_at, source_bank, source_account_label FROM company_funding_requests");

bool treasuryManager(const SandboxUser &user)
{
    return user.userType == u"root" || user.userType == u"bank_staff" || user.userType == u"bank_admin"
        || user.userType == u"superuser";
}

SandboxCaller treasuryCaller(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    if (!treasuryManager(caller.user))
        throw refusal(403, QStringLiteral("Cet espace est réservé aux responsables autorisés de la société Zorvane."),
                      QStringLiteral("company_treasury_forbidden"));
    return caller;
}

QJsonValue treasuryOptional(const QVariant &value)
{
    return value.isNull() || value.toString().isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(value.toString());
}

QString poolAccount(const QString &bankName, const QString &currency)
{
    return QStringLiteral("Zorvane · ") + bankName + QStringLiteral(" · ") + currency;
}

QJsonObject treasuryRequest(QSqlQuery &q, const SandboxCaller &caller)
{
    const QString status = q.value(2).toString();
    const bool own = q.value(3).toString() == caller.user.id;
    const bool pending = status == u"pending";
    const QString kind = q.value(1).toString();
    QJsonObject row{{"request_id", q.value(0).toString()},
                    {"kind", kind},
                    {"status", status},
                    {"requested_by_user_id", q.value(3).toString()},
                    {"requested_by_email", q.value(4).toString()},
                    {"amount", SandboxMoney::text(q.value(5).toLongLong())},
                    {"currency", q.value(6).toString()},
                    {"purpose", q.value(7).toString()},
                    {"evidence_id", treasuryOptional(q.value(8))},
                    {"bank_id", treasuryOptional(q.value(9))},
                    {"bank_name", treasuryOptional(q.value(10))},
                    {"bank_name_snapshot", treasuryOptional(q.value(10))},
                    {"branch_id", treasuryOptional(q.value(11))},
                    {"branch_name", treasuryOptional(q.value(12))},
                    {"depositor_name", treasuryOptional(q.value(13))},
                    {"bank_reference", treasuryOptional(q.value(14))},
                    {"received_on", treasuryOptional(q.value(15))},
                    {"bank_account_label", treasuryOptional(q.value(16))},
                    {"treasury_source", treasuryOptional(q.value(17))},
                    {"target_type", treasuryOptional(q.value(18))},
                    {"target_identifier", treasuryOptional(q.value(19))},
                    {"target_label", treasuryOptional(q.value(20))},
                    {"requires_bank_confirmation", q.value(21).toInt() == 1},
                    {"decided_by_email", treasuryOptional(q.value(22))},
                    {"rejection_reason", treasuryOptional(q.value(23))},
                    {"created_at", q.value(24).toString()},
                    {"source_bank", treasuryOptional(q.value(25))},
                    {"source_account_label", treasuryOptional(q.value(26))},
                    {"can_approve", pending && !own},
                    {"can_reject", pending && !own},
                    {"can_view_evidence", !q.value(8).toString().isEmpty()},
                    {"can_complete_bank_details",
                     kind == u"contribution" && status == u"approved" && q.value(9).toString().isEmpty()}};
    if (pending && own)
        row.insert("approval_block_reason",
                   QStringLiteral("Vous avez préparé cette demande : un autre responsable doit la valider."));
    return row;
}

// Units per currency of the approved requests: contributions in,
// endowments out, and the historical funds.
struct TreasuryTotals {
    QHash<QString, qint64> available;
    // bank id + currency → {bank name, units, in, out}
    struct Bank {
        QString name;
        QString currency;
        qint64 units = 0;
        qint64 in = 0;
        qint64 out = 0;
    };
    QList<Bank> banks;
    QHash<QString, qint64> legacy;
};

TreasuryTotals treasuryTotals(SandboxContext &c)
{
    TreasuryTotals totals;
    totals.available.insert(QStringLiteral("USD"), 0);
    totals.available.insert(QStringLiteral("CDF"), 0);
    QSqlQuery base = c.store().exec(QStringLiteral("SELECT currency, units FROM company_treasury_legacy"));
    while (base.next()) {
        totals.legacy[base.value(0).toString()] += base.value(1).toLongLong();
        totals.available[base.value(0).toString()] += base.value(1).toLongLong();
    }
    QSqlQuery q = c.store().exec(QStringLiteral("SELECT kind, currency, amount_units, bank_id, bank_name, treasury_source"
                                                " FROM company_funding_requests WHERE status = 'approved' ORDER BY created_at"));
    while (q.next()) {
        const bool in = q.value(0).toString() == u"contribution";
        const QString currency = q.value(1).toString();
        const qint64 units = q.value(2).toLongLong();
        totals.available[currency] += in ? units : -units;
        const QString bank = q.value(3).toString();
        if (bank.isEmpty()) {
            totals.legacy[currency] += in ? units : -units;
            continue;
        }
        auto found = std::find_if(totals.banks.begin(), totals.banks.end(), [&](const TreasuryTotals::Bank &b) {
            return b.name == q.value(4).toString() && b.currency == currency;
        });
        if (found == totals.banks.end()) {
            totals.banks.append({q.value(4).toString(), currency});
            found = totals.banks.end() - 1;
        }
        found->units += in ? units : -units;
        (in ? found->in : found->out) += units;
    }
    return totals;
}

QJsonArray treasuryBanks(SandboxContext &c)
{
    QJsonArray banks;
    QSqlQuery q = c.store().exec(QStringLiteral("SELECT bank_id, name, provisional, certification_status FROM banks_partners ORDER BY name"));
    while (q.next()) {
        const QString id = q.value(0).toString();
        const QString name = q.value(1).toString();
        const bool certified = q.value(3).toString() == u"certified";
        QJsonArray branches;
        QSqlQuery b = c.store().exec(QStringLiteral("SELECT branch_id, branch_name FROM banks_branches WHERE bank_id = ? ORDER BY branch_name"),
                                     {id});
        while (b.next())
            branches.append(QJsonObject{{"branch_id", b.value(0).toString()}, {"branch_name", b.value(1).toString()},
                                        {"can_attest_bank_receipt", certified}});
        QJsonObject bank{{"bank_id", id}, {"bank_name", name}, {"branches", branches},
                         {"configuration_provisional", q.value(2).toInt() == 1},
                         {"can_receive", certified}, {"ready", certified}, {"can_attest_bank_receipt", certified}};
        if (certified) {
            bank.insert("pool_account_usd", poolAccount(name, QStringLiteral("USD")));
            bank.insert("pool_account_cdf", poolAccount(name, QStringLiteral("CDF")));
        } else {
            bank.insert("unavailable_reason", QStringLiteral("Cette banque n’est pas encore certifiée par Zorvane."));
        }
        banks.append(bank);
    }
    return banks;
}

// GET /v1/company-funding
SandboxReply dashboard(SandboxContext &c)
{
    const SandboxCaller caller = treasuryCaller(c);
    const TreasuryTotals totals = treasuryTotals(c);
    QJsonArray balances;
    for (const QString &currency : {QStringLiteral("USD"), QStringLiteral("CDF")})
        balances.append(QJsonObject{{"currency", currency}, {"balance", SandboxMoney::text(totals.available.value(currency))}});
    QJsonArray bankBalances;
    for (const TreasuryTotals::Bank &bank : totals.banks)
        bankBalances.append(QJsonObject{{"bank_name", bank.name},
                                        {"currency", bank.currency},
                                        {"bank_account_label", poolAccount(bank.name, bank.currency)},
                                        {"balance", SandboxMoney::text(bank.units)},
                                        {"physical_position", QJsonObject{{"confirmed_in", SandboxMoney::text(bank.in)},
                                                                          {"confirmed_out", SandboxMoney::text(bank.out)},
                                                                          {"net", SandboxMoney::text(bank.in - bank.out)}}}});
    QJsonArray legacy;
    for (const QString &currency : {QStringLiteral("USD"), QStringLiteral("CDF")})
        if (totals.legacy.contains(currency))
            legacy.append(QJsonObject{{"currency", currency}, {"balance", SandboxMoney::text(totals.legacy.value(currency))}});
    QJsonArray requests;
    QSqlQuery q = c.store().exec(treasuryColumns + QStringLiteral(" ORDER BY created_at DESC"));
    while (q.next())
        requests.append(treasuryRequest(q, caller));
    QJsonObject answer{{"balances", balances},
                       {"requests", requests},
                       {"banks", treasuryBanks(c)},
                       {"bank_balances", bankBalances},
                       {"legacy_balances", legacy},
                       {"can_create_contribution", true},
                       {"can_allocate", caller.user.userType == u"root" || caller.user.userType == u"superuser"}};
    // The revenue accounts 21–50 as the ledger holds them, as their overview
    // shows them.
    if (caller.user.userType == u"root")
        answer.insert("revenue_accounts", SandboxRevenue::treasuryView(c.store()));
    return SandboxReply::ok(answer);
}

// The money of the treasury: what the approved contributions brought in
// and the endowments took out, a pot of the ledger per currency.
QString treasuryPot()
{
    return SandboxLedger::heldPot(QStringLiteral("company_treasury"));
}

QString treasuryText(const QJsonObject &body, const char *key)
{
    return body.value(QLatin1String(key)).toString().trimmed();
}

// POST /v1/company-funding
SandboxReply createRequest(SandboxContext &c)
{
    const SandboxCaller caller = treasuryCaller(c);
    const QJsonObject &body = c.body();
    return c.once(caller, QStringLiteral("company_funding"), body, QStringLiteral("pin"), [&]() -> SandboxReply {
        const QString kind = treasuryText(body, "kind");
        if (kind != u"contribution" && kind != u"allocation")
            throw refusal(400, QStringLiteral("Type de demande inconnu."), QStringLiteral("invalid_kind"));
        const QString currency = requireCurrency(body.value(QLatin1String("currency")));
        const qint64 units = requireAmount(body.value(QLatin1String("amount")));
        const QString purpose = treasuryText(body, "purpose");
        if (purpose.size() < 10 || purpose.size() > 500)
            throw refusal(400, QStringLiteral("Décrivez l’objet en 10 caractères minimum."), QStringLiteral("invalid_purpose"));
        const bool fromBank = kind == u"contribution" || treasuryText(body, "treasury_source") == u"bank";
        QString bankId, bankName, branchId, branchName, account;
        if (fromBank) {
            bankId = treasuryText(body, "bank_id");
            QSqlQuery bank = c.store().exec(QStringLiteral("SELECT name, certification_status FROM banks_partners WHERE bank_id = ?"),
                                            {bankId});
            if (!bank.next())
                throw refusal(422, QStringLiteral("Sélectionnez une banque partenaire existante."), QStringLiteral("bank_not_found"));
            if (bank.value(1).toString() != u"certified")
                throw refusal(422, QStringLiteral("Cette banque n’est pas encore certifiée par Zorvane."), QStringLiteral("bank_not_ready"));
            bankName = bank.value(0).toString();
            account = poolAccount(bankName, currency);
            if (treasuryText(body, "expected_bank_account_label") != account)
                throw refusal(409, QStringLiteral("Le compte bancaire Zorvane a changé. Actualisez avant de renvoyer."),
                              QStringLiteral("bank_account_changed"));
            branchId = body.value(QLatin1String("branch_id")).toString();
            if (!branchId.isEmpty()) {
                QSqlQuery branch = c.store().exec(QStringLiteral("SELECT branch_name FROM banks_branches WHERE branch_id = ? AND bank_id = ?"),
                                                  {branchId, bankId});
                if (!branch.next())
                    throw refusal(422, QStringLiteral("Agence bancaire inconnue."), QStringLiteral("branch_not_found"));
                branchName = branch.value(0).toString();
            }
        }
        QString evidence, depositor, reference, receivedOn, targetType, target, targetLabel;
        if (kind == u"contribution") {
            evidence = treasuryText(body, "evidence_id");
            QSqlQuery proof = c.store().exec(QStringLiteral("SELECT 1 FROM funding_evidence WHERE id = ? AND user_id = ?"
                                                            " AND purpose = 'company_funding'"),
                                             {evidence, caller.user.id});
            if (!proof.next())
                throw refusal(422, QStringLiteral("La date de réception et la photo du ticket bancaire sont requises."),
                              QStringLiteral("evidence_required"));
            depositor = treasuryText(body, "depositor_name");
            reference = treasuryText(body, "bank_reference");
            receivedOn = treasuryText(body, "received_on");
            if (depositor.size() < 2 || reference.isEmpty() || reference.size() > 160 || receivedOn.size() != 10)
                throw refusal(400, QStringLiteral("Complétez le déposant, la référence et la date du ticket bancaire."),
                              QStringLiteral("invalid_ticket"));
        } else {
            targetType = treasuryText(body, "target_type");
            target = treasuryText(body, "target_identifier");
            const std::optional<SandboxUser> beneficiary = c.findRecipient(target);
            if (!beneficiary || !QStringList{"user", "agency", "cabine"}.contains(targetType))
                throw refusal(422, QStringLiteral("Un numéro Zorvane complet à 15 chiffres est requis."),
                              QStringLiteral("target_not_found"));
            targetLabel = beneficiary->name();
        }
        const QString id = newId();
        c.store().exec(QStringLiteral("INSERT INTO company_funding_requests (request_id, kind, status, requested_by_user_id,"
                                      " requested_by_email, amount_units, currency, purpose, evidence_id, bank_id, bank_name,"
                                      " branch_id, branch_name, depositor_name, bank_reference, received_on, bank_account_label,"
                                      " treasury_source, target_type, target_identifier, target_label,"
                                      " requires_bank_confirmation, created_at)"
                                      " VALUES (?, ?, 'pending', ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                       {id, kind, caller.user.id, caller.user.email, units, currency, purpose, evidence, bankId, bankName,
                        branchId, branchName, depositor, reference, receivedOn, account,
                        kind == u"allocation" ? (fromBank ? QStringLiteral("bank") : QStringLiteral("legacy")) : QString(),
                        targetType, target, targetLabel, kind == u"contribution" ? 1 : 0, SandboxStore::now()});
        c.console(QStringLiteral("Trésorerie : demande %1 enregistrée, en attente d’un autre responsable.").arg(id.left(8)));
        return SandboxReply::ok({{"request_id", id}, {"status", "pending"}});
    });
}

QSqlQuery pendingRequest(SandboxContext &c, const SandboxCaller &caller)
{
    QSqlQuery q = c.store().exec(treasuryColumns + QStringLiteral(" WHERE request_id = ?"), {c.param(u"id")});
    if (!q.next())
        throw refusal(404, QStringLiteral("Demande introuvable."), QStringLiteral("request_not_found"));
    if (q.value(3).toString() == caller.user.id)
        throw refusal(403, QStringLiteral("Un autre responsable doit prendre cette décision."), QStringLiteral("own_request"));
    if (q.value(2).toString() != u"pending")
        throw refusal(409, QStringLiteral("Cette demande a déjà été traitée. Actualisez la trésorerie."),
                      QStringLiteral("request_already_decided"));
    return q;
}

// POST /v1/company-funding/{id}/approve
SandboxReply approveRequest(SandboxContext &c)
{
    const SandboxCaller caller = treasuryCaller(c);
    const QJsonObject &body = c.body();
    c.requirePin(caller.user, body.value(QLatin1String("pin")));
    QSqlQuery q = pendingRequest(c, caller);
    const QString id = q.value(0).toString();
    const QString kind = q.value(1).toString();
    const qint64 units = q.value(5).toLongLong();
    const QString currency = q.value(6).toString();
    if (kind == u"contribution" && q.value(21).toInt() == 1) {
        const std::optional<qint64> counted = SandboxMoney::parseText(treasuryText(body, "counted_amount"));
        if (!counted || *counted != units || treasuryText(body, "currency") != currency)
            throw refusal(422, QStringLiteral("Le montant contrôlé ne correspond pas au ticket bancaire."),
                          QStringLiteral("counted_amount_mismatch"));
        if (!body.value(QLatin1String("bank_receipt_checked")).toBool() || treasuryText(body, "bank_reference").isEmpty())
            throw refusal(422, QStringLiteral("Confirmez le contrôle du ticket auprès de la banque."),
                          QStringLiteral("bank_receipt_unchecked"));
    }
    SandboxOperation operation;
    if (kind == u"allocation") {
        const TreasuryTotals totals = treasuryTotals(c);
        if (totals.available.value(currency) < units)
            throw refusal(422, QStringLiteral("Les apports disponibles ne couvrent pas cette dotation."),
                          QStringLiteral("treasury_insufficient"));
        const std::optional<SandboxUser> beneficiary = c.findRecipient(q.value(19).toString());
        if (!beneficiary)
            throw refusal(422, QStringLiteral("Compte bénéficiaire introuvable."), QStringLiteral("target_not_found"));
        // The treasury's seeded money is not in the pot of a data file
        // older than the ledger: the figures above decide.
        operation = SandboxLedger::move(c.store(), {.from = treasuryPot(),
                                                    .to = beneficiary->accountId,
                                                    .currency = currency,
                                                    .units = units,
                                                    .kind = QStringLiteral("company_allocation"),
                                                    .toText = QStringLiteral("Dotation de la trésorerie Zorvane"),
                                                    .note = q.value(7).toString(),
                                                    .allowOverdraft = true});
        c.notify(beneficiary->id, QStringLiteral("company_allocation"), QStringLiteral("Dotation reçue"),
                 QStringLiteral("Votre compte a reçu une dotation de la trésorerie Zorvane."),
                 {{QStringLiteral("operation_id"), operation.id}});
    } else {
        // The contribution the bank received enters the treasury.
        operation = SandboxLedger::move(c.store(), {.from = SandboxLedger::outside(u"bank"),
                                                    .to = treasuryPot(),
                                                    .currency = currency,
                                                    .units = units,
                                                    .kind = QStringLiteral("company_contribution"),
                                                    .note = q.value(7).toString()});
    }
    c.store().exec(QStringLiteral("UPDATE company_funding_requests SET status = 'approved', decided_by_email = ?, decided_at = ?"
                                  " WHERE request_id = ?"),
                   {caller.user.email, SandboxStore::now(), id});
    c.console(QStringLiteral("Trésorerie : demande %1 validée par %2, opération %3.")
                  .arg(id.left(8), caller.user.email, operation.id.left(8)));
    return SandboxReply::ok({{"request_id", id}, {"status", "approved"}, {"transaction_id", operation.id}});
}

// POST /v1/company-funding/{id}/reject
SandboxReply rejectRequest(SandboxContext &c)
{
    const SandboxCaller caller = treasuryCaller(c);
    const QJsonObject &body = c.body();
    c.requirePin(caller.user, body.value(QLatin1String("pin")));
    QSqlQuery q = pendingRequest(c, caller);
    const QString reason = treasuryText(body, "reason");
    if (reason.size() < 5 || reason.size() > 500)
        throw refusal(400, QStringLiteral("Indiquez un motif de 5 caractères minimum."), QStringLiteral("invalid_reason"));
    const QString id = q.value(0).toString();
    c.store().exec(QStringLiteral("UPDATE company_funding_requests SET status = 'rejected', decided_by_email = ?,"
                                  " rejection_reason = ?, decided_at = ? WHERE request_id = ?"),
                   {caller.user.email, reason, SandboxStore::now(), id});
    return SandboxReply::ok({{"request_id", id}, {"status", "rejected"}});
}

// POST /v1/company-funding/{id}/bank-details
SandboxReply completeBankDetails(SandboxContext &c)
{
    const SandboxCaller caller = treasuryCaller(c);
    const QJsonObject &body = c.body();
    c.requirePin(caller.user, body.value(QLatin1String("pin")));
    QSqlQuery q = c.store().exec(treasuryColumns + QStringLiteral(" WHERE request_id = ?"), {c.param(u"id")});
    if (!q.next())
        throw refusal(404, QStringLiteral("Demande introuvable."), QStringLiteral("request_not_found"));
    if (q.value(1).toString() != u"contribution" || !q.value(9).toString().isEmpty())
        throw refusal(409, QStringLiteral("La banque de cet apport est déjà renseignée."), QStringLiteral("bank_already_set"));
    const QString bankId = treasuryText(body, "bank_id");
    QSqlQuery bank = c.store().exec(QStringLiteral("SELECT name FROM banks_partners WHERE bank_id = ? AND certification_status = 'certified'"),
                                    {bankId});
    if (!bank.next())
        throw refusal(422, QStringLiteral("Sélectionnez une banque partenaire existante."), QStringLiteral("bank_not_found"));
    const QString name = bank.value(0).toString();
    const QString account = poolAccount(name, q.value(6).toString());
    if (treasuryText(body, "expected_bank_account_label") != account)
        throw refusal(409, QStringLiteral("Le compte bancaire Zorvane a changé. Actualisez avant de renvoyer."),
                      QStringLiteral("bank_account_changed"));
    c.store().exec(QStringLiteral("UPDATE company_funding_requests SET bank_id = ?, bank_name = ?, bank_account_label = ?,"
                                  " depositor_name = COALESCE(NULLIF(?, ''), depositor_name) WHERE request_id = ?"),
                   {bankId, name, account, treasuryText(body, "depositor_name"), q.value(0).toString()});
    return SandboxReply::ok({{"request_id", q.value(0).toString()}, {"status", q.value(2).toString()}});
}

// A photo of a bank ticket, drawn.
QByteArray ticketPhoto()
{
    QImage image(360, 220, QImage::Format_RGB32);
    image.fill(QColor(0xF4, 0xF1, 0xE8));
    QPainter painter(&image);
    painter.setPen(QColor(0x22, 0x22, 0x22));
    painter.drawRect(8, 8, 343, 203);
    painter.fillRect(20, 24, 180, 14, QColor(0x1E, 0x5A, 0xA8));
    for (int line = 0; line < 5; ++line)
        painter.fillRect(20, 64 + line * 26, 300 - line * 30, 8, QColor(0x55, 0x55, 0x55));
    painter.end();
    return SandboxImages::png(image);
}

void seedTreasury(SandboxStore &store)
{
    const SandboxDemoUser &banque = SandboxStore::demoUser(u"banque");
    const SandboxDemoUser &root = SandboxStore::demoUser(u"root");
    const SandboxDemoUser &cabine = SandboxStore::demoUser(u"cabine");
    const QString at = SandboxStore::seedTime();
    const QDate seedDay = SandboxStore::kinshasaDay(QDateTime::fromString(at, Qt::ISODateWithMs));
    // The historical contribution came in at the end of a month thirteen
    // months before the demo's accounts opened (Kinshasa days).
    const QDate historyMonth = seedDay.addMonths(-13);
    const QDate historyDay(historyMonth.year(), historyMonth.month(), historyMonth.daysInMonth());
    store.exec(QStringLiteral("INSERT INTO company_treasury_legacy (currency, units) VALUES ('USD', ?), ('CDF', ?)"),
               {qint64(25000) * SandboxMoney::unitsPerWhole, qint64(40000000) * SandboxMoney::unitsPerWhole});
    // What the treasury holds: the legacy funds, the approved historical
    // contribution of 2 000 USD, less the approved endowment of 500 000 FC.
    SandboxLedger::open(store, treasuryPot(), QStringLiteral("USD"), qint64(27000) * SandboxMoney::unitsPerWhole);
    SandboxLedger::open(store, treasuryPot(), QStringLiteral("CDF"), qint64(39500000) * SandboxMoney::unitsPerWhole);
    QSqlQuery bank = store.exec(QStringLiteral("SELECT b.bank_id, b.name, r.branch_id, r.branch_name FROM banks_partners b"
                                               " LEFT JOIN banks_branches r ON r.bank_id = b.bank_id"
                                               " WHERE b.certification_status = 'certified' ORDER BY b.name, r.branch_name LIMIT 1"));
    const bool hasBank = bank.next();
    const QString bankId = hasBank ? bank.value(0).toString() : QString();
    const QString bankName = hasBank ? bank.value(1).toString() : QString();
    const QString evidence = newId();
    store.exec(QStringLiteral("INSERT INTO funding_evidence (id, user_id, purpose, file_name, bytes, created_at)"
                              " VALUES (?, ?, 'company_funding', 'ticket-rawbank.png', ?, ?)"),
               {evidence, banque.id, ticketPhoto(), at});
    const QString insert = QStringLiteral(
        "INSERT INTO company_funding_requests (request_id, kind, status, requested_by_user_id, requested_by_email,"
        " amount_units, currency, purpose, evidence_id, bank_id, bank_name, branch_id, branch_name, depositor_name,"
        " bank_reference, received_on, bank_account_label, treasury_source, target_type, target_identifier, target_label,"
        " requires_bank_confirmation, decided_by_email, created_at, source_bank, source_account_label)"
        " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    store.exec(insert, {newId(), QStringLiteral("contribution"), QStringLiteral("pending"), banque.id, banque.email,
                        qint64(1500) * SandboxMoney::unitsPerWhole, QStringLiteral("USD"),
                        QStringLiteral("Apport en capital versé au guichet de la banque"), evidence, bankId, bankName,
                        hasBank ? bank.value(2) : QVariant(), hasBank ? bank.value(3) : QVariant(),
                        QStringLiteral("Guichet Lumumba"), QStringLiteral("RAW-2026-1207"), seedDay.toString(Qt::ISODate),
                        hasBank ? poolAccount(bankName, QStringLiteral("USD")) : QString(), QVariant(), QVariant(), QVariant(),
                        QVariant(), 1, QVariant(), at, QVariant(), QVariant()});
    store.exec(insert, {newId(), QStringLiteral("allocation"), QStringLiteral("approved"), root.id, root.email,
                        qint64(500000) * SandboxMoney::unitsPerWhole, QStringLiteral("CDF"),
                        QStringLiteral("Dotation de démarrage de la cabine"), QVariant(), QVariant(), QVariant(), QVariant(),
                        QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QStringLiteral("legacy"),
                        QStringLiteral("cabine"), cabine.accountNumber, cabine.firstName + u' ' + cabine.lastName, 0,
                        banque.email, at, QVariant(), QVariant()});
    store.exec(insert, {newId(), QStringLiteral("contribution"), QStringLiteral("approved"), root.id, root.email,
                        qint64(2000) * SandboxMoney::unitsPerWhole, QStringLiteral("USD"),
                        QStringLiteral("Apport historique saisi avant le suivi par banque"), QVariant(), QVariant(), QVariant(),
                        QVariant(), QVariant(), QStringLiteral("Direction Zorvane"),
                        QStringLiteral("HIST-%1-004").arg(historyDay.year()), historyDay.toString(Qt::ISODate), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), 0,
                        banque.email, at, QStringLiteral("Banque historique"), QStringLiteral("Compte ancien USD")});
}

const SandboxFeatureRegistration registration{[] {
    SandboxFeature feature;
    feature.name = QStringLiteral("company_treasury");
    feature.schema = {
        QStringLiteral("CREATE TABLE IF NOT EXISTS company_funding_requests (request_id TEXT PRIMARY KEY, kind TEXT NOT NULL,"
                       " status TEXT NOT NULL, requested_by_user_id TEXT NOT NULL, requested_by_email TEXT NOT NULL,"
                       " amount_units INTEGER NOT NULL, currency TEXT NOT NULL, purpose TEXT NOT NULL, evidence_id TEXT,"
                       " bank_id TEXT, bank_name TEXT, branch_id TEXT, branch_name TEXT, depositor_name TEXT,"
                       " bank_reference TEXT, received_on TEXT, bank_account_label TEXT, treasury_source TEXT,"
                       " target_type TEXT, target_identifier TEXT, target_label TEXT,"
                       " requires_bank_confirmation INTEGER NOT NULL DEFAULT 0, decided_by_email TEXT,"
                       " rejection_reason TEXT, created_at TEXT NOT NULL, decided_at TEXT, source_bank TEXT,"
                       " source_account_label TEXT)"),
        QStringLiteral("CREATE TABLE IF NOT EXISTS company_treasury_legacy (currency TEXT NOT NULL, units INTEGER NOT NULL)")};
    feature.seed = seedTreasury;
    feature.routes = {{"GET", "/v1/company-funding", dashboard},
                      {"POST", "/v1/company-funding", createRequest},
                      {"POST", "/v1/company-funding/{id}/approve", approveRequest, 0, true},
                      {"POST", "/v1/company-funding/{id}/reject", rejectRequest},
                      {"POST", "/v1/company-funding/{id}/bank-details", completeBankDetails}};
    return feature;
}()};

} // namespace
