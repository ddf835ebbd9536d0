#pragma once

// The residence of one user for votes, as a root reads it and proposes to
// verify (or to withdraw the verification of) it; a second root decides.
// Every step stops once the opener says it is no longer current or the
// HTTP session moved; the dialog closes true only when the service says the
// proposal waits for the second root.

#include "client/json/ordered_json.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>

class HttpClient;
class WriteOutcome;

class RootVoteResidenceState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Ouvert par le dossier")
    Q_PROPERTY(bool loading READ isLoading NOTIFY changed)
    Q_PROPERTY(bool sending READ isSending NOTIFY changed)
    Q_PROPERTY(bool loaded READ isLoaded NOTIFY changed)
    Q_PROPERTY(QString placeText READ placeText NOTIFY changed)
    Q_PROPERTY(bool verified READ isVerified NOTIFY changed)
    Q_PROPERTY(bool pendingApproval READ pendingApproval NOTIFY changed)
    Q_PROPERTY(QString statusText READ statusText NOTIFY changed)
    Q_PROPERTY(bool canVerify READ canVerify NOTIFY changed)
    Q_PROPERTY(bool canWithdraw READ canWithdraw NOTIFY changed)
    Q_PROPERTY(bool sessionCurrent READ isSessionCurrent NOTIFY changed)
    Q_PROPERTY(QString reasonError READ reasonError NOTIFY changed)
    Q_PROPERTY(QString error READ errorText NOTIFY changed)

public:
    using StillCurrent = std::function<bool()>;
    static inline const QString uncertainText =
        QStringLiteral("Actualisez le dossier et consultez Double validation pour vérifier la demande.");

    RootVoteResidenceState(HttpClient *client, QString userId, QString expectedActorId, StillCurrent stillCurrent,
                           QObject *parent = nullptr);
    ~RootVoteResidenceState() override;

    bool isLoading() const { return loading_; }
    bool isSending() const { return sending_; }
    bool isLoaded() const { return residence_.isObject() && isSessionCurrent(); }
    QString placeText() const;
    bool isVerified() const;
    bool pendingApproval() const;
    // "Domicile vérifié pour les scrutins" or "Domicile à vérifier".
    QString statusText() const;
    // A saved place, not verified, with the fingerprint of its review.
    bool canVerify() const;
    // An earlier verification exists.
    bool canWithdraw() const;
    // The opener still shows this user under the same sign-in.
    bool isSessionCurrent() const;
    QString reasonError() const { return reasonError_; }
    QString errorText() const { return error_; }

    Q_INVOKABLE void reload();
    // Proposes `verify` with the reason; a blank reason sends nothing.
    Q_INVOKABLE void propose(bool verify, const QString &reason);
    QCoro::Task<void> proposeTask(bool verify, QString reason) { return doPropose(verify, std::move(reason)); }
    QCoro::Task<void> reloadTask() { return doReload(); }
    Q_INVOKABLE void cancel();

    // Closed true only for a proposal the service holds for a second Root,
    // with its approval's id.
    static bool isHeldProposal(const WriteOutcome &outcome);
    // What a proposal on a user's residence is held on while its outcome is
    // not confirmed.
    static QString itemOf(const QString &userId);
    // The body of a proposal: a withdrawal carries only user_id, verified
    // and reason; a verification also the place as it was loaded.
    static OrderedJson proposalBody(const QString &userId, bool verify, const QString &reason, const OrderedJson &residence);

Q_SIGNALS:
    void changed();
    void finished(bool proposed);

private:
    bool current() const;
    QCoro::Task<void> doReload();
    QCoro::Task<void> doPropose(bool verify, QString reason);

    QPointer<HttpClient> client_;
    QString userId_;
    QString actorId_;
    StillCurrent stillCurrent_;
    qint64 epoch_ = -1;
    bool loading_ = false;
    bool sending_ = false;
    bool closed_ = false;
    OrderedJson residence_;
    QString error_;
    QString reasonError_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
