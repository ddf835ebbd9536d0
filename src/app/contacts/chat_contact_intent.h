#pragma once

// The route extra of the chat page when it is opened for a contact: the
// signed-in user and the HTTP client's session generation it was made in,
// the contact's user id, and at most one of an invitation to a tontine, an
// invitation to a group purchase or a draft message. The chat page uses it
// only while `matches` holds.

#include <QMetaType>
#include <QString>
#include <QtQml/qqmlregistration.h>

class AuthProvider;

class ChatContactIntent
{
    Q_GADGET
    QML_VALUE_TYPE(chatContactIntent)
    Q_PROPERTY(QString actor MEMBER actor CONSTANT)
    Q_PROPERTY(qint64 generation MEMBER generation CONSTANT)
    Q_PROPERTY(QString contactUserId MEMBER contactUserId CONSTANT)
    Q_PROPERTY(QString draftText MEMBER draftText CONSTANT)
    Q_PROPERTY(QString groupPurchaseId MEMBER groupPurchaseId CONSTANT)
    Q_PROPERTY(QString groupPurchaseName MEMBER groupPurchaseName CONSTANT)
    Q_PROPERTY(QString tontineId MEMBER tontineId CONSTANT)
    Q_PROPERTY(QString tontineName MEMBER tontineName CONSTANT)

public:
    QString actor;
    qint64 generation = 0;
    QString contactUserId;
    QString draftText;
    QString groupPurchaseId;
    QString groupPurchaseName;
    QString tontineId;
    QString tontineName;

    // The same open, unlocked session, and a contact who is another user.
    bool matches(const AuthProvider *auth) const;

    friend bool operator==(const ChatContactIntent &, const ChatContactIntent &) = default;
};

Q_DECLARE_METATYPE(ChatContactIntent)
