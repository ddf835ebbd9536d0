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

// A message of the service with its amounts in the shared form: every
// decimal amount directly followed by a currency code ("10.0000 USD",
// "41.5 CDF") becomes "10,00 USD"; every other number stays as written.
QString serviceMessageMoney(const QString &message);
