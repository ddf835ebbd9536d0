#pragma once

// The wallet service's ticketed events and transport offers, under
// /v1/ticket-events, /v1/public/ticket-events, /v1/tickets/mine and
// /v1/transport. Records stay the service's maps. Every request but the
// two public reads carries the acting user as its expected actor, so the
// HTTP client never sends or delivers it under another session; the public
// list and the public preview go through a transport of their own, without
// the session's headers and without redirects. Every failure is a
// WalletException with a French message and, where an answer came, its
// HTTP status. Money confirmations are financial intents, not calls of
// this service.

#include "client/json/ordered_json.h"

#include <QCoroTask>
#include <QList>
#include <QString>

#include <memory>

class AuthProvider;
class HttpClient;
class PublicReader;
struct HttpResponse;

// The application's authentication holder and HTTP client, for the
// ticketing pages created from QML (null outside a running application).
namespace TicketingApp {
AuthProvider *auth();
HttpClient *client();
} // namespace TicketingApp

class TicketingService
{
public:
    static inline const QString incompleteAnswerText = QStringLiteral("La réponse du serveur est incomplète.");
    static inline const QString notConfirmedText = QStringLiteral("Cette action n’a pas été confirmée.");
    static inline const QString interruptedText =
        QStringLiteral("Connexion interrompue. Vérifiez le résultat avant de recommencer.");
    static inline const QString incompleteRecordText =
        QStringLiteral("Les informations de billetterie sont incomplètes.");
    static inline const QString incompleteListText = QStringLiteral("La liste de billetterie est incomplète.");
    static constexpr int pageSize = 100;

    explicit TicketingService(HttpClient &client);
    ~TicketingService();
    TicketingService(const TicketingService &) = delete;
    TicketingService &operator=(const TicketingService &) = delete;

    // Public: works signed out.
    QCoro::Task<QList<OrderedJson>> events(int offset) const;
    QCoro::Task<OrderedJson> preview(QString token) const;

    QCoro::Task<QList<OrderedJson>> tickets(QString actorId, int offset) const;
    QCoro::Task<QList<OrderedJson>> mine(QString actorId, int offset = 0) const;
    QCoro::Task<QList<OrderedJson>> transportOffers(QString actorId, int offset) const;
    QCoro::Task<QList<OrderedJson>> transportTickets(QString actorId, int offset) const;
    // The operator space: `events` and `can_publish`.
    QCoro::Task<OrderedJson> transportMine(QString actorId, int offset) const;
    QCoro::Task<OrderedJson> detail(QString actorId, QString eventId) const;
    QCoro::Task<OrderedJson> transportDetail(QString actorId, QString eventId) const;
    QCoro::Task<OrderedJson> invite(QString actorId, QString token) const;
    // Pages: the list under `orders`, `staff` or `payouts`, and `has_more`.
    QCoro::Task<OrderedJson> orders(QString actorId, QString eventId, int offset) const;
    QCoro::Task<OrderedJson> transportOrders(QString actorId, QString eventId, int offset) const;
    QCoro::Task<OrderedJson> staff(QString actorId, QString eventId, int offset = 0) const;
    QCoro::Task<OrderedJson> payouts(QString actorId, QString eventId, int offset = 0) const;
    QCoro::Task<void> addStaff(QString actorId, QString eventId, QString account, QString pin) const;
    QCoro::Task<void> revokeStaff(QString actorId, QString eventId, QString mandateId, QString pin) const;
    QCoro::Task<void> reauthorize(QString actorId, QString eventId, QString orderId, QString pin) const;
    QCoro::Task<OrderedJson> purchaseQuote(QString actorId, QString eventId, OrderedJson body) const;
    QCoro::Task<OrderedJson> payoutQuote(QString actorId, QString eventId) const;
    QCoro::Task<OrderedJson> checkinPreview(QString actorId, QString eventId, QString ticketToken) const;
    QCoro::Task<OrderedJson> boardingCode(QString actorId, QString eventId, QString ticketId) const;
    // A copy of the form's body with `idempotency_key` added last.
    QCoro::Task<OrderedJson> create(QString actorId, OrderedJson body, QString key) const;
    QCoro::Task<OrderedJson> createTransport(QString actorId, OrderedJson body, QString key) const;

    // The list under `key` of a payload: an array, whose objects are kept
    // in their order and anything else dropped; a missing key or another
    // value fails.
    static QList<OrderedJson> listOf(const OrderedJson &data, QStringView key);

private:
    QCoro::Task<OrderedJson> get(QString path, QString actorId, int offset) const;
    QCoro::Task<OrderedJson> publicGet(QString path, int offset) const;
    QCoro::Task<OrderedJson> post(QString path, OrderedJson body, QString actorId) const;

    HttpClient &client_;
    mutable std::unique_ptr<PublicReader> publicTransport_;
};
