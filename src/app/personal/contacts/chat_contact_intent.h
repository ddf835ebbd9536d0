#pragma once

// The route extra of the chat page when it is opened for a contact: the
// signed-in user and the HTTP client's session generation it was made in,
// the contact's user id, and at most one of an invitation to a tontine, an
// invitation to a group purchase or a draft message. The chat page uses it
// only while `matches` holds.

#include <QMetaType>
#include <QString>
#include <QStringView>
#include <QtQml/qqmlregistration.h>

#include <optional>

class AuthProvider;

// An invitation written into a chat message as its whole text: the kind's
// prefix immediately followed by a lower-case UUID.
class ChatInvitation
{
public:
    enum class Kind { tontine, groupPurchase };

    Kind kind = Kind::tontine;
    QString id; // lower case

    static QString prefixOf(Kind kind);
    static QString labelOf(Kind kind);
    QString label() const { return labelOf(kind); }
    QString payload() const { return prefixOf(kind) + id; }

    // The invitation a message text is exactly (not trimmed); none otherwise.
    static std::optional<ChatInvitation> fromText(QStringView text);

    friend bool operator==(const ChatInvitation &, const ChatInvitation &) = default;
};

// A chat message that is exactly the public page of a collection pot or a
// ticketed event: the page of the application it opens and its button.
struct ChatPublicShare {
    QString route;
    QString label;

    friend bool operator==(const ChatPublicShare &, const ChatPublicShare &) = default;
};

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

    // 36 characters in groups of 8, 4, 4, 4 and 12 hexadecimal digits, in
    // either letter case.
    static bool isUuid(QStringView text);
    // The tontine or group-purchase invitation the intent carries, when it
    // carries exactly one with a valid id.
    std::optional<ChatInvitation> invitation() const;
    // At most one of: a tontine invitation, a group-purchase invitation, a
    // public page link as the draft text.
    bool isValid() const;
    // The card of a message that is exactly a public page link.
    static std::optional<ChatPublicShare> publicShareFromText(QStringView text);

    friend bool operator==(const ChatContactIntent &, const ChatContactIntent &) = default;
};

Q_DECLARE_METATYPE(ChatContactIntent)

// The route extra of the group purchases page when it is opened from a chat
// invitation: the user and the session epoch it was made in, and the
// campaign to show once the page finds the same session.
class GroupPurchaseChatPreview
{
    Q_GADGET
    Q_PROPERTY(QString actor MEMBER actor CONSTANT)
    Q_PROPERTY(qint64 generation MEMBER generation CONSTANT)
    Q_PROPERTY(QString campaignId MEMBER campaignId CONSTANT)

public:
    QString actor;
    qint64 generation = 0;
    QString campaignId;

    friend bool operator==(const GroupPurchaseChatPreview &, const GroupPurchaseChatPreview &) = default;
};

Q_DECLARE_METATYPE(GroupPurchaseChatPreview)
