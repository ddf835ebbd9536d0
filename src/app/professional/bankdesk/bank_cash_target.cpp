/*
 * Filters the customer input of a deposit before a request is made, then decides from the answer
 * which account may be credited. The functions share no state: bankCashReference() works on the
 * input, and checkBankCashResolution() judges the answer with the holder that bankCashHolder()
 * finds in it. Target and identity are filled in only after the last check, so a result with a
 * refusal carries neither. The label and initials functions only prepare text for display.
 */
#include "professional/bankdesk/bank_cash_target.h"

#include "client/core/identifiers.h"
#include "client/outcomes/outcome_members.h"
#include "personal/transfers/published_account_number.h"
#include "foundation/scanner/zorvane_qr_payload.h"

#include <QRegularExpression>

std::optional<QString> bankCashReference(const QString &input)
{
    const QString trimmed = input.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    // The prefix settles the branch: a QR text that does not parse, or names no transfer target,
    // is refused here and not tried as an account number.
    if (trimmed.startsWith(QLatin1String("zorvane:"), Qt::CaseInsensitive)) {
        const std::optional<ZorvaneQrPayload> payload = ZorvaneQrPayload::parse(trimmed);
        if (payload && payload->isTransferTarget())
            return trimmed;
        return std::nullopt;
    }
    const QString number = ZorvaneAccountNumber::normalize(trimmed);
    if (ZorvaneAccountNumber::isRecognized(number))
        return number;
    return std::nullopt;
}

QString bankCashTargetTypeLabel(const OrderedJson &target)
{
    using outcome_members::member;
    // A label in the answer wins over the kind. A blank or non-text one is passed over, so a
    // type_label of spaces with entity_type_label "Agence" gives "Agence".
    for (QStringView key : {QStringView(u"type_label"), QStringView(u"entity_type_label")}) {
        const OrderedJson *value = member(target, key);
        if (value && value->isString() && !value->toString().trimmed().isEmpty())
            return value->toString().trimmed();
    }
    const OrderedJson *type = member(target, u"entity_type");
    const QString kind = type && type->isString() ? type->toString() : QString();
    if (kind == u"user" || kind == u"individual" || kind == u"personal")
        return QStringLiteral("Particulier");
    if (kind == u"agency")
        return QStringLiteral("Agence");
    if (kind == u"cabine")
        return QStringLiteral("Cabine");
    if (kind == u"merchant")
        return QStringLiteral("Marchand");
    if (kind == u"organization")
        return QStringLiteral("Institution / organisation");
    if (kind == u"institution")
        return QStringLiteral("Institution publique");
    if (kind == u"enterprise")
        return QStringLiteral("Entreprise");
    if (kind == u"bank")
        return QStringLiteral("Banque");
    return QStringLiteral("Compte Zorvane");
}

QString bankCashInitials(const QString &name)
{
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    const QStringList parts = name.trimmed().split(blanks, Qt::SkipEmptyParts);
    if (parts.isEmpty())
        return QStringLiteral("?");
    // First and last word count, the middle ones do not: "compte de test" gives "CT", and "compte"
    // alone gives "C".
    QString letters = parts.first().left(1);
    if (parts.size() > 1)
        letters += parts.last().left(1);
    return letters.toUpper();
}

namespace {

// Stricter than the input check: a legacy alias may be typed as a reference, but a holder must
// show a current number.
bool bankCashHolderCounts(const std::optional<ZorvaneQrIdentity> &identity)
{
    return identity && identity->isValid() && !identity->displayName().trimmed().isEmpty()
           && ZorvaneAccountNumber::isCurrent(identity->accountNumber());
}

} // namespace

std::optional<ZorvaneQrIdentity> bankCashHolder(const OrderedJson &answer)
{
    std::optional<ZorvaneQrIdentity> identity = ZorvaneQrIdentity::fromResponse(answer);
    if (bankCashHolderCounts(identity))
        return identity;
    // Also reached when the answer's own identity exists but falls short, so an identity without a
    // name does not hide a usable target or customer.
    for (QStringView key : {QStringView(u"target"), QStringView(u"customer")}) {
        const OrderedJson *entity = outcome_members::member(answer, key);
        if (!entity || !entity->isObject())
            continue;
        identity = ZorvaneQrIdentity::fromVerifiedEntity(*entity);
        if (bankCashHolderCounts(identity))
            return identity;
    }
    return std::nullopt;
}

BankCashResolution checkBankCashResolution(const OrderedJson &answer, const QString &input)
{
    BankCashResolution result;
    const std::optional<ZorvaneQrIdentity> identity = bankCashHolder(answer);
    if (!identity) {
        result.refusal = QStringLiteral("Le nom et le numéro Zorvane actuel de ce compte ne peuvent pas être vérifiés.");
        return result;
    }
    // A versioned QR carries its own account number, which must equal the confirmed one once
    // normalized. One whose number cannot be read is refused as well.
    if (ZorvanePublicReference::isVersioned(input)) {
        const std::optional<QString> carried = ZorvanePublicReference::recipientNumber(input);
        if (!carried || ZorvaneAccountNumber::normalize(*carried) != identity->accountNumber()) {
            result.refusal = QStringLiteral("Le compte confirmé ne correspond pas au QR présenté.");
            return result;
        }
    }
    // The identity may come from another part of the answer, such as the customer, while the
    // target is what the caller keeps, so both must bear the same number. A missing target leaves
    // targetNumber empty and is refused below, which is what makes dereferencing the pointer valid
    // afterwards.
    const OrderedJson *target = outcome_members::member(answer, u"target");
    std::optional<QString> targetNumber;
    if (target && target->isObject()) {
        const OrderedJson number = target->value(u"zorvane_account_number");
        targetNumber = publishedZorvaneAccountNumber(number);
    }
    if (!targetNumber || *targetNumber != identity->accountNumber()) {
        result.refusal = QStringLiteral("Le type et le titulaire de ce compte ne peuvent pas être vérifiés.");
        return result;
    }
    result.target = *target;
    result.identity = *identity;
    return result;
}
