#include "text_wrap.h"

#include <QRegularExpression>

QString TextWrap::wholeText(QString text)
{
    if (!text.contains(u' '))
        return text;
    const QString unbreakable(QChar(0x00A0));
    // A group of thousands: "5 700", "1 234 567".
    static const QRegularExpression thousands(QStringLiteral("(?<=\\d) (?=\\d{3}(?!\\d))"));
    // The currency after the cents: "700,00 FC", "12,50 USD".
    static const QRegularExpression currency(QStringLiteral("(?<=\\d,\\d{2}) (?=[A-Z]{2,3}\\b)"));
    // An account number as the banner writes it: "243 000000000124".
    static const QRegularExpression account(QStringLiteral("(?<=\\b\\d{3}) (?=\\d{12}\\b)"));
    text.replace(thousands, unbreakable);
    text.replace(currency, unbreakable);
    text.replace(account, unbreakable);
    return text;
}
