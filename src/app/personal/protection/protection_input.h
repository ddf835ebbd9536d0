#pragma once

// The input rule of the protection pages' plain PIN fields, for QML: at
// most four ASCII digits, any other edit refused whole; and the length
// bound of their long text fields.

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

class ProtectionInput : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    Q_INVOKABLE QString pin(const QString &previous, const QString &proposed) const;
    // The text cut to `limit` characters (a surrogate pair counts once).
    Q_INVOKABLE QString limited(const QString &text, int limit) const;
};
