/*
 * Reads reservations, their payments and payment quotes from JSON, gives their French labels,
 * checks a quote against its reservation and builds the body of the payment intent. A Reservation
 * reads its payments through ReservationPayment::fromJson, so one unreadable payment loses the
 * whole reservation. Roles, categories and stages go through one table each in both directions,
 * which keeps the word read and the word sent the same. Amounts stay text as received, and
 * matches() compares them as units.
 */
#include "personal/reservations/reservation_records.h"

#include "client/core/identifiers.h"
#include "client/outcomes/operation_receipts.h"
#include "personal/rentals/booking_rules.h"
#include "personal/rentals/rental_records.h"

#include <array>

namespace {

using namespace RecordFields;

QString text(const OrderedJson &map, QStringView key)
{
    return requiredText(map, key, QStringLiteral("Champ de réservation manquant : "));
}

[[noreturn]] void unknown(QStringView key)
{
    throw JsonFormatError(QStringLiteral("Valeur inconnue : %1.").arg(key.toString()));
}

// Compares the word with each name in turn, exactly and with its case: "paid" gives
// ReservationStatus::paid, while "Paid" or an empty text reaches unknown() and throws.
template <typename Enum, std::size_t N>
Enum byName(const QString &word, const std::array<std::pair<const char16_t *, Enum>, N> &names, QStringView key)
{
    for (const auto &[name, value] : names) {
        if (word == QStringView(name))
            return value;
    }
    unknown(key);
}

// A new enum value needs a row in its table and a higher count in the array type. Without the row,
// byName refuses the word.
const std::array<std::pair<const char16_t *, ReservationRole>, 2> roles{
    {{u"provider", ReservationRole::provider}, {u"customer", ReservationRole::customer}}};
const std::array<std::pair<const char16_t *, ReservationCategory>, 3> categories{
    {{u"venue", ReservationCategory::venue},
     {u"caterer", ReservationCategory::caterer},
     {u"photographer", ReservationCategory::photographer}}};
const std::array<std::pair<const char16_t *, ReservationStatus>, 5> statuses{
    {{u"proposed", ReservationStatus::proposed},
     {u"reserved", ReservationStatus::reserved},
     {u"paid", ReservationStatus::paid},
     {u"withdrawn", ReservationStatus::withdrawn},
     {u"declined", ReservationStatus::declined}}};
const std::array<std::pair<const char16_t *, ReservationPaymentStage>, 2> stages{
    {{u"deposit", ReservationPaymentStage::deposit}, {u"balance", ReservationPaymentStage::balance}}};

// The way back from byName, but without an exception: a value that has no row gives a null
// QString. ReservationService puts such words into a path and a query, so a missing row would
// leave an empty one there.
template <typename Enum, std::size_t N>
QString nameOf(Enum value, const std::array<std::pair<const char16_t *, Enum>, N> &names)
{
    for (const auto &[name, v] : names) {
        if (v == value)
            return QString::fromUtf16(name);
    }
    return QString();
}

// A text or absent; any other kind is a format error.
std::optional<QString> textOrAbsent(const OrderedJson &map, QStringView key)
{
    const OrderedJson *value = map.find(key);
    if (!value)
        return std::nullopt;
    if (!value->isString())
        throw JsonFormatError(QStringLiteral("Reçu de réservation incomplet."));
    return value->toString();
}

} // namespace

namespace ReservationWords {

QString role(ReservationRole role)
{
    return nameOf(role, roles);
}

QString category(ReservationCategory category)
{
    return nameOf(category, categories);
}

QString categoryLabel(ReservationCategory category)
{
    // No default, so a compiler that checks switches can point at an enumerator without a case.
    // The last case breaks to the return below, which gives the function a result on every path.
    switch (category) {
    case ReservationCategory::venue:
        return QStringLiteral("Salle");
    case ReservationCategory::caterer:
        return QStringLiteral("Traiteur");
    case ReservationCategory::photographer:
        break;
    }
    return QStringLiteral("Photographe");
}

QString statusLabel(ReservationStatus status)
{
    switch (status) {
    case ReservationStatus::proposed:
        return QStringLiteral("En attente d’acompte");
    case ReservationStatus::reserved:
        return QStringLiteral("Date réservée");
    case ReservationStatus::paid:
        return QStringLiteral("Réglée");
    case ReservationStatus::withdrawn:
        return QStringLiteral("Retirée");
    case ReservationStatus::declined:
        break;
    }
    return QStringLiteral("Refusée");
}

QString stage(ReservationPaymentStage stage)
{
    return nameOf(stage, stages);
}

QString stageLabel(ReservationPaymentStage stage)
{
    return stage == ReservationPaymentStage::deposit ? QStringLiteral("Acompte") : QStringLiteral("Solde");
}

} // namespace ReservationWords

ReservationPayment ReservationPayment::fromJson(const OrderedJson &json)
{
    ReservationPayment p;
    p.paymentId = text(json, u"payment_id");
    p.stage = byName(text(json, u"payment_stage"), stages, u"payment_stage");
    p.amount = text(json, u"amount");
    p.canPay = flag(json, u"can_pay");
    // The word is kept only as the paid flag. Any word but "paid" gives false here, and the check
    // further down then lets only "due" and "paid" through.
    const QString status = text(json, u"status");
    p.paid = status == u"paid";
    p.reference = textOrAbsent(json, u"reference");
    p.paidAt = textOrAbsent(json, u"paid_at");
    const JsonFormatError incomplete(QStringLiteral("Reçu de réservation incomplet."));
    if (status != u"due" && status != u"paid")
        throw incomplete;
    // The missing reference is tested first, so the optional is not read when empty. A due payment
    // passes with or without a reference, and paidAt may be absent even on a paid one.
    if (p.paid && (!p.reference || !OperationReceipts::isOperationUuid(OrderedJson(*p.reference))))
        throw incomplete;
    return p;
}

Reservation Reservation::fromJson(const OrderedJson &json)
{
    Reservation r;
    r.reservationId = text(json, u"reservation_id");
    r.myRole = byName(text(json, u"my_role"), roles, u"my_role");
    r.category = byName(text(json, u"category"), categories, u"category");
    r.status = byName(text(json, u"status"), statuses, u"status");
    // ReservationService::close() sends this number back as expected_version, and the screen files
    // its notice keys under it.
    r.version = requiredInteger(json, u"version");
    r.serviceLabel = text(json, u"service_label");
    r.bookingDate = text(json, u"booking_date");
    r.balanceDueDate = text(json, u"balance_due_date");
    r.currency = text(json, u"currency");
    r.totalAmount = text(json, u"total_amount");
    r.depositAmount = text(json, u"deposit_amount");
    r.remainingAmount = text(json, u"remaining_amount");
    r.dateAvailable = flag(json, u"date_available");
    r.bookingDatePassed = flag(json, u"booking_date_passed");
    r.cancellationTerms = text(json, u"cancellation_terms");
    r.providerName = text(json, u"provider_display_name");
    r.customerName = text(json, u"customer_display_name");
    r.receivingAccountMasked = text(json, u"receiving_account_masked");
    const OrderedJson *payments = json.find(u"payments");
    // An absent list and a value of another kind are refused alike, but an empty array is accepted
    // and leaves the reservation with no payments.
    if (!payments || !payments->isArray())
        throw JsonFormatError(QStringLiteral("Champ de réservation manquant : payments"));
    for (const OrderedJson &element : payments->elements()) {
        if (!element.isObject())
            throw JsonFormatError(QStringLiteral("Champ de réservation manquant : payments"));
        // The order of the array is kept: the screen addresses a payment by its position in this
        // list.
        r.payments.append(ReservationPayment::fromJson(element));
    }
    return r;
}

ReservationQuote ReservationQuote::fromJson(const OrderedJson &json)
{
    ReservationQuote q;
    q.quoteId = text(json, u"quote_id");
    q.reservationId = text(json, u"reservation_id");
    q.paymentId = text(json, u"payment_id");
    q.sourceAccountId = text(json, u"source_account_id");
    q.stage = byName(text(json, u"payment_stage"), stages, u"payment_stage");
    q.amount = text(json, u"amount");
    q.feeAmount = text(json, u"fee_amount");
    q.totalDebited = text(json, u"total_debited");
    q.currency = text(json, u"currency");
    q.providerName = text(json, u"provider_display_name");
    q.receivingAccountMasked = text(json, u"receiving_account_masked");
    q.bookingDate = text(json, u"booking_date");
    q.balanceDueDate = text(json, u"balance_due_date");
    q.cancellationTerms = text(json, u"cancellation_terms");
    q.remainingAmount = text(json, u"remaining_amount");
    q.expiresAt = requiredTime(text(json, u"expires_at"));
    // Comes last because it compares fields read above. With an amount of 100 and a fee of 2, a
    // total_debited of 102 passes and 100 is refused.
    checkQuote(json, u"reservation_pay", q.quoteId, q.amount, q.feeAmount, q.totalDebited,
               QStringLiteral("Devis de réservation invalide."));
    return q;
}

bool ReservationQuote::matches(const Reservation &r, const ReservationPayment &payment, const QString &source) const
{
    // Ids, dates, currency, masked account and terms must be the same text, character for
    // character. The fee and the total have no counterpart in the reservation, so they are not
    // compared here.
    if (reservationId != r.reservationId || paymentId != payment.paymentId || stage != payment.stage
        || sourceAccountId != source || currency != r.currency || receivingAccountMasked != r.receivingAccountMasked
        || bookingDate != r.bookingDate || balanceDueDate != r.balanceDueDate || cancellationTerms != r.cancellationTerms)
        return false;
    const BookingUnits paying = BookingRules::units(amount);
    if (paying != BookingRules::units(payment.amount))
        return false;
    // Worked in units, not text: with 500 remaining and a payment of 200, the quote must announce
    // 300; when a balance of 300 is paid in full, it must announce 0.
    return BookingRules::units(remainingAmount, true) == BookingRules::units(r.remainingAmount, true) - paying;
}

// Everything but terms_accepted is copied from the quote, so the amounts reviewed are the amounts
// sent. terms_accepted is a constant: the caller must have the user's acceptance first, as
// payStage() does before it asks for a quote.
OrderedJson ReservationQuote::intentBody() const
{
    OrderedJson body = OrderedJson::object();
    body.set(QStringLiteral("quote_id"), quoteId);
    body.set(QStringLiteral("reservation_id"), reservationId);
    body.set(QStringLiteral("payment_id"), paymentId);
    body.set(QStringLiteral("payment_stage"), ReservationWords::stage(stage));
    body.set(QStringLiteral("source_account_id"), sourceAccountId);
    body.set(QStringLiteral("terms_accepted"), true);
    body.set(QStringLiteral("amount"), amount);
    body.set(QStringLiteral("fee_amount"), feeAmount);
    body.set(QStringLiteral("total_debited"), totalDebited);
    body.set(QStringLiteral("currency"), currency);
    return body;
}
