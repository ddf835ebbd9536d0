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
