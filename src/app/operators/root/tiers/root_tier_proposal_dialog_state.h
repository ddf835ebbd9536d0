#pragma once

// The dialog in which a root proposes another tier for one account: it
// reads the account again, shows who holds and owns it, offers the tiers he
// may assign (never one below the present tier of a person's money
// account, whose holder must ask for a downgrade himself) and records the
// proposal, which waits for another root. It closes without a result as
// soon as its viewer changes.

#include "client/json/ordered_json.h"

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <memory>

class RootAccountTiersService;

class RootTierProposalDialogState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariantMap account READ account WRITE setAccount NOTIFY changed)
    Q_PROPERTY(QVariantList tiers READ tiers WRITE setTiers NOTIFY changed)
    Q_PROPERTY(QString viewerScope READ viewerScope WRITE setViewerScope NOTIFY changed)
    Q_PROPERTY(QString actorId READ actorId WRITE setActorId NOTIFY changed)
    Q_PROPERTY(bool pendingHint READ pendingHint WRITE setPendingHint NOTIFY changed)
    Q_PROPERTY(QString accountId READ accountId NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QStringList identityLines READ identityLines NOTIFY changed)
    Q_PROPERTY(QString currentTierLine READ currentTierLine NOTIFY changed)
    Q_PROPERTY(QString currentLimit READ currentLimit NOTIFY changed)
    Q_PROPERTY(bool assignable READ assignable NOTIFY changed)
    Q_PROPERTY(bool pending READ pending NOTIFY changed)
    Q_PROPERTY(bool canPropose READ canPropose NOTIFY changed)
    // One map per offered tier: code, name.
    Q_PROPERTY(QVariantList options READ options NOTIFY changed)
    Q_PROPERTY(QString targetTier READ targetTier WRITE setTargetTier NOTIFY changed)
    // The place of the chosen tier among the offers; -1 before a choice.
    Q_PROPERTY(int targetIndex READ targetIndex NOTIFY changed)
    Q_PROPERTY(QString targetLimit READ targetLimit NOTIFY changed)
    Q_PROPERTY(QString reason READ reason WRITE setReason NOTIFY changed)
    Q_PROPERTY(QString tierError READ tierError NOTIFY changed)
    Q_PROPERTY(QString reasonError READ reasonError NOTIFY changed)
    Q_PROPERTY(QString loadError READ loadError NOTIFY changed)
    Q_PROPERTY(QString submitError READ submitError NOTIFY changed)
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(bool submitting READ submitting NOTIFY changed)
    Q_PROPERTY(bool current READ current NOTIFY changed)

public:
    explicit RootTierProposalDialogState(QObject *parent = nullptr);
    ~RootTierProposalDialogState() override;

    QVariantMap account() const;
    void setAccount(const QVariantMap &account);
    QVariantList tiers() const;
    void setTiers(const QVariantList &tiers);
    QString viewerScope() const { return viewerScope_; }
    void setViewerScope(const QString &scope);
    QString actorId() const { return actorId_; }
    void setActorId(const QString &actorId);
    bool pendingHint() const { return pendingHint_; }
    void setPendingHint(bool hint);

    QString accountId() const;
    QString title() const;
    QStringList identityLines() const;
    QString currentTierLine() const;
    QString currentLimit() const;
    bool assignable() const;
    bool pending() const;
    bool canPropose() const;
    QVariantList options() const;
    QString targetTier() const { return target_; }
    int targetIndex() const;
    void setTargetTier(const QString &code);
    QString targetLimit() const;
    QString reason() const { return reason_; }
    void setReason(const QString &reason);
    QString tierError() const { return tierError_; }
    QString reasonError() const { return reasonError_; }
    QString loadError() const { return loadError_; }
    QString submitError() const { return submitError_; }
    bool loading() const { return loading_; }
    bool submitting() const { return submitting_; }
    bool current() const;
    // Whether the holder must ask for that tier himself (a downgrade of a
    // person's money account).
    bool holderMustAsk(const QString &code) const;

    // Reads the account again (once shown, and from "Réessayer").
    Q_INVOKABLE void reload();
    Q_INVOKABLE void submit();
    Q_INVOKABLE void dismiss();
    QCoro::Task<void> load();
    QCoro::Task<void> send();

Q_SIGNALS:
    void changed();
    // The proposal the service recorded or found unnecessary:
    // {approvalId} or {unchanged: true}.
    void proposed(const QVariantMap &proposal);
    void closeRequested();

private:
    void viewerChanged();
    const OrderedJson *catalogTier(const QString &code) const;

    std::unique_ptr<RootAccountTiersService> service_;
    OrderedJson row_;
    OrderedJson account_;
    QList<OrderedJson> tiers_;
    QString viewerScope_;
    QString actorId_;
    bool pendingHint_ = false;
    QString target_;
    QString reason_;
    QString tierError_;
    QString reasonError_;
    QString loadError_;
    QString submitError_;
    bool loading_ = true;
    bool submitting_ = false;
    bool closed_ = false;
};
