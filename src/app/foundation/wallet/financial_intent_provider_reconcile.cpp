/*
 * Brings a journalled intent into line with what the service recorded of it. reconcile asks for
 * the status within a time limit and hands the record to applyStatus, which turns it into a
 * journal update or throws and leaves the intent as it received it. Open results go through
 * unresolved, which writes when something changed. A success must pass requireOperationReceipt
 * before it is stored as completed; runSteps applies the same test to a direct answer. The callers
 * hold the key in busyKeys_ during this work.
 */
#include "financial_intent_provider_private.h"

#include "client/outcomes/outcome_members.h"

#include "foundation/shell/exact_money.h"
#include "foundation/shell/formatter.h"

#include "client/core/identifiers.h"
#include "client/core/serial_chain.h"
#include "client/intents/financial_intent_journal.h"
#include "client/intents/financial_intent_pending_exception.h"
#include "client/outcomes/operation_receipts.h"
#include "client/outcomes/write_outcome.h"
#include "client/wallet/wallet_service.h"
#include "task_deadline.h"
#include "widgets/operation_feedback_host.h"

#include <QCoroSignal>
#include <QDebug>
#include <QMetaMethod>

#include <typeinfo>

using namespace financialintent;

// The reconciliation of an intent with what the service recorded of it.

QCoro::Task<FinancialIntentProvider::Reconciled>
FinancialIntentProvider::reconcile(FinancialIntent intent, FinancialIntentScope scope, qint64 generation)
{
    // submitting is written just before a send, so finding it here means that the send did not end
    // with a recorded result. It is marked uncertain first, which keeps the doubt even if the
    // question below fails.
    if (intent.state() == State::submitting) {
        QCoro::Task<FinancialIntent> marking = unresolved(
            intent, QStringLiteral("L’application a été interrompue. Le résultat doit être vérifié."), State::uncertain, true);
        intent = co_await std::move(marking);
    }
    const std::optional<QString> role = scope.role();
    QCoro::Task<OrderedJson> asking = service_->financialIntentStatus(intent, role);
    // The holder can be destroyed while the answer is awaited. self is tested first after the
    // wait, since current belongs to this object.
    QPointer<FinancialIntentProvider> self(this);
    const OrderedJson record = co_await awaitWithin(std::move(asking), statusLimit_);
    if (!self || !current(generation, scope))
        throw sessionChanged(sessionChangedText);
    QCoro::Task<FinancialIntent> applying = applyStatus(intent, record);
    FinancialIntent updated = co_await std::move(applying);
    std::optional<Outcome> outcome;
    const OrderedJson *response = record.find(u"response");
    // The response is described for a completed intent; a rejected one comes back without an
    // outcome, its reason being in the journalled message.
    if (updated.state() == State::completed && response && response->isObject()) {
        const std::optional<int> code = integerOf(record.value(u"response_status"));
        outcome = FinancialIntentOperations::describeFinancialIntentOutcome(updated, *response, code.value_or(200));
    }
    Reconciled answer{updated, outcome};
    co_return answer;
}

// Also used by closeSafely on the answer to a cancellation. A recognised status leads to a journal
// update or to unresolved; a throw of its own checks comes before any write, so a later pass can
// ask again.
QCoro::Task<FinancialIntent> FinancialIntentProvider::applyStatus(FinancialIntent intent, OrderedJson record)
{
    if (!isTrue(record, u"success"))
        throw WalletException(QStringLiteral("La vérification du paiement a échoué."), std::nullopt,
                              QStringLiteral("financial_reconciliation_unavailable"));
    const QString status = record.value(u"status").toString();
    if (status == QLatin1String("completed")) {
        const OrderedJson response = record.value(u"response");
        if (!response.isObject())
            throw WalletException(QStringLiteral("Résultat de rapprochement incomplet."), std::nullopt,
                                  reconciliationInvalidCode);
        const int code = integerOf(record.value(u"response_status")).value_or(200);
        // Three cases: a response_status of 422, or success being false, is a refusal; 200 with
        // success true is a completed payment; 200 with success absent proves neither and throws
        // below. A missing response_status is read as 200.
        const bool refusal = code >= 400 || isFalse(response, u"success");
        if (!refusal && !isTrue(response, u"success"))
            throw WalletException(QStringLiteral("Le résultat ne confirme pas une opération réussie."), std::nullopt,
                                  reconciliationInvalidCode);
        if (!refusal)
            requireOperationReceipt(intent, response);
        FinancialIntentChange change;
        change.state = refusal ? State::rejected : State::completed;
        change.response = response;
        if (refusal) {
            // The code may come as text or as a number; a numeric 51 is kept as the text 51.
            // Another type leaves the field unset.
            const OrderedJson errorCode = response.value(u"error_code");
            if (errorCode.isString())
                change.errorCode = errorCode.toString();
            else if (errorCode.isNumber())
                change.errorCode = errorCode.numberText();
            // The reason is looked for in error, then in message, before the general sentence is
            // used.
            std::optional<QString> text = OperationReceipts::outcomeText(response, u"error");
            if (!text)
                text = OperationReceipts::outcomeText(response, u"message");
            change.message = text.value_or(QStringLiteral("Zorvane a confirmé le blocage ou le refus de cette demande."));
        } else {
            change.message = QStringLiteral("Le résultat enregistré par Zorvane a été retrouvé.");
        }
        const FinancialIntent next = intent.changed(now(), change);
        QCoro::Task<FinancialIntent> storing = journal_->update(next, true);
        co_return co_await std::move(storing);
    }
    // Still running at the service: the intent stays open and marked ambiguous, so a later pass
    // takes it up again.
    if (status == QLatin1String("processing")) {
        QCoro::Task<FinancialIntent> marking = unresolved(
            intent, QStringLiteral("Le paiement est encore en cours de vérification."), State::uncertain, true);
        co_return co_await std::move(marking);
    }
    if (status == QLatin1String("cancelled")) {
        FinancialIntentChange change;
        change.state = State::cancelled;
        change.message = QStringLiteral("Zorvane a confirmé la clôture sans exécution de cette demande.");
        const FinancialIntent next = intent.changed(now(), change);
        QCoro::Task<FinancialIntent> storing = journal_->update(next, false);
        co_return co_await std::move(storing);
    }
    if (status == QLatin1String("not_found")) {
        const QString neverSent = QStringLiteral("Cette demande a été sauvegardée avant tout envoi.");
        QString message = QStringLiteral("Aucun résultat final n’a été retrouvé. Conservez la même demande et sa référence.");
        State next = State::uncertain;
        bool ambiguous = true;
        // With no attempt counted and no doubt, the intent returns to prepared, the state
        // cancelUnsubmitted requires. With no attempt but the ambiguous flag up, the text changes
        // and the state stays uncertain. With one attempt or more, not_found does not prove that
        // the send failed to arrive, so the doubt remains.
        if (intent.attempts() < 1) {
            message = neverSent;
            if (!intent.wasAmbiguous()) {
                next = State::prepared;
                ambiguous = false;
            }
        }
        QCoro::Task<FinancialIntent> marking = unresolved(intent, message, next, ambiguous);
        co_return co_await std::move(marking);
    }
    // A rejected status without definitive true falls through to the throw below, and the intent
    // keeps its state.
    if (status == QLatin1String("rejected") && isTrue(record, u"definitive")) {
        FinancialIntentChange change;
        change.state = State::rejected;
        change.message = QStringLiteral("L’échec de cette demande a été confirmé par Zorvane.");
        const FinancialIntent next = intent.changed(now(), change);
        QCoro::Task<FinancialIntent> storing = journal_->update(next, true);
        co_return co_await std::move(storing);
    }
    throw WalletException(QStringLiteral("État financier non reconnu. La demande reste conservée."), std::nullopt,
                          reconciliationInvalidCode);
}

QCoro::Task<FinancialIntent> FinancialIntentProvider::unresolved(FinancialIntent intent, QString message,
                                                                 FinancialIntentState state, bool ambiguous)
{
    // Repeated passes that find the same answer return here without a journal write.
    if (intent.state() == state && intent.wasAmbiguous() == ambiguous && intent.message() == message)
        co_return intent;
    FinancialIntentChange change;
    change.state = state;
    change.wasAmbiguous = ambiguous;
    change.message = message;
    change.errorCode = intent.errorCode();
    const FinancialIntent next = intent.changed(now(), change);
    QCoro::Task<FinancialIntent> storing = journal_->update(next, false);
    co_return co_await std::move(storing);
}

// Throws when the answer fails the receipt test of the intent's kind. In runSteps the throw leads
// to an uncertain intent, in applyStatus it comes before the update, so neither stores a completed
// state after a failed test.
void FinancialIntentProvider::requireOperationReceipt(const FinancialIntent &intent, const OrderedJson &answer)
{
    using Kind = FinancialIntentKind;
    // Kinds with no case below keep this value and pass without a receipt test.
    bool proven = true;
    switch (intent.kind()) {
    case Kind::agencyTransfer:
        proven = FinancialIntentOperations::isNationalTransferReceipt(intent, answer);
        break;
    case Kind::votePayment:
        // A request without an amount fails here before its receipt is looked at.
        proven = intent.body().contains(u"amount") && FinancialIntentOperations::isPaidVoteReceipt(intent, answer);
        break;
    case Kind::rentPayment:
        proven = FinancialIntentOperations::isRentPaymentReceipt(intent, answer);
        break;
    case Kind::reservationPayment:
        proven = FinancialIntentOperations::isReservationPaymentReceipt(intent, answer);
        break;
    case Kind::standingOrder:
        proven = FinancialIntentOperations::isStandingOrderReceipt(intent, answer);
        break;
    case Kind::ticketPurchase:
    case Kind::ticketCheckin:
        proven = FinancialIntentOperations::isTicketReceipt(intent, answer);
        break;
    case Kind::weekendPassPurchase:
    case Kind::weekendPassRedeem:
    case Kind::weekendPassRefund:
        proven = FinancialIntentOperations::isWeekendPassReceipt(intent, answer);
        break;
    case Kind::giftPurchase:
        proven = FinancialIntentOperations::isProductGiftReceipt(intent, answer);
        break;
    case Kind::billPayment:
        if (intent.body().contains(u"provider_quote")) {
            proven = OperationReceipts::isConnectedBillReservation(intent.body(), answer);
            if (proven) {
                // The reservation alone is not enough: the settlement status decides. The three
                // open statuses pass, settled needs a confirmed or reconciled provider bill,
                // rejected needs a valid refund transaction id, and an absent or unknown status
                // fails.
                const QString settlement = answer.value(u"settlement_status").toString();
                if (settlement == QLatin1String("pending") || settlement == QLatin1String("processing")
                    || settlement == QLatin1String("awaiting_review"))
                    proven = true;
                else if (settlement == QLatin1String("settled"))
                    proven = OperationReceipts::isConfirmedProviderBill(answer)
                        || OperationReceipts::isReconciledProviderBill(answer);
                else if (settlement == QLatin1String("rejected"))
                    proven = OperationReceipts::isOperationUuid(answer.find(u"refund_transaction_id"));
                else
                    proven = false;
            }
        }
        break;
    default:
        break;
    }
    if (!proven)
        throw WalletException(QStringLiteral("Le reçu de cette opération est incomplet. Zorvane vérifie sa référence."),
                              std::nullopt, QStringLiteral("financial_receipt_incomplete"));
}
