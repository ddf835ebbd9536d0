#pragma once

// What a page's money operation holds on to from its start to its end: the
// context it captured when it started, under which its answers are still
// its own, and the words the road says when it cannot go on (no answer,
// no transaction PIN set) or asks the PIN on the page's behalf.

#include <QString>

#include <exception>
#include <optional>

// What a money operation of a page captured when it started.
struct MoneyOperationContext {
    qint64 generation = 0;
    qint64 revision = 0;
    QString sourceAccountId;
    QString actorId;
    std::optional<QString> userType;
};

namespace MoneyStepSession {

inline const QString connectionFailedText = QStringLiteral("Connexion impossible. Réessayez après vérification.");
inline const QString pinMissingText =
    QStringLiteral("Configurez votre PIN de transaction dans les paramètres de sécurité.");
inline const QString pinSubtitle = QStringLiteral("Confirmez cette action avec votre PIN de transaction.");

// The failure's text: a wallet failure's own message, else the connection
// text.
QString failureText(std::exception_ptr failure);

} // namespace MoneyStepSession
