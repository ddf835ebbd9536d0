#pragma once

// One salary payment of a staff member awaiting its outcome: the quote the
// service gave for an approved entry and the idempotency key its
// confirmation is sent under. It is written to the secure store before the
// confirmation leaves and stays there until the dossier shows the entry
// paid or cancelled (or the quote expired with the entry still approved),
// so that a crash or a lost answer never leads to a second payment under
// another key.

#include <QDateTime>
#include <QString>
#include <QVariantMap>

#include <optional>

class PersonnelSalaryPayment
{
public:
    // Built from a quote answer (or a decoded stored record); none when a
    // rule fails. `idempotencyKey`: the key a record of an earlier version
    // kept, else empty (the client keeps the payment's key).
    static std::optional<PersonnelSalaryPayment> fromQuote(const QVariantMap &quote, const QString &payrollId,
                                                           const QString &recipientName,
                                                           const QString &idempotencyKey = QString());
    // The stored text back; none for anything unreadable or incomplete.
    static std::optional<PersonnelSalaryPayment> restore(const QString &stored);
    // The secure-store entry of one operator and staff number.
    static QString storageKey(const QString &actorId, int staffNumber);
    // The amount text as a whole number of ten-thousandths ("12.5000" ->
    // 125000), exact for any size; none for anything else.
    static std::optional<QString> units(const QString &normalised);
    // A time of the service: ISO-8601, read as UTC when it names no zone.
    static QDateTime instant(const QVariant &value);

    // The stored record: a JSON object of texts, keys in a fixed order.
    QString encode() const;

    QString payrollId;
    QString quoteId;
    QString idempotencyKey;
    QString sourceNumber;
    QString recipientNumber;
    QString recipientName;
    QString recipientLabel;
    QString amount;
    QString fee;
    QString total;
    QString currency;
    QDateTime expiresAt;
    // What the account debited holds, as the quote read it (exact; none when
    // the quote does not say). Not kept in the record: a resend reads again.
    std::optional<QString> sourceAvailable;

    static inline const QString unverifiableText = QStringLiteral("Le devis de paie ne peut pas être vérifié.");
};
