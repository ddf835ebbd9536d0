#pragma once

// The founder's request to become an ordinary client: the founder reads and
// submits it, a first root endorses it for a second root's validation. The
// panel state follows the request for the founder alone (a `superadmin`
// keeping a personal account) and drops every answer of another actor.

#include <QCoroTask>
#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

#include <optional>

class AuthProvider;
class HttpClient;

namespace FounderRoleRequestService {

// GET /v1/founder/personal-role-request.
QCoro::Task<QJsonObject> status(HttpClient &client, QString founderId);
// POST /v1/founder/personal-role-request {idempotency_key, reason}, under
// the key the write door keeps for the founder's request ("founder-client-"
// and 32 lower-case hexadecimal digits, drawn once, kept until the service
// took the request), or under `key` when one is given.
QCoro::Task<QJsonObject> submit(HttpClient &client, QString founderId, QString key = QString());
// The key the founder's request goes under, drawn now when none is kept.
QCoro::Task<QString> submissionKey(HttpClient &client, QString founderId);
// The key kept for the founder's request, empty when none is.
QString keptSubmissionKey(HttpClient &client, const QString &founderId);
// The request was read again and the service holds it: its key ends.
void settleSubmission(HttpClient &client, const QString &founderId);
// PUT /v1/root/users/role, by the first root.
QCoro::Task<QJsonObject> endorse(HttpClient &client, QString rootId, QString requestId, QString founderId);

// The French label of a request status, empty for an unknown word.
QString statusLabel(const QString &status);

} // namespace FounderRoleRequestService

class FounderRoleRequestState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    // The panel shows: the founder, eligible or with something to report.
    Q_PROPERTY(bool shown READ shown NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(bool eligible READ eligible NOTIFY changed)
    Q_PROPERTY(QString statusLabel READ statusLabel NOTIFY changed)
    Q_PROPERTY(QString errorText READ errorText NOTIFY changed)
    Q_PROPERTY(bool canAsk READ canAsk NOTIFY changed)
    Q_PROPERTY(bool canRefresh READ canRefresh NOTIFY changed)

public:
    explicit FounderRoleRequestState(QObject *parent = nullptr);
    FounderRoleRequestState(AuthProvider *auth, HttpClient *client, QObject *parent = nullptr);
    ~FounderRoleRequestState() override;

    bool shown() const;
    bool busy() const { return busy_; }
    bool eligible() const { return eligible_; }
    QString statusLabel() const;
    const QString &errorText() const { return error_; }
    bool canAsk() const;
    bool canRefresh() const;
    // The key the next submission goes under, while one is kept.
    QString pendingKey() const;

    // Reads the request again ("Actualiser la demande").
    Q_INVOKABLE void refresh();
    // After "Confirmer" in the confirmation: submits the request.
    Q_INVOKABLE void confirm();

    // The founder's user id, or none.
    static std::optional<QString> founderOf(const AuthProvider *auth);

Q_SIGNALS:
    void changed();

private:
    void bind();
    bool current(const std::optional<QString> &actor, quint64 generation) const;
    QCoro::Task<> update(bool submitting);

    QPointer<AuthProvider> auth_;
    QPointer<HttpClient> client_;
    std::optional<QString> actor_;
    bool bound_ = false;
    quint64 generation_ = 0;
    bool busy_ = false;
    bool eligible_ = false;
    std::optional<QString> status_;
    // A submission's result is to be checked (its reading failed too).
    bool unconfirmed_ = false;
    QString error_;
};
