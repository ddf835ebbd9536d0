#include "notification_provider.h"

#include "notification_service.h"

#include <QDebug>

NotificationProvider::NotificationProvider(NotificationService &service, QObject *parent)
    : QObject(parent)
    , service_(&service)
{
    relay_ = connect(&service, &NotificationService::changed, this, &NotificationProvider::changed);
}

NotificationProvider::~NotificationProvider()
{
    dispose();
}

QCoro::Task<void> NotificationProvider::refresh()
{
    if (!service_)
        co_return;
    QCoro::Task<void> running = service_->refresh(false);
    co_await std::move(running);
}

QCoro::Task<void> NotificationProvider::markRead(QString id)
{
    if (!service_)
        co_return;
    QCoro::Task<void> running = service_->markRead(id);
    co_await std::move(running);
}

QCoro::Task<void> NotificationProvider::markAllRead()
{
    if (!service_)
        co_return;
    QCoro::Task<void> running = service_->markAllRead();
    co_await std::move(running);
}

QCoro::Task<void> NotificationProvider::deleteNotification(QString id)
{
    if (!service_)
        co_return;
    QCoro::Task<void> running = service_->deleteNotification(id);
    co_await std::move(running);
}

void NotificationProvider::reset()
{
    if (service_)
        service_->reset();
}

void NotificationProvider::dispose()
{
    disconnect(relay_);
}

QMetaObject::Connection NotificationProvider::listen(QObject *context, std::function<void()> listener)
{
    return connect(this, &NotificationProvider::changed, context, std::move(listener));
}

void NotificationProvider::addReceivedListener(const void *owner, std::function<void(const InboxNotification &)> listener)
{
    if (!service_)
        return;
    service_->addReceivedListener(owner, [listener = std::move(listener)](const ZorvaneNotification &n) {
        listener(InboxNotification{n.id, n.title, n.message, n.type});
    });
}

void NotificationProvider::removeReceivedListener(const void *owner)
{
    if (service_)
        service_->removeReceivedListener(owner);
}

void NotificationProvider::activateForAuthenticatedUser(const QString &userId)
{
    if (!service_ || userId.trimmed().isEmpty())
        return;
    // The activation's sync catches its own failures.
    QCoro::Task<void> activating = service_->activateForAuthenticatedUser(userId);
    Q_UNUSED(activating);
}

void NotificationProvider::pause()
{
    if (service_)
        service_->pause();
}
