#pragma once

// A whole number typed in a form of the personal pages (a quantity, a
// number of places): at most `Digits` digits, surrounding spaces aside,
// and a value from 1 to `most`; nothing otherwise.

#include <QRegularExpression>
#include <QString>

#include <optional>

template <int Digits>
std::optional<int> typedCount(const QString &text, int most)
{
    static const QRegularExpression digits(
        QRegularExpression::anchoredPattern(QStringLiteral("[0-9]{1,%1}").arg(Digits)));
    const QString trimmed = text.trimmed();
    if (!digits.match(trimmed).hasMatch())
        return std::nullopt;
    const int value = trimmed.toInt();
    if (value < 1 || value > most)
        return std::nullopt;
    return value;
}
