#pragma once

// The card's copy actions: the ticket code, or a beneficiary ticket's
// reference and pick-up code, put on the clipboard as secrets (kept out
// of its history).

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

class WithdrawalCardActions : public QObject
{
    Q_OBJECT
    QML_ELEMENT
public:
    using QObject::QObject;
    // True once the clipboard holds exactly `text`.
    Q_INVOKABLE bool copy(const QString &text) const;
};
