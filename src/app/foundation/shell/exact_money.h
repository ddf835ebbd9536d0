#pragma once

// Exact amounts shown in the French style: "1 234,50 USD". The amount is a
// plain decimal text ("-1234.5", up to four decimals) and is never rounded.

#include <QString>
#include <QStringView>

class QVariant;

QString financialMoneyText(QStringView value, QStringView currency);
QString financialMoneyText(const QString &value, QStringView currency);
// A value of any kind, by its text form (an absent value shows the dash).
QString financialMoneyText(const QVariant &value, QStringView currency);

// An exact percentage shown in the French style: "1.25" gives "1,25 %",
// "60.00" gives "60 %" (trailing zero decimals dropped, never rounded, a
// no-break space before the sign); "— %" for a text that is no plain
// decimal number.
QString financialPercentText(QStringView percent);

// A message of the service with its amounts in the shared form: every
// decimal amount directly followed by a currency code ("10.0000 USD",
// "41.5 CDF") becomes "10,00 USD"; every other number stays as written.
QString serviceMessageMoney(const QString &message);
