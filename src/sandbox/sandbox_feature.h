#pragma once

// The sandbox by feature. A feature is one file, src/sandbox/features/
// sandbox_<feature>.cpp (CMake picks every such file up): it declares its
// routes, its tables and its demo rows for the seeded demo users, and
// registers itself from its own file, so adding a feature touches no shared
// file. A large feature keeps its families of routes beside it, in
// sandbox_<feature>_<family>.cpp, with what they share in a private
// sandbox_<feature>_internal.h; its one registration stays in
// sandbox_<feature>.cpp.
//
//   #include "sandbox_feature.h"
//   #include "sandbox_handlers.h" // refusals, amounts, currencies, ids
//
//   namespace {
//
//   // GET /v1/tontines
//   SandboxReply tontines(SandboxContext &c)
//   {
//       const SandboxCaller caller = c.authenticate();
//       QSqlQuery q = c.store().exec(QStringLiteral("SELECT id, name FROM tontines WHERE user_id = ?"),
//                                    {caller.user.id});
//       QJsonArray list;
//       while (q.next())
//           list.append(QJsonObject{{QStringLiteral("tontine_id"), q.value(0).toString()}, ...});
//       return SandboxReply::ok({{QStringLiteral("tontines"), list}});
//   }
//
//   // POST /v1/tontines/{id}/leave
//   SandboxReply leave(SandboxContext &c)
//   {
//       const SandboxCaller caller = c.authenticate();
//       c.requirePin(caller.user, c.body().value(QLatin1String("transaction_pin")));
//       const QString id = c.param(u"id"); // decoded; bind it, never paste it into SQL
//       ...
//   }
//
//   const SandboxFeatureRegistration registration{[] {
//       SandboxFeature feature;
//       feature.name = QStringLiteral("tontines");
//       feature.schema = {QStringLiteral("CREATE TABLE IF NOT EXISTS tontines (id TEXT PRIMARY KEY,"
//                                        " user_id TEXT NOT NULL, name TEXT NOT NULL)")};
//       feature.seed = [](SandboxStore &store) {
//           const SandboxDemoUser &amani = SandboxStore::demoUser(u"amani");
//           store.exec(QStringLiteral("INSERT INTO tontines (id, user_id, name) VALUES (?, ?, ?)"),
//                      {SandboxHandlers::newId(), amani.id, QStringLiteral("Tontine du quartier")});
//       };
//       feature.routes = {{"GET", "/v1/tontines", tontines}, {"POST", "/v1/tontines/{id}/leave", leave}};
//       return feature;
//   }()};
//
//   } // namespace
//
// Handlers raise refusals from anywhere by throwing SandboxRefusal (see
// SandboxHandlers::refusal); a path the sandbox does not know answers 501
// "Fonction non disponible dans le bac à sable.". The schema statements run
// at every opening of the data file (so each must be idempotent: CREATE TABLE
// IF NOT EXISTS, CREATE INDEX IF NOT EXISTS); the seed runs once per data
// file, also on a data file made before the feature existed. The demo world
// (users, accounts, balances) is the store's: a feature only adds its own
// rows for those users, and money it shows as already moved must already be
// in the seeded balances.

#include "sandbox_http_server.h"
#include "sandbox_ledger.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class SandboxStore;
struct SandboxForm;

// A refusal raised anywhere in a handler; the dispatcher answers it.
struct SandboxRefusal {
    SandboxReply reply;
    // What the request wrote before the refusal stays (a wrong PIN's
    // count); otherwise a money route's writes are undone.
    bool keepWrites = false;
};

// One user row of the store.
struct SandboxUser {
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

// Who sent a request: its user and its session family.
struct SandboxCaller {
    SandboxUser user;
    QString family;
};

// What a handler gets: the request, the store and the shared checks of
// the service (sessions, PIN, users, balances, notifications, the
// once-per-key execution of money operations).
class SandboxContext
{
public:
    using Console = std::function<void(const QString &line)>;
    using Execution = std::function<SandboxReply()>;

    SandboxContext(SandboxStore &store, const Console &console, const Console &activity, int accessTokenSeconds, const SandboxRequest &request,
                   const QJsonObject &body, QHash<QString, QString> params, const SandboxForm *form = nullptr);

    // ---- the request
    const SandboxRequest &request() const { return request_; }
    // The JSON object sent (empty for a GET or an empty body).
    const QJsonObject &body() const { return body_; }
    // The multipart form sent to a route that takes one, parsed; null for
    // a JSON or empty body.
    const SandboxForm *form() const { return form_; }
    // The decoded path segment of `{name}` in the route's pattern.
    QString param(QStringView name) const { return params_.value(name.toString()); }
    QString query(const QString &key) const { return request_.queryValue(key); }

    // ---- the service's parts
    SandboxStore &store() { return store_; }
    // A line on the service's console about an operation carried out
    // (shown when the sandbox runs with --verbose).
    void console(const QString &line) const;
    // A line on the service's console that a person needs to go on: a code
    // or a link the service would send by e-mail or SMS (always shown).
    void tell(const QString &line) const;

    // ---- sessions
    // The caller of the request's access token, its account headers
    // checked; throws a 401 `access_session_rejected` otherwise.
    SandboxCaller authenticate();
    int accessTokenSeconds() const { return accessTokenSeconds_; }
    // How long a session with a refresh token lives after its last renewal.
    static constexpr int refreshDays = 30;
    QString signToken(const QString &userId, const QString &userType, const QString &family, const QString &accessId);
    // A new session family: the sign-in answer (token, refresh token when asked).
    QJsonObject openSession(const SandboxUser &user, bool withRefresh);
    void revokeFamily(const QString &family);

    // ---- the transaction PIN: throws its refusal unless `pin` is the
    // user's PIN. A wrong PIN answers `wrongStatus` (`transaction_pin_invalid`);
    // the fifth wrong PIN in a row locks it for 15 minutes
    // (`transaction_pin_locked`, with the same status).
    void requirePin(const SandboxUser &user, const QJsonValue &pin, int wrongStatus = 403);

    // ---- wrong secrets in a row (passwords, second-factor codes, PIN):
    // `kind` names the secret, `subject` whose it is. The fifth failure
    // in a row locks the subject's secret for 15 minutes; a success clears
    // the count.
    static constexpr int maxFailures = 5;
    static constexpr int lockMinutes = 15;
    bool isLocked(const QString &kind, const QString &subject);
    // True when this failure locked the secret.
    bool recordFailure(const QString &kind, const QString &subject);
    void clearFailures(const QString &kind, const QString &subject);
    // 429 `too_many_attempts`: "Trop de tentatives. Réessayez dans 15 minutes."
    static SandboxRefusal tooManyAttempts();

    // ---- users
    std::optional<SandboxUser> userById(const QString &id);
    std::optional<SandboxUser> userByEmail(const QString &email);
    // A user by QR reference, id, e-mail, account number, phone number or
    // a text a feature knows (SandboxFeature::recipientOf).
    std::optional<SandboxUser> findRecipient(const QString &text);
    // What another user may see of a user.
    static QJsonObject publicUser(const SandboxUser &user);
    // Whether `text` names `user` by the phone number ("+243…", "0…" or
    // "zorvane:phone:+243…", spaces allowed).
    static bool namesByPhone(const QString &text, const SandboxUser &user);
    QJsonObject profileJson(const SandboxUser &user);

    // ---- money
    qint64 balanceUnits(const QString &accountId, const QString &currency);
    // Writes no ledger row: money moves through SandboxLedger::move; kept
    // for the handlers not yet moved over to it.
    void addToBalance(const QString &accountId, const QString &currency, qint64 units);
    // `data` is what the notification carries beside its event (a ticket
    // reference, an operation id), given to the client in its `data`.
    void notify(const QString &userId, const QString &kind, const QString &title, const QString &text,
                const QJsonObject &data = QJsonObject());
    // Runs a money operation once per idempotency key: a key already used
    // answers what it answered then, a key used for another request is
    // refused, and nothing is kept of an operation refused for its PIN.
    // The key is the `Idempotency-Key` header, or the body's
    // `idempotency_key`; it identifies the request with its method, its
    // path and its body (PIN and key left out).
    SandboxReply once(const SandboxCaller &caller, const QString &kind, const QJsonObject &body, const QString &pinKey,
                      const Execution &execute);
    // How the service runs a route flagged `money` (or `keyed`): it first
    // refuses, with 400, a request without its idempotency key
    // (`idempotency_key_required`; unless `keyOptional`: a keyed route, or
    // a money route whose repeat is harmless) and one whose
    // amounts are not canonical decimal texts (`invalid_amount`, see
    // SandboxMoney::isCanonical), then runs it in one transaction whose
    // writes a refusal undoes, once per idempotency key.
    SandboxReply runMoneyRoute(const std::function<SandboxReply(SandboxContext &)> &handler, bool stepKeys = false,
                               bool keyOptional = false);
    // The shared check of every money request: its key, its amounts.
    void requireMoneyRequest(bool keyOptional) const;
    // A receipt reference: UNI-, the day, six hexadecimal digits.
    static QString newReference();

private:
    static SandboxUser readUser(class QSqlQuery &query);
    std::optional<QJsonObject> verifiedClaims(const QString &token);
    QByteArray tokenSecret();

    SandboxStore &store_;
    const Console &console_;
    const Console &activity_;
    int accessTokenSeconds_;
    const SandboxRequest &request_;
    const QJsonObject &body_;
    QHash<QString, QString> params_;
    const SandboxForm *form_ = nullptr;
    std::optional<SandboxCaller> caller_;
    // Set while runMoneyRoute keeps the key of this request: `once` then
    // only checks the PIN and executes, and names the intent's kind.
    bool keyClaimed_ = false;
    QString claimedKind_;

    // The request's idempotency key, from the header or the body.
    QString idempotencyKey() const;
    QString fingerprint() const;
    SandboxReply replayed(const QString &userId, const QString &key, const QString &kind);
    void remember(const QString &userId, const QString &key, const QString &kind, const SandboxReply &reply);
};

using SandboxHandler = std::function<SandboxReply(SandboxContext &)>;

// One route: a method, a path below the base path whose `{name}` segments
// match any one segment (read with SandboxContext::param), and its handler.
// Where two patterns match, the one with more literal segments wins.
//
// A route takes a multipart/form-data body only when it declares the largest
// such body it accepts (at most SandboxHttpServer::maxUploadBytes): the
// service parses the form before the handler runs (SandboxContext::form), a
// body over the limit is refused with 413, and a multipart body sent to any
// other route answers 501 as an unknown path.
struct SandboxRoute {
    const char *method;
    const char *pattern;
    SandboxHandler handler;
    qint64 multipartLimit = 0;
    // The route moves money: the service runs it in one transaction and
    // once per idempotency key (the `Idempotency-Key` header, or the body's
    // `idempotency_key`), and the ledger test must drive it.
    bool money = false;
    // The route's steps share one key and keep each step apart themselves
    // (`once` per step, as the cash point's claim and hand-over do): the
    // service still runs it in one transaction, but leaves the key to them.
    bool stepKeys = false;
    // The route moves no balance of the service, yet the client keeps it
    // uncertain after a lost answer and sends it again under the same key
    // (a till's count, cash counted at a counter): the service runs it as
    // a money route, once per key, and the ledger test leaves it out.
    bool keyed = false;
    // A money route whose repeat moves nothing again (it applies a decision
    // already taken, once): the service takes it without an idempotency
    // key, which every other money route requires.
    bool repeatSafe = false;
};

// A column a later version added to a table: added where missing.
struct SandboxAddedColumn {
    const char *table;
    const char *column;
    const char *type;
};

struct SandboxFeature {
    QString name;
    // Run in order at every opening of the data file; each idempotent.
    QStringList schema;
    QList<SandboxAddedColumn> addedColumns;
    // The feature's demo rows for the seeded demo users; once per file.
    std::function<void(SandboxStore &store)> seed;
    QList<SandboxRoute> routes;
    // The kinds of pot the feature keeps in its own tables (see
    // sandbox_ledger.h): money moves to and from them through the ledger.
    QList<SandboxPotKind> pots;
    // Fields the feature adds to a user's profile (`/auth/profile` and every
    // answer that carries the profile), read from its own tables.
    std::function<void(SandboxStore &store, const SandboxUser &user, QJsonObject &profile)> profileFields;
    // The user a text names that only this feature knows (a temporary
    // payment code): the user's id, or nullopt. SandboxContext::findRecipient
    // asks every feature after the forms it reads itself.
    std::function<std::optional<QString>(SandboxStore &store, const QString &text)> recipientOf;
    // Refuses to take money from the wallet of `userId` (a frozen
    // account's spending) by throwing its SandboxRefusal. The ledger asks
    // every feature before each move out of a user's wallet, so no money
    // route can forget it; money coming in is never refused here.
    std::function<void(SandboxStore &store, const QString &userId)> beforeDebit;
    // Told of each move out of the wallet of `userId`, inside its
    // transaction (undone with it), once its rows are written.
    std::function<void(SandboxStore &store, const QString &userId, const SandboxMove &move, const SandboxOperation &op)>
        afterDebit;
    // What the feature adds to the receipt of one of its operations (an
    // order's reference, the side of the fee each party bears), as
    // `viewerId` reads it; the receipt's operation is `receipt`'s
    // "operation_id".
    std::function<void(SandboxStore &store, const QString &viewerId, QJsonObject &receipt)> receiptFields;
    // A path of this feature asked with another method answers 405
    // (otherwise 501, as an unknown path).
    bool refuseOtherMethods = false;
};

// Registers a feature at program start (a static object of the feature's
// own file).
class SandboxFeatureRegistration
{
public:
    explicit SandboxFeatureRegistration(SandboxFeature feature);
};

namespace SandboxFeatures {

// Every registered feature, by name.
QList<const SandboxFeature *> all();
// Pairs of routes that would answer the same request (a fault of the
// features): "GET /v1/x/{id} (a) and GET /v1/x/{n} (b)".
QStringList conflicts();

} // namespace SandboxFeatures
