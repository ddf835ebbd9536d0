#pragma once

// The one road of the billing writes: the transaction PIN, then a durable
// record of the request in the preferences (never the PIN) written and
// read back before the POST, then one send through the write door under
// the key kept for the request's intent on its item ("invoice:<id>",
// "subscription:<id>"). An outcome the service settled (applied, held, its
// refusal) ends the record; an outcome not confirmed (no answer, a 408, a
// 5xx, an answer that proves nothing) leaves it stored as "Demande à
// vérifier" and holds the item until the service says whether it was done
// ("Vérifier"); exactly the same request then goes again under the same
// key ("Reprendre la même demande"). One record per user, never shown to
// another.

#include "client/json/ordered_json.h"

#include <QCoroTask>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

class HttpClient;
class PreferencesStore;
class WriteOutcome;

class BillingRequestRunner : public QObject
{
    Q_OBJECT

public:
    using PinAsk = std::function<QCoro::Task<std::optional<QString>>(QString title, QString subtitle)>;
    // The signed-in user id now (empty when none).
    using ActorReader = std::function<QString()>;

    static inline const QString pendingFirstText =
        QStringLiteral("Vérifiez d’abord la demande en attente de confirmation.");
    static inline const QString scopeChangedText =
        QStringLiteral("Le compte actif a changé. Ouvrez de nouveau cette action.");
    static inline const QString unconfirmedText =
        QStringLiteral("La réponse n’est pas confirmée. Vérifiez la demande avant une autre opération.");
    static inline const QString confirmedText = QStringLiteral("Opération confirmée.");
    static inline const QString alreadyDoneText =
        QStringLiteral("La demande avait bien été confirmée. Aucun nouveau paiement effectué.");
    static inline const QString notDoneText =
        QStringLiteral("Aucun règlement confirmé pour cette référence. Une reprise conserve exactement la même "
                       "demande et la même référence.");
    static inline const QString otherAccountText =
        QStringLiteral("Revenez au compte d’origine pour reprendre cette demande.");
    static inline const QString fallbackText =
        QStringLiteral("Impossible de charger la facturation. Vérifiez la connexion puis actualisez.");

    BillingRequestRunner(HttpClient &client, PreferencesStore *preferences, PinAsk askPin, ActorReader actor,
                         QObject *parent = nullptr);

    // A new scope: the pending record and the error are forgotten.
    void setScope(std::optional<QString> actorId, std::optional<QString> accountId, QString scopeKey);
    const std::optional<QString> &actorId() const { return actorId_; }
    const std::optional<QString> &accountId() const { return accountId_; }
    const QString &scopeKey() const { return scopeKey_; }

    const std::optional<OrderedJson> &pending() const { return pending_; }
    void setPending(std::optional<OrderedJson> pending);
    bool busy() const { return busy_; }
    void setBusy(bool busy);
    const std::optional<QString> &error() const { return error_; }
    void setError(std::optional<QString> error);

    // The stored record of `actorId`, when it is one of that user's.
    std::optional<OrderedJson> storedRecord(const QString &actorId) const;
    static QString storageKey(const QString &actorId);
    // The item a request acts on, by its path: "invoice:<id>",
    // "subscription:<id>", "billing-account:<id>", or for a creation
    // "billing-request:<operation>".
    static QString itemOf(const QString &operation, const QString &path);
    // The French text of a failure.
    static QString message(const std::exception_ptr &failure);

    // One request; never throws. With `typed`, the PIN already typed at a
    // money step's card (none is asked); with `told`, the outcome goes
    // there (left empty when nothing was sent) and the caller tells it: the
    // runner tells nothing of it, but still keeps or ends the request's
    // record.
    QCoro::Task<void> perform(OrderedJson data, QString operation, QString path, QString summary, QString title,
                              std::optional<OrderedJson> retry = std::nullopt,
                              std::optional<QString> typed = std::nullopt, std::optional<WriteOutcome> *told = nullptr);
    QCoro::Task<void> reconcile();
    QCoro::Task<void> retry();
    // The page leaves: later answers change nothing.
    void dispose();

Q_SIGNALS:
    void changed();
    void noticeRequested(const QString &text);
    // A write was confirmed: the page reloads.
    void reloadRequested();

private:
    bool remember(const OrderedJson &record);
    void forget(const QString &actorId, const QString &key);
    bool current(const QString &scopeKey) const { return !disposed_ && scopeKey_ == scopeKey; }

    HttpClient &client_;
    PreferencesStore *preferences_;
    PinAsk askPin_;
    ActorReader actor_;
    std::optional<QString> actorId_;
    std::optional<QString> accountId_;
    QString scopeKey_;
    std::optional<OrderedJson> pending_;
    bool busy_ = false;
    std::optional<QString> error_;
    bool disposed_ = false;
};
