/*
 * Pure checks on form text, without state; limits count UTF-8 bytes or code points, not UTF-16
 * units.
 */
#include "personal/protection/protection_rules.h"

#include <QRegularExpression>

namespace ProtectionRules {

bool isPinRecoveryToken(const QString &text)
{
    static const QRegularExpression pattern(QRegularExpression::anchoredPattern(QStringLiteral("pin-[0-9a-f]{64}")));
    return pattern.match(text).hasMatch();
}

qsizetype characterCount(const QString &text)
{
    return text.toUcs4().size();
}

bool hasReason(const QString &text, int minimum)
{
    return characterCount(text.trimmed()) >= minimum;
}

bool isAccountEmail(const QString &trimmed)
{
    static const QRegularExpression pattern(
        QRegularExpression::anchoredPattern(QStringLiteral("[^\\s@]+@[^\\s@]+\\.[^\\s@]+")));
    return trimmed.toUtf8().size() <= 150 && pattern.match(trimmed).hasMatch();
}

bool isCurrentPassword(const QString &password)
{
    // Bytes count, not letters: 36 "é" make 72 and pass, 37 make 74 and fail.
    return !password.isEmpty() && password.toUtf8().size() <= 72 && !password.contains(QChar(u'\0'));
}

} // namespace ProtectionRules
