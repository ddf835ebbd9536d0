/*
 * Turns one withdrawal ticket and a clock reading into ready-made French texts and flags for the
 * ticket card. The constructor does nearly all the work in one pass: it reads the members, settles
 * whether the ticket is usable, and derives banner, tone, pick-up code and receipt from that
 * single answer. The three methods at the end compose text from the stored members, so nothing
 * here looks at the ticket or the clock again.
 */
#include "personal/withdrawal/withdrawal_ticket_view.h"

#include "client/core/identifiers.h"
#include "personal/withdrawal/withdrawal_records.h"
#include "foundation/receipts/cash_operation_receipt.h"
#include "widgets/operation_feedback_notice.h"

using namespace Withdrawal;

namespace {

// The first matching rule wins, so the order carries meaning. Released funds come before the paid
// status, and a claimed or uncertain payout comes before the usable test, so such a ticket warns
// against a second presentation even while usable. The last three texts are reached by usable
// tickets alone.
QString bannerFor(const OrderedJson &t, bool usable)
{
    const QString funds = field(t, u"funds_status");
    const QString payout = field(t, u"payout_state");
    if (funds == u"released")
        return QStringLiteral("Le montant et les frais ont été libérés sur votre solde.");
    if (field(t, u"status") == u"paid")
        return QStringLiteral("Ce ticket a été payé. Il ne peut plus être présenté ni annulé.");
    if (payout == u"claimed" || payout == u"uncertain")
        return QStringLiteral("La remise des espèces est prise en charge ou doit être rapprochée. Ne présentez pas ce "
                              "ticket à un autre caissier. Les fonds restent réservés jusqu’à vérification.");
    const bool beneficiary = field(t, u"payout_kind") == u"beneficiary";
    if (beneficiary && flag(t, u"beneficiary_claim_released"))
        return QStringLiteral("Un responsable a confirmé qu’aucune espèce n’a été remise. Vous pouvez annuler le "
                              "ticket pour libérer les fonds avant de préparer un autre envoi.");
    // An unusable ticket invites cancelling just when its funds are still reserved. With another
    // funds status, the next rule sends the customer to support instead.
    if (!usable && funds == u"reserved")
        return QStringLiteral("Ce ticket ne peut plus être présenté. Annulez-le pour libérer les fonds réservés.");
    if (!usable)
        return QStringLiteral("La situation des fonds doit être vérifiée auprès du support.");
    if (beneficiary)
        return QStringLiteral("Votre proche peut se présenter à la cabine indiquée avec sa pièce d’identité, la "
                              "référence et son code de retrait.");
    if (field(t, u"channel") == u"cabine")
        return QStringLiteral("Votre demande est transmise à la cabine choisie. Présentez-vous avec ce ticket : le "
                              "caissier voit le montant à remettre et confirme la remise des espèces. Le montant "
                              "total reste réservé jusque-là.");
    return QStringLiteral("Présentez ce ticket au guichet indiqué. Votre montant total est réservé.");
}

QString orElse(const QString &value, const QString &fallback)
{
    return value.isEmpty() ? fallback : value;
}

} // namespace

// Usability is computed before the banner, tone and pick-up code because those three depend on it.
// A ticket without an id still fills the other members, but valid_ stays false.
WithdrawalTicketView::WithdrawalTicketView(const OrderedJson &source, const QDateTime &now)
{
    const OrderedJson t = map(source);
    valid_ = !field(t, u"ticket_id").isEmpty();
    ticketId_ = field(t, u"ticket_id");
    usable_ = ticketUsable(t, now);
    statusTitle_ = statusLabel(t);
    bannerText_ = bannerFor(t, usable_);
    const QString funds = field(t, u"funds_status");
    const bool paid = field(t, u"status") == u"paid";
    // A settled outcome is tested before usability: a cancelled ticket whose funds are released
    // reads as a success, not as a warning, although it can no longer be presented.
    if (funds == u"released" || paid)
        tone_ = OperationFeedbackTone::Success;
    else
        tone_ = usable_ ? OperationFeedbackTone::Info : OperationFeedbackTone::Warning;
    beneficiary_ = field(t, u"payout_kind") == u"beneficiary";
    code_ = field(t, u"ticket_code");
    qrText_ = field(t, u"qr_string");
    amountRows_ = amountRowList(t);
    canCancel_ = flag(t, u"can_cancel");

    const QString channel = field(t, u"channel");
    if (!field(t, u"source_account_number").isEmpty())
        detailLines_ << QStringLiteral("Compte débité : ") + ZorvaneAccountNumber::format(field(t, u"source_account_number"));
    // Whatever is not "cabine" is described as a bank counter, including a missing channel. The
    // receipt further down is stricter about the channel.
    if (channel == u"cabine") {
        detailLines_ << QStringLiteral("Cabine : ") + orElse(field(t, u"agency_name"), QStringLiteral("Cabine sélectionnée"));
    } else {
        detailLines_ << QStringLiteral("Guichet : ") + orElse(field(t, u"branch_name"), QStringLiteral("Non renseigné"));
        detailLines_ << QStringLiteral("Banque : ") + orElse(field(t, u"bank_name"), QStringLiteral("Non renseignée"));
    }
    if (beneficiary_) {
        for (const auto key : {u"agency_city", u"agency_address"})
            if (!field(t, key).isEmpty())
                detailLines_ << field(t, key);
    }
    detailLines_ << QStringLiteral("Créé le ") + dateText(t.value(u"created_at"));
    detailLines_ << QStringLiteral("Valable jusqu’au ") + dateText(t.value(u"expires_at"));
    // The member can be absent or present as null while the ticket is unpaid; both cases leave the
    // line out.
    if (t.find(u"paid_at") && !t.value(u"paid_at").isNull())
        detailLines_ << QStringLiteral("Payé le ") + dateText(t.value(u"paid_at"));

    beneficiaryLine_ = QStringLiteral("Bénéficiaire : ") + field(t, u"beneficiary_name");
    // An unusable ticket never shows its pick-up code, whatever was sent.
    pickupCode_ = usable_ ? field(t, u"beneficiary_code") : QString();

    const bool placeKnown = channel == u"cabine" || channel == u"bank";
    // A receipt needs the ticket status and the funds status to both say paid, plus a recognised
    // channel. A ticket with status "paid" but funds "reserved" shows the paid banner and gets no
    // receipt.
    if (paid && funds == u"paid" && placeKnown) {
        // The ticket's members are copied unchanged under the names given to the receipt parser:
        // total_debited becomes total_amount and paid_at becomes completed_at. A member missing
        // from the ticket stays missing here, which leaves the parser to decide.
        OrderedJson receipt = OrderedJson::object();
        receipt.set(QStringLiteral("status"), QStringLiteral("paid"));
        for (const auto key : {u"operation_id", u"amount", u"currency", u"fee_amount"})
            if (const OrderedJson *value = t.find(key))
                receipt.set(QStringView(key).toString(), *value);
        if (const OrderedJson *total = t.find(u"total_debited"))
            receipt.set(QStringLiteral("total_amount"), *total);
        if (const OrderedJson *at = t.find(u"paid_at"))
            receipt.set(QStringLiteral("completed_at"), *at);
        const bool cabine = channel == u"cabine";
        if (const OrderedJson *venue = t.find(cabine ? u"agency_name" : u"bank_name"))
            receipt.set(QStringLiteral("venue_name"), *venue);
        if (!cabine)
            if (const OrderedJson *branch = t.find(u"branch_name"))
                receipt.set(QStringLiteral("branch_name"), *branch);
        const std::optional<CashOperationReceipt> made = CashOperationReceipt::fromJson(
            receipt, CashReceiptKind::Withdrawal, cabine ? CashReceiptLocation::Cabine : CashReceiptLocation::Bank);
        // When the parser returns nothing, receipt_ stays an invalid QVariant and hasReceipt()
        // answers false.
        if (made)
            receipt_ = QVariant::fromValue(*made);
    }
}

QString WithdrawalTicketView::codeShown() const
{
    return code_.isEmpty() ? QStringLiteral("Indisponible") : code_;
}

// An empty pick-up code has two causes. On an unusable ticket the constructor blanked it, so no
// hint is given; on a usable one the ticket came without it, and the hint says where to find it.
QString WithdrawalTicketView::pickupHint() const
{
    if (pickupCode_.isEmpty() && usable_)
        return QStringLiteral("Ouvrez le suivi du ticket pour retrouver le code de retrait.");
    return {};
}

QString WithdrawalTicketView::pickupCopyText() const
{
    return QStringLiteral("Référence : ") + code_ + u'\n' + QStringLiteral("Code de retrait : ") + pickupCode_;
}
