#pragma once

#include "client/intents/financial_intent_kind.h"
#include "client/json/ordered_json.h"

#include <QDateTime>
#include <QString>
#include <QVariant>

#include <optional>
#include <variant>

// For whom an intent was made: the signed-in actor, his role word at the
// time, the active money account and its context version. Construction
// throws JsonFormatError ("Portée de paiement invalide.") for an actor or a
// role outside its form.
class FinancialIntentScope
{
public:
    FinancialIntentScope(QString actorId, QString role,
                         std::optional<QString> accountId = std::nullopt,
                         qint64 contextVersion = 0);

    const QString &actorId() const { return actorId_; }
    const QString &role() const { return role_; }
    const std::optional<QString> &accountId() const { return accountId_; }
    qint64 contextVersion() const { return contextVersion_; }

    // actor_id, role, account_id (only when present), context_version.
    OrderedJson toJson() const;
    // Same actor, role and account; the context version takes no part.
    bool matches(const FinancialIntentScope &other) const;

    friend bool operator==(const FinancialIntentScope &, const FinancialIntentScope &) = default;

private:
    QString actorId_;
    QString role_;
    std::optional<QString> accountId_;
    qint64 contextVersion_ = 0;
};

// The optional parts of an intent, with their defaults. A user-provided
// constructor keeps it out of aggregate initialisation (see RequestOptions).
struct FinancialIntentDetails {
    FinancialIntentDetails() {}

    FinancialIntentState state = FinancialIntentState::prepared;
    bool wasAmbiguous = false;
    bool acknowledged = false;
    qint64 attempts = 0;
    qint64 revision = 0;
    std::optional<QDateTime> lastSubmittedAt;
    std::optional<QString> errorCode;
    std::optional<QString> message;
    std::optional<OrderedJson> response;
};

// The values a change gives. What is not given keeps its old value, except
// errorCode and message, which are always replaced (not given: cleared).
struct FinancialIntentChange {
    FinancialIntentChange() {}

    std::optional<FinancialIntentState> state;
    std::optional<bool> wasAmbiguous;
    std::optional<bool> acknowledged;
    std::optional<qint64> attempts;
    std::optional<qint64> revision;
    std::optional<QDateTime> lastSubmittedAt;
    std::optional<QString> errorCode;
    std::optional<QString> message;
    std::optional<OrderedJson> response;
};

// The durable record of one confirmed money operation. Immutable. Body and
// presentation are held in canonical form and may never carry a credential
// (PIN, password, token, QR payload); the answer is kept reduced to its
// receipt. Every refusal is a JsonFormatError with a French message.
class FinancialIntent
{
public:
    FinancialIntent(FinancialIntentScope scope, FinancialIntentKind kind, QString key,
                    const OrderedJson &body, const OrderedJson &presentation,
                    QDateTime createdAt, QDateTime updatedAt,
                    FinancialIntentDetails details = {});

    // Reads a stored record; throws JsonFormatError for anything malformed.
    static FinancialIntent fromJson(const OrderedJson &json);
    // The stored record, keys in their fixed order.
    OrderedJson toJson() const;

    FinancialIntent changed(const QDateTime &updatedAt, const FinancialIntentChange &change = {}) const;

    const FinancialIntentScope &scope() const { return scope_; }
    FinancialIntentKind kind() const { return kind_; }
    const QString &key() const { return key_; }
    const OrderedJson &body() const { return body_; }
    const OrderedJson &presentation() const { return presentation_; }
    const QDateTime &createdAt() const { return createdAt_; }
    const QDateTime &updatedAt() const { return updatedAt_; }
    FinancialIntentState state() const { return details_.state; }
    bool wasAmbiguous() const { return details_.wasAmbiguous; }
    bool acknowledged() const { return details_.acknowledged; }
    qint64 attempts() const { return details_.attempts; }
    qint64 revision() const { return details_.revision; }
    const std::optional<QDateTime> &lastSubmittedAt() const { return details_.lastSubmittedAt; }
    const std::optional<QString> &errorCode() const { return details_.errorCode; }
    const std::optional<QString> &message() const { return details_.message; }
    const std::optional<OrderedJson> &response() const { return details_.response; }

    bool isFinal() const { return isFinalFinancialIntentState(details_.state); }
    // Not final, or final and not yet seen by the user.
    bool needsAttention() const { return !isFinal() || !details_.acknowledged; }
    const QString &businessIdentity() const { return businessIdentity_; }

    // Same actor and either the same key, or an open record of the same
    // account and business identity.
    bool matchesOperation(const FinancialIntentScope &scope, const QString &businessIdentity,
                          const std::optional<QString> &key) const;

    friend bool operator==(const FinancialIntent &a, const FinancialIntent &b);

private:
    FinancialIntentScope scope_;
    FinancialIntentKind kind_;
    QString key_;
    OrderedJson body_;
    OrderedJson presentation_;
    QDateTime createdAt_;
    QDateTime updatedAt_;
    FinancialIntentDetails details_;
    QString businessIdentity_;
};

// The canonical form of a JSON value: object members sorted by key (UTF-16
// code units) at every depth. A credential field fails ("Une intention ne
// doit contenir aucun identifiant secret.") unless `redactSecrets`, which
// drops it instead. Numbers keep their exact text; a number too large to be
// finite fails ("Nombre non fini.").
OrderedJson canonicalFinancialJson(const OrderedJson &value, bool redactSecrets = false);
// The same from Qt values (maps, lists, texts, numbers, booleans, JSON
// values); anything else fails ("Valeur JSON non prise en charge.").
OrderedJson canonicalFinancialJson(const QVariant &value, bool redactSecrets = false);

// The compact JSON text of the canonical form of a map, credentials refused.
QString canonicalFinancialBody(const OrderedJson &map);

// An amount given as a JSON value (number or text), a text or a real number.
class FinancialAmountInput
{
public:
    FinancialAmountInput(const OrderedJson &value) : value_(value) {}
    FinancialAmountInput(const QString &text) : value_(text) {}
    FinancialAmountInput(double number) : value_(number) {}
    FinancialAmountInput(int number) : value_(double(number)) {}

    // The text the amount rules judge.
    QString text() const;

private:
    std::variant<OrderedJson, QString, double> value_;
};

// "12.5000": at most 16 integer digits and 4 decimals (a comma is read as a
// point), written with exactly four decimals. A JSON number is judged by its
// exact value ("12.0", "1e3"), never through a real number.
QString exactFinancialAmount(const FinancialAmountInput &amount, bool allowZero = false);

// The text that recognises the same operation asked again: the kind's word,
// ":" and the canonical body without its one-time parts, its numbers written
// by value ("12.5" and "12.50" are one amount).
QString financialBusinessIdentity(FinancialIntentKind kind, const OrderedJson &body);

// Times of stored records: ISO 8601 in UTC with milliseconds and "Z".
QString financialTimeText(const QDateTime &time);
std::optional<QDateTime> parseFinancialTime(const QString &text);
