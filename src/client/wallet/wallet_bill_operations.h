#pragma once

#include "client/core/http_client.h"
#include "client/intents/financial_intent.h"
#include "client/wallet/wallet_service_base.h"

// The bill operations: the billers, a customer's bill balance, the user's
// bill payments, and the five actions on a payment (claim, review, propose,
// reject, cancel). Every action requires the transaction PIN, carries an
// idempotency key and is scoped to the actor and role of the given scope.
class WalletBillOperations : public virtual WalletServiceBase
{
public:
    QCoro::Task<OrderedJson> billers() const;
    QCoro::Task<OrderedJson> billBalance(QString biller, QString customerReference, QString billPeriod,
                                         QString currency) const;
    QCoro::Task<OrderedJson> billPayments(bool reviewQueue = false) const;
    QCoro::Task<OrderedJson> billPayment(QString paymentId) const;

    QCoro::Task<OrderedJson> claimBillPayment(QString paymentId, QString idempotencyKey, QString pin,
                                              FinancialIntentScope scope) const;
    QCoro::Task<OrderedJson> reviewBillSettlement(QString paymentId, QString decision, QString note,
                                                  bool confirmNoSupplierPayment, QString idempotencyKey,
                                                  QString pin, FinancialIntentScope scope) const;
    QCoro::Task<OrderedJson> proposeBillSettlement(QString paymentId, QString outcome, QString evidenceId,
                                                   QString settlementReference, QString note,
                                                   bool confirmNoSupplierPayment, QString idempotencyKey,
                                                   QString pin, FinancialIntentScope scope) const;
    QCoro::Task<OrderedJson> rejectPendingBillPayment(QString paymentId, QString reason, QString idempotencyKey,
                                                      QString pin, FinancialIntentScope scope) const;
    // Every cancellation of one payment carries the key "bill-cancel-" and
    // the payment id, so repeats are recognised by the service.
    QCoro::Task<OrderedJson> cancelBillPayment(QString paymentId, QString pin, FinancialIntentScope scope) const;

    // The caller's key trimmed, or a new random version-4 UUID text when
    // that leaves nothing.
    static QString billIdempotencyKey(const QString &callerKey);

protected:
    WalletBillOperations() : WalletServiceBase(HttpClient::instance(), false, ClientPart()) {}

private:
    QCoro::Task<OrderedJson> billAction(QString paymentId, QString action, QString idempotencyKey, QString pin,
                                        FinancialIntentScope scope, OrderedJson fields) const;
};
