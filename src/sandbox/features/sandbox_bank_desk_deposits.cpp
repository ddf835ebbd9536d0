// The partner bank desk: cash deposits. The account to credit resolved, a
// pending deposit ticket recorded with the bank's ticket and reference,
// and the customers' announced deposits the desk takes.

#include "sandbox_bank_desk_internal.h"

using namespace SandboxBankDeskFeature;

namespace SandboxBankDeskFeature {

// ---- cash deposits ----------------------------------------------------------------------

void takeBankRequest(SandboxContext &c, const QString &requestId, const QString &bankId, const QString &currency,
                     qint64 units, const SandboxUser &target);

// The Zorvane accounts Rawbank holds, by currency.
QString depositPoolAccount(const QString &currency)
{
    // CDF has its own account and every other currency gets the USD one, so callers must pass a
    // currency they have already checked, as initiateDeposit does.
    return currency == u"CDF" ? QStringLiteral("Zorvane SA – Rawbank CDF 0001-7745-02")
                              : QStringLiteral("Zorvane SA – Rawbank USD 0001-7745-01");
}

// What a teller's record says of his deposits: Rawbank's pool accounts and
// the branches he may record for (Gombe, where a manager controls).
void addDepositKeys(QJsonObject &record, const Staff &staff)
{
    // Staff of another bank get their record back untouched: the deposit keys are absent rather
    // than set to false.
    if (staff.bankId != rawbank)
        return;
    // Both labels come from the function initiateDeposit compares against, so a label the desk
    // sends back unchanged passes its pool account check.
    record.insert(QStringLiteral("pool_account_usd"), depositPoolAccount(QStringLiteral("USD")));
    record.insert(QStringLiteral("pool_account_cdf"), depositPoolAccount(QStringLiteral("CDF")));
    record.insert(QStringLiteral("can_receive_usd"), true);
    record.insert(QStringLiteral("can_receive_cdf"), true);
    // Gombe is listed alone because initiateDeposit refuses other branches. Opening another one
    // means changing this list, rootDepositContext and that check together.
    record.insert(QStringLiteral("deposit_branches"),
                  QJsonArray{QJsonObject{{QStringLiteral("branch_id"), gombe},
                                         {QStringLiteral("branch_name"), QStringLiteral("Gombe")},
                                         {QStringLiteral("city"), QStringLiteral("Kinshasa")},
                                         {QStringLiteral("eligible_approver_count"), 1}}});
}

// Root's choice: Rawbank's Gombe branch takes deposits; Limete has no
// independent controller yet.
QJsonObject rootDepositContext()
{
    // One reason list serves both currencies of Limete, since the lack of a controller blocks USD
    // and CDF alike.
    const QJsonArray noController{QStringLiteral("Aucun gérant affecté à l’agence de Limete.")};
    // Limete is shown with its reasons instead of being left out, so root sees why it is closed.
    // The two false flags agree with the branch_not_ready refusal in initiateDeposit.
    return {{QStringLiteral("banks"),
             QJsonArray{QJsonObject{
                 {QStringLiteral("bank_id"), rawbank},
                 {QStringLiteral("bank_name"), QStringLiteral("Rawbank")},
                 {QStringLiteral("pool_account_usd"), depositPoolAccount(QStringLiteral("USD"))},
                 {QStringLiteral("pool_account_cdf"), depositPoolAccount(QStringLiteral("CDF"))},
                 {QStringLiteral("branches"),
                  QJsonArray{QJsonObject{{QStringLiteral("branch_id"), gombe},
                                         {QStringLiteral("branch_name"), QStringLiteral("Gombe")},
                                         {QStringLiteral("city"), QStringLiteral("Kinshasa")},
                                         {QStringLiteral("can_receive_usd"), true},
                                         {QStringLiteral("can_receive_cdf"), true}},
                             QJsonObject{{QStringLiteral("branch_id"), limete},
                                         {QStringLiteral("branch_name"), QStringLiteral("Limete")},
                                         {QStringLiteral("city"), QStringLiteral("Kinshasa")},
                                         {QStringLiteral("can_receive_usd"), false},
                                         {QStringLiteral("can_receive_cdf"), false},
                                         {QStringLiteral("readiness_reasons_usd"), noController},
                                         {QStringLiteral("readiness_reasons_cdf"), noController}}}}}}}};
}

// Root, or a teller whose desk takes Zorvane deposits.
bool mayRecordDeposits(const SandboxCaller &caller, const std::optional<Staff> &staff)
{
    // Root is accepted before the assignment is looked at, because deskCaller gives him none.
    if (caller.user.userType == u"root")
        return true;
    // The role must be exactly teller: a manager or supervisor does not record deposits, even on a
    // desk of the right type. An empty assignment answers false.
    return staff && staff->role == u"teller" && (staff->deskType == u"both" || staff->deskType == u"zorvane_external");
}

// The account a deposit credits: a versioned account or person reference,
// or a 15-digit account number (nothing else: no phone, no e-mail).
SandboxUser depositTarget(SandboxContext &c, const QString &identifier)
{
    // Spaces and hyphens are dropped from account numbers but kept in references. "1234 5678-9012
    // 345" becomes the 15 digits 123456789012345, while "ZORVANE:" in upper or lower case leaves
    // the rest of the text as it was typed.
    QString text = identifier.trimmed();
    const bool reference = text.startsWith(QLatin1String("ZORVANE:"), Qt::CaseInsensitive);
    if (!reference) {
        text.remove(u' ');
        text.remove(u'-');
    }
    // The length and the digits are tested after the clean-up. "+243 81 234 5678" shrinks to 13
    // characters with a plus sign, so it is not taken for an account number.
    const bool number = text.size() == 15 && std::all_of(text.cbegin(), text.cend(), [](QChar ch) { return ch.isDigit(); });
    std::optional<SandboxUser> user;
    // The lookup runs only for the two accepted forms. Other text leaves user empty and ends in
    // the same 404 as an unknown account, so the answer does not tell the cases apart.
    if (reference || number)
        user = c.findRecipient(text);
    // A user found without an account number is refused too, since the number is shown in the
    // answer and copied onto the ticket.
    if (!user || user->accountNumber.isEmpty())
        throw refusal(404, QStringLiteral("Aucun compte Zorvane ne correspond à ce numéro."),
                      QStringLiteral("target_not_found"));
    return *user;
}

// The entity type the desk shows beside the account: three business types keep their own name and
// the rest, root included, are reported as a plain user.
QString depositTargetType(const SandboxUser &user)
{
    if (user.userType == u"agency" || user.userType == u"cabine" || user.userType == u"merchant")
        return user.userType;
    return QStringLiteral("user");
}

// POST /v1/bank/cash/resolve-target: the holder of the account to credit.
SandboxReply resolveTarget(SandboxContext &c)
{
    const auto [caller, staff] = deskCaller(c);
    // The right to record is tested before the body is read, so a caller without it learns nothing
    // about accounts.
    if (!mayRecordDeposits(caller, staff))
        throw refusal(403, QStringLiteral("Seuls les caissiers affectés et Root enregistrent des dépôts."),
                      QStringLiteral("deposit_not_allowed"));
    const QJsonObject &body = c.body();
    // The returned currency is dropped: the call is here for its check, as the account found does
    // not depend on the currency.
    requireCurrency(body.value(QLatin1String("currency")));
    const SandboxUser user = depositTarget(c, body.value(QLatin1String("target_identifier")).toString());
    // Trimming covers a holder with one of the two names empty, who would otherwise be shown with
    // a stray space.
    const QString name = (user.firstName + u' ' + user.lastName).trimmed();
    // As the QR check confirms a holder: his name and account number; his
    // phone only to whoever named him by it, which an account number or a
    // QR reference does not.
    const QJsonObject identity{{QStringLiteral("display_name"), name},
                               {QStringLiteral("zorvane_account_number"), user.accountNumber},
                               {QStringLiteral("phone"), QJsonValue()}};
    return SandboxReply::ok({{QStringLiteral("identity"), identity},
                             {QStringLiteral("target"),
                              QJsonObject{{QStringLiteral("zorvane_account_number"), user.accountNumber},
                                          {QStringLiteral("label"), name},
                                          {QStringLiteral("entity_type"), depositTargetType(user)}}}});
}

// POST /v1/bank/cash/initiate-deposit: a pending deposit ticket, credited
// only once someone else has controlled it.
SandboxReply initiateDeposit(SandboxContext &c)
{
    // The checks run from the form to the evidence, the account, the PIN and the duplicate
    // reference. The deposit's own writes come after them all, so a refusal up to there leaves no
    // ticket and no request taken.
    const auto [caller, staff] = deskCaller(c);
    if (!mayRecordDeposits(caller, staff))
        throw refusal(403, QStringLiteral("Seuls les caissiers affectés et Root enregistrent des dépôts."),
                      QStringLiteral("deposit_not_allowed"));
    const QJsonObject &body = c.body();
    const qint64 units = requireAmount(body.value(QLatin1String("amount")));
    const QString currency = requireCurrency(body.value(QLatin1String("currency")));
    // The step depends on the currency, so this check has to follow both the amount and the
    // currency.
    requireCurrencyStep(units, currency);
    const QString bankId = body.value(QLatin1String("bank_id")).toString().trimmed();
    const QString branchId = body.value(QLatin1String("branch_id")).toString().trimmed();
    // The bank must be Rawbank for everyone, root included. A teller must also be assigned to it:
    // one from another bank is refused whether he sends Rawbank's id or his own bank's. Root is
    // exempt from the assignment half alone.
    if (bankId != rawbank || (staff && caller.user.userType != u"root" && staff->bankId != bankId))
        throw refusal(403, QStringLiteral("Cette banque ne relève pas de votre guichet."), QStringLiteral("bank_mismatch"));
    // An unknown or empty branch id gets the same answer as Limete, as the test accepts nothing
    // but Gombe.
    if (branchId != gombe)
        throw refusal(409, QStringLiteral("Aucun responsable indépendant ne peut valider un dépôt de cette agence."),
                      QStringLiteral("branch_not_ready"));
    // The desk sends back the pool account it showed the teller, and the text must match exactly.
    // A USD label on a CDF deposit is refused here, as is a screen loaded before the account
    // changed.
    if (body.value(QLatin1String("expected_bank_account_label")).toString() != depositPoolAccount(currency))
        throw refusal(409, QStringLiteral("Le compte bancaire Zorvane a changé. Actualisez le guichet."),
                      QStringLiteral("pool_account_mismatch"));
    const QString sourceKind = body.value(QLatin1String("source_kind")).toString();
    if (sourceKind != u"cash" && sourceKind != u"bank_transfer")
        throw refusal(400, QStringLiteral("Origine des fonds non reconnue."), QStringLiteral("invalid_source_kind"));
    const QString reference = body.value(QLatin1String("source_reference")).toString().trimmed();
    // The length is measured after trimming, so a reference made of spaces counts as missing and
    // 160 characters are still accepted.
    if (reference.isEmpty() || reference.size() > 160)
        throw refusal(400, QStringLiteral("Indiquez la référence du ticket bancaire."), QStringLiteral("invalid_reference"));
    const QString depositor = body.value(QLatin1String("depositor_name")).toString().trimmed();
    if (depositor.size() < 2 || depositor.size() > 160)
        throw refusal(400, QStringLiteral("Indiquez le nom du déposant."), QStringLiteral("invalid_depositor"));
    // A missing or malformed date parses to an invalid QDate and is refused with the dates out of
    // range. The upper bound leaves one day of slack: on the 10th, a ticket dated the 11th passes
    // and one dated the 12th does not.
    const QDate receivedOn = QDate::fromString(body.value(QLatin1String("bank_received_on")).toString(), Qt::ISODate);
    if (!receivedOn.isValid() || receivedOn < QDate(2020, 1, 1) || receivedOn > QDate::currentDate().addDays(1))
        throw refusal(400, QStringLiteral("Date du ticket bancaire invalide."), QStringLiteral("invalid_date"));
    const QString evidence = body.value(QLatin1String("evidence_id")).toString().trimmed();
    // The photo must have been stored by this same caller for a bank deposit. An id belonging to a
    // colleague, or to another purpose, finds no row.
    QSqlQuery proof = c.store().exec(QStringLiteral("SELECT id FROM funding_evidence WHERE id = ? AND user_id = ?"
                                                    " AND purpose = 'bank_deposit'"),
                                     {evidence, caller.user.id});
    if (evidence.isEmpty() || !proof.next())
        throw refusal(400, QStringLiteral("Joignez la photo du ticket bancaire."), QStringLiteral("evidence_required"));
    const SandboxUser target = depositTarget(c, body.value(QLatin1String("target_identifier")).toString());
    // The PIN is asked before the duplicate lookup, whose refusal quotes the code of an existing
    // ticket.
    c.requirePin(caller.user, body.value(QLatin1String("pin")));
    // A bank reference backs one live deposit per bank. A completed ticket keeps its reference
    // taken for good, while a cancelled or rejected one frees it, so a deposit entered wrongly can
    // be recorded again.
    QSqlQuery same = c.store().exec(QStringLiteral("SELECT ticket_code FROM bank_desk_tickets WHERE bank_id = ? AND"
                                                   " operation_type = 'deposit' AND source_reference = ? AND status"
                                                   " NOT IN ('cancelled', 'rejected')"),
                                    {bankId, reference});
    if (same.next())
        throw refusal(409,
                      QStringLiteral("La référence %1 est déjà enregistrée sur le ticket %2. Consultez les tickets de "
                                     "la banque.")
                          .arg(reference, same.value(0).toString()),
                      QStringLiteral("duplicate_reference"));
    // The customer's announcement is optional. When it is named, takeBankRequest throws on a
    // mismatch, so the ticket below is not inserted for a request that does not fit.
    const QString requestId = body.value(QLatin1String("cash_deposit_request_id")).toString().trimmed();
    if (!requestId.isEmpty())
        takeBankRequest(c, requestId, bankId, currency, units, target);
    const QString ticketId = newId();
    // Five characters of a fresh id, without hyphens and in capitals: an id starting 3fa85f64
    // gives BKD-3FA85. The desk later finds the ticket by this code without regard to case.
    const QString code = QStringLiteral("BKD-") + newId().remove(u'-').left(5).toUpper();
    const QString creator = (caller.user.firstName + u' ' + caller.user.lastName).trimmed();
    // The values are positional and must follow ticketColumns exactly, 22 in all. The three empty
    // strings stand for bank_reference, cancellation_reason and expires_at. No money moves here:
    // the account is credited by creditDeposit, which completes the ticket.
    insertTicket(c.store(), {ticketId, newId(), code, QStringLiteral("deposit"), QStringLiteral("issued"), target.id,
                             SandboxMoney::text(units), QStringLiteral("0.0000"), currency, rawbank,
                             QStringLiteral("Rawbank"), QStringLiteral("Gombe"),
                             (target.firstName + u' ' + target.lastName).trimmed(), target.accountNumber, QString(),
                             caller.user.id, creator, reference, evidence, QString(), SandboxStore::now(), QString()});
    c.console(QStringLiteral("[bank] dépôt %1 de %2 pour %3 enregistré par %4")
                  .arg(code, SandboxMoney::shown(units, currency), target.email, caller.user.email));
    // The row is read back so that ticketJson, which works from a query on a row, builds the
    // answer from what was stored.
    QSqlQuery q = c.store().exec(QStringLiteral("SELECT ") + ticketColumns
                                     + QStringLiteral(" FROM bank_desk_tickets WHERE ticket_id = ?"),
                                 {ticketId});
    q.next();
    return SandboxReply::ok({{QStringLiteral("ticket"), ticketJson(c, q, caller, staff)}});
}

// ---- customers' announced deposits ------------------------------------------------------

QJsonObject bankRequestJson(SandboxContext &c, const QSqlQuery &q, bool staffView)
{
    // The columns are read by position in the order of bankRequestColumns, and the query must
    // already stand on a row. A customer who can no longer be found gives an empty label and
    // account number instead of an error.
    const std::optional<SandboxUser> customer = c.userById(q.value(1).toString());
    QJsonObject row{{QStringLiteral("request_id"), q.value(0).toString()},
                    {QStringLiteral("channel"), QStringLiteral("bank")},
                    {QStringLiteral("bank_id"), q.value(2).toString()},
                    {QStringLiteral("branch_id"), q.value(3).toString()},
                    {QStringLiteral("target_account_number"), customer ? customer->accountNumber : QString()},
                    {QStringLiteral("target_label"),
                     customer ? (customer->firstName + u' ' + customer->lastName).trimmed() : QString()},
                    {QStringLiteral("currency"), q.value(4).toString()},
                    {QStringLiteral("status"), q.value(7).toString()},
                    {QStringLiteral("created_at"), q.value(8).toString()},
                    {QStringLiteral("can_submit"), staffView && q.value(7).toString() == u"awaiting_teller"},
                    {QStringLiteral("can_approve"), false}};
    // An amount the customer did not announce is left out of the row, so the reader must test for
    // the key. The notes below follow the same rule.
    if (!q.value(5).toString().isEmpty())
        row.insert(QStringLiteral("amount"), q.value(5).toString());
    if (!q.value(6).toString().isEmpty())
        row.insert(QStringLiteral("notes"), q.value(6).toString());
    return row;
}

// The start of each request query. The trailing space lets a WHERE clause be appended directly,
// and the column order is what bankRequestJson and takeBankRequest count on.
const QString bankRequestColumns = QStringLiteral(
    "SELECT request_id, user_id, bank_id, branch_id, currency, amount, notes, status, created_at FROM"
    " bank_deposit_requests ");

} // namespace SandboxBankDeskFeature

// Lists announced deposits for two audiences, chosen by the scope parameter: the waiting requests
// of the teller's bank, or the caller's own. It authenticates directly instead of through
// deskCaller, because customers without a desk call it too.
SandboxReply bankDeskDepositRequests(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    QJsonArray rows;
    if (c.query(QStringLiteral("scope")) == u"staff") {
        const std::optional<Staff> staff = staffOf(c, caller.user.id);
        // Root passes mayRecordDeposits but is refused here when he has no assignment, as there
        // would be no bank to list. The test also protects the use of staff in the query below.
        if (!staff || !mayRecordDeposits(caller, staff))
            throw SandboxHandlers::refusal(403, QStringLiteral("Seuls les caissiers affectés voient les demandes de dépôt."),
                          QStringLiteral("deposit_not_allowed"));
        // Requests already taken have left awaiting_teller and drop out. Past 50 waiting requests,
        // the oldest are not listed.
        QSqlQuery q = c.store().exec(bankRequestColumns + QStringLiteral("WHERE bank_id = ? AND status ="
                                                                         " 'awaiting_teller' ORDER BY created_at DESC"
                                                                         " LIMIT 50"),
                                     {staff->bankId});
        while (q.next())
            rows.append(bankRequestJson(c, q, true));
    } else {
        // The customer sees his own requests in every status, so he can follow one after a teller
        // has taken it.
        QSqlQuery q = c.store().exec(bankRequestColumns + QStringLiteral("WHERE user_id = ? ORDER BY created_at DESC"
                                                                         " LIMIT 50"),
                                     {caller.user.id});
        while (q.next())
            rows.append(bankRequestJson(c, q, false));
    }
    return SandboxReply::ok({{QStringLiteral("requests"), rows}});
}

namespace SandboxBankDeskFeature {

// A deposit recorded from a customer's request: the request of this bank,
// still waiting, in the deposit's currency and (when announced) amount.
void takeBankRequest(SandboxContext &c, const QString &requestId, const QString &bankId, const QString &currency,
                     qint64 units, const SandboxUser &target)
{
    QSqlQuery q = c.store().exec(bankRequestColumns + QStringLiteral("WHERE request_id = ?"), {requestId});
    // An unknown request, one of another bank and one already taken get the same refusal. next()
    // must come first, as the values exist only once the query stands on a row.
    if (!q.next() || q.value(2).toString() != bankId || q.value(7).toString() != u"awaiting_teller")
        throw refusal(409, QStringLiteral("Cette demande ne correspond plus à votre guichet."),
                      QStringLiteral("request_not_open"));
    // The parsed amount counts only when the column holds text. A request announced for 50 refuses
    // a deposit of 60, one without an amount accepts either, and a stored text that does not parse
    // is refused because an empty optional never equals units.
    const std::optional<qint64> announced = SandboxMoney::parseText(q.value(5).toString());
    if (q.value(4).toString() != currency || q.value(1).toString() != target.id
        || (!q.value(5).toString().isEmpty() && announced != units))
        throw refusal(409, QStringLiteral("Le dépôt ne correspond pas à la demande du client."),
                      QStringLiteral("request_mismatch"));
    // Leaving awaiting_teller takes the request off the staff list and makes a second deposit
    // naming it fail the first check above.
    c.store().exec(QStringLiteral("UPDATE bank_deposit_requests SET status = 'pending_review' WHERE request_id = ?"),
                   {requestId});
}

// The photo of a bank's deposit ticket, drawn for the demo deposit.
QByteArray bankTicketPhoto()
{
    QImage image(360, 220, QImage::Format_RGB32);
    image.fill(QColor(0xF6, 0xF3, 0xEA));
    QPainter painter(&image);
    painter.setPen(QColor(0x22, 0x22, 0x22));
    // With the one-pixel pen the frame covers x 8 to 351 and y 8 to 211, which leaves an 8-pixel
    // margin on all four sides of the 360 by 220 image.
    painter.drawRect(8, 8, 343, 203);
    painter.fillRect(20, 24, 160, 14, QColor(0xC8, 0x1E, 0x2C));
    // Five bars stand in for lines of text, 26 pixels apart and each 36 shorter: their tops run
    // from 64 to 168 and their widths from 300 down to 156, all inside the frame.
    for (int line = 0; line < 5; ++line)
        painter.fillRect(20, 64 + line * 26, 300 - line * 36, 8, QColor(0x55, 0x55, 0x55));
    // Painting is ended before the image is encoded, so the painter no longer holds the image when
    // its pixels are read.
    painter.end();
    return SandboxImages::png(image);
}

} // namespace SandboxBankDeskFeature
