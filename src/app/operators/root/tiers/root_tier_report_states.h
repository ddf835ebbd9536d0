#pragma once

// The two tabs of the tier page that hold their own state and load again
// whenever the page's generation changes: the holders' own premium
// requests, each reviewed in the approval dialog, and the read-only report
// of paid tier migrations. Each applies an answer only while its viewer
// scope is the one the page captured.

#include "client/json/ordered_json.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <utility>

class RootAccountTiersService;

// What both tabs are given by the page and how they tell they are current.
class RootTierTabState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("A tab of the tier page")
    Q_PROPERTY(QString actorId READ actorId WRITE setActorId NOTIFY changed)
    Q_PROPERTY(QString viewerScope READ viewerScope WRITE setViewerScope NOTIFY changed)
    Q_PROPERTY(QVariantList tiers READ tiers WRITE setTiers NOTIFY changed)
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(bool hasMore READ hasMore NOTIFY changed)
    Q_PROPERTY(QString errorText READ errorText NOTIFY changed)

public:
    explicit RootTierTabState(QObject *parent = nullptr);
    ~RootTierTabState() override;

    QString actorId() const { return actorId_; }
    void setActorId(const QString &actorId);
    QString viewerScope() const { return viewerScope_; }
    void setViewerScope(const QString &scope);
    QVariantList tiers() const;
    void setTiers(const QVariantList &tiers);
    bool loading() const { return loading_; }
    bool hasMore() const { return hasMore_; }
    QString errorText() const { return error_; }
    bool isCurrent() const;

    // The first page, or the next one.
    Q_INVOKABLE void reload();
    Q_INVOKABLE void loadMore();
    // Marks the tab loading, reads the page, then shows it or its failure.
    QCoro::Task<void> load(bool append);

Q_SIGNALS:
    void changed();

protected:
    // The tab's own page: false when the tab no longer holds the answer
    // (gone, or another viewer); throws on a failure.
    virtual QCoro::Task<bool> readPage(bool append) = 0;

    std::unique_ptr<RootAccountTiersService> service_;
    QString actorId_;
    QString viewerScope_;
    QList<OrderedJson> tiers_;
    qint64 nextOffset_ = 0;
    bool loading_ = true;
    bool hasMore_ = false;
    QString error_;
};

class RootPremiumTierRequestsState : public RootTierTabState
{
    Q_OBJECT
    QML_ELEMENT
    // One map per request: approvalId, title, requester, account.
    Q_PROPERTY(QVariantList rows READ rows NOTIFY changed)
    Q_PROPERTY(bool reviewing READ reviewing NOTIFY changed)
    Q_PROPERTY(QString message READ message NOTIFY changed)
    Q_PROPERTY(bool empty READ empty NOTIFY changed)

public:
    explicit RootPremiumTierRequestsState(QObject *parent = nullptr);

    QVariantList rows() const;
    bool reviewing() const { return reviewing_; }
    QString message() const { return message_; }
    bool empty() const { return !loading_ && error_.isEmpty() && requests().isEmpty(); }
    // The requests of all pages in page order, one per id, with its page.
    QList<std::pair<OrderedJson, qint64>> requests() const;

    Q_INVOKABLE void review(const QString &approvalId);
    Q_INVOKABLE void reviewClosed(const QString &status);
    QCoro::Task<void> runReview(QString approvalId);
    QCoro::Task<void> finishReview(QString status);

protected:
    QCoro::Task<bool> readPage(bool append) override;

Q_SIGNALS:
    void approvalDialogRequested(const QVariantMap &approval);
    // An applied request: the page reads that account again.
    void accountRefreshRequested(const QString &accountId);

private:
    QList<std::pair<qint64, QList<OrderedJson>>> pages_;
    bool reviewing_ = false;
    QString message_;
    OrderedJson reviewed_;
};

class RootPaidTierMigrationsState : public RootTierTabState
{
    Q_OBJECT
    QML_ELEMENT
    // One map per migration: operationId, title, lines.
    Q_PROPERTY(QVariantList rows READ rows NOTIFY changed)
    Q_PROPERTY(QString countText READ countText NOTIFY changed)
    Q_PROPERTY(bool empty READ empty NOTIFY changed)

public:
    explicit RootPaidTierMigrationsState(QObject *parent = nullptr);

    QVariantList rows() const;
    QString countText() const;
    bool empty() const { return !loading_ && error_.isEmpty() && migrations_.isEmpty(); }

protected:
    QCoro::Task<bool> readPage(bool append) override;

private:
    QList<OrderedJson> migrations_;
    qint64 total_ = 0;
};
