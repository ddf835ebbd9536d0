#pragma once

// The client of the service's weekend passes: the catalogue, the user's
// purchases and offers, the partner search, pass creation, the partners'
// acceptance, cancellation, an entitlement's QR and the quotes of the three
// money operations. No state: every operation takes the acting user first
// and is sent with the actor check. Answers are the service's data objects
// (a quote is read whole); every failure is a WalletException in the pass
// wording, or the client's own refusal unchanged. The money operations
// themselves are financial intents, never requests of this service.

#include "client/json/ordered_json.h"

#include <QCoroTask>
#include <QList>

class HttpClient;

class WeekendPassService
{
public:
    static inline const QString unreadableText = QStringLiteral("Réponse du pass incomplète.");
    static inline const QString incompleteText = QStringLiteral("Informations du pass incomplètes.");
    static inline const QString unavailableText = QStringLiteral("Le pass est indisponible.");
    static inline const QString interruptedText =
        QStringLiteral("Connexion interrompue. Actualisez la liste pour vérifier le résultat.");

    explicit WeekendPassService(HttpClient &client);

    QCoro::Task<OrderedJson> catalogue(QString actorId, int offset);
    QCoro::Task<OrderedJson> mine(QString actorId, int offset);
    // The trimmed search text; the caller asks only from two characters.
    QCoro::Task<OrderedJson> partners(QString actorId, QString search);
    QCoro::Task<OrderedJson> create(QString actorId, OrderedJson body);
    QCoro::Task<OrderedJson> accept(QString actorId, QString passId, OrderedJson body);
    QCoro::Task<OrderedJson> cancel(QString actorId, QString passId, OrderedJson body);
    QCoro::Task<OrderedJson> code(QString actorId, QString entitlementId);
    // `action`: "purchase", "redeem" or "refund".
    QCoro::Task<OrderedJson> quote(QString actorId, QString action, OrderedJson body);

    static QString passPath(const QString &passId);

private:
    QCoro::Task<OrderedJson> get(QString actorId, QString path, OrderedJson query);
    QCoro::Task<OrderedJson> post(QString actorId, QString path, OrderedJson body, bool flat = false);

    HttpClient &client_;
};

namespace WeekendPassRules {

// The objects of a list value; anything else reads as no rows.
QList<OrderedJson> rows(const OrderedJson &value);
// True only for the JSON `true`.
bool flag(const OrderedJson &row, QStringView key);
// "ZORVANE:WEEKENDPASS:V1:" and 64 lower-case hexadecimal digits, exactly.
bool isEntitlementQr(const QString &text);
// "dd/MM/yyyy HH:mm" of `starts_at`, " au ", that of `ends_at`, " · Kinshasa".
QString period(const OrderedJson &row);
// The row's amount in the French money form with its currency.
QString money(const OrderedJson &amount, const OrderedJson &currency);
// The UTC instant at which the Kinshasa day (the next one with `next`)
// begins, as "2026-04-30T23:00:00.000Z".
QString midnight(const QDate &day, bool next = false);
// The store key of an action's idempotency key: "action:" and the JSON of
// its arguments.
QString keyName(const QString &action, const OrderedJson &arguments);

} // namespace WeekendPassRules
