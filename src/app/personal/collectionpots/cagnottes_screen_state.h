#pragma once

// The collection-pot list: the pots the user created and those he took part
// in, paged by 100, with the ways in (open a shared link). Built on the
// group-finance guard: a change of session empties both tabs and reloads.

#include "client/json/ordered_json.h"
#include "foundation/groupfinance/group_finance_guard.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <memory>

class AuthProvider;
class CagnotteService;
class HttpClient;

class CagnottesScreenState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(GroupFinanceGuard *guard READ guard CONSTANT)
    Q_PROPERTY(QVariantList campaigns READ campaigns NOTIFY changed)
    Q_PROPERTY(QVariantList participations READ participations NOTIFY changed)
    Q_PROPERTY(bool hasMoreCampaigns READ hasMoreCampaigns NOTIFY changed)
    Q_PROPERTY(bool hasMoreParticipations READ hasMoreParticipations NOTIFY changed)
    Q_PROPERTY(bool loadingMore READ loadingMore NOTIFY changed)
    Q_PROPERTY(bool canCreate READ canCreate NOTIFY changed)
    // The guard's generation, for the actions that wait on a dialog.
    Q_PROPERTY(qint64 generation READ generation NOTIFY changed)
    // The event templates of "Collecter pour un événement", in order.
    Q_PROPERTY(QVariantList eventTemplates READ eventTemplates CONSTANT)

public:
    static inline const QString unknownLinkText = QStringLiteral("Ce lien ne correspond pas à une cagnotte Zorvane.");
    static inline const QString unknownQrText = QStringLiteral("Ce QR ne correspond pas à une cagnotte.");

    explicit CagnottesScreenState(QObject *parent = nullptr);
    CagnottesScreenState(AuthProvider *auth, HttpClient *client, QObject *parent = nullptr);
    ~CagnottesScreenState() override;

    GroupFinanceGuard *guard() const { return guard_; }
    QVariantList campaigns() const { return cards(campaigns_); }
    QVariantList participations() const { return cards(participations_); }
    bool hasMoreCampaigns() const { return hasMoreCampaigns_; }
    bool hasMoreParticipations() const { return hasMoreParticipations_; }
    bool loadingMore() const { return loadingMore_; }
    bool canCreate() const;
    qint64 generation() const { return guard_->generation(); }
    static QVariantList eventTemplates();

    // What a card shows of a pot.
    static QVariantMap cardOf(const OrderedJson &pot);

    // The account a contact handed over by the contacts page gives the
    // creation, or empty when there is none or it belongs to another
    // session.
    Q_INVOKABLE QString contactReference(const QVariant &contact) const;

    Q_INVOKABLE void load();
    Q_INVOKABLE void loadMore(bool participations);
    // The route a typed or pasted link opens, or empty after the notice.
    Q_INVOKABLE QString routeOfLink(const QString &text);
    // The invitation a scanned QR opens (the scanner's kind and value), or
    // empty after the notice.
    Q_INVOKABLE QString routeOfScan(const QString &kind, const QString &value);
    // A page opened from this one was left: both tabs restart.
    Q_INVOKABLE void returned();

Q_SIGNALS:
    void changed();

private:
    static QVariantList cards(const QList<OrderedJson> &pots);
    void clearPrivate();
    QCoro::Task<> doLoad(qint64 generation, QString actor);
    QCoro::Task<> doLoadMore(qint64 generation, QString actor, bool participations, int offset);

    GroupFinanceGuard *guard_ = nullptr;
    std::unique_ptr<CagnotteService> service_;
    QList<OrderedJson> campaigns_;
    QList<OrderedJson> participations_;
    bool hasMoreCampaigns_ = false;
    bool hasMoreParticipations_ = false;
    bool loadingMore_ = false;
};
