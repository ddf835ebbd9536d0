#pragma once

// The public votes list: one card per vote with its pricing, status, place,
// points and objective, the four ways into a vote, and the silent refresh
// every 6 seconds while the page may refresh in the background.

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <chrono>

class AuthProvider;
class VotePageRefresh;
class VoteProvider;

class VotesScreenState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariantList cards READ cards NOTIFY changed)
    Q_PROPERTY(QString errorText READ errorText NOTIFY changed)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY changed)
    Q_PROPERTY(bool showLoading READ showLoading NOTIFY changed)
    Q_PROPERTY(bool showEmpty READ showEmpty NOTIFY changed)
    Q_PROPERTY(bool pageCurrent READ pageCurrent WRITE setPageCurrent NOTIFY changed)

public:
    explicit VotesScreenState(QObject *parent = nullptr);
    VotesScreenState(VoteProvider *holder, AuthProvider *auth, std::chrono::milliseconds refreshEvery,
                     QObject *parent = nullptr);
    ~VotesScreenState() override;

    // One card of a vote map (also used by tests).
    static QVariantMap card(const QVariantMap &vote);

    QVariantList cards() const;
    QString errorText() const;
    bool isLoading() const;
    bool showLoading() const;
    bool showEmpty() const;
    bool pageCurrent() const;
    void setPageCurrent(bool current);
    bool busy() const { return busy_; }

    Q_INVOKABLE void reload();
    Q_INVOKABLE QString route(const QString &action, const QString &voteId) const;

Q_SIGNALS:
    void changed();

private:
    QCoro::Task<void> load(bool silent);

    QPointer<VoteProvider> holder_;
    QPointer<AuthProvider> auth_;
    VotePageRefresh *refresh_ = nullptr;
    bool busy_ = false;
};
