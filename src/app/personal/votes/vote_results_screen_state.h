#pragma once

// The live results of one vote: its header, the progress rail (points
// objective, elapsed time or live), the mobilisation message, the leader
// and the ranking of the approved candidates with their share of the
// leader's points. Read through the public endpoint and reloaded silently
// every 3 seconds until the results are final.

#include <QCoroTask>
#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <chrono>
#include <functional>

class AuthProvider;
class VotePageRefresh;
class VoteProvider;

class VoteResultsScreenState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString voteId READ voteId WRITE setVoteId NOTIFY changed)
    Q_PROPERTY(bool pageCurrent READ pageCurrent WRITE setPageCurrent NOTIFY changed)
    Q_PROPERTY(bool hasVote READ hasVote NOTIFY changed)
    Q_PROPERTY(QString errorText READ errorText NOTIFY changed)
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(bool refreshRunning READ refreshRunning NOTIFY changed)
    Q_PROPERTY(QVariantMap header READ header NOTIFY changed)
    Q_PROPERTY(QVariantMap metric READ metric NOTIFY changed)
    Q_PROPERTY(bool live READ live NOTIFY changed)
    Q_PROPERTY(QString mobilization READ mobilization NOTIFY changed)
    Q_PROPERTY(QVariantList rows READ rows NOTIFY changed)

public:
    explicit VoteResultsScreenState(QObject *parent = nullptr);
    VoteResultsScreenState(VoteProvider *votes, AuthProvider *auth, QString baseUrl,
                           std::chrono::milliseconds refreshEvery, std::function<QDateTime()> now,
                           QObject *parent = nullptr);
    ~VoteResultsScreenState() override;

    QString voteId() const { return voteId_; }
    void setVoteId(const QString &id);
    bool pageCurrent() const;
    void setPageCurrent(bool current);
    bool hasVote() const;
    QString errorText() const;
    bool loading() const { return loading_; }
    bool refreshRunning() const;
    QVariantMap header() const;
    // kind ("points", "time", "live"), fraction, percent, label, subtitle.
    QVariantMap metric() const;
    bool live() const;
    QString mobilization() const;
    QVariantList rows() const;

    static QString durationLabel(qint64 seconds);

    Q_INVOKABLE void start();
    Q_INVOKABLE void reload();
    QCoro::Task<void> load(bool silent);

Q_SIGNALS:
    void changed();

private:
    std::optional<QVariantMap> vote() const;
    QList<QVariantMap> visible() const;

    QPointer<VoteProvider> votes_;
    QPointer<AuthProvider> auth_;
    QString baseUrl_;
    std::function<QDateTime()> now_;
    VotePageRefresh *refresh_ = nullptr;
    QString voteId_;
    bool loading_ = false;
};
