#pragma once

// The root votes administration in its least form: the holder's root list
// of votes (through /v1/root or /v1/admin), one row per vote with its
// status and pricing, from which a root opens the vote's accounting or the
// editor of its prize tiers.

#include "vote_prize_fields_state.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

class AuthProvider;
class VoteProvider;

class RootVotesScreenState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool adminApi READ adminApi WRITE setAdminApi NOTIFY changed)
    Q_PROPERTY(QVariantList rows READ rows NOTIFY changed)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY changed)
    Q_PROPERTY(QString errorText READ errorText NOTIFY changed)
    Q_PROPERTY(bool showEmpty READ showEmpty NOTIFY changed)
    Q_PROPERTY(bool isSaving READ isSaving NOTIFY changed)

public:
    explicit RootVotesScreenState(QObject *parent = nullptr);
    RootVotesScreenState(VoteProvider *holder, AuthProvider *auth, QObject *parent = nullptr);
    ~RootVotesScreenState() override;

    bool adminApi() const { return adminApi_; }
    void setAdminApi(bool adminApi);
    QVariantList rows() const;
    bool isLoading() const;
    QString errorText() const;
    bool showEmpty() const;
    bool isSaving() const;

    // One row of a root vote map.
    static QVariantMap row(const QVariantMap &vote);

    Q_INVOKABLE void reload();
    // The held root vote map (for the prize editor).
    Q_INVOKABLE QVariantMap vote(const QString &voteId) const;
    QCoro::Task<void> load();
    // Sends the tiers of `fields` for `voteId` once they validate (nothing
    // is sent otherwise); prizesSaved() when the service took them.
    Q_INVOKABLE void savePrizes(const QString &voteId, VotePrizeFieldsState *fields);
    QCoro::Task<bool> sendPrizes(QString voteId, VotePrizeFieldsState *fields);

Q_SIGNALS:
    void changed();
    void prizesSaved();

private:
    QPointer<VoteProvider> holder_;
    QPointer<AuthProvider> auth_;
    bool adminApi_ = false;
    bool loaded_ = false;
    bool started_ = false;
    qint64 loadGeneration_ = -1;
};
