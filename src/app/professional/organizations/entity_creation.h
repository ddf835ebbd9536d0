#pragma once

// Creating an organization or a merchant against a quoted fee: the quote,
// its review with the transaction PIN, then one confirmation under the
// idempotency key the write door keeps for it. Just before the confirmation
// leaves, the whole pending creation (form, quote, key) is written to the
// secure store; until the
// service confirms it or declares the quote expired, every later run for the
// same user and kind resumes it with the same quote and the same key, so a
// lost answer never leads to a second charge.
//
// The run shows its own French messages and never throws towards its
// caller, who learns only whether a confirmed answer came back.

#include "client/json/ordered_json.h"
#include "client/outcomes/write_outcome.h"

#include <QCoroTask>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

class HttpClient;
class SecureStore;
struct WriteRequest;

struct EntityCreationParts {
    // The quote: its object, or a WalletException.
    using Request = std::function<QCoro::Task<OrderedJson>(OrderedJson body, QString userId, QString accountId)>;
    // The creation itself, read once by the client.
    using Write = std::function<QCoro::Task<WriteOutcome>(OrderedJson body, QString userId, QString accountId)>;
    // The key the write door keeps for the creation of `body` (the form
    // with its quote), drawn once the PIN is given, just before the pending
    // record that names it is written: a dismissed review leaves none.
    using Key = std::function<QCoro::Task<QString>(OrderedJson body)>;
    // Gives back the key of `body` when nothing was sent under it (its
    // record could not be written).
    using Release = std::function<void(OrderedJson body)>;
    // Shows the quote (resumed or fresh) and yields the typed PIN, or none
    // when the review was dismissed.
    using Review = std::function<QCoro::Task<std::optional<QString>>(OrderedJson quote, bool resumed)>;
    using Check = std::function<bool()>;
    using Notice = std::function<void(const QString &text)>;

    SecureStore *store = nullptr;
    // Own requests of the kind when `quote`, `create`, `key` or `release`
    // are not given.
    HttpClient *client = nullptr;
    Request quote;
    Write create;
    Key key;
    Release release;
    Review review;
    // Whether the calling screen is still shown.
    Check shown;
    // Whether the session (user, user type, active account, money-context
    // version) is still the one captured at the start.
    Check current;
    Notice notice;
    std::optional<QString> userId;
    std::optional<QString> accountId;

    // The calling screen: the run asks whether it is still shown, and it
    // shows the run's notices as warnings through its `notice(text,
    // warning)` signal.
    template<typename Screen>
    void showOn(const QPointer<Screen> &screen)
    {
        shown = [screen] { return !screen.isNull(); };
        notice = [screen](const QString &text) {
            if (screen)
                Q_EMIT screen->notice(text, true);
        };
    }
};

class EntityCreation
{
public:
    static inline const QString noAccountText = QStringLiteral("Choisissez d’abord votre compte Money ou Enterprise.");
    static inline const QString otherAccountText =
        QStringLiteral("Revenez au compte source de la création en attente avant de la vérifier.");
    static inline const QString notConfirmedText = QStringLiteral("Création non confirmée.");
    static inline const QString unconfirmedText = QStringLiteral(
        "Réponse non confirmée. Reprenez la même demande pour vérifier son résultat ; une nouvelle clé ne sera pas "
        "créée.");
    static inline const QString preparationText =
        QStringLiteral("La création ne peut pas être préparée. Aucun paiement n’a été envoyé.");
    static inline const QString pinText = QStringLiteral("Saisissez votre PIN à 4 chiffres.");

    static QCoro::Task<std::optional<OrderedJson>> run(EntityCreationParts parts, OrderedJson form, bool merchant);

    // "zorvane_entity_creation_v1:<user>:<organization|merchant>".
    static QString storageKey(const QString &userId, bool merchant);
    // "entity-" and 32 lowercase hexadecimal digits, as the door draws it
    // for a creation (or "entity-<microseconds>-<0..2^30-1>", as records
    // kept by earlier versions name it).
    static bool isKey(const QString &text);
    // The creation of `body` as the door keys it: its path and the key's form.
    static WriteRequest creation(bool merchant, OrderedJson body);
    // The fee line of the review: free when the fee holds no digit 1 to 9.
    static QString feeLine(const OrderedJson &quote);
    // Whether a run for this storage key is under way on a shown screen.
    static bool isRunning(const QString &storageKey);
};
