#pragma once

// The loans between users: the REST client of /v1/debts (every call for the
// signed-in user, sent only while that user is still the one signed in),
// the proposer's role and the verified other party of a proposal. The
// service computes every amount and fingerprints the terms; this client
// only reads, quotes and signs. Paying out and repaying are financial
// intents, not calls of this client.

#include "client/json/ordered_json.h"

#include <QCoroTask>
#include <QList>
#include <QMetaType>
#include <QString>
#include <QtQml/qqmlregistration.h>

class HttpClient;
class RentContact;
struct HttpResponse;

// The proposer's role, handed to the debt page as its route extra; the
// role's name is the `my_role` sent.
class DebtProposalMode
{
    Q_GADGET
    QML_VALUE_TYPE(debtProposalMode)
    Q_PROPERTY(QString role READ role CONSTANT)

public:
    DebtProposalMode() = default;
    // "lender" gives a lender, anything else a borrower.
    explicit DebtProposalMode(const QString &role);

    static DebtProposalMode lender() { return DebtProposalMode(QStringLiteral("lender")); }
    static DebtProposalMode borrower() { return DebtProposalMode(QStringLiteral("borrower")); }

    bool isLender() const { return lender_; }
    QString role() const { return lender_ ? QStringLiteral("lender") : QStringLiteral("borrower"); }

    friend bool operator==(const DebtProposalMode &, const DebtProposalMode &) = default;

private:
    bool lender_ = false;
};

Q_DECLARE_METATYPE(DebtProposalMode)

// The other party of a proposal as the service confirmed it: another user,
// his personal money account and its current 15-digit number.
class DebtCounterparty
{
public:
    // Throws WalletException "Ce compte Money personnel n’a pas pu être
    // confirmé." unless `value` names another user than `actor` with a
    // money account, a name and a current account number.
    static DebtCounterparty fromResponse(const OrderedJson &value, const QString &actor);

    const QString &userId() const { return userId_; }
    const QString &accountId() const { return accountId_; }
    const QString &displayName() const { return displayName_; }
    const QString &accountNumber() const { return accountNumber_; }

    // The quoted party is this very person and account (plain equality).
    bool matches(const OrderedJson &party) const;

private:
    DebtCounterparty() = default;

    QString userId_;
    QString accountId_;
    QString displayName_;
    QString accountNumber_;
};

class DebtService
{
public:
    explicit DebtService(HttpClient &client);

    static QString unconfirmedText();
    static QString incompleteText();
    static QString interruptedText();
    static QString counterpartyText();

    // GET /v1/debts followed by `path`; the answer's `data` object, else
    // the answer itself.
    QCoro::Task<OrderedJson> get(QString actor, QString path = {}) const;
    // POST /v1/debts followed by `path` with the JSON body.
    QCoro::Task<OrderedJson> post(QString actor, QString path, OrderedJson body) const;
    // POST /v1/debts followed by `path` and "/quote": a read step, read
    // through the client's reader (it moves nothing and keys nothing).
    QCoro::Task<OrderedJson> quote(QString actor, QString path, OrderedJson body) const;
    QCoro::Task<OrderedJson> capabilities(QString actor) const;
    // `target` (contact_id, or counterparty_reference and
    // counterparty_source) is posted with `currency` added to a copy.
    QCoro::Task<DebtCounterparty> resolveCounterparty(QString actor, QString currency, OrderedJson target) const;
    // GET /v1/contacts (with `search` when not blank) for the actor.
    QCoro::Task<QList<RentContact>> contacts(QString actor, QString search) const;

    // "/" and the id as one encoded path segment.
    static QString idPath(const QString &id);

private:
    QCoro::Task<OrderedJson> request(QByteArray method, QString path, OrderedJson body, QString actor) const;
    static OrderedJson answerOf(const OrderedJson &body);

    HttpClient &client_;
};
