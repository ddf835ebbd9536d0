/*
 * Parses a bank ticket and its user from the service's JSON, then answers from the stored fields
 * what a screen may do with the ticket. The deposit control and receipt are kept as raw JSON: the
 * review check and the actor lookups read the control's keys on demand, and the map methods hand
 * both over whole. Pending state, operation type and the service's own flags combine to decide
 * whether a deposit can be cancelled or reviewed.
 */
#include "bank_ticket.h"

#include "record_readers.h"

using namespace RecordReaders;

namespace {

// Accepts JSON strings only, so an amount sent as a number yields nothing rather than a text
// rebuilt from a double.
std::optional<QString> textValue(const OrderedJson &json, QStringView key)
{
    const OrderedJson *value = present(json, key);
    return value && value->isString() ? std::optional<QString>(value->toString()) : std::nullopt;
}

} // namespace

// ---- BankTicketUser

BankTicketUser::BankTicketUser(Fields fields)
    : f_(std::move(fields))
{
}

BankTicketUser BankTicketUser::fromJson(const OrderedJson &json)
{
    Fields f;
    f.userId = textOr(json, u"user_id", QString());
    f.phone = textOf(json, u"phone");
    f.email = textOf(json, u"email");
    f.firstName = textOf(json, u"first_name");
    f.lastName = textOf(json, u"last_name");
    f.accountNumber = textOf(json, u"zorvane_account_number");
    return BankTicketUser(std::move(f));
}

// Joins the non-empty names with a space and falls back to the user id: first name "Ana" with no
// last name gives "Ana", and neither name gives the id.
QString BankTicketUser::fullName() const
{
    QStringList parts;
    if (f_.firstName && !f_.firstName->isEmpty())
        parts.append(*f_.firstName);
    if (f_.lastName && !f_.lastName->isEmpty())
        parts.append(*f_.lastName);
    return parts.isEmpty() ? f_.userId : parts.join(u' ');
}

// ---- BankTicket

BankTicket::BankTicket(Fields fields)
    : f_(std::move(fields))
{
}

BankTicket BankTicket::fromJson(const OrderedJson &json)
{
    Fields f;
    f.ticketId = textOr(json, u"ticket_id", QString());
    f.cashTicketId = textOf(json, u"cash_ticket_id");
    f.ticketCode = textOr(json, u"ticket_code", QString());
    const std::optional<QString> kind = textOf(json, u"ticket_kind");
    // A missing or empty kind is inferred from whether a cash ticket id was read, so cashTicketId
    // must be set before this point.
    if (kind && !kind->isEmpty())
        f.ticketKind = *kind;
    else
        f.ticketKind = f.cashTicketId ? QStringLiteral("bank_cash") : QStringLiteral("legacy_withdrawal");
    f.operationType = textOr(json, u"operation_type", QStringLiteral("withdrawal"));
    f.userId = textOr(json, u"user_id", QString());
    f.agencyId = textOf(json, u"agency_id");
    f.amount = money(json, u"amount");
    // The dedicated exact member wins, then `amount` itself if it is a string: "12.50" is kept as
    // written, while a bare 12.5 leaves the exact amount absent. The fee follows the same order.
    f.exactAmount = textValue(json, u"amount_exact");
    if (!f.exactAmount)
        f.exactAmount = textValue(json, u"amount");
    f.fee = money(json, u"fee_amount");
    f.exactFee = textValue(json, u"fee_amount_exact");
    if (!f.exactFee)
        f.exactFee = textValue(json, u"fee_amount");
    // Assigned only when the key exists, so an answer without a net amount is not read as a net of
    // zero.
    if (json.contains(u"net_amount"))
        f.netAmount = money(json, u"net_amount");
    f.currency = strictTextOr(json, u"currency", QStringLiteral("USD"));
    f.status = textOr(json, u"status", QString());
    f.expiresAt = textOf(json, u"expires_at");
    f.createdAt = textOf(json, u"created_at");
    f.bankName = textOf(json, u"bank_name");
    f.branchName = textOf(json, u"branch_name");
    if (const OrderedJson *user = objectMember(json, u"user"))
        f.user = BankTicketUser::fromJson(*user);
    f.customerLabel = textOf(json, u"customer_label");
    f.targetAccountNumber = textOf(json, u"target_account_number");
    f.bankReference = textOf(json, u"bank_reference");
    f.canCancel = isTrue(json, u"can_cancel");
    if (const OrderedJson *cancellation = objectMember(json, u"cancellation"))
        f.cancellationReason = textOf(*cancellation, u"reason");
    if (const OrderedJson *control = objectMember(json, u"deposit_control"))
        f.depositControl = *control;
    if (const OrderedJson *receipt = objectMember(json, u"receipt"))
        f.receipt = *receipt;
    f.payoutClaimedBy = textOf(json, u"payout_claimed_by");
    f.cashReviewStatus = textOf(json, u"cash_review_status");
    f.cashReviewNote = textOf(json, u"cash_review_note");
    f.canApproveCashReview = isTrue(json, u"can_approve_cash_review");
    return BankTicket(std::move(f));
}

bool BankTicket::isPending() const
{
    static const QStringList pending = {
        QStringLiteral("issued"), QStringLiteral("initiated"), QStringLiteral("printed"),
        QStringLiteral("presented"), QStringLiteral("validated"),
    };
    if (pending.contains(f_.status))
        return true;
    // Approval ends the wait for a deposit but not for a withdrawal, which stays pending while
    // `approved`.
    return f_.status == u"approved" && isWithdrawal();
}

// The service's permission is not enough: a deposit without a non-empty cash ticket id cannot be
// cancelled from here.
bool BankTicket::canCancelDeposit() const
{
    return isDeposit() && f_.canCancel && f_.cashTicketId && !f_.cashTicketId->isEmpty();
}

bool BankTicket::canReviewDeposit(const QString &reviewerId) const
{
    if (!isDeposit() || !isPending() || !f_.depositControl)
        return false;
    const OrderedJson &control = *f_.depositControl;
    const std::optional<QString> approvalActor = textOf(control, u"approval_actor_id");
    // A named approval actor reserves the review for that user; with none named, any reviewer
    // passes this step and the remaining conditions decide.
    if (approvalActor && *approvalActor != reviewerId)
        return false;
    if (!isTrue(control, u"can_complete"))
        return false;
    // Evidence is required even when can_complete is true, and an id made only of spaces counts as
    // none.
    return !textOf(control, u"evidence_id").value_or(QString()).trimmed().isEmpty();
}

// Returns the first non-blank value in the order of the keys, so callers list the most readable
// one first: a label of spaces and no email falls through to the user id.
std::optional<QString> BankTicket::depositActor(const QStringList &keys) const
{
    if (!isDeposit() || !f_.depositControl)
        return std::nullopt;
    for (const QString &key : keys) {
        const QString text = textOf(*f_.depositControl, key).value_or(QString()).trimmed();
        if (!text.isEmpty())
            return text;
    }
    return std::nullopt;
}

std::optional<QString> BankTicket::depositCreator() const
{
    return depositActor({QStringLiteral("created_by_label"), QStringLiteral("created_by_email"),
                         QStringLiteral("created_by_user_id")});
}

std::optional<QString> BankTicket::depositReviewer() const
{
    return depositActor({QStringLiteral("reviewed_by_label"), QStringLiteral("reviewed_by_user_id")});
}

QVariantMap BankTicket::depositControlMap() const
{
    return f_.depositControl ? f_.depositControl->toQJson().toVariant().toMap() : QVariantMap();
}

QVariantMap BankTicket::receiptMap() const
{
    return f_.receipt ? f_.receipt->toQJson().toVariant().toMap() : QVariantMap();
}

// Compares copies with the expiry cleared, leaving both operands untouched. Two tickets that
// differ only in expiresAt are equal, so a caller using == to detect changes will not see a new
// expiry.
bool operator==(const BankTicket &a, const BankTicket &b)
{
    BankTicket::Fields left = a.f_;
    BankTicket::Fields right = b.f_;
    left.expiresAt.reset();
    right.expiresAt.reset();
    return left == right;
}
