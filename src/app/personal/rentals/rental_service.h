#pragma once

// The client of the service's rent agreements and of the contact search
// that the booking forms pick their counterpart from. No state: every
// operation takes the acting user first and is sent with the actor check.
// What it cannot read becomes one incomplete-information message; the
// service's refusals keep their text, code and status. The payment of an
// installment is a financial intent, not an operation of this service.

#include "client/core/identifiers.h"
#include "client/core/wallet_exception.h"
#include "personal/contacts/rent_contact.h"
#include "personal/rentals/rental_records.h"

#include <QCoroTask>

#include <stdexcept>

class HttpClient;

class RentalService
{
public:
    static constexpr int agreementPage = 30;
    static constexpr int installmentPage = 24;
    static inline const QString incompleteText =
        QStringLiteral("Les informations de ce loyer sont incomplètes. Actualisez pour vérifier.");
    static inline const QString unconfirmedText =
        QStringLiteral("Le résultat n’a pas pu être confirmé. Actualisez le dossier pour vérifier.");

    explicit RentalService(HttpClient &client);

    QCoro::Task<RentalPage<RentalAgreement>> list(QString actorId, RentalRole role, int offset);
    QCoro::Task<RentalPage<RentInstallment>> installments(QString actorId, QString rentalId, int offset);
    QCoro::Task<RentalAgreement> detail(QString actorId, QString rentalId);
    QCoro::Task<RentalAgreement> create(QString actorId, OrderedJson body, QString idempotencyKey);
    QCoro::Task<RentalAgreement> decide(QString actorId, RentalAgreement agreement, RentalAction action,
                                        QString idempotencyKey);
    QCoro::Task<RentPaymentQuote> quote(QString actorId, QString rentalId, QString period, QString sourceAccountId);
    // GET /v1/contacts, `search` only when the trimmed query is not empty.
    QCoro::Task<QList<RentContact>> contacts(QString actorId, QString query);

    static QString rentalPath(const QString &rentalId);

    // Reads with `reader`; whatever does not read is the incomplete error.
    template <typename Reader>
    static auto decode(const OrderedJson &value, Reader reader) -> decltype(reader(value));

private:
    QCoro::Task<OrderedJson> get(QString actorId, QString path, OrderedJson query);
    QCoro::Task<OrderedJson> post(QString actorId, QString path, OrderedJson body);

    HttpClient &client_;
};

template <typename Reader>
auto RentalService::decode(const OrderedJson &value, Reader reader) -> decltype(reader(value))
{
    if (!value.isObject())
        throw WalletException(incompleteText);
    try {
        return reader(value);
    } catch (const JsonFormatError &) {
        throw WalletException(incompleteText);
    } catch (const std::invalid_argument &) {
        throw WalletException(incompleteText);
    }
}
