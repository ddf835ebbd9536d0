#pragma once

// What a money step of the group-finance pages captured when it started:
// the acting user and his user type, the active money account and the
// money-accounts revision. A step goes on only while it still holds.

#include <QString>

#include <optional>

class AuthProvider;
class MoneyAccountsProvider;

struct GroupFinanceSession {
    QString actorId;
    std::optional<QString> userType;
    QString accountId;
    qint64 revision = 0;

    // The snapshot as it is now for `actorId`: none without an actor or an
    // active money account.
    static std::optional<GroupFinanceSession> now(const QString &actorId, const std::optional<QString> &userType,
                                                  const MoneyAccountsProvider *accounts);

    // The same signed-in, unlocked user and type.
    bool sameUser(const AuthProvider *auth) const;
    // sameUser, the same money-accounts revision and active account.
    bool holds(const AuthProvider *auth, const MoneyAccountsProvider *accounts) const;
};
