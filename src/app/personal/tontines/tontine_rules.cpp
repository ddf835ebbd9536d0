/*
 * Turns typed text into either a parsed value or a French error message, and raw values into
 * display text. The parsers return a value on success while the field checks return a message on
 * failure, so each check built on a parser inverts its result. Integer checks go through
 * wholeNumber, amount checks through financialAmountInput, directly or by way of
 * nonNegativeDecimal. Both status functions read one constant table through chipOf.
 */
#include "tontine_rules.h"

#include "foundation/shell/exact_money.h"
#include "foundation/shell/money_input.h"

#include <QRegularExpression>
#include <QVariant>

#include <cmath>

namespace TontineRules {

std::optional<QString> required(QStringView text)
{
    if (text.trimmed().isEmpty())
        return QStringLiteral("Champ requis");
    return std::nullopt;
}

std::optional<QString> positive(QStringView text)
{
    if (financialAmountInput(text))
        return std::nullopt;
    return QStringLiteral("Montant positif, quatre décimales maximum");
}

std::optional<qint64> wholeNumber(QStringView text)
{
    // Eighteen digits at most keep the value inside the qint64 range, so "1234567890123456789" is
    // refused by the pattern before any conversion. Being static, the pattern is compiled once.
    static const QRegularExpression pattern(QRegularExpression::anchoredPattern(QStringLiteral("[+-]?[0-9]{1,18}")));
    const QString trimmed = text.trimmed().toString();
    if (!pattern.match(trimmed).hasMatch())
        return std::nullopt;
    bool ok = false;
    const qint64 value = trimmed.toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    return value;
}

std::optional<QString> positiveInt(QStringView text)
{
    const auto value = wholeNumber(text);
    if (value && *value >= 1)
        return std::nullopt;
    return QStringLiteral("Valeur invalide");
}

std::optional<QString> boundedInt(QStringView text, int minimum, int maximum, bool optional)
{
    // A blank passes here only for an optional field. Otherwise wholeNumber refuses it, since its
    // pattern needs a digit, and the range message appears: 29 with limits 1 and 28 gives "Valeur
    // de 1 à 28 requise".
    if (optional && text.trimmed().isEmpty())
        return std::nullopt;
    const auto value = wholeNumber(text);
    if (value && *value >= minimum && *value <= maximum)
        return std::nullopt;
    return QStringLiteral("Valeur de %1 à %2 requise").arg(minimum).arg(maximum);
}

std::optional<QString> nonNegativeDecimal(QStringView text)
{
    static const QRegularExpression plain(
        QRegularExpression::anchoredPattern(QStringLiteral("[0-9]{1,16}(?:\\.[0-9]{1,4})?")));
    QString value = text.trimmed().toString();
    // The comma becomes a point before matching, because the pattern accepts only the point.
    value.replace(u',', u'.');
    if (!plain.match(value).hasMatch())
        return std::nullopt;
    if (auto exact = financialAmountInput(value))
        return exact;
    // The text is already known to be a plain decimal here, so "0" ends as a zero amount instead
    // of a refusal.
    return QStringLiteral("0.0000");
}

std::optional<QString> optionalMoney(QStringView text)
{
    // Only the presence of a result counts: zero passes, because "0.0000" is still a value.
    if (text.trimmed().isEmpty() || nonNegativeDecimal(text))
        return std::nullopt;
    return QStringLiteral("Montant invalide, quatre décimales maximum");
}

QString refusedAmountNotice()
{
    return QStringLiteral("Saisissez un montant positif avec quatre décimales maximum.");
}

std::optional<QString> validatedAmount(QStringView text)
{
    return financialAmountInput(text);
}

QString money(const QVariant &value)
{
    return financialMoneyText(value, u"").trimmed();
}

QString two(qint64 value)
{
    return QString::number(value).rightJustified(2, u'0');
}

QString fileSize(const QVariant &value)
{
    double size = 0;
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
        size = value.toDouble();
        break;
    default: {
        bool ok = false;
        // A size that came as text is parsed here; unreadable or non-finite text counts as 0 and
        // shows "0 o".
        const double read = value.toString().trimmed().toDouble(&ok);
        size = ok && std::isfinite(read) ? read : 0;
    }
    }
    constexpr double mebi = 1048576;
    constexpr double kibi = 1024;
    // The larger unit is tested first, otherwise megabyte sizes would stop at "Ko". 1572864 gives
    // "1.5 Mo" and 1536 gives "1.5 Ko".
    if (size >= mebi)
        return QString::number(size / mebi, 'f', 1) + QStringLiteral(" Mo");
    if (size >= kibi)
        return QString::number(size / kibi, 'f', 1) + QStringLiteral(" Ko");
    return QString::number(size, 'f', 0) + QStringLiteral(" o");
}

namespace {

struct Chip {
    const char16_t *word;
    const char16_t *label;
    const char16_t *role;
};

constexpr Chip chips[] = {
    {u"open", u"Ouverte", u"info"},        {u"active", u"Active", u"success"},
    {u"paused", u"Pause", u"warning"},     {u"completed", u"Finie", u"primary"},
    {u"cancelled", u"Annulee", u"danger"}, {u"scheduled", u"Planifie", u"info"},
    {u"collecting", u"Collecte", u"warning"}, {u"ready", u"Pret", u"success"},
    {u"paid", u"Paye", u"success"},        {u"pending", u"Attente", u"info"},
    {u"partial", u"Partiel", u"warning"},  {u"late", u"Retard", u"danger"},
    {u"refunded", u"Rembourse", u"danger"},
};

// Returns a pointer into the constant table, valid for the whole run, or null for an unlisted
// word; both callers test for null.
const Chip *chipOf(const QString &word)
{
    for (const Chip &chip : chips) {
        if (word == QStringView(chip.word))
            return &chip;
    }
    return nullptr;
}

} // namespace

QString statusLabel(const QString &word)
{
    const Chip *chip = chipOf(word);
    return chip ? QString::fromUtf16(chip->label) : word;
}

QString statusRole(const QString &word)
{
    const Chip *chip = chipOf(word);
    return chip ? QString::fromUtf16(chip->role) : QStringLiteral("info");
}

} // namespace TontineRules
