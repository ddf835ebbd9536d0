#pragma once

// The display rules of the balance card: the colour of the identity label,
// the amount texts (masked or not) and the number of action columns.

#include <QColor>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

class BalanceCardRules : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    static inline const QString masked = QStringLiteral("••••••");

    // Red for a rejection, amber for a wait or a dossier to complete, else green.
    Q_INVOKABLE static QColor statusColor(const QString &status);
    // The amount text as the wallet holder wrote it; six bullets when masked.
    Q_INVOKABLE static QString shownText(const QString &text, bool visible);
    // "USD" shows the USD balance; any other text the CDF one.
    Q_INVOKABLE static QString shownCurrency(const QString &selected);
    // 4 columns when the width is at least `minimum` and a 12-point text stays
    // within `maxText` under the scaling; otherwise 2.
    Q_INVOKABLE static int columns(double width, double textScale, double minimum = 300, double maxText = 16);
};
