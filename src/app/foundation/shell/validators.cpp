/*
 * Checks form texts one rule at a time and stops at the first that fails, whose French message is
 * the result. An empty optional means the input is acceptable, so a result that tests true is a
 * refusal. Some validators build on others: phoneOptional on phone, currencyAmount on amount, and
 * zorvaneRecipient on email. The patterns are function statics, compiled once and then only read.
 */
#include "validators.h"

#include "client/core/identifiers.h"
#include "money_input.h"

#include <QRegularExpression>

#include <cmath>

namespace {

// Anchors the pattern to the entire text; otherwise a valid piece inside a longer input would be
// enough.
QRegularExpression whole(const QString &pattern)
{
    return QRegularExpression(QRegularExpression::anchoredPattern(pattern));
}

// Searches anywhere in the text, so an unanchored pattern such as [a-z] asks "contains at least
// one".
bool matches(const QRegularExpression &pattern, const QString &text)
{
    return pattern.match(text).hasMatch();
}

QString withoutWhitespace(const QString &text)
{
    QString compact;
    compact.reserve(text.size());
    for (QChar c : text) {
        if (!c.isSpace())
            compact.append(c);
    }
    return compact;
}

// Counts code points, not UTF-16 units: a surrogate pair such as an emoji counts once though
// size() gives 2, and a lone surrogate counts as one.
qsizetype characterCount(const QString &text)
{
    qsizetype count = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (!(text.at(i).isLowSurrogate() && i > 0 && text.at(i - 1).isHighSurrogate()))
            ++count;
    }
    return count;
}

} // namespace

Validators::Message Validators::email(const QString &text)
{
    static const QRegularExpression pattern = whole(QStringLiteral("[a-zA-Z0-9._%+-]+@[a-zA-Z0-9.-]+\\.[a-zA-Z]{2,}"));
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return QStringLiteral("L'email est requis");
    if (!matches(pattern, trimmed))
        return QStringLiteral("Email invalide");
    return std::nullopt;
}

// The text isn't trimmed, so spaces count towards the length. Only unaccented letters satisfy the
// case rules: "é" is no lowercase letter here.
Validators::Message Validators::password(const QString &text)
{
    static const QRegularExpression lower(QStringLiteral("[a-z]"));
    static const QRegularExpression upper(QStringLiteral("[A-Z]"));
    static const QRegularExpression digit(QStringLiteral("[0-9]"));
    if (text.isEmpty())
        return QStringLiteral("Le mot de passe est requis");
    if (characterCount(text) < 8)
        return QStringLiteral("Minimum 8 caractères");
    if (!matches(lower, text))
        return QStringLiteral("Doit contenir au moins une minuscule");
    if (!matches(upper, text))
        return QStringLiteral("Doit contenir au moins une majuscule");
    if (!matches(digit, text))
        return QStringLiteral("Doit contenir au moins un chiffre");
    return std::nullopt;
}

// Length and variety each give up to two points: "abcdefgh" scores 1, "Abcdefg1" 2, and twelve
// characters of all four kinds 4.
int Validators::passwordStrength(const QString &text)
{
    static const QRegularExpression lower(QStringLiteral("[a-z]"));
    static const QRegularExpression upper(QStringLiteral("[A-Z]"));
    static const QRegularExpression digit(QStringLiteral("[0-9]"));
    static const QRegularExpression other(QStringLiteral("[^A-Za-z0-9]"));
    if (text.isEmpty())
        return 0;
    const qsizetype length = characterCount(text);
    const int classes = int(matches(lower, text)) + int(matches(upper, text)) + int(matches(digit, text))
        + int(matches(other, text));
    int score = 0;
    if (length >= 8)
        ++score;
    if (length >= 12)
        ++score;
    if (classes >= 3)
        ++score;
    if (classes == 4)
        ++score;
    return qBound(0, score, 4);
}

Validators::Message Validators::phone(const QString &text)
{
    static const QRegularExpression digits = whole(QStringLiteral("\\+243[0-9]{9}"));
    const QString number = withoutWhitespace(text.trimmed());
    if (number.isEmpty())
        return QStringLiteral("Le numéro de téléphone est requis");
    if (!number.startsWith(u"+243"))
        return QStringLiteral("Doit commencer par +243");
    // 13 is "+243" plus nine digits.
    if (number.size() != 13)
        return QStringLiteral("Format : +243XXXXXXXXX");
    if (!matches(digits, number))
        return QStringLiteral("Le numéro doit contenir uniquement des chiffres après +243");
    // The digits are already verified, so toInt() can't fail. "+243 812 345 678" gives 81, the
    // lowest prefix accepted.
    const int prefix = QStringView(number).mid(4, 2).toInt();
    if (prefix < 81 || prefix > 99)
        return QStringLiteral("Préfixe opérateur invalide");
    return std::nullopt;
}

// Blank input passes; anything else must satisfy phone() in full.
Validators::Message Validators::phoneOptional(const QString &text)
{
    if (text.trimmed().isEmpty())
        return std::nullopt;
    return phone(text);
}

// Zero is refused, and an amount equal to `max` is accepted.
Validators::Message Validators::amount(const QString &text, std::optional<double> max)
{
    if (text.trimmed().isEmpty())
        return QStringLiteral("Le montant est requis");
    const auto value = parseMoneyInput(text, true);
    if (!value)
        return QStringLiteral("Montant invalide");
    if (*value <= 0)
        return QStringLiteral("Doit être supérieur à 0");
    if (max && *value > *max)
        return QStringLiteral("Maximum ") + QString::number(std::llround(*max));
    return std::nullopt;
}

Validators::Message Validators::currencyAmount(const QString &text, QStringView currency, std::optional<double> max)
{
    // Must run before amount() so that the currency's own message wins when both would refuse.
    if (const std::optional<QString> refusal = currencyStepRefusal(text, currency))
        return refusal;
    return amount(text, max);
}

// Accepts the text as soon as one form fits, so a refusal names no particular rule.
Validators::Message Validators::zorvaneRecipient(const QString &text)
{
    static const QRegularExpression transferCode = whole(QStringLiteral("[0-9]{6}"));
    static const QRegularExpression uuid = whole(QStringLiteral(
        "[0-9a-fA-F]{8}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{12}"));
    static const QRegularExpression phoneNumber = whole(QStringLiteral("(?:\\+?243[0-9]{9}|0[0-9]{9})"));

    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return QStringLiteral("Saisissez le code reçu ou le compte Zorvane");
    const QString normal = ZorvaneAccountNumber::normalize(trimmed);
    // The UUID is tested on the trimmed text because its pattern needs the hyphens.
    if (matches(transferCode, normal) || ZorvaneAccountNumber::isRecognized(normal) || matches(uuid, trimmed))
        return std::nullopt;
    // email() returns nothing for a valid address, hence the negation.
    if (trimmed.contains(u'@') && !email(trimmed))
        return std::nullopt;
    // Spaces and hyphens go first, so "081-234-5678" becomes "0812345678" and fits. Unlike
    // phone(), this also takes a leading 0 or a 243 without the plus.
    QString compact = withoutWhitespace(trimmed);
    compact.remove(u'-');
    if (matches(phoneNumber, compact))
        return std::nullopt;
    return QStringLiteral("Compte Zorvane à 15 chiffres ou code à 6 chiffres requis");
}
