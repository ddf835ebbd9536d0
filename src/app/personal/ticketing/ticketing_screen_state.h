#pragma once

// The ticketing home, for events or for transport offers: three tabs read
// together and applied together (the offers, the user's own tickets, his
// own events or his operator space), paged by 100, with the ways in (open
// a pasted link, create an event or publish an offer). Built on the
// group-finance guard: a change of session empties the personal tabs and
// reloads; a newer load, another user or a closed screen drops older
// answers.

#include "client/json/ordered_json.h"
#include "foundation/groupfinance/group_finance_guard.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <array>
#include <memory>

class AuthProvider;
class HttpClient;
class TicketingService;

class TicketingScreenState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(GroupFinanceGuard *guard READ guard CONSTANT)
    Q_PROPERTY(bool transport READ transport WRITE setTransport NOTIFY changed)
    Q_PROPERTY(QVariantList offers READ offers NOTIFY changed)
    Q_PROPERTY(QVariantList tickets READ tickets NOTIFY changed)
    Q_PROPERTY(QVariantList own READ own NOTIFY changed)
    Q_PROPERTY(QVariantList hasMore READ hasMore NOTIFY changed)
    Q_PROPERTY(bool loadingMore READ loadingMore NOTIFY changed)
    Q_PROPERTY(bool canPublish READ canPublish NOTIFY changed)
    Q_PROPERTY(qint64 generation READ generation NOTIFY changed)

public:
    static inline const QString unknownLinkText = QStringLiteral("Ce lien ne correspond pas à un événement Zorvane.");
    static inline const QString unreadableEventText =
        QStringLiteral("Le lien de cet événement ne peut pas être vérifié.");

    explicit TicketingScreenState(QObject *parent = nullptr);
    TicketingScreenState(AuthProvider *auth, HttpClient *client, QObject *parent = nullptr);
    ~TicketingScreenState() override;

    GroupFinanceGuard *guard() const { return guard_; }
    bool transport() const { return transport_; }
    // Chosen by the route before the first load.
    void setTransport(bool transport);
    QVariantList offers() const { return cards(0); }
    QVariantList tickets() const { return cards(1); }
    QVariantList own() const { return cards(2); }
    QVariantList hasMore() const;
    bool loadingMore() const { return loadingMore_; }
    bool canPublish() const { return canPublish_; }
    qint64 generation() const { return guard_->generation(); }
    // The records a tab holds (tests).
    const QList<OrderedJson> &items(int tab) const { return lists_.at(tab); }

    Q_INVOKABLE void load();
    Q_INVOKABLE void loadMore(int tab);
    // The route a tap on an item opens, or empty after the notice.
    Q_INVOKABLE QString routeOf(int tab, int index);
    // The route a pasted link opens, or empty after the notice.
    Q_INVOKABLE QString routeOfLink(const QString &text);
    // The page of a created event or offer.
    Q_INVOKABLE QString routeOfCreated(const QVariantMap &created) const;
    // The clipboard's plain text, for "Coller".
    Q_INVOKABLE QString clipboardText() const;
    // A page opened from this one was left: the three tabs restart.
    Q_INVOKABLE void returned();

Q_SIGNALS:
    void changed();

private:
    struct Page {
        QList<OrderedJson> items;
        std::optional<bool> canPublish;
    };

    QVariantList cards(int tab) const;
    void clearPrivate();
    QString identity(int tab, const OrderedJson &item) const;
    QCoro::Task<Page> fetch(int tab, QString actor, int offset) const;
    QCoro::Task<> doLoad(qint64 generation, QString actor);
    QCoro::Task<> doLoadMore(qint64 generation, QString actor, int tab, int offset);

    GroupFinanceGuard *guard_ = nullptr;
    std::unique_ptr<TicketingService> service_;
    bool transport_ = false;
    std::array<QList<OrderedJson>, 3> lists_;
    std::array<bool, 3> hasMore_{false, false, false};
    bool loadingMore_ = false;
    bool canPublish_ = false;
};
