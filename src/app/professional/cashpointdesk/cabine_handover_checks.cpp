/*
 * Cleans what is typed at a handover, keeps it in memory and decides whether the dialog may go on.
 * Every setter drops a value equal to the stored one, so `changed` tells of real differences and a
 * binding that writes the same value back ends there. Setters accept incomplete entries;
 * canContinue() judges the fields afresh at each read, so a new field it depends on must emit
 * `changed` too.
 */
#include "professional/cashpointdesk/cabine_handover_checks.h"

#include <QVariantMap>

#include <algorithm>

namespace {

bool isHexCapital(QChar c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F');
}

// Plain ranges, because QChar::isLetterOrNumber() would also accept accented letters and other
// scripts' digits.
bool isPlainAlnum(QChar c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
}

} // namespace

QString CabineBeneficiaryCheckState::normalisedCode(const QString &entry)
{
    QString code;
    code.reserve(entry.size());
    for (const QChar c : entry) {
        // Other characters stay, so a mistyped "G" makes validCode() fail instead of vanishing:
        // "ab12-cd34 ef56-7890" gives the 16 characters "AB12CD34EF567890".
        if (c.isSpace() || c == u'-')
            continue;
        code.append(c.toUpper());
    }
    return code;
}

bool CabineBeneficiaryCheckState::validCode(const QString &code)
{
    return code.size() == 16 && std::all_of(code.begin(), code.end(), isHexCapital);
}

QString CabineBeneficiaryCheckState::normalisedLast4(const QString &entry)
{
    QString kept;
    for (const QChar c : entry) {
        // Counts characters kept, not read: "1-2 b3c" gives "12B3".
        if (kept.size() == 4)
            break;
        if (isPlainAlnum(c))
            kept.append(c.toUpper());
    }
    return kept;
}

void CabineBeneficiaryCheckState::setCode(const QString &entry)
{
    const QString code = normalisedCode(entry);
    if (code == code_)
        return;
    code_ = code;
    Q_EMIT changed();
}

void CabineBeneficiaryCheckState::setDocumentType(const QString &value)
{
    if (value == documentType_)
        return;
    documentType_ = value;
    Q_EMIT changed();
}

void CabineBeneficiaryCheckState::setLast4(const QString &entry)
{
    const QString kept = normalisedLast4(entry);
    if (kept == last4_)
        return;
    last4_ = kept;
    Q_EMIT changed();
}

void CabineBeneficiaryCheckState::setConfirmed(bool value)
{
    if (value == confirmed_)
        return;
    confirmed_ = value;
    Q_EMIT changed();
}

bool CabineBeneficiaryCheckState::canContinue() const
{
    // Must match the values in documentTypes(): setDocumentType() stores any string, so an empty
    // or unknown one is refused only here.
    static const QStringList types{QStringLiteral("national_id"), QStringLiteral("passport"),
                                   QStringLiteral("voter_card"), QStringLiteral("other")};
    return confirmed_ && types.contains(documentType_) && last4_.size() == 4 && validCode(code_);
}

QVariantList CabineBeneficiaryCheckState::documentTypes()
{
    auto entry = [](const QString &label, const QString &value) {
        return QVariantMap{{QStringLiteral("label"), label}, {QStringLiteral("value"), value}};
    };
    return {entry(QStringLiteral("Carte d’identité"), QStringLiteral("national_id")),
            entry(QStringLiteral("Passeport"), QStringLiteral("passport")),
            entry(QStringLiteral("Carte d’électeur"), QStringLiteral("voter_card")),
            entry(QStringLiteral("Autre pièce acceptée"), QStringLiteral("other"))};
}

void CabineBeneficiaryCheckState::reset()
{
    code_.clear();
    documentType_.clear();
    last4_.clear();
    confirmed_ = false;
    // Emitted once all fields are cleared, so no listener sees a half-cleared check.
    Q_EMIT changed();
}

void CabineReleaseCheckState::setReason(const QString &value)
{
    const QString kept = value.left(reasonLimit);
    if (kept == reason_)
        return;
    reason_ = kept;
    Q_EMIT changed();
}

void CabineReleaseCheckState::setConfirmed(bool value)
{
    if (value == confirmed_)
        return;
    confirmed_ = value;
    Q_EMIT changed();
}

bool CabineReleaseCheckState::canContinue() const
{
    // Padding does not count: "  caisse  " trims to 6 characters and is refused, "pas remis" has 9
    // and passes.
    return confirmed_ && trimmedReason().size() >= reasonMinimum;
}

void CabineReleaseCheckState::reset()
{
    reason_.clear();
    confirmed_ = false;
    Q_EMIT changed();
}
