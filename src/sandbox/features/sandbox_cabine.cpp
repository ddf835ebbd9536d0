#include "sandbox_cabine_internal.h"

// The cash point desk of Cabine Matonge (cabine@, agent of the cash point):
// its list and dashboard, counter deposits credited once per idempotency
// key from the cash point's account to the customer's, the customers'
// deposit requests (made by scanning the cash point's QR, completed by the
// teller, approved by the manager), the till openings and closures and the
// fee revenue. Funding a cash point from its owner's wallet is its owner's
// (agence@), not its agent's: cabine@ is refused. A customer's withdrawal ticket for
// the cash point is listed for its cashier, taken over, may go to the
// manager for review, and is then paid once under one idempotency key; a
// claim for which no cash was handed can be released. Beneficiary tickets
// (collected by a relative of the holder) are not served.

namespace SandboxCabineFeature {

// The demo cash points: every demo user working in a cash point holds the
// cash point of the same id, with his own account as its account.
std::optional<SandboxDemoUser> cabineOf(const QString &agencyId)
{
    for (const SandboxDemoUser &user : SandboxStore::demoUsers()) {
        if (user.agentWorkspace == u"cabine" && !agencyId.isEmpty() && user.id == agencyId)
            return user;
    }
    return std::nullopt;
}

SandboxRefusal cabineNotFound()
{
    return refusal(404, QStringLiteral("Cabine introuvable."), QStringLiteral("cabine_not_found"));
}

// The cash point the caller works at, named by `agency_id` (or his own).
SandboxDemoUser staffCabine(const SandboxCaller &caller, const QString &agencyId)
{
    const QString id = agencyId.isEmpty() ? caller.user.id : agencyId;
    const std::optional<SandboxDemoUser> cabine = cabineOf(id);
    if (!cabine)
        throw cabineNotFound();
    if (caller.user.id != cabine->id)
        throw refusal(403, QStringLiteral("Vous n’êtes pas membre de l’équipe de cette cabine."),
                      QStringLiteral("cabine_staff_required"));
    return *cabine;
}

QString bodyText(const QJsonObject &body, const char *key)
{
    return body.value(QLatin1String(key)).toString().trimmed();
}

// An amount sent as a JSON number (as the desk sends it) or as a decimal
// text; none for anything else.
std::optional<qint64> amountUnits(const QJsonValue &value, bool allowZero)
{
    if (value.isString())
        return SandboxMoney::parseText(value.toString(), allowZero);
    if (!value.isDouble() || !std::isfinite(value.toDouble()) || std::abs(value.toDouble()) > 1e12)
        return std::nullopt;
    return SandboxMoney::parseText(QString::number(value.toDouble(), 'f', 4), allowZero);
}

qint64 requireUnits(const QJsonValue &value, bool allowZero)
{
    const std::optional<qint64> units = amountUnits(value, allowZero);
    if (!units)
        throw refusal(400, QStringLiteral("Montant invalide : indiquez un montant positif avec au plus quatre décimales."),
                      QStringLiteral("invalid_amount"));
    return *units;
}

// Today in Kinshasa (UTC+1).
QString businessDay()
{
    return QDateTime::currentDateTimeUtc().addSecs(3600).date().toString(QStringLiteral("yyyy-MM-dd"));
}

QString dayOf(const QString &isoTime)
{
    const QDateTime when = QDateTime::fromString(isoTime, Qt::ISODateWithMs);
    const QDateTime at = when.isValid() ? when : QDateTime::fromString(isoTime, Qt::ISODate);
    return at.toUTC().addSecs(3600).date().toString(QStringLiteral("yyyy-MM-dd"));
}

QJsonObject cabineRow(SandboxContext &c, const SandboxDemoUser &cabine)
{
    return {{QStringLiteral("agency_id"), cabine.id},
            {QStringLiteral("agency_name"), cabine.displayName()},
            {QStringLiteral("agency_type"), QStringLiteral("cabine")},
            {QStringLiteral("status"), QStringLiteral("active")},
            {QStringLiteral("can_operate_clients"), true},
            {QStringLiteral("agency_tier_code"), QStringLiteral("standard")},
            {QStringLiteral("zorvane_account_number"), cabine.accountNumber},
            {QStringLiteral("registration_number"), QStringLiteral("CD/KIN/RCCM/24-A-0005")},
            {QStringLiteral("qr_code_payload"), QStringLiteral("ZORVANE:CABINE:") + cabine.id},
            {QStringLiteral("capital_currency"), QStringLiteral("USD")},
            {QStringLiteral("balance_currency"), QStringLiteral("USD")},
            {QStringLiteral("current_balance"),
             SandboxMoney::text(c.balanceUnits(cabine.accountId, QStringLiteral("USD")))},
            {QStringLiteral("permissions"), QJsonObject{{QStringLiteral("can_operate"), true}}}};
}

const SandboxFeatureRegistration registration{[] {
    SandboxFeature feature;
    feature.name = QStringLiteral("cabine");
    feature.schema = {
        QStringLiteral("CREATE TABLE IF NOT EXISTS cabine_operations (id TEXT PRIMARY KEY, agency_id TEXT NOT NULL,"
                       " kind TEXT NOT NULL, customer_id TEXT, customer_name TEXT, amount_units INTEGER NOT NULL,"
                       " fee_units INTEGER NOT NULL DEFAULT 0, currency TEXT NOT NULL, created_at TEXT NOT NULL)"),
        QStringLiteral("CREATE TABLE IF NOT EXISTS cabine_tills (id TEXT PRIMARY KEY, agency_id TEXT NOT NULL,"
                       " closure_date TEXT NOT NULL, currency TEXT NOT NULL, kind TEXT NOT NULL,"
                       " balance_units INTEGER NOT NULL, expected_units INTEGER NOT NULL, status TEXT NOT NULL,"
                       " notes TEXT, created_at TEXT NOT NULL)"),
        QStringLiteral("CREATE TABLE IF NOT EXISTS cabine_withdrawal_claims (ticket_id TEXT PRIMARY KEY,"
                       " agency_id TEXT NOT NULL, claimed_by TEXT NOT NULL, review_status TEXT NOT NULL DEFAULT '',"
                       " review_note TEXT NOT NULL DEFAULT '', updated_at TEXT NOT NULL)"),
        QStringLiteral("CREATE TABLE IF NOT EXISTS cash_deposit_requests (id TEXT PRIMARY KEY, user_id TEXT NOT NULL,"
                       " agency_id TEXT NOT NULL, currency TEXT NOT NULL, amount_units INTEGER, status TEXT NOT NULL,"
                       " reference TEXT, notes TEXT, idempotency_key TEXT, submitted_by TEXT, approved_by TEXT,"
                       " created_at TEXT NOT NULL)"),
    };
    feature.seed = [](SandboxStore &store) {
        const SandboxDemoUser &cabine = SandboxStore::demoUser(u"cabine");
        const SandboxDemoUser &bintou = SandboxStore::demoUser(u"bintou");
        const SandboxDemoUser &amani = SandboxStore::demoUser(u"amani");
        const QDateTime now = QDateTime::currentDateTimeUtc();
        // Two days of past operations at the counter (shown, not moved again)
        // and yesterday's closure; Bintou's request announced for today.
        const struct {
            const SandboxDemoUser &who;
            const char *kind;
            qint64 amount;
            qint64 fee;
            const char *currency;
            int hoursAgo;
        } past[] = {{bintou, "cash_deposit", 250000, 0, "USD", 30},
                    {amani, "cash_withdrawal", 400000, 6000, "USD", 27},
                    {amani, "cash_withdrawal", 500000000, 7500000, "CDF", 26}};
        for (const auto &op : past)
            store.exec(QStringLiteral("INSERT INTO cabine_operations (id, agency_id, kind, customer_id, customer_name,"
                                      " amount_units, fee_units, currency, created_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                       {newId(), cabine.id, QString::fromLatin1(op.kind), op.who.id, op.who.displayName(), op.amount,
                        op.fee, QString::fromLatin1(op.currency), SandboxStore::isoTime(now.addSecs(-3600LL * op.hoursAgo))});
        const QString yesterday = now.addSecs(3600 - 86400).date().toString(QStringLiteral("yyyy-MM-dd"));
        store.exec(QStringLiteral("INSERT INTO cabine_tills (id, agency_id, closure_date, currency, kind, balance_units,"
                                  " expected_units, status, notes, created_at) VALUES (?, ?, ?, 'USD', 'close', ?, ?,"
                                  " 'balanced', '', ?)"),
                   {newId(), cabine.id, yesterday, qint64(12000000), qint64(12000000), SandboxStore::now()});
        store.exec(QStringLiteral("INSERT INTO cash_deposit_requests (id, user_id, agency_id, currency, amount_units,"
                                  " status, idempotency_key, created_at) VALUES (?, ?, ?, 'USD', ?, 'awaiting_teller', ?, ?)"),
                   {QStringLiteral("7d1e0000-0045-4a00-8000-000000000001"), bintou.id, cabine.id, qint64(200000),
                    QStringLiteral("seed-deposit-request-bintou"), SandboxStore::now()});
        // Amani's 30 USD, completed an hour ago by the morning teller of
        // the cash point: cabine@ controls it as its manager.
        store.exec(QStringLiteral("INSERT INTO cash_deposit_requests (id, user_id, agency_id, currency, amount_units,"
                                  " status, reference, notes, idempotency_key, submitted_by, created_at) VALUES (?, ?, ?,"
                                  " 'USD', ?, 'pending_review', 'RC-MATIN-07', 'Compté au guichet du matin', ?, ?, ?)"),
                   {QStringLiteral("7d1e0000-0045-4a00-8000-000000000002"), SandboxStore::demoUser(u"amani").id,
                    cabine.id, qint64(300000), QStringLiteral("seed-deposit-request-amani"),
                    QStringLiteral("teller-matin-matonge"),
                    SandboxStore::isoTime(QDateTime::currentDateTimeUtc().addSecs(-3600))});
        // Boutique Kivu announced a deposit two hours ago without saying
        // how much: the teller types the amount he counts. Its 12 000 USD
        // completed by the morning teller three hours ago is more than the
        // cash point's account holds: its control is refused before any PIN.
        const SandboxDemoUser boutique = SandboxStore::demoUser(u"boutique");
        store.exec(QStringLiteral("INSERT INTO cash_deposit_requests (id, user_id, agency_id, currency, amount_units,"
                                  " status, idempotency_key, created_at) VALUES (?, ?, ?, 'USD', NULL, 'awaiting_teller',"
                                  " ?, ?)"),
                   {QStringLiteral("7d1e0000-0045-4a00-8000-000000000003"), boutique.id, cabine.id,
                    QStringLiteral("seed-deposit-request-boutique"),
                    SandboxStore::isoTime(QDateTime::currentDateTimeUtc().addSecs(-7200))});
        store.exec(QStringLiteral("INSERT INTO cash_deposit_requests (id, user_id, agency_id, currency, amount_units,"
                                  " status, reference, notes, idempotency_key, submitted_by, created_at) VALUES (?, ?, ?,"
                                  " 'USD', ?, 'pending_review', 'RC-MATIN-03', 'Recette de la semaine', ?, ?, ?)"),
                   {QStringLiteral("7d1e0000-0045-4a00-8000-000000000004"), boutique.id, cabine.id,
                    qint64(120000000), QStringLiteral("seed-deposit-request-boutique-week"),
                    QStringLiteral("teller-matin-matonge"),
                    SandboxStore::isoTime(QDateTime::currentDateTimeUtc().addSecs(-10800))});
    };
    feature.routes = {
        {"GET", "/v1/cabine/my-cabines", myCabines},
        {"GET", "/v1/cabine/dashboard", dashboard},
        {"POST", "/v1/cabine/fund-from-wallet", fundFromWallet},
        {"POST", "/v1/cabine/cash-deposit/quote", cashDepositQuote},
        {"POST", "/v1/cabine/cash-deposit", cashDeposit, 0, true},
        {"GET", "/v1/cabine/withdrawal-tickets", withdrawalTickets},
        {"POST", "/v1/cabine/cash-withdrawal", cashWithdrawal, 0, true, true},
        {"GET", "/v1/cash-deposit-requests", listRequests},
        {"POST", "/v1/cash-deposit-requests", createRequest},
        {"POST", "/v1/cash-deposit-requests/resolve-point", resolvePoint},
        {"POST", "/v1/cash-deposit-requests/{id}/submit", submitRequest},
        {"GET", "/v1/cabine/cash-closures", closures},
        {"POST", "/v1/cabine/cash-closures", closeTill, 0, false, false, true},
        {"POST", "/v1/cabine/cash-closures/open", openTill, 0, false, false, true},
        {"GET", "/v1/cabine/revenue-report", revenue},
    };
    return feature;
}()};

} // namespace SandboxCabineFeature
