#pragma once

// A contact who can be named as the counterpart of a money operation: a
// user of the service with a personal money account (15 digits).

#include "client/json/ordered_json.h"

#include <QCoroTask>
#include <QList>
#include <QMetaType>
#include <QString>
#include <QtQml/qqmlregistration.h>

class WalletService;

class RentContact
{
    Q_GADGET
    QML_VALUE_TYPE(rentContact)
    Q_PROPERTY(QString contactId READ contactId CONSTANT)
    Q_PROPERTY(QString contactUserId READ contactUserId CONSTANT)
    Q_PROPERTY(QString displayName READ displayName CONSTANT)
    Q_PROPERTY(QString accountNumber READ accountNumber CONSTANT)
    Q_PROPERTY(QString accountLine READ accountLine CONSTANT)

public:
    RentContact() = default;
    RentContact(QString contactId, QString contactUserId, QString displayName, QString accountNumber);

    const QString &contactId() const { return contactId_; }
    const QString &contactUserId() const { return contactUserId_; }
    const QString &displayName() const { return displayName_; }
    const QString &accountNumber() const { return accountNumber_; }
    // "Compte Zorvane · ••••1001".
    QString accountLine() const;

    // The usable rows of a `/v1/contacts` answer for `callerId`: a contact
    // id and another user's id, a 15-digit account number and a name; one
    // record per contact id, at its first row's place with its last row's
    // data. Throws WalletException when the answer holds no `contacts` list.
    static QList<RentContact> fromContactsAnswer(const OrderedJson &answer, const QString &callerId);
    // GET /v1/contacts with the trimmed search text.
    static QCoro::Task<QList<RentContact>> load(const WalletService &service, QString callerId, QString search);

    friend bool operator==(const RentContact &, const RentContact &) = default;

private:
    QString contactId_;
    QString contactUserId_;
    QString displayName_;
    QString accountNumber_;
};

Q_DECLARE_METATYPE(RentContact)
