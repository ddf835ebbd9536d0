#pragma once

// The sheet of one ticketed event or transport offer, reached by its id or
// through its invitation token (signed out: the public preview): the
// event, the caller's orders and their tickets, and for the owner the gate
// mandates and the payouts, each list paged by the service's `has_more`.
// Built on the group-finance guard: a change of session clears the sheet
// and reloads; a newer load or a closed screen drops older answers.

#include "client/json/ordered_json.h"
#include "groupfinance/group_finance_guard.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

class AuthProvider;
class HttpClient;
class TicketingService;

class TicketEventScreenState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(GroupFinanceGuard *guard READ guard CONSTANT)
    Q_PROPERTY(QString eventId READ eventId WRITE setEventId NOTIFY changed)
    Q_PROPERTY(QString token READ token WRITE setToken NOTIFY changed)
    Q_PROPERTY(bool transport READ transport WRITE setTransport NOTIFY changed)
    Q_PROPERTY(bool hasEvent READ hasEvent NOTIFY changed)
    // What the sheet shows of the event: the card's lines and the sheet's.
    Q_PROPERTY(QVariantMap view READ view NOTIFY changed)
    Q_PROPERTY(QVariantList categories READ categories NOTIFY changed)
    Q_PROPERTY(QVariantList orders READ orders NOTIFY changed)
    Q_PROPERTY(QVariantList staff READ staff NOTIFY changed)
    Q_PROPERTY(QVariantList payouts READ payouts NOTIFY changed)
    Q_PROPERTY(bool ordersHaveMore READ ordersHaveMore NOTIFY changed)
    Q_PROPERTY(bool staffHasMore READ staffHasMore NOTIFY changed)
    Q_PROPERTY(bool payoutsHaveMore READ payoutsHaveMore NOTIFY changed)
    Q_PROPERTY(bool loadingMoreOrders READ loadingMoreOrders NOTIFY changed)
    Q_PROPERTY(bool loadingMoreStaff READ loadingMoreStaff NOTIFY changed)
    Q_PROPERTY(bool loadingMorePayouts READ loadingMorePayouts NOTIFY changed)
    Q_PROPERTY(QString shareToken READ shareToken NOTIFY changed)

public:
    static inline const QString wrongServiceText = QStringLiteral("L’offre ne correspond pas au service ouvert.");
    static inline const QString mismatchText =
        QStringLiteral("Le lien et l’événement confirmé ne correspondent pas.");
    static inline const QString unverifiableShareText =
        QStringLiteral("Le lien de partage ne peut pas être vérifié.");

    explicit TicketEventScreenState(QObject *parent = nullptr);
    TicketEventScreenState(AuthProvider *auth, HttpClient *client, QObject *parent = nullptr);
    ~TicketEventScreenState() override;

    GroupFinanceGuard *guard() const { return guard_; }
    QString eventId() const { return eventId_; }
    void setEventId(const QString &id);
    QString token() const { return token_; }
    void setToken(const QString &token);
    bool transport() const { return transport_; }
    void setTransport(bool transport);
    bool hasEvent() const { return event_.has_value(); }
    const std::optional<OrderedJson> &event() const { return event_; }
    QVariantMap view() const;
    QVariantList categories() const;
    QVariantList orders() const;
    QVariantList staff() const;
    QVariantList payouts() const;
    bool ordersHaveMore() const { return ordersHaveMore_; }
    bool staffHasMore() const { return staffHasMore_; }
    bool payoutsHaveMore() const { return payoutsHaveMore_; }
    bool loadingMoreOrders() const { return loadingMoreOrders_; }
    bool loadingMoreStaff() const { return loadingMoreStaff_; }
    bool loadingMorePayouts() const { return loadingMorePayouts_; }
    // The token of the event's public page, empty when it cannot be read.
    QString shareToken() const;
    const QList<OrderedJson> &orderItems() const { return orders_; }

    Q_INVOKABLE void load();
    Q_INVOKABLE void moreOrders();
    Q_INVOKABLE void moreStaff();
    Q_INVOKABLE void morePayouts();
    // The token to share, or empty after the notice.
    Q_INVOKABLE QString share();

Q_SIGNALS:
    void changed();

private:
    enum class List { Orders, Staff, Payouts };

    void clearPrivate();
    void routeChanged();
    QString currentEventId() const;
    QCoro::Task<> doLoad(qint64 generation, QString actor);
    void more(List list);
    QCoro::Task<> doMore(qint64 generation, QString actor, QString eventId, List list, int offset);
    QCoro::Task<OrderedJson> page(List list, QString actor, QString eventId, int offset) const;

    GroupFinanceGuard *guard_ = nullptr;
    std::unique_ptr<TicketingService> service_;
    QString eventId_;
    QString token_;
    bool transport_ = false;
    bool started_ = false;
    std::optional<OrderedJson> event_;
    QList<OrderedJson> orders_;
    QList<OrderedJson> staff_;
    QList<OrderedJson> payouts_;
    bool ordersHaveMore_ = false;
    bool staffHasMore_ = false;
    bool payoutsHaveMore_ = false;
    bool loadingMoreOrders_ = false;
    bool loadingMoreStaff_ = false;
    bool loadingMorePayouts_ = false;
};
