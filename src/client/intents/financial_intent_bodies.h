#pragma once

#include "client/intents/financial_intent.h"

#include <optional>

// The bill payment as the bills screen hands it over.
struct FinancialBillPayment {
    QString biller;
    QString customerReference;
    FinancialAmountInput amount = QString();
    QString currency;
    QString customerName;
    QString meterNumber;
    QString billPeriod;
    std::optional<QString> billLabel;
    std::optional<FinancialAmountInput> totalDue;
};

// Builders of the request bodies of the intents that the wallet, tontine and
// bill holders record. Amounts become exact texts; a refused amount throws
// JsonFormatError with its rule's message.
class FinancialIntentBodies
{
public:
    static OrderedJson transfer(const FinancialAmountInput &amount, const QString &currency, const QString &note,
                                const QString &recipient,
                                const std::optional<QString> &confirmationToken = std::nullopt);
    static OrderedJson payment(const FinancialAmountInput &amount, const QString &currency,
                               const QString &description,
                               const std::optional<QString> &merchantId = std::nullopt);
    static OrderedJson tontineContribution(const QString &tontineId, const FinancialAmountInput &amount,
                                           const std::optional<QString> &cycleId = std::nullopt);
    static OrderedJson tontineRepayment(const QString &tontineId, const QString &requestId,
                                        const FinancialAmountInput &amount);
    static OrderedJson accountMigration(const QString &toTierCode, const QString &currency,
                                        bool consentMonthlyBilling,
                                        const std::optional<QString> &quoteId = std::nullopt,
                                        const std::optional<OrderedJson> &monthlyAmount = std::nullopt,
                                        const std::optional<QString> &monthlyCurrency = std::nullopt);
    // Two decimals in USD ("12.50"), a whole number in CDF ("1500").
    static QString billAmount(const FinancialAmountInput &amount, const QString &currency, bool allowZero = false);
    static OrderedJson billPayment(const FinancialBillPayment &bill);
};
