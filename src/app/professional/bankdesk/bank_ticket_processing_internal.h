#pragma once

// What the parts of the bank desk's ticket processing share: its texts, the
// payout's review and the reading of a completion's answer.

#include "professional/bankdesk/bank_ticket_processing.h"

#include "foundation/shell/exact_money.h"
#include "foundation/auth/auth_provider.h"
#include "professional/bankdesk/bank_ticket_actions_state.h"
#include "professional/bankdesk/bank_withdrawal_complement.h"
#include "client/core/identifiers.h"
#include "client/core/wallet_exception.h"
#include "client/outcomes/outcome_members.h"
#include "client/outcomes/write_outcome.h"
#include "client/services/financial_funding_service.h"
#include "client/wallet/write_door.h"
#include "personal/payments/payment_step_checks.h"
#include "foundation/wallet/wallet_desk.h"
#include "foundation/wallet/wallet_provider.h"
#include "widgets/operation_feedback_notice.h"

#include <QJsonObject>
#include <QPointer>

using outcome_members::isTrue;
using outcome_members::member;
using outcome_members::textOf;

namespace {

const QString cashierPin = QStringLiteral("PIN Caissier");
const QString complementPending = QStringLiteral("Le complément attend la décision d’un gérant.");
const QString uploadFailedText = QStringLiteral("Le ticket bancaire ne peut pas être envoyé. Le retrait n’est pas confirmé.");
// What the desk tells of a payout or a credit done, and of one refused
// without the service's words; the tickets list tells both as one
// treatment.
const QString payoutDoneText = QStringLiteral("Ticket payé.");
const QString creditDoneText = QStringLiteral("Dépôt validé.");
const QString deskRefusedText = QStringLiteral("Échec du paiement");
const QString listDoneText = QStringLiteral("Ticket traité");
const QString listRefusedText = QStringLiteral("Traitement impossible");
// The receipt of an operation the service had already recorded.
const QString alreadyRecordedTitle = QStringLiteral("Opération déjà enregistrée");

// What a withdrawal's payout states: the amount handed over, its fee, the
// holder it is handed to and his account. The verification's PIN card
// restates it for a ticket opened from the list; the payout's review adds
// its exit reference.
inline MoneyStepReview payoutReview(const QString &title, const QString &amount, const QString &currency, const QString &fee,
                             const QString &holder, const QString &account)
{
    return MoneyStepReview(title)
        .amount(amount, currency, QStringLiteral("Montant à remettre"))
        .fee(fee.isEmpty() ? QStringLiteral("0") : fee)
        .recipient(holder, QStringLiteral("Remis à"))
        .payer(holder, QStringLiteral("Client"))
        .debited(account.isEmpty() ? QString() : QStringLiteral("Compte Zorvane · ") + ZorvaneAccountNumber::format(account));
}

inline QString trimmedPrefixless(const QString &raw)
{
    QString text = raw.trimmed();
    for (const QString &prefix : {QStringLiteral("ZORVANE:CASH:"), QStringLiteral("ZORVANE:WITHDRAWAL:")}) {
        if (text.startsWith(prefix, Qt::CaseInsensitive))
            return text.mid(prefix.size()).trimmed();
    }
    return text;
}

inline QString textIfString(const OrderedJson &map, QStringView key)
{
    const OrderedJson *value = member(map, key);
    return value && value->isString() ? value->toString() : QString();
}

// What a desk's completion answered, as one write outcome; applied, with
// the receipt's own parts copied where the answer does not carry them and
// `done` as its text (also for an operation the service had already
// recorded: its receipt says so).
inline WriteOutcome completionOutcome(const WalletDesk *desk, const std::optional<OrderedJson> &answer, const QString &ticketId,
                               const QString &done)
{
    if (!desk)
        return WriteOutcome::notConfirmed();
    if (!answer)
        return desk->outcomeOf(answer);
    const WriteOutcome read = WriteOutcome::ofAnswer(*answer);
    if (!read.isApplied())
        return read;
    // The receipt names the ticket, at the time the service completed it.
    OrderedJson told = *answer;
    if (const OrderedJson *receipt = answer->find(u"receipt"); receipt && receipt->isObject()) {
        for (QStringView part : {u"operation_id", u"amount", u"fee_amount", u"currency", u"completed_at"}) {
            if (told.find(part) == nullptr && receipt->find(part) != nullptr)
                told.set(part.toString(), receipt->value(part));
        }
    }
    if (told.find(u"operation_id") == nullptr)
        told.set(QStringLiteral("operation_id"), ticketId);
    return WriteOutcome::applied(told, done);
}

// A cash ticket's completion by the desk's actor, before what the payout or
// the credit adds to it.
inline WalletDesk::CashTicketCompletion cashTicketCompletion(const QString &ticketId, const QString &actor, const QString &pin)
{
    WalletDesk::CashTicketCompletion c;
    c.ticketId = ticketId;
    c.expectedActorId = actor;
    c.pin = pin;
    return c;
}

} // namespace
