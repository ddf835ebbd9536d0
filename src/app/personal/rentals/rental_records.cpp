/*
 * Turns the service's JSON into the agreement, installment and quote records, and enumerations
 * back into service words or French labels. The fromJson methods share the readers in
 * RecordFields, which throw JsonFormatError at the first required field that does not read, so no
 * half-filled record gets out. A quote passes two gates: checkQuote, run inside fromJson, tests
 * its own type, id and sum, and matches, called later, compares it with the agreement and
 * installment the user chose. Amounts stay texts in the records and are converted only for those
 * comparisons.
 */
#include "personal/rentals/rental_records.h"

#include "client/core/identifiers.h"
#include "client/intents/financial_intent.h"
#include "personal/rentals/booking_rules.h"

#include <QRegularExpression>

namespace RecordFields {

// A missing key, a value that is not a string and a blank string all give none, so callers cannot
// tell these cases apart. Trimming serves only the emptiness test: "  A4 " comes back with its
// spaces.
std::optional<QString> optionalText(const OrderedJson &map, QStringView key)
{
    const OrderedJson *value = map.find(key);
    if (!value || !value->isString() || value->toString().trimmed().isEmpty())
        return std::nullopt;
    return value->toString();
}

// The key is appended directly to the missing text, so that text has to end with its own
// separator, as in "Champ requis : ".
QString requiredText(const OrderedJson &map, QStringView key, const QString &missing)
{
    std::optional<QString> text = optionalText(map, key);
    if (!text)
        throw JsonFormatError(missing + key.toString());
    return *text;
}

qint64 requiredInteger(const OrderedJson &map, QStringView key)
{
    // The digit limit keeps toLongLong from overflowing: the longest text accepted, eighteen
    // nines, is below the qint64 maximum of about 9.22e18. The pattern also refuses 3.0 and 3e2,
    // which are numbers but not integer literals. Widening it to 19 digits would let in values
    // that do not fit.
    static const QRegularExpression integer(QStringLiteral("\\A-?\\d{1,18}\\z"));
    const OrderedJson *value = map.find(key);
    if (!value || !value->isNumber() || !integer.match(value->numberText()).hasMatch())
        throw JsonFormatError(QStringLiteral("Champ entier requis : %1.").arg(key.toString()));
    return value->numberText().toLongLong();
}

// Absence is not an error here: a missing can_pay, or one sent as 1 or "true", reads as false, so
// an installment is payable only when the service says so outright.
bool flag(const OrderedJson &map, QStringView key)
{
    const OrderedJson *value = map.find(key);
    return value && value->isBool() && value->toBool();
}

QDateTime requiredTime(const QString &text)
{
    QDateTime at = QDateTime::fromString(text, Qt::ISODateWithMs);
    // The T test refuses a bare date, which Qt's ISO parsing would otherwise accept as midnight of
    // that day. An expiry therefore has to name its time.
    if (!at.isValid() || !text.contains(u'T'))
        throw JsonFormatError(QStringLiteral("Date invalide."));
    return at.toUTC();
}

bool isQuoteId(const QString &text)
{
    // \z matches only at the very end, whereas $ would also accept a trailing line break after the
    // 64 characters.
    static const QRegularExpression hex(QStringLiteral("\\A[a-f0-9]{64}\\z"));
    return hex.match(text).hasMatch();
}

// Judges the quote as a whole after its fields have been read one by one. Every failure leaves
// with the caller's single invalidText, whether the type, the id, an amount or the sum is wrong.
void checkQuote(const OrderedJson &json, QStringView type, const QString &quoteId, const QString &amount,
                const QString &fee, const QString &total, const QString &invalidText)
{
    const JsonFormatError invalid(invalidText);
    if (json.value(u"quote_type") != OrderedJson(type.toString()) || !isQuoteId(quoteId))
        throw invalid;
    try {
        // The sum is compared in the integers that units() gives, so there is no rounding: an
        // amount of 500 with a fee of 5 needs a total of exactly 505. The true argument is passed
        // for the fee alone, which may be zero.
        if (BookingRules::units(amount) + BookingRules::units(fee, true) != BookingRules::units(total))
            throw invalid;
    } catch (const JsonFormatError &) {
        // Replaces a JsonFormatError raised while reading an amount, so its own text does not
        // reach the caller. The mismatch thrown just above also passes through here and keeps the
        // same text.
        throw invalid;
    }
}

} // namespace RecordFields

namespace {

using namespace RecordFields;

QString required(const OrderedJson &map, QStringView key)
{
    return requiredText(map, key, QStringLiteral("Champ requis : "));
}

// [[noreturn]] lets roleOf and installmentStatusOf end with this call instead of a return value,
// so it has to throw on every path.
[[noreturn]] void unknownWord(QStringView key)
{
    throw JsonFormatError(QStringLiteral("Valeur inconnue : %1.").arg(key.toString()));
}

RentalRole roleOf(const QString &word)
{
    if (word == u"landlord")
        return RentalRole::landlord;
    if (word == u"tenant")
        return RentalRole::tenant;
    unknownWord(u"my_role");
}

// Compares exact, case-sensitive words. A status the client does not know fails the whole record
// instead of being shown as one of the four known states.
RentalStatus statusOf(const QString &word)
{
    if (word == u"pending_acceptance")
        return RentalStatus::pendingAcceptance;
    if (word == u"active")
        return RentalStatus::active;
    if (word == u"declined")
        return RentalStatus::declined;
    if (word == u"ended")
        return RentalStatus::ended;
    throw JsonFormatError(QStringLiteral("État du dossier inconnu."));
}

RentInstallmentStatus installmentStatusOf(const QString &word)
{
    if (word == u"unpaid")
        return RentInstallmentStatus::unpaid;
    if (word == u"overdue")
        return RentInstallmentStatus::overdue;
    if (word == u"paid")
        return RentInstallmentStatus::paid;
    unknownWord(u"status");
}

} // namespace

namespace RentalWords {

// Gives the same words that roleOf reads, since RentalService::list sends them as the role filter.
// A change to one has to be made in the other.
QString role(RentalRole role)
{
    return role == RentalRole::landlord ? QStringLiteral("landlord") : QStringLiteral("tenant");
}

// RentalService::decide uses the result as the last segment of the request path, so these are
// protocol words and not labels. The switch has no default, which lets a compiler warn about a new
// enumerator without a case; the last case breaks out to the final return.
QString action(RentalAction action)
{
    switch (action) {
    case RentalAction::accept:
        return QStringLiteral("accept");
    case RentalAction::decline:
        return QStringLiteral("decline");
    case RentalAction::end:
        break;
    }
    return QStringLiteral("end");
}

QString statusLabel(RentalStatus status)
{
    switch (status) {
    case RentalStatus::pendingAcceptance:
        return QStringLiteral("En attente d’acceptation");
    case RentalStatus::active:
        return QStringLiteral("Actif");
    case RentalStatus::declined:
        return QStringLiteral("Refusé");
    case RentalStatus::ended:
        break;
    }
    return QStringLiteral("Terminé");
}

QString installmentLabel(RentInstallmentStatus status)
{
    switch (status) {
    case RentInstallmentStatus::unpaid:
        return QStringLiteral("À payer");
    case RentInstallmentStatus::overdue:
        return QStringLiteral("En retard");
    case RentInstallmentStatus::paid:
        break;
    }
    return QStringLiteral("Payé");
}

} // namespace RentalWords

RentalAgreement RentalAgreement::fromJson(const OrderedJson &json)
{
    RentalAgreement a;
    a.rentalId = required(json, u"rental_id");
    a.myRole = roleOf(required(json, u"my_role"));
    a.status = statusOf(required(json, u"status"));
    a.version = requiredInteger(json, u"version");
    a.unitLabel = required(json, u"unit_label");
    a.amount = required(json, u"amount");
    a.currency = required(json, u"currency");
    a.startsMonth = required(json, u"starts_month");
    a.dueDay = requiredInteger(json, u"due_day");
    // The one optional field of the agreement. Its presence matters beyond display: the screen
    // shows installments for an agreement that is not active only when it has an end month.
    a.endMonth = optionalText(json, u"end_month");
    a.landlordName = required(json, u"landlord_display_name");
    a.tenantName = required(json, u"tenant_display_name");
    a.receivingAccountMasked = required(json, u"receiving_account_masked");
    return a;
}

RentInstallment RentInstallment::fromJson(const OrderedJson &json)
{
    RentInstallment i;
    i.period = required(json, u"period");
    i.dueOn = required(json, u"due_on");
    i.amount = required(json, u"amount");
    i.currency = required(json, u"currency");
    // The three enumeration and flag reads differ in strictness: an unknown status throws, while
    // can_pay and the optional fields below fall back to false or none.
    i.status = installmentStatusOf(required(json, u"status"));
    i.canPay = flag(json, u"can_pay");
    i.installmentId = optionalText(json, u"installment_id");
    i.reference = optionalText(json, u"reference");
    i.paidAt = optionalText(json, u"paid_at");
    return i;
}

RentPaymentQuote RentPaymentQuote::fromJson(const OrderedJson &json)
{
    RentPaymentQuote q;
    q.quoteId = required(json, u"quote_id");
    q.rentalId = required(json, u"rental_id");
    q.installmentId = required(json, u"installment_id");
    q.period = required(json, u"period");
    q.dueOn = required(json, u"due_on");
    q.sourceAccountId = required(json, u"source_account_id");
    q.amount = required(json, u"amount");
    q.feeAmount = required(json, u"fee_amount");
    q.totalDebited = required(json, u"total_debited");
    q.currency = required(json, u"currency");
    q.landlordName = required(json, u"landlord_display_name");
    q.receivingAccountMasked = required(json, u"receiving_account_masked");
    q.expiresAt = requiredTime(required(json, u"expires_at"));
    // Comes last because it works on fields already read. Its sum test relies on the amount, fee
    // and total being present, which the required reads above ensure.
    checkQuote(json, u"rent_pay", q.quoteId, q.amount, q.feeAmount, q.totalDebited,
               QStringLiteral("Devis de loyer invalide."));
    return q;
}

// Guards against paying something other than what was chosen. The quote is compared with copies
// taken before it was requested, and one difference is enough to refuse it.
bool RentPaymentQuote::matches(const RentalAgreement &agreement, const RentInstallment &installment,
                               const QString &source) const
{
    if (rentalId != agreement.rentalId || period != installment.period || dueOn != installment.dueOn)
        return false;
    // An installment may come without an id. Then there is nothing to compare, and the rental,
    // period and due date identify it; when it has one, the two ids must be equal.
    if (installment.installmentId && *installment.installmentId != installmentId)
        return false;
    if (sourceAccountId != source || receivingAccountMasked != agreement.receivingAccountMasked
        || currency != installment.currency)
        return false;
    // Compares the values exactFinancialAmount gives, not the two texts.
    return exactFinancialAmount(FinancialAmountInput(amount)) == exactFinancialAmount(FinancialAmountInput(installment.amount));
}
