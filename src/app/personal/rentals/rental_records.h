#pragma once

// The records of monthly rent agreements, read strictly: enumerations by
// their service words, integers that are integers, flags true only for the
// boolean true, and the first field that does not read ends the reading
// (JsonFormatError). The service decides the lifecycle, due dates, lateness
// and what may be paid; the client reads and shows.

#include "client/json/ordered_json.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

enum class RentalRole { landlord, tenant };
enum class RentalAction { accept, decline, end };
enum class RentalStatus { pendingAcceptance, active, declined, ended };
enum class RentInstallmentStatus { unpaid, overdue, paid };

namespace RentalWords {
QString role(RentalRole role);
QString action(RentalAction action);
// "En attente d’acceptation", "Actif", "Refusé", "Terminé".
QString statusLabel(RentalStatus status);
// "À payer", "En retard", "Payé".
QString installmentLabel(RentInstallmentStatus status);
} // namespace RentalWords

struct RentalAgreement {
    QString rentalId;
    QString unitLabel;
    QString amount;
    QString currency;
    QString startsMonth;
    QString landlordName;
    QString tenantName;
    QString receivingAccountMasked;
    RentalRole myRole = RentalRole::tenant;
    RentalStatus status = RentalStatus::pendingAcceptance;
    qint64 version = 0;
    qint64 dueDay = 0;
    std::optional<QString> endMonth;

    static RentalAgreement fromJson(const OrderedJson &json);
};

struct RentInstallment {
    QString period;
    QString dueOn;
    QString amount;
    QString currency;
    RentInstallmentStatus status = RentInstallmentStatus::unpaid;
    bool canPay = false;
    std::optional<QString> installmentId;
    std::optional<QString> reference;
    std::optional<QString> paidAt;

    static RentInstallment fromJson(const OrderedJson &json);
};

struct RentPaymentQuote {
    QString quoteId;
    QString rentalId;
    QString installmentId;
    QString period;
    QString dueOn;
    QString sourceAccountId;
    QString amount;
    QString feeAmount;
    QString totalDebited;
    QString currency;
    QString landlordName;
    QString receivingAccountMasked;
    QDateTime expiresAt;

    // Also refuses ("Devis de loyer invalide.") a quote that is not a rent
    // quote, has no lower-case 64-hex id, or whose total is not amount + fee.
    static RentPaymentQuote fromJson(const OrderedJson &json);
    // The quote is for what the page shows: agreement, installment, due
    // date, source account, receiving account, currency and amount.
    bool matches(const RentalAgreement &agreement, const RentInstallment &installment,
                 const QString &sourceAccountId) const;
};

template <typename Row>
struct RentalPage {
    bool hasMore = false;
    QList<Row> rows;
};

// The field readers every booking record uses.
namespace RecordFields {
// A text whose trimmed form is not empty (kept untrimmed), else none.
std::optional<QString> optionalText(const OrderedJson &map, QStringView key);
// optionalText or JsonFormatError(`missing` + key).
QString requiredText(const OrderedJson &map, QStringView key, const QString &missing);
// An integer literal (a text "3" is refused), else JsonFormatError.
qint64 requiredInteger(const OrderedJson &map, QStringView key);
// True only for the boolean true.
bool flag(const OrderedJson &map, QStringView key);
// An ISO-8601 date-time in UTC, else JsonFormatError.
QDateTime requiredTime(const QString &text);
// 64 lower-case hexadecimal characters.
bool isQuoteId(const QString &text);
// A quote of the given type with a quote id whose total is exactly
// amount + fee (a zero fee allowed), else JsonFormatError(invalidText).
void checkQuote(const OrderedJson &json, QStringView type, const QString &quoteId, const QString &amount,
                const QString &fee, const QString &total, const QString &invalidText);
} // namespace RecordFields
