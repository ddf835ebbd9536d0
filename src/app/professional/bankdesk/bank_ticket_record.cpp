/*
 * Rebuilds the JSON object of a ticket from its typed record and hands it back as a QVariantMap,
 * so that code expecting the service's shape can parse it again. The keys are therefore a contract
 * with that parser: a misspelt one would read as a missing field. Optional values that are absent
 * leave their key out instead of writing null or an empty text.
 */
#include "professional/bankdesk/bank_ticket_record.h"

#include "client/records/bank_ticket.h"

#include <QJsonObject>

QVariantMap BankTicketRecord::of(const BankTicket &t)
{
    QJsonObject o;
    o.insert(QStringLiteral("ticket_id"), t.ticketId());
    if (t.cashTicketId())
        o.insert(QStringLiteral("cash_ticket_id"), *t.cashTicketId());
    o.insert(QStringLiteral("ticket_code"), t.ticketCode());
    o.insert(QStringLiteral("ticket_kind"), t.ticketKind());
    o.insert(QStringLiteral("operation_type"), t.operationType());
    o.insert(QStringLiteral("user_id"), t.userId());
    o.insert(QStringLiteral("amount"), t.amount());
    // The exact text travels beside the double under its own key, so a reader can tell an amount
    // the service gave exactly from one it must format itself.
    if (t.exactAmount())
        o.insert(QStringLiteral("amount_exact"), *t.exactAmount());
    o.insert(QStringLiteral("fee_amount"), t.fee());
    if (t.exactFee())
        o.insert(QStringLiteral("fee_amount_exact"), *t.exactFee());
    if (t.netAmount())
        o.insert(QStringLiteral("net_amount"), *t.netAmount());
    o.insert(QStringLiteral("currency"), t.currency());
    o.insert(QStringLiteral("status"), t.status());
    // Skips an absent value but still writes a present, empty text, which keeps the two cases
    // distinct.
    const auto put = [&o](const char *key, const std::optional<QString> &value) {
        if (value)
            o.insert(QLatin1String(key), *value);
    };
    put("created_at", t.createdAt());
    put("expires_at", t.expiresAt());
    put("bank_name", t.bankName());
    put("branch_name", t.branchName());
    put("customer_label", t.customerLabel());
    put("target_account_number", t.targetAccountNumber());
    put("bank_reference", t.bankReference());
    // The withdrawal complement: who claimed the payout, its state, the
    // teller's note and whether the reader may decide on it.
    put("payout_claimed_by", t.payoutClaimedBy());
    put("cash_review_status", t.cashReviewStatus());
    put("cash_review_note", t.cashReviewNote());
    // Written only when true; a reader must take the missing key as false, unlike `can_cancel`
    // below, which is written either way.
    if (t.canApproveCashReview())
        o.insert(QStringLiteral("can_approve_cash_review"), true);
    if (t.user()) {
        const BankTicketUser &u = *t.user();
        QJsonObject user{{QStringLiteral("user_id"), u.userId()}};
        if (u.firstName())
            user.insert(QStringLiteral("first_name"), *u.firstName());
        if (u.lastName())
            user.insert(QStringLiteral("last_name"), *u.lastName());
        if (u.accountNumber())
            user.insert(QStringLiteral("zorvane_account_number"), *u.accountNumber());
        o.insert(QStringLiteral("user"), user);
    }
    o.insert(QStringLiteral("can_cancel"), t.canCancel());
    // The reason goes back one level down, as `cancellation.reason`, not as a flat key.
    if (t.cancellationReason())
        o.insert(QStringLiteral("cancellation"), QJsonObject{{QStringLiteral("reason"), *t.cancellationReason()}});
    if (t.depositControl())
        o.insert(QStringLiteral("deposit_control"), t.depositControl()->toQJson());
    if (t.receipt())
        o.insert(QStringLiteral("receipt"), t.receipt()->toQJson());
    return o.toVariantMap();
}
