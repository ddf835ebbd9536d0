#pragma once

// The Mobile Money entry holds no logic of its own: it shows the customer's
// manual service screen (ManualServiceScreen, beside it) set to the Mobile
// Money kind, once that screen is part of the application.

#include <QObject>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

class MobileMoneyScreenState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QUrl serviceScreen READ serviceScreen CONSTANT)
    Q_PROPERTY(bool available READ available CONSTANT)
    // The manual service kind given to that screen.
    Q_PROPERTY(QString serviceKind READ serviceKind CONSTANT)

public:
    explicit MobileMoneyScreenState(QObject *parent = nullptr) : QObject(parent) {}

    static QUrl serviceScreen();
    static bool available();
    static QString serviceKind() { return QStringLiteral("mobile_money"); }
};
