#pragma once

// The pages' view of the one notification service: its list, unread count,
// loading flag and error, its operations, and every change of the service
// relayed as `changed`. It owns no data. It is also the shell's inbox (the
// instant-sync host activates, pauses and listens through it) and an
// account-scoped holder (the router host resets it when the actor changes).

#include "foundation/shell/holder_interfaces.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>

class NotificationService;

class NotificationProvider : public QObject, public NotificationInbox, public ResettableHolder, public ObservableHolder
{
    Q_OBJECT

public:
    explicit NotificationProvider(NotificationService &service, QObject *parent = nullptr);
    ~NotificationProvider() override;

    NotificationService *service() const { return service_; }

    // A visible refresh: the full list.
    QCoro::Task<void> refresh();
    QCoro::Task<void> markRead(QString id);
    QCoro::Task<void> markAllRead();
    QCoro::Task<void> deleteNotification(QString id);
    void reset() override;
    void dispose();

    QMetaObject::Connection listen(QObject *context, std::function<void()> listener) override;

    // NotificationInbox
    void addReceivedListener(const void *owner, std::function<void(const InboxNotification &)> listener) override;
    void removeReceivedListener(const void *owner) override;
    void activateForAuthenticatedUser(const QString &userId) override;
    void pause() override;

Q_SIGNALS:
    void changed();

private:
    QPointer<NotificationService> service_;
    QMetaObject::Connection relay_;
};
