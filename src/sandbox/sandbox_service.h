#pragma once

#include "sandbox_http_server.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

#include <functional>
#include <optional>

class SandboxStore;

// A refusal raised anywhere in a handler; the dispatcher answers it.
struct SandboxRefusal {
    SandboxReply reply;
};

// The wallet service of the sandbox: the handlers of every path it speaks,
// over the store. One instance serves every request, one at a time.
class SandboxService
{
public:
    using Console = std::function<void(const QString &line)>;

    SandboxService(SandboxStore &store, Console console);

    SandboxReply handle(const SandboxRequest &request);

    // Lifetime of an access token (the client renews it with its refresh
    // token once it is refused).
    void setAccessTokenSeconds(int seconds) { accessTokenSeconds_ = seconds; }

    static QString unavailableText();

private:
    struct User {
        QString id;
        QString email;
        QString userType;
        QString firstName;
        QString lastName;
        QString phone;
        QString accountNumber;
        QString accountId;
        QString product;
        bool professionalAgent = false;
        QString agentWorkspace;
        bool twoFactor = false;
        QString activeAccountId;
        qint64 contextVersion = 0;
        QString createdAt;

        QString name() const { return firstName + u' ' + lastName; }
    };
    struct Caller {
        User user;
        QString family;
    };

    // Routing.
    std::optional<SandboxReply> route(const SandboxRequest &request, const QJsonObject &body);
    std::optional<SandboxReply> routeAuth(const SandboxRequest &request, const QJsonObject &body);
    std::optional<SandboxReply> routeMoney(const SandboxRequest &request, const QJsonObject &body);
    std::optional<SandboxReply> routeWallet(const SandboxRequest &request, const QJsonObject &body);
    std::optional<SandboxReply> routeServices(const SandboxRequest &request, const QJsonObject &body);

    // Common checks.
    Caller authenticate(const SandboxRequest &request);
    void checkAccountHeaders(const SandboxRequest &request, const Caller &caller) const;
    void requirePin(const User &user, const QJsonValue &pin, int wrongStatus);
    std::optional<User> userById(const QString &id);
    std::optional<User> userByEmail(const QString &email);
    std::optional<User> findRecipient(const QString &text);
    static User readUser(class QSqlQuery &query);

    // Tokens.
    QString signToken(const QString &userId, const QString &userType, const QString &family, const QString &accessId);
    std::optional<QJsonObject> verifiedClaims(const QString &token);
    QJsonObject openSession(const User &user, bool withRefresh);
    void revokeFamily(const QString &family);

    // Auth.
    bool trustedDevice(const SandboxRequest &request, const QString &userId);
    SandboxReply login(const SandboxRequest &request, const QJsonObject &body);
    SandboxReply refresh(const QJsonObject &body);
    SandboxReply revokeRefresh(const QJsonObject &body);
    SandboxReply profile(const Caller &caller);
    SandboxReply pinVerify(const Caller &caller, const QJsonObject &body);
    SandboxReply pinSet(const Caller &caller, const QJsonObject &body);
    SandboxReply twoFactorStatus(const SandboxRequest &request, const Caller &caller);
    SandboxReply sessions(const Caller &caller);
    SandboxReply revokeSession(const Caller &caller, const QJsonObject &body);
    QJsonObject profileJson(const User &user);
    SandboxReply updateProfile(const Caller &caller, const QJsonObject &body);
    SandboxReply changePassword(const Caller &caller, const QJsonObject &body);
    SandboxReply enableTwoFactor(const Caller &caller, const QJsonObject &body);
    SandboxReply sendTwoFactorCode(const Caller &caller);
    SandboxReply disableTwoFactor(const Caller &caller, const QJsonObject &body);
    bool passwordMatches(const User &user, const QJsonValue &password);
    void newTwoFactorChallenge(const User &user);
    bool takeTwoFactorChallenge(const User &user, const QJsonValue &code);

    // Money accounts and wallet reads.
    QJsonObject accountRow(const User &user);
    QJsonObject contextJson(const User &user);
    SandboxReply selectContext(const Caller &caller, const QJsonObject &body);
    SandboxReply balance(const Caller &caller);
    SandboxReply dashboard(const Caller &caller);
    SandboxReply transactions(const SandboxRequest &request, const Caller &caller);
    QJsonArray entriesJson(class QSqlQuery &query);
    qint64 balanceUnits(const QString &accountId, const QString &currency);
    void addToBalance(const QString &accountId, const QString &currency, qint64 units);

    // Contacts, QR, notifications, presence.
    SandboxReply contacts(const SandboxRequest &request, const Caller &caller);
    SandboxReply qrGenerate(const Caller &caller);
    SandboxReply qrScan(const QJsonObject &body);
    QJsonObject publicUser(const User &user) const;
    SandboxReply notifications(const SandboxRequest &request, const Caller &caller);
    SandboxReply markNotification(const Caller &caller, const QString &id, bool remove);
    SandboxReply presence(const Caller &caller, const QJsonObject &body);
    void notify(const QString &userId, const QString &kind, const QString &title, const QString &text);

    // Quotes, transfers, intents, receipts, withdrawals.
    SandboxReply transferQuote(const Caller &caller, const QJsonObject &body, bool moneyPath);
    SandboxReply exchangeQuote(const Caller &caller, const QJsonObject &body);
    SandboxReply transfer(const Caller &caller, const QJsonObject &body, bool moneyPath);
    SandboxReply exchange(const Caller &caller, const QJsonObject &body, bool moneyPath);
    SandboxReply withdrawalOptions(const SandboxRequest &request, const Caller &caller);
    SandboxReply resolveWithdrawalDestination(const QJsonObject &body);
    SandboxReply withdrawalQuote(const Caller &caller, const QJsonObject &body);
    SandboxReply withdrawalTicket(const Caller &caller, const QJsonObject &body);
    SandboxReply withdrawalTickets(const SandboxRequest &request, const Caller &caller);
    SandboxReply showTicket(const Caller &caller, const QString &ticketId);
    SandboxReply cancelTicket(const Caller &caller, const QString &ticketId, const QJsonObject &body);
    // Tickets past their expiry become expired and give back their reserve.
    void expireTickets(const QString &userId);
    void releaseReserve(const QString &userId, const QString &operationId, const QString &accountId,
                        const QString &currency, qint64 units, const QString &description);
    SandboxReply intentStatus(const Caller &caller, const QString &key);
    SandboxReply intentCancel(const Caller &caller, const QString &key, const QJsonObject &body);
    SandboxReply receipt(const SandboxRequest &request, const Caller &caller);

    // Paid account statements.
    std::optional<SandboxReply> routeStatements(const SandboxRequest &request, const QJsonObject &body);
    SandboxReply statementHistory(const SandboxRequest &request, const Caller &caller);
    SandboxReply statementQuote(const Caller &caller, const QJsonObject &body);
    SandboxReply statementConfirm(const Caller &caller, const QJsonObject &body);
    SandboxReply statementPdf(const Caller &caller, const QString &statementId);
    QJsonObject statementJson(class QSqlQuery &query);

    using Execution = std::function<SandboxReply()>;
    // Runs a money operation once per idempotency key: a key already used
    // answers what it answered then, a key used for another request is
    // refused, and nothing is kept of an operation refused for its PIN.
    SandboxReply once(const Caller &caller, const QString &kind, const QJsonObject &body, const QString &pinKey,
                      const Execution &execute);
    QJsonObject operationReceipt(const QString &operationId);
    QString newReference() const;

    SandboxStore &store_;
    Console console_;
    int accessTokenSeconds_ = 900;
};
