#pragma once

// The route extras that carry a contact chosen on the contacts page into a
// money page. Each remembers the signed-in user and the HTTP client's session
// generation it was made in; a receiving page uses it only while `matches`
// holds, and otherwise opens as if no contact had been given.

#include <QMetaType>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

class AuthProvider;
class QVariant;

// The contact session: the signed-in user and the HTTP client's session
// generation.
struct ContactSessionKey {
    QString actor;
    qint64 generation = 0;
    friend bool operator==(const ContactSessionKey &, const ContactSessionKey &) = default;
};

// The open session's key; none without a user id, signed out or locked.
std::optional<ContactSessionKey> contactSessionKey(const AuthProvider *auth);

// Whether `actor` and `generation` still name the open, unlocked session.
bool contactSessionMatches(const AuthProvider *auth, const QString &actor, qint64 generation);

class ContactPaymentIntent
{
    Q_GADGET
    QML_VALUE_TYPE(contactPaymentIntent)
    Q_PROPERTY(QString actor READ actor CONSTANT)
    Q_PROPERTY(qint64 generation READ generation CONSTANT)
    Q_PROPERTY(QString reference READ reference CONSTANT)
    Q_PROPERTY(QString contactUserId READ contactUserIdText CONSTANT)
    Q_PROPERTY(QString displayName READ displayNameText CONSTANT)
    Q_PROPERTY(QString contactAccountNumber READ contactAccountNumberText CONSTANT)

public:
    ContactPaymentIntent() = default;
    // `contactAccountNumber` is kept only when it is exactly 15 digits.
    ContactPaymentIntent(QString actor, qint64 generation, QString reference,
                         std::optional<QString> contactUserId = std::nullopt,
                         std::optional<QString> displayName = std::nullopt,
                         std::optional<QString> contactAccountNumber = std::nullopt);

    const QString &actor() const { return actor_; }
    qint64 generation() const { return generation_; }
    const QString &reference() const { return reference_; }
    const std::optional<QString> &contactUserId() const { return contactUserId_; }
    const std::optional<QString> &displayName() const { return displayName_; }
    const std::optional<QString> &contactAccountNumber() const { return contactAccountNumber_; }
    QString contactUserIdText() const { return contactUserId_.value_or(QString()); }
    QString displayNameText() const { return displayName_.value_or(QString()); }
    QString contactAccountNumberText() const { return contactAccountNumber_.value_or(QString()); }

    bool matches(const AuthProvider *auth) const;

    friend bool operator==(const ContactPaymentIntent &, const ContactPaymentIntent &) = default;

private:
    QString actor_;
    qint64 generation_ = 0;
    QString reference_;
    std::optional<QString> contactUserId_;
    std::optional<QString> displayName_;
    std::optional<QString> contactAccountNumber_;
};

// The 15-digit account a payment intent names (its account number, else
// its reference) while someone acts (`signedIn`) and the intent matches
// `auth`'s session; else empty.
QString contactPaymentAccount(const QVariant &contact, bool signedIn, const AuthProvider *auth);

class ContactEscrowIntent
{
    Q_GADGET
    QML_VALUE_TYPE(contactEscrowIntent)
    Q_PROPERTY(QString actor READ actor CONSTANT)
    Q_PROPERTY(qint64 generation READ generation CONSTANT)
    Q_PROPERTY(QString contactUserId READ contactUserId CONSTANT)
    Q_PROPERTY(QString displayName READ displayName CONSTANT)

public:
    ContactEscrowIntent() = default;
    ContactEscrowIntent(QString actor, qint64 generation, QString contactUserId, QString displayName);

    const QString &actor() const { return actor_; }
    qint64 generation() const { return generation_; }
    const QString &contactUserId() const { return contactUserId_; }
    const QString &displayName() const { return displayName_; }

    bool matches(const AuthProvider *auth) const;

    friend bool operator==(const ContactEscrowIntent &, const ContactEscrowIntent &) = default;

private:
    QString actor_;
    qint64 generation_ = 0;
    QString contactUserId_;
    QString displayName_;
};

Q_DECLARE_METATYPE(ContactPaymentIntent)
Q_DECLARE_METATYPE(ContactEscrowIntent)
