#pragma once

// The records of reservations, read strictly: every word by its exact
// name, `version` an integer, flags true only for the boolean true, and a
// paid payment with its operation reference. The first field that does not
// read ends the reading (JsonFormatError).

#include "client/json/ordered_json.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

enum class ReservationRole { provider, customer };
enum class ReservationCategory { venue, caterer, photographer };
enum class ReservationStatus { proposed, reserved, paid, withdrawn, declined };
enum class ReservationPaymentStage { deposit, balance };

namespace ReservationWords {
QString role(ReservationRole role);
QString category(ReservationCategory category);
// "Salle", "Traiteur", "Photographe".
QString categoryLabel(ReservationCategory category);
QString statusLabel(ReservationStatus status);
QString stage(ReservationPaymentStage stage);
// "Acompte", "Solde".
QString stageLabel(ReservationPaymentStage stage);
} // namespace ReservationWords

struct ReservationPayment {
    QString paymentId;
    QString amount;
    ReservationPaymentStage stage = ReservationPaymentStage::deposit;
    bool paid = false;
    bool canPay = false;
    std::optional<QString> reference;
    std::optional<QString> paidAt;

    static ReservationPayment fromJson(const OrderedJson &json);
};

struct Reservation {
    QString reservationId;
    QString serviceLabel;
    QString bookingDate;
    QString balanceDueDate;
    QString currency;
    QString totalAmount;
    QString depositAmount;
    QString remainingAmount;
    QString cancellationTerms;
    QString providerName;
    QString customerName;
    QString receivingAccountMasked;
    ReservationRole myRole = ReservationRole::customer;
    ReservationCategory category = ReservationCategory::venue;
    ReservationStatus status = ReservationStatus::proposed;
    qint64 version = 0;
    bool dateAvailable = false;
    bool bookingDatePassed = false;
    QList<ReservationPayment> payments;

    static Reservation fromJson(const OrderedJson &json);
};

struct ReservationQuote {
    QString quoteId;
    QString reservationId;
    QString paymentId;
    QString sourceAccountId;
    QString amount;
    QString feeAmount;
    QString totalDebited;
    QString currency;
    QString providerName;
    QString receivingAccountMasked;
    QString bookingDate;
    QString balanceDueDate;
    QString cancellationTerms;
    QString remainingAmount;
    ReservationPaymentStage stage = ReservationPaymentStage::deposit;
    QDateTime expiresAt;

    // Also refuses ("Devis de réservation invalide.") a quote of another
    // kind, without a lower-case 64-hex id, or whose total is not amount + fee.
    static ReservationQuote fromJson(const OrderedJson &json);
    // The quote is for what the page shows, and what remains after it is
    // exactly what remains now less its amount.
    bool matches(const Reservation &reservation, const ReservationPayment &payment, const QString &sourceAccountId) const;
    // The financial intent's body.
    OrderedJson intentBody() const;
};

struct ReservationPage {
    bool hasMore = false;
    QList<Reservation> rows;
};

// "05/03/2026": a time ending in "Z" in Kinshasa time, any other date or
// time as written; a text that is not a date unchanged.
QString reservationDateLabel(const QString &text);
