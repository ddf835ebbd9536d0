#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

class QJSEngine;
class QQmlEngine;

// The rules the authentication pages share: the password strength meter's
// level, label and colour, and the second-factor code rule.
class AuthFormRules : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    // 0 to 4.
    Q_INVOKABLE static int strengthLevel(const QString &password);
    // "Faible", "Correct", "Fort" or "Très fort".
    Q_INVOKABLE static QString strengthLabel(int level);
    // The palette role of the level: danger, warning, info or success.
    Q_INVOKABLE static QString strengthColorRole(int level);

    // The code field of the second factor: a blank text passes (the sign-in
    // is retried without a code), else 6 to 10 digits.
    static std::optional<QString> twoFactorCodeError(const QString &code);
};
