#pragma once

// The page of one collection pot, opened by its id (from the list) or by an
// invitation token (signed in through the invitation, signed out through
// the public preview, which is shown only when its share link carries that
// very token). It reads the pot and the first payouts page, and pages the
// user's own contributions and the payouts without repeats. Built on the
// group-finance guard: a change of session empties the page and reloads.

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
class CagnotteService;
class HttpClient;

class CagnotteDetailScreenState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(GroupFinanceGuard *guard READ guard CONSTANT)
    Q_PROPERTY(QString campaignId READ campaignId WRITE setCampaignId NOTIFY changed)
    Q_PROPERTY(QString token READ token WRITE setToken NOTIFY changed)
    Q_PROPERTY(bool hasCampaign READ hasCampaign NOTIFY changed)
    Q_PROPERTY(QVariantMap view READ view NOTIFY changed)
    Q_PROPERTY(QVariantList contributions READ contributions NOTIFY changed)
    Q_PROPERTY(QVariantList payouts READ payoutCards NOTIFY changed)
    Q_PROPERTY(bool payoutsHaveMore READ payoutsHaveMore NOTIFY changed)
    Q_PROPERTY(bool loadingPayouts READ loadingPayouts NOTIFY changed)
    Q_PROPERTY(bool loadingContributions READ loadingContributions NOTIFY changed)
    Q_PROPERTY(bool canAct READ canAct NOTIFY changed)
    // The guard's generation, for the actions that wait on a dialog.
    Q_PROPERTY(qint64 generation READ generation NOTIFY changed)

public:
    static inline const QString signInText = QStringLiteral("Connectez-vous pour consulter vos participations.");
    static inline const QString mismatchText =
        QStringLiteral("Le lien et la cagnotte confirmée ne correspondent pas.");

    explicit CagnotteDetailScreenState(QObject *parent = nullptr);
    CagnotteDetailScreenState(AuthProvider *auth, HttpClient *client, QObject *parent = nullptr);
    ~CagnotteDetailScreenState() override;

    GroupFinanceGuard *guard() const { return guard_; }
    QString campaignId() const { return campaignId_; }
    void setCampaignId(const QString &id);
    QString token() const { return token_; }
    void setToken(const QString &token);

    bool hasCampaign() const { return campaign_.has_value(); }
    const std::optional<OrderedJson> &campaign() const { return campaign_; }
    const QList<OrderedJson> &payoutRecords() const { return payouts_; }
    // What the page shows of the pot, its texts ready (empty without a pot).
    QVariantMap view() const;
    QVariantList contributions() const;
    QVariantList payoutCards() const;
    bool payoutsHaveMore() const { return payoutsHaveMore_; }
    bool loadingPayouts() const { return loadingPayouts_; }
    bool loadingContributions() const { return loadingContributions_; }
    // An actor, nothing loading, nothing busy.
    bool canAct() const;
    qint64 generation() const { return guard_->generation(); }

    static inline const QString notConfirmedText = QStringLiteral("Le serveur n’a pas confirmé la modification.");

    static inline const QString shareUnverifiedText = QStringLiteral("Le lien de partage ne peut pas être vérifié.");

    // The invitation token the share dialog shows, or empty after the
    // notice when the pot's share link carries none.
    Q_INVOKABLE QString shareToken();

    Q_INVOKABLE void load();
    // Publishes the pot in the public directory or withdraws it, for the
    // organiser `actor` under `generation` (as the page was when the
    // organiser asked; a publication is asked after its confirmation).
    Q_INVOKABLE void setDirectoryListing(bool listed, qint64 generation, const QString &actor);
    Q_INVOKABLE void moreContributions();
    Q_INVOKABLE void morePayouts();

Q_SIGNALS:
    void changed();

private:
    void clearPrivate();
    QCoro::Task<> doLoad(qint64 generation, std::optional<QString> actor);
    QCoro::Task<> doMoreContributions(qint64 generation, QString actor, QString id, QList<OrderedJson> shown);
    QCoro::Task<> doSetDirectoryListing(qint64 generation, QString actor, QString id, bool listed);
    QCoro::Task<> doMorePayouts(qint64 generation, QString actor, QString id, int offset);

    GroupFinanceGuard *guard_ = nullptr;
    std::unique_ptr<CagnotteService> service_;
    QString campaignId_;
    QString token_;
    std::optional<OrderedJson> campaign_;
    QList<OrderedJson> payouts_;
    bool payoutsHaveMore_ = false;
    bool loadingPayouts_ = false;
    bool loadingContributions_ = false;
};
