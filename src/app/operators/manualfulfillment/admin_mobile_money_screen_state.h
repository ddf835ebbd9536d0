#pragma once

// The administrators' Mobile Money entry chooses what it shows: the queue
// of the manual processing once the service says it runs in the manual
// mode for the viewer, else (and until the answer comes) the read-only
// history of the earlier requests. Each change of viewer (another user or
// role, the lock, a sign-out) shows the history at once and asks again; an
// answer for a former viewer changes nothing, and a failed question leaves
// the history.

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <memory>

class AuthProvider;
class HttpClient;
class ManualFulfillmentService;

class AdminMobileMoneyScreenState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool manualMode READ manualMode NOTIFY changed)

public:
    explicit AdminMobileMoneyScreenState(QObject *parent = nullptr);
    AdminMobileMoneyScreenState(HttpClient *client, AuthProvider *auth, QObject *parent = nullptr);
    ~AdminMobileMoneyScreenState() override;

    bool manualMode() const { return manualMode_; }

    // Binds the viewer as he is now and, when he changed, asks the mode.
    Q_INVOKABLE void follow();
    QCoro::Task<void> askMode(quint64 generation);

Q_SIGNALS:
    void changed();

private:
    QString viewerKey() const;

    QPointer<AuthProvider> auth_;
    std::unique_ptr<ManualFulfillmentService> service_;
    QString viewer_;
    bool bound_ = false;
    bool manualMode_ = false;
    quint64 generation_ = 0;
};
