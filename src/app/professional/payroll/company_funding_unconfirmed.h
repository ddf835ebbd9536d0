#pragma once

// The company funding requests whose outcome stayed unknown, for the user
// signed in now: by their content (the creation body without key, ticket
// and PIN), the idempotency key and the ticket's evidence id a form of the
// same content sends them again with. One table per authentication
// holder, emptied whenever its user signs out or another user or role takes
// the session: another manager never sends his request under someone
// else's key or ticket.

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>

#include <optional>

class AuthProvider;

class CompanyFundingUnconfirmed : public QObject
{
    Q_OBJECT

public:
    struct Kept {
        QString key;
        QString evidenceId;
    };

    // The table of `auth`'s session, made on first use; none without `auth`.
    static CompanyFundingUnconfirmed *of(AuthProvider *auth);

    // What `actor` left unconfirmed with this content, while `actor` is the
    // one signed in.
    std::optional<Kept> find(const QString &actor, const QByteArray &content) const;
    // Kept only while `actor` is the one signed in.
    void keep(const QString &actor, const QByteArray &content, const Kept &kept);
    void forget(const QString &actor, const QByteArray &content);
    qsizetype size() const { return requests_.size(); }

private:
    explicit CompanyFundingUnconfirmed(AuthProvider *auth);
    bool owns(const QString &actor) const;
    void onAuthChanged();

    QPointer<AuthProvider> auth_;
    QString ownerId_;
    QString ownerRole_;
    QHash<QByteArray, Kept> requests_;
};
