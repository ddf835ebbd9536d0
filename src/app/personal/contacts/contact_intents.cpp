/*
 * Ties a chosen contact to the session it was chosen in and reads it back only while that session
 * holds. Both intents store the actor and generation they are given, and their `matches` compares
 * these with a key computed afresh from the auth provider. `contactPaymentAccount` builds on this
 * to turn a route extra into an account number or an empty string.
 */
#include "personal/contacts/contact_intents.h"

#include "foundation/auth/auth_provider.h"

#include <QRegularExpression>
#include <QVariant>

namespace {

std::optional<QString> fifteenDigits(const std::optional<QString> &text)
{
    // Anchored to the whole text: 16 digits, or 15 with a space, do not match.
    static const QRegularExpression digits(QRegularExpression::anchoredPattern(QStringLiteral("[0-9]{15}")));
    if (text && digits.match(*text).hasMatch())
        return text;
    return std::nullopt;
}

} // namespace

std::optional<ContactSessionKey> contactSessionKey(const AuthProvider *auth)
{
    // The order matters: the provider is tested before it is used, and the user id before it is
    // dereferenced.
    if (!auth || !auth->isAuthenticated() || auth->isLocked() || !auth->userId() || auth->userId()->isEmpty())
        return std::nullopt;
    return ContactSessionKey{*auth->userId(), auth->sessionGeneration()};
}

bool contactSessionMatches(const AuthProvider *auth, const QString &actor, qint64 generation)
{
    // With no open session the left side is empty and equals no key, so a default intent with an
    // empty actor and generation 0 never matches.
    return contactSessionKey(auth) == ContactSessionKey{actor, generation};
}

ContactPaymentIntent::ContactPaymentIntent(QString actor, qint64 generation, QString reference,
                                           std::optional<QString> contactUserId, std::optional<QString> displayName,
                                           std::optional<QString> contactAccountNumber)
    : actor_(std::move(actor))
    , generation_(generation)
    , reference_(std::move(reference))
    , contactUserId_(std::move(contactUserId))
    , displayName_(std::move(displayName))
    , contactAccountNumber_(fifteenDigits(contactAccountNumber))
{
}

bool ContactPaymentIntent::matches(const AuthProvider *auth) const
{
    return contactSessionMatches(auth, actor_, generation_);
}

ContactEscrowIntent::ContactEscrowIntent(QString actor, qint64 generation, QString contactUserId, QString displayName)
    : actor_(std::move(actor))
    , generation_(generation)
    , contactUserId_(std::move(contactUserId))
    , displayName_(std::move(displayName))
{
}

bool ContactEscrowIntent::matches(const AuthProvider *auth) const
{
    return contactSessionMatches(auth, actor_, generation_);
}

QString contactPaymentAccount(const QVariant &contact, bool signedIn, const AuthProvider *auth)
{
    // An extra of another type, or none at all, gives an empty account.
    if (contact.metaType() != QMetaType::fromType<ContactPaymentIntent>() || !signedIn)
        return QString();
    const ContactPaymentIntent intent = contact.value<ContactPaymentIntent>();
    if (!intent.matches(auth))
        return QString();
    static const QRegularExpression fifteen(QRegularExpression::anchoredPattern(QStringLiteral("[0-9]{15}")));
    // The reference is stored unchecked, hence the test after the choice. An account number
    // "12345" was dropped at construction, so a 15-digit reference is returned in its place.
    const QString reference = intent.contactAccountNumber().value_or(intent.reference());
    return fifteen.match(reference).hasMatch() ? reference : QString();
}
