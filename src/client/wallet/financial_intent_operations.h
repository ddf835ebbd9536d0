#pragma once

#include "client/core/http_client.h"
#include "client/core/wallet_exception.h"
#include "client/intents/financial_intent.h"
#include "client/outcomes/operation_outcomes.h"
#include "client/wallet/wallet_service_base.h"

#include <QCoroTask>
#include <QString>

#include <optional>

// A submission whose request may have reached the service but whose answer
// never came: the intent may or may not have been carried out. Same text and
// code as the facade's mapping; the type tells the caller to ask the service
// for the intent's status instead of sending it again.
class FinancialIntentUncertainException : public WriteNotConfirmedException
{
public:
    explicit FinancialIntentUncertainException(const WalletException &mapped);
    ~FinancialIntentUncertainException() override;
};

// Sending journalled financial intents to the endpoint of their kind,
// following them (status, cancellation), checking their receipts and
// describing their results.
class FinancialIntentOperations : public virtual WalletServiceBase
{
public:
    // The normalized answer, plus `_client_intent_http_status` and
    // `_client_intent_raw_response` (the answer as sent). The PIN must be four
    // digits (403 pin_required). Sent once, with the intent's own key.
    QCoro::Task<OrderedJson> submitFinancialIntent(FinancialIntent intent, QString pin) const;
    // GET /wallet/operation-intents/{key}?kind=…&resource_id=…; a copy of the answer.
    QCoro::Task<OrderedJson> financialIntentStatus(FinancialIntent intent,
                                                   std::optional<QString> currentRole = std::nullopt) const;
    // POST /wallet/operation-intents/{key}/cancel with the PIN; a copy of the answer.
    QCoro::Task<OrderedJson> cancelFinancialIntent(FinancialIntent intent, std::optional<QString> currentRole,
                                                   QString pin) const;

    // The request path of the intent's kind; a WalletException with only a
    // message for a missing or malformed id or action.
    static QString financialIntentRoute(const FinancialIntent &intent);
    // The method: PUT for a change of an existing standing order, else POST.
    static QByteArray financialIntentMethod(const FinancialIntent &intent);
    // The body sent on submission (without idempotency key and PIN).
    static OrderedJson financialIntentSubmissionBody(const FinancialIntent &intent);
    // The JSON key of the PIN on submission.
    static QString financialIntentPinKey(FinancialIntentKind kind);
    static RequestOptions financialIntentOptions(const FinancialIntent &intent,
                                                 const std::optional<QString> &currentRole = std::nullopt,
                                                 bool suppressOutcome = false);
    // The resource named beside the key in status and cancellation requests:
    // nothing when the kind names none, a null value when its value is missing.
    static std::optional<OrderedJson> financialIntentResource(const FinancialIntent &intent);
    // Flattens a successful answer of the kinds that answer under `data`.
    static OrderedJson normalizeFinancialIntentResponse(const FinancialIntent &intent, const OrderedJson &answer);

    // The message and status of an answer; nothing when none applies.
    static std::optional<OperationOutcomes::Reading>
    describeFinancialIntentOutcome(const FinancialIntent &intent, const OrderedJson &answer, int httpStatus);

    static bool isStandingOrderReceipt(const FinancialIntent &intent, const OrderedJson &answer);
    static bool isWeekendPassReceipt(const FinancialIntent &intent, const OrderedJson &answer);
    static bool isTicketReceipt(const FinancialIntent &intent, const OrderedJson &answer);
    static bool isProductGiftReceipt(const FinancialIntent &intent, const OrderedJson &answer);
    static bool isReservationPaymentReceipt(const FinancialIntent &intent, const OrderedJson &answer);
    static bool isRentPaymentReceipt(const FinancialIntent &intent, const OrderedJson &answer);
    static bool isPaidVoteReceipt(const FinancialIntent &intent, const OrderedJson &answer);
    static bool isNationalTransferReceipt(const FinancialIntent &intent, const OrderedJson &answer);

protected:
    FinancialIntentOperations() : WalletServiceBase(HttpClient::instance(), false, ClientPart()) {}

private:
    static bool isTransportIntent(const FinancialIntent &intent);
    static bool isTournamentPurchase(const FinancialIntent &intent);
    static bool isProductGift(const FinancialIntent &intent);
    static bool matchesAmountAndCurrency(const OrderedJson &receipt, const OrderedJson &presentation);
};
