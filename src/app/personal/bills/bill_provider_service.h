#pragma once

// The two provider-facing calls of a connected biller: the lookup of a
// customer's open invoices (each with the provider's quote) and the later
// re-check of a payment's provider settlement. Every answer is verified as
// a whole: one entry the client cannot prove consistent refuses the answer.

#include "client/json/ordered_json.h"

#include <QCoroTask>
#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

class HttpClient;
struct RequestOptions;

// One open invoice of a connected biller, as the lookup gave it. Amounts
// stay exactly the texts received.
class ProviderInvoice
{
public:
    // Throws JsonFormatError ("Facture fournisseur incomplète.",
    // "Montants du fournisseur invalides.") for an entry that is not one.
    static ProviderInvoice fromJson(const OrderedJson &map);

    // The body of the bill payment that pays this invoice: biller,
    // customer_reference, provider_invoice_id, amount, currency,
    // provider_quote and, when given, source_account_id.
    OrderedJson paymentBody(const std::optional<QString> &sourceAccountId) const;

    // Up to 13 digits, optionally a point and one to four decimals.
    static bool isAmountText(const QString &text);

    const QString &invoiceId() const { return invoiceId_; }
    const QString &invoiceNumber() const { return invoiceNumber_; }
    const QString &biller() const { return biller_; }
    const QString &customerReference() const { return customerReference_; }
    const QString &customerName() const { return customerName_; }
    const QString &amount() const { return amount_; }
    const QString &currency() const { return currency_; }
    const QString &feeAmount() const { return feeAmount_; }
    const QString &totalDebited() const { return totalDebited_; }
    const QString &providerQuote() const { return providerQuote_; }
    const QDateTime &expiresAt() const { return expiresAt_; }

private:
    QString invoiceId_;
    QString invoiceNumber_;
    QString biller_;
    QString customerReference_;
    QString customerName_;
    QString amount_;
    QString currency_;
    QString feeAmount_;
    QString totalDebited_;
    QString providerQuote_;
    QDateTime expiresAt_;
};

class BillProviderService
{
public:
    static inline const QString unavailableText =
        QStringLiteral("La vérification auprès du fournisseur est indisponible.");
    static inline const QString incompleteText = QStringLiteral("La réponse du fournisseur est incomplète.");
    static inline const QString recheckOpenText = QStringLiteral("Le règlement fournisseur reste à vérifier.");

    explicit BillProviderService(HttpClient &client) : client_(client) {}

    // The open invoices of `reference` (already trimmed) at `biller`, in
    // the service's order; `province` is the empty text for a biller
    // without provinces.
    QCoro::Task<QList<ProviderInvoice>> lookup(QString actorId, QString biller, QString province, QString reference,
                                               std::optional<QString> sourceAccountId) const;
    // The service's answer on the payment's provider settlement, once it
    // applied the recheck; a refusal, a settlement still open or a result
    // to check (WriteNotConfirmedException) is thrown. A recheck left
    // unconfirmed holds the payment (item) until the payments are read again.
    QCoro::Task<OrderedJson> recheck(QString billPaymentId, QString actorId) const;
    static QString item(const QString &billPaymentId);

private:
    static RequestOptions options(const QString &actorId, const std::optional<QString> &expectedSource);
    // A POST the service only reads (the provider's lookup).
    QCoro::Task<OrderedJson> readStep(QString path, QString actorId, OrderedJson body,
                                      std::optional<QString> expectedSource) const;

    HttpClient &client_;
};
